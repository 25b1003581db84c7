// Host-timed single moves of the older command set: the acceleration time each sends for its
// segment (parameter 127 in milliseconds), the S-curve time after the start, the refusals, and
// the card-interface forms (24 and no log line on a card of the newer set).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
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
        {"zero length: the 1 ms floor", [&] { return q7216_line_unit1(kCard, 0, 2, kAxes2, nothing, 0, 100, 0.1, 0); },
         1},
        // a half circle of radius 1: length pi, a = 100, sqrt(pi / 100) = 0.177 s
        {"centre arc",
         [&] { return q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, 0, 0, 100, 1, 0); }, 177},
        {"centre arc with negative turns keeps Ta",
         [&] { return q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, semi_end, centre, 0, -1, 0, 100, 1, 0); }, 1000},
        {"radius arc",
         [&] { return q7216_arc_move_radius_unit1(kCard, 0, 2, kAxes2, semi_end, 1.0, 0, 0, 0, 100, 1, 0); }, 177},
        {"three points, turns -1: full space arc, no extra turn",
         [&] { return q7216_arc_move_3points_unit1(kCard, 0, 3, kAxes3, semi_end, semi_mid, -1, 0, 100, 1, 0); }, 177},
        {"three points in the plane",
         [&] { return q7216_arc_move_3points_unit1(kCard, 0, 2, kAxes2, semi_end, semi_mid, 0, 0, 100, 1, 0); }, 177},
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

// The one-segment list on the wire: the run state of the list (it must have stopped), the list
// profile with the fitted ramp (parameters 127 acceleration, 145 deceleration 1 ms at the
// setter's floor, 126 the speed as f32), then the open on the given axes, the start, the S-curve
// time (parameter 128 in ms), the segment with mark 0 and the close. A refused segment closes
// the list and is the result; a running list gives 53 before anything is written.
TEST_F(HostTimedMoves, OneSegmentListInItsOrder) {
    const double two_units[] = {2.0, 0.0};
    const auto steps = [&] {
        std::vector<std::string> out;
        for (const auto& r : firmware().requests()) {
            if (r.command == 0) {
                const uint16_t id = mh::test::field_at<uint16_t>(r.bytes, 6);
                if (id == 127 || id == 145 || id == 126 || id == 128)
                    out.push_back("p" + std::to_string(id) + "=" +
                                  std::to_string(mh::test::field_at<uint32_t>(r.bytes, 12)));
            } else if (r.command == 43 || r.command == 161 || r.command == 261) {
                out.push_back("open");
            } else if (r.command == 46 || r.command == 162) {
                out.push_back("start");
            } else if (r.command == 53 || r.command == 166) {
                out.push_back("close");
            } else if (r.command == 174) {
                out.push_back("line");
            }
        }
        return out;
    };
    const float speed = 100.0f;
    uint32_t speed_bits = 0;
    std::memcpy(&speed_bits, &speed, sizeof speed_bits);
    ASSERT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, two_units, 0, 100, 0.1, 0.02), 0);
    const std::vector<std::string> want{
        "p127=45", "p145=1", "p126=" + std::to_string(speed_bits), "open", "start", "p128=20", "line", "close"};
    EXPECT_EQ(steps(), want);
    const auto items = list_->list(2).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mark, 0);

    clear_requests();
    firmware().script_once(174, mh::sim::CardAnswer{7, {}});
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, two_units, 0, 100, 0.1, 0.02), 7);
    const auto failed = steps();
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.back(), "close");

    // A list that still runs (run state 1).
    for (const uint16_t run_state : {uint16_t{48}, uint16_t{169}})
        firmware().on_command(run_state, [](std::span<const uint8_t>) { return mh::sim::CardAnswer{0, {1}}; });
    clear_requests();
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, two_units, 0, 100, 0.1, 0.02), 53);
    EXPECT_TRUE(steps().empty());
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
    // Values the list profile, the S-curve time or the segment cannot carry: 2 before the run-state
    // query (a speed beyond an f32, a time beyond whole 32-bit milliseconds, a negative ramp time,
    // a radius beyond 32 bits in the card's decimals).
    const double nan = std::nan("");
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, v, 0, nan, 0.1, 0), 2);
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, v, 0, 1e300, 0.1, 0), 2);
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, v, 0, 100, -0.5, 0), 2);
    EXPECT_EQ(q7216_line_unit1(kCard, 0, 2, kAxes2, v, 0, 100, 3e6, 0), 2);
    EXPECT_EQ(q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, v, v, 0, 0, 0, 100, 0.1, 1e300), 2);
    EXPECT_EQ(q7216_arc_move_radius_unit1(kCard, 0, 2, kAxes2, v, 1e300, 0, 0, 0, 100, 0.1, 0), 2);
    EXPECT_EQ(q7216_arc_move_3points_unit1(kCard, 0, 2, kAxes2, v, v, 0, 0, 100, INFINITY, 0), 2);
    EXPECT_EQ(q7216_arc_move_radius_unit(kCard, 0, 2, kAxes2, v, -3.5e38, 0, 0, 0), 2);
    EXPECT_EQ(q7216_conti_line_unit1(kCard, 0, 2, kAxes2, v, 0, 0, 100, -1e300, 0), 2);
    EXPECT_EQ(q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, v, v, 0, 0, 0, 0, -3.5e38, 0.1, 0), 2);
    EXPECT_EQ(q7216_conti_arc_move_radius_unit1(kCard, 0, 2, kAxes2, v, nan, 0, 0, 0, 0, 100, 0.1, 0), 2);
    EXPECT_EQ(q7216_conti_arc_move_3points_unit1(kCard, 0, 2, kAxes2, v, v, 0, 0, 0, 100, 0.1, 3.5e38), 2);
    EXPECT_TRUE(firmware().requests().empty());
}

