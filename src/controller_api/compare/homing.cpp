// Homing: how an axis searches its home (mode, direction, speeds, profile, origin and index
// pulse signals, the limit switch standing in for the origin, the inputs that confirm the end,
// the offset applied afterwards), the search itself and its result, and the extra encoder.
// Home mode, profile, move and origin logic of an extension axis go to the extension.
// Getters of single parameters report a failed read through the value (255, 0xFFFF, 4294967)
// and return 0.
#include <cmath>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "controller_api/param_bytes.h"
#include "controller_commands/axis_config.h"
#include "controller_commands/io_map_codes.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// A controller that keeps the home mode in its older parameter answers this to the newer one.
constexpr int32_t kOldHomeModeAnswer = 21510;
// The largest speed whose thousandths still fit an unsigned 32-bit parameter: 4294967 * 1000 =
// 4294967000 is below 4294967295, while 4294968 * 1000 = 4294968000 is past it. Raising this bound
// means changing how the speed is sent as well.
constexpr double kMaxHomeSpeed = 4294967.0;
constexpr uint16_t kUnreadWord = 0xFFFF;
// Divided by 1000 in whole numbers this gives 4294967, which is how a failed read shows in the
// speed getters. Changing the pattern changes the value that callers compare against.
constexpr uint32_t kUnreadU32 = 0xFFFFFFFF;

// The axis number is used as the parameter index unchanged. There is no range check here, so a
// caller that needs a bounded axis has to test it first.
uint16_t index_of(uint16_t axis) { return axis; }

// The extra encoder's parameter index: the axis in the low byte with bit 7 set. The axis has the
// seven bits below that mark; a larger one would address another axis's encoder.
constexpr uint16_t kExtraEncoderAxisMax = 0x7F;
// Axis 3 becomes 0x83. Callers test the axis against kExtraEncoderAxisMax first, because axis 0x80
// already carries the mark and would give the same index as axis 0.
uint16_t extra_encoder_index(uint16_t axis) { return index_of(axis) | param::kIndexExtraEncoder; }

// A u32 thousandths parameter divided by 1000 in whole numbers; 4294967 when the read fails.
double whole_units_param(uint16_t connect_no, uint16_t id, uint16_t index) {
    // Starts at the failure pattern and is put back to it after a failed read, so the result does
    // not depend on what a failed call left in the variable.
    uint32_t v = kUnreadU32;
    if (ctrlcmd::QXTOB_Param_Get32(connect_no, id, index, &v) != kOk) v = kUnreadU32;
    // The division drops the fraction before the conversion to double: a stored 12500 comes back
    // as 12.0, not 12.5. A stored value from 4294967000 upwards gives 4294967 too, so it reads the
    // same as a failure.
    return static_cast<double>(v / 1000);
}

// A 16-bit parameter value; 0xFFFF when the read fails.
uint16_t param_word(uint16_t connect_no, uint16_t id, uint16_t index) {
    // Just the low 16 bits of the answer are kept, so 65541 would come back as 5. A parameter that
    // really holds 0xFFFF cannot be told from a failed read.
    uint32_t v = 0;
    // not sent: a value read from the reply, handed to the caller
    return ctrlcmd::QXTOB_Param_Get32(connect_no, id, index, &v) == kOk ? static_cast<uint16_t>(v) : kUnreadWord;
}

// The mode is stored plus 1 in the 16-bit value of its parameter: 0xFFFF would not fit.
bool home_mode_fits(uint16_t home_mode) { return wire::fits_field<uint16_t>(home_mode + 1u); }

// Mode (154, or 13 on a controller answering 21510), direction, and for local axes the speed
// mode and position source; the first failure ends the writes.
int32_t write_home_mode(uint16_t connect_no, uint16_t axis, uint16_t home_dir, uint32_t vel_thousandths,
                        uint16_t home_mode, uint16_t pos_source, bool local) {
    // Both arguments are tested before the first write, so a refused call changes nothing on the
    // controller. The largest home mode accepted is 65534, stored as 65535.
    if (!bytes_fit({pos_source}) || !home_mode_fits(home_mode)) return kBadArgument;
    const uint16_t index = index_of(axis);
    // The unsigned literal makes the sum 32 bits wide, so it does not wrap at 16 bits. Home mode 0
    // is sent as 1, and read_home_mode takes the 1 off again.
    const uint32_t mode = home_mode + 1u;
    int32_t status = set_param_u32(connect_no, param::kHomeMode, index, mode);
    // Just this one answer leads to the older parameter. Any other failure of the newer one is
    // kept in status and skips the writes below. The status of the second attempt replaces the
    // first, so a successful fallback lets the sequence go on.
    if (status == kOldHomeModeAnswer) status = set_param_byte(connect_no, param::kHomeModeOld, index, mode);
    // Any direction other than 0 is sent as 1, so a caller passing 2 reads back 1. The writes are
    // separate commands: when this one fails, the mode sent before it stays as written.
    if (status == kOk) status = set_param_u32(connect_no, param::kHomeDir, index, home_dir != 0 ? 1 : 0);
    // The speed mode and the position source are sent for local axes alone. For other axes the
    // sequence ends with the direction, and both arguments are ignored apart from the byte check
    // on pos_source at the top.
    if (status == kOk && local) status = set_param_u32(connect_no, param::kHomeVelMode, index, vel_thousandths);
    if (status == kOk && local) status = set_param_byte(connect_no, param::kHomePosSource, index, pos_source);
    return status;
}

}  // namespace

