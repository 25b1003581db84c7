// Curves computed on the host against the simulated card: the checks of each curve, the busy
// test, the tables each axis receives, the start of all of them, the failures that end the road,
// and the tables running on the card until they end or are stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "card/table_model.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kBeginPvt = 124;
constexpr uint16_t kTableStart = 128;
constexpr uint16_t kStopNow = 5;
const uint16_t kAxes2[] = {0, 1};
const uint16_t kAxes3[] = {0, 1, 2};

class CurveMoves : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        tables_.attach(firmware());
        // A started table runs the axis by the table's last position (tables are relative to
        // the start of the move).
        tables_.set_mover([this](uint32_t axis, double last, mh::sim::TableForm) {
            axes_->run_to(axis, axes_->position(axis) + last);
        });
        firmware().clear_requests();
    }
    size_t count_of(uint16_t id) {
        size_t n = 0;
        for (const auto& r : requests()) n += r.command == id ? 1 : 0;
        return n;
    }
    std::vector<uint8_t> start_axes() {
        for (const auto& r : requests())
            if (r.command == kTableStart && r.bytes.size() > 6u + r.bytes[6])
                return {r.bytes.begin() + 6, r.bytes.begin() + 7 + r.bytes[6]};
        return {};
    }
    std::vector<int32_t> positions(uint32_t axis) {
        std::vector<int32_t> out;
        for (const auto& p : tables_.table(axis).points) out.push_back(static_cast<int32_t>(p.position));
        return out;
    }
    std::vector<int32_t> times(uint32_t axis) {
        std::vector<int32_t> out;
        for (const auto& p : tables_.table(axis).points) out.push_back(p.time);
        return out;
    }
    // Every axis of the lists idle now.
    void idle() {
        for (uint16_t a = 0; a < 3; ++a) settle(a);
    }
    // Waits (bounded) until a started table has run the axis to its end.
    void settle_after_run(uint16_t axis) {
        for (int i = 0; i < 5000 && axes_->moving(axis); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        axes_->publish();
    }
    // Keeps the axis busy at the start of whatever it runs next, until released.
    void keep_busy(uint16_t axis) {
        axes_->hold(axis, true);
        axes_->run_to(axis, axes_->position(axis) + 1);
        axes_->publish();
    }

    mh::sim::TableModel tables_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The arc's own checks: the end on the circle (in 64 bits), both ramps inside the total time, a
// resolution of at least 0.001 degrees, axes that fit their bytes (before the busy test); nothing
// reaches the card when one fails.
TEST_F(CurveMoves, ArcChecksBeforeTheCard) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t end[2], centre[2];
        uint32_t total, acc;
        double resolution;
        uint16_t status;
        const uint16_t* axes = kAxes2;
    };
    const uint16_t beyond_byte[] = {1, 300};  // the tables and their start carry axes in bytes
    const Case cases[] = {
        {"end on the circle", {100, 0}, {50, 0}, 1000, 100, 1.0, 0},
        {"end off the circle", {100, 1}, {50, 0}, 1000, 100, 1.0, 2},
        {"products beyond 32 bits", {131072, 0}, {49152, 0}, 1000, 100, 1.0, 2},
        {"ramps longer than the move", {100, 0}, {50, 0}, 100, 51, 1.0, 2},
        {"ramps just inside", {100, 0}, {50, 0}, 102, 51, 1.0, 0},
        {"ramps of half the u32 range", {100, 0}, {50, 0}, 0xFFFFFFFFu, 0x80000000u, 1.0, 2},
        {"resolution below 0.001", {100, 0}, {50, 0}, 1000, 100, 0.0009, 2},
        {"resolution not a number", {100, 0}, {50, 0}, 1000, 100, nan, 2},
        {"axis beyond its byte", {100, 0}, {50, 0}, 1000, 100, 1.0, 2, beyond_byte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        idle();
        firmware().clear_requests();
        EXPECT_EQ(kar_arc_move(kCard, c.axes, c.end, c.centre, 1, c.total, c.acc, c.resolution), c.status);
        EXPECT_EQ(count_of(kTableStart), c.status == 0 ? 1u : 0u);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
        }
    }
    const int32_t end[] = {100, 0}, centre[] = {50, 0};
    EXPECT_EQ(kar_arc_move(16, kAxes2, end, centre, 1, 1000, 100, 1.0), 9);
    EXPECT_EQ(kar_arc_move(kCard, nullptr, end, centre, 1, 1000, 100, 1.0), 2);
    EXPECT_EQ(kar_helix_move(kCard, kAxes2, end, centre, 1, 0, nan, 1000, 100, 1.0), 2);
    EXPECT_EQ(kar_helix_move(kCard, kAxes2, end, nullptr, 1, 0, 1.0, 1000, 100, 1.0), 2);
}

