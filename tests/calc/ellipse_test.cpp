#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_tables.h"
#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::Tables;

constexpr double kPi = 3.1415926;

// An ellipse by the ends of its major axis and its semi-minor length; `on` tells how far a
// point (relative to the table's origin `o`) is from the curve, as the equation's residual
// scaled to pulses along the major axis.
struct Ellipse {
    double ax, ay, bx, by, minor;

    double residual(double x, double y) const {
        const double cx = (ax + bx) / 2, cy = (ay + by) / 2;
        const double h = std::hypot(bx - ax, by - ay) / 2;
        const double ux = (bx - ax) / (2 * h), uy = (by - ay) / (2 * h);
        const double p = (x - cx) * ux + (y - cy) * uy;   // along the major axis
        const double q = -(x - cx) * uy + (y - cy) * ux;  // across it
        return std::fabs(std::sqrt(p * p / (h * h) + q * q / (minor * minor)) - 1) * std::min(h, minor);
    }
};

Tables ellipse(int32_t a[2], int32_t b[2], int32_t minor, double start, double end, int16_t dir, uint32_t T,
               uint32_t Ta, double res, uint16_t* st) {
    Tables tb;
    *st = Ellipse_Calculate(0, 0, a, b, minor, start, end, dir, T, Ta, res, tb.t.data(), tb.x.data(), tb.y.data(),
                            &tb.count);
    return tb;
}

