// The card's trace objects (configure a trigger, add objects to record, start, stop, read the
// flags, the state and the recorded bytes), its message buffers, the time measurement switch and
// the consumed time of the last point move. The fixed-layout read is a row; the others are named
// functions over the generic senders. Each takes the card first and returns the exchange status;
// out-values are written only after a successful exchange.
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
// 32-bit slots of the trace configuration (five words, the mask, the 64-bit condition); the
// reader takes the first six (the condition is not read back).
inline constexpr uint32_t kTraceConfigSlots = 8;
inline constexpr uint32_t kTraceConfigSlotsRead = 6;
// 32-bit slots of one trace object.
inline constexpr uint32_t kTraceObjectSlots = 5;

MH_CARD_QUERY(Motion_GetPmoveConsumedTime, kCmdPmoveConsumedTime, 6, kStandard, (), (int16_t*, int16_t*, int16_t*),
              out(12, Wire::kI16, 0), out(14, Wire::kI16, 1), out(16, Wire::kI16, 2));

MH_CARD_SETTER(Trace_MeasureTimeEnable, kCmdMeasureTimeEnable, 12, kStandard, (int32_t), in(8, Wire::kI32, 0));
// 5300: u16 1, the axis count and the axes as a byte block; more than 38 axes or a missing list
// gives 2. The stop sends one zero word.
uint16_t Trace_Start(card::CardContext* ctx, uint16_t n, const uint16_t* axes);
uint16_t Trace_Stop(card::CardContext* ctx);
// Eight i32 from 8: five settings cut to 16 bits and sign-extended, the mask, the condition as
// low and high half.
uint16_t Trace_SetConfig(card::CardContext* ctx, int32_t cycle, int32_t lost_handle, int32_t type,
                         int32_t trigger_index, int32_t trigger_type, int32_t mask, uint64_t condition);
// The readers take whole records: a reply counting fewer values than they read gives 18.
uint16_t Trace_GetConfig(card::CardContext* ctx, int32_t (&slots)[kTraceConfigSlots]);
// Five i32 from 8: type and byte count cut to 16 bits, index, subindex, slave.
uint16_t Trace_AddConfigObject(card::CardContext* ctx, int32_t type, int32_t index, int32_t sub, int32_t slave,
                               int32_t bytes);
uint16_t Trace_GetConfigObject(card::CardContext* ctx, int32_t object_index, int32_t (&slots)[kTraceObjectSlots]);
uint16_t Trace_ResetConfigObject(card::CardContext* ctx);
uint16_t Trace_DataStart(card::CardContext* ctx);
uint16_t Trace_DataStop(card::CardContext* ctx);
uint16_t Trace_ResetLostFlag(card::CardContext* ctx);
uint16_t Trace_DataReset(card::CardContext* ctx);
uint16_t Trace_GetFlag(card::CardContext* ctx, int32_t (&flags)[3]);
uint16_t Trace_GetState(card::CardContext* ctx, int32_t (&state)[4]);
// u16 (the capacity, at most 65535, else 2 with nothing sent) at 6; the recorded bytes as
// card_query_id_u16_bytes.
uint16_t Trace_GetData(card::CardContext* ctx, uint8_t* data, uint32_t capacity, uint32_t* available);
uint16_t Trace_SetSource(card::CardContext* ctx, uint16_t source);  // one byte
// i32 index, size and console byte from 8.
uint16_t MessageBuffer_Enable(card::CardContext* ctx, uint16_t index, int32_t size, uint16_t console_enable);
MH_CARD_SETTER(MessageBuffer_Disable, kCmdMessageBufferDisable, 12, kStandard, (int32_t), in(8, Wire::kI32, 0));
// i32 index and the caller's buffer size from 8; the bytes as card_query_id_i32s_block.
uint16_t MessageBuffer_GetData(card::CardContext* ctx, uint16_t index, int32_t bufsize, uint8_t* data,
                               uint32_t capacity, uint32_t* available);

}  // namespace mh::cardcmd
