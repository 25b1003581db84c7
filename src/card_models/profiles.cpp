// Speed-profile back-ends: the point-to-point profile of an axis as parameters (start, maximum,
// acceleration, deceleration and stop speed; S-curve smoothing), as whole records on the newer
// cards (times or rates, narrow or wide by feature word 15), and their readers. The profile
// setters keep a host copy of the axis's last profile, which the cached point moves read.
#include <algorithm>
#include <cmath>

#include "card_commands/card_params.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_commands/profile_records.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "card_models/profile_checks.h"
#include "link/log.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;
using cardcmd::ProfileValues;

constexpr double kRateFloor = 1.0;
constexpr uint32_t kSmoothTimeMaxMs = 500;
constexpr uint16_t kCrdSmoothIndexBase = 128;
// The parameter index of a coordinate system's smoothing time: 128 + crd, composed by the host
// for a crd the card has (below its count, at most 255), so it always fits.
uint16_t crd_smooth_index(uint16_t crd) { return wire::low_bits<16>(crd + kCrdSmoothIndexBase); }

// Cut to three decimals: int(x * 1000) / 1000.
double three_decimals(double x) { return std::trunc(x * 1000.0) / 1000.0; }

bool wide_records(const CardContext& c) { return c.m_info[card::kFeatureWordWideValues] >= card::kFeatureNewerForm; }

void log_moving(uint16_t card_no, uint16_t axis) {
    link::write_diag_log("q7216_set_profile run CardNo=%d,axis=%d,CurPos=%d,Err=%d", card_no, axis,
                         static_cast<int32_t>(models::q7216_get_position(card_no, axis)), kStatusAxisBusy);
}

// The host copy of the axis's last profile (the cache has 144 entries).
void cache_profile(CardContext& c, uint16_t axis, double start, double max, double stop, double acc, double dec) {
    if (axis >= card::kProfileAxes) return;
    c.m_adPmvMinVel[axis] = start;
    c.m_adPmvMaxVel[axis] = max;
    c.m_adPmvStopVel[axis] = stop;
    c.m_adPmvAcc[axis] = acc;
    c.m_adPmvDec[axis] = dec;
}

void cache_unless_bus_mode(CardContext& c, uint16_t axis, double start, double max, double stop, double acc,
                           double dec) {
    if (c.m_byBusAxisMode != 1) cache_profile(c, axis, start, max, stop, acc, dec);
}

// Whether the card can take the five values: speeds and rates are unsigned 32-bit parameters, so
// a negative value or one beyond 32 bits (in the wrappers' scale) is refused before the first
// write and leaves the card's profile as it was.
bool profile_params_fit(const CardContext& c, double start, double max, double acc, double dec, double stop) {
    uint32_t wire = 0;
    return card::speed_param_wire(c, start, &wire) && card::speed_param_wire(c, max, &wire) &&
           card::rate_param_wire(acc, &wire) && card::rate_param_wire(dec, &wire) &&
           card::speed_param_wire(c, stop, &wire);
}

// Parameters 45, 5, 3, 4, 62 in that order through the speed wrappers; the first failure ends it.
// Values the parameters cannot carry give 2 with nothing sent.
uint16_t write_profile_params(CardContext& c, uint16_t axis, double start, double max, double acc, double dec,
                              double stop) {
    if (!profile_params_fit(c, start, max, acc, dec, stop)) return kStatusBadArgument;
    uint16_t s = card::MSetting_SetMinVel(&c, axis, start);
    if (s == kStatusOk) s = card::MSetting_SetMaxVel(&c, axis, max);
    if (s == kStatusOk) s = card::MSetting_SetAcc(&c, axis, acc);
    if (s == kStatusOk) s = card::MSetting_SetDec(&c, axis, dec);
    if (s == kStatusOk) s = card::MSetting_SetStopVel(&c, axis, stop);
    return s;
}

// Clamps of the rate forms: rates of at least 1, a maximum of 1..4,000,000 and start and stop
// speeds no higher than the maximum.
void clamp_rates(double& start, double& max, double& acc, double& dec, double& stop, bool limit_start_stop) {
    acc = std::max(acc, kRateFloor);
    dec = std::max(dec, kRateFloor);
    max = std::clamp(max, kSpeedFloor, kSpeedCeiling);
    if (limit_start_stop) {
        start = std::min(start, max);
        stop = std::min(stop, max);
    }
}

