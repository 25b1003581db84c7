// Speed profiles of an axis: start, maximum and stop speed with ramp times or rates, the whole
// profile with jerks, S-curve smoothing, jerk-ratio profiles (also of a coordinate system) and
// the whole vector profile read back. Each picks its back-end by the card's command set.
#include <cmath>
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/motion_extended.h"
#include "card_commands/profile_settings.h"
#include "platform/numeric.h"

using mh::cardapi::set_profile;
using mh::cardapi::set_profile_unit;
using mh::cardapi::set_s_profile;

namespace {

using mh::platform::all_finite;

// The older command set of the newest platform takes the whole-number profile form.
bool platform_older_set(const CardContext& c) { return on_platform_7339(c) && !newer_set(c); }

// A card of type 0xC7A1 runs its older-set profiles from and to a standstill.
bool zero_start_stop(const CardContext& c) { return mh::card::card_type_zero_start_stop_profile(c.m_dwCardType); }

// The pulse equivalent of an axis the host keeps one for; 2 before anything is touched otherwise.
bool equiv_axis(const CardContext& c, uint16_t axis) { return axis_valid(c, axis) && axis < mh::card::kMaxAxes; }

// The extern profile: the whole-profile command first; a card that does not know it (24) runs
// the older back-end instead.
constexpr uint16_t kUnknownCommand = 24;

// One jerk-ratio setter or reader through its row, logged under `name` with the export's own
// argument names (`id_name` for the axis or coordinate system, `acc_name` and `dec_name` for the
// two ramp values). A bad card number gives 9 at once, with no line.
struct JerkRatioNames {
    // All four members are printed through %s, so each must be a valid terminated string for the
    // whole call. The exports pass string literals in a temporary that lives until the helper
    // returns.
    const char* name;
    const char* id_name;
    const char* acc_name;
    const char* dec_name;
};

// Row is deduced, so a command function of an axis and one of a coordinate system fit alike, as
// long as it takes the context, a 16-bit id and the seven doubles in this order. The helper adds
// only the card lookup, the finite check and the log line; units and ranges stay with the row.
template <class Row>
uint16_t jerk_ratio_set(const Row& row, const JerkRatioNames& n, uint16_t CardNo, uint16_t id, double min_vel,
                        double max_vel, double acc, double dec, double jerk_acc, double jerk_dec, double stop_vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // One NaN or infinity among the seven values is enough for kBadArgument, and the row is then
    // not called. Finite values go on unjudged here, negative or zero ones included.
    const uint16_t status = all_finite({min_vel, max_vel, acc, dec, jerk_acc, jerk_dec, stop_vel})
                                ? row(c, id, min_vel, max_vel, acc, dec, jerk_acc, jerk_dec, stop_vel)
                                : kBadArgument;
    // The refused call is logged as well, since only a bad card number leaves earlier. The name
    // strings and values alternate in the argument list, so a field added to the format must be
    // added at the same place below.
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,Min_Vel:%f,Max_Vel:%f,%s:%f,%s:%f,jerkAccRatio:%f,jerkDecRatio:%f,stop_vel:%f",
            n.name, CardNo, n.id_name, id, min_vel, max_vel, n.acc_name, acc, n.dec_name, dec, jerk_acc, jerk_dec,
            stop_vel);
    return status;
}

// The mirror of jerk_ratio_set: the row writes straight through the caller's pointers, with no
// local copies in between. What a failing row leaves in them is therefore what the caller sees.
template <class Row>
uint16_t jerk_ratio_get(const Row& row, const JerkRatioNames& n, uint16_t CardNo, uint16_t id, double* min_vel,
                        double* max_vel, double* acc, double* dec, double* jerk_acc, double* jerk_dec,
                        double* stop_vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All seven pointers are required, even when the caller wants a single value. One null gives
    // kBadArgument before the row runs, so none of the others is written.
    const uint16_t status = all_given(min_vel, max_vel, acc, dec, jerk_acc, jerk_dec, stop_vel)
                                ? row(c, id, min_vel, max_vel, acc, dec, jerk_acc, jerk_dec, stop_vel)
                                : kBadArgument;
    // This has to follow the row, because it prints the values the row has just written. The
    // refused path also gets here with a null among the pointers, which is why they go through
    // log_out and are not dereferenced directly.
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,Min_Vel:%f,Max_Vel:%f,%s:%f,%s:%f,jerkAccRatio:%f,jerkDecRatio:%f,stop_vel:%f",
            n.name, CardNo, n.id_name, id, log_out(min_vel), log_out(max_vel), n.acc_name, log_out(acc), n.dec_name,
            log_out(dec), log_out(jerk_acc), log_out(jerk_dec), log_out(stop_vel));
    return status;
}

}  // namespace

