// List items and the older interpolation commands against the simulated card: request bytes per
// layout, the scaling against the list origin, lengths by axis count, replies unpacked, and the
// refusals that send nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/conti_segments.h"
#include "card_commands/interp_older.h"
#include "card_commands/line_segments.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Runs the encoders for list items and older interpolation commands, then compares whole request
// packets byte for byte. The fixture first scripts an empty success reply for the ids in use and
// gives coordinate system 2 an origin, which the integer segments subtract. Most tests hand a
// table of named calls to one helper that clears the recorded requests, makes the call and expects
// exactly one packet. The rest cover rounding, empty lines, replies unpacked by mode, queries that
// report status apart from their value, and calls that must be refused before anything reaches the
// card.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ContiEncoders : public mh::test::SimCardTest {
protected:
    // The base set-up has to run first, because the scripting and the context change below work on
    // the card it prepares. A test may replace a scripted answer later, as the follow speed and
    // run state tests do.
    void SetUp() override {
        SimCardTest::SetUp();
        for (uint16_t id : {43,  57,  59,  60,  85,  143, 159, 161, 171, 172, 173, 174, 175, 177, 178,
                            196, 198, 199, 230, 244, 261, 278, 279, 585, 586, 644, 645, 813, 814})
            firmware().script(id, CardAnswer{0, {}});
        // Indexed by coordinate system, then by position in the segment. Position 1 keeps an
        // origin of 0, so one two-axis case shows both a shifted and an unshifted value.
        ctx().m_dfContiOrigin[2][0] = 10.0;
    }
    struct Case {
        std::string name;
        std::function<uint16_t(CardContext*)> call;
        Bytes bytes;
    };
    // Packets are compared whole, so an offset a case does not mention must be zero in the
    // request. That is how a stray write into a reserved byte or a wrong total length is caught.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Needed because requests pile up across cases; without it the size check below would
            // fail from the second case on.
            firmware().clear_requests();
            ASSERT_EQ(c.call(card()), 0);
            // Stops before indexing when the call reported success but sent nothing.
            ASSERT_EQ(requests().size(), 1u);
            EXPECT_EQ(requests()[0].bytes, c.bytes);
        }
    }
};

// Longer than most cases use: the count passed with each call decides how many axes and positions
// are read.
const uint16_t kAxes[] = {2, 3, 5, 7};
const double kPos[] = {12.3456, 7.0, -1.5, 2.0};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The 3 given as digits scales by 1000. The length follows the axis count: 174 takes 20 + 4n
// bytes, so 28 for two axes, and 196 takes 20 + 8n, so 36. The arc 175 takes 28 + 8n, an end and a
// centre per axis, which leaves 28 bytes when n is 0.
TEST_F(ContiEncoders, IntegerSegmentsScaleAgainstTheOrigin) {
    // Centres take the same origin as the ends: 1.0 - 10 = -9 goes out as -9000, while 2.0 in the
    // second position has no origin and goes out as 2000.
    const double centres[] = {1.0, 2.0};
    // clang-format off
    check({
        // posi_mode 1: 12.3456 - 10 = 2.3456 -> 2345.6 + 0.001 -> 2345; 7 - 0 = 7 -> 7000.
        {"line posi 1 with origin", [&](CardContext* c) { return Conti_AddLineInt(c, 2, 1, 2, 9, 3, kPos); },
         Packet(28, 174).u8(6, 2).u8(7, 1).u8(8, 2).i32(12, 9).u8(16, 3).i32(20, 2345).i32(24, 7000)},
        // posi_mode 0 takes no origin.
        {"line posi 0", [&](CardContext* c) { return Conti_AddLineInt(c, 2, 0, 2, 9, 3, kPos); },
         Packet(28, 174).u8(6, 2).u8(8, 2).i32(12, 9).u8(16, 3).i32(20, 12345).i32(24, 7000)},
        {"line 64", [&](CardContext* c) { return Conti_AddLineInt64(c, 2, 1, 2, 9, 3, kPos); },
         Packet(36, 196).u8(6, 2).u8(7, 1).u8(8, 2).i32(12, 9).u8(16, 3).i64(20, 2345).i64(28, 7000)},
        {"follow truncates", [&](CardContext* c) { return Conti_AddLineFollow(c, 2, 1, 1, 0, 3, kPos); },
         Packet(24, 244).u8(6, 2).u8(7, 1).u8(8, 1).u8(16, 3).i32(20, 2345)},
        {"extend", [&](CardContext* c) { return Conti_AddLineExtend(c, 2, 1, 1, 4, 2, 1.2349, 3, kPos); },
         Packet(32, 278).u8(6, 2).u8(7, 1).u8(8, 1).i32(12, 4).u8(16, 2).i32(20, 1234).u8(24, 3).i32(28, 2345)},
        {"io union",
         [&](CardContext* c) {
             // The 5 is the call's own argument and lands at 8, between fields that come from the
             // action. The segment's counts follow at 24 and its position at 28, again less the
             // origin.
             return Conti_AddLineIoUnion(c, ContiIoAction{2, 6, 9, 1, 0, 0, 500, 0.0}, 5, 1, 1, 3, kPos);
         },
         Packet(32, 279).u8(6, 2).u8(7, 6).i32(8, 5).u8(12, 9).u8(13, 1).i32(16, 500).u8(24, 1).u8(25, 1).u8(26, 3)
             .i32(28, 2345)},
        // 177 always takes the origin: 12.3456 -> 2345 (truncated), 7.0 -> 7000; reserved tail.
        {"line extern n 2", [&](CardContext* c) { return Conti_AddLineExtern(c, 2, 0, 2, 1, 3, kPos, centres); },
         Packet(44, 177).u8(6, 2).u8(8, 2).i32(12, 1).u8(16, 3).i32(20, 2345).i32(24, 7000).i32(28, -9000)
             .i32(32, 2000)},
        {"arc centre extern", [&](CardContext* c) { return Conti_AddArcCenterExtern(c, 2, 1, 3, 1, 3, 0.5, kPos, centres); },
         Packet(32, 230).u8(6, 2).u8(7, 1).i32(8, 3).u8(12, 1).u8(13, 3).i32(16, 500).i32(20, 2345).i32(24, -9000)},
        {"arc int",
         [&](CardContext* c) { return Conti_AddArcInt(c, ContiArcInt{2, 2, 8, 0, 1, 1, 3, 2.5, 0, 1, kPos, centres}); },
         Packet(44, 175).u8(6, 2).u8(7, 2).i32(8, 8).u8(13, 1).u8(14, 1).u8(15, 3).i32(16, 2500).i32(24, 1)
             .i32(28, 2345).i32(32, 7000).i32(36, -9000).i32(40, 2000)},
        // Arcs and 177 are sent with n = 0.
        {"arc int n 0",
         [&](CardContext* c) { return Conti_AddArcInt(c, ContiArcInt{2, 0, 0, 4, 0, 1, 3, 0, 0, 0, nullptr, nullptr}); },
         Packet(28, 175).u8(6, 2).u8(12, 4).u8(14, 1).u8(15, 3)},
    });
    // clang-format on
}

