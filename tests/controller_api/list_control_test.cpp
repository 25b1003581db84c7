// Continuous-list control against the simulated controller: opening (axis checks, the busy
// retry, start positions), stops of a coordinate system, the readers, the list-wide settings,
// the dwell, and the pack-mode switches.
#include <cmath>

#include "controller/list_model.h"
#include "controller_commands/pack.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using mh::sim::Reply;
namespace personas = mh::sim::personas;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture of the tests below. Some of them raise the process-wide log mode to 1 so that successful
// calls are logged too; TearDown puts it back, because a failed ASSERT leaves a test before its
// own restoring line and the next test would then run with the raised mode.
class ListControl : public RoadTest {
protected:
    void TearDown() override {
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        RoadTest::TearDown();
    }
};

const uint16_t kTwoAxes[] = {0, 1};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ListControl, OpenChecksTheAxesBeforeSending) {
    open();
    // Axis 0 appears twice here; one list can't drive the same axis from two slots, so the answer
    // is 2.
    const uint16_t twice[] = {0, 1, 0};
    EXPECT_EQ(tob_conti_open_list(kConn, 0, 3, twice), 2);
    // Axes count from 0, so the total itself is the first number past the end.
    const uint16_t beyond[] = {0, info().m_wTotalAxes};
    EXPECT_EQ(tob_conti_open_list(kConn, 0, 2, beyond), 2);
    EXPECT_EQ(tob_conti_open_list(kConn, 16, 2, kTwoAxes), 2);
    // The count of 65 goes with an array of two entries: the refusal has to come from the count
    // alone, before the array is read.
    EXPECT_EQ(tob_conti_open_list(kConn, 0, 65, kTwoAxes), 2);
    EXPECT_EQ(tob_conti_open_list(kConn, 0, 1, nullptr), 2);
    // An impossible connection number answers 9, not the 2 of a bad argument.
    EXPECT_EQ(tob_conti_open_list(255, 0, 2, kTwoAxes), 9);
    EXPECT_TRUE(requests(ctl.sim).empty());

    // Zero axes with a null array is accepted, unlike a count of 1 with null above. The request
    // then holds the list number 2 and the count 0, with no axis bytes after them.
    EXPECT_EQ(tob_conti_open_list(kConn, 2, 0, nullptr), 0);
    ASSERT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{161}));
    EXPECT_EQ(last_args(ctl.sim, 161), (Bytes{2, 0}));
}

TEST_F(ListControl, OpenStoresTheStartPositions) {
    open();
    // The two positions differ in size and sign, so a swap of the axes or a lost sign would show
    // in the stored values.
    ctl.axes.set_command_position(0, 12.5);
    ctl.axes.set_command_position(1, -3.0);
    // A stale value from an earlier list: the open must overwrite it with the axis's command
    // position, 12.5.
    info().m_adListPos[1][0] = 99.0;
    ASSERT_EQ(tob_conti_open_list(kConn, 1, 2, kTwoAxes), 0);
    // List number, axis count, then one byte per axis.
    EXPECT_EQ(last_args(ctl.sim, 161), (Bytes{1, 2, 0, 1}));
    EXPECT_DOUBLE_EQ(info().m_adListPos[1][0], 12.5);
    EXPECT_DOUBLE_EQ(info().m_adListPos[1][1], -3.0);
    EXPECT_EQ(ctl.lists.list_axes(1), (std::vector<uint8_t>{0, 1}));
}

// Status 10000 is the busy answer. With the retry bit the open is sent again until another answer
// comes or 20 sends are used up: three busy answers make 3 + 1 = 4 sends and status 0, while 25 of
// them end after 20 with 10000 returned. Without the bit the first busy answer is final.
TEST_F(ListControl, OpenRetriesWhileTheControllerIsBusy) {
    struct Case {
        const char* name;
        bool busy_retry;
        int busy_answers;
        uint16_t status;
        size_t sends;
    } cases[] = {
        {"three busy answers, then open", true, 3, 0, 4},
        {"no retry without the controller's bit", false, 1, 10000, 1},
        {"always busy", true, 25, 10000, 20},  // last: leaves unused answers behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = personas::standalone();
        profile.busy_retry = c.busy_retry;
        open(profile);
        // Each scripted answer serves one request of command 161; once they are used up the
        // simulator answers by itself, which is how the fourth send of the first case succeeds.
        for (int i = 0; i < c.busy_answers; ++i) ctl.sim.script(161, Reply::status(10000));
        EXPECT_EQ(tob_conti_open_list(kConn, 0, 2, kTwoAxes), c.status);
        EXPECT_EQ(ctl.sim.count_for(161), c.sends);
        // The profile takes effect on opening, so the connection has to be closed before the next
        // case opens it with another one.
        tob_board_close(kConn);
    }
}

