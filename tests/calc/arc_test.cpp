#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "card_access/card_context.h"
#include "curve_tables.h"
#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::dist2;
using mh::test::dist3;
using mh::test::Tables;

Tables arc(const int32_t end[2], const int32_t centre[2], uint16_t dir, int32_t dz, int32_t dr, double turns,
           double res, uint32_t T, uint32_t Ta, uint16_t* status) {
    Tables tb;
    *status = Arc_Calculate(0, 0, end, centre, dir, dz, dr, turns, res, T, Ta, tb.t.data(), tb.x.data(), tb.y.data(),
                            tb.z.data(), &tb.count);
    return tb;
}

// Every point lies on the circle (within rounding), the table starts at the origin and ends at
// the end point.
void expect_on_circle(const Tables& tb, double cx, double cy, double R) {
    for (int32_t i = 0; i < tb.count; ++i) {
        EXPECT_NEAR(dist2(tb.x[i] - cx, tb.y[i] - cy), R, 1.0) << i;
    }
}

TEST(ArcCalculate, FullCircleBothDirections) {
    const int32_t end[2] = {0, 0};
    const int32_t centre[2] = {1000, 0};
    for (uint16_t dir : {0, 1}) {
        uint16_t st = 0;
        const Tables tb = arc(end, centre, dir, 0, 0, 0.0, 1.0, 1000, 100, &st);
        ASSERT_EQ(st, 0);
        ASSERT_GT(tb.count, 100);
        ASSERT_LE(tb.count, MH_CALC_CURVE_TABLE_SIZE);
        EXPECT_TRUE(tb.times_rise());
        EXPECT_EQ(tb.t[tb.count - 1], 999);  // 1000 ms of ticks
        EXPECT_EQ(tb.x[0], 0);
        EXPECT_EQ(tb.y[0], 0);
        EXPECT_EQ(tb.x[tb.count - 1], 0);
        EXPECT_EQ(tb.y[tb.count - 1], 0);
        expect_on_circle(tb, 1000, 0, 1000);
        // Clockwise from the left of the centre goes up first, counterclockwise down.
        if (dir == 0) {
            EXPECT_GT(tb.y[2], 0);
        } else {
            EXPECT_LT(tb.y[2], 0);
        }
        // Halfway round: the far side of the circle.
        int32_t far = 0;
        for (int32_t i = 0; i < tb.count; ++i) far = std::max(far, tb.x[i]);
        EXPECT_EQ(far, 2000);
    }
}

TEST(ArcCalculate, QuarterArcSweepDependsOnDirection) {
    const int32_t R = 5000;
    const int32_t end[2] = {R, R};
    const int32_t centre[2] = {R, 0};
    uint16_t st = 0;
    // Clockwise from 180 to 90 degrees: a quarter, staying in the upper-left quadrant.
    const Tables cw = arc(end, centre, 0, 0, 0, 0.0, 1.0, 500, 50, &st);
    ASSERT_EQ(st, 0);
    expect_on_circle(cw, R, 0, R);
    for (int32_t i = 0; i < cw.count; ++i) {
        EXPECT_GE(cw.y[i], 0);
        EXPECT_LE(cw.x[i], R);
    }
    EXPECT_EQ(cw.x[cw.count - 1], R);
    EXPECT_EQ(cw.y[cw.count - 1], R);
    // Counterclockwise: three quarters, through the bottom (R, -R) and the right (2R, 0).
    const Tables ccw = arc(end, centre, 1, 0, 0, 0.0, 1.0, 500, 50, &st);
    ASSERT_EQ(st, 0);
    expect_on_circle(ccw, R, 0, R);
    int32_t lowest = 0;
    int32_t rightmost = 0;
    for (int32_t i = 0; i < ccw.count; ++i) {
        lowest = std::min(lowest, ccw.y[i]);
        rightmost = std::max(rightmost, ccw.x[i]);
    }
    EXPECT_EQ(lowest, -R);
    EXPECT_EQ(rightmost, 2 * R);
    // 90 degrees at 1 degree a point against 270: about a third of the points.
    EXPECT_LT(cw.count * 2, ccw.count);
}

