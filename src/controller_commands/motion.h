// Motion command encoders: axis state, positions, point-to-point and velocity moves, single
// interpolation segments and the circle counter. Positions travel as i64 thousandths of a user
// unit (the caller converts) or as f64 user units, by command id; axis numbers are one byte,
// 255 meaning every axis where a reader says so. All follow the template of `transact`;
// outputs are written only on success unless a reader says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kCheckDone = 3;
inline constexpr uint16_t kDecelStop = 4;
inline constexpr uint16_t kImmediateStop = 5;
inline constexpr uint16_t kStopReason = 8;
inline constexpr uint16_t kClearStopReason = 9;
inline constexpr uint16_t kGetWorkPos = 10;
inline constexpr uint16_t kGetCommandPos = 11;
inline constexpr uint16_t kGetEncoder = 12;
inline constexpr uint16_t kSetCommandPos = 13;
inline constexpr uint16_t kSetEncoder = 14;
inline constexpr uint16_t kGetTargetPos = 15;
inline constexpr uint16_t kSetWorkPos = 16;
inline constexpr uint16_t kPmovePrepare = 21;
inline constexpr uint16_t kSetRelativeDistance = 22;
inline constexpr uint16_t kSetAbsoluteTarget = 23;
inline constexpr uint16_t kPmoveStart = 26;
inline constexpr uint16_t kUpdateTarget = 28;
inline constexpr uint16_t kVmoveBefore = 29;
inline constexpr uint16_t kVmoveAfter = 30;
inline constexpr uint16_t kVmove = 32;
inline constexpr uint16_t kLine = 59;
inline constexpr uint16_t kArc = 60;
inline constexpr uint16_t kAxisIoStatus = 69;
inline constexpr uint16_t kAxisRunMode = 190;
inline constexpr uint16_t kPmoveDist = 256;
inline constexpr uint16_t kUpdateTargetMid = 273;
inline constexpr uint16_t kChangePosSpeedConfig = 295;
inline constexpr uint16_t kPmoveExtern = 448;
inline constexpr uint16_t kPmoveExternAcc = 449;
inline constexpr uint16_t kPmoveAbs = 450;
inline constexpr uint16_t kPmoveRel = 451;
inline constexpr uint16_t kVmoveDir = 452;
inline constexpr uint16_t kPmoveExternMid = 481;
inline constexpr uint16_t kDistanceToStart = 558;
inline constexpr uint16_t kGetWorkPosF64 = 870;
inline constexpr uint16_t kGetCommandPosF64 = 871;
inline constexpr uint16_t kGetEncoderF64 = 872;
inline constexpr uint16_t kSetCommandPosF64 = 873;
inline constexpr uint16_t kSetEncoderF64 = 874;
inline constexpr uint16_t kGetTargetPosF64 = 875;
inline constexpr uint16_t kSetWorkPosF64 = 876;
inline constexpr uint16_t kCounterStart = 924;
inline constexpr uint16_t kCounterGetFlag = 925;
inline constexpr uint16_t kCounterReset = 926;
inline constexpr uint16_t kCounterGetValue = 927;
inline constexpr uint16_t kSineOscillateOld = 270;
inline constexpr uint16_t kSineOscillateStopOld = 271;
inline constexpr uint16_t kFollowVectorSpeed = 277;
inline constexpr uint16_t kSineOscillate = 288;
inline constexpr uint16_t kSineOscillateStop = 289;
inline constexpr uint16_t kGetChangePosSpeedConfig = 296;
inline constexpr uint16_t kGetChangePosSpeedState = 297;
inline constexpr uint16_t kSineAmplitudeTacc = 398;
inline constexpr uint16_t kSetChangePosSpeedInbit = 567;
inline constexpr uint16_t kUserlibImdStop = 11003;
}  // namespace cmd

