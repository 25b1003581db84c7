// Features that guard or correct axis motion: the host's in-position check, the controller's
// comparison of pulses and encoder counts and its action on a mismatch, leadscrew tables,
// interpolation compensation, extended position readings, a position range limit, the modulo
// speed profile, tangential following, a delayed output reversal and a point move with an
// external soft start.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/out_values.h"
#include "controller_commands/axis_config.h"
#include "link/log.h"
#include "motionhost/tob.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "wire/status.h"

namespace mh::ctrlapi {

namespace {

// Limits when a new poll may start, not the total duration: the elapsed time is tested before each
// read, so the last read can finish after the window has closed.
constexpr uint32_t kCheckWindowMs = 100;
// Mode 1 compares the encoder with the target. Any other mode value, not just 0, compares the
// commanded position.
constexpr uint16_t kCheckEncoder = 1;
// Keeps failures apart from states in a single return value: kBadArgument, which is 2, comes back
// as 10002, while a successful check returns the controller's state unchanged.
constexpr uint16_t kCountErrorBase = 10000;
constexpr double kUnreadCompensation = -0.001;

// The connection number is tested first because controller_info is looked up with it. Callers rely
// on this test before they index the per-axis arrays with axis.
bool axis_known(uint16_t connect_no, uint16_t axis) {
    return connect_no_valid(connect_no) && axis < controller_info(connect_no).m_wTotalAxes;
}

// The busy flag of one axis's in-position check, taken for as long as this object lives.
class CheckPosClaim {
public:
    // The exchange sets the flag and reads its old value in one atomic step, so of two threads
    // arriving together only one sees 0 and holds the claim. flag_ must stay declared before
    // held_, since members are initialised in declaration order and held_ uses it.
    explicit CheckPosClaim(uint8_t& flag) : flag_(flag), held_(flag_.exchange(1) == 0) {}
    ~CheckPosClaim() {
        // Only the holder clears the flag. If a claim that lost the race cleared it too, a third
        // caller could start while the first check is still running.
        if (held_) flag_.store(0);
    }
    // A copy would carry held_ along and clear the flag a second time, possibly while another
    // check owns it.
    CheckPosClaim(const CheckPosClaim&) = delete;
    CheckPosClaim& operator=(const CheckPosClaim&) = delete;
    bool held() const { return held_; }

private:
    // Refers to a plain byte in the controller's info. While a check may be running, that byte
    // must be accessed through atomic_ref only, and it must outlive the claim.
    std::atomic_ref<uint8_t> flag_;
    bool held_;
};

// One comparison in whole units: the position through the factor, the target and the band,
// each truncated to 32 bits. A position that does not fit counts as out of band.
bool within_band(double target, double position, double factor, double band) {
    // Truncation comes before the subtraction and again after it. Target 1000.5, position 498.9
    // and factor 2 give 997.8, so p is 997; the difference 3.5 becomes 3. A band of 3.9 counts as
    // 3 and accepts it, a band of 2.9 counts as 2 and does not.
    int32_t p = 0;
    if (!platform::checked_trunc<int32_t>(position * factor, &p)) return false;
    // not sent: a comparison on the host
    const int64_t d = platform::saturating_trunc<int32_t>(target - p);
    // not sent: a comparison on the host
    const int64_t b = platform::saturating_trunc<int32_t>(band);
    // The operands are 64 bits wide so that the magnitude of the lowest 32-bit value, 2147483648,
    // can be represented. The sign of the band has no effect: -5 accepts the same distances as 5.
    return std::llabs(d) <= std::llabs(b);
}

// A signed 32-bit thousandths parameter in units; -0.001 when the read fails.
double signed_thousandths(uint16_t connect_no, uint16_t id, uint16_t axis) {
    // A raw value of 1500 reads as 1.5. The failure value -1 is set again after a failed read, so
    // the result does not depend on what the command left in v.
    int32_t v = -1;
    if (ctrlcmd::QXTOB_Param_Get32(connect_no, id, axis, &v) != kOk) v = -1;
    return static_cast<double>(v) / 1000.0;
}

}  // namespace

namespace param = param;
using mh::platform::checked_trunc;

// --- in-position check on the host (not logged) --------------------------------------------------

MH_API uint16_t tob_set_factor_error_unit(uint16_t ConnectNo, uint16_t axis, double factor, double error) {
    if (!axis_known(ConnectNo, axis)) return kNotOpen;
    // Infinite and NaN values are stopped here because within_band later multiplies by the factor
    // and truncates the band without testing them again.
    if (!all_finite({factor, error})) return kBadArgument;
    ControllerInfo& info = controller_info(ConnectNo);
    // Both values stay on the host; nothing is sent to the controller. check_done_pos picks them
    // up at its next start, the factor only in encoder mode.
    info.m_adFactor[axis] = factor;
    info.m_adErrorBand[axis] = error;
    return kOk;
}

MH_API uint16_t tob_get_factor_error_unit(uint16_t ConnectNo, uint16_t axis, double* factor, double* error) {
    if (!axis_known(ConnectNo, axis)) return kNotOpen;
    if (!all_given(factor, error)) return kBadArgument;
    const ControllerInfo& info = controller_info(ConnectNo);
    *factor = info.m_adFactor[axis];
    *error = info.m_adErrorBand[axis];
    return kOk;
}

// Returns 1 once the position is within the band. Unknown axis, check already running, failed read
// and elapsed window all give 0, so a caller cannot tell them apart from the result.
uint16_t check_done_pos(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    if (!axis_known(ConnectNo, axis)) return 0;
    ControllerInfo& info = controller_info(ConnectNo);
    // A second check of the same axis while one runs answers 0 at once.
    const CheckPosClaim claim(info.m_abCheckPosBusy[axis]);
    if (!claim.held()) return 0;
    // Band and factor are copied before polling starts, so a tob_set_factor_error_unit call made
    // during the window affects the next check, not this one.
    const double band = info.m_adErrorBand[axis];
    // The factor brings encoder readings to the scale of the target: with factor 2, an encoder
    // reading of 500 matches a target of 1000. The commanded position is compared as it is.
    const double factor = mode == kCheckEncoder ? info.m_adFactor[axis] : 1.0;
    // The target is read once. If it changes while the loop runs, the check still measures against
    // the old one.
    double target = 0;
    if (get_target_position_unit(ConnectNo, axis, &target) != kOk) return 0;
    // With a 32-bit tick count the unsigned difference stays right when the counter wraps: a start
    // of 0xFFFFFFF0 and a reading of 0x20 give 48 elapsed. Comparing against start + 100 would
    // fail there.
    const uint32_t start = mh::platform::tick_count();
    while (mh::platform::tick_count() - start < kCheckWindowMs) {
        double position = 0;
        // The loop has no sleep; each pass is paced by this read alone. Both readers go through
        // their own TOB_CALL_LOG, so polling can add log lines although the check itself writes
        // none.
        const uint16_t read = mode == kCheckEncoder ? get_encoder_unit(ConnectNo, axis, &position)
                                                    : get_position_unit(ConnectNo, axis, &position);
        // A failed read ends the check at once and is not retried in the time left.
        if (read != kOk) return 0;
        if (within_band(target, position, factor, band)) return 1;
    }
    return 0;
}

MH_API uint16_t tob_check_done_pos(uint16_t ConnectNo, uint16_t axis, uint16_t mode) {
    return check_done_pos(ConnectNo, axis, mode);
}

// Differs from tob_check_done_pos with mode 0 only in its answer to a bad connection number:
// kNotOpen here, 0 there. An axis beyond the controller's total still gives 0.
MH_API uint16_t tob_check_success_pulse(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return check_done_pos(ConnectNo, axis, 0);
}

// The same connection number rule as the pulse form, but the reading is scaled by the factor set
// with tob_set_factor_error_unit.
MH_API uint16_t tob_check_success_encoder(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return check_done_pos(ConnectNo, axis, kCheckEncoder);
}

// --- pulse and encoder count error ---------------------------------------------------------------

MH_API uint16_t tob_set_pulse_encoder_count_error_unit(uint16_t ConnectNo, uint16_t axis, double error) {
    // Every branch sets status instead of returning, so that refused calls also reach the log test
    // below.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!std::isfinite(error)) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Param_SetF32(ConnectNo, param::kPulseEncoderCountError, axis, error));
    }
    // This call writes its own line shape, without source and line number.
    if (call_log_wanted(status))
        mh::link::write_controller_log("tob_set_pulse_encoder_count_error_unit(ConnectNo=%d,axis=%d,error=%f)=%d\n",
                                       ConnectNo, axis, error, status);
    return status;
}

