// IO commands: input and output bits and ports (also the append extension IO), the output pulse
// and the input counters, the axis signal status record, the axis IO maps and input filters, the
// IO of fieldbus and CAN nodes, the analog inputs, PWM outputs and the DA and PWM actions that
// ride inside a continuous list. Bit numbers are the card's own (the older command set numbers
// from 1; its callers add 1). Nothing here checks card, axis or bit ranges: the back-ends and the
// exported calls do. Readers write their outputs only on success; the readers that take one
// out-value give 2 for a null one and send nothing.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "card_commands/layout.h"
#include "card_commands/motion.h"

namespace mh::cardcmd {

// The older command set numbers the card's bits from 1: its bit of application bit 0.
inline constexpr uint16_t kOlderBitBase = 1;

inline constexpr uint16_t kCmdWriteOutbit = 63;
inline constexpr uint16_t kCmdReadOutbit = 64;
inline constexpr uint16_t kCmdReadOutport = 65;
inline constexpr uint16_t kCmdReadInbit = 66;
inline constexpr uint16_t kCmdReadInport = 67;
inline constexpr uint16_t kCmdWriteOutport = 68;
inline constexpr uint16_t kCmdReadIoStatus = 69;
inline constexpr uint16_t kCmdAxisIoMapSet = 133;
inline constexpr uint16_t kCmdAxisIoMapGet = 134;
inline constexpr uint16_t kCmdTurnOutDelay = 136;
inline constexpr uint16_t kCmdSetIoCountValue = 137;
inline constexpr uint16_t kCmdReadIoCount = 138;
inline constexpr uint16_t kCmdContiPwmOutput = 176;
inline constexpr uint16_t kCmdContiSetPwmFollowSpeed = 178;
inline constexpr uint16_t kCmdContiGetPwmFollowSpeed = 179;
inline constexpr uint16_t kCmdSetPwmOutput = 180;
inline constexpr uint16_t kCmdGetPwmOutput = 181;
inline constexpr uint16_t kCmdContiAxisMove = 182;
inline constexpr uint16_t kCmdContiGearMove = 245;
inline constexpr uint16_t kCmdGetAdInput = 349;
inline constexpr uint16_t kCmdGetAdInputAll = 483;
inline constexpr uint16_t kCmdReadPinSignal = 506;
inline constexpr uint16_t kCmdContiSetDaOutput = 521;
inline constexpr uint16_t kCmdContiSetDaFollowSpeed = 524;
inline constexpr uint16_t kCmdContiGetDaFollowSpeed = 525;
inline constexpr uint16_t kCmdContiSetDaEnable = 531;
inline constexpr uint16_t kCmdReadInportAppend = 535;
inline constexpr uint16_t kCmdReadOutportAppend = 536;
inline constexpr uint16_t kCmdWriteOutportAppend = 537;
inline constexpr uint16_t kCmdReadInbitAppend = 538;
inline constexpr uint16_t kCmdWriteOutbitAppend = 539;
inline constexpr uint16_t kCmdReadOutbitAppend = 540;
inline constexpr uint16_t kCmdContiSetNodeDaFollowSpeed = 827;
inline constexpr uint16_t kCmdContiGetNodeDaFollowSpeed = 828;

inline constexpr uint16_t kCmdSetIoExactStop = 260;
inline constexpr uint16_t kCmdWriteOutportMask = 683;
inline constexpr uint16_t kCmdReadInportArray = 815;
inline constexpr uint16_t kCmdReadOutportArray = 816;

// Parameters of the IO settings.

// Runs a query whose one out-value must be there: a null out-value gives 2 and nothing is sent.
template <class Q, class T, class... A>
inline uint16_t query_into(const Q& query, card::CardContext* ctx, T* out, A... args) {
    return out == nullptr ? card::kCardBadArgument : query(ctx, args..., out);
}

// ---- local bits and ports ----

MH_CARD_SETTER(Io_WriteOutbit, kCmdWriteOutbit, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1));
MH_CARD_QUERY(Io_ReadOutbitRow, kCmdReadOutbit, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU8, 0));
MH_CARD_QUERY(Io_ReadOutportRow, kCmdReadOutport, 12, kStandard, (uint32_t), (uint32_t*), in(8, Wire::kU32, 0),
              out(12, Wire::kU32, 0));
