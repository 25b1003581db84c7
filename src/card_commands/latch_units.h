// Latch units of the newer firmware: numbered units with a mode, a source axis, a capture
// counter, a value read, a list of axes stopped on capture and an output pulsed on capture; and
// the software latch units, the same shape triggered by a general input bit.
//
// The per-unit queries (source, capture count, value) send the axis and the unit as two u16 at 8
// and 10 (length 12) and answer a u32 count at 12 with the values from 16; a count above one
// gives 2. The value of 406/416 is an f32 on the wire. A reply too short for a fixed field gives
// 18 and leaves the out-values as they were.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdLtcSetMode = 400;
inline constexpr uint16_t kCmdLtcGetMode = 401;
inline constexpr uint16_t kCmdLtcSetSource = 402;
inline constexpr uint16_t kCmdLtcGetSource = 403;
inline constexpr uint16_t kCmdLtcReset = 404;
inline constexpr uint16_t kCmdLtcGetNumber = 405;
inline constexpr uint16_t kCmdLtcGetValue = 406;
inline constexpr uint16_t kCmdLtcSetStopAxis = 407;
inline constexpr uint16_t kCmdLtcGetStopAxis = 408;
inline constexpr uint16_t kCmdSoftLtcSetMode = 410;
inline constexpr uint16_t kCmdSoftLtcGetMode = 411;
inline constexpr uint16_t kCmdSoftLtcSetSource = 412;
inline constexpr uint16_t kCmdSoftLtcGetSource = 413;
inline constexpr uint16_t kCmdSoftLtcReset = 414;
inline constexpr uint16_t kCmdSoftLtcGetNumber = 415;
inline constexpr uint16_t kCmdSoftLtcGetValue = 416;
inline constexpr uint16_t kCmdLtcSetOutbit = 648;
inline constexpr uint16_t kCmdLtcGetOutbit = 649;

// Axes of one stop-axis list; the request carries the unit and the count before them.
inline constexpr uint32_t kLtcStopAxesMax = 127;
// Words the stop-axis read takes.
inline constexpr uint32_t kLtcStopAxesRead = 128;

// ---- latch units ----
// 400: unit, mode, source, filter (f32).
MH_CARD_SETTER(LatchUnit_SetMode, kCmdLtcSetMode, 14, kStandard, (uint16_t, uint16_t, uint16_t, double),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2), in(9, Wire::kF32, 3));
// 401: mode, logic, filter (f32 widened).
MH_CARD_QUERY(LatchUnit_GetMode, kCmdLtcGetMode, 8, kStandard, (uint16_t), (uint8_t*, uint8_t*, double*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kF32, 2));
// 402: unit, axis, source as i32.
MH_CARD_SETTER(LatchUnit_SetSource, kCmdLtcSetSource, 20, kStandard, (int32_t, int32_t, int32_t), in(8, Wire::kI32, 0),
               in(12, Wire::kI32, 1), in(16, Wire::kI32, 2));
MH_CARD_SETTER(LatchUnit_Reset, kCmdLtcReset, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// ---- software latch units ----
// 410: unit, enable, mode, input bit (u16), logic, filter (f32).
MH_CARD_SETTER(SoftLatchUnit_SetMode, kCmdSoftLtcSetMode, 16, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, double), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU8, 2), in(9, Wire::kU16, 3), in(11, Wire::kU8, 4), in(12, Wire::kF32, 5));
// 411: enable, mode, input bit, logic, filter (f32 widened).
MH_CARD_QUERY(SoftLatchUnit_GetMode, kCmdSoftLtcGetMode, 8, kStandard, (uint16_t),
              (uint8_t*, uint8_t*, uint16_t*, uint8_t*, double*), in(6, Wire::kU8, 0), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(14, Wire::kU16, 2), out(16, Wire::kU8, 3), out(17, Wire::kF32, 4));
MH_CARD_SETTER(SoftLatchUnit_SetSource, kCmdSoftLtcSetSource, 20, kStandard, (int32_t, int32_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kI32, 2));
MH_CARD_SETTER(SoftLatchUnit_Reset, kCmdSoftLtcReset, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// ---- latch output ----
// 648: unit, enable, output bit, logic, delay and pulse time in seconds (f64).
MH_CARD_SETTER(LatchUnit_SetOutbit, kCmdLtcSetOutbit, 30, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, double), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kF64, 4), in(22, Wire::kF64, 5));
MH_CARD_QUERY(LatchUnit_GetOutbit, kCmdLtcGetOutbit, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kF64, 3), out(26, Wire::kF64, 4));

// ---- per-unit queries (403/405/406 and 413/415/416) ----
// The first reply value of `command` for the unit and axis, raw. `value` is written on success.
uint16_t LatchUnit_QueryFirst(card::CardContext* ctx, uint16_t command, uint16_t latch, uint16_t axis, int32_t* value);
// The same, the value read as an f32 and widened.
uint16_t LatchUnit_QueryFirstF32(card::CardContext* ctx, uint16_t command, uint16_t latch, uint16_t axis,
                                 double* value);
// The named queries of both kinds of unit (`soft` picks the software unit): the source (403/413),
// the capture count (405/415) and the latched value (406/416).
inline uint16_t LatchUnit_GetSource(card::CardContext* ctx, bool soft, uint16_t latch, uint16_t axis, int32_t* value) {
    return LatchUnit_QueryFirst(ctx, soft ? kCmdSoftLtcGetSource : kCmdLtcGetSource, latch, axis, value);
}
inline uint16_t LatchUnit_GetNumber(card::CardContext* ctx, bool soft, uint16_t latch, uint16_t axis, int32_t* value) {
    return LatchUnit_QueryFirst(ctx, soft ? kCmdSoftLtcGetNumber : kCmdLtcGetNumber, latch, axis, value);
}
inline uint16_t LatchUnit_GetValue(card::CardContext* ctx, bool soft, uint16_t latch, uint16_t axis, double* value) {
    return LatchUnit_QueryFirstF32(ctx, soft ? kCmdSoftLtcGetValue : kCmdLtcGetValue, latch, axis, value);
}

// 407: u16 words from 6: unit, count, the axes. More than 127 axes or a null list: 2, nothing sent.
uint16_t LatchUnit_SetStopAxis(card::CardContext* ctx, uint16_t latch, uint16_t num, const uint16_t* axes);
// 408: the reply's words are the axes (at most 128, else 2 with nothing written); `num` gets their number.
uint16_t LatchUnit_GetStopAxis(card::CardContext* ctx, uint16_t latch, uint16_t* num, uint16_t* axes);

}  // namespace mh::cardcmd
