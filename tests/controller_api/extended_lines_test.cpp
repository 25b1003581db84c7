// Extended list lines against the simulated controller: the worked example of two overshooting
// segments, a relative segment after an overshoot sent as its absolute target, the refusals
// that send nothing, what a refused or failed plain line leaves behind, the call's own log
// lines, and the combined line and IO segment that is refused with 24.
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ExtendedLines : public RoadTest {};

const uint16_t kXY[] = {0, 1};

struct Line {
    uint8_t posi_mode;
    double x, y;
};

// The 2-axis lines (double form) the controller received, in order.
std::vector<Line> lines(const mh::sim::ControllerSim& sim) {
    std::vector<Line> out;
    for (const auto& r : sim.requests_for(174)) {
        const auto a = r.args();
        auto f64 = [&](size_t at) {
            uint64_t v = 0;
            for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(a[at + i]) << (8 * i);
            return std::bit_cast<double>(v);
        };
        out.push_back({a[1], f64(24), f64(32)});
    }
    return out;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ExtendedLines, EachSegmentOvershootsAndTheNextStartsThere) {
    open();
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    const double first[] = {10.0, 0.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, first, 0, 1, 2.0), 0);
    const double second[] = {10.0, 10.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, second, 1, 2, 2.0), 0);
    const auto sent = lines(ctl.sim);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].posi_mode, 0);
    EXPECT_DOUBLE_EQ(sent[0].x, 10.0);
    EXPECT_EQ(sent[1].posi_mode, 1);
    EXPECT_DOUBLE_EQ(sent[1].x, 12.0);
    EXPECT_DOUBLE_EQ(sent[1].y, 0.0);
    EXPECT_EQ(sent[2].posi_mode, 1);
    EXPECT_DOUBLE_EQ(sent[2].y, 10.0);
    EXPECT_EQ(sent[3].posi_mode, 1);
    EXPECT_NEAR(sent[3].x, 9.6078, 5e-5);
    EXPECT_NEAR(sent[3].y, 11.9612, 5e-5);
}

TEST_F(ExtendedLines, RelativeSegmentAfterAnOvershootGoesAbsolute) {
    open();
    ctl.axes.set_command_position(0, 1.0);
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    const double first[] = {10.0, 0.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, first, 0, 1, 2.0), 0);  // target (11, 0), end (13, 0)
    const double step[] = {0.0, 5.0};
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, step, 0, 2, 0.0), 0);
    auto sent = lines(ctl.sim);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].posi_mode, 1);
    EXPECT_DOUBLE_EQ(sent[2].x, 11.0);
    EXPECT_DOUBLE_EQ(sent[2].y, 5.0);
    // No overshoot pending any more: a relative segment goes as given.
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, step, 0, 3, 0.0), 0);
    sent = lines(ctl.sim);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].posi_mode, 0);
    EXPECT_DOUBLE_EQ(sent[3].y, 5.0);
}

TEST_F(ExtendedLines, RefusalsSendNothing) {
    open();
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    ctl.sim.clear_requests();
    const uint16_t four[] = {0, 1, 2, 3};
    const double pos[] = {1, 2, 3, 4};
    const uint16_t unlisted[] = {0, 2};
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 4, four, pos, 0, 0, 1.0), 2);
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, unlisted, pos, 0, 0, 1.0), 2);
    EXPECT_EQ(tob_conti_line_unit_ex(255, 0, 2, kXY, pos, 0, 0, 1.0), 9);
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 16, 2, kXY, pos, 0, 0, 1.0), 2);
    const double zero[] = {0, 0};
    EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, zero, 0, 0, 1.0), 2);  // no length to extend
    EXPECT_EQ(tob_conti_line_io_union(kConn, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 24);
    EXPECT_EQ(tob_conti_line_io_union(kConn, 0, 21, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 2);
    EXPECT_EQ(tob_conti_line_io_union(255, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 9);
    EXPECT_TRUE(requests(ctl.sim).empty());
}

// On a controller whose lines carry f32 values the overshoot point is asked before the segment
// goes out. From (0, 0) to (FLT_MAX, 0), an ExtendLength of 1e37 or 2e31 puts it beyond the f32
// range: 2, and neither line is sent. 1e30 keeps it below the point where the nearest f32 is an
// infinity: both lines go, and the overshoot point travels as the largest f32, FF FF 7F 7F.
TEST_F(ExtendedLines, AnOvershootPointBeyondTheLineFormIsRefusedBeforeTheSegment) {
    auto profile = mh::sim::personas::standalone();
    profile.persona.feature_levels.fill(0);
    open(profile);
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    ctl.sim.clear_requests();
    const double far[] = {FLT_MAX, 0.0};
    for (double extend : {1e37, 2e31}) {
        SCOPED_TRACE(extend);
        EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, far, 1, 0, extend), 2);
        EXPECT_TRUE(requests(ctl.sim).empty());
    }
    ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, far, 1, 0, 1e30), 0);
    const auto sent = ctl.sim.requests_for(174);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        const auto p = r.payload();
        ASSERT_GE(p.size(), 30u);
        EXPECT_EQ(p[7], 1);  // absolute
        EXPECT_EQ(Bytes(p.begin() + 22, p.begin() + 30), (Bytes{0xFF, 0xFF, 0x7F, 0x7F, 0, 0, 0, 0}));
    }
}

