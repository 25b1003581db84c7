// Arc geometry on doubles: arc lengths with start angle and sweep, centres from a radius or
// three points, the angle between two vectors and tangent lead points.
#include <cmath>
#include <optional>

#include "calc/calculators.h"
#include "calc/geometry.h"
#include "calc/status.h"
#include "motionhost/calc.h"

namespace mh::calc {
namespace {

Vec3 vec3(const double* p) { return {p[0], p[1], p[2]}; }

void store(double* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void set_component(Vec3& v, int axis, double value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Components below 1e-5 in magnitude count as zero, so near-plane points solve in the plane.
Vec3 drop_tiny(Vec3 v) {
    auto cut = [](double c) { return std::fabs(c) < 1e-5 ? 0.0 : c; };
    return {cut(v.x), cut(v.y), cut(v.z)};
}

// p on the closed segment from the origin to q, given that the three are collinear.
bool within_segment(Vec3 p, Vec3 q) {
    const double d = dot(p, q);
    return d >= 0.0 && d <= dot(q, q);
}

struct Arc2 {
    double length, start_angle, sweep;
};

// Arc from start about centre to end, start = end (within 1e-4) a full circle.
uint16_t plane_arc_length(const double start[2], const double end[2], const double centre[2], bool ccw, double turns,
                          Arc2& out) {
    for (const double v : {start[0], start[1], end[0], end[1], centre[0], centre[1], turns}) {
        if (!std::isfinite(v)) return kBadArgument;
    }
    const double vx = start[0] - centre[0];
    const double vy = start[1] - centre[1];
    const double R = std::sqrt(vx * vx + vy * vy);
    if (R == 0.0) return kBadArgument;
    double C = 0.0;
    double Dg = 360;
    if (std::fabs(start[0] - end[0]) < 1e-4 && std::fabs(start[1] - end[1]) < 1e-4) {
        double A = clamped_acos(vx / R);
        if (vy > 1e-13) A = kTwoPi - A;
        if (std::fabs(std::fabs(vx) - R) < 1e-13) A = vx > 0 ? kTwoPi : kPi;
        C = 360 - A * 180 / kPi;
    } else {
        const double ex = end[0] - centre[0];
        const double ey = end[1] - centre[1];
        const double Re = std::sqrt(ex * ex + ey * ey);
        if (std::fabs(R - Re) > 2) return kNotAnArc;
        const double I = arc_polar_angle(vx, vy, R);
        const double J = arc_polar_angle(ex, ey, R);
        Dg = std::fabs(J - I) * 180 / kPi;
        C = I * 180 / kPi;
        if ((J > I && !ccw) || (J <= I && ccw)) Dg = 360 - Dg;
    }
    const double total = Dg + turns * 360;
    out.length = total * kPi * R / 180;
    out.start_angle = ccw ? C : C - 360;
    out.sweep = ccw ? total : -total;
    return kOk;
}

uint16_t write_arc(uint16_t status, const Arc2& arc, double* length, double* start_angle, double* sweep) {
    if (status != kOk) return status;
    *length = arc.length;
    *start_angle = arc.start_angle;
    *sweep = arc.sweep;
    return kOk;
}

// Sense of travel from the origin through b to g about the plane centre c.
bool plane_sense_ccw(double bu, double bv, double gu, double gv, Vec3 c) {
    return runs_counterclockwise(sense_polar_angle(0.0 - c.x, 0.0 - c.y), sense_polar_angle(bu - c.x, bv - c.y),
                                 sense_polar_angle(gu - c.x, gv - c.y));
}

// Lead point 100 units along the tangent at p of the circle about q.
void tangent_lead(const double p[2], const double q[2], bool ccw, double lead[2]) {
    const bool plus_x = (!ccw && p[1] > q[1]) || (ccw && p[1] <= q[1]);
    if (std::fabs(q[0] - p[0]) < 1e-4) {
        lead[0] = plus_x ? p[0] + 100 : p[0] - 100;
        lead[1] = p[1];
    } else if (std::fabs(q[1] - p[1]) < 1e-4) {
        const bool plus_y = (!ccw && p[0] <= q[0]) || (ccw && p[0] > q[0]);
        lead[0] = p[0];
        lead[1] = plus_y ? p[1] + 100 : p[1] - 100;
    } else {
        const double x = plus_x ? p[0] + 100 : p[0] - 100;
        const double k = -(q[0] - p[0]) / (q[1] - p[1]);
        lead[0] = x;
        lead[1] = p[1] - p[0] * k + k * x;
    }
}

// Lead points at p1 and p3 in a coordinate plane about the centre c, the third coordinate kept.
void plane_leads(const Plane& plane, Vec3 p1, Vec3 c, Vec3 p3, bool ccw, double* lead1, double* lead3) {
    const double q[2] = {component(c, plane.u), component(c, plane.v)};
    for (const auto& [p, out] : {std::pair{p1, lead1}, std::pair{p3, lead3}}) {
        const double pt[2] = {component(p, plane.u), component(p, plane.v)};
        double lead[2];
        tangent_lead(pt, q, ccw, lead);
        Vec3 l = p;
        set_component(l, plane.u, lead[0]);
        set_component(l, plane.v, lead[1]);
        store(out, l);
    }
}

// Lead points at p1 and p3 of the arc about c in the plane with unit normal n.
void frame_leads(Vec3 p1, Vec3 c, Vec3 p3, Vec3 n, bool ccw, double* lead1, double* lead3) {
    const Vec3 e1 = (1.0 / norm(p1 - c)) * (p1 - c);  // p1 is on the circle, off its centre
    const Vec3 e2 = cross(n, e1);
    const double origin[2] = {0.0, 0.0};
    for (const auto& [p, out] : {std::pair{p1, lead1}, std::pair{p3, lead3}}) {
        const double pt[2] = {dot(p - c, e1), dot(p - c, e2)};
        double lead[2];
        tangent_lead(pt, origin, ccw, lead);
        store(out, c + lead[0] * e1 + lead[1] * e2);
    }
}

}  // namespace

uint16_t Arc_Calculate_ArcLength(const double start[2], const double end[2], const double centre[2], uint16_t dir,
                                 double turns, double* length, double* start_angle, double* sweep) {
    Arc2 arc{};
    return write_arc(plane_arc_length(start, end, centre, dir != 0, turns, arc), arc, length, start_angle, sweep);
}

uint16_t ArcCenterCaculateByRadius(const double start[2], const double end[2], double radius, uint16_t dir,
                                   double centre[2]) {
    for (const double v : {start[0], start[1], end[0], end[1], radius}) {
        if (!std::isfinite(v)) return kBadArgument;
    }
    const double dx = end[0] - start[0];
    const double dy = end[1] - start[1];
    if ((dx == 0.0 && dy == 0.0) || radius == 0.0) return kBadArgument;
    // No circle of this radius reaches both points.
    if (std::fabs(radius) < std::sqrt(dx * dx + dy * dy) / 2) return kBadArgument;

    // A positive radius selects the arc shorter than a half turn, a negative one the longer.
    const bool ccw = dir != 0;
    const bool A = (ccw && radius > 0) || (!ccw && radius < 0);
    double ox;
    double oy;
    if (dx == 0.0) {
        oy = dy / 2;
        ox = std::sqrt(std::max(0.0, radius * radius - (dy / 2) * (dy / 2)));
        if ((A && dy > 0) || (!A && dy < 0)) ox = -ox;
    } else {
        const double c = (dx * dx + dy * dy) / (2 * dx);
        const double k = -dy / dx;
        const double qa = k * k + 1;
        const double qb = 2 * k * c;
        const double qc = c * c - radius * radius;
        // Rounding may leave a tangent circle's discriminant just below zero.
        const double root = std::sqrt(std::max(0.0, qb * qb - 4 * qa * qc));
        const bool larger = (A && dx > 0) || (!A && dx <= 0);
        oy = larger ? (-qb + root) / (2 * qa) : (-qb - root) / (2 * qa);
        ox = k * oy + c;
    }
    centre[0] = start[0] + ox;
    centre[1] = start[1] + oy;
    return kOk;
}

uint16_t Arc_CalculateByRadius_ArcLength(const double start[2], const double end[2], double radius, uint16_t dir,
                                         double turns, double* length, double* start_angle, double* sweep) {
    double centre[2];
    if (const uint16_t status = ArcCenterCaculateByRadius(start, end, radius, dir, centre); status != kOk) {
        return status;
    }
    return Arc_Calculate_ArcLength(start, end, centre, dir, turns, length, start_angle, sweep);
}

uint16_t Arc_Calculate_ArcCenter(const double p1[3], const double p2[3], const double p3[3], double centre[3]) {
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr || centre == nullptr) return kNotAnArc;
    const Vec3 P1 = vec3(p1);
    const Vec3 b = drop_tiny(vec3(p2) - P1);
    const Vec3 g = drop_tiny(vec3(p3) - P1);
    if (!finite(P1) || !finite(b) || !finite(g)) return kBadArgument;
    if (is_zero(cross(b, g)) || norm(g) == norm(g - b) + norm(b)) return kNotAnArc;

    std::optional<Vec3> c;
    if (const auto plane = coordinate_plane(b, g)) {
        const auto c2 = circle_centre_2d(component(b, plane->u), component(b, plane->v), component(g, plane->u),
                                         component(g, plane->v));
        if (c2) {
            Vec3 in_space;
            set_component(in_space, plane->u, c2->x);
            set_component(in_space, plane->v, c2->y);
            c = in_space;
        }
    } else {
        c = circle_centre_3d(b, g);
    }
    if (!c) return kNotAnArc;
    store(centre, P1 + *c);
    return kOk;
}

uint16_t SpaceArc_Calculate_ArcLength(const double p1[3], const double p2[3], const double p3[3], double turns,
                                      double* length, double* start_angle, double* sweep) {
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr) return kNotAnArc;
    const Vec3 P1 = vec3(p1);
    const Vec3 b = drop_tiny(vec3(p2) - P1);
    const Vec3 g = drop_tiny(vec3(p3) - P1);
    if (!finite(P1) || !finite(b) || !finite(g) || !std::isfinite(turns)) return kBadArgument;
    // An end on the start leaves the circle open (any circle through the start and the middle
    // point would do), and three coinciding points have no arc to measure.
    if (is_zero(g)) return kBadArgument;

