// Single interpolation segments and the circle counter through the exported calls: the two
// routes (one command, or a one-segment list), the angle arithmetic, the list's clean-up, the
// checks, the log lines, and the simulated axes at their targets.
#include <bit>
#include <cmath>

#include "controller/segment_model.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

mh::sim::ControllerProfile with_segments() { return mh::sim::personas::standalone(); }
mh::sim::ControllerProfile without_segments() {
    auto p = mh::sim::personas::standalone();
    p.persona.feature_levels[6] = 0;  // the segment level
    return p;
}

class InterpolationTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ctl.axes.set_move_time_ms(0);
    }
    // Fields of the last arc command: direction, value, circle count.
    struct ArcFields {
        uint8_t dir;
        double value;
        int32_t circle;
    };
    ArcFields last_arc() {
        const Bytes a = last_args(ctl.sim, 60);
        if (a.size() < 42) return {};
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(a[26 + i]) << (8 * i);
        return {a[23], std::bit_cast<double>(bits),
                static_cast<int32_t>(a[38] | a[39] << 8 | a[40] << 16 | a[41] << 24)};
    }
    mh::sim::SegmentModel segments{ctl.sim, ctl.axes};
};

const uint16_t kAxes[2] = {0, 1};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(InterpolationTest, RouteByTheSegmentLevel) {
    const double dist[2] = {10, 20};
    open(without_segments());
    ASSERT_EQ(info().m_nTypeId & 0xF00, 0x900);
    ASSERT_EQ(tob_line_unit(kConn, 0, 2, kAxes, dist, 1), 0);
    // Opening reads the list axes' positions (871).
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{2, 161, 871, 871, 162, 174, 166}));
    EXPECT_EQ(last_args(ctl.sim, 2), (Bytes{119, 0, 0, 0, 2, 0, 0, 0}));
    // The calls that do not prepare the look-ahead.
    ctl.sim.clear_requests();
    const double centre[2] = {5, 5};
    ASSERT_EQ(tob_circle_move_center_unit(kConn, 0, 2, kAxes, dist, centre, 0, 1, 1), 0);
    EXPECT_EQ(command_ids(ctl.sim).front(), 161);
    tob_board_close(kConn);

    open(with_segments());
    ASSERT_EQ(tob_line_unit(kConn, 0, 2, kAxes, dist, 1), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{59}));
}

TEST_F(InterpolationTest, FailedStartClosesTheList) {
    const double dist[2] = {1, 2};
    open(without_segments());
    ctl.sim.script(162, Reply::status(35));
    EXPECT_EQ(tob_line_unit(kConn, 0, 2, kAxes, dist, 0), 35);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{2, 161, 871, 871, 162, 166}));
    // A failing close is not reported.
    ctl.sim.clear_requests();
    ctl.sim.script(166, Reply::status(36));
    EXPECT_EQ(tob_line_unit(kConn, 0, 2, kAxes, dist, 0), 0);
}