namespace param = param;
using mh::platform::checked_trunc;

// --- home mode and speed -------------------------------------------------------------------------

uint16_t set_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t home_mode,
                      uint16_t pos_source) {
    // Left without a value because each branch below sets it. A new branch must do the same, since
    // the log line and the return both read it.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The extension command takes no speed mode, so vel_mode has no effect for an extension
        // axis beyond being logged. The home mode is passed on as given, without the test that
        // write_home_mode makes for the controller's own parameter.
        status = ctrlcmd::ext_set_homemode(ConnectNo, *ext, home_dir, home_mode, pos_source);
    } else {
        // An axis is local when its number is below the controller's local axis count. With 8
        // local axes, numbers 0 to 7 get the speed mode and position source, and 8 does not.
        const bool local = axis < controller_info(ConnectNo).m_wLocalAxes;
        uint32_t vel = 0;
        // The speed mode travels in thousandths with any further fraction cut off: 12.3456 becomes
        // 12345. A product that checked_trunc refuses ends the call before anything is sent. For
        // an axis that is not local the test is skipped and vel stays 0, which write_home_mode
        // then does not send.
        if (local && !checked_trunc<uint32_t>(vel_mode * 1000.0, &vel)) status = kBadArgument;
        else status = to_status(write_home_mode(ConnectNo, axis, home_dir, vel, home_mode, pos_source, local));
    }
    // Logging comes after the branches have met again, so refused calls leave a line just as sent
    // ones do, with the arguments as the caller gave them rather than as converted.
    TOB_CALL_LOG(status, "tob_set_homemode:ConnectNo:%d,axis:%d,home_dir:%d,vel_mode:%f,home_mode:%d,pos_source:%d",
                 ConnectNo, axis, home_dir, vel_mode, home_mode, pos_source);
    return status;
}

MH_API uint16_t tob_set_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t home_dir, double vel_mode,
                                 uint16_t home_mode, uint16_t pos_source) {
    return set_homemode(ConnectNo, axis, home_dir, vel_mode, home_mode, pos_source);
}

namespace {

// Mode (154, or the older 13 on a controller answering 21510), direction, and for local axes the
// speed mode and the position source, read in turn: the first failed read ends the call with its
// status, and the outputs are written only once every read came (a failure value could not be told
// from a setting). With kGoOnPastSettings only a failed mode read ends it: a direction, speed mode
// or position source that cannot be read takes its failure value (1, 4294967, 255) and the
// reading goes on.
int32_t read_home_mode(uint16_t connect_no, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                       uint16_t* pos_source, HomeModeReads reads) {
    // The sequence mirrors write_home_mode: the same parameters in the same order, with the same
    // switch to the older mode parameter. A change to one side has to be made on the other as
    // well.
    const uint16_t index = index_of(axis);
    uint32_t stored = 0;
    // The mode is read first because it decides whether the call has anything to report. It does
    // not go through the setting helper below, so its failure is never covered by a failure value.
    int32_t s = ctrlcmd::QXTOB_Param_Get32(connect_no, param::kHomeMode, index, &stored);
    if (s == kOldHomeModeAnswer) {
        s = ctrlcmd::QXTOB_Param_Get32(connect_no, param::kHomeModeOld, index, &stored);
        stored &= 0xFFu;  // not sent: the older parameter holds the mode in its low byte
    }
    // This applies under both values of reads, and at this point none of the outputs has been
    // touched.
    if (s != kOk) return s;
    const bool go_on = reads == HomeModeReads::kGoOnPastSettings;
    // A setting read: its failure value when it fails and the reading goes on, else the status.
    const auto setting = [&](uint16_t id, uint32_t* value, uint32_t unread) {
        // When the reading must stop, the raw status is handed back and the value is of no use.
        // When it goes on, the value is replaced by the failure value and success is returned, so
        // the checks after each call let the sequence continue.
        const int32_t r = ctrlcmd::QXTOB_Param_Get32(connect_no, id, index, value);
        if (r != kOk && go_on) *value = unread;
        return go_on ? int32_t{kOk} : r;
    };
    // The zeros for speed and source are what remains for an axis that is not local, because their
    // reads are skipped below.
    uint32_t dir = 0, vel = 0, source = 0;
    s = setting(param::kHomeDir, &dir, 1);
    if (s != kOk) return s;
    // Decided by the same comparison as in set_homemode, so the parameters read here are the ones
    // that were written there.
    const bool local = axis < controller_info(connect_no).m_wLocalAxes;
    if (local) {
        // The position source is read after a good speed read or one covered by its failure value.
        // The status is tested once after both, which is enough because the second read is skipped
        // when the first one failed.
        s = setting(param::kHomeVelMode, &vel, kUnreadU32);
        if (s == kOk) s = setting(param::kHomePosSource, &source, 0xFF);
        if (s != kOk) return s;
    }
    // not sent: a value read from the reply, handed to the caller
    deliver(mode, static_cast<uint16_t>(stored - 1));
    // Normalised to 0 or 1 from the low byte alone: 0x02 gives 1, and 0x100 gives 0. The failure
    // value 1 passes through unchanged.
    deliver<uint16_t>(home_dir, (dir & 0xFFu) != 0 ? 1 : 0);  // not sent: the low byte read back
    // Whole-number division, so a speed mode set as 12.345 and stored as 12345 comes back as 12.0.
    // A failed read that was passed over becomes 4294967295 / 1000 = 4294967.
    deliver(vel_mode, local ? static_cast<double>(vel / 1000) : 0.0);
    // not sent: the low byte read back
    deliver<uint16_t>(pos_source, local ? static_cast<uint16_t>(source & 0xFFu) : uint16_t{0});
    return kOk;
}

}  // namespace

