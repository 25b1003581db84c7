// Continuous-list command encoders: list management (open, run state, free space, current mark,
// dwell), the line and arc segments in their four number forms, in-path IO actions and input
// waits, single-axis elements inside a list, the list DA outputs and the path features with
// commands of their own. All follow the template of `transact`.
//
// Segments travel in one of four number forms. A form fixes the number of axis slots and the
// width and kind of every value; one layout description per form drives the line and arc
// encoders. A count beyond a form's slots gives 2 before anything is built, as does a value
// the milli form cannot carry in its i32 thousandths (NaN, or outside the i32 range).
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kContiWaitInputAction = 160;
inline constexpr uint16_t kContiOpenList = 161;
inline constexpr uint16_t kContiStartList = 162;
inline constexpr uint16_t kContiPauseList = 163;
inline constexpr uint16_t kContiCloseList = 166;
inline constexpr uint16_t kContiRemainSpace = 167;
inline constexpr uint16_t kContiCurrentMark = 168;
inline constexpr uint16_t kContiRunState = 169;
inline constexpr uint16_t kContiDelay = 171;
inline constexpr uint16_t kContiIoAction = 172;
inline constexpr uint16_t kContiWaitInput = 173;
inline constexpr uint16_t kContiLine = 174;
inline constexpr uint16_t kContiArc = 175;
inline constexpr uint16_t kContiStopByVel = 158;
inline constexpr uint16_t kContiPmove = 182;
inline constexpr uint16_t kContiGearMove = 245;
inline constexpr uint16_t kContiFifoBatch = 279;
inline constexpr uint16_t kArcZoneLimitSet = 282;
inline constexpr uint16_t kArcZoneLimitGet = 283;
inline constexpr uint16_t kAcuteAngleSet = 284;
inline constexpr uint16_t kAcuteAngleGet = 285;
inline constexpr uint16_t kContiVmove = 491;
inline constexpr uint16_t kContiVmoveStop = 492;
inline constexpr uint16_t kContiStopAxis = 498;
inline constexpr uint16_t kContiDaOutput = 521;
inline constexpr uint16_t kContiDaFollowSet = 524;
inline constexpr uint16_t kContiDaFollowGet = 525;
inline constexpr uint16_t kContiDaEnable = 531;
inline constexpr uint16_t kContiLineChangePos = 645;
inline constexpr uint16_t kContiForcePosition = 790;
}  // namespace cmd

// The number forms of a segment.
enum class ListForm : uint8_t { kMilli, kFloat8, kFloat16, kDouble };

// Axis slots of the forms of the other commands.
inline constexpr uint16_t kLineChangePosSlots = 16;
inline constexpr uint16_t kArcZoneSlots = 3;
inline constexpr uint16_t kForcePositionSlots = 6;
// Decimals of the milli form (its multiplier is 10 to this power).
inline constexpr uint8_t kMilliDecimals = 3;
// The level from which single-axis list moves carry i32 thousandths instead of an f32.
inline constexpr int32_t kAxisMoveThousandthsLevel = 0x1001;

// Axis slots of a line or an arc in `form`.
uint16_t line_slots(ListForm form);
uint16_t arc_slots(ListForm form);

// Value x 1000 truncated toward zero into *out; false (nothing stored) for NaN or a result
// outside the i32 range. Every i32 thousandths, milliseconds or hundredths field of a list
// command goes through it.
bool list_thousandths(double value, int32_t* out);
bool list_scaled(double value, double factor, int32_t* out);

// --- list management ---------------------------------------------------------------------------

// Command 161: crd, n, one byte per axis (n at most 255).
int32_t QXTOB_Conti_OpenList(uint16_t connect_no, uint16_t crd, uint16_t n, const uint16_t* axes);
// Commands 162, 163, 166 {u8 crd}: start, pause, close the list.
extern const RowCommand<int32_t(uint16_t crd)> QXTOB_Conti_StartList;
extern const RowCommand<int32_t(uint16_t crd)> QXTOB_Conti_PauseList;
extern const RowCommand<int32_t(uint16_t crd)> QXTOB_Conti_CloseList;
// Command 279: `n` bytes of host FIFO records (host_fifo.h) as one block.
int32_t QXTOB_Conti_SendFifoBatch(uint16_t connect_no, const void* records, uint32_t n);
// The readers return their value; any failure gives 0.
uint8_t QXTOB_Conti_GetRunState(uint16_t connect_no, uint16_t crd);
int32_t QXTOB_Conti_GetRemainSpace(uint16_t connect_no, uint16_t crd);
int32_t QXTOB_Conti_ReadCurrentMark(uint16_t connect_no, uint16_t crd);
// The same reads with their status (the value stored only on success, 18 for a short reply).
extern const RowCommand<int32_t(uint16_t crd, uint8_t* state)> QXTOB_Conti_ReadRunState;
extern const RowCommand<int32_t(uint16_t crd, int32_t* space)> QXTOB_Conti_ReadRemainSpace;
extern const RowCommand<int32_t(uint16_t crd, int32_t* mark)> QXTOB_Conti_ReadMark;
extern const RowCommand<int32_t(uint16_t crd, int32_t mark, int32_t ms)> QXTOB_Conti_Delay;

