// Single-axis moves: point-to-point with the current profile or a profile of its own, velocity
// moves, target updates, sinusoidal oscillation, following a vector speed, the speed change
// of a running move, the distance to the start and the torque moves of fieldbus axes.
//
// The point-to-point and velocity moves pick the command form the controller understands:
// the f64 form when its unit feature is present, else a dated form of the 0x253 controller,
// else the oldest form, a sequence of commands that stops at its first failure.
#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The point-to-point and the velocity move ask type_gate_dated with their own date, so a
// controller can pass one gate and fail the other. One axis may then get a one-command
// point-to-point move and still need the three-step velocity sequence.
constexpr uint32_t kPmoveDistDate = 20180903;  // command 256 after this firmware date
constexpr uint32_t kVmoveDirDate = 20190929;   // command 452 after this firmware date
// pmove_unit_takes refuses a posi_mode other than these two with kBadArgument. The later choices
// rely on that: they test for kPosiRelative alone and treat the rest as absolute.
constexpr uint16_t kPosiRelative = 0;
constexpr uint16_t kPosiAbsolute = 1;

// A move with its own profile takes a controller axis only, and refuses a bad connection
// number with 2 like any other bad argument.
bool own_profile_axis_ok(uint16_t connect_no, uint16_t axis) {
    // The connection number has to be proven valid before controller_info is asked with it, so
    // this test stays first.
    if (!connect_no_valid(connect_no)) return false;
    const ControllerInfo& info = controller_info(connect_no);
    // Axis numbers count from 0: with m_wTotalAxes at 8, axes 0 to 7 pass and 8 is refused. A
    // total of 0, or one above kMaxAxes, refuses the axis whatever its number, so a count out of
    // range is not used as a limit.
    return info.m_wTotalAxes <= kMaxAxes && axis < info.m_wTotalAxes;
}

// The oldest point-to-point form: prepare, distance or target in rounded thousandths, start.
int32_t pmove_sequence(uint16_t connect_no, uint16_t axis, double Dist, uint16_t posi_mode) {
    // The conversion comes before the first command, so a distance that does not fit 64-bit
    // thousandths returns with nothing sent. A Dist of 1.5 goes out as 1500.
    int64_t thousandths = 0;
    if (!ctrlcmd::thousandths_rounded(Dist, &thousandths)) return kBadArgument;
    // A failed step ends the sequence and its status is returned. Start therefore goes out only
    // after the controller has accepted both the prepare and the distance; otherwise the axis
    // could be started with a distance it did not take. Nothing is sent to undo a prepare that
    // succeeded before a later failure.
    int32_t status = ctrlcmd::QXTOB_Motion_PmovePrepare(connect_no, axis);
    if (status != kOk) return status;
    // Relative and absolute are separate commands here, while the dated form passes posi_mode
    // along as an argument. The value must already be 0 or 1, because anything but kPosiRelative
    // selects the absolute target.
    status = posi_mode == kPosiRelative ? ctrlcmd::QXTOB_Motion_SetRelativeDistance(connect_no, axis, thousandths)
                                        : ctrlcmd::QXTOB_Motion_SetAbsoluteTarget(connect_no, axis, thousandths);
    if (status != kOk) return status;
    return ctrlcmd::QXTOB_Motion_PmoveStart(connect_no, axis);
}

// The oldest velocity form: before, move, after.
int32_t vmove_sequence(uint16_t connect_no, uint16_t axis, uint16_t dir) {
    // The caller must have passed dir through vmove_dir_fits, since this form has one byte for it
    // and no check is repeated here. A failure of the last step is returned although the move
    // command before it succeeded, so an error status does not prove that the axis was never told
    // to move.
    int32_t status = ctrlcmd::QXTOB_Motion_VmoveBefore(connect_no, axis);
    if (status != kOk) return status;
    status = ctrlcmd::QXTOB_Motion_Vmove(connect_no, axis, dir);
    if (status != kOk) return status;
    return ctrlcmd::QXTOB_Motion_VmoveAfter(connect_no, axis);
}

