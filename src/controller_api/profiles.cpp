// Speed profiles of axes and coordinate systems, their limits, the look-ahead of continuous
// lists, speed readers, and changes of speed or target during a move.
//
// A profile travels as five f64 on controllers with the profile feature, else as five f32; a
// controller that answers 17 to the f32 command takes the values as separate parameters in
// thousandths (times in milliseconds), with the axis or coordinate system in the index's low
// bits and a selector in its high bits.
#include <algorithm>
#include <cmath>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/extension.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_api/out_values.h"
#include "controller_commands/axis_config.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// The running speed the fallback and the acceleration setter clamp to, and where they start.
constexpr double kSpeedClampAbove = 4294967.0;
// Chosen so that the clamped speed fits the 32-bit parameter: 4000000 in thousandths is
// 4000000000, below the limit of 4294967295. The threshold itself, 4294967, gives 4294967000 and
// fits as well.
constexpr double kSpeedClamp = 4000000.0;
// Written to the plan mode parameter of an axis by the sine move, just before the move is started.
constexpr uint32_t kPlanModeSine = 1;
// The point-to-point modes the sine move passes on: 0 relative, 1 absolute.

// One of the four profiles: its commands and what its index and acceleration values mean.
struct ProfileKind {
    // Passed to the speed profile commands to select which of the four profiles they set or read.
    ctrlcmd::SpeedProfile profile;
    // True when the index is a coordinate system. It turns on the coordinate check and the pack
    // and host FIFO routes, and turns off the extension axis route and the busy gate.
    bool vector;
    bool acc;  // accelerations instead of times
};
// The flags must agree with the profile in the first field: the command uses that one, while the
// checks, the clamping and the parameter fallback go by the flags.
constexpr ProfileKind kAxisTimes{ctrlcmd::SpeedProfile::kAxisTimes, false, false};
constexpr ProfileKind kAxisAcc{ctrlcmd::SpeedProfile::kAxisAcc, false, true};
constexpr ProfileKind kVectorTimes{ctrlcmd::SpeedProfile::kVectorTimes, true, false};
constexpr ProfileKind kVectorAcc{ctrlcmd::SpeedProfile::kVectorAcc, true, true};

// Values in wire order: start, running, acceleration, deceleration, stop speed.
using Profile = double[ctrlcmd::kProfileValues];
// The order is that of the wire and of the arrays built by the exports. Other code also relies on
// kDec following kAcc directly, because it reaches the pair as kAcc + i.
enum : size_t { kMin, kMax, kAcc, kDec, kStop };

// Running speed above 4294967 becomes 4000000; start and stop speeds above it are lowered.
void clamp_profile(Profile& v) {
    // The running speed goes first because the other two are compared with the result. With a
    // running speed of 5000000 and a start speed of 4500000, both end at 4000000. A start speed of
    // 50 with a running speed of 20 is lowered to 20.
    if (v[kMax] > kSpeedClampAbove) v[kMax] = kSpeedClamp;
    if (v[kMin] > v[kMax]) v[kMin] = v[kMax];
    if (v[kStop] > v[kMax]) v[kStop] = v[kMax];
}

// The parameter index of a profile value: speeds by the plain index, accelerations with their
// selector.
uint16_t profile_index(const ProfileKind& k, uint16_t index, bool acceleration_value) {
    // The acceleration selector is used when the value is an acceleration slot and the profile
    // really holds accelerations. A time profile therefore stores its two times under the same
    // index as its speeds.
    if (k.vector)
        return wire::low_bits<16>(index | (acceleration_value && k.acc ? param::kIndexVectorAcc : param::kIndexVector));
    return wire::low_bits<16>(index | (acceleration_value && k.acc ? param::kIndexAcc : 0));
}

// The fallback values in thousandths: speeds and times as u32, accelerations as u64.
struct ProfileParams {
    // The order here is that of the parameter writes and differs from the wire order, where the
    // stop speed comes last after the two accelerations.
    uint32_t speed[3] = {};  // start, running, stop
    uint64_t acc[2] = {};    // acceleration and deceleration (time in ms when 32-bit)
};
// Converts everything before anything is written. A false result may leave out partly filled, so
// the caller must not use it then.
bool profile_params_of(const ProfileKind& k, const Profile& v, ProfileParams* out) {
    const double speeds[3] = {v[kMin], v[kMax], v[kStop]};
    // Signs are dropped and fractions of a thousandth cut: -1.5 gives 1500. Clamping bounds the
    // speeds from above but not from below, so a start speed of -5000000 still fails here.
    for (size_t i = 0; i < 3; ++i)
        if (!platform::checked_trunc<uint32_t>(std::fabs(speeds[i]) * 1000.0, &out->speed[i])) return false;
    for (size_t i = 0; i < 2; ++i) {
        // Times in seconds become milliseconds by the same factor: 0.25 gives 250. Accelerations
        // become thousandths.
        const double x = std::fabs(v[kAcc + i]) * 1000.0;
        uint32_t t = 0;
        if (k.acc ? !platform::checked_trunc<uint64_t>(x, &out->acc[i]) : !platform::checked_trunc<uint32_t>(x, &t))
            return false;
        // Times are range-checked as 32-bit values and then widened into the shared slot. That is
        // what makes the narrowing cast at the time of writing lossless.
        if (!k.acc) out->acc[i] = t;
    }
    return true;
}