TEST(Ellipse, WholeTurnFromAngleZero) {
    int32_t a[2] = {1000, 500};
    int32_t b[2] = {3000, 500};
    const Ellipse e{1000, 500, 3000, 500, 400};
    for (int16_t dir : {0, 1}) {
        int32_t ra[2] = {a[0], a[1]}, rb[2] = {b[0], b[1]};
        uint16_t st = 1;
        const Tables tb = ellipse(ra, rb, 400, 0.0, 0.0, dir, 2000, 200, 1.0, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(tb.times_rise());
        EXPECT_EQ(tb.t[tb.count], mh::test::kUnwritten);  // the count covers the time table
        // Angle 0 is the b end: the table starts there, and a and b come back relative to it.
        EXPECT_EQ(ra[0], 0);
        EXPECT_EQ(ra[1], 0);
        EXPECT_EQ(rb[0], -1999);  // -1999.99... at pi' = 3.1415926, plus one half, truncated
        EXPECT_EQ(rb[1], 0);
        EXPECT_EQ(tb.x[0], 0);
        EXPECT_EQ(tb.y[0], 0);
        EXPECT_EQ(tb.x[tb.count - 1], 0);
        EXPECT_EQ(tb.y[tb.count - 1], 0);
        for (int32_t i = 0; i < tb.count; ++i) EXPECT_LE(e.residual(tb.x[i] + 3000, tb.y[i] + 500), 1.0) << i;
        // Counterclockwise rises first.
        if (dir == 1) {
            EXPECT_GT(tb.y[3], 0);
        } else {
            EXPECT_LT(tb.y[3], 0);
        }
    }
}

TEST(Ellipse, QuarterEndsAtTheEndAngle) {
    int32_t a[2] = {1000, 500};
    int32_t b[2] = {3000, 500};
    uint16_t st = 1;
    const Tables tb = ellipse(a, b, 400, 0.0, 90.0, 1, 1000, 100, 1.0, &st);
    ASSERT_EQ(st, 0);
    // 90 degrees of parameter: the top of the minor axis, relative to the start at (3000, 500).
    EXPECT_EQ(tb.x[tb.count - 1], -1000);
    EXPECT_EQ(tb.y[tb.count - 1], 400);
}

TEST(Ellipse, TiltedAndVerticalAxesStayOnTheCurve) {
    struct Axis {
        int32_t ax, ay, bx, by;
    };
    for (const Axis ax : {Axis{0, 0, 3000, 4000}, Axis{0, 0, 0, 2000}, Axis{500, 2000, 500, -1000}}) {
        int32_t a[2] = {ax.ax, ax.ay}, b[2] = {ax.bx, ax.by};
        const Ellipse e{double(ax.ax), double(ax.ay), double(ax.bx), double(ax.by), 300};
        uint16_t st = 1;
        const Tables tb = ellipse(a, b, 300, 30.0, 300.0, 1, 1500, 150, 1.0, &st);
        ASSERT_EQ(st, 0);
        // The first sample, in absolute terms, from the parameter angle 30 degrees.
        const double cx = (ax.ax + ax.bx) / 2.0, cy = (ax.ay + ax.by) / 2.0;
        const double h = std::hypot(ax.bx - ax.ax, ax.by - ax.ay) / 2;
        const double r =
            ax.bx == ax.ax ? kPi / 2 * (ax.by > ax.ay ? 1 : -1) : std::atan(double(ax.by - ax.ay) / (ax.bx - ax.ax));
        const double phi = 30 * kPi / 180;
        const double x0 = std::round(cx + h * std::cos(phi) * std::cos(r) - 300 * std::sin(phi) * std::sin(r));
        const double y0 = std::round(cy + h * std::cos(phi) * std::sin(r) + 300 * std::sin(phi) * std::cos(r));
        for (int32_t i = 0; i < tb.count; ++i) EXPECT_LE(e.residual(tb.x[i] + x0, tb.y[i] + y0), 1.0) << i;
    }
}

TEST(Ellipse0, PositionsOnlyAtTheResolution) {
    const int32_t a[2] = {1000, 500};
    const int32_t b[2] = {3000, 500};
    const Ellipse e{1000, 500, 3000, 500, 400};
    std::vector<int32_t> x(MH_CALC_ELLIPSE0_TABLE_SIZE + 1, -1), y(MH_CALC_ELLIPSE0_TABLE_SIZE + 1, -1);
    int32_t count = 0;
    ASSERT_EQ(Ellipse_Calculate0(0, 0, a, b, 400, 90.0, 180.0, 1, 2.0, x.data(), y.data(), &count), 0);
    EXPECT_EQ(count, 45);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(y[0], 0);
    // From the top of the minor axis counterclockwise towards the a end.
    for (int32_t i = 0; i < count; ++i) EXPECT_LE(e.residual(x[i] + 2000, y[i] + 900), 1.0) << i;
    EXPECT_LT(x[count - 1], -900);
    // A whole turn at a fine resolution stops at 1000 points.
    ASSERT_EQ(Ellipse_Calculate0(0, 0, a, b, 400, 10.0, 10.0, 0, 0.1, x.data(), y.data(), &count), 0);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(x[MH_CALC_ELLIPSE0_TABLE_SIZE], -1);
}

TEST(SpaceEllipse, XyPlaneIsThePlaneEllipseWithZAtTheStart) {
    int32_t a3[3] = {1000, 500, 0}, b3[3] = {3000, 500, 0};
    int32_t a2[2] = {1000, 500}, b2[2] = {3000, 500};
    Tables sp, pl;
    ASSERT_EQ(SpaceEllipse_Calculate(0, 0, a3, b3, 400, 0.0, 180.0, 1, 1000, 100, 1.0, sp.t.data(), sp.x.data(),
                                     sp.y.data(), sp.z.data(), &sp.count),
              0);
    ASSERT_EQ(Ellipse_Calculate(0, 0, a2, b2, 400, 0.0, 180.0, 1, 1000, 100, 1.0, pl.t.data(), pl.x.data(), pl.y.data(),
                                &pl.count),
              0);
    ASSERT_EQ(sp.count, pl.count);
    EXPECT_EQ(sp.t, pl.t);
    EXPECT_EQ(sp.x, pl.x);
    EXPECT_EQ(sp.y, pl.y);
    for (int32_t i = 0; i < sp.count; ++i) EXPECT_EQ(sp.z[i], 0);
    EXPECT_EQ(a3[0], a2[0]);
    EXPECT_EQ(b3[0], b2[0]);
    EXPECT_EQ(a3[2], 0);
}

TEST(SpaceEllipse, YzPlaneMapsTheAxes) {
    int32_t a3[3] = {0, 1000, 500}, b3[3] = {0, 3000, 500};
    int32_t a2[2] = {1000, 500}, b2[2] = {3000, 500};
    Tables sp, pl;
    ASSERT_EQ(SpaceEllipse_Calculate(0, 0, a3, b3, 400, 0.0, 180.0, 0, 1000, 100, 1.0, sp.t.data(), sp.x.data(),
                                     sp.y.data(), sp.z.data(), &sp.count),
              0);
    ASSERT_EQ(Ellipse_Calculate(0, 0, a2, b2, 400, 0.0, 180.0, 0, 1000, 100, 1.0, pl.t.data(), pl.x.data(), pl.y.data(),
                                &pl.count),
              0);
    EXPECT_EQ(sp.y, pl.x);
    EXPECT_EQ(sp.z, pl.y);
    for (int32_t i = 0; i < sp.count; ++i) EXPECT_EQ(sp.x[i], 0);
}

TEST(SpaceEllipse, GeneralPlaneKeepsThePointsInThePlaneOfTheStart) {
    int32_t a[3] = {1000, 2000, 500}, b[3] = {3000, 1000, 1500};
    const double A[3] = {1000, 2000, 500}, B[3] = {3000, 1000, 1500};
    // Angle 0 lies at one end of the major axis; start there.
    const double n[3] = {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    Tables tb;
    ASSERT_EQ(SpaceEllipse_Calculate(0, 0, a, b, 600, 0.0, 360.0, 1, 2000, 200, 1.0, tb.t.data(), tb.x.data(),
                                     tb.y.data(), tb.z.data(), &tb.count),
              0);
    EXPECT_TRUE(tb.times_rise());
    // The table starts at the axis end of parameter angle 0; a comes back as that end and b as
    // the other one, both relative to it.
    EXPECT_NEAR(a[0], 0, 2);
    EXPECT_NEAR(a[1], 0, 2);
    EXPECT_NEAR(a[2], 0, 2);
    double first[3];
    for (int k = 0; k < 3; ++k) first[k] = (A[k] + B[k] - b[k]) / 2;
    const bool starts_at_a =
        std::fabs(first[0] - A[0]) < 2 && std::fabs(first[1] - A[1]) < 2 && std::fabs(first[2] - A[2]) < 2;
    const bool starts_at_b =
        std::fabs(first[0] - B[0]) < 2 && std::fabs(first[1] - B[1]) < 2 && std::fabs(first[2] - B[2]) < 2;
    EXPECT_TRUE(starts_at_a || starts_at_b);
    const double semi = std::sqrt(2000.0 * 2000 + 1000.0 * 1000 + 1000.0 * 1000) / 2;
    for (int32_t i = 0; i < tb.count; ++i) {
        const double p[3] = {tb.x[i] + first[0], tb.y[i] + first[1], tb.z[i] + first[2]};
        EXPECT_NEAR((p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) / nl, 0.0, 2.5) << i;
        // Distance from the centre between the two semi-axes.
        const double d = std::sqrt(std::pow(p[0] - 2000, 2) + std::pow(p[1] - 1500, 2) + std::pow(p[2] - 1000, 2));
        EXPECT_GE(d, 600 - 2.5);
        EXPECT_LE(d, semi + 2.5);
    }
}

TEST(Sine, ElevenMillisecondsGivesSevenPoints) {
    std::vector<int32_t> t(MH_CALC_SINE_TABLE_SIZE, -1), x(MH_CALC_SINE_TABLE_SIZE, -1), y(MH_CALC_SINE_TABLE_SIZE, -1);
    int32_t count = 0;
    ASSERT_EQ(Sine_Calculate(0, 0, 1100, 200, 550, 11, 0, t.data(), x.data(), y.data(), &count), 0);
    ASSERT_EQ(count, 7);
    const std::vector<int32_t> times{0, 2, 4, 6, 8, 10, 11};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(t[i], times[i]) << i;
    EXPECT_EQ(x[1], 200);
    EXPECT_EQ(x[6], 1100);
    // y follows the sine of x over the wavelength.
    EXPECT_EQ(y[1], static_cast<int32_t>(std::sin(2.0 * 200 * kPi / 550) * 200 + 0.5));
    EXPECT_EQ(y[6], static_cast<int32_t>(std::sin(2.0 * 1100 * kPi / 550) * 200));
}

TEST(Sine, NegativeLengthMirrorsY) {
    std::vector<int32_t> t(701), x(701), y(701), tn(701), xn(701), yn(701);
    int32_t count = 0, count_n = 0;
    ASSERT_EQ(Sine_Calculate(0, 0, 1000, 300, 400, 100, 0, t.data(), x.data(), y.data(), &count), 0);
    ASSERT_EQ(Sine_Calculate(0, 0, -1000, 300, 400, 100, 0, tn.data(), xn.data(), yn.data(), &count_n), 0);
    ASSERT_EQ(count, count_n);
    EXPECT_EQ(xn[count - 1], -1000);
    for (int32_t i = 0; i < count; ++i) {
        // x is rounded half up, so the mirrored x may differ by one; y mirrors its own x.
        EXPECT_NEAR(xn[i], -x[i], 1);
        EXPECT_NEAR(yn[i], static_cast<int32_t>(-std::sin(2.0 * xn[i] * kPi / 400) * 300 + (i + 1 < count ? 0.5 : 0.0)),
                    0);
    }
}

TEST(Sine, LongTimesUseSevenHundredPoints) {
    std::vector<int32_t> t(702, -1), x(702, -1), y(702, -1);
    int32_t count = 0;
    ASSERT_EQ(Sine_Calculate(0, 0, 7000, 100, 700, 5000, 0, t.data(), x.data(), y.data(), &count), 0);
    EXPECT_EQ(count, 701);
    EXPECT_EQ(t[1], static_cast<int32_t>(5000.0 / 700 + 0.5));
    EXPECT_EQ(t[700], 5000);
    EXPECT_EQ(t[701], -1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
