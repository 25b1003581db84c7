// Number conversions of the controller family: every double that becomes an integer goes
// through one guarded helper (NaN gives 0, values beyond the target range saturate), and the
// rounding rules are named after what they do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/numeric.h"
#include "wire/bytes.h"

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

// Whether a double travels in a 32-bit float field: false for a finite value whose nearest f32
// is an infinity (the call gives 2 and sends nothing). The writers check it themselves; a call
// that sends several requests asks it of every value before the first.
using wire::all_fit_f32;
using wire::fits_f32;

// BASIC numbers travel as signed 64-bit fixed point with 32 fraction bits.
inline constexpr double kBasicFixedOne = 4294967296.0;             // 2^32
inline constexpr double kBasicFixedStep = 2.3283064365386963e-10;  // 2^-32

// v x 2^32 truncated toward zero (magnitudes of 2^31 or more saturate; NaN gives 0).
constexpr int64_t basic_fixed_from_double(double v) { return saturating_trunc<int64_t>(v * kBasicFixedOne); }
constexpr double basic_fixed_to_double(int64_t n) { return static_cast<double>(n) * kBasicFixedStep; }

}  // namespace mh::ctrlcmd