// True when the controller takes the oldest form (prepare, thousandths, start).
bool pmove_oldest_form(const ControllerInfo& info) {
    // Both conditions must hold: with the unit feature present, type and firmware date no longer
    // matter. pmove_dist_fits and pmove_forms share this test, so the range check and the form
    // that is sent cannot disagree; a change to the choice belongs here and not in one of them.
    return !feature_present(info.m_nUnitLevel) &&
           !type_gate_dated(info.m_nTypeId, info.m_dwFirmwareDate, kPmoveDistDate);
}

// Whether the controller takes the velocity move with a 16-bit direction in one command.
bool vmove_dir_form(uint16_t connect_no) {
    // The unit feature plays no part in this choice, unlike in the point-to-point move. tob_vmove
    // asks this again after vmove_dir_fits has used it, so both must keep calling the same
    // function.
    const ControllerInfo& info = controller_info(connect_no);
    return type_gate_dated(info.m_nTypeId, info.m_dwFirmwareDate, kVmoveDirDate);
}

// The oldest velocity form carries the direction in one byte: a larger one is refused before
// the gate asks anything. The dated form and an extension axis take 16 bits.
bool vmove_dir_fits(uint16_t connect_no, uint16_t axis, uint16_t dir) {
    // The byte test decides only when the first two conditions are false. A dir of 255 passes for
    // any axis, while 256 passes only for an extension axis or with the dated form. The extension
    // lookup is tested for having a result and not for its value, so an extension axis numbered 0
    // counts too.
    return extension_axis_of(connect_no, axis) || vmove_dir_form(connect_no) || wire::fits_field<uint8_t>(dir);
}

// Serves controller axes only; pmove_unit sends extension axes elsewhere before it gets here. The
// posi_mode and the range of Dist must have been checked already.
int32_t pmove_forms(uint16_t connect_no, uint16_t axis, double Dist, uint16_t posi_mode) {
    const ControllerInfo& info = controller_info(connect_no);
    // Once the oldest form is ruled out, the controller has the unit feature, passes the dated
    // gate, or both. The feature is asked next and wins when both hold, so the last line is
    // reached only by a controller that passes the gate without the feature.
    if (pmove_oldest_form(info)) return pmove_sequence(connect_no, axis, Dist, posi_mode);
    if (feature_present(info.m_nUnitLevel)) {
        return posi_mode == kPosiRelative ? ctrlcmd::QXTOB_Motion_PmoveRelative(connect_no, axis, Dist)
                                          : ctrlcmd::QXTOB_Motion_PmoveAbsolute(connect_no, axis, Dist);
    }
    return ctrlcmd::QXTOB_Motion_PmoveDist(connect_no, axis, posi_mode, Dist);
}

// Whether Dist fits the form the axis gets: the oldest form carries 64-bit thousandths, checked
// before the check-done read so that a refused distance sends nothing.
bool pmove_dist_fits(uint16_t connect_no, uint16_t axis, double Dist) {
    // Only the verdict of the conversion matters here; pmove_sequence converts again for the value
    // it sends. A Dist of 1e17 would be 1e20 thousandths, more than a signed 64-bit number holds,
    // so it is refused for the oldest form, while the forms that carry a double skip this test.
    int64_t ignored = 0;
    return extension_axis_of(connect_no, axis) || !pmove_oldest_form(controller_info(connect_no)) ||
           ctrlcmd::thousandths_rounded(Dist, &ignored);
}

}  // namespace

// --- point-to-point and velocity moves with the current profile ----------------------------------

bool pmove_unit_takes(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    // Needs a valid ConnectNo, because the checks below look up the controller by it; pmove_unit
    // tests the number first.
    const bool extension = extension_axis_of(ConnectNo, axis).has_value();
    // The conditions run from left to right and stop at the first that fails. The finite test
    // precedes the range checks, so a NaN or an infinity never reaches the conversion to
    // thousandths. Whether the extension is present is asked last, and only for an extension axis.
    return (posi_mode == kPosiRelative || posi_mode == kPosiAbsolute) && all_finite({Dist}) &&
           ext_values_fit(ConnectNo, axis, {Dist}) && pmove_dist_fits(ConnectNo, axis, Dist) &&
           (!extension || ctrlcmd::ext_present(ConnectNo));
}