// ---- single-axis profiles ----

uint16_t mh::cardapi::set_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                  double Tdec, double Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // by_route runs just one of the three callables. They capture the arguments by reference and
    // run before this statement ends, so nothing they use can go out of scope.
    const uint16_t status = by_route(
        route_of(*c),
        [&] {
            // Within this route the card's record form decides between two back-ends that take the
            // same arguments. kar_get_profile makes the same test, so a change here needs the same
            // change there, or a profile would be written one way and read back another.
            return legacy_record(*c)
                       ? models::q9623_set_profile_new(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)
                       : models::q9623_set_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
        },
        [&] { return models::q9623_set_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel); },
        [&] {
            // Start and stop speed are replaced by zero for this card type, without an error. A
            // call with Min_Vel 100, Max_Vel 5000 and Stop_Vel 200 goes out as 0, 5000 and 0,
            // while the log line below still shows 100 and 200.
            if (zero_start_stop(*c)) return models::q7216_set_profile(CardNo, axis, 0.0, Max_Vel, Tacc, Tdec, 0.0);
            return models::q7216_set_profile(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
        });
    KAR_LOG(status, "kar_set_profile:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f", CardNo, axis,
            Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    return status;
}

uint16_t kar_set_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                         double Stop_Vel) {
    // Everything, the log line included, happens in the shared function. Logging here as well
    // would give two lines for one call.
    return set_profile(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

uint16_t kar_get_profile(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc, double* Tdec,
                         double* Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The branches pair up with those of set_profile, but the zero start and stop rule has no
    // counterpart. On such a card the caller gets the back-end's own answer, which need not equal
    // the Min_Vel and Stop_Vel once passed in.
    const uint16_t status = by_route(
        route_of(*c),
        [&] {
            return legacy_record(*c)
                       ? models::q9623_get_profile_new(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)
                       : models::q9623_get_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
        },
        [&] { return models::q9623_get_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel); },
        [&] { return models::q7216_get_profile(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel); });
    KAR_LOG(status, "kar_get_profile:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f", CardNo, axis,
            log_out(Min_Vel), log_out(Max_Vel), log_out(Tacc), log_out(Tdec), log_out(Stop_Vel));
    return status;
}

uint16_t mh::cardapi::set_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                       double Tdec, double Stop_Vel) {
    // Built before the card lookup and recorded after the log line, so lookup, back-end call and
    // logging all lie between the two. Moving either end changes what the measurement covers.
    const CallTimer timer(mh::card::TimedCall::kSetProfileUnit);
    CardContext* c = card_ctx(CardNo);
    // This return comes before both the log line and timer.record(), so a bad card number leaves
    // neither.
    if (c == nullptr) return kBadCard;
    // A two-way choice, unlike set_profile: only the older set goes to the q7216 back-end, and the
    // other routes share the q9623 one. The record form is not asked about here.
    const uint16_t status = route_of(*c) == Route::kOlderSet
                                ? models::q7216_set_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)
                                : models::q9623_set_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    KAR_LOG(status, "kar_set_profile_unit:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f", CardNo,
            axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    timer.record();
    return status;
}

uint16_t kar_set_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                              double Stop_Vel) {
    return set_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
}

uint16_t kar_get_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                              double* Tdec, double* Stop_Vel) {
    // Timed under an identifier of its own, so that reads and writes of the profile are not
    // counted together.
    const CallTimer timer(mh::card::TimedCall::kGetProfileUnit);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The same test as in set_profile_unit, so a profile is read through the back-end family that
    // wrote it.
    const uint16_t status = route_of(*c) == Route::kOlderSet
                                ? models::q7216_get_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel)
                                : models::q9623_get_profile_unit(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Stop_Vel);
    // The reader uses the on-failure form of the log macro where its setter uses the plain one.
    // The output pointers go through log_out because this line is meant for calls that did not
    // succeed.
    KAR_LOG_ON_FAILURE(
        status, "kar_get_profile_unit:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f", CardNo,
        axis, log_out(Min_Vel), log_out(Max_Vel), log_out(Tacc), log_out(Tdec), log_out(Stop_Vel));
    timer.record();
    return status;
}