// A half circle: each axis gets the calculator's table as a complete table, then one start of
// both; the last point is the end.
TEST_F(CurveMoves, ArcLoadsATablePerAxisAndStartsBoth) {
    const int32_t end[] = {100, 0}, centre[] = {50, 0};
    ASSERT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 0);
    const auto t0 = tables_.table(0);
    const auto t1 = tables_.table(1);
    EXPECT_EQ(t0.kind, kBeginPvt);
    EXPECT_TRUE(t0.complete && t1.complete);
    EXPECT_EQ(t0.vel_begin, 0.0);
    EXPECT_EQ(t0.vel_end, 0.0);
    ASSERT_EQ(t0.points.size(), t1.points.size());
    EXPECT_GE(t0.points.size(), 10u);
    EXPECT_EQ(times(0).front(), 0);
    EXPECT_EQ(positions(0).back(), 100);
    EXPECT_EQ(positions(1).back(), 0);
    EXPECT_EQ(start_axes(), (std::vector<uint8_t>{2, 0, 1}));
    // The start comes after both loads.
    EXPECT_EQ(requests().back().command, kTableStart);
}

// Any axis of the list not idle: 4 and nothing loaded; curves without a busy test load anyway.
TEST_F(CurveMoves, BusyAxesRefuseTheCurvesThatTestThem) {
    keep_busy(1);
    firmware().clear_requests();
    const int32_t end[] = {100, 0}, centre[] = {50, 0}, mid[] = {50, 50}, mid3[] = {50, 50, 0}, end3[] = {100, 0, 0};
    EXPECT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 4);
    EXPECT_EQ(kar_PlaneArc_move(kCard, kAxes2, mid, end, 1000, 100, 1.0), 4);
    EXPECT_EQ(kar_SpaceArc_move(kCard, kAxes3, mid3, end3, 1000, 100, 1.0), 4);
    EXPECT_EQ(kar_Sine_move(kCard, kAxes2, 1000, 10, 500, 1000, 0), 4);
    EXPECT_EQ(kar_cosine_move(kCard, kAxes2, 1000, 10, 500, 1000), 4);
    EXPECT_EQ(count_of(kBeginPvt), 0u);
    EXPECT_EQ(count_of(kTableStart), 0u);

    const int32_t a[] = {100, 0}, b[] = {-100, 0};
    EXPECT_EQ(kar_PlaneEllipse_move(kCard, kAxes2, a, b, 50, 0, 360, 1, 1000, 100, 1.0), 0);
    EXPECT_EQ(count_of(kTableStart), 1u);
}

// A started table keeps its axes busy until it ends; the immediate stop ends it.
TEST_F(CurveMoves, RunningTablesHoldTheAxesUntilStopped) {
    axes_->hold(0, true);
    axes_->hold(1, true);
    const int32_t end[] = {100, 0}, centre[] = {50, 0};
    ASSERT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 0);
    axes_->publish();
    EXPECT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 4);
    firmware().clear_requests();
    ASSERT_EQ(q7216_imd_stop(kCard, 0), 0);
    ASSERT_EQ(q7216_imd_stop(kCard, 1), 0);
    EXPECT_EQ(count_of(kStopNow), 2u);
    axes_->publish();
    EXPECT_EQ(q7216_check_done(kCard, 0), 1);
    EXPECT_EQ(q7216_check_done(kCard, 1), 1);

    // Released, a table runs to its last point.
    axes_->hold(0, false);
    axes_->hold(1, false);
    axes_->set_position(0, 10);
    ASSERT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 0);
    settle_after_run(0);
    EXPECT_EQ(axes_->position(0), 110.0);
}