// Runs as one chain in which the first refusal decides the status: connection number, arguments,
// check-done gate, then the command. Bad arguments are thus refused before the gate is asked about
// the axis.
uint16_t pmove_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    uint16_t status;
    // The gate's result is assigned inside the condition. When it is not kOk, its empty branch is
    // taken on purpose: status already holds the answer and no move is sent. When it is kOk, the
    // chain goes on to the extension axis or the controller axis.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!pmove_unit_takes(ConnectNo, axis, Dist, posi_mode)) status = kBadArgument;
    else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis))
        status = ctrlcmd::ext_pmove(ConnectNo, *ext, Dist, posi_mode);
    else status = to_status(pmove_forms(ConnectNo, axis, Dist, posi_mode));
    // The branches above set status instead of returning, so refused calls are logged here as well
    // as those that sent a move.
    TOB_CALL_LOG(status, "tob_pmove_unit:ConnectNo:%d,axis:%d,Dist:%f,posi_mode:%d", ConnectNo, axis, Dist, posi_mode);
    return status;
}

MH_API uint16_t tob_pmove_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    return pmove_unit(ConnectNo, axis, Dist, posi_mode);
}

// Follows the same chain as pmove_unit, including the empty branch that keeps the gate's status.
// The direction is checked before the gate, and an extension axis is split off before a controller
// form is chosen.
MH_API uint16_t tob_vmove(uint16_t ConnectNo, uint16_t axis, uint16_t dir) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!vmove_dir_fits(ConnectNo, axis, dir)) {
        status = kBadArgument;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_vmove(ConnectNo, *ext, dir);
    } else {
        // By now dir is known to fit the chosen form. On a controller with the oldest form, a dir
        // of 300 was already answered with kBadArgument above, so the sequence receives only 0 to
        // 255.
        if (vmove_dir_form(ConnectNo)) {
            status = to_status(ctrlcmd::QXTOB_Motion_VmoveDir(ConnectNo, axis, dir));
        } else {
            status = to_status(vmove_sequence(ConnectNo, axis, dir));
        }
    }
    TOB_CALL_LOG(status, "tob_vmove:ConnectNo:%d,axis:%d,dir:%d", ConnectNo, axis, dir);
    return status;
}

// --- moves with a profile of their own ---------------------------------------------------------------

MH_API uint16_t tob_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                      double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                      double smooth_time, uint16_t posi_mode) {
    // A refusal returns before the log call, so this function logs only calls that reached the
    // command. There is no check-done gate as in pmove_unit, and posi_mode is passed on without a
    // check here.
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time}))
        return kBadArgument;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_PmoveExternTime(
        ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time, posi_mode));
    TOB_CALL_LOG(status,
                 "tob_pmove_extern_unit:ConnectNo:%d,axis:%d,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,stop_Vel:%f,"
                 "acc_time:%f,dec_time:%f,smooth_time:%f,posi_mode:%d",
                 ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time, posi_mode);
    return status;
}

MH_API uint16_t tob_pmove_extern_unit_acc(uint16_t ConnectNo, uint16_t axis, double TargetPos, double Min_Vel,
                                          double Max_Vel, double stop_Vel, double acc, double dec, double smooth_time,
                                          uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, smooth_time}))
        return kBadArgument;
    // The argument list matches that of the PmoveExternTime call in type and order, with acc and
    // dec in the places of acc_time and dec_time. Mixing up the two commands would compile and
    // send rates as times.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_PmoveExternAcc(ConnectNo, axis, TargetPos, Min_Vel, Max_Vel,
                                                                           stop_Vel, acc, dec, smooth_time, posi_mode));
    TOB_CALL_LOG(status,
                 "tob_pmove_extern_unit_acc:ConnectNo:%d,axis:%d,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,stop_Vel:%f,"
                 "acc:%f,dec:%f,smooth_time:%f,posi_mode:%d",
                 ConnectNo, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, smooth_time, posi_mode);
    return status;
}

