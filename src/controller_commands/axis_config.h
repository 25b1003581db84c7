// Axis configuration and signal command encoders: speeds, profiles and their limits, axis IO
// maps, exact stops, leadscrew tables, encoder checks, pins and the home, tangent-follow and
// retract settings. Fixed layouts are rows; the counted tables and the two-form commands are
// written out. All follow the template of `transact`; outputs are written only on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kReadCurrentSpeed = 18;
inline constexpr uint16_t kHomeMove = 36;
inline constexpr uint16_t kReadVectorSpeed = 56;
inline constexpr uint16_t kSetAxisIoMap = 133;
inline constexpr uint16_t kGetAxisIoMap = 134;
inline constexpr uint16_t kOutbitDelayReverse = 250;
inline constexpr uint16_t kCheckEncoderCountError = 259;
inline constexpr uint16_t kSetExactStop = 260;
inline constexpr uint16_t kSetEncoderCountErrorAction = 263;
inline constexpr uint16_t kGetEncoderCountErrorAction = 264;
inline constexpr uint16_t kPmoveExternSoftStart = 269;
inline constexpr uint16_t kHomeGetResult = 370;
inline constexpr uint16_t kSetHomeProfile = 371;
inline constexpr uint16_t kGetHomeProfile = 372;
inline constexpr uint16_t kSetHomePosition = 373;
inline constexpr uint16_t kGetHomePosition = 374;
inline constexpr uint16_t kSetExactStopEx = 384;
inline constexpr uint16_t kSetProfile = 390;
inline constexpr uint16_t kGetProfile = 391;
inline constexpr uint16_t kSetProfileAcc = 392;
inline constexpr uint16_t kGetProfileAcc = 393;
inline constexpr uint16_t kSetVectorProfile = 394;
inline constexpr uint16_t kGetVectorProfile = 395;
inline constexpr uint16_t kSetVectorProfileAcc = 396;
inline constexpr uint16_t kGetVectorProfileAcc = 397;
inline constexpr uint16_t kSetTangentFollow = 434;
inline constexpr uint16_t kGetTangentFollow = 435;
inline constexpr uint16_t kDisableFollowMove = 436;
inline constexpr uint16_t kSetElRetDeviation = 442;
inline constexpr uint16_t kGetElRetDeviation = 443;
inline constexpr uint16_t kSetLeadscrewPositive = 457;
inline constexpr uint16_t kSetLeadscrewNegative = 458;
inline constexpr uint16_t kGetLeadscrewPositive = 459;
inline constexpr uint16_t kGetLeadscrewNegative = 460;
inline constexpr uint16_t kGetPositionExUnit = 489;
inline constexpr uint16_t kGetEncoderExUnit = 490;
inline constexpr uint16_t kWriteAxisPin = 505;
inline constexpr uint16_t kReadAxisPin = 506;
inline constexpr uint16_t kSetEzMapInput = 552;
inline constexpr uint16_t kGetEzMapInput = 553;
inline constexpr uint16_t kSetSinpParam = 620;
inline constexpr uint16_t kGetSinpParam = 621;
inline constexpr uint16_t kSetAxisErrBand = 622;
inline constexpr uint16_t kGetAxisErrBand = 623;
inline constexpr uint16_t kSetHomeFinishMap = 642;
inline constexpr uint16_t kGetHomeFinishMap = 643;
inline constexpr uint16_t kChangeSpeed = 706;
inline constexpr uint16_t kSetProfileLimit = 800;
inline constexpr uint16_t kGetProfileLimit = 801;
inline constexpr uint16_t kSetVectorProfileLimit = 802;
inline constexpr uint16_t kGetVectorProfileLimit = 803;
inline constexpr uint16_t kSetModuloProfile = 804;
inline constexpr uint16_t kGetModuloProfile = 805;
inline constexpr uint16_t kResetTargetUnit = 877;
inline constexpr uint16_t kUpdateTargetUnit = 878;
inline constexpr uint16_t kGetExtraEncoder = 1026;
inline constexpr uint16_t kSetExtraEncoder = 1027;
}  // namespace cmd

// Inputs an exact stop takes (command 260 and the 32 slots of command 384).
inline constexpr uint8_t kMaxExactStopInputs = 32;
// Values of one leadscrew table: 4n + 26 bytes must fit the 2044-byte payload.
inline constexpr uint16_t kMaxLeadscrewValues = 504;