uint16_t kar_set_profile_unit_acc(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Acc,
                                  double Dec, double Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The starting value is the answer for the one case neither branch below takes: an older-set
    // card with an axis that equiv_axis refuses. No back-end is called then.
    uint16_t status = kBadArgument;
    // Here the back-end takes the caller's units as they are. The older set has no such form in
    // this function, so the other branch converts first and then uses the plain rate call.
    if (route_of(*c) != Route::kOlderSet) {
        status = models::q9623_set_profile_unit_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    } else if (equiv_axis(*c, axis)) {
        // Scaled as cached, the repair not stored (see kar.h).
        const double e = equiv_as_repaired(*c, axis);
        // Only the three speeds are scaled; Acc and Dec pass through as given, and the reader
        // keeps to the same split. With an equivalent of 1000, speeds of 1, 50 and 2 go out as
        // 1000, 50000 and 2000. The log line below shows the unscaled values.
        status = models::q7216_set_profile_acc(CardNo, axis, Min_Vel * e, Max_Vel * e, Acc, Dec, Stop_Vel * e);
    }
    KAR_LOG(status, "kar_set_profile_unit:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Acc:%f,Dec:%f,Stop_Vel:%f", CardNo,
            axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    return status;
}

uint16_t kar_get_profile_unit_acc(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Acc,
                                  double* Dec, double* Stop_Vel) {
    const CallTimer timer(mh::card::TimedCall::kGetProfileUnitAcc);
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // As in the setter, this remains the answer for an older-set card whose axis has no equivalent
    // kept by the host, and the caller's values are then not touched.
    uint16_t status = kBadArgument;
    if (route_of(*c) != Route::kOlderSet) {
        status = models::q9623_get_profile_unit_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    } else if (equiv_axis(*c, axis)) {
        // The same source of the equivalent as in the setter, so that a set followed by a get
        // cancels out. The division below relies on it not being zero.
        const double e = equiv_as_repaired(*c, axis);
        status = models::q7216_get_profile_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
        // Undoes the setter's scaling in place, so 50000 with an equivalent of 1000 becomes 50. It
        // runs only after a successful read, since otherwise the caller's own old values would be
        // divided. Acc and Dec are left out because the setter does not scale them.
        for (double* v : {Min_Vel, Max_Vel, Stop_Vel})
            if (status == kOk && v != nullptr) *v /= e;
    }
    // Logged after the division, so the speeds appear in the caller's units, as they do in the
    // setter's line.
    KAR_LOG(status, "kar_get_profile_unit:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Acc:%f,Dec:%f,Stop_Vel:%f", CardNo,
            axis, log_out(Min_Vel), log_out(Max_Vel), log_out(Acc), log_out(Dec), log_out(Stop_Vel));
    timer.record();
    return status;
}

uint16_t kar_set_acc_profile(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Acc, double Dec,
                             double Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The choice is not made by route here. Only a 7339 card without the newer set takes the q7339
    // call; every other card, newer-set ones included, takes the q7216 one. No equivalent is
    // applied, so speeds go on just as the caller gave them, unlike in kar_set_profile_unit_acc.
    const uint16_t status = platform_older_set(*c)
                                ? models::q7339_set_profile_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel)
                                : models::q7216_set_profile_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    KAR_LOG(status, "kar_set_acc_profile:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Acc:%f,Dec:%f,Stop_Vel:%f", CardNo,
            axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    return status;
}

uint16_t kar_get_acc_profile(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Acc, double* Dec,
                             double* Stop_Vel) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Must stay the same test as in kar_set_acc_profile, so that both directions use the same
    // profile form on a given card.
    const uint16_t status = platform_older_set(*c)
                                ? models::q7339_get_profile_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel)
                                : models::q7216_get_profile_acc(CardNo, axis, Min_Vel, Max_Vel, Acc, Dec, Stop_Vel);
    KAR_LOG(status, "kar_get_profile_acc:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Acc:%f,Dec:%f,Stop_Vel:%f", CardNo,
            axis, log_out(Min_Vel), log_out(Max_Vel), log_out(Acc), log_out(Dec), log_out(Stop_Vel));
    return status;
}