TEST_F(ListControl, StopsAndDoneOfACoordinateSystem) {
    open();
    // A stop mode that is neither 0 nor 1 is swallowed: status 0, but no request.
    EXPECT_EQ(tob_stop_multicoor(kConn, 2, 7), 0);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_EQ(tob_stop_multicoor(kConn, 2, 1), 0);
    EXPECT_EQ(tob_stop_crd(kConn, 2, 0), 0);
    // Mode 1 travels as command 5 and mode 0 as command 4, through either of the two stop calls.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{5, 4}));
    // The stop addresses coordinate system 2 by its own number, 2 + 128 = 130.
    EXPECT_EQ(ctl.sim.requests_for(5).at(0).args()[0], 130);
    EXPECT_EQ(tob_stop_multicoor(kConn, 16, 0), 2);

    ctl.sim.clear_requests();
    EXPECT_EQ(tob_conti_stop_list_by_vel(kConn, 1, 3, 2.5), 0);
    EXPECT_EQ(last_args(ctl.sim, 158), cat({{1, 3}, f64le(2.5)}));
    // A stop speed that is not finite is the call's own refusal: 2, nothing sent, logged like
    // any answer (the number checks return without a line).
    {
        ctl.sim.clear_requests();
        mh::link::g_nCtrlLogMode = 1;
        DebugCapture capture;
        EXPECT_EQ(tob_conti_stop_list_by_vel(kConn, 1, 0, std::nan("")), 2);
        EXPECT_EQ(tob_conti_stop_list_by_vel(kConn, 16, 0, 2.5), 2);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
        EXPECT_TRUE(requests(ctl.sim).empty());
        const auto lines = capture.calls();
        // Two refused calls but one line: the speed that is not finite is logged, the list number
        // 16 is not.
        ASSERT_EQ(lines.size(), 1u);
        // Only the start and the end are compared, as the text printed for a NaN differs between C
        // libraries.
        EXPECT_TRUE(lines[0].starts_with("tob_conti_stop_list_by_vel:ConnectNo:5,Crd:1,stop_mode:0,stop_vel:"))
            << lines[0];
        EXPECT_TRUE(lines[0].ends_with(",return:2\r\n")) << lines[0];
    }

    EXPECT_EQ(tob_conti_check_done(kConn, 3), 1);
    // This reader returns the state itself and has no room for a status, so a bad connection reads
    // as 0, not done.
    EXPECT_EQ(tob_check_done_crd(255, 3), 0);
    // 7 is neither state, so the 1 checked below must have been written by the call.
    uint16_t state = 7;
    EXPECT_EQ(tob_check_done_multicoor_ex(kConn, 3, &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(ctl.sim.requests_for(3).back().args()[0], 131);
}

// With the host FIFO on, 100 places are held back from the space the controller reports: 250 reads
// as 150 and 100 as 0. A report below 100 is passed on as it is, so 99 reads as 99 and not as -1.
// With the FIFO off, 250 stays 250.
TEST_F(ListControl, ReadersAndTheHostFifoReserve) {
    open();
    struct Case {
        int32_t reported;
        bool fifo;
        int32_t read;
    } cases[] = {{250, true, 150}, {100, true, 0}, {99, true, 99}, {250, false, 250}};
    for (const Case& c : cases) {
        // The switch belongs to the list and outlasts a case, so each case sets it, also to off.
        ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 1, c.fifo ? 1 : 0), 0);
        ctl.sim.script(167, Reply::ok(le(static_cast<uint32_t>(c.reported), 4)));
        EXPECT_EQ(tob_conti_remain_space(kConn, 1), c.read);
    }
    // A failed query reads as 0 places, the same as a full list.
    ctl.sim.script(167, Reply::status(5));
    EXPECT_EQ(tob_conti_remain_space(kConn, 1), 0);
    EXPECT_EQ(tob_conti_remain_space(kConn, 16), 0);
    ctl.sim.script(168, Reply::ok(le(44, 4)));
    EXPECT_EQ(tob_conti_read_current_mark(kConn, 1), 44);
    ctl.sim.script(169, Reply::ok({4}));
    EXPECT_EQ(tob_conti_get_run_state(kConn, 1), 4);
    EXPECT_EQ(tob_conti_get_run_state(255, 1), 0);
}