MH_API uint16_t tob_get_pulse_encoder_count_error_unit(uint16_t ConnectNo, uint16_t axis, double* error) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(error)) return kBadArgument;
    // Has to be a float: Get32 fills four raw bytes, and the setter stored this parameter as a
    // 32-bit float. An integer here would receive the bit pattern. A value such as 0.1 therefore
    // returns with float precision only.
    float value = 0;
    // When the read fails, *error keeps what the caller had in it and the call still answers kOk.
    // The status alone does not show that a value arrived.
    if (ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kPulseEncoderCountError, axis, &value) == kOk && error != nullptr)
        *error = value;
    return kOk;
}

MH_API uint16_t tob_check_pulse_encoder_count_error_unit(uint16_t ConnectNo, uint16_t axis, double* pulse_error,
                                                         double* encoder_error) {
    // A bad connection number answers plain 0, outside the 10000 range used by the other failures
    // of this call.
    if (!connect_no_valid(ConnectNo)) return 0;
    // A null output is a refusal in the form of the other failures: 10000 + 2.
    if (!all_given(pulse_error, encoder_error)) return kCountErrorBase + kBadArgument;
    uint16_t state = 0;
    const int32_t status =
        ctrlcmd::QXTOB_Axis_CheckEncoderCountError(ConnectNo, axis, &state, pulse_error, encoder_error);
    // Moving the status above 10000 keeps it from being taken for a state, which the line below
    // returns without an offset.
    if (status != kOk)
        return mh::wire::offset_status(kCountErrorBase, static_cast<uint32_t>(status));  // not sent: a status
    return state;
}

