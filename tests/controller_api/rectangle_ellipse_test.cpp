// Rectangle paths streamed into a list against the simulated controller (room waits, a stopped
// list, a failing room read), the involute mode and the ellipse moves on both kinds of controller.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <functional>
#include <limits>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class RectangleEllipse : public RoadTest {
protected:
    void TearDown() override {
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        RoadTest::TearDown();
    }
    void open_list() {
        open();
        ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, kXY), 0);
        ctl.sim.clear_requests();
    }
    // The parameter writes and list commands an ellipse sends, in order.
    std::vector<uint16_t> list_commands() {
        std::vector<uint16_t> out;
        for (uint16_t id : command_ids(ctl.sim))
            if (id == 2 || id == 161 || id == 162 || id == 437 || id == 166) out.push_back(id);
        return out;
    }
    static constexpr uint16_t kXY[] = {0, 1};
};

const double kTarget[] = {10, 4};
const double kMark[] = {10, 0};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A controller whose lists take the f32 forms (every feature level 0).
mh::sim::ControllerProfile float8() {
    auto p = mh::sim::personas::standalone();
    p.persona.feature_levels.fill(0);
    return p;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(RectangleEllipse, MeanderWaitsForRoomBeforeEachSegment) {
    open_list();
    ctl.sim.script(167, Reply::ok(le(1, 4)));  // one place: wait
    ctl.sim.script(167, Reply::ok(le(0, 4)));
    ASSERT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 0, 1, 7), 0);
    const auto lines = ctl.lists.elements(0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].a, (std::vector<double>{10, 2}));
    EXPECT_EQ(lines[4].a, (std::vector<double>{10, 4}));
    EXPECT_EQ(lines[4].posi_mode, 1);
    EXPECT_EQ(ctl.sim.count_for(169), 2u);  // the state was read while there was no room
    EXPECT_EQ(ctl.sim.count_for(167), 7u);
}

TEST_F(RectangleEllipse, StoppedListAndFailedReadsEndTheWait) {
    open_list();
    ctl.sim.script(167, Reply::ok(le(0, 4)));
    ctl.sim.script(169, Reply::ok({4}));
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 0, 1, 7), 51);
    EXPECT_EQ(ctl.sim.count_for(174), 0u);

    ctl.sim.script(167, Reply::status(7));
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 0, 1, 7), 7);
    ctl.sim.script(167, Reply::ok(le(0, 4)));
    ctl.sim.script(169, Reply::status(8));
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 0, 1, 7), 8);
    EXPECT_EQ(ctl.sim.count_for(174), 0u);
}

TEST_F(RectangleEllipse, OneSegmentAndRefusals) {
    open_list();
    ASSERT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 1, 0, 0, 3), 0);
    auto lines = ctl.lists.elements(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].posi_mode, 0);
    ctl.sim.clear_requests();
    const uint16_t beyond[] = {0, 64};
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, beyond, kTarget, kMark, 3, 0, 1, 0), 2);
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 3, kXY, kTarget, kMark, 3, 0, 1, 0), 2);
    EXPECT_EQ(tob_conti_rectangle_move_unit(255, 0, 2, kXY, kTarget, kMark, 3, 0, 1, 0), 2);
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 9, 2, kXY, kTarget, kMark, 3, 0, 1, 0), 2);
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 2, 0, 0), 2);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_conti_rectangle_move_unit:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,"
                               "Target_Pos[0]:10.000000, Mark_Pos[0]:10.000000,Count:3,rect_mode:2,posi_mode:0,"
                               "mark:0,return:2\r\n"}));
    EXPECT_EQ(ctl.sim.count_for(174), 0u);
}

TEST_F(RectangleEllipse, RectangleMoveOpensStartsAndCloses) {
    open();
    ASSERT_EQ(tob_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 0, 1), 0);
    const auto ids = command_ids(ctl.sim);
    EXPECT_EQ(ids.front(), 161);
    EXPECT_EQ(ids.back(), 166);
    EXPECT_EQ(ctl.sim.count_for(174), 5u);
}

// Relative targets count from the list position of the list's two axes, x being the first axis
// of AxisList; every segment goes to an absolute corner point with the caller's mark.
TEST_F(RectangleEllipse, RelativeMeanderStartsAtTheListPosition) {
    open_list();
    info().m_adListPos[0][0] = -3.0;
    info().m_adListPos[0][1] = 5.0;
    const uint16_t yx[] = {1, 0};
    const double target[] = {10, 4};
    const double mark_point[] = {10, 0};
    ASSERT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, yx, target, mark_point, 3, 0, 0, 9), 0);
    const auto lines = ctl.lists.elements(0);
    const std::vector<std::vector<double>> corners = {{15, -3}, {15, -1}, {5, -1}, {5, 1}, {15, 1}};
    ASSERT_EQ(lines.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].axes, (std::vector<uint8_t>{1, 0}));
        EXPECT_EQ(lines[i].a, corners[i]);
        EXPECT_EQ(lines[i].posi_mode, 1);
        EXPECT_EQ(lines[i].mark, 9);
    }
}

