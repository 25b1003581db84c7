/*
 * Checks the calculators that turn points, a direction and a radius or centre into an arc's
 * angles, length, centre and tangent points. The circles are small enough to work out by hand; a
 * test calls a calculator directly or through one stateless helper, looks at the status, then
 * compares the numbers. In the plane, direction 1 runs counterclockwise with a positive sweep and
 * 0 clockwise with a negative one. Where a refusal must write nothing, the outputs hold a marker
 * value beforehand. No test depends on another, so they run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Short of the real pi by about 5.4e-8. Expected lengths must use this value: 1080 degrees at
// radius 5 is 30 times pi, so the exact constant would move the result by 1.6e-6 and fail
// EXPECT_DOUBLE_EQ.
constexpr double kPi = 3.1415926;

// Status and outputs of one Arc_Calculate_ArcLength call. The suite name ArcLength in the TEST
// lines is only pasted into longer class names, so it does not clash with this type.
struct ArcLength {
    uint16_t status;
    double length, start, sweep;
};

// Packs loose coordinates into the arrays the calculator takes. turns counts whole extra turns on
// top of the arc from start to end.
ArcLength by_centre(double sx, double sy, double ex, double ey, double cx, double cy, uint16_t dir, double turns) {
    const double s[2] = {sx, sy}, e[2] = {ex, ey}, c[2] = {cx, cy};
    // The -1 values are markers: a refused call must leave them, which the radius test reads back.
    // 0xEEEE is replaced by the returned status.
    ArcLength r{0xEEEE, -1, -1, -1};
    r.status = Arc_Calculate_ArcLength(s, e, c, dir, turns, &r.length, &r.start, &r.sweep);
    return r;
}

// The angle of the start is reported in degrees from the positive x axis, but a start on that axis
// counts as 360, not 0. Each sweep is 90 and each length 90 * 3.1415926 * 10 / 180, about 15.708.
TEST(ArcLength, AxesGiveZeroNinetyOneEightyTwoSeventy) {
    // Quarter arcs counterclockwise starting on each axis of a unit-10 circle about the origin.
    struct Case {
        double sx, sy, ex, ey, start;
    };
    for (const Case c :
         {Case{10, 0, 0, 10, 360}, Case{0, 10, -10, 0, 90}, Case{-10, 0, 0, -10, 180}, Case{0, -10, 10, 0, 270}}) {
        const ArcLength r = by_centre(c.sx, c.sy, c.ex, c.ey, 0, 0, 1, 0);
        ASSERT_EQ(r.status, 0);
        // The tolerance leaves room for the shortened pi, which shifts an angle of 360 degrees by
        // about 6e-6.
        EXPECT_NEAR(r.start, c.start, 1e-5);
        EXPECT_NEAR(r.sweep, 90, 1e-5);
        EXPECT_NEAR(r.length, 90 * kPi * 10 / 180, 1e-5);
    }
}

// Clockwise from 90 down to 0 degrees sweeps -90, and the start is given one turn lower, 90 - 360
// = -270. The length stays positive.
TEST(ArcLength, ClockwiseReportsNegativeAnglesAndSweep) {
    const ArcLength r = by_centre(0, 10, 10, 0, 0, 0, 0, 0);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.start, 90 - 360, 1e-5);
    EXPECT_NEAR(r.sweep, -90, 1e-5);
    EXPECT_NEAR(r.length, 90 * kPi * 10 / 180, 1e-5);
    // The same two points the other way round: from 90 up to 360 degrees, hence 270.
    const ArcLength ccw = by_centre(0, 10, 10, 0, 0, 0, 1, 0);
    EXPECT_NEAR(ccw.sweep, 270, 1e-5);
}

TEST(ArcLength, StartAtTheEndIsAFullCirclePlusTurns) {
    // The end is 5e-5 from the start, which counts as the same point, so the arc is a whole turn
    // and not a sliver. Two extra turns make 360 + 720 = 1080 degrees.
    const ArcLength r = by_centre(3, 4, 3 + 5e-5, 4, 0, 0, 1, 2.0);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.sweep, 360 + 720);
    // The radius is the start's, exactly 5 from the 3-4-5 triangle; the end's radius is about
    // 5.00003 and would miss this comparison.
    EXPECT_DOUBLE_EQ(r.length, (360 + 720) * kPi * 5 / 180);
    // Clockwise from the positive x side of the centre: -360.
    const ArcLength cw = by_centre(5, 0, 5, 0, 0, 0, 0, 0);
    ASSERT_EQ(cw.status, 0);
    EXPECT_NEAR(cw.start, -360, 1e-9);
    EXPECT_EQ(cw.sweep, -360);
}

TEST(ArcLength, RadiiDifferingByMoreThanTwoAreRefused) {
    // Radii 10 and 11.9 differ by 1.9 and pass; 12.1 differs by 2.1 and is refused with 0xFFFF,
    // leaving the length marker in place.
    EXPECT_EQ(by_centre(10, 0, 0, 11.9, 0, 0, 1, 0).status, 0);
    const ArcLength r = by_centre(10, 0, 0, 12.1, 0, 0, 1, 0);
    EXPECT_EQ(r.status, 0xFFFF);
    EXPECT_EQ(r.length, -1);
}

TEST(ArcCentreByRadius, SignSelectsTheShorterOrLongerArc) {
    // Two centres fit a chord and a radius. Here half the chord is 1 and the radius 2, so they lie
    // sqrt(4 - 1) = 1.732 to either side of the chord's middle (1, 0). Counterclockwise with a
    // positive radius takes the one on the left of the travel direction.
    const double s[2] = {0, 0}, e[2] = {2, 0};
    double c[2] = {0, 0};
    ASSERT_EQ(ArcCenterCaculateByRadius(s, e, 2, 1, c), 0);
    EXPECT_DOUBLE_EQ(c[0], 1);
    EXPECT_DOUBLE_EQ(c[1], std::sqrt(3.0));
    ASSERT_EQ(ArcCenterCaculateByRadius(s, e, -2, 1, c), 0);
    EXPECT_DOUBLE_EQ(c[0], 1);
    EXPECT_DOUBLE_EQ(c[1], -std::sqrt(3.0));
    // Clockwise mirrors the choice.
    ASSERT_EQ(ArcCenterCaculateByRadius(s, e, 2, 0, c), 0);
    EXPECT_DOUBLE_EQ(c[1], -std::sqrt(3.0));
    // A vertical chord.
    const double up[2] = {0, 2};
    ASSERT_EQ(ArcCenterCaculateByRadius(s, up, 2, 1, c), 0);
    // Travelling up, the left side is negative x, so the offset moves to x and the middle of the
    // chord gives y = 1. A slope of the chord would divide by zero here.
    EXPECT_DOUBLE_EQ(c[0], -std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(c[1], 1);
    // A radius of exactly half the chord: the half circle's centre.
    ASSERT_EQ(ArcCenterCaculateByRadius(s, e, 1, 1, c), 0);
    // The offset is sqrt(1 - 1) = 0: both centres fall together on the middle of the chord.
    EXPECT_DOUBLE_EQ(c[0], 1);
    EXPECT_DOUBLE_EQ(c[1], 0);
}

TEST(ArcCentreByRadius, LengthOfThePositiveRadiusArcIsTheShorter) {
    const double s[2] = {0, 0}, e[2] = {2, 0};
    double len = 0, start = 0, sweep = 0;
    // Chord and radius are both 2, so start, end and centre form an equilateral triangle: 60
    // degrees the short way and 360 - 60 = 300 the long way. Clockwise only turns the sign.
    ASSERT_EQ(Arc_CalculateByRadius_ArcLength(s, e, 2, 1, 0, &len, &start, &sweep), 0);
    EXPECT_NEAR(sweep, 60, 1e-5);
    EXPECT_NEAR(len, 60 * kPi * 2 / 180, 1e-5);
    ASSERT_EQ(Arc_CalculateByRadius_ArcLength(s, e, -2, 1, 0, &len, &start, &sweep), 0);
    EXPECT_NEAR(sweep, 300, 1e-5);
    ASSERT_EQ(Arc_CalculateByRadius_ArcLength(s, e, 2, 0, 0, &len, &start, &sweep), 0);
    EXPECT_NEAR(sweep, -60, 1e-5);
}

TEST(ArcCentre, ThreePointsInSpaceAndInPlanes) {
    double c[3];
    // The angle at p1 is a right angle, so the centre is the middle of p2 and p3: (6, 7, 3).
    const double p1[3] = {1, 2, 3}, p2[3] = {11, 2, 3}, p3[3] = {1, 12, 3};  // plane z = 3
    ASSERT_EQ(Arc_Calculate_ArcCenter(p1, p2, p3, c), 0);
    EXPECT_DOUBLE_EQ(c[0], 6);
    EXPECT_DOUBLE_EQ(c[1], 7);
    EXPECT_DOUBLE_EQ(c[2], 3);
    // The points count as lying in the plane y = 2 although one is 4e-6 off it. The centre must
    // have y exactly 2; the middle of q2 and q3 would give 2.000002.
    const double q2[3] = {1, 2 + 4e-6, 13}, q3[3] = {11, 2, 3};  // y differs below 1e-5: plane y = 2
    ASSERT_EQ(Arc_Calculate_ArcCenter(p1, q2, q3, c), 0);
    EXPECT_DOUBLE_EQ(c[0], 6);
    EXPECT_DOUBLE_EQ(c[1], 2);
    EXPECT_DOUBLE_EQ(c[2], 8);
    const double r1[3] = {0, 0, 0}, r2[3] = {10, 10, 0}, r3[3] = {10, 0, 10};  // general
    ASSERT_EQ(Arc_Calculate_ArcCenter(r1, r2, r3, c), 0);
    // The first point is the origin, so the centre's own length is the radius. The triangle is
    // equilateral with the centre at (20/3, 10/3, 10/3), about 8.165 from each corner.
    const double d1 = std::hypot(c[0], std::hypot(c[1], c[2]));
    EXPECT_NEAR(std::hypot(c[0] - 10, std::hypot(c[1] - 10, c[2])), d1, 1e-9);
    EXPECT_NEAR(std::hypot(c[0] - 10, std::hypot(c[1], c[2] - 10)), d1, 1e-9);
    // Equal distances alone hold for each point on the axis through the centre; being in the plane
    // of the three points as well leaves just one.
    EXPECT_NEAR(c[0] - c[1] - c[2], 0, 1e-9);  // in the plane x = y + z
}

TEST(ArcCentre, CollinearAndNullPointsAreRefused) {
    double c[3] = {-1, -1, -1};
    // p2 lies between the other two and beyond lies behind p1; both are on one line, which no
    // circle passes through. Here that is 0xFFFF, as is a null point.
    const double p1[3] = {0, 0, 0}, p2[3] = {1, 2, 3}, p3[3] = {3, 6, 9}, beyond[3] = {-2, -4, -6};
    EXPECT_EQ(Arc_Calculate_ArcCenter(p1, p2, p3, c), 0xFFFF);
    EXPECT_EQ(Arc_Calculate_ArcCenter(p1, beyond, p3, c), 0xFFFF);
    EXPECT_EQ(Arc_Calculate_ArcCenter(nullptr, p2, p3, c), 0xFFFF);
    EXPECT_EQ(c[0], -1);
}

TEST(SpaceArcLength, HalfCircleSweepsOneEighty) {
    // Centre (3, 4, 0), radius 5; the chord from the start to (6, 8, 0) is a diameter.
    const double p1[3] = {0, 0, 0}, p2[3] = {3, 4, 5}, p3[3] = {6, 8, 0};
    double len = 0, start = -1, sweep = 0;
    ASSERT_EQ(SpaceArc_Calculate_ArcLength(p1, p2, p3, 1.0, &len, &start, &sweep), 0);
    // The diameter gives 180 degrees and one extra turn adds 360. Outside the coordinate planes
    // the start angle is reported as 0, replacing the -1 set above.
    EXPECT_EQ(sweep, 180 + 360);
    EXPECT_NEAR(len, (180 + 360) * kPi * 5 / 180, 1e-9);
    EXPECT_EQ(start, 0);
}

TEST(SpaceArcLength, PlaneArcsUseTheThreePointSense) {
    // Through (0,0), (10,10), (20,0) in the x-y plane: clockwise over the top, a half circle.
    const double p1[3] = {0, 0, 7}, p2[3] = {10, 10, 7}, p3[3] = {20, 0, 7};
    double len = 0, start = 0, sweep = 0;
    ASSERT_EQ(SpaceArc_Calculate_ArcLength(p1, p2, p3, 0, &len, &start, &sweep), 0);
    EXPECT_NEAR(sweep, -180, 1e-5);
    EXPECT_NEAR(len, kPi * 10, 1e-5);
    // The other way round through the bottom.
    const double q2[3] = {10, -10, 7};
    ASSERT_EQ(SpaceArc_Calculate_ArcLength(p1, q2, p3, 0, &len, &start, &sweep), 0);
    EXPECT_NEAR(sweep, 180, 1e-5);
}

TEST(SpaceArcLength, LinesAndDegenerateMiddlePoints) {
    // mid is halfway from p1 to end, so the arc is a line of length sqrt(2*2 + 4*4 + 6*6) = 7.48.
    // beyond is twice as far as end on the same line and gives status 2.
    const double p1[3] = {1, 1, 1}, mid[3] = {2, 3, 4}, end[3] = {3, 5, 7}, beyond[3] = {5, 9, 13};
    double len = -1, start = 42, sweep = 43;
    ASSERT_EQ(SpaceArc_Calculate_ArcLength(p1, mid, end, 0, &len, &start, &sweep), 0);
    EXPECT_DOUBLE_EQ(len, std::sqrt(4.0 + 16 + 36));
    EXPECT_EQ(start, 42);  // untouched on a line
    EXPECT_EQ(sweep, 43);
    // Set back to the marker because the line above wrote a length; the refusal must not.
    len = -1;
    EXPECT_EQ(SpaceArc_Calculate_ArcLength(p1, beyond, end, 0, &len, &start, &sweep), 2);
    EXPECT_EQ(len, -1);
    EXPECT_EQ(SpaceArc_Calculate_ArcLength(p1, nullptr, end, 0, &len, &start, &sweep), 0xFFFF);
}

TEST(VectorAngle, AngleBetweenTwoVectors) {
    // Each vector is given by its two end points, tail first; all tails here are at the origin.
    const double o[3] = {0, 0, 0}, x[3] = {2, 0, 0}, y[3] = {0, 3, 0}, xy[3] = {1, 1, 0};
    double a = 0;
    ASSERT_EQ(SpaceVectorAngleCalculate(o, x, o, y, &a), 0);
    EXPECT_DOUBLE_EQ(a, std::acos(0.0));
    ASSERT_EQ(SpaceVectorAngleCalculate(o, x, o, xy, &a), 0);
    EXPECT_NEAR(a, std::acos(-1.0) / 4, 1e-12);
    // Parallel vectors: rounding cannot push the cosine past 1.
    const double p[3] = {0.1, 0.2, 0.3}, q[3] = {0.3, 0.6, 0.9};
    ASSERT_EQ(SpaceVectorAngleCalculate(o, p, o, q, &a), 0);
    // acos is steep near 1: a cosine one rounding step below 1 already gives about 1.5e-8, hence
    // 1e-7. A cosine above 1 would give NaN and fail.
    EXPECT_NEAR(a, 0.0, 1e-7);
    // Opposite vectors: acos gives pi, above 3.1415926, taken as 2 * 3.1415926 - pi.
    const double minus_x[3] = {-1, 0, 0};
    ASSERT_EQ(SpaceVectorAngleCalculate(o, x, o, minus_x, &a), 0);
    EXPECT_DOUBLE_EQ(a, 2 * kPi - std::acos(-1.0));
}

TEST(TangentLead, TopBottomLeftRightAndSlopes) {
    const double q[2] = {0, 0};
    double lead[2];
    const double top[2] = {0, 10};
    ASSERT_EQ(ArcTangentVectorCaculate(top, q, 0, lead), 0);
    // The lead is the point moved by 100 along the tangent in the direction of travel: at the top,
    // clockwise goes towards positive x, so (0, 10) becomes (100, 10).
    EXPECT_EQ(lead[0], 100);
    EXPECT_EQ(lead[1], 10);
    ASSERT_EQ(ArcTangentVectorCaculate(top, q, 1, lead), 0);
    EXPECT_EQ(lead[0], -100);
    const double left[2] = {-10, 0};
    ASSERT_EQ(ArcTangentVectorCaculate(left, q, 0, lead), 0);
    EXPECT_EQ(lead[0], -10);
    EXPECT_EQ(lead[1], 100);
    ASSERT_EQ(ArcTangentVectorCaculate(left, q, 7, lead), 0);  // any non-zero: counterclockwise
    EXPECT_EQ(lead[1], -100);
    // On the 45-degree point clockwise: along (1, -1).
    const double p[2] = {10, 10};
    ASSERT_EQ(ArcTangentVectorCaculate(p, q, 0, lead), 0);
    // The move is (100, -100), so on this slope it is 100 along each axis and 141.4 in all, not
    // 100 along the tangent.
    EXPECT_DOUBLE_EQ(lead[0], 110);
    EXPECT_DOUBLE_EQ(lead[1], -90);
}

TEST(TangentLeads, ThreePointsInAPlaneAndInSpace) {
    double ls[3], le[3];
    // Over the top of the circle about (10, 0, 5) from (0,0) to (20,0): clockwise.
    const double p1[3] = {0, 0, 5}, p2[3] = {10, 10, 5}, p3[3] = {20, 0, 5};
    ASSERT_EQ(ArcTangentPosCalculate3points(p1, p2, p3, ls, le), 0);
    // The arc starts at the left of its circle going up and ends at the right going down, so both
    // leads move only in y while z stays 5.
    EXPECT_DOUBLE_EQ(ls[0], 0);
    EXPECT_DOUBLE_EQ(ls[1], 100);
    EXPECT_DOUBLE_EQ(ls[2], 5);
    EXPECT_DOUBLE_EQ(le[0], 20);
    EXPECT_DOUBLE_EQ(le[1], -100);
    // The same arc tilted out of the coordinate planes: the leads leave along the tangents.
    const double s = std::sqrt(0.5);
    // Keeps x and splits y evenly over y and z, a turn of 45 degrees about the x axis, then lifts
    // z by 1. As s * s * 2 = 1, lengths and angles survive and the flat answer can be tilted too.
    auto tilt = [&](const double* p, double* out) {
        out[0] = p[0];
        out[1] = p[1] * s;
        out[2] = p[1] * s + 1;
    };
    double t1[3], t2[3], t3[3];
    const double f1[3] = {0, 0, 0}, f2[3] = {10, 10, 0}, f3[3] = {20, 0, 0};
    tilt(f1, t1);
    tilt(f2, t2);
    tilt(f3, t3);
    ASSERT_EQ(ArcTangentPosCalculate3points(t1, t2, t3, ls, le), 0);
    double lead_flat[3];
    const double up[3] = {0, 100, 0};
    tilt(up, lead_flat);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ls[k], lead_flat[k], 1e-9);
    // Collinear: lead along the line.
    const double l2[3] = {1, 1, 1}, l3[3] = {2, 2, 2};
    ASSERT_EQ(ArcTangentPosCalculate3points(f1, l2, l3, ls, le), 0);
    // On a line the leads stay on it with small coordinates, 1 and 2, instead of moving 100 away.
    // A middle point behind the start is refused with 2.
    EXPECT_EQ(ls[0], 1);
    EXPECT_EQ(le[2], 2);
    const double back[3] = {-1, -1, -1};
    EXPECT_EQ(ArcTangentPosCalculate3points(f1, back, l3, ls, le), 2);
}

TEST(TangentLeads, ByCentre) {
    double ls[3] = {-1, -1, -1}, le[3] = {-1, -1, -1};
    const double p1[3] = {0, 10, 2}, c[3] = {0, 0, 2}, p3[3] = {10, 0, 2};
    ASSERT_EQ(ArcTangentPosCalculateCenter(p1, c, p3, 0, ls, le), 0);
    EXPECT_EQ(ls[0], 100);
    EXPECT_EQ(ls[1], 10);
    EXPECT_EQ(ls[2], 2);
    EXPECT_EQ(le[0], 10);
    EXPECT_EQ(le[1], -100);
    // An end off the circle, or a point on the centre, is no arc: nothing written.
    const double off[3] = {10.001, 0, 2};
    double untouched[3] = {-1, -1, -1};
    // Radii 10 and 10.001 are already too far apart here, far stricter than the 2 that the arc
    // length allows. One array serves both outputs, since neither may be written.
    EXPECT_EQ(ArcTangentPosCalculateCenter(p1, c, off, 0, untouched, untouched), 2);
    EXPECT_EQ(ArcTangentPosCalculateCenter(c, c, c, 0, untouched, untouched), 2);
    EXPECT_EQ(untouched[0], -1);
    // Out of the coordinate planes the leads follow the shorter arc whatever the direction.
    const double q1[3] = {10, 0, 0}, qc[3] = {0, 0, 0}, q3[3] = {0, 10 * std::sqrt(0.5), 10 * std::sqrt(0.5)};
    double a1[3], a3[3], b1[3], b3[3];
    // q1 and q3 are 90 degrees apart in a tilted plane. There clockwise has no fixed meaning, so
    // direction 0 and 1 must give identical leads.
    ASSERT_EQ(ArcTangentPosCalculateCenter(q1, qc, q3, 0, a1, a3), 0);
    ASSERT_EQ(ArcTangentPosCalculateCenter(q1, qc, q3, 1, b1, b3), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a1[k], b1[k]);
    EXPECT_NEAR(a1[0], 10, 1e-9);
    EXPECT_NEAR(a1[1], 100 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(a1[2], 100 * std::sqrt(0.5), 1e-9);
    // A half turn in the plane x = 0 has its leads; out of the coordinate planes it has no plane.
    const double d1[3] = {0, 5, 5}, d3[3] = {0, -5, -5};
    EXPECT_EQ(ArcTangentPosCalculateCenter(d1, qc, d3, 0, untouched, untouched), 0);
    const double e1[3] = {3, 4, 5}, e3[3] = {-3, -4, -5};
    // The accepted half turn above wrote into this array, so the marker is restored before the
    // refusal is checked.
    untouched[0] = -1;
    // Start, centre and end are on one line, which lies in countless planes, so no tangent can be
    // chosen.
    EXPECT_EQ(ArcTangentPosCalculateCenter(e1, qc, e3, 0, untouched, untouched), 2);
    EXPECT_EQ(untouched[0], -1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
