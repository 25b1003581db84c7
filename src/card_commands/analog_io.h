// PWM, DA and AD commands beyond the plain IO set: PWM duties and pulse trains, outputs that
// follow an axis's speed (fixed settings and 64-segment tables), DA and PWM curves of at most 28
// points, the DA outputs of bus IO nodes, the newer set's millivolt DA and AD requests, the
// appended AD input and the AD monitor of a coordinate system. Counts beyond a request's slots
// give 2 and nothing is sent; counts a card answers are copied at most up to the caller's room
// (more give 100, nothing past the room is written) and a reply too short for its count gives 18.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetPwmOnOffDuty = 154;
inline constexpr uint16_t kCmdGetPwmOnOffDuty = 155;
inline constexpr uint16_t kCmdSetAdMonitorConfig = 493;
inline constexpr uint16_t kCmdGetAdMonitorConfig = 494;
inline constexpr uint16_t kCmdGetAdMonitorResult = 495;
inline constexpr uint16_t kCmdClearAdMonitorResult = 496;
inline constexpr uint16_t kCmdSetDaOutputMv = 515;
inline constexpr uint16_t kCmdGetDaOutputMv = 516;
inline constexpr uint16_t kCmdGetAdInputMv = 349;
inline constexpr uint16_t kCmdSetPwmOutputExtern = 674;
inline constexpr uint16_t kCmdSetAxisPwmFollowSpeed = 780;
inline constexpr uint16_t kCmdGetAxisPwmFollowSpeed = 781;
inline constexpr uint16_t kCmdSetAxisDaFollowSpeed = 788;
inline constexpr uint16_t kCmdGetAxisDaFollowSpeed = 789;
inline constexpr uint16_t kCmdSetAxisDaFollowSpeedExtern = 791;
inline constexpr uint16_t kCmdGetAxisDaFollowSpeedExtern = 792;
inline constexpr uint16_t kCmdSetNodeDaFollowSpeedExtern = 835;
inline constexpr uint16_t kCmdGetNodeDaFollowSpeedExtern = 836;
inline constexpr uint16_t kCmdSetDaCurve = 837;
inline constexpr uint16_t kCmdGetDaCurve = 839;
inline constexpr uint16_t kCmdSetPwmCurve = 840;
inline constexpr uint16_t kCmdGetPwmCurve = 841;
inline constexpr uint16_t kCmdGetAdInputAppend = 905;
inline constexpr uint16_t kCmdSetNodeDaTimedOutput = 942;
inline constexpr uint16_t kCmdSetNodeDaConfigure = 943;
inline constexpr uint16_t kCmdSetNodeDaEnable = 944;
inline constexpr uint16_t kCmdSetNodeDaStop = 945;
inline constexpr uint16_t kCmdSetNodeDaMode = 946;

// ---- PWM ----

// 154 / 155: on and off duty of a channel, as f64 (feature word 15 at 0x1001 or more) or f32.
MH_CARD_SETTER(Io_SetPwmOnOffDutyWide, kCmdSetPwmOnOffDuty, 28, kStandard, (int32_t, double, double),
               in(8, Wire::kI32, 0), in(12, Wire::kF64, 1), in(20, Wire::kF64, 2));
MH_CARD_SETTER(Io_SetPwmOnOffDutyNarrow, kCmdSetPwmOnOffDuty, 20, kStandard, (int32_t, double, double),
               in(8, Wire::kI32, 0), in(12, Wire::kF32, 1), in(16, Wire::kF32, 2));
// 155 (the channel as i32 at 8) answers the counted form: u32 count at 12, 32-bit words from
// 16, room for four (two f64) or two (two f32). A count above the room gives 2 and nothing is
// written; words the count leaves out read 0. Each duty is written when its pointer is given.
inline constexpr uint32_t kPwmDutyWideWords = 4;
inline constexpr uint32_t kPwmDutyNarrowWords = 2;
uint16_t Io_GetPwmOnOffDutyWide(card::CardContext* ctx, int32_t pwm, double* on, double* off);
uint16_t Io_GetPwmOnOffDutyNarrow(card::CardContext* ctx, int32_t pwm, double* on, double* off);