TEST(ArcCalculate, HeightClimbsInWholeEqualSteps) {
    const int32_t end[2] = {0, 0};
    const int32_t centre[2] = {300, 400};
    uint16_t st = 0;
    const Tables tb = arc(end, centre, 1, 1000, 0, 0.0, 2.0, 800, 80, &st);
    ASSERT_EQ(st, 0);
    const int32_t step = 1000 / tb.count;
    for (int32_t i = 0; i < tb.count; ++i) EXPECT_EQ(tb.z[i], i * step);
    EXPECT_LT(tb.z[tb.count - 1], 1000);
}

TEST(ArcCalculate, RadiusGrowsOverTheExtraTurnsOnly) {
    const int32_t end[2] = {0, 0};
    const int32_t centre[2] = {1000, 0};
    uint16_t st = 0;
    const Tables tb = arc(end, centre, 1, 0, 500, 1.0, 1.0, 2000, 100, &st);
    ASSERT_EQ(st, 0);
    int32_t i = 0;
    for (; i < tb.count && dist2(tb.x[i] - 1000, tb.y[i]) < 1001; ++i) {}
    EXPECT_GT(i, tb.count / 3);  // the first turn stays on the circle
    double last_r = 0;
    for (int32_t k = i; k < tb.count; ++k) {
        const double r = dist2(tb.x[k] - 1000, tb.y[k]);
        EXPECT_GE(r, last_r - 1.5);
        last_r = r;
    }
    // One step short of R + dr, and not replaced by the end point.
    EXPECT_GT(last_r, 1400);
    EXPECT_LT(last_r, 1500);
    EXPECT_NE(tb.x[tb.count - 1], 0);
}

TEST(ArcCalculate, EndOffTheCircleIsRefused) {
    const int32_t end[2] = {2000, 2};  // 0.002 pulses off
    const int32_t centre[2] = {1000, 0};
    uint16_t st = 0;
    const Tables tb = arc(end, centre, 1, 0, 0, 0.0, 1.0, 1000, 100, &st);
    EXPECT_EQ(st, 0xFFFF);
    EXPECT_TRUE(tb.untouched());
}

TEST(ArcCalculate, ResolutionSetsThePointCount) {
    const int32_t end[2] = {0, 0};
    const int32_t centre[2] = {1000, 0};
    uint16_t st = 0;
    // 360 degrees at 36 a point: the lowest wanted count of 10; at 0.01 a point the highest of
    // 1000 (5000 ticks at a stride of 6); 0 counts as 1 degree.
    const Tables coarse = arc(end, centre, 1, 0, 0, 0.0, 36.0, 5000, 100, &st);
    const Tables fine = arc(end, centre, 1, 0, 0, 0.0, 0.01, 5000, 100, &st);
    const Tables zero = arc(end, centre, 1, 0, 0, 0.0, 0.0, 5000, 100, &st);
    const Tables one = arc(end, centre, 1, 0, 0, 0.0, 1.0, 5000, 100, &st);
    EXPECT_LE(coarse.count, 10 + 11);
    EXPECT_EQ(fine.t[1], 6);
    EXPECT_LE(fine.count, 1011);
    EXPECT_EQ(one.t[1], 14);
    EXPECT_EQ(zero.count, one.count);
    EXPECT_EQ(zero.x, one.x);
}

// ---- Arc_Calculate_extern ----------------------------------------------------------------

class ArcExtern : public testing::Test {
protected:
    void TearDown() override { std::memset(&mh::card::g_aCardMain[2], 0, sizeof(mh::card::CardContext)); }
    uint16_t run(const int32_t end[2], const int32_t centre[2], uint16_t dir, double speed, int32_t Ta, Tables& tb) {
        return Arc_Calculate_extern(2, 0, end, centre, dir, 0, 0, 0.0, 0.1, speed, 0, Ta, tb.t.data(), tb.x.data(),
                                    tb.y.data(), tb.z.data(), &tb.count);
    }
};

