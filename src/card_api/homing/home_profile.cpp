// Home profile and home position offset of an axis, and the fieldbus names that set or read a
// whole home setting (mode, profile and position) in one call.
//
// The profile goes to the card's profile command where the card has one (f64 where feature word
// 15 has the newer form, f32 on the other newer cards); elsewhere the axis's ordinary profile
// carries the homing speeds, start and stop speed both the low speed. The `_acc` forms set the
// drive's own homing objects (CiA 402: 0x6099 sub 1 and 2, the search speeds, and 0x609A, the
// homing acceleration) on port 2.
#include <cmath>
#include <initializer_list>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_axes.h"
#include "card_api/fieldbus/node_od.h"
#include "card_api/homing/home_mode.h"
#include "card_api/homing/homing_calls.h"
#include "card_commands/homing.h"
#include "card_models/profile_checks.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

using mh::cardapi::bus_axis_node_address;
using mh::cardapi::get_homemode;
using mh::cardapi::kAxisNumberMax;
using mh::cardapi::node_od_get;
using mh::cardapi::node_od_set;
using mh::cardapi::set_home_position_unit;
using mh::cardapi::set_home_profile_unit;
using mh::cardapi::set_homemode;

namespace {

constexpr uint16_t kDrivePort = 2;
constexpr uint16_t kObjHomingSpeeds = 0x6099;
constexpr uint16_t kSubSwitchSpeed = 1;
constexpr uint16_t kSubZeroSpeed = 2;
constexpr uint16_t kObjHomingAcc = 0x609A;
constexpr uint16_t kObjBits = 32;

// Acceleration times are read back cut to three decimals.
double three_decimals(double v) { return std::trunc(v * 1000.0) / 1000.0; }

void put(double* out, double v) {
    if (out != nullptr) *out = v;
}

// The drive's node of a bus axis.
uint16_t axis_node(uint16_t card_no, uint16_t axis, uint16_t* node) {
    uint16_t nodes[mh::card::kMaxAxes] = {};
    uint16_t second[mh::card::kMaxAxes] = {};
    const uint16_t status = bus_axis_node_address(card_no, axis, nodes, second);
    *node = nodes[0];
    return status;
}

}  // namespace

namespace mh::cardapi {
// The body of kar_set_home_profile_unit, which the whole-setting names call too.
uint16_t set_home_profile_unit(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                               double Tdec) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        const bool f64_form = feature_newer(c, mh::card::kFeatureWordWideValues);
        if (f64_form || newer_set(c)) {
            if (!mh::platform::all_finite({Low_Vel, High_Vel, Tacc, Tdec})) return kBadArgument;
            // An axis the card does not count has no profile here: nothing to send. A card that no
            // start-up opened counts none and has none of them (2, as its other calls give).
            if (!axis_valid(c, axis)) return mh::card::card_record_open(c) ? kOk : kBadArgument;
            const auto a = static_cast<int32_t>(axis);
            return f64_form ? cardcmd::Home_SetProfileF64(&c, a, Low_Vel, High_Vel, Tacc, Tdec)
                            : cardcmd::Home_SetProfileF32(&c, a, Low_Vel, High_Vel, Tacc, Tdec);
        }
        if (on_platform_7339(c))
            return models::q9623_set_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec, Low_Vel);
        return models::q7216_set_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec, Low_Vel);
    });
    KAR_LOG(status, "kar_set_home_profile_unit:CardNo:%d,axis:%d,Low_Vel:%f,High_Vel:%f,Tacc:%f,Tdec:%f", CardNo, axis,
            Low_Vel, High_Vel, Tacc, Tdec);
    return status;
}
}  // namespace mh::cardapi
uint16_t kar_set_home_profile_unit(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                                   double Tdec) {
    return set_home_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
}

