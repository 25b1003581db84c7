#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "motionhost/calc.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The uniform cubic B-spline basis at s in [0, 1] over four control values.
double basis(double p0, double p1, double p2, double p3, double s) {
    const double u = 1 - s;
    return (u * u * u * p0 + (3 * s * s * s - 6 * s * s + 4) * p1 + (-3 * s * s * s + 3 * s * s + 3 * s + 1) * p2 +
            s * s * s * p3) /
           6;
}

// Control polygon with the ends tripled.
std::vector<double> tripled(const std::vector<double>& p) {
    std::vector<double> c{p.front(), p.front()};
    c.insert(c.end(), p.begin(), p.end());
    c.push_back(p.back());
    c.push_back(p.back());
    return c;
}

// The spline point j (0-based, span j / m, step j % m + 1) evaluated directly.
double bspline_at(const std::vector<double>& ctrl, uint32_t m, uint32_t j) {
    const uint32_t i = j / m;
    const double s = static_cast<double>(j % m + 1) / m;
    return basis(ctrl[i], ctrl[i + 1], ctrl[i + 2], ctrl[i + 3], s);
}

const std::vector<double> kPx{0, 1000, 2500, 2000, 4000, 5200, 6000};
const std::vector<double> kPy{0, 800, -300, 1500, 1700, 400, 900};

TEST(BSpline, FloatingPointFormFollowsTheBasis) {
    const uint32_t n = static_cast<uint32_t>(kPx.size());
    const uint32_t m = 12;
    const uint32_t total = (n + 1) * m + 1;
    std::vector<double> x(total, -1), y(total, -1);
    int32_t count = 0;
    ASSERT_EQ(QXTOBBSpline3_Calculate(kPx.data(), kPy.data(), n, m, x.data(), y.data(), &count), 0);
    ASSERT_EQ(count, static_cast<int32_t>(total));
    const auto cx = tripled(kPx), cy = tripled(kPy);
    for (uint32_t j = 0; j + 1 < total; ++j) {
        EXPECT_NEAR(x[j], bspline_at(cx, m, j), 1e-7) << j;
        EXPECT_NEAR(y[j], bspline_at(cy, m, j), 1e-7) << j;
    }
    EXPECT_EQ(x[total - 1], kPx.back());
    EXPECT_EQ(y[total - 1], kPy.back());
}

TEST(BSpline, IntegerFormRoundsTheBasisAndSpreadsTheTime) {
    const std::vector<int32_t> px{0, 1000, 2500, 2000};
    const std::vector<int32_t> py{0, 800, -300, 1500};
    const uint32_t n = 4, m = 10, T = 777;
    std::vector<uint32_t> t(60, 0xDEAD);
    std::vector<int32_t> x(60, -1), y(60, -1);
    int32_t count = 0;
    ASSERT_EQ(BSpline3_Calculate(0, 0, px.data(), py.data(), n, m, T, 0, t.data(), x.data(), y.data(), &count), 0);
    ASSERT_EQ(count, 51);
    // The same spline in floating point, rounded as the tables round (half added, truncated).
    const std::vector<double> fx{0, 1000, 2500, 2000}, fy{0, 800, -300, 1500};
    std::vector<double> qx(51), qy(51);
    int32_t qcount = 0;
    ASSERT_EQ(QXTOBBSpline3_Calculate(fx.data(), fy.data(), n, m, qx.data(), qy.data(), &qcount), 0);
    ASSERT_EQ(qcount, 51);
    for (uint32_t j = 0; j < 50; ++j) {
        EXPECT_EQ(x[j], static_cast<int32_t>(qx[j] + 0.5)) << j;
        EXPECT_EQ(y[j], static_cast<int32_t>(qy[j] + 0.5)) << j;
        EXPECT_EQ(t[j], static_cast<uint32_t>(static_cast<double>(T) * j / 50 + 0.5)) << j;
    }
    // The first point is one step into the first span; the last is the last control point.
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(x[0], static_cast<int32_t>(1000.0 * 0.001 / 6 + 0.5));
    EXPECT_EQ(x[50], 2000);
    EXPECT_EQ(y[50], 1500);
    EXPECT_EQ(t[50], T);
    EXPECT_EQ(x[51], -1);  // nothing past the count
}