// There is no axis argument, and the getter likewise returns one mode and one action for the
// connection.
MH_API uint16_t tob_set_encoder_count_error_action_config(uint16_t ConnectNo, uint16_t mode, uint16_t action) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Axis_SetEncoderCountErrorAction(ConnectNo, mode, action));
}

MH_API uint16_t tob_get_encoder_count_error_action_config(uint16_t ConnectNo, uint16_t* mode, uint16_t* action) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(mode, action)) return kBadArgument;
    // The reply carries bytes, which are widened to the caller's 16-bit outputs. Starting from 0
    // is what makes a failed command deliver zeros.
    uint8_t m = 0, a = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Axis_GetEncoderCountErrorAction(ConnectNo, &m, &a));
    if (status == kShortReply) return status;  // a short reply leaves the caller's values
    if (mode != nullptr) *mode = m;            // zeros when the command failed
    if (action != nullptr) *action = a;
    return status;
}

// --- leadscrew compensation (not logged) ---------------------------------------------------------

MH_API uint16_t tob_enable_leadscrew_comp(uint16_t ConnectNo, uint16_t axis, uint16_t enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The switch must fit in a byte: set_param_byte answers kBadArgument for 256 and above and
    // sends nothing.
    return to_status(set_param_byte(ConnectNo, param::kLeadscrewCompEnable, axis, enable));
}

