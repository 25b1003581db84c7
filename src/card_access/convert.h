// Number conversions of the card layer. Every double that becomes an integer on the wire goes
// through these helpers, so a NaN or an out-of-range value never reaches an undefined cast.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace mh::card {

// Truncates toward zero like a C cast; NaN gives 0 and values outside the range saturate.
inline int32_t truncate_to_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int64_t truncate_to_i64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

inline uint32_t truncate_to_u32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

// Rounds half away from zero (the rule of the unit conversions), then saturates like above.
inline int32_t round_half_away_to_i32(double v) { return truncate_to_i32(std::round(v)); }
inline int64_t round_half_away_to_i64(double v) { return truncate_to_i64(std::round(v)); }

}  // namespace mh::card
