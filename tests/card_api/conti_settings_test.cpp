// List settings through the card interface against the simulated card: parameters written at the
// mapped or given coordinate system and read back, the conversions of times and path errors, the
// host-kept involute mode, the failure values a failed read leaves, the dedicated commands'
// requests and replies (the fairing read's unaligned f64), pack mode and the irregular log lines.
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_models/conti_pack.h"
#include "motion_lists_fixture.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::MotionListsTest;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the tests below. The base class supplies the simulated card, and params_, its
// parameter table, gives three ways in: a test can look at what a setter stored, plant a value for
// a getter, or make parameter accesses fail with a chosen status.
class ContiSettings : public MotionListsTest {
protected:
    void SetUp() override {
        MotionListsTest::SetUp();
        // These four commands get a standing reply of status 0 with no payload, which is enough
        // for setters that read nothing back.
        for (uint16_t id : {647, 889, 922, 799}) firmware().script(id, CardAnswer{0, {}});
        // Tests such as the involute and pack mode ones assert an empty request log without
        // clearing it themselves, so whatever set-up sent has to be dropped here.
        firmware().clear_requests();
    }
    void TearDown() override {
        // Pack mode is kept per card and outlives a test. The pack test switches it on and does
        // not switch it off, so without this call later setters would append to the pack instead
        // of reaching the card. It runs before the base class takes its state down.
        kar_conti_pack_off(kCard);
        MotionListsTest::TearDown();
    }
    // Gives the raw 32 bits held for a parameter at the card's own list index. On the older set
    // the caller therefore has to pass the mapped index, such as 2 for crd 0.
    uint32_t param(uint16_t id, uint16_t index) { return params_.get(id, index).first; }
    // Reinterprets the bits instead of converting the number: 0x3F000000 becomes 0.5, not
    // 1056964608.
    static float as_f32(uint32_t bits) {
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

// A u16 setting written through its setter and read back through its getter, which writes 0
// before its read: a failed read returns its status and keeps that 0.
struct ModeCase {
    // Shown by SCOPED_TRACE, so a failure inside the shared loop tells which setting it belongs
    // to.
    const char* name;
    // Number of the card parameter the setter is expected to write.
    uint16_t param;
    // Arguments are card, crd and mode.
    std::function<uint16_t(uint16_t, uint16_t, uint16_t)> set;
    std::function<uint16_t(uint16_t, uint16_t, uint16_t*)> get;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// One loop checks six setter and getter pairs for the same contract. The parameter is looked up at
// crd 1 itself, so these modes skip the older set's mapping, which would have put it at list 3.
TEST_F(ContiSettings, ModesAreParametersOfTheGivenCrd) {
    const ModeCase cases[] = {
        {"arc blend", 281, kar_conti_set_arc_blend_enable, kar_conti_get_arc_blend_enable},
        {"arc translate", 273, kar_conti_set_arc_translate_mode, kar_conti_get_arc_translate_mode},
        {"io insert", 178, kar_conti_set_transarc_io_insert_mode, kar_conti_get_transarc_io_insert_mode},
        {"arc speed", 156, kar_conti_set_trans_arc_speed_mode, kar_conti_get_trans_arc_speed_mode},
        {"trans velocity", 519, kar_conti_set_transvelocity_mode, kar_conti_get_transvelocity_mode},
        {"delay", 520, kar_conti_delay_set_mode, kar_conti_delay_get_mode},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the failure status, so that each case starts with a card that answers.
        params_.fail_with(0);
        ASSERT_EQ(c.set(kCard, 1, 3), 0);
        EXPECT_EQ(param(c.param, 1), 3u);
        uint16_t v = 0;
        ASSERT_EQ(c.get(kCard, 1, &v), 0);
        EXPECT_EQ(v, 3);
        // A null output gives 2, the status these tests also see for bad arguments, while card
        // number 16 on the next line gives 9.
        EXPECT_EQ(c.get(kCard, 1, nullptr), 2);
        EXPECT_EQ(c.set(16, 1, 3), 9);
        params_.fail_with(5);
        // A non-zero start value tells a getter that wrote 0 before its failed read from one that
        // left the output alone.
        v = 0x1234;
        EXPECT_EQ(c.get(kCard, 1, &v), 5);
        EXPECT_EQ(v, 0);
        params_.fail_with(0);
        // A reply short of the u32 of the parameter.
        firmware().script_once(1, CardAnswer{0, Data().u16(3)});
        // The reply scripted above holds two bytes where four are needed. Status 18 reports that,
        // and the 3 it carried must not reach the output.
        v = 0x1234;
        EXPECT_EQ(c.get(kCard, 1, &v), 18);
        EXPECT_EQ(v, 0);
    }
}

// Times and path errors are doubles in the interface but whole thousandths on the older set. Each
// conversion treats fractions, zero and negative values in its own way, so the cases are not
// interchangeable.
TEST_F(ContiSettings, TimesAndPathErrorsAsTheCardKeepsThem) {
    // Older set: crd 0 is list 2 on the card.
    ASSERT_EQ(kar_conti_set_taccdec(kCard, 0, 0.0125), 0);
    // 0.0125 is 12.5 thousandths and is stored as 13. The path error further down starts from the
    // same number and is stored as 12.
    EXPECT_EQ(param(127, 2), 13u);
    // Zero and negative times are accepted but stored as 1, so the card does not get a zero ramp
    // time.
    for (double t : {0.0, -1.0}) {
        ASSERT_EQ(kar_conti_set_taccdec(kCard, 0, t), 0);
        EXPECT_EQ(param(127, 2), 1u);
    }
    EXPECT_EQ(kar_conti_set_taccdec(kCard, 0, NAN), 2);
    // Unlike the ramp time above, a zero here is kept as 0.
    ASSERT_EQ(kar_conti_set_s_profile(kCard, 0, 1, 0.0), 0);
    EXPECT_EQ(param(128, 2), 0u);
    // The third argument leaves no trace in what is checked: the value is set with 7 and read with
    // 3, and the same time comes back.
    ASSERT_EQ(kar_conti_set_s_profile(kCard, 0, 7, 0.02), 0);
    EXPECT_EQ(param(128, 2), 20u);
    double s = 0;
    ASSERT_EQ(kar_conti_get_s_profile(kCard, 0, 3, &s), 0);
    EXPECT_DOUBLE_EQ(s, 0.02);

    // Two inputs change on the way: the segment count -5 is stored as 5, and 0.0125 loses its half
    // thousandth, so the getter returns 0.012. The acceleration is stored as the bits of an f32.
    ASSERT_EQ(kar_conti_set_lookahead_mode(kCard, 0, 1, -5, 0.0125, 300), 0);
    EXPECT_EQ(param(119, 2), 1u);
    EXPECT_EQ(param(120, 2), 5u);
    EXPECT_EQ(param(121, 2), 12u);
    EXPECT_EQ(as_f32(param(96, 2)), 300.0f);
    uint16_t en = 0;
    int32_t seg = 0;
    double err = 0, acc = 0;
    ASSERT_EQ(kar_conti_get_lookahead_mode(kCard, 0, &en, &seg, &err, &acc), 0);
    EXPECT_EQ(seg, 5);
    EXPECT_DOUBLE_EQ(err, 0.012);
    EXPECT_EQ(acc, 300);
    // A negative error: signed thousandths there and back.
    ASSERT_EQ(kar_conti_set_lookahead_mode(kCard, 0, 1, 5, -0.0125, 300), 0);
    // This is -12 in two's complement. Reading it back as unsigned would give about 4294967.284
    // instead of -0.012.
    EXPECT_EQ(param(121, 2), 0xFFFFFFF4u);
    ASSERT_EQ(kar_conti_get_lookahead_mode(kCard, 0, &en, &seg, &err, &acc), 0);
    EXPECT_DOUBLE_EQ(err, -0.012);

    // From here the card takes the newer command set, where the crd is used as given and parameter
    // 121 holds the bits of an f32 instead of whole thousandths.
    make_newer();
    ASSERT_EQ(kar_conti_set_lookahead_mode(kCard, 0, 1, -5, 0.0125, 300), 0);
    EXPECT_EQ(as_f32(param(121, 0)), 0.0125f);
    ASSERT_EQ(kar_conti_set_lookahead_path_error(kCard, 1, 0.5), 0);
    EXPECT_EQ(as_f32(param(282, 1)), 0.5f);
    ASSERT_EQ(kar_conti_get_lookahead_path_error(kCard, 1, &err), 0);
    // 0.5 has an exact f32 form, so plain equality holds after the round trip.
    EXPECT_EQ(err, 0.5);
    // 1e300 is finite as a double but beyond the range of an f32, so it is refused just as
    // infinity is.
    EXPECT_EQ(kar_conti_set_lookahead_path_error(kCard, 1, 1e300), 2);
    EXPECT_EQ(kar_conti_set_lookahead_path_error(kCard, 1, INFINITY), 2);
}

// The look-ahead and pause-output setters write their parameters in order and stop at the first
// write the card refuses.
TEST_F(ContiSettings, ParameterSequencesStopAtTheFirstFailure) {
    params_.fail_with(5);
    firmware().clear_requests();
    // The request count shows where the sequence ended: the first write is refused with 5, and one
    // request means that no second write was tried.
    EXPECT_EQ(kar_conti_set_lookahead_mode(kCard, 0, 1, 5, 0.01, 300), 5);
    EXPECT_EQ(firmware().requests().size(), 1u);
    firmware().clear_requests();
    EXPECT_EQ(kar_conti_set_pause_output(kCard, 0, 1, 3, 1), 5);
    EXPECT_EQ(firmware().requests().size(), 1u);
    params_.fail_with(0);
    firmware().clear_requests();
    ASSERT_EQ(kar_conti_set_pause_output(kCard, 0, 1, 3, 1), 0);
    // With the card answering again, the same call sends three requests, one for each of its
    // parameters.
    EXPECT_EQ(firmware().requests().size(), 3u);
}

// The same call lands at list 3 on the older set and at index 1 on the newer. The getter differs
// from the mode getters above in that a failed read is visible in the value, not in the status.
TEST_F(ContiSettings, BlendRoutesByCommandSet) {
    ASSERT_EQ(kar_conti_set_blend(kCard, 1, 1), 0);
    EXPECT_EQ(param(124, 3), 1u);  // older set: crd 1 is list 3
    EXPECT_EQ(kar_conti_set_blend(kCard, 4, 1), 2);
    make_newer();
    ASSERT_EQ(kar_conti_set_blend(kCard, 1, 1), 0);
    EXPECT_EQ(param(124, 1), 1u);
    uint16_t v = 0;
    ASSERT_EQ(kar_conti_get_blend(kCard, 1, &v), 0);
    EXPECT_EQ(v, 1);
    // As on the older set, a read the card refuses or answers short gives 0 and the byte's 255.
    params_.fail_with(7);
    // Neither byte of 0xBEEF is 0xFF, so a result of exactly 255 shows that the getter wrote the
    // whole u16.
    v = 0xBEEF;
    EXPECT_EQ(kar_conti_get_blend(kCard, 1, &v), 0);
    EXPECT_EQ(v, 255);
    params_.fail_with(0);
    firmware().script_once(1, CardAnswer{0, Data().u16(1)});
    v = 0xBEEF;
    EXPECT_EQ(kar_conti_get_blend(kCard, 1, &v), 0);
    EXPECT_EQ(v, 255);
}

// The setting exists on the older set and is refused with 24 on the newer one. On the older set a
// failed read shows as -1 in the output with status 0, so a caller cannot rely on the status
// alone.
TEST_F(ContiSettings, EndVelocityZeroOnlyOnTheOlderSet) {
    ASSERT_EQ(kar_conti_set_lookahead_end_vel_zero(kCard, 1, 1), 0);
    int16_t v = 7;
    ASSERT_EQ(kar_conti_get_lookahead_end_vel_zero(kCard, 1, &v), 0);
    EXPECT_EQ(v, 1);
    params_.fail_with(3);
    EXPECT_EQ(kar_conti_get_lookahead_end_vel_zero(kCard, 1, &v), 0);
    EXPECT_EQ(v, -1);
    params_.fail_with(0);
    // The switch is a byte: 0x101 would write 1. Refused, nothing sent.
    firmware().clear_requests();
    EXPECT_EQ(kar_conti_set_lookahead_end_vel_zero(kCard, 1, 0x101), 2);
    EXPECT_TRUE(requests().empty());
    make_newer();
    v = 7;
    // The refusal comes before the output is touched, so 7 survives.
    EXPECT_EQ(kar_conti_get_lookahead_end_vel_zero(kCard, 1, &v), 24);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(kar_conti_set_lookahead_end_vel_zero(kCard, 1, 1), 24);
}

// On the older set the involute mode is held by the host, in an entry that cards share. A value
// set through card 0 is read through card 1 and the other way round, with no request sent.
TEST_F(ContiSettings, InvoluteModeHostEntrySharedByOlderCards) {
    auto& other = mh::card::g_aCardMain[1];
    // Copying card 0's context makes slot 1 pass for a second card of the same set. The device
    // pointer is then cleared, so the slot does not share card 0's device.
    other = ctx();
    other.m_pDevice = nullptr;
    ASSERT_EQ(kar_conti_set_involute_mode(kCard, 0, 5), 0);
    uint16_t mode = 0;
    ASSERT_EQ(kar_conti_get_involute_mode(1, 0, &mode), 0);
    // 5 was set and 1 comes back: a non-zero mode is kept as 1.
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(kar_conti_set_involute_mode(1, 0, 0), 0);
    ASSERT_EQ(kar_conti_get_involute_mode(kCard, 0, &mode), 0);
    EXPECT_EQ(mode, 0);
    // The slot is global, so it is wiped before the test ends. Otherwise later tests would find a
    // second card there.
    std::memset(&other, 0, sizeof other);
    EXPECT_TRUE(firmware().requests().empty());
    make_newer();
    ASSERT_EQ(kar_conti_set_involute_mode(kCard, 2, 1), 0);
    // On the newer set the mode is a card parameter, written at crd 2 as given.
    EXPECT_EQ(param(314, 2), 1u);
}

TEST_F(ContiSettings, SpeedRatio) {
    // Card 16 is invalid in both calls, so the pair fixes the order of the checks: a negative
    // ratio is reported as 2 before the card number is looked at, and a valid ratio lets the 9
    // through.
    EXPECT_EQ(kar_conti_change_speed_ratio(16, 0, -1), 2);
    EXPECT_EQ(kar_conti_change_speed_ratio(16, 0, 1), 9);
    ASSERT_EQ(kar_conti_change_speed_ratio(kCard, 0, 0.5), 0);
    // The plain call narrows the ratio to an f32 in parameter 18, at list 2 for crd 0. The _ex
    // call below sends a full f64 in command 889, with the crd as given.
    EXPECT_EQ(as_f32(param(18, 2)), 0.5f);
    ASSERT_EQ(kar_conti_change_speed_ratio_ex(kCard, 2, 1, 0.75), 0);
    EXPECT_EQ(last(889), Bytes(Packet(20, 889).u16(6, 2).u16(8, 1).f64(12, 0.75)));
    EXPECT_EQ(kar_conti_change_speed_ratio_ex(kCard, 2, 1, NAN), 2);
}

// Compares whole request packets byte for byte. Packet takes the total length and the command
// number, then each field with its offset, so a moved field, a wrong width or a wrong length fails
// the comparison.
TEST_F(ContiSettings, CommandRequests) {
    ASSERT_EQ(kar_conti_set_blend_distance(kCard, 3, 1, 2.5), 0);
    // The crd travels here as an i32 at offset 8, where the requests below carry it as a u16 at
    // offset 6.
    EXPECT_EQ(last(647), Bytes(Packet(24, 647).i32(8, 3).i32(12, 1).f64(16, 2.5)));
    EXPECT_EQ(kar_conti_set_blend_distance(kCard, 16, 1, 2.5), 2);
    ASSERT_EQ(kar_conti_set_profile_unit(kCard, 1, 1, 2, 3, 4, 5), 0);
    // The five values differ from one another, so two swapped fields would show.
    EXPECT_EQ(last(922), Bytes(Packet(48, 922).u16(6, 1).f64(8, 1).f64(16, 2).f64(24, 3).f64(32, 4).f64(40, 5)));
    ASSERT_EQ(kar_conti_set_wait_mode(kCard, 1, 2), 0);
    // The mode is a u16 in the interface but one byte in the packet, which makes the length 10.
    EXPECT_EQ(last(587), Bytes(Packet(10, 587).u16(6, 1).u8(8, 2)));
    ASSERT_EQ(kar_conti_set_corner_angle_param(kCard, 1, 30, 90, 1), 0);
    EXPECT_EQ(last(900), Bytes(Packet(28, 900).u16(6, 1).f64(8, 30).f64(16, 90).u8(24, 1)));
    ASSERT_EQ(kar_conti_set_coordinate_params(kCard, 1, 0.1, 2, 3), 0);
    EXPECT_EQ(last(898), Bytes(Packet(32, 898).u16(6, 1).f64(8, 0.1).f64(16, 2).f64(24, 3)));
    ASSERT_EQ(kar_conti_set_follow_params(kCard, 1, 2, 3, 4), 0);
    EXPECT_EQ(last(968), Bytes(Packet(16, 968).u16(6, 1).u16(8, 2).u16(10, 3).u16(12, 4)));
    ASSERT_EQ(kar_conti_set_fairing_enable(kCard, 1, 1, 0.25), 0);
    // The f64 follows the u16 directly at offset 10, with no padding, so the packet is 18 bytes
    // long.
    EXPECT_EQ(last(810), Bytes(Packet(18, 810).u16(6, 1).u16(8, 1).f64(10, 0.25)));
    // Non-finite values send nothing.
    firmware().clear_requests();
    EXPECT_EQ(kar_conti_set_profile_unit(kCard, 1, 1, NAN, 3, 4, 5), 2);
    EXPECT_EQ(kar_conti_set_corner_angle_param(kCard, 1, INFINITY, 90, 1), 2);
    EXPECT_EQ(kar_conti_set_fairing_enable(kCard, 1, 1, NAN), 2);
    EXPECT_TRUE(firmware().requests().empty());
}

// Here the simulated card keeps what the setters sent and the getters fetch it, so both directions
// have to agree on the layout. Hand-made replies in the next test catch an error that both sides
// might share.
TEST_F(ContiSettings, CommandSettingsReadBack) {
    ASSERT_EQ(kar_conti_set_wait_mode(kCard, 1, 2), 0);
    ASSERT_EQ(kar_conti_set_corner_angle_param(kCard, 1, 30, 90, 1), 0);
    ASSERT_EQ(kar_conti_set_coordinate_params(kCard, 1, 0.1, 2, 3), 0);
    // The last argument goes in as a u16 and comes out as an i16: 0xFFFC reads back as -4.
    ASSERT_EQ(kar_conti_set_follow_params(kCard, 1, 2, 3, 0xFFFC), 0);
    ASSERT_EQ(kar_conti_set_fairing_enable(kCard, 1, 1, 0.25), 0);
    uint16_t mode = 9, enable = 9, type = 0, master = 0;
    int16_t slave = 0;
    double a = 0, b = 0, c = 0;
    ASSERT_EQ(kar_conti_get_wait_mode(kCard, 1, &mode), 0);
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(kar_conti_get_corner_angle_param(kCard, 1, &a, &b, &enable), 0);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 90);
    EXPECT_EQ(enable, 1);
    ASSERT_EQ(kar_conti_get_coordinate_params(kCard, 1, &a, &b, &c), 0);
    EXPECT_EQ(a, 0.1);
    EXPECT_EQ(c, 3);
    ASSERT_EQ(kar_conti_get_follow_params(kCard, 1, &type, &master, &slave), 0);
    EXPECT_EQ(slave, -4);
    ASSERT_EQ(kar_conti_get_fairing_enable(kCard, 1, &enable, &a), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(last(811), Bytes(Packet(8, 811).u16(6, 1)));
    // The f64 follows the u16 unaligned at 14.
    firmware().script_once(811, CardAnswer{0, Data().u16(1).f64(-7.5)});
    ASSERT_EQ(kar_conti_get_fairing_enable(kCard, 1, &enable, &a), 0);
    EXPECT_EQ(a, -7.5);
    EXPECT_EQ(kar_conti_get_fairing_enable(kCard, 1, &enable, nullptr), 2);
    EXPECT_EQ(kar_conti_get_fairing_enable(kCard, 1, nullptr, &a), 2);
    // A failed read leaves the cleared enable.
    firmware().script_once(588, CardAnswer{3, {}});
    // mode held 2 from the read above, so the 0 comes from this failed call.
    EXPECT_EQ(kar_conti_get_wait_mode(kCard, 1, &mode), 3);
    EXPECT_EQ(mode, 0);
}

// The command getters against replies laid out by hand: every field distinct, the request
// carrying the crd as given, and a reply too short for its fields giving 18 with the values left
// as they were (the cleared enable and wait mode excepted).
TEST_F(ContiSettings, CommandGettersReadHandLaidReplies) {
    double a = 1, b = 2, c = 3;
    // These values have exact binary forms, so they can be compared for equality.
    firmware().script_once(899, CardAnswer{0, Data().f64(0.125).f64(-2.5).f64(300.75)});
    ASSERT_EQ(kar_conti_get_coordinate_params(kCard, 3, &a, &b, &c), 0);
    EXPECT_EQ(last(899), Bytes(Packet(8, 899).u16(6, 3)));
    EXPECT_EQ(a, 0.125);
    EXPECT_EQ(b, -2.5);
    EXPECT_EQ(c, 300.75);

    uint16_t enable = 7;
    // The extra byte after the flag catches a getter that reads two bytes: it would return 0x5AA5
    // instead of 0xA5.
    firmware().script_once(901, CardAnswer{0, Data().f64(12.5).f64(170.25).u8(0xA5).u8(0x5A)});
    ASSERT_EQ(kar_conti_get_corner_angle_param(kCard, 3, &a, &b, &enable), 0);
    EXPECT_EQ(last(901), Bytes(Packet(8, 901).u16(6, 3)));
    EXPECT_EQ(a, 12.5);
    EXPECT_EQ(b, 170.25);
    EXPECT_EQ(enable, 0xA5);  // one byte, widened

    uint16_t type = 0, master = 0;
    int16_t slave = 0;
    // The last two fields have their top bit set, which separates the unsigned master from the
    // signed slave.
    firmware().script_once(969, CardAnswer{0, Data().u16(0x1234).u16(0xBEEF).i16(-32000)});
    ASSERT_EQ(kar_conti_get_follow_params(kCard, 3, &type, &master, &slave), 0);
    EXPECT_EQ(last(969), Bytes(Packet(10, 969).u16(6, 3)));
    EXPECT_EQ(type, 0x1234);
    EXPECT_EQ(master, 0xBEEF);
    EXPECT_EQ(slave, -32000);

    // Starting from 0xFFFF shows that the high byte is cleared as well, and not just the low one
    // replaced.
    uint16_t mode = 0xFFFF;
    firmware().script_once(588, CardAnswer{0, Data().u8(0xC3).u8(0x5A)});
    ASSERT_EQ(kar_conti_get_wait_mode(kCard, 3, &mode), 0);
    EXPECT_EQ(last(588), Bytes(Packet(8, 588).u16(6, 3)));
    EXPECT_EQ(mode, 0xC3);  // the reply byte in the low byte

    // Short replies.
    a = 1, b = 2, c = 3;
    // Two of the three doubles arrive, yet none is stored: the length is checked for the whole
    // reply before an output is written.
    firmware().script_once(899, CardAnswer{0, Data().f64(9).f64(9)});
    EXPECT_EQ(kar_conti_get_coordinate_params(kCard, 3, &a, &b, &c), 18);
    EXPECT_EQ(std::vector<double>({a, b, c}), std::vector<double>({1, 2, 3}));
    enable = 7;
    firmware().script_once(901, CardAnswer{0, Data().f64(9).f64(9)});
    EXPECT_EQ(kar_conti_get_corner_angle_param(kCard, 3, &a, &b, &enable), 18);
    EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({1, 2}));
    EXPECT_EQ(enable, 0);
    // 5 differs from the 1 and 2 in the short reply, so a partial copy would be noticed.
    type = master = 5;
    slave = 5;
    firmware().script_once(969, CardAnswer{0, Data().u16(1).u16(2)});
    EXPECT_EQ(kar_conti_get_follow_params(kCard, 3, &type, &master, &slave), 18);
    EXPECT_EQ(std::vector<int>({type, master, slave}), std::vector<int>({5, 5, 5}));
    mode = 7;
    firmware().script_once(588, CardAnswer{0, {}});
    EXPECT_EQ(kar_conti_get_wait_mode(kCard, 3, &mode), 18);
    EXPECT_EQ(mode, 0);
    uint16_t fair_enable = 4;
    double length = 6;
    // The reply has 6 bytes where 10 are needed. Its u16 is complete, but the enable still keeps
    // 4, unlike the corner angle's enable, which is cleared first.
    firmware().script_once(811, CardAnswer{0, Data().u16(1).f32(2)});
    EXPECT_EQ(kar_conti_get_fairing_enable(kCard, 3, &fair_enable, &length), 18);
    EXPECT_EQ(fair_enable, 4);
    EXPECT_EQ(length, 6);
}

// The getters of the list profile, look-ahead and pause output read their parameters at the
// mapped crd of the older set (crd 1 is list 3), the path error at the crd as given on the newer.
TEST_F(ContiSettings, ParameterGettersConvertWhatTheCardKeeps) {
    params_.set(142, 3, std::bit_cast<uint32_t>(12.5f));
    params_.set(126, 3, std::bit_cast<uint32_t>(250.75f));
    params_.set(143, 3, std::bit_cast<uint32_t>(3.25f));
    // 1250 reads back as 1.25 and the 75 below as 0.075. Differing values also show a swap of the
    // two times.
    params_.set(127, 3, 1250);
    params_.set(145, 3, 75);
    double min_vel = 0, max_vel = 0, tacc = 0, tdec = 0, stop_vel = 0;
    ASSERT_EQ(kar_conti_get_profile_unit(kCard, 1, &min_vel, &max_vel, &tacc, &tdec, &stop_vel), 0);
    EXPECT_EQ(min_vel, 12.5);
    EXPECT_EQ(max_vel, 250.75);
    EXPECT_EQ(stop_vel, 3.25);
    EXPECT_EQ(tacc, 1.25);
    EXPECT_EQ(tdec, 0.075);

    params_.set(119, 3, 1);
    params_.set(120, 3, 17);
    params_.set(121, 3, 2345);
    params_.set(96, 3, std::bit_cast<uint32_t>(1500.5f));
    uint16_t enable = 0;
    int32_t segments = 0;
    double path_error = 0, acc = 0;
    ASSERT_EQ(kar_conti_get_lookahead_mode(kCard, 1, &enable, &segments, &path_error, &acc), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(segments, 17);
    EXPECT_DOUBLE_EQ(path_error, 2.345);  // thousandths, fraction kept
    EXPECT_EQ(acc, 1500.5);

    params_.set(129, 3, 2);
    params_.set(130, 3, 0x00F0F00F);
    // The state is signed: the stored 0xFFFFFFFD has to come back as -3.
    params_.set(131, 3, static_cast<uint32_t>(-3));
    int32_t mask = 0, state = 0;
    ASSERT_EQ(kar_conti_get_pause_output(kCard, 1, &enable, &mask, &state), 0);
    EXPECT_EQ(enable, 2);
    EXPECT_EQ(mask, 0x00F0F00F);
    EXPECT_EQ(state, -3);

    // A card that does not answer: status 0, the accessors' failure values in the outputs.
    params_.fail_with(5);
    ASSERT_EQ(kar_conti_get_profile_unit(kCard, 1, &min_vel, &max_vel, &tacc, &tdec, &stop_vel), 0);
    // This is what 0xFFFFFFFF becomes when converted to an f32, which rounds it up to 2 to the
    // power 32. The same bits reinterpreted as an f32 would be a NaN.
    EXPECT_EQ(min_vel, 4294967296.0);
    EXPECT_EQ(max_vel, 4294967296.0);
    EXPECT_EQ(stop_vel, 4294967296.0);
    // -1 taken as thousandths.
    EXPECT_EQ(tacc, -0.001);
    EXPECT_EQ(tdec, -0.001);
    ASSERT_EQ(kar_conti_get_pause_output(kCard, 1, &enable, &mask, &state), 0);
    // The low byte of -1, widened without its sign. The 32-bit outputs below keep -1.
    EXPECT_EQ(enable, 255);
    EXPECT_EQ(mask, -1);
    EXPECT_EQ(state, -1);
    uint16_t blend = 0;
    ASSERT_EQ(kar_conti_get_blend(kCard, 1, &blend), 0);
    EXPECT_EQ(blend, 255);
    ASSERT_EQ(kar_conti_get_lookahead_mode(kCard, 1, &enable, &segments, &path_error, &acc), 0);
    EXPECT_EQ(enable, 255);
    EXPECT_EQ(segments, -1);
    EXPECT_EQ(path_error, -0.001);  // the signed thousandths' failure value
    EXPECT_EQ(acc, 4294967296.0);
    int32_t acc_whole = 77;
    // This getter reports the failure differently from its neighbours: it returns the card's
    // status and leaves the output untouched.
    EXPECT_EQ(kar_conti_get_lookahead_Acc(kCard, 1, &acc_whole), 5);
    EXPECT_EQ(acc_whole, 77);
    params_.fail_with(0);

    make_newer();
    params_.set(121, 1, std::bit_cast<uint32_t>(0.0125f));
    ASSERT_EQ(kar_conti_get_lookahead_mode(kCard, 1, &enable, &segments, &path_error, &acc), 0);
    // The expected value is the f32 widened to a double. The double 0.0125 differs from it
    // slightly and would fail the comparison.
    EXPECT_EQ(path_error, static_cast<double>(0.0125f));
}

// In pack mode these setters append a record on the host instead of talking to the card. The fill
// level is checked after each call, so a wrong record length is pinned to its own case.
TEST_F(ContiSettings, PackableSettingsAppendInPackMode) {
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        // For the refused cases this is 0 and is not read, since the fill has to stay where it
        // was.
        size_t bytes;  // record length, opcode included
    };
    const Case cases[] = {
        {"override", [] { return kar_conti_set_override(0, 1, 50); }, 12},
        {"pause output", [] { return kar_conti_set_pause_output(0, 1, 1, 0xF, 0x3); }, 14},
        {"profile unit", [] { return kar_conti_set_profile_unit(0, 1, 1, 2, 3, 4, 5); }, 44},
        {"wait mode", [] { return kar_conti_set_wait_mode(0, 1, 2); }, 6},
        {"path error", [] { return kar_conti_set_lookahead_path_error(0, 1, 0.5); }, 12},
    };
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    // Running total of the expected fill: 12, 26, 70, 76 and finally 88 bytes.
    size_t fill = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.call(), 0);
        fill += c.bytes;
        EXPECT_EQ(mh::models::conti_pack_fill(kCard), fill);
    }
    // The byte-wide values are refused in pack mode as outside it, nothing appended; so is a NaN.
    const Case refused[] = {
        {"pause action 256", [] { return kar_conti_set_pause_output(0, 1, 256, 0xF, 0x3); }, 0},
        {"wait mode 256", [] { return kar_conti_set_wait_mode(0, 1, 256); }, 0},
        {"override NaN", [] { return kar_conti_set_override(0, 1, NAN); }, 0},
        {"profile unit infinity", [] { return kar_conti_set_profile_unit(0, 1, 1, INFINITY, 3, 4, 5); }, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 2);
        // The fill stays at 88 after each refusal, so arguments are checked before any part of a
        // record is written.
        EXPECT_EQ(mh::models::conti_pack_fill(kCard), fill);
    }
    // Covers the whole test, switching pack mode on included: no request was sent and no parameter
    // was written.
    EXPECT_TRUE(firmware().requests().empty());
    EXPECT_EQ(params_.writes(), 0u);
}

