// Single-axis motion commands: the distance and target of point moves in both command sets,
// point moves in thousandths of a unit, velocity moves, target updates, the extended point moves
// that carry their own profile (36-, 56-, 64- and 88-byte forms) and the handwheel settings.
// Each takes the card first, then the fields in layout order (axis first, posi_mode last for the
// extended moves), and returns the exchange status. Ranges of axes are the callers' to check.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"
#include "card_commands/values64_by_id.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdCheckDone = 3;
inline constexpr uint16_t kCmdDecelStop = 4;
inline constexpr uint16_t kCmdImdStop = 5;
inline constexpr uint16_t kCmdPmovePrepare = 21;
inline constexpr uint16_t kCmdPmoveStart = 26;
inline constexpr uint16_t kCmdVmovePrepare = 29;
inline constexpr uint16_t kCmdVmoveStart = 30;
inline constexpr uint16_t kCmdHomeMove = 36;
inline constexpr uint16_t kCmdPmoveRelative = 22;
inline constexpr uint16_t kCmdSetAbsoluteTarget = 23;
inline constexpr uint16_t kCmdUpdateTarget = 28;
inline constexpr uint16_t kCmdVmove = 32;
inline constexpr uint16_t kCmdPmoveAbsoluteUnit = 450;
inline constexpr uint16_t kCmdPmoveRelativeUnit = 451;
inline constexpr uint16_t kCmdVmoveNew = 452;
inline constexpr uint16_t kCmdUpdateTargetExtern = 262;
inline constexpr uint16_t kCmdTPmoveExternSoftLegacy = 265;
inline constexpr uint16_t kCmdGetHandwheelInmode = 39;
inline constexpr uint16_t kCmdGetHandwheelInmodeDecimals = 254;
inline constexpr uint16_t kCmdSetHandwheelMode = 358;
inline constexpr uint16_t kCmdGetHandwheelMode = 359;
inline constexpr uint16_t kCmdSetHandwheelIndex = 360;
inline constexpr uint16_t kCmdGetHandwheelIndex = 361;
inline constexpr uint16_t kCmdSetHandwheelEncodeInmode = 364;
inline constexpr uint16_t kCmdGetHandwheelEncodeInmode = 365;
// Ids the model back-ends send as 8-byte values (the named encoders below).
inline constexpr uint16_t kCmdResetTargetUnit = 367;
inline constexpr uint16_t kCmdPmoveNewAbsolute = 702;
inline constexpr uint16_t kCmdPmoveNewRelative = 703;
inline constexpr uint16_t kCmdResetTargetNew = 705;
inline constexpr uint16_t kCmdChangeSpeedUnitNew = 706;
inline constexpr uint16_t kCmdChangeSpeedNew = 707;
inline constexpr uint16_t kCmdChangeSpeedUnitAcc = 833;
inline constexpr uint16_t kCmdChangeSpeedAcc = 834;

// ---- start, stop and done of one axis: u8 axis at 6, length 8 ----

