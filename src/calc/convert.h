// Conversions from computed doubles to the integer widths of tables and counts. Every calculator
// converts through saturating_trunc, so a NaN, an infinity or an out-of-range value coming from
// degenerate geometry never becomes an undefined conversion.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace mh::calc {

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

// Adds one half and truncates toward zero: the rounding of sample times and spline points
// (negative values round toward zero on ties and beyond).
template <class Int>
constexpr Int round_half_up(double v) {
    return saturating_trunc<Int>(v + 0.5);
}

// Rounds to the nearest integer, ties away from zero: the rounding of arc and helix points.
template <class Int>
constexpr Int round_half_away(double v) {
    return saturating_trunc<Int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

}  // namespace mh::calc
