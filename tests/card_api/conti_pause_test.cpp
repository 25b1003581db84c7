// The safe pause, forced positions, interpolation map, remaining-distance record, wait flag and
// mark clearing of a list through the card interface, against the simulated card's list model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/debug_capture.h"

using mh::sim::CardAnswer;
using mh::test::CardKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiPause : public mh::test::ListCardTest {
protected:
    void SetUp() override {
        plug(CardKind::kNewer, 6);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        ctx().m_byCrdNum = 4;
    }
    void TearDown() override {
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    // Opens crd 1 with two axes, adds `n` lines marked 1..n and starts the list.
    void run(int n) {
        const uint16_t axes[] = {0, 1};
        ASSERT_EQ(kar_conti_open_list(kCard, 1, 2, axes), 0);
        for (int i = 1; i <= n; ++i) {
            const double pos[] = {double(i), 0};
            ASSERT_EQ(kar_conti_line_unit(kCard, 1, 2, axes, pos, 1, i), 0);
        }
        ASSERT_EQ(kar_conti_start_list(kCard, 1), 0);
    }
};

const uint16_t kSlots[6] = {0, 1, 0, 0, 0, 0};
const double kValues[6] = {1, 2, 3, 4, 5, 6};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiPause, SafePauseSendsEverySlotAndLogsSixLines) {
    run(3);
    mh::test::DebugCapture capture;
    mh::card::g_nDebugOutputEnable = 1;
    ASSERT_EQ(kar_conti_safe_pause_list(kCard, 1, 2, kSlots, kValues, kValues, kValues, kValues, kValues, kValues, 1),
              0);
    const auto list = list_->list(1);
    EXPECT_EQ(list.safe_pause.size(), 312u);
    EXPECT_EQ(list.run_state, 2);  // paused
    const auto lines = capture.lines_starting_with("Dll_Source\\KAR,");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find("kar_conti_safe_pause_list:CardNo:3,Crd:1,safe_axis_num:2,posi_mode:1,return:0"),
              std::string::npos);
    EXPECT_NE(lines[6].find("kar_conti_safe_pause_list:i:5,safe_axis_list:0,distance:6.000000,vstart:6.000000,"
                            "vsteady:6.000000,vend:6.000000,acc_time:6.000000,dec_time:6.000000,return:0"),
              std::string::npos);

    ASSERT_EQ(kar_conti_force_set_position(kCard, 1, 2, kSlots, kValues), 0);
    EXPECT_EQ(list_->list(1).forced_positions.size(), 72u);
    clear_requests();
    EXPECT_EQ(kar_conti_force_set_position(kCard, 1, 2, kSlots, nullptr), 2);
    EXPECT_EQ(kar_conti_safe_pause_list(16, 1, 2, kSlots, kValues, kValues, kValues, kValues, kValues, kValues, 1), 9);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiPause, MarkIsClearedAndTheWaitFlagKept) {
    run(2);
    while (kar_conti_get_run_state(kCard, 1) != 4) {}
    EXPECT_EQ(kar_conti_read_current_mark(kCard, 1), 2);
    ASSERT_EQ(kar_conti_clear_current_mark(kCard, 1), 0);
    EXPECT_EQ(kar_conti_read_current_mark(kCard, 1), 0);

    ASSERT_EQ(kar_conti_set_wait_flag(kCard, 1, 44, 1), 0);
    int32_t mark = 0;
    uint16_t flag = 0;
    ASSERT_EQ(kar_conti_get_wait_flag(kCard, 1, &mark, &flag), 0);
    EXPECT_EQ(mark, 44);
    EXPECT_EQ(flag, 1);
}

TEST_F(ContiPause, RemainingDistanceRecord) {
    run(3);
    double rmdas = -1, wait = -1;
    int32_t starts = -1, middles = -1, ends = -1;
    ASSERT_EQ(kar_conti_set_wait_flag(kCard, 1, 0, 1), 0);
    ASSERT_EQ(kar_conti_get_rmd_param_ex(kCard, 1, &rmdas, &wait, &starts, &middles, &ends), 0);
    EXPECT_EQ(wait, 1.0);
    EXPECT_EQ(ends, 3);  // all three lines still queued
    EXPECT_EQ(middles, 0);
    EXPECT_EQ(starts, 3);
    // On failure the outputs stay as they were.
    firmware().script_once(878, CardAnswer{5, {}});
    wait = -1;
    EXPECT_EQ(kar_conti_get_rmd_param_ex(kCard, 1, &rmdas, &wait, &starts, &middles, &ends), 5);
    EXPECT_EQ(wait, -1);
    EXPECT_EQ(kar_conti_get_rmd_param_ex(16, 1, &rmdas, &wait, &starts, &middles, &ends), 9);
}

TEST_F(ContiPause, InterpolationMapAddsTheListOrigin) {
    plug(CardKind::kOlder, 6);
    ctx().m_byCrdNum = 4;
    ctx().m_dfContiOrigin[2][1] = 10.0;  // crd 0 is the card's list 2
    // Reply: 13 axis count, i32 positions from 16 in 1/100000, u16 axes from 48.
    std::vector<uint8_t> data(52, 0);
    data[1] = 2;
    const int32_t pos[] = {150000, -50000};
    std::memcpy(data.data() + 4, pos, sizeof pos);
    const uint16_t axes[] = {4, 5};
    std::memcpy(data.data() + 36, axes, sizeof axes);
    firmware().script(213, CardAnswer{0, data});
    mh::test::DebugCapture capture;
    mh::card::g_nDebugOutputEnable = 1;
    uint16_t n = 0;
    uint16_t list[6] = {};
    double p[6] = {};
    ASSERT_EQ(kar_conti_get_interp_map(kCard, 0, &n, list, p), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(list[1], 5);
    EXPECT_DOUBLE_EQ(p[0], 1.5);
    EXPECT_DOUBLE_EQ(p[1], 9.5);
    EXPECT_EQ(firmware().requests().back().bytes[12], 2);
    const auto lines = capture.normalised();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_conti_get_interp_map:CardNo:3,Crd:0,AxisNum:2\r\n");
    EXPECT_EQ(lines[2], "Dll_Source\\KAR,L:#,kar_conti_get_interp_map:i:1,AxisList[i]:5,pPosList[i]:9.500000\r\n");
    // A failed read leaves the count as the caller had it; its line shows that count and no axis
    // lines follow.
    capture.clear();
    firmware().script_once(213, CardAnswer{5, {}});
    n = 7;
    EXPECT_EQ(kar_conti_get_interp_map(kCard, 0, &n, list, p), 5);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(capture.normalised(),
              std::vector<std::string>{"Dll_Source\\KAR,L:#,kar_conti_get_interp_map:CardNo:3,Crd:0,AxisNum:7\r\n"});
    EXPECT_EQ(kar_conti_get_interp_map(16, 0, &n, list, p), 9);
    EXPECT_EQ(kar_conti_get_interp_map(kCard, 0, nullptr, list, p), 2);
}
}  // namespace MH_TEST_UNIT
}  // namespace
