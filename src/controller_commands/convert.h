// Number conversions of the controller family: every double that becomes an integer goes
// through one guarded helper (NaN gives 0, values beyond the target range saturate), and the
// rounding rules are named after what they do.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/numeric.h"

namespace mh::ctrlcmd {

using mh::platform::round_half_away;
using mh::platform::saturating_trunc;

// User units to the integer thousandths of the integer command forms.
template <class T>
constexpr T thousandths_rounded(double units) {
    return round_half_away<T>(units * 1000.0);
}
template <class T>
constexpr T thousandths_truncated(double units) {
    return saturating_trunc<T>(units * 1000.0);
}

// f64 to the nearest f32; magnitudes beyond the f32 range become infinities (as IEEE
// narrowing does), never an undefined conversion.
constexpr float narrow_to_f32(double v) {
    if (v != v) return std::numeric_limits<float>::quiet_NaN();
    // Half an f32 ulp above the largest f32: from here on the nearest value is infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (v >= overflow) return std::numeric_limits<float>::infinity();
    if (v <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// BASIC numbers travel as signed 64-bit fixed point with 32 fraction bits.
inline constexpr double kBasicFixedOne = 4294967296.0;             // 2^32
inline constexpr double kBasicFixedStep = 2.3283064365386963e-10;  // 2^-32

// v x 2^32 truncated toward zero (magnitudes of 2^31 or more saturate; NaN gives 0).
constexpr int64_t basic_fixed_from_double(double v) { return saturating_trunc<int64_t>(v * kBasicFixedOne); }
constexpr double basic_fixed_to_double(int64_t n) { return static_cast<double>(n) * kBasicFixedStep; }

}  // namespace mh::ctrlcmd