uint16_t kar_set_profile_extern(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc,
                                double Tdec, double Ajerk, double Djerk, double stop_vel) {
    // The lambda's early returns end only the lambda, not the export. The log line below is
    // therefore reached on every path, also for a card number with no card, unlike in the
    // functions that return kBadCard themselves.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Checked once ahead of both back-ends, so neither the first command nor the fallback gets
        // a NaN or an infinity from here.
        if (!all_finite({Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel})) return kBadArgument;
        const uint16_t s =
            cardcmd::Motion_SetProfileExtern(&c, axis, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
        // Only 24 leads on to the older back-end. Success and any other error are final: a 9 from
        // the command is returned as it is, because trying again would hide a real refusal behind
        // a second answer.
        if (s != kUnknownCommand) return s;
        return models::q7216_set_profile_extern(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
    });
    KAR_LOG(status,
            "kar_set_profile_extern:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Ajerk:%f,Djerk:%f,"
            "stop_vel:%f",
            CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
    return status;
}

uint16_t kar_get_profile_extern(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                                double* Tdec, double* Ajerk, double* Djerk, double* stop_vel) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // One null among the seven pointers refuses the call before either back-end can write to
        // the others.
        if (!all_given(Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel)) return kBadArgument;
        const uint16_t s =
            cardcmd::Motion_GetProfileExtern(&c, axis, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
        // The same rule as in the setter. After a 24 the older back-end fills the very same
        // pointers, so the caller cannot tell from the call which of the two answered.
        if (s != kUnknownCommand) return s;
        return models::q7216_get_profile_extern(CardNo, axis, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
    });
    KAR_LOG(status,
            "kar_get_profile_extern:CardNo:%d,axis:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Ajerk:%f,Djerk:%f,"
            "stop_vel:%f",
            CardNo, axis, log_out(Min_Vel), log_out(Max_Vel), log_out(Tacc), log_out(Tdec), log_out(Ajerk),
            log_out(Djerk), log_out(stop_vel));
    return status;
}

// ---- S-curve smoothing ----

uint16_t mh::cardapi::set_s_profile(uint16_t CardNo, uint16_t axis, uint16_t s_mode, double s_para) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Stays the answer when s_para is NaN or infinite; no back-end is called then, but the call is
    // still logged.
    uint16_t status = kBadArgument;
    if (std::isfinite(s_para)) {
        // The first two back-ends get s_mode and s_para as given. The third has only a smoothing
        // time, so s_mode has no effect there beyond appearing in the log line.
        status = by_route(
            route_of(*c), [&] { return models::q7158_set_s_profile(CardNo, axis, s_mode, s_para); },
            [&] { return models::q9623_set_s_profile(CardNo, axis, s_mode, s_para); },
            [&]() -> uint16_t {
                ToIntegers to;
                // Seconds become whole milliseconds, with the sign dropped and the fraction cut
                // off, not rounded. So 0.05 and -0.05 both give 50, 0.0015 gives 1, and 0.0004
                // gives 0.
                const uint32_t ms = to.trunc<uint32_t>(std::fabs(s_para * 1000.0));
                // The converted value may be used only once ok() has confirmed it. A time of
                // 5000000 seconds would be 5000000000 ms, more than 32 bits hold, and has to end
                // as kBadArgument and not as a wrapped smaller time.
                return to.ok() ? models::q7216_set_smoothtime(CardNo, axis, ms) : kBadArgument;
            });
    }
    KAR_LOG(status, "kar_set_s_profile:CardNo:%d,axis:%d,s_mode:%d,s_para:%f", CardNo, axis, s_mode, s_para);
    return status;
}

uint16_t kar_set_s_profile(uint16_t CardNo, uint16_t axis, uint16_t s_mode, double s_para) {
    return set_s_profile(CardNo, axis, s_mode, s_para);
}