    const double chord = norm(g);
    const bool collinear = is_zero(cross(b, g));
    if (chord == norm(g - b) + norm(b) || (collinear && within_segment(b, g))) {
        *length = chord;  // a straight move
        return kOk;
    }
    if (collinear) return kBadArgument;  // the middle point lies beyond the segment: no arc

    if (const auto plane = coordinate_plane(b, g)) {
        const double bu = component(b, plane->u), bv = component(b, plane->v);
        const double gu = component(g, plane->u), gv = component(g, plane->v);
        const auto c = circle_centre_2d(bu, bv, gu, gv);
        if (!c) return kBadArgument;
        const double origin[2] = {0.0, 0.0};
        const double end[2] = {gu, gv};
        const double centre[2] = {c->x, c->y};
        return Arc_Calculate_ArcLength(origin, end, centre, plane_sense_ccw(bu, bv, gu, gv, *c) ? 1 : 0, turns, length,
                                       start_angle, sweep);
    }

    const auto centre = circle_centre_3d(b, g);
    if (!centre) return kBadArgument;
    const Vec3 C = *centre;
    const double R = norm(C);
    if (!(R > 0.0)) return kBadArgument;
    const Vec3 e1 = (1.0 / R) * (Vec3{} - C);
    const auto n_unit = unit_of(cross(Vec3{} - g, b - g));
    if (!n_unit) return kBadArgument;
    const Vec3 n = *n_unit;
    const Vec3 e2 = cross(n, e1);
    const double root = R * R - chord * chord / 4;
    double O;
    if (chord == 2 * R || !(root > 0.0)) {
        O = kPi;
    } else {
        O = 2 * wire_atan((chord / 2) / std::sqrt(root));
        if (dot(g - C, e2) < 0) O = kTwoPi - O;
    }
    const double Dg = O * 180 / kPi + turns * 360;
    *length = Dg * kPi * R / 180;
    *start_angle = 0.0;
    *sweep = Dg;
    return kOk;
}

uint16_t SpaceVectorAngleCalculate(const double a[3], const double b[3], const double c[3], const double d[3],
                                   double* angle) {
    const Vec3 u = vec3(b) - vec3(a);
    const Vec3 w = vec3(d) - vec3(c);
    const double lengths = norm(w) * norm(u);
    if (!(lengths > 0.0) || !std::isfinite(lengths)) return kBadArgument;
    double r = clamped_acos(dot(u, w) / lengths);
    if (r > 3.1415926) r = kTwoPi - r;
    *angle = r;
    return kOk;
}

uint16_t ArcTangentVectorCaculate(const double point[2], const double centre[2], uint16_t dir, double lead[2]) {
    for (const double v : {point[0], point[1], centre[0], centre[1]}) {
        if (!std::isfinite(v)) return kBadArgument;
    }
    // Worked out aside, so a lead point that overflows (points near the double limit) is not
    // handed out.
    double out[2];
    tangent_lead(point, centre, dir != 0, out);
    if (!std::isfinite(out[0]) || !std::isfinite(out[1])) return kBadArgument;
    lead[0] = out[0];
    lead[1] = out[1];
    return kOk;
}

uint16_t ArcTangentPosCalculate3points(const double p1[3], const double p2[3], const double p3[3], double lead_start[3],
                                       double lead_end[3]) {
    const Vec3 P1 = vec3(p1), P2 = vec3(p2), P3 = vec3(p3);
    if (!finite(P1) || !finite(P2) || !finite(P3)) return kBadArgument;
    const Vec3 b = P2 - P1;
    const Vec3 g = P3 - P1;
    const bool collinear = is_zero(cross(b, g));
    if (norm(P3 - P1) == norm(P3 - P2) + norm(P2 - P1) || (collinear && within_segment(b, g))) {
        // A straight move leads along itself.
        store(lead_start, P2);
        store(lead_end, P3);
        return kOk;
    }
    if (collinear) return kBadArgument;

    if (const auto plane = coordinate_plane(b, g)) {
        const double bu = component(b, plane->u), bv = component(b, plane->v);
        const double gu = component(g, plane->u), gv = component(g, plane->v);
        const auto c2 = circle_centre_2d(bu, bv, gu, gv);
        if (!c2) return kBadArgument;
        Vec3 c = P1;
        set_component(c, plane->u, component(P1, plane->u) + c2->x);
        set_component(c, plane->v, component(P1, plane->v) + c2->y);
        plane_leads(*plane, P1, c, P3, plane_sense_ccw(bu, bv, gu, gv, *c2), lead_start, lead_end);
        return kOk;
    }
    const auto c = circle_centre_3d(b, g);
    if (!c) return kBadArgument;
    const auto n = unit_of(cross(P1 - P3, P2 - P3));
    if (!n) return kBadArgument;
    frame_leads(P1, P1 + *c, P3, *n, true, lead_start, lead_end);
    return kOk;
}

uint16_t ArcTangentPosCalculateCenter(const double p1[3], const double centre[3], const double p3[3], uint16_t dir,
                                      double lead_start[3], double lead_end[3]) {
    const Vec3 P1 = vec3(p1), C = vec3(centre), P3 = vec3(p3);
    if (!finite(P1) || !finite(C) || !finite(P3)) return kBadArgument;
    const double r1 = norm(C - P1);
    const double r3 = norm(P3 - C);
    if (std::fabs(r1 - r3) > 1e-4 || norm(P3 - P1) < 1e-4 || r1 < 1e-4 || r3 < 1e-4) return kBadArgument;

    if (const auto plane = coordinate_plane(C - P1, P3 - P1)) {
        plane_leads(*plane, P1, C, P3, dir != 0, lead_start, lead_end);
        return kOk;
    }
    // Out of the coordinate planes the arc is the one shorter than a half turn; a half turn
    // there has no plane.
    const auto n = unit_of(cross(P1 - P3, C - P3));
    if (!n) return kBadArgument;
    frame_leads(P1, C, P3, *n, false, lead_start, lead_end);
    return kOk;
}

}  // namespace mh::calc
