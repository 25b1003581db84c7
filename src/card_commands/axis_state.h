// State words of an axis and of the card's link that the card interface reads directly: the
// stop reason and its clearing, the IO status word of the newer firmware, the planner state of
// an axis, and the link state byte.
#pragma once

#include <cstdint>

#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdGetStopReason = 8;
inline constexpr uint16_t kCmdClearStopReason = 9;
inline constexpr uint16_t kCmdGetLinkState = 139;
inline constexpr uint16_t kCmdGetAxisStatusAdvance = 488;
inline constexpr uint16_t kCmdGetAxisIoStatusWord = 812;
inline constexpr uint16_t kCmdGetCrdState = 682;
// Values of the coordinate-system state reply: state, stop reason, then eight 8-byte values.
inline constexpr uint32_t kCrdStateValues = 18;

// 8, 8: 6 u8 axis; reply 12 i32 reason.
MH_CARD_QUERY(Axis_GetStopReason, kCmdGetStopReason, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kI32, 0));
// 9, 8: 6 u8 axis.
MH_CARD_SETTER(Axis_ClearStopReason, kCmdClearStopReason, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
// 139, 6: no parameter; reply 12 u8 state.
MH_CARD_QUERY(Card_GetLinkState, kCmdGetLinkState, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
// 488, 8: 6 u8 axis, 7 u8 motion; reply 12 u8 plan state, 13 u8 fpga busy, 16 i32 pulse error count.
MH_CARD_QUERY(Axis_GetStatusAdvance, kCmdGetAxisStatusAdvance, 8, kStandard, (uint16_t, uint16_t),
              (uint8_t*, uint8_t*, int32_t*), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(16, Wire::kI32, 2));
// 812, 8: 6 u16 axis; reply 12 u32 IO status word.
MH_CARD_QUERY(Axis_GetIoStatusWord, kCmdGetAxisIoStatusWord, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU32, 0));

}  // namespace mh::cardcmd
