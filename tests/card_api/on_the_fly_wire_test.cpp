// On-the-fly changes on the wire, request bytes and replies laid out by hand: the speed changes
// and target changes of each kind of card (older and newer command set, the 0x7339 platform with
// and without the legacy information record), the mid-point update, the extended speed change,
// and the trigger readers unpacked field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_api/front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

using mh::test::Data;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr uint16_t kAxis = 2;

enum class Kind { kOlder, kNewer, kPlatformLegacy, kPlatform };

const char* name_of(Kind k) {
    switch (k) {
        case Kind::kOlder: return "older";
        case Kind::kNewer: return "newer";
        case Kind::kPlatformLegacy: return "platform, legacy record";
        case Kind::kPlatform: return "platform";
    }
    return "";
}

class OnTheFlyWire : public FrontCardTest {
protected:
    void make(Kind k) {
        switch (k) {
            case Kind::kOlder: make_older(); break;
            case Kind::kNewer: make_newer(); break;
            case Kind::kPlatformLegacy: make_platform(mh::card::kInfoKindLegacy); break;
            case Kind::kPlatform: make_platform(1); break;
        }
    }
    // The axis runs until the test ends; the done test of every route sees it moving.
    void keep_moving(uint16_t axis) {
        axes_->hold(axis, true);
        axes_->publish();
        if (q7216_check_done(kCard, axis) == 1) {
            EXPECT_TRUE(q7216_vmove(kCard, axis, 1) == 0 || q9623_vmove(kCard, axis, 1) == 0);
            axes_->publish();
        }
        firmware().clear_requests();
    }
    // The requests sent, the done reads and position reads left out.
    std::vector<Bytes> moves_sent() {
        std::vector<Bytes> out;
        for (const auto& r : requests())
            if (r.command != 3 && r.command != 11 && r.command != 17) out.push_back(r.bytes);
        return out;
    }
};

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l == text) return true;
    return false;
}

TEST_F(OnTheFlyWire, SpeedChangeBytesByRoute) {
    // Every 8-byte value command answers 0 here, the simulated axes do not know them all.
    for (uint16_t id : {706, 707, 833, 834}) answer(id);
    struct Case {
        Kind kind;
        uint16_t (*call)(uint16_t, uint16_t, double, double);
        uint16_t id;
    };
    const Case cases[] = {
        {Kind::kPlatformLegacy, kar_change_speed, 707},      {Kind::kPlatform, kar_change_speed, 706},
        {Kind::kPlatformLegacy, kar_change_speed_unit, 706}, {Kind::kPlatform, kar_change_speed_unit, 706},
        {Kind::kOlder, kar_change_speed_acc, 834},           {Kind::kNewer, kar_change_speed_acc, 834},
        {Kind::kOlder, kar_change_speed_unit_acc, 833},      {Kind::kPlatform, kar_change_speed_unit_acc, 833},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.kind)) + " id " + std::to_string(c.id));
        make(c.kind);
        keep_moving(kAxis);
        ASSERT_EQ(c.call(kCard, kAxis, -750.5, 0.25), 0);
        EXPECT_EQ(moves_sent(), (std::vector<Bytes>{Packet(24, c.id).u16(6, kAxis).f64(8, -750.5).f64(16, 0.25)}));
    }
}

TEST_F(OnTheFlyWire, SpeedChangeOfTheNewerSetKeepsTheSign) {
    // The newer set's change is the parameter pair alone: the speed as given, the time made
    // positive, and no velocity-move request before it.
    make_newer();
    ctx().m_dfEquiv[kAxis] = 4.0;  // not used by the newer set
    keep_moving(kAxis);
    ASSERT_EQ(kar_change_speed(kCard, kAxis, -750.5, -0.25), 0);
    for (const auto& r : requests()) EXPECT_NE(r.command, 32);
    const auto pair = params_.get(5, kAxis);
    float speed = 0, time = 0;
    std::memcpy(&speed, &pair.first, sizeof speed);
    std::memcpy(&time, &pair.second, sizeof time);
    EXPECT_EQ(speed, -750.5f);
    EXPECT_EQ(time, 0.25f);
}

