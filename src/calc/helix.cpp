// Spirals and helices: the angle follows the tick profile, the radius and the third axis grow
// linearly with the point index.
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/calculators.h"
#include "calc/convert.h"
#include "calc/curve.h"
#include "calc/geometry.h"
#include "calc/status.h"
#include "motionhost/calc.h"

namespace mh::calc {
namespace {

// Share i / (count - 1) of a linear growth; a single sample stays at the start.
double grown(double total, int32_t i, int32_t count) { return count > 1 ? i * total / (count - 1) : 0.0; }

// A spiral about the origin sampled along the tick profile: `sweep` degrees from the polar angle
// `start` (degrees), the radius growing from 0 to R and the lift from 0 to `lift` with the point
// index. put(i, tick, c, s, up) takes point i as its in-plane offsets rho cos and rho sin and its
// lift.
template <class Put>
uint16_t sample_spiral(double sweep, double start, bool ccw, double R, double lift, double resolution, uint32_t span_ms,
                       uint32_t acc_ms, int32_t* count, Put&& put) {
    ProfileSamples profile;
    if (const uint16_t status = profile.sample_sweep(sweep, resolution, span_ms, to_ticks(acc_ms)); status != kOk) {
        return status;
    }
    const double theta0 = start * kPi / 180;
    const int32_t n = profile.count;
    for (int32_t i = 0; i < n; ++i) {
        const double theta = profile.angle_from(theta0, ccw, i);
        const double rho = grown(R, i, n);
        put(i, profile.ticks[i], rho * wire_cos(theta), rho * wire_sin(theta), grown(lift, i, n));
    }
    *count = n;
    return kOk;
}

// Plane spiral from the origin, leaving towards a, out to b.
uint16_t plane_spiral(const int32_t a[2], const int32_t b[2], bool ccw, int32_t height, double turns, double resolution,
                      uint32_t total_ms, uint32_t acc_ms, const CurveTables& out) {
    if (total_ms <= acc_ms) return kBadArgument;
    if (!platform::all_finite({turns, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const double bx = b[0];
    const double by = b[1];
    const double R = std::sqrt(bx * bx + by * by);
    const double end = spiral_polar_angle(bx, by, AngleKind::kEnd);
    const double start = spiral_polar_angle(a[0], a[1], AngleKind::kStart);
    double w = end >= start ? end - start : end + 360 - start;
    if (!ccw) w = 360 - w;
    w += turns * 360;

    return sample_spiral(w, start, ccw, R, height, resolution, total_ms - acc_ms, acc_ms, out.count,
                         [&](int32_t i, int32_t tick, double c, double s, double up) {
                             out.t[i] = tick;
                             out.x[i] = round_half_away<int32_t>(c);
                             out.y[i] = round_half_away<int32_t>(s);
                             out.z[i] = round_half_away<int32_t>(up);
                         });
}

}  // namespace

uint16_t Helix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2], int16_t dir,
                         int32_t height, int32_t reserved, double turns, double resolution, uint32_t total_ms,
                         uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    (void)reserved;
    return plane_spiral(a, b, dir != 0, height, turns, resolution, total_ms, acc_ms, {time_ms, x, y, z, count});
}

uint16_t PlaneHelix_Calculate(uint16_t card_no, uint16_t axis_list, int32_t p[2], int32_t q[2], int16_t dir,
                              int32_t height, double resolution, double turns, int16_t mode, uint32_t total_ms,
                              uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    if (total_ms <= acc_ms) return kBadArgument;
    if (!platform::all_finite({turns, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const bool ccw = dir != 0;
    const bool inward = mode != 0;
    const int64_t Qx = q[0];
    const int64_t Qy = q[1];
    // Inward: the spiral is described from the centre Q, so p becomes p - q and q becomes -q.
    const int64_t px = inward ? p[0] - Qx : p[0];
    const int64_t py = inward ? p[1] - Qy : p[1];
    const int64_t qx = inward ? -Qx : Qx;
    const int64_t qy = inward ? -Qy : Qy;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    for (const int64_t v : {px, py, qx, qy}) {
        if (v < kMin || v > kMax) return kBadArgument;
    }
    const double R = std::sqrt(static_cast<double>(qx) * static_cast<double>(qx) +
                               static_cast<double>(qy) * static_cast<double>(qy));
    if (R == 0.0) return kBadArgument;
    const double u = spiral_polar_angle(static_cast<double>(qx), static_cast<double>(qy), AngleKind::kEnd);
    const double w = spiral_polar_angle(static_cast<double>(px), static_cast<double>(py), AngleKind::kStart);

    double B = std::fabs(u - w);
    if (!inward) {
        if (!ccw) B = 360 - B;
    } else if ((!ccw && w < u) || (ccw && w > u)) {
        B = 360 - B;
    }
    // The turns count the first turn as part of B.
    const double C = turns > 0 ? (turns - 1) * 360 + B : B;
    ProfileSamples profile;
    if (const uint16_t status = profile.sample_sweep(C, resolution, total_ms - acc_ms, to_ticks(acc_ms));
        status != kOk) {
        return status;
    }

    const double E = (inward ? u + 180 : w) * kPi / 180;
    const int32_t n = profile.count;
    for (int32_t i = 0; i < n; ++i) {
        const double theta = profile.angle_from(E, ccw, i);
        double px_i = 0.0;
        double py_i = 0.0;
        if (n > 1) {
            if (!inward) {
                const double rho = grown(R, i, n);
                px_i = rho * wire_cos(theta);
                py_i = rho * wire_sin(theta);
            } else {
                // From the start in to the centre Q.
                const double rho = grown(R, n - 1 - i, n);
                px_i = static_cast<double>(Qx) - rho * wire_cos(theta);
                py_i = static_cast<double>(Qy) - rho * wire_sin(theta);
            }
        }
        time_ms[i] = profile.ticks[i];
        x[i] = round_half_away<int32_t>(px_i);
        y[i] = round_half_away<int32_t>(py_i);
        z[i] = round_half_away<int32_t>(grown(height, i, n));
    }
    if (inward) {
        p[0] = static_cast<int32_t>(px);
        p[1] = static_cast<int32_t>(py);
        q[0] = static_cast<int32_t>(qx);
        q[1] = static_cast<int32_t>(qy);
    }
    *count = n;
    return kOk;
}

uint16_t SpaceHelix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[3], const int32_t b[3], int16_t dir,
                              int32_t lift, int32_t reserved, double turns, double resolution, uint32_t total_ms,
                              uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    (void)reserved;
    if (total_ms <= acc_ms) return kBadArgument;
    if (!platform::all_finite({turns, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const IVec3 A = ivec3(a);
    const IVec3 B = ivec3(b);
    if (on_segment_from_origin(A, B)) return kBadArgument;
    const bool ccw = dir != 0;

    if (const auto plane = coordinate_plane(A, B)) {
        // The plane spiral over T - Ta, its height on the axis across the plane.
        const int32_t a2[2] = {a[plane->u], a[plane->v]};
        const int32_t b2[2] = {b[plane->u], b[plane->v]};
        return plane_spiral(a2, b2, ccw, lift, turns, resolution, total_ms - acc_ms, acc_ms,
                            plane_tables({time_ms, x, y, z, count}, *plane));
    }

    const auto frame = circle_frame(A, B);
    if (!frame) return kBadArgument;  // collinear: no plane
    const Vec3 n = frame->n;
    const Vec3 e1 = frame->e1;
    const Vec3 e2 = frame->e2;
    const Vec3 Av = to_vec(A);
    const Vec3 Bv = to_vec(B);
    // Plane coordinates about the start, the spiral's centre.
    const double a1 = dot(e1, Av), a2 = dot(e2, Av);
    const double b1 = dot(e1, Bv), b2 = dot(e2, Bv);
    const double R = std::sqrt(b1 * b1 + b2 * b2);
    const double end = spiral_polar_angle(b1, b2, AngleKind::kEnd);
    const double start = spiral_polar_angle(a1, a2, AngleKind::kStart);
    double d = std::fabs((end < start ? end + 360 : end) - start);
    if (d < 0.001) {
        d = 360;
    } else if (!ccw) {
        d = 360 - d;
    }
    const double total = d + turns * 360;
    return sample_spiral(total, start, ccw, R, lift, resolution, total_ms - acc_ms, acc_ms, count,
                         [&](int32_t i, int32_t tick, double c, double s, double up) {
                             time_ms[i] = tick;
                             x[i] = saturating_trunc<int32_t>(c * e1.x + s * e2.x + up * n.x);
                             y[i] = saturating_trunc<int32_t>(c * e1.y + s * e2.y + up * n.y);
                             z[i] = saturating_trunc<int32_t>(c * e1.z + s * e2.z + up * n.z);
                         });
}

}  // namespace mh::calc