TEST(BSpline, EvenCollinearPointsGiveAStraightLineEasedAtTheEnds) {
    const std::vector<double> px{0, 100, 200, 300, 400, 500}, py{0, 50, 100, 150, 200, 250};
    const uint32_t n = 6, m = 8;
    std::vector<double> x((n + 1) * m + 1), y((n + 1) * m + 1);
    int32_t count = 0;
    ASSERT_EQ(QXTOBBSpline3_Calculate(px.data(), py.data(), n, m, x.data(), y.data(), &count), 0);
    for (int32_t j = 0; j < count; ++j) EXPECT_NEAR(y[j], x[j] / 2, 1e-9);
    const double first_step = x[1] - x[0];
    const double middle_step = x[count / 2 + 1] - x[count / 2];
    const double last_step = x[count - 1] - x[count - 2];
    EXPECT_LT(first_step, middle_step / 4);
    EXPECT_LT(last_step, middle_step / 4);
    EXPECT_NEAR(middle_step, 100.0 / m, 1e-9);
}

// ---- Clamped interpolating spline ----------------------------------------------------------

// A cubic with integer values at multiples of 10: the clamped spline with its end slopes must
// reproduce it.
double cubic(double x) { return x * x * x / 1000 - 2 * x * x / 10 + 3 * x + 7; }
double cubic_slope(double x) { return 3 * x * x / 1000 - 4 * x / 10 + 3; }

// The tables round by adding one half and truncating toward zero (so -56 becomes -55); near
// a step of that rounding the single-precision value may land on either side.
testing::AssertionResult rounds_half_up(int32_t actual, double exact) {
    const double r = exact + 0.5;
    const int32_t lo = static_cast<int32_t>(r - 0.01), hi = static_cast<int32_t>(r + 0.01);
    if (actual == lo || actual == hi) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not " << exact << " rounded half up";
}

// The clamped spline through the cubic's values at px, 5 points an interval over 1000 ms, with
// the cubic's slopes at the first and the last point.
struct CubicTable {
    static constexpr uint32_t kSteps = 5, kTotalMs = 1000;
    uint16_t status = 0xEEEE;
    int32_t count = -1;
    uint32_t points = 0;  // the table's length: (n - 1) * 5 + 1
    std::vector<uint32_t> t;
    std::vector<int32_t> x, y;
};
CubicTable cubic_table(const std::vector<int32_t>& px) {
    std::vector<int32_t> py;
    for (int32_t v : px) py.push_back(static_cast<int32_t>(cubic(v)));
    const auto n = static_cast<uint32_t>(px.size());
    CubicTable c;
    c.points = (n - 1) * CubicTable::kSteps + 1;
    c.t.assign(c.points, 0);
    c.x.assign(c.points, 0);
    c.y.assign(c.points, 0);
    c.status = Spline3_Calculate(0, 0, px.data(), py.data(), n, CubicTable::kSteps, cubic_slope(px.front()),
                                 cubic_slope(px.back()), CubicTable::kTotalMs, 0, c.t.data(), c.x.data(), c.y.data(),
                                 &c.count);
    return c;
}

TEST(Spline3, ReproducesACubicPolynomial) {
    const CubicTable c = cubic_table({0, 30, 70, 100, 150, 200});
    ASSERT_EQ(c.status, 0);
    const uint32_t total = c.points, T = CubicTable::kTotalMs;
    ASSERT_EQ(c.count, static_cast<int32_t>(total));
    for (uint32_t j = 0; j < total; ++j) {
        EXPECT_TRUE(rounds_half_up(c.y[j], cubic(c.x[j]))) << j;
        EXPECT_EQ(c.t[j], static_cast<uint32_t>(static_cast<double>(T) * j / (total - 1) + 0.5));
    }
    // x steps evenly through each interval.
    EXPECT_EQ(c.x[1], 6);
    EXPECT_EQ(c.x[5], 30);
    EXPECT_EQ(c.x[6], 38);
    EXPECT_EQ(c.x[total - 1], 200);
    EXPECT_EQ(c.t[total - 1], T);
}

