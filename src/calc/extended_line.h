// The overshoot of an extended list line: the segment from `start` to `target` (n axes)
// continued by `length` along its own direction.
#pragma once

#include <cstddef>

namespace mh::calc {

// Writes target + (target - start) x length / |target - start| into `end` (n entries each);
// false, nothing written, when the segment has no length.
bool conti_extend_segment(size_t n, const double* start, const double* target, double length, double* end);

}  // namespace mh::calc