// The reads argument matters for the controller's own axes alone. The extension branch does not
// use it and returns whatever status the extension command gives.
uint16_t get_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                      uint16_t* pos_source, HomeModeReads reads) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The extension command is not given vel_mode, so nothing is written to that output here
        // and the caller's variable keeps what it held.
        status = ctrlcmd::ext_get_homemode(ConnectNo, *ext, home_dir, mode, pos_source);
    } else {
        status = to_status(read_home_mode(ConnectNo, axis, home_dir, vel_mode, mode, pos_source, reads));
    }
    TOB_CALL_LOG(status, "tob_get_homemode:ConnectNo:%d,axis:%d,home_dir:%d,vel_mode:%f,mode:%d,pos_source:%d",
                 ConnectNo, axis, logged(home_dir), logged(vel_mode), logged(mode), logged(pos_source));
    return status;
}

MH_API uint16_t tob_get_homemode(uint16_t ConnectNo, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                 uint16_t* mode, uint16_t* pos_source) {
    // Missing outputs are refused here without a log line, and just when the connection number is
    // valid. With an invalid one the call goes on to get_homemode, which logs it and returns
    // kNotOpen, so the connection error wins over the missing pointer.
    if (connect_no_valid(ConnectNo) && !all_given(home_dir, vel_mode, mode, pos_source)) return kBadArgument;
    return get_homemode(ConnectNo, axis, home_dir, vel_mode, mode, pos_source);
}

MH_API uint16_t tob_set_homespeed_unit(uint16_t ConnectNo, uint16_t axis, double home_speed) {
    uint16_t status;
    uint32_t speed = 0;
    // The range test is written as a negated conjunction so that NaN is refused too: both
    // comparisons are false for it. Zero and negative speeds are refused as well. A speed of 1.5
    // is sent as 1500. There is no extension lookup, so the axis number goes to the controller's
    // own parameter as given.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!(home_speed > 0 && home_speed <= kMaxHomeSpeed) || !checked_trunc<uint32_t>(home_speed * 1000.0, &speed))
        status = kBadArgument;
    else status = to_status(set_param_u32(ConnectNo, param::kHomeSpeed, index_of(axis), speed));
    TOB_CALL_LOG(status, "tob_set_homespeed_unit:ConnectNo:%d,axis:%d,home_speed:%f", ConnectNo, axis, home_speed);
    return status;
}

MH_API uint16_t tob_get_homespeed_unit(uint16_t ConnectNo, uint16_t axis, double* home_speed) {
    uint16_t status = kOk;
    // The connection is tested before the pointer, and both refusals are logged. Once past them
    // the status stays kOk even if the read fails, so a caller has to look for 4294967 in the
    // value.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_given(home_speed)) status = kBadArgument;
    else deliver(home_speed, whole_units_param(ConnectNo, param::kHomeSpeed, index_of(axis)));
    TOB_CALL_LOG(status, "tob_get_homespeed_unit:ConnectNo:%d,axis:%d,home_speed:%f", ConnectNo, axis,
                 logged(home_speed));
    return status;
}