// --- segments ----------------------------------------------------------------------------------

// Command 174 in `form`. n = 0 sends nothing and returns 0; n beyond the form's slots gives 2.
int32_t QXTOB_Conti_Line(uint16_t connect_no, ListForm form, uint16_t crd, uint16_t posi_mode, uint16_t n,
                         const uint16_t* axes, const double* targets, int32_t mark);
inline int32_t QXTOB_Conti_LineMilli(uint16_t c, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                                     const double* targets, int32_t mark) {
    return QXTOB_Conti_Line(c, ListForm::kMilli, crd, posi_mode, n, axes, targets, mark);
}
inline int32_t QXTOB_Conti_LineFloat(uint16_t c, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                                     const double* targets, int32_t mark) {
    return QXTOB_Conti_Line(c, ListForm::kFloat8, crd, posi_mode, n, axes, targets, mark);
}
inline int32_t QXTOB_Conti_LineFloatWide(uint16_t c, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                                         const double* targets, int32_t mark) {
    return QXTOB_Conti_Line(c, ListForm::kFloat16, crd, posi_mode, n, axes, targets, mark);
}
inline int32_t QXTOB_Conti_LineDouble(uint16_t c, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                                      const double* targets, int32_t mark) {
    return QXTOB_Conti_Line(c, ListForm::kDouble, crd, posi_mode, n, axes, targets, mark);
}
// Whether QXTOB_Conti_Line takes the line in `form`: the count within the form's slots, the
// coordinate system, posi_mode and each axis in their bytes, and every target in the form's
// number kind (n = 0 takes anything; null arrays with n above 0 do not fit). A call that sends
// several lines asks it for each before the first.
bool conti_line_fits(ListForm form, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                     const double* targets);
// Command 645: f64 targets, always absolute; n = 0 sends nothing, above 16 gives 2.
int32_t QXTOB_Conti_LineChangePos(uint16_t connect_no, uint16_t crd, uint16_t n, const uint16_t* axes,
                                  const double* targets, int32_t mark);

// One arc of any kind (0 centre, 1 three points, 2 radius, 3 angle, 4 full circle).
struct ArcSegment {
    uint16_t crd = 0;
    uint16_t n = 0;
    const uint16_t* axes = nullptr;
    const double* a = nullptr;  // n entries: the target
    const double* b = nullptr;  // n entries: centre, middle point or the target again
    uint16_t direction = 0;
    double s = 0.0;  // radius or angle in degrees
    uint8_t kind = 0;
    uint16_t posi_mode = 0;
    int32_t mark = 0;
    int32_t circle = 0;
};
// Command 175 in `form`. n = 0 is sent unchanged; n beyond the form's slots gives 2. The milli
// form carries every B entry, the others only the first three.
int32_t QXTOB_Conti_Arc(uint16_t connect_no, ListForm form, const ArcSegment& arc);
// Whether every value of the arc fits its field in `form` (QXTOB_Conti_Arc gives 2 for one that
// does not); asked before anything else is sent for the arc.
bool conti_arc_fits(ListForm form, const ArcSegment& arc);

// --- in-path IO actions and waits --------------------------------------------------------------

// Command 172, narrow (u8 IO number, axis and position source) and wide (u32 IO number).
extern const RowCommand<int32_t(uint16_t crd, uint16_t code, uint16_t bitno, uint16_t on_off, uint16_t axis,
                                uint16_t pos_source, int32_t time_or_mask, double value)>
    QXTOB_Conti_IoAction;
int32_t QXTOB_Conti_IoActionWide(uint16_t connect_no, uint16_t crd, uint16_t code, uint32_t bitno, uint16_t on_off,
                                 int32_t time_or_mask, double value);
// Command 173 (time-out in ms).
extern const RowCommand<int32_t(uint16_t crd, int32_t mark, uint16_t bitno, uint16_t on_off, int32_t timeout_ms)>
    QXTOB_Conti_WaitInput;
int32_t QXTOB_Conti_WaitInputWide(uint16_t connect_no, uint16_t crd, int32_t mark, uint32_t bitno, uint16_t on_off,
                                  int32_t timeout_ms);
