// Vector speed profiles of a coordinate system: the host-only profile of the host path
// generators, the list profile (times or rates) by card family, the older cards' profile as
// parameters, the whole profile with jerks, and the vector smoothing time. The list-bound
// setters go to the pack buffer while pack mode is on.
#include <array>
#include <cmath>
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/card_params.h"
#include "card_commands/pack_records.h"
#include "card_commands/param_ids.h"
#include "card_commands/profile_settings.h"
#include "card_models/conti_pack.h"
#include "platform/numeric.h"

using mh::cardapi::get_vector_profile_multicoor;
using mh::cardapi::get_vector_profile_unit;
using mh::cardapi::kMinTime;
using mh::cardapi::set_vector_profile_multicoor;
using mh::cardapi::set_vector_profile_unit;

namespace {

using mh::platform::all_finite;

// The older cards whose coordinate systems run on the two list commands take the parameter form
// of the vector profile.
bool two_list_card(const CardContext& c) { return mh::card::card_type_has_two_list_commands(c.m_dwCardType); }

// The cards whose parameter form is the list form: the platform and four older types.
bool unit_form_card(const CardContext& c) {
    return on_platform_7339(c) || mh::card::card_type_crd_unit_family(c.m_dwCardType);
}

// The list profile's log lines: times or rates in the third and fourth place, under the time
// forms' names.
enum class Ramp : uint8_t { kTimes, kRates };
const char* first_ramp(Ramp r) { return r == Ramp::kTimes ? "Tacc" : "Acc"; }
const char* second_ramp(Ramp r) { return r == Ramp::kTimes ? "Tdec" : "Dec"; }

// Sends a list profile (refusing values that are not finite) and logs it.
template <class Send>
uint16_t set_list_profile(uint16_t CardNo, uint16_t Crd, std::array<double, 5> v, Ramp ramp, Send send) {
    const uint16_t status = all_finite({v[0], v[1], v[2], v[3], v[4]}) ? uint16_t{send()} : kBadArgument;
    KAR_LOG(status, "kar_set_vector_profile_unit:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,%s:%f,%s:%f,Stop_Vel:%f",
            CardNo, Crd, v[0], v[1], first_ramp(ramp), v[2], second_ramp(ramp), v[3], v[4]);
    return status;
}

// Reads a list profile: the older set's list parameters, or the newer reader given; logged.
using ListProfileRead = uint16_t (*)(uint16_t, uint16_t, double*, double*, double*, double*, double*);
uint16_t get_list_profile(const CardContext& c, uint16_t CardNo, uint16_t Crd, std::array<double*, 5> out, Ramp ramp,
                          ListProfileRead newer) {
    const ListProfileRead read = route_of(c) == Route::kOlderSet ? models::q7216_conti_get_profile : newer;
    const uint16_t status = read(CardNo, Crd, out[0], out[1], out[2], out[3], out[4]);
    KAR_LOG(status, "kar_get_vector_profile_unit:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,%s:%f,%s:%f,Stop_Vel:%f",
            CardNo, Crd, log_out(out[0]), log_out(out[1]), first_ramp(ramp), log_out(out[2]), second_ramp(ramp),
            log_out(out[3]), log_out(out[4]));
    return status;
}

// Smoothing seconds as the card keeps them: whole milliseconds of the absolute value; false
// when they do not fit the 32-bit field.
bool smooth_ms(double s_para, int32_t* ms) {
    ToIntegers to;
    *ms = to.trunc(std::fabs(s_para * 1000.0));
    return to.ok();
}

}  // namespace

// ---- the host-only vector profile ----

uint16_t kar_set_vector_profile(uint16_t CardNo, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                                double Stop_Vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_finite({Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel})) return kBadArgument;
    // Times below 1 ms are kept as 1 ms.
    return models::q7216_set_vector_profile(CardNo, Min_Vel, Max_Vel, Tacc < kMinTime ? kMinTime : Tacc,
                                            Tdec < kMinTime ? kMinTime : Tdec, Stop_Vel);
}

