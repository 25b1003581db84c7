// Coordinated moves on the wire with replies laid out by hand: the arc limit read back from its
// three parameters (the signed enable byte, the unsigned limits, each failed read on its own),
// the rectangle as one move on the older set (53 while the list runs, the smoothing time resent,
// the list flag), the host-timed forms refused on the newer set, the single helix list and the
// log lines of the two-axis arcs in pulses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

using mh::test::CardKind;
using mh::test::Data;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

const uint16_t kXY[] = {0, 1};

class CoordinatedWire : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        ListCardTest::SetUp();
        mh::card::reset_debug_log_state();
    }
    void TearDown() override {
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    std::vector<std::string> log() { return capture_.normalised(); }

    mh::test::DebugCapture capture_;
};

TEST_F(CoordinatedWire, ArcLimitReadBackByHand) {
    // Crd 1 of this card is list 3. The enable byte is signed; the limits are unsigned 32 bits.
    params_.set(137, 3, 0xFE);
    params_.set(108, 3, 0xFFFFFFF0u);
    params_.set(109, 3, 0x80000001u);
    uint16_t enable = 0;
    double acc = 0, err = 0;
    ASSERT_EQ(kar_get_arc_limit(kCard, 1, &enable, &acc, &err), 0);
    EXPECT_EQ(enable, 0xFFFE);
    EXPECT_EQ(acc, 4294967280.0);
    EXPECT_EQ(err, 2147483649.0);

    // Each read that fails reads as all ones; the call still answers 0.
    params_.remove_id(108);
    ASSERT_EQ(kar_get_arc_limit(kCard, 1, &enable, &acc, &err), 0);
    EXPECT_EQ(enable, 0xFFFE);
    EXPECT_EQ(acc, 4294967295.0);
    EXPECT_EQ(err, 2147483649.0);
    params_.fail_with(7);
    ASSERT_EQ(kar_get_arc_limit(kCard, 1, &enable, &acc, &err), 0);
    EXPECT_EQ(enable, 0xFFFF);
    EXPECT_EQ(err, 4294967295.0);
    params_.fail_with(0);

    // A bad card or coordinate system is 2 from the back-end, logged.
    mh::card::g_nDebugLogErrors = 1;
    capture_.clear();
    EXPECT_EQ(kar_get_arc_limit(16, 1, &enable, &acc, &err), 2);
    EXPECT_EQ(kar_get_arc_limit(kCard, 4, &enable, &acc, &err), 2);
    EXPECT_EQ(log().size(), 2u);
}

TEST_F(CoordinatedWire, RectangleOfTheOlderSetWaitsForTheList) {
    const double target[] = {10, 5};
    const double mark[] = {2, 1};
    // The list of crd 0 still runs (state 1): 53, and only the state was asked.
    // (queued answers come before the list model's own).
    for (uint16_t id : {48, 169}) answer_once(id, Data().u8(1).zeros(3));
    clear_requests();
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, target, mark, 2, 0, 1), 53);
    for (uint16_t id : commands()) EXPECT_TRUE(id == 48 || id == 169) << id;

    // Stopped (state 4): the list runs the rectangle, the smoothing time of the mapped list is
    // sent again after the start, and the crd is marked as running a list.
    for (uint16_t id : {48, 169}) answer_once(id, Data().u8(4).zeros(3));
    ctx().m_nVectorSmoothTime[2] = 37;  // crd 0 is list 2 on this card
    ctx().m_byCrdContiMove[0] = 0;
    clear_requests();
    ASSERT_EQ(kar_rectangle_move_unit(kCard, 0, 2, kXY, target, mark, 2, 0, 1), 0);
    bool smoothing = false;
    for (const auto& [id, index, value] : param_writes())
        if (id == 128 && index == 2 && value == 37) smoothing = true;
    EXPECT_TRUE(smoothing);
    EXPECT_EQ(ctx().m_byCrdContiMove[0], 1);

    // Crd checks come first: the low four bits against the count.
    clear_requests();
    EXPECT_EQ(kar_rectangle_move_unit(kCard, 4, 2, kXY, target, mark, 2, 0, 1), 2);
    EXPECT_EQ(kar_rectangle_move_unit(16, 0, 2, kXY, target, mark, 2, 0, 1), 9);
    EXPECT_TRUE(commands().empty());
}

TEST_F(CoordinatedWire, HostTimedFormsRefusedOnTheNewerSet) {
    unplug();
    plug(CardKind::kNewer, 6);
    ctx().m_byCrdNum = 4;
    mh::card::g_nDebugOutputEnable = 1;
    clear_requests();
    capture_.clear();
    const double t[] = {1, 1};
    const double c[] = {0.5, 0};
    EXPECT_EQ(kar_line_unit1(kCard, 0, 2, kXY, t, 0, 100, 0.1, 0.01), 24);
    EXPECT_EQ(kar_arc_move_center_unit1(kCard, 0, 2, kXY, t, c, 0, 0, 0, 100, 0.1, 0.01), 24);
    EXPECT_EQ(kar_arc_move_radius_unit1(kCard, 0, 2, kXY, t, 1.0, 0, 0, 0, 100, 0.1, 0.01), 24);
    EXPECT_EQ(kar_arc_move_3points_unit1(kCard, 0, 2, kXY, t, c, 0, 0, 100, 0.1, 0.01), 24);
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(kar_line_unit1(16, 0, 2, kXY, t, 0, 100, 0.1, 0.01), 9);
}

