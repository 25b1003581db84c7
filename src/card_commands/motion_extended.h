// Extended motion and safety commands the card interface sends without a model back-end in
// between: jerk-ratio profiles (947-954), home-search limits (956/957), the PT soft landing
// (959-965), extended point-move triggers (276, 295, 296), the command position in f64 (298),
// arc-zone and EL-return limits (280-283, 442/443), the two-axis collision guard (984/985), the
// watchdog output mask (974-977), the logic analyzer (534), list follow parameters (968/969),
// encoder speeds (1202), multi-axis line segments and line profiles of a command buffer
// (2034/2035) and the home shift (parameter 310).
// Each takes the card first, then the caller's values in the order of its exported call, and
// returns the exchange status; replies are read only on status 0. Ranges are the callers'.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/axis_state.h"
#include "card_commands/card_params.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetAccJerkRatioProfile = 947;
inline constexpr uint16_t kCmdGetAccJerkRatioProfile = 948;
inline constexpr uint16_t kCmdSetAccTimeJerkRatioProfile = 949;
inline constexpr uint16_t kCmdGetAccTimeJerkRatioProfile = 950;
inline constexpr uint16_t kCmdSetVectorAccJerkRatioProfile = 951;
inline constexpr uint16_t kCmdGetVectorAccJerkRatioProfile = 952;
inline constexpr uint16_t kCmdSetVectorAccTimeJerkRatioProfile = 953;
inline constexpr uint16_t kCmdGetVectorAccTimeJerkRatioProfile = 954;
inline constexpr uint16_t kCmdPtSoftLandStart = 961;
inline constexpr uint16_t kCmdPtSoftLandReturn = 962;
inline constexpr uint16_t kCmdPtSoftLandStop = 964;
inline constexpr uint16_t kCmdPtSoftLandClearError = 965;
inline constexpr uint16_t kCmdChangeSpeedExtend = 276;
inline constexpr uint16_t kCmdSetPmoveChangePosSpeed = 295;
inline constexpr uint16_t kCmdGetPmoveChangePosSpeed = 296;
inline constexpr uint16_t kCmdGetEncoderSpeed = 1202;
inline constexpr uint16_t kCmdMMoveAddLineSegMulti = 2034;
inline constexpr uint16_t kCmdSetHomeSearchLimit = 956;
inline constexpr uint16_t kCmdSetHomeSearchLimitUnit = 957;
inline constexpr uint16_t kCmdSetPtSoftLandProfile = 960;
inline constexpr uint16_t kCmdSetPtSoftLandInitProfile = 959;
inline constexpr uint16_t kCmdGetPtSoftLandArriveFlag = 963;
inline constexpr uint16_t kCmdGetCmdPosition = 298;
inline constexpr uint16_t kCmdSetElRetDeviation = 442;
inline constexpr uint16_t kCmdGetElRetDeviation = 443;
inline constexpr uint16_t kCmdSetConflictConfigEx = 984;
inline constexpr uint16_t kCmdGetConflictConfigEx = 985;
inline constexpr uint16_t kCmdSetWatchdogOutportMask = 974;
inline constexpr uint16_t kCmdGetWatchdogOutportMask = 975;
inline constexpr uint16_t kCmdSetWatchdogOutportMaskEnable = 976;
inline constexpr uint16_t kCmdGetWatchdogOutportMaskEnable = 977;
inline constexpr uint16_t kCmdSetLogicAnalyzerConfig = 534;
inline constexpr uint16_t kCmdSetFollowParams = 968;
inline constexpr uint16_t kCmdGetFollowParams = 969;
inline constexpr uint16_t kCmdSetLineProfileExt = 2035;

inline constexpr uint32_t kLineSegAxesMax = 16;
inline constexpr uint32_t kArcZoneAxesMax = 3;
inline constexpr uint32_t kEncoderSpeedAxesMax = 128;
inline constexpr uint16_t kAllAxesWord = 255;

