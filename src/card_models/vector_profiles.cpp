// Vector speed profiles of a coordinate system: the list-profile call of each card family with
// the host copy of the last vector profile, the vector smoothing time, and the older cards'
// vector profile as parameters 20, 21 and 22.
#include <algorithm>
#include <cmath>

#include "card_commands/card_params.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "link/log.h"
#include "platform/numeric.h"

namespace mh::models {
namespace {

using card::CardContext;

// The host copy of a vector profile, where the host tables have a row for the number.
void cache_vector(CardContext& c, uint16_t row, double max_vel, double acc_or_time) {
    if (row >= card::kMaxCrd) return;
    c.m_dfVectorMaxVel[row] = max_vel;
    c.m_dfVectorAcc[row] = acc_or_time;
}

// Runs a list-profile call and keeps its maximum and its fourth value at `row` when it succeeds.
template <class Send>
uint16_t set_and_cache(CardContext& c, uint16_t row, double max_vel, double acc_or_time, Send send) {
    const uint16_t s = send();
    if (s == kStatusOk) cache_vector(c, row, max_vel, acc_or_time);
    return s;
}

// The list-profile setters of the newer families: the list profile, then the copy at the mapped
// coordinate system or at the number as given. `check_crd` refuses a coordinate system the card
// does not have before anything is sent (the list call checks it otherwise).
enum class CopyRow : uint8_t { kMapped, kAsGiven };
using ListProfileCall = uint16_t (*)(uint16_t, uint16_t, double, double, double, double, double);
uint16_t send_list_profile(ListProfileCall call, CopyRow row, bool check_crd, uint16_t card_no, uint16_t crd,
                           double min_vel, double max_vel, double t1, double t2, double stop_vel) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (check_crd && !crd_plain_ok(*c, crd)) return kStatusBadArgument;
    const uint16_t copy = row == CopyRow::kMapped ? map_legacy_crd(*c, crd) : crd;
    return set_and_cache(*c, copy, max_vel, t1, [&] { return call(card_no, crd, min_vel, max_vel, t1, t2, stop_vel); });
}

// The acceleration time the host keeps for a rate: max / acc, and 0 where that has no value (a
// rate of 0 or not finite), never a division by 0.
double accel_time(double max_vel, double acc) { return acc > 0.0 && std::isfinite(acc) ? max_vel / acc : 0.0; }

// The older cards' vector profile: the coordinate system must be idle (which also refuses one the
// card does not have); the refusal is written to the diagnostic log under the caller's name.
uint16_t check_vector_idle(uint16_t card_no, uint16_t crd, const char* refusal) {
    if (models::q7216_check_done_multicoor(card_no, crd) != 0) return kStatusOk;
    link::write_diag_log("%s", refusal);
    return kStatusAxisBusy;
}

// The maximum vector speed x 1000 as parameter 20 keeps it: unsigned (4,000,000 x 1000 needs
// all 32 bits), sent as its bit pattern. The maximum is clamped to 1..4,000,000 first, so it fits.
int32_t vector_max_param(double max_vel) {
    uint32_t v = 0;
    platform::checked_trunc(max_vel * 1000.0, &v);
    return static_cast<int32_t>(v);
}

// An acceleration or deceleration as the card's 32-bit parameter keeps it (truncated); false
// when it does not fit, and nothing is sent.
bool vector_rate(double rate, int32_t* out) { return platform::checked_trunc(rate, out); }

}  // namespace
}  // namespace mh::models

namespace models = mh::models;
using models::card_of;

MH_API uint16_t mh::models::q7216_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel,
                                                          double max_vel, double tacc, double tdec, double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    uint16_t row = 0;
    if (!models::mapped_list_crd(*c, crd, &row)) return models::kStatusBadArgument;
    return models::set_and_cache(*c, row, max_vel, tacc, [&] {
        return models::q7216_conti_set_profile(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
    });
}

MH_API uint16_t mh::models::q9623_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel,
                                                          double max_vel, double tacc, double tdec, double stop_vel) {
    return models::send_list_profile(q9623_conti_set_profile, models::CopyRow::kMapped, false, card_no, crd, min_vel,
                                     max_vel, tacc, tdec, stop_vel);
}

MH_API uint16_t mh::models::q9623_set_vector_profile_unit_acc(uint16_t card_no, uint16_t crd, double min_vel,
                                                              double max_vel, double acc, double dec, double stop_vel) {
    return models::send_list_profile(q9623_conti_set_profile_acc, models::CopyRow::kMapped, true, card_no, crd, min_vel,
                                     max_vel, acc, dec, stop_vel);
}