// What the list's open or the segment would refuse of the caller's own values (a value that is
// not finite or whose thousandths lie above the segments' range, an axis the card does not have,
// a direction beyond its byte), and a crd whose low four bits pass but which names no host list
// row: 2 before the first request, so no profile is written and no list opened.
TEST_F(HostTimedMoves, CallerValuesAreCheckedBeforeTheFirstRequest) {
    const double ok[] = {1, 1};
    const double nan[] = {std::nan(""), 0};
    const double inf[] = {INFINITY, 0};
    const double beyond[] = {5e6, 0};  // 5e9 thousandths
    const uint16_t axis300[] = {300, 1};
    const uint16_t twice[] = {1, 1};
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"line, NaN target", [&] { return q7216_line_unit1(kCard, 0, 2, kAxes2, nan, 0, 100, 0.1, 0.05); }},
        {"line, target 5e6", [&] { return q7216_line_unit1(kCard, 0, 2, kAxes2, beyond, 1, 100, 0.1, 0.05); }},
        {"line, axis 300", [&] { return q7216_line_unit1(kCard, 0, 2, axis300, ok, 0, 100, 0.1, 0.05); }},
        {"line, an axis twice", [&] { return q7216_line_unit1(kCard, 0, 2, twice, ok, 0, 100, 0.1, 0.05); }},
        {"line, crd 0x10", [&] { return q7216_line_unit1(kCard, 0x10, 2, kAxes2, ok, 0, 100, 0.1, 0.05); }},
        {"line, crd 0x11", [&] { return q7216_line_unit1(kCard, 0x11, 2, kAxes2, ok, 0, 100, 0.1, 0.05); }},
        {"centre arc, infinite centre",
         [&] { return q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, ok, inf, 0, 0, 0, 100, 0.1, 0); }},
        {"centre arc, arc_dir 256",
         [&] { return q7216_arc_move_center_unit1(kCard, 0, 2, kAxes2, ok, ok, 256, 0, 0, 100, 0.1, 0); }},
        {"radius arc, infinite target",
         [&] { return q7216_arc_move_radius_unit1(kCard, 0, 2, kAxes2, inf, 10, 0, 0, 0, 100, 0.1, 0); }},
        {"radius arc, arc_dir 256",
         [&] { return q7216_arc_move_radius_unit1(kCard, 0, 2, kAxes2, ok, 10, 256, 0, 0, 100, 0.1, 0); }},
        {"three points, NaN middle",
         [&] { return q7216_arc_move_3points_unit1(kCard, 0, 2, kAxes2, ok, nan, 0, 0, 100, 0.1, 0); }},
        {"list line, NaN target",
         [&] { return q7216_conti_line_unit1(kCard, 0, 2, kAxes2, nan, 1, 7, 100, 0.1, 0.05); }},
        {"list line, target 5e6",
         [&] { return q7216_conti_line_unit1(kCard, 0, 2, kAxes2, beyond, 0, 7, 100, 0.1, 0.05); }},
        {"list centre arc, arc_dir 256",
         [&] { return q7216_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, ok, ok, 256, 0, 0, 0, 100, 0.1, 0); }},
        {"list radius arc, infinite target",
         [&] { return q7216_conti_arc_move_radius_unit1(kCard, 0, 2, kAxes2, inf, 10, 0, 0, 0, 0, 100, 0.1, 0); }},
        {"list three points, NaN middle",
         [&] { return q7216_conti_arc_move_3points_unit1(kCard, 0, 2, kAxes2, ok, nan, 0, 0, 0, 100, 0.1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_requests();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(firmware().requests().empty());
    }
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