MH_CARD_QUERY(Io_ReadInbitRow, kCmdReadInbit, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU8, 0));
MH_CARD_QUERY(Io_ReadInportRow, kCmdReadInport, 12, kStandard, (uint32_t), (uint32_t*), in(8, Wire::kU32, 0),
              out(12, Wire::kU32, 0));
MH_CARD_SETTER(Io_WriteOutport, kCmdWriteOutport, 16, kStandard, (uint32_t, uint32_t), in(8, Wire::kU32, 0),
               in(12, Wire::kU32, 1));

inline uint16_t Io_ReadOutbit(card::CardContext* ctx, uint16_t bitno, uint8_t* state) {
    return query_into(Io_ReadOutbitRow, ctx, state, bitno);
}
inline uint16_t Io_ReadInbit(card::CardContext* ctx, uint16_t bitno, uint8_t* state) {
    return query_into(Io_ReadInbitRow, ctx, state, bitno);
}
inline uint16_t Io_ReadOutport(card::CardContext* ctx, uint32_t portno, uint32_t* value) {
    return query_into(Io_ReadOutportRow, ctx, value, portno);
}
inline uint16_t Io_ReadInport(card::CardContext* ctx, uint32_t portno, uint32_t* value) {
    return query_into(Io_ReadInportRow, ctx, value, portno);
}

// The append extension IO: the same shapes under their own ids.
MH_CARD_QUERY(Io_ReadInportAppendRow, kCmdReadInportAppend, 12, kStandard, (uint32_t), (uint32_t*),
              in(8, Wire::kU32, 0), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Io_ReadOutportAppendRow, kCmdReadOutportAppend, 12, kStandard, (uint32_t), (uint32_t*),
              in(8, Wire::kU32, 0), out(12, Wire::kU32, 0));
MH_CARD_SETTER(Io_WriteOutportAppend, kCmdWriteOutportAppend, 16, kStandard, (uint32_t, uint32_t), in(8, Wire::kU32, 0),
               in(12, Wire::kU32, 1));
MH_CARD_QUERY(Io_ReadInbitAppendRow, kCmdReadInbitAppend, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU8, 0));
MH_CARD_SETTER(Io_WriteOutbitAppend, kCmdWriteOutbitAppend, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1));
MH_CARD_QUERY(Io_ReadOutbitAppendRow, kCmdReadOutbitAppend, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU8, 0));

inline uint16_t Io_ReadInportAppend(card::CardContext* ctx, uint32_t portno, uint32_t* value) {
    return query_into(Io_ReadInportAppendRow, ctx, value, portno);
}
inline uint16_t Io_ReadOutportAppend(card::CardContext* ctx, uint32_t portno, uint32_t* value) {
    return query_into(Io_ReadOutportAppendRow, ctx, value, portno);
}
inline uint16_t Io_ReadInbitAppend(card::CardContext* ctx, uint16_t bitno, uint8_t* state) {
    return query_into(Io_ReadInbitAppendRow, ctx, state, bitno);
}
inline uint16_t Io_ReadOutbitAppend(card::CardContext* ctx, uint16_t bitno, uint8_t* state) {
    return query_into(Io_ReadOutbitAppendRow, ctx, state, bitno);
}

// 683: +8 port, +12 mask, +16 state, +20 the time in ms after which the card reverts them.
uint16_t Io_WriteOutportMask(card::CardContext* ctx, uint32_t port, uint32_t mask, uint32_t state,
                             int32_t reverse_time_ms);
