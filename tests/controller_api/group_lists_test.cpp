// Multi-axis segment lists against the simulated controller: a group opened, profiled, filled,
// started, paused, stopped and closed; the run state handed out by name; the refusals that send
// nothing and the log lines.
#include <cmath>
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

// The tests here change a global log mode, so the fixture exists to put it back; everything else
// comes from RoadTest.
class GroupLists : public RoadTest {
protected:
    // The log mode is global and outlives a test. Resetting it here also covers a test that an
    // ASSERT ended early, and LogLines, which sets mode 1 and leaves it set.
    void TearDown() override {
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        RoadTest::TearDown();
    }
};

const uint16_t kAxes[] = {0, 1, 2};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Each step needs the state left by the one before, so the calls use ASSERT: a group that failed
// to open would make every later check meaningless. After most steps the simulated group is
// inspected directly, not through another exported call.
TEST_F(GroupLists, AGroupRunsThroughItsLife) {
    open();
    ASSERT_EQ(tob_m_open_list(kConn, 1, 3, kAxes), 0);
    // The size is that of the arguments alone: 10 of the request's 16 bytes.
    EXPECT_EQ(last_args(ctl.sim, 2015).size(), 10u);  // 16-byte request
    EXPECT_EQ(ctl.groups.axes(1), (std::vector<uint16_t>{0, 1, 2}));
    // The five profile values all differ, so two fields swapped on the way to the controller would
    // show in the checks below.
    ASSERT_EQ(tob_m_set_profile_unit(kConn, 1, 2, 1.0, 100.0, 0.1, 0.2, 3.0), 0);
    const auto profiles = ctl.groups.profiles(1);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].axis, 2);
    EXPECT_DOUBLE_EQ(profiles[0].start_vel, 1.0);
    EXPECT_DOUBLE_EQ(profiles[0].max_vel, 100.0);
    EXPECT_DOUBLE_EQ(profiles[0].tacc, 0.1);
    EXPECT_DOUBLE_EQ(profiles[0].tdec, 0.2);
    EXPECT_DOUBLE_EQ(profiles[0].stop_vel, 3.0);

    // The marks run from 11 to 14 in the order of adding. They identify the entries later: 11 is
    // what the run state reports after the start, 14 belongs to the last entry.
    ASSERT_EQ(tob_m_add_sigaxis_moveseg_data_ex(kConn, 1, 0, 25.5, 11), 0);
    ASSERT_EQ(tob_m_add_wait_event_data(kConn, 1, 2, 3, 1, 4.5, 12), 0);
    ASSERT_EQ(tob_m_add_trigger_data(kConn, 1, 1, 7, 8.0, 13), 0);
    ASSERT_EQ(tob_m_add_time_delay(kConn, 1, 0.25, 14), 0);
    const auto segs = ctl.groups.segments(1);
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0].command, 2027);
    EXPECT_DOUBLE_EQ(segs[0].value, 25.5);
    // One telling field is checked for each kind of entry. For the wait it is the comparison, the
    // 1 that follows event 2 and number 3 in the call.
    EXPECT_EQ(segs[1].compare, 1);
    EXPECT_EQ(segs[2].num, 7);
    EXPECT_EQ(segs[3].mark, 14);

    ASSERT_EQ(tob_m_start_list(kConn, 1), 0);
    uint16_t state = 0, enable = 0, trig = 0;
    int32_t reason = 0, mark = 0;
    ASSERT_EQ(tob_m_get_run_state(kConn, 1, &state, &enable, &reason, &trig, &mark), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(enable, 1);
    // Right after the start the list stands at its first entry, so the mark is that of the move,
    // 11.
    EXPECT_EQ(mark, 11);
    ASSERT_EQ(tob_m_pause_list(kConn, 1), 0);
    ASSERT_EQ(tob_m_stop_list(kConn, 1, 1), 0);
    // The stop request carries the group and the stop mode as one byte each.
    EXPECT_EQ(last_args(ctl.sim, 2019), (Bytes{1, 1}));
    EXPECT_EQ(ctl.groups.run_state(1).stop_reason, 1);
    ASSERT_EQ(tob_m_close_list(kConn, 1), 0);
    EXPECT_FALSE(ctl.groups.open(1));
}

