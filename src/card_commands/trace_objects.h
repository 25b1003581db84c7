// The card's trace objects (configure a trigger, add objects to record, start, stop, read the
// flags, the state and the recorded bytes), its message buffers, the time measurement switch and
// the consumed time of the last point move. Most of these go through the generic senders with
// the ids below; only the fixed-layout read is a row.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdTraceSetConfig = 730;
inline constexpr uint16_t kCmdTraceGetConfig = 731;
inline constexpr uint16_t kCmdTraceResetConfigObject = 732;
inline constexpr uint16_t kCmdTraceAddConfigObject = 733;
inline constexpr uint16_t kCmdTraceGetConfigObject = 734;
inline constexpr uint16_t kCmdTraceDataStart = 735;
inline constexpr uint16_t kCmdTraceDataStop = 736;
inline constexpr uint16_t kCmdTraceGetFlag = 737;
inline constexpr uint16_t kCmdTraceGetState = 738;
inline constexpr uint16_t kCmdTraceGetData = 739;
inline constexpr uint16_t kCmdTraceResetLostFlag = 740;
inline constexpr uint16_t kCmdTraceDataReset = 741;
inline constexpr uint16_t kCmdMessageBufferEnable = 745;
inline constexpr uint16_t kCmdMessageBufferDisable = 746;
inline constexpr uint16_t kCmdMessageBufferGetData = 747;
inline constexpr uint16_t kCmdMeasureTimeEnable = 955;
inline constexpr uint16_t kCmdPmoveConsumedTime = 1088;
inline constexpr uint16_t kCmdTraceAxes = 5300;
inline constexpr uint16_t kCmdTraceSource = 5301;

// Axis numbers one trace start carries.
inline constexpr uint16_t kTraceAxesMax = 38;
// 32-bit slots of the trace configuration (five words, the mask, the 64-bit condition).
inline constexpr uint32_t kTraceConfigSlots = 8;
// 32-bit slots of one trace object.
inline constexpr uint32_t kTraceObjectSlots = 5;

MH_CARD_QUERY(Motion_GetPmoveConsumedTime, kCmdPmoveConsumedTime, 6, kStandard, (), (int16_t*, int16_t*, int16_t*),
              out(12, Wire::kI16, 0), out(14, Wire::kI16, 1), out(16, Wire::kI16, 2));

}  // namespace mh::cardcmd