TEST_F(ArcExtern, EndWithinOneHundredPulsesRunsToTheEndExactly) {
    // Radii 5000 and 5050: the recorded radius change is a tenth of it.
    mh::card::g_aCardMain[2].m_dfArcRadiusDelta = 5.0;
    const int32_t end[2] = {5000, 5050};
    const int32_t centre[2] = {5000, 0};
    Tables tb;
    ASSERT_EQ(run(end, centre, 0, 10000, 100, tb), 0);
    EXPECT_TRUE(tb.times_rise());
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.y[0], 0);
    EXPECT_EQ(tb.x[tb.count - 1], 5000);
    EXPECT_EQ(tb.y[tb.count - 1], 5050);
    // The radius follows the recorded change within the sweep.
    EXPECT_NEAR(dist2(tb.x[tb.count / 2] - 5000, tb.y[tb.count / 2]), 5000 + 5.0 * (tb.count / 2) / tb.count, 1.0);
    // 90 degrees of a 5000-pulse radius at 10000 pulses/s: about 785 ms plus the ramp.
    EXPECT_NEAR(tb.t[tb.count - 1], 785 + 100, 3);
}

TEST_F(ArcExtern, EndFiveHundredPulsesOffIsRefused) {
    const int32_t end[2] = {5000, 5500};
    const int32_t centre[2] = {5000, 0};
    Tables tb;
    EXPECT_EQ(run(end, centre, 0, 10000, 100, tb), 0xFFFF);
    EXPECT_TRUE(tb.untouched());
}

TEST_F(ArcExtern, ClockwiseBackToTheStartAngleIsAFullCircle) {
    // The end lies on the start's ray from the centre, 50 pulses further out: Arc_Calculate
    // would refuse it; the coordinated arc runs a whole turn either way.
    const int32_t end[2] = {-50, 0};
    const int32_t centre[2] = {1000, 0};
    for (uint16_t dir : {0, 1}) {
        Tables tb;
        ASSERT_EQ(run(end, centre, dir, 10000, 50, tb), 0);
        int32_t far = 0;
        for (int32_t i = 0; i < tb.count; ++i) far = std::max(far, tb.x[i]);
        EXPECT_EQ(far, 2000);
        EXPECT_EQ(tb.x[tb.count - 1], -50);
    }
}

TEST_F(ArcExtern, CardNumberAboveFifteenTouchesNothing) {
    const int32_t end[2] = {0, 0};
    const int32_t centre[2] = {1000, 0};
    Tables tb;
    EXPECT_EQ(Arc_Calculate_extern(16, 0, end, centre, 0, 0, 0, 0.0, 1.0, 1000, 0, 10, tb.t.data(), tb.x.data(),
                                   tb.y.data(), tb.z.data(), &tb.count),
              9);
    EXPECT_TRUE(tb.untouched());
}

// ---- SpaceArc_Calculate --------------------------------------------------------------------

Tables space_arc(const int32_t mid[3], const int32_t end[3], int32_t b, int32_t c, double turns, uint32_t T,
                 uint32_t Ta, uint16_t* status) {
    Tables tb;
    *status = SpaceArc_Calculate(0, 0, mid, end, b, c, turns, 1.0, T, Ta, tb.t.data(), tb.x.data(), tb.y.data(),
                                 tb.z.data(), &tb.count);
    return tb;
}

TEST(SpaceArc, MiddlePointOnTheSegmentIsAStraightMove) {
    const int32_t mid[3] = {500, 1000, -1500};
    const int32_t end[3] = {1000, 2000, -3000};
    uint16_t st = 0;
    const Tables tb = space_arc(mid, end, 0, 0, 0.0, 1000, 200, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(tb.count, 2);
    EXPECT_EQ(tb.t[0], 0);
    EXPECT_EQ(tb.t[1], 800);
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.x[1], 1000);
    EXPECT_EQ(tb.y[1], 2000);
    EXPECT_EQ(tb.z[1], -3000);
}

