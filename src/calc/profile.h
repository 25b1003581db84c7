// Speed profiles shared by the curve calculators: the discrete per-tick trapezoid that every
// host-generated curve is sampled along.
#pragma once

#include <cstdint>

namespace mh::calc {

// Value reached after tick k of a discrete trapezoid: nA ramp-up ticks, nC ticks at the top
// increment V, nD ramp-down ticks; `a` is the increment step per tick and `r` the remainder
// spread over the ramp-down. -1.0 at or past the last tick.
double trapezoid_position_at_tick(int32_t k, int32_t nA, int32_t nC, int32_t nD, double V, double a, double r);

// Highest top speed ProcessProfile lowers unit by unit: above it one unit is below the
// resolution of the speed.
inline constexpr double kMaxSteppedSpeed = 4503599627370496.0;  // 2^52

// Longest profile in ticks the sampler accepts (about 11.5 days of 1 ms ticks); it keeps every
// tick index and stride far inside 32 bits.
inline constexpr double kMaxProfileTicks = 1e9;

// The tick profile behind calc_arc, writing at most `capacity` samples. Returns 0, or 2 with
// nothing written for a ramp, wanted count, total or step of 0 or less, a non-finite value or a
// profile longer than kMaxProfileTicks.
uint16_t sample_tick_profile(int32_t wanted, double total, double top_step, int32_t ramp_ticks, int32_t capacity,
                             int32_t* count, int32_t* ticks, double* values);

}  // namespace mh::calc
