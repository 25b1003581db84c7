// Axis pulse output, pulse fractional number, soft limits, S-curve parameter, plan mode and
// backlash: each a controller parameter of the axis. Pulse output mode, soft limits, S profile
// and backlash of an extension axis go to the extension; the fractional number and the plan
// mode are sent to the controller whatever the axis. Getters on the controller's own axes
// report a failed read through the value (255, -0.001 or 4294967.295) and return 0.
#include <cmath>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// The soft limits in the width of this controller: i32 on the type gate, else i64.
struct SoftLimits {
    // Decided once per call and carried with the values, so the width the range check used is also
    // the width the write uses.
    bool narrow = false;
    // Both limits are held in thousandths of a user unit, truncated toward zero: -12.3456 becomes
    // -12345. They are 64-bit here even for a controller that takes 32 bits.
    int64_t negative = 0;
    int64_t positive = 0;
};

// Limits x 1000 truncated; false when a value does not fit the controller's field.
bool soft_limits_of(uint16_t connect_no, double N_limit, double P_limit, SoftLimits* out) {
    // The width is settled before either limit is converted, because it decides which range the
    // limits must fit. On a false return `out` may be partly filled, so the caller must not use
    // it.
    out->narrow = type_gate(controller_info(connect_no).m_nTypeId);
    if (out->narrow) {
        int32_t n = 0, p = 0;
        // The 32-bit form ends at 2147483.647 units. A limit of 3000000.0 gives 3000000000
        // thousandths, which does not fit, so the pair is refused rather than wrapped to another
        // position.
        if (!platform::checked_trunc<int32_t>(N_limit * 1000.0, &n) ||
            !platform::checked_trunc<int32_t>(P_limit * 1000.0, &p))
            return false;
        out->negative = n;
        out->positive = p;
        return true;
    }
    return platform::checked_trunc<int64_t>(N_limit * 1000.0, &out->negative) &&
           platform::checked_trunc<int64_t>(P_limit * 1000.0, &out->positive);
}

// Sends one limit in the chosen width. With `narrow` set, the value must already fit 32 bits;
// soft_limits_of guarantees this for the values it accepts, and the cast below would otherwise
// drop the upper bits.
int32_t write_limit(uint16_t connect_no, uint16_t id, uint16_t axis, bool narrow, int64_t value) {
    if (narrow) {
        // The 32-bit call gets the address of a 4-byte variable, not of the 8-byte `value`.
        const int32_t v = static_cast<int32_t>(value);
        return ctrlcmd::QXTOB_Param_Set32(connect_no, id, axis, &v);
    }
    return ctrlcmd::QXTOB_Param_Set64(connect_no, id, axis, &value);
}

// Negative limit, positive limit, action, source, enable; each after the previous succeeded.
int32_t write_soft_limits(uint16_t connect_no, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                          const SoftLimits& limits) {
    // Nothing is rolled back: if a write fails, the parameters before it keep their new values and
    // the ones after it keep their old ones. With the enable last, it changes only once both
    // limits, the action and the source have been accepted.
    int32_t status = write_limit(connect_no, param::kSoftLimitNegative, axis, limits.narrow, limits.negative);
    if (status == kOk)
        status = write_limit(connect_no, param::kSoftLimitPositive, axis, limits.narrow, limits.positive);
    if (status == kOk) status = set_param_byte(connect_no, param::kSoftLimitAction, axis, SL_action);
    if (status == kOk) status = set_param_byte(connect_no, param::kSoftLimitSource, axis, source_sel);
    if (status == kOk) status = set_param_byte(connect_no, param::kSoftLimitEnable, axis, enable);
    return status;
}

// A limit in user units: i32 thousandths (a failed read is -1) or i64 thousandths (a failed
// read is 0x00000000FFFFFFFF).
double read_limit(uint16_t connect_no, uint16_t id, uint16_t axis, bool narrow) {
    if (narrow) {
        // Set to -1 again after a failure, so the result does not depend on what the call left in
        // the variable. The caller then sees -0.001, and the status of the read goes no further.
        int32_t v = -1;
        if (ctrlcmd::QXTOB_Param_Get32(connect_no, id, axis, &v) != kOk) v = -1;
        return static_cast<double>(v) / 1000.0;
    }
    // The raw value is made signed before the division, so a stored -5000 reads as -5.0. The
    // failed-read pattern stays positive in 64 bits and comes out as 4294967.295.
    return static_cast<double>(static_cast<int64_t>(ctrlcmd::QXTOB_Param_Get64(connect_no, id, axis))) / 1000.0;
}