namespace {
// The body of kar_get_home_profile_unit, which the whole-setting names call too.
uint16_t get_home_profile_unit(uint16_t CardNo, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                               double* Tdec) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (axis > kAxisNumberMax || !axis_valid(c, axis)) return kBadArgument;
        const bool f64_form = feature_newer(c, mh::card::kFeatureWordWideValues);
        if (f64_form || newer_set(c)) {
            double v[4] = {};
            const uint16_t s = cardcmd::Home_GetProfile(&c, axis, f64_form, v);
            if (s != kOk) return s;
            put(Low_Vel, v[0]);
            put(High_Vel, v[1]);
            put(Tacc, three_decimals(v[2]));
            put(Tdec, three_decimals(v[3]));
            return kOk;
        }
        double stop = 0;
        if (on_platform_7339(c))
            return models::q9623_get_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec, &stop);
        return models::q7216_get_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec, &stop);
    });
    KAR_LOG(status, "kar_get_home_profile_unit:CardNo:%d,axis:%d,Low_Vel:%f,High_Vel:%f,Tacc:%f,Tdec:%f", CardNo, axis,
            log_out(Low_Vel), log_out(High_Vel), log_out(Tacc), log_out(Tdec));
    return status;
}
}  // namespace
uint16_t kar_get_home_profile_unit(uint16_t CardNo, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                                   double* Tdec) {
    return get_home_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
}

// The drive values are whole numbers; a value that is not finite or does not fit 32 bits gives 2
// before anything is written.
namespace {
// The body of kar_set_home_profile_unit_acc, which the whole-setting names call too.
uint16_t set_home_profile_unit_acc(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel, double Acc) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    int32_t low = 0, high = 0, acc = 0;
    if (!mh::platform::checked_trunc(Low_Vel, &low) || !mh::platform::checked_trunc(High_Vel, &high) ||
        !mh::platform::checked_trunc(Acc, &acc))
        return kBadArgument;
    uint16_t node = 0;
    uint16_t s = axis_node(CardNo, axis, &node);
    if (s == kOk) s = node_od_set(CardNo, kDrivePort, node, kObjHomingSpeeds, kSubZeroSpeed, kObjBits, low);
    if (s == kOk) s = node_od_set(CardNo, kDrivePort, node, kObjHomingSpeeds, kSubSwitchSpeed, kObjBits, high);
    if (s == kOk) s = node_od_set(CardNo, kDrivePort, node, kObjHomingAcc, 0, kObjBits, acc);
    return s;
}
}  // namespace
uint16_t kar_set_home_profile_unit_acc(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel, double Acc) {
    return set_home_profile_unit_acc(CardNo, axis, Low_Vel, High_Vel, Acc);
}

