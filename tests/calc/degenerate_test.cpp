// Degenerate input across every calculator: each case ends in its defined status and, where a
// status refuses the input, nothing is written (no entry of the tables, no count).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "curve_tables.h"
#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::Tables;

// Ordered comparisons with NaN are false, so a check such as x <= 0 does not stop it; the cases
// using it need a refusal that such a check alone cannot give.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Passes a check for a positive value, yet as a step, centre or resolution it leaves nothing that
// can be cut into points.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every output a case may write: curve tables, double tables and scalars.
struct Outputs {
    // Replaces the default table size, so a case that succeeds has to fit its points in 2048
    // entries.
    Tables tb{2048};
    // The parentheses matter: a braced {2048, -7.0} would make a vector of two values. The same
    // goes for the two tables below.
    std::vector<double> v = std::vector<double>(2048, -7.0);
    std::vector<double> w = std::vector<double>(2048, -7.0);
    std::vector<uint32_t> u = std::vector<uint32_t>(2048, 0xDEADu);
    // Room for two points of three coordinates, as the tangent lead cases write one to d and one
    // to d + 3.
    double d[6] = {-7, -7, -7, -7, -7, -7};

    // Compares each entry with its marker, not just those below a count, so a stray write anywhere
    // in a table shows. A written NaN shows too, being unequal to the marker; writing the marker
    // value itself would not.
    bool untouched() const {
        for (double x : d) {
            if (x != -7) return false;
        }
        // v, w and u have the same size, so one index serves all three.
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] != -7.0 || w[i] != -7.0 || u[i] != 0xDEADu) return false;
        }
        // The integer tables and the count have their own marker and are checked by their own
        // method.
        return tb.untouched();
    }
};

// One degenerate call with the status it must end in. The call gets fresh outputs, and a status
// other than 0 already implies that they stay untouched, so the flag is needed only for a success.
struct Case {
    std::string name;
    uint16_t status;
    std::function<uint16_t(Outputs&)> call;
    bool writes_nothing = false;  // a success that leaves every output as it was
};

// Points given to the calculators.
const int32_t kOrigin2[2] = {0, 0};
// Curves start at the origin, so this end with the centre below is half a circle of radius 1000.
// kOrigin2 as the end makes a full circle, and as the centre a radius of zero.
const int32_t kEnd2[2] = {2000, 0};
const int32_t kCentre2[2] = {1000, 0};

// Direction 1, no height, no change of radius and 1 degree a point are fixed, so a case varies
// only the points, the turns, the total time T and the ramp Ta.
uint16_t arc(Outputs& o, const int32_t* end, const int32_t* centre, double turns, uint32_t T, uint32_t Ta) {
    Tables& t = o.tb;
    return Arc_Calculate(0, 0, end, centre, 1, 0, 0, turns, 1.0, T, Ta, t.t.data(), t.x.data(), t.y.data(), t.z.data(),
                         &t.count);
}

// Timed by a speed instead of a total time. The card number is passed through because it is
// checked as well, with 9 for 16.
uint16_t arc_extern(Outputs& o, uint16_t card, const int32_t* end, const int32_t* centre, double speed, int32_t Ta) {
    Tables& t = o.tb;
    return Arc_Calculate_extern(card, 0, end, centre, 0, 0, 0, 0.0, 1.0, speed, 0, Ta, t.t.data(), t.x.data(),
                                t.y.data(), t.z.data(), &t.count);
}

// The points are vectors taken by value so that a case can write them as braced lists; they live
// until the call returns.
uint16_t space_arc(Outputs& o, std::vector<int32_t> mid, std::vector<int32_t> end, uint32_t T, uint32_t Ta) {
    Tables& t = o.tb;
    return SpaceArc_Calculate(0, 0, mid.data(), end.data(), 0, 0, 0.0, 1.0, T, Ta, t.t.data(), t.x.data(), t.y.data(),
                              t.z.data(), &t.count);
}

// The scalar results go to d[0] to d[3], the samples to the time table and v. n is the number of
// intervals, which can be negative in a case.
uint16_t profile(Outputs& o, double vs, double vm, double ve, double ta, double td, double d, int32_t n) {
    return ProcessProfile(vs, vm, ve, ta, td, d, &o.d[0], &o.d[1], &o.d[2], &o.d[3], n, &o.tb.count, o.tb.t.data(),
                          o.v.data());
}

// Ramp in ticks. It shares count, times and v with the other profile calls, which is harmless as
// each case has its own Outputs.
uint16_t tick_profile(Outputs& o, int32_t n, double total, double step, int32_t ramp) {
    return calc_arc(n, total, step, ramp, &o.tb.count, o.tb.t.data(), o.v.data());
}

// Takes accelerations a and dr where the other profile helpers take ramp times.
uint16_t tacc(Outputs& o, double vs, double vm, double ve, double a, double dr, double d) {
    return q7216_caculate_tacc(vs, vm, ve, a, dr, d, &o.d[0], &o.d[1], &o.d[2], &o.d[3]);
}

uint16_t plan(Outputs& o, double d, double vs, double vm, double ve, double ta, double td) {
    return kar_calculate_axis_plan_time(0, d, vs, vm, ve, ta, td, 0.0, &o.d[0]);
}

// 800 points exist whatever n says, so the case with 697 has real memory behind it and tests the
// limit, not an overrun.
uint16_t bspline(Outputs& o, uint32_t n, uint32_t steps) {
    static const std::vector<int32_t> pts(800, 5);
    return BSpline3_Calculate(0, 0, pts.data(), pts.data(), n, steps, 1000, 0, o.u.data(), o.tb.x.data(), o.tb.y.data(),
                              &o.tb.count);
}

// n is passed apart from the vector, so a case can claim a count of its own. slope is the first of
// the two end slopes; the other stays 0.
uint16_t spline(Outputs& o, std::vector<int32_t> x, uint32_t n, uint32_t steps, double slope) {
    // Padding to at least 1100 entries keeps the 1002-point case inside its memory. The padding is
    // zeros, which would break the rising order of x if n reached into it.
    x.resize(std::max<size_t>(x.size(), 1100), 0);
    std::vector<int32_t> y(x.size(), 3);
    return Spline3_Calculate(0, 0, x.data(), y.data(), n, steps, slope, 0.0, 1000, 0, o.u.data(), o.tb.x.data(),
                             o.tb.y.data(), &o.tb.count);
}

// Both end slopes are 0 and each interval gets 2 steps, leaving the points, the count and the
// speed to the case.
uint16_t spline_extern(Outputs& o, std::vector<int32_t> x, std::vector<int32_t> y, uint32_t n, double speed) {
    return Spline3_Calculate_Extern(0, 0, x.data(), y.data(), n, 2, 0.0, 0.0, speed, o.tb.t.data(), o.tb.x.data(),
                                    o.tb.y.data(), &o.tb.count);
}

// The counterpart with sound y values and speed, where x and the two end slopes are what varies.
uint16_t spline_extern_slopes(Outputs& o, std::vector<int32_t> x, double start_slope, double end_slope) {
    const std::vector<int32_t> y{0, 1, 2};
    return Spline3_Calculate_Extern(0, 0, x.data(), y.data(), 3, 2, start_slope, end_slope, 100, o.tb.t.data(),
                                    o.tb.x.data(), o.tb.y.data(), &o.tb.count);
}

// The points are copies belonging to this call, so a change to them cannot reach another case.
uint16_t ellipse(Outputs& o, std::vector<int32_t> a, std::vector<int32_t> b, double start, double end, int16_t dir,
                 uint32_t T, uint32_t Ta) {
    Tables& t = o.tb;
    return Ellipse_Calculate(0, 0, a.data(), b.data(), 300, start, end, dir, T, Ta, 1.0, t.t.data(), t.x.data(),
                             t.y.data(), &t.count);
}

// Angles 0 to 90 are fixed. Ta is signed here, which the negative ramp case relies on.
uint16_t space_ellipse(Outputs& o, std::vector<int32_t> a, std::vector<int32_t> b, uint32_t T, int32_t Ta) {
    Tables& t = o.tb;
    return SpaceEllipse_Calculate(0, 0, a.data(), b.data(), 300, 0.0, 90.0, 1, T, Ta, 1.0, t.t.data(), t.x.data(),
                                  t.y.data(), t.z.data(), &t.count);
}

// Height and radius change are 0, so the angle between the points and the turns make up the sweep.
uint16_t helix(Outputs& o, std::vector<int32_t> a, std::vector<int32_t> b, int16_t dir, double turns, uint32_t T,
               uint32_t Ta) {
    Tables& t = o.tb;
    return Helix_Calculate(0, 0, a.data(), b.data(), dir, 0, 0, turns, 1.0, T, Ta, t.t.data(), t.x.data(), t.y.data(),
                           t.z.data(), &t.count);
}