// A plain line (no extension) the host keeps targets from: once the controller has taken it, the
// axes before one at or above the axis count (4) take their targets; a failed send leaves all
// as they were. The next overshooting line starts from there: the open stood at (7, 16), and
// the relative step (1, 0) with extension 1 overshoots by one unit along x.
TEST_F(ExtendedLines, WhatAPlainLineLeavesForTheNext) {
    const uint16_t beyond[] = {0, 7};
    const double to_3_3[] = {3.0, 3.0};
    struct Case {
        const char* name;
        int32_t controller_result;
        uint16_t status;
        double end_x;
    } cases[] = {
        {"taken, axis 7 beyond the count", 0, 2, 5.0},  // axis 0 at 3: target 4, end 5
        {"refused by the controller", 30, 30, 9.0},     // axis 0 still at 7: target 8, end 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ctl.axes.set_command_position(0, 7.0);
        ctl.axes.set_command_position(1, 16.0);
        ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
        if (c.controller_result != 0) ctl.sim.script(174, Reply::status(c.controller_result));
        EXPECT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, beyond, to_3_3, 1, 0, 0.0), c.status);
        ctl.sim.clear_requests();
        const double step[] = {1.0, 0.0};
        ASSERT_EQ(tob_conti_line_unit_ex(kConn, 0, 2, kXY, step, 0, 0, 1.0), 0);
        const auto sent = lines(ctl.sim);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].posi_mode, 0);
        EXPECT_DOUBLE_EQ(sent[0].x, 1.0);
        EXPECT_EQ(sent[1].posi_mode, 1);
        EXPECT_DOUBLE_EQ(sent[1].x, c.end_x);
        EXPECT_DOUBLE_EQ(sent[1].y, 16.0);
        tob_board_close(kConn);
    }
}

// Every path of the call writes its own line and one per axis by the log rule, but for an
// overshooting line with a count other than 2 or 3, which stays silent.
TEST_F(ExtendedLines, OwnLogLines) {
    open();
    ASSERT_EQ(tob_conti_open_list_ex(kConn, 0, 2, kXY), 0);
    const uint16_t beyond[] = {0, 7};
    const uint16_t four[] = {0, 1, 2, 3};
    const double pos[] = {1.5, 2.5, 3.5, 4.5};
    struct Case {
        const char* name;
        uint32_t mode;
        std::function<uint16_t()> call;
        std::vector<std::string> lines;
    } cases[] = {
        {"no extension, every call logged",
         1,
         [&] { return tob_conti_line_unit_ex(kConn, 0, 2, kXY, pos, 0, 3, 0.0); },
         {"tob_conti_line_unit_ex:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,pPosList[0]:1.500000,posi_mode:0,mark:3,"
          "ExtendLength:0.000000,return:0\r\n",
          "tob_conti_line_unit_ex:i:0,AxisList[i]:0,pPosList[i]:1.500000\r\n",
          "tob_conti_line_unit_ex:i:1,AxisList[i]:1,pPosList[i]:2.500000\r\n"}},
        {"no extension, failures only, success",
         0,
         [&] { return tob_conti_line_unit_ex(kConn, 0, 2, kXY, pos, 0, 3, 0.0); },
         {}},
        {"no extension, failures only, axis beyond the count",
         0,
         [&] { return tob_conti_line_unit_ex(kConn, 0, 2, beyond, pos, 1, 4, -1.0); },
         {"tob_conti_line_unit_ex:ConnectNo:5,Crd:0,AxisNum:2,AxisList[0]:0,pPosList[0]:1.500000,posi_mode:1,mark:4,"
          "ExtendLength:-1.000000,return:2\r\n",
          "tob_conti_line_unit_ex:i:0,AxisList[i]:0,pPosList[i]:1.500000\r\n",
          "tob_conti_line_unit_ex:i:1,AxisList[i]:7,pPosList[i]:2.500000\r\n"}},
        {"extension with 4 axes", 1, [&] { return tob_conti_line_unit_ex(kConn, 0, 4, four, pos, 0, 5, 1.0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture capture;
        mh::link::g_nCtrlLogMode = c.mode;
        c.call();
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        std::vector<std::string> own;
        for (const auto& l : capture.calls())
            if (l.starts_with("tob_conti_line_unit_ex:")) own.push_back(l);
        EXPECT_EQ(own, c.lines);
    }
}

// The combined line and IO segment: the record checks come before its refusal.
TEST_F(ExtendedLines, IoUnionChecksTheRecordFirst) {
    open();
    const double pos[] = {1, 2};
    const uint16_t never_opened = kConn + 1;
    EXPECT_EQ(tob_conti_line_io_union(never_opened, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 9);
    // A record opened for a card relay.
    mh::sim::ControllerSim card_sim;
    ASSERT_TRUE(card_sim.listen_tcp(ip(), mh::sim::kCardPort));
    mh::link::ModbusMConnect_SetCardPort(502);
    const uint16_t relay = kConn + 2;
    ASSERT_EQ(mh::link::ModbusMConnect_OpenForCard(relay, 0x82, ip(), 0, 0, 0, 0), 0);
    EXPECT_EQ(tob_conti_line_io_union(relay, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 19);
    mh::link::ModbusMConnect_CloseByNo(relay);
    EXPECT_EQ(tob_conti_line_io_union(kConn, 0, 2, kXY, pos, 0, 1, 1, 0.0, 0, 0, 0, 0.1, 0), 24);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_TRUE(requests(card_sim).empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
