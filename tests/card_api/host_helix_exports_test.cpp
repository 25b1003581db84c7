// The card-interface forms of the host-built helices and of the list segments with a host-fitted
// ramp: routes by kind of card, statuses and the log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_models/crd_common.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"

using mh::test::CardKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

const uint16_t kAxes2[] = {0, 1};
const uint16_t kAxes3[] = {0, 1, 2};

// The fixture pairs the started card of ListCardTest with a capture of the debug log. Logging
// state is global to the process, so it is reset on both sides of a test. Tests that open a list
// first clear capture_ afterwards, so that line indexes count from the call under test.
class HostHelixExports : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        mh::card::reset_debug_log_state();
        // Without output switched on there would be no log lines to compare.
        mh::card::g_nDebugOutputEnable = 1;
    }
    void TearDown() override {
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    std::vector<std::string> log() { return capture_.normalised(); }
    mh::test::DebugCapture capture_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(HostHelixExports, ListLineUnit1FitsTheRampAndLogsTheProfile) {
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, kAxes2), 0);
    // Drops what opening the list sent and logged, so acc_times() and lines[0] belong to the
    // segment alone.
    clear_requests();
    capture_.clear();
    const double target[] = {2.0, 0.0};
    ASSERT_EQ(kar_conti_line_unit1(kCard, 0, 2, kAxes2, target, 0, 5, 100, 0.1, 0.02), 0);
    // Ramping to 100 in 0.1 s and back down needs 10 units, but the move has only 2. At the same
    // acceleration of 1000 the ramp shrinks to sqrt(2 / 1000) s, about 44.7 ms, expected here as
    // 45.
    EXPECT_EQ(acc_times(), std::vector<uint32_t>{45});
    const auto lines = log();
    // One head line with the arguments and the return value, then one line for each of the two
    // axes.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_conti_line_unit1:CardNo:3,Crd:0,AxisNum:2,AxisList[0]:0,pPosList[0]:2.000000,"
              "posi_mode:0,mark:5,MaxVel:100.000000,Taccdec:0.100000,Tspara:0.020000,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_conti_line_unit1:i:0,AxisList[i]:0,pPosList[i]:2.000000\r\n");
}

TEST_F(HostHelixExports, ThreePointUnit1WritesItsAxisLinesUnderTheSingleMovesName) {
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 2, kAxes2), 0);
    capture_.clear();
    const double end[] = {2.0, 0.0}, mid[] = {1.0, 1.0};
    ASSERT_EQ(kar_conti_arc_move_3points_unit1(kCard, 0, 2, kAxes2, end, mid, 0, 0, 0, 100, 1, 0), 0);
    const auto lines = log();
    ASSERT_EQ(lines.size(), 3u);
    // The prefix lacks "conti" although the conti form was called; the comparison is literal, so
    // the name must stay as logged.
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,kar_arc_move_3points_unit1:i:0,AxisList[i]:0,Target_Pos[i]:2.000000,"
              "Mid_Pos[i]:1.000000\r\n");
}

TEST_F(HostHelixExports, Unit1SegmentsAnswer24OnTheNewerSet) {
    plug(CardKind::kNewer, 6);
    clear_requests();
    const double target[] = {2.0, 0.0}, centre[] = {1.0, 0.0};
    EXPECT_EQ(kar_conti_line_unit1(kCard, 0, 2, kAxes2, target, 0, 0, 100, 0.1, 0), 24);
    EXPECT_EQ(kar_conti_arc_move_center_unit1(kCard, 0, 2, kAxes2, target, centre, 0, 0, 0, 0, 100, 0.1, 0), 24);
    EXPECT_EQ(kar_conti_arc_move_radius_unit1(kCard, 0, 2, kAxes2, target, 1.0, 0, 0, 0, 0, 100, 0.1, 0), 24);
    // The 24 is decided before any command goes out to the card.
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(kar_conti_line_unit1(16, 0, 2, kAxes2, target, 0, 0, 100, 0.1, 0), 9);
}

TEST_F(HostHelixExports, HelixMoveUnitRunsItsOwnListOfHalfCircles) {
    const double start[] = {0, 0, 0}, end[] = {30, 0, 6};
    // The export takes coordinate system 0, while the list model is indexed by the mapped number.
    const uint8_t k = static_cast<uint8_t>(mh::models::map_legacy_crd(ctx(), 0));
    ASSERT_EQ(kar_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 0, 3, 0), 0);
    const auto list = list_->list(k);
    EXPECT_EQ(list.items.size(), 5u);
    // No list was opened by the test, so the call itself both opens and closes the one it fills.
    EXPECT_TRUE(list.closed);
    const auto lines = log();
    ASSERT_FALSE(lines.empty());
    // The log was not cleared here, so only the last line is pinned: the third axis, rising from 0
    // to 6.
    EXPECT_EQ(lines.back(),
              "Dll_Source\\KAR,L:#,kar_helix_move_unit:i:2,AxisList[i]:2,TargetPos[i]:6.000000,"
              "StartPos[i]:0.000000\r\n");
    EXPECT_EQ(kar_helix_move_unit(kCard, 16, 3, kAxes3, start, end, 0, 3, 0), 2);
}

TEST_F(HostHelixExports, ContiHelixMoveUnitLogsUnderTheConnectionName) {
    ASSERT_EQ(q7216_conti_open_list_extern(kCard, 0, 3, kAxes3), 0);
    capture_.clear();
    const double start[] = {0, 0, 0}, end[] = {30, 0, 6};
    ASSERT_EQ(kar_conti_helix_move_unit(kCard, 0, 3, kAxes3, start, end, 1, 2, 0, 9), 0);
    const auto lines = log();
    ASSERT_FALSE(lines.empty());
    // Compared literally, including ConnectNo where the line segment logs CardNo, and the spelling
    // StratPos. The 0 passed between Circle and mark does not appear.
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_conti_helix_move_unit:ConnectNo:3,Crd:0,AxisNum:3,AxisList[0]:0,"
              "TargetPos[0]:30.000000,StratPos[0]:0.000000,Arc_Dir:1,Circle:2,mark:9,return:0\r\n");
}
}  // namespace MH_TEST_UNIT
}  // namespace