MH_API uint16_t tob_pmove_unit_extern(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                      double Min_Vel, double Max_Vel, double stop_Vel, double acc_time, double dec_time,
                                      double smooth_time, uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time}))
        return kBadArgument;
    // MidPos goes before TargetPos, in the order of the exported signature. They are neighbouring
    // doubles, so the compiler would not notice a swap.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_PmoveExternMid(
        ConnectNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time, posi_mode));
    TOB_CALL_LOG(status,
                 "tob_pmove_unit_extern:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,"
                 "stop_Vel:%f,acc_time:%f,dec_time:%f,smooth_time:%f,posi_mode:%d",
                 ConnectNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, smooth_time,
                 posi_mode);
    return status;
}

MH_API uint16_t tob_t_pmove_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                        double Min_Vel, double Max_Vel, double stop_Vel, double acc_time,
                                        double dec_time, uint16_t posi_mode) {
    if (!own_profile_axis_ok(ConnectNo, axis) ||
        !all_finite({MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time}))
        return kBadArgument;
    // Uses the same command as tob_pmove_unit_extern with a smooth_time of 0.0. Apart from the log
    // line, the two calls are equal when that function is given 0 for it, so a change to the
    // shared command affects both.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_PmoveExternMid(
        ConnectNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, 0.0, posi_mode));
    TOB_CALL_LOG(status,
                 "tob_t_pmove_extern_unit:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,"
                 "stop_Vel:%f,acc_time:%f,dec_time:%f,posi_mode:%d",
                 ConnectNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc_time, dec_time, posi_mode);
    return status;
}

MH_API uint16_t tob_update_target_position_extern_unit(uint16_t ConnectNo, uint16_t axis, double MidPos,
                                                       double TargetPos, double Vel) {
    // A bad connection number gives kBadArgument and not kNotOpen, as in the other users of
    // own_profile_axis_ok. No check-done gate stands before the command, so a busy axis is not
    // refused here.
    if (!own_profile_axis_ok(ConnectNo, axis) || !all_finite({MidPos, TargetPos, Vel})) return kBadArgument;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_UpdateTargetMid(ConnectNo, axis, MidPos, TargetPos, Vel));
    TOB_CALL_LOG(status, "tob_update_target_position_extern_unit:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Vel:%f",
                 ConnectNo, axis, MidPos, TargetPos, Vel);
    return status;
}

// --- sinusoidal oscillation ----------------------------------------------------------------------

MH_API uint16_t tob_sine_oscillate_unit(uint16_t ConnectNo, uint16_t Axis, double Amplitude, double Freqency) {
    // The connection number is tested before the values, so a call with both wrong returns
    // kNotOpen. Axis is not checked against the controller's axis count here; it goes to the
    // command as given.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({Amplitude, Freqency})) return kBadArgument;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_SineOscillate(ConnectNo, Axis, Amplitude, Freqency));
    TOB_CALL_LOG(status, "tob_sine_oscillate_unit:ConnectNo:%d,Axis:%d,Amplitude:%f,Freqency:%f", ConnectNo, Axis,
                 Amplitude, Freqency);
    return status;
}

MH_API uint16_t tob_sine_oscillate_stop(uint16_t ConnectNo, uint16_t Axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_SineOscillateStop(ConnectNo, Axis));
    TOB_CALL_LOG(status, "tob_sine_oscillate_stop:ConnectNo:%d,Axis:%d", ConnectNo, Axis);
    return status;
}

MH_API uint16_t tob_sine_oscillate_set_amplitude_tacc(uint16_t ConnectNo, uint16_t Axis, double Tacc) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({Tacc})) return kBadArgument;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_SineSetAmplitudeTacc(ConnectNo, Axis, Tacc));
    TOB_CALL_LOG(status, "tob_sine_oscillate_set_amplitude_tacc:ConnectNo:%d,Axis:%d,Tacc:%f", ConnectNo, Axis, Tacc);
    return status;
}

MH_API uint16_t tob_sine_oscillate_set_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The mode is widened to 32 bits and written as a controller parameter, the same one
    // tob_sine_oscillate_get_mode reads. Its range is not checked here.
    const uint16_t status = to_status(set_param_u32(ConnectNo, param::kSineOscillateMode, Axis, mode));
    TOB_CALL_LOG(status, "tob_sine_oscillate_set_mode:ConnectNo:%d,Axis:%d,mode:%d", ConnectNo, Axis, mode);
    return status;
}