uint16_t plane_helix(Outputs& o, std::vector<int32_t> p, std::vector<int32_t> q, int16_t mode, uint32_t T,
                     uint32_t Ta) {
    Tables& t = o.tb;
    // Taken before the call, because this calculator is handed writable points and a refusal must
    // leave those as they were too.
    const std::vector<int32_t> p0 = p, q0 = q;
    const uint16_t st = PlaneHelix_Calculate(0, 0, p.data(), q.data(), 1, 0, 1.0, 1.0, mode, T, Ta, t.t.data(),
                                             t.x.data(), t.y.data(), t.z.data(), &t.count);
    // Only a refusal is held to this; a successful call may change the points. ADD_FAILURE is used
    // because a fatal assertion cannot stand in a function that returns a value.
    if (st != 0 && (p != p0 || q != q0)) {
        ADD_FAILURE() << "points rewritten on a refusal";
    }
    return st;
}

// As helix, with points in space and no extra turns.
uint16_t space_helix(Outputs& o, std::vector<int32_t> a, std::vector<int32_t> b, uint32_t T, uint32_t Ta) {
    Tables& t = o.tb;
    return SpaceHelix_Calculate(0, 0, a.data(), b.data(), 1, 0, 0, 0.0, 1.0, T, Ta, t.t.data(), t.x.data(), t.y.data(),
                                t.z.data(), &t.count);
}

// Direction 1 and no turns. The three results land in d[0] to d[2], so d shows a write after a
// refusal.
uint16_t arc_length(Outputs& o, std::vector<double> s, std::vector<double> e, std::vector<double> c) {
    return Arc_Calculate_ArcLength(s.data(), e.data(), c.data(), 1, 0.0, &o.d[0], &o.d[1], &o.d[2]);
}

// The sign of r picks one of two centres; its size decides whether there is a centre at all.
uint16_t centre_by_radius(Outputs& o, std::vector<double> s, std::vector<double> e, double r) {
    return ArcCenterCaculateByRadius(s.data(), e.data(), r, 1, &o.d[0]);
}

// The start is fixed at (1, 1, 1), so points of the form (t, t, t) are on one line with it, and
// their order is the order of t.
uint16_t space_arc_length(Outputs& o, std::vector<double> p2, std::vector<double> p3) {
    const double p1[3] = {1, 1, 1};
    return SpaceArc_Calculate_ArcLength(p1, p2.data(), p3.data(), 0.0, &o.d[0], &o.d[1], &o.d[2]);
}

// The ends of the pulse range. Twice kMax, or kMin with its sign turned, no longer fits in 32
// bits, so arithmetic on such points has to be done in a wider type.
const int32_t kMax = std::numeric_limits<int32_t>::max();
const int32_t kMin = std::numeric_limits<int32_t>::min();