// 815 / 816: ports 0 .. count - 1 in one exchange (+8 the count; the values from reply byte 16).
// A count above what one reply carries gives 2 and nothing is sent; a reply that carries fewer
// values gives 18.
inline constexpr uint32_t kPortArrayMax = 309;
uint16_t Io_ReadInportArray(card::CardContext* ctx, uint32_t count, uint32_t* values);
uint16_t Io_ReadOutportArray(card::CardContext* ctx, uint32_t count, uint32_t* values);

// 260: the inputs that stop an axis exactly. +6 axis, +7 n, +8 enable, +9 valid_logic, +10
// action, +11 move_dir, +12 the n input numbers as bytes; length 13 + n. No inputs sends nothing
// and gives 0; more than 32 give 2 and nothing is sent.
inline constexpr uint32_t kExactStopIoMax = 32;
uint16_t Io_SetIoExactStop(card::CardContext* ctx, uint16_t axis, uint32_t n, const uint8_t* inputs, uint16_t enable,
                           uint16_t valid_logic, uint16_t action, uint16_t move_dir);

// 506: one signal of the card (kinds 6 RDY, 10 SEVON, 11 ERC, 12 CMP, 255 virtual input). The
// length word tells the layouts apart: 8 on the newer command set, 9 on the older one.
inline constexpr uint8_t kPinSignalVirtualInput = 255;
MH_CARD_LAYOUT(Io_ReadPinSignalNewer, kCmdReadPinSignal, 8, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               out(12, Wire::kU8, 0));
MH_CARD_LAYOUT(Io_ReadPinSignalOlder, kCmdReadPinSignal, 9, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               out(12, Wire::kU8, 0));
uint16_t Io_ReadPinSignal(card::CardContext* ctx, uint16_t kind, uint16_t index, uint8_t* state);

// ---- output pulse and input counters ----
// 136 and 137 take the older form (16 bytes: i32 at 8, bit at 12) or the newer one (20 bytes:
// i64 at 8, bit at 16), as the two-form axis commands do.

MH_TWO_FORM_ROWS(Io_SetTurnOutDelay, kCmdTurnOutDelay);
MH_TWO_FORM_ROWS(Io_SetIoCountValue, kCmdSetIoCountValue);
inline uint16_t Io_SetTurnOutDelay(card::CardContext* ctx, uint16_t bitno, int64_t reverse_time) {
    return send_two_form(ctx, Io_SetTurnOutDelayOlder_layout, Io_SetTurnOutDelayNewer_layout, bitno, reverse_time);
}
inline uint16_t Io_SetIoCountValue(card::CardContext* ctx, uint16_t bitno, int64_t value) {
    return send_two_form(ctx, Io_SetIoCountValueOlder_layout, Io_SetIoCountValueNewer_layout, bitno, value);
}

// 138: the counter as i32 (older readers) or the same word unsigned (newer ones).
MH_CARD_QUERY(Io_QueryIoCount, kCmdReadIoCount, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kI32, 0));
MH_CARD_QUERY(Io_QueryIoCountU32, kCmdReadIoCount, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU32, 0));
// The counter; 0 when the exchange fails.
inline int32_t Io_ReadIoCount(card::CardContext* ctx, uint16_t bitno) {
    int32_t v = 0;
    return Io_QueryIoCount(ctx, bitno, &v) == card::kCardOk ? v : 0;
}

// 807 / 808: the newer counter requests (the older firmware answers them 24 or 17).
inline constexpr uint16_t kCmdPresetIoCountValue = 807;
inline constexpr uint16_t kCmdGetIoCountValue = 808;
MH_CARD_SETTER(Io_PresetIoCountValue, kCmdPresetIoCountValue, 16, kStandard, (uint16_t, int32_t), in(12, Wire::kU16, 0),
               in(8, Wire::kI32, 1));
// The name the counter exports know it by.
inline constexpr auto& Io_SetIoCountValueNew = Io_PresetIoCountValue;
MH_CARD_QUERY(Io_GetIoCountValue, kCmdGetIoCountValue, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kI32, 0));

