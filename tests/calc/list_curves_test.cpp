// The B-spline by forward differences against a direct evaluation of the uniform cubic basis,
// and the helix arcs of worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/list_curves.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

struct P {
    double x, y;
};

std::vector<P> bspline(const std::vector<double>& x, const std::vector<double>& y, uint32_t insert) {
    std::vector<double> x3(x.size() + 4), y3(y.size() + 4);
    std::vector<P> out;
    mh::calc::bspline_points(static_cast<uint32_t>(x.size()), x.data(), y.data(), insert, x3.data(), y3.data(),
                             [&](double px, double py) {
                                 out.push_back({px, py});
                                 return true;
                             });
    return out;
}

// B(t) = ((1-t)^3 P0 + (3t^3 - 6t^2 + 4) P1 + (-3t^3 + 3t^2 + 3t + 1) P2 + t^3 P3) / 6.
double basis(const double* p, double t) {
    const double u = 1 - t;
    return (u * u * u * p[0] + (3 * t * t * t - 6 * t * t + 4) * p[1] +
            (-3 * t * t * t + 3 * t * t + 3 * t + 1) * p[2] + t * t * t * p[3]) /
           6;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(ListCurves, BsplineMatchesTheBasis) {
    const std::vector<double> x{0, 10, 20}, y{0, 5, -3};
    const auto got = bspline(x, y, 10);
    ASSERT_EQ(got.size(), 40u);  // 4 windows of 10; the export adds the last point (41)
    const double xs[] = {0, 0, 0, 10, 20, 20, 20}, ys[] = {0, 0, 0, 5, -3, -3, -3};
    for (int j = 0; j < 4; ++j)
        for (int s = 1; s <= 10; ++s) {
            const P& p = got[static_cast<size_t>(j * 10 + s - 1)];
            EXPECT_NEAR(p.x, basis(xs + j, s / 10.0), 1e-9) << j << "," << s;
            EXPECT_NEAR(p.y, basis(ys + j, s / 10.0), 1e-9) << j << "," << s;
        }
    EXPECT_NEAR(got.back().x, 20, 1e-9);
    EXPECT_TRUE(bspline(x, y, 0).empty());
    EXPECT_TRUE(bspline({0, 1}, {0, 1}, 10).empty());
}

TEST(ListCurves, HelixArcs) {
    struct Arc {
        std::vector<double> target;
        double cx, cy;
    };
    auto arcs = [](std::vector<double> s, std::vector<double> t, int32_t circle) {
        std::vector<Arc> out;
        std::vector<double> point(s.size());
        mh::calc::helix_arcs(static_cast<uint16_t>(s.size()), s.data(), t.data(), circle, point.data(),
                             [&](const double* p, const double* c) {
                                 out.push_back({std::vector<double>(p, p + s.size()), c[0], c[1]});
                                 return true;
                             });
        return out;
    };
    const auto two = arcs({0, 0, 0}, {10, 0, 4}, 2);
    ASSERT_EQ(two.size(), 3u);
    const double want[3][5] = {{5, 0, 4.0 / 3, 2.5, 0}, {-5, 0, 8.0 / 3, 0, 0}, {10, 0, 4, 2.5, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(two[i].target[0], want[i][0], 1e-9);
        EXPECT_NEAR(two[i].target[1], want[i][1], 1e-9);
        EXPECT_NEAR(two[i].target[2], want[i][2], 1e-9);
        EXPECT_NEAR(two[i].cx, want[i][3], 1e-9);
        EXPECT_NEAR(two[i].cy, want[i][4], 1e-9);
    }
    const auto zero = arcs({0, 0}, {0, 6}, 0);
    ASSERT_EQ(zero.size(), 1u);  // one half circle around the midpoint
    EXPECT_NEAR(zero[0].target[1], 6, 1e-6);
    EXPECT_NEAR(zero[0].cy, 3, 1e-6);
}
}  // namespace MH_TEST_UNIT
}  // namespace
