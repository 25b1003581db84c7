// Plane and space ellipses sampled along the tick profile of their parameter angle, and the
// sine path sampled evenly in time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "calc/calculators.h"
#include "calc/convert.h"
#include "calc/curve.h"
#include "calc/geometry.h"
#include "calc/status.h"
#include "motionhost/calc.h"

namespace mh::calc {
namespace {

// Angle of a line of slope dy/dx, in (-90, 90] degrees as radians; a vertical line gives +-pi/2.
double slope_angle(double dx, double dy) {
    // With both differences zero, dy / dx would be NaN; passing an infinity gives a quarter turn
    // instead, downward only for a negative dy.
    if (dx == 0.0) return wire_atan(dy < 0.0 ? -HUGE_VAL : HUGE_VAL);
    return wire_atan(dy / dx);
}

// Parameter sweep in degrees from start to end: equal angles (within 0.001) give a whole turn;
// clockwise runs the other way round.
double ellipse_sweep(double start_angle, double end_angle, bool ccw) {
    const double sweep = std::fabs(end_angle - start_angle);
    if (sweep < 0.001) return 360;
    return ccw ? sweep : 360 - sweep;
}

// A plane ellipse: centre, semi-axes and the rotation of its major axis.
struct PlaneEllipse {
    double cx, cy, h, b, rot;