// IO count profiles (2000 to 2004), by channel. A profile's list holds at most 65 values in the
// request and 64 in the reply.
inline constexpr uint16_t kCmdSetIoCountProfile = 2000;
inline constexpr uint16_t kCmdGetIoCountProfile = 2001;
inline constexpr uint16_t kCmdSetIoCountEnable = 2002;
inline constexpr uint16_t kCmdClearIoCount = 2003;
inline constexpr uint16_t kCmdGetIoCountValueExtern = 2004;
inline constexpr uint32_t kIoCountProfileListMax = 65;
inline constexpr uint32_t kIoCountProfileReplyListMax = 64;
struct IoCountProfile {
    uint32_t word_param;
    uint8_t byte_param;
    double int_param;   // sent as i32, truncated
    double long_param;  // sent as i64, truncated
    uint8_t flag_param;
};
// 164 bytes: +6 channel, +8 n, +10 the list, +140 word, +144 i64, +152 flag, +153 byte, +156 i32.
// More than 65 values, or a value that does not fit its field, give 2 and nothing is sent.
uint16_t Io_SetIoCountProfile(card::CardContext* ctx, uint16_t channel, const IoCountProfile& p, const uint16_t* list,
                              uint32_t n);
// Reply: +14 n, +16 the list, +144 u16 word, +148 i64, +156 flag, +157 byte, +160 u32. Copies
// min(n, capacity, 64) values; *n gets the card's count. A count above what can be copied gives
// 100 (nothing past it is copied), a reply too short for its fields 18.
uint16_t Io_GetIoCountProfile(card::CardContext* ctx, uint16_t channel, IoCountProfile* p, uint16_t* list,
                              uint32_t capacity, uint16_t* n);
MH_CARD_SETTER(Io_SetIoCountEnable, kCmdSetIoCountEnable, 12, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1));
MH_CARD_SETTER(Io_ClearIoCount, kCmdClearIoCount, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Io_GetIoCountValueExtern, kCmdGetIoCountValueExtern, 8, kStandard, (uint16_t), (int32_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kI32, 0));

// The counter mode of one input (16-bit index): parameter 85 (u8 mode), then, when that
// succeeded, 86 (i32 filter in ms). The first failure is returned.
uint16_t Io_SetIoCountModeWide(card::CardContext* ctx, uint16_t bitno, uint16_t mode, int32_t filter_ms);
// Reads both into the outputs (a failed read gives 255 and -1) and returns 0.
uint16_t Io_GetIoCountModeWide(card::CardContext* ctx, uint16_t bitno, uint8_t* mode, int32_t* filter_ms);
// The parameter layer's names of the two.
inline constexpr auto& MSetting_SetIoCountModeFilter = Io_SetIoCountModeWide;
inline constexpr auto& MSetting_GetIoCountModeFilter = Io_GetIoCountModeWide;

// ---- axis signal status ----
// 69: the record of one axis. The status record is 17 bytes: the axis, then reply bytes 12 to 27.
// The select record is 15 bytes: the axis, reply 12..17, 22, 24, 23, 25, 26, byte 12 untouched,
// reply 28, and reply 29 only when the reply's length word is 40 (else byte 14 is untouched).
inline constexpr uint32_t kIoStatusRecordBytes = 17;
inline constexpr uint32_t kIoStatusSelectBytes = 15;
uint16_t Axis_ReadIoStatus(card::CardContext* ctx, uint16_t axis, uint8_t* record);
uint16_t Axis_ReadIoStatusSelect(card::CardContext* ctx, uint16_t axis, uint8_t* record);

// ---- axis IO map and input filter (133/134, told apart by length: 20 filter, 24/16 map) ----
// IoType 0 PEL, 1 NEL, 2 ORG, 3 EMG, 4 DSTP, 5 ALM, 6 RDY, 7 INP. A virtual input's map is the
// map of axis 15 with the input's bit number in the IoType byte (axis 255 in the wide form).

