// Plane and space arcs sampled along the tick profile into time/position tables for PVT moves.
#include <algorithm>
#include <array>
#include <cmath>

#include "calc/calculators.h"
#include "calc/convert.h"
#include "calc/curve.h"
#include "calc/geometry.h"
#include "calc/profile.h"
#include "calc/status.h"
#include "motionhost/calc.h"

namespace mh::calc {
namespace {

// What tells the arc of the coordinated host arc apart from the plain one.
struct PlaneArcForm {
    double end_tolerance;               // pulses the end may lie off the circle
    bool end_angle_over_end_radius;     // the end's angle uses its own radius
    bool zero_cw_sweep_is_full_circle;  // a clockwise arc back to its start angle is a full turn
    double min_points;                  // lowest wanted point count
    bool rounded_height;                // third axis rounded from i * height / count
    bool timed_by_speed;                // per-tick speed from a path speed, not a total time
    uint32_t span_ms;                   // total time less the ramp (timed by total time)
    double path_speed;                  // pulses per second along the arc (timed by speed)
    double base_radius_change;          // radius change over the table within the base sweep
};

constexpr PlaneArcForm kArcCalculateForm{0.001, false, false, 10.0, false, false, 0, 0.0, 0.0};
constexpr PlaneArcForm kArcExternForm{100.0, true, true, 20.0, true, true, 0, 0.0, 0.0};
// The plane case of the space arc hands over a centre cut to whole pulses: each radius moves by
// less than sqrt(2), so the two radii may differ by up to 2 sqrt(2).
constexpr double kTruncatedCentreTolerance = 3.0;

uint16_t plane_arc(const PlaneArcForm& form, const int32_t end[2], const int32_t centre[2], bool ccw, int32_t height,
                   int32_t radius_growth, double turns, double resolution, int32_t ramp_ms, const CurveTables& out) {
    if (!platform::all_finite({turns, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const double cx = centre[0];
    const double cy = centre[1];
    const double vx = 0.0 - cx;
    const double vy = 0.0 - cy;
    const double R = std::sqrt(vx * vx + vy * vy);
    if (R == 0.0) return kBadArgument;

    double C = 0.0;   // start angle, degrees
    double Dg = 0.0;  // sweep without the extra turns, degrees
    if (end[0] == 0 && end[1] == 0) {
        double A = clamped_acos(vx / R);
        if (vy > 1e-13) A = kTwoPi - A;
        if (std::fabs(std::fabs(vx) - R) < 1e-13) A = vx > 0 ? kTwoPi : kPi;
        C = 360 - A * 180 / kPi;
        Dg = 360;
    } else {
        const double ex = end[0] - cx;
        const double ey = end[1] - cy;
        const double Re = std::sqrt(ex * ex + ey * ey);
        if (std::fabs(R - Re) > form.end_tolerance) return kNotAnArc;
        if (Re == 0.0) return kBadArgument;  // an end at the centre has no angle
        const double I = arc_polar_angle(vx, vy, R);
        const double J = arc_polar_angle(ex, ey, form.end_angle_over_end_radius ? Re : R);
        Dg = std::fabs(J - I) * 180 / kPi;
        C = I * 180 / kPi;
        if (J > I) {
            if (!ccw) Dg = 360 - Dg;
        } else if (ccw) {
            Dg = 360 - Dg;
        } else if (form.zero_cw_sweep_is_full_circle && Dg == 0.0) {
            Dg = 360;
        }
    }

    const double F = Dg + turns * 360;
    const int32_t wanted = wanted_points(F, resolution, form.min_points);
    const double Fr = F / 180 * kPi;
    const double step = form.timed_by_speed ? form.path_speed / R / 1000 : Fr / form.span_ms;

    ProfileSamples profile;
    if (const uint16_t status = profile.sample(wanted, Fr, step, ramp_ms); status != kOk) return status;
    const int32_t count = profile.count;
    const auto& ticks = profile.ticks;
    const auto& angles = profile.values;

    const double start = C * kPi / 180;
    const double base_sweep = Dg * kPi / 180;
    const int32_t height_step = height / count;
    // The positions are laid out here first: a circle that leaves 32 bits is refused before the
    // caller's tables are touched. The last point is the end itself when the radius stays.
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> px{};
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> py{};
    const int32_t computed = radius_growth == 0 ? count - 1 : count;
    int32_t last_in_base = -1;
    for (int32_t i = 0; i < computed; ++i) {
        const double theta = ccw ? start + angles[i] : start - angles[i];
        double rho;
        if (angles[i] <= base_sweep) {
            last_in_base = i;
            rho = R + form.base_radius_change * i / count;
        } else {
            // The radius grows over the extra turns only.
            rho = R + static_cast<double>(radius_growth) * (i - last_in_base - 1) / (count - last_in_base - 1);
        }
        if (!platform::checked_round_half_away(cx + rho * wire_cos(theta), &px[i]) ||
            !platform::checked_round_half_away(cy + rho * wire_sin(theta), &py[i])) {
            return kBadArgument;
        }
    }
    if (computed < count) {
        px[count - 1] = end[0];
        py[count - 1] = end[1];
    }
    for (int32_t i = 0; i < count; ++i) {
        out.t[i] = ticks[i];
        out.x[i] = px[i];
        out.y[i] = py[i];
        // |i * height / count| stays within |height|.
        out.z[i] =
            form.rounded_height ? round_half_away<int32_t>(static_cast<double>(i) * height / count) : i * height_step;
    }
    *out.count = count;
    return kOk;
}

// Arc through the origin, P2 and P3 in a coordinate plane: Arc_Calculate about the circle's
// centre in whole pulses, in the sense that passes P2.
uint16_t space_arc_in_plane(const Plane& plane, IVec3 p2, IVec3 p3, int32_t lift, int32_t radius_growth, double turns,
                            double resolution, uint32_t total_ms, uint32_t acc_ms, const CurveTables& out) {
    const auto c = circle_centre_2d_truncated(component(p2, plane.u), component(p2, plane.v), component(p3, plane.u),
                                              component(p3, plane.v));
    if (!c) return kBadArgument;
    const double K = sense_polar_angle(0.0 - c->x, 0.0 - c->y);
    const double Lm = sense_polar_angle(static_cast<double>(component(p2, plane.u)) - c->x,
                                        static_cast<double>(component(p2, plane.v)) - c->y);
    const double M = sense_polar_angle(static_cast<double>(component(p3, plane.u)) - c->x,
                                       static_cast<double>(component(p3, plane.v)) - c->y);
    const int32_t end[2] = {static_cast<int32_t>(component(p3, plane.u)), static_cast<int32_t>(component(p3, plane.v))};
    const int32_t centre[2] = {c->x, c->y};

    const CurveTables mapped = plane_tables(out, plane);
    // As Arc_Calculate over a total time of T - Ta: it ramps for Ta and runs T - 2 Ta between.
    const uint32_t nested_total = total_ms - acc_ms;
    if (nested_total <= acc_ms) return kBadArgument;
    PlaneArcForm form = kArcCalculateForm;
    form.end_tolerance = kTruncatedCentreTolerance;
    form.span_ms = nested_total - acc_ms;
    return plane_arc(form, end, centre, runs_counterclockwise(K, Lm, M), lift, radius_growth, turns, resolution,
                     to_ticks(acc_ms), mapped);
}

uint16_t space_arc_general(IVec3 p2, IVec3 p3, int32_t lift, int32_t radius_growth, double turns, double resolution,
                           uint32_t total_ms, uint32_t acc_ms, const CurveTables& out) {
    const auto frame = circle_frame(p2, p3);
    if (!frame) return kBadArgument;
    const Vec3 C = frame->centre;
    const double R = frame->radius;
    const Vec3 n = frame->n;
    const Vec3 e1 = frame->e1;  // from the centre to the start
    const Vec3 e2 = frame->e2;  // direction of travel at the start
    const Vec3 P3 = to_vec(p3);

    const double h = norm(P3);
    const double half_chord_root = R * R - h * h / 4;
    double U;  // sweep from the start to P3 about the centre
    if (h == 2 * R || !(half_chord_root > 0.0)) {
        U = kPi;  // a diameter (within the centre's whole-pulse cut)
    } else {
        U = 2 * wire_atan((h / 2) / std::sqrt(half_chord_root));
        if (dot(P3 - C, e2) < 0) U = kTwoPi - U;
    }

    const uint32_t span = total_ms - acc_ms;
    const double N = std::min(span * 0.5, 1000.0);
    const double growth = radius_growth * ((turns * 360 / 180 * kPi + U) / N) / kTwoPi;
    const double F = U * 180 / kPi + turns * 360;

    ProfileSamples profile;
    if (const uint16_t status = profile.sample_sweep(F, resolution, span, to_ticks(acc_ms)); status != kOk) {
        return status;
    }
    const int32_t count = profile.count;
    const auto& ticks = profile.ticks;
    const auto& angles = profile.values;

    // The points are laid out here first: an arc that leaves 32 bits is refused before the
    // caller's tables are touched. The last point is the end itself when nothing lifts or grows.
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> px{};
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> py{};
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> pz{};
    int32_t last_in_base = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (lift == 0 && radius_growth == 0 && i == count - 1) {
            px[i] = static_cast<int32_t>(p3.x);
            py[i] = static_cast<int32_t>(p3.y);
            pz[i] = static_cast<int32_t>(p3.z);
            continue;
        }
        const double theta = angles[i];
        double rho = R;
        if (theta <= U) {
            last_in_base = i;
        } else {
            rho = R + (i - last_in_base) * growth;
        }
        const double up = static_cast<double>(lift) / count * i;
        const double c = rho * wire_cos(theta);
        const double s = rho * wire_sin(theta);
        if (!platform::checked_trunc(C.x + c * e1.x + s * e2.x + up * n.x, &px[i]) ||
            !platform::checked_trunc(C.y + c * e1.y + s * e2.y + up * n.y, &py[i]) ||
            !platform::checked_trunc(C.z + c * e1.z + s * e2.z + up * n.z, &pz[i])) {
            return kBadArgument;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        out.t[i] = ticks[i];
        out.x[i] = px[i];
        out.y[i] = py[i];
        out.z[i] = pz[i];
    }
    *out.count = count;
    return kOk;
}

}  // namespace

uint16_t Arc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t end[2], const int32_t centre[2],
                       uint16_t dir, int32_t height, int32_t radius_growth, double turns, double resolution,
                       uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                       int32_t* count) {
    (void)card_no;
    (void)axis_list;
    if (total_ms <= acc_ms) return kBadArgument;
    PlaneArcForm form = kArcCalculateForm;
    form.span_ms = total_ms - acc_ms;
    return plane_arc(form, end, centre, dir != 0, height, radius_growth, turns, resolution, to_ticks(acc_ms),
                     {time_ms, x, y, z, count});
}

uint16_t Arc_Calculate_extern(double recorded_radius_change, const int32_t end[2], const int32_t centre[2],
                              uint16_t dir, int32_t height, int32_t radius_growth, double turns, double resolution,
                              double speed, int32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                              int32_t* count) {
    PlaneArcForm form = kArcExternForm;
    form.path_speed = speed;
    form.base_radius_change = recorded_radius_change;
    if (!std::isfinite(form.base_radius_change)) return kBadArgument;
    return plane_arc(form, end, centre, dir != 0, height, radius_growth, turns, resolution, acc_ms,
                     {time_ms, x, y, z, count});
}

uint16_t SpaceArc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t middle[3], const int32_t end[3],
                            int32_t lift, int32_t radius_growth, double turns, double resolution, uint32_t total_ms,
                            uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    if (total_ms <= acc_ms) return kBadArgument;
    if (!platform::all_finite({turns, resolution})) return kBadArgument;
    resolution = resolution_or_default(resolution);
    const IVec3 p2 = ivec3(middle);
    const IVec3 p3 = ivec3(end);
    const CurveTables out{time_ms, x, y, z, count};

    if (collinear_with_origin(p2, p3)) {
        // A middle point on the way to the end is a straight move; beyond it there is no arc.
        if (!on_segment_from_origin(p2, p3)) return kBadArgument;
        time_ms[0] = 0;
        time_ms[1] = to_ticks(total_ms - acc_ms);
        x[0] = y[0] = z[0] = 0;
        x[1] = end[0];
        y[1] = end[1];
        z[1] = end[2];
        *count = 2;
        return kOk;
    }
    if (const auto plane = coordinate_plane(p2, p3)) {
        return space_arc_in_plane(*plane, p2, p3, lift, radius_growth, turns, resolution, total_ms, acc_ms, out);
    }
    return space_arc_general(p2, p3, lift, radius_growth, turns, resolution, total_ms, acc_ms, out);
}

uint16_t PlaneArc3_Calculate(const int32_t middle[2], const int32_t end[2], int32_t radius_growth, double turns,
                             double resolution, uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x,
                             int32_t* y, int32_t* count) {
    const IVec3 m{middle[0], middle[1], 0};
    const IVec3 e{end[0], end[1], 0};
    if (collinear_with_origin(m, e)) {
        // A middle point on the way to the end is a straight move; beyond it there is no circle.
        if (!on_segment_from_origin(m, e)) return kBadArgument;
        time_ms[0] = 0;
        time_ms[1] = saturating_trunc<int32_t>(static_cast<double>(total_ms));
        x[0] = y[0] = 0;
        x[1] = end[0];
        y[1] = end[1];
        *count = 2;
        return kOk;
    }
    // The centre from the bisectors of start-middle and middle-end, each coordinate cut to a
    // whole pulse as soon as it is known; the cut Cy gives Cx. The points are not collinear, so
    // the divisors are not 0.
    const double Mx = middle[0], My = middle[1], Ex = end[0], Ey = end[1];
    const double a = 2 * (0 - Mx), b = 2 * (0 - My), c = 2 * (Mx - Ex), d = 2 * (My - Ey);
    const double h = -Mx * Mx - My * My;
    const double k = Mx * Mx - Ex * Ex + My * My - Ey * Ey;
    int32_t cx = 0, cy = 0;
    const bool fits = a != 0 ? mh::platform::checked_trunc((k - c * h / a) / (d - c * b / a), &cy) &&
                                   mh::platform::checked_trunc((h - cy * b) / a, &cx)
                             : mh::platform::checked_trunc((h - k * a / c) / (b - d * a / c), &cy) &&
                                   mh::platform::checked_trunc((k - cy * d) / c, &cx);
    if (!fits) return kBadArgument;
    const double R = std::sqrt(static_cast<double>(cx) * cx + static_cast<double>(cy) * cy);
    if (R == 0.0) return kBadArgument;
    // Angles about the centre, each measured over the start's radius.
    auto angle = [&](double px, double py) {
        const double t = clamped_acos((px - cx) / R);
        return py - cy < 0 ? kTwoPi - t : t;
    };
    const double s_angle = angle(0, 0);
    const double m_angle = angle(Mx, My);
    const double e_angle = angle(Ex, Ey);
    const int32_t centre[2] = {cx, cy};
    const uint16_t dir = runs_counterclockwise(s_angle, m_angle, e_angle) ? 1 : 0;
    // The arc's third axis is not loaded: its table is filled and dropped.
    std::array<int32_t, MH_CALC_CURVE_TABLE_SIZE> lift{};
    return Arc_Calculate(0, 0, end, centre, dir, 0, radius_growth, turns, resolution, total_ms, acc_ms, time_ms, x, y,
                         lift.data(), count);
}

}  // namespace mh::calc
