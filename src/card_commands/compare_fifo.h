// Compare FIFOs of the newer firmware: the FIFO of a coordinate system (its configuration, its
// counters, the list segments that carry compare positions in packets), the FPGA side of it, the
// two-axis position ratio, and the FIFOs of the one- and two-axis high-speed compare units with
// their point packets. Nothing here checks card, unit or axis ranges beyond the request's slots.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdHcmpFifoSetMode = 290;
inline constexpr uint16_t kCmdHcmpFifoGetMode = 291;
inline constexpr uint16_t kCmdHcmpFifoFree = 292;
inline constexpr uint16_t kCmdHcmpFifoPoints = 293;
inline constexpr uint16_t kCmdHcmpFifoClear = 294;
inline constexpr uint16_t kCmdFpgaReceived = 550;
inline constexpr uint16_t kCmdFpgaClearStatus = 551;
inline constexpr uint16_t kCmdHcmpFifoPointsDir = 569;
inline constexpr uint16_t kCmdHcmp2dFifoSetMode = 570;
inline constexpr uint16_t kCmdHcmp2dFifoGetMode = 571;
inline constexpr uint16_t kCmdHcmp2dFifoFree = 572;
inline constexpr uint16_t kCmdHcmp2dFifoPoints = 573;
inline constexpr uint16_t kCmdHcmp2dFifoClear = 574;
inline constexpr uint16_t kCmdCmpFifoFree = 575;
inline constexpr uint16_t kCmdCmpFifoClear = 576;
inline constexpr uint16_t kCmdCmpFifoSetConfig = 577;
inline constexpr uint16_t kCmdCmpFifoGetConfig = 578;
inline constexpr uint16_t kCmdContiLineCmpFifo = 579;
inline constexpr uint16_t kCmdContiArcCmpFifo = 580;
inline constexpr uint16_t kCmdCmpFifoTotal = 581;
inline constexpr uint16_t kCmdCmpFifoRemain = 582;
inline constexpr uint16_t kCmdCmpFifoTrig = 583;
inline constexpr uint16_t kCmdCmpFifoForceTrig = 584;
inline constexpr uint16_t kCmdHcmp2dPosRatioSet = 630;
inline constexpr uint16_t kCmdHcmp2dPosRatioGet = 631;

// 575 / 292 / 572 and 581-584: the count at 12, the value at 16.
MH_CARD_QUERY(Compare_GetFifoValue, kCmdCmpFifoFree, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU8, 0),
              out(16, Wire::kI32, 0));
inline uint16_t Compare_GetFifoValueOf(card::CardContext* ctx, uint16_t command, uint16_t unit, int32_t* value) {
    const Value args[] = {unit};
    const OutRef outs[] = {value};
    return run_layout_as(ctx, Compare_GetFifoValue_layout, command, args, outs);
}
// 576 / 294 / 574: a clear by unit.
MH_CARD_SETTER(Compare_ClearFifo, kCmdCmpFifoClear, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
inline uint16_t Compare_ClearFifoOf(card::CardContext* ctx, uint16_t command, uint16_t unit) {
    const Value args[] = {unit};
    return run_layout_as(ctx, Compare_ClearFifo_layout, command, args, {});
}
// 290 / 570 and 291 / 571: the FIFO mode of a unit.
MH_CARD_SETTER(Compare_SetFifoMode, kCmdHcmpFifoSetMode, 8, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));
MH_CARD_QUERY(Compare_GetFifoMode, kCmdHcmpFifoGetMode, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU8, 0));
// The same layouts under each unit's own command: the counters of a coordinate system's FIFO,
// the free room of the one- and two-axis units' FIFOs, their clears and the two-axis mode.
#define MH_COMPARE_FIFO_VALUE_ROW(name, id) \
    MH_CARD_QUERY(name, id, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU8, 0), out(16, Wire::kI32, 0))
MH_COMPARE_FIFO_VALUE_ROW(Compare_GetFifoTotal, kCmdCmpFifoTotal);
MH_COMPARE_FIFO_VALUE_ROW(Compare_GetFifoRemain, kCmdCmpFifoRemain);
MH_COMPARE_FIFO_VALUE_ROW(Compare_GetFifoTrig, kCmdCmpFifoTrig);
MH_COMPARE_FIFO_VALUE_ROW(Compare_GetFifoForceTrig, kCmdCmpFifoForceTrig);
MH_COMPARE_FIFO_VALUE_ROW(Compare_GetHcmpFifoFree, kCmdHcmpFifoFree);
MH_COMPARE_FIFO_VALUE_ROW(Compare_GetHcmp2dFifoFree, kCmdHcmp2dFifoFree);
#undef MH_COMPARE_FIFO_VALUE_ROW
MH_CARD_SETTER(Compare_ClearHcmpFifo, kCmdHcmpFifoClear, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Compare_ClearHcmp2dFifo, kCmdHcmp2dFifoClear, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Compare_SetHcmp2dFifoMode, kCmdHcmp2dFifoSetMode, 8, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
MH_CARD_QUERY(Compare_GetHcmp2dFifoMode, kCmdHcmp2dFifoGetMode, 8, kStandard, (uint16_t), (uint8_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 0));
MH_CARD_SETTER(Compare_SetFifoConfigParams, kCmdCmpFifoSetConfig, 28, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, double), in(6, Wire::kU16, 0), in(8, Wire::kU8, 1),
               in(9, Wire::kU8, 2), in(10, Wire::kU8, 3), in(12, Wire::kF64, 4), in(20, Wire::kF64, 5));
