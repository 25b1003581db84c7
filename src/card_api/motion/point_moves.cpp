// Single-axis point-to-point and velocity moves: with the axis's profile, with a profile given
// in the call (clamped on the host for the pulse forms), through an intermediate position, with
// a second speed stage (soft landing and soft start), and at constant speed.
#include <cmath>
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/motion/busy_check.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/motion.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

using mh::cardapi::get_position;
using mh::cardapi::kMinTime;
using mh::cardapi::pmove_unit;
using mh::cardapi::refuse_if_busy;

namespace {

constexpr double kMinRate = 1.0;    // pulses per second squared
constexpr double kMinMaxVel = 1.0;  // pulses per second
constexpr double kMaxMaxVel = 4000000.0;
constexpr double kSMaxMs = 500.0;

double clamp_max_vel(double v) { return v < kMinMaxVel ? kMinMaxVel : (v > kMaxMaxVel ? kMaxMaxVel : v); }
double at_most(double v, double limit) { return v > limit ? limit : v; }
double at_least(double v, double limit) { return v < limit ? limit : v; }

// ---- the host clamps of the pulse forms ----
// They work on the export's own arguments: the log line shows the values as clamped.

// Ramp times below 1 ms become 1 ms.
void clamp_ramp_times(double& t_acc, double& t_dec) {
    t_acc = at_least(t_acc, kMinTime);
    t_dec = at_least(t_dec, kMinTime);
}
// Ramp rates below 1 pulse/s^2 become 1.
void clamp_ramp_rates(double& acc, double& dec) {
    acc = at_least(acc, kMinRate);
    dec = at_least(dec, kMinRate);
}
// The maximum speed into 1..4000000, then the start and stop speeds not above it.
void clamp_speeds(double& start_vel, double& max_vel, double& stop_vel) {
    max_vel = clamp_max_vel(max_vel);
    start_vel = at_most(start_vel, max_vel);
    stop_vel = at_most(stop_vel, max_vel);
}
// A ramp too flat to run vanishes: its end speed becomes the maximum.
void drop_flat_ramps(double& start_vel, double& stop_vel, double max_vel, bool acc_flat, bool dec_flat) {
    if (acc_flat) start_vel = max_vel;
    if (dec_flat) stop_vel = max_vel;
}

// Speeds travel in thousandths through 32-bit fields. The host clamp allows 4000000 pulses per
// second, whose thousandths do not fit; such a speed is refused (ToIntegers) rather than wrapped.

// The S-curve time of the pulse forms in ms: |s_para x 1000|, at most 500 (truncated on the way).
double s_curve_ms(double s_para) { return at_most(std::fabs(s_para * 1000.0), kSMaxMs); }

// The profile cache of the point moves; written after a successful extern move on a card that
// does not number its axes as bus axes, and never past the cache.
struct PmvProfile {
    double min_vel, max_vel, stop_vel, acc, dec;
};
void cache_profile(CardContext& c, uint16_t axis, const PmvProfile& p) {
    if (c.m_byBusAxisMode == 1 || axis >= mh::card::kProfileAxes) return;
    c.m_adPmvMinVel[axis] = p.min_vel;
    c.m_adPmvMaxVel[axis] = p.max_vel;
    c.m_adPmvStopVel[axis] = p.stop_vel;
    c.m_adPmvAcc[axis] = p.acc;
    c.m_adPmvDec[axis] = p.dec;
}
// The S-curve time as the cache keeps it: whole, 0 to 65535. The unit forms, which send s_para
// as given, refuse one beyond that before anything is sent, so the cache never wraps.
bool s_para_fits_cache(double s) { return mh::platform::fits_after_trunc<uint16_t>(s); }
void cache_profile_s(CardContext& c, uint16_t axis, const PmvProfile& p, double s) {
    if (c.m_byBusAxisMode == 1 || axis >= mh::card::kProfileAxes) return;
    cache_profile(c, axis, p);
    c.m_awPmvSPara[axis] = static_cast<uint16_t>(host_i32(s));  // not sent: the host's cache
}

// The integers of the pulse-form extern move after its clamp: the distance, the speeds in
// thousandths, the rates and the S-curve time in ms, each truncated; false when one does not fit
// its 32-bit field (the call gives 2 before anything is sent).
struct PmoveInts {
    int32_t dist, min_vel, max_vel, stop_vel, acc, dec, s_ms;
};
bool pmove_ints(double dist, const PmvProfile& p, double s_ms, PmoveInts* out) {
    ToIntegers to;
    *out = {to.trunc(dist),
            to.thousandths(p.min_vel),
            to.thousandths(p.max_vel),
            to.thousandths(p.stop_vel),
            to.trunc(p.acc),
            to.trunc(p.dec),
            to.trunc(s_ms)};
    return to.ok();
}
// The pulse-form extern move; the profile cache after success.
uint16_t send_pmove_extern(CardContext& c, uint16_t axis, const PmoveInts& w, const PmvProfile& p, uint16_t posi_mode) {
    const uint16_t status = cardcmd::Motion_PmoveExtern(&c, axis, w.dist, w.min_vel, w.max_vel, w.stop_vel, w.acc,
                                                        w.dec, w.s_ms, posi_mode);
    if (status == kOk) cache_profile_s(c, axis, p, w.s_ms);
    return status;
}

// No-move test: a relative move of 0, or an absolute move to where the axis stands (the
// position read as an integer, compared as a double). Other modes are never "no move".
bool no_move(uint16_t posi_mode, double target, int64_t position) {
    return (posi_mode == 0 && target == 0.0) || (posi_mode == 1 && target == static_cast<double>(position));
}

// The unit point move by the back-end of the card's route.
uint16_t pmove_unit_routed(const CardContext& c, uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return by_route(
        pmove_unit_route(c), [&] { return models::q7339_pmove_unit(card_no, axis, dist, posi_mode); },
        [&] { return models::q9623_pmove_unit(card_no, axis, dist, posi_mode); },
        [&] { return models::q7216_pmove_unit(card_no, axis, dist, posi_mode); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Point moves with the axis's profile

uint16_t kar_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = by_route_via_unit(
        *c, [&] { return models::q7339_pmove_new(CardNo, axis, dist, posi_mode); },
        [&] { return pmove_unit(CardNo, axis, dist, posi_mode); },
        [&] { return models::q7216_pmove(CardNo, axis, dist, posi_mode); });
    KAR_LOG(status, "kar_pmove:CardNo:%d,axis:%d,dist:%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
    return status;
}

uint16_t mh::cardapi::pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    const CallTimer timer(mh::card::TimedCall::kPmoveUnit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = pmove_unit_routed(*c, CardNo, axis, Dist, posi_mode);
    KAR_LOG(status, "kar_pmove_unit:CardNo:%d,axis:%d,Dist:%f,posi_mode:%d", CardNo, axis, Dist, posi_mode);
    timer.record();
    return status;
}

uint16_t kar_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    return pmove_unit(CardNo, axis, Dist, posi_mode);
}

uint16_t kar_return_to_zero(uint16_t CardNo, uint16_t axis) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    constexpr uint16_t kAbsolute = 1;
    const uint16_t status = pmove_unit_routed(*c, CardNo, axis, 0.0, kAbsolute);
    KAR_LOG(status, "kar_return_to_zero:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

namespace {

// The profiled point moves differ only in their back-end and the name they log.
enum class ProfiledMove : uint8_t { kT, kS, kExT, kExS };

template <class Backend>
uint16_t profiled_pmove(ProfiledMove name, uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode,
                        const Backend& backend) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = backend();
    switch (name) {
        case ProfiledMove::kT:
            KAR_LOG(status, "kar_t_pmove:CardNo:%d,axis:%d,dist=%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
            break;
        case ProfiledMove::kS:
            KAR_LOG(status, "kar_s_pmove:CardNo:%d,axis:%d,dist=%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
            break;
        case ProfiledMove::kExT:
            KAR_LOG(status, "kar_ex_t_pmove:CardNo:%d,axis:%d,dist=%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
            break;
        case ProfiledMove::kExS:
            KAR_LOG(status, "kar_ex_s_pmove:CardNo:%d,axis:%d,dist=%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
            break;
    }
    return status;
}

// The unit forms: the older command set only (the newer answers 4).
template <class Backend>
uint16_t profiled_pmove_unit(ProfiledMove name, uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode,
                             const Backend& backend) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = newer_set(*c) ? kNotSupported : backend();
    switch (name) {
        case ProfiledMove::kT:
            KAR_LOG(status, "kar_t_pmove_unit:CardNo:%d,axis:%d,Dist:%f,posi_mode:%d", CardNo, axis, Dist, posi_mode);
            break;
        case ProfiledMove::kS:
            KAR_LOG(status, "kar_s_pmove_unit:CardNo:%d,axis:%d,Dist:%f,posi_mode:%d", CardNo, axis, Dist, posi_mode);
            break;
        case ProfiledMove::kExT:
            KAR_LOG(status, "kar_ex_t_pmove_unit:CardNo:%d,axis:%d,Dist:%f,posi_mode:%d", CardNo, axis, Dist,
                    posi_mode);
            break;
        case ProfiledMove::kExS:
            KAR_LOG(status, "kar_ex_s_pmove_unit:CardNo:%d,axis:%d,Dist:%f,posi_mode:%d", CardNo, axis, Dist,
                    posi_mode);
            break;
    }
    return status;
}

}  // namespace

uint16_t kar_t_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return profiled_pmove(ProfiledMove::kT, CardNo, axis, dist, posi_mode,
                          [&] { return models::q7216_t_pmove(CardNo, axis, dist, posi_mode); });
}

uint16_t kar_s_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return profiled_pmove(ProfiledMove::kS, CardNo, axis, dist, posi_mode,
                          [&] { return models::q7216_s_pmove(CardNo, axis, dist, posi_mode); });
}

uint16_t kar_ex_t_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return profiled_pmove(ProfiledMove::kExT, CardNo, axis, dist, posi_mode,
                          [&] { return models::q7216_ex_t_pmove(CardNo, axis, dist, posi_mode); });
}

uint16_t kar_ex_s_pmove(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return profiled_pmove(ProfiledMove::kExS, CardNo, axis, dist, posi_mode,
                          [&] { return models::q7216_ex_s_pmove(CardNo, axis, dist, posi_mode); });
}

uint16_t kar_t_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    return profiled_pmove_unit(ProfiledMove::kT, CardNo, axis, Dist, posi_mode,
                               [&] { return models::q7216_t_pmove_unit(CardNo, axis, Dist, posi_mode); });
}

uint16_t kar_ex_t_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    return profiled_pmove_unit(ProfiledMove::kExT, CardNo, axis, Dist, posi_mode,
                               [&] { return models::q7216_ex_t_pmove_unit(CardNo, axis, Dist, posi_mode); });
}

uint16_t kar_s_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    return profiled_pmove_unit(ProfiledMove::kS, CardNo, axis, Dist, posi_mode,
                               [&] { return models::q7216_s_pmove_unit(CardNo, axis, Dist, posi_mode); });
}

