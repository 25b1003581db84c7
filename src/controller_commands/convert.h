// Number conversions of the controller family: every double that becomes an integer on the way
// to a request goes through one checked conversion (platform::checked_scaled): a NaN, an
// infinity or a result beyond the integer field fails the request (2, nothing sent); nothing
// saturates.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

using mh::platform::ScaleRounding;

// User units to the integer thousandths of the integer command forms, rounded half away from
// zero or truncated toward zero; false (and *out untouched) when the result does not fit T.
template <class T>
bool thousandths_rounded(double units, T* out) {
    return platform::checked_scaled(units, 1000.0, ScaleRounding::kHalfAway, out);
}
template <class T>
bool thousandths_truncated(double units, T* out) {
    return platform::checked_scaled(units, 1000.0, ScaleRounding::kTruncate, out);
}

// Whether a double travels in a 32-bit float field: false for a finite value whose nearest f32
// is an infinity (the call gives 2 and sends nothing). The writers check it themselves; a call
// that sends several requests asks it of every value before the first.
using wire::all_fit_f32;
using wire::fits_f32;

// BASIC numbers travel as signed 64-bit fixed point with 32 fraction bits.
inline constexpr double kBasicFixedOne = 4294967296.0;             // 2^32
inline constexpr double kBasicFixedStep = 2.3283064365386963e-10;  // 2^-32

// v x 2^32 truncated toward zero; false (and *out untouched) for NaN, an infinity or a magnitude
// of 2^31 or more of either sign.
inline bool basic_fixed_from_double(double v, int64_t* out) {
    return std::fabs(v) < kBasicFixedOne / 2.0 &&
           platform::checked_scaled(v, kBasicFixedOne, ScaleRounding::kTruncate, out);
}
constexpr double basic_fixed_to_double(int64_t n) { return static_cast<double>(n) * kBasicFixedStep; }

}  // namespace mh::ctrlcmd
