/*
 * Finds planes, circle centres, frames and polar angles for points given relative to the origin,
 * which is itself the third point of each circle. Integer points are tested for collinearity in
 * exact arithmetic before the space centre is computed in doubles, and circle_frame builds its
 * axes on that truncated centre. Degenerate input comes back as an empty optional, which callers
 * must check.
 */
#include "calc/geometry.h"

#include <limits>

namespace mh::calc {
namespace {

// Products of two 32-bit coordinates reach 2^62, so their sums can pass 64 bits.
__extension__ typedef __int128 Wide;

struct Wide3 {
    Wide x, y, z;
};

Wide3 exact_cross(IVec3 a, IVec3 b) {
    return {Wide(a.y) * b.z - Wide(a.z) * b.y, Wide(a.z) * b.x - Wide(a.x) * b.z, Wide(a.x) * b.y - Wide(a.y) * b.x};
}

Wide exact_dot(IVec3 a, IVec3 b) { return Wide(a.x) * b.x + Wide(a.y) * b.y + Wide(a.z) * b.z; }

bool is_origin(IVec3 p) { return p.x == 0 && p.y == 0 && p.z == 0; }

std::optional<int32_t> to_i32(Wide v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace

bool collinear_with_origin(IVec3 p, IVec3 q) {
    const Wide3 c = exact_cross(p, q);
    return c.x == 0 && c.y == 0 && c.z == 0;
}

bool on_segment_from_origin(IVec3 p, IVec3 q) {
    // With q at the origin the final test would read 0 <= 0 for every p, so this case is settled
    // first.
    if (is_origin(q)) return is_origin(p);
    if (!collinear_with_origin(p, q)) return false;
    // For p = t q the product is t |q|^2, so the bounds mean 0 <= t <= 1: (3, 3, 0) against (2, 2,
    // 0) gives 12 > 8 and fails.
    const Wide d = exact_dot(p, q);
    return d >= 0 && d <= exact_dot(q, q);
}

std::optional<Plane> coordinate_plane(IVec3 p, IVec3 q) {
    // Two points on the x axis fit the first two planes, so the order of the tests decides.
    if (p.z == 0 && q.z == 0) return Plane{0, 1, 2};
    if (p.y == 0 && q.y == 0) return Plane{0, 2, 1};
    if (p.x == 0 && q.x == 0) return Plane{1, 2, 0};
    return std::nullopt;
}

std::optional<Plane> coordinate_plane(Vec3 p, Vec3 q) {
    if (p.z == 0.0 && q.z == 0.0) return Plane{0, 1, 2};
    if (p.y == 0.0 && q.y == 0.0) return Plane{0, 2, 1};
    if (p.x == 0.0 && q.x == 0.0) return Plane{1, 2, 0};
    return std::nullopt;
}

std::optional<ICentre2> circle_centre_2d_truncated(int64_t bx, int64_t by, int64_t gx, int64_t gy) {
    // Perpendicular bisectors of the two chords from the origin: b.P = |b|^2/2, g.P = |g|^2/2.
    const Wide det = Wide(bx) * gy - Wide(by) * gx;
    if (det == 0) return std::nullopt;
    // Cramer's rule on the two bisectors: (10, 0) and (0, 7) give det 70, bb 100 and gg 49, so the
    // centre (5, 3.5) becomes (5, 3).
    const Wide bb = Wide(bx) * bx + Wide(by) * by;
    const Wide gg = Wide(gx) * gx + Wide(gy) * gy;
    // Integer division truncates toward zero: the centre in whole pulses.
    const auto cx = to_i32((bb * gy - gg * by) / (2 * det));
    const auto cy = to_i32((gg * bx - bb * gx) / (2 * det));
    if (!cx || !cy) return std::nullopt;
    return ICentre2{*cx, *cy};
}

std::optional<Vec3> circle_centre_2d(double bx, double by, double gx, double gy) {
    const double det = bx * gy - by * gx;
    if (det == 0.0) return std::nullopt;
    const double bb = bx * bx + by * by;
    const double gg = gx * gx + gy * gy;
    return Vec3{(bb * gy - gg * by) / (2.0 * det), (gg * bx - bb * gx) / (2.0 * det), 0.0};
}

std::optional<Vec3> circle_centre_3d(Vec3 b, Vec3 g) {
    // Intersection of the two bisector planes with the plane of the points.
    const Vec3 n = cross(b, g);
    const double nn = dot(n, n);
    if (nn == 0.0) return std::nullopt;
    const Vec3 c = cross(dot(b, b) * g - dot(g, g) * b, n);
    return (1.0 / (2.0 * nn)) * c;
}

std::optional<Vec3> circle_centre_3d_truncated(IVec3 b, IVec3 g) {
    // Decided on the integers, since rounding in the double cross product could hide or invent
    // collinearity.
    if (collinear_with_origin(b, g)) return std::nullopt;
    const auto c = circle_centre_3d(to_vec(b), to_vec(g));
    if (!c) return std::nullopt;
    return Vec3{std::trunc(c->x), std::trunc(c->y), std::trunc(c->z)};
}

std::optional<CircleFrame> circle_frame(IVec3 p, IVec3 q) {
    const auto centre = circle_centre_3d_truncated(p, q);
    if (!centre) return std::nullopt;
    const Vec3 C = *centre;
    const double radius = norm(C);
    // A tiny circle can have its centre truncated onto the origin: (1, 0, 0) and (0, 1, 0) give
    // (0.5, 0.5, 0), cut to zero, and e1 would divide by zero.
    if (radius == 0.0) return std::nullopt;
    const Vec3 P = to_vec(p);
    const Vec3 Q = to_vec(q);
    // This product equals p x q, so travel from the origin through p to q is counterclockwise
    // about n.
    const auto unit_normal = unit_of(cross(Vec3{} - Q, P - Q));
    if (!unit_normal) return std::nullopt;
    const Vec3 n = *unit_normal;
    const Vec3 e1 = (1.0 / radius) * (Vec3{} - C);
    return CircleFrame{C, radius, n, e1, cross(n, e1)};
}

double spiral_polar_angle(double x, double y, AngleKind kind) {
    const double zero = kind == AngleKind::kEnd ? 360.0 : 0.0;
    if (x == 0.0) {
        if (y > 0.0) return 90.0;
        if (y < 0.0) return 270.0;
        return zero;
    }
    if (y == 0.0) return x > 0.0 ? zero : 180.0;
    // The arctangent covers only -90 to 90 degrees, so the signs pick the quadrant: (-1, 1) goes
    // from -45 to 135, (-1, -1) from 45 to 225 and (1, -1) from -45 to 315.
    double a = wire_atan(y / x) * 180.0 / kPi;
    if (a > 0.0 && y < 0.0) {
        a += 180.0;
    } else if (a < 0.0 && y < 0.0) {
        a += 360.0;
    } else if (a < 0.0 && y > 0.0) {
        a += 180.0;
    }
    return a;
}

}  // namespace mh::calc