// ---- jerk-ratio profiles: (axis or crd, min, max, acc or acc time, dec or dec time, acc jerk
//      ratio, dec jerk ratio, stop), f64 from 8 in that order; the readers answer them from 12 ----
#define MH_JERK_RATIO_ROWS(set, get, set_id, get_id)                                                               \
    MH_CARD_SETTER(set, set_id, 64, kStandard, (uint16_t, double, double, double, double, double, double, double), \
                   in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3),       \
                   in(32, Wire::kF64, 4), in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7));    \
    MH_CARD_QUERY(get, get_id, 8, kStandard, (uint16_t),                                                           \
                  (double*, double*, double*, double*, double*, double*, double*), in(6, Wire::kU16, 0),           \
                  out(12, Wire::kF64, 0), out(20, Wire::kF64, 1), out(28, Wire::kF64, 2), out(36, Wire::kF64, 3),  \
                  out(44, Wire::kF64, 4), out(52, Wire::kF64, 5), out(60, Wire::kF64, 6))

MH_JERK_RATIO_ROWS(Motion_SetAccJerkRatioProfile, Axis_GetAccJerkRatioProfile, kCmdSetAccJerkRatioProfile,
                   kCmdGetAccJerkRatioProfile);
MH_JERK_RATIO_ROWS(Motion_SetAccTimeJerkRatioProfile, Axis_GetAccTimeJerkRatioProfile, kCmdSetAccTimeJerkRatioProfile,
                   kCmdGetAccTimeJerkRatioProfile);
MH_JERK_RATIO_ROWS(Motion_SetVectorAccJerkRatioProfile, Axis_GetVectorAccJerkRatioProfile,
                   kCmdSetVectorAccJerkRatioProfile, kCmdGetVectorAccJerkRatioProfile);
MH_JERK_RATIO_ROWS(Motion_SetVectorAccTimeJerkRatioProfile, Axis_GetVectorAccTimeJerkRatioProfile,
                   kCmdSetVectorAccTimeJerkRatioProfile, kCmdGetVectorAccTimeJerkRatioProfile);
#undef MH_JERK_RATIO_ROWS

// ---- home search: (axis, enable, stop_mode, limit_length, org_length, ez_length) ----
MH_CARD_SETTER(Motion_SetHomeSearchLimit, kCmdSetHomeSearchLimit, 24, kStandard,
               (uint16_t, uint16_t, uint16_t, int32_t, int32_t, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kI32, 3), in(16, Wire::kI32, 4), in(20, Wire::kI32, 5));
MH_CARD_SETTER(Motion_SetHomeSearchLimitUnit, kCmdSetHomeSearchLimitUnit, 36, kStandard,
               (uint16_t, uint16_t, uint16_t, double, double, double), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kF64, 3), in(20, Wire::kF64, 4), in(28, Wire::kF64, 5));

// ---- PT soft landing ----
// One row under four ids (start 961, return 962, stop 964, clear error code 965): (AxisNo, RunMode).
MH_CARD_LAYOUT(Motion_PtSoftLandCommandRow, kCmdPtSoftLandStart, 12, kStandard, in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1));
uint16_t Motion_PtSoftLandCommand(card::CardContext* ctx, uint16_t axis, uint16_t run_mode, uint16_t command);
inline uint16_t Motion_PtSoftLandStart(card::CardContext* ctx, uint16_t axis, uint16_t run_mode) {
    return Motion_PtSoftLandCommand(ctx, axis, run_mode, kCmdPtSoftLandStart);
}
inline uint16_t Motion_PtSoftLandReturn(card::CardContext* ctx, uint16_t axis, uint16_t run_mode) {
    return Motion_PtSoftLandCommand(ctx, axis, run_mode, kCmdPtSoftLandReturn);
}
inline uint16_t Motion_PtSoftLandStop(card::CardContext* ctx, uint16_t axis, uint16_t run_mode) {
    return Motion_PtSoftLandCommand(ctx, axis, run_mode, kCmdPtSoftLandStop);
}
inline uint16_t Motion_PtSoftLandClearError(card::CardContext* ctx, uint16_t axis, uint16_t run_mode) {
    return Motion_PtSoftLandCommand(ctx, axis, run_mode, kCmdPtSoftLandClearError);
}
// (AxisNo, PpModePos, ChangePos, PosTorLimit, DelayTime, KeepTorque, Mode)
MH_CARD_SETTER(Motion_SetPtSoftLandProfile, kCmdSetPtSoftLandProfile, 36, kStandard,
               (uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), in(6, Wire::kU16, 0),
               in(8, Wire::kI32, 1), in(12, Wire::kI32, 2), in(16, Wire::kI32, 3), in(20, Wire::kI32, 4),
               in(24, Wire::kI32, 5), in(28, Wire::kI32, 6));