TEST_F(OnTheFlyWire, SpeedChangeOfTheOlderSetInPulses) {
    // The unit form multiplies by the repaired equivalent: -2.5 units at -1 (taken as 1) give 2.5
    // pulses backwards, sent as thousandths.
    make_older();
    ctx().m_dfEquiv[kAxis] = -1.0;
    keep_moving(kAxis);
    ASSERT_EQ(kar_change_speed_unit(kCard, kAxis, -2.5, 0.5), 0);
    EXPECT_EQ(ctx().m_dfEquiv[kAxis], 1.0);
    EXPECT_EQ(sent(32), (std::vector<Bytes>{Packet(8, 32).u8(6, kAxis).u8(7, 0)}));
    EXPECT_EQ(params_.get(5, kAxis).first, 2500u);
}

TEST_F(OnTheFlyWire, ExtendedSpeedChangeBytes) {
    answer(276);
    ASSERT_EQ(kar_change_speed_extend(kCard, kAxis, 1234.5, 0.125, 6, 3), 0);
    EXPECT_EQ(sent(276),
              (std::vector<Bytes>{Packet(32, 276).u8(12, kAxis).u8(13, 6).u8(14, 3).f64(16, 1234.5).f64(24, 0.125)}));
}

TEST_F(OnTheFlyWire, TargetResetBytesByRoute) {
    answer(367);
    answer(705);
    struct Case {
        Kind kind;
        Bytes expected;
    };
    const Case cases[] = {
        {Kind::kOlder, Packet(16, 23).i32(8, -123456).u8(12, kAxis)},
        {Kind::kNewer, Packet(20, 23).i64(8, -123456000).u8(16, kAxis)},
        {Kind::kPlatformLegacy, Packet(16, 705).u16(6, kAxis).f64(8, -123456)},
        {Kind::kPlatform, Packet(16, 367).u16(6, kAxis).f64(8, -123456)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c.kind));
        make(c.kind);
        keep_moving(kAxis);
        ASSERT_EQ(kar_reset_target_position(kCard, kAxis, -123456, 1), 0);
        EXPECT_EQ(moves_sent(), (std::vector<Bytes>{c.expected}));
    }
    // A platform card that does not know 367 takes the absolute target as one f64.
    make_platform(1);
    keep_moving(kAxis);
    answer_once(367, {}, 24);
    answer_once(23);
    ASSERT_EQ(kar_reset_target_position_unit(kCard, kAxis, 12.75), 0);
    EXPECT_EQ(moves_sent(), (std::vector<Bytes>{Packet(16, 367).u16(6, kAxis).f64(8, 12.75),
                                                Packet(16, 23).u16(6, kAxis).f64(8, 12.75)}));
}

TEST_F(OnTheFlyWire, TargetResetOfTheOlderSetByTheEquivalent) {
    // 1.9999 units at 1000 pulses a unit is 1999.9 pulses, cut to 1999; -1.9999 to -1999.
    make_older();
    ctx().m_dfEquiv[kAxis] = 1000.0;
    keep_moving(kAxis);
    ASSERT_EQ(kar_reset_target_position_unit(kCard, kAxis, 1.9999), 0);
    ASSERT_EQ(kar_reset_target_position_unit(kCard, kAxis, -1.9999), 0);
    EXPECT_EQ(moves_sent(), (std::vector<Bytes>{Packet(16, 23).i32(8, 1999).u8(12, kAxis),
                                                Packet(16, 23).i32(8, -1999).u8(12, kAxis)}));
}

