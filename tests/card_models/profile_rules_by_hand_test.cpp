// The profile records of the newer cards and the refusals around them, with the requests laid out
// by hand: 390 (times) and 392 (rates) in the narrow form (32 bytes: i32 axis at 8, five f32 from
// 12) limit the start and stop speeds to the maximum, the wide form (52 bytes: five f64 from 12)
// sends the values as given; the rate and 0x7339 records refuse a maximum of 0 or less before the
// done test; the extern profile refuses a moving axis at once.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "card/profile_store.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"
#include "platform/debug_output.h"
#include "support/wire_bytes.h"

using mh::test::AxisCardTest;
using mh::test::CardKind;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ProfileRules : public AxisCardTest {
protected:
    void plug_newer(bool wide) {
        plug(CardKind::kNewer);
        store_ = std::make_unique<mh::sim::ProfileStore>(wide);
        store_->attach(firmware());
        ctx().m_info[15] = wide ? 0x1001 : 0x1000;
        clear_requests();
    }
    std::unique_ptr<mh::sim::ProfileStore> store_;
};

TEST_F(ProfileRules, RecordFormsLimitStartAndStopOnlyWhenNarrow) {
    using Setter = uint16_t (*)(uint16_t, uint16_t, double, double, double, double, double);
    struct Case {
        const char* what;
        bool wide;
        Setter call;
        Bytes request;
    };
    // Start 900 and stop 950 above a maximum of 800.
    const Case cases[] = {
        {"390 narrow", false, q9623_set_profile_unit,
         Packet(32, 390).i32(8, 2).f32(12, 800.0f).f32(16, 800.0f).f32(20, 0.125f).f32(24, 0.375f).f32(28, 800.0f)},
        {"392 narrow", false, q9623_set_profile_unit_acc,
         Packet(32, 392).i32(8, 2).f32(12, 800.0f).f32(16, 800.0f).f32(20, 0.125f).f32(24, 0.375f).f32(28, 800.0f)},
        {"390 wide: as given", true, q9623_set_profile_unit,
         Packet(52, 390).i32(8, 2).f64(12, 900.0).f64(20, 800.0).f64(28, 0.125).f64(36, 0.375).f64(44, 950.0)},
        {"392 wide: as given", true, q9623_set_profile_unit_acc,
         Packet(52, 392).i32(8, 2).f64(12, 900.0).f64(20, 800.0).f64(28, 0.125).f64(36, 0.375).f64(44, 950.0)},
        {"700 narrow on a wide card", true, q9623_set_profile_new,
         Packet(32, 700).i32(8, 2).f32(12, 800.0f).f32(16, 800.0f).f32(20, 0.125f).f32(24, 0.375f).f32(28, 800.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug_newer(c.wide);
        ASSERT_EQ(c.call(kCard, 2, 900, 800, 0.125, 0.375, 950), 0);
        EXPECT_EQ(request_of(mh::test::command_of(c.request)), c.request);
    }
}

TEST_F(ProfileRules, MaximumOfZeroIsRefusedBeforeTheDoneTest) {
    plug_newer(false);
    hold_moving(2);
    // The rate and 0x7339 records: 2 for the maximum even while the axis moves.
    EXPECT_EQ(q9623_set_profile_unit_acc(kCard, 2, 0, 0, 1, 1, 0), 2);
    EXPECT_EQ(q9623_set_profile_new(kCard, 2, 0, -5, 1, 1, 0), 2);
    // A good maximum meets the done test.
    EXPECT_EQ(q9623_set_profile_unit_acc(kCard, 2, 0, 10, 1, 1, 0), 4);
    EXPECT_EQ(q9623_set_profile_new(kCard, 2, 0, 10, 1, 1, 0), 4);
    // The time record has no such rule: a moving axis is 4 whatever the maximum.
    EXPECT_EQ(q9623_set_profile_unit(kCard, 2, 0, 0, 1, 1, 0), 4);
    for (uint16_t id : {390, 392, 700}) EXPECT_FALSE(sent(id)) << id;
}

TEST_F(ProfileRules, ExternProfileOfAMovingAxisIsRefusedAtOnceWithItsLine) {
    std::string seen;
    std::mutex seen_mutex;
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        std::lock_guard lock(seen_mutex);
        seen.append(text);
    });
    hold_moving(1);
    EXPECT_EQ(q7216_set_profile_extern(kCard, 1, 0, 1000, 100, 100, 1, 1, 0), 4);
    // Nothing is sent but the position read for the line.
    EXPECT_EQ(commands(), (std::vector<uint16_t>{11}));
    mh::platform::set_debug_output_capture({});
    EXPECT_EQ(params_.writes(), 0u);
    EXPECT_NE(seen.find("q7216_set_profile run CardNo=3,axis=1,CurPos="), std::string::npos) << seen;
    EXPECT_NE(seen.find(",Err=4"), std::string::npos) << seen;
}

// The back-ends' own lines of these calls are written only while OutputEnable is on: the switch
// that logs failing calls does not bring them out, even for a failing call.
TEST_F(ProfileRules, OwnLinesOnlyWhileOutputEnableIsOn) {
    struct Case {
        const char* what;
        CardKind kind;
        std::function<uint16_t()> call;
        const char* line;
        uint16_t status;
    };
    const Case cases[] = {
        {"q9623_emg_stop refused", CardKind::kNewer,
         [this] {
             firmware().script_once(5, mh::sim::CardAnswer{7, {}});
             return q9623_emg_stop(kCard);
         },
         "kar_emg_stop:ConnectNo:3,return:7\r\n", 7},
        {"q9623_get_s_profile refused", CardKind::kNewer,
         [this] {
             params_.fail_with(6);
             double s = 0;
             return q9623_get_s_profile(kCard, 1, 2, &s);
         },
         "kar_get_s_profile:ConnectNo:3,axis:1,s_mode:2,", 6},
        {"q7216_set_profile refused", CardKind::kOlder,
         [this] {
             params_.fail_with(6);
             return q7216_set_profile(kCard, 1, 0, 10, 1, 1, 0);
         },
         "q7216_set_profile:CardNo:3,axis:1,", 6},
    };
    const int32_t log_errors_before = mh::card::g_nDebugLogErrors;
    for (bool output_enable : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (output_enable ? ", OutputEnable on" : ", failing calls only"));
            plug(c.kind);
            mh::card::g_nDebugOutputEnable = output_enable ? 1 : 0;
            mh::card::g_nDebugLogErrors = 1;
            std::string seen;
            std::mutex seen_mutex;
            mh::platform::set_debug_output_capture([&](std::string_view text) {
                std::lock_guard lock(seen_mutex);
                seen.append(text);
            });
            EXPECT_EQ(c.call(), c.status);
            mh::platform::set_debug_output_capture({});
            params_.fail_with(0);
            mh::card::g_nDebugOutputEnable = 0;
            EXPECT_EQ(seen.find(c.line) != std::string::npos, output_enable) << seen;
        }
    }
    mh::card::g_nDebugLogErrors = log_errors_before;
}

}  // namespace MH_TEST_UNIT
}  // namespace