uint16_t kar_ex_s_pmove_unit(uint16_t CardNo, uint16_t axis, double Dist, uint16_t posi_mode) {
    return profiled_pmove_unit(ProfiledMove::kExS, CardNo, axis, Dist, posi_mode,
                               [&] { return models::q7216_ex_s_pmove_unit(CardNo, axis, Dist, posi_mode); });
}

uint16_t kar_vmove(uint16_t CardNo, uint16_t axis, uint16_t dir) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        newer_set(*c) ? models::q9623_vmove(CardNo, axis, dir) : models::q7216_vmove(CardNo, axis, dir);
    KAR_LOG(status, "kar_vmove:CardNo:%d,axis:%d,dir:%d", CardNo, axis, dir);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Point moves with the profile in the call

uint16_t kar_pmove_extern(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel, double Tacc,
                          double Tdec, double stop_Vel, double s_para, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    if (axis_valid(*c, axis) && all_finite({dist, Min_Vel, Max_Vel, Tacc, Tdec, stop_Vel, s_para})) {
        // Times, then speeds; the rates follow from them, and a rate below 1 pulse/s^2 makes its
        // ramp vanish.
        clamp_ramp_times(Tacc, Tdec);
        clamp_speeds(Min_Vel, Max_Vel, stop_Vel);
        const double acc = std::fabs((Max_Vel - Min_Vel) / Tacc);
        const double dec = std::fabs((Max_Vel - stop_Vel) / Tdec);
        drop_flat_ramps(Min_Vel, stop_Vel, Max_Vel, acc < kMinRate, dec < kMinRate);
        const PmvProfile p{Min_Vel, Max_Vel, stop_Vel, acc, dec};
        PmoveInts w{};
        if (pmove_ints(dist, p, s_curve_ms(s_para), &w)) status = send_pmove_extern(*c, axis, w, p, posi_mode);
    }
    KAR_LOG(status,
            "kar_pmove_extern:CardNo:%d,axis:%d,dist:%f,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,stop_Vel:%f,s_para:%f,"
            "posi_mode:%d",
            CardNo, axis, dist, Min_Vel, Max_Vel, Tacc, Tdec, stop_Vel, s_para, posi_mode);
    return status;
}

