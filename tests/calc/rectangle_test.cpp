// Rectangle paths: the meander and axis-parallel spiral of worked examples, the rotated spiral
// against a direct evaluation of its construction, and the cases that give one segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/rectangle.h"

using mh::calc::Point2;
using mh::calc::RectangleResult;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

std::vector<Point2> path(Point2 S, Point2 M, Point2 T, int32_t count, uint16_t mode, RectangleResult* r = nullptr) {
    std::vector<Point2> out;
    const RectangleResult got = mh::calc::rectangle_path(S, M, T, count, mode, [&](Point2 p) {
        out.push_back(p);
        return true;
    });
    if (r != nullptr) *r = got;
    return out;
}

void expect_points(const std::vector<Point2>& got, const std::vector<Point2>& want, double tol = 1e-12) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << i;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(RectanglePath, MeanderOfThreePasses) {
    expect_points(path({0, 0}, {10, 0}, {10, 4}, 3, 0), {{10, 0}, {10, 2}, {0, 2}, {0, 4}, {10, 4}});
}

TEST(RectanglePath, AxisParallelSpiralEndsWithAZeroLengthSegment) {
    const double p = 10.0 / 3.0;
    expect_points(path({0, 0}, {0, 5}, {10, 10}, 2, 1),
                  {{0, 10}, {10, 10}, {10, 0}, {p, 0}, {p, 2 * p}, {2 * p, 2 * p}, {2 * p, p}, {2 * p, p}});
}

TEST(RectanglePath, HalfAUnitAcrossCountsAsVertical) {
    // |Mx - Sx| = 0.5 truncates to 0: the first side runs along y.
    const auto got = path({0, 0}, {0.5, 5}, {10, 10}, 2, 0);
    expect_points(got, {{0, 10}, {10, 10}, {10, 0}});
}

TEST(RectanglePath, OneSegmentCases) {
    struct Case {
        const char* name;
        Point2 M, T;
        int32_t count;
    } cases[] = {
        {"count 1", {10, 0}, {10, 4}, 1},
        {"mark point within 0.003 of the start", {0.003, 0.0}, {10, 4}, 3},
        {"target at the start", {10, 0}, {0.001, 0.001}, 3},
    };
    for (const Case& c : cases) {
        RectangleResult r;
        EXPECT_TRUE(path({0, 0}, c.M, c.T, c.count, 0, &r).empty()) << c.name;
        EXPECT_EQ(r, RectangleResult::kSingle) << c.name;
    }
    RectangleResult r;
    EXPECT_TRUE(path({0, 0}, {10, 0}, {10, 4}, 3, 2, &r).empty());
    EXPECT_EQ(r, RectangleResult::kBadMode);
}

TEST(RectanglePath, SinkStopsThePath) {
    int n = 0;
    const auto r = mh::calc::rectangle_path({0, 0}, {10, 0}, {10, 4}, 1000000, 0, [&](Point2) { return ++n < 3; });
    EXPECT_EQ(r, RectangleResult::kStopped);
    EXPECT_EQ(n, 3);
}

// The rotated spiral evaluated straight from its construction: corner F, the two centre lines,
// the corner bisector, and for each loop the four reflected points.
// The rotated spiral evaluated straight from its construction. The direction of the second side
// is turned into the spiral's turn unless that side runs straight along y (T.x equal to F.x),
// which takes a quarter or three quarters of a turn as it is.
std::vector<Point2> rotated_construction(Point2 S, Point2 M, Point2 T, int32_t count, Point2* first_corner) {
    const double pi = 3.1415926;
    const double k = (M.y - S.y) / (M.x - S.x), th = std::atan(k);
    const double v = (S.y - k * S.x + k * T.x - T.y) / std::sqrt(k * k + 1);
    const Point2 F{T.x - v * std::sin(th), T.y + v * std::cos(th)};
    *first_corner = F;
    const double k2 = -1 / k;
    const double c1 = (T.y + F.y) / 2 - k * (T.x + F.x) / 2, c2 = (F.y + S.y) / 2 - k2 * (F.x + S.x) / 2;
    auto turn = [&](double a, bool above) { return above ? (a < 0 ? a + 2 * pi : a + pi) : (a < 0 ? a + pi : a); };
    const double phi2 =
        T.x == F.x ? (T.y > F.y ? 1.5707963 : 4.7123889) : turn(std::atan((T.y - F.y) / (T.x - F.x)), F.y > T.y);
    const double O = std::tan((turn(th, F.y > S.y) + phi2) / 2);
    auto refl = [](Point2 p, double m, double c) {
        const double d = (m * p.x - p.y + c) / (m * m + 1);
        return Point2{p.x - 2 * m * d, p.y + 2 * d};
    };
    const double R = std::fabs(std::trunc(v));
    const double A = std::fabs(std::trunc(std::hypot(F.x - S.x, F.y - S.y)));
    EXPECT_GT(A, 0);
    EXPECT_GT(R, 0);
    std::vector<Point2> want;
    double U = R;
    for (int i = 0; i < count; ++i) {
        const bool along = A > R;
        const double h = (along ? R : A) / (count - 0.5) * 0.5, g = i * h;
        const Point2 to = along ? T : S;
        const double L = along ? R : A, m = along ? k : k2;
        const Point2 Q{F.x + (to.x - F.x) * g / L, F.y + (to.y - F.y) * g / L};
        Point2 P1;
        P1.x = ((F.y - O * F.x) - (Q.y - m * Q.x)) / (m - O);
        P1.y = m * P1.x + (Q.y - m * Q.x);
        const Point2 P2 = refl(P1, k, c1), P3 = refl(P2, k2, c2), P3r = refl(P3, k, c1);
        const Point2 P4{P3.x + (P3r.x - P3.x) * (U - h) / U, P3.y + (P3r.y - P3.y) * (U - h) / U};
        want.insert(want.end(), {P1, P2, P3, P4});
        U -= i == 0 ? h : 2 * h;
    }
    return want;
}

TEST(RectanglePath, RotatedSpiralMatchesItsConstruction) {
    const Point2 S{1, 2}, M{11, 7}, T{4, 14};
    Point2 F;
    const auto want = rotated_construction(S, M, T, 3, &F);
    const auto got = path(S, M, T, 3, 1);
    expect_points(got, want, 1e-9);
    EXPECT_NEAR(got[0].x, F.x, 1e-9);  // the first loop starts at F
    EXPECT_NEAR(got[0].y, F.y, 1e-9);
}

// A first side so flat that the foot of T keeps T's x: the second side runs straight down along
// y, and its direction is three quarters of a turn as it is. Turned once more, the corner
// diagonal would lean the other way and the second loop would start outside the rectangle.
TEST(RectanglePath, RotatedSpiralWithASecondSideAlongY) {
    const Point2 S{0, 0}, M{1e9, 1}, T{1e9, -5};
    Point2 F;
    const auto want = rotated_construction(S, M, T, 2, &F);
    ASSERT_EQ(F.x, T.x);
    ASSERT_GT(F.y, T.y);
    const auto got = path(S, M, T, 2, 1);
    expect_points(got, want, 1e-3);
    ASSERT_EQ(got.size(), 8u);
    EXPECT_LT(got[4].x, T.x);  // the second loop's first corner lies inside
}

TEST(RectanglePath, RotatedSpiralBelowOneUnitIsRefused) {
    RectangleResult r;
    EXPECT_TRUE(path({0, 0}, {10, 5}, {9.9, 5.6}, 3, 1, &r).empty());
    EXPECT_EQ(r, RectangleResult::kUndefined);
}
}  // namespace MH_TEST_UNIT
}  // namespace