MH_API uint16_t tob_sine_oscillate_get_mode(uint16_t ConnectNo, uint16_t Axis, uint16_t* mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The pointer is required because the value is written through it and then read back for the
    // log line.
    if (mode == nullptr) return kBadArgument;
    *mode = param_low_byte(ConnectNo, param::kSineOscillateMode, Axis);
    TOB_CALL_LOG(kOk, "tob_sine_oscillate_get_mode:ConnectNo:%d,Axis:%d,mode:%d", ConnectNo, Axis, *mode);
    // param_low_byte hands back a value and no status, so kOk here means that the arguments were
    // accepted.
    return kOk;
}

// --- following a vector speed ----------------------------------------------------------------------

MH_API uint16_t tob_follow_vector_speed_move(uint16_t ConnectNo, uint16_t Axis, uint16_t FollowAxisNum,
                                             const uint16_t* FollowAxisList, double ratio) {
    // Set by one of the three branches below, which all lead on to the log line, so refused calls
    // are logged too.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_finite({ratio})) {
        status = kBadArgument;
    } else {
        // A list longer than the controller takes, or a missing one, is refused with 2.
        status =
            to_status(ctrlcmd::QXTOB_Motion_FollowVectorSpeed(ConnectNo, Axis, ratio, FollowAxisNum, FollowAxisList));
    }
    // The first two axes for the log, of a list the controller could take: a refused count reads
    // none (the list may hold fewer entries than it says).
    const bool listed = FollowAxisList != nullptr && FollowAxisNum <= ctrlcmd::kMaxFollowAxes;
    // With a FollowAxisNum of 1, the first entry and a 0 are logged; with 0, two zeros. The list
    // is read even when the call was refused for its connection number or ratio, so it must hold
    // the stated number of entries whenever that number is within kMaxFollowAxes.
    TOB_CALL_LOG(status,
                 "tob_follow_vector_speed_move:ConnectNo:%d,Axis:%d,FollowAxisNum:%d,FollowAxisList:%d %d,ratio:%f",
                 ConnectNo, Axis, FollowAxisNum, listed && FollowAxisNum > 0 ? FollowAxisList[0] : 0,
                 listed && FollowAxisNum > 1 ? FollowAxisList[1] : 0, ratio);
    return status;
}

// --- speed change at a position of a running move ----------------------------------------------------

MH_API uint16_t tob_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double tar_vel, double tar_rel_pos,
                                                  uint16_t trig_mode, uint16_t source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_finite({tar_vel, tar_rel_pos})) return kBadArgument;
    // Only the two doubles are checked in this function; trig_mode and source are passed on as
    // given.
    const uint16_t status = to_status(
        ctrlcmd::QXTOB_Motion_SetChangePosSpeedConfig(ConnectNo, axis, tar_vel, tar_rel_pos, trig_mode, source));
    TOB_CALL_LOG(status,
                 "tob_pmove_change_pos_speed_config:ConnectNo:%d,axis:%d,tar_vel:%f,tar_rel_pos:%f,trig_mode:%d,"
                 "source:%d",
                 ConnectNo, axis, tar_vel, tar_rel_pos, trig_mode, source);
    return status;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_config(uint16_t ConnectNo, uint16_t axis, double* tar_vel,
                                                      double* tar_rel_pos, uint16_t* trig_mode, uint16_t* source) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // All four pointers are required, unlike in tob_get_pmove_change_pos_speed_state: the command
    // gets the two double pointers directly, and the log line reads through all four.
    if (tar_vel == nullptr || tar_rel_pos == nullptr || trig_mode == nullptr || source == nullptr) return kBadArgument;
    // The two modes are delivered in every case, 0 when the read fails; the two values only
    // when it succeeded.
    uint8_t modes[2] = {};
    // The command takes the modes first and then the position before the speed, the reverse of
    // this function's own order for the doubles. Swapping tar_rel_pos and tar_vel would compile
    // and exchange the results.
    const uint16_t result = to_status(
        ctrlcmd::QXTOB_Motion_GetChangePosSpeedConfig(ConnectNo, axis, &modes[0], &modes[1], tar_rel_pos, tar_vel));
    *trig_mode = result == kOk ? modes[0] : 0;
    *source = result == kOk ? modes[1] : 0;
    TOB_CALL_LOG(result,
                 "tob_get_pmove_change_pos_speed_config:ConnectNo:%d,axis:%d,tar_vel:%f,tar_rel_pos:%f,trig_mode:%d,"
                 "source:%d",
                 ConnectNo, axis, *tar_vel, *tar_rel_pos, *trig_mode, *source);
    return result;
}