// Parameters 45, 5, 62, 3, 4, each after the previous succeeded.
int32_t write_profile_params(uint16_t c, const ProfileKind& k, uint16_t index, const ProfileParams& p) {
    // Speeds and accelerations may need different selector bits, so two indexes are prepared from
    // the one axis or coordinate system number.
    const uint16_t speed_index = profile_index(k, index, false);
    const uint16_t acc_index = profile_index(k, index, true);
    // A failure stops the sequence and its status is returned, but parameters already written are
    // not taken back; the controller can then hold a mix of old and new values.
    int32_t status = set_param_u32(c, param::kStartSpeed, speed_index, p.speed[0]);
    if (status == kOk) status = set_param_u32(c, param::kMaxSpeed, speed_index, p.speed[1]);
    if (status == kOk) status = set_param_u32(c, param::kStopSpeed, speed_index, p.speed[2]);
    for (size_t i = 0; i < 2 && status == kOk; ++i) {
        const uint16_t id = i == 0 ? param::kAccel : param::kDecel;
        // Accelerations need the 64-bit command, times go through the 32-bit one. The reader must
        // make the same choice of width, or it would read the values wrongly.
        if (k.acc) status = ctrlcmd::QXTOB_Param_Set64(c, id, acc_index, &p.acc[i]);
        else status = set_param_u32(c, id, acc_index, static_cast<uint32_t>(p.acc[i]));
    }
    return status;
}

// Steps 4 to 7 of a profile setter, once the checks, routes and gate have passed.
uint16_t send_profile(uint16_t c, const ProfileKind& k, uint16_t index, Profile& v) {
    if (!k.vector) {
        // An extension axis takes the values through its own call, whose result is returned as it
        // is, without to_status. Coordinate systems skip this test, because their index is not an
        // axis number.
        if (const auto ext = extension_axis_of(c, index))
            return ctrlcmd::ext_set_profile(c, *ext, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop]);
    }
    // On a controller with the feature the f64 answer is final. The parameter fallback further
    // down belongs to the f32 form alone.
    if (feature_present(controller_info(c).m_nProfileLevel))
        return to_status(ctrlcmd::QXTOB_Axis_SetSpeedProfile(c, k.profile, index, v, true));
    const int32_t status = ctrlcmd::QXTOB_Axis_SetSpeedProfile(c, k.profile, index, v, false);
    // Just the answer for an unknown command leads on to the fallback. Other failures are
    // returned, so a profile the controller refused is not tried again as separate parameters.
    if (status != ctrlcmd::kUnknownCommand) return to_status(status);
    // The controller lacks the command: the clamped values as parameters, when every one of
    // them fits its parameter (else 2, and no parameter is written).
    clamp_profile(v);
    // The conversion of all five values comes before the first write, so a value out of range
    // cannot leave a half-written profile. Clamping has already changed v, and the exports log v
    // afterwards.
    ProfileParams params;
    if (!profile_params_of(k, v, &params)) return kBadArgument;
    return to_status(write_profile_params(c, k, index, params));
}

