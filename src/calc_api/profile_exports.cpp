// Exports of the speed-profile calculators: the caller's pointers checked, the card's stored vector
// profile gathered for calc_arc2, then the pure calculation.
#include <optional>

#include "calc/calculators.h"
#include "calc/status.h"
#include "calc_api/export_checks.h"
#include "card_access/calc_card_state.h"
#include "motionhost/calc.h"

using mh::calc::kBadArgument;
using mh::calc::kBadCardNumber;
using mh::calcapi::all_given;

MH_API uint16_t ProcessProfile(double start_vel, double max_vel, double stop_vel, double tacc, double tdec, double dist,
                               double* reached_vel, double* tacc_used, double* tconst, double* tdec_used,
                               int32_t intervals, int32_t* count, int32_t* time_ms, double* position) {
    // Only the pointers are judged here; speeds, times, distance and intervals go to the
    // calculator as given.
    if (!all_given(reached_vel, tacc_used, tconst, tdec_used, count, time_ms, position)) return kBadArgument;
    return mh::calc::ProcessProfile(start_vel, max_vel, stop_vel, tacc, tdec, dist, reached_vel, tacc_used, tconst,
                                    tdec_used, intervals, count, time_ms, position);
}

// Takes no pointers and returns the result itself, so there is nothing to check and no status to
// report.
MH_API double GetTaccdec(double vel, double tacc, double dist) { return mh::calc::GetTaccdec(vel, tacc, dist); }

MH_API uint16_t calc_arc2(uint16_t card_no, int32_t intervals, double dist, double speed_divisor, double reserved,
                          int32_t* count, int32_t* time_ms, double* position) {
    (void)reserved;
    // The host vector profile stored by the vector-profile setter of the older command set.
    const std::optional<mh::card::StoredVectorProfile> stored = mh::card::stored_vector_profile(card_no);
    // The card number is judged first: card 16 with null outputs gives kBadCardNumber, not
    // kBadArgument.
    if (!stored) return kBadCardNumber;
    if (!all_given(count, time_ms, position)) return kBadArgument;
    // Refused before the divisions below, which would otherwise hand infinite or NaN speeds to the
    // profile.
    if (speed_divisor == 0.0) return kBadArgument;
    const mh::card::StoredVectorProfile& v = *stored;
    // ProcessProfile requires these four results, but this export has no parameters for them, so
    // they are dropped on return.
    double reached = 0.0, tacc = 0.0, tconst = 0.0, tdec = 0.0;
    // Only the speeds are scaled. Stored speeds of 10, 100 and 20 with a divisor of 4 go in as
    // 2.5, 25 and 5, while the ramp times and dist stay unchanged.
    return mh::calc::ProcessProfile(v.min_vel / speed_divisor, v.max_vel / speed_divisor, v.stop_vel / speed_divisor,
                                    v.tacc, v.tdec, dist, &reached, &tacc, &tconst, &tdec, intervals, count, time_ms,
                                    position);
}

MH_API uint16_t calc_arc(int32_t wanted_count, double total, double top_step, int32_t ramp_ticks, int32_t* count,
                         int32_t* ticks, double* values) {
    // A ramp of no ticks returns at once and writes nothing: its outputs are not needed then.
    if (ramp_ticks != 0 && !all_given(count, ticks, values)) return kBadArgument;
    // The pointers can still be null here, but only when ramp_ticks is 0; a negative value has
    // passed the check above.
    return mh::calc::calc_arc(wanted_count, total, top_step, ramp_ticks, count, ticks, values);
}

MH_API uint16_t q7216_caculate_tacc(double start_vel, double max_vel, double stop_vel, double acc, double dec,
                                    double dist, double* tacc, double* tdec, double* tconst, double* reached_vel) {
    // The outputs are ordered tacc, tdec, tconst, reached_vel, whereas ProcessProfile has
    // reached_vel first and tconst before tdec. All are double pointers, so the compiler does not
    // catch a swap.
    if (!all_given(tacc, tdec, tconst, reached_vel)) return kBadArgument;
    return mh::calc::q7216_caculate_tacc(start_vel, max_vel, stop_vel, acc, dec, dist, tacc, tdec, tconst, reached_vel);
}

MH_API uint16_t kar_calculate_axis_plan_time(uint16_t card_no, double dist, double start_vel, double max_vel,
                                             double stop_vel, double tacc, double tdec, double delay, double* time_s) {
    // card_no is handed on without a check here, unlike in calc_arc2, which looks the card up.
    if (!all_given(time_s)) return kBadArgument;
    return mh::calc::kar_calculate_axis_plan_time(card_no, dist, start_vel, max_vel, stop_vel, tacc, tdec, delay,
                                                  time_s);
}
