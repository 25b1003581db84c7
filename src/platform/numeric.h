// Guarded number conversions shared by both families: every double that becomes an integer on
// the wire or in a table goes through saturating_trunc, so a NaN, an infinity or an
// out-of-range value never reaches an undefined conversion. The rounding rules are named after
// what they do.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace mh::platform {

// True when every value is a number and finite: a NaN or an infinity is refused before it can
// reach a wire field, a table or a stored setting.
inline bool all_finite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Truncates toward zero into Int. NaN gives 0; values beyond Int's range give its minimum or
// maximum.
template <class Int>
constexpr Int saturating_trunc(double v) {
    static_assert(std::is_integral_v<Int>);
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    // max + 1 is a power of two, so it is exact as a double.
    constexpr double kAboveHighest = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
    if (v != v) return 0;
    if (v <= kLowest) return std::numeric_limits<Int>::min();
    if (v >= kAboveHighest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// Adds one half and truncates toward zero (negative ties round toward zero).
template <class Int>
constexpr Int round_half_up(double v) {
    return saturating_trunc<Int>(v + 0.5);
}

// Rounds to the nearest integer, ties away from zero.
template <class Int>
constexpr Int round_half_away(double v) {
    if (v > 0) return saturating_trunc<Int>(v + 0.5);
    if (v < 0) return saturating_trunc<Int>(v - 0.5);
    return 0;
}

// Truncates toward zero into *out when the result fits Int; false for NaN or a value out of
// range, and *out is left alone. For values that must be refused rather than saturated.
template <class Int>
inline bool checked_trunc(double v, Int* out) {
    static_assert(std::is_integral_v<Int>);
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kAboveHighest = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
    const double t = std::trunc(v);
    if (!(t >= kLowest && t < kAboveHighest)) return false;
    *out = static_cast<Int>(t);
    return true;
}

// Rounds half away from zero into *out when the result fits Int, as checked_trunc. The rule is
// the system's own: add 0.5 (subtract it below zero) and truncate, so 0.49999999999999994 gives
// 1, as the card firmware's hosts have always computed it.
template <class Int>
inline bool checked_round_half_away(double v, Int* out) {
    return checked_trunc(v > 0 ? v + 0.5 : v < 0 ? v - 0.5 : v, out);
}

// True when v truncated toward zero fits Int (false for NaN).
template <class Int>
inline bool fits_after_trunc(double v) {
    Int ignored{};
    return checked_trunc(v, &ignored);
}

}  // namespace mh::platform