uint16_t kar_get_s_profile(uint16_t CardNo, uint16_t axis, uint16_t s_mode, double* s_para) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Starts as success because a null s_para is accepted: nothing is queried and kOk is returned.
    // A caller cannot take kOk alone as proof that the card answered.
    uint16_t status = kOk;
    if (s_para != nullptr) {
        // The time is read as whole milliseconds into a local first, on every route and whatever
        // s_mode says, then handed out in seconds, so 50 becomes 0.05. Where the setter cut 0.0015
        // down to 1 ms, the caller reads back 0.001.
        uint32_t ms = 0;
        status = models::q7216_get_smoothtime(CardNo, axis, &ms);
        // A read that failed leaves the caller's value as it was.
        if (status == kOk) *s_para = ms / 1000.0;
    }
    KAR_LOG(status, "kar_get_s_profile:CardNo:%d,axis:%d,s_mode:%d,s_para:%f", CardNo, axis, s_mode, log_out(s_para));
    return status;
}

uint16_t kar_set_s_profile_config(uint16_t CardNo, uint16_t axis, double acc_s_time, double dec_s_time) {
    // There is neither a route test nor a fallback here: whatever the command answers goes back to
    // the caller, an unknown command's 24 included. The same holds for the reader below.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_finite({acc_s_time, dec_s_time})) return kBadArgument;
        return cardcmd::Motion_SetSProfileConfig(&c, axis, acc_s_time, dec_s_time);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_s_profile_config:CardNo:%d,axis:%d,acc_s_time:%f,dec_s_time:%f", CardNo,
                            axis, acc_s_time, dec_s_time);
    return status;
}

uint16_t kar_get_s_profile_config(uint16_t CardNo, uint16_t axis, double* acc_s_time, double* dec_s_time) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both times come from one command, so both pointers are needed, even if only one value is
        // of interest.
        if (acc_s_time == nullptr || dec_s_time == nullptr) return kBadArgument;
        return cardcmd::Motion_GetSProfileConfig(&c, axis, acc_s_time, dec_s_time);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_s_profile_config:CardNo:%d,axis:%d,acc_s_time:%f,dec_s_time:%f", CardNo,
                            axis, log_out(acc_s_time), log_out(dec_s_time));
    return status;
}

// ---- jerk-ratio profiles ----

uint16_t kar_set_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel,
                                            double averageAcc, double averageDec, double jerkAccRatio,
                                            double jerkDecRatio, double stop_vel) {
    // The names given here are used for the log text only; the command function alone decides what
    // is sent. Average rates go in the helper's two ramp positions.
    return jerk_ratio_set(cardcmd::Motion_SetAccJerkRatioProfile,
                          {"kar_set_acc_jerkratio_profile_unit", "axis", "averageAcc", "averageDec"}, CardNo, axis,
                          Min_Vel, Max_Vel, averageAcc, averageDec, jerkAccRatio, jerkDecRatio, stop_vel);
}

uint16_t kar_get_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                            double* averageAcc, double* averageDec, double* jerkAccRatio,
                                            double* jerkDecRatio, double* stop_vel) {
    // The pointers must keep the order of the setter's values. All seven have the same type, so
    // two swapped ones would compile without a word and return each other's value.
    return jerk_ratio_get(cardcmd::Axis_GetAccJerkRatioProfile,
                          {"kar_get_acc_jerkratio_profile_unit", "axis", "averageAcc", "averageDec"}, CardNo, axis,
                          Min_Vel, Max_Vel, averageAcc, averageDec, jerkAccRatio, jerkDecRatio, stop_vel);
}

uint16_t kar_set_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double Min_Vel, double Max_Vel,
                                                double accTime, double decTime, double jerkAccRatio,
                                                double jerkDecRatio, double stop_vel) {
    // Ramp times take the positions that hold average rates in the form above. The helper does not
    // convert between them, so pairing this command with the other export would turn a time into a
    // rate unnoticed.
    return jerk_ratio_set(cardcmd::Motion_SetAccTimeJerkRatioProfile,
                          {"kar_set_acctime_jerkratio_profile_unit", "axis", "accTime", "decTime"}, CardNo, axis,
                          Min_Vel, Max_Vel, accTime, decTime, jerkAccRatio, jerkDecRatio, stop_vel);
}

uint16_t kar_get_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t axis, double* Min_Vel, double* Max_Vel,
                                                double* accTime, double* decTime, double* jerkAccRatio,
                                                double* jerkDecRatio, double* stop_vel) {
    // Reads the profile in its time form, the counterpart of the setter above; the helper passes
    // the times on without conversion.
    return jerk_ratio_get(cardcmd::Axis_GetAccTimeJerkRatioProfile,
                          {"kar_get_acctime_jerkratio_profile_unit", "axis", "accTime", "decTime"}, CardNo, axis,
                          Min_Vel, Max_Vel, accTime, decTime, jerkAccRatio, jerkDecRatio, stop_vel);
}