// The axis byte of the readers that answers for every axis.
inline constexpr uint8_t kAllAxesByte = 255;
// Most values an all-axes reply is taken for (the host's per-axis arrays).
inline constexpr uint16_t kMaxAxisValues = 64;
// Axis slots of one interpolation segment.
inline constexpr uint16_t kMaxSegmentAxes = 16;
// Bytes of an axis IO status record.
inline constexpr size_t kAxisIoRecordSize = 14;
// Asks command 69 for the enable states instead of the signal states.
inline constexpr uint8_t kAxisIoEnableFlag = 0x80;

// --- axis state --------------------------------------------------------------------------------

// The controller's done state of the axis (1 idle); 0 on any failure, which also goes to the
// diagnostic log.
uint8_t QXTOB_Motion_CheckDown(uint16_t connect_no, uint16_t axis);
// `done` = 1 when the axis is idle, else 0.
int32_t QXTOB_Motion_CheckDoneEx(uint16_t connect_no, uint16_t axis, uint8_t* done);
// The reason of the axis's last stop; 0 on any failure.
int32_t QXTOB_Motion_GetStopReason(uint16_t connect_no, uint16_t axis);
// The 14-byte record of the axis's signals (or, with kAxisIoEnableFlag in `axis_byte`, its
// enable states). Byte 12 is left as the caller had it.
int32_t QXTOB_Io_GetAxisIoStatusRecord(uint16_t connect_no, uint16_t axis_byte, uint8_t record[kAxisIoRecordSize]);
// That record as the 12-bit word of the axis: the signal word (a bit is 1 while its record byte
// is 0, the signals being active low on the wire) or, asked with kAxisIoEnableFlag, the enable
// word (a bit is 1 while its byte is 1). Stored on success only.
int32_t QXTOB_Io_GetAxisSignalWord(uint16_t connect_no, uint16_t axis, uint32_t* word);
int32_t QXTOB_Io_GetAxisEnableWord(uint16_t connect_no, uint16_t axis, uint32_t* word);

// Stops: decelerating or immediate (axis kAllAxesByte stops every axis), and the stop of a
// user-library move.
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_DecelStop;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_ImmediateStop;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_UserlibImdStop;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_ClearStopReason;
// The axis's signal word as the controllers that keep one answer command 69.
extern const RowCommand<int32_t(uint16_t axis, uint16_t* word)> QXTOB_Io_GetAxisIoStatusWord;
extern const RowCommand<int32_t(uint16_t axis, uint8_t* mode)> QXTOB_Motion_GetRunMode;
// The run mode of the first `capacity` axes, one byte each, into `modes`; a reply with fewer
// gives 18 and a longer one 100 (capacity 0: any), with nothing stored.
int32_t QXTOB_Motion_GetRunModes(uint16_t connect_no, uint8_t* modes, uint32_t capacity);

// --- positions ---------------------------------------------------------------------------------

// True for the command ids whose positions travel as f64 (870 to 876).
constexpr bool position_is_f64(uint16_t command) {
    return command >= cmd::kGetWorkPosF64 && command <= cmd::kSetWorkPosF64;
}

// Work or command position (10, 11, 870, 871) in user units. One value for an axis; for axis
// 255 `all_count` values (at most 64). A reply without every value gives 18, nothing stored.
int32_t QXTOB_Motion_GetPositionValues(uint16_t connect_no, uint16_t axis, double* values, uint16_t command,
                                       uint16_t all_count);