// --- speeds --------------------------------------------------------------------------------------

// Command 18: the raw 32-bit speed of one axis into values[0], or for axis 255 as many values
// as the link counted axes (at most 64); a reply that does not carry them all gives 18 and
// stores nothing. The caller knows whether they are thousandths or f32.
int32_t QXTOB_Motion_ReadCurrentSpeed(uint16_t connect_no, uint16_t axis, uint32_t* values);
// The same read with each value handed up as a speed: unsigned thousandths (`thousandths`) or
// f32. `speeds` holds kMaxAxisValues entries; those past the values read get 0. Written on
// success only.
int32_t QXTOB_Motion_ReadCurrentSpeedValues(uint16_t connect_no, uint16_t axis, bool thousandths, double* speeds);
extern const RowCommand<int32_t(uint16_t crd, double* speed)> QXTOB_Motion_ReadVectorSpeed;
// Commands 706 (change speed), 877 (reset target) and 878 (update target).
extern const RowCommand<int32_t(uint16_t axis, double new_vel, double Taccdec)> QXTOB_Motion_ChangeSpeedUnit;
extern const RowCommand<int32_t(uint16_t axis, double new_pos)> QXTOB_Motion_ResetTargetUnit;
extern const RowCommand<int32_t(uint16_t axis, double new_pos)> QXTOB_Motion_UpdateTargetUnit;

// --- profiles ------------------------------------------------------------------------------------

// The five values of a profile in wire order: start speed, running speed, acceleration (time
// or value), deceleration, stop speed.
inline constexpr size_t kProfileValues = 5;
// Commands 390, 392, 394, 396: the index and five f64, or five f32 (each narrowed to the
// nearest f32).
int32_t QXTOB_Axis_SetProfile(uint16_t connect_no, uint16_t command, int32_t index,
                              const double (&values)[kProfileValues], bool f64);
// Commands 391, 393, 395, 397: u32 count, then five f64 (10 words) or five f32 (5 words),
// widened. The count must be the form's: above it gives 2, below it (or words the reply does
// not carry) 18; stored on success only.
int32_t QXTOB_Axis_GetProfile(uint16_t connect_no, uint16_t command, uint16_t index, double (&values)[kProfileValues],
                              bool f64);
// The four profiles those commands address: of an axis or a coordinate system (vector), with
// acceleration and deceleration times or values.
enum class SpeedProfile : uint8_t { kAxisTimes, kAxisAcc, kVectorTimes, kVectorAcc };
int32_t QXTOB_Axis_SetSpeedProfile(uint16_t connect_no, SpeedProfile profile, int32_t index,
                                   const double (&values)[kProfileValues], bool f64);
int32_t QXTOB_Axis_GetSpeedProfile(uint16_t connect_no, SpeedProfile profile, uint16_t index,
                                   double (&values)[kProfileValues], bool f64);
// Commands 800 (axis) and 802 (coordinate system).
extern const RowCommand<int32_t(int32_t index, double limit_vel, double limit_acc, double even_time)>
    QXTOB_Axis_SetProfileLimit;
extern const RowCommand<int32_t(int32_t index, double limit_vel, double limit_acc, double even_time)>
    QXTOB_Axis_SetVectorProfileLimit;
// Commands 801 and 803: u32 count (below 7, else 2), then that many words into speed,
// acceleration and even time, zeros for the words a smaller count leaves out; words the count
// announces and the reply does not carry give 18.
int32_t QXTOB_Axis_GetProfileLimit(uint16_t connect_no, uint16_t command, uint16_t index, double (&values)[3]);
int32_t QXTOB_Axis_GetAxisProfileLimit(uint16_t connect_no, uint16_t axis, double (&values)[3]);
int32_t QXTOB_Axis_GetVectorProfileLimit(uint16_t connect_no, uint16_t crd, double (&values)[3]);
// The four values of a home profile: low speed, high speed, acceleration and deceleration times.
inline constexpr size_t kHomeProfileValues = 4;
// Command 372 {u8 axis}: u32 count, then the four values as f64 (word pairs, low word first) or
// as f32. The count must be 8 (f64) or 4 (f32): above it gives 2, below it (or words the reply
// does not carry) 18. Stored on success only.
int32_t QXTOB_Axis_GetHomeProfile(uint16_t connect_no, uint16_t axis, bool f64, double (&values)[kHomeProfileValues]);
extern const RowCommand<int32_t(int32_t axis, int32_t enable, double Modulo_Vel)> QXTOB_Axis_SetModuloProfile;
// Command 805: u32 count (below 4, else 2), then that many words of {i32 enable, f64 speed},
// zeros for the words a smaller count leaves out; words counted and not carried give 18.
int32_t QXTOB_Axis_GetModuloProfile(uint16_t connect_no, int32_t axis, int32_t* enable, double* Modulo_Vel);