inline constexpr uint8_t kVirtualInputAxis = 15;
inline constexpr uint8_t kVirtualInputAxisWide = 255;

MH_CARD_SETTER(Io_SetAxisIoMap, kCmdAxisIoMapSet, 24, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, int32_t),
               in(12, Wire::kU8, 0), in(14, Wire::kU8, 1), in(15, Wire::kU8, 2), in(16, Wire::kU8, 3),
               in(20, Wire::kI32, 4));
MH_CARD_SETTER(Io_SetAxisIoMapWide, kCmdAxisIoMapSet, 24, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, int32_t),
               in(12, Wire::kU8, 0), in(14, Wire::kU8, 1), in(15, Wire::kU8, 2), in(16, Wire::kU16, 3),
               in(20, Wire::kI32, 4));
MH_CARD_QUERY(Io_GetAxisIoMap, kCmdAxisIoMapGet, 16, kStandard, (uint16_t, uint16_t), (uint8_t*, uint8_t*, int32_t*),
              in(12, Wire::kU8, 0), in(14, Wire::kU8, 1), out(15, Wire::kU8, 0), out(16, Wire::kU8, 1),
              out(20, Wire::kI32, 2));
MH_CARD_QUERY(Io_GetAxisIoMapWide, kCmdAxisIoMapGet, 16, kStandard, (uint16_t, uint16_t),
              (uint8_t*, uint16_t*, uint32_t*), in(12, Wire::kU8, 0), in(14, Wire::kU8, 1), out(15, Wire::kU8, 0),
              out(16, Wire::kU16, 1), out(20, Wire::kU32, 2));
MH_CARD_SETTER(Io_SetIoFilter, kCmdAxisIoMapSet, 20, kStandard, (uint16_t, int32_t), in(12, Wire::kU8, 0),
               in(16, Wire::kI32, 1));
MH_CARD_QUERY(Io_GetIoFilterRow, kCmdAxisIoMapGet, 20, kStandard, (uint16_t), (int32_t*), in(12, Wire::kU8, 0),
              out(16, Wire::kI32, 0));
inline uint16_t Io_GetIoFilter(card::CardContext* ctx, uint16_t bitno, int32_t* filter_ms) {
    return query_into(Io_GetIoFilterRow, ctx, filter_ms, bitno);
}

// ---- analog inputs and outputs ----

MH_CARD_QUERY(Io_GetAdInput, kCmdGetAdInput, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU16, 0));
// 483: the raw words of the eight inputs.
inline constexpr uint32_t kAdInputs = 8;
uint16_t Io_GetAdInputAll(card::CardContext* ctx, uint16_t* raw);

// The AD input in volts from its raw word: ((raw + 1) x 5 / 4096 - 2.5) x 5.
double Io_AdVolts(uint16_t raw);

// DA output word. Cards whose DA kind (m_byCmd237) is 4 take millivolts as i16 (Vout x 1000,
// truncated); the others a 12-bit code for 0 to 10 V, the sign dropped:
// code = floor(trunc(|Vout| x 1000) x 4096 / 10000), 4095 at most (10 V), word = code | 0x1000 |
// channel << 14. A voltage the word cannot hold (above 10 V on the 12-bit form, outside
// -32.768..32.767 V in millivolts, NaN) gives 2.
inline constexpr uint8_t kDaKindMillivolts = 4;
uint16_t Io_DaOutputWord(uint8_t da_kind, uint16_t channel, double vout, uint16_t* word);
// The voltage a DA word stands for (the inverse of the above, as the card reports it).
double Io_DaWordVolts(uint8_t da_kind, uint16_t word);

// ---- PWM ----

// 180 (immediate, crd 0) or 176 (in a list): +12 crd, +13 channel, +16 f32 duty,
// +20 i32 trunc(|frequency| x 1000 + 0.5). A frequency that does not fit gives 2.
MH_CARD_LAYOUT(Io_SetPwmOutputRow, kCmdSetPwmOutput, 32, kStandard, in(12, Wire::kU8, 0), in(13, Wire::kU8, 1),
               in(16, Wire::kF32, 2), in(20, Wire::kI32, 3));