MH_API uint16_t tob_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The value of enable is written as given and not reduced to 0 or 1;
    // tob_set_start_distance_flag, in contrast, refuses values above 1.
    const uint16_t status = to_status(set_param_u32(ConnectNo, param::kChangePosSpeedEnable, axis, enable));
    TOB_CALL_LOG(status, "tob_pmove_change_pos_speed_enable:ConnectNo:%d,axis:%d,enable:%d", ConnectNo, axis, enable);
    return status;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (enable == nullptr) return kBadArgument;
    *enable = param_low_byte(ConnectNo, param::kChangePosSpeedEnable, axis);
    TOB_CALL_LOG(kOk, "tob_get_pmove_change_pos_speed_enable:ConnectNo:%d,axis:%d,enable:%d", ConnectNo, axis, *enable);
    return kOk;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_state(uint16_t ConnectNo, uint16_t axis, uint16_t* trig_num,
                                                     double* trig_pos) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The values are delivered in every case, 0 when the read fails.
    uint16_t num = 0;
    double pos = 0.0;
    const uint16_t result = to_status(ctrlcmd::QXTOB_Motion_GetChangePosSpeedState(ConnectNo, axis, &num, &pos));
    // Clears whatever the command may have stored before it failed, so the caller and the log line
    // both see 0.
    if (result != kOk) {
        num = 0;
        pos = 0.0;
    }
    // Either pointer may be null when the caller wants only the other value. The log line
    // therefore uses the local copies and not the pointers.
    if (trig_num != nullptr) *trig_num = num;
    if (trig_pos != nullptr) *trig_pos = pos;
    TOB_CALL_LOG(result, "tob_get_pmove_change_pos_speed_state:ConnectNo:%d,axis:%d,trig_num:%d,trig_pos:%f", ConnectNo,
                 axis, num, pos);
    return result;
}

MH_API uint16_t tob_pmove_change_pos_speed_inbit(uint16_t ConnectNo, uint16_t axis, uint16_t inbit, uint16_t enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_SetChangePosSpeedInbit(ConnectNo, axis, inbit, enable));
    TOB_CALL_LOG(status, "tob_pmove_change_pos_speed_inbit:ConnectNo:%d,axis:%d,inbit:%d,enable:%d", ConnectNo, axis,
                 inbit, enable);
    return status;
}

MH_API uint16_t tob_get_pmove_change_pos_speed_inbit(uint16_t ConnectNo, uint16_t axis, uint16_t* inbit,
                                                     uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (inbit == nullptr || enable == nullptr) return kBadArgument;
    // Room for two values, with n receiving how many the reply held. The enable comes first and
    // the input bit second, the reverse of the parameter order. With n at 1, enable is taken from
    // the reply and inbit becomes 0; with n at 0, both become 0.
    int32_t values[2] = {};
    uint32_t n = 0;
    const int32_t status = ctrlcmd::QXTOB_Motion_GetChangePosSpeedInbit(ConnectNo, axis, values, &n);
    // Only a successful read writes to the caller's variables; after a failure they keep what they
    // held before.
    if (status == kOk) {
        // not sent: a value read from the reply, handed to the caller
        *enable = n > 0 ? static_cast<uint16_t>(values[0]) : 0;
        // not sent: a value read from the reply, handed to the caller
        *inbit = n > 1 ? static_cast<uint16_t>(values[1]) : 0;
    }
    const uint16_t result = to_status(status);
    TOB_CALL_LOG(result, "tob_get_pmove_change_pos_speed_inbit:ConnectNo:%d,axis:%d,inbit:%d,enable:%d", ConnectNo,
                 axis, *inbit, *enable);
    return result;
}

// --- distance to the start -----------------------------------------------------------------------------