// --- home profile, search and result -------------------------------------------------------------

uint16_t set_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                               double Tdec) {
    // The check for finite values comes ahead of the extension lookup, so NaN and infinity are
    // refused for extension axes and for the controller's own axes alike.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_finite({Low_Vel, High_Vel, Tacc, Tdec})) {
        status = kBadArgument;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_set_home_profile(ConnectNo, *ext, Low_Vel, High_Vel, Tacc, Tdec);
    } else {
        // The order of the array is the order of the values in the command: low speed, high speed,
        // acceleration time, deceleration time. get_home_profile_unit unpacks its answer in this
        // same order, so the two must be changed together.
        const double values[4] = {Low_Vel, High_Vel, Tacc, Tdec};
        // Whether the values go out as 64-bit or 32-bit floats depends on the controller's profile
        // level. The getter makes the same choice, and home_profile_settings_fit repeats it to
        // judge the ranges.
        const bool f64 = feature_present(controller_info(ConnectNo).m_nProfileLevel);
        status = to_status(ctrlcmd::QXTOB_Home_SetProfile(ConnectNo, axis, values, f64));
    }
    TOB_CALL_LOG(status, "tob_set_home_profile_unit:ConnectNo:%d,axis:%d,Low_Vel:%f,High_Vel:%f,Tacc:%f,Tdec:%f",
                 ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    return status;
}

MH_API uint16_t tob_set_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double Low_Vel, double High_Vel,
                                          double Tacc, double Tdec) {
    return set_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
}

// Tests a whole set of homing arguments without sending anything. A caller that writes mode,
// profile and position one after another can use it first, so that a bad last argument does not
// surface after the earlier settings have been changed.
bool home_profile_settings_fit(uint16_t ConnectNo, uint16_t axis, uint16_t home_mode, double Low_Vel, double High_Vel,
                               double Tacc, double Tdec, double position) {
    // Just the presence of an extension axis matters here, not its number. It switches off the
    // home mode test, in line with set_homemode, which hands an extension's mode on untested.
    const bool extension = extension_axis_of(ConnectNo, axis).has_value();
    // The same choice of form as set_home_profile_unit's: f64 only for an own axis of a
    // controller with the double profile.
    const bool f64 = !extension && feature_present(controller_info(ConnectNo).m_nProfileLevel);
    // Being finite is enough for the 64-bit form, while the 32-bit form must also hold the
    // magnitude. A speed of 1e39 is a finite double but lies beyond the float range of about
    // 3.4e38, so it passes the first test and not the second.
    const bool profile_fits =
        f64 ? all_finite({Low_Vel, High_Vel, Tacc, Tdec}) : wire::all_fit_f32({Low_Vel, High_Vel, Tacc, Tdec});
    // The position needs to be finite, as set_home_position_unit demands. The axis must fit one
    // byte, so 255 passes and 256 does not, for extension axes too.
    return (extension || home_mode_fits(home_mode)) && profile_fits && std::isfinite(position) &&
           wire::fits_field<uint8_t>(axis);
}

uint16_t get_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                               double* Tdec) {
    // All four outputs are required by this inner function itself, so internal callers are held to
    // the same rule as users of the exported call, and the refusal is logged.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_given(Low_Vel, High_Vel, Tacc, Tdec)) {
        status = kBadArgument;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The caller's pointers go straight to the extension command, so what they hold after a
        // failure is up to that command. The branch below works on a local copy instead.
        status = ctrlcmd::ext_get_home_profile(ConnectNo, *ext, Low_Vel, High_Vel, Tacc, Tdec);
    } else {
        const bool f64 = feature_present(controller_info(ConnectNo).m_nProfileLevel);
        // The answer is collected here first and copied out after a good status, so a failed read
        // leaves the four outputs of the caller as they were.
        double v[ctrlcmd::kHomeProfileValues] = {};
        status = to_status(ctrlcmd::QXTOB_Axis_GetHomeProfile(ConnectNo, axis, f64, v));
        if (status == kOk) {
            // The position in this list ties each output to its value in the answer. Swapping two
            // entries would silently exchange, for example, the acceleration and deceleration
            // times.
            double* outs[ctrlcmd::kHomeProfileValues] = {Low_Vel, High_Vel, Tacc, Tdec};
            for (size_t i = 0; i < ctrlcmd::kHomeProfileValues; ++i) deliver(outs[i], v[i]);
        }
    }
    TOB_CALL_LOG(status, "tob_get_home_profile_unit:ConnectNo:%d,axis:%d,Low_Vel:%f,High_Vel:%f,Tacc:%f,Tdec:%f",
                 ConnectNo, axis, logged(Low_Vel), logged(High_Vel), logged(Tacc), logged(Tdec));
    return status;
}