// The card and axis checks of the profile calls: 9, 2, and 2 for a value that is not finite.
uint16_t check_axis_call(CardContext* c, uint16_t axis, std::initializer_list<double> values) {
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite(values)) return kStatusBadArgument;
    return kStatusOk;
}

// The unit calls' axis rule: outside bus-axis mode an axis not below the axis count, or a card
// of more than 128 axes, gives 2.
uint16_t check_unit_axis(CardContext* c, uint16_t axis) {
    if (c == nullptr) return kStatusNotOpen;
    if (c->m_byBusAxisMode != 1 && (axis >= c->m_byAxisNum || c->m_byAxisNum > card::kMaxAxes))
        return kStatusBadArgument;
    return kStatusOk;
}

// The profile parameters read back, in the card's order: maximum (5), acceleration (3),
// deceleration (4), start (45) and stop speed (62), each read as an unsigned 32-bit value.
struct SpeedRead {
    double start;
    double max;
    double stop;
    double acc;
    double dec;
};
// The first read that fails ends it with its status and nothing filled: a card that does not
// answer is reported, never read as a profile of the failure marks. `speed_scale` is the
// speeds' divisor (1000 as the speed wrappers keep them; 1 where they are kept unscaled).
uint16_t read_speeds(CardContext& c, uint16_t axis, double speed_scale, SpeedRead* out) {
    const uint16_t ids[] = {cardcmd::param::kMaxVel, cardcmd::param::kAcc, cardcmd::param::kDec,
                            cardcmd::param::kMinVel, cardcmd::param::kStopVel};
    uint32_t raw[5] = {};
    for (size_t i = 0; i < 5; ++i)
        if (const uint16_t s = card::MSetting_GetParam(&c, ids[i], axis, &raw[i]); s != kStatusOk) return s;
    *out = {raw[3] / speed_scale, raw[0] / speed_scale, raw[4] / speed_scale, static_cast<double>(raw[1]),
            static_cast<double>(raw[2])};
    return kStatusOk;
}
constexpr double kSpeedParamScale = 1000.0;

// The time of a ramp from the rate read back: |delta / rate| cut to three decimals, at least
// 0.001, and 0.001 for a rate of 0.
double ramp_time(double delta, double rate) {
    if (rate == 0.0) return kMinTime;
    return std::max(three_decimals(std::fabs(delta / rate)), kMinTime);
}

template <class T>
void put(T* out, T v) {
    if (out != nullptr) *out = v;
}

// The record setters of the newer cards.
using RecordForm = cardcmd::ProfileRecordForm;

// The values of a record as it goes out: the narrow record lowers the start and stop speeds to
// the maximum and carries f32 values. False when a value cannot travel (not finite, beyond the
// f32 range in the narrow record, a rate form's maximum of 0 or less).
bool record_values(const CardContext& c, ProfileValues& v, RecordForm form, bool* wide) {
    if (!platform::all_finite({v.start, v.max, v.acc, v.dec, v.stop})) return false;
    if (form != RecordForm::kTimes && v.max <= 0.0) return false;
    *wide = form != RecordForm::kNew && wide_records(c);
    if (!*wide) {
        v.start = std::min(v.start, v.max);
        v.stop = std::min(v.stop, v.max);
        if (!wire::all_fit_f32({v.start, v.max, v.acc, v.dec, v.stop})) return false;
    }
    return true;
}

uint16_t set_record(uint16_t card_no, uint16_t axis, ProfileValues v, RecordForm form) {
    CardContext* c = card_of(card_no);
    if (const uint16_t s = check_axis_call(c, axis, {}); s != kStatusOk) return s;
    // A record that cannot travel gives 2 before the done test.
    bool wide = false;
    if (!record_values(*c, v, form, &wide)) return kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return kStatusAxisBusy;
    return cardcmd::Motion_SetProfileRecord(c, form, wide, axis, v);
}