TEST_F(ListControl, ListWideSettings) {
    open();
    EXPECT_EQ(tob_set_vector_s_profile(kConn, 0, 1, 0.5), 0);
    EXPECT_TRUE(requests(ctl.sim).empty());
    EXPECT_EQ(tob_set_vector_s_profile(kConn, 0, 0, 0.0125), 0);
    // 0.0125 s is 12.5 ms and is sent as 12, not rounded up to 13.
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(63, 2), le(128, 2), le(12, 4)}));
    // The coordinate system's own number is Crd + 128 wherever it travels: Crd 128 is 256, never
    // coordinate system 0's 128; a number beyond 16 bits (or beyond the done test's byte) gives
    // 2, or the done test's 0, with nothing sent.
    EXPECT_EQ(tob_set_vector_s_profile(kConn, 128, 0, 0.0125), 0);
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(63, 2), le(256, 2), le(12, 4)}));
    ctl.sim.clear_requests();
    // 65408 + 128 is 65536, which 16 bits would wrap to 0.
    EXPECT_EQ(tob_set_vector_s_profile(kConn, 65408, 0, 0.0125), 2);
    double unread = 9;
    EXPECT_EQ(tob_get_vector_s_profile(kConn, 65408, 0, &unread), 2);
    EXPECT_EQ(unread, 9);
    // 128 + 128 is 256, one more than the byte of the done test can hold.
    EXPECT_EQ(tob_conti_check_done(kConn, 128), 0);
    uint16_t done = 7;
    EXPECT_EQ(tob_check_done_multicoor_ex(kConn, 65408, &done), 2);
    EXPECT_EQ(done, 7);
    EXPECT_TRUE(requests(ctl.sim).empty());

    EXPECT_EQ(tob_conti_change_speed_ratio(kConn, 2, 55.5), 0);
    // The ratio is sent in hundredths, 55.5 as 5550, and this parameter takes the plain number 2
    // without the 128.
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(18, 2), le(2, 2), le(5550, 4)}));
    EXPECT_EQ(tob_conti_change_speed_ratio(kConn, 2, std::nan("")), 2);
    // 0x101 cut to a byte would be 1 and would switch blending on, hence the refusal.
    EXPECT_EQ(tob_conti_set_blend(kConn, 1, 0x101), 2);
    EXPECT_EQ(tob_conti_set_blend(kConn, 1, 1), 0);
    EXPECT_EQ(last_args(ctl.sim, 2), cat({le(124, 2), le(1, 2), le(1, 4)}));
    uint16_t enable = 0;
    EXPECT_EQ(tob_conti_get_blend(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
    // A failed parameter read still returns status 0; it shows only in the value, here 255.
    ctl.sim.script(1, Reply::status(5));
    EXPECT_EQ(tob_conti_get_blend(kConn, 1, &enable), 0);
    EXPECT_EQ(enable, 255);

    double s_para = 0;
    ctl.sim.script(1, Reply::status(5));
    EXPECT_EQ(tob_get_vector_s_profile(kConn, 0, 0, &s_para), 0);
    // All 32 bits set, 4294967295, divided by 1000: the failed read goes through the same scaling
    // as a good one.
    EXPECT_DOUBLE_EQ(s_para, 4294967.295);
    EXPECT_EQ(tob_get_vector_s_profile(kConn, 0, 1, &s_para), 0);
    EXPECT_DOUBLE_EQ(s_para, 0.0);
}

TEST_F(ListControl, DwellAndPackOnlyOutputs) {
    open();
    ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, kTwoAxes), 0);
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_conti_delay(kConn, 0, -0.25, 7), 0);
    // The sign of the time is dropped, so -0.25 s becomes 250 ms. The mark travels ahead of the
    // time although the call takes it last.
    EXPECT_EQ(last_args(ctl.sim, 171), cat({{0}, le(7, 4), le(250, 4)}));
    EXPECT_EQ(tob_conti_delay(kConn, 0, std::nan(""), 7), 2);
    // 3.0e6 s would be 3.0e9 ms, above the signed 32-bit maximum of 2147483647.
    EXPECT_EQ(tob_conti_delay(kConn, 0, 3.0e6, 7), 2);

    // Outside pack mode the pack-only outputs answer 24, open or not.
    EXPECT_EQ(tob_conti_reverse_outbit(kConn, 0, 1, 0.1), 24);
    EXPECT_EQ(tob_conti_delay_outbit(9, 0, 1, 1, 0.1), 24);
    // The connection number is judged before the pack mode, so 255 gives 9 rather than 24.
    EXPECT_EQ(tob_conti_reverse_outbit(255, 0, 1, 0.1), 9);
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    EXPECT_EQ(tob_conti_reverse_outbit(kConn, 0, 1, 0.1), 0);
    EXPECT_EQ(tob_conti_delay_outbit(kConn, 0, 1, 1, 0.1), 0);
    // Both outputs are now held as entries, 30 bytes together; switching off sends them in a
    // single command 799.
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 14 + 16);
    ASSERT_EQ(tob_conti_pack_off(kConn), 0);
    EXPECT_EQ(ctl.sim.count_for(799), 1u);
}