// 674: a pulse train: pwm, enable, pulse width (us) and frequency (Hz) as f64, pulse count.
MH_CARD_SETTER(Io_SetPwmOutputExtern, kCmdSetPwmOutputExtern, 30, kStandard,
               (uint16_t, uint16_t, double, double, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kF64, 2), in(18, Wire::kF64, 3), in(26, Wire::kI32, 4));

// 780 / 781: (pwm_no, axis, mode, min_ctl_mode, max_value, max_vel, min_vel, out_value, min_value).
MH_CARD_SETTER(Io_SetAxisPwmFollowSpeed, kCmdSetAxisPwmFollowSpeed, 56, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, double, double, double, double), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF64, 4),
               in(24, Wire::kF64, 5), in(32, Wire::kF64, 6), in(40, Wire::kF64, 7), in(48, Wire::kF64, 8));
MH_CARD_QUERY(Io_GetAxisPwmFollowSpeed, kCmdGetAxisPwmFollowSpeed, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, double*, double*, double*, double*, double*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(20, Wire::kF64, 3),
              out(28, Wire::kF64, 4), out(36, Wire::kF64, 5), out(44, Wire::kF64, 6), out(52, Wire::kF64, 7));

// ---- DA following an axis ----

// 788 / 789: (da_channel, axis, mode, max_value, min_value, max_vel, min_vel, offset).
MH_CARD_SETTER(Io_SetAxisDaFollowSpeed, kCmdSetAxisDaFollowSpeed, 52, kStandard,
               (uint16_t, uint16_t, uint16_t, double, double, double, double, double), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kF64, 3), in(20, Wire::kF64, 4),
               in(28, Wire::kF64, 5), in(36, Wire::kF64, 6), in(44, Wire::kF64, 7));
MH_CARD_QUERY(Io_GetAxisDaFollowSpeed, kCmdGetAxisDaFollowSpeed, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, double*, double*, double*, double*, double*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kF64, 2), out(24, Wire::kF64, 3),
              out(32, Wire::kF64, 4), out(40, Wire::kF64, 5), out(48, Wire::kF64, 6));

// 791 / 835: two tables of at most 64 segments, f32 from the caller's doubles (first table at
// 16, second at 272). 792 / 836 answer the segment count at 16 and the tables at 20 and 276.
// 792 gives its first reply table to the caller's second table and its second to the first (the
// axis table comes back values first, speeds second); 836 answers in the order it was set, the
// speeds at 20 and the values at 276. The reads copy min(segment, capacity, 64) entries (100 when
// the count is more, the places filled); a reply without the segments it counts gives 18.
inline constexpr uint32_t kFollowSegmentsMax = 64;
struct FollowTable {
    uint16_t axis;
    uint16_t mode;
    uint16_t segment;
};
uint16_t Io_SetAxisDaFollowSpeedExtern(card::CardContext* ctx, uint16_t da_channel, const FollowTable& t,
                                       const double* first, const double* second);
uint16_t Io_GetAxisDaFollowSpeedExtern(card::CardContext* ctx, uint16_t da_channel, FollowTable* t, double* first,
                                       double* second, uint32_t capacity);
uint16_t Io_SetNodeDaFollowSpeedExtern(card::CardContext* ctx, uint16_t node_id, uint16_t da_channel,
                                       const FollowTable& t, const double* first, const double* second);
uint16_t Io_GetNodeDaFollowSpeedExtern(card::CardContext* ctx, uint16_t node_id, uint16_t da_channel, FollowTable* t,
                                       double* first, double* second, uint32_t capacity);

// ---- curves (points are {f32 value, f32 t_ms}, at most 28) ----