TEST(SpaceArc, MiddlePointBeyondTheSegmentIsNoArc) {
    for (const auto& mid : {std::array<int32_t, 3>{2000, 4000, -6000}, std::array<int32_t, 3>{-10, -20, 30}}) {
        const int32_t end[3] = {1000, 2000, -3000};
        uint16_t st = 0;
        const Tables tb = space_arc(mid.data(), end, 0, 0, 0.0, 1000, 200, &st);
        EXPECT_EQ(st, 2);
        EXPECT_TRUE(tb.untouched());
    }
}

TEST(SpaceArc, XyPlaneIsArcCalculateOverTheShorterTime) {
    const int32_t mid[3] = {1000, 1000, 0};
    const int32_t end[3] = {2000, 0, 0};
    uint16_t st = 1;
    const Tables sp = space_arc(mid, end, 300, 0, 0.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    const int32_t end2[2] = {2000, 0};
    const int32_t centre[2] = {1000, 0};
    const Tables pl = arc(end2, centre, 0, 300, 0, 0.0, 1.0, 900, 100, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(sp.count, pl.count);
    EXPECT_EQ(sp.t, pl.t);
    EXPECT_EQ(sp.x, pl.x);
    EXPECT_EQ(sp.y, pl.y);
    EXPECT_EQ(sp.z, pl.z);
    // Over the top from left to right: clockwise.
    EXPECT_GT(sp.y[sp.count / 2], 900);
}

TEST(SpaceArc, XzPlaneMapsTheTablesToTheirAxes) {
    const int32_t mid[3] = {1000, 0, 1000};
    const int32_t end[3] = {2000, 0, 0};
    uint16_t st = 1;
    const Tables sp = space_arc(mid, end, 300, 0, 0.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    const int32_t end2[2] = {2000, 0};
    const int32_t centre[2] = {1000, 0};
    const Tables pl = arc(end2, centre, 0, 300, 0, 0.0, 1.0, 900, 100, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(sp.x, pl.x);
    EXPECT_EQ(sp.z, pl.y);  // the plane's second axis is z
    EXPECT_EQ(sp.y, pl.z);  // the lift goes across the plane
}

TEST(SpaceArc, PlaneCentreCutToWholePulsesStillRuns) {
    // The circle through the origin, (30, 100) and (131, 70) has its centre at (65.595, 34.821):
    // cut to (65, 34) the two radii differ by 1.8 pulses.
    const int32_t mid[3] = {30, 100, 0};
    const int32_t end[3] = {131, 70, 0};
    uint16_t st = 1;
    const Tables tb = space_arc(mid, end, 0, 0, 0.0, 1000, 100, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(tb.x[tb.count - 1], 131);
    EXPECT_EQ(tb.y[tb.count - 1], 70);
    for (int32_t i = 0; i < tb.count; ++i) EXPECT_NEAR(dist2(tb.x[i] - 65.595, tb.y[i] - 34.821), 74.26, 2.5) << i;
}

TEST(SpaceArc, GeneralArcLiesOnItsCircleAndPlane) {
    const int32_t mid[3] = {1000, 2000, 500};
    const int32_t end[3] = {3000, 1000, 1500};
    uint16_t st = 1;
    const Tables tb = space_arc(mid, end, 0, 0, 0.0, 2000, 200, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(tb.times_rise());
    EXPECT_EQ(tb.x[0], 0);
    EXPECT_EQ(tb.y[0], 0);
    EXPECT_EQ(tb.z[0], 0);
    EXPECT_EQ(tb.x[tb.count - 1], 3000);
    EXPECT_EQ(tb.y[tb.count - 1], 1000);
    EXPECT_EQ(tb.z[tb.count - 1], 1500);
    // Circumcentre of the three points, and the plane's normal.
    const double b[3] = {1000, 2000, 500}, g[3] = {3000, 1000, 1500};
    const double n[3] = {b[1] * g[2] - b[2] * g[1], b[2] * g[0] - b[0] * g[2], b[0] * g[1] - b[1] * g[0]};
    const double bb = 1000.0 * 1000 + 2000.0 * 2000 + 500.0 * 500, gg = 3000.0 * 3000 + 1000.0 * 1000 + 1500.0 * 1500;
    const double w[3] = {bb * g[0] - gg * b[0], bb * g[1] - gg * b[1], bb * g[2] - gg * b[2]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const double c[3] = {(w[1] * n[2] - w[2] * n[1]) / (2 * nn), (w[2] * n[0] - w[0] * n[2]) / (2 * nn),
                         (w[0] * n[1] - w[1] * n[0]) / (2 * nn)};
    const double R = dist3(c[0], c[1], c[2]);
    const double nl = std::sqrt(nn);
    bool passed_middle = false;
    for (int32_t i = 0; i < tb.count; ++i) {
        EXPECT_NEAR(dist3(tb.x[i] - c[0], tb.y[i] - c[1], tb.z[i] - c[2]), R, 3.0) << i;
        EXPECT_NEAR((tb.x[i] * n[0] + tb.y[i] * n[1] + tb.z[i] * n[2]) / nl, 0.0, 2.0) << i;
        if (dist3(tb.x[i] - 1000, tb.y[i] - 2000, tb.z[i] - 500) < 40) passed_middle = true;
    }
    EXPECT_TRUE(passed_middle);
}

TEST(SpaceArc, LiftRaisesAlongTheNormal) {
    const int32_t mid[3] = {1000, 2000, 500};
    const int32_t end[3] = {3000, 1000, 1500};
    uint16_t st = 1;
    const Tables flat = space_arc(mid, end, 0, 0, 0.0, 2000, 200, &st);
    const Tables lifted = space_arc(mid, end, 1000, 0, 0.0, 2000, 200, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(flat.count, lifted.count);
    const int32_t last = lifted.count - 1;
    const double rise = dist3(lifted.x[last] - 3000.0, lifted.y[last] - 1000.0, lifted.z[last] - 1500.0);
    EXPECT_NEAR(rise, 1000.0 * last / lifted.count, 3.0);
}

// The tables go to the card as they are, so every build of the library must compute them to the
// tick and the pulse. A general arc's tick profile and points pass through atan, sin and cos and
// are cut to whole ticks and pulses: a last-bit difference of those functions there moves a tick
// and every point after it (a math library that rounds them differently fails here).
TEST(SpaceArc, GeneralArcTablesAreTheSameOnEverySystem) {
    struct Case {
        int32_t mid[3], end[3], lift, growth;
        double turns;
        int32_t count, at, t, x, y, z;
    };
    const Case cases[] = {
        {{10, 10, 15}, {20, 0, 5}, 2, 1, 1.0, 500, 436, 872, 18, 8, 11},
        {{12345, 12345, 18517}, {24690, 0, 6172}, 2469, 0, 0.0, 201, 180, 898, 25434, 3628, 7311},
    };
    for (const Case& c : cases) {
        Tables tb;
        ASSERT_EQ(SpaceArc_Calculate(0, 0, c.mid, c.end, c.lift, c.growth, c.turns, 1.0, 1000, 100, tb.t.data(),
                                     tb.x.data(), tb.y.data(), tb.z.data(), &tb.count),
                  0);
        EXPECT_EQ(tb.count, c.count) << c.mid[0];
        EXPECT_EQ((std::array<int32_t, 4>{tb.t[c.at], tb.x[c.at], tb.y[c.at], tb.z[c.at]}),
                  (std::array<int32_t, 4>{c.t, c.x, c.y, c.z}))
            << c.mid[0];
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