uint16_t kar_pmove_extern_acc(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel, double Acc,
                              double Dec, double stop_Vel, double s_para, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    if (axis_valid(*c, axis) && all_finite({dist, Min_Vel, Max_Vel, Acc, Dec, stop_Vel, s_para})) {
        // The rates are given: at least 1 each, then the speeds; every value is checked before
        // the busy check's request.
        clamp_ramp_rates(Acc, Dec);
        clamp_speeds(Min_Vel, Max_Vel, stop_Vel);
        const PmvProfile p{Min_Vel, Max_Vel, stop_Vel, Acc, Dec};
        PmoveInts w{};
        if (pmove_ints(dist, p, s_curve_ms(s_para), &w) && mh::wire::fits_field<uint8_t>(posi_mode))
            status = refuse_if_busy(CardNo, axis);
        if (status == kOk) {
            // Nothing to move: no request, no cache, no log line.
            if (no_move(posi_mode, dist, get_position(CardNo, axis))) return kOk;
            status = send_pmove_extern(*c, axis, w, p, posi_mode);
        }
    }
    KAR_LOG(status, "kar_pmove_extern_acc:CardNo:%d,axis:%d,dist=%f,posi_mode:%d", CardNo, axis, dist, posi_mode);
    return status;
}

uint16_t kar_pmove_extern_unit(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel, double Tacc,
                               double Tdec, double stop_Vel, double s_para, uint16_t posi_mode) {
    const CallTimer timer(mh::card::TimedCall::kPmoveExternUnit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const bool sent = axis_valid(*c, axis) && s_para_fits_cache(s_para);
    uint16_t status = kBadArgument;
    if (sent) {
        // The wire carries the stop speed before the two ramp values.
        status =
            cardcmd::Motion_PmoveExternUnit(c, axis, dist, Min_Vel, Max_Vel, stop_Vel, Tacc, Tdec, s_para, posi_mode);
        if (status == kOk) cache_profile_s(*c, axis, {Min_Vel, Max_Vel, stop_Vel, Tacc, Tdec}, s_para);
    }
    KAR_LOG(status,
            "kar_pmove_extern_unit:CardNo:%d,axis:%d,dist:%f,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,stop_Vel:%f,"
            "s_para:%f,posi_mode:%d",
            CardNo, axis, dist, Min_Vel, Max_Vel, Tacc, Tdec, stop_Vel, s_para, posi_mode);
    if (sent) timer.record();
    return status;
}

uint16_t kar_pmove_extern_acc_unit(uint16_t CardNo, uint16_t axis, double dist, double Min_Vel, double Max_Vel,
                                   double Tacc, double Tdec, double stop_Vel, double s_para, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    if (axis_valid(*c, axis) && s_para_fits_cache(s_para)) {
        status = cardcmd::Motion_PmoveExternAccUnit(c, axis, dist, Min_Vel, Max_Vel, stop_Vel, Tacc, Tdec, s_para,
                                                    posi_mode);
        if (status == kOk) cache_profile_s(*c, axis, {Min_Vel, Max_Vel, stop_Vel, Tacc, Tdec}, s_para);
    }
    KAR_LOG(status,
            "kar_pmove_extern_acc_unit:CardNo:%d,axis:%d,dist:%f,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,stop_Vel:%f,"
            "s_para:%f,posi_mode:%d",
            CardNo, axis, dist, Min_Vel, Max_Vel, Tacc, Tdec, stop_Vel, s_para, posi_mode);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Moves through an intermediate position

namespace {

// A move through an intermediate position as the card plans it: the axis check, then the
// request of the given form with the arguments as they came.
template <class Encoder>
uint16_t mid_move_sent(CardContext& c, uint16_t axis, double mid_pos, double target_pos, double min_vel, double max_vel,
                       double stop_vel, double acc, double dec, uint16_t posi_mode, const Encoder& encoder) {
    if (!axis_valid(c, axis)) return kBadArgument;
    return encoder(&c, axis, mid_pos, target_pos, min_vel, max_vel, stop_vel, acc, dec, posi_mode);
}

// The unit forms differ in their request only, and in the name they log: the acceleration form
// its own, the plain and the "ex" form the name of the plain unit form.
enum class MidMoveLogName : uint8_t { kUnit, kUnitAcc };

template <class Encoder>
uint16_t mid_move_unit_export(const Encoder& encoder, MidMoveLogName name, uint16_t CardNo, uint16_t axis,
                              double MidPos, double TargetPos, double Min_Vel, double Max_Vel, double stop_Vel,
                              double acc, double dec, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        mid_move_sent(*c, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode, encoder);
    if (name == MidMoveLogName::kUnitAcc)
        KAR_LOG(status,
                "kar_t_pmove_extern_unit_acc:CardNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,"
                "stop_Vel:%f,acc:%f,dec:%f,posi_mode:%d",
                CardNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
    else
        KAR_LOG(status,
                "kar_t_pmove_extern_unit:CardNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,"
                "stop_Vel:%f,acc:%f,dec:%f,posi_mode:%d",
                CardNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
    return status;
}

}  // namespace

uint16_t kar_t_pmove_extern(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                            double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode) {
    uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_valid(c, axis) || !all_finite({MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec}))
            return kBadArgument;
        // Cards of both the newer set and the platform plan the move themselves.
        if (newer_set(c) && on_platform_7339(c))
            return mid_move_sent(c, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode,
                                 cardcmd::Motion_TPmoveExtern);
        // Every value is checked before the busy check's request.
        if (Min_Vel < 0.0 || Max_Vel < 0.0 || stop_Vel < 0.0) return kBadArgument;
        ToIntegers to;
        TargetPos = static_cast<double>(to.round(TargetPos));
        // acc and dec are ramp times here; the rates follow as integers, and a rate of 0 makes
        // its ramp vanish.
        clamp_ramp_times(acc, dec);
        clamp_speeds(Min_Vel, Max_Vel, stop_Vel);
        const int32_t a = to.trunc(std::fabs((Max_Vel - Min_Vel) / acc));
        const int32_t d = to.trunc(std::fabs((Max_Vel - stop_Vel) / dec));
        drop_flat_ramps(Min_Vel, stop_Vel, Max_Vel, a == 0, d == 0);
        const int32_t mid = to.trunc(MidPos), target = to.trunc(TargetPos);
        const int32_t v0 = to.thousandths(Min_Vel), v1 = to.thousandths(Max_Vel), v2 = to.thousandths(stop_Vel);
        if (!to.ok() || !mh::wire::fits_field<uint8_t>(posi_mode)) return kBadArgument;
        if (const uint16_t busy = refuse_if_busy(CardNo, axis); busy != kOk) return busy;
        if (no_move(posi_mode, TargetPos, get_position(CardNo, axis))) return kOk;
        const uint16_t sent = cardcmd::Motion_TPmoveExternLegacy(&c, axis, mid, target, v0, v1, v2, a, d, posi_mode);
        if (sent == kOk) cache_profile(c, axis, {Min_Vel, Max_Vel, stop_Vel, acc, dec});
        return sent;
    });
    KAR_LOG(status,
            "kar_t_pmove_extern:CardNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,stop_Vel:%f,acc:%f,"
            "dec:%f,posi_mode:%d",
            CardNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
    return status;
}

uint16_t kar_t_pmove_extern_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_valid(c, axis)) return kBadArgument;
        if (newer_set(c))
            return mid_move_sent(c, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode,
                                 cardcmd::Motion_TPmoveExternAcc);
        ToIntegers to;
        const int32_t mid = to.trunc(MidPos), target = to.trunc(TargetPos);
        const int32_t v0 = to.thousandths(Min_Vel), v1 = to.thousandths(Max_Vel), v2 = to.thousandths(stop_Vel);
        const int32_t a = to.trunc(acc), d = to.trunc(dec);
        if (!to.ok()) return kBadArgument;
        return cardcmd::Motion_TPmoveExternAccLegacy(&c, axis, mid, target, v0, v1, v2, a, d, posi_mode);
    });
    KAR_LOG(status,
            "kar_t_pmove_extern_acc:CardNo:%d,axis:%d,MidPos:%f,TargetPos:%f,Min_Vel:%f,Max_Vel:%f,stop_Vel:%f,"
            "acc:%f,dec:%f,posi_mode:%d",
            CardNo, axis, MidPos, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
    return status;
}

