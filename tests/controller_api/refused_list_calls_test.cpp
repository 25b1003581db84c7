// The list calls that send what the host FIFO holds before their own command check every value
// first: with one record held, a value their request cannot carry gives 2, nothing is sent, and
// the record is still held for the next call that sends it.
#include <functional>
#include <string>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;

class RefusedListCalls : public RoadTest {
protected:
    static constexpr uint16_t kCrd = 1;
    static constexpr uint16_t kAxes[] = {0, 1};
    static constexpr uint16_t kWideAxis[] = {0, 300};

    void SetUp() override {
        RoadTest::SetUp();
        open();
        ASSERT_EQ(tob_conti_open_list(kConn, kCrd, 2, kAxes), 0);
        ASSERT_EQ(tob_conti_fifo_list_enable(kConn, kCrd, 1), 0);
    }
    // Empties the FIFO and queues one line: the record every case meets.
    void hold_one_record() {
        ASSERT_EQ(tob_conti_reset_list_fifo(kConn, kCrd), 0);
        const double pos[] = {1.5, -2.0};
        ASSERT_EQ(tob_conti_line_unit_fifo(kConn, kCrd, 2, kAxes, pos, 0), 0);
        ctl.sim.clear_requests();
    }
};

TEST_F(RefusedListCalls, ARefusedValueSendsNothingAndTheHeldRecordGoesOutWithTheNextCall) {
    const double target[] = {1.0, 2.0}, centre[] = {0.5, 0.5};
    constexpr int32_t kThousandthsLevel = 0x1001;
    struct Case {
        const char* name;
        int32_t profile_level;  // the controller's profile level for the case (-1: as opened)
        int32_t table_level;    // its table level (-1: as opened; 0: the narrow IO forms)
        std::function<uint16_t()> call;
    } cases[] = {
        {"point move, axis 300", -1, -1, [] { return tob_conti_pmove_unit(kConn, kCrd, 300, 5.0, 1, 0, 3); }},
        {"point move, posi_mode 256", -1, -1, [] { return tob_conti_pmove_unit(kConn, kCrd, 0, 5.0, 256, 0, 3); }},
        {"point move, posi_mode 0x101", -1, -1, [] { return tob_conti_pmove_unit(kConn, kCrd, 0, 5.0, 0x101, 0, 3); }},
        {"point move, mode 256", -1, -1, [] { return tob_conti_pmove_unit(kConn, kCrd, 0, 5.0, 1, 256, 3); }},
        {"point move, thousandths beyond i32", kThousandthsLevel, -1,
         [] { return tob_conti_pmove_unit(kConn, kCrd, 0, 2147483.648, 1, 0, 3); }},
        {"centre arc, Arc_Dir 256", -1, -1,
         [&] { return tob_conti_arc_move_center_unit(kConn, kCrd, 2, kAxes, target, centre, 256, 0, 1, 3); }},
        {"centre arc, posi_mode 256", -1, -1,
         [&] { return tob_conti_arc_move_center_unit(kConn, kCrd, 2, kAxes, target, centre, 0, 0, 256, 3); }},
        {"centre arc, axis 300", -1, -1,
         [&] { return tob_conti_arc_move_center_unit(kConn, kCrd, 2, kWideAxis, target, centre, 0, 0, 1, 3); }},
        {"radius arc, Arc_Dir 256", -1, -1,
         [&] { return tob_conti_arc_move_radius_unit(kConn, kCrd, 2, kAxes, target, 10.0, 256, 0, 1, 3); }},
        {"radius arc, posi_mode 256", -1, -1,
         [&] { return tob_conti_arc_move_radius_unit(kConn, kCrd, 2, kAxes, target, 10.0, 0, 0, 256, 3); }},
        {"3-point arc, posi_mode 256", -1, -1,
         [&] { return tob_conti_arc_move_3points_unit(kConn, kCrd, 2, kAxes, target, centre, 0, 256, 3); }},
        {"angle arc, posi_mode 256", -1, -1,
         [&] { return tob_conti_arc_move_angle_unit(kConn, kCrd, 2, kAxes, centre, 90, target, 256, 3); }},
        {"centre-angle arc, Arc_Dir 256", -1, -1,
         [&] { return tob_conti_arc_move_center_angle_unit(kConn, kCrd, 2, kAxes, target, centre, 90, 256, 0, 1, 3); }},
        {"centre-angle arc, posi_mode 256", -1, -1,
         [&] { return tob_conti_arc_move_center_angle_unit(kConn, kCrd, 2, kAxes, target, centre, 90, 0, 0, 256, 3); }},
        {"wait input, on_off 256", -1, -1, [] { return tob_conti_wait_input(kConn, kCrd, 3, 256, 0.5, 3); }},
        {"wait input, bitno 300 in the narrow form", -1, 0,
         [] { return tob_conti_wait_input(kConn, kCrd, 300, 1, 0.5, 3); }},
    };
    const int32_t profile_level = info().m_nProfileLevel;
    const int32_t table_level = info().m_nTableLevel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info().m_nProfileLevel = c.profile_level >= 0 ? c.profile_level : profile_level;
        info().m_nTableLevel = c.table_level >= 0 ? c.table_level : table_level;
        hold_one_record();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests(ctl.sim).empty()) << "sent: " << ::testing::PrintToString(command_ids(ctl.sim));
        // The record is still held: the next send carries it, and only it.
        ASSERT_EQ(tob_conti_send_list_fifo(kConn, kCrd), 0);
        EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{279}));
        EXPECT_EQ(last_args(ctl.sim, 279).size(), 34u);
    }
    info().m_nProfileLevel = profile_level;
    info().m_nTableLevel = table_level;
}

// The whole-path helix checks the open's axes before it opens a list: an axis twice gives 2, with
// nothing sent (not even the close) and the held record kept, where the open would have emptied
// the FIFO.
TEST_F(RefusedListCalls, AWholePathHelixWithAxesTheOpenRefusesKeepsTheHeldRecord) {
    const uint16_t twice[] = {0, 0, 1};
    const double start[] = {0, 0, 0}, target[] = {10, 0, 5};
    hold_one_record();
    EXPECT_EQ(tob_helix_move_unit(kConn, kCrd, 3, twice, start, target, 0, 1, 0), 2);
    EXPECT_TRUE(requests(ctl.sim).empty()) << ::testing::PrintToString(command_ids(ctl.sim));
    ASSERT_EQ(tob_conti_send_list_fifo(kConn, kCrd), 0);
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{279}));
    EXPECT_EQ(last_args(ctl.sim, 279).size(), 34u);
}

}  // namespace MH_TEST_UNIT
}  // namespace