uint16_t set_profile(uint16_t c, const ProfileKind& k, uint16_t index, Profile& v) {
    // Comes first because the coordinate check and the controller information below are looked up
    // by the connection number.
    if (!connect_no_valid(c)) return kNotOpen;
    if (k.vector && !crd_ok(c, index)) return kBadArgument;
    // Must precede the comparisons that follow, since NaN compares false and would slip past both
    // the test for a positive running speed and the clamping.
    if (!all_finite({v[0], v[1], v[2], v[3], v[4]})) return kBadArgument;
    // The pack buffer takes the time profile only; the acceleration profile goes on past it.
    if (k.vector && !k.acc && packing(c))
        return to_status(ctrlcmd::QXTOB_Pack_SetVectorProfile(c, index, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop]));
    // Reached by both vector kinds, the time kind only when no pack is open. The last argument
    // tells the FIFO call whether the two middle values are accelerations (1) or times (0).
    if (k.vector && host_fifo_on(c, index))
        return set_vector_profile_unit_fifo(c, index, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop], k.acc ? 1 : 0);
    // Zero and negative running speeds are refused here, after the pack and FIFO routes have
    // returned; those routes pass the speed on without this test.
    if (v[kMax] <= 0) return kBadArgument;
    if (!k.vector) {
        // The f32 forms (an extension axis, a controller without the profile level) take no value
        // beyond the f32 range: refused before the gate asks anything.
        Profile sent = {v[0], v[1], v[2], v[3], v[4]};
        // The copy is clamped the way v will be before sending, so the f32 test judges the values
        // that would really travel. v itself stays as given, and a call refused here or by the
        // gate logs the caller's own numbers.
        if (k.acc) clamp_profile(sent);
        const bool f32_form = extension_axis_of(c, index) || !feature_present(controller_info(c).m_nProfileLevel);
        if (f32_form && !ctrlcmd::all_fit_f32({sent[0], sent[1], sent[2], sent[3], sent[4]})) return kBadArgument;
        // The gate comes after the value checks and applies to axes alone. Its status is returned
        // unchanged, and nothing has been sent or written at that point.
        const uint16_t gate = check_done_gate(c, index, kAxisBusy);
        if (gate != kOk) return gate;
    }
    // Clamps before any form of the axis acceleration command, f64 included. The other three kinds
    // are clamped only in the parameter fallback.
    if (k.acc && !k.vector) clamp_profile(v);
    return send_profile(c, k, index, v);
}

// The fallback read of one value: 32-bit thousandths, or 64-bit thousandths for an
// acceleration value; a failed read delivers 4294967.295 either way.
double read_profile_param(uint16_t c, uint16_t id, uint16_t index, bool wide) {
    // The 64-bit read returns its value directly, without a status to test here, unlike the 32-bit
    // read below.
    if (wide) return static_cast<double>(ctrlcmd::QXTOB_Param_Get64(c, id, index)) / 1000.0;
    uint32_t value = 0;
    return ctrlcmd::QXTOB_Param_Get32(c, id, index, &value) == kOk ? value / 1000.0 : kUnreadThousandths;
}

// The five output pointers come as an array in wire order, so the enum that indexes values also
// indexes outputs. On the controller route a null entry means the value is not wanted.
uint16_t get_profile(uint16_t c, const ProfileKind& k, uint16_t index, double* const (&out)[ctrlcmd::kProfileValues]) {
    if (!connect_no_valid(c)) return kNotOpen;
    if (k.vector && !crd_ok(c, index)) return kBadArgument;
    if (!k.vector) {
        if (const auto ext = extension_axis_of(c, index)) {
            // Extension axes offer the time profile alone, so the acceleration kind is refused
            // before the call.
            if (k.acc) return kBadArgument;
            return ctrlcmd::ext_get_profile(c, *ext, out[kMin], out[kMax], out[kAcc], out[kDec], out[kStop]);
        }
    }
    const bool f64 = feature_present(controller_info(c).m_nProfileLevel);
    Profile v = {};
    // The reply goes into a local array first. If the command fails, none of the caller's outputs
    // has been changed.
    const int32_t status = ctrlcmd::QXTOB_Axis_GetSpeedProfile(c, k.profile, index, v, f64);
    if (status == kOk) {
        for (size_t i = 0; i < ctrlcmd::kProfileValues; ++i)
            if (out[i] != nullptr) *out[i] = v[i];
        return kOk;
    }
    // Same rule as in the setter: the fallback is for a controller that was asked in the f32 form
    // and does not know the command.
    if (f64 || status != ctrlcmd::kUnknownCommand) return to_status(status);
    // Parameters 45, 5, 3, 4, 62 for the outputs given; failed reads are marked in the value.
    const uint16_t speed_index = profile_index(k, index, false);
    // Has to be built the same way as in write_profile_params; otherwise the values would be read
    // from a different selector than they were written to.
    const uint16_t acc_index = profile_index(k, index, true);
    if (out[kMin] != nullptr) *out[kMin] = read_profile_param(c, param::kStartSpeed, speed_index, false);
    if (out[kMax] != nullptr) *out[kMax] = read_profile_param(c, param::kMaxSpeed, speed_index, false);
    // The flag chooses the 64-bit read for accelerations. Thousandths are divided back in both
    // cases: 250 ms reads as 0.25 and an acceleration stored as 1500000 as 1500.0.
    if (out[kAcc] != nullptr) *out[kAcc] = read_profile_param(c, param::kAccel, acc_index, k.acc);
    if (out[kDec] != nullptr) *out[kDec] = read_profile_param(c, param::kDecel, acc_index, k.acc);
    if (out[kStop] != nullptr) *out[kStop] = read_profile_param(c, param::kStopSpeed, speed_index, false);
    // Success is returned even when some reads failed, so a caller has to compare the delivered
    // values with the marker 4294967.295.
    return kOk;
}