MH_API uint16_t tob_get_home_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Low_Vel, double* High_Vel,
                                          double* Tacc, double* Tdec) {
    return get_home_profile_unit(ConnectNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
}

// Starts the search and returns with the status of the start command. Nothing here waits for the
// search to end; the outcome is asked for separately with tob_get_home_result.
uint16_t home_move(uint16_t ConnectNo, uint16_t axis) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        // The assignment inside the condition is deliberate: when the gate refuses, the empty
        // branch keeps its status and no move is sent. It stands before the extension lookup, so
        // both kinds of axis pass through it. Moving it below would let an extension axis start
        // without the check.
        status = kNotOpen;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_home_move(ConnectNo, *ext);
    } else {
        status = to_status(ctrlcmd::QXTOB_Home_Move(ConnectNo, axis));
    }
    TOB_CALL_LOG(status, "tob_home_move:ConnectNo:%d,axis:%d", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_home_move(uint16_t ConnectNo, uint16_t axis) { return home_move(ConnectNo, axis); }

MH_API uint16_t tob_get_home_result(uint16_t ConnectNo, uint16_t axis, uint16_t* state) {
    uint16_t status;
    // The command fills a byte, while the interface hands out 16 bits. The local variable bridges
    // the two sizes and keeps the caller's state untouched until the read has succeeded.
    uint8_t result = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (state == nullptr) {
        status = kBadArgument;
    } else {
        // The axis is passed to the controller's command without an extension lookup, unlike in
        // home_move.
        status = to_status(ctrlcmd::QXTOB_Home_GetResult(ConnectNo, axis, &result));
        if (status == kOk) *state = result;
    }
    TOB_CALL_LOG(status, "tob_get_home_result:ConnectNo:%d,axis:%d,state:%d", ConnectNo, axis, logged(state));
    return status;
}

// --- origin and index pulse ------------------------------------------------------------------------

uint16_t set_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t org_logic, double filter) {
    uint16_t status;
    // The all-axes number is kept out of the extension lookup that follows and goes to the
    // controller as a parameter index. Without that exception it would be looked up as if it were
    // a single axis.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = axis != kAllAxes ? extension_axis_of(ConnectNo, axis) : std::nullopt) {
        // The filter is not part of either write. It is accepted by the interface and appears in
        // the log line, but has no effect on the controller or the extension.
        status = ctrlcmd::ext_set_home_pin_logic(ConnectNo, *ext, org_logic);
    } else {
        status = to_status(set_param_byte(ConnectNo, param::kHomePinLogic, index_of(axis), org_logic));
    }
    TOB_CALL_LOG(status, "tob_set_home_pin_logic:ConnectNo:%d,axis:%d,org_logic:%d,filter:%f", ConnectNo, axis,
                 org_logic, filter);
    return status;
}

MH_API uint16_t tob_set_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t org_logic, double filter) {
    return set_home_pin_logic(ConnectNo, axis, org_logic, filter);
}

uint16_t get_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t* org_logic, double* filter) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The extension command is not given the filter output, so that output is not written on
        // this path. On the controller's own path it is set to 0.
        status = ctrlcmd::ext_get_home_pin_logic(ConnectNo, *ext, org_logic);
    } else {
        // The status is not taken from the read: a failure gives 255 as the logic while the call
        // still returns kOk.
        deliver<uint16_t>(org_logic, param_low_byte(ConnectNo, param::kHomePinLogic, index_of(axis)));
        // No filter is sent by the setter, so there is none to read back, and a fixed 0 is
        // delivered whatever was passed when setting.
        deliver(filter, 0.0);
    }
    TOB_CALL_LOG(status, "tob_get_home_pin_logic:ConnectNo:%d,axis:%d,org_logic:%d,filter:%f", ConnectNo, axis,
                 logged(org_logic), logged(filter));
    return status;
}

MH_API uint16_t tob_get_home_pin_logic(uint16_t ConnectNo, uint16_t axis, uint16_t* org_logic, double* filter) {
    // Both outputs are demanded of outside callers alone. The inner function does not make this
    // test, so internal callers are not stopped here when they leave one out.
    if (connect_no_valid(ConnectNo) && !all_given(org_logic, filter)) return kBadArgument;
    return get_home_pin_logic(ConnectNo, axis, org_logic, filter);
}