// --- axis IO map, exact stop and pins ------------------------------------------------------------

// Command 133: the older form with a one-byte map index (filter at the unaligned byte 15) and
// the wide form with a 16-bit index (filter at 16). The filter is in thousandths.
extern const RowCommand<int32_t(uint16_t axis, uint16_t IoType, uint16_t map_code, uint16_t map_index, int32_t filter)>
    QXTOB_Io_SetAxisIoMap;
int32_t QXTOB_Io_SetAxisIoMapWide(uint16_t connect_no, uint16_t axis, uint16_t IoType, uint16_t map_code,
                                  uint16_t map_index, int32_t filter);
// Command 134 in the reply form of its level.
int32_t QXTOB_Io_GetAxisIoMap(uint16_t connect_no, uint16_t axis, uint16_t IoType, bool wide, uint8_t* map_code,
                              uint16_t* map_index, int32_t* filter);
// Command 260: n input numbers (at most 32, else 2) after the settings.
int32_t QXTOB_Io_SetExactStop(uint16_t connect_no, uint16_t axis, uint16_t n, uint16_t enable, uint16_t valid_logic,
                              uint16_t action, uint16_t move_dir, const uint8_t* inputs);
// Command 384, always 107 bytes: n entries (at most 32, else 2) of each list, zeros after.
int32_t QXTOB_Io_SetExactStopEx(uint16_t connect_no, uint16_t axis, uint16_t n, uint16_t enable, uint16_t action,
                                uint16_t move_dir, const uint8_t* inputs, const uint8_t* types, const uint8_t* logics);
extern const RowCommand<int32_t(uint16_t pin, uint16_t axis, uint8_t* level)> QXTOB_Io_ReadAxisPin;
extern const RowCommand<int32_t(uint16_t pin, uint16_t axis, uint16_t on_off)> QXTOB_Io_WriteAxisPin;
extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index, uint16_t sub_index)>
    QXTOB_Io_SetEzMapInput;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* enable, uint16_t* mode, uint16_t* index, uint16_t* sub_index)>
    QXTOB_Io_GetEzMapInput;
extern const RowCommand<int32_t(int32_t channel, int32_t outbit, int32_t outlevel, int32_t outtime_ms, int32_t outmode,
                                int32_t value1, int32_t value2, int32_t time2_ms)>
    QXTOB_Io_SetOutbitDelayReverse;

// --- encoder checks and extra encoder ------------------------------------------------------------

extern const RowCommand<int32_t(uint16_t axis, uint16_t* state, double* first, double* second)>
    QXTOB_Axis_CheckEncoderCountError;
extern const RowCommand<int32_t(uint16_t first, uint16_t second)> QXTOB_Axis_SetEncoderCountErrorAction;
extern const RowCommand<int32_t(uint8_t* first, uint8_t* second)> QXTOB_Axis_GetEncoderCountErrorAction;
extern const RowCommand<int32_t(int64_t value, uint16_t axis)> QXTOB_Axis_SetExtraEncoder;
extern const RowCommand<int32_t(uint16_t axis, int64_t* value)> QXTOB_Axis_GetExtraEncoder;
// Commands 489 (position) and 490 (encoder) in user units.
extern const RowCommand<int32_t(uint16_t axis, double* value)> QXTOB_Axis_GetPositionExUnit;
extern const RowCommand<int32_t(uint16_t axis, double* value)> QXTOB_Axis_GetEncoderExUnit;

// --- leadscrew tables ----------------------------------------------------------------------------