TEST_F(ListControl, PackModeSwitches) {
    // Without controller information there is no controller to pack for.
    EXPECT_EQ(tob_conti_pack_on(12), 9);
    EXPECT_EQ(tob_conti_pack_on(255), 9);
    open();
    ASSERT_EQ(tob_conti_open_list(kConn, 0, 2, kTwoAxes), 0);
    // Drops the request of the open, so the emptiness check further down speaks for the pack calls
    // alone.
    ctl.sim.clear_requests();
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture capture;
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_set_override(kConn, 0, 80.0), 0);
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);  // already on: keeps what it holds
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 12);
    EXPECT_TRUE(requests(ctl.sim).empty());

    // Off flushes and turns off even when the flush fails; the bytes stay for the next flush.
    ctl.sim.script(799, Reply::status(33));
    EXPECT_EQ(tob_conti_pack_off(kConn), 33);
    EXPECT_FALSE(mh::ctrlcmd::pack_mode(kConn));
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 12);
    // A flush by hand works with the mode already off and sends the bytes the failed one left
    // behind.
    EXPECT_EQ(tob_conti_pack_flush(kConn), 0);
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 0);
    EXPECT_EQ(tob_conti_pack_off(kConn), 0);
    // The failed flush and the one by hand; the last switch-off found nothing held and sent
    // nothing.
    EXPECT_EQ(ctl.sim.count_for(799), 2u);
    EXPECT_EQ(capture.calls(), (std::vector<std::string>{
                                   "tob_conti_pack_on:CardNo:5,return:0\r\n",
                                   "tob_conti_set_override:ConnectNo:5,Crd:0,Percent:80.000000,return:0\r\n",
                                   "tob_conti_pack_on:CardNo:5,return:0\r\n",
                                   "tob_conti_pack_off:CardNo:5,return:33\r\n",
                                   "tob_conti_pack_flush:ConnectNo:5,return:0\r\n",
                                   "tob_conti_pack_off:CardNo:5,return:0\r\n",
                               }));
}

// Pack mode and the FIFO switch are kept on the host per connection number. If they outlived a
// close, the next user's calls would be held back instead of sent.
TEST_F(ListControl, AReopenedConnectionStartsWithoutPackOrFifo) {
    open();
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_set_override(kConn, 0, 80.0), 0);
    ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 1, 1), 0);
    tob_board_close(kConn);
    open();
    EXPECT_FALSE(mh::ctrlcmd::pack_mode(kConn));
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 0);
    EXPECT_EQ(info().m_abFifoList[1], 0);
    EXPECT_EQ(tob_conti_set_override(kConn, 0, 80.0), 0);
    // The override goes straight out as command 2, which proves the mode is off in effect and not
    // just in its flag.
    EXPECT_EQ(command_ids(ctl.sim), (std::vector<uint16_t>{2}));

    // A quick open whose type query fails keeps its link open: it starts clean as well.
    ASSERT_EQ(tob_conti_pack_on(kConn), 0);
    ASSERT_EQ(tob_conti_set_override(kConn, 0, 80.0), 0);
    ASSERT_EQ(tob_conti_fifo_list_enable(kConn, 1, 1), 0);
    tob_board_close(kConn);
    ctl.sim.script(73, Reply::status(33));
    ASSERT_EQ(tob_board_init(kConn, 0x8002, ip(), 0), 33);
    EXPECT_FALSE(mh::ctrlcmd::pack_mode(kConn));
    EXPECT_EQ(mh::ctrlcmd::pack_fill(kConn), 0);
    EXPECT_EQ(info().m_abFifoList[1], 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
