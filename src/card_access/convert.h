// Number conversions of the card layer. Every double that becomes an integer on the wire goes
// through these helpers, so a NaN or an out-of-range value never reaches an undefined cast.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace mh::card {

// Truncates toward zero like a C cast; NaN gives 0 and values outside the range saturate.
inline int32_t truncate_to_i32(double v) { return platform::saturating_trunc<int32_t>(v); }
inline int64_t truncate_to_i64(double v) { return platform::saturating_trunc<int64_t>(v); }
inline uint32_t truncate_to_u32(double v) { return platform::saturating_trunc<uint32_t>(v); }

// Rounds half away from zero (the rule of the unit conversions), then saturates like above.
inline int32_t round_half_away_to_i32(double v) { return platform::round_half_away<int32_t>(v); }
inline int64_t round_half_away_to_i64(double v) { return platform::round_half_away<int64_t>(v); }

}  // namespace mh::card
