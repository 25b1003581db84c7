// Pieces shared by the calculators that sample a curve along the tick profile (arcs, ellipses,
// helices): the caller's output tables and the profile samples.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/convert.h"
#include "calc/geometry.h"
#include "calc/profile.h"
#include "motionhost/calc.h"

namespace mh::calc {

// The caller's tables: MH_CALC_CURVE_TABLE_SIZE entries each (z may be unused by plane curves).
struct CurveTables {
    int32_t* t;
    int32_t* x;
    int32_t* y;
    int32_t* z;
    int32_t* count;
};

// The tables of a space curve seen from coordinate plane p: the plane's two axes as x and y, the
// axis across it as z, for a plane calculation to fill.
inline CurveTables plane_tables(const CurveTables& out, Plane p) {
    int32_t* axes[3] = {out.x, out.y, out.z};
    return {out.t, axes[p.u], axes[p.v], axes[p.w], out.count};
}

// Wanted point count of a curve of `degrees` at `resolution` degrees a point, kept within
// [lowest, 1000] and truncated.
inline int32_t wanted_points(double degrees, double resolution, double lowest) {
    return saturating_trunc<int32_t>(std::clamp(degrees / resolution, lowest, 1000.0));
}

// Ticks and travelled values of one tick profile. The wanted count is at most 1000, so the
// samples fit the callers' tables.
struct ProfileSamples {
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> ticks;
    std::array<double, MH_CALC_CURVE_TABLE_SIZE> values;
    int32_t count = 0;

    uint16_t sample(int32_t wanted, double total, double step, int32_t ramp_ticks) {
        return sample_tick_profile(wanted, total, step, ramp_ticks, MH_CALC_CURVE_TABLE_SIZE, &count, ticks.data(),
                                   values.data());
    }

    // Angle of sample i turned from `start` (radians), counterclockwise or clockwise.
    double angle_from(double start, bool ccw, int32_t i) const { return ccw ? start + values[i] : start - values[i]; }

    // An angular sweep of `degrees`, one point per `resolution` degrees (10 to 1000 points): the
    // values are the radians travelled, at the whole sweep per `span_ticks` once the ramp of
    // `ramp_ticks` is over.
    uint16_t sample_sweep(double degrees, double resolution, double span_ticks, int32_t ramp_ticks) {
        const double radians = degrees * kPi / 180;
        return sample(wanted_points(degrees, resolution, 10.0), radians, radians / span_ticks, ramp_ticks);
    }
};

// A resolution of 0 or less means one degree a point; one that is not finite is refused before.
inline double resolution_or_default(double resolution) { return resolution > 0.0 ? resolution : 1.0; }

// Milliseconds as ticks of the signed tables (times beyond 2^31 - 1 ms exceed the sampler's tick
// limit anyway).
inline int32_t to_ticks(uint32_t ms) {
    return static_cast<int32_t>(std::min<uint32_t>(ms, std::numeric_limits<int32_t>::max()));
}

}  // namespace mh::calc