MH_CARD_QUERY(Motion_QueryCheckDone, kCmdCheckDone, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU8, 0));
// The axis's done flag; 0 when the exchange fails or the reply is short.
inline uint8_t Motion_CheckDone(card::CardContext* ctx, uint16_t axis) {
    uint8_t done = 0;
    return Motion_QueryCheckDone(ctx, axis, &done) == card::kCardOk ? done : 0;
}
MH_CARD_SETTER(Motion_DecelStop, kCmdDecelStop, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Motion_ImdStop, kCmdImdStop, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
// Axis 255 stops every axis at once.
inline constexpr uint8_t kEveryAxis = 255;
inline uint16_t Motion_EmgStop(card::CardContext* ctx) { return Motion_ImdStop(ctx, kEveryAxis); }
MH_CARD_SETTER(Motion_PmovePrepare, kCmdPmovePrepare, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Motion_PmoveStart, kCmdPmoveStart, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Motion_VmovePrepare, kCmdVmovePrepare, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Motion_VmoveStart, kCmdVmoveStart, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
// Starts the home search of the axis.
MH_CARD_SETTER(card_send_home_move, kCmdHomeMove, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// ---- the two-form commands 22, 23, 28 (and 13, 14 of the axis setters) ----
// Older command set (type not 0x9647, information kind 3): length 16, +8 i32, +12 u8 axis.
// Newer: length 20, +8 i64, +16 u8 axis. A value that does not fit the older form's i32 gives 2
// and nothing is sent.

#define MH_TWO_FORM_ROWS(name, id)                                                              \
    MH_CARD_LAYOUT(name##Older, id, 16, kStandard, in(8, Wire::kI32, 1), in(12, Wire::kU8, 0)); \
    MH_CARD_LAYOUT(name##Newer, id, 20, kStandard, in(8, Wire::kI64, 1), in(16, Wire::kU8, 0))

MH_TWO_FORM_ROWS(Motion_PmoveRelative, kCmdPmoveRelative);
MH_TWO_FORM_ROWS(Motion_SetAbsoluteTarget, kCmdSetAbsoluteTarget);
MH_TWO_FORM_ROWS(Motion_UpdateTarget, kCmdUpdateTarget);

// Whether `value` fits the form the card takes (i32 on the older command set, i64 on the newer):
// what a call asks before its first request when the value's command comes after others.
bool two_form_fits(const card::CardContext& ctx, int64_t value);
// Sends `value` through the form the card takes; a value the form cannot hold gives 2, nothing sent.
uint16_t send_two_form(card::CardContext* ctx, const Layout& older, const Layout& newer, uint16_t axis, int64_t value);

inline uint16_t Motion_PmoveRelative(card::CardContext* ctx, uint16_t axis, int64_t value) {
    return send_two_form(ctx, Motion_PmoveRelativeOlder_layout, Motion_PmoveRelativeNewer_layout, axis, value);
}
inline uint16_t Motion_SetAbsoluteTarget(card::CardContext* ctx, uint16_t axis, int64_t value) {
    return send_two_form(ctx, Motion_SetAbsoluteTargetOlder_layout, Motion_SetAbsoluteTargetNewer_layout, axis, value);
}
inline uint16_t Motion_UpdateTarget(card::CardContext* ctx, uint16_t axis, int64_t value) {
    return send_two_form(ctx, Motion_UpdateTargetOlder_layout, Motion_UpdateTargetNewer_layout, axis, value);
}

// ---- point moves in thousandths of a unit (the 0x7339 platform sends these ids as 8-byte values) ----

MH_CARD_SETTER(Motion_PmoveAbsoluteUnit, kCmdPmoveAbsoluteUnit, 20, kStandard, (uint16_t, int64_t),
               in(8, Wire::kI64, 1), in(16, Wire::kU8, 0));
MH_CARD_SETTER(Motion_PmoveRelativeUnit, kCmdPmoveRelativeUnit, 20, kStandard, (uint16_t, int64_t),
               in(8, Wire::kI64, 1), in(16, Wire::kU8, 0));

// ---- the model back-ends' moves on the 0x7339 platform: the 8-byte value layout (values64_by_id.h) ----
// (axis as u16 at 6, the f64 values from 8 as the caller gives them).

// Point moves in units, absolute or relative, in the unit forms (450/451) and the new ones (702/703).
inline uint16_t Motion_PmoveAbsoluteUnitF64(card::CardContext* ctx, uint16_t axis, double dist) {
    return Axis_WriteF64(ctx, kCmdPmoveAbsoluteUnit, axis, dist);
}
inline uint16_t Motion_PmoveRelativeUnitF64(card::CardContext* ctx, uint16_t axis, double dist) {
    return Axis_WriteF64(ctx, kCmdPmoveRelativeUnit, axis, dist);
}
inline uint16_t Motion_PmoveNewAbsolute(card::CardContext* ctx, uint16_t axis, double dist) {
    return Axis_WriteF64(ctx, kCmdPmoveNewAbsolute, axis, dist);
}
inline uint16_t Motion_PmoveNewRelative(card::CardContext* ctx, uint16_t axis, double dist) {
    return Axis_WriteF64(ctx, kCmdPmoveNewRelative, axis, dist);
}
// Speed changes: the new speed, then the change time (706 in units, 707) or the acceleration
// (833 in units, 834).
inline uint16_t Motion_ChangeSpeedUnitNew(card::CardContext* ctx, uint16_t axis, double speed, double time) {
    return Axis_WriteF64Pair(ctx, kCmdChangeSpeedUnitNew, axis, speed, time);
}
inline uint16_t Motion_ChangeSpeedNew(card::CardContext* ctx, uint16_t axis, double speed, double time) {
    return Axis_WriteF64Pair(ctx, kCmdChangeSpeedNew, axis, speed, time);
}
inline uint16_t Motion_ChangeSpeedUnitAcc(card::CardContext* ctx, uint16_t axis, double speed, double acc) {
    return Axis_WriteF64Pair(ctx, kCmdChangeSpeedUnitAcc, axis, speed, acc);
}
inline uint16_t Motion_ChangeSpeedAcc(card::CardContext* ctx, uint16_t axis, double speed, double acc) {
    return Axis_WriteF64Pair(ctx, kCmdChangeSpeedAcc, axis, speed, acc);
}
// Targets: the update (28) and the absolute target (23) as one f64, and the resets in units
// (367) and the new one (705).
inline uint16_t Motion_UpdateTargetF64(card::CardContext* ctx, uint16_t axis, double target) {
    return Axis_WriteF64(ctx, kCmdUpdateTarget, axis, target);
}
inline uint16_t Motion_SetAbsoluteTargetF64(card::CardContext* ctx, uint16_t axis, double target) {
    return Axis_WriteF64(ctx, kCmdSetAbsoluteTarget, axis, target);
}
inline uint16_t Motion_ResetTargetUnit(card::CardContext* ctx, uint16_t axis, double target) {
    return Axis_WriteF64(ctx, kCmdResetTargetUnit, axis, target);
}
inline uint16_t Motion_ResetTargetNew(card::CardContext* ctx, uint16_t axis, double target) {
    return Axis_WriteF64(ctx, kCmdResetTargetNew, axis, target);
}

// ---- velocity moves: direction 1 positive, 0 negative ----

MH_CARD_SETTER(Motion_Vmove, kCmdVmove, 8, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
MH_CARD_SETTER(Motion_VmoveNew, kCmdVmoveNew, 8, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));

// ---- target update with a mid point: (axis, mid, aim, speed x 1000), integers as the caller made them ----

MH_CARD_SETTER(Motion_UpdateTargetExtern, kCmdUpdateTargetExtern, 20, kStandard, (uint16_t, int32_t, int32_t, int32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1), in(12, Wire::kI32, 2), in(16, Wire::kI32, 3));

// ---- extended point moves ----
// 36 bytes (older command set, the caller converts): (axis, seven i32, posi_mode).
#define MH_EXT36_ROW(name, id)                                                                                        \
    MH_CARD_SETTER(                                                                                                   \
        name, id, 36, kStandard, (uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t), \
        in(6, Wire::kU8, 0), in(7, Wire::kU8, 8), in(8, Wire::kI32, 1), in(12, Wire::kI32, 2), in(16, Wire::kI32, 3), \
        in(20, Wire::kI32, 4), in(24, Wire::kI32, 5), in(28, Wire::kI32, 6), in(32, Wire::kI32, 7))

// 256: distance, start, maximum and stop speed x 1000, acceleration, deceleration, S-curve ms.
MH_EXT36_ROW(Motion_PmoveExtern, 256);
// 257 and 830: mid, target, start, maximum and stop speed x 1000, acceleration, deceleration.
MH_EXT36_ROW(Motion_TPmoveExternLegacy, 257);
MH_EXT36_ROW(Motion_TPmoveExternAccLegacy, 830);

// 64 bytes: (axis, seven f64 as the caller gives them, posi_mode).
#define MH_EXT64_ROW(name, id)                                                                                        \
    MH_CARD_SETTER(name, id, 64, kStandard,                                                                           \
                   (uint16_t, double, double, double, double, double, double, double, uint16_t), in(6, Wire::kU8, 0), \
                   in(7, Wire::kU8, 8), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3),           \
                   in(32, Wire::kF64, 4), in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7))

// 448: distance, start, maximum, stop speed, acceleration time, deceleration time, S-curve.
MH_EXT64_ROW(Motion_PmoveExternUnit, 448);
// 449: the same with acceleration and deceleration values.
MH_EXT64_ROW(Motion_PmoveExternAccUnit, 449);
// 481, 830, 829, 671: mid, target, start, maximum, stop speed, acceleration, deceleration.
MH_EXT64_ROW(Motion_TPmoveExtern, 481);
MH_EXT64_ROW(Motion_TPmoveExternAcc, 830);
MH_EXT64_ROW(Motion_TPmoveExternUnitAcc, 829);
MH_EXT64_ROW(Motion_TPmoveExternUnitEx, 671);

// Soft start and soft landing, 56 bytes (older command set): (axis, mid, target, start speed,
// first maximum, first stop, delay ms, second maximum, second stop (speeds x 1000 as i32),
// acceleration time, deceleration time, posi_mode).
MH_CARD_SETTER(Motion_TPmoveExternSoftLegacy, kCmdTPmoveExternSoftLegacy, 56, kStandard,
               (uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double, double,
                uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 11), in(8, Wire::kI32, 1), in(12, Wire::kI32, 2),
               in(16, Wire::kI32, 3), in(20, Wire::kI32, 4), in(24, Wire::kI32, 5), in(28, Wire::kI32, 6),
               in(32, Wire::kI32, 7), in(36, Wire::kI32, 8), in(40, Wire::kF64, 9), in(48, Wire::kF64, 10));

// The 88-byte form: the same fields as f64 (the delay too), under four ids.
#define MH_SOFT88_ROW(name, id)                                                                                        \
    MH_CARD_SETTER(                                                                                                    \
        name, id, 88, kStandard,                                                                                       \
        (uint16_t, double, double, double, double, double, double, double, double, double, double, uint16_t),          \
        in(6, Wire::kU8, 0), in(7, Wire::kU8, 11), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), \
        in(32, Wire::kF64, 4), in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7),                    \
        in(64, Wire::kF64, 8), in(72, Wire::kF64, 9), in(80, Wire::kF64, 10))

MH_SOFT88_ROW(Motion_TPmoveExternSoft, 265);
MH_SOFT88_ROW(Motion_TPmoveExternSoftUnit, 269);
MH_SOFT88_ROW(Motion_TPmoveExternSoftAcc, 832);
MH_SOFT88_ROW(Motion_TPmoveExternSoftUnitAcc, 831);

// ---- handwheel ----
// Values that do not fit their wire field give 2 and nothing is sent.

// 40: the multiplier's magnitude as u16 with a sign flag.
uint16_t Motion_SetHandwheelInmode(card::CardContext* ctx, uint16_t axis, int32_t multiplier);
MH_CARD_QUERY(Motion_GetHandwheelInmode, kCmdGetHandwheelInmode, 8, kStandard, (uint16_t), (uint16_t*, uint8_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU16, 0), out(14, Wire::kU8, 1));

// 253: the magnitude x 1000 truncated, as i32, with a sign flag.
uint16_t Motion_SetHandwheelInmodeDecimals(card::CardContext* ctx, uint16_t axis, double multiplier);
// 254: the multiplier (i32 / 1000) and the sign flag.
MH_CARD_QUERY(Motion_GetHandwheelInmodeDecimals, kCmdGetHandwheelInmodeDecimals, 8, kStandard, (uint16_t),
              (double*, uint8_t*), in(6, Wire::kU8, 0), out(12, Wire::kI32, 0, Conv::kDiv1000), out(16, Wire::kU8, 1));

// 354: one byte per axis (axis numbers above 255 give 2); length 8 + n rounded up to even.
uint16_t Motion_SetHandwheelAxisList(card::CardContext* ctx, uint16_t selection, uint32_t n, const uint16_t* axes);
// 355: the read is capped at the capacity: min(count, capacity) axes are copied and *count gets
// that number; the card's own count is written to the diagnostic log. A reply short of the axes
// it counts gives 18 and writes nothing.
uint16_t Motion_GetHandwheelAxisList(card::CardContext* ctx, uint16_t selection, uint16_t* count, uint16_t* axes,
                                     uint32_t capacity);
// 356: ratios x 100 truncated to i32; length 4 (n + 3).
uint16_t Motion_SetHandwheelRatioList(card::CardContext* ctx, uint16_t start, uint16_t selector, uint32_t n,
                                      const double* ratios);
// 357: n ratios (i32 / 100). A reply too short for n gives 18 and writes nothing.
uint16_t Motion_GetHandwheelRatioList(card::CardContext* ctx, uint16_t start, uint16_t selector, uint32_t n,
                                      double* ratios);

// 358 and 364 declare length 25 although they define only bytes 6 to 8.
MH_CARD_SETTER(Motion_SetHandwheelMode, kCmdSetHandwheelMode, 25, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));
MH_CARD_QUERY(Motion_GetHandwheelMode, kCmdGetHandwheelMode, 6, kStandard, (), (uint8_t*, uint8_t*),
              out(12, Wire::kU8, 0), out(13, Wire::kU8, 1));