// The limits of an axis or a coordinate system: the outputs only when the command succeeded.
using LimitRead = int32_t (*)(uint16_t connect_no, uint16_t index, double (&values)[3]);
// The axis and coordinate system exports share this body and differ in the read command they pass
// in. Both commands must fill three values in the order speed, acceleration, time.
uint16_t get_limit(uint16_t c, LimitRead read, uint16_t index, double* vel, double* acc, double* even) {
    if (!connect_no_valid(c)) return kNotOpen;
    // The values are held back until the status is known; on a failure the caller's variables keep
    // their contents.
    double v[3] = {};
    const uint16_t status = to_status(read(c, index, v));
    if (status != kOk) return status;
    if (vel != nullptr) *vel = v[0];
    if (acc != nullptr) *acc = v[1];
    if (even != nullptr) *even = v[2];
    return kOk;
}

// Connection numbers above 254 and coordinate systems the controller lacks are both 2 here.
bool by_axis_args_ok(uint16_t c, uint16_t crd) { return connect_no_valid(c) && crd < controller_info(c).m_wCoordCount; }

// Whether a target fits the connection's form: any finite f64, or i64 thousandths truncated
// with the axis in one byte.
bool target_fits(uint16_t c, uint16_t axis, double new_pos) {
    // Example for the thousandths form: 12.3456 gives 12345 and fits, while 1e17 would need 1e20
    // and is refused. The f64 form returns before either test, so the axis width is not judged
    // there.
    int64_t t = 0;
    return unit_form_double(c) ||
           (platform::checked_trunc<int64_t>(new_pos * 1000.0, &t) && wire::fits_field<uint8_t>(axis));
}

// The target of a running move in the connection's form: f64, or i64 thousandths truncated.
template <class Unit, class Thousandths>
uint16_t send_target(uint16_t c, uint16_t axis, double new_pos, const Unit& unit, const Thousandths& thousandths) {
    // Each caller passes its two commands, one per form, and the connection decides which is used.
    // The target's meaning, reset or update, lies entirely in the pair that is passed.
    if (unit_form_double(c)) return to_status(unit(c, axis, new_pos));
    int64_t t = 0;
    // Repeats the conversion although target_fits has done it for one caller; the update export
    // comes here without that check and depends on this refusal.
    if (!platform::checked_trunc<int64_t>(new_pos * 1000.0, &t)) return kBadArgument;
    return to_status(thousandths(c, axis, t));
}

}  // namespace

namespace param = param;

// --- profiles ------------------------------------------------------------------------------------

uint16_t set_profile_unit(uint16_t ConnectNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                          double Stop_Vel) {
    // The values are gathered in an array that set_profile may clamp in place. The log line
    // therefore shows the values after clamping, which can differ from the arguments.
    Profile v = {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel};
    const uint16_t status = set_profile(ConnectNo, kAxisTimes, axis, v);
    TOB_CALL_LOG(status, "tob_set_profile_unit:ConnectNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
                 ConnectNo, axis, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop]);
    return status;
}