// Encoder (12, 872) and target (15, 875) positions: for axis 255, as many values as the link
// counted axes when it opened (at most 64).
int32_t QXTOB_Motion_GetEncoderValues(uint16_t connect_no, uint16_t axis, double* values, uint16_t command);
int32_t QXTOB_Motion_GetTargetPositionValues(uint16_t connect_no, uint16_t axis, double* values, uint16_t command);
// The number of values an all-axes encoder or target read carries on this connection.
uint16_t link_axis_count(uint16_t connect_no);
// Sets a command, encoder or work position: thousandths with 13, 14, 16; f64 with 873, 874, 876.
int32_t QXTOB_Motion_SetPositionValue(uint16_t connect_no, uint16_t axis, int64_t thousandths, uint16_t command);
int32_t QXTOB_Motion_SetPositionValue(uint16_t connect_no, uint16_t axis, double units, uint16_t command);
// The position kinds and the two forms they travel in: i64 thousandths or f64 user units.
enum class PositionKind : uint8_t { kWork, kCommand, kEncoder, kTarget };
enum class PositionForm : uint8_t { kThousandths, kF64 };
// The readers by kind (work and command positions with `all_count` values for every axis, the
// encoder and target positions with the link's axis count).
int32_t QXTOB_Motion_GetPositions(uint16_t connect_no, PositionKind kind, PositionForm form, uint16_t axis,
                                  double* values, uint16_t all_count);
// A work, command or encoder position in user units; the thousandths form truncates toward zero
// (a NaN, an infinity or a value beyond 64-bit thousandths gives 2 and nothing is sent).
int32_t QXTOB_Motion_SetPosition(uint16_t connect_no, PositionKind kind, PositionForm form, uint16_t axis,
                                 double units);
// Command 558: two i32 thousandths at reply bytes 15 and 19, in user units.
int32_t QXTOB_Motion_GetDistanceToStart(uint16_t connect_no, uint16_t axis, double* first, double* second,
                                        uint32_t mode);

// --- point-to-point and velocity moves ---------------------------------------------------------

extern const RowCommand<int32_t(uint16_t axis, int64_t distance_thousandths)> QXTOB_Motion_SetRelativeDistance;
extern const RowCommand<int32_t(uint16_t axis, int64_t target_thousandths)> QXTOB_Motion_SetAbsoluteTarget;
extern const RowCommand<int32_t(uint16_t axis, int64_t target_thousandths)> QXTOB_Motion_UpdateTarget;
extern const RowCommand<int32_t(uint16_t axis, uint16_t dir)> QXTOB_Motion_Vmove;
// 448: acc and dec are times in seconds; 449: they are accelerations.
int32_t QXTOB_Motion_PmoveExtern(uint16_t connect_no, uint16_t axis, uint16_t command, double TargetPos, double Min_Vel,
                                 double Max_Vel, double stop_Vel, double acc, double dec, double smooth_time,
                                 uint16_t posi_mode);
extern const RowCommand<int32_t(uint16_t axis, double MidPos, double TargetPos, double Min_Vel, double Max_Vel,
                                double stop_Vel, double acc_time, double dec_time, double smooth_time,
                                uint16_t posi_mode)>
    QXTOB_Motion_PmoveExternMid;
// The steps of the oldest forms: prepare and start a point-to-point move, and the commands
// before and after a velocity move.
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_PmovePrepare;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_PmoveStart;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_VmoveBefore;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_VmoveAfter;
// The f64 forms.
extern const RowCommand<int32_t(uint16_t axis, double distance)> QXTOB_Motion_PmoveRelative;
extern const RowCommand<int32_t(uint16_t axis, double target)> QXTOB_Motion_PmoveAbsolute;
// The dated form of the 0x253 controller: u32 axis, u32 position mode, f64 distance.
extern const RowCommand<int32_t(uint16_t axis, uint16_t posi_mode, double distance)> QXTOB_Motion_PmoveDist;
extern const RowCommand<int32_t(uint16_t axis, uint16_t dir)> QXTOB_Motion_VmoveDir;
// Moves with a profile of their own: acc and dec as times in seconds, or as accelerations.
using PmoveExternCommand =
    RowCommand<int32_t(uint16_t axis, double TargetPos, double Min_Vel, double Max_Vel, double stop_Vel, double acc,
                       double dec, double smooth_time, uint16_t posi_mode)>;
extern const PmoveExternCommand QXTOB_Motion_PmoveExternTime;
extern const PmoveExternCommand QXTOB_Motion_PmoveExternAcc;
extern const RowCommand<int32_t(uint16_t axis, double MidPos, double TargetPos, double Vel)>
    QXTOB_Motion_UpdateTargetMid;