MH_CARD_SETTER(Motion_SetHandwheelIndex, kCmdSetHandwheelIndex, 8, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));
MH_CARD_QUERY(Motion_GetHandwheelIndex, kCmdGetHandwheelIndex, 6, kStandard, (), (uint8_t*, uint8_t*),
              out(12, Wire::kU8, 0), out(13, Wire::kU8, 1));

// 364: +6 the second value, +7 1, +8 the first.
MH_CARD_LAYOUT(Motion_SetHandwheelEncodeInmodeRow, kCmdSetHandwheelEncodeInmode, 25, kStandard, in(6, Wire::kU8, 1),
               in(7, Wire::kU8, 2), in(8, Wire::kU8, 0));
inline uint16_t Motion_SetHandwheelEncodeInmode(card::CardContext* ctx, uint16_t first, uint16_t second) {
    constexpr uint8_t kSelected = 1;
    const Value args[] = {first, second, kSelected};
    return run_layout(ctx, Motion_SetHandwheelEncodeInmodeRow_layout, args, {});
}
MH_CARD_QUERY(Motion_GetHandwheelEncodeInmode, kCmdGetHandwheelEncodeInmode, 8, kStandard, (uint16_t),
              (uint8_t*, uint8_t*), in(6, Wire::kU8, 0), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1));

}  // namespace mh::cardcmd