// Three points: a middle point on the way to the end is a straight two-point move; beyond the
// end, or with the end at the start, there is no arc; a real arc runs in the sense through the
// middle point.
TEST_F(CurveMoves, ThreePointArcs) {
    struct Case {
        const char* name;
        int32_t mid[2], end[2];
        uint16_t status;
        size_t points;  // 0: not checked
    };
    const Case cases[] = {
        {"middle on the segment", {50, 50}, {100, 100}, 0, 2},
        {"middle at the end", {100, 100}, {100, 100}, 0, 2},
        {"middle on the vertical segment", {0, 50}, {0, 100}, 0, 2},
        {"middle beyond the end, vertical", {0, 200}, {0, 100}, 2, 0},
        {"middle beyond the end, slanted", {300, 300}, {100, 100}, 2, 0},
        {"end at the start", {50, 50}, {0, 0}, 2, 0},
        {"centre beyond 32 bits", {1, 1}, {2147483647, 2147483646}, 2, 0},
        {"half circle", {100, 100}, {200, 0}, 0, 0},
        {"middle straight above the start", {0, 100}, {100, 100}, 0, 0},
        {"centre off the pulse grid", {10, 3}, {20, 0}, 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        idle();
        tables_.reset();
        firmware().clear_requests();
        EXPECT_EQ(kar_PlaneArc_move(kCard, kAxes2, c.mid, c.end, 1000, 100, 1.0), c.status);
        if (c.status != 0) {
            EXPECT_EQ(count_of(kBeginPvt), 0u);
            continue;
        }
        if (c.points != 0) {
            EXPECT_EQ(times(0), (std::vector<int32_t>{0, 1000}));
            EXPECT_EQ(positions(0), (std::vector<int32_t>{0, c.end[0]}));
            EXPECT_EQ(positions(1), (std::vector<int32_t>{0, c.end[1]}));
        }
        EXPECT_EQ(positions(0).back(), c.end[0]);
        EXPECT_EQ(positions(1).back(), c.end[1]);
    }
    // The half circle through (100, 100) runs clockwise over the top: every point has y >= 0.
    idle();
    tables_.reset();
    const int32_t mid[] = {100, 100}, end[] = {200, 0};
    ASSERT_EQ(kar_PlaneArc_move(kCard, kAxes2, mid, end, 1000, 100, 1.0), 0);
    const auto y = positions(1);
    for (int32_t v : y) EXPECT_GE(v, 0);
    EXPECT_NEAR(*std::max_element(y.begin(), y.end()), 100, 1);
    // Through (100, -100) it runs the other way, under the axis.
    idle();
    tables_.reset();
    const int32_t below[] = {100, -100};
    ASSERT_EQ(kar_PlaneArc_move(kCard, kAxes2, below, end, 1000, 100, 1.0), 0);
    for (int32_t v : positions(1)) EXPECT_LE(v, 0);
    // The helix form grows the radius over its extra turns and still ends off the start.
    idle();
    tables_.reset();
    ASSERT_EQ(kar_PlaneHelix_move(kCard, kAxes2, mid, end, 10, 1.0, 1000, 100, 1.0), 0);
    EXPECT_GT(tables_.table(0).points.size(), 10u);
    EXPECT_EQ(kar_PlaneHelix_move(16, kAxes2, mid, end, 10, 1.0, 1000, 100, 1.0), 9);
}

// The spline bounds: control points 4..696, table of at most 1024 points, the span products in
// 64 bits, no step count of 0.
TEST_F(CurveMoves, SplineBounds) {
    std::vector<int32_t> x(1100), y(1100);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<int32_t>(10 * i);
        y[i] = static_cast<int32_t>(i % 7);
    }
    struct Case {
        const char* name;
        uint32_t n, steps;
        uint16_t status;
        size_t points;
    };
    const Case bspline[] = {
        {"3 points", 3, 10, 2, 0},
        {"233 steps: 1166 points", 4, 233, 2, 0},
        {"200 steps: 1001 points", 4, 200, 0, 1001},
        {"no step", 10, 0, 2, 0},
        {"697 points", 697, 1, 2, 0},
        {"spans beyond 700", 100, 8, 2, 0},
        {"693 spans", 100, 7, 0, 708},
        {"steps times points wrapping 32 bits", 5, 0x40000000u, 2, 0},
    };
    for (const Case& c : bspline) {
        SCOPED_TRACE(c.name);
        tables_.reset();
        firmware().clear_requests();
        EXPECT_EQ(kar_BSpline3_move(kCard, kAxes2, x.data(), y.data(), c.n, c.steps, 2000, 0), c.status);
        EXPECT_EQ(tables_.table(0).points.size(), c.points);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
        } else {
            EXPECT_EQ(times(0).back(), 2000);
        }
    }
    EXPECT_EQ(kar_BSpline3_move(kCard, kAxes2, x.data(), y.data(), 4, 10, -1, 0), 2);

    const Case spline[] = {
        {"cubic: 3 points", 3, 10, 0, 21},    {"cubic: 2 points", 2, 10, 2, 0}, {"cubic: 1000 spans", 101, 10, 0, 1001},
        {"cubic: 1001 spans", 2, 1001, 2, 0}, {"cubic: no step", 3, 0, 2, 0},
    };
    for (const Case& c : spline) {
        SCOPED_TRACE(c.name);
        tables_.reset();
        EXPECT_EQ(kar_Spline3_move(kCard, kAxes2, x.data(), y.data(), c.n, c.steps, 0, 0.0, 0.0, 1000), c.status);
        EXPECT_EQ(tables_.table(0).points.size(), c.points);
    }
    // The cubic spline takes x running down as well as up; a change of direction gives 2.
    const std::vector<int32_t> down{300, 200, 100}, zigzag{0, 200, 100};
    tables_.reset();
    EXPECT_EQ(kar_Spline3_move(kCard, kAxes2, down.data(), y.data(), 3, 10, 0, 0.0, 0.0, 1000), 0);
    ASSERT_EQ(tables_.table(0).points.size(), 21u);
    EXPECT_EQ(positions(0).front(), 300);
    EXPECT_EQ(positions(0).back(), 100);
    tables_.reset();
    EXPECT_EQ(kar_Spline3_move(kCard, kAxes2, zigzag.data(), y.data(), 3, 10, 0, 0.0, 0.0, 1000), 2);
    EXPECT_TRUE(tables_.table(0).points.empty());
    // Mode 1 takes the B-spline with its own bounds.
    EXPECT_EQ(kar_Spline3_move(kCard, kAxes2, x.data(), y.data(), 3, 10, 1, 0.0, 0.0, 1000), 2);
    tables_.reset();
    EXPECT_EQ(kar_Spline3_move(kCard, kAxes2, x.data(), y.data(), 4, 10, 1, 0.0, 0.0, 1000), 0);
    EXPECT_EQ(tables_.table(1).points.size(), 51u);
}