// x may run down as well as up: the same cubic through the points taken from the right, the
// samples stepping down from 200 (190, 180, ... in the first interval of width -50).
TEST(Spline3, FallingXReproducesTheCubicWalkedBackwards) {
    const CubicTable c = cubic_table({200, 150, 100, 70, 30, 0});
    ASSERT_EQ(c.status, 0);
    const uint32_t total = c.points;
    ASSERT_EQ(c.count, static_cast<int32_t>(total));
    const int32_t first_x[] = {200, 190, 180, 170, 160, 150, 140};
    for (size_t j = 0; j < std::size(first_x); ++j) EXPECT_EQ(c.x[j], first_x[j]) << j;
    EXPECT_EQ(c.x[11], 94);                      // 100 - 30 / 5
    EXPECT_TRUE(rounds_half_up(c.y[1], 216.0));  // 190^3/1000 - 2 * 190^2/10 + 3 * 190 + 7
    for (uint32_t j = 0; j < total; ++j) EXPECT_TRUE(rounds_half_up(c.y[j], cubic(c.x[j]))) << j;
    EXPECT_EQ(c.x[total - 1], 0);
    EXPECT_EQ(c.y[total - 1], 7);
    EXPECT_EQ(c.t[total - 1], CubicTable::kTotalMs);
}

TEST(Spline3, CountsAndTheOtherExportName) {
    const std::vector<int32_t> px{0, 100, 300}, py{0, 50, -20};
    std::vector<uint32_t> t(16), t2(16);
    std::vector<int32_t> x(16), y(16), x2(16), y2(16);
    int32_t count = 0, count2 = 0;
    ASSERT_EQ(
        Spline3_Calculate(0, 0, px.data(), py.data(), 3, 5, 0.5, -0.5, 100, 0, t.data(), x.data(), y.data(), &count),
        0);
    EXPECT_EQ(count, 11);
    ASSERT_EQ(QXTOBSpline3_Calculate(0, 0, px.data(), py.data(), 3, 5, 0.5, -0.5, 100, 0, t2.data(), x2.data(),
                                     y2.data(), &count2),
              0);
    EXPECT_EQ(count2, count);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
    EXPECT_EQ(t2, t);
}

TEST(Spline3Extern, TimedByDistanceAtTheSpeed) {
    const std::vector<int32_t> px{0, 1000, 2000, 3000}, py{0, 500, 0, -500};
    const uint32_t n = 4, m = 10;
    const uint32_t total = (n - 1) * m + 2;
    std::vector<int32_t> t(total + 1, -1), x(total + 1, -1), y(total + 1, -1);
    int32_t count = 0;
    const double speed = 20000;  // pulses per second
    ASSERT_EQ(Spline3_Calculate_Extern(0, 0, px.data(), py.data(), n, m, 0.0, 0.0, speed, t.data(), x.data(), y.data(),
                                       &count),
              0);
    ASSERT_EQ(count, static_cast<int32_t>(total));
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(y[0], 0);
    for (uint32_t j = 1; j < total; ++j) {
        const double d = std::hypot(x[j] - x[j - 1], y[j] - y[j - 1]);
        const int32_t dt = std::max(1, static_cast<int32_t>(d / speed * 1000 + 0.5));
        EXPECT_EQ(t[j] - t[j - 1], dt) << j;
    }
    EXPECT_EQ(x[total - 1], 3000);
    EXPECT_EQ(y[total - 1], -500);
    EXPECT_EQ(x[total], -1);
}

// Falling x on the line y = 2x (no bending, so every value is exact): the start, then
// (300, 600), (250, 500), ... each timed by its distance at 1000 pulses/s.
TEST(Spline3Extern, FallingXIsTimedLikeRisingX) {
    const std::vector<int32_t> px{300, 200, 100}, py{600, 400, 200};
    std::vector<int32_t> t(7, -1), x(7, -1), y(7, -1);
    int32_t count = 0;
    ASSERT_EQ(Spline3_Calculate_Extern(0, 0, px.data(), py.data(), 3, 2, 2.0, 2.0, 1000, t.data(), x.data(), y.data(),
                                       &count),
              0);
    ASSERT_EQ(count, 6);
    // sqrt(300^2 + 600^2) = 670.8 ms, then sqrt(50^2 + 100^2) = 111.8 ms a step.
    EXPECT_EQ(t, (std::vector<int32_t>{0, 671, 783, 895, 1007, 1119, -1}));
    EXPECT_EQ(x, (std::vector<int32_t>{0, 300, 250, 200, 150, 100, -1}));
    EXPECT_EQ(y, (std::vector<int32_t>{0, 600, 500, 400, 300, 200, -1}));
}

