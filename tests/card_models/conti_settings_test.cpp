// List settings and in-list actions of the older command set against the simulated card: the
// parameters written per mapped coordinate system, the profile rules per card type, the speed
// ratio from two threads, the involute flags, the interpolation map, and the action requests.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "card_models/crd_common.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiSettings : public mh::test::ListCardTest {
protected:
    static constexpr uint8_t kList = 3;  // coordinate system 1, mapped

    void TearDown() override {
        for (auto& mode : mh::models::g_anContiInvoluteMode) mode = 0;
        ListCardTest::TearDown();
    }
    uint32_t param(uint16_t id, uint16_t index = kList) { return params_.get(id, index).first; }
    float param_f32(uint16_t id, uint16_t index = kList) { return std::bit_cast<float>(param(id, index)); }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiSettings, ParametersOfTheMappedCoordinateSystem) {
    ASSERT_EQ(q7216_conti_set_blend(kCard, 1, 1), 0);
    EXPECT_EQ(param(124), 1u);
    uint16_t blend = 0;
    ASSERT_EQ(q7216_conti_get_blend(kCard, 1, &blend), 0);
    EXPECT_EQ(blend, 1);
    ASSERT_EQ(q7216_conti_extendSpeed_valid(kCard, 1, 5), 0);
    EXPECT_EQ(param(144), 1u);
    ASSERT_EQ(q7216_conti_override(kCard, 1, 80.5), 0);
    EXPECT_EQ(param_f32(125), 80.5f);
    ASSERT_EQ(q7216_conti_set_s_profile(kCard, 1, 0, 0.0125), 0);
    EXPECT_EQ(param(128), 13u);
    double s = 0;
    ASSERT_EQ(q7216_conti_get_s_profile(kCard, 1, nullptr, &s), 0);
    EXPECT_DOUBLE_EQ(s, 0.013);
    ASSERT_EQ(q7216_conti_set_s_profile(kCard, 1, 0, -1), 0);
    EXPECT_EQ(param(128), 0u);
    ASSERT_EQ(q7216_conti_set_pause_output(kCard, 1, 2, 0xF0, 0x30), 0);
    uint16_t action = 0;
    int32_t mask = 0, state = 0;
    ASSERT_EQ(q7216_conti_get_pause_output(kCard, 1, &action, &mask, &state), 0);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(mask, 0xF0);
    EXPECT_EQ(state, 0x30);
    ASSERT_EQ(q7216_conti_set_cmd_end(kCard, 1, 1), 0);
    EXPECT_EQ(param(220), 1u);

    ASSERT_EQ(q7216_conti_set_lookahead_mode(kCard, 1, 1, -200, 0.0255, 5000), 0);
    EXPECT_EQ(param(119), 1u);
    EXPECT_EQ(param(120), 200u);
    EXPECT_EQ(param(121), 25u);  // thousandths on the older command set
    EXPECT_EQ(param_f32(96), 5000.0f);
    uint16_t enable = 0;
    int32_t segments = 0;
    double error = 0, acc = 0;
    ASSERT_EQ(q7216_conti_get_lookahead_mode(kCard, 1, &enable, &segments, &error, &acc), 0);
    EXPECT_EQ(segments, 200);
    EXPECT_DOUBLE_EQ(error, 0.025);
    EXPECT_EQ(acc, 5000);
    // Parameter 96 of the number as given.
    ASSERT_EQ(q7216_conti_set_lookahead_Acc(kCard, 1, -300), 0);
    EXPECT_EQ(param_f32(96, 1), 300.0f);
    int32_t acc_i = 0;
    ASSERT_EQ(q7216_conti_get_lookahead_Acc(kCard, 1, &acc_i), 0);
    EXPECT_EQ(acc_i, 300);
    // A negative path error goes as signed thousandths and comes back negative.
    ASSERT_EQ(q7216_conti_set_lookahead_mode(kCard, 1, 1, 200, -0.0125, 5000), 0);
    EXPECT_EQ(param(121), 0xFFFFFFF4u);
    ASSERT_EQ(q7216_conti_get_lookahead_mode(kCard, 1, &enable, &segments, &error, &acc), 0);
    EXPECT_DOUBLE_EQ(error, -0.012);

    // No crd check on these: the mapped number is used as it comes.
    ASSERT_EQ(q7216_conti_set_lookahead_end_vel_zero(kCard, 1, 0xFF), 0);
    int16_t flag = 0;
    ASSERT_EQ(q7216_conti_get_lookahead_end_vel_zero(kCard, 1, &flag), 0);
    EXPECT_EQ(flag, -1);
    params_.set(229, kList, 0x1234);
    int16_t errcode = 0;
    ASSERT_EQ(q7216_conti_get_crd_errcode(kCard, 1, &errcode), 0);
    EXPECT_EQ(errcode, 0x1234);

    // Refusals before anything is written.
    const uint64_t writes = params_.writes();
    EXPECT_EQ(q7216_conti_set_blend(kCard, 4, 1), 2);
    EXPECT_EQ(q7216_conti_set_blend(16, 1, 1), 9);
    EXPECT_EQ(q7216_conti_override(kCard, 1, kNaN), 2);
    EXPECT_EQ(q7216_conti_set_s_profile(kCard, 1, 0, 3e6), 2);
    EXPECT_EQ(q7216_conti_set_lookahead_mode(kCard, 1, 1, INT32_MIN, 0, 0), 2);
    EXPECT_EQ(q7216_conti_set_lookahead_mode(kCard, 1, 1, 1, 3e6, 0), 2);
    EXPECT_EQ(params_.writes(), writes);
    // A number one past its byte, a time whose milliseconds pass 32 bits, a NaN: 2, nothing sent.
    const struct {
        const char* name;
        std::function<uint16_t()> call;
    } beyond[] = {
        {"blend 0x100", [] { return q7216_conti_set_blend(kCard, 1, 0x100); }},
        {"extend speed of list 0x102", [] { return q7216_conti_extendSpeed_valid(kCard, 0x102, 1); }},
        {"pause action 0x100", [] { return q7216_conti_set_pause_output(kCard, 1, 0x100, 1, 1); }},
        {"look-ahead enable 0x100", [] { return q7216_conti_set_lookahead_mode(kCard, 1, 0x100, 1, 0, 0); }},
        {"command end 0x100", [] { return q7216_conti_set_cmd_end(kCard, 1, 0x100); }},
        {"end speed zero 0x100", [] { return q7216_conti_set_lookahead_end_vel_zero(kCard, 1, 0x100); }},
        {"taccdec 1e300", [] { return q7216_conti_set_taccdec(kCard, 1, 1e300); }},
        {"taccdec NaN", [] { return q7216_conti_set_taccdec(kCard, 1, kNaN); }},
        {"profile tdec 1e300", [] { return q7216_conti_set_profile(kCard, 1, 0, 10, 0.1, 1e300, 0); }},
        {"profile tacc NaN", [] { return q7216_conti_set_profile(kCard, 1, 0, 10, kNaN, 0.1, 0); }},
        {"S-curve 1e300", [] { return q7216_conti_set_s_profile(kCard, 1, 0, 1e300); }},
        {"S-curve NaN", [] { return q7216_conti_set_s_profile(kCard, 1, 0, kNaN); }},
    };
    for (const auto& r : beyond) {
        clear_requests();
        EXPECT_EQ(r.call(), 2) << r.name;
        EXPECT_TRUE(firmware().requests().empty()) << r.name;
    }
    EXPECT_EQ(params_.writes(), writes);

    // A failed read: the value getters answer 0 and leave the accessors' failure values.
    params_.fail_with(7);
    EXPECT_EQ(q7216_conti_get_blend(kCard, 1, &blend), 0);
    EXPECT_EQ(blend, 255);
    {
        double vmin = 0, vmax = 0, tacc = 0, tdec = 0, vstop = 0, s_para = 0, path_error = 0, look_acc = 0;
        EXPECT_EQ(q7216_conti_get_profile(kCard, 1, &vmin, &vmax, &tacc, &tdec, &vstop), 0);
        EXPECT_EQ(vmin, 4294967296.0);
        EXPECT_EQ(vmax, 4294967296.0);
        EXPECT_EQ(vstop, 4294967296.0);
        EXPECT_EQ(tacc, -0.001);
        EXPECT_EQ(tdec, -0.001);
        EXPECT_EQ(q7216_conti_get_s_profile(kCard, 1, nullptr, &s_para), 0);
        EXPECT_EQ(s_para, -0.001);
        uint16_t pause_action = 0, look_enable = 0;
        int32_t mask = 0, state = 0, segments = 0;
        EXPECT_EQ(q7216_conti_get_pause_output(kCard, 1, &pause_action, &mask, &state), 0);
        EXPECT_EQ(pause_action, 255);
        EXPECT_EQ(mask, -1);
        EXPECT_EQ(state, -1);
        EXPECT_EQ(q7216_conti_get_lookahead_mode(kCard, 1, &look_enable, &segments, &path_error, &look_acc), 0);
        EXPECT_EQ(look_enable, 255);
        EXPECT_EQ(segments, -1);
        EXPECT_EQ(path_error, -0.001);  // the signed thousandths' -1
        EXPECT_EQ(look_acc, 4294967296.0);
        // The whole-number acceleration reports the failed read and keeps the caller's value.
        int32_t acc_whole = 77;
        EXPECT_EQ(q7216_conti_get_lookahead_Acc(kCard, 1, &acc_whole), 7);
        EXPECT_EQ(acc_whole, 77);
        // The crd checks still come first.
        EXPECT_EQ(q7216_conti_get_profile(kCard, 4, &vmin, &vmax, &tacc, &tdec, &vstop), 2);
    }
    flag = 0x55;
    EXPECT_EQ(q7216_conti_get_lookahead_end_vel_zero(kCard, 1, &flag), 7);
    EXPECT_EQ(flag, 0x55);
    EXPECT_EQ(q7216_conti_get_crd_errcode(kCard, 1, &errcode), 0);
    EXPECT_EQ(errcode, -1);
}