// A byte getter's value into `out` when it is given; 0 is logged for a null one.
uint16_t deliver_byte(uint16_t connect_no, uint16_t id, uint16_t axis, uint16_t* out) {
    // A null output also skips the request, so a caller who wants only some of the values pays
    // only for those reads.
    if (out == nullptr) return 0;
    *out = param_low_byte(connect_no, id, axis);
    return *out;
}

}  // namespace

namespace param = param;

// --- pulse output mode and fractional number -------------------------------------------------------

uint16_t set_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t outmode) {
    // Left without a value because each path of the chain below assigns it before the log line.
    // The connection is checked first, since the extension test looks up the controller of that
    // connection.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!extension_axis_of(ConnectNo, axis) && !bytes_fit({outmode})) {
        // An outmode of 300 is refused here for one of the controller's own axes, but is passed on
        // for an extension axis. The branch after this one is empty on purpose: its condition has
        // already stored the gate's refusal in `status`, and entering it skips both writes.
        status = kBadArgument;  // the controller takes a byte; the extension a register
    } else if ((status = check_done_gate(ConnectNo, axis, kRefusedWhileMoving)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // `*ext` is the axis number as the extension counts it; the caller's `axis` would address
        // the wrong one.
        status = ctrlcmd::ext_set_pulse_outmode(ConnectNo, *ext, outmode);
    } else {
        status = to_status(set_param_byte(ConnectNo, param::kPulseOutMode, axis, outmode));
    }
    TOB_CALL_LOG(status, "tob_set_pulse_outmode:ConnectNo:%d,axis:%d,outmode=%d", ConnectNo, axis, outmode);
    return status;
}

MH_API uint16_t tob_set_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t outmode) {
    // The called function writes the log line under this export's name, so logging here as well
    // would record each call twice.
    return set_pulse_outmode(ConnectNo, axis, outmode);
}

uint16_t get_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t* outmode) {
    // Stays kOk for the controller's own axes whatever the read gives; an extension axis returns
    // the status of its read instead. No check-done gate is needed, as nothing is changed.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (const auto ext = extension_axis_of(ConnectNo, axis))
        status = ctrlcmd::ext_get_pulse_outmode(ConnectNo, *ext, outmode);
    else deliver_byte(ConnectNo, param::kPulseOutMode, axis, outmode);
    TOB_CALL_LOG(status, "tob_get_pulse_outmode:ConnectNo:%d,axis:%d,outmode=%d", ConnectNo, axis, logged(outmode));
    return status;
}

MH_API uint16_t tob_get_pulse_outmode(uint16_t ConnectNo, uint16_t axis, uint16_t* outmode) {
    return get_pulse_outmode(ConnectNo, axis, outmode);
}

MH_API uint16_t tob_set_pulse_fractional_number(uint16_t ConnectNo, uint16_t axis, uint16_t number) {
    // The byte check applies to each axis here, with no exception for extension axes, because the
    // setting is always written as a controller parameter: 256 gives kBadArgument for any axis
    // number. If the gate refuses, its status is the result and the write is skipped.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!bytes_fit({number})) status = kBadArgument;
    else if ((status = check_done_gate(ConnectNo, axis, kRefusedWhileMoving)) == kOk)
        status = to_status(set_param_byte(ConnectNo, param::kPulseFractionalNumber, axis, number));
    TOB_CALL_LOG(status, "tob_set_pulse_fractional_number:ConnectNo:%d,axis:%d,number=%d", ConnectNo, axis, number);
    return status;
}

MH_API uint16_t tob_get_pulse_fractional_number(uint16_t ConnectNo, uint16_t axis, uint16_t* number) {
    const uint16_t status = connect_no_valid(ConnectNo) ? kOk : kNotOpen;
    // On a connection that is not valid the output keeps the caller's value.
    if (status == kOk) deliver_byte(ConnectNo, param::kPulseFractionalNumber, axis, number);
    TOB_CALL_LOG(status, "tob_get_pulse_fractional_number:ConnectNo:%d,axis:%d,number=%d", ConnectNo, axis,
                 logged(number));
    return status;
}

// --- soft limits ---------------------------------------------------------------------------------