TEST_F(InterpolationTest, AngleArithmetic) {
    open(with_segments());
    const double target[2] = {1, 1};
    const double centre[2] = {0, 0};
    struct Case {
        double angle;
        ArcFields expect;
    } cases[] = {
        {450, {1, 90, 1}}, {720, {1, 0, 1}}, {-90, {0, 90, 0}}, {360.0005, {1, 0.0, 0}}, {1080, {1, 0.0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ASSERT_EQ(tob_arc_move_angle_unit(kConn, 0, 2, kAxes, centre, c.angle, target, 1), 0);
        const ArcFields f = last_arc();
        EXPECT_EQ(f.dir, c.expect.dir);
        EXPECT_EQ(f.value, c.expect.value);
        EXPECT_EQ(f.circle, c.expect.circle);
    }
    // The centre-angle arc sends the angle as given and adds the further turns to Circle.
    ASSERT_EQ(tob_arc_move_center_angle_unit(kConn, 0, 2, kAxes, target, centre, 450, 1, 2, 1), 0);
    EXPECT_EQ(last_arc().value, 450);
    EXPECT_EQ(last_arc().circle, 3);

    ctl.sim.clear_requests();
    EXPECT_EQ(tob_arc_move_angle_unit(kConn, 0, 2, kAxes, centre, 0.0004, target, 1), 2);
    EXPECT_EQ(tob_arc_move_center_angle_unit(kConn, 0, 2, kAxes, target, centre, -10, 1, 0, 1), 2);
    EXPECT_EQ(tob_arc_move_center_angle_unit(kConn, 0, 2, kAxes, target, centre, 10, 1, -1, 1), 2);
    EXPECT_EQ(tob_circle_move_center_unit(kConn, 0, 2, kAxes, target, centre, 0, 0, 1), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
}

TEST_F(InterpolationTest, ChecksOnBothRoutes) {
    uint16_t axes[17];
    double pos[17] = {};
    for (uint16_t i = 0; i < 17; ++i) axes[i] = i;
    for (bool segment : {true, false}) {
        SCOPED_TRACE(segment);
        open(segment ? with_segments() : without_segments());
        EXPECT_EQ(tob_line_unit(kConn, 0, 17, axes, pos, 0), 2);
        EXPECT_EQ(tob_line_unit(kConn, 16, 2, axes, pos, 0), 2);
        EXPECT_EQ(tob_line_unit(kConn, 0, 2, nullptr, pos, 0), 2);
        pos[1] = std::nan("");
        EXPECT_EQ(tob_line_unit(kConn, 0, 2, axes, pos, 0), 2);
        pos[1] = 0;
        EXPECT_EQ(tob_line_unit(255, 0, 2, axes, pos, 0), 9);
        EXPECT_TRUE(command_ids(ctl.sim).empty());
        tob_board_close(kConn);
    }
}

TEST_F(InterpolationTest, AxesEndAtTheTargets) {
    const double line[2] = {10, -5};
    const double target[2] = {20, 5};
    const double centre[2] = {15, 0};
    open(with_segments());
    ctl.axes.set_command_position(0, 0);
    ctl.axes.set_command_position(1, 0);
    ASSERT_EQ(tob_line_unit(kConn, 0, 2, kAxes, line, 1), 0);
    EXPECT_EQ(ctl.axes.command_position(0), 10);
    EXPECT_EQ(ctl.axes.command_position(1), -5);
    ASSERT_EQ(tob_arc_move_center_unit(kConn, 0, 2, kAxes, target, centre, 0, 0, 1), 0);
    EXPECT_EQ(ctl.axes.command_position(0), 20);
    EXPECT_EQ(ctl.axes.command_position(1), 5);
    tob_board_close(kConn);

    // The list road: the controller's list holds the segment with its targets.
    open(without_segments());
    ASSERT_EQ(tob_line_unit(kConn, 2, 2, kAxes, line, 1), 0);
    auto elements = ctl.lists.elements(2);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].axes, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(elements[0].a, (std::vector<double>{10, -5}));
    EXPECT_EQ(elements[0].posi_mode, 1);
    ASSERT_EQ(tob_arc_move_center_unit(kConn, 3, 2, kAxes, target, centre, 0, 0, 1), 0);
    elements = ctl.lists.elements(3);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].a, (std::vector<double>{20, 5}));
    EXPECT_EQ(elements[0].b, (std::vector<double>{15, 0}));
}