inline constexpr uint32_t kCurvePointsMax = 28;
struct CurvePoint {
    float value;
    float t_ms;
};
uint16_t Io_SetDaCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t ctrl_mode, uint32_t n,
                       const CurvePoint* points);
// *ctrl_mode and *n get the card's values and min(n, capacity, 28) points are copied; a count
// above what can be copied gives 100 with the places filled. A reply that carries fewer points
// than its count (up to 28) gives 18 and writes nothing.
uint16_t Io_GetDaCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, int16_t* ctrl_mode, uint16_t* n,
                       CurvePoint* points, uint32_t capacity);
uint16_t Io_SetPwmCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t fl_mode, uint16_t ctrl_mode,
                        double const_ctrl_value, uint32_t n, const CurvePoint* points);
uint16_t Io_GetPwmCurve(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                        CurvePoint* points, uint32_t capacity);

// ---- DA of bus IO nodes ----

inline constexpr uint32_t kNodeDaSteps = 10;
// 942: ten target times and ten target voltages.
uint16_t Io_SetNodeDaTimedOutput(card::CardContext* ctx, uint16_t port, uint16_t node, uint16_t group,
                                 const uint16_t* times, const uint16_t* voltages);
MH_CARD_SETTER(Io_SetNodeDaConfigure, kCmdSetNodeDaConfigure, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_SETTER(Io_SetNodeDaEnable, kCmdSetNodeDaEnable, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_SETTER(Io_SetNodeDaStop, kCmdSetNodeDaStop, 16, kStandard, (uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));
MH_CARD_SETTER(Io_SetNodeDaMode, kCmdSetNodeDaMode, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU16, 5));

// ---- the newer set's millivolts ----

// 515: channel, then the millivolts as i32 (low word first). 516: the i32 back.
MH_CARD_SETTER(Io_SetDaOutputMv, kCmdSetDaOutputMv, 12, kStandard, (uint16_t, int32_t), in(6, Wire::kU16, 0),
               in(8, Wire::kI32, 1));
MH_CARD_QUERY(Io_GetDaOutputMv, kCmdGetDaOutputMv, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kI32, 0));
// 349 on the newer set: signed millivolts.
MH_CARD_QUERY(Io_GetAdInputMv, kCmdGetAdInputMv, 8, kStandard, (uint16_t), (int32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kI32, 0));
// 905 for one channel: volts as f32 (the list form of any id is conti_extension.h's
// Io_GetAdInputAppend).
MH_CARD_QUERY(Io_GetAdInputAppendOne, kCmdGetAdInputAppend, 8, kStandard, (uint16_t), (double*), in(6, Wire::kU16, 0),
              out(12, Wire::kF32, 0));

// ---- AD monitor of a coordinate system ----

// 493 / 494: (crd, CANid, channel, ADEn, ADValUp, ADValDown).
MH_CARD_SETTER(Io_SetAdMonitorConfig, kCmdSetAdMonitorConfig, 32, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, double), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF64, 4), in(24, Wire::kF64, 5));
MH_CARD_QUERY(Io_GetAdMonitorConfig, kCmdGetAdMonitorConfig, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, double*, double*), in(6, Wire::kU16, 0), out(14, Wire::kU16, 0),
              out(16, Wire::kU16, 1), out(18, Wire::kU16, 2), out(20, Wire::kF64, 3), out(28, Wire::kF64, 4));
// 495: ch, num, ADRet, then num f64 positions from 24: at most 153 (one reply) and the caller's
// capacity; *num gets the card's count (100 when it is more than can be copied, the places
// filled). A reply that carries fewer positions than its count (up to 153) gives 18, nothing
// written.
inline constexpr uint32_t kAdMonitorPositionsMax = 153;
uint16_t Io_GetAdMonitorResult(card::CardContext* ctx, uint16_t crd, uint16_t* ch, double* ad_ret, uint16_t* num,
                               double* positions, uint32_t capacity);
MH_CARD_SETTER(Io_ClearAdMonitorResult, kCmdClearAdMonitorResult, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

}  // namespace mh::cardcmd
