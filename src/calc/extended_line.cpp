/*
 * Extends a segment by measuring its length, then adding its scaled difference to the target.
 */
#include "calc/extended_line.h"

#include <cmath>

namespace mh::calc {

bool conti_extend_segment(size_t n, const double* start, const double* target, double length, double* end) {
    double sum = 0.0;
    for (size_t k = 0; k < n; ++k) sum += (target[k] - start[k]) * (target[k] - start[k]);
    const double d = std::sqrt(sum);
    // The negated test also refuses a NaN distance.
    if (!(d > 0.0)) return false;
    for (size_t k = 0; k < n; ++k) end[k] = target[k] + (target[k] - start[k]) * length / d;
    return true;
}

}  // namespace mh::calc