uint16_t set_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter) {
    uint16_t status;
    // Both values are tested together before either is written, so an ez_logic of 256 does not
    // leave a new mode paired with the old logic. The filter is just logged.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!bytes_fit({ez_mode, ez_logic})) {
        status = kBadArgument;
    } else {
        // Both are sent whatever the mode's write answered; the first failure is the call's.
        const int32_t moded = set_param_byte(ConnectNo, param::kEzMode, index_of(axis), ez_mode);
        const int32_t logic = set_param_byte(ConnectNo, param::kEzLogic, index_of(axis), ez_logic);
        // When both writes fail, the status of the mode is returned and that of the logic is
        // dropped. When the mode succeeds, the status of the logic decides, so kOk means that both
        // were accepted.
        status = to_status(moded != kOk ? moded : logic);
    }
    TOB_CALL_LOG(status, "tob_set_ez_mode:ConnectNo:%d,axis:%d,ez_logic:%d,ez_mode:%d,filter:%f", ConnectNo, axis,
                 ez_logic, ez_mode, filter);
    return status;
}

MH_API uint16_t tob_set_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode, double filter) {
    return set_ez_mode(ConnectNo, axis, ez_logic, ez_mode, filter);
}

uint16_t get_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode, double* filter) {
    // Stays kOk for a valid connection, because the results of the reads are not looked at. A
    // failed read has to be recognised by its value.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // An output not given is not read: the parameter file reads the logic alone.
        read_bytes_in_order(ConnectNo, index_of(axis), {{param::kEzLogic, ez_logic}, {param::kEzMode, ez_mode}});
        // As with the origin logic, the setter sends no filter, so the getter reports 0.
        deliver(filter, 0.0);
    }
    TOB_CALL_LOG(status, "tob_get_ez_mode:ConnectNo:%d,axis:%d,ez_logic:%d,ez_mode:%d,filter:%f", ConnectNo, axis,
                 logged(ez_logic), logged(ez_mode), logged(filter));
    return status;
}

MH_API uint16_t tob_get_ez_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode,
                                double* filter) {
    if (connect_no_valid(ConnectNo) && !all_given(ez_logic, ez_mode, filter)) return kBadArgument;
    return get_ez_mode(ConnectNo, axis, ez_logic, ez_mode, filter);
}

MH_API uint16_t tob_set_ez_count(uint16_t ConnectNo, uint16_t axis, uint16_t ez_count) {
    // The count uses the 32-bit write although the argument has 16 bits, so every value a caller
    // can pass goes out whole and no range check is needed.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(set_param_u32(ConnectNo, param::kEzCount, index_of(axis), ez_count));
    TOB_CALL_LOG(status, "tob_set_ez_count:ConnectNo:%d,axis:%d,ez_count:%d", ConnectNo, axis, ez_count);
    return status;
}

MH_API uint16_t tob_get_ez_count(uint16_t ConnectNo, uint16_t axis, uint16_t* ez_count) {
    uint16_t status = kOk;
    // A count of 65535 is ambiguous: tob_set_ez_count can send it, and param_word also returns it
    // for a failed read.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_given(ez_count)) status = kBadArgument;
    else deliver(ez_count, param_word(ConnectNo, param::kEzCount, index_of(axis)));
    TOB_CALL_LOG(status, "tob_get_ez_count:ConnectNo:%d,axis:%d,ez_count:%d", ConnectNo, axis, logged(ez_count));
    return status;
}

// --- the limit switch as origin, retract deviation, index map and finish map ----------------------

MH_API uint16_t tob_set_el_home(uint16_t ConnectNo, uint16_t axis, uint16_t type) {
    // This refusal is logged on its own because the path for unknown types below returns without a
    // log line. A single log call at the end would not keep that difference.
    if (!connect_no_valid(ConnectNo)) {
        TOB_CALL_LOG(kNotOpen, "tob_set_el_home:ConnectNo:%d,axis:%d,type:%d", ConnectNo, axis, type);
        return kNotOpen;
    }
    // The origin signal of the axis onto one of its own inputs; other types change nothing.
    static constexpr uint16_t kInputOfType[] = {ctrlcmd::kMapOrigin, ctrlcmd::kMapPositiveLimit,
                                                ctrlcmd::kMapNegativeLimit};
    // The table is indexed by type: 0 maps the origin input, 1 the positive limit and 2 the
    // negative limit. The bound has to be tested before the lookup. A type of 3 or more returns
    // kOk with nothing sent or logged, so success does not prove that the mapping changed.
    if (type >= std::size(kInputOfType)) return kOk;
    // The axis is given twice: first as the axis whose origin signal is mapped, then as the axis
    // whose input supplies it. Using the same number for both keeps the mapping within one axis.
    const uint16_t status = set_axis_io_map(ConnectNo, axis, ctrlcmd::kIoTypeOrigin, kInputOfType[type], axis, 0.0);
    TOB_CALL_LOG(status, "tob_set_el_home:ConnectNo:%d,axis:%d,type:%d", ConnectNo, axis, type);
    return status;
}

