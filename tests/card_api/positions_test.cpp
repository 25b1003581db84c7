// Axis positions: all-axes arrays from card memory, the rounding of the unit setters and the
// repair of the pulse equivalent.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

using mh::test::field;
using mh::test::FrontCardTest;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class Positions : public FrontCardTest {
protected:
    size_t count_of(uint16_t command) {
        size_t n = 0;
        for (const auto& r : requests()) n += r.command == command ? 1 : 0;
        return n;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Axis 255 on a card whose fast path is the window-0 status block: one element per axis-map
// entry, read from card memory without a command; in bus-axis mode element i is the axis of map
// entry i.
TEST_F(Positions, AllAxesArraysOnTheFastPath) {
    mh::sim::SimPciCardConfig config;
    config.window_size = 0x400000;
    plug(config);
    make_newer();
    auto model = axis_config(mh::sim::AxisWidth::kThousandths64);
    model.status_block = true;
    axes_->set_config(model);
    for (uint32_t a = 0; a < 8; ++a) axes_->set_position(a, 100.0 * a + 0.5);
    axes_->publish();
    ctx().m_byFastPosEnc = 1;
    ctx().m_byFastStatusArea = 1;
    ctx().m_byAxisMapCount = 6;

    std::array<double, 128> out{};
    out.fill(-1.0);
    firmware().clear_requests();
    ASSERT_EQ(kar_get_position_unit(0, 255, out.data()), 0);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(out[i], 100.0 * i + 0.5) << i;
    EXPECT_EQ(out[6], -1.0);  // only the map's entries
    EXPECT_EQ(count_of(11), 0u);

    // Bus-axis numbering: the map's entries name the axes, and the reader finds their slots.
    ctx().m_byBusAxisMode = 1;
    ctx().m_byAxisMapCount = 3;
    ctx().m_nAxisMap[0] = 20;
    ctx().m_nAxisMap[1] = 21;
    ctx().m_nAxisMap[2] = 22;
    out.fill(-1.0);
    ASSERT_EQ(kar_get_position_unit(0, 255, out.data()), 0);
    EXPECT_EQ(out[0], 0.5);    // slot 0
    EXPECT_EQ(out[2], 200.5);  // slot 2
    EXPECT_EQ(out[3], -1.0);
    EXPECT_EQ(count_of(11), 0u);

    // A map larger than the host tables never fills more than 128 elements.
    ctx().m_byBusAxisMode = 0;
    ctx().m_byAxisMapCount = 200;
    std::vector<double> big(200, -1.0);
    ASSERT_EQ(kar_get_position_unit(0, 255, big.data()), 0);
    EXPECT_EQ(big[128], -1.0);
    EXPECT_EQ(count_of(11), 0u);
}

// The register window as the fast path: integer pulses of every axis whose equivalent is 1.
TEST_F(Positions, AllAxesArraysFromTheRegisterWindow) {
    make_newer();
    auto model = axis_config(mh::sim::AxisWidth::kThousandths64);
    model.bar2_map = mh::sim::Bar2AxisMap::kNewerLayout;
    axes_->set_config(model);
    for (uint32_t a = 0; a < 8; ++a) axes_->set_encoder(a, -7.0 * a);
    axes_->publish();
    ctx().m_byFastPosEnc = 1;
    ctx().m_byRegLayout = 1;
    ctx().m_byAxisMapCount = 4;
    std::array<double, 128> out{};
    firmware().clear_requests();
    ASSERT_EQ(kar_get_encoder_unit(0, 255, out.data()), 0);
    EXPECT_EQ(out[3], -21.0);
    EXPECT_EQ(count_of(12), 0u);
    // One axis whose equivalent is not 1 makes the whole answer go by command.
    ctx().m_dfEquiv[2] = 2.0;
    ASSERT_EQ(kar_get_encoder_unit(0, 255, out.data()), 0);
    EXPECT_EQ(count_of(12), 1u);
}

// The unit setters convert to thousandths (newer set) or pulses (older set), rounding half away
// from zero.
TEST_F(Positions, UnitSettersRound) {
    struct Case {
        bool newer;
        double equiv, pos;
        int64_t sent;
    };
    const Case cases[] = {
        {true, 1.0, -2.5, -2500}, {true, 1.0, 0.0004, 0}, {true, 1.0, -0.0005, -1}, {true, 7.0, 1.0005, 1001},
        {false, 3.0, 2.5, 8},     {false, 3.0, -2.5, -8}, {false, 0.0, 2.5, 3},     {false, 2.0, 0.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.newer ? "newer " : "older ") << c.equiv << " " << c.pos);
        c.newer ? make_newer() : make_older();
        ctx().m_dfEquiv[2] = c.equiv;
        for (uint16_t command : {uint16_t{13}, uint16_t{14}}) {
            firmware().clear_requests();
            ASSERT_EQ(command == 13 ? kar_set_position_unit(0, 2, c.pos) : kar_set_encoder_unit(0, 2, c.pos), 0);
            std::vector<mh::sim::CardRequestRecord> set;
            for (const auto& r : requests())
                if (r.command == command) set.push_back(r);
            ASSERT_EQ(set.size(), 1u);
            if (c.newer) {
                EXPECT_EQ(field<uint16_t>(set[0].bytes, 0), 20);
                EXPECT_EQ(field<int64_t>(set[0].bytes, 8), c.sent);
            } else {
                EXPECT_EQ(field<uint16_t>(set[0].bytes, 0), 16);
                EXPECT_EQ(field<int32_t>(set[0].bytes, 8), c.sent);
            }
        }
    }
    // On the platform the value goes as it is, through the 8-byte value write.
    make_platform();
    firmware().clear_requests();
    ASSERT_EQ(kar_set_position_unit(0, 2, -2.5), 0);
    ASSERT_EQ(count_of(13), 1u);
    EXPECT_EQ(field<double>(last_request().bytes, 8), -2.5);
}

// The older set carries a position or an encoder count as an i32 in pulses: a unit value whose
// pulses do not fit is the caller's number, refused with 2 before the done test, with no line of
// the position set that would not happen (only the export's own line, with its 2); the pulse
// back-ends refuse the same counts. The newer set's 64-bit thousandths take them.
TEST_F(Positions, OlderSettersRefuseCountsPastTheirFieldFirst) {
    make_older();
    ctx().m_dfEquiv[4] = 3.0;
    mh::test::set_output_enable(mh::test::OutputEnable::kOne);
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        const char* line;  // the one call-log line written, "" for none
    };
    const Case cases[] = {
        {"position, 1e9 units x 3", [] { return kar_set_position_unit(0, 4, 1e9); },
         "Dll_Source\\KAR,L:#,kar_set_position_unit:CardNo:0,axis:4,pos:1000000000.000000,return:2\r\n"},
        {"encoder, 1e9 units x 3", [] { return kar_set_encoder_unit(0, 4, 1e9); },
         "Dll_Source\\KAR,L:#,kar_set_encoder_unit:CardNo:0,axis:4,pos:1000000000.000000,return:2\r\n"},
        {"position, -715827883 units x 3", [] { return kar_set_position_unit(0, 4, -715827883.0); },
         "Dll_Source\\KAR,L:#,kar_set_position_unit:CardNo:0,axis:4,pos:-715827883.000000,return:2\r\n"},
        {"position back-end, 2^31 pulses", [] { return q7216_set_position(0, 4, int64_t{1} << 31); }, ""},
        {"encoder back-end, 2^31 pulses", [] { return q7216_set_encoder(0, 4, int64_t{1} << 31); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        output_.clear();
        EXPECT_EQ(c.call(), 2);
        EXPECT_TRUE(requests().empty());
        const auto lines = output_.normalised();
        if (*c.line == 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        }
    }
    // The last count that fits goes out: 715827882 units x 3 = 2147483646.
    firmware().clear_requests();
    ASSERT_EQ(kar_set_position_unit(0, 4, 715827882.0), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(mh::test::Packet(16, 13).i32(8, 2147483646).u8(12, 4)));
    make_newer();
    firmware().clear_requests();
    ASSERT_EQ(kar_set_encoder_unit(0, 4, 1e9), 0);
    EXPECT_EQ(last_request().bytes,
              std::vector<uint8_t>(mh::test::Packet(20, 14).i64(8, 1'000'000'000'000LL).u8(16, 4)));
}

// A pulse equivalent at or below 0 is repaired to 1.0 (and stored) before a unit read; an axis
// beyond the card is refused before anything is touched.
TEST_F(Positions, EquivalentRepair) {
    make_older();
    axes_->set_position(4, 1234);
    ctx().m_dfEquiv[4] = 0.0;
    double pos = 0;
    ASSERT_EQ(kar_get_position_unit(0, 4, &pos), 0);
    EXPECT_EQ(ctx().m_dfEquiv[4], 1.0);
    EXPECT_EQ(pos, 1234.0);

    ctx().m_dfEquiv[5] = -2.0;
    axes_->set_encoder(5, 77);
    ASSERT_EQ(kar_get_encoder_unit(0, 5, &pos), 0);
    EXPECT_EQ(ctx().m_dfEquiv[5], 1.0);
    EXPECT_EQ(pos, 77.0);

    // The equivalent converts: 1234 pulses at 3 pulses per unit read as 411.333.
    ctx().m_dfEquiv[4] = 3.0;
    ASSERT_EQ(kar_get_position_unit(0, 4, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, 411.333);

    // Axis checked first: nothing repaired, nothing sent.
    ctx().m_byAxisNum = 8;
    ctx().m_dfEquiv[9] = 0.0;
    firmware().clear_requests();
    EXPECT_EQ(kar_get_position_unit(0, 9, &pos), 2);
    EXPECT_EQ(kar_get_encoder_unit(0, 9, &pos), 2);
    EXPECT_EQ(ctx().m_dfEquiv[9], 0.0);
    EXPECT_TRUE(requests().empty());
}

// A newer card off the 0x7339 platform without a fast read answers through command 15 (length 8,
// the axis at +6; thousandths as i64 at +12): the target comes only from a reply that carries it;
// a reply short of it gives 18, a refused read 0, and the target stays as it was in both.
TEST_F(Positions, TargetInUnitsByCommandOnlyFromAWholeReply) {
    make_newer();
    const struct {
        const char* what;
        mh::sim::CardAnswer answer;
        uint16_t status;
        double target;
    } cases[] = {
        {"carried", {0, {0x24, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0x33}}, 0, -1.5},
        {"hollow", {0, {}}, 18, 5.0},
        {"short of the i64", {0, {0x24, 0xFA, 0xFF, 0xFF, 0xFF}}, 18, 5.0},
        {"refused", {3, {}}, 0, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().script_once(15, c.answer);
        firmware().clear_requests();
        double target = 5.0;
        EXPECT_EQ(kar_get_target_position_unit(0, 1, &target), c.status);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(count_of(15), 1u);
    }
}

TEST_F(Positions, TargetInUnitsOnAnOlderCardIsNotSupported) {
    make_older();
    double target = 5.0;
    firmware().clear_requests();
    EXPECT_EQ(kar_get_target_position_unit(0, 1, &target), 24);
    EXPECT_EQ(target, 5.0);
    EXPECT_TRUE(requests().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {
using mh::test::Data;

// The extra encoder's input mode goes to the card as bytes: +6 the mode, +7 1, +8 the channel. A
// channel or mode that does not fit a byte is refused with 2 before anything is sent.
TEST_F(Positions, ExtraEncoderModeBytes) {
    make_newer();
    answer(364, {});
    struct Case {
        uint16_t channel;
        int32_t mode;
        uint16_t status;
    };
    const Case cases[] = {{3, 2, 0}, {255, 255, 0}, {3, 300, 2}, {3, 256, 2}, {3, -1, 2}, {256, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.mode);
        firmware().clear_requests();
        EXPECT_EQ(kar_set_extra_encoder_mode(0, c.channel, c.mode), c.status);
        if (c.status != 0) {
            EXPECT_TRUE(requests().empty());
            continue;
        }
        ASSERT_EQ(count_of(364), 1u);
        const auto b = last_request().bytes;
        EXPECT_EQ(field<uint16_t>(b, 0), 25);
        EXPECT_EQ(b[6], c.mode);
        EXPECT_EQ(b[7], 1);
        EXPECT_EQ(b[8], c.channel);
    }
}

// Replies laid out by hand on a card of each kind: the value each reader takes and where, and
// short replies (18, outputs untouched where the reader does not clear them).
TEST_F(Positions, HandLaidReplies) {
    make_older();
    // The i32 at +12 as a double; a short reply gives 18 and leaves the caller's value.
    answer_once(274, Data().i32(-123456));
    double d = 7.0;
    EXPECT_EQ(kar_get_position_ex(0, 5, &d), 0);
    EXPECT_EQ(d, -123456.0);
    auto b = last_request().bytes;
    EXPECT_EQ(field<uint16_t>(b, 0), 8);
    EXPECT_EQ(b[6], 5);
    answer_once(274, Data().u16(1));
    d = 7.0;
    EXPECT_EQ(kar_get_position_ex(0, 5, &d), 18);
    EXPECT_EQ(d, 7.0);
    // Vector speed of system 0, the word taken as unsigned; the unit form's 8-byte double.
    answer_once(56, Data().u32(0xFFFFFFF0u));
    EXPECT_EQ(kar_read_vector_speed(0), 4294967280.0);
    EXPECT_EQ(last_request().bytes[6], 0);
    answer_once(56, Data().f64(-12.75));
    EXPECT_EQ(kar_read_vector_speed_unit(0, 3, &d), 0);
    EXPECT_EQ(d, -12.75);
    EXPECT_EQ(last_request().bytes[6], 3);
    answer_once(56, Data().u32(5));
    d = 7.0;
    EXPECT_EQ(kar_read_vector_speed_unit(0, 3, &d), 18);
    EXPECT_EQ(d, 7.0);
    // Eight 16-bit words: total length, then left length; a short reply leaves both.
    answer_once(119, Data().f64(1.5).f64(0.25).zeros(2));
    double t = 0, l = 0;
    EXPECT_EQ(kar_read_vector_length_unit(0, 2, &t, &l), 0);
    EXPECT_EQ(t, 1.5);
    EXPECT_EQ(l, 0.25);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 2);
    answer_once(119, Data().f64(1.5));
    t = 9;
    l = 9;
    EXPECT_EQ(kar_read_vector_length_unit(0, 2, &t, &l), 18);
    EXPECT_EQ(t, 9.0);
    EXPECT_EQ(l, 9.0);
    // Older set speed: the signed word / 1000; in units divided by the equivalent.
    answer_once(18, Data().i32(-2500).i32(0));
    EXPECT_EQ(kar_read_current_speed(0, 1), -2.5);
    ctx().m_dfEquiv[1] = 4.0;
    answer_once(18, Data().i32(-2500).i32(0));
    d = 0;
    EXPECT_EQ(kar_read_current_speed_unit(0, 1, &d), 0);
    EXPECT_EQ(d, -0.625);

    // A platform card with a legacy record: the position by the 8-byte value 17, truncated; it
    // counts as the older set for the vector speed and refuses the all-axes encoder read.
    set_route_words(0x9D14, mh::card::kPlatform7339, 3);
    firmware().clear_requests();
    answer_once(17, Data().f64(-7.9));
    EXPECT_EQ(kar_get_position(0, 1), -7);
    EXPECT_EQ(command_ids(), std::vector<uint16_t>{17});
    answer_once(56, Data().u32(77));
    EXPECT_EQ(kar_read_vector_speed(0), 77.0);
    double all[128] = {};
    EXPECT_EQ(kar_get_encoder_extern(0, 255, all), 24);
    // Another platform card: the encoder by 712, by 12 when the card answers 24.
    set_route_words(0x9D14, mh::card::kPlatform7339, 1);
    firmware().clear_requests();
    answer_once(712, {}, 24);
    answer_once(12, Data().f64(42.9));
    EXPECT_EQ(kar_get_encoder(0, 1), 42);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{712, 12}));
    EXPECT_EQ(kar_read_vector_speed(0), 24.0);

    // Newer set: the target in thousandths, truncated to whole units; the speed as an f32.
    set_route_words(0x9647, 0, 1);
    firmware().clear_requests();
    answer_once(15, Data().i64(-2999));
    EXPECT_EQ(kar_get_target_position(0, 1), -2);
    EXPECT_EQ(command_ids(), std::vector<uint16_t>{15});
    answer_once(18, Data().f32(-3.5f).f32(0));
    d = 0;
    EXPECT_EQ(kar_read_current_speed_unit(0, 1, &d), 0);
    EXPECT_EQ(d, -3.5);
    answer_once(18, Data().f32(-3.5f).f32(0));
    EXPECT_EQ(kar_read_current_speed(0, 1), -3.5);
}
}  // namespace MH_TEST_UNIT
}  // namespace