uint16_t kar_t_pmove_extern_unit(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                 double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode) {
    return mid_move_unit_export(cardcmd::Motion_TPmoveExtern, MidMoveLogName::kUnit, CardNo, axis, MidPos, TargetPos,
                                Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
}

uint16_t kar_t_pmove_extern_unit_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                     double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode) {
    return mid_move_unit_export(cardcmd::Motion_TPmoveExternUnitAcc, MidMoveLogName::kUnitAcc, CardNo, axis, MidPos,
                                TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
}

uint16_t kar_t_pmove_extern_unit_ex(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double Min_Vel,
                                    double Max_Vel, double stop_Vel, double acc, double dec, uint16_t posi_mode) {
    return mid_move_unit_export(cardcmd::Motion_TPmoveExternUnitEx, MidMoveLogName::kUnit, CardNo, axis, MidPos,
                                TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, posi_mode);
}

// ---------------------------------------------------------------------------------------------
// Soft landing and soft start: a second speed stage after a delay

namespace {

struct SoftMove {
    double MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel;
    uint32_t delay_ms;
    double Max_Vel2, stop_vel2, acc_time, dec_time;
    uint16_t posi_mode;
};

// The soft cache: the first stop speed, the second stage's speeds and the two times.
void cache_soft(CardContext& c, uint16_t axis, const SoftMove& m) {
    cache_profile(c, axis, {m.stop_Vel, m.Max_Vel2, m.stop_vel2, m.acc_time, m.dec_time});
}

// The checked soft move of the landing and the pulse soft start: busy check, no-move check
// against the given position, the soft clamp, then the form of the card.
uint16_t soft_move_checked(uint16_t card_no, CardContext& c, uint16_t axis, SoftMove m,
                           int64_t (*position)(uint16_t, uint16_t), bool* nothing_to_do) {
    *nothing_to_do = false;
    if (!axis_valid(c, axis)) return kBadArgument;
    // Every value is checked before the busy check's request: each double finite as given (the
    // clamps would hide an infinity), posi_mode within its byte.
    if (!all_finite({m.MidPos, m.TargetPos, m.start_Vel, m.Max_Vel, m.stop_Vel, m.Max_Vel2, m.stop_vel2, m.acc_time,
                     m.dec_time}) ||
        !mh::wire::fits_field<uint8_t>(m.posi_mode))
        return kBadArgument;
    clamp_ramp_times(m.acc_time, m.dec_time);
    clamp_speeds(m.start_Vel, m.Max_Vel, m.stop_Vel);
    // The second stage starts from the first stop speed and ends below its own maximum.
    m.Max_Vel2 = at_least(clamp_max_vel(m.Max_Vel2), m.stop_Vel);
    m.stop_vel2 = at_most(m.stop_vel2, m.Max_Vel2);
    // The older form's integers, also checked before the busy check's request: the positions
    // truncated, the speeds in thousandths, the delay in its signed 32-bit field.
    const bool older_form = !(on_platform_7339(c) || newer_set(c));
    ToIntegers to;
    const int32_t mid = to.trunc(m.MidPos), target = to.trunc(m.TargetPos);
    const int32_t v0 = to.thousandths(m.start_Vel), v1 = to.thousandths(m.Max_Vel), v2 = to.thousandths(m.stop_Vel);
    const int32_t v3 = to.thousandths(m.Max_Vel2), v4 = to.thousandths(m.stop_vel2);
    const int32_t delay = to.trunc(static_cast<double>(m.delay_ms));
    if (older_form && !to.ok()) return kBadArgument;
    if (const uint16_t busy = refuse_if_busy(card_no, axis); busy != kOk) return busy;
    if (no_move(m.posi_mode, m.TargetPos, position(card_no, axis))) {
        *nothing_to_do = true;
        return kOk;
    }
    const auto ax = axis;
    const auto pm = m.posi_mode;
    uint16_t status;
    if (!older_form) {
        status = cardcmd::Motion_TPmoveExternSoft(&c, ax, m.MidPos, m.TargetPos, m.start_Vel, m.Max_Vel, m.stop_Vel,
                                                  static_cast<double>(m.delay_ms), m.Max_Vel2, m.stop_vel2, m.acc_time,
                                                  m.dec_time, pm);
    } else {
        status = cardcmd::Motion_TPmoveExternSoftLegacy(&c, ax, mid, target, v0, v1, v2, delay, v3, v4, m.acc_time,
                                                        m.dec_time, pm);
    }
    if (status == kOk) cache_soft(c, axis, m);
    return status;
}

int64_t position_by_backend(uint16_t card_no, uint16_t axis) { return models::q7216_get_position(card_no, axis); }
int64_t position_by_export(uint16_t card_no, uint16_t axis) { return get_position(card_no, axis); }

// The unchecked soft starts: axis check, the request, the cache.
template <class Encoder>
uint16_t soft_move_plain(CardContext& c, uint16_t axis, const SoftMove& m, const Encoder& encoder) {
    if (!axis_valid(c, axis)) return kBadArgument;
    const uint16_t status =
        encoder(&c, axis, m.MidPos, m.TargetPos, m.start_Vel, m.Max_Vel, m.stop_Vel, static_cast<double>(m.delay_ms),
                m.Max_Vel2, m.stop_vel2, m.acc_time, m.dec_time, m.posi_mode);
    if (status == kOk) cache_soft(c, axis, m);
    return status;
}

}  // namespace

uint16_t kar_t_pmove_extern_softlanding(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                        double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                        double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                        uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    bool nothing = false;
    return soft_move_checked(
        CardNo, *c, axis,
        {MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_ms, Max_Vel2, stop_vel2, acc_time, dec_time, posi_mode},
        position_by_backend, &nothing);
}

uint16_t kar_t_pmove_extern_softstart(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos, double start_Vel,
                                      double Max_Vel, double stop_Vel, uint32_t delay_ms, double Max_Vel2,
                                      double stop_vel2, double acc_time, double dec_time, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    bool nothing = false;
    const uint16_t status = soft_move_checked(
        CardNo, *c, axis,
        {MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_ms, Max_Vel2, stop_vel2, acc_time, dec_time, posi_mode},
        position_by_export, &nothing);
    if (nothing) return status;
    KAR_LOG(status,
            "kar_t_pmove_extern_softstart:CardNo:%d,axis:%d,MidPos:%f,TargetPos:%f,start_Vel:%f,Max_Vel:%f,"
            "stop_Vel:%f,delay_ms:%d,Max_Vel2:%f,stop_vel2:%f,acc_time:%f,dec_time:%f,posi_mode:%d",
            CardNo, axis, MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, static_cast<int>(delay_ms), Max_Vel2,
            stop_vel2, acc_time, dec_time, posi_mode);
    return status;
}

uint16_t kar_t_pmove_extern_softstart_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                          double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                          double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                          uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return soft_move_plain(
        *c, axis,
        {MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_ms, Max_Vel2, stop_vel2, acc_time, dec_time, posi_mode},
        cardcmd::Motion_TPmoveExternSoftAcc);
}