uint16_t set_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                            double N_limit, double P_limit) {
    uint16_t status;
    // Filled by soft_limits_of inside the condition below, and only for the controller's own axes.
    // For an extension axis it keeps its defaults and must not be read.
    SoftLimits limits;
    if (!connect_no_valid(ConnectNo)) {
        // In the next condition the finite test comes first because a NaN compares false with
        // everything and would pass `N_limit >= P_limit`. Equal limits are refused too, and the
        // order is checked even when `enable` is 0.
        status = kNotOpen;
    } else if (!all_finite({N_limit, P_limit}) || N_limit >= P_limit ||
               !ext_values_fit(ConnectNo, axis, {N_limit, P_limit}) ||
               (!extension_axis_of(ConnectNo, axis) && (!soft_limits_of(ConnectNo, N_limit, P_limit, &limits) ||
                                                        !bytes_fit({enable, source_sel, SL_action})))) {
        // Limits and byte settings beyond the controller's fields are refused before the gate
        // asks anything; an extension axis takes them as they are.
        status = kBadArgument;
    } else if ((status = check_done_gate(ConnectNo, axis, kRefusedWhileMoving)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The extension gets the limits as the caller's doubles in user units, not as thousandths.
        status = ctrlcmd::ext_set_softlimit(ConnectNo, *ext, enable, source_sel, SL_action, N_limit, P_limit);
    } else {
        // Uses the thousandths converted during the check, so the values written are exactly the
        // ones found to fit.
        status = to_status(write_soft_limits(ConnectNo, axis, enable, source_sel, SL_action, limits));
    }
    TOB_CALL_LOG(status,
                 "tob_set_softlimit_unit:ConnectNo:%d,axis:%d,enable:%d,source_sel:%d,SL_action:%d,N_limit:%f,"
                 "P_limit:%f",
                 ConnectNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
    return status;
}

MH_API uint16_t tob_set_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t SL_action, double N_limit, double P_limit) {
    return set_softlimit_unit(ConnectNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
}

uint16_t get_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                            uint16_t* SL_action, double* N_limit, double* P_limit) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The output pointers are handed on as they came, without the null checks of the branch
        // below.
        status = ctrlcmd::ext_get_softlimit(ConnectNo, *ext, enable, source_sel, SL_action, N_limit, P_limit);
    } else {
        // Each value is a separate request and none of their failures reaches `status`, so one
        // output can hold a failure mark while the others hold real settings.
        deliver_byte(ConnectNo, param::kSoftLimitEnable, axis, enable);
        deliver_byte(ConnectNo, param::kSoftLimitSource, axis, source_sel);
        deliver_byte(ConnectNo, param::kSoftLimitAction, axis, SL_action);
        // Must follow the same type gate as soft_limits_of, or a limit would be read in a
        // different width from the one it was written in.
        const bool narrow = type_gate(controller_info(ConnectNo).m_nTypeId);
        if (N_limit != nullptr) *N_limit = read_limit(ConnectNo, param::kSoftLimitNegative, axis, narrow);
        if (P_limit != nullptr) *P_limit = read_limit(ConnectNo, param::kSoftLimitPositive, axis, narrow);
    }
    TOB_CALL_LOG(status,
                 "tob_get_softlimit_unit:ConnectNo:%d,axis:%d,enable:%d,source_sel:%d,SL_action:%d,N_limit:%f,"
                 "P_limit:%f",
                 ConnectNo, axis, logged(enable), logged(source_sel), logged(SL_action), logged(N_limit),
                 logged(P_limit));
    return status;
}

MH_API uint16_t tob_get_softlimit_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                       uint16_t* SL_action, double* N_limit, double* P_limit) {
    return get_softlimit_unit(ConnectNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
}

// --- S profile and plan mode -----------------------------------------------------------------------

uint16_t set_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double s_para) {
    // `s_mode` takes no part in the setting and appears only in the log line.
    uint16_t status;
    // Filled by the range check in the condition below for the controller's own axes, then sent
    // from here.
    int32_t magnitude = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!std::isfinite(s_para) || !ext_values_fit(ConnectNo, axis, {s_para}) ||
               (!extension_axis_of(ConnectNo, axis) &&
                !mh::platform::checked_trunc<int32_t>(std::fabs(s_para) * 1000.0, &magnitude))) {
        status = kBadArgument;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        // The extension receives `s_para` with its sign, while the controller's own axes get the
        // absolute value.
        status = ctrlcmd::ext_set_s_profile(ConnectNo, *ext, s_para);
    } else {
        // Thousandths without a sign: both 0.25 and -0.25 are sent as 250, so the getter returns
        // 0.25 for either.
        status = to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kSProfile, axis, &magnitude));
    }
    TOB_CALL_LOG(status, "tob_set_s_profile:ConnectNo:%d,axis:%d,s_mode:%d,s_para:%f", ConnectNo, axis, s_mode, s_para);
    return status;
}