// Rows are name, status, call and, for a success that writes nothing, true. A name must be unique
// after the suffix function below has replaced its special characters. Most rows spoil one value
// and keep the rest sound, so that the status can be traced to it.
const Case kCases[] = {
    // Speed profiles.
    {"calc_arc_zero_ramp_does_nothing", 0, [](Outputs& o) { return tick_profile(o, 100, 6.28, 0.01, 0); }, true},
    {"calc_arc_negative_ramp", 2, [](Outputs& o) { return tick_profile(o, 100, 6.28, 0.01, -5); }},
    {"calc_arc_zero_step", 2, [](Outputs& o) { return tick_profile(o, 100, 6.28, 0.0, 10); }},
    {"calc_arc_zero_total", 2, [](Outputs& o) { return tick_profile(o, 100, 0.0, 0.01, 10); }},
    {"calc_arc_negative_total", 2, [](Outputs& o) { return tick_profile(o, 100, -1.0, 0.01, 10); }},
    {"calc_arc_nan_total", 2, [](Outputs& o) { return tick_profile(o, 100, kNan, 0.01, 10); }},
    {"calc_arc_infinite_step", 2, [](Outputs& o) { return tick_profile(o, 100, 1.0, kInf, 10); }},
    {"calc_arc_zero_count", 2, [](Outputs& o) { return tick_profile(o, 0, 6.28, 0.01, 10); }},
    {"calc_arc_endless", 2, [](Outputs& o) { return tick_profile(o, 100, 1e12, 1.0, 10); }},
    {"calc_arc_shorter_than_one_step", 2, [](Outputs& o) { return tick_profile(o, 100, 1e-6, 1.0, 10); }},
    {"profile_negative_distance", 2, [](Outputs& o) { return profile(o, 0, 1000, 0, 0.1, 0.1, -5, 100); }},
    {"profile_top_not_above_start", 2, [](Outputs& o) { return profile(o, 1000, 1000, 0, 0.1, 0.1, 1, 100); }},
    {"profile_top_not_above_stop", 2, [](Outputs& o) { return profile(o, 0, 500, 800, 0.1, 0.1, 1, 100); }},
    {"profile_zero_top_speed", 2, [](Outputs& o) { return profile(o, 0, 0, 0, 0.1, 0.1, 10, 100); }},
    {"profile_cannot_stop_in_time", 2, [](Outputs& o) { return profile(o, 500, 1000, 0, 1, 1, 1, 100); }},
    {"profile_negative_intervals", 2, [](Outputs& o) { return profile(o, 0, 1000, 0, 0.1, 0.1, 500, -1); }},
    {"profile_negative_ramp_time", 2, [](Outputs& o) { return profile(o, 0, 1000, 0, -0.1, 0.1, 500, 10); }},
    {"profile_nan_speed", 2, [](Outputs& o) { return profile(o, kNan, 1000, 0, 0.1, 0.1, 500, 10); }},
    {"profile_zero_distance_from_a_start_speed_above_the_stop", 2,
     [](Outputs& o) { return profile(o, 100, 1000, 0, 0.1, 0.1, 0, 10); }},
    {"profile_top_speed_1e300_returns", 2, [](Outputs& o) { return profile(o, 0, 1e300, 0, 0.1, 0.1, 1, 100); }},
    {"profile_top_speed_beyond_whole_units", 2, [](Outputs& o) { return profile(o, 0, 1e17, 0, 1, 1, 1e6, 100); }},
    {"tacc_zero_acceleration", 2, [](Outputs& o) { return tacc(o, 0, 1000, 0, 0, 100, 50); }},
    {"tacc_zero_deceleration", 2, [](Outputs& o) { return tacc(o, 0, 1000, 0, 100, 0, 50); }},
    {"tacc_zero_top_speed", 2, [](Outputs& o) { return tacc(o, 0, 0, 0, 100, 100, 0); }},
    {"tacc_negative_distance", 2, [](Outputs& o) { return tacc(o, 0, 1000, 0, 100, 100, -1); }},
    {"plan_zero_distance", 2, [](Outputs& o) { return plan(o, 0, 100, 1000, 100, 0.1, 0.1); }},
    {"plan_negative_distance", 2, [](Outputs& o) { return plan(o, -100, 0, 1000, 0, 0.1, 0.1); }},
    {"plan_nan_speed", 2, [](Outputs& o) { return plan(o, 1000, 0, kNan, 0, 0.1, 0.1); }},
    {"plan_zero_ramp_without_speed_change", 0, [](Outputs& o) { return plan(o, 1000, 1000, 1000, 1000, 0.0, 0.0); }},
    {"calc_arc2_card_16", 9,
     [](Outputs& o) { return calc_arc2(16, 10, 100, 1.0, 0.0, &o.tb.count, o.tb.t.data(), o.v.data()); }},
    {"calc_arc2_zero_divisor", 2,
     [](Outputs& o) { return calc_arc2(0, 10, 100, 0.0, 0.0, &o.tb.count, o.tb.t.data(), o.v.data()); }},
    {"calc_arc2_no_profile", 2,
     [](Outputs& o) { return calc_arc2(0, 10, 100, 1.0, 0.0, &o.tb.count, o.tb.t.data(), o.v.data()); }},
    // Arcs.
    {"arc_total_equals_ramp", 2, [](Outputs& o) { return arc(o, kOrigin2, kCentre2, 0, 100, 100); }},
    {"arc_total_below_ramp", 2, [](Outputs& o) { return arc(o, kOrigin2, kCentre2, 0, 100, 200); }},
    {"arc_zero_radius", 2, [](Outputs& o) { return arc(o, kEnd2, kOrigin2, 0, 1000, 100); }},
    {"arc_end_off_circle", 0xFFFF,
     [](Outputs& o) {
         // The centre is (1000, 0), so the end has a radius of 1001 against the start's 1000. One
         // pulse off is too much for Arc_Calculate, with 0xFFFF instead of 2.
         const int32_t end[2] = {1000, 1001};
         return arc(o, end, kCentre2, 0, 1000, 100);
     }},
    {"arc_zero_total_angle", 2, [](Outputs& o) { return arc(o, kOrigin2, kCentre2, -1.0, 1000, 100); }},
    {"arc_zero_ramp", 2, [](Outputs& o) { return arc(o, kEnd2, kCentre2, 0, 1000, 0); }},
    // A circle whose points leave 32 bits is refused, not flattened onto the limits.
    {"arc_extreme_centre_leaves_32_bits", 2,
     [](Outputs& o) {
         const int32_t centre[2] = {kMax, kMin};
         return arc(o, kOrigin2, centre, 0, 1000, 100);
     }},
    {"arc_circle_past_the_highest_x", 2,
     [](Outputs& o) {
         // The circle passes through the origin, so its far side is at twice the centre: x =
         // 4294967294 against a limit of 2147483647.
         const int32_t centre[2] = {kMax, 0};
         return arc(o, kOrigin2, centre, 0, 100000, 100);
     }},
    {"arc_circle_past_the_highest_x_from_1500000000", 2,
     [](Outputs& o) {
         // Centre and radius both fit in 32 bits; only the far side at 3000000000 does not.
         const int32_t centre[2] = {1500000000, 0};
         return arc(o, kOrigin2, centre, 0, 100000, 100);
     }},
    {"arc_circle_past_the_lowest_x_and_y", 2,
     [](Outputs& o) {
         // The radius is about 3037000500, itself past 32 bits, and the lowest x and y are near
         // -5184484000.
         const int32_t centre[2] = {kMin, kMin};
         return arc(o, kOrigin2, centre, 0, 100000, 100);
     }},
    {"arc_total_beyond_1e9_ticks", 2, [](Outputs& o) { return arc(o, kOrigin2, kCentre2, 0, 1000000099, 100); }},
    {"arc_nan_turns", 2, [](Outputs& o) { return arc(o, kEnd2, kCentre2, kNan, 1000, 100); }},
    {"arc_extern_card_16", 9, [](Outputs& o) { return arc_extern(o, 16, kEnd2, kCentre2, 1000, 10); }},
    {"arc_extern_zero_speed", 2, [](Outputs& o) { return arc_extern(o, 0, kEnd2, kCentre2, 0, 10); }},
    {"arc_extern_zero_radius", 2, [](Outputs& o) { return arc_extern(o, 0, kEnd2, kOrigin2, 1000, 10); }},
    {"arc_extern_end_on_the_centre", 2,
     [](Outputs& o) {
         // Radii 50 and 0 differ by 50, a difference this calculator accepts on larger circles
         // such as 5000 and 5050. The end sitting on the centre has no angle and is refused for
         // that, with 2.
         const int32_t centre[2] = {50, 0};
         const int32_t end[2] = {50, 0};
         return arc_extern(o, 0, end, centre, 1000, 10);
     }},
    {"arc_extern_zero_ramp", 2, [](Outputs& o) { return arc_extern(o, 0, kEnd2, kCentre2, 1000, 0); }},
    {"arc_extern_circle_past_the_highest_x", 2,
     [](Outputs& o) {
         // A turn is about 1.35e10 pulses, which 1e9 pulses/s covers in some 13.5 seconds, so the
         // time is moderate and the far side at 4294967294 is what cannot be stored.
         const int32_t centre[2] = {kMax, 0};
         return arc_extern(o, 0, kOrigin2, centre, 1e9, 10);
     }},
    {"arc_extern_negative_ramp", 2, [](Outputs& o) { return arc_extern(o, 0, kEnd2, kCentre2, 1000, -10); }},
    {"space_arc_total_equals_ramp", 2,
     [](Outputs& o) {
         // The general arc runs in T - Ta, which is 100 - 100 = 0 here.
         return space_arc(o, {1, 2, 3}, {3, 1, 2}, 100, 100);
     }},
    {"space_arc_middle_beyond_end", 2,
     [](Outputs& o) {
         // (4, 6, 8) is twice the end: on the same line, but past it. A middle point between start
         // and end would be a straight move and succeed.
         return space_arc(o, {4, 6, 8}, {2, 3, 4}, 1000, 100);
     }},
    {"space_arc_middle_behind_start", 2,
     [](Outputs& o) {
         // The same line again with the middle point on the other side of the start.
         return space_arc(o, {-2, -3, -4}, {2, 3, 4}, 1000, 100);
     }},
    {"space_arc_end_at_start", 2,
     [](Outputs& o) {
         // The segment has no length, so no middle point away from the start can lie on it. With
         // the middle at the start too, the call succeeds with two points, as the last test shows.
         return space_arc(o, {2, 3, 4}, {0, 0, 0}, 1000, 100);
     }},
    {"space_arc_plane_time_too_short", 2,
     [](Outputs& o) {
         // In the x-y plane the arc is handed on with T - Ta as its total time: 150 - 100 = 50,
         // which is below the ramp of 100.
         return space_arc(o, {1000, 1000, 0}, {2000, 0, 0}, 150, 100);
     }},
    {"space_arc_zero_ramp", 2,
     [](Outputs& o) {
         // z is half of x at both points, so they lie in a tilted plane and the general path is
         // taken, not the plane one.
         return space_arc(o, {1000, 2000, 500}, {3000, 1000, 1500}, 1000, 0);
     }},
    {"space_arc_extreme_points_leave_32_bits", 2,
     [](Outputs& o) {
         // The points fit in 32 bits, but the circle through them and the origin reaches further.
         return space_arc(o, {kMax, kMin, 1}, {kMin, kMax, 3}, 1000, 100);
     }},
    // Splines.
    {"bspline_no_points", 2, [](Outputs& o) { return bspline(o, 0, 10); }},
    {"bspline_too_many_points", 2, [](Outputs& o) { return bspline(o, 697, 1); }},
    {"bspline_table_past_32_bits", 2, [](Outputs& o) { return bspline(o, 4, 0x80000000u); }},
    {"qxtob_bspline_count_past_32_bits", 2,
     [](Outputs& o) {
         // Only four values stand behind the claimed count, so it has to be refused before any
         // point is read.
         const double p[4] = {0, 1, 2, 3};
         return QXTOBBSpline3_Calculate(p, p, 0xFFFFFFFFu, 1, o.v.data(), o.w.data(), &o.tb.count);
     }},
    {"qxtob_bspline_two_points", 2,
     [](Outputs& o) {
         // One point short: three control points are accepted in the B-spline test further down.
         const double p[2] = {0, 1};
         return QXTOBBSpline3_Calculate(p, p, 2, 10, o.v.data(), o.w.data(), &o.tb.count);
     }},
    // Control values that are not finite, or so large that the curve's sums overflow, give no
    // curve.
    {"qxtob_bspline_nan_x", 2,
     [](Outputs& o) {
         // A single NaN in the middle is enough; x and y, first and last values take turns over
         // this and the next two cases.
         const double x[3] = {0, kNan, 2}, y[3] = {0, 1, 2};
         return QXTOBBSpline3_Calculate(x, y, 3, 3, o.v.data(), o.w.data(), &o.tb.count);
     }},
    {"qxtob_bspline_infinite_x", 2,
     [](Outputs& o) {
         const double x[3] = {0, kInf, 2}, y[3] = {0, 1, 2};
         return QXTOBBSpline3_Calculate(x, y, 3, 3, o.v.data(), o.w.data(), &o.tb.count);
     }},
    {"qxtob_bspline_minus_infinite_last_y", 2,
     [](Outputs& o) {
         const double x[3] = {0, 1, 2}, y[3] = {0, 1, -kInf};
         return QXTOBBSpline3_Calculate(x, y, 3, 3, o.v.data(), o.w.data(), &o.tb.count);
     }},
    {"qxtob_bspline_sums_overflow", 2,
     [](Outputs& o) {
         // Each value is finite, but the sum of just two of them is infinite. Checking the inputs
         // one by one therefore does not catch this.
         const double big = std::numeric_limits<double>::max();
         const double x[3] = {big, big, big}, y[3] = {0, 1, 2};
         return QXTOBBSpline3_Calculate(x, y, 3, 3, o.v.data(), o.w.data(), &o.tb.count);
     }},
    {"spline_two_points", 2,
     [](Outputs& o) {
         // Two points leave no inner point to solve for; three is the smallest count used by a
         // successful spline here.
         return spline(o, {0, 10}, 2, 5, 0.0);
     }},
    {"spline_1002_points", 2,
     [](Outputs& o) {
         std::vector<int32_t> x(1002);
         // x rises by 1 throughout, so the order is sound and the count of 1002 is the reason for
         // the refusal.
         for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int32_t>(i);
         return spline(o, x, 1002, 1, 0.0);
     }},
    {"spline_equal_x", 2,
     [](Outputs& o) {
         // The middle interval has a width of 0, by which the spline would divide.
         return spline(o, {0, 10, 10, 20}, 4, 5, 0.0);
     }},
    {"spline_falling_x", 2,
     [](Outputs& o) {
         // x has to rise strictly: going back from 10 to 5 gives an interval of negative width.
         return spline(o, {0, 10, 5, 20}, 4, 5, 0.0);
     }},
    {"spline_nan_slope", 2,
     [](Outputs& o) {
         return spline(o, {0, 10, 20}, 3, 5, kNan);
     }},
    // The system is solved in single precision: an end slope whose row leaves it, or a curve
    // whose points leave 32 bits, is refused before anything is written.
    {"spline_slope_beyond_single_precision", 2,
     [](Outputs& o) {
         // Single precision ends near 3.4e38, so 1e300 turns infinite as soon as it is converted.
         return spline(o, {0, 10, 20}, 3, 5, 1e300);
     }},
    {"spline_end_row_beyond_single_precision", 2,
     [](Outputs& o) {
         // -3e38 still fits in single precision, but twice that does not, so the slope passes and
         // its row of the system leaves the range.
         return spline(o, {0, 1, 2}, 3, 5, -3e38);
     }},
    {"spline_points_beyond_32_bits", 2,
     [](Outputs& o) {
         // 1e30 is well within single precision, so the system can be solved; the points drawn
         // over intervals of 1000 are what leave 32 bits.
         return spline(o, {0, 1000, 2000}, 3, 5, 1e30);
     }},
    {"spline_extern_slope_beyond_single_precision", 2,
     [](Outputs& o) {
         // The same limit as above, reached through the other slope argument of the calculator
         // with a speed.
         return spline_extern_slopes(o, {0, 1, 2}, 0.0, -3e38);
     }},
    {"spline_extern_points_beyond_32_bits", 2,
     [](Outputs& o) {
         return spline_extern_slopes(o, {0, 1000, 2000}, 1e30, 0.0);
     }},
    {"spline_table_past_32_bits", 2,
     [](Outputs& o) {
         // 2147483648 steps is one more than a signed 32-bit count holds, so the points of one
         // interval alone overflow it.
         return spline(o, {0, 10, 20}, 3, 0x80000000u, 0.0);
     }},
    {"spline_extern_zero_speed", 2,
     [](Outputs& o) {
         return spline_extern(o, {0, 10, 20}, {0, 1, 2}, 3, 0.0);
     }},
    {"spline_extern_speed_1e-5", 2,
     [](Outputs& o) {
         // Greater than 0 and refused all the same: a check against zero alone would not be
         // enough.
         return spline_extern(o, {0, 10, 20}, {0, 1, 2}, 3, 1e-5);
     }},
    {"spline_extern_nan_speed", 2,
     [](Outputs& o) {
         return spline_extern(o, {0, 10, 20}, {0, 1, 2}, 3, kNan);
     }},
    {"spline_extern_equal_x", 2,
     [](Outputs& o) {
         return spline_extern(o, {0, 10, 10}, {0, 1, 2}, 3, 100);
     }},
    {"spline_extern_time_past_32_bits", 2,
     [](Outputs& o) {
         // 2e9 pulses at 2e-5 pulses/s last 1e14 seconds, far past what a 32-bit time holds. The
         // points themselves fit.
         return spline_extern(o, {0, 1000000000, 2000000000}, {0, 0, 0}, 3, 2e-5);
     }},
    {"spline_extern_extreme_points", 0,
     [](Outputs& o) {
         // A success by design. Neighbouring y values are 4294967295 apart, more than 32 bits
         // hold, though each point fits, so the differences must be taken in a wider type.
         return spline_extern(o, {kMin, 0, kMax}, {kMax, kMin, kMax}, 3, 1e9);
     }},
    {"spline_extern_two_points", 2,
     [](Outputs& o) {
         // Three sound points are there but n says 2, so the count decides and not the data.
         return spline_extern(o, {0, 10, 20}, {0, 1, 2}, 2, 100);
     }},
    // Ellipses and sine.
    {"ellipse0_zero_axis", 2,
     [](Outputs& o) {
         // a and b are the same point, so the axis between them has no length and no direction.
         const int32_t a[2] = {5, 5};
         return Ellipse_Calculate0(0, 0, a, a, 100, 0, 90, 1, 1.0, o.tb.x.data(), o.tb.y.data(), &o.tb.count);
     }},
    {"ellipse_total_equals_ramp", 2,
     [](Outputs& o) {
         // T - Ta leaves no time, as for the arcs; the next case goes below zero, where an
         // unsigned subtraction would wrap to a huge time.
         return ellipse(o, {0, 0}, {100, 0}, 0, 90, 1, 100, 100);
     }},
    {"ellipse_total_below_ramp", 2,
     [](Outputs& o) {
         return ellipse(o, {0, 0}, {100, 0}, 0, 90, 1, 100, 300);
     }},
    {"ellipse_zero_axis", 2,
     [](Outputs& o) {
         return ellipse(o, {7, 7}, {7, 7}, 0, 90, 1, 1000, 100);
     }},
    {"ellipse_zero_ramp", 2,
     [](Outputs& o) {
         return ellipse(o, {0, 0}, {100, 0}, 0, 90, 1, 1000, 0);
     }},
    {"ellipse_sweep_past_a_turn_clockwise", 2,
     [](Outputs& o) {
         // From 0 to 400 degrees is more than one turn, which direction 0 does not accept.
         return ellipse(o, {0, 0}, {100, 0}, 0, 400, 0, 1000, 100);
     }},
    {"ellipse_nan_angle", 2,
     [](Outputs& o) {
         return ellipse(o, {0, 0}, {100, 0}, kNan, 90, 1, 1000, 100);
     }},
    {"space_ellipse_a_on_the_way_to_b", 2,
     [](Outputs& o) {
         // a is halfway to b, so the origin, a and b are on one line and span no plane.
         // SpaceArc_Calculate would make this a straight move; an ellipse has no such way out.
         return space_ellipse(o, {10, 20, 30}, {20, 40, 60}, 1000, 100);
     }},
    {"space_ellipse_plane_total_equals_ramp", 2,
     [](Outputs& o) {
         // z is 0 at both points, which takes the route for coordinate planes; the time check has
         // to hold there as well.
         return space_ellipse(o, {10, 20, 0}, {30, 10, 0}, 100, 100);
     }},
    {"space_ellipse_collinear_beyond", 2,
     [](Outputs& o) {
         // On one line again, with a at three times b, past it instead of before it.
         return space_ellipse(o, {30, 60, 90}, {10, 20, 30}, 1000, 100);
     }},
    {"space_ellipse_zero_total_time", 2,
     [](Outputs& o) {
         // The points are sound and tilted, so the zero total time below a ramp of 100 is the
         // reason.
         return space_ellipse(o, {1000, 2000, 500}, {3000, 1000, 1500}, 0, 100);
     }},
    {"space_ellipse_negative_ramp", 2,
     [](Outputs& o) {
         return space_ellipse(o, {1000, 2000, 500}, {3000, 1000, 1500}, 1000, -1);
     }},
    {"sine_zero_wavelength", 2,
     [](Outputs& o) {
         // The wavelength divides the distance to give the phase, so 0 has to be refused first.
         return Sine_Calculate(0, 0, 100, 10, 0, 100, 0, o.tb.t.data(), o.tb.x.data(), o.tb.y.data(), &o.tb.count);
     }},
    {"sine_time_past_32_bits", 2,
     [](Outputs& o) {
         return Sine_Calculate(0, 0, 100, 10, 50, 0x80000000u, 0, o.tb.t.data(), o.tb.x.data(), o.tb.y.data(),
                               &o.tb.count);
     }},
    // y = amplitude x sin: 4294967295 at a quarter wave leaves 32 bits.
    {"sine_amplitude_past_32_bits", 2,
     [](Outputs& o) {
         // The length equals one wavelength and the time is 8, so the quarter wave falls on time
         // 2, where the sine is 1 and y is the full amplitude.
         return Sine_Calculate(0, 0, 400, 4294967295u, 400, 8, 0, o.tb.t.data(), o.tb.x.data(), o.tb.y.data(),
                               &o.tb.count);
     }},
    {"sine_negative_length_past_32_bits", 2,
     [](Outputs& o) {
         // An amplitude of 3000000000 passes the limit on both sides of zero, so running backwards
         // does not help.
         return Sine_Calculate(0, 0, -400, 3000000000u, 400, 8, 0, o.tb.t.data(), o.tb.x.data(), o.tb.y.data(),
                               &o.tb.count);
     }},
    // Arc geometry.
    {"arc_length_zero_radius", 2,
     [](Outputs& o) {
         // The start is on the centre, so there is no start angle and a radius of 0.
         return arc_length(o, {1, 1}, {2, 2}, {1, 1});
     }},
    {"arc_length_nan_point", 2,
     [](Outputs& o) {
         return arc_length(o, {kNan, 1}, {2, 2}, {0, 0});
     }},
    {"arc_length_end_off_circle", 0xFFFF,
     [](Outputs& o) {
         // Radii 10 and 13 differ by 3, past the 2 that is allowed, which has the status 0xFFFF of
         // its own.
         return arc_length(o, {10, 0}, {0, 13}, {0, 0});
     }},
    {"centre_radius_shorter_than_half_chord", 2,
     [](Outputs& o) {
         // Half the chord is 5. With a radius of 4.9 the root of 4.9 * 4.9 - 5 * 5 would be
         // negative.
         return centre_by_radius(o, {0, 0}, {10, 0}, 4.9);
     }},
    {"centre_zero_chord", 2,
     [](Outputs& o) {
         // With start and end in one place each direction from there holds a possible centre, so
         // none can be chosen.
         return centre_by_radius(o, {3, 3}, {3, 3}, 5);
     }},
    {"centre_zero_radius", 2,
     [](Outputs& o) {
         // The radius is not shorter than half the chord, 0 against 0, so the comparison with the
         // chord alone would let this through.
         return centre_by_radius(o, {0, 0}, {0, 0}, 0);
     }},
    {"length_by_radius_too_short", 2,
     [](Outputs& o) {
         // The sign only selects the arc; its size of 4 is measured against half the chord, 5.
         const double s[2] = {0, 0}, e[2] = {0, 10};
         return Arc_CalculateByRadius_ArcLength(s, e, -4, 0, 0, &o.d[0], &o.d[1], &o.d[2]);
     }},
    {"arc_centre_collinear", 0xFFFF,
     [](Outputs& o) {
         const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1}, c[3] = {5, 5, 5};
         // c is passed as the middle point, beyond the end b. On a line this is 0xFFFF here,
         // wherever the middle is.
         return Arc_Calculate_ArcCenter(a, c, b, o.d);
     }},
    {"arc_centre_null", 0xFFFF,
     [](Outputs& o) {
         const double a[3] = {0, 0, 0};
         return Arc_Calculate_ArcCenter(a, a, nullptr, o.d);
     }},
    {"space_arc_length_middle_beyond", 2,
     [](Outputs& o) {
         // Seen from the fixed start (1, 1, 1) the middle is past the end, which the length
         // calculator refuses with 2, unlike the centre calculator's 0xFFFF.
         return space_arc_length(o, {5, 5, 5}, {3, 3, 3});
     }},
    {"space_arc_length_nan", 2,
     [](Outputs& o) {
         return space_arc_length(o, {kNan, 5, 5}, {3, 3, 3});
     }},
    {"space_arc_length_end_on_the_start", 2,
     [](Outputs& o) {
         // The middle point is away from a start and end that coincide: no segment holds it, and
         // no single circle is fixed by two distinct points.
         return space_arc_length(o, {2, 2, 2}, {1, 1, 1});
     }},
    {"space_arc_length_three_coinciding_points", 2,
     [](Outputs& o) {
         // No movement at all is also refused here, whereas SpaceArc_Calculate turns it into two
         // points at the start.
         return space_arc_length(o, {1, 1, 1}, {1, 1, 1});
     }},
    {"space_arc_length_end_on_the_start_in_a_plane", 2,
     [](Outputs& o) {
         // All three points have z = 1, so this repeats the coinciding start and end on the route
         // for coordinate planes.
         return space_arc_length(o, {5, 3, 1}, {1, 1, 1});
     }},
    {"vector_angle_zero_vector", 2,
     [](Outputs& o) {
         const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
         // The first vector runs from a to a. Its length of 0 would be a divisor of the cosine.
         return SpaceVectorAngleCalculate(a, a, a, b, o.d);
     }},
    {"tangent_leads_collinear_beyond", 2,
     [](Outputs& o) {
         // The middle point is at twice the end. The two leads go to the two halves of d, so both
         // are covered by the check.
         const double a[3] = {0, 0, 0}, b[3] = {4, 4, 0}, c[3] = {2, 2, 0};
         return ArcTangentPosCalculate3points(a, b, c, o.d, o.d + 3);
     }},
    {"tangent_leads_end_off_circle", 2,
     [](Outputs& o) {
         // Radii 10 and 10.01 differ too much for the tangent leads.
         const double a[3] = {10, 0, 0}, c[3] = {0, 0, 0}, e[3] = {0, 10.01, 0};
         return ArcTangentPosCalculateCenter(a, c, e, 0, o.d, o.d + 3);
     }},
    {"tangent_lead_nan_point", 2,
     [](Outputs& o) {
         const double p[2] = {kNan, 0}, c[2] = {0, 0};
         return ArcTangentVectorCaculate(p, c, 0, o.d);
     }},
    {"tangent_lead_infinite_centre", 2,
     [](Outputs& o) {
         const double p[2] = {10, 10}, c[2] = {0, kInf};
         return ArcTangentVectorCaculate(p, c, 1, o.d);
     }},
    {"tangent_lead_beyond_the_double_range", 2,
     [](Outputs& o) {
         // The input is finite, but its square is not, so the range has to be checked on results
         // as well as on inputs.
         const double big = std::numeric_limits<double>::max();
         const double p[2] = {big, 1}, c[2] = {0, 0};
         return ArcTangentVectorCaculate(p, c, 1, o.d);
     }},
    // Helices.
    {"helix_total_equals_ramp", 2,
     [](Outputs& o) {
         return helix(o, {1, 0}, {0, 100}, 1, 0, 100, 100);
     }},
    {"helix_total_below_ramp", 2,
     [](Outputs& o) {
         return helix(o, {1, 0}, {0, 100}, 1, 0, 100, 101);
     }},
    {"helix_zero_sweep", 2,
     [](Outputs& o) {
         // (0, 3) and (0, 100) point the same way from the origin, so no angle lies between them,
         // and turns of 0 add none.
         return helix(o, {0, 3}, {0, 100}, 1, 0, 1000, 100);
     }},
    {"helix_nan_turns", 2,
     [](Outputs& o) {
         return helix(o, {1, 0}, {0, 100}, 1, kNan, 1000, 100);
     }},
    {"helix_extreme_end_saturates", 0,
     [](Outputs& o) {
         // Accepted, where an arc at such limits is refused: the helix answers 0 for an end at the
         // lowest 32-bit values, even with 3 turns.
         return helix(o, {1, 0}, {kMin, kMin}, 1, 3.0, 1000, 100);
     }},
    {"helix_zero_ramp", 2, [](Outputs& o) { return helix(o, {1, 0}, {0, 100}, 1, 0, 1000, 0); }},
    {"plane_helix_zero_radius", 2, [](Outputs& o) { return plane_helix(o, {10, 0}, {0, 0}, 0, 1000, 100); }},
    {"plane_helix_total_equals_ramp", 2, [](Outputs& o) { return plane_helix(o, {10, 0}, {0, 5}, 1, 100, 100); }},
    {"plane_helix_inward_overflow", 2, [](Outputs& o) { return plane_helix(o, {kMax, 0}, {-5, 5}, 1, 1000, 100); }},
    {"plane_helix_inward_minimum", 2, [](Outputs& o) { return plane_helix(o, {0, 0}, {kMin, 5}, 1, 1000, 100); }},
    {"plane_helix_zero_ramp", 2, [](Outputs& o) { return plane_helix(o, {10, 0}, {0, 5}, 1, 1000, 0); }},
    {"space_helix_total_equals_ramp", 2,
     [](Outputs& o) { return space_helix(o, {1000, 2000, 500}, {3000, 1000, 1500}, 100, 100); }},
    {"space_helix_a_on_the_way_to_b", 2, [](Outputs& o) { return space_helix(o, {1, 2, 3}, {2, 4, 6}, 1000, 100); }},
    {"space_helix_collinear_beyond", 2, [](Outputs& o) { return space_helix(o, {4, 8, 12}, {2, 4, 6}, 1000, 100); }},
    {"space_helix_plane_time_too_short", 2,
     [](Outputs& o) { return space_helix(o, {0, 1, 0}, {0, 0, -100}, 150, 100); }},
};