// The parameters of q7216_set_profile after its clamps, in the card's scale (x 1000 on the newer
// firmware); false when the parameters cannot carry them, or a value is not finite.
struct ProfileParams {
    double start, max, stop, tacc, tdec, acc, dec;  // as the host keeps them
    double k;                                       // the wire scale
};
bool profile_params_of(const CardContext& c, double min_vel, double max_vel, double tacc, double tdec, double stop_vel,
                       ProfileParams* out) {
    if (!platform::all_finite({min_vel, max_vel, tacc, tdec, stop_vel})) return false;
    tacc = std::max(tacc, kMinTime);
    tdec = std::max(tdec, kMinTime);
    if (max_vel < kSpeedFloor) return false;
    max_vel = std::min(max_vel, kSpeedCeiling);
    min_vel = std::min(min_vel, max_vel);
    stop_vel = std::min(stop_vel, max_vel);
    const double acc = std::fabs((max_vel - min_vel) / tacc);
    if (acc < kRateFloor) min_vel = max_vel;
    const double dec = std::fabs((max_vel - stop_vel) / tdec);
    if (dec < kRateFloor) stop_vel = max_vel;
    // The newer firmware takes every value in thousandths here (the wrappers scale speeds only
    // on the older set).
    const double k = older_set(c) ? 1.0 : 1000.0;
    if (!profile_params_fit(c, min_vel * k, max_vel * k, acc * k, dec * k, stop_vel * k)) return false;
    *out = {min_vel, max_vel, stop_vel, tacc, tdec, acc, dec, k};
    return true;
}

uint16_t get_record(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel, double* acc, double* dec,
                    double* stop_vel, RecordForm form) {
    CardContext* c = card_of(card_no);
    if (const uint16_t s = check_axis_call(c, axis, {}); s != kStatusOk) return s;
    const bool wide = form != RecordForm::kNew && wide_records(*c);
    ProfileValues v{};
    const uint16_t status = cardcmd::Motion_GetProfileRecord(c, form, wide, axis, &v);
    if (status != kStatusOk) return status;
    if (wide || form != RecordForm::kRates) {
        v.acc = three_decimals(v.acc);
        v.dec = three_decimals(v.dec);
    }
    put(min_vel, v.start);
    put(max_vel, v.max);
    put(acc, v.acc);
    put(dec, v.dec);
    put(stop_vel, v.stop);
    return kStatusOk;
}

// The speeds of the unit form in the card's scale: x the axis's pulse equivalent on the older set
// (repaired, not stored: the call stores the repair with its outcome).
void unit_speeds(const CardContext& c, uint16_t axis, double& min_vel, double& max_vel, double& stop_vel) {
    const double equiv = equiv_as_repaired(c, axis);
    if (older_set(c)) {
        min_vel *= equiv;
        max_vel *= equiv;
        stop_vel *= equiv;
    }
}

}  // namespace

bool profile_unit_fits(CardContext& c, uint16_t axis, double min_vel, double max_vel, double tacc, double tdec,
                       double stop_vel) {
    unit_speeds(c, axis, min_vel, max_vel, stop_vel);
    ProfileParams p{};
    return profile_params_of(c, min_vel, max_vel, tacc, tdec, stop_vel, &p);
}

bool profile_record_fits(const CardContext& c, double min_vel, double max_vel, double tacc, double tdec,
                         double stop_vel) {
    ProfileValues v{min_vel, max_vel, tacc, tdec, stop_vel};
    bool wide = false;
    return record_values(c, v, RecordForm::kTimes, &wide);
}

}  // namespace mh::models

namespace models = mh::models;
using models::card_of;

MH_API uint16_t mh::models::q7216_set_profile(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                              double tacc, double tdec, double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {}); s != 0) return s;
    // The clamps and the fit of every parameter come before the done test: a profile the
    // parameters cannot carry gives 2 with nothing sent.
    models::ProfileParams p{};
    if (!models::profile_params_of(*c, min_vel, max_vel, tacc, tdec, stop_vel, &p)) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) {
        platform::sleep_ms(models::kRetryPauseMs);
        if (models::q7216_check_done(card_no, axis) == 0) {
            models::log_moving(card_no, axis);
            return models::kStatusAxisBusy;
        }
    }
    if (models::output_enabled()) {
        card::write_card_log(
            "%s,L:%u,q7216_set_profile:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,"
            "stop_vel:%f\r\n",
            card::kBackendLogSource, __LINE__, card_no, axis, p.start, p.max, p.tacc, p.tdec, p.stop);
    }
    const uint16_t s =
        models::write_profile_params(*c, axis, p.start * p.k, p.max * p.k, p.acc * p.k, p.dec * p.k, p.stop * p.k);
    if (s != 0) return s;
    models::cache_unless_bus_mode(*c, axis, p.start, p.max, p.stop, p.acc, p.dec);
    return 0;
}