MH_API uint16_t tob_set_el_ret_deviation_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double deviation) {
    uint16_t status;
    // NaN and infinite deviations are stopped before the command. The enable value and the axis
    // are passed on without a check here.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(deviation)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Axis_SetElRetDeviation(ConnectNo, axis, enable, deviation));
    TOB_CALL_LOG(status, "tob_set_el_ret_deviation_unit:ConnectNo:%d,axis:%d,enable:%d,deviation:%f", ConnectNo, axis,
                 enable, deviation);
    return status;
}

MH_API uint16_t tob_get_el_ret_deviation_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* deviation) {
    uint16_t status;
    // The command delivers the switch as a byte and the distance as a double. Both land in locals
    // and reach the caller together after a good status, so a failure never leaves a new enable
    // next to an old deviation.
    uint8_t en = 0;
    double dev = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_given(enable, deviation)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Axis_GetElRetDeviation(ConnectNo, axis, &en, &dev));
        if (status == kOk) {
            deliver<uint16_t>(enable, en);
            deliver(deviation, dev);
        }
    }
    TOB_CALL_LOG(status, "tob_get_el_ret_deviation_unit:ConnectNo:%d,axis:%d,enable:%d,deviation:%f", ConnectNo, axis,
                 logged(enable), logged(deviation));
    return status;
}

MH_API uint16_t tob_set_ez_map_input(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index,
                                     uint16_t sub_index) {
    // Beyond the connection number nothing is tested here. The mode and the two indexes are handed
    // to the command as they came.
    const uint16_t status =
        !connect_no_valid(ConnectNo)
            ? kNotOpen
            : to_status(ctrlcmd::QXTOB_Io_SetEzMapInput(ConnectNo, axis, enable, mode, index, sub_index));
    TOB_CALL_LOG(status, "tob_set_ez_map_input:ConnectNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d", ConnectNo,
                 axis, enable, mode, index, sub_index);
    return status;
}

MH_API uint16_t tob_get_ez_map_input(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* mode,
                                     uint16_t* index, uint16_t* sub_index) {
    // The conditions are tried in order: connection, then outputs, then the command itself. The
    // command receives the caller's pointers directly, so there is no local copy here as there is
    // in tob_get_home_finish_map.
    const uint16_t status =
        !connect_no_valid(ConnectNo) ? kNotOpen
        : !all_given(enable, mode, index, sub_index)
            ? kBadArgument
            : to_status(ctrlcmd::QXTOB_Io_GetEzMapInput(ConnectNo, axis, enable, mode, index, sub_index));
    TOB_CALL_LOG(status, "tob_get_ez_map_input:ConnectNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d", ConnectNo,
                 axis, logged(enable), logged(mode), logged(index), logged(sub_index));
    return status;
}

MH_API uint16_t tob_set_home_finish_map(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t mode,
                                        uint16_t index, uint16_t sub_index, uint16_t bit_index, uint16_t bit_logic) {
    // The first four settings follow the same order as in tob_set_ez_map_input, with the bit index
    // and bit logic added. The getter below returns the six in the same order.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(ctrlcmd::QXTOB_Home_SetFinishMap(ConnectNo, axis, enable, mode, index,
                                                                             sub_index, bit_index, bit_logic));
    TOB_CALL_LOG(status,
                 "tob_set_home_finish_map:ConnectNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d,bit_index:%d,"
                 "bit_logic:%d",
                 ConnectNo, axis, enable, mode, index, sub_index, bit_index, bit_logic);
    return status;
}

MH_API uint16_t tob_get_home_finish_map(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* mode,
                                        uint16_t* index, uint16_t* sub_index, uint16_t* bit_index,
                                        uint16_t* bit_logic) {
    // An output not given makes the call a 2 before anything is sent, returned without a log line.
    if (connect_no_valid(ConnectNo) && !all_given(enable, mode, index, sub_index, bit_index, bit_logic))
        return kBadArgument;
    uint16_t status;
    // A buffer for all six values, so that a failed command does not leave the caller with a
    // mixture of new and old settings.
    uint16_t v[6] = {};
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        status = to_status(ctrlcmd::QXTOB_Home_GetFinishMap(ConnectNo, axis, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
        if (status == kOk) {
            uint16_t* outs[6] = {enable, mode, index, sub_index, bit_index, bit_logic};
            // Written through the pointers without a test for null. That relies on the check at
            // the top of the function, which has already turned away a missing output for a valid
            // connection; dropping it would break this loop.
            for (size_t i = 0; i < 6; ++i) *outs[i] = v[i];
        }
    }
    TOB_CALL_LOG(status,
                 "tob_get_home_finish_map:ConnectNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d,bit_index:%d,"
                 "bit_logic:%d",
                 ConnectNo, axis, logged(enable), logged(mode), logged(index), logged(sub_index), logged(bit_index),
                 logged(bit_logic));
    return status;
}

// --- home position -------------------------------------------------------------------------------

uint16_t set_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double position) {
    uint16_t status;
    // The connection is judged before the position, so a NaN on an invalid connection returns
    // kNotOpen. The enable value is not restricted to 0 and 1 here.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(position)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Home_SetPosition(ConnectNo, axis, enable, position));
    TOB_CALL_LOG(status, "tob_set_home_position_unit:ConnectNo:%d,axis:%d,enable:%d,position:%f", ConnectNo, axis,
                 enable, position);
    return status;
}