// The list-setting readers on parameter replies laid out by hand (command 1: id at 6, the mapped
// crd at 8, length 10; the u32 value at 12), in the readers' order.
TEST_F(ContiSettings, ReadersFromHandLaidReplies) {
    const auto script = [&](std::initializer_list<uint32_t> values) {
        for (const uint32_t v : values) firmware().script_once(1, CardAnswer{0, Data().u32(v)});
        clear_requests();
    };
    const auto ids_read = [&] {
        std::vector<uint16_t> ids;
        for (const auto& r : firmware().requests()) {
            EXPECT_EQ(r.bytes, Bytes(Packet(10, 1).u16(6, mh::test::field_at<uint16_t>(r.bytes, 6)).u16(8, kList)));
            ids.push_back(mh::test::field_at<uint16_t>(r.bytes, 6));
        }
        return ids;
    };
    // Older set: 119 byte, 120 i32, 121 signed thousandths, 96 f32.
    script({0x00000301, 0xFFFFFFF6, 0xFFFFFC18, std::bit_cast<uint32_t>(-2.5f)});
    uint16_t enable = 0;
    int32_t segments = 0;
    double error = 0, acc = 0;
    ASSERT_EQ(q7216_conti_get_lookahead_mode(kCard, 1, &enable, &segments, &error, &acc), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(segments, -10);
    EXPECT_DOUBLE_EQ(error, -1.0);
    EXPECT_EQ(acc, -2.5);
    EXPECT_EQ(ids_read(), (Ids{119, 120, 121, 96}));

    // Profile: 142, 126, 143 as f32; 127 and 145 as i32 milliseconds.
    script({std::bit_cast<uint32_t>(10.5f), std::bit_cast<uint32_t>(3.0e9f), std::bit_cast<uint32_t>(-0.25f),
            0x00000FA1, 0xFFFFFF9C});
    double v[5] = {};
    ASSERT_EQ(q7216_conti_get_profile(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[0], 10.5);
    EXPECT_EQ(v[1], 3.0e9);
    EXPECT_EQ(v[4], -0.25);
    EXPECT_DOUBLE_EQ(v[2], 4.001);
    EXPECT_DOUBLE_EQ(v[3], -0.1);
    EXPECT_EQ(ids_read(), (Ids{142, 126, 143, 127, 145}));

    // S-curve time: parameter 128 / 1000.
    script({0x00001389});
    double s_para = 0;
    ASSERT_EQ(q7216_conti_get_s_profile(kCard, 1, nullptr, &s_para), 0);
    EXPECT_DOUBLE_EQ(s_para, 5.001);
    EXPECT_EQ(ids_read(), (Ids{128}));

    // End speed zero: parameter 221, the low byte sign-extended; a reply short of the u32 (or
    // hollow) gives 18 and leaves the flag alone.
    script({0xFFFFFF80});
    int16_t flag = 0x55;
    ASSERT_EQ(q7216_conti_get_lookahead_end_vel_zero(kCard, 1, &flag), 0);
    EXPECT_EQ(flag, -128);
    EXPECT_EQ(ids_read(), (Ids{221}));
    for (const size_t carried : {size_t{3}, size_t{0}}) {
        firmware().script_once(1, CardAnswer{0, std::vector<uint8_t>(carried, 0x01)});
        flag = 0x55;
        EXPECT_EQ(q7216_conti_get_lookahead_end_vel_zero(kCard, 1, &flag), 18);
        EXPECT_EQ(flag, 0x55);
    }
}

// A refused parameter does not stop the others; the first refusal is the result, so a profile the
// card took only in part is not reported as set (the speed written last succeeds here).
TEST_F(ContiSettings, ProfileWritesEveryParameterAndGivesTheFirstRefusal) {
    firmware().script_once(0, CardAnswer{7, {}});  // the acceleration time, written first
    clear_requests();
    EXPECT_EQ(q7216_conti_set_profile(kCard, 1, 10, 200, 0.1, 0.25, 5), 7);
    EXPECT_EQ(command_ids(), (Ids{0, 0, 0, 0, 0}));
    EXPECT_EQ(param(145), 250u);
    EXPECT_EQ(param_f32(142), 10.0f);
    EXPECT_EQ(param_f32(143), 5.0f);
    EXPECT_EQ(param_f32(126), 200.0f);
}

TEST_F(ContiSettings, ProfileByCardType) {
    ASSERT_EQ(q7216_conti_set_profile(kCard, 1, 10, 200, 0, 0.25, 5), 0);
    EXPECT_EQ(param(127), 1u);  // tacc 0 gives 1 ms
    EXPECT_EQ(param(145), 250u);
    EXPECT_EQ(param_f32(142), 10.0f);
    EXPECT_EQ(param_f32(143), 5.0f);
    EXPECT_EQ(param_f32(126), 200.0f);
    double v[5] = {};
    ASSERT_EQ(q7216_conti_get_profile(kCard, 1, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
    EXPECT_EQ(v[1], 200);
    EXPECT_DOUBLE_EQ(v[3], 0.25);

    params_.clear();
    ctx().m_dwCardType = 0x9A1E;
    ASSERT_EQ(q7216_conti_set_profile(kCard, 1, 10, 200, 0.1, 0.25, 5), 0);
    EXPECT_EQ(param(127), 100u);
    EXPECT_FALSE(params_.has(145, kList));
    EXPECT_FALSE(params_.has(142, kList));
    EXPECT_TRUE(params_.has(126, kList));
    EXPECT_EQ(q7216_conti_set_profile(kCard, 1, 10, 200, 3e6, 0, 5), 2);
    ASSERT_EQ(q7216_conti_set_taccdec(kCard, 1, 0.02), 0);
    EXPECT_EQ(param(127), 20u);
    // A time of 0 or less, however far below, is the least time: 1 ms (0 ms for the S-curve).
    ASSERT_EQ(q7216_conti_set_taccdec(kCard, 1, -1e300), 0);
    EXPECT_EQ(param(127), 1u);
    ASSERT_EQ(q7216_conti_set_s_profile(kCard, 1, 0, -1e300), 0);
    EXPECT_EQ(param(128), 0u);
    ASSERT_EQ(q7216_conti_set_speed_unit(kCard, 1, 30), 0);
    EXPECT_EQ(param_f32(126), 30.0f);
}

// The settings check the number's low four bits and index no host table: a number whose mapped
// form is 16 or more (16, 130) reaches the card's parameter of that index; the accessors that
// carry the number in one byte refuse one above 255 with nothing written.
TEST_F(ContiSettings, MappedNumbersAbove15ReachTheCard) {
    for (const uint16_t crd : {uint16_t{16}, uint16_t{130}}) {
        SCOPED_TRACE(crd);
        ASSERT_EQ(q7216_conti_set_blend(kCard, crd, 1), 0);
        EXPECT_EQ(param(124, crd), 1u);
        uint16_t blend = 0;
        ASSERT_EQ(q7216_conti_get_blend(kCard, crd, &blend), 0);
        EXPECT_EQ(blend, 1);
        ASSERT_EQ(q7216_conti_override(kCard, crd, 40.0), 0);
        EXPECT_EQ(param_f32(125, crd), 40.0f);
        ASSERT_EQ(q7216_conti_set_taccdec(kCard, crd, 0.25), 0);
        EXPECT_EQ(param(127, crd), 250u);
        ASSERT_EQ(q7216_conti_set_lookahead_mode(kCard, crd, 1, 30, 0.002, 100), 0);
        EXPECT_EQ(param(120, crd), 30u);
        ASSERT_EQ(q7216_conti_change_speed_ratio(kCard, crd, 25), 0);
        EXPECT_EQ(param_f32(18, crd), 25.0f);
    }
    // The low four bits still have to pass, and 128 and 129 still map.
    EXPECT_EQ(q7216_conti_set_blend(kCard, 20, 1), 2);
    ASSERT_EQ(q7216_conti_set_blend(kCard, 129, 0), 0);
    EXPECT_EQ(param(124, 5), 0u);
    const uint64_t writes = params_.writes();
    EXPECT_EQ(q7216_conti_set_lookahead_mode(kCard, 256, 1, 30, 0.002, 100), 2);
    EXPECT_EQ(q7216_conti_change_speed_ratio(kCard, 256, 25), 2);
    EXPECT_EQ(q7216_conti_set_lookahead_Acc(kCard, 256, 100), 2);
    EXPECT_EQ(params_.writes(), writes);
    ASSERT_EQ(q7216_conti_set_blend(kCard, 242, 1), 0);  // up to the byte the card keeps of the index
    EXPECT_EQ(param(124, 242), 1u);
}

TEST_F(ContiSettings, SpeedRatio) {
    EXPECT_EQ(q7216_conti_change_speed_ratio(20, 0, -1), 2);  // before the card number
    EXPECT_EQ(q7216_conti_change_speed_ratio(20, 0, 50), 9);
    // Two threads on a guarded card: both writes reach it.
    std::thread a([] { EXPECT_EQ(q7216_conti_change_speed_ratio(kCard, 0, 50), 0); });
    std::thread b([] { EXPECT_EQ(q7216_conti_change_speed_ratio(kCard, 1, 75), 0); });
    a.join();
    b.join();
    EXPECT_EQ(param_f32(18, 2), 50.0f);
    EXPECT_EQ(param_f32(18, 3), 75.0f);
    params_.set(18, 0, std::bit_cast<uint32_t>(60.0f));
    EXPECT_EQ(q7216_conti_get_current_speed_ratio(kCard), 60.0);
    // The write's status comes back on every card.
    params_.fail_with(7);
    EXPECT_EQ(q7216_conti_change_speed_ratio(kCard, 0, 50), 7);
    ctx().m_dwCardType = 0x9D14;
    EXPECT_EQ(q7216_conti_change_speed_ratio(kCard, 0, 50), 7);
}

TEST_F(ContiSettings, InvoluteFlagsAndInterpolationMap) {
    ASSERT_EQ(q7216_conti_set_involute_mode(kCard, 1, 9), 0);
    EXPECT_EQ(mh::models::g_anContiInvoluteMode[kList], 1);
    uint16_t mode = 0;
    ASSERT_EQ(q7216_conti_get_involute_mode(kCard, 1, &mode), 0);
    EXPECT_EQ(mode, 1);
    // A crd that fails its check: 0 and nothing changes.
    EXPECT_EQ(q7216_conti_set_involute_mode(kCard, 4, 1), 0);
    EXPECT_EQ(q7216_conti_set_involute_mode(16, 1, 0), 2);
    EXPECT_EQ(mh::models::g_anContiInvoluteMode[kList], 1);

    // The map: positions in 1/100000 units over the list's origin; at most six entries.
    ctx().m_dfContiOrigin[kList][1] = 10.0;
    Data reply;
    reply.u8(0).u8(8).zeros(2);
    for (int32_t i = 0; i < 8; ++i) reply.i32(i * 100000);
    for (uint16_t i = 0; i < 8; ++i) reply.u16(static_cast<uint16_t>(20 + i));
    firmware().script_once(213, CardAnswer{0, reply});
    uint8_t n = 0;
    uint16_t axes[6] = {};
    double pos[6] = {};
    ASSERT_EQ(q7216_conti_get_interp_map(kCard, 1, &n, axes, pos), 0);
    EXPECT_EQ(request_of(213), Bytes(Packet(64, 213).u8(12, kList)));
    EXPECT_EQ(n, 6);
    EXPECT_EQ(axes[5], 25);
    EXPECT_EQ(pos[1], 11.0);
    EXPECT_EQ(pos[5], 5.0);
    EXPECT_EQ(q7216_conti_get_interp_map(kCard, 40, &n, axes, pos), 2);
}

TEST_F(ContiSettings, ActionRequests) {
    struct Case {
        std::string name;
        std::function<uint16_t()> call;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"delay from start, mode 1", [] { return q7216_conti_delay_outbit_start(kCard, 1, 7, 1, 2.5, 1, 0.2); },
         Packet(24, 172).u8(6, kList).u8(7, 1).u8(12, 7).u8(13, 1).i32(16, 200).f32(20, 2.5f)},
        {"ahead of stop, mode 1", [] { return q7216_conti_ahead_outbit_stop(kCard, 1, 7, 0, 3.0, 1, 0.05); },
         Packet(24, 172).u8(6, kList).u8(7, 3).u8(12, 7).i32(16, 50).f32(20, 3.0f)},
        {"delay after stop", [] { return q7216_conti_delay_outbit_stop(kCard, 1, 7, 1, 0.5, 1.0); },
         Packet(24, 172).u8(6, kList).u8(7, 4).u8(12, 7).u8(13, 1).i32(16, 1000).f32(20, 0.5f)},
        {"precise", [] { return q7216_conti_accurate_outbit_unit(kCard, 1, 2, 1, 3, 12.5, 1, 40.9); },
         Packet(24, 172).u8(6, kList).u8(7, 5).u8(12, 2).u8(13, 1).u8(14, 3).u8(15, 1).i32(16, 40).f32(20, 12.5f)},
        {"write", [] { return q7216_conti_write_outbit(kCard, 1, 9, 1, 0.3); },
         Packet(24, 172).u8(6, kList).u8(7, 6).u8(12, 9).u8(13, 1).i32(16, 300)},
        {"clear", [] { return q7216_conti_clear_io_action(kCard, 1, 0x0F0F); },
         Packet(24, 172).u8(6, kList).u8(7, 7).i32(16, 0x0F0F)},
        {"reverse", [] { return q7216_conti_reverse_outbit(kCard, 1, 9, 0, 25.7); },
         Packet(24, 172).u8(6, kList).u8(7, 4).u8(12, 9).i32(16, 25)},
        {"delay outbit", [] { return q7216_conti_delay_outbit(kCard, 1, 9, 1, 1.5); },
         Packet(24, 172).u8(6, kList).u8(7, 4).u8(12, 9).u8(13, 1).f32(20, 1.5f)},
        {"wait input", [] { return q7216_conti_wait_input(kCard, 1, 4, 1, 2.5, 17); },
         Packet(20, 173).u8(6, kList).i32(8, 17).u8(12, 4).u8(13, 1).i32(16, 2500)},
        {"delay", [] { return q7216_conti_delay(kCard, 1, -250.7, 18); },
         Packet(16, 171).u8(6, kList).i32(8, 18).i32(12, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_requests();
        ASSERT_EQ(c.call(), 0);
        ASSERT_EQ(firmware().requests().size(), 1u);
        EXPECT_EQ(firmware().requests()[0].bytes, c.bytes);
    }
    // The two legacy types take the delayed output as 143, crd as given.
    ctx().m_dwCardType = 0x9A15;
    clear_requests();
    ASSERT_EQ(q7216_conti_delay_outbit(kCard, 1, 9, 1, -20.6), 0);
    EXPECT_EQ(request_of(143), Bytes(Packet(20, 143).u8(6, 9).u8(7, 1).u8(8, 1).i32(16, 20)));

    clear_requests();
    EXPECT_EQ(q7216_conti_delay_outbit_start(kCard, 1, 7, 1, 2.5, 2, 0.2), 2);
    EXPECT_EQ(q7216_conti_ahead_outbit_stop(kCard, 1, 7, 1, 2.5, 2, 0.2), 2);
    EXPECT_EQ(q7216_conti_write_outbit(kCard, 1, 256, 1, 0), 2);
    EXPECT_EQ(q7216_conti_wait_input(kCard, 1, 256, 1, 0, 0), 2);
    EXPECT_EQ(q7216_conti_delay_outbit(kCard, 1, 256, 1, 1), 2);
    EXPECT_EQ(q7216_conti_delay_outbit_stop(kCard, 1, 7, 1, kNaN, 0), 2);
    EXPECT_EQ(q7216_conti_write_outbit(kCard, 1, 7, 1, 3e6), 2);
    EXPECT_EQ(q7216_conti_delay(kCard, 1, kNaN, 0), 2);
    EXPECT_EQ(q7216_conti_delay(kCard, 4, 1, 0), 2);
    EXPECT_EQ(q7216_conti_write_outbit(16, 1, 7, 1, 0), 9);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiSettings, DaActionsInTheList) {
    // Word of the 12-bit form: code | 0x1000 | channel << 14; millivolts where the DA takes them.
    struct Case {
        std::string name;
        uint8_t da_kind;
        uint16_t channel;
        double vout;
        uint16_t word;
    };
    const std::vector<Case> cases = {
        {"5 V, channel 0", 0, 0, 5.0, 0x1800},     {"-5 V drops the sign", 0, 0, -5.0, 0x1800},
        {"5 V, channel 2", 0, 2, 5.0, 0x9800},     {"10 V full scale", 0, 1, 10.0, 0x5FFF},
        {"millivolts -1.5 V", 4, 1, -1.5, 0xFA24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().m_byCmd237 = c.da_kind;
        clear_requests();
        ASSERT_EQ(q7216_conti_set_da_output(kCard, 1, c.channel, c.vout), 0);
        EXPECT_EQ(request_of(521),
                  Bytes(Packet(16, 521).u8(12, kList).u8(13, static_cast<uint8_t>(c.channel)).u16(14, c.word)));
    }
    ctx().m_byCmd237 = 0;
    clear_requests();
    ASSERT_EQ(q7216_conti_set_da_enable(kCard, 1, 1, 2, -7), 0);
    EXPECT_EQ(request_of(531), Bytes(Packet(20, 531).i32(12, -7).u8(16, kList).u8(17, 2).u8(18, 1)));
    // The DA actions land in the list of the mapped number.
    const auto items = list_->list(kList).items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().command, 531);
    EXPECT_EQ(items.back().mark, -7);

    clear_requests();
    ASSERT_EQ(q7216_conti_set_da_follow_speed(kCard, 1, 3, -120.5, -2.5, 0.25, -0.125, 0.05, 0.1), 0);
    // clang-format off
    EXPECT_EQ(request_of(524), Bytes(Packet(36, 524).u8(12, kList).u8(13, 3).i16(14, -2500).i32(16, 120500)
                                         .i32(20, 250).i32(24, -125).i32(28, 50).i32(32, 100)));
    // clang-format on
    double v[6] = {};
    ASSERT_EQ(q7216_conti_get_da_follow_speed(kCard, 1, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    EXPECT_EQ(request_of(525), Bytes(Packet(36, 525).u8(12, kList).u8(13, 3)));
    const double expected[6] = {120.5, -2.5, 0.25, -0.125, 0.05, 0.1};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(v[i], expected[i]) << i;
    // A null output gives 2 before anything is sent; a failed query leaves the outputs as they were.
    firmware().clear_requests();
    EXPECT_EQ(q7216_conti_get_da_follow_speed(kCard, 1, 3, nullptr, &v[1], nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_TRUE(firmware().requests().empty());
    firmware().script_once(525, CardAnswer{17, {}});
    v[0] = 42;
    EXPECT_EQ(q7216_conti_get_da_follow_speed(kCard, 1, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 17);
    EXPECT_EQ(v[0], 42);

    // Refusals: nothing reaches the card.
    clear_requests();
    EXPECT_EQ(q7216_conti_set_da_output(kCard, 1, 3, 1.0), 2);
    EXPECT_EQ(q7216_conti_set_da_output(kCard, 1, 0, 10.01), 2);
    EXPECT_EQ(q7216_conti_set_da_output(kCard, 1, 0, kNaN), 2);
    EXPECT_EQ(q7216_conti_set_da_output(kCard, 300, 0, 1.0), 2);  // past the request's byte
    EXPECT_EQ(q7216_conti_set_da_enable(kCard, 300, 1, 0, 0), 2);
    EXPECT_EQ(q7216_conti_set_da_follow_speed(kCard, 1, 4, 1, 1, 0, 0, 0, 0), 2);
    EXPECT_EQ(q7216_conti_set_da_follow_speed(kCard, 1, 0, 1, 32.768, 0, 0, 0, 0), 2);
    EXPECT_EQ(q7216_conti_set_da_follow_speed(kCard, 1, 0, kNaN, 1, 0, 0, 0, 0), 2);
    EXPECT_EQ(q7216_conti_set_da_follow_speed(kCard, 4, 0, 1, 1, 0, 0, 0, 0), 2);
    EXPECT_EQ(q7216_conti_get_da_follow_speed(kCard, 1, 4, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 2);
    EXPECT_EQ(q7216_conti_set_da_enable(16, 1, 1, 0, 0), 9);
    EXPECT_EQ(q7216_conti_set_da_output(16, 1, 0, 1.0), 9);
    EXPECT_EQ(q7216_conti_get_da_follow_speed(16, 1, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 9);
    EXPECT_TRUE(firmware().requests().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