TEST(Spline3Extern, ClosePointsStillAdvanceOneMillisecond) {
    const std::vector<int32_t> px{0, 10, 20}, py{0, 3, 0};
    std::vector<int32_t> t(40), x(40), y(40);
    int32_t count = 0;
    ASSERT_EQ(Spline3_Calculate_Extern(0, 0, px.data(), py.data(), 3, 10, 0.0, 0.0, 1e6, t.data(), x.data(), y.data(),
                                       &count),
              0);
    ASSERT_EQ(count, 22);
    for (int32_t j = 1; j < count; ++j) EXPECT_EQ(t[j], j);
}

TEST(Spline3Extern, NoStepsGivesTheStartAndTheEnd) {
    const std::vector<int32_t> px{0, 100, 300}, py{0, 50, 400};
    std::vector<int32_t> t(4, -1), x(4, -1), y(4, -1);
    int32_t count = 0;
    ASSERT_EQ(Spline3_Calculate_Extern(0, 0, px.data(), py.data(), 3, 0, 0.0, 0.0, 1000, t.data(), x.data(), y.data(),
                                       &count),
              0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(x[1], 300);
    EXPECT_EQ(y[1], 400);
    EXPECT_EQ(t[1], 500);  // 500 pulses at 1000 pulses/s
    EXPECT_EQ(t[2], -1);
}

}  // namespace MH_TEST_UNIT
}  // namespace

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BSpline, FloatingPointFormLogsEveryCall) {
    const std::string log = mh::test::drive_c() + "/TOBDebugLog.txt";
    std::remove(log.c_str());
    const double p[4] = {0, 1, 2, 3};
    double x[64], y[64];
    int32_t count = 0;
    ASSERT_EQ(QXTOBBSpline3_Calculate(p, p, 4, 5, x, y, &count), 0);
    ASSERT_EQ(QXTOBBSpline3_Calculate(p, p, 2, 5, x, y, &count), 2);
    const std::string text = read_all(log);
    const std::string line = "src\\tobxxx,L:16483,1\r\n";
    // Two lines, each a time stamp and the same text.
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(line, first + line.size()), std::string::npos) << text;
    EXPECT_EQ(text.size() % (first + line.size()), 0u);
}

}  // namespace MH_TEST_UNIT
}  // namespace

// ---- Counts no table can take ---------------------------------------------------------------

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

enum class SplineExport { kBSpline, kQxtobBSpline, kSpline, kQxtobSpline, kSplineExtern };

// Strictly rising control points, more than any accepted count reads.
struct ControlPoints {
    std::vector<int32_t> x, y;
    std::vector<double> fx, fy;
    ControlPoints() {
        for (int32_t i = 0; i < 20000; ++i) {
            x.push_back(i * 10);
            y.push_back((i * 7) % 50);
            fx.push_back(x.back());
            fy.push_back(y.back());
        }
    }
};

// Output tables one entry longer than the largest table, filled with a marker.
constexpr int32_t kMark = -123456789;
struct SplineOutputs {
    std::vector<uint32_t> t = std::vector<uint32_t>(MH_CALC_SPLINE_TABLE_MAX + 1, 0xDEADBEEFu);
    std::vector<int32_t> st = std::vector<int32_t>(MH_CALC_SPLINE_TABLE_MAX + 1, kMark);
    std::vector<int32_t> x = std::vector<int32_t>(MH_CALC_SPLINE_TABLE_MAX + 1, kMark);
    std::vector<int32_t> y = std::vector<int32_t>(MH_CALC_SPLINE_TABLE_MAX + 1, kMark);
    std::vector<double> fx = std::vector<double>(MH_CALC_SPLINE_TABLE_MAX + 1, -7.0);
    std::vector<double> fy = std::vector<double>(MH_CALC_SPLINE_TABLE_MAX + 1, -7.0);
    int32_t count = kMark;