uint16_t kar_get_vector_profile(uint16_t CardNo, double* Min_Vel, double* Max_Vel, double* Tacc, double* Tdec,
                                double* Stop_Vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_get_vector_profile(CardNo, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

// ---- the list profile ----

uint16_t mh::cardapi::set_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                              double Tacc, double Tdec, double Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The older two-list cards take the parameter form, which answers for itself.
    if (!mh::card::conti_pack_mode_on(CardNo) && route_of(*c) == Route::kOlderSet && two_list_card(*c))
        return set_vector_profile_multicoor(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    return set_list_profile(CardNo, Crd, {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel}, Ramp::kTimes, [&] {
        return packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(
                    CardNo, cardcmd::conti_pack_set_vector_profile_unit(Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel));
            },
            [&] {
                return route_of(*c) == Route::kOlderSet
                           ? models::q7216_set_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)
                           : models::q9623_set_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
            });
    });
}

uint16_t kar_set_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                     double Tdec, double Stop_Vel) {
    return set_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

uint16_t mh::cardapi::get_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                              double* Tacc, double* Tdec, double* Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)) return kBadArgument;
    if (route_of(*c) == Route::kOlderSet && two_list_card(*c))
        return get_vector_profile_multicoor(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    return get_list_profile(*c, CardNo, Crd, {Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel}, Ramp::kTimes,
                            models::q9623_conti_get_profile);
}

uint16_t kar_get_vector_profile_unit(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                     double* Tdec, double* Stop_Vel) {
    return get_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

// The rate forms log under the time forms' names.
uint16_t kar_set_vector_profile_unit_acc(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Acc,
                                         double Dec, double Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return set_list_profile(CardNo, Crd, {Min_Vel, Max_Vel, Acc, Dec, Stop_Vel}, Ramp::kRates, [&] {
        return route_of(*c) == Route::kOlderSet
                   ? models::q7216_set_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel)
                   : models::q9623_set_vector_profile_unit_acc(CardNo, Crd, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    });
}

uint16_t kar_get_vector_profile_unit_acc(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Acc,
                                         double* Dec, double* Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(Min_Vel, Max_Vel, Acc, Dec, Stop_Vel)) return kBadArgument;
    return get_list_profile(*c, CardNo, Crd, {Min_Vel, Max_Vel, Acc, Dec, Stop_Vel}, Ramp::kRates,
                            models::q9623_conti_get_profile_acc);
}

// ---- the parameter form of the older cards ----