// (AxisNo, PpModeVel, PpModeAcc, PpModeDec, SuccessMaxVel, ReturnPos, PvModeVel, PvModeSecondVel)
MH_CARD_SETTER(Motion_SetPtSoftLandInitProfile, kCmdSetPtSoftLandInitProfile, 40, kStandard,
               (uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), in(6, Wire::kU16, 0),
               in(8, Wire::kI32, 1), in(12, Wire::kI32, 2), in(16, Wire::kI32, 3), in(20, Wire::kI32, 4),
               in(24, Wire::kI32, 5), in(28, Wire::kI32, 6), in(32, Wire::kI32, 7));
MH_CARD_QUERY(Motion_GetPtSoftLandArriveFlag, kCmdGetPtSoftLandArriveFlag, 10, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0));

// ---- extended point-move triggers ----
// 276: (axis, Curr_Vel, Taccdec, pin_num, trig_mode).
MH_CARD_SETTER(Motion_ChangeSpeedExtend, kCmdChangeSpeedExtend, 32, kStandard,
               (uint16_t, double, double, uint16_t, uint16_t), in(12, Wire::kU8, 0), in(16, Wire::kF64, 1),
               in(24, Wire::kF64, 2), in(13, Wire::kU8, 3), in(14, Wire::kU8, 4));
// 295: (axis, tar_rel_pos, tar_vel, trig_mode, source).
MH_CARD_SETTER(Motion_SetPmoveChangePosSpeed, kCmdSetPmoveChangePosSpeed, 28, kStandard,
               (uint16_t, double, double, uint16_t, uint16_t), in(6, Wire::kU8, 0), in(12, Wire::kF64, 1),
               in(20, Wire::kF64, 2), in(8, Wire::kU8, 3), in(7, Wire::kU8, 4));
// 296: (axis) -> (tar_rel_pos, tar_vel, trig_mode, source).
MH_CARD_QUERY(Motion_GetPmoveChangePosSpeed, kCmdGetPmoveChangePosSpeed, 8, kStandard, (uint16_t),
              (double*, double*, uint16_t*, uint16_t*), in(6, Wire::kU16, 0), out(16, Wire::kF64, 0),
              out(24, Wire::kF64, 1), out(13, Wire::kU8, 2), out(14, Wire::kU8, 3));
MH_CARD_QUERY(Axis_GetCmdPosition, kCmdGetCmdPosition, 8, kStandard, (uint16_t), (double*), in(6, Wire::kU8, 0),
              out(12, Wire::kF64, 0));

// ---- arc zones: up to three axes ----
// 280 / 282: (axis_num, axis list, centre values, radius, source, stop_mode). Values of
// min(axis_num, 3) axes are read from the caller's arrays; a null array with axes to read gives 2.
uint16_t Safety_SetArcZoneLimit(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                const double* values, double radius, uint16_t source, uint16_t stop_mode);
uint16_t Safety_SetArcZoneLimitUnit(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* values, double radius, uint16_t source, uint16_t stop_mode);
// 281 / 283: three axes and three values always (the request's slots); `axis_list` and `values`
// hold 3 entries.
uint16_t Safety_GetArcZoneLimit(card::CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list, double* values,
                                double* radius, uint16_t* source, uint16_t* stop_mode);
uint16_t Safety_GetArcZoneLimitUnit(card::CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list, double* values,
                                    double* radius, uint16_t* source, uint16_t* stop_mode);

// ---- EL return: (axis, enable, deviation) ----
MH_CARD_SETTER(Safety_SetElRetDeviation, kCmdSetElRetDeviation, 16, kStandard, (uint16_t, uint16_t, double),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kF64, 2));
MH_CARD_QUERY(Safety_GetElRetDeviation, kCmdGetElRetDeviation, 16, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU8, 0), out(13, Wire::kU8, 0), out(16, Wire::kF64, 1));

// ---- two-axis collision guard: (crd, first pair, second pair, stop_mode, home_dist, conflict_dist) ----
MH_CARD_SETTER(Axis_SetConflictConfigEx, kCmdSetConflictConfigEx, 36, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, double, double), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4),
               in(16, Wire::kU16, 5), in(20, Wire::kF64, 6), in(28, Wire::kF64, 7));
MH_CARD_QUERY(Axis_GetConflictConfigEx, kCmdGetConflictConfigEx, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, double*, double*), in(6, Wire::kU16, 0),
              out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(15, Wire::kU8, 3),
              out(16, Wire::kU8, 4), out(20, Wire::kF64, 5), out(28, Wire::kF64, 6));