MH_API uint16_t tob_set_profile_unit(uint16_t ConnectNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                     double Tdec, double Stop_Vel) {
    // The work sits in the plain function so that code inside the library can set a profile
    // without going through the exported name; the log line is the same either way.
    return set_profile_unit(ConnectNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

uint16_t get_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                          double* Tdec, double* Stop_Vel) {
    // The pointers must be listed in wire order, since get_profile finds them by position; two
    // swapped entries would compile and deliver swapped values.
    const uint16_t status = get_profile(ConnectNo, kAxisTimes, axis, {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel});
    TOB_CALL_LOG(status, "tob_get_profile_unit:ConnectNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
                 ConnectNo, axis, logged(Min_Vel), logged(Max_Vel), logged(Tacc), logged(Tdec), logged(Stop_Vel));
    return status;
}

MH_API uint16_t tob_get_profile_unit(uint16_t ConnectNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                                     double* Tdec, double* Stop_Vel) {
    return get_profile_unit(ConnectNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

MH_API uint16_t tob_set_profile_unit_acc(uint16_t ConnectNo, uint16_t axis, double Min_Vel, double Max_Vel, double acc,
                                         double dec, double Stop_Vel) {
    // Here the third and fourth values are accelerations. They are tied to that meaning by the
    // kind passed in the next line, not by the array.
    Profile v = {Min_Vel, Max_Vel, acc, dec, Stop_Vel};
    const uint16_t status = set_profile(ConnectNo, kAxisAcc, axis, v);
    TOB_CALL_LOG(status,
                 "tob_set_profile_unit_acc:ConnectNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,acc:%f,dec:%f,Stop_Vel:%f",
                 ConnectNo, axis, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop]);
    return status;
}

MH_API uint16_t tob_get_profile_unit_acc(uint16_t ConnectNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                         double* acc, double* dec, double* Stop_Vel) {
    // An extension axis is refused without a log line.
    if (connect_no_valid(ConnectNo) && extension_axis_of(ConnectNo, axis)) return kBadArgument;
    // Logged through null-tolerant reads, because a null output is allowed and just skips its
    // value. After an error the line shows what the caller's variables held before.
    const uint16_t status = get_profile(ConnectNo, kAxisAcc, axis, {Min_Vel, Max_Vel, acc, dec, Stop_Vel});
    TOB_CALL_LOG(status,
                 "tob_get_profile_unit_acc:ConnectNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,acc:%f,dec:%f,Stop_Vel:%f",
                 ConnectNo, axis, logged(Min_Vel), logged(Max_Vel), logged(acc), logged(dec), logged(Stop_Vel));
    return status;
}

uint16_t set_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                 double Tdec, double Stop_Vel) {
    // The index is a coordinate system here. This is the one kind that an open pack takes into its
    // buffer, so a success may mean the profile was packed and not yet sent.
    Profile v = {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel};
    const uint16_t status = set_profile(ConnectNo, kVectorTimes, Crd, v);
    TOB_CALL_LOG(status,
                 "tob_set_vector_profile_unit:ConnectNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
                 ConnectNo, Crd, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop]);
    return status;
}