MH_API uint16_t tob_get_distance_to_start(uint16_t ConnectNo, uint16_t axis, double* first, double* second,
                                          int32_t mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The cast keeps the bits of mode, so -1 is sent as 4294967295. Both pointers are handed on as
    // received, and this call writes no log line of its own.
    return to_status(
        ctrlcmd::QXTOB_Motion_GetDistanceToStart(ConnectNo, axis, first, second, static_cast<uint32_t>(mode)));
}

MH_API uint16_t tob_set_start_distance_flag(uint16_t ConnectNo, uint16_t axis, uint16_t flag) {
    // One return serves both refusals, so a bad connection number gives kBadArgument here and not
    // kNotOpen. A flag of 0 or 1 passes, and 2 is refused.
    if (!connect_no_valid(ConnectNo) || flag > 1) return kBadArgument;
    return to_status(set_param_u32(ConnectNo, param::kStartDistanceFlag, axis, flag));
}

MH_API uint16_t tob_get_start_distance_flag(uint16_t ConnectNo, uint16_t axis, uint16_t* flag) {
    if (!connect_no_valid(ConnectNo)) return kBadArgument;
    // With a null pointer the parameter is not read at all, and the call still returns kOk.
    if (flag != nullptr) *flag = param_low_byte(ConnectNo, param::kStartDistanceFlag, axis);
    return kOk;
}

// --- torque moves of fieldbus axes -------------------------------------------------------------------

MH_API uint16_t fexs_torque_move(uint16_t ConnectNo, uint16_t axis, int32_t Torque, uint16_t PosLimitValid,
                                 double PosLimitValue, uint16_t PosMode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The limit must be finite even when PosLimitValid is 0, because the flag is not looked at
    // here. A caller without a limit has to pass an ordinary number such as 0.0, not a NaN.
    if (!all_finite({PosLimitValue})) return kBadArgument;
    const uint16_t status =
        to_status(ctrlcmd::QXTOB_Fieldbus_TorqueMove(ConnectNo, axis, Torque, PosLimitValid, PosLimitValue, PosMode));
    TOB_CALL_LOG(status, "fexs_torque_move:ConnectNo:%d,axis:%d,Torque:%d,PosLimitValid:%d,PosLimitValue:%f,PosMode:%d",
                 ConnectNo, axis, Torque, PosLimitValid, PosLimitValue, PosMode);
    return status;
}

MH_API uint16_t fexs_change_torque(uint16_t ConnectNo, uint16_t axis, int32_t Torque) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The torque is signed and goes to the command without a range check here, as does the axis
    // number.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Fieldbus_ChangeTorque(ConnectNo, axis, Torque));
    TOB_CALL_LOG(status, "fexs_change_torque:ConnectNo:%d,axis:%d,Torque:%d", ConnectNo, axis, Torque);
    return status;
}

MH_API uint16_t fexs_torque_set_delay_cycle(uint16_t ConnectNo, uint16_t axis, int32_t delay_cycle) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Fieldbus_SetTorqueDelayCycle(ConnectNo, axis, delay_cycle));
    TOB_CALL_LOG(status, "fexs_torque_set_delay_cycle:ConnectNo:%d,axis:%d,delay_cycle:%d", ConnectNo, axis,
                 delay_cycle);
    return status;
}

MH_API uint16_t fexs_get_torque(uint16_t ConnectNo, uint16_t axis, int32_t* Torque) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The command delivers the torque as an unsigned 32-bit word, and the casts below turn it into
    // the signed value: 4294967286 becomes -10.
    uint32_t value = 0;
    // 0 when the read fails.
    const int32_t status = ctrlcmd::QXTOB_Fieldbus_GetTorque(ConnectNo, axis, &value);
    // Reset in the local variable, so that the caller's result and the log line agree after a
    // failed read.
    if (status != kOk) value = 0;
    // A null pointer is accepted: the torque is still read and logged, and the status is returned
    // as usual.
    if (Torque != nullptr) *Torque = static_cast<int32_t>(value);
    const uint16_t result = to_status(status);
    TOB_CALL_LOG(result, "fexs_get_torque:ConnectNo:%d,axis:%d,Torque:%d", ConnectNo, axis,
                 static_cast<int32_t>(value));
    return result;
}

}  // namespace mh::ctrlapi