MH_API uint16_t mh::models::q7216_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                   double tacc, double tdec, double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_unit_axis(c, axis); s != 0) return s;
    models::unit_speeds(*c, axis, min_vel, max_vel, stop_vel);
    return models::repair_unless_refused(
        *c, axis, models::q7216_set_profile(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel));
}

MH_API uint16_t mh::models::q7216_set_profile_extern(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                     double acc, double dec, double ajerk, double djerk,
                                                     double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {min_vel, max_vel, acc, dec, ajerk, djerk, stop_vel});
        s != 0)
        return s;
    const bool keeps_shape = card::card_type_keeps_extern_shape(c->m_dwCardType);
    models::clamp_rates(min_vel, max_vel, acc, dec, stop_vel, !keeps_shape);
    // A profile the card cannot take sends nothing, not even the done test or its smoothing time.
    if (!models::profile_params_fit(*c, min_vel, max_vel, acc, dec, stop_vel)) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) {
        models::log_moving(card_no, axis);
        return models::kStatusAxisBusy;
    }
    if (!keeps_shape) {
        // The smoothing call limits the time to 500 ms; a longer one is given as that limit. Its
        // answer does not stop the profile.
        const double smooth = std::min(std::max(dec / std::max(djerk, 1.0), acc / std::max(ajerk, 1.0)) * 1000.0,
                                       static_cast<double>(models::kSmoothTimeMaxMs));
        uint32_t smooth_ms = 0;
        platform::checked_trunc(smooth, &smooth_ms);
        models::q7216_set_smoothtime(card_no, axis, smooth_ms);
    }
    const uint16_t s = models::write_profile_params(*c, axis, min_vel, max_vel, acc, dec, stop_vel);
    if (s != 0) return s;
    models::cache_unless_bus_mode(*c, axis, min_vel, max_vel, stop_vel, acc, dec);
    return 0;
}

MH_API uint16_t mh::models::q7216_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                  double acc, double dec, double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {min_vel, max_vel, acc, dec, stop_vel}); s != 0) return s;
    models::clamp_rates(min_vel, max_vel, acc, dec, stop_vel, true);
    if (!models::profile_params_fit(*c, min_vel, max_vel, acc, dec, stop_vel)) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    const uint16_t s = models::write_profile_params(*c, axis, min_vel, max_vel, acc, dec, stop_vel);
    if (s != 0) return s;
    models::cache_unless_bus_mode(*c, axis, min_vel, max_vel, stop_vel, acc, dec);
    return 0;
}

MH_API uint16_t mh::models::q7339_set_profile_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                  double acc, double dec, double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {min_vel, max_vel, acc, dec, stop_vel}); s != 0) return s;
    models::clamp_rates(min_vel, max_vel, acc, dec, stop_vel, true);
    // This platform keeps the values as sent: whole numbers, no scaling.
    const std::pair<uint16_t, double> params[] = {{cardcmd::param::kMinVel, min_vel},
                                                  {cardcmd::param::kMaxVel, max_vel},
                                                  {cardcmd::param::kAcc, acc},
                                                  {cardcmd::param::kDec, dec},
                                                  {cardcmd::param::kStopVel, stop_vel}};
    // Every value is checked before the first is sent.
    int32_t whole[std::size(params)] = {};
    for (size_t i = 0; i < std::size(params); ++i)
        if (!models::truncated_i32(params[i].second, &whole[i])) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    for (size_t i = 0; i < std::size(params); ++i) {
        const uint16_t s = card::MSetting_SetParamI32(c, params[i].first, axis, whole[i]);
        if (s != 0) return s;
    }
    models::cache_profile(*c, axis, min_vel, max_vel, stop_vel, acc, dec);
    return 0;
}

MH_API uint16_t mh::models::q9623_set_profile_unit(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                   double tacc, double tdec, double stop_vel) {
    return models::set_record(card_no, axis, {min_vel, max_vel, tacc, tdec, stop_vel}, models::RecordForm::kTimes);
}

MH_API uint16_t mh::models::q9623_set_profile_new(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                  double tacc, double tdec, double stop_vel) {
    return models::set_record(card_no, axis, {min_vel, max_vel, tacc, tdec, stop_vel}, models::RecordForm::kNew);
}

