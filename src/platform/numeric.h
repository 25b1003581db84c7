// Guarded number conversions shared by both families: every double that becomes an integer on
// the wire or in a table goes through saturating_trunc, so a NaN, an infinity or an
// out-of-range value never reaches an undefined conversion. The rounding rules are named after
// what they do.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace mh::platform {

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

}  // namespace mh::platform