MH_API uint16_t mh::models::q7158_set_vector_profile_unit(uint16_t card_no, uint16_t crd, double min_vel,
                                                          double max_vel, double tacc, double tdec, double stop_vel) {
    // This family keeps the copy at the number as given.
    return models::send_list_profile(q7158_conti_set_profile, models::CopyRow::kAsGiven, false, card_no, crd, min_vel,
                                     max_vel, tacc, tdec, stop_vel);
}

MH_API uint16_t mh::models::q7216_get_vector_profile_unit(uint16_t card_no, uint16_t crd, double* min_vel,
                                                          double* max_vel, double* tacc, double* tdec,
                                                          double* stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    uint16_t row = 0;
    if (!models::mapped_list_crd(*c, crd, &row)) return models::kStatusBadArgument;
    if (!models::all_given(min_vel, max_vel, tacc, tdec, stop_vel)) return models::kStatusBadArgument;
    // A failed read is its status, with the maximum speed and Tacc from the host's copy of the
    // last profile the card took; a reply short of a value leaves every output as it was.
    const uint16_t s = models::read_list_profile(c, row, min_vel, max_vel, tacc, tdec, stop_vel);
    if (s != models::kStatusOk && s != card::kCardBadReplyLength) {
        *max_vel = c->m_dfVectorMaxVel[row];
        *tacc = c->m_dfVectorAcc[row];
    }
    return s;
}

MH_API uint16_t mh::models::q7216_set_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint16_t s_mode,
                                                           int32_t time_ms) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    uint16_t row = 0;
    if (!models::mapped_list_crd(*c, crd, &row)) return models::kStatusBadArgument;
    c->m_nVectorSmoothTime[row] = time_ms;
    return card::MSetting_SetParamI32Pair(c, cardcmd::param::kCrdSmoothTime, row, time_ms, s_mode);
}

MH_API uint16_t mh::models::q7216_get_smoothtime_multicoor(uint16_t card_no, uint16_t crd, uint32_t* time_ms) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    uint16_t row = 0;
    if (!models::mapped_list_crd(*c, crd, &row) || !models::all_given(time_ms)) return models::kStatusBadArgument;
    *time_ms = static_cast<uint32_t>(c->m_nVectorSmoothTime[row]);
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_set_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double min_vel,
                                                               double max_vel, double tacc, double tdec,
                                                               double stop_vel) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!platform::all_finite({min_vel, max_vel, tacc, tdec, stop_vel})) return models::kStatusBadArgument;
    max_vel = std::clamp(max_vel, models::kSpeedFloor, models::kSpeedCeiling);
    const double acc = (max_vel - std::min(min_vel, max_vel)) / std::max(tacc, models::kMinTime);
    const double dec = (max_vel - std::min(stop_vel, max_vel)) / std::max(tdec, models::kMinTime);
    // Both rates are checked before the card is asked anything.
    int32_t acc_param = 0, dec_param = 0;
    if (!models::vector_rate(acc, &acc_param) || !models::vector_rate(dec, &dec_param))
        return models::kStatusBadArgument;
    if (const uint16_t s = models::check_vector_idle(card_no, crd, "Err4  q7216_set_vector_profile_multicoor");
        s != models::kStatusOk)
        return s;
    models::cache_vector(*c, crd, max_vel, models::accel_time(max_vel, acc));
    // All three are sent whatever the card answered the ones before; the first refusal is the
    // result, so a profile the card took only in part is not reported as set. A card without a
    // separate deceleration (24) has still taken the profile.
    models::FirstFailure first;
    first.take(card::MSetting_SetVectorMaxVel(c, crd, models::vector_max_param(max_vel)));
    first.take(card::MSetting_SetVectorAcc(c, crd, acc_param));
    const uint16_t s = card::MSetting_SetVectorDec(c, crd, dec_param);
    first.take(s == models::kStatusUnsupported ? models::kStatusOk : s);
    return first.status;
}

MH_API uint16_t mh::models::q7216_set_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double,
                                                                   double max_vel, double acc) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    int32_t acc_param = 0;
    if (!platform::all_finite({max_vel, acc}) || !models::vector_rate(acc, &acc_param))
        return models::kStatusBadArgument;
    if (const uint16_t s = models::check_vector_idle(card_no, crd, "Err4  q7216_set_vector_profile_multicoor_acc");
        s != models::kStatusOk)
        return s;
    max_vel = std::clamp(max_vel, models::kSpeedFloor, models::kSpeedCeiling);
    models::cache_vector(*c, crd, max_vel, models::accel_time(max_vel, acc));
    // Both are sent whatever the card answered the speed; the first refusal is the result.
    models::FirstFailure first;
    first.take(card::MSetting_SetVectorMaxVel(c, crd, models::vector_max_param(max_vel)));
    first.take(card::MSetting_SetVectorAcc(c, crd, acc_param));
    return first.status;
}