// The 0.001 bias has to follow the sign before the cut toward zero. For 7.0 the scaled value is
// -3000; adding a positive bias would give -2999.999 and send -2999. For 9.9990005 it is -0.9995,
// which becomes -1.0005 and is sent as -1.
TEST_F(ContiEncoders, BiasedRoundingBothSigns) {
    struct Row {
        double v;
        int32_t sent;
    };
    // Origin 10, d = 3, posi_mode 1; 0.9995 thousandths become 1 through the bias.
    for (const Row& r : {Row{12.3456, 2345}, Row{7.0, -3000}, Row{10.0, 0}, Row{9.9990005, -1}, Row{10.0009995, 1}}) {
        SCOPED_TRACE(r.v);
        firmware().clear_requests();
        ASSERT_EQ(Conti_AddLineInt(card(), 2, 1, 1, 0, 3, &r.v), 0);
        // The helper returns the word unsigned, so the signed expectation is cast to the same bit
        // pattern.
        EXPECT_EQ(mh::test::le32(requests()[0].bytes, 20), static_cast<uint32_t>(r.sent));
    }
}

// An empty line counts as success and is dropped, so null arrays are accepted with a count of 0.
// This differs from the integer arc, which still sends its packet with no axes.
TEST_F(ContiEncoders, LinesWithNoAxesSendNothing) {
    EXPECT_EQ(Conti_AddLineInt(card(), 2, 1, 0, 0, 3, nullptr), 0);
    EXPECT_EQ(Conti_AddLineFollow(card(), 2, 1, 0, 0, 3, nullptr), 0);
    EXPECT_EQ(Conti_AddLineUnit(card(), 2, 1, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(Motion_LineMulticoor(card(), 0, 1, 0, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Motion_LineMulticoorScaled(card(), 0, 1, 0, 1, 3, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(requests().empty());
}

// Positions travel as reals here, with no scaling to thousandths. A line takes 36 + 4n bytes as
// f32 and 36 + 8n as f64, so 44 means two axes in the first case and one in the second. An f64 arc
// takes 48 + 16n, which is 80 for two axes.
TEST_F(ContiEncoders, AxisListSegments) {
    // The 99.0 is a marker: the four-axis arc must leave its last centre slot at zero, and a
    // copied fourth centre would show up there at once.
    const double centres[] = {4.0, 5.0, 6.0, 99.0};
    // A section adds 24 bytes in front of the positions. In a line it starts at 36 and pushes the
    // first position to 60; in an arc it starts at 48 and pushes the first end to 72.
    const ContiSection section{1.5, 3, 1, 2, 40, 0.25};
    // The 3 expected at offset 31 of the arc packets is not taken from this struct; the encoder
    // writes it itself. The last number here, also a 3, is the one that lands at 40.
    const ContiArcUnit arc4{1, 4, kAxes, 6, 0, 1, 1, 2.0, 3, kPos, centres};
    // clang-format off
    check({
        {"line f32", [&](CardContext* c) { return Conti_AddLineUnit(c, 1, 1, 2, kAxes, 6, kPos); },
         Packet(44, 174).u8(6, 1).u8(7, 1).u8(8, 2).u8(9, 2).u8(10, 3).i32(28, 6).f32(36, 12.3456f).f32(40, 7.0f)},
        {"line f64", [&](CardContext* c) { return Conti_AddLineUnitF64(c, 1, 0, 1, kAxes, 6, kPos); },
         Packet(44, 174).u8(6, 1).u8(8, 1).u8(9, 2).i32(28, 6).f64(36, 12.3456)},
        {"line g0", [&](CardContext* c) { return Conti_AddLineG0(c, 1, 0, 1, kAxes, 6, kPos); },
         Packet(44, 813).u8(6, 1).u8(8, 1).u8(9, 2).i32(28, 6).f64(36, 12.3456)},
        {"line change pos", [&](CardContext* c) { return Conti_AddLineChangePos(c, 1, 0, 1, kAxes, 6, kPos); },
         Packet(44, 645).u8(6, 1).u8(8, 1).u8(9, 2).i32(28, 6).f64(36, 12.3456)},
        {"move line", [&](CardContext* c) { return Motion_MoveLine(c, 1, 1, 1, kAxes, 0, kPos); },
         Packet(44, 59).u8(6, 1).u8(7, 1).u8(8, 1).u8(9, 2).f64(36, 12.3456)},
        {"move line change pos", [&](CardContext* c) { return Motion_MoveLineChangePos(c, 1, 1, kAxes, kPos); },
         Packet(44, 644).u8(6, 1).u8(7, 1).u8(8, 1).u8(9, 2).f64(36, 12.3456)},
        {"line section", [&](CardContext* c) { return Conti_AddLineSection(c, 1, 1, 1, kAxes, 6, section, kPos); },
         Packet(68, 198).u8(6, 1).u8(7, 1).u8(8, 1).u8(9, 2).i32(28, 6).f64(36, 1.5).u8(44, 3).u8(45, 1).u8(46, 2)
             .i32(48, 40).f64(52, 0.25).f64(60, 12.3456)},
        // n = 4: four ends, three centres, the fourth centre slot 0.
        {"arc f32 n 4", [&](CardContext* c) { return Conti_AddArcUnit(c, arc4); },
         Packet(76, 175).u8(6, 1).u8(7, 4).u8(8, 2).u8(9, 3).u8(10, 5).u8(11, 7).i32(24, 6).u8(29, 1).u8(30, 1)
             .u8(31, 3).f32(32, 2.0f).i32(40, 3).f32(44, 12.3456f).f32(48, 7.0f).f32(52, -1.5f).f32(56, 2.0f)
             .f32(60, 4.0f).f32(64, 5.0f).f32(68, 6.0f)},
        {"arc f64 n 2", [&](CardContext* c) { return Conti_AddArcUnitF64(c, ContiArcUnit{1, 2, kAxes, 6, 2, 0, 1, 2.0, 0, kPos, centres}); },
         Packet(80, 175).u8(6, 1).u8(7, 2).u8(8, 2).u8(9, 3).i32(24, 6).u8(28, 2).u8(30, 1).u8(31, 3).f64(32, 2.0)
             .f64(48, 12.3456).f64(56, 7.0).f64(64, 4.0).f64(72, 5.0)},
        {"arc g0", [&](CardContext* c) { return Conti_AddArcG0(c, ContiArcUnit{1, 1, kAxes, 0, 0, 0, 1, 0, 0, kPos, centres}); },
         Packet(64, 814).u8(6, 1).u8(7, 1).u8(8, 2).u8(30, 1).u8(31, 3).f64(48, 12.3456).f64(56, 4.0)},
        {"move arc", [&](CardContext* c) { return Motion_MoveArc(c, ContiArcUnit{1, 1, kAxes, 0, 4, 0, 1, 0, 0, kPos, centres}); },
         Packet(64, 60).u8(6, 1).u8(7, 1).u8(8, 2).u8(28, 4).u8(30, 1).u8(31, 3).f64(48, 12.3456).f64(56, 4.0)},
        {"arc section", [&](CardContext* c) { return Conti_AddArcSection(c, ContiArcUnit{1, 1, kAxes, 0, 0, 0, 1, 0, 0, kPos, centres}, section); },
         Packet(88, 199).u8(6, 1).u8(7, 1).u8(8, 2).u8(30, 1).u8(31, 3).f64(48, 1.5).u8(56, 3).u8(57, 1).u8(58, 2)
             .i32(60, 40).f64(64, 0.25).f64(72, 12.3456).f64(80, 4.0)},
    });
    // clang-format on
}

// In the follow speed cases, values sent as integers are scaled by 1000 and lose their sign, so
// -200.0 becomes 200000. Mode 3 puts the first value at 20 as an integer and the second at 16 as a
// float, mode 4 swaps them, and mode 5 sends the first alone and leaves 16 and 28 at zero.
TEST_F(ContiEncoders, ActionsAndFollowSpeed) {
    check({
        {"io narrow",
         [](CardContext* c) {
             // The narrow layout has one byte for the bit number, at 12, with the level right
             // after it at 13.
             return Conti_AddIoAction(c, ContiIoAction{2, 5, 7, 1, 3, 1, 250, 1.5});
         },
         Packet(24, 172).u8(6, 2).u8(7, 5).u8(12, 7).u8(13, 1).u8(14, 3).u8(15, 1).i32(16, 250).f32(20, 1.5f)},
        {"io wide",
         [](CardContext* c) {
             // Bit 300 does not fit in a byte. The wide layout keeps id 172 but holds the bit as
             // four bytes, which moves the level to 16 and makes the packet 28 bytes instead of
             // 24.
             return Conti_AddIoActionWide(c, ContiIoAction{2, 0, 300, 1, 0, 0, 10, 2.0});
         },
         Packet(28, 172).u8(6, 2).i32(12, 300).u8(16, 1).i32(20, 10).f32(24, 2.0f)},
        {"pwm narrow",
         [](CardContext* c) {
             return Conti_AddPwmAction(c, ContiIoAction{3, 6, 1, 0, 0, 0, 0, 0});
         },
         Packet(24, 159).u8(6, 3).u8(7, 6).u8(12, 1)},
        {"pwm wide",
         [](CardContext* c) {
             // The 0xF0 sits in the same struct field as the 250 and 10 of the io cases, and in
             // the wide layout it also lands at 20.
             return Conti_AddPwmActionWide(c, ContiIoAction{3, 7, 0, 0, 0, 0, 0xF0, 0});
         },
         Packet(28, 159).u8(6, 3).u8(7, 7).i32(20, 0xF0)},
        {"node io", [](CardContext* c) { return Conti_AddNodeIoAction(c, 2, 4, 1001, 12, 1, 0.5, 3.0); },
         Packet(40, 586).u8(6, 2).u8(7, 4).u16(12, 1001).i32(16, 12).u8(20, 1).f64(24, 0.5).f64(32, 3.0)},
        {"node wait", [](CardContext* c) { return Conti_AddNodeWaitInput(c, 2, 3, 1001, 12, 0, 2.0, 1.0); },
         Packet(40, 585).u8(6, 2).u8(7, 3).u16(12, 1001).i32(16, 12).f64(24, 2.0).f64(32, 1.0)},
        {"wait narrow", [](CardContext* c) { return Conti_AddWaitInput(c, 2, 77, 9, 1, 1500); },
         Packet(20, 173).u8(6, 2).i32(8, 77).u8(12, 9).u8(13, 1).i32(16, 1500)},
        {"wait wide", [](CardContext* c) { return Conti_AddWaitInputWide(c, 2, 77, 900, 1, 1500); },
         Packet(24, 173).u8(6, 2).i32(8, 77).i32(12, 900).u8(16, 1).i32(20, 1500)},
        {"follow mode 3", [](CardContext* c) { return Conti_SetPwmFollowSpeed(c, 2, 1, 3, 1.5, 0.8, -200.0); },
         Packet(32, 178).u8(12, 2).u8(13, 1).f32(16, 0.8f).i32(20, 1500).u8(24, 3).i32(28, 200000)},
        {"follow mode 4", [](CardContext* c) { return Conti_SetPwmFollowSpeed(c, 2, 1, 4, 1.5, -0.8, 200.0); },
         Packet(32, 178).u8(12, 2).u8(13, 1).f32(16, 1.5f).i32(20, 800).u8(24, 4).i32(28, 200000)},
        {"follow mode 5", [](CardContext* c) { return Conti_SetPwmFollowSpeed(c, 2, 1, 5, -1.5, 0.8, 200.0); },
         Packet(32, 178).u8(12, 2).u8(13, 1).i32(20, 1500).u8(24, 5)},
    });
}

// The rows get the same numbers in the reply and differ in the mode byte, so the mode alone
// decides their meaning. With 0.5 as float and 1500 as integer, mode 3 reads out 1.5 and max 0.5,
// and mode 4 reads them the other way round. Mode 5 reports max and speed as 0 although the reply
// carries both.
TEST_F(ContiEncoders, FollowSpeedReadByMode) {
    struct Row {
        uint8_t mode;
        double out, max, vel;
    };
    for (const Row& r : {Row{3, 1.5, 0.5, 2.0}, Row{4, 0.5, 1.5, 2.0}, Row{5, 1.5, 0.0, 0.0}}) {
        SCOPED_TRACE(r.mode);
        // Payload offsets 4, 8, 12 and 16 match offsets 16, 20, 24 and 28 of the set request, so
        // both directions share one field order.
        firmware().script(179, CardAnswer{0, Data().zeros(4).f32(0.5f).u32(1500).u8(r.mode).zeros(3).u32(2000)});
        uint8_t mode = 0;
        // Starting at -1 proves that mode 5 really writes its zeros and does not merely leave the
        // outputs alone.
        double out = -1, max = -1, vel = -1;
        ASSERT_EQ(Conti_GetPwmFollowSpeed(card(), 2, 1, &mode, &out, &max, &vel), 0);
        EXPECT_EQ(mode, r.mode);
        EXPECT_DOUBLE_EQ(out, r.out);
        EXPECT_DOUBLE_EQ(max, r.max);
        EXPECT_DOUBLE_EQ(vel, r.vel);
    }
    // A failed read writes nothing.
    firmware().script(179, CardAnswer{7, {}});
    double out = -1;
    // The card's own status comes back unchanged.
    EXPECT_EQ(Conti_GetPwmFollowSpeed(card(), 2, 1, nullptr, &out, nullptr, nullptr), 7);
    EXPECT_EQ(out, -1);
    // Nor does a reply that stops before the maximum speed at 28.
    firmware().script(179, CardAnswer{0, Data().zeros(4).f32(0.5f).u32(1500).u8(3).zeros(3)});
    // The short reply does contain a mode byte, so a 9 that survives shows that the length is
    // checked before the first output is stored.
    uint8_t mode = 9;
    double max = -1;
    // This payload is 16 bytes where the full one has 20; the resulting 18 comes from the reader,
    // since the card itself answered 0.
    EXPECT_EQ(Conti_GetPwmFollowSpeed(card(), 2, 1, &mode, &out, &max, nullptr), 18);
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(max, -1);
}

// Id 59 serves two layouts. Pulses go out as given in 19 + 5n bytes, 34 for three axes; scaled
// positions start four bytes later and take 23 + 5n, 33 for two axes. The axis bytes follow the
// positions, so in the pulse form their offset moves with n.
TEST_F(ContiEncoders, OlderInterpolationAndListControl) {
    const int32_t pulses[] = {100, -200, 300};
    // With 3 digits 1.2345 becomes 1234.5 and is cut to 1234.
    const double scaled[] = {1.2345, -2.5, 3.0};
    const uint16_t three[] = {4, 5, 6};
    std::vector<uint16_t> many(128);
    // Each entry differs from the next, so a list that is shifted or cut short cannot match.
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint16_t>(i);
    // The open commands take 9 + n bytes: 11 for two axes, 12 for three and 137 for the full 128.
    Packet open128(137, 161);
    open128.u8(6, 3).u8(7, 128);
    for (uint8_t i = 0; i < 128; ++i) open128.u8(8 + i, i);
    // clang-format off
    check({
        {"line pulses n 3", [&](CardContext* c) { return Motion_LineMulticoor(c, 0, 1, 3, 1, 5, pulses, three); },
         Packet(34, 59).u8(7, 1).u8(8, 3).u8(9, 1).i32(12, 5).i32(16, 100).i32(20, -200).i32(24, 300).u8(28, 4)
             .u8(29, 5).u8(30, 6)},
        {"line scaled n 2", [&](CardContext* c) { return Motion_LineMulticoorScaled(c, 2, 0, 2, 0, 3, 0, scaled, three); },
         Packet(33, 59).u8(6, 2).u8(8, 2).u8(10, 3).i32(20, 1234).i32(24, -2500).u8(28, 4).u8(29, 5)},
        {"arc 36", [](CardContext* c) { return Motion_ArcMove(c, 0, 1, 0, 1, 7, 10, 20, 5, 6, 1, 1); },
         Packet(36, 60).u8(7, 1).u8(9, 1).i32(12, 7).i32(16, 10).i32(20, 20).i32(24, 5).i32(28, 6).u8(32, 1)
             .u8(33, 1)},
        {"arc 84",
         [&](CardContext* c) {
             // This packet stays at 84 bytes whatever the axis count. It has eight end slots from
             // 24 and three centre slots from 56; the 5 is scaled to 5000 at 68, while the 2 at 72
             // is sent as it is.
             return Motion_ArcMoveMulticoorScaled(c, ArcMulticoorScaled{1, 3, three, 2, 1, 0, 1, 1, scaled, scaled, 5, 2, 3});
         },
         Packet(84, 60).u8(6, 1).u8(7, 3).u8(8, 4).u8(9, 5).u8(10, 6).i32(16, 2).u8(20, 1).u8(22, 1).u8(23, 1)
             .i32(24, 1234).i32(28, -2500).i32(32, 3000).i32(56, 1234).i32(60, -2500).i32(64, 3000).i32(68, 5000)
             .i32(72, 2).u8(76, 3)},
        {"arc 64", [&](CardContext* c) { return Motion_ArcMoveMulticoorNew(c, 1, 1, 0, 2, three, scaled, scaled, 3); },
         Packet(64, 60).u8(6, 1).u8(7, 1).u8(9, 2).u8(10, 4).u8(11, 5).i64(16, 1234).i64(24, -2500).i64(40, 1234)
             .i64(48, -2500)},
        {"open 43", [&](CardContext* c) { return Conti_OpenList(c, 0, 2, three); },
         Packet(11, 43).u8(7, 2).u8(8, 4).u8(9, 5)},
        {"open 161 with 128 axes", [&](CardContext* c) { return Conti_OpenListExtern(c, 3, 128, many.data()); },
         open128},
        {"open 261", [&](CardContext* c) { return Conti_OpenListEx(c, 2, 3, three); },
         Packet(12, 261).u8(6, 2).u8(7, 3).u8(8, 4).u8(9, 5).u8(10, 6)},
        {"delay", [](CardContext* c) { return Conti_AddDelay(c, 2, 8, 1500); },
         Packet(16, 171).u8(6, 2).i32(8, 8).i32(12, 1500)},
        {"delay outbit legacy", [](CardContext* c) { return Conti_AddDelayOutbitLegacy(c, 5, 1, 0, 20); },
         Packet(20, 143).u8(6, 5).u8(7, 1).i32(16, 20)},
        {"restrain speed", [](CardContext* c) { return Conti_RestrainSpeed(c, 1234, 0); },
         Packet(16, 57).i32(8, 1234)},
        {"compare config", [](CardContext* c) { return Compare_SetConfig(c, 254, 1, 0); },
         Packet(10, 85).u8(6, 254).u8(7, 1)},
    });
    // clang-format on
}

// Fields that were zero in the previous test get non-zero and often negative values here, so two
// swapped fields or a lost sign would change the packet.
TEST_F(ContiEncoders, OlderEncodersPlaceEveryNonZeroField) {
    // At 2 digits -0.015625 is -1.5625 and goes out as -1, and 2.03125 goes out as 203. At 4
    // digits they become -156 and 20312. A floor in place of the cut would give -2 and -157.
    const double ends[] = {-0.015625, 2.03125, 1.5};  // exact binary fractions, cut toward zero
    const double mids[] = {0.25, -0.75, 4.0};
    const uint16_t axes[] = {3, 4, 6};
    // clang-format off
    check({
        {"arc 36", [](CardContext* c) { return Motion_ArcMove(c, 3, 1, 2, 4, -7, 10, -20, 5, -6, 1, 0); },
         Packet(36, 60).u8(6, 3).u8(7, 1).u8(8, 2).u8(9, 4).i32(12, -7).i32(16, 10).i32(20, -20).i32(24, 5)
             .i32(28, -6).u8(32, 1)},
        {"arc 84 radius",
         [&](CardContext* c) {
             // The digits are 2 here, so the radius of -3 is sent as -300. The 4 and the 2 after
             // it are not scaled.
             return Motion_ArcMoveMulticoorScaled(c, ArcMulticoorScaled{5, 3, axes, -9, 1, 2, 1, 1, ends, mids, -3, 4, 2});
         },
         Packet(84, 60).u8(6, 5).u8(7, 3).u8(8, 3).u8(9, 4).u8(10, 6).i32(16, -9).u8(20, 1).u8(21, 2).u8(22, 1)
             .u8(23, 1).i32(24, -1).i32(28, 203).i32(32, 150).i32(56, 25).i32(60, -75).i32(64, 400).i32(68, -300)
             .i32(72, 4).u8(76, 2)},
        {"arc 64 three axes",
         [&](CardContext* c) { return Motion_ArcMoveMulticoorNew(c, 4, 1, 1, 3, axes, mids, ends, 4); },
         Packet(64, 60).u8(6, 4).u8(7, 1).u8(8, 1).u8(9, 3).u8(10, 3).u8(11, 4).u8(12, 6).i64(16, 2500)
             .i64(24, -7500).i64(32, 40000).i64(40, -156).i64(48, 20312).i64(56, 15000)},
        {"delay outbit legacy", [](CardContext* c) { return Conti_AddDelayOutbitLegacy(c, 5, 1, 3, -20); },
         Packet(20, 143).u8(6, 5).u8(7, 1).u8(8, 3).i32(16, -20)},
        {"restrain speed", [](CardContext* c) { return Conti_RestrainSpeed(c, -1234, 3); },
         Packet(16, 57).i32(8, -1234).u8(12, 3)},
        {"compare config", [](CardContext* c) { return Compare_SetConfig(c, 1, 6, 2); },
         Packet(10, 85).u8(6, 1).u8(7, 6).u8(8, 2)},
        {"line pulses crd and flags", [&](CardContext* c) {
             // Hides no outer array in this test; the pulses are sent unscaled, and the first two
             // entries of axes follow them at 24 and 25.
             const int32_t pulses[] = {-1, 2};
             return Motion_LineMulticoor(c, 3, 0, 2, 0, -5, pulses, axes);
         },
         Packet(29, 59).u8(6, 3).u8(8, 2).i32(12, -5).i32(16, -1).i32(20, 2).u8(24, 3).u8(25, 4)},
    });
    // clang-format on
}

// Each row breaks a limit of its packet or number type. They share one expected status, so the
// table holds no bytes.
TEST_F(ContiEncoders, RefusalsSendNothing) {
    // With the origin at 0 the scaled value is simply the input times 1000.
    ctx().m_dfContiOrigin[2][0] = 0.0;
    // Zeros are valid positions, so the count of seven is what gets refused.
    const double seven[7] = {};
    // 3e6 becomes 3000000000, above the largest i32 of 2147483647.
    const double huge[] = {3e6};  // x 1000 is past the i32 range
    const double tiny[] = {-3e6};
    const double nan[] = {kNaN, 0.0};
    // A double holds 1e39, but the largest f32 is about 3.4e38, so the float layout cannot carry
    // it.
    const double big_f32[] = {1e39};
    // 300 entries cover the largest count below, 248, so the count is refused and not the memory
    // behind it; axis 1 is itself valid.
    std::vector<uint16_t> axes(300, 1);
    // 0x102 cut to one byte is 2, a different axis that exists.
    const uint16_t wide_axes[] = {0x102, 3};
    std::vector<double> values(300, 1.0);
    // For id 59 the count is bounded by packet length: 248 axes would need 19 + 5 * 248 = 1259
    // bytes, and 247 scaled ones 23 + 5 * 247 = 1258.
    std::vector<int32_t> pulses(300, 1);
    const std::vector<std::pair<std::string, std::function<uint16_t(CardContext*)>>> cases = {
        {"seven slots", [&](CardContext* c) { return Conti_AddLineInt(c, 2, 1, 7, 0, 3, seven); }},
        {"seven slots 177", [&](CardContext* c) { return Conti_AddLineExtern(c, 2, 1, 7, 0, 3, seven, seven); }},
        {"seven slots arc",
         [&](CardContext* c) {
             return Conti_AddArcInt(c, ContiArcInt{2, 7, 0, 0, 0, 1, 3, 0, 0, 0, seven, seven});
         }},
        {"crd 16", [&](CardContext* c) { return Conti_AddLineInt(c, 16, 1, 1, 0, 3, huge); }},
        {"above i32", [&](CardContext* c) { return Conti_AddLineInt(c, 2, 1, 1, 0, 3, huge); }},
        {"below i32", [&](CardContext* c) { return Conti_AddLineInt(c, 2, 1, 1, 0, 3, tiny); }},
        {"nan", [&](CardContext* c) { return Conti_AddLineInt(c, 2, 1, 2, 0, 3, nan); }},
        {"nan follow", [&](CardContext* c) { return Conti_AddLineFollow(c, 2, 1, 2, 0, 3, nan); }},
        {"extend value too large",
         [&](CardContext* c) { return Conti_AddLineExtend(c, 2, 1, 1, 0, 0, 3e6, 3, seven); }},
        {"arc radius nan",
         [&](CardContext* c) {
             // One axis with zero positions is fine, which leaves the NaN radius as the cause.
             return Conti_AddArcInt(c, ContiArcInt{2, 1, 0, 2, 0, 1, 3, kNaN, 0, 0, seven, seven});
         }},
        {"line unit 20 axes",
         [&](CardContext* c) { return Conti_AddLineUnit(c, 0, 1, 20, axes.data(), 0, values.data()); }},
        {"line f64 20 axes",
         [&](CardContext* c) { return Conti_AddLineUnitF64(c, 0, 1, 20, axes.data(), 0, values.data()); }},
        {"line f32 out of range",
         [&](CardContext* c) { return Conti_AddLineUnit(c, 0, 1, 1, axes.data(), 0, big_f32); }},
        {"line f64 nan", [&](CardContext* c) { return Motion_MoveLine(c, 0, 1, 2, axes.data(), 0, nan); }},
        {"arc 17 axes",
         [&](CardContext* c) {
             // An arc's axis bytes run from 8 to 23, sixteen in all, and a seventeenth would
             // overwrite the field at 24. Lines have 9 to 27, nineteen bytes, which is why 20 axes
             // fail above.
             return Conti_AddArcUnitF64(
                 c, ContiArcUnit{0, 17, axes.data(), 0, 0, 0, 1, 0, 0, values.data(), values.data()});
         }},
        {"arc f32 nan radius",
         [&](CardContext* c) {
             // An f32 can represent NaN, so a range check on the conversion alone would not be
             // enough; the value itself must be rejected.
             return Conti_AddArcUnit(
                 c, ContiArcUnit{0, 2, axes.data(), 0, 0, 0, 1, kNaN, 0, values.data(), values.data()});
         }},
        {"narrow bit 256",
         [](CardContext* c) {
             // 256 cut to the single byte at 12 would address bit 0.
             return Conti_AddIoAction(c, ContiIoAction{0, 6, 256, 1, 0, 0, 0, 0});
         }},
        {"narrow pwm 256",
         [](CardContext* c) {
             return Conti_AddPwmAction(c, ContiIoAction{0, 6, 256, 1, 0, 0, 0, 0});
         }},
        {"narrow input 256", [](CardContext* c) { return Conti_AddWaitInput(c, 0, 0, 256, 1, 0); }},
        {"io union bit 256",
         [&](CardContext* c) {
             return Conti_AddLineIoUnion(c, ContiIoAction{2, 6, 256, 1, 0, 0, 0, 0}, 0, 1, 1, 3, seven);
         }},
        {"follow too fast", [](CardContext* c) { return Conti_SetPwmFollowSpeed(c, 0, 1, 3, 1.0, 1.0, 3e6); }},
        {"follow nan", [](CardContext* c) { return Conti_SetPwmFollowSpeed(c, 0, 1, 5, kNaN, 1.0, 1.0); }},
        {"59 past the limit",
         [&](CardContext* c) { return Motion_LineMulticoor(c, 0, 1, 248, 1, 0, pulses.data(), axes.data()); }},
        {"59 scaled past the limit",
         [&](CardContext* c) { return Motion_LineMulticoorScaled(c, 0, 1, 247, 1, 3, 0, values.data(), axes.data()); }},
        {"59 scaled too large",
         [&](CardContext* c) { return Motion_LineMulticoorScaled(c, 0, 1, 1, 1, 3, 0, huge, axes.data()); }},
        {"arc 84 with 9 axes",
         [&](CardContext* c) {
             // Axis bytes have room from 8 to 15, so a ninth would run into the integer at 16.
             return Motion_ArcMoveMulticoorScaled(
                 c, ArcMulticoorScaled{0, 9, axes.data(), 0, 0, 0, 0, 1, values.data(), values.data(), 0, 0, 3});
         }},
        {"arc 84 radius too large",
         [&](CardContext* c) {
             // The radius arrives as an integer but is scaled as well: 3000000 with 3 digits is
             // past the i32 range.
             return Motion_ArcMoveMulticoorScaled(
                 c, ArcMulticoorScaled{0, 2, axes.data(), 0, 0, 2, 0, 1, values.data(), values.data(), 3000000, 0, 3});
         }},
        {"arc 64 with 4 axes",
         [&](CardContext* c) {
             // The 64-byte arc has three eight-byte slots from 16 and three from 40, so a fourth
             // axis has no place.
             return Motion_ArcMoveMulticoorNew(c, 0, 1, 0, 4, axes.data(), values.data(), values.data(), 3);
         }},
        {"open 43 with 33", [&](CardContext* c) { return Conti_OpenList(c, 0, 33, axes.data()); }},
        {"open 161 with 129", [&](CardContext* c) { return Conti_OpenListExtern(c, 2, 129, axes.data()); }},
        {"open 261 with 129", [&](CardContext* c) { return Conti_OpenListEx(c, 2, 129, axes.data()); }},
        // an axis beyond the byte it travels in would drive another axis
        {"line f32, axis 0x102", [&](CardContext* c) { return Conti_AddLineUnit(c, 1, 1, 2, wide_axes, 6, kPos); }},
        {"line f64, axis 0x102", [&](CardContext* c) { return Conti_AddLineUnitF64(c, 1, 0, 2, wide_axes, 6, kPos); }},
        {"arc f64, axis 0x102",
         [&](CardContext* c) {
             return Conti_AddArcUnitF64(c, ContiArcUnit{1, 2, wide_axes, 6, 2, 0, 1, 2.0, 0, kPos, kPos});
         }},
        {"line pulses, axis 0x106",
         [&](CardContext* c) { return Motion_LineMulticoor(c, 0, 1, 2, 1, 5, pulses.data(), wide_axes); }},
        {"open 43, axis 0x102", [&](CardContext* c) { return Conti_OpenList(c, 0, 2, wide_axes); }},
        {"arc 64, axis 0x102",
         [&](CardContext* c) {
             return Motion_ArcMoveMulticoorNew(c, 1, 1, 0, 2, wide_axes, values.data(), values.data(), 3);
         }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(card()), mh::card::kCardBadArgument);
    }
    // Checked once for the whole table: requests are not cleared between rows, so one sent by any
    // of them would still be here.
    EXPECT_TRUE(requests().empty());
}

// These queries return the status and write the value through a pointer, so a failure stays
// distinct from a real 0, unlike the forms that return the value directly.
TEST_F(ContiEncoders, ListQueriesCarryTheirStatus) {
    make_older(0x9A14);
    lists_.set(2, mh::sim::ListState{17, 0, 4, 0});
    uint32_t room = 0;
    ASSERT_EQ(Conti_QueryRemainSpace(card(), 2, &room), 0);
    EXPECT_EQ(room, 17u);
    uint8_t state = 0;
    ASSERT_EQ(Conti_QueryRunState(card(), 2, &state), 0);
    EXPECT_EQ(state, 4);
    // Coordinate system 2 is asked with the newer id even on this older card.
    EXPECT_EQ(requests().back().command, 169);
    // Coordinate system 0 of an older card is asked with 48.
    firmware().script(48, CardAnswer{0, {3}});
    ASSERT_EQ(Conti_QueryRunState(card(), 0, &state), 0);
    EXPECT_EQ(state, 3);
    firmware().script_once(167, CardAnswer{5, {}});
    // A marker value: after the failed query it must still be 99, so callers have to test the
    // status before using the room.
    room = 99;
    EXPECT_EQ(Conti_QueryRemainSpace(card(), 2, &room), 5);
    EXPECT_EQ(room, 99u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