MH_API uint16_t tob_set_leadscrew_comp_config_unit(uint16_t ConnectNo, uint16_t axis, uint16_t n, double startpos,
                                                   double lenpos, const double* pCompPos, const double* pCompNeg) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The count is limited before the tables are touched, because the range test further down
    // reads n values from each of them.
    if (!all_finite({startpos, lenpos}) || n > ctrlcmd::kMaxLeadscrewValues) return kBadArgument;
    // Null tables are accepted only together with a count of 0, where no element is read.
    if (n != 0 && (pCompPos == nullptr || pCompNeg == nullptr)) return kBadArgument;
    // Both tables travel as f32: a value beyond that range refuses the call before the first is sent.
    if (!ctrlcmd::all_fit_f32(pCompPos, n) || !ctrlcmd::all_fit_f32(pCompNeg, n)) return kBadArgument;
    // The tables go out as two commands, positive first. If the negative one fails, the positive
    // one has already been accepted, so a failure status does not mean that the controller is
    // unchanged.
    uint16_t status =
        to_status(ctrlcmd::QXTOB_Axis_SetLeadscrewPositive(ConnectNo, axis, n, startpos, lenpos, pCompPos));
    if (status == kOk)
        status = to_status(ctrlcmd::QXTOB_Axis_SetLeadscrewNegative(ConnectNo, axis, n, startpos, lenpos, pCompNeg));
    return status;
}

// n is purely an output and no capacity is passed in, so each of the caller's tables needs room
// for kMaxLeadscrewValues values.
MH_API uint16_t tob_get_leadscrew_comp_config_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* n, double* startpos,
                                                   double* lenpos, double* pCompPos, double* pCompNeg) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(n, startpos, lenpos, pCompPos, pCompNeg)) return kBadArgument;
    // Both tables are read into the host's own copies first: a call whose second read fails
    // writes none of the caller's outputs. The negative table's count, start and length stand.
    struct Table {
        uint16_t n = 0;
        double start = 0, length = 0;
        std::array<double, ctrlcmd::kMaxLeadscrewValues> values{};
        // The count comes from the controller's reply. Limiting it to the array size keeps the
        // copies below from reading past the end of values.
        size_t stored() const { return std::min<size_t>(n, values.size()); }
    };
    Table pos, neg;
    uint16_t status = to_status(
        ctrlcmd::QXTOB_Axis_GetLeadscrewPositive(ConnectNo, axis, &pos.n, &pos.start, &pos.length, pos.values.data()));
    if (status == kOk)
        status = to_status(ctrlcmd::QXTOB_Axis_GetLeadscrewNegative(ConnectNo, axis, &neg.n, &neg.start, &neg.length,
                                                                    neg.values.data()));
    if (status != kOk) return status;
    // Each table is copied by its own count. With 5 positive and 3 negative values, five and three
    // entries are written, and *n reports 3.
    std::copy_n(pos.values.begin(), pos.stored(), pCompPos);
    std::copy_n(neg.values.begin(), neg.stored(), pCompNeg);
    *n = neg.n;
    *startpos = neg.start;
    *lenpos = neg.length;
    return kOk;
}

// --- interpolation compensation ------------------------------------------------------------------

MH_API uint16_t tob_set_interp_compensation(uint16_t ConnectNo, uint16_t axis, double comp_value, double comp_time) {
    uint16_t status;
    // Both parameters travel as whole thousandths: 1.2345 is sent as 1234. Both are converted
    // before either is sent, so a time that does not fit also keeps the value from being sent.
    int32_t value = 0, time = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!checked_trunc<int32_t>(comp_value * 1000.0, &value) ||
               !checked_trunc<int32_t>(comp_time * 1000.0, &time)) {
        status = kBadArgument;
    } else {
        int32_t s = ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kInterpCompValue, axis, &value);
        // The time is sent only after the value was accepted; if it fails, the new value is
        // already in place beside the old time.
        if (s == kOk) s = ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kInterpCompTime, axis, &time);
        status = to_status(s);
    }
    // This call writes its own line shape, without source and line number.
    if (call_log_wanted(status))
        mh::link::write_controller_log(
            "tob_set_interp_compensation(ConnectNo=%d,axis=%d,comp_value=%f,comp_time=%f)=%d\n", ConnectNo, axis,
            comp_value, comp_time, status);
    return status;
}

