// Rotary-axis compensation on one table of (angle, compensation 1, compensation 2) rows: a
// configuration fills the table, a lookup interpolates the two compensations for an angle. The
// caller owns the table, checks its number and holds its lock. Nothing goes to a card.
#include "calc/rotary_comp.h"

#include <cmath>
#include <cstdint>

#include "calc/calculators.h"
#include "calc/status.h"
#include "platform/numeric.h"

namespace mh::calc {
namespace {

struct Compensation {
    double c1, c2;
};

// Compensation at angle a: the end rows outside the table, linear between rows inside it.
Compensation compensation_at(const RotaryCompTable& t, double a) {
    const int32_t n = t.count;
    if (a <= t.angle[0]) return {t.comp1[0], t.comp2[0]};
    if (a >= t.angle[n - 1]) return {t.comp1[n - 1], t.comp2[n - 1]};
    // Binary search for the segment angle[k-1] < a <= angle[k]; on ascending rows it is always
    // found, the fallback only keeps a stray angle defined.
    int32_t lo = 0;
    int32_t hi = n - 1;
    int32_t mid = 0;
    for (int64_t round = 0; round <= n; ++round) {
        mid = (lo + hi) / 2;
        if (mid + 1 < n && t.angle[mid] < a && a <= t.angle[mid + 1]) {
            const int32_t k = mid + 1;
            const double f = (a - t.angle[k - 1]) / (t.angle[k] - t.angle[k - 1]);
            return {t.comp1[k - 1] + f * (t.comp1[k] - t.comp1[k - 1]),
                    t.comp2[k - 1] + f * (t.comp2[k] - t.comp2[k - 1])};
        }
        if (mid + 1 < n && a > t.angle[mid + 1]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return {t.comp1[0], t.comp2[0]};
}

}  // namespace

uint16_t kar_rAxis_comp_config(RotaryCompTable& t, int16_t mode, int32_t count, const double* angles,
                               const double* comp1, const double* comp2) {
    if (count >= kRotaryCompRows) return kCompCountTooLarge;
    if (count < 0) return kBadArgument;
    // The lookup needs ascending finite angles (equal neighbours are allowed), and a compensation
    // that is not finite would move every position it touches off the axis.
    for (int32_t i = 0; i < count; ++i) {
        if (!platform::all_finite({angles[i], comp1[i], comp2[i]})) return kBadArgument;
        if (i > 0 && angles[i] < angles[i - 1]) return kBadArgument;
    }
    // Rows from count on keep what they held.
    t.enable = mode > 0 ? 1 : 0;
    t.count = count;
    for (int32_t i = 0; i < count; ++i) {
        t.angle[i] = angles[i];
        t.comp1[i] = comp1[i];
        t.comp2[i] = comp2[i];
    }
    return kOk;
}

uint16_t kar_rAxis_comp_loop(const RotaryCompTable& t, int16_t sign, double angle, double pos1, double pos2,
                             double* out_pos1, double* out_pos2) {
    *out_pos1 = pos1;
    *out_pos2 = pos2;
    // An angle that is not finite has no row, and a position that is not finite cannot be moved.
    if (!platform::all_finite({angle, pos1, pos2})) return kBadArgument;
    // A disabled or empty table compensates nothing.
    if (t.enable == 0 || t.count <= 0) return kOk;
    const Compensation c = compensation_at(t, angle);
    if (sign > 0) {
        *out_pos1 = pos1 + c.c1;
        *out_pos2 = pos2 + c.c2;
    } else {
        *out_pos1 = pos1 - c.c1;
        *out_pos2 = pos2 - c.c2;
    }
    return kOk;
}

}  // namespace mh::calc