// Fixes the exact text of the log lines whose format departs from the usual pattern, in spacing,
// number format or a missing return value. Calls that fail are logged too, so the two refused ones
// below have their own lines.
TEST_F(ContiSettings, LogLines) {
    log_everything();
    ASSERT_EQ(kar_conti_set_blend(kCard, 1, 1), 0);
    ASSERT_EQ(kar_conti_set_transarc_io_insert_mode(kCard, 1, 2), 0);
    ASSERT_EQ(kar_conti_set_transvelocity_mode(kCard, 1, 1), 0);
    ASSERT_EQ(kar_conti_delay_set_mode(kCard, 1, 4), 0);
    uint16_t mode = 0, enable = 0;
    ASSERT_EQ(kar_conti_delay_get_mode(kCard, 1, &mode), 0);
    ASSERT_EQ(kar_conti_set_corner_angle_param(kCard, 1, 30, 90, 1), 0);
    // A fractional negative length exposes the difference in format: the setter logs it as the
    // whole number -3, the getter as -3.750000.
    ASSERT_EQ(kar_conti_set_fairing_enable(kCard, 1, 1, -3.75), 0);
    double len = 0;
    // With a null length the line is still written, showing zeros for both outputs and return 2.
    EXPECT_EQ(kar_conti_get_fairing_enable(kCard, 1, &enable, nullptr), 2);
    ASSERT_EQ(kar_conti_get_fairing_enable(kCard, 1, &enable, &len), 0);
    uint16_t type = 0;
    int16_t slave = 0;
    // The null master is logged as 0.
    EXPECT_EQ(kar_conti_get_follow_params(kCard, 1, &type, nullptr, &slave), 2);
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_conti_set_blend:CardNo:0,Crd:1,enable:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_set_transarc_io_insert_mode:CardNo:0,Crd:1,mode:2\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_set_transvelocity_mode:CardNo:0,Crd:1, transvel_mode:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_delay_set_mode:CardNo:0,Crd:1,mode :4 ,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_delay_get_mode:CardNo:0,Crd:1,mode :4 ,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_set_corner_angle_param:CardNo:0,Crd:1, dec_angle:30.000000, "
        "stop_angle:90.000000,"
        " enable:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_set_fairing_enable:CardNo:0,Crd:1,enable:1,fairing_length:-3,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_get_fairing_enable:CardNo:0,Crd:1,enable:0.000000,fairing_length:0.000000,"
        "return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_get_fairing_enable:CardNo:0,Crd:1,enable:1.000000,fairing_length:-3.750000,"
        "return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_get_follow_params:CardNo:0,Crd:1,Follow_type:0,Master:0,Slave:0,return:2\r\n",
    };
    // Compares the whole list, so the ten calls must give exactly ten lines in call order.
    EXPECT_EQ(call_lines(), want);
}
}  // namespace MH_TEST_UNIT
}  // namespace
