// On-the-fly changes against the simulated card: the idle refusal and its line, the direction
// of an older-set speed change, the integer and f64 forms of the target update, the trigger
// requests, and a whole run on an older and a newer card: profile set and read back, move,
// change of speed and target.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "card/profile_store.h"
#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::test::FrontCardTest;
using mh::test::OutputEnable;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class SpeedChange : public FrontCardTest {
protected:
    // Axis 1 moving until released.
    void keep_moving(uint16_t axis) {
        axes_->hold(axis, true);
        ASSERT_EQ(q7216_vmove(kCard, axis, 1) == 0 || q9623_vmove(kCard, axis, 1) == 0, true);
        axes_->publish();
    }
    Bytes request_of(uint16_t command) {
        for (const auto& r : requests())
            if (r.command == command) return r.bytes;
        return {};
    }
};

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(SpeedChange, IdleAxisIsRefusedWithALine) {
    mh::test::set_output_enable(OutputEnable::kOne);
    settle(1);
    firmware().clear_requests();
    output_.clear();
    EXPECT_EQ(kar_change_speed(0, 1, 500, 0.1), 22);
    EXPECT_EQ(kar_change_speed_acc(0, 1, 500, 0.1), 22);
    for (uint16_t id : command_ids()) EXPECT_TRUE(id == 3 || id == 0) << id;  // done reads only
    const auto lines = output_.normalised();
    EXPECT_TRUE(has_line(lines,
                         "Err10 kar_change_speed CardNo:0 axis:1 Curr_Vel:500.000000 Taccdec:0.100000 "
                         "return:22\r\n"));
    EXPECT_TRUE(has_line(lines,
                         "Dll_Source\\KAR,L:#,kar_change_speed:CardNo:0,axis:1,Curr_Vel=500.000000,"
                         "Taccdec:0.100000,return:22\r\n"));
    // The unit form has no idle check: its request goes out.
    firmware().clear_requests();
    kar_change_speed_unit(0, 1, 500, 0.1);
    EXPECT_FALSE(request_of(32).empty());
}

// A value the change cannot carry is refused before the idle test: 2, not even the done read.
TEST_F(SpeedChange, ValueThatCannotTravelIsRefusedBeforeTheIdleTest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    enum class Kind { kOlder, kNewer, kPlatform };
    struct Row {
        const char* what;
        Kind kind;
        uint16_t (*call)(uint16_t, uint16_t, double, double);
        double vel, taccdec;
    };
    const Row rows[] = {
        {"older, speed NaN", Kind::kOlder, kar_change_speed, nan, 0.1},
        {"older, time infinite", Kind::kOlder, kar_change_speed, 500, inf},
        {"older, thousandths past 32 bits", Kind::kOlder, kar_change_speed, -2147484.0, 0.1},
        {"older, time beyond an f32", Kind::kOlder, kar_change_speed, 500, 3.5e38},
        {"newer, speed beyond an f32", Kind::kNewer, kar_change_speed, 3.5e38, 0.1},
        {"platform, speed NaN", Kind::kPlatform, kar_change_speed, nan, 0.1},
        {"acc form, speed infinite", Kind::kOlder, kar_change_speed_acc, -inf, 0.1},
        {"acc form, rate NaN", Kind::kOlder, kar_change_speed_acc, 500, nan},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.kind == Kind::kOlder) make_older();
        if (r.kind == Kind::kNewer) make_newer();
        if (r.kind == Kind::kPlatform) make_platform();
        settle(1);
        firmware().clear_requests();
        EXPECT_EQ(r.call(0, 1, r.vel, r.taccdec), 2);
        EXPECT_TRUE(requests().empty());
    }
    // The largest speed the older word carries still reaches the idle test.
    make_older();
    settle(1);
    EXPECT_EQ(kar_change_speed(0, 1, -2147483.0, 0.1), 22);
}

TEST_F(SpeedChange, OlderSetDirectionFromTheSign) {
    keep_moving(1);
    firmware().clear_requests();
    ASSERT_EQ(kar_change_speed(0, 1, -500, 0.1), 0);
    EXPECT_EQ(request_of(32), Bytes(Packet(8, 32).u8(6, 1).u8(7, 0)));
    EXPECT_EQ(params_.get(5, 1).first, 500000u);
}