// An axis count other than 2 is refused before the list is opened, and the call is logged like
// every other refusal past the connection and coordinate-system checks.
TEST_F(RectangleEllipse, RectangleMoveLogsARefusedAxisCount) {
    open();
    DebugCapture log;
    const uint16_t three[] = {0, 1, 2};
    EXPECT_EQ(tob_rectangle_move_unit(kConn, 0, 3, three, kTarget, kMark, 3, 0, 1), 2);
    EXPECT_TRUE(command_ids(ctl.sim).empty());
    EXPECT_EQ(tob_rectangle_move_unit(255, 0, 2, kXY, kTarget, kMark, 3, 0, 1), 9);
    EXPECT_EQ(tob_rectangle_move_unit(kConn, 9, 2, kXY, kTarget, kMark, 3, 0, 1), 2);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_rectangle_move_unit:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,"
                               "Target_Pos[0]:10.000000, Mark_Pos[0]:10.000000,Count:3,rect_mode:0,posi_mode:1,"
                               "mark:0,return:2\r\n"}));
}

TEST_F(RectangleEllipse, InvoluteMode) {
    open();
    ASSERT_EQ(tob_conti_set_involute_mode(kConn, 2, 1), 0);
    uint16_t mode = 0;
    ASSERT_EQ(tob_conti_get_involute_mode(kConn, 2, &mode), 0);
    EXPECT_EQ(mode, 1);
    // The low 16 bits of the value read.
    ctl.sim.script(1, Reply::ok(le(0xABCD1234, 4)));
    ASSERT_EQ(tob_conti_get_involute_mode(kConn, 2, &mode), 0);
    EXPECT_EQ(mode, 0x1234);
    ctl.sim.script(1, Reply::status(24));
    EXPECT_EQ(tob_conti_get_involute_mode(kConn, 2, &mode), 0);
    EXPECT_EQ(mode, 0xFFFF);
    EXPECT_EQ(tob_conti_get_involute_mode(255, 2, &mode), 9);
}

TEST_F(RectangleEllipse, EllipseAsOneCommandOrThroughAList) {
    const double target[] = {10, 0};
    const double centre[] = {5, 0};
    open();
    info().m_nSegmentLevel = 0x1001;
    ASSERT_EQ(tob_ellipse_move(kConn, 0, 2, kXY, target, centre, 5, 3, 0, 1), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{437}));
    EXPECT_EQ(requests(ctl.sim)[0].payload().size(), 77u);
    EXPECT_EQ(tob_ellipse_move(kConn, 0, 4, kXY, target, centre, 5, 3, 0, 1), 2);

    ctl.sim.clear_requests();
    info().m_nSegmentLevel = 0;
    info().m_nTypeId = 0x955;
    ASSERT_EQ(tob_ellipse_move(kConn, 1, 2, kXY, target, centre, 5, 3, 0, 1), 0);
    // The look-ahead parameter first on 0x9xx controllers (the open also reads the positions).
    EXPECT_EQ(list_commands(), (std::vector<uint16_t>{2, 161, 162, 437, 166}));
    EXPECT_EQ(ctl.sim.requests_for(437).back().payload().size(), 81u);

    ctl.sim.clear_requests();
    ctl.sim.script(162, Reply::status(5));
    EXPECT_EQ(tob_ellipse_move(kConn, 1, 2, kXY, target, centre, 5, 3, 0, 1), 5);
    EXPECT_EQ(list_commands(), (std::vector<uint16_t>{2, 161, 162, 166}));
}

// Arguments the rectangle refuses are refused before the list is opened: nothing is opened,
// started or closed, and the call is logged with 2.
TEST_F(RectangleEllipse, RectangleMoveRefusesBeforeItOpensTheList) {
    open();
    const double nan_target[] = {kNaN, 4};
    const uint16_t axis_64[] = {0, 64};
    const uint16_t axis_300[] = {0, 300};
    const uint16_t twice[] = {1, 1};
    const struct {
        const char* what;
        std::function<uint16_t()> call;
    } cases[] = {
        {"NaN target", [&] { return tob_rectangle_move_unit(kConn, 0, 2, kXY, nan_target, kMark, 3, 0, 1); }},
        {"null target", [&] { return tob_rectangle_move_unit(kConn, 0, 2, kXY, nullptr, kMark, 3, 0, 1); }},
        {"null mark point", [&] { return tob_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, nullptr, 3, 0, 1); }},
        {"rect_mode 5", [&] { return tob_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 3, 5, 1); }},
        {"posi_mode 256, one line",
         [&] { return tob_rectangle_move_unit(kConn, 0, 2, kXY, kTarget, kMark, 1, 0, 256); }},
        {"null axis list", [&] { return tob_rectangle_move_unit(kConn, 0, 2, nullptr, kTarget, kMark, 3, 0, 1); }},
        {"axis 64", [&] { return tob_rectangle_move_unit(kConn, 0, 2, axis_64, kTarget, kMark, 3, 0, 1); }},
        {"axis 300", [&] { return tob_rectangle_move_unit(kConn, 0, 2, axis_300, kTarget, kMark, 3, 0, 1); }},
        {"an axis twice", [&] { return tob_rectangle_move_unit(kConn, 0, 2, twice, kTarget, kMark, 3, 0, 1); }},
    };
    mh::link::g_nCtrlLogMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.sim.clear_requests();
        DebugCapture log;
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests(ctl.sim).empty());
        const auto lines = log.calls();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("tob_rectangle_move_unit:", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(",return:2\r\n"), std::string::npos) << lines[0];
    }
}