// End slopes the calculator's single-precision system cannot hold, and slopes so steep that the
// curve leaves the 32-bit positions: 2 with nothing sent. A steep slope that keeps the curve
// inside them still runs. (The speed-timed form takes one point an interval, at the given points.)
TEST_F(CurveMoves, SplineSlopesBeyondTheCalculatorSendNothing) {
    const int32_t x[] = {0, 1000, 2000};
    const int32_t y[] = {0, 500, 0};
    const double xd[] = {0, 1000, 2000};
    const double yd[] = {0, 500, 0};
    struct Case {
        const char* name;
        bool by_speed;
        double start, end;
        uint16_t status;
    };
    const Case cases[] = {
        {"start slope 1e300", false, 1e300, 0.0, 2},
        {"end slope -3.5e38", false, 0.0, -3.5e38, 2},
        {"start slope 1e30: points beyond 32 bits", false, 1e30, 0.0, 2},
        {"steep start slope 1000", false, 1000.0, 0.0, 0},
        {"speed-timed, start slope 3.5e38", true, 3.5e38, 0.0, 2},
        {"speed-timed, end slope -1e300", true, 0.0, -1e300, 2},
        {"speed-timed, end slope 3e38: the moments leave single precision", true, 0.0, 3e38, 2},
        {"speed-timed, steep end slope -1000", true, 0.0, -1000.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables_.reset();
        firmware().clear_requests();
        const uint16_t s = c.by_speed ? kar_Spline3_move_Extern(kCard, kAxes2, xd, yd, 3, 10, c.start, c.end, 1000)
                                      : kar_Spline3_move(kCard, kAxes2, x, y, 3, 10, 0, c.start, c.end, 1000);
        EXPECT_EQ(s, c.status);
        EXPECT_EQ(requests().empty(), c.status != 0);
        idle();
    }
}

// The speed-timed spline: its bounds, the points rounded to whole pulses, and the speed as the
// first point's velocity of each table.
TEST_F(CurveMoves, SpeedTimedSpline) {
    const double x[] = {0, 100.4, 200.6, 300, 400};
    const double y[] = {0, 50, 0, -50, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(kar_Spline3_move_Extern(kCard, kAxes2, x, y, 4, 1667, 0, 0, 1000), 2);  // 5001 spans
    EXPECT_EQ(kar_Spline3_move_Extern(kCard, kAxes2, x, y, 2, 1, 0, 0, 1000), 2);
    const double bad[] = {0, nan, 200, 300, 400};
    EXPECT_EQ(kar_Spline3_move_Extern(kCard, kAxes2, bad, y, 5, 1, 0, 0, 1000), 2);
    EXPECT_EQ(kar_Spline3_move_Extern(kCard, kAxes2, x, y, 5, 1, 0, 0, nan), 2);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_Spline3_move_Extern(kCard, kAxes2, x, y, 5, 1250, 0, 0, 1000), 0);  // 5000 spans
    const auto t0 = tables_.table(0);
    ASSERT_EQ(t0.points.size(), 6u);  // the start and one point an interval
    EXPECT_EQ(t0.points[0].extra, 1000.0);
    for (size_t i = 1; i < t0.points.size(); ++i) EXPECT_EQ(t0.points[i].extra, 0.0);
    EXPECT_EQ(positions(0).back(), 400);
    EXPECT_EQ(tables_.table(1).points[0].extra, 1000.0);
    EXPECT_EQ(start_axes(), (std::vector<uint8_t>{2, 0, 1}));

    // The step count only bounds the spans: the calculator takes one point an interval, so a
    // count of 0 runs the same tables.
    tables_.reset();
    ASSERT_EQ(kar_Spline3_move_Extern(kCard, kAxes2, x, y, 5, 0, 0, 0, 1000), 0);
    EXPECT_EQ(tables_.table(0).points.size(), 6u);
    EXPECT_EQ(positions(0).back(), 400);
}

// The cosine path always loads 701 points about the axes' current positions; a period of 0
// gives 2.
TEST_F(CurveMoves, CosinePath) {
    axes_->set_position(0, 1000);
    axes_->set_position(1, -20);
    for (uint32_t total : {10u, 5000u}) {
        SCOPED_TRACE(total);
        tables_.reset();
        ASSERT_EQ(kar_cosine_move(kCard, kAxes2, 700, 10, 500, total), 0);
        settle_after_run(0);
        settle_after_run(1);
        EXPECT_EQ(tables_.table(0).points.size(), 701u);
        EXPECT_EQ(tables_.table(1).points.size(), 701u);
        EXPECT_EQ(times(0).back(), static_cast<int32_t>(total));
    }
    // The positions are read before the run above moved the axes again: read them now.
    axes_->set_position(0, 1000);
    axes_->set_position(1, -20);
    tables_.reset();
    ASSERT_EQ(kar_cosine_move(kCard, kAxes2, 700, 10, 500, 700), 0);
    const auto x = positions(0);
    const auto y = positions(1);
    EXPECT_EQ(x[0], -1000);
    EXPECT_EQ(x[350], 350 - 1000);
    EXPECT_EQ(x[700], 700 - 1000);
    EXPECT_EQ(y[0], 10 + 20);
    EXPECT_EQ(y[250], static_cast<int32_t>(std::cos(250 * 2 * 3.1415926 / 500) * 10 + 20));
    EXPECT_EQ(kar_cosine_move(kCard, kAxes2, 700, 10, 0, 700), 2);
    EXPECT_EQ(kar_cosine_move(16, kAxes2, 700, 10, 500, 700), 9);
}

// The sine path: a point every 2 ms up to 700 and the end; a wavelength of 0 gives 2.
TEST_F(CurveMoves, SinePath) {
    struct Case {
        uint32_t total;
        size_t points;
    };
    for (const Case c : {Case{100, 51}, Case{5000, 701}}) {
        tables_.reset();
        ASSERT_EQ(kar_Sine_move(kCard, kAxes2, 1000, 10, 250, c.total, 0), 0);
        settle_after_run(0);
        settle_after_run(1);
        EXPECT_EQ(tables_.table(1).points.size(), c.points);
        EXPECT_EQ(positions(0).back(), 1000);
    }
    firmware().clear_requests();
    EXPECT_EQ(kar_Sine_move(kCard, kAxes2, 1000, 10, 0, 1000, 0), 2);
    EXPECT_TRUE(requests().empty());
}

// Spirals, helices and ellipses: each reaches the card as one table per axis of its list.
TEST_F(CurveMoves, SpiralsHelicesAndEllipsesLoadEveryAxis) {
    const int32_t end2[] = {200, 0}, centre2[] = {100, 0};
    const int32_t mid3[] = {100, 100, 0}, end3[] = {200, 0, 0}, tilted[] = {100, 0, 100}, tend[] = {200, 0, 0};
    const int32_t a2[] = {100, 0}, b2[] = {-100, 0}, a3[] = {100, 0, 0}, b3[] = {-100, 0, 100};
    auto settle_all = [this] { idle(); };
    settle_all();
    EXPECT_EQ(kar_PlaneHelix_move_extern(kCard, kAxes2, end2, centre2, 1, 1.0, 0, 1000, 100, 1.0), 0);
    EXPECT_EQ(start_axes(), (std::vector<uint8_t>{2, 0, 1}));
    settle_all();
    firmware().clear_requests();
    EXPECT_EQ(kar_SpaceHelix_move(kCard, kAxes3, mid3, end3, 50, 0, 1.0, 1000, 100, 1.0), 0);
    EXPECT_EQ(start_axes(), (std::vector<uint8_t>{3, 0, 1, 2}));
    EXPECT_EQ(count_of(kBeginPvt), 3u);
    settle_all();
    firmware().clear_requests();
    EXPECT_EQ(kar_CylinderHelix_move(kCard, kAxes3, tilted, tend, 50, 1.0, 1000, 100, 1.0), 0);
    EXPECT_EQ(count_of(kBeginPvt), 3u);
    settle_all();
    firmware().clear_requests();
    EXPECT_EQ(kar_SpaceHelix_move_extern(kCard, kAxes3, mid3, end3, 1, 20, 0.0, 1000, 100, 1.0), 0);
    EXPECT_EQ(count_of(kBeginPvt), 3u);
    settle_all();
    const int32_t on_line[] = {50, 0, 0};
    EXPECT_EQ(kar_SpaceHelix_move_extern(kCard, kAxes3, on_line, end3, 1, 20, 0.0, 1000, 100, 1.0), 2);
    settle_all();
    firmware().clear_requests();
    EXPECT_EQ(kar_SpaceEllipse_move(kCard, kAxes3, a3, b3, 50, 0, 180, 1, 1000, 100, 1.0), 0);
    EXPECT_EQ(count_of(kBeginPvt), 3u);
    EXPECT_EQ(kar_SpaceEllipse_move(kCard, kAxes3, a3, b3, 50, 0, 180, 1, 1000, 100, 0.0), 2);
    EXPECT_EQ(kar_PlaneEllipse_move(kCard, kAxes2, a2, b2, 50, 0, std::nan(""), 1, 1000, 100, 1.0), 2);
    EXPECT_EQ(kar_SpaceEllipse_move(16, kAxes3, a3, b3, 50, 0, 180, 1, 1000, 100, 1.0), 9);
    EXPECT_EQ(kar_SpaceArc_move(16, kAxes3, mid3, end3, 1000, 100, 1.0), 9);
}

// A failing load ends the road: its status, the later axes not loaded, no start. A failing start
// is the result.
TEST_F(CurveMoves, LoadAndStartFailures) {
    const int32_t end[] = {100, 0}, centre[] = {50, 0};
    firmware().script_once(kBeginPvt, mh::sim::CardAnswer{7, {}});
    EXPECT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 7);
    EXPECT_EQ(count_of(kBeginPvt), 1u);
    EXPECT_EQ(count_of(kTableStart), 0u);

    firmware().script_once(kTableStart, mh::sim::CardAnswer{11, {}});
    EXPECT_EQ(kar_arc_move(kCard, kAxes2, end, centre, 1, 1000, 100, 1.0), 11);
    // An axis number the card has no table for: the back-end's 2, nothing started.
    settle(0);
    const uint16_t bad_axes[] = {0, 300};
    const int32_t a[] = {100, 0}, b[] = {-100, 0};
    firmware().clear_requests();
    EXPECT_EQ(kar_PlaneEllipse_move(kCard, bad_axes, a, b, 50, 0, 360, 1, 1000, 100, 1.0), 2);
    EXPECT_EQ(count_of(kTableStart), 0u);
}