// ---- watchdog output mask: (port, value) ----
MH_CARD_SETTER(Safety_SetWatchdogOutportMask, kCmdSetWatchdogOutportMask, 20, kStandard, (int32_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1));
MH_CARD_QUERY(Safety_GetWatchdogOutportMask, kCmdGetWatchdogOutportMask, 16, kStandard, (int32_t), (int32_t*),
              in(8, Wire::kI32, 0), out(16, Wire::kI32, 0));
MH_CARD_SETTER(Safety_SetWatchdogOutportMaskEnable, kCmdSetWatchdogOutportMaskEnable, 20, kStandard, (int32_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1));
MH_CARD_QUERY(Safety_GetWatchdogOutportMaskEnable, kCmdGetWatchdogOutportMaskEnable, 16, kStandard, (int32_t),
              (int32_t*), in(8, Wire::kI32, 0), out(16, Wire::kI32, 0));

// ---- logic analyzer: (channel, SampleFre, SampleDepth, SampleMode) ----
MH_CARD_SETTER(Diag_SetLogicAnalyzerConfig, kCmdSetLogicAnalyzerConfig, 28, kStandard,
               (uint16_t, int32_t, int32_t, uint16_t), in(12, Wire::kU8, 0), in(16, Wire::kI32, 1),
               in(20, Wire::kI32, 2), in(24, Wire::kU8, 3));

// ---- list follow parameters: (crd, Follow_type, Master, Slave) ----
MH_CARD_SETTER(Conti_SetFollowParams, kCmdSetFollowParams, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_QUERY(Conti_GetFollowParams, kCmdGetFollowParams, 10, kStandard, (uint16_t), (uint16_t*, uint16_t*, int16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kI16, 2));

// 1202: one f64 speed; axis 255 answers one per axis for min(m_byAxisNum, 128) axes, and `speed`
// then holds 128 entries. A reply short of what is read gives 18 and writes nothing.
uint16_t Axis_GetEncoderSpeed(card::CardContext* ctx, uint16_t axis, double* speed);

// 2034: (group, n, axis list, targets, mark); n above 16 gives 18 and nothing is sent.
uint16_t Motion_MMoveAddLineSegMulti(card::CardContext* ctx, uint16_t group, uint16_t axis_num,
                                     const uint16_t* axis_list, const double* target_pos, int32_t mark);
// 2035: (group, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja, jd).
MH_CARD_SETTER(CmdBuf_SetLineProfileExt, kCmdSetLineProfileExt, 68, kStandard,
               (uint16_t, uint16_t, double, double, double, double, double, double, double), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(12, Wire::kF64, 2), in(20, Wire::kF64, 3), in(28, Wire::kF64, 4),
               in(36, Wire::kF64, 5), in(44, Wire::kF64, 6), in(52, Wire::kF64, 7), in(60, Wire::kF64, 8));

// ---- target updates, profile and speed settings in 8-byte values: +6 u16 axis, f64 from +8 ----
inline constexpr uint16_t kCmdUpdateTargetExternF64 = 262;
inline constexpr uint16_t kCmdUpdateTargetExternUnit = 273;
inline constexpr uint16_t kCmdMaxInterpoSpeedSet = 605;
inline constexpr uint16_t kCmdMaxInterpoSpeedGet = 606;
inline constexpr uint16_t kCmdSProfileConfigSet = 624;
inline constexpr uint16_t kCmdSProfileConfigGet = 625;
inline constexpr uint16_t kCmdUpdateTargetNew = 708;

// (axis, dist): the target update of the newest platform.
MH_CARD_SETTER(Motion_UpdateTargetNew, kCmdUpdateTargetNew, 16, kStandard, (uint16_t, double), in(6, Wire::kU16, 0),
               in(8, Wire::kF64, 1));
// (axis, mid_pos, aim_pos, vel): 262 in its f64 form (the newest platform) and 273.
MH_CARD_SETTER(Motion_UpdateTargetExternF64, kCmdUpdateTargetExternF64, 32, kStandard,
               (uint16_t, double, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2),
               in(24, Wire::kF64, 3));
MH_CARD_SETTER(Motion_UpdateTargetExternUnit, kCmdUpdateTargetExternUnit, 32, kStandard,
               (uint16_t, double, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2),
               in(24, Wire::kF64, 3));
// (axis, acc_s_time, dec_s_time)
MH_CARD_SETTER(Motion_SetSProfileConfig, kCmdSProfileConfigSet, 24, kStandard, (uint16_t, double, double),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2));
MH_CARD_QUERY(Motion_GetSProfileConfig, kCmdSProfileConfigGet, 8, kStandard, (uint16_t), (double*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1));
// (axis, max_speed)
MH_CARD_SETTER(Motion_SetMaxInterpoSpeed, kCmdMaxInterpoSpeedSet, 16, kStandard, (uint16_t, double),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));
MH_CARD_QUERY(Motion_GetMaxInterpoSpeed, kCmdMaxInterpoSpeedGet, 8, kStandard, (uint16_t), (double*),
              in(6, Wire::kU16, 0), out(12, Wire::kF64, 0));