namespace {
// The body of kar_get_home_profile_unit_acc, which the whole-setting names call too.
uint16_t get_home_profile_unit_acc(uint16_t CardNo, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                                   double* Tdec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (axis > kAxisNumberMax || !axis_valid(*c, axis)) return kBadArgument;
    if (!all_given(Low_Vel, High_Vel, Tacc, Tdec)) return kBadArgument;
    uint16_t node = 0;
    uint16_t s = axis_node(CardNo, axis, &node);
    // The three objects into locals: the caller's values are written only when all three came.
    int32_t low = 0, high = 0, acc = 0;
    if (s == kOk) s = node_od_get(CardNo, kDrivePort, node, kObjHomingSpeeds, kSubZeroSpeed, kObjBits, &low);
    if (s == kOk) s = node_od_get(CardNo, kDrivePort, node, kObjHomingSpeeds, kSubSwitchSpeed, kObjBits, &high);
    if (s == kOk) s = node_od_get(CardNo, kDrivePort, node, kObjHomingAcc, 0, kObjBits, &acc);
    if (s != kOk) return s;
    put(Low_Vel, low);
    put(High_Vel, high);
    put(Tacc, acc);
    put(Tdec, acc);
    return kOk;
}
}  // namespace
uint16_t kar_get_home_profile_unit_acc(uint16_t CardNo, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                                       double* Tdec) {
    return get_home_profile_unit_acc(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
}

// ---- the position offset taken at home ----
namespace {

uint16_t set_home_position(CardContext& c, uint16_t axis, uint16_t enable, double position) {
    if (!std::isfinite(position)) return kBadArgument;
    return cardcmd::Home_SetPosition(&c, axis, enable, position);
}
uint16_t get_home_position(CardContext& c, uint16_t axis, uint16_t* enable, double* position) {
    return cardcmd::Home_GetPosition(&c, axis, enable, position);
}

}  // namespace

namespace mh::cardapi {
// The body of kar_set_home_position_unit, which the whole-setting names call too.
uint16_t set_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, double position) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return set_home_position(c, axis, enable, position); });
    KAR_LOG(status, "kar_set_home_position_unit:CardNo:%d,axis:%d,enable:%d,position:%f", CardNo, axis, enable,
            position);
    return status;
}
}  // namespace mh::cardapi
uint16_t kar_set_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, double position) {
    return set_home_position_unit(CardNo, axis, enable, position);
}
namespace {
// The body of kar_get_home_position_unit, which the whole-setting names call too.
uint16_t get_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* position) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return get_home_position(c, axis, enable, position); });
    KAR_LOG(status, "kar_get_home_position_unit:CardNo:%d,axis:%d,enable:%d,position:%f", CardNo, axis, log_out(enable),
            log_out(position));
    return status;
}
}  // namespace
uint16_t kar_get_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* position) {
    return get_home_position_unit(CardNo, axis, enable, position);
}
uint16_t kar_set_home_position(uint16_t CardNo, uint16_t axis, uint16_t enable, double position) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return set_home_position(c, axis, enable, position); });
    KAR_LOG_WHEN_ENABLED(status, "kar_set_home_position:CardNo:%d,axis:%d,enable:%d,position:%f", CardNo, axis, enable,
                         position);
    return status;
}
uint16_t kar_get_home_position(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* position) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return get_home_position(c, axis, enable, position); });
    KAR_LOG_WHEN_ENABLED(status, "kar_get_home_position:CardNo:%d,axis:%d,enable:%d,position:%f", CardNo, axis,
                         log_out(enable), log_out(position));
    return status;
}

// ---- the whole home setting in one call; each stops at the first failure ----
namespace {

// Whether the profile route of kar_set_home_profile_unit takes the four values: finite, within
// the f32 range where the card's command carries f32 (and the axis has a profile there), else as
// the axis's profile setter of the card checks them (with the low speed as the stop speed).
bool home_profile_fits(CardContext& c, uint16_t axis, double low, double high, double tacc, double tdec) {
    const bool f64_form = feature_newer(c, mh::card::kFeatureWordWideValues);
    if (f64_form || newer_set(c)) {
        if (!mh::platform::all_finite({low, high, tacc, tdec})) return false;
        return f64_form || !axis_valid(c, axis) || mh::wire::all_fit_f32({low, high, tacc, tdec});
    }
    if (on_platform_7339(c)) return mh::models::profile_record_fits(c, low, high, tacc, tdec, low);
    return mh::models::profile_unit_fits(c, axis, low, high, tacc, tdec, low);
}

// Whether the drive's homing objects take the three values (whole numbers in 32 bits).
bool drive_profile_fits(double low, double high, double acc) {
    return mh::platform::fits_after_trunc<int32_t>(low) && mh::platform::fits_after_trunc<int32_t>(high) &&
           mh::platform::fits_after_trunc<int32_t>(acc);
}

// The axis travels in a byte of the position offset's command, the mode in its own field: a
// whole setting that could not send one of them sends nothing.
bool whole_setting_fits(const CardContext& c, uint16_t axis, uint16_t home_mode) {
    return mh::wire::fits_field<uint8_t>(axis) && mh::cardapi::home_mode_fits(c, home_mode);
}

}  // namespace