uint16_t kar_set_vector_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double Min_Vel, double Max_Vel,
                                                   double averageAcc, double averageDec, double jerkAccRatio,
                                                   double jerkDecRatio, double stop_vel) {
    // The coordinate system number travels in the helper's id position. The helper only forwards
    // and logs it, so the accepted range is up to the command.
    return jerk_ratio_set(cardcmd::Motion_SetVectorAccJerkRatioProfile,
                          {"kar_set_vector_acc_jerkratio_profile_unit", "CrdID", "averageAcc", "averageDec"}, CardNo,
                          CrdID, Min_Vel, Max_Vel, averageAcc, averageDec, jerkAccRatio, jerkDecRatio, stop_vel);
}

uint16_t kar_get_vector_acc_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double* Min_Vel, double* Max_Vel,
                                                   double* averageAcc, double* averageDec, double* jerkAccRatio,
                                                   double* jerkDecRatio, double* stop_vel) {
    return jerk_ratio_get(cardcmd::Axis_GetVectorAccJerkRatioProfile,
                          {"kar_get_vector_acc_jerkratio_profile_unit", "CrdID", "averageAcc", "averageDec"}, CardNo,
                          CrdID, Min_Vel, Max_Vel, averageAcc, averageDec, jerkAccRatio, jerkDecRatio, stop_vel);
}

// The two vector time forms log under the single-axis setter's name, as released.
uint16_t kar_set_vector_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double Min_Vel, double Max_Vel,
                                                       double accTime, double dectime, double jerkAccRatio,
                                                       double jerkDecRatio, double stop_vel) {
    // The lower-case dectime follows this export's own parameter name, which is what the log
    // prints. CrdID as the id name is what tells these lines from the single-axis ones.
    return jerk_ratio_set(cardcmd::Motion_SetVectorAccTimeJerkRatioProfile,
                          {"kar_set_acctime_jerkratio_profile_unit", "CrdID", "accTime", "dectime"}, CardNo, CrdID,
                          Min_Vel, Max_Vel, accTime, dectime, jerkAccRatio, jerkDecRatio, stop_vel);
}

uint16_t kar_get_vector_acctime_jerkratio_profile_unit(uint16_t CardNo, uint16_t CrdID, double* Min_Vel,
                                                       double* Max_Vel, double* accTime, double* dectime,
                                                       double* jerkAccRatio, double* jerkDecRatio, double* stop_vel) {
    return jerk_ratio_get(cardcmd::Axis_GetVectorAccTimeJerkRatioProfile,
                          {"kar_set_acctime_jerkratio_profile_unit", "CrdID", "accTime", "dectime"}, CardNo, CrdID,
                          Min_Vel, Max_Vel, accTime, dectime, jerkAccRatio, jerkDecRatio, stop_vel);
}

// ---- the whole vector profile, read back ----

uint16_t kar_get_vector_profile_extern(uint16_t CardNo, uint16_t Crd, double* Min_Vel, double* Max_Vel, double* Tacc,
                                       double* Tdec, double* Ajerk, double* Djerk, double* stop_vel) {
    // Unlike the axis reader kar_get_profile_extern, this has no second back-end: a 24 from the
    // command is returned to the caller. As there, the log line is reached even when the card or a
    // pointer was refused.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel)) return kBadArgument;
        return cardcmd::Conti_GetVectorProfileExtern(&c, Crd, Min_Vel, Max_Vel, Tacc, Tdec, Ajerk, Djerk, stop_vel);
    });
    KAR_LOG(status,
            "kar_get_vector_profile_extern:CardNo:%d,Crd:%d,Min_Vel:%f,Max_Vel:%f,Tacc:%f,Tdec:%f,Ajerk:%f,"
            "Djerk:%f,stop_vel:%f",
            CardNo, Crd, log_out(Min_Vel), log_out(Max_Vel), log_out(Tacc), log_out(Tdec), log_out(Ajerk),
            log_out(Djerk), log_out(stop_vel));
    return status;
}