MH_API uint16_t tob_set_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                            double Tacc, double Tdec, double Stop_Vel) {
    return set_vector_profile_unit(ConnectNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

uint16_t get_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                 double* Tdec, double* Stop_Vel) {
    // The pack buffer is not consulted: the answer is what the controller holds, which does not
    // include a profile that is still waiting in an open pack.
    const uint16_t status = get_profile(ConnectNo, kVectorTimes, Crd, {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel});
    TOB_CALL_LOG(status,
                 "tob_get_vector_profile_unit:ConnectNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
                 ConnectNo, Crd, logged(Min_Vel), logged(Max_Vel), logged(Tacc), logged(Tdec), logged(Stop_Vel));
    return status;
}

MH_API uint16_t tob_get_vector_profile_unit(uint16_t ConnectNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                            double* Tacc, double* Tdec, double* Stop_Vel) {
    return get_vector_profile_unit(ConnectNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

MH_API uint16_t tob_set_vector_profile_unit_acc(uint16_t ConnectNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                double acc, double dec, double Stop_Vel) {
    // This kind goes past an open pack to the host FIFO or the controller, so its order relative
    // to packed commands is not kept.
    Profile v = {Min_Vel, Max_Vel, acc, dec, Stop_Vel};
    const uint16_t status = set_profile(ConnectNo, kVectorAcc, Crd, v);
    TOB_CALL_LOG(status,
                 "tob_set_vector_profile_unit_acc:ConnectNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,acc:%f,dec:%f,Stop_Vel:%f",
                 ConnectNo, Crd, v[kMin], v[kMax], v[kAcc], v[kDec], v[kStop]);
    return status;
}

MH_API uint16_t tob_get_vector_profile_unit_acc(uint16_t ConnectNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                                double* acc, double* dec, double* Stop_Vel) {
    const uint16_t status = get_profile(ConnectNo, kVectorAcc, Crd, {Min_Vel, Max_Vel, acc, dec, Stop_Vel});
    TOB_CALL_LOG(status,
                 "tob_get_vector_profile_unit_acc:ConnectNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,acc:%f,dec:%f,Stop_Vel:%f",
                 ConnectNo, Crd, logged(Min_Vel), logged(Max_Vel), logged(acc), logged(dec), logged(Stop_Vel));
    return status;
}

// --- profile limits ------------------------------------------------------------------------------

MH_API uint16_t tob_set_profile_limit_unit(uint16_t ConnectNo, uint16_t axis, double Limit_Max_Vel,
                                           double Limit_Max_Acc, double EvenTime) {
    uint16_t status;
    // The limits are checked for being finite and then sent by a single command, so there is no
    // state in which just one of the three has been changed.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({Limit_Max_Vel, Limit_Max_Acc, EvenTime})) status = kBadArgument;
    else
        status =
            to_status(ctrlcmd::QXTOB_Axis_SetProfileLimit(ConnectNo, axis, Limit_Max_Vel, Limit_Max_Acc, EvenTime));
    TOB_CALL_LOG(status,
                 "tob_set_profile_limit_unit:ConnectNo:%d,axis:%d,Limit_Max_Vel:%f,Limit_Max_Acc:%f,EvenTime:%f",
                 ConnectNo, axis, Limit_Max_Vel, Limit_Max_Acc, EvenTime);
    return status;
}

MH_API uint16_t tob_get_profile_limit_unit(uint16_t ConnectNo, uint16_t axis, double* Limit_Max_Vel,
                                           double* Limit_Max_Acc, double* EvenTime) {
    // Returns without a log line, unlike the setter above it.
    return get_limit(ConnectNo, ctrlcmd::QXTOB_Axis_GetAxisProfileLimit, axis, Limit_Max_Vel, Limit_Max_Acc, EvenTime);
}

MH_API uint16_t tob_set_vector_profile_limit_unit(uint16_t ConnectNo, uint16_t Crd, double Limit_Max_Vel,
                                                  double Limit_Max_Acc, double EvenTime) {
    uint16_t status;
    // Crd is passed on without a coordinate check at this level; a number the controller does not
    // have is left to the command's status.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({Limit_Max_Vel, Limit_Max_Acc, EvenTime})) status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Axis_SetVectorProfileLimit(ConnectNo, Crd, Limit_Max_Vel, Limit_Max_Acc, EvenTime));
    TOB_CALL_LOG(status,
                 "tob_set_vector_profile_limit_unit:ConnectNo:%d,Crd:%d,Limit_Max_Vel:%f,Limit_Max_Acc:%f,EvenTime:%f",
                 ConnectNo, Crd, Limit_Max_Vel, Limit_Max_Acc, EvenTime);
    return status;
}

MH_API uint16_t tob_get_vector_profile_limit_unit(uint16_t ConnectNo, uint16_t Crd, double* Limit_Max_Vel,
                                                  double* Limit_Max_Acc, double* EvenTime) {
    return get_limit(ConnectNo, ctrlcmd::QXTOB_Axis_GetVectorProfileLimit, Crd, Limit_Max_Vel, Limit_Max_Acc, EvenTime);
}

MH_API uint16_t tob_set_vector_profile_limit_by_axis(uint16_t ConnectNo, uint16_t crd, uint16_t enable) {
    if (!by_axis_args_ok(ConnectNo, crd)) return kBadArgument;
    // The switch is reduced to 0 or 1 before it is written, so an enable of 5 or 256 is stored as
    // 1. This also makes sure that the getter, which reads the low byte, sees it.
    return to_status(set_param_u32(ConnectNo, param::kVectorProfileLimitByAxis, crd, enable != 0 ? 1 : 0));
}

MH_API uint16_t tob_get_vector_profile_limit_by_axis(uint16_t ConnectNo, uint16_t crd, uint16_t* enable) {
    if (!by_axis_args_ok(ConnectNo, crd)) return kBadArgument;
    // A null output is accepted and leaves nothing to read, so the call then serves as a check of
    // its arguments. A failed read delivers 255 with a return of 0.
    if (enable != nullptr) *enable = param_low_byte(ConnectNo, param::kVectorProfileLimitByAxis, crd);
    return kOk;
}

// --- speeds ----------------------------------------------------------------------------------------

MH_API uint16_t tob_read_current_speed_unit(uint16_t ConnectNo, uint16_t axis, double* current_speed) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (current_speed == nullptr) return kBadArgument;
    // Gives the first element a defined value in case the command fails. When all axes are asked
    // for, the elements after it stay untouched on a failure.
    current_speed[0] = 0;
    const ControllerInfo& info = controller_info(ConnectNo);
    // Unsigned thousandths on the type gate, else f32.
    const bool thousandths = type_gate(info.m_nTypeId);
    // Sized for the largest reply the command can deliver, so that the caller's array is written
    // only with the number of values worked out below.
    double speeds[ctrlcmd::kMaxAxisValues] = {};
    const uint16_t status =
        to_status(ctrlcmd::QXTOB_Motion_ReadCurrentSpeedValues(ConnectNo, axis, thousandths, speeds));
    if (status != kOk) return status;
    // For kAllAxes the caller's array must have room for one value per axis of the controller, up
    // to kMaxAxes; with 8 axes 8 values are copied. For a single axis one element is enough.
    const uint16_t count = axis == kAllAxes ? std::min<uint16_t>(info.m_wTotalAxes, kMaxAxes) : 1;
    std::copy_n(speeds, count, current_speed);
    return kOk;
}

MH_API uint16_t tob_read_vector_speed_unit(uint16_t ConnectNo, uint16_t Crd, double* current_speed) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The command writes the caller's variable directly and in its own form; there is no choice
    // between thousandths and f32 at this level, and no null test.
    return to_status(ctrlcmd::QXTOB_Motion_ReadVectorSpeed(ConnectNo, Crd, current_speed));
}

// --- changes during a move -------------------------------------------------------------------------

MH_API uint16_t tob_change_speed_unit(uint16_t ConnectNo, uint16_t axis, double new_vel, double Taccdec) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!all_finite({new_vel, Taccdec})) {
        status = kBadArgument;
    } else if (feature_present(controller_info(ConnectNo).m_nProfileLevel)) {
        // The current form changes the speed whatever the axis state and writes no log line.
        return to_status(ctrlcmd::QXTOB_Motion_ChangeSpeedUnit(ConnectNo, axis, new_vel, Taccdec));
    } else if (!ctrlcmd::all_fit_f32({new_vel, Taccdec}) || !wire::fits_field<uint8_t>(axis)) {
        // The f64 branch has returned by now, so these narrower limits bind just the controllers
        // without the profile feature.
        status = kBadArgument;  // the f32 form with a byte axis: refused before the gate asks anything
    } else if ((status = gate_axis_moving(ConnectNo, axis, check_done_ex)) == kOk) {
        // Reached when the gate has found the axis moving. The sign of the time is dropped, while
        // that of the new speed is kept.
        status = to_status(ctrlcmd::QXTOB_Param_SetChangeSpeed(ConnectNo, axis, new_vel, std::fabs(Taccdec)));
    }
    TOB_CALL_LOG(status, "tob_change_speed_unit:ConnectNo:%d,axis:%d,new_vel:%f,Taccdec:%f", ConnectNo, axis, new_vel,
                 Taccdec);
    return status;
}