uint16_t Io_SetPwmOutputAs(card::CardContext* ctx, uint16_t command, uint16_t crd, uint16_t channel, double duty,
                           double frequency);
inline uint16_t Io_SetPwmOutput(card::CardContext* ctx, uint16_t channel, double duty, double frequency) {
    return Io_SetPwmOutputAs(ctx, kCmdSetPwmOutput, 0, channel, duty, frequency);
}
inline uint16_t Conti_SetPwmOutput(card::CardContext* ctx, uint16_t crd, uint16_t channel, double duty,
                                   double frequency) {
    return Io_SetPwmOutputAs(ctx, kCmdContiPwmOutput, crd, channel, duty, frequency);
}
// 181: duty f32 at 16, frequency u32 / 1000 at 20.
MH_CARD_LAYOUT(Io_GetPwmOutputRow, kCmdGetPwmOutput, 8, kStandard, in(6, Wire::kU8, 0), out(16, Wire::kF32, 0),
               out(20, Wire::kU32, 1, Conv::kDiv1000));
uint16_t Io_GetPwmOutput(card::CardContext* ctx, uint16_t channel, double* duty, double* frequency);

// 178 / 179: a PWM output that follows the list speed. +12 crd, +13 channel, +24 mode. Mode 3:
// +16 f32 MaxValue, +20 |OutValue| x 1000, +28 |MaxVel| x 1000; mode 4: +16 f32 OutValue, +20
// |MaxValue| x 1000, +28 |MaxVel| x 1000; other modes: +20 |OutValue| x 1000 only (i32, truncated;
// u32 / 1000 when read, the absent values reading 0). A value that does not fit gives 2.
struct PwmFollowSpeed {
    uint16_t mode;
    double max_vel;
    double max_value;
    double out_value;
};
uint16_t Conti_SetPwmFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t channel, const PwmFollowSpeed& f);
uint16_t Conti_GetPwmFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t channel, PwmFollowSpeed* f);

// ---- actions inside a continuous list ----

// 182 (point move) or 245 (gear move): +12 i32 mark, +16 crd, +17 axis, +20 i32 distance (whole
// pulses, or the bit pattern of an f32 distance), +24 i32 posi_mode, +28 u8 follow mode.
MH_CARD_LAYOUT(Conti_AddAxisMoveRow, kCmdContiAxisMove, 32, kStandard, in(12, Wire::kI32, 0), in(16, Wire::kU8, 1),
               in(17, Wire::kU8, 2), in(20, Wire::kI32, 3), in(24, Wire::kI32, 4), in(28, Wire::kU8, 5));
inline uint16_t Conti_AxisMoveAs(card::CardContext* ctx, uint16_t command, int32_t mark, uint16_t crd, uint16_t axis,
                                 int32_t distance, int32_t posi_mode, uint16_t follow) {
    const Value args[] = {mark, crd, axis, distance, posi_mode, follow};
    return run_layout_as(ctx, Conti_AddAxisMoveRow_layout, command, args, {});
}
inline uint16_t Conti_AddAxisMove(card::CardContext* ctx, int32_t mark, uint16_t crd, uint16_t axis, int32_t distance,
                                  int32_t posi_mode, uint16_t follow) {
    return Conti_AxisMoveAs(ctx, kCmdContiAxisMove, mark, crd, axis, distance, posi_mode, follow);
}

// 521: the DA word (Io_DaOutputWord) of one channel.
MH_CARD_SETTER(Conti_SetDaOutput, kCmdContiSetDaOutput, 16, kStandard, (uint16_t, uint16_t, uint16_t),
               in(12, Wire::kU8, 0), in(13, Wire::kU8, 1), in(14, Wire::kU16, 2));