MH_API uint16_t tob_set_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double position) {
    return set_home_position_unit(ConnectNo, axis, enable, position);
}

// Makes no test for missing outputs itself; the exported call in front of it tests the position.
uint16_t get_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* position) {
    uint16_t status;
    uint8_t en = 0;
    double pos = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        status = to_status(ctrlcmd::QXTOB_Home_GetPosition(ConnectNo, axis, &en, &pos));
        // Both outputs are filled from one answer or left alone together. The switch arrives as a
        // byte and is widened to the 16 bits of the interface.
        if (status == kOk) {
            deliver<uint16_t>(enable, en);
            deliver(position, pos);
        }
    }
    TOB_CALL_LOG(status, "tob_get_home_position_unit:ConnectNo:%d,axis:%d,enable:%d,position:%f", ConnectNo, axis,
                 logged(enable), logged(position));
    return status;
}

MH_API uint16_t tob_get_home_position_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* position) {
    // The position alone is required. A missing enable does not stop the call, so a caller
    // interested just in the offset can leave it out.
    if (connect_no_valid(ConnectNo) && !all_given(position)) return kBadArgument;
    return get_home_position_unit(ConnectNo, axis, enable, position);
}

// --- extra encoder (not logged) ------------------------------------------------------------------

MH_API uint16_t tob_set_extra_encoder_mode(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Must come before extra_encoder_index, which sets the mark bit without looking at the axis.
    // Axis 127 gives index 0xFF, the last one that is distinct from the others.
    if (axis > kExtraEncoderAxisMax) return kBadArgument;
    return to_status(set_param_byte(ConnectNo, param::kCounterInMode, extra_encoder_index(axis), mode));
}

MH_API uint16_t tob_get_extra_encoder_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode, uint16_t* reserved) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(mode, reserved)) return kBadArgument;
    if (axis > kExtraEncoderAxisMax) return kBadArgument;
    // The same parameter as the axis's main counter mode, told apart by the mark in the index. A
    // failed read gives 255 here and the call still returns kOk.
    deliver<uint16_t>(mode, param_low_byte(ConnectNo, param::kCounterInMode, extra_encoder_index(axis)));
    // This output carries no information and is set to 0, yet it must be supplied: the check above
    // refuses a call without it.
    deliver<uint16_t>(reserved, 0);
    return kOk;
}

MH_API uint16_t tob_set_extra_encoder(uint16_t ConnectNo, uint16_t axis, int32_t value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Widened before the multiplication below, so the product is formed exactly in 64 bits and can
    // then be compared with the 32-bit limits. Multiplying the int32_t itself could overflow
    // before the test.
    int64_t sent = value;
    if (!feature_present(controller_info(ConnectNo).m_nExtraEncoderLevel)) {
        // The older controllers take thousandths computed in 32 bits: a product beyond them is refused.
        sent *= 1000;
        // 2147483 gives 2147483000 and is accepted; 2147484 gives 2147484000, above 2147483647,
        // and is refused. Controllers with the feature get the value unscaled, so this limit does
        // not apply to them.
        if (sent < INT32_MIN || sent > INT32_MAX) return kBadArgument;
    }
    // The axis is passed as it is, not as a marked parameter index: this is a command of its own
    // rather than a parameter write.
    return to_status(ctrlcmd::QXTOB_Axis_SetExtraEncoder(ConnectNo, sent, axis));
}

MH_API uint16_t tob_get_extra_encoder(uint16_t ConnectNo, uint16_t axis, int32_t* value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(value)) return kBadArgument;
    int64_t raw = 0;
    // On a failed read the output is left as it was and the call still returns kOk. A caller that
    // wants to notice this can set the variable to a known value beforehand.
    if (ctrlcmd::QXTOB_Axis_GetExtraEncoder(ConnectNo, axis, &raw) == kOk) {
        // Undoes the scaling of tob_set_extra_encoder under the same feature test. The division
        // cuts towards zero, so 1999 gives 1 and -1500 gives -1.
        if (!feature_present(controller_info(ConnectNo).m_nExtraEncoderLevel)) raw /= 1000;
        deliver(value, static_cast<int32_t>(raw));
    }
    return kOk;
}

}  // namespace mh::ctrlapi