MH_CARD_QUERY(Compare_GetFifoConfigParams, kCmdCmpFifoGetConfig, 8, kStandard, (uint16_t),
              (uint8_t*, uint8_t*, uint8_t*, double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kF64, 3), out(24, Wire::kF64, 4));
MH_CARD_QUERY(Compare_GetFifoFpgaReceived, kCmdFpgaReceived, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Compare_CheckFifoFpgaClearStatus, kCmdFpgaClearStatus, 8, kStandard, (uint16_t), (uint8_t*, int32_t*),
              in(6, Wire::kU16, 0), out(16, Wire::kU8, 0), out(20, Wire::kI32, 1));
MH_CARD_SETTER(Compare_SetHcmp2dPosRatio, kCmdHcmp2dPosRatioSet, 24, kStandard, (uint16_t, uint16_t, double, double),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kF64, 2), in(16, Wire::kF64, 3));
MH_CARD_QUERY(Compare_GetHcmp2dPosRatio, kCmdHcmp2dPosRatioGet, 9, kStandard, (uint16_t, uint16_t), (double*, double*),
              in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1));

// ---- point packets of the high-speed compare FIFOs ----
inline constexpr uint32_t kHcmpFifoPacketMax = 300;     // 293
inline constexpr uint32_t kHcmpFifoDirPacketMax = 100;  // 569
inline constexpr uint32_t kHcmp2dFifoPacketMax = 50;    // 573
// The packet of the one-axis FIFO tables: 100 where the card does not know its release text (210
// answers 24) or on the newer command set, else 300.
uint32_t Compare_HcmpFifoTablePacket(card::CardContext* ctx, bool newer_set);
// 293 (+8 hcmp, +12 n, f32 positions from +16) or, with a direction, 569 (+16 dir, positions from
// +20). More points than the packet holds, a missing array, or a position no f32 holds: 2.
uint16_t Compare_AddHcmpFifoPoints(card::CardContext* ctx, int32_t hcmp, uint32_t n, const double* pos);
// Whether every position of a table fits the packets' f32, asked before its first request.
bool Compare_HcmpFifoPositionsFit(const double* pos, uint32_t n);
uint16_t Compare_AddHcmpFifoPointsDir(card::CardContext* ctx, int32_t hcmp, uint32_t n, const double* pos, int32_t dir);
// 573: per point f64 x, f64 y, i32 output bit (20 bytes packed) from +16. outbit may be null
// (bit 0 for every point).
uint16_t Compare_AddHcmp2dFifoPoints(card::CardContext* ctx, int32_t hcmp, uint32_t n, const double* x, const double* y,
                                     const uint16_t* outbit);

// ---- list segments carrying compare positions (one packet each) ----
inline constexpr uint32_t kCmpFifoLineAxesMax = 19;
inline constexpr uint32_t kCmpFifoArcAxesMax = 16;
inline constexpr uint32_t kCmpFifoPacketPoints = 100;
struct CmpFifoSegment {
    uint16_t crd;
    uint16_t posi_mode;
    uint32_t axis_num;
    const uint16_t* axes;
    const double* target;
    int32_t mark;
    // Arcs: the form (0 centre, 1 three points, 2 radius), direction, the second point and turns.
    uint16_t arc_form;
    uint16_t arc_dir;
    double radius;
    const double* second;
    int32_t circle;
};
// 579: +6 crd, +7 posi_mode, +8 n, +9 axes, +28 mark, +34 sequence, +36 c, +40 targets, then the
// c positions. More axes than the request holds, more than 100 positions or a missing array: 2.
uint16_t Conti_AddLineCmpFifo(card::CardContext* ctx, const CmpFifoSegment& s, uint16_t sequence, uint32_t c,
                              const double* positions);
// 580: +6 crd, +7 n, +8 axes, +24 mark, +28 form, +29 dir, +30 posi_mode, +31 3, +32 radius,
// +44 circle, +48 sequence, +52 c, +56 targets, then min(n, 3) values of the second point, the
// positions from +56 + 16n.
uint16_t Conti_AddArcCmpFifo(card::CardContext* ctx, const CmpFifoSegment& s, uint16_t sequence, uint32_t c,
                             const double* positions);

// The same two segments from plain arguments, in the order the list calls hand them over.
inline uint16_t Conti_AddLineCmpFifo(card::CardContext* ctx, uint16_t crd, int32_t mark, uint16_t posi_mode, uint32_t n,
                                     const uint16_t* axes, const double* target, uint32_t c, const double* positions,
                                     uint16_t chunk) {
    const CmpFifoSegment s{crd, posi_mode, n, axes, target, mark, 0, 0, 0.0, nullptr, 0};
    return Conti_AddLineCmpFifo(ctx, s, chunk, c, positions);
}
inline uint16_t Conti_AddArcCmpFifo(card::CardContext* ctx, uint16_t crd, uint32_t n, const uint16_t* axes,
                                    const double* target, const double* middle, uint16_t arc_dir, double radius,
                                    uint16_t arc_kind, uint16_t posi_mode, int32_t mark, int32_t circle, uint32_t c,
                                    const double* positions, uint16_t chunk) {
    const CmpFifoSegment s{crd, posi_mode, n, axes, target, mark, arc_kind, arc_dir, radius, middle, circle};
    return Conti_AddArcCmpFifo(ctx, s, chunk, c, positions);
}

}  // namespace mh::cardcmd