// Carries nothing between runs: each parameter makes one test with its own Outputs.
class Degenerate : public testing::TestWithParam<Case> {};

TEST_P(Degenerate, DefinedResult) {
    const Case& c = GetParam();
    Outputs o;
    EXPECT_EQ(c.call(o), c.status);
    // After a success with a table only the status is compared, as the values belong to other
    // tests. The flag brings in the success that does nothing.
    if (c.status != 0 || c.writes_nothing) {
        EXPECT_TRUE(o.untouched()) << "refused input left output written";
    }
}

INSTANTIATE_TEST_SUITE_P(AllCalculators, Degenerate, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // A googletest name takes letters, digits and underscores, so
                             // spline_extern_speed_1e-5 becomes spline_extern_speed_1e_5.
                             std::string n = info.param.name;
                             for (char& ch : n) {
                                 // isalnum is undefined for a negative value, which a plain char
                                 // can have, hence the cast.
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// Short moves with a defined result: a profile under one 1 ms step (or of no distance) has no
// sample, and a ramp of no time takes no planner cycle.
TEST(DegenerateTables, ProfileShorterThanOneStepHasNoSample) {
    // At a top speed of 1000 a distance of 1e-9 is over long before the first 1 ms step ends; 0
    // must take the same route rather than be refused.
    for (const double dist : {1e-9, 0.0}) {
        SCOPED_TRACE(dist);
        Outputs o;
        ASSERT_EQ(profile(o, 0, 1000, 0, 0.1, 0.1, dist, 100), 0);
        // The count is written as 0, so a caller looping up to it reads nothing, and the markers
        // show that the first entries were indeed left alone.
        EXPECT_EQ(o.tb.count, 0);
        EXPECT_EQ(o.v[0], -7.0) << "no position written";
        EXPECT_EQ(o.tb.t[0], mh::test::kUnwritten) << "no time written";
    }
}

TEST(DegenerateTables, PlanTimeWithARampOfNoTime) {
    double t = 0;
    ASSERT_EQ(kar_calculate_axis_plan_time(0, 10000, 0, 10000, 0, 0.0, 0.1, 0.0, &t), 0);
    // With straight ramps, 0.1 s covers 500 and the other 9500 take 0.95 s, 1.05 in all. The
    // planner's figure is slightly lower, so it must not be replaced by that simple sum.
    EXPECT_NEAR(t, 1.045409, 5e-7);
    ASSERT_EQ(kar_calculate_axis_plan_time(0, 10000, 0, 10000, 0, 0.1, 0.0, 0.0, &t), 0);
    EXPECT_NEAR(t, 1.045409, 5e-7) << "the same move with the ramps swapped";
    // Both ramps without time: the whole move at the top speed.
    ASSERT_EQ(kar_calculate_axis_plan_time(0, 10000, 0, 10000, 0, 0.0, 0.0, 0.0, &t), 0);
    EXPECT_TRUE(std::isfinite(t));
    // A move too short to reach the top speed with one ramp of no time.
    ASSERT_EQ(kar_calculate_axis_plan_time(0, 10, 0, 10000, 0, 0.0, 0.1, 0.0, &t), 0);
    // Reaching 10000 in 0.1 s takes a distance of 500 with a straight ramp, but only 10 is
    // available. The lowered top speed must not lead to a division by the ramp of 0.
    EXPECT_TRUE(std::isfinite(t) && t > 0);
}

// A resolution of 0 or less is taken as 1 degree.
TEST(DegenerateTables, ResolutionOfZeroOrLessIsOneDegree) {
    for (const double resolution : {0.0, -3.0}) {
        SCOPED_TRACE(resolution);
        // Both tables start with the same markers, so whole vectors can be compared below,
        // including the entries past the count.
        Tables one, other;
        ASSERT_EQ(Arc_Calculate(0, 0, kEnd2, kCentre2, 1, 0, 0, 0.0, 1.0, 1000, 100, one.t.data(), one.x.data(),
                                one.y.data(), one.z.data(), &one.count),
                  0);
        ASSERT_EQ(Arc_Calculate(0, 0, kEnd2, kCentre2, 1, 0, 0, 0.0, resolution, 1000, 100, other.t.data(),
                                other.x.data(), other.y.data(), other.z.data(), &other.count),
                  0);
        // Count, x and times must match those drawn at 1.0, which fixes what the replacement value
        // is and not just that the call succeeds.
        EXPECT_EQ(other.count, one.count);
        EXPECT_EQ(other.x, one.x);
        EXPECT_EQ(other.t, one.t);
    }
}

// A resolution that is not finite cuts no count of points: every curve calculator refuses NaN
// and both infinities with 2 and writes nothing (a NaN used to be taken as 1 degree and -inf as
// 0 or less).
struct ResolutionCase {
    // A plain literal is enough because these names are only printed, not used to build test
    // names.
    const char* name;
    // Takes the resolution as its second argument and keeps everything else sound, so a refusal
    // can only come from the resolution.
    std::function<uint16_t(Outputs&, double)> call;
};

// A new curve calculator with a resolution gets a row here. Its fixed input has to succeed at 1
// degree, which the test asserts first.
const ResolutionCase kResolutionCases[] = {
    {"Arc_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         return Arc_Calculate(0, 0, kEnd2, kCentre2, 1, 0, 0, 0.0, r, 1000, 100, t.t.data(), t.x.data(), t.y.data(),
                              t.z.data(), &t.count);
     }},
    {"Arc_Calculate_extern",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         return Arc_Calculate_extern(0, 0, kEnd2, kCentre2, 0, 0, 0, 0.0, r, 1000.0, 0, 10, t.t.data(), t.x.data(),
                                     t.y.data(), t.z.data(), &t.count);
     }},
    {"SpaceArc_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         // z is half of x, so the arc is tilted and the general path sees the resolution, not the
         // plane one. The same holds for the space ellipse and space helix below.
         const int32_t mid[3] = {1000, 1000, 500}, end[3] = {2000, 0, 1000};
         return SpaceArc_Calculate(0, 0, mid, end, 0, 0, 0.0, r, 1000, 100, t.t.data(), t.x.data(), t.y.data(),
                                   t.z.data(), &t.count);
     }},
    {"Ellipse_Calculate0",
     [](Outputs& o, double r) {
         const int32_t a[2] = {0, 0}, b[2] = {1000, 0};
         return Ellipse_Calculate0(0, 0, a, b, 300, 0.0, 90.0, 1, r, o.tb.x.data(), o.tb.y.data(), &o.tb.count);
     }},
    {"Ellipse_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         int32_t a[2] = {0, 0}, b[2] = {1000, 0};
         return Ellipse_Calculate(0, 0, a, b, 300, 0.0, 90.0, 1, 1000, 100, r, t.t.data(), t.x.data(), t.y.data(),
                                  &t.count);
     }},
    {"SpaceEllipse_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         int32_t a[3] = {1000, 2000, 500}, b[3] = {3000, 1000, 1500};
         return SpaceEllipse_Calculate(0, 0, a, b, 300, 0.0, 90.0, 1, 1000, 100, r, t.t.data(), t.x.data(), t.y.data(),
                                       t.z.data(), &t.count);
     }},
    {"Helix_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         const int32_t a[2] = {1, 0}, b[2] = {0, 100};
         return Helix_Calculate(0, 0, a, b, 1, 0, 0, 0.0, r, 1000, 100, t.t.data(), t.x.data(), t.y.data(), t.z.data(),
                                &t.count);
     }},
    {"PlaneHelix_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         // Local to the call, so each resolution starts from the same points even though the
         // calculator is given writable ones.
         int32_t p[2] = {10, 0}, q[2] = {0, 5};
         // The resolution is the first of the two floating-point arguments here; the second keeps
         // its 1.0.
         return PlaneHelix_Calculate(0, 0, p, q, 1, 0, r, 1.0, 1, 1000, 100, t.t.data(), t.x.data(), t.y.data(),
                                     t.z.data(), &t.count);
     }},
    {"SpaceHelix_Calculate",
     [](Outputs& o, double r) {
         Tables& t = o.tb;
         const int32_t a[3] = {1000, 2000, 500}, b[3] = {3000, 1000, 1500};
         return SpaceHelix_Calculate(0, 0, a, b, 1, 0, 0, 0.0, r, 1000, 100, t.t.data(), t.x.data(), t.y.data(),
                                     t.z.data(), &t.count);
     }},
};

