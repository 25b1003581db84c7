// The safe pause and forced positions of a list, and the axis state words, against the simulated
// card: request bytes per layout (every six-slot array whole), replies unpacked, and the refusals
// that send nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/axis_state.h"
#include "card_commands/conti_pause.h"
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

// Commands 787, 790 and 9 get a scripted answer of status 0 without data, since the tests check
// only the status of those calls. Commands that return values are scripted in the test that reads
// them.
class AxisStateEncoders : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        SimCardTest::SetUp();
        for (uint16_t id : {787, 790, 9}) firmware().script(id, CardAnswer{0, {}});
    }
};

// The sixth slot holds 9 after two zeros, so an encoder that stops at the first zero or after
// three axes produces different bytes.
const uint16_t kAxes[6] = {1, 2, 3, 0, 0, 9};
const double kA[6] = {1, 2, 3, 4, 5, 6};
// The negatives of kA: arrays alternate between the two, so swapping two neighbouring arrays
// changes the request.
const double kB[6] = {-1, -2, -3, -4, -5, -6};

// Builds the expected 787 request by hand. Axes fill bytes 12 to 23, then six blocks of 48 bytes
// follow from 24, giving 24 + 6 * 48 = 312.
Bytes safe_pause_bytes() {
    Packet p(312, 787);
    p.u16(6, 2).u16(8, 1).u16(10, 3);
    for (size_t i = 0; i < 6; ++i) p.u16(12 + 2 * i, kAxes[i]);
    // distance, vstart, vsteady, vend, acc_time, dec_time
    const double* arrays[] = {kA, kB, kA, kB, kA, kB};
    // Block a starts at 24 + 48 * a: the last value (a = 5, i = 5) lies at 304 and ends exactly at
    // 312.
    for (size_t a = 0; a < 6; ++a)
        for (size_t i = 0; i < 6; ++i) p.f64(24 + 48 * a + 8 * i, arrays[a][i]);
    return p;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(AxisStateEncoders, SixSlotArraysTravelWhole) {
    const ContiSafePause pause{kAxes, kA, kB, kA, kB, kA, kB};
    // The arguments do not travel in call order: 2 goes to byte 6, the trailing 1 to byte 8 and
    // the 3 to byte 10.
    ASSERT_EQ(Conti_SafePauseList(card(), 2, 3, pause, 1), 0);
    Packet force(72, 790);
    force.u16(6, 1).u16(8, 2);
    // The last axis ends at byte 22, but the positions start at 24, which leaves a gap of two
    // bytes.
    for (size_t i = 0; i < 6; ++i) force.u16(10 + 2 * i, kAxes[i]).f64(24 + 8 * i, kB[i]);
    ASSERT_EQ(Conti_ForceSetPosition(card(), 1, 2, kAxes, kB), 0);
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[0].bytes, safe_pause_bytes());
    EXPECT_EQ(requests()[1].bytes, Bytes(force));
}

TEST_F(AxisStateEncoders, MissingOrNonFiniteSlotsAreRefused) {
    // NaN sits in the last slot, so a check that stops earlier would let the call through.
    double nan_last[6] = {1, 2, 3, 4, 5, std::nan("")};
    const std::vector<std::pair<std::string, std::function<uint16_t()>>> cases = {
        {"no axes",
         [&] {
             return Conti_SafePauseList(card(), 0, 1, {nullptr, kA, kA, kA, kA, kA, kA}, 0);
         }},
        {"no dec_time",
         [&] {
             return Conti_SafePauseList(card(), 0, 1, {kAxes, kA, kA, kA, kA, kA, nullptr}, 0);
         }},
        {"NaN in the sixth slot",
         [&] {
             return Conti_SafePauseList(card(), 0, 1, {kAxes, kA, kA, nan_last, kA, kA, kA}, 0);
         }},
        {"no positions", [&] { return Conti_ForceSetPosition(card(), 0, 1, kAxes, nullptr); }},
        {"infinite position",
         [&] {
             double inf[6] = {HUGE_VAL, 0, 0, 0, 0, 0};
             return Conti_ForceSetPosition(card(), 0, 1, kAxes, inf);
         }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), mh::card::kCardBadArgument);
    }
    // Checked once after all five calls: a refusal must come before anything is sent.
    EXPECT_TRUE(requests().empty());
}

TEST_F(AxisStateEncoders, StateWordsAreReadFromTheirOffsets) {
    firmware().script(8, CardAnswer{0, Data().i32(-7)});
    firmware().script(139, CardAnswer{0, Data().u8(3)});
    // The i32 follows two single bytes and a u16 gap, so it is read from data offset 4.
    firmware().script(488, CardAnswer{0, Data().u8(5).u8(1).u16(0).i32(-12)});
    firmware().script(812, CardAnswer{0, Data().u32(0x1234)});
    int32_t reason = 0;
    uint8_t link = 0, plan = 0, busy = 0;
    int32_t pulses = 0;
    uint32_t word = 0;
    ASSERT_EQ(Axis_GetStopReason(card(), 4, &reason), 0);
    ASSERT_EQ(Axis_ClearStopReason(card(), 4), 0);
    ASSERT_EQ(Card_GetLinkState(card(), &link), 0);
    ASSERT_EQ(Axis_GetStatusAdvance(card(), 4, 2, &plan, &busy, &pulses), 0);
    // 300 does not fit in one byte, so this request matches only if the number travels as a u16 at
    // byte 6.
    ASSERT_EQ(Axis_GetIoStatusWord(card(), 300, &word), 0);
    EXPECT_EQ(reason, -7);
    EXPECT_EQ(link, 3);
    EXPECT_EQ(plan, 5);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(pulses, -12);
    EXPECT_EQ(word, 0x1234u);
    const std::vector<Bytes> expected = {Packet(8, 8).u8(6, 4), Packet(8, 9).u8(6, 4), Packet(6, 139),
                                         Packet(8, 488).u8(6, 4).u8(7, 2), Packet(8, 812).u16(6, 300)};
    // Stops the test on a count mismatch, so the loop below cannot index past the recorded
    // requests.
    ASSERT_EQ(requests().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(requests()[i].bytes, expected[i]) << i;
}
}  // namespace MH_TEST_UNIT
}  // namespace
