// Curves fed into a list as segments: the uniform cubic B-spline through control points (ends
// tripled, so it starts and ends on them) as short straight segments, and the planar spiral of
// half-circle arcs whose further axes rise linearly (the helix).
#pragma once

#include <cstdint>
#include <functional>

namespace mh::calc {

// The largest control point magnitude bspline_points takes: within it every coefficient,
// difference and point it computes stays below a hundred times the largest point, so all are
// finite. A point of the curve is a weighted mean of four control points (weights of 0 to 1
// that sum to 1), so in each axis it lies between the lowest and the highest control point, up
// to the rounding of the differences.
inline constexpr double kBsplinePointMax = 1e306;

// Hands the curve points at t = h, 2h, ..., 1 of each of the n + 1 windows (h = 1 / insert_num)
// to `sink` (x, y), by third-order forward differences; stops when the sink returns false and
// then returns false. n = `count` control points (at least 3; fewer give no points). The ends are
// tripled in `x3` and `y3` (count + 4 entries each, filled here).
bool bspline_points(uint32_t count, const double* px, const double* py, uint32_t insert_num, double* x3, double* y3,
                    const std::function<bool(double, double)>& sink);

// Hands the 2c - 1 arcs (c = circle, or 1 for 0 or less) of the helix from `start` to
// `target` (n axes) to `sink` with the arc's target (n entries, written into `point`) and
// centre; stops when the sink returns false. The plane direction angle is taken in single
// precision.
void helix_arcs(uint16_t n, const double* start, const double* target, int32_t circle, double* point,
                const std::function<bool(const double* point, const double* centre)>& sink);

// The number of arcs of helix_arcs: 2c - 1.
int64_t helix_arc_count(int32_t circle);

// Arc f (0 to helix_arc_count - 1) of helix_arcs without the ones before it: its target (n
// entries into `point`, the plane point as start + k l u, k = +1, -1, +2, -2, ...; helix_arcs
// sums the steps, which may differ in the last bits) and its centre (2 entries). The plane points
// lie on one line and reach furthest at the last two arcs, so these two and the first two bound
// every arc's point in each axis.
void helix_arc_at(uint16_t n, const double* start, const double* target, int32_t circle, int64_t f, double* point,
                  double* centre);

}  // namespace mh::calc