    // The point (h cos phi, b sin phi) turned by rot and moved to the centre. phi is the ellipse's
    // parameter, in general not the polar angle of the point: with h 50, b 20 and rot 0, a phi of
    // 45 degrees lands about (35, 14) from the centre.
    double X(double phi) const { return cx + h * wire_cos(phi) * wire_cos(rot) - b * wire_sin(phi) * wire_sin(rot); }
    double Y(double phi) const { return cy + h * wire_cos(phi) * wire_sin(rot) + b * wire_sin(phi) * wire_cos(rot); }
};

// Ellipse with its major axis from a to b; empty for a zero-length axis.
std::optional<PlaneEllipse> plane_ellipse(const int32_t a[2], const int32_t b[2], int32_t minor) {
    // Widened before subtracting, since the difference of two 32-bit positions can need 33 bits.
    const double dx = static_cast<double>(b[0]) - a[0];
    const double dy = static_cast<double>(b[1]) - a[1];
    const double h = std::sqrt(dx * dx + dy * dy) / 2;
    if (h == 0.0) return std::nullopt;
    // minor is used as a semi-axis as it stands, while h is half the distance between the ends:
    // ends 100 apart with minor 20 give an ellipse 100 by 40.
    return PlaneEllipse{(static_cast<double>(a[0]) + b[0]) / 2, (static_cast<double>(a[1]) + b[1]) / 2, h,
                        static_cast<double>(minor), slope_angle(dx, dy)};
}

// Serves Ellipse_Calculate and the coordinate-plane case of SpaceEllipse_Calculate. a and b come
// in as the ends of the major axis and go out as offsets from the first sample. Every refusal
// comes before the first write to them or to the tables.
uint16_t plane_ellipse_timed(int32_t a[2], int32_t b[2], int32_t minor, double start_angle, double end_angle, bool ccw,
                             uint32_t total_ms, uint32_t acc_ms, double resolution, int32_t* time_ms, int32_t* x,
                             int32_t* y, int32_t* count) {
    // The unsigned difference of the two times divides the sweep below, so it must be above zero:
    // 1000 ms with a 200 ms ramp leaves 800 ticks.
    if (total_ms <= acc_ms) return kBadArgument;
    // Tested before the default applies, because a NaN resolution fails the "> 0" test and would
    // pass as one degree a point.
    if (!platform::all_finite({start_angle, end_angle, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const auto e = plane_ellipse(a, b, minor);
    if (!e) return kBadArgument;

    const double sweep = ellipse_sweep(start_angle, end_angle, ccw);
    ProfileSamples profile;
    if (const uint16_t status = profile.sample_sweep(sweep, resolution, total_ms - acc_ms, to_ticks(acc_ms));
        status != kOk) {
        return status;
    }

    const double start = start_angle * kPi / 180;
    const int32_t n = profile.count;
    auto phi = [&](int32_t i) { return profile.angle_from(start, ccw, i); };
    // Positions are relative to the first sample, rounded.
    const double x0 = round_half_away<int32_t>(e->X(phi(0)));
    const double y0 = round_half_away<int32_t>(e->Y(phi(0)));
    for (int32_t i = 0; i < n; ++i) {
        time_ms[i] = profile.ticks[i];
        x[i] = round_half_away<int32_t>(e->X(phi(i)) - x0);
        y[i] = round_half_away<int32_t>(e->Y(phi(i)) - y0);
    }
    // The ends of the major axis, relative to the first sample.
    a[0] = round_half_up<int32_t>(e->X(0.0) - x0);
    a[1] = round_half_up<int32_t>(e->Y(0.0) - y0);
    b[0] = round_half_up<int32_t>(e->X(kPi) - x0);
    b[1] = round_half_up<int32_t>(e->Y(kPi) - y0);
    // Set outright, because the rounded origin can leave half a pulse: a start at 2.5 gives x0 =
    // 3, and the difference of -0.5 would round to -1.
    x[0] = 0;
    y[0] = 0;
    *count = n;
    return kOk;
}

}  // namespace

// The untimed form: samples step evenly in parameter angle with no ramp, and a and b keep their
// values.
uint16_t Ellipse_Calculate0(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2], int32_t minor,
                            double start_angle, double end_angle, int16_t dir, double resolution, int32_t* x,
                            int32_t* y, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    if (!platform::all_finite({start_angle, end_angle, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const auto e = plane_ellipse(a, b, minor);
    if (!e) return kBadArgument;

    const bool ccw = dir != 0;
    const double n = std::clamp(ellipse_sweep(start_angle, end_angle, ccw) / resolution, 10.0, 1000.0);
    // Unrounded here, unlike in the timed form. Sample 0 evaluates the same expression, so its
    // difference is exactly zero.
    const double x0 = e->X(start_angle / 180 * kPi);
    const double y0 = e->Y(start_angle / 180 * kPi);
    const int32_t points = saturating_trunc<int32_t>(std::ceil(n));  // the whole numbers below n
    for (int32_t D = 0; D < points; ++D) {
        const double deg = ccw ? start_angle + D * resolution : start_angle - D * resolution;
        x[D] = round_half_away<int32_t>(e->X(deg / 180 * kPi) - x0);
        y[D] = round_half_away<int32_t>(e->Y(deg / 180 * kPi) - y0);
    }
    *count = saturating_trunc<int32_t>(n);
    return kOk;
}

uint16_t Ellipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[2], int32_t b[2], int32_t minor,
                           double start_angle, double end_angle, int16_t dir, uint32_t total_ms, uint32_t acc_ms,
                           double resolution, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    return plane_ellipse_timed(a, b, minor, start_angle, end_angle, dir != 0, total_ms, acc_ms, resolution, time_ms, x,
                               y, count);
}

// The origin is the start, and a and b are relative to it. If both lie in one coordinate plane,
// the plane routine does the work. Otherwise the circle through the three points supplies only the
// directions e1 and e2, and the ellipse is laid out along them around the midpoint of a and b. The
// cruising speed differs too: the first route divides the sweep by total_ms - acc_ms, the second
// by total_ms.
uint16_t SpaceEllipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[3], int32_t b[3], int32_t minor,
                                double start_angle, double end_angle, int16_t dir, uint32_t total_ms, int32_t acc_ms,
                                double resolution, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                                int32_t* count) {
    (void)card_no;
    (void)axis_list;
    if (!platform::all_finite({start_angle, end_angle, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    // Signed here but unsigned in the plane routine, where -1 would become 4294967295.
    if (acc_ms < 0) return kBadArgument;
    const IVec3 A = ivec3(a);
    const IVec3 B = ivec3(b);
    // This covers a at the origin and a equal to b. An a in line with b but off the segment
    // passes, and outside the coordinate planes circle_frame then refuses it.
    if (on_segment_from_origin(A, B)) return kBadArgument;
    const bool ccw = dir != 0;

    if (const auto plane = coordinate_plane(A, B)) {
        // The plane ellipse in the plane's two coordinates; the third axis stays at the start.
        const CurveTables in_plane = plane_tables({time_ms, x, y, z, count}, *plane);
        // Copies, because the plane routine overwrites its ends; a and b change only once it has
        // succeeded. Their third coordinate is already zero, which is what selected this plane.
        int32_t a2[2] = {a[plane->u], a[plane->v]};
        int32_t b2[2] = {b[plane->u], b[plane->v]};
        const uint16_t status =
            plane_ellipse_timed(a2, b2, minor, start_angle, end_angle, ccw, total_ms, static_cast<uint32_t>(acc_ms),
                                resolution, time_ms, in_plane.x, in_plane.y, count);
        if (status != kOk) return status;
        // In the (x, z) plane, for example, in_plane.z is the caller's y table.
        for (int32_t i = 0; i < *count; ++i) in_plane.z[i] = 0;
        a[plane->u] = a2[0];
        a[plane->v] = a2[1];
        b[plane->u] = b2[0];
        b[plane->v] = b2[1];
        return kOk;
    }

    // The frame of the circle through the start, a and b.
    if (total_ms == 0) return kBadArgument;
    const auto frame = circle_frame(A, B);
    if (!frame) return kBadArgument;
    const Vec3 C = frame->centre;
    const Vec3 e1 = frame->e1;
    const Vec3 e2 = frame->e2;
    const Vec3 Av = to_vec(A);
    const Vec3 Bv = to_vec(B);
    // Only the differences of these coordinates are used, to find the direction of the major axis
    // within the plane.
    const double a1 = dot(e1, Av - C), a2 = dot(e2, Av - C);
    const double b1 = dot(e1, Bv - C), b2 = dot(e2, Bv - C);
    const double rot = slope_angle(b1 - a1, b2 - a2);
    const Vec3 M = 0.5 * (Av + Bv);
    const double h = norm(Bv - Av) / 2;
    const double minor_d = minor;

    const double sweep = ellipse_sweep(start_angle, end_angle, ccw);
    ProfileSamples profile;
    // The per-tick speed uses the whole time: the move lasts about T + Ta.
    if (const uint16_t status = profile.sample_sweep(sweep, resolution, total_ms, acc_ms); status != kOk) {
        return status;
    }

    // The offset is truncated before the midpoint is added, and the sum again: 3.7 with a midpoint
    // of 2.5 gives 5, where a single truncation would give 6.
    auto point = [&](double phi) {
        const double u = h * wire_cos(phi) * wire_cos(rot) - minor_d * wire_sin(phi) * wire_sin(rot);
        const double w = h * wire_cos(phi) * wire_sin(rot) + minor_d * wire_sin(phi) * wire_cos(rot);
        const Vec3 off = u * e1 + w * e2;
        return IVec3{saturating_trunc<int32_t>(std::trunc(off.x) + M.x),
                     saturating_trunc<int32_t>(std::trunc(off.y) + M.y),
                     saturating_trunc<int32_t>(std::trunc(off.z) + M.z)};
    };
    // The components are 64-bit, so positions at opposite ends of the 32-bit range subtract
    // without overflow before the result is clamped.
    auto relative = [](IVec3 p, IVec3 first, int axis) {
        return saturating_trunc<int32_t>(static_cast<double>(component(p, axis) - component(first, axis)));
    };

    const double start = start_angle * kPi / 180;
    auto phi = [&](int32_t i) { return profile.angle_from(start, ccw, i); };
    const int32_t count_n = profile.count;
    const IVec3 first = point(phi(0));
    for (int32_t i = 0; i < count_n; ++i) {
        const IVec3 p = point(phi(i));
        time_ms[i] = profile.ticks[i];
        x[i] = relative(p, first, 0);
        y[i] = relative(p, first, 1);
        z[i] = relative(p, first, 2);
    }
    const IVec3 pa = point(0.0);
    const IVec3 pb = point(kPi);
    for (int axis = 0; axis < 3; ++axis) {
        a[axis] = relative(pa, first, axis);
        b[axis] = relative(pb, first, axis);
    }
    x[0] = y[0] = z[0] = 0;
    *count = count_n;
    return kOk;
}

// Adds a closing point at exactly total_ms and length after the n steps. 1000 ms gives n = 500 and
// 501 points 2 ms apart; 2000 ms gives n = 700 and 701 points about 2.86 ms apart.
uint16_t Sine_Calculate(uint16_t card_no, uint16_t axis_list, int32_t length, uint32_t amplitude, uint32_t wavelength,
                        uint32_t total_ms, int32_t reserved, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    (void)reserved;
    if (wavelength == 0) return kBadArgument;
    // The time table is signed 32-bit and its last entry is total_ms itself.
    if (total_ms > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return kBadArgument;
    const double T = total_ms;
    const double L = length;
    const double W = wavelength;
    const double amp = amplitude;
    const double n = std::min(T * 0.5, 700.0);  // a point every 2 ms, at most 700
    // Sine is odd, so this factor starts the wave of a negative length on the same side as that of
    // a positive one.
    const double sign = length < 0 ? -1.0 : 1.0;
    // Times and x stay within total_ms and length; y is laid out first, so that an amplitude
    // whose wave leaves 32 bits is refused before the caller's tables are touched.
    std::array<int32_t, MH_CALC_SINE_TABLE_SIZE> ys{};
    const int32_t steps = saturating_trunc<int32_t>(std::ceil(n));  // the whole numbers below n
    int32_t points = 0;
    for (; points < steps; ++points) {
        // The wave is evaluated at the rounded x, the value the second loop stores, so y matches
        // the whole pulse beside it.
        const int32_t xi = round_half_up<int32_t>(points * L / n);
        if (!checked_trunc(wire_sin(2.0 * xi * kPi / W) * amp * sign + 0.5, &ys[points])) return kBadArgument;
    }
    // The end point takes index 700 at most, so ys needs 701 entries. With total_ms = 0 the loop
    // never runs and this is the only point.
    if (!checked_trunc(wire_sin(2.0 * L * kPi / W) * amp * sign, &ys[points])) return kBadArgument;
    int32_t i = 0;
    for (; i < points; ++i) {
        time_ms[i] = round_half_up<int32_t>(i * T / n);
        x[i] = round_half_up<int32_t>(i * L / n);
        y[i] = ys[i];
    }
    time_ms[i] = static_cast<int32_t>(total_ms);
    x[i] = length;
    y[i] = ys[i];
    *count = i + 1;
    return kOk;
}

}  // namespace mh::calc
