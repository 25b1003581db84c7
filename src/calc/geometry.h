// Shared geometry of the curve calculators: the system's value of pi, vectors, the polar-angle
// conventions, exact collinearity tests on integer points and circle centres.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/numeric.h"

namespace mh::calc {

using mh::platform::wire_acos;
using mh::platform::wire_atan;
using mh::platform::wire_cos;
using mh::platform::wire_sin;
using mh::platform::wire_tan;

// The controllers code pi to eight digits; every angle here uses the same value so the tables
// match the ones they were tuned against.
inline constexpr double kPi = 3.1415926;
inline constexpr double kTwoPi = 2.0 * kPi;

// acos with its argument kept inside [-1, 1]: rounding can push a cosine just past the range.
inline double clamped_acos(double c) {
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return wire_acos(c);
}

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double norm(Vec3 a) { return std::sqrt(dot(a, a)); }
inline bool is_zero(Vec3 a) { return a.x == 0.0 && a.y == 0.0 && a.z == 0.0; }
// Unit vector along a, empty for a zero vector (points collinear to the last bit).
inline std::optional<Vec3> unit_of(Vec3 a) {
    const double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (!(n > 0.0) || !std::isfinite(n)) return std::nullopt;
    return Vec3{a.x / n, a.y / n, a.z / n};
}
inline double component(Vec3 a, int axis) { return axis == 0 ? a.x : axis == 1 ? a.y : a.z; }

// Integer pulse positions as given by the callers.
struct IVec3 {
    int64_t x = 0, y = 0, z = 0;
};

inline IVec3 ivec3(const int32_t* p) { return {p[0], p[1], p[2]}; }
inline Vec3 to_vec(IVec3 p) { return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)}; }
inline int64_t component(IVec3 a, int axis) { return axis == 0 ? a.x : axis == 1 ? a.y : a.z; }

// Exact tests on integer points (products of 32-bit values are taken in 128 bits).
bool collinear_with_origin(IVec3 p, IVec3 q);
// True when p lies on the closed segment from the origin to q.
bool on_segment_from_origin(IVec3 p, IVec3 q);

// A coordinate plane holding the origin and two points: the two in-plane axes (0 x, 1 y, 2 z)
// and the axis across it.
struct Plane {
    int u, v, w;
};
// The plane in which both points have a zero coordinate: (x, y) first, then (x, z), then (y, z).
std::optional<Plane> coordinate_plane(IVec3 p, IVec3 q);
std::optional<Plane> coordinate_plane(Vec3 p, Vec3 q);

// Centre of the circle through the origin, (bx, by) and (gx, gy), each coordinate truncated
// toward zero to a whole pulse; computed exactly. Empty for collinear points or a centre
// outside the 32-bit range.
struct ICentre2 {
    int32_t x, y;
};
std::optional<ICentre2> circle_centre_2d_truncated(int64_t bx, int64_t by, int64_t gx, int64_t gy);

// Centre of the circle through the origin, b and g (the centre relative to the origin).
// Empty when the points are collinear.
std::optional<Vec3> circle_centre_3d(Vec3 b, Vec3 g);
std::optional<Vec3> circle_centre_2d(double bx, double by, double gx, double gy);

// The same centre with each coordinate truncated toward zero to a whole pulse.
std::optional<Vec3> circle_centre_3d_truncated(IVec3 b, IVec3 g);

// The frame of the circle through the origin, p and q in space: its centre cut to whole pulses
// (as circle_centre_3d_truncated), the radius, the unit normal n of the plane (along
// (-q) x (p - q)), e1 from the centre towards the origin and e2 = n x e1, the direction of travel
// at the origin. Empty for collinear points, a centre at the origin or a vanishing normal.
struct CircleFrame {
    Vec3 centre;
    double radius;
    Vec3 n, e1, e2;
};
std::optional<CircleFrame> circle_frame(IVec3 p, IVec3 q);

// Angle in radians of the vector (x, y) of length r > 0 as the plane arcs measure it:
// acos(x / r), replaced by 2pi' - acos(x / r) when y is below 1e-13, so the positive x axis
// gives 2pi' and the lower half plane [pi', 2pi'].
inline double arc_polar_angle(double x, double y, double r) {
    const double a = clamped_acos(x / r);
    return y < 1e-13 ? kTwoPi - a : a;
}

// Angle in radians used to find the sense of three points on a circle: acos(x / |v|), replaced
// by 2pi' - acos when y is negative. A zero vector gives 0.
inline double sense_polar_angle(double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    if (r == 0.0) return 0.0;
    const double a = clamped_acos(x / r);
    return y < 0.0 ? kTwoPi - a : a;
}

// True when travel from angle k through l to m runs counterclockwise (angles increasing, taken
// cyclically).
inline bool runs_counterclockwise(double k, double l, double m) {
    if (k < l && l < m) return true;
    return m <= k && !(m < l && l < k);
}

// Polar angle in degrees of the spirals: 90, 180 and 270 on the axes; the positive x axis and the
// origin give 360 for an end angle and 0 for a start angle.
enum class AngleKind { kStart, kEnd };
double spiral_polar_angle(double x, double y, AngleKind kind);

}  // namespace mh::calc
