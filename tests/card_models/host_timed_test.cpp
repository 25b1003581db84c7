// Host-timed single moves of the older command set: the acceleration time each sends for its
// segment (parameter 127 in milliseconds), the S-curve time after the start, the refusals, and
// the card-interface forms (24 and no log line on a card of the newer set).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"

using mh::test::CardKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

const uint16_t kAxes2[] = {0, 1};
const uint16_t kAxes3[] = {0, 1, 2};

class HostTimedMoves : public mh::test::ListCardTest {};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(HostTimedMoves, RampFitsTheSegment) {
    const double two_units[] = {2.0, 0.0};
    const double nothing[] = {0.0, 0.0};
    const double semi_end[] = {2.0, 0.0, 0.0};
    const double semi_mid[] = {1.0, 1.0, 0.0};
    const double centre[] = {1.0, 0.0};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        uint32_t ms;
    };
    const Case cases[] = {
        // a = 100 / 0.1 = 1000, sqrt(2 / 1000) = 0.0447 s
        {"2-unit line", [&] { return q7216_line_unit1(kCard, 0, 2, kAxes2, two_units, 0, 100, 0.1, 0); }, 45},
        {"zero length: the 1 ms floor", [&] { return q7216_line_unit1(kCard, 0, 2, kAxes2, nothing, 0, 100, 0.1, 0); }, 1},
        // a half circle of radius 1: length pi, a = 100, sqrt(pi / 100) = 0.177 s
        {"centre arc", [&] { return q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, 0, 0, 100, 1, 0); },
         177},
        {"centre arc with negative turns keeps Ta",
         [&] { return q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, -1, 0, 100, 1, 0); }, 1000},
        {"radius arc", [&] { return q7216_arc_move_radius_unit1(kCard, 0, 2, kAxes2, semi_end, 1.0, 0, 0, 0, 100, 1, 0); },
         177},
        {"three points, turns -1: full space arc, no extra turn",
         [&] { return q7216_arc_move_3points_unit1(kCard, 0, 3, kAxes3, semi_end, semi_mid, -1, 0, 100, 1, 0); }, 177},
        {"three points in the plane", [&] { return q7216_arc_move_3points_unit1(kCard, 0, 2, kAxes2, semi_end, semi_mid, 0, 0, 100, 1, 0); },
         177},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear_requests();
        ctx().m_byCrdContiMove[0] = 0;
        ASSERT_EQ(k.call(), 0);
        EXPECT_EQ(acc_times(), std::vector<uint32_t>{k.ms});
        EXPECT_EQ(ctx().m_byCrdContiMove[0], 1);
    }
}

TEST_F(HostTimedMoves, AbsoluteLineStartsAtTheAxesPositions) {
    set_position(0, 10);
    set_position(1, 20);
    const double target[] = {10.0, 22.0};
    ASSERT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, target, 1, 100, 0.1, 0.05), 0);
    EXPECT_EQ(acc_times(), std::vector<uint32_t>{45});
}

TEST_F(HostTimedMoves, Refusals) {
    const double v[7] = {1, 1, 1, 1, 1, 1, 1};
    const uint16_t seven[7] = {0, 1, 2, 3, 4, 5, 0};
    EXPECT_EQ(q7216_line_unit1(16, 0, 2, kAxes2, v, 0, 100, 0.1, 0), 9);
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 7, seven, v, 0, 100, 0.1, 0), 2);
    EXPECT_EQ(q7216_line_unit1(kCard, 4, 2, kAxes2, v, 0, 100, 0.1, 0), 2);
    EXPECT_EQ(q7216_arc_move_center_unit1(kCard, 0, 1, kAxes2, v, v, 0, 0, 0, 100, 0.1, 0), 2);
    EXPECT_EQ(q7216_arc_move_radius_unit1(kCard, 0, 1, kAxes2, v, 1.0, 0, 0, 0, 100, 0.1, 0), 2);
    EXPECT_EQ(q7216_arc_move_3points_unit1(kCard, 0, 2, kAxes2, v, nullptr, 0, 0, 100, 0.1, 0), 2);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(HostTimedMoves, CardInterfaceFormsOnlyOnTheOlderSet) {
    mh::test::DebugCapture capture;
    mh::card::g_nDebugOutputEnable = 1;
    const double d[] = {2.0, 0.0};
    ASSERT_EQ(kar_line_unit1(kCard, 0, 2, kAxes2, d, 0, 100, 0.1, 0.02), 0);
    const auto lines = capture.normalised();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Dll_Source\\KAR,L:#,kar_line_unit1:CardNo:3,Crd:0,AxisNum:2,AxisList[0]:0,Dist[0]:2.000000,posi_mode:0,"
              "MaxVel:100.000000,Taccdec:0.100000,Tspara:0.020000,return:0\r\n");
    plug(CardKind::kNewer, 6);
    capture.clear();
    EXPECT_EQ(kar_line_unit1(kCard, 0, 2, kAxes2, d, 0, 100, 0.1, 0), 24);
    EXPECT_EQ(kar_arc_move_center_unit1(kCard, 0, 2, kAxes2, d, d, 0, 0, 0, 100, 0.1, 0), 24);
    EXPECT_EQ(kar_arc_move_radius_unit1(kCard, 0, 2, kAxes2, d, 1, 0, 0, 0, 100, 0.1, 0), 24);
    EXPECT_EQ(kar_arc_move_3points_unit1(kCard, 0, 2, kAxes2, d, d, 0, 0, 100, 0.1, 0), 24);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_TRUE(firmware().requests().empty());
    mh::card::reset_debug_log_state();
}
}  // namespace MH_TEST_UNIT
}  // namespace