inline constexpr uint16_t kCmdPlanTimeInfo = 604;
// (axis) -> sum_time, remain_time of the running point move.
MH_CARD_QUERY(Motion_GetPlanTimeInfo, kCmdPlanTimeInfo, 8, kStandard, (uint16_t), (double*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1));

// ---- change of position and speed at an input ----
inline constexpr uint16_t kCmdChangePosSpeedState = 297;
inline constexpr uint16_t kCmdChangePosSpeedInbit = 567;
inline constexpr uint16_t kCmdGetChangePosSpeedInbit = 568;

// (axis, enable, inbit), each an i32 from +8.
MH_CARD_SETTER(Motion_SetChangePosSpeedInbit, kCmdChangePosSpeedInbit, 20, kStandard, (int32_t, int32_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kI32, 2));
// 568 answers a count at +12 and (enable, inbit) as i32 from +16. A count above 2 gives 2; a
// reply that counts fewer than both gives 18. The out-values are written only with status 0.
uint16_t Motion_GetChangePosSpeedInbit(card::CardContext* ctx, uint16_t axis, uint16_t* inbit, uint16_t* enable);
// 297 answers trig_num (u16) and the trigger position (f64) as five words from +12; a block of
// more than five words gives 100, one short of five gives 18. Written only with status 0.
uint16_t Motion_GetChangePosSpeedState(card::CardContext* ctx, uint16_t axis, uint16_t* trig_num, double* trig_pos);

// ---- coordinate-system reads ----
inline constexpr uint16_t kCmdVectorLength = 119;
// 119: total and left length as eight words (two f64) from +12; more than eight words gives 100,
// fewer gives 18. Both are written only with status 0.
uint16_t Motion_ReadVectorLength(card::CardContext* ctx, uint16_t crd, double* total_length, double* left_length);
// 682: state, stop reason and the record (sixteen i32 taken as eight 8-byte values) of one
// coordinate system: a count at +12, kCrdStateValues values from +16. A count above
// kCrdStateValues gives 2; a reply that counts or carries fewer gives 18. `state` is written
// only with status 0.
struct CrdState {
    int32_t state;
    int32_t stop_reason;
    double record[(kCrdStateValues - 2) / 2];
};
uint16_t Motion_GetCrdState(card::CardContext* ctx, uint16_t crd, CrdState* state);
// 69 for every axis (axis byte 255): a count at +12, one i32 status word per axis from +16 into
// `words` (kMaxAxes entries); `count` gets the number copied. A count above kMaxAxes gives 2.
uint16_t Io_ReadAllAxisIoStatus(card::CardContext* ctx, int32_t* words, uint32_t* count);

// ---- home shift: parameter 310, 20-byte parameter form ----
// Set through command 0 (2 on a card attached over Ethernet): +8 u16 axis, +12 u8 mode, +16 f32.
// Get through command 1: reply +16 u8 mode, +20 f32 widened. The getter gives 0xFFFF for any
// failure and writes nothing then.
MH_CARD_LAYOUT(Motion_HomeShiftSetRow, card::kCmdParamSet, 20, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(12, Wire::kU8, 2), in(16, Wire::kF32, 3));
MH_CARD_LAYOUT(Motion_HomeShiftGetRow, card::kCmdParamGet, 20, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               out(16, Wire::kU8, 0), out(20, Wire::kF32, 1));
uint16_t Motion_SetHomeShiftParam(card::CardContext* ctx, uint16_t axis, uint16_t mode, double value);
uint16_t Motion_GetHomeShiftParam(card::CardContext* ctx, uint16_t axis, uint8_t* mode, double* value);

}  // namespace mh::cardcmd