// A ramp of no ticks returns 0 at once, before any check of the values it does not use: a total
// or a step that is not finite, null outputs. With ramp ticks a total or a step that is not finite
// is refused with 2. Nothing is written either way.
TEST(DegenerateTables, TickProfileNotFiniteIsRefusedWhereItIsUsed) {
    // Hides the outer Case inside this test.
    struct Case {
        const char* what;
        int32_t ramp;
        bool bad_total;  // else the step is the value that is not finite
        bool null_outputs;
        uint16_t status;
    };
    const Case cases[] = {
        {"ramp 10, total", 10, true, false, 2},
        {"ramp 10, step", 10, false, false, 2},
        {"ramp 0, total", 0, true, false, 0},
        {"ramp 0, step", 0, false, false, 0},
        {"ramp 0, total, null outputs", 0, true, true, 0},
        {"ramp 0, step, null outputs", 0, false, true, 0},
    };
    for (const double bad : {kNan, kInf, -kInf}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
            // Exactly one of the two values is bad, the other keeps a sound figure, so each row
            // shows the check of one argument.
            const double total = c.bad_total ? bad : 1000.0;
            const double step = c.bad_total ? 0.01 : bad;
            Outputs o;
            // The null outputs need a direct call, as the helper hands over the addresses of real
            // ones. With a ramp of 0 they must never be reached.
            const uint16_t status = c.null_outputs ? calc_arc(100, total, step, c.ramp, nullptr, nullptr, nullptr)
                                                   : tick_profile(o, 100, total, step, c.ramp);
            EXPECT_EQ(status, c.status);
            EXPECT_TRUE(o.untouched());
        }
    }
}

