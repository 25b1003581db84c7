// The card's own description, read once at start-up: the information record (command 1043),
// the hardware information record (266) and the register fast-path flags derived from them,
// and the three further start-up queries (latch flag, 2-D leadscrew enable, bus slave info).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdCardInfoRecord = 1043;
inline constexpr uint16_t kCmdHardwareInfo = 266;
inline constexpr uint16_t kCmdLatchFlag = 93;
inline constexpr uint16_t kCmdLeadscrew2dEnable = 897;
inline constexpr uint16_t kCmdBusSlaveInfo = 1085;

inline constexpr size_t kInfoShortReplyLength = 56;  // words 0 to 10
inline constexpr size_t kInfoLongReplyLength = 104;  // words 0 to 22
inline constexpr size_t kHardwareInfoSize = 52;
inline constexpr size_t kFastPathFlagCount = 14;
// The answer of the first hardware reader that asks for the second.
inline constexpr uint16_t kHardwareInfoNeedsSecondRead = 32;
inline constexpr uint16_t kLatchFlagMax = 10000;
inline constexpr uint16_t kBusSlaveAbsent = 0xFFFF;

// 1043. 24: word 0 = 3 (older command set) and words 11 to 22 = 0, the rest kept. Another
// failure, or a reply too short for words 0 to 10 (18), leaves the record as it was.
uint16_t System_GetCardInfoRecord(card::CardContext* ctx, card::CardInfoRecord* out);
// 266, through one or two requests (see the readers in the source). A failed exchange clears
// bytes 0 to 10 and 12 to 51 (byte 11 is never written); a reply too short for what its form
// carries (under 14 bytes, or a second read under 64) gives 18 and leaves the record as it was.
uint16_t System_GetCardHardwareInfo(card::CardContext* ctx, uint8_t* out);
// Fills the 14 fast-path flags of the card context from m_byConfig and m_info (and, when `out`
// is given, copies them there in the same order). Returns 0.
uint16_t System_CopyBoardConfigBytes(card::CardContext* ctx, uint8_t* out);
// 93: the latch count of the axis; 0 when the exchange fails or the value is above 10000.
uint16_t Latch_GetLatchFlag(card::CardContext* ctx, uint16_t axis);
// The same with the status of the exchange: *count is written only when it is 0 (a value above
// 10000 reads 0); a reply short of the count gives 18.
uint16_t Latch_ReadLatchFlag(card::CardContext* ctx, uint16_t axis, uint16_t* count);

// 897: u16 axis at 6 -> u16 mode at 12, u16 enable at 14.
MH_CARD_QUERY(Comp_GetLeadscrew2dEnable, kCmdLeadscrew2dEnable, 8, kStandard, (uint16_t), (uint16_t*, uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));

// 1085: u16 slave (auto-increment address) at 6 -> nine fields in reply order.
struct BusSlaveInfo {
    uint16_t kind;  // 1 = an axis
    uint16_t word14;
    uint16_t presence;  // 0xFFFF = no slave at this address
    uint16_t alias;     // alias address
    uint32_t values[5];
};
MH_CARD_LAYOUT(Bus_GetSlaveInfoFields, kCmdBusSlaveInfo, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
               out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3), out(20, Wire::kU32, 4),
               out(24, Wire::kU32, 5), out(28, Wire::kU32, 6), out(32, Wire::kU32, 7), out(36, Wire::kU32, 8));
uint16_t Bus_GetSlaveInfo(card::CardContext* ctx, uint16_t slave, BusSlaveInfo* out);

}  // namespace mh::cardcmd