// --- sinusoidal oscillation and vector-speed following ----------------------------------------

// The oscillation commands under their current ids; QXTOB_Motion_SineOscillate and
// QXTOB_Motion_SineOscillateStop send the same bytes under the older ids when the controller
// answers 17.
extern const RowCommand<int32_t(uint16_t axis, double amplitude, double frequency)> QXTOB_Motion_SineOscillateCurrent;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Motion_SineOscillateStopCurrent;
int32_t QXTOB_Motion_SineOscillate(uint16_t connect_no, uint16_t axis, double amplitude, double frequency);
int32_t QXTOB_Motion_SineOscillateStop(uint16_t connect_no, uint16_t axis);
extern const RowCommand<int32_t(uint16_t axis, double tacc)> QXTOB_Motion_SineSetAmplitudeTacc;
// At most kMaxFollowAxes axes (else 2).
inline constexpr uint16_t kMaxFollowAxes = 1000;
int32_t QXTOB_Motion_FollowVectorSpeed(uint16_t connect_no, uint16_t axis, double ratio, uint16_t count,
                                       const uint16_t* axes);

// --- speed change at a position --------------------------------------------------------------------

// The two f64 sit at the odd offsets 9 and 17.
extern const RowCommand<int32_t(uint16_t axis, double tar_vel, double tar_rel_pos, uint16_t trig_mode, uint16_t source)>
    QXTOB_Motion_SetChangePosSpeedConfig;

// For the low byte of `axis`: the modes at reply bytes 11 and 12, the relative position and the
// speed as f64 at 13 and 21.
extern const RowCommand<int32_t(uint16_t axis, uint8_t* trig_mode, uint8_t* source, double* tar_rel_pos,
                                double* tar_vel)>
    QXTOB_Motion_GetChangePosSpeedConfig;
// Command 297: the trigger count (u16) and position (f64) at data bytes 0 and 2. A reply with
// fewer than those five words gives 18 and stores nothing.
inline constexpr size_t kChangePosSpeedStateWords = 5;
int32_t QXTOB_Motion_GetChangePosSpeedState(uint16_t connect_no, uint16_t axis, uint16_t* trig_num, double* trig_pos);
extern const RowCommand<int32_t(uint16_t axis, uint16_t inbit, uint16_t enable)> QXTOB_Motion_SetChangePosSpeedInbit;

// --- single interpolation segments ---------------------------------------------------------------

// Command 59: `axis_count` axes (0 sends nothing and returns 0; above 16 gives 2) to positions
// in user units.
int32_t QXTOB_Motion_Line(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t axis_count,
                          const uint16_t* axis_list, const double* positions);
// Command 60. `second` holds the centre, middle point or (radius kind) the target again, for
// the first min(axis_count, 3) axes. Above 16 axes gives 2.
int32_t QXTOB_Motion_Arc(uint16_t connect_no, uint16_t crd, uint16_t axis_count, const uint16_t* axis_list,
                         const double* targets, const double* second, uint16_t arc_dir, double value, uint16_t kind,
                         uint16_t posi_mode, int32_t circle);

// --- circle counter ------------------------------------------------------------------------------

extern const RowCommand<int32_t(uint16_t channel)> QXTOB_Counter_Start;
extern const RowCommand<int32_t(uint16_t channel, uint8_t* flag)> QXTOB_Counter_GetFlag;
extern const RowCommand<int32_t(uint16_t channel)> QXTOB_Counter_Reset;
extern const RowCommand<int32_t(uint16_t channel, uint16_t* value)> QXTOB_Counter_GetValue;

// Command 568: u32 count (at most 2, else 2) then that many i32 into values[0..1].
int32_t QXTOB_Motion_GetChangePosSpeedInbit(uint16_t connect_no, uint16_t axis, int32_t values[2],
                                            uint32_t* count /* optional */);

}  // namespace mh::ctrlcmd