// 531: +12 i32 mark, +16 crd, +17 channel, +18 enable.
MH_CARD_SETTER(Conti_SetDaEnable, kCmdContiSetDaEnable, 20, kStandard, (int32_t, uint16_t, uint16_t, uint16_t),
               in(12, Wire::kI32, 0), in(16, Wire::kU8, 1), in(17, Wire::kU8, 2), in(18, Wire::kU8, 3));

// A DA output that follows the list speed. Values go x 1000, truncated; the speed and the two
// times as their magnitudes. 524 holds MaxValue as i16 thousandths (-32.768..32.767), 827 as
// i32; a value that does not fit (NaN included) gives 2 and nothing is sent.
struct DaFollowSpeed {
    double max_value;
    double max_vel;
    double acc_offset;
    double dec_offset;
    double acc_time;
    double dec_time;
};
MH_CARD_LAYOUT(Conti_SetDaFollowSpeedRow, kCmdContiSetDaFollowSpeed, 36, kStandard, in(12, Wire::kU8, 0),
               in(13, Wire::kU8, 1), in(14, Wire::kI16, 2), in(16, Wire::kI32, 3), in(20, Wire::kI32, 4),
               in(24, Wire::kI32, 5), in(28, Wire::kI32, 6), in(32, Wire::kI32, 7));
MH_CARD_LAYOUT(Conti_GetDaFollowSpeedRow, kCmdContiGetDaFollowSpeed, 36, kStandard, in(12, Wire::kU8, 0),
               in(13, Wire::kU8, 1), out(14, Wire::kI16, 0, Conv::kDiv1000), out(16, Wire::kU32, 1, Conv::kDiv1000),
               out(20, Wire::kI32, 2, Conv::kDiv1000), out(24, Wire::kI32, 3, Conv::kDiv1000),
               out(28, Wire::kU32, 4, Conv::kDiv1000), out(32, Wire::kU32, 5, Conv::kDiv1000));
MH_CARD_LAYOUT(Conti_SetNodeDaFollowSpeedRow, kCmdContiSetNodeDaFollowSpeed, 40, kStandard, in(8, Wire::kU16, 0),
               in(10, Wire::kU16, 1), in(12, Wire::kU16, 2), in(16, Wire::kI32, 3), in(20, Wire::kI32, 4),
               in(24, Wire::kI32, 5), in(28, Wire::kI32, 6), in(32, Wire::kI32, 7), in(36, Wire::kI32, 8));
MH_CARD_LAYOUT(Conti_GetNodeDaFollowSpeedRow, kCmdContiGetNodeDaFollowSpeed, 40, kStandard, in(8, Wire::kU16, 0),
               in(10, Wire::kU16, 1), in(12, Wire::kU16, 2), out(16, Wire::kI32, 0, Conv::kDiv1000),
               out(20, Wire::kU32, 1, Conv::kDiv1000), out(24, Wire::kI32, 2, Conv::kDiv1000),
               out(28, Wire::kI32, 3, Conv::kDiv1000), out(32, Wire::kU32, 4, Conv::kDiv1000),
               out(36, Wire::kU32, 5, Conv::kDiv1000));
uint16_t Conti_SetDaFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t da_no, const DaFollowSpeed& f);
uint16_t Conti_GetDaFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t da_no, DaFollowSpeed* f);
uint16_t Conti_SetNodeDaFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t node_id, uint16_t da_no,
                                    const DaFollowSpeed& f);
uint16_t Conti_GetNodeDaFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t node_id, uint16_t da_no,
                                    DaFollowSpeed* f);

}  // namespace mh::cardcmd

namespace mh::cardcmd {

// 505: one signal of the newer command set written by kind (6 RDY, 10 SEVON, 11 ERC, 12 CMP):
// +6 kind, +7 axis, +8 level, a zero byte at 9.
inline constexpr uint16_t kCmdWritePinSignal = 505;
MH_CARD_SETTER(Io_WritePinSignal, kCmdWritePinSignal, 10, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2));

}  // namespace mh::cardcmd