// Every value is checked before the mode goes out: a profile or a position offset that cannot
// travel gives 2 with nothing sent.
uint16_t fex_set_home_profile(uint16_t CardNo, uint16_t axis, uint16_t home_mode, double Low_Vel, double High_Vel,
                              double Tacc, double Tdec, double position) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!home_profile_fits(*c, axis, Low_Vel, High_Vel, Tacc, Tdec) || !std::isfinite(position) ||
        !whole_setting_fits(*c, axis, home_mode))
        return kBadArgument;
    uint16_t s = set_homemode(CardNo, axis, 0, 1.0, home_mode, 0);
    if (s == kOk) s = set_home_profile_unit(CardNo, axis, Low_Vel, High_Vel, Tacc, Tdec);
    if (s == kOk) s = set_home_position_unit(CardNo, axis, 1, position);
    return s;
}

// The mode is set as the plain form does, but its refusal does not stop the drive's profile.
uint16_t fex_set_home_profile_acc(uint16_t CardNo, uint16_t axis, uint16_t home_mode, double Low_Vel, double High_Vel,
                                  double Acc, double /*unused*/, double position) {
    const CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!drive_profile_fits(Low_Vel, High_Vel, Acc) || !std::isfinite(position) ||
        !whole_setting_fits(*c, axis, home_mode))
        return kBadArgument;
    set_homemode(CardNo, axis, 0, 1.0, home_mode, 0);
    uint16_t s = set_home_profile_unit_acc(CardNo, axis, Low_Vel, High_Vel, Acc);
    if (s == kOk) s = set_home_position_unit(CardNo, axis, 1, position);
    return s;
}

namespace {

// The mode, the profile and the position in turn into locals, stopping at the first failure; the
// caller's values (those given) are written only when all three reads succeeded.
template <class GetProfile>
uint16_t get_home_setting(uint16_t card_no, uint16_t axis, uint16_t* home_mode, double* profile_out[4],
                          double* position, GetProfile&& get_profile) {
    if (card_ctx(card_no) == nullptr) return kBadCard;
    if (!all_given(home_mode, profile_out[0], profile_out[1], profile_out[2], profile_out[3], position))
        return kBadArgument;
    uint16_t mode = 0;
    double profile[4] = {};
    double pos = 0;
    // The mode and the position alone: the other settings of those readers are not asked for.
    uint16_t s = get_homemode(card_no, axis, nullptr, nullptr, &mode, nullptr);
    if (s == kOk) s = get_profile(profile);
    if (s == kOk) s = get_home_position_unit(card_no, axis, nullptr, &pos);
    if (s != kOk) return s;
    *home_mode = mode;
    for (size_t i = 0; i < 4; ++i) put(profile_out[i], profile[i]);
    put(position, pos);
    return kOk;
}

}  // namespace

uint16_t fex_get_home_profile(uint16_t CardNo, uint16_t axis, uint16_t* home_mode, double* Low_Vel, double* High_Vel,
                              double* Tacc, double* Tdec, double* position) {
    double* profile[4] = {Low_Vel, High_Vel, Tacc, Tdec};
    return get_home_setting(CardNo, axis, home_mode, profile, position,
                            [&](double* v) { return get_home_profile_unit(CardNo, axis, &v[0], &v[1], &v[2], &v[3]); });
}
uint16_t fex_get_home_profile_acc(uint16_t CardNo, uint16_t axis, uint16_t* home_mode, double* Low_Vel,
                                  double* High_Vel, double* Tacc, double* Tdec, double* position) {
    double* profile[4] = {Low_Vel, High_Vel, Tacc, Tdec};
    return get_home_setting(CardNo, axis, home_mode, profile, position, [&](double* v) {
        return get_home_profile_unit_acc(CardNo, axis, &v[0], &v[1], &v[2], &v[3]);
    });
}