// Command 457 (positive) or 458 (negative): n values (at most 504, else 2), each narrowed to f32.
int32_t QXTOB_Axis_SetLeadscrewComp(uint16_t connect_no, uint16_t command, uint16_t axis, uint16_t n, double startpos,
                                    double lenpos, const double* values);
// Command 459 or 460: the table into `values`, which holds `capacity` entries. A count beyond
// the reply's bytes gives 18 with nothing stored; more values than `capacity` give 100 with the
// `capacity` places, the count, start and length stored.
int32_t QXTOB_Axis_GetLeadscrewComp(uint16_t connect_no, uint16_t command, uint16_t axis, uint16_t* n, double* startpos,
                                    double* lenpos, double* values, uint32_t capacity);
// Those by table: the positive direction's (457, 459) and the negative direction's (458, 460);
// the reads take at most kMaxLeadscrewValues values.
int32_t QXTOB_Axis_SetLeadscrewPositive(uint16_t connect_no, uint16_t axis, uint16_t n, double startpos, double lenpos,
                                        const double* values);
int32_t QXTOB_Axis_SetLeadscrewNegative(uint16_t connect_no, uint16_t axis, uint16_t n, double startpos, double lenpos,
                                        const double* values);
int32_t QXTOB_Axis_GetLeadscrewPositive(uint16_t connect_no, uint16_t axis, uint16_t* n, double* startpos,
                                        double* lenpos, double* values);
int32_t QXTOB_Axis_GetLeadscrewNegative(uint16_t connect_no, uint16_t axis, uint16_t* n, double* startpos,
                                        double* lenpos, double* values);

// --- settings of single commands -----------------------------------------------------------------

extern const RowCommand<int32_t(uint16_t axis, uint16_t posi_mode, double MidPos, double TargetPos, double start_Vel,
                                double Max_Vel, double stop_Vel, double delay_ms, double Max_Vel2, double stop_vel2,
                                double acc_time, double dec_time, double smooth_time)>
    QXTOB_Motion_PmoveExternSoftStart;
extern const RowCommand<int32_t(uint16_t axis, uint8_t* result)> QXTOB_Home_GetResult;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Home_Move;
// Command 371 in its f64 form (the f32 form is QXTOB_Home_SetProfile).
extern const RowCommand<int32_t(int32_t axis, double Low_Vel, double High_Vel, double Tacc, double Tdec)>
    QXTOB_Home_SetProfileF64;
int32_t QXTOB_Home_SetProfile(uint16_t connect_no, int32_t axis, const double (&values)[4], bool f64);
extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, double position)> QXTOB_Home_SetPosition;
extern const RowCommand<int32_t(uint16_t axis, uint8_t* enable, double* position)> QXTOB_Home_GetPosition;
extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index, uint16_t sub_index,
                                uint16_t bit_index, uint16_t bit_logic)>
    QXTOB_Home_SetFinishMap;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* enable, uint16_t* mode, uint16_t* index, uint16_t* sub_index,
                                uint16_t* bit_index, uint16_t* bit_logic)>
    QXTOB_Home_GetFinishMap;
extern const RowCommand<int32_t(uint16_t crd, uint16_t axis, uint16_t first, uint16_t second, double value)>
    QXTOB_Motion_SetTangentFollow;
extern const RowCommand<int32_t(uint16_t crd, uint8_t* axis, uint8_t* first, uint8_t* second, double* value)>
    QXTOB_Motion_GetTangentFollow;
extern const RowCommand<int32_t(uint16_t value)> QXTOB_Motion_DisableFollowMove;
extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, double deviation)> QXTOB_Axis_SetElRetDeviation;
extern const RowCommand<int32_t(uint16_t axis, uint8_t* enable, double* deviation)> QXTOB_Axis_GetElRetDeviation;
extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, double inp_error, double inp_time_s)>
    QXTOB_Axis_SetSinpParam;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* enable, double* inp_error, double* inp_time_s)>
    QXTOB_Axis_GetSinpParam;
extern const RowCommand<int32_t(uint16_t axis, double err_band, uint16_t set_cycle)> QXTOB_Axis_SetErrBand;
extern const RowCommand<int32_t(uint16_t axis, double* err_band, uint16_t* set_cycle)> QXTOB_Axis_GetErrBand;

}  // namespace mh::ctrlcmd
