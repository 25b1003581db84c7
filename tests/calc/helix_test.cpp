/*
 * Runs the plane and space spiral calculations on fixed inputs and checks the point tables they
 * fill. Small wrappers supply the arguments that the tests do not vary, return the tables and pass
 * the status out through a pointer. Successful cases assert status 0 before they index by count -
 * 1. The tables start at zero, so the shape is judged by distance from the origin, by the angle
 * summed along the samples and, in space, by distance from the plane through the origin and both
 * given points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "curve_tables.h"
#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::dist2;
using mh::test::dist3;
using mh::test::Tables;

Tables helix(const int32_t a[2], const int32_t b[2], int16_t dir, int32_t H, double turns, uint32_t T, uint32_t Ta,
             uint16_t* st) {
    Tables tb;
    *st = Helix_Calculate(0, 0, a, b, dir, H, 0, turns, 1.0, T, Ta, tb.t.data(), tb.x.data(), tb.y.data(), tb.z.data(),
                          &tb.count);
    return tb;
}

// Angle swept from the first point to the last about the origin, following the table.
double winding_degrees(const Tables& tb, double cx = 0, double cy = 0) {
    double total = 0;
    // Sample 0 sits on the centre in these spirals and has no direction, so the first difference
    // is between samples 1 and 2. The sum therefore misses the first step, which the callers'
    // tolerances of several degrees must absorb.
    for (int32_t i = 2; i < tb.count; ++i) {
        const double a0 = std::atan2(tb.y[i - 1] - cy, tb.x[i - 1] - cx);
        const double a1 = std::atan2(tb.y[i] - cy, tb.x[i] - cx);
        double d = a1 - a0;
        // atan2 jumps at half a turn: going from 170 to -170 degrees gives -340, and adding 360
        // restores the real step of 20. This holds only while neighbouring samples are less than
        // half a turn apart.
        if (d > std::numbers::pi) d -= 2 * std::numbers::pi;
        if (d < -std::numbers::pi) d += 2 * std::numbers::pi;
        total += d;
    }
    return total * 180 / std::numbers::pi;
}

TEST(Helix, ThreeQuartersCounterclockwiseToTheEnd) {
    // Only the direction of a matters here, not its length: the sweep runs from 0 degrees
    // counterclockwise to b at -90, which is 270.
    const int32_t a[2] = {1, 0}, b[2] = {0, -100};
    uint16_t st = 1;
    const Tables tb = helix(a, b, 1, 0, 0.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(tb.times_rise());
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.y[0], 0);
    EXPECT_EQ(tb.x[tb.count - 1], 0);
    EXPECT_EQ(tb.y[tb.count - 1], -100);
    EXPECT_NEAR(winding_degrees(tb), 270, 10);
    // The radius grows with the point index.
    for (int32_t i = 0; i < tb.count; ++i) {
        EXPECT_NEAR(dist2(tb.x[i], tb.y[i]), 100.0 * i / (tb.count - 1), 1.0) << i;
    }
}

TEST(Helix, EndOnTheNegativeXAxisIsAtOneEighty) {
    const int32_t a[2] = {1, 0}, b[2] = {-100, 0};
    uint16_t st = 1;
    const Tables tb = helix(a, b, 1, 0, 0.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(tb.x[tb.count - 1], -100);
    EXPECT_EQ(tb.y[tb.count - 1], 0);
    EXPECT_NEAR(winding_degrees(tb), 180, 10);
    EXPECT_GT(tb.y[tb.count / 2], 0);  // counterclockwise through the upper half
}

TEST(Helix, SameDirectionIsAFullTurnClockwiseAndNothingCounterclockwise) {
    // Both points lie at 90 degrees, so the difference in angle is zero and dir alone decides
    // between a whole turn and none.
    const int32_t a[2] = {0, 5}, b[2] = {0, 200};
    uint16_t st = 1;
    const Tables cw = helix(a, b, 0, 0, 0.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(winding_degrees(cw), -360, 10);
    EXPECT_EQ(cw.x[cw.count - 1], 0);
    EXPECT_EQ(cw.y[cw.count - 1], 200);
    const Tables ccw = helix(a, b, 1, 0, 0.0, 1000, 100, &st);
    EXPECT_EQ(st, 2);  // a zero sweep: nothing to move
    EXPECT_TRUE(ccw.untouched());
    // With a turn added it becomes one.
    const Tables turn = helix(a, b, 1, 0, 1.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(winding_degrees(turn), 360, 10);
}

TEST(Helix, HeightRisesLinearlyToTheEnd) {
    const int32_t a[2] = {1, 0}, b[2] = {300, 400};
    uint16_t st = 1;
    const Tables tb = helix(a, b, 1, 100, 2.0, 3000, 300, &st);
    ASSERT_EQ(st, 0);
    for (int32_t i = 0; i < tb.count; ++i) {
        // Heights round half up, so the comparison can be exact: a height of 12.5 is stored as 13.
        EXPECT_EQ(tb.z[i], static_cast<int32_t>(std::floor(100.0 * i / (tb.count - 1) + 0.5))) << i;
    }
    EXPECT_EQ(tb.z[tb.count - 1], 100);
    EXPECT_EQ(tb.x[tb.count - 1], 300);
    EXPECT_EQ(tb.y[tb.count - 1], 400);
    // Two added turns plus the 53.13 degrees of (300, 400) make about 773.
    EXPECT_NEAR(winding_degrees(tb), 720 + std::atan2(400, 300) * 180 / std::numbers::pi, 12);
}

TEST(Helix, SingleSampleIsTheStartPoint) {
    // 2 ms with a 1 ms ramp leave one tick.
    const int32_t a[2] = {1, 0}, b[2] = {300, 400};
    uint16_t st = 1;
    const Tables tb = helix(a, b, 1, 100, 0.0, 2, 1, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(tb.count, 1);
    EXPECT_EQ(tb.t[0], 0);
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.y[0], 0);
    EXPECT_EQ(tb.z[0], 0);
}

// p and q are not const because the calculation may overwrite them, so each call needs its own
// arrays.
Tables plane_helix(int32_t p[2], int32_t q[2], int16_t dir, double turns, int16_t mode, uint16_t* st) {
    Tables tb;
    *st = PlaneHelix_Calculate(0, 0, p, q, dir, 50, 1.0, turns, mode, 2000, 200, tb.t.data(), tb.x.data(), tb.y.data(),
                               tb.z.data(), &tb.count);
    return tb;
}

TEST(PlaneHelix, InwardEndsAtTheCentreAndRewritesThePoints) {
    int32_t p[2] = {100, 0}, q[2] = {400, 300};
    uint16_t st = 1;
    const Tables tb = plane_helix(p, q, 1, 1.0, 1, &st);
    ASSERT_EQ(st, 0);
    // Both points come back relative to the centre q: p becomes (100 - 400, 0 - 300), and q
    // becomes the start at zero seen from there.
    EXPECT_EQ(p[0], -300);
    EXPECT_EQ(p[1], -300);
    EXPECT_EQ(q[0], -400);
    EXPECT_EQ(q[1], -300);
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.y[0], 0);
    EXPECT_EQ(tb.x[tb.count - 1], 400);
    EXPECT_EQ(tb.y[tb.count - 1], 300);
    EXPECT_EQ(tb.z[tb.count - 1], 50);
    // The distance to the centre shrinks steadily.
    for (int32_t i = 1; i < tb.count; ++i) {
        // Rounding to whole pulses can shift a point by about 0.71, so two neighbouring distances
        // may disagree by 1.42 without the spiral widening.
        EXPECT_LE(dist2(tb.x[i] - 400, tb.y[i] - 300), dist2(tb.x[i - 1] - 400, tb.y[i - 1] - 300) + 1.5);
    }
}

TEST(PlaneHelix, TurnsCountTheFirstTurnAsTheSweep) {
    int32_t p1[2] = {100, 0}, q1[2] = {0, 500};
    int32_t p3[2] = {100, 0}, q3[2] = {0, 500};
    uint16_t st = 1;
    // One turn here means just the 90 degree sweep, whereas a turns value of 1.0 in
    // Helix_Calculate adds 360 degrees to it.
    const Tables one = plane_helix(p1, q1, 1, 1.0, 0, &st);
    ASSERT_EQ(st, 0);
    const Tables three = plane_helix(p3, q3, 1, 3.0, 0, &st);
    ASSERT_EQ(st, 0);
    // Outward from the start towards q: a quarter, then two more full turns.
    EXPECT_NEAR(winding_degrees(one), 90, 8);
    EXPECT_NEAR(winding_degrees(three), 90 + 720, 8);
    EXPECT_EQ(one.x[one.count - 1], 0);
    EXPECT_EQ(one.y[one.count - 1], 500);
    EXPECT_EQ(three.x[three.count - 1], 0);
    EXPECT_EQ(three.y[three.count - 1], 500);
    EXPECT_EQ(p1[0], 100);  // outward leaves the points as given
    EXPECT_EQ(q1[1], 500);
}

TEST(PlaneHelix, ZeroRadiusIsRefusedWithoutRewriting) {
    // q coincides with the start, which leaves no radius. Mode 1 is used because it is the one
    // seen to rewrite the points on success.
    int32_t p[2] = {100, 0}, q[2] = {0, 0};
    uint16_t st = 1;
    const Tables tb = plane_helix(p, q, 1, 1.0, 1, &st);
    EXPECT_EQ(st, 2);
    EXPECT_TRUE(tb.untouched());
    EXPECT_EQ(p[0], 100);
}

Tables space_helix(const int32_t a[3], const int32_t b[3], int16_t dir, int32_t lift, double turns, uint16_t* st) {
    Tables tb;
    *st = SpaceHelix_Calculate(0, 0, a, b, dir, lift, 0, turns, 1.0, 2000, 200, tb.t.data(), tb.x.data(), tb.y.data(),
                               tb.z.data(), &tb.count);
    return tb;
}

TEST(SpaceHelix, GeneralPlaneSpiralsOutToTheEnd) {
    const int32_t a[3] = {1000, 2000, 500}, b[3] = {3000, 1000, 1500};
    const double A[3] = {1000, 2000, 500}, B[3] = {3000, 1000, 1500};
    // The cross product of A and B is normal to the spiral's plane. Divided by its length nl, a
    // dot product with it gives a point's signed distance from that plane.
    const double n[3] = {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
    const double nl = dist3(n[0], n[1], n[2]);
    uint16_t st = 1;
    const Tables tb = space_helix(a, b, 1, 0, 1.0, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(tb.times_rise());
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.y[0], 0);
    EXPECT_EQ(tb.z[0], 0);
    EXPECT_NEAR(tb.x[tb.count - 1], 3000, 2);
    EXPECT_NEAR(tb.y[tb.count - 1], 1000, 2);
    EXPECT_NEAR(tb.z[tb.count - 1], 1500, 2);
    // R is exactly 3500, and the distance from the start grows evenly with the index, reaching
    // 1750 halfway.
    const double R = dist3(3000, 1000, 1500);
    for (int32_t i = 0; i < tb.count; ++i) {
        EXPECT_NEAR((tb.x[i] * n[0] + tb.y[i] * n[1] + tb.z[i] * n[2]) / nl, 0.0, 2.0) << i;
        EXPECT_NEAR(dist3(tb.x[i], tb.y[i], tb.z[i]), R * i / (tb.count - 1), 2.5) << i;
    }
    // A lift moves the end along the normal.
    const Tables lifted = space_helix(a, b, 1, 600, 1.0, &st);
    ASSERT_EQ(st, 0);
    const int32_t last = lifted.count - 1;
    // The distance is signed, so this also fixes the side: a positive lift goes towards A x B when
    // dir is 1.
    EXPECT_NEAR((lifted.x[last] * n[0] + lifted.y[last] * n[1] + lifted.z[last] * n[2]) / nl, 600, 2.0);
}

TEST(SpaceHelix, CollinearPointsOutsideTheSegmentHaveNoPlane) {
    // b is a third of a, so both lie on one line through the start and their cross product is
    // zero.
    const int32_t a[3] = {300, 300, 150}, b[3] = {100, 100, 50};
    uint16_t st = 1;
    const Tables tb = space_helix(a, b, 1, 0, 1.0, &st);
    EXPECT_EQ(st, 2);
    EXPECT_TRUE(tb.untouched());
}

TEST(SpaceHelix, CoordinatePlaneIsThePlaneSpiralOverTheShorterTime) {
    const int32_t a[3] = {0, 1, 0}, b[3] = {0, 0, -100};
    uint16_t st = 1;
    const Tables sp = space_helix(a, b, 1, 40, 0.0, &st);
    ASSERT_EQ(st, 0);
    const int32_t a2[2] = {1, 0}, b2[2] = {0, -100};
    // The space call gets 2000 and 200 but matches a plane call of 1800: the ramp time comes off
    // the total.
    const Tables pl = helix(a2, b2, 1, 40, 0.0, 1800, 200, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(sp.t, pl.t);
    EXPECT_EQ(sp.y, pl.x);
    EXPECT_EQ(sp.z, pl.y);
    EXPECT_EQ(sp.x, pl.z);  // the height goes across the plane
}

TEST(SpaceHelix, StartDirectionOnTheWayToTheEndIsRefused) {
    // Here a is half of b, the opposite order along the line from the collinear case above, with
    // the same refusal.
    const int32_t a[3] = {100, 200, 300}, b[3] = {200, 400, 600};
    uint16_t st = 1;
    const Tables tb = space_helix(a, b, 1, 0, 1.0, &st);
    EXPECT_EQ(st, 2);
    EXPECT_TRUE(tb.untouched());
}

}  // namespace MH_TEST_UNIT
}  // namespace