// The older set carries a target as an i32 in pulses: a target past it is the caller's number,
// refused with 2 before anything is sent (no done read, no position read for a diagnostic line),
// in the unit exports and in the pulse back-ends. The edge of the field still goes out, and the
// newer set's 64-bit thousandths take the same targets.
TEST_F(OnTheFlyWire, TargetsPastTheOlderFieldSendNothing) {
    make_older();
    ctx().m_dfEquiv[kAxis] = 1.0;
    keep_moving(kAxis);
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
    };
    const Case cases[] = {
        {"update in units, 3e9", [] { return kar_update_target_position_unit(kCard, kAxis, 3e9); }},
        {"update in units, -2147483649", [] { return kar_update_target_position_unit(kCard, kAxis, -2147483649.0); }},
        {"update in pulses, 2^31", [] { return q7216_update_target_position(kCard, kAxis, int64_t{1} << 31, 0); }},
        {"reset in units, 3e9", [] { return kar_reset_target_position_unit(kCard, kAxis, 3e9); }},
        {"reset in units, 2^31", [] { return kar_reset_target_position_unit(kCard, kAxis, 2147483648.0); }},
        {"reset in pulses, -2^31 - 1",
         [] { return q7216_reset_target_position(kCard, kAxis, -(int64_t{1} << 31) - 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        output_.clear();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests().empty());
        EXPECT_TRUE(output_.lines_starting_with("q7216_update_target_position ERR").empty());
        EXPECT_TRUE(output_.lines_starting_with("Err22").empty());
    }
    ASSERT_EQ(kar_update_target_position_unit(kCard, kAxis, 2147483647.0), 0);
    ASSERT_EQ(kar_reset_target_position_unit(kCard, kAxis, -2147483648.0), 0);
    EXPECT_EQ(moves_sent(), (std::vector<Bytes>{Packet(16, 28).i32(8, 2147483647).u8(12, kAxis),
                                                Packet(16, 23).i32(8, -2147483647 - 1).u8(12, kAxis)}));
    make_newer();
    keep_moving(kAxis);
    ASSERT_EQ(kar_update_target_position_unit(kCard, kAxis, 3e9), 0);
    EXPECT_EQ(moves_sent(), (std::vector<Bytes>{Packet(20, 28).i64(8, 3'000'000'000'000LL).u8(16, kAxis)}));
}

TEST_F(OnTheFlyWire, TargetUpdateBytesByRoute) {
    answer(708);
    struct Case {
        Kind kind;
        Bytes expected;
    };
    const Case cases[] = {
        {Kind::kOlder, Packet(16, 28).i32(8, -98765).u8(12, kAxis)},
        {Kind::kNewer, Packet(20, 28).i64(8, -98765000).u8(16, kAxis)},
        {Kind::kPlatformLegacy, Packet(16, 708).u16(6, kAxis).f64(8, -98765)},
        {Kind::kPlatform, Packet(16, 28).u16(6, kAxis).f64(8, -98765)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c.kind));
        make(c.kind);
        keep_moving(kAxis);
        ASSERT_EQ(kar_update_target_position(kCard, kAxis, -98765, 1), 0);
        EXPECT_EQ(moves_sent(), (std::vector<Bytes>{c.expected}));
    }
}

TEST_F(OnTheFlyWire, TargetUpdateForwardedLogsBothLines) {
    // The newer set forwards to the unit form, which writes its own line first.
    mh::test::set_output_enable(OutputEnable::kOne);
    make_newer();
    keep_moving(kAxis);
    output_.clear();
    ASSERT_EQ(kar_update_target_position(kCard, kAxis, -7, 1), 0);
    const auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_update_target_position_unit:CardNo:0,axis:2,new_pos:-7.000000,return:0\r\n");
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,kar_update_target_position:CardNo:0,axis:2,dist=-7,posi_mode:1,return:0\r\n");

    // A refused update on the older set: 22 and its diagnostic line.
    make_older();
    answer_once(28, {}, 7);
    output_.clear();
    EXPECT_EQ(kar_update_target_position(kCard, kAxis, 5, 0), 22);
    EXPECT_EQ(output_.lines_starting_with("q7216_update_target_position ERR"),
              (std::vector<std::string>{"q7216_update_target_position ERR  CardNo=0,axis=2,CurPos=0\r\n"}));
}

TEST_F(OnTheFlyWire, MidPointUpdateBytes) {
    answer(262);
    answer(273);
    make_platform(1);
    ASSERT_EQ(kar_update_target_position_extern(kCard, kAxis, 10.9, -20.25, 1.2345, 1), 0);
    EXPECT_EQ(sent(262),
              (std::vector<Bytes>{Packet(32, 262).u16(6, kAxis).f64(8, 10.9).f64(16, -20.25).f64(24, 1.2345)}));
    // 273 carries the three doubles on every card, the older set included.
    make_older();
    ASSERT_EQ(kar_update_target_position_extern_unit(kCard, kAxis, 10.9, -20.25, 1.2345, 0), 0);
    EXPECT_EQ(sent(273),
              (std::vector<Bytes>{Packet(32, 273).u16(6, kAxis).f64(8, 10.9).f64(16, -20.25).f64(24, 1.2345)}));
    EXPECT_EQ(kar_update_target_position_extern_unit(kCard, 8, 1, 2, 3, 0), 2);
    EXPECT_EQ(kar_update_target_position_extern_unit(16, kAxis, 1, 2, 3, 0), 9);
}