MH_API uint16_t tob_get_interp_compensation(uint16_t ConnectNo, uint16_t axis, double* comp_value, double* comp_time) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(comp_value, comp_time)) return kBadArgument;
    // The two reads are independent and their failures do not reach the status: a failed one shows
    // as -0.001 while the call answers kOk.
    if (comp_value != nullptr) *comp_value = signed_thousandths(ConnectNo, param::kInterpCompValue, axis);
    if (comp_time != nullptr) *comp_time = signed_thousandths(ConnectNo, param::kInterpCompTime, axis);
    return kOk;
}

// --- extended position and encoder (not logged) --------------------------------------------------

namespace {
uint16_t read_ex_unit(uint16_t connect_no, uint16_t axis, const ctrlcmd::RowCommand<int32_t(uint16_t, double*)>& read,
                      double* out) {
    // Unknown connections and axes answer 0 here, not kNotOpen, and out is left untouched.
    if (!axis_known(connect_no, axis) || controller_info(connect_no).m_wTotalAxes > kMaxAxes) return 0;
    double v = 0;
    const uint16_t status = to_status(read(connect_no, axis, &v));
    if (status == kOk && out != nullptr) *out = v;
    return status;
}
}  // namespace

MH_API uint16_t tob_get_position_ex_unit(uint16_t ConnectNo, uint16_t axis, double* position) {
    // A null pointer is refused only on a valid connection. With a bad connection number the call
    // passes on to read_ex_unit and gets its 0, whatever the pointer is.
    if (connect_no_valid(ConnectNo) && !all_given(position)) return kBadArgument;
    return read_ex_unit(ConnectNo, axis, ctrlcmd::QXTOB_Axis_GetPositionExUnit, position);
}

MH_API uint16_t tob_get_encoder_ex_unit(uint16_t ConnectNo, uint16_t axis, double* encoder) {
    if (connect_no_valid(ConnectNo) && !all_given(encoder)) return kBadArgument;
    return read_ex_unit(ConnectNo, axis, ctrlcmd::QXTOB_Axis_GetEncoderExUnit, encoder);
}

// --- position range limit and modulo profile -----------------------------------------------------

MH_API uint16_t tob_set_position_range_limit(uint16_t ConnectNo, uint16_t Axis, uint16_t enable) {
    // An enable value that does not fit in a byte, such as 300, is refused by set_param_byte with
    // kBadArgument and is still logged.
    const uint16_t status = !connect_no_valid(ConnectNo)
                                ? kNotOpen
                                : to_status(set_param_byte(ConnectNo, param::kPositionRangeLimit, Axis, enable));
    TOB_CALL_LOG(status, "tob_set_position_range_limit:ConnectNo:%d,Axis:%d,enable:%d", ConnectNo, Axis, enable);
    return status;
}

MH_API uint16_t tob_get_position_range_limit(uint16_t ConnectNo, uint16_t Axis, uint16_t* enable) {
    // Stays kOk even when the parameter cannot be read: param_low_byte then supplies kUnreadByte,
    // and that is what *enable receives.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_given(enable)) status = kBadArgument;
    else if (enable != nullptr) *enable = param_low_byte(ConnectNo, param::kPositionRangeLimit, Axis);
    // Logged only where every call is logged, a refused call too.
    if (every_call_logged())
        TOB_CALL_LOG(status, "tob_get_position_range_limit:ConnectNo:%d,Axis:%d,enable:%d", ConnectNo, Axis,
                     logged(enable));
    return status;
}

