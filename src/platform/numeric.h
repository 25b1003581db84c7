// Guarded number conversions shared by both families: every double that becomes an integer on
// the wire or in a table goes through saturating_trunc, so a NaN, an infinity or an
// out-of-range value never reaches an undefined conversion. The rounding rules are named after
// what they do.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace mh::platform {

// True when every value is a number and finite: a NaN or an infinity is refused before it can
// reach a wire field, a table or a stored setting. Every layer checks its arguments with these
// two; only a value that goes as it is to a float store may skip them.
inline bool all_finite(const double* values, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}
inline bool all_finite(std::initializer_list<double> values) { return all_finite(values.begin(), values.size()); }

// atan, atan2, sin, cos, tan, acos and hypot for values that are then cut to ticks or pulses:
// every build must give the same last bit, or a cut moves a tick and every point after it. On
// Windows the C runtime's double forms miss the correctly rounded result by many units in the
// last place; its long double forms run on the x87 unit with a 64-bit mantissa, and one rounding
// of that to double gives the same bits as the Linux math library.
#ifdef _WIN32
inline double wire_atan(double v) { return static_cast<double>(std::atan(static_cast<long double>(v))); }
inline double wire_sin(double v) { return static_cast<double>(std::sin(static_cast<long double>(v))); }
inline double wire_cos(double v) { return static_cast<double>(std::cos(static_cast<long double>(v))); }
inline double wire_tan(double v) { return static_cast<double>(std::tan(static_cast<long double>(v))); }
inline double wire_acos(double v) { return static_cast<double>(std::acos(static_cast<long double>(v))); }
inline double wire_atan2(double y, double x) {
    return static_cast<double>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
}
inline double wire_hypot(double x, double y) {
    return static_cast<double>(std::hypot(static_cast<long double>(x), static_cast<long double>(y)));
}
#else
inline double wire_atan(double v) { return std::atan(v); }
inline double wire_sin(double v) { return std::sin(v); }
inline double wire_cos(double v) { return std::cos(v); }
inline double wire_tan(double v) { return std::tan(v); }
inline double wire_acos(double v) { return std::acos(v); }
inline double wire_atan2(double y, double x) { return std::atan2(y, x); }
inline double wire_hypot(double x, double y) { return std::hypot(x, y); }
#endif

// A float argument would call the float function on Linux: such a caller keeps std::.
double wire_atan(float) = delete;
double wire_sin(float) = delete;
double wire_cos(float) = delete;
double wire_tan(float) = delete;
double wire_acos(float) = delete;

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

// How a scaled value becomes an integer: truncated toward zero, or rounded half away from zero.
enum class ScaleRounding : uint8_t { kTruncate, kHalfAway };

// v x factor as an Int (x1000 thousandths, x10000, x256, whole milliseconds...): the one
// conversion of a double that travels as an integer. False for NaN, an infinity or a result
// beyond Int, and *out is left alone: the request then fails (2, nothing sent).
template <class Int>
inline bool checked_scaled(double v, double factor, ScaleRounding rounding, Int* out) {
    const double x = v * factor;
    return rounding == ScaleRounding::kHalfAway ? checked_round_half_away(x, out) : checked_trunc(x, out);
}

// True when v truncated toward zero fits Int (false for NaN).
template <class Int>
inline bool fits_after_trunc(double v) {
    Int ignored{};
    return checked_trunc(v, &ignored);
}

}  // namespace mh::platform