TEST(DegenerateTables, ResolutionNotFiniteIsRefused) {
    for (const ResolutionCase& c : kResolutionCases) {
        Outputs fine;
        // Without this, a refusal below could come from some other argument. Being fatal, it ends
        // the test for the calculators that follow too.
        ASSERT_EQ(c.call(fine, 1.0), 0) << c.name << " draws the curve at 1 degree a point";
        for (const double r : {kNan, kInf, -kInf}) {
            SCOPED_TRACE(std::string(c.name) + " resolution " + std::to_string(r));
            Outputs o;
            EXPECT_EQ(c.call(o, r), 2);
            EXPECT_TRUE(o.untouched()) << "refused input left output written";
        }
    }
}

// Every pointer argument of every calculator, null in turn: the calculator's refusal and
// nothing written. Nth hands out the pointers and nulls the one whose turn it is.
struct Nth {
    // A value of -1 matches no pointer, so all are passed through and seen is left holding how
    // many there were.
    int null_at;
    // Counts across one calculator call. It must start at 0 for each, so an Nth is never reused.
    int seen = 0;
    template <class T>
    T* operator()(T* p) {
        // The compiler chooses the order in which arguments are evaluated, so turn k need not be
        // the k-th argument. Each pointer still gets its turn, because the order is the same from
        // one run of a call to the next.
        return seen++ == null_at ? nullptr : p;
    }
};