MH_API uint16_t tob_set_modulo_profile(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double Modulo_Vel) {
    // The speed must be finite even when enable is 0, since both are passed in the same command.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(Modulo_Vel)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Axis_SetModuloProfile(ConnectNo, axis, enable, Modulo_Vel));
    TOB_CALL_LOG(status, "tob_set_modulo_profile:ConnectNo:%d,axis:%d,enable:%d,Modulo_Vel:%f", ConnectNo, axis, enable,
                 Modulo_Vel);
    return status;
}

MH_API uint16_t tob_get_modulo_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, double* Modulo_Vel) {
    uint16_t status;
    int32_t en = 0;
    double vel = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_given(enable, Modulo_Vel)) {
        status = kBadArgument;
    } else {
        // Read into locals first, so a failed command leaves both of the caller's outputs as they
        // were.
        status = to_status(ctrlcmd::QXTOB_Axis_GetModuloProfile(ConnectNo, axis, &en, &vel));
        if (status == kOk) {
            // not sent: a value read from the reply, handed to the caller
            if (enable != nullptr) *enable = static_cast<uint16_t>(en);
            if (Modulo_Vel != nullptr) *Modulo_Vel = vel;
        }
    }
    // Logged after the outputs are written, so on success the line shows the values just read.
    TOB_CALL_LOG(status, "tob_get_modulo_profile:ConnectNo:%d,axis:%d,enable:%d,Modulo_Vel:%f", ConnectNo, axis,
                 logged(enable), logged(Modulo_Vel));
    return status;
}

// --- tangential following (not logged) -----------------------------------------------------------

MH_API uint16_t tob_set_tangent_follow(uint16_t ConnectNo, uint16_t crd, uint16_t axis, uint8_t follow_mode,
                                       uint8_t dir, double angle) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!std::isfinite(angle)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Motion_SetTangentFollow(ConnectNo, crd, axis, follow_mode, dir, angle));
}

MH_API uint16_t tob_get_tangent_follow_param(uint16_t ConnectNo, uint16_t crd, uint16_t* axis, uint16_t* follow_mode,
                                             uint16_t* dir, double* angle) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(axis, follow_mode, dir, angle)) return kBadArgument;
    // The command delivers bytes while the caller's outputs are 16 bits wide, so the locals are
    // needed for the widening as well as for holding results back until the status is known.
    uint8_t a = 0, m = 0, d = 0;
    double v = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Motion_GetTangentFollow(ConnectNo, crd, &a, &m, &d, &v));
    // Unlike the encoder count error getter, a failure here writes no zeros; all four outputs keep
    // their old contents.
    if (status != kOk) return status;
    if (axis != nullptr) *axis = a;
    if (follow_mode != nullptr) *follow_mode = m;
    if (dir != nullptr) *dir = d;
    if (angle != nullptr) *angle = v;
    return kOk;
}

MH_API uint16_t tob_disable_follow_move(uint16_t ConnectNo, uint16_t follow) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Motion_DisableFollowMove(ConnectNo, follow));
}

// --- delayed output reversal and the soft-start point move -----------------------------------------

MH_API uint16_t tob_set_outbit_delay_reverse(uint16_t ConnectNo, uint16_t channel, uint16_t outbit, uint16_t outlevel,
                                             double outtime, uint16_t outmode, uint16_t outlevel2, uint16_t outmode2,
                                             double outtime2) {
    uint16_t status;
    // Times are given in seconds and sent as whole milliseconds, with the fraction dropped: 0.0015
    // becomes 1 and 0.0004 becomes 0. Note the argument order: the first group is level, time,
    // mode, the second level, mode, time.
    int32_t ms = 0, ms2 = 0;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!checked_trunc<int32_t>(outtime * 1000.0, &ms) || !checked_trunc<int32_t>(outtime2 * 1000.0, &ms2))
        status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_Io_SetOutbitDelayReverse(ConnectNo, channel, outbit, outlevel, ms, outmode,
                                                                   outlevel2, outmode2, ms2));
    // The line shows the times in seconds as the caller gave them, not the truncated milliseconds
    // that were sent.
    TOB_CALL_LOG(status,
                 "tob_set_outbit_delay_reverse:ConnectNo:%d,channel:%d,outbit:%d,outlevel:%d,outtime:%f,outmode:%d,"
                 "outlevel2:%d,outmode2:%d,outtime2:%f",
                 ConnectNo, channel, outbit, outlevel, outtime, outmode, outlevel2, outmode2, outtime2);
    return status;
}