uint16_t mh::cardapi::set_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel,
                                                   double Tacc, double Tdec, double Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (unit_form_card(*c)) return set_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    const uint16_t status =
        models::q7216_set_vector_profile_multicoor(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    KAR_LOG(status,
            "kar_set_vector_profile_multicoor:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
            CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    return status;
}

uint16_t kar_set_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                          double Tdec, double Stop_Vel) {
    return set_vector_profile_multicoor(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

// Fills Max_Vel and Tacc only (the other outputs keep what they held) outside the list form.
uint16_t mh::cardapi::get_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                                   double* Tacc, double* Tdec, double* Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (unit_form_card(*c)) return get_vector_profile_unit(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    const uint16_t status = models::q7216_get_vector_profile_multicoor(CardNo, Crd, Min_Vel, Max_Vel, Tacc);
    KAR_LOG(status,
            "kar_get_vector_profile_multicoor:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
            CardNo, Crd, log_out(Min_Vel), log_out(Max_Vel), log_out(Tacc), log_out(Tdec), log_out(Stop_Vel));
    return status;
}

uint16_t kar_get_vector_profile_multicoor(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                          double* Tdec, double* Stop_Vel) {
    return get_vector_profile_multicoor(CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

// Only Max_Vel and Acc are used (set) or filled (get).
uint16_t kar_set_vector_profile_multicoor_acc(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Acc,
                                              double Dec, double Stop_Vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_vector_profile_multicoor_acc(CardNo, Crd, Min_Vel, Max_Vel, Acc);
    KAR_LOG(status,
            "kar_set_vector_profile_multicoor_acc:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Acc:%f,Dec:%f,Stop_Vel:%f",
            CardNo, Crd, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    return status;
}

uint16_t kar_get_vector_profile_multicoor_acc(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel,
                                              double* Acc, double* Dec, double* Stop_Vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_get_vector_profile_multicoor_acc(CardNo, Crd, Min_Vel, Max_Vel, Acc);
    KAR_LOG(status,
            "kar_get_vector_profile_multicoor_acc:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Acc:%f,Dec:%f,Stop_Vel:%f",
            CardNo, Crd, log_out(Min_Vel), log_out(Max_Vel), log_out(Acc), log_out(Dec), log_out(Stop_Vel));
    return status;
}

// ---- the whole profile with jerks ----

uint16_t kar_set_vector_profile_extern(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_Vel, double Tacc,
                                       double Tdec, double Ajerk, double Djerk, double stop_vel) {
    // A bad card number gives 9 at once, with no line.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    if (all_finite({Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel})) {
        status = packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(
                    CardNo, cardcmd::conti_pack_set_vector_profile_extern(Crd, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk,
                                                                          Djerk, stop_vel));
            },
            [&] {
                return cardcmd::Conti_SetVectorProfileExtern(c, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk,
                                                             stop_vel);
            });
    }
    KAR_LOG(status,
            "kar_set_vector_profile_extern:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Ajerk:%f,"
            "Djerk:%f,stop_vel:%f",
            CardNo, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
    return status;
}

// ---- vector smoothing ----

uint16_t kar_set_vector_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double s_para) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    int32_t ms = 0;
    if (smooth_ms(s_para, &ms)) {
        status = packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(CardNo,
                                                     cardcmd::conti_pack_set_vector_s_profile(Crd, s_mode, s_para));
            },
            [&]() -> uint16_t {
                if (!newer_set(*c)) return models::q7216_set_smoothtime_multicoor(CardNo, Crd, s_mode, ms);
                if (c->m_bySubVariant == 1)
                    return mh::card::MSetting_SetParamI32(c, cardcmd::param::kVectorSmoothSubVariant, Crd, ms);
                return models::q9623_set_smoothtime_multicoor(CardNo, Crd, ms);
            });
    }
    KAR_LOG(status, "kar_set_vector_s_profile:CardNo:%d,Crd:%d,s_mode:%d,s_para:%f", CardNo, Crd, s_mode, s_para);
    return status;
}

// Only mode 0 has a smoothing time: any other mode reads 0 without asking the card.
uint16_t kar_get_vector_s_profile(uint16_t CardNo, uint16_t Crd, uint16_t s_mode, double* s_para) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (s_para == nullptr) return kBadArgument;
    if (s_mode != 0) {
        *s_para = 0.0;
        return kOk;
    }
    // The back-ends hand the time back unsigned; the sub-variant's parameter is a signed value.
    double ms = 0.0;
    uint16_t status = kOk;
    if (!newer_set(*c)) {
        uint32_t v = 0;
        status = models::q7216_get_smoothtime_multicoor(CardNo, Crd, &v);
        ms = v;
    } else if (c->m_bySubVariant == 1) {
        int32_t v = 0;
        status = mh::card::MSetting_ReadParamI32(c, cardcmd::param::kVectorSmoothSubVariant, Crd, &v);
        ms = v;
    } else {
        uint32_t v = 0;
        status = models::q9623_get_smoothtime_multicoor(CardNo, Crd, &v);
        ms = v;
    }
    // A read that failed leaves the caller's value as it was.
    if (status == kOk) *s_para = ms / 1000.0;
    return status;
}