TEST_F(CoordinatedWire, HelixListRefusesItsCrdFirst) {
    const double start[] = {0, 0, 0};
    const double end[] = {1, 0, 5};
    const uint16_t axes[] = {0, 1, 2};
    clear_requests();
    EXPECT_EQ(kar_helix_move_unit(kCard, 16, 3, axes, start, end, 0, 1, 0), 2);
    ctx().m_byCrdNum = 17;
    EXPECT_EQ(kar_helix_move_unit(kCard, 0, 3, axes, start, end, 0, 1, 0), 2);
    ctx().m_byCrdNum = 4;
    EXPECT_EQ(kar_helix_move_unit(16, 0, 3, axes, start, end, 0, 1, 0), 9);
    EXPECT_EQ(kar_helix_move_unit(kCard, 0, 3, axes, start, end, 256, 1, 0), 2);  // before the open
    EXPECT_TRUE(commands().empty());
}

TEST_F(CoordinatedWire, HelixLinesShowTheStartOfTheFirstFourAxes) {
    mh::card::g_nDebugOutputEnable = 1;
    capture_.clear();
    const uint16_t axes[] = {0, 1, 2, 3, 4};
    const double start[] = {1.5, 2.5, 3.5, 4.5, 5.5};
    const double end[] = {10, 20, 30, 40, 50};
    const uint16_t s = kar_helix_move_unit(kCard, 1, 5, axes, start, end, 1, 2, 0);
    const auto lines = log();
    ASSERT_GE(lines.size(), 6u);
    const auto first = lines.size() - 6;
    EXPECT_EQ(lines[first],
              "Dll_Source\\KAR,L:#,kar_helix_move_unit:CardNo:3,Crd:1,AxisNum:5,AxisList[0]:0,"
              "TargetPos[0]:10.000000,StartPos[0]:1.500000,Arc_Dir:1,Circle:2,return:" +
                  std::to_string(static_cast<int16_t>(s)) + "\r\n");
    EXPECT_EQ(
        lines[first + 4],
        "Dll_Source\\KAR,L:#,kar_helix_move_unit:i:3,AxisList[i]:3,TargetPos[i]:40.000000,StartPos[i]:4.500000\r\n");
    EXPECT_EQ(
        lines[first + 5],
        "Dll_Source\\KAR,L:#,kar_helix_move_unit:i:4,AxisList[i]:4,TargetPos[i]:50.000000,StartPos[i]:0.000000\r\n");
}

TEST_F(CoordinatedWire, TwoAxisArcLinesInPulses) {
    answer(197);
    mh::card::g_nDebugOutputEnable = 1;
    capture_.clear();
    const uint16_t axes[] = {4, 5};
    const double target[] = {100.5, -20.25};
    const double mid[] = {50.125, 30};
    ASSERT_EQ(kar_arc_move_radius_multicoor(kCard, 1, axes, target, 75.5, 1, -2, 1), 0);
    ASSERT_EQ(kar_arc_move_3points_multicoor(kCard, 2, axes, target, mid, 3, 0), 0);
    EXPECT_EQ(log(),
              (std::vector<std::string>{
                  "Dll_Source\\KAR,L:#,kar_arc_move_radius_multicoor:CardNo:3,Crd:1,Arc_Radius:75.500000,"
                  "Arc_Dir:1,Circle:-2,posi_mode:1,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_arc_move_radius_multicoor:i:0,AxisList[i]:4,Target_Pos[i]:100.500000\r\n",
                  "Dll_Source\\KAR,L:#,kar_arc_move_radius_multicoor:i:1,AxisList[i]:5,Target_Pos[i]:-20.250000\r\n",
                  "Dll_Source\\KAR,L:#,kar_arc_move_3points_multicoor:CardNo:3,Crd:2,Circle:3,posi_mode:0,return:0\r\n",
                  "Dll_Source\\KAR,L:#,kar_arc_move_3points_multicoor:i:0,AxisList[i]:4,Target_Pos[i]:100.500000,"
                  "Mid_Pos[i]:50.125000\r\n",
                  "Dll_Source\\KAR,L:#,kar_arc_move_3points_multicoor:i:1,AxisList[i]:5,Target_Pos[i]:-20.250000,"
                  "Mid_Pos[i]:30.000000\r\n",
              }));
    // The three-point arc goes with kind 1, direction 0 and radius 0 whatever the caller had.
    std::vector<uint8_t> r;
    for (const auto& q : requests())
        if (q.command == 197) r = q.bytes;  // the last one
    ASSERT_GT(r.size(), 40u);
    EXPECT_EQ(r[28], 1);
    EXPECT_EQ(mh::test::field_at<double>(r, 32), 0.0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