MH_API uint16_t tob_reset_target_position_unit(uint16_t ConnectNo, uint16_t axis, double new_pos) {
    uint16_t status;
    // The fit of the target is settled before the gate, so an impossible target gives 2 whatever
    // the axis is doing. The last branch runs when the gate answers kOk, and its result replaces
    // the gate's.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({new_pos}) || !target_fits(ConnectNo, axis, new_pos))
        status = kBadArgument;  // before the gate
    else if ((status = gate_axis_moving(ConnectNo, axis, check_done_ex)) == kOk)
        status = send_target(ConnectNo, axis, new_pos, ctrlcmd::QXTOB_Motion_ResetTargetUnit,
                             ctrlcmd::QXTOB_Motion_SetAbsoluteTarget);
    TOB_CALL_LOG(status, "tob_reset_target_position_unit:ConnectNo:%d,axis:%d,new_pos:%f", ConnectNo, axis, new_pos);
    return status;
}

MH_API uint16_t tob_update_target_position_unit(uint16_t ConnectNo, uint16_t axis, double new_pos) {
    uint16_t status;
    // There is no moving gate here, which is the difference from the reset call: the new target is
    // sent whatever the state of the axis. A target that does not fit is refused inside
    // send_target.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite({new_pos})) status = kBadArgument;
    else
        status = send_target(ConnectNo, axis, new_pos, ctrlcmd::QXTOB_Motion_UpdateTargetUnit,
                             ctrlcmd::QXTOB_Motion_UpdateTarget);
    TOB_CALL_LOG(status, "tob_update_target_position_unit:ConnectNo:%d,axis:%d,new_pos:%f", ConnectNo, axis, new_pos);
    return status;
}

MH_API uint16_t tob_pmove_sin_unit(uint16_t ConnectNo, uint16_t axis, double Dist, uint16_t posi_mode, double MaxVel,
                                   double MaxAcc) {
    uint16_t status;
    uint32_t vel = 0;
    uint64_t acc = 0;
    // The move's own arguments are tested together with the speed and acceleration, before the
    // gate and the first write. A move that would be refused thus leaves the axis parameters as
    // they were. The signs of MaxVel and MaxAcc are dropped: -5.5 gives 5500.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!pmove_unit_takes(ConnectNo, axis, Dist, posi_mode) ||
               !mh::platform::checked_trunc<uint32_t>(std::fabs(MaxVel) * 1000.0, &vel) ||
               !mh::platform::checked_trunc<uint64_t>(std::fabs(MaxAcc) * 1000.0, &acc)) {
        status = kBadArgument;
    } else if ((status = check_done_gate(ConnectNo, axis, kAxisBusy)) != kOk) {
    } else {
        // The acceleration is stored under a selector of its own, apart from the one used for
        // ordinary profiles; speed and plan mode use the plain axis number.
        const uint16_t sine_index = wire::low_bits<16>(axis | param::kIndexSineAcc);
        // The order matters: speed, acceleration and plan mode have to be in place before the move
        // starts. A failure skips the rest including the move, but values already written stay in
        // the controller.
        int32_t s = set_param_u32(ConnectNo, param::kMaxSpeed, axis, vel);
        if (s == kOk) s = ctrlcmd::QXTOB_Param_Set64(ConnectNo, param::kAccel, sine_index, &acc);
        if (s == kOk) s = set_param_u32(ConnectNo, param::kPlanMode, axis, kPlanModeSine);
        // pmove_unit returns a finished status, whereas s is still a raw command result and needs
        // the conversion.
        status = s == kOk ? pmove_unit(ConnectNo, axis, Dist, posi_mode) : to_status(s);
    }
    TOB_CALL_LOG(status, "tob_pmove_sin_unit:ConnectNo:%d,axis:%d,Dist:%f,posi_mode:%d,MaxVel:%f,MaxAcc:%f", ConnectNo,
                 axis, Dist, posi_mode, MaxVel, MaxAcc);
    return status;
}

