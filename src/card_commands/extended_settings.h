// Encoders the exported card interface calls directly, without a model back-end: the extended
// position and encoder reads.
#pragma once

#include <cstdint>

#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdGetPositionEx = 274;
inline constexpr uint16_t kCmdGetEncoderEx = 275;

// 274 / 275: +6 u8 axis -> i32 at 12, widened to i64.
MH_CARD_QUERY(Axis_GetPositionEx, kCmdGetPositionEx, 8, kStandard, (uint16_t), (int64_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kI32, 0));
MH_CARD_QUERY(Axis_GetEncoderEx, kCmdGetEncoderEx, 8, kStandard, (uint16_t), (int64_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kI32, 0));

}  // namespace mh::cardcmd