MH_API uint16_t tob_set_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double s_para) {
    return set_s_profile(ConnectNo, axis, s_mode, s_para);
}

uint16_t get_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double* s_para) {
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_get_s_profile(ConnectNo, *ext, s_para);
    } else if (s_para != nullptr) {
        // Read as unsigned thousandths, so 250 gives 0.25. A failed read puts kUnreadThousandths
        // in the output while the status stays kOk; with a null output nothing is requested.
        uint32_t value = 0;
        *s_para = ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kSProfile, axis, &value) == kOk ? value / 1000.0
                                                                                               : kUnreadThousandths;
    }
    TOB_CALL_LOG(status, "tob_get_s_profile:ConnectNo:%d,axis:%d,s_mode:%d,s_para:%f", ConnectNo, axis, s_mode,
                 logged(s_para));
    return status;
}

MH_API uint16_t tob_get_s_profile(uint16_t ConnectNo, uint16_t axis, uint16_t s_mode, double* s_para) {
    return get_s_profile(ConnectNo, axis, s_mode, s_para);
}

uint16_t set_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    // A moving axis is refused with kAxisBusy, as for the S profile, whereas the pulse settings
    // and soft limits use kRefusedWhileMoving.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!bytes_fit({mode})) status = kBadArgument;
    else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) == kOk)
        status = to_status(set_param_byte(ConnectNo, param::kPlanMode, axis, mode));
    TOB_CALL_LOG(status, "tob_set_plan_mode:ConnectNo:%d,axis:%d,mode:%d", ConnectNo, axis, mode);
    return status;
}

MH_API uint16_t tob_set_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    return set_plan_mode(ConnectNo, axis, mode);
}

uint16_t get_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode) {
    const uint16_t status = connect_no_valid(ConnectNo) ? kOk : kNotOpen;
    // The mode is read from the controller under the caller's axis number, the same index the
    // setter writes to.
    if (status == kOk) deliver_byte(ConnectNo, param::kPlanMode, axis, mode);
    TOB_CALL_LOG(status, "tob_get_plan_mode:ConnectNo:%d,axis:%d,mode:%d", ConnectNo, axis, logged(mode));
    return status;
}

MH_API uint16_t tob_get_plan_mode(uint16_t ConnectNo, uint16_t axis, uint16_t* mode) {
    return get_plan_mode(ConnectNo, axis, mode);
}

// --- backlash --------------------------------------------------------------------------------------

uint16_t set_backlash_unit(uint16_t ConnectNo, uint16_t axis, double backlash) {
    // Unlike the other setters here, this one does not ask the check-done gate, so the value is
    // sent even while the axis moves.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_finite({backlash})) {
        status = kBadArgument;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_set_backlash(ConnectNo, *ext, backlash);
    } else {
        // Backlash travels as f32 in the caller's unit, not as thousandths, so it is neither
        // multiplied by 1000 nor truncated.
        status = to_status(ctrlcmd::QXTOB_Param_SetF32(ConnectNo, param::kBacklash, axis, backlash));
    }
    TOB_CALL_LOG(status, "tob_set_backlash_unit:ConnectNo:%d,axis:%d,backlash:%f", ConnectNo, axis, backlash);
    return status;
}

MH_API uint16_t tob_set_backlash_unit(uint16_t ConnectNo, uint16_t axis, double backlash) {
    return set_backlash_unit(ConnectNo, axis, backlash);
}

uint16_t get_backlash_unit(uint16_t ConnectNo, uint16_t axis, double* backlash) {
    // Stays kOk when the read on a controller axis fails, so a caller can notice that only by an
    // output that did not change.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (const auto ext = extension_axis_of(ConnectNo, axis)) {
        status = ctrlcmd::ext_get_backlash(ConnectNo, *ext, backlash);
    } else if (backlash != nullptr) {
        // A failed read leaves the output as it was.
        float value = 0;
        // The destination is a float because the setter writes this parameter as f32. Widening it
        // to double shows the f32 rounding: a backlash set to 0.1 reads back as about
        // 0.1000000015.
        if (ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kBacklash, axis, &value) == kOk) *backlash = value;
    }
    TOB_CALL_LOG(status, "tob_get_backlash_unit:ConnectNo:%d,axis:%d,backlash:%f", ConnectNo, axis, logged(backlash));
    return status;
}

MH_API uint16_t tob_get_backlash_unit(uint16_t ConnectNo, uint16_t axis, double* backlash) {
    return get_backlash_unit(ConnectNo, axis, backlash);
}

}  // namespace mh::ctrlapi