MH_API uint16_t mh::models::q9623_set_profile_unit_acc(uint16_t card_no, uint16_t axis, double min_vel, double max_vel,
                                                       double acc, double dec, double stop_vel) {
    return models::set_record(card_no, axis, {min_vel, max_vel, acc, dec, stop_vel}, models::RecordForm::kRates);
}

MH_API uint16_t mh::models::q7216_get_profile(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                              double* tacc, double* tdec, double* stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {}); s != 0) return s;
    models::SpeedRead r{};
    if (const uint16_t s = models::read_speeds(*c, axis, models::kSpeedParamScale, &r); s != 0) return s;
    models::put(min_vel, r.start);
    models::put(max_vel, r.max);
    models::put(tacc, models::ramp_time(r.max - r.start, r.acc));
    models::put(tdec, models::ramp_time(r.max - r.stop, r.dec));
    models::put(stop_vel, r.stop);
    return 0;
}

MH_API uint16_t mh::models::q7216_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                                   double* tacc, double* tdec, double* stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_unit_axis(c, axis); s != 0) return s;
    const double equiv = models::repaired_equiv(*c, axis);
    double start = 0, max = 0, stop = 0, t_acc = 0, t_dec = 0;
    if (const uint16_t s = models::q7216_get_profile(card_no, axis, &start, &max, &t_acc, &t_dec, &stop); s != 0)
        return s;
    models::put(min_vel, start / equiv);
    models::put(max_vel, max / equiv);
    models::put(tacc, t_acc);
    models::put(tdec, t_dec);
    models::put(stop_vel, stop / equiv);
    return 0;
}

MH_API uint16_t mh::models::q7216_get_profile_extern(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                                     double* acc, double* dec, double* ajerk, double* djerk,
                                                     double* stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {}); s != 0) return s;
    models::SpeedRead r{};
    if (const uint16_t s = models::read_speeds(*c, axis, models::kSpeedParamScale, &r); s != 0) return s;
    int32_t smooth_ms = 0;
    if (const uint16_t s = card::MSetting_ReadParamI32(c, cardcmd::param::kSmoothTime, axis, &smooth_ms); s != 0)
        return s;
    const double seconds = smooth_ms / 1000.0;
    models::put(min_vel, r.start);
    models::put(max_vel, r.max);
    models::put(acc, r.acc);
    models::put(dec, r.dec);
    models::put(ajerk, smooth_ms != 0 ? r.acc / seconds : 0.0);
    models::put(djerk, smooth_ms != 0 ? r.dec / seconds : 0.0);
    models::put(stop_vel, r.stop);
    return 0;
}

namespace mh::models {
namespace {
// The rate readers: the speeds in the given scale, the rates as read.
uint16_t get_profile_rates(uint16_t card_no, uint16_t axis, double speed_scale, double* min_vel, double* max_vel,
                           double* acc, double* dec, double* stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = check_axis_call(c, axis, {}); s != 0) return s;
    SpeedRead r{};
    if (const uint16_t s = read_speeds(*c, axis, speed_scale, &r); s != 0) return s;
    put(min_vel, r.start);
    put(max_vel, r.max);
    put(acc, r.acc);
    put(dec, r.dec);
    put(stop_vel, r.stop);
    return 0;
}
}  // namespace
}  // namespace mh::models

MH_API uint16_t mh::models::q7216_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                                  double* acc, double* dec, double* stop_vel) {
    return models::get_profile_rates(card_no, axis, models::kSpeedParamScale, min_vel, max_vel, acc, dec, stop_vel);
}

MH_API uint16_t mh::models::q7339_get_profile_acc(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                                  double* acc, double* dec, double* stop_vel) {
    // The speeds come back as q7339_set_profile_acc wrote them: unscaled.
    return models::get_profile_rates(card_no, axis, 1.0, min_vel, max_vel, acc, dec, stop_vel);
}

MH_API uint16_t mh::models::q9623_get_profile_unit(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                                   double* tacc, double* tdec, double* stop_vel) {
    return models::get_record(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel, models::RecordForm::kTimes);
}

MH_API uint16_t mh::models::q9623_get_profile_new(uint16_t card_no, uint16_t axis, double* min_vel, double* max_vel,
                                                  double* tacc, double* tdec, double* stop_vel) {
    return models::get_record(card_no, axis, min_vel, max_vel, tacc, tdec, stop_vel, models::RecordForm::kNew);
}