TEST_F(OnTheFlyWire, TriggerConfigReplyByHand) {
    // 296 answers +13 trig_mode, +14 source, +16 tar_rel_pos, +24 tar_vel.
    answer(296, Data().u8(0x5A).u8(7).u8(9).u8(0x5A).f64(-321.125).f64(4567.5));
    double vel = 0, pos = 0;
    uint16_t mode = 0, source = 0;
    ASSERT_EQ(kar_get_pmove_change_pos_speed_config(kCard, kAxis, &vel, &pos, &mode, &source), 0);
    EXPECT_EQ(sent(296), (std::vector<Bytes>{Packet(8, 296).u8(6, kAxis)}));
    EXPECT_EQ(pos, -321.125);
    EXPECT_EQ(vel, 4567.5);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(source, 9);
    // A reply that stops inside tar_vel: 18, every output untouched.
    answer(296, Data().u8(0x5A).u8(7).u8(9).u8(0x5A).f64(-321.125).u32(1));
    vel = 11;
    pos = 12;
    EXPECT_EQ(kar_get_pmove_change_pos_speed_config(kCard, kAxis, &vel, &pos, &mode, &source), 18);
    EXPECT_EQ(vel, 11);
    EXPECT_EQ(pos, 12);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(source, 9);
}

TEST_F(OnTheFlyWire, TriggerInputReplyByHand) {
    // 568: a count, then enable and inbit as 32-bit values, each kept to its low 16 bits.
    answer(568, Data().i32(2).i32(0x00030001).i32(0x00040006));
    uint16_t inbit = 0, enable = 0;
    ASSERT_EQ(kar_get_pmove_change_pos_speed_inbit(kCard, kAxis, &inbit, &enable), 0);
    EXPECT_EQ(sent(568), (std::vector<Bytes>{Packet(8, 568).u16(6, kAxis)}));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(inbit, 6);
}

TEST_F(OnTheFlyWire, TriggerStateReplyByHand) {
    // 297: word 0 trig_num, words 1 to 4 the position, then the card's two closing bytes.
    answer(297, Data().u16(0xBEEF).f64(-8.0625).zeros(2));
    uint16_t num = 0;
    double at = 0;
    ASSERT_EQ(kar_get_pmove_change_pos_speed_state(kCard, kAxis, &num, &at), 0);
    EXPECT_EQ(sent(297), (std::vector<Bytes>{Packet(8, 297).u16(6, kAxis)}));
    EXPECT_EQ(num, 0xBEEF);
    EXPECT_EQ(at, -8.0625);
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_get_pmove_change_pos_speed_state(kCard, kAxis, &num, &at), 0);
    EXPECT_TRUE(has_line(output_.normalised(),
                         "Dll_Source\\KAR,L:#,kar_get_pmove_change_pos_speed_state:CardNo:0,"
                         "axis:2,trig_num:48879,trig_pos:-8.062500,return:0\r\n"));
}

TEST_F(OnTheFlyWire, TriggerEnableIsOneByteOfParameter242) {
    // A value beyond the byte is refused, the parameter untouched.
    params_.set(242, kAxis, 7);
    EXPECT_EQ(kar_pmove_change_pos_speed_enable(kCard, kAxis, 0x0101), 2);
    EXPECT_EQ(params_.get(242, kAxis).first, 7u);
    ASSERT_EQ(kar_pmove_change_pos_speed_enable(kCard, kAxis, 1), 0);
    EXPECT_EQ(params_.get(242, kAxis).first, 1u);
    uint16_t enable = 0;
    ASSERT_EQ(kar_get_pmove_change_pos_speed_enable(kCard, kAxis, &enable), 0);
    EXPECT_EQ(enable, 1);
    // Its line is written only with OutputEnable on, never for the failures switch.
    mh::test::set_output_enable(OutputEnable::kAbsent);
    output_.clear();
    params_.fail_with(17);
    EXPECT_EQ(kar_get_pmove_change_pos_speed_enable(kCard, kAxis, &enable), 0);
    EXPECT_EQ(enable, 255);
    EXPECT_TRUE(output_.normalised().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