// The list route of the ellipse writes the look-ahead parameter, opens and starts a list before
// the ellipse: whatever the ellipse or the open would refuse is refused before all of it.
TEST_F(RectangleEllipse, EllipseThroughAListRefusesBeforeItsFirstRequest) {
    open();
    info().m_nSegmentLevel = 0;
    info().m_nTypeId = 0x955;
    const double target[] = {10, 0};
    const double centre[] = {5, 0};
    const double nan_target[] = {kNaN, 0};
    const uint16_t four[] = {0, 1, 2, 3};
    const double four_values[] = {1, 2, 3, 4};
    const struct {
        const char* what;
        std::function<uint16_t()> call;
    } cases[] = {
        {"NaN target", [&] { return tob_ellipse_move(kConn, 2, 2, kXY, nan_target, centre, 5, 3, 0, 1); }},
        {"infinite A axis", [&] { return tob_ellipse_move(kConn, 2, 2, kXY, target, centre, kInf, 3, 0, 1); }},
        {"Dir 256", [&] { return tob_ellipse_move(kConn, 2, 2, kXY, target, centre, 5, 3, 256, 1); }},
        {"Pos_Mode 256", [&] { return tob_ellipse_move(kConn, 2, 2, kXY, target, centre, 5, 3, 0, 256); }},
        {"null centre", [&] { return tob_ellipse_move(kConn, 2, 2, kXY, target, nullptr, 5, 3, 0, 1); }},
        {"4 axes", [&] { return tob_ellipse_move(kConn, 2, 4, four, four_values, four_values, 5, 3, 0, 1); }},
        {"null axis list", [&] { return tob_ellipse_move(kConn, 2, 2, nullptr, target, centre, 5, 3, 0, 1); }},
        {"Crd 16", [&] { return tob_ellipse_move(kConn, 16, 2, kXY, target, centre, 5, 3, 0, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.sim.clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests(ctl.sim).empty());
    }
}

// On a controller whose lines carry f32 values, every point of the path is asked before the
// first request: a target beyond the f32 range sends not even the room read, and a meander whose
// fourth corner leaves the range, all its arguments within it, queues nothing. From S = (0, 0)
// with M = (1, -0.5) and T = (3.3e38, 3.3e38) the corner after the first side is
// F = (1.32e38, -0.66e38) and the fourth corner S + (T - F) = (1.98e38, 3.96e38).
TEST_F(RectangleEllipse, EveryCornerIsAskedBeforeTheFirstRequest) {
    open(float8());
    ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, kXY), 0);
    ctl.sim.clear_requests();
    const double far_target[] = {1e39, 4};
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, far_target, kMark, 3, 0, 1, 7), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
    const double target[] = {3.3e38, 3.3e38};
    const double mark_point[] = {1, -0.5};
    EXPECT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, target, mark_point, 2, 0, 1, 7), 2);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_TRUE(ctl.lists.elements(0).empty());

    // The largest f32 travels: the meander to T = (FLT_MAX, -2) along M = (10, 0) has the
    // corners (FLT_MAX, 0), T and (0, -2); its first line carries FF FF 7F 7F at x.
    const double largest[] = {FLT_MAX, -2};
    ASSERT_EQ(tob_conti_rectangle_move_unit(kConn, 0, 2, kXY, largest, kMark, 2, 0, 1, 7), 0);
    const auto lines = ctl.sim.requests_for(174);
    ASSERT_EQ(lines.size(), 3u);
    const auto p = lines[0].payload();
    ASSERT_GE(p.size(), 30u);
    EXPECT_EQ(Bytes(p.begin() + 22, p.begin() + 30), (Bytes{0xFF, 0xFF, 0x7F, 0x7F, 0, 0, 0, 0}));

    // The wrapper opens the list first: its points start at the positions the open reads, so
    // they are asked after the open and the start, before the first room read or segment.
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_rectangle_move_unit(kConn, 0, 2, kXY, target, mark_point, 2, 0, 1), 2);
    const auto ids = command_ids(ctl.sim);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), uint16_t{167}), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), uint16_t{174}), 0);
    EXPECT_EQ(ids.back(), 166);
}

}  // namespace MH_TEST_UNIT
}  // namespace