MH_API uint16_t mh::models::q9623_get_profile_unit_acc(uint16_t card_no, uint16_t axis, double* min_vel,
                                                       double* max_vel, double* acc, double* dec, double* stop_vel) {
    return models::get_record(card_no, axis, min_vel, max_vel, acc, dec, stop_vel, models::RecordForm::kRates);
}

// ---- smoothing ----

MH_API uint16_t mh::models::q7216_set_smoothtime(uint16_t card_no, uint16_t axis, uint32_t time_ms) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {}); s != 0) return s;
    if (models::q7216_check_done(card_no, axis) == 0) {
        link::write_diag_log("Err4 q7216_set_smoothtime 运动中不允许设置 CardNo=%d axis=%d\r\n", card_no, axis);
        link::write_diag_log("CurrentPos=%d\r\n", static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
        return models::kStatusAxisBusy;
    }
    time_ms = std::min(time_ms, models::kSmoothTimeMaxMs);
    const uint16_t s = card::MSetting_SetSmoothTime(c, axis, static_cast<int32_t>(time_ms));
    // not sent: the host's copy of the time sent above (at most 500)
    if (s == 0 && axis < card::kProfileAxes) c->m_awPmvSPara[axis] = static_cast<uint16_t>(time_ms);
    return s;
}

MH_API uint16_t mh::models::q7216_get_smoothtime(uint16_t card_no, uint16_t axis, uint32_t* time_ms) {
    card::CardContext* c = card_of(card_no);
    if (const uint16_t s = models::check_axis_call(c, axis, {}); s != 0) return s;
    int32_t v = 0;
    const uint16_t s = card::MSetting_ReadParamI32(c, cardcmd::param::kSmoothTime, axis, &v);
    if (s == 0) models::put(time_ms, static_cast<uint32_t>(v));  // a failed read leaves the output
    return s;
}

MH_API uint16_t mh::models::q9623_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t, double s_para) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (axis >= models::kAllAxes || axis >= c->m_byAxisNum || !std::isfinite(s_para)) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    const double seconds = std::fabs(s_para);
    int32_t ms = 1000;
    if (seconds <= 1.0) platform::checked_trunc(seconds * 1000.0, &ms);
    return card::MSetting_SetSmoothTime(c, axis, ms);
}

MH_API uint16_t mh::models::q9623_get_s_profile(uint16_t card_no, uint16_t axis, uint16_t s_mode, double* s_para) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (axis >= models::kAllAxes || axis >= c->m_byAxisNum) return models::kStatusBadArgument;
    uint16_t status = 0;
    double value = 0.0;
    if (s_para != nullptr) {
        int32_t ms = 0;
        status = card::MSetting_ReadParamI32(c, cardcmd::param::kSmoothTime, axis, &ms);
        // A failed read leaves the caller's value (and logs 0).
        if (status == 0) {
            value = ms / 1000.0;
            *s_para = value;
        }
    }
    if (models::output_enabled()) {
        card::write_card_log("%s,L:%u,kar_get_s_profile:ConnectNo:%d,axis:%d,s_mode:%d,s_para:%f,return:%d\r\n",
                             card::kBackendLogSource, __LINE__, card_no, axis, s_mode, value, status);
    }
    return status;
}

MH_API uint16_t mh::models::q7158_set_s_profile(uint16_t card_no, uint16_t axis, uint16_t, double s_para) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    int32_t ms = 0;  // whole milliseconds; a time beyond the i32 field gives 2
    if (!platform::checked_trunc(s_para * 1000.0, &ms)) return models::kStatusBadArgument;
    return card::MSetting_SetSmoothTime(c, axis, ms);
}

MH_API uint16_t mh::models::q9623_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, int32_t time_ms) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (crd >= c->m_byCrdNum) return models::kStatusBadArgument;
    return card::MSetting_SetParamI32(c, cardcmd::param::kSmoothTime, models::crd_smooth_index(crd), time_ms);
}

MH_API uint16_t mh::models::q9623_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (crd >= c->m_byCrdNum) return models::kStatusBadArgument;
    int32_t v = 0;
    const uint16_t s = card::MSetting_ReadParamI32(c, cardcmd::param::kSmoothTime, models::crd_smooth_index(crd), &v);
    if (s == 0) models::put(time_ms, static_cast<uint32_t>(v));  // a failed read leaves the output
    return s;
}