TEST_F(InterpolationTest, CircleCounter) {
    open(with_segments());
    segments.set_circle_count(2, 0xFFFE);
    ASSERT_EQ(tob_cir_count_start(kConn, 2), 0);
    int16_t flag = 0, value = 0;
    ASSERT_EQ(tob_get_cir_count_flag(kConn, 2, &flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(tob_get_cir_count_value(kConn, 2, &value), 0);
    EXPECT_EQ(value, -2);
    ASSERT_EQ(tob_cir_count_reset(kConn, 2), 0);
    ASSERT_EQ(tob_get_cir_count_value(kConn, 2, &value), 0);
    EXPECT_EQ(value, 0);
    // A closed connection: 9, the output as it was.
    value = 77;
    EXPECT_EQ(tob_get_cir_count_value(kConn + 1, 2, &value), 9);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(tob_get_cir_count_value(255, 2, &value), 9);
    EXPECT_EQ(value, 77);
    // A null output: 2 before anything is sent (a bad connection number still gives 9).
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_get_cir_count_value(kConn, 2, nullptr), 2);
    EXPECT_EQ(tob_get_cir_count_flag(kConn, 2, nullptr), 2);
    EXPECT_TRUE(ctl.sim.requests().empty());
    EXPECT_EQ(tob_get_cir_count_flag(255, 2, nullptr), 9);
}

TEST_F(InterpolationTest, LogLines) {
    open(with_segments());
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    const double dist[2] = {1.5, 2.5};
    const double mid[2] = {0.5, 0.5};
    tob_line_unit(kConn, 1, 2, kAxes, dist, 0);
    tob_arc_move_3points_unit(kConn, 1, 2, kAxes, dist, mid, 0, 1);
    tob_cir_count_start(kConn, 3);
    int16_t v = 0;
    tob_get_cir_count_value(kConn, 3, &v);
    tob_get_cir_count_flag(kConn, 3, &v);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{
                  "tob_line_unit:ConnectNo:5,Crd:1,AxisNum:2,AxisList[0]:0,Dist[0]:1.500000,posi_mode:0,return:0\r\n",
                  "tob_line_unit:i:0,AxisList[i]:0,Dist[i]:1.500000\r\n",
                  "tob_line_unit:i:1,AxisList[i]:1,Dist[i]:2.500000\r\n",
                  "tob_arc_move_3points_unit:ConnectNo:5,Crd:1,AxisNum:2,AxisList[0]:0,Target_Pos[0]:1.500000,"
                  "Mid_Pos[0]:0.500000,Circle:0,posi_mode:1,return:0\r\n",
                  "tob_arc_move_3points_unit:i:0,AxisList[i]:0,Target_Pos[i]:1.500000,Mid_Pos[i]:0.500000\r\n",
                  "tob_arc_move_3points_unit:i:1,AxisList[i]:1,Target_Pos[i]:2.500000,Mid_Pos[i]:0.500000\r\n",
                  "tob_cir_count_start:CardNo:5,Channel3,return:0\r\n",
                  "tob_get_cir_count_value:CardNo:5,Channel3,,Flag:0,return:0\r\n",
                  "tob_get_cir_count_flag:CardNo:5,Channel3,Flag:1,return:0\r\n",
              }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// An axis count above what a segment takes (16) writes the call's line and no item line: its
// arrays are not read, as they may hold fewer entries than the count claims (here they hold
// every claimed one, so a wrong read would show as item lines, not as a crash).
TEST_F(InterpolationTest, RefusedAxisCountKeepsItsLogShort) {
    open(with_segments());
    const std::vector<uint16_t> axes(UINT16_MAX, 0);
    const std::vector<double> values(UINT16_MAX, 1.0);
    const uint16_t* a = axes.data();
    const double* v = values.data();
    struct Case {
        const char* name;
        uint16_t conn;
        uint16_t status;
        uint16_t (*call)(uint16_t conn, const uint16_t* a, const double* v);
    } cases[] = {
        {"tob_line_unit", kConn, 2,
         [](uint16_t n, const uint16_t* a, const double* v) { return tob_line_unit(n, 1, UINT16_MAX, a, v, 0); }},
        {"tob_line_unit", 255, 9,
         [](uint16_t n, const uint16_t* a, const double* v) { return tob_line_unit(n, 1, UINT16_MAX, a, v, 0); }},
        {"tob_arc_move_3points_unit", kConn, 2,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_arc_move_3points_unit(n, 1, UINT16_MAX, a, v, v, 0, 0);
         }},
        {"tob_arc_move_center_unit", 255, 9,
         [](uint16_t n, const uint16_t* a, const double* v) {
             return tob_arc_move_center_unit(n, 1, UINT16_MAX, a, v, v, 0, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " on " << c.conn);
        expect_item_lines(c.name, c.status, 0, [&] { return c.call(c.conn, a, v); });
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The circle counter's readers against replies laid out by hand: the value is the u16 at data
// byte 0 taken as signed, the flag the byte there; a reply short of it is 18, the output kept.
TEST_F(InterpolationTest, CircleCounterRepliesLaidByHand) {
    open(with_segments());
    using mh::sim::Reply;
    ctl.sim.script(927, Reply::ok({0x02, 0x80}));
    int16_t value = 7, flag = 7;
    ASSERT_EQ(tob_get_cir_count_value(kConn, 0xA5, &value), 0);
    EXPECT_EQ(last_args(ctl.sim, 927), Bytes{0xA5});
    EXPECT_EQ(value, -32766);
    ctl.sim.script(925, Reply::ok({0xC5}));
    ASSERT_EQ(tob_get_cir_count_flag(kConn, 0x5A, &flag), 0);
    EXPECT_EQ(last_args(ctl.sim, 925), Bytes{0x5A});
    EXPECT_EQ(flag, 0xC5);
    value = 7, flag = 7;
    ctl.sim.script(927, Reply::ok({0x02}));
    EXPECT_EQ(tob_get_cir_count_value(kConn, 1, &value), 18);
    EXPECT_EQ(value, 7);
    ctl.sim.script(925, Reply::ok({}));
    EXPECT_EQ(tob_get_cir_count_flag(kConn, 1, &flag), 18);
    EXPECT_EQ(flag, 7);
}

}  // namespace MH_TEST_UNIT
}  // namespace