    bool untouched() const { return untouched_up_to(t.size()); }
    // The count and the first `n` entries of every table: each calculator writes its tables
    // from entry 0 on, so a call that wrote anything shows there.
    bool untouched_up_to(size_t n) const {
        if (count != kMark) return false;
        for (size_t i = 0; i < n && i < t.size(); ++i) {
            if (t[i] != 0xDEADBEEFu || st[i] != kMark || x[i] != kMark || y[i] != kMark || fx[i] != -7.0 ||
                fy[i] != -7.0)
                return false;
        }
        return true;
    }
};

uint16_t calculate(SplineExport e, const ControlPoints& p, uint32_t n, uint32_t steps, SplineOutputs& o) {
    switch (e) {
        case SplineExport::kBSpline:
            return BSpline3_Calculate(0, 0, p.x.data(), p.y.data(), n, steps, 1000, 0, o.t.data(), o.x.data(),
                                      o.y.data(), &o.count);
        case SplineExport::kQxtobBSpline:
            return QXTOBBSpline3_Calculate(p.fx.data(), p.fy.data(), n, steps, o.fx.data(), o.fy.data(), &o.count);
        case SplineExport::kSpline:
            return Spline3_Calculate(0, 0, p.x.data(), p.y.data(), n, steps, 0.0, 0.0, 1000, 0, o.t.data(), o.x.data(),
                                     o.y.data(), &o.count);
        case SplineExport::kQxtobSpline:
            return QXTOBSpline3_Calculate(0, 0, p.x.data(), p.y.data(), n, steps, 0.0, 0.0, 1000, 0, o.t.data(),
                                          o.x.data(), o.y.data(), &o.count);
        case SplineExport::kSplineExtern:
            return Spline3_Calculate_Extern(0, 0, p.x.data(), p.y.data(), n, steps, 0.0, 0.0, 1e6, o.st.data(),
                                            o.x.data(), o.y.data(), &o.count);
    }
    return 0xFFFF;
}

struct CountCase {
    const char* name;
    SplineExport e;
    uint32_t n;
    uint32_t steps;
};

constexpr uint32_t kI32Max = 0x7FFFFFFFu;
constexpr uint32_t kU32Max = 0xFFFFFFFFu;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each refused before anything is computed or written: 2, every table and the count as they were.
TEST(SplineCounts, HostileCountsAreRefusedWithNothingWritten) {
    using enum SplineExport;
    const CountCase cases[] = {
        // B-spline: (n + 1) * steps + 1 points from 1 to 696 control points.
        {"bspline n 0", kBSpline, 0, 10},
        {"bspline n 697", kBSpline, 697, 1},
        {"bspline n 2^31-1", kBSpline, kI32Max, 1},
        {"bspline n 2^32-1", kBSpline, kU32Max, 1},
        {"bspline 2^24 + 1 points", kBSpline, 7, 0x200000u},
        {"bspline 2^24 + 1 points from 1 point", kBSpline, 1, 0x800000u},
        {"bspline steps 2^31-1", kBSpline, 1, kI32Max},
        {"bspline steps 2^32-1", kBSpline, 696, kU32Max},
        {"bspline product wrapping to a small table", kBSpline, 1, 0x80000000u},
        // Floating-point B-spline: from 3 points, no fixed control array.
        {"qxtob bspline n 0", kQxtobBSpline, 0, 10},
        {"qxtob bspline 2^24 + 1 points", kQxtobBSpline, 3, 0x400000u},
        {"qxtob bspline n 2^31-1", kQxtobBSpline, kI32Max, 1},
        {"qxtob bspline n 2^32-1 without steps", kQxtobBSpline, kU32Max, 0},
        {"qxtob bspline 2^24 + 1 points without steps", kQxtobBSpline, 0xFFFFFFu, 0},
        {"qxtob bspline steps 2^31-1", kQxtobBSpline, 3, kI32Max},
        {"qxtob bspline steps 2^32-1", kQxtobBSpline, 3, kU32Max},
        // Interpolating spline: (n - 1) * steps + 1 points from 3 to 1001 points.
        {"spline n 0", kSpline, 0, 10},
        {"spline n 1002", kSpline, 1002, 1},
        {"spline n 2^31-1", kSpline, kI32Max, 1},
        {"spline n 2^32-1", kSpline, kU32Max, 1},
        {"spline 2^24 + 1 points", kSpline, 3, 0x800000u},
        {"spline steps 2^31-1", kSpline, 3, kI32Max},
        {"spline steps 2^32-1", kSpline, 1001, kU32Max},
        {"qxtob spline n 0", kQxtobSpline, 0, 10},
        {"qxtob spline n 1002", kQxtobSpline, 1002, 1},
        {"qxtob spline 2^24 + 1 points", kQxtobSpline, 3, 0x800000u},
        {"qxtob spline steps 2^31-1", kQxtobSpline, 3, kI32Max},
        {"qxtob spline n 2^32-1", kQxtobSpline, kU32Max, kU32Max},
        // Speed-timed spline: (n - 1) * steps + 2 points.
        {"extern n 0", kSplineExtern, 0, 10},
        {"extern n 1002", kSplineExtern, 1002, 1},
        {"extern n 2^32-1", kSplineExtern, kU32Max, 1},
        {"extern 2^24 + 1 points", kSplineExtern, 6, 3355443},
        {"extern steps 2^31-1", kSplineExtern, 3, kI32Max},
        {"extern steps 2^32-1", kSplineExtern, 1001, kU32Max},
    };
    const ControlPoints points;
    // One set of tables for all the cases, looked at whole once at the end.
    SplineOutputs o;
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calculate(c.e, points, c.n, c.steps, o), 2);
        EXPECT_TRUE(o.untouched_up_to(64));
        if (!o.untouched_up_to(64)) o = SplineOutputs();
    }
    EXPECT_TRUE(o.untouched());
}