// The dry run of the arc: on idle axes the calculator's 2, nothing loaded, the count untouched;
// on busy axes 4 and the first axis's position in the diagnostic log.
TEST_F(CurveMoves, ArcDryRun) {
    const int32_t end[] = {100, 0}, centre[] = {50, 0};
    int32_t count = -7;
    EXPECT_EQ(kar_arc_move_test(kCard, kAxes2, end, centre, 1, 1, &count), 2);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(count_of(kBeginPvt), 0u);

    axes_->set_position(0, 1234);
    keep_busy(1);
    output_.clear();
    EXPECT_EQ(kar_arc_move_test(kCard, kAxes2, end, centre, 1, 1, &count), 4);
    EXPECT_EQ(output_.lines_starting_with("Err4"), (std::vector<std::string>{"Err4  kar_arc_move_test Pos=1234"}));
    EXPECT_EQ(kar_arc_move_test(16, kAxes2, end, centre, 1, 1, &count), 9);
    EXPECT_EQ(kar_arc_move_test(kCard, kAxes2, end, centre, 1, 1, nullptr), 2);
}

// The arc limit's failed reads: the enable byte reads 0xFFFF, each limit 4294967295; the call
// answers 0 all the same.
TEST_F(CurveMoves, ArcLimitFailedReads) {
    for (uint16_t index = 0; index < 16; ++index) {  // whatever index the crd maps to
        params_.set(137, index, 1);
        params_.set(108, index, 5000);
        params_.set(109, index, 7);
    }
    uint16_t enable = 0;
    double a = 0, b = 0;
    ASSERT_EQ(q7216_get_arc_limit(kCard, 0, &enable, &a, &b), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(a, 5000.0);
    EXPECT_EQ(b, 7.0);
    for (uint16_t index = 0; index < 16; ++index) params_.set(137, index, 0x80);  // the byte is signed
    ASSERT_EQ(q7216_get_arc_limit(kCard, 0, &enable, &a, &b), 0);
    EXPECT_EQ(enable, 0xFF80);

    constexpr uint16_t kParamGet = 1;
    for (int i = 0; i < 3 + 3; ++i)
        firmware().script_once(kParamGet, mh::sim::CardAnswer{5, {}});  // two calls of three reads
    ASSERT_EQ(q7216_get_arc_limit(kCard, 0, &enable, &a, &b), 0);
    EXPECT_EQ(enable, 0xFFFF);
    EXPECT_EQ(a, 4294967295.0);
    EXPECT_EQ(b, 4294967295.0);
    ASSERT_EQ(kar_get_arc_limit(kCard, 0, &enable, &a, &b), 0);
    EXPECT_EQ(a, 4294967295.0);
    EXPECT_EQ(q7216_get_arc_limit(16, 0, &enable, &a, &b), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::Packet;

constexpr uint16_t kCheckDone = 3;
constexpr uint16_t kPvtsChunk = 127;

// The curve's points are judged on the host before the first request: on axes whose done flag
// the card answers by command (beyond the window's done bytes), the busy test is a request of its
// own, and a curve whose points leave their i32 fields, or whose points make no arc, must not make
// it. The largest points that fit go out: a straight move to the ends of the i32 range, each
// axis's begin and its one chunk as laid out here.
class CurvePointsBeforeTheCard : public CurveMoves {
protected:
    static constexpr uint16_t kAxisCount = 40;
    void SetUp() override {
        CurveMoves::SetUp();
        auto config = axis_config(mh::sim::AxisWidth::kPulses32);
        config.axis_count = kAxisCount;
        axes_->set_config(config);
        axes_->publish();
        ctx().m_byAxisNum = kAxisCount;
    }
    void idle_by_command() {
        for (uint16_t a : kByCommand3) settle(a);
        firmware().clear_requests();
        tables_.reset();
    }
    std::vector<uint16_t> commands() {
        std::vector<uint16_t> out;
        for (const auto& r : requests()) out.push_back(r.command);
        return out;
    }
    static constexpr uint16_t kByCommand2[] = {31, 32};
    static constexpr uint16_t kByCommand3[] = {31, 32, 33};
};

TEST_F(CurvePointsBeforeTheCard, RefusedPointsSendNothing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kWide = (1 << 30) + (1 << 26);  // a circle of this radius through the start passes 2^31
    struct Case {
        const char* name;
        bool space;  // kar_CylinderHelix_move, else kar_PlaneArc_move
        int32_t mid[3], end[3];
        uint16_t status;
    };
    const Case cases[] = {
        {"plane: the circle passes x = 2^31", false, {kWide, kWide, 0}, {kWide, -kWide, 0}, 2},
        {"plane: the circle passes x = -2^31 - 1", false, {-kWide, kWide, 0}, {-kWide, -kWide, 0}, 2},
        {"plane: the centre beyond 32 bits", false, {1, 1, 0}, {kMax, kMax - 1, 0}, 2},
        {"plane: the circle about (2^31 - 1, 0)", false, {kMax, 0, 0}, {0, kMax, 0}, 0xFFFF},
        {"plane: the circle about (-2^31, 0)", false, {kMin, 0, 0}, {0, kMin, 0}, 2},
        {"plane: end at the start", false, {50, 50, 0}, {0, 0, 0}, 2},
        {"plane: end off the circle about the cut centre", false, {100, 100, 0}, {1, 0, 0}, 0xFFFF},
        {"cylinder: the circle passes x = 2^31", true, {kWide, kWide, 0}, {kWide, -kWide, 0}, 2},
        {"cylinder: the circle passes x = -2^31 - 1", true, {-kWide, kWide, 0}, {-kWide, -kWide, 0}, 2},
        {"cylinder: the centre beyond 32 bits", true, {1, 1, 0}, {kMax, kMax - 1, 0}, 2},
        {"cylinder: the circle about (2^31 - 1, 0, 0)", true, {kMax, 0, 0}, {0, kMax, 0}, 2},
        {"cylinder: a tilted circle beyond 32 bits", true, {kMax, 0, kMax}, {0, kMax, kMax}, 2},
        {"cylinder: end at the start", true, {50, 50, 0}, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        idle_by_command();
        const uint16_t s = c.space ? kar_CylinderHelix_move(kCard, kByCommand3, c.mid, c.end, 0, 0.0, 1000, 100, 1.0)
                                   : kar_PlaneArc_move(kCard, kByCommand2, c.mid, c.end, 1000, 100, 1.0);
        EXPECT_EQ(s, c.status);
        EXPECT_EQ(commands(), std::vector<uint16_t>{});
    }
}

TEST_F(CurvePointsBeforeTheCard, LargestPointsThatFitGoOut) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Begin: 12 bytes, u8 axis at 6, u32 point count at 8. Complete-table chunk through the 0x800
    // mailbox (50 points): 424 bytes, chunk number at 4 (0xFFFF: the only one), u8 axis at 6, u8
    // points at 7, i32 positions from 8, i32 times from 208, f64 start and end velocities at 408
    // and 416.
    auto begin = [](uint8_t axis) { return std::vector<uint8_t>(Packet(12, kBeginPvt).u8(6, axis).u32(8, 2)); };
    auto chunk = [](uint8_t axis, int32_t end, int32_t end_ms) {
        return std::vector<uint8_t>(Packet(424, kPvtsChunk)
                                        .u16(4, 0xFFFF)
                                        .u8(6, axis)
                                        .u8(7, 2)
                                        .i32(8, 0)
                                        .i32(12, end)
                                        .i32(208, 0)
                                        .i32(212, end_ms)
                                        .f64(408, 0.0)
                                        .f64(416, 0.0));
    };

    // The plane arc's straight move runs over the whole time.
    idle_by_command();
    const int32_t mid2[] = {0, 0}, end2[] = {kMax, kMin};
    ASSERT_EQ(kar_PlaneArc_move(kCard, kByCommand2, mid2, end2, 1000, 100, 1.0), 0);
    ASSERT_EQ(commands(), (std::vector<uint16_t>{kCheckDone, kCheckDone, kBeginPvt, kPvtsChunk, kBeginPvt, kPvtsChunk,
                                                 kTableStart}));
    EXPECT_EQ(requests()[2].bytes, begin(31));
    EXPECT_EQ(requests()[3].bytes, chunk(31, kMax, 1000));
    EXPECT_EQ(requests()[4].bytes, begin(32));
    EXPECT_EQ(requests()[5].bytes, chunk(32, kMin, 1000));
    EXPECT_EQ(start_axes(), (std::vector<uint8_t>{2, 31, 32}));

    // The space form's straight move ends at the total time less the ramp.
    idle_by_command();
    const int32_t mid3[] = {0, 0, 0}, end3[] = {kMax, kMin, kMax};
    ASSERT_EQ(kar_CylinderHelix_move(kCard, kByCommand3, mid3, end3, 0, 0.0, 1000, 100, 1.0), 0);
    ASSERT_EQ(commands(), (std::vector<uint16_t>{kCheckDone, kCheckDone, kCheckDone, kBeginPvt, kPvtsChunk, kBeginPvt,
                                                 kPvtsChunk, kBeginPvt, kPvtsChunk, kTableStart}));
    EXPECT_EQ(requests()[3].bytes, begin(31));
    EXPECT_EQ(requests()[4].bytes, chunk(31, kMax, 900));
    EXPECT_EQ(requests()[6].bytes, chunk(32, kMin, 900));
    EXPECT_EQ(requests()[8].bytes, chunk(33, kMax, 900));
    EXPECT_EQ(start_axes(), (std::vector<uint8_t>{3, 31, 32, 33}));

    // A circle through the start of radius 2^30 - 1 stays within x <= 2^31 - 2: it runs, and ends
    // at its end point.
    constexpr int32_t kFits = (1 << 30) - 1;
    for (bool space : {false, true}) {
        SCOPED_TRACE(space ? "cylinder" : "plane");
        idle_by_command();
        const int32_t mid[] = {kFits, kFits, 0}, end[] = {kFits, -kFits, 0};
        const uint16_t s = space ? kar_CylinderHelix_move(kCard, kByCommand3, mid, end, 0, 0.0, 1000, 100, 1.0)
                                 : kar_PlaneArc_move(kCard, kByCommand2, mid, end, 1000, 100, 1.0);
        ASSERT_EQ(s, 0);
        const auto x = positions(31);
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(x.back(), kFits);
        EXPECT_EQ(positions(32).back(), -kFits);
        EXPECT_GE(*std::min_element(x.begin(), x.end()), 0);
        EXPECT_LE(*std::max_element(x.begin(), x.end()), 2 * kFits);
        EXPECT_GT(*std::max_element(x.begin(), x.end()), 2 * kFits - (1 << 17));  // it passes the far side
        EXPECT_EQ(commands().front(), kCheckDone);
        EXPECT_EQ(commands().back(), kTableStart);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