// The refusal is part of the row since it differs: 2 for most, 0xFFFF for the three-point centre
// and the space arc length.
struct NullCase {
    std::string name;
    uint16_t refusal;
    // Nth comes by reference so that the test can read the count afterwards. A pointer not wrapped
    // in n is simply not tested.
    std::function<uint16_t(Outputs&, Nth&)> call;
};

// With the origin as start these points span a tilted plane, so the space calculators take their
// general path.
const int32_t kMid3[3] = {1000, 2000, 500};
const int32_t kEnd3[3] = {3000, 1000, 1500};
const int32_t kAxisA[2] = {1, 0};
const int32_t kAxisB[2] = {0, 100};
// Strictly rising, as the splines require; kYs may go up and down.
const int32_t kXs[4] = {0, 10, 20, 30};
const int32_t kYs[4] = {0, 5, 3, 8};
const double kDx[4] = {0, 10, 20, 30};
// A quarter circle of radius 10. Half its chord is about 7.07, so the calls by radius can use 10
// as well.
const double kStart2[2] = {10, 0}, kStop2[2] = {0, 10}, kCentreD2[2] = {0, 0};
// Half a circle of radius 10 in the plane z = 0, with kC3 as its centre. kP2 is on the circle, so
// three-point and centre calls describe the same arc.
const double kP1[3] = {0, 0, 0}, kP2[3] = {10, 10, 0}, kP3[3] = {20, 0, 0}, kC3[3] = {10, 0, 0};