TEST_F(SpeedChange, TargetUpdateThroughAMidPoint) {
    firmware().script(262, mh::sim::CardAnswer{0, {}});
    ASSERT_EQ(kar_update_target_position_extern(0, 1, 10.9, -20.9, 1.2345, 1), 0);
    EXPECT_EQ(request_of(262), Bytes(Packet(20, 262).u8(6, 1).i32(8, 10).i32(12, -20).i32(16, 1234)));
    ctx().m_byAxisNum = 255;
    EXPECT_EQ(kar_update_target_position_extern(0, 255, 1, 2, 3, 0), 2);
    ctx().m_byAxisNum = 8;
    EXPECT_EQ(kar_update_target_position_extern(0, 1, 3e9, 2, 3, 0), 2);
    EXPECT_EQ(kar_update_target_position_extern(16, 1, 1, 2, 3, 0), 9);
}

TEST_F(SpeedChange, TriggerRequests) {
    firmware().script(567, mh::sim::CardAnswer{0, {}});
    ASSERT_EQ(kar_pmove_change_pos_speed_inbit(0, 2, 3, 1), 0);
    EXPECT_EQ(request_of(567), Bytes(Packet(20, 567).i32(8, 2).i32(12, 1).i32(16, 3)));

    firmware().script(295, mh::sim::CardAnswer{0, {}});
    ASSERT_EQ(kar_pmove_change_pos_speed_config(0, 2, 800, 25.5, 1, 4), 0);
    EXPECT_EQ(request_of(295), Bytes(Packet(28, 295).u8(6, 2).u8(7, 4).u8(8, 1).f64(12, 25.5).f64(20, 800)));

    // 296 failing: every output keeps its value.
    firmware().script(296, mh::sim::CardAnswer{31, {}});
    double vel = 7, pos = 8;
    uint16_t mode = 9, source = 9;
    EXPECT_EQ(kar_get_pmove_change_pos_speed_config(0, 2, &vel, &pos, &mode, &source), 31);
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(source, 9);
    EXPECT_EQ(vel, 7);

    // The enable reader: 255 and status 0 when the card does not answer.
    params_.fail_with(17);
    uint16_t enable = 0;
    EXPECT_EQ(kar_get_pmove_change_pos_speed_enable(0, 2, &enable), 0);
    EXPECT_EQ(enable, 255);
    params_.fail_with(0);

    // 297: five words (trig_num, then trig_pos as four words) and the card's two closing bytes.
    mh::test::Data state;
    state.u16(3).f64(2.5).zeros(2);
    firmware().script(297, mh::sim::CardAnswer{0, state});
    EXPECT_EQ(kar_get_pmove_change_pos_speed_state(0, 2, nullptr, nullptr), 0);
    uint16_t num = 0;
    double at = 0;
    ASSERT_EQ(kar_get_pmove_change_pos_speed_state(0, 2, &num, &at), 0);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(at, 2.5);
    firmware().script(297, mh::sim::CardAnswer{31, {}});
    EXPECT_EQ(kar_get_pmove_change_pos_speed_state(0, 2, &num, &at), 31);
}

TEST_F(SpeedChange, EndToEndOnAnOlderAndANewerCard) {
    mh::sim::ProfileStore store;
    store.attach(firmware());
    for (bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer" : "older");
        if (newer) {
            make_newer();
        } else {
            make_older();
        }
        ctx().m_dfEquiv[1] = 2;
        settle(1);
        ASSERT_EQ(kar_set_profile_unit(0, 1, 0, 100, 0.1, 0.1, 0), 0);
        double v[5] = {};
        ASSERT_EQ(kar_get_profile_unit(0, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
        EXPECT_EQ(v[1], 100);
        EXPECT_EQ(v[2], 0.1);
        keep_moving(1);
        firmware().clear_requests();
        ASSERT_EQ(kar_change_speed_unit(0, 1, 50, 0.2), 0);
        EXPECT_FALSE(requests().empty());
        EXPECT_EQ(kar_reset_target_position_unit(0, 1, 12.5), 0);
        settle(1);
        EXPECT_EQ(kar_reset_target_position_unit(0, 1, 12.5), 22);
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