// Points of the table a case asks for: (n + 1) spans or (n - 1) intervals of `steps` points,
// the last point, and the start entry of the speed-timed spline.
int64_t table_points(const CountCase& c) {
    const int64_t steps = c.steps;
    switch (c.e) {
        case SplineExport::kBSpline:
        case SplineExport::kQxtobBSpline: return (int64_t{c.n} + 1) * steps + 1;
        case SplineExport::kSpline:
        case SplineExport::kQxtobSpline: return (int64_t{c.n} - 1) * steps + 1;
        case SplineExport::kSplineExtern: return (int64_t{c.n} - 1) * steps + 2;
    }
    return 0;
}

// Tables up to exactly MH_CALC_SPLINE_TABLE_MAX points are made, ending on the last point.
TEST(SplineCounts, TheLargestTableIsStillMade) {
    using enum SplineExport;
    // Shorter tables first: they share one set of outputs, and each case checks the entry past
    // its own table, which no earlier case may have written.
    const CountCase cases[] = {
        {"qxtob bspline 19998 points without steps", kQxtobBSpline, 19998, 0},
        // A table sized for the counts, longer than any card's trajectory table.
        {"bspline 5 x 5000 + 1", kBSpline, 4, 5000},
        {"bspline 7 x 2396745 + 1", kBSpline, 6, 2396745},
        {"qxtob bspline 7 x 2396745 + 1", kQxtobBSpline, 6, 2396745},
        {"spline 7 x 2396745 + 1", kSpline, 8, 2396745},
        {"qxtob spline 7 x 2396745 + 1", kQxtobSpline, 8, 2396745},
        {"extern 2 x 8388607 + 2", kSplineExtern, 3, 8388607},
    };
    const ControlPoints points;
    SplineOutputs o;
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(calculate(c.e, points, c.n, c.steps, o), 0);
        const auto want = static_cast<int32_t>(table_points(c));
        ASSERT_EQ(o.count, want);
        const size_t last = static_cast<size_t>(want - 1);
        if (c.e == kQxtobBSpline) {
            EXPECT_EQ(o.fx[last], points.fx[c.n - 1]);
            EXPECT_EQ(o.fy[last], points.fy[c.n - 1]);
            EXPECT_EQ(o.fx[last + 1], -7.0);
        } else {
            EXPECT_EQ(o.x[last], points.x[c.n - 1]);
            EXPECT_EQ(o.y[last], points.y[c.n - 1]);
            EXPECT_EQ(o.x[last + 1], kMark);
        }
        if (c.e == kBSpline || c.e == kSpline || c.e == kQxtobSpline) {
            EXPECT_EQ(o.t[last], 1000u);
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