namespace {
// Command 269; no check-done gate, no axis range check and no extension redirect.
uint16_t softstart_move(uint16_t connect_no, uint16_t axis, double MidPos, double TargetPos, double start_Vel,
                        double Max_Vel, double stop_Vel, double delay_time, double Max_Vel2, double stop_vel2,
                        double acc_time, double dec_time, double smooth_time, uint16_t posi_mode) {
    // Writes no log line itself; each exported form logs the returned status under its own name.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The product is tested separately because a finite delay can still overflow: 1e306 passes the
    // first test, but times 1000 it is infinite.
    if (!all_finite({MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_time, Max_Vel2, stop_vel2, acc_time,
                     dec_time, smooth_time}) ||
        !std::isfinite(delay_time * 1000.0))
        return kBadArgument;  // the delay travels in milliseconds
    // The delay stays a double, so 0.0125 s goes out as 12.5 ms without truncation. posi_mode
    // moves from last place to third, ahead of the positions.
    return to_status(ctrlcmd::QXTOB_Motion_PmoveExternSoftStart(connect_no, axis, posi_mode, MidPos, TargetPos,
                                                                start_Vel, Max_Vel, stop_Vel, delay_time * 1000.0,
                                                                Max_Vel2, stop_vel2, acc_time, dec_time, smooth_time));
}
}  // namespace

MH_API uint16_t tob_pmove_extern_softstart_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                                double start_Vel, double Max_Vel, double stop_Vel, double delay_time,
                                                double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                                double smooth_time, uint16_t posi_mode) {
    // Eleven neighbouring arguments are all doubles, so a swapped pair would compile without
    // complaint. Keep this order in step with softstart_move.
    const uint16_t status = softstart_move(ConnectNo, axis, MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_time,
                                           Max_Vel2, stop_vel2, acc_time, dec_time, smooth_time, posi_mode);
    TOB_CALL_LOG(status,
                 "tob_pmove_extern_softstart_unit:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,start_Vel:%f,Max_Vel:%f,"
                 "stop_Vel:%f,delay_time:%f,Max_Vel2:%f,stop_vel2:%f,acc_time:%f,dec_time:%f,smooth_time:%f,"
                 "posi_mode:%d",
                 ConnectNo, axis, MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_time, Max_Vel2, stop_vel2,
                 acc_time, dec_time, smooth_time, posi_mode);
    return status;
}

MH_API uint16_t tob_t_pmove_extern_softstart_unit(uint16_t ConnectNo, uint16_t axis, double MidPos, double TargetPos,
                                                  double start_Vel, double Max_Vel, double stop_Vel, double delay_time,
                                                  double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                                  uint16_t posi_mode) {
    // Sends the same command as the form above with the smoothing time fixed at 0.0; the log line
    // therefore leaves that value out.
    const uint16_t status = softstart_move(ConnectNo, axis, MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_time,
                                           Max_Vel2, stop_vel2, acc_time, dec_time, 0.0, posi_mode);
    TOB_CALL_LOG(status,
                 "tob_t_pmove_extern_softstart_unit:ConnectNo:%d,axis:%d,MidPos:%f,TargetPos:%f,start_Vel:%f,"
                 "Max_Vel:%f,stop_Vel:%f,delay_time:%f,Max_Vel2:%f,stop_vel2:%f,acc_time:%f,dec_time:%f,posi_mode:%d",
                 ConnectNo, axis, MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_time, Max_Vel2, stop_vel2,
                 acc_time, dec_time, posi_mode);
    return status;
}

}  // namespace mh::ctrlapi