// --- look-ahead ------------------------------------------------------------------------------------

MH_API uint16_t tob_conti_set_lookahead_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t enable,
                                             int32_t LookaheadSegments, double PathError, double LookaheadAcc) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd) || !all_finite({PathError, LookaheadAcc}) ||
               !ctrlcmd::all_fit_f32({PathError, LookaheadAcc})) {
        // Both f32 values are checked before the first of the four parameters is written.
        status = kBadArgument;
    } else {
        // The switch is written first, so a failure in one of the next three writes leaves it
        // changed while the remaining values are still the old ones.
        int32_t s = set_param_byte(ConnectNo, param::kLookaheadEnable, Crd, enable);
        if (s == kOk) s = ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kLookaheadSegments, Crd, &LookaheadSegments);
        // The two doubles travel as f32 and can lose digits on the way, so the getter may return a
        // value slightly different from the one set.
        if (s == kOk) s = ctrlcmd::QXTOB_Param_SetF32(ConnectNo, param::kLookaheadPathError, Crd, PathError);
        if (s == kOk) s = ctrlcmd::QXTOB_Param_SetF32(ConnectNo, param::kLookaheadAcc, Crd, LookaheadAcc);
        // Holds the first failure, or kOk when all four writes succeeded, since each write is
        // skipped once s is an error.
        status = to_status(s);
    }
    TOB_CALL_LOG(status,
                 "tob_conti_set_lookahead_mode:ConnectNo:%d,Crd:%d,enable:%d,LookaheadSegments:%d,PathError:%f,"
                 "LookaheadAcc:%f",
                 ConnectNo, Crd, enable, LookaheadSegments, PathError, LookaheadAcc);
    return status;
}

MH_API uint16_t tob_conti_get_lookahead_mode(uint16_t ConnectNo, uint16_t Crd, uint16_t* enable,
                                             int32_t* LookaheadSegments, double* PathError, double* LookaheadAcc) {
    // Stays kOk when single reads fail. The outputs then tell about it in different ways: 255 for
    // the enable word, -1 for the segments, an unchanged value for the two floats.
    uint16_t status = kOk;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!crd_ok(ConnectNo, Crd)) {
        status = kBadArgument;
    } else {
        if (enable != nullptr) *enable = param_low_byte(ConnectNo, param::kLookaheadEnable, Crd);
        // The null test comes first in the condition, so an output that is not wanted causes no
        // request to the controller and no write of -1.
        if (LookaheadSegments != nullptr &&
            ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kLookaheadSegments, Crd, LookaheadSegments) != kOk)
            *LookaheadSegments = -1;
        // Failed float reads leave their outputs as they were.
        float f = 0;
        // The float local serves both reads. It is copied out only after a successful read, so the
        // path error cannot end up in the acceleration output when the second read fails.
        if (PathError != nullptr && ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kLookaheadPathError, Crd, &f) == kOk)
            *PathError = f;
        if (LookaheadAcc != nullptr && ctrlcmd::QXTOB_Param_Get32(ConnectNo, param::kLookaheadAcc, Crd, &f) == kOk)
            *LookaheadAcc = f;
    }
    TOB_CALL_LOG(status,
                 "tob_conti_get_lookahead_mode:ConnectNo:%d,Crd:%d,enable:%d,LookaheadSegments:%d,PathError:%f,"
                 "LookaheadAcc:%f",
                 ConnectNo, Crd, enable != nullptr ? *enable : 0, LookaheadSegments != nullptr ? *LookaheadSegments : 0,
                 logged(PathError), logged(LookaheadAcc));
    return status;
}

}  // namespace mh::ctrlapi