// Arguments other than pointers are sound in each row, so only the null can be the reason for a
// refusal.
const NullCase kNullCases[] = {
    {"ProcessProfile", 2,
     [](Outputs& o, Nth& n) {
         return ProcessProfile(0, 1000, 0, 0.1, 0.1, 500, n(&o.d[0]), n(&o.d[1]), n(&o.d[2]), n(&o.d[3]), 100,
                               n(&o.tb.count), n(o.tb.t.data()), n(o.v.data()));
     }},
    {"calc_arc2", 2,
     [](Outputs& o, Nth& n) { return calc_arc2(0, 10, 100, 1.0, 0, n(&o.tb.count), n(o.tb.t.data()), n(o.v.data())); }},
    {"calc_arc", 2,
     [](Outputs& o, Nth& n) { return calc_arc(100, 6.28, 0.01, 10, n(&o.tb.count), n(o.tb.t.data()), n(o.v.data())); }},
    {"q7216_caculate_tacc", 2,
     [](Outputs& o, Nth& n) {
         // The distance of 50000 is long enough for this speed and these accelerations; the case
         // above with 50 and an acceleration of 0 is refused.
         return q7216_caculate_tacc(0, 1000, 0, 100, 100, 50000, n(&o.d[0]), n(&o.d[1]), n(&o.d[2]), n(&o.d[3]));
     }},
    {"kar_calculate_axis_plan_time", 2,
     [](Outputs& o, Nth& n) { return kar_calculate_axis_plan_time(0, 1000, 0, 1000, 0, 0.1, 0.1, 0, n(&o.d[0])); }},
    {"Arc_Calculate", 2,
     [](Outputs& o, Nth& n) {
         Tables& t = o.tb;
         return Arc_Calculate(0, 0, n(kEnd2), n(kCentre2), 1, 0, 0, 0.0, 1.0, 1000, 100, n(t.t.data()), n(t.x.data()),
                              n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
    {"Arc_Calculate_extern", 2,
     [](Outputs& o, Nth& n) {
         Tables& t = o.tb;
         return Arc_Calculate_extern(0, 0, n(kEnd2), n(kCentre2), 0, 0, 0, 0.0, 1.0, 1000, 0, 10, n(t.t.data()),
                                     n(t.x.data()), n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
    {"SpaceArc_Calculate", 2,
     [](Outputs& o, Nth& n) {
         Tables& t = o.tb;
         return SpaceArc_Calculate(0, 0, n(kMid3), n(kEnd3), 0, 0, 0.0, 1.0, 1000, 100, n(t.t.data()), n(t.x.data()),
                                   n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
    {"BSpline3_Calculate", 2,
     [](Outputs& o, Nth& n) {
         return BSpline3_Calculate(0, 0, n(kXs), n(kYs), 4, 5, 1000, 0, n(o.u.data()), n(o.tb.x.data()),
                                   n(o.tb.y.data()), n(&o.tb.count));
     }},
    {"QXTOBBSpline3_Calculate", 2,
     [](Outputs& o, Nth& n) {
         // kDx serves as x and y, but each use goes through n on its own, so they are nulled one
         // at a time.
         return QXTOBBSpline3_Calculate(n(kDx), n(kDx), 4, 5, n(o.v.data()), n(o.w.data()), n(&o.tb.count));
     }},
    {"Spline3_Calculate", 2,
     [](Outputs& o, Nth& n) {
         return Spline3_Calculate(0, 0, n(kXs), n(kYs), 4, 5, 0.0, 0.0, 1000, 0, n(o.u.data()), n(o.tb.x.data()),
                                  n(o.tb.y.data()), n(&o.tb.count));
     }},
    {"QXTOBSpline3_Calculate", 2,
     [](Outputs& o, Nth& n) {
         return QXTOBSpline3_Calculate(0, 0, n(kXs), n(kYs), 4, 5, 0.0, 0.0, 1000, 0, n(o.u.data()), n(o.tb.x.data()),
                                       n(o.tb.y.data()), n(&o.tb.count));
     }},
    {"Spline3_Calculate_Extern", 2,
     [](Outputs& o, Nth& n) {
         return Spline3_Calculate_Extern(0, 0, n(kXs), n(kYs), 4, 5, 0.0, 0.0, 100, n(o.tb.t.data()), n(o.tb.x.data()),
                                         n(o.tb.y.data()), n(&o.tb.count));
     }},
    {"Ellipse_Calculate0", 2,
     [](Outputs& o, Nth& n) {
         return Ellipse_Calculate0(0, 0, n(kOrigin2), n(kEnd2), 300, 0, 90, 1, 1.0, n(o.tb.x.data()), n(o.tb.y.data()),
                                   n(&o.tb.count));
     }},
    {"Ellipse_Calculate", 2,
     [](Outputs& o, Nth& n) {
         // Made anew for each call, so a change made in one turn cannot affect the next.
         int32_t a[2] = {0, 0}, b[2] = {100, 0};
         Tables& t = o.tb;
         return Ellipse_Calculate(0, 0, n(a), n(b), 300, 0, 90, 1, 1000, 100, 1.0, n(t.t.data()), n(t.x.data()),
                                  n(t.y.data()), n(&t.count));
     }},
    {"SpaceEllipse_Calculate", 2,
     [](Outputs& o, Nth& n) {
         int32_t a[3] = {1000, 2000, 500}, b[3] = {3000, 1000, 1500};
         Tables& t = o.tb;
         return SpaceEllipse_Calculate(0, 0, n(a), n(b), 300, 0, 90, 1, 1000, 100, 1.0, n(t.t.data()), n(t.x.data()),
                                       n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
    {"Sine_Calculate", 2,
     [](Outputs& o, Nth& n) {
         Tables& t = o.tb;
         return Sine_Calculate(0, 0, 100, 10, 50, 100, 0, n(t.t.data()), n(t.x.data()), n(t.y.data()), n(&t.count));
     }},
    {"kar_rAxis_comp_config", 2,
     [](Outputs&, Nth& n) { return kar_rAxis_comp_config(0, 23, 1, 4, n(kDx), n(kDx), n(kDx)); }},
    {"kar_rAxis_comp_loop", 2,
     [](Outputs& o, Nth& n) { return kar_rAxis_comp_loop(0, 23, 1, 5.0, 1, 2, n(&o.d[0]), n(&o.d[1])); }},
    {"Arc_Calculate_ArcLength", 2,
     [](Outputs& o, Nth& n) {
         // Inputs and outputs are wrapped alike: a null output must also be noticed before the
         // other two outputs are written.
         return Arc_Calculate_ArcLength(n(kStart2), n(kStop2), n(kCentreD2), 1, 0.0, n(&o.d[0]), n(&o.d[1]),
                                        n(&o.d[2]));
     }},
    {"Arc_CalculateByRadius_ArcLength", 2,
     [](Outputs& o, Nth& n) {
         return Arc_CalculateByRadius_ArcLength(n(kStart2), n(kStop2), 10, 1, 0.0, n(&o.d[0]), n(&o.d[1]), n(&o.d[2]));
     }},
    {"ArcCenterCaculateByRadius", 2,
     [](Outputs& o, Nth& n) { return ArcCenterCaculateByRadius(n(kStart2), n(kStop2), 10, 1, n(o.d)); }},
    {"Arc_Calculate_ArcCenter", 0xFFFF,
     [](Outputs& o, Nth& n) { return Arc_Calculate_ArcCenter(n(kP1), n(kP2), n(kP3), n(o.d)); }},
    {"SpaceArc_Calculate_ArcLength", 0xFFFF,
     [](Outputs& o, Nth& n) {
         return SpaceArc_Calculate_ArcLength(n(kP1), n(kP2), n(kP3), 0.0, n(&o.d[0]), n(&o.d[1]), n(&o.d[2]));
     }},
    {"SpaceVectorAngleCalculate", 2,
     [](Outputs& o, Nth& n) { return SpaceVectorAngleCalculate(n(kP1), n(kP2), n(kP1), n(kP3), n(o.d)); }},
    {"ArcTangentVectorCaculate", 2,
     [](Outputs& o, Nth& n) { return ArcTangentVectorCaculate(n(kStart2), n(kCentreD2), 1, n(o.d)); }},
    {"ArcTangentPosCalculate3points", 2,
     [](Outputs& o, Nth& n) { return ArcTangentPosCalculate3points(n(kP1), n(kP2), n(kP3), n(o.d), n(o.d + 3)); }},
    {"ArcTangentPosCalculateCenter", 2,
     [](Outputs& o, Nth& n) { return ArcTangentPosCalculateCenter(n(kP1), n(kC3), n(kP3), 1, n(o.d), n(o.d + 3)); }},
    {"Helix_Calculate", 2,
     [](Outputs& o, Nth& n) {
         Tables& t = o.tb;
         return Helix_Calculate(0, 0, n(kAxisA), n(kAxisB), 1, 0, 0, 0.0, 1.0, 1000, 100, n(t.t.data()), n(t.x.data()),
                                n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
    {"PlaneHelix_Calculate", 2,
     [](Outputs& o, Nth& n) {
         // Fresh copies again, as this calculator may rewrite its points when it succeeds, which
         // the first sound call does.
         int32_t p[2] = {10, 0}, q[2] = {0, 5};
         Tables& t = o.tb;
         return PlaneHelix_Calculate(0, 0, n(p), n(q), 1, 0, 1.0, 1.0, 1, 1000, 100, n(t.t.data()), n(t.x.data()),
                                     n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
    {"SpaceHelix_Calculate", 2,
     [](Outputs& o, Nth& n) {
         Tables& t = o.tb;
         return SpaceHelix_Calculate(0, 0, n(kMid3), n(kEnd3), 1, 0, 0, 0.0, 1.0, 1000, 100, n(t.t.data()),
                                     n(t.x.data()), n(t.y.data()), n(t.z.data()), n(&t.count));
     }},
};

// As with Degenerate, there is no shared state; a parameter is one calculator and the loop over
// its pointers is inside the test.
class NullPointer : public testing::TestWithParam<NullCase> {};

TEST_P(NullPointer, EachPointerNullInTurnIsRefused) {
    const NullCase& c = GetParam();
    {
        // With every pointer given the call is sound (calc_arc2's card has no stored profile).
        Outputs o;
        Nth none{-1};
        const uint16_t status = c.call(o, none);
        // Left out of the status check because it ends in 2 even with all pointers given. Its null
        // turns therefore cannot tell which of the two reasons gave the 2.
        if (c.name != "calc_arc2") {
            EXPECT_EQ(status, 0) << "the sound call";
        }
        // Guards the loop below: a row that wraps no pointer would run it zero times and pass
        // without testing anything.
        ASSERT_GT(none.seen, 0);
    }
    int pointers = 0;
    {
        // A separate pass just to count, with its own outputs as the sound call writes into them.
        Nth count{-1};
        Outputs o;
        c.call(o, count);
        pointers = count.seen;
    }
    for (int k = 0; k < pointers; ++k) {
        SCOPED_TRACE(k);
        // New outputs for each turn, so that a write can be blamed on the pointer named by the
        // trace.
        Outputs o;
        Nth nth{k};
        // Not fatal, so one pointer that is not refused does not hide the results of the others.
        EXPECT_EQ(c.call(o, nth), c.refusal);
        EXPECT_TRUE(o.untouched()) << "written through the other pointers";
    }
}

// The names are plain function names, made of letters, digits and underscores, so they can be used
// without replacing characters.
INSTANTIATE_TEST_SUITE_P(AllCalculators, NullPointer, testing::ValuesIn(kNullCases),
                         [](const testing::TestParamInfo<NullCase>& info) { return info.param.name; });

// Degenerate input that still has a defined table.
TEST(DegenerateTables, SineOfZeroTimeIsTheEndPoint) {
    Tables t;
    // The time divides the distance into steps, so 0 needs a rule of its own: a single point at
    // time 0 that is already at the full length, here 100.
    ASSERT_EQ(Sine_Calculate(0, 0, 100, 10, 50, 0, 0, t.t.data(), t.x.data(), t.y.data(), &t.count), 0);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.t[0], 0);
    EXPECT_EQ(t.x[0], 100);
}

TEST(DegenerateTables, BSplineWithoutStepsIsTheLastPoint) {
    const int32_t x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
    uint32_t t[2] = {9, 9};
    int32_t ox[2] = {9, 9}, oy[2] = {9, 9}, count = 0;
    // With 0 steps the whole time of 500 goes to one point, the last control point (3, 6). The
    // tables hold two entries so that a second write would show.
    ASSERT_EQ(BSpline3_Calculate(0, 0, x, y, 3, 0, 500, 0, t, ox, oy, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ox[0], 3);
    EXPECT_EQ(oy[0], 6);
    EXPECT_EQ(t[0], 500u);
    EXPECT_EQ(ox[1], 9);
}

TEST(DegenerateTables, TaccdecWithoutSpeedOrDistanceKeepsTheRamp) {
    // The arguments are speed, ramp time and distance. A speed of 0 or less, or a negative
    // distance, hands back the ramp as given; a distance of exactly 0 cuts it to 0.
    EXPECT_EQ(GetTaccdec(0, 0.2, 100), 0.2);
    EXPECT_EQ(GetTaccdec(-5, 0.2, 100), 0.2);
    EXPECT_EQ(GetTaccdec(100, 0.2, -1), 0.2);
    EXPECT_EQ(GetTaccdec(100, 0.2, 0), 0.0);
}

// The results the header states for values that are not finite (the call has no status).
TEST(DegenerateTables, TaccdecOfValuesThatAreNotFinite) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(GetTaccdec(100, nan, 100)));
    EXPECT_EQ(GetTaccdec(100, inf, 100), inf);
    EXPECT_EQ(GetTaccdec(100, -inf, 100), -inf);
    // A distance that is not finite cannot shorten the ramp, so 0.2 comes back. A ramp of 0 in the
    // same place is raised to 0.001 instead.
    EXPECT_EQ(GetTaccdec(100, 0.2, nan), 0.2);
    EXPECT_EQ(GetTaccdec(100, 0.2, inf), 0.2);
    EXPECT_EQ(GetTaccdec(100, 0.0, nan), 0.001);
    // A NaN speed leaves the ramp alone, but an infinite one is used: the distance takes no time
    // at that speed, so the ramp becomes 0.
    EXPECT_EQ(GetTaccdec(nan, 0.2, 100), 0.2);
    EXPECT_EQ(GetTaccdec(inf, 0.2, 100), 0.0);
}

TEST(DegenerateTables, SpaceArcWithoutMovementIsTwoPointsAtTheStart) {
    Tables t;
    const int32_t zero[3] = {0, 0, 0};
    // Middle and end both at the start count as a straight move of no length, not as a degenerate
    // arc.
    ASSERT_EQ(SpaceArc_Calculate(0, 0, zero, zero, 0, 0, 0.0, 1.0, 500, 100, t.t.data(), t.x.data(), t.y.data(),
                                 t.z.data(), &t.count),
              0);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.x[1], 0);
    // A straight move ends at T - Ta = 500 - 100 = 400, even though nothing moves.
    EXPECT_EQ(t.t[1], 400);
}

}  // namespace MH_TEST_UNIT
}  // namespace