// Command 160: six i32 {crd, bitno, on_off, time-out ms, action, mark}.
int32_t QXTOB_Conti_WaitInputAction(uint16_t connect_no, int32_t crd, int32_t bitno, int32_t on_off, int32_t timeout_ms,
                                    int32_t action, int32_t mark);

// --- single-axis elements ----------------------------------------------------------------------

// Command 182 or 245 (`command`): dist as f32 below kAxisMoveThousandthsLevel of
// `profile_level`, else as i32 thousandths (2 when it does not fit).
int32_t QXTOB_Conti_AxisMove(uint16_t connect_no, uint16_t command, uint16_t crd, uint16_t axis, double dist,
                             uint32_t posi_mode, uint16_t mode, int32_t mark, int32_t profile_level);
// Whether QXTOB_Conti_AxisMove takes these values: crd, axis, posi_mode and mode each in their
// byte, dist in the number kind `profile_level` chooses. Asked before anything else is sent.
bool conti_axis_move_fits(uint16_t crd, uint16_t axis, double dist, uint32_t posi_mode, uint16_t mode,
                          int32_t profile_level);
// The two of that shape: 182 a point move of one axis, 245 a gear move (posi_mode 0).
int32_t QXTOB_Conti_Pmove(uint16_t connect_no, uint16_t crd, uint16_t axis, double dist, uint32_t posi_mode,
                          uint16_t mode, int32_t mark, int32_t profile_level);
int32_t QXTOB_Conti_GearMove(uint16_t connect_no, uint16_t crd, uint16_t axis, double dist, uint16_t follow_mode,
                             int32_t mark, int32_t profile_level);
extern const RowCommand<int32_t(uint16_t crd, uint16_t axis, double vel, double acc, uint16_t dir, int32_t mark)>
    QXTOB_Conti_Vmove;
extern const RowCommand<int32_t(uint16_t crd, uint16_t axis, double dec, int32_t mark)> QXTOB_Conti_VmoveStop;
extern const RowCommand<int32_t(uint16_t crd, uint16_t axis, double dec, int32_t mark)> QXTOB_Conti_StopAxis;

// --- list DA outputs -----------------------------------------------------------------------------

extern const RowCommand<int32_t(uint16_t crd, uint16_t enable, uint16_t channel, int32_t mark)> QXTOB_Conti_SetDaEnable;
// `value` is the caller's thousandths, of which the low 16 bits travel.
extern const RowCommand<int32_t(uint16_t crd, uint16_t channel, int32_t value)> QXTOB_Conti_SetDaOutput;
// Every value x 1000 truncated (speeds and times by magnitude); 2 when one does not fit an i32.
int32_t QXTOB_Conti_SetDaFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t da_no, double MaxVel, double MaxValue,
                                     double acc_offset, double dec_offset, double acc_time, double dec_time);
struct DaFollowSpeed {
    double MaxVel = 0, MaxValue = 0, acc_offset = 0, dec_offset = 0, acc_time = 0, dec_time = 0;
};
// The offsets read back signed, the speed and times unsigned.
int32_t QXTOB_Conti_GetDaFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t da_no, DaFollowSpeed* out);

// --- path features -------------------------------------------------------------------------------

// Command 282: at most kArcZoneSlots axes (else 2).
int32_t QXTOB_Motion_SetArcZoneLimit(uint16_t connect_no, const uint16_t* AxisList, uint16_t AxisNum,
                                     const double* Center, double Radius, uint16_t Source, uint16_t StopMode);
struct ArcZoneLimit {
    uint16_t AxisList[kArcZoneSlots] = {};
    double Center[kArcZoneSlots] = {};
    double Radius = 0;
    uint16_t AxisNum = 0;  // the controller's count; at most kArcZoneSlots entries are filled
    uint8_t Source = 0;
    uint8_t StopMode = 0;
};
int32_t QXTOB_Motion_GetArcZoneLimit(uint16_t connect_no, ArcZoneLimit* out);
// Command 790: at most kForcePositionSlots axes (else 2).
int32_t QXTOB_Conti_ForceSetPosition(uint16_t connect_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* position);
extern const RowCommand<int32_t(uint16_t crd, double acuate_angle, double angle_trans_speed, uint16_t enable)>
    QXTOB_Conti_SetAcuteAngleConfig;
extern const RowCommand<int32_t(uint16_t crd, uint8_t* enable, double* acuate_angle, double* angle_trans_speed)>
    QXTOB_Conti_GetAcuteAngleConfig;

}  // namespace mh::ctrlcmd