// The model takes the five values in another order than the call hands them out: state is last in
// the model and first among the outputs. All five values differ, so a wrong pairing cannot pass,
// and -3 shows that the mark keeps its sign.
TEST_F(GroupLists, RunStateGoesToItsOutputsByName) {
    open();
    // Group 4 is never opened in this test; its state is placed straight into the model.
    ctl.groups.set_run_state(4, {7, -3, 21, 5, 2});  // enable, mark, stop reason, trigger phase, state
    uint16_t state = 0, enable = 0, trig = 0;
    int32_t reason = 0, mark = 0;
    ASSERT_EQ(tob_m_get_run_state(kConn, 4, &state, &enable, &reason, &trig, &mark), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(enable, 7);
    EXPECT_EQ(reason, 21);
    EXPECT_EQ(trig, 5);
    EXPECT_EQ(mark, -3);

    // The scripted reply takes the place of the model's answer to the next command 2021. Its
    // status must come back unchanged as the result of the call.
    ctl.sim.script(2021, Reply::status(40));
    // These patterns match neither the values read before nor zero, so both an overwritten and a
    // cleared output would be noticed.
    state = enable = trig = 0xAAAA;
    reason = mark = 0x5555;
    EXPECT_EQ(tob_m_get_run_state(kConn, 4, &state, &enable, &reason, &trig, &mark), 40);
    EXPECT_EQ(state, 0xAAAA);
    EXPECT_EQ(mark, 0x5555);
}

TEST_F(GroupLists, RefusalsSendNothing) {
    open();
    uint16_t u = 0;
    int32_t i = 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each status is the result of a call made while the array is being initialised, so all the
    // refusals have happened before the loop starts. Status 2 stands for a bad argument and 9 for
    // a bad connection.
    struct Case {
        const char* name;
        uint16_t status;
        uint16_t expected;
    } cases[] = {
        {"open without axes", tob_m_open_list(kConn, 0, 0, kAxes), 2},
        {"open with a null list", tob_m_open_list(kConn, 0, 2, nullptr), 2},
        {"open beyond one request", tob_m_open_list(kConn, 0, 1018, kAxes), 2},
        {"open on a bad connection", tob_m_open_list(255, 0, 3, kAxes), 9},
        // The count is the call's own check; the connection is the request's, after it.
        {"open without axes on a bad connection", tob_m_open_list(255, 0, 0, kAxes), 2},
        {"run state without state", tob_m_get_run_state(kConn, 0, nullptr, &u, &i, &u, &i), 2},
        {"run state without mark", tob_m_get_run_state(kConn, 0, &u, &u, &i, &u, nullptr), 2},
        {"run state without enable", tob_m_get_run_state(kConn, 0, &u, nullptr, &i, &u, &i), 2},
        {"profile with NaN", tob_m_set_profile_unit(kConn, 0, 0, 0, nan, 0.1, 0.1, 0), 2},
        {"segment with infinity",
         tob_m_add_sigaxis_moveseg_data_ex(kConn, 0, 0, std::numeric_limits<double>::infinity(), 0), 2},
        {"segment on a bad connection", tob_m_add_sigaxis_moveseg_data_ex(300, 0, 0, 1.0, 0), 9},
        {"wait on a bad connection", tob_m_add_wait_event_data(255, 0, 0, 0, 0, 1.0, 0), 9},
        {"trigger with NaN", tob_m_add_trigger_data(kConn, 0, 0, 0, nan, 0), 2},
        {"delay on a bad connection", tob_m_add_time_delay(255, 0, 1.0, 0), 9},
        {"start on a bad connection", tob_m_start_list(255, 0), 9},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
    // One check is enough for all the cases, because their calls ran in the initialiser above.
    EXPECT_TRUE(requests(ctl.sim).empty());
}

// The expected lines are literal text, labels included: two of these calls print CardNo and the
// other two ConnectNo. A change to either label breaks this test.
TEST_F(GroupLists, LogLines) {
    open();
    // The group is opened before the mode changes and the capture begins, so its lines do not
    // belong to the expected ones.
    ASSERT_EQ(tob_m_open_list(kConn, 2, 3, kAxes), 0);
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    uint16_t state = 0, enable = 0, trig = 0;
    int32_t reason = 0, mark = 0;
    ASSERT_EQ(tob_m_start_list(kConn, 2), 0);
    // Set after the start, so that these values and not those of the start are logged: enable 1,
    // mark 9, stop reason 0, trigger phase 0, state 1.
    ctl.groups.set_run_state(2, {1, 9, 0, 0, 1});
    ASSERT_EQ(tob_m_get_run_state(kConn, 2, &state, &enable, &reason, &trig, &mark), 0);
    ASSERT_EQ(tob_m_stop_list(kConn, 2, 1), 0);
    ASSERT_EQ(tob_m_add_wait_event_data(kConn, 2, 1, 2, 3, 1.5, 4), 0);
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_m_start_list:CardNo:5,group:2,return:0\r\n",
                               "tob_m_get_run_state:CardNo:5,group:2,state:1,enable:1,stop_reason:0,trig_phase:0,"
                               "mark:9,return:0\r\n",
                               "tob_m_stop_list:ConnectNo:5,group:2,stopMode:1,return:0\r\n",
                               "tob_m_add_wait_event_data:ConnectNo:5,group:2,event:1,num:2,CompareOperator:3,"
                               "target_value:1.500000,mark:4,return:0\r\n",
                           }));
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The axis list is logged as every array is: its first entry in the call's line, then one line
// per entry; a refused empty list shows 0 and has no entry lines.
TEST_F(GroupLists, OpenLogsItsAxisList) {
    open();
    // The values are unsorted and differ from their indexes, so an index logged in place of an
    // entry would show.
    const uint16_t axes[] = {4, 9, 2};
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    ASSERT_EQ(tob_m_open_list(kConn, 3, 3, axes), 0);
    // The same array goes in with a count of 0. The line must then show 0 and not the 4 that
    // stands in axes[0], so the count decides whether the entry is used.
    EXPECT_EQ(tob_m_open_list(kConn, 3, 0, axes), 2);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "tob_m_open_list:ConnectNo:5,group:3,axis_num:3,axis_list[0]:4,return:0\r\n",
                               "tob_m_open_list:i:0,axis_list[i]:4\r\n",
                               "tob_m_open_list:i:1,axis_list[i]:9\r\n",
                               "tob_m_open_list:i:2,axis_list[i]:2\r\n",
                               "tob_m_open_list:ConnectNo:5,group:3,axis_num:0,axis_list[0]:0,return:2\r\n",
                           }));
}

}  // namespace MH_TEST_UNIT
}  // namespace
