// Status words of the calculators (the exported results are unsigned 16-bit).
#pragma once

#include <cstdint>

namespace mh::calc {

inline constexpr uint16_t kOk = 0;
// Degenerate or out-of-range input; nothing was written.
inline constexpr uint16_t kBadArgument = 2;
// Card number above 15.
inline constexpr uint16_t kBadCardNumber = 9;
// Rotary compensation table number outside 0..23.
inline constexpr uint16_t kBadCompTable = 24;
// Rotary compensation row count of 1024 or more (the count limit is itself the status).
inline constexpr uint16_t kCompCountTooLarge = 1024;
// End point not on the circle, or (arc centre) null or collinear points.
inline constexpr uint16_t kNotAnArc = 0xFFFF;

}  // namespace mh::calc