uint16_t kar_t_pmove_extern_softstart_unit(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                           double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                           double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                           uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = soft_move_plain(
        *c, axis,
        {MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_ms, Max_Vel2, stop_vel2, acc_time, dec_time, posi_mode},
        cardcmd::Motion_TPmoveExternSoftUnit);
    KAR_LOG(status,
            "kar_t_pmove_extern_softstart_unit:CardNo:%d,axis:%d,MidPos:%f,TargetPos:%f,start_Vel:%f,Max_Vel:%f,"
            "stop_Vel:%f,delay_ms:%d,Max_Vel2:%f,stop_vel2:%f,acc_time:%f,dec_time:%f,posi_mode:%d",
            CardNo, axis, MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, static_cast<int>(delay_ms), Max_Vel2,
            stop_vel2, acc_time, dec_time, posi_mode);
    return status;
}

uint16_t kar_t_pmove_extern_softstart_unit_acc(uint16_t CardNo, uint16_t axis, double MidPos, double TargetPos,
                                               double start_Vel, double Max_Vel, double stop_Vel, uint32_t delay_ms,
                                               double Max_Vel2, double stop_vel2, double acc_time, double dec_time,
                                               uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return soft_move_plain(
        *c, axis,
        {MidPos, TargetPos, start_Vel, Max_Vel, stop_Vel, delay_ms, Max_Vel2, stop_vel2, acc_time, dec_time, posi_mode},
        cardcmd::Motion_TPmoveExternSoftUnitAcc);
}
