// Compare and latch encoders against the simulated card: request bytes of every layout (87 in
// its three lengths, 88/111 in both layouts, 206 in both lengths, the 135 chunks), replies
// unpacked per layout, the 2-D time scale and the refusals made before anything is sent.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/compare.h"
#include "card_commands/latch.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::card::CardContext;
using mh::sim::CardAnswer;
using mh::test::command_of;
using mh::test::Data;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Gives the tests below one simulated card. Each test sets the standing reply for a command id
// with answer, calls an encoder on card(), then checks the returned status, the outputs and the
// recorded request bytes. Both the reply and the layout picked by make_older or make_newer stay in
// force until replaced, so the order of these calls inside a test matters.
class CompareEncoders : public mh::test::SimCardTest {};

// One row of the request table: an encoder call and the complete packet it must produce. The
// closure hides the differing signatures, so one loop can run them all.
struct Golden {
    const char* name;
    // Chooses the layout set on the card before the call; the same encoder, such as the one for
    // 111, builds different bytes for each.
    bool newer;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Packets are compared whole, so length and padding count as much as the fields. Packet takes the
// total length and the command id, then each setter takes a byte offset and a value. Fields that
// should be 0 may be left out: in the 466 row byte 29, the second direction, is not set.
TEST_F(CompareEncoders, PointRequestsPerLayout) {
    const uint16_t axes[2] = {3, 5};
    const uint16_t dirs[2] = {1, 0};
    // The second position needs more than 32 bits, so an encoder that cut it to its low word would
    // send 2 and fail the comparison.
    const int64_t wide[2] = {-1234567, 0x100000002LL};
    // The second value is the largest the older layout can carry, which shows that the limit
    // itself is still accepted.
    const int64_t narrow[2] = {-1234567, INT32_MAX};
    // Both values are exact in binary floating point, so the byte comparison does not depend on
    // rounding.
    const double units[2] = {1.5, -2.25};
    // Eight different values of mixed sign, so a swapped, dropped or unsigned slot changes the
    // bytes.
    const int64_t para[8] = {7, -8, 9, 10, -11, 12, 13, -14};
    // clang-format off
    const Golden cases[] = {
        {"87 pulses", false, [](CardContext* c) { return Compare_AddPoint(c, 2, -500, 16, 1, 1); },
         Packet(20, 87).u8(6, 2).i32(8, -500).i32(12, 16).u8(16, 1).u8(17, 1)},
        {"87 start pos", false, [](CardContext* c) { return Compare_AddPointXd(c, 2, 500, 17, 0, 2, -40); },
         Packet(24, 87).u8(6, 2).i32(8, 500).i32(12, 17).u8(16, 0).u8(17, 2).i32(20, -40)},
        {"87 wide", true, [](CardContext* c) { return Compare_AddPointWide(c, 2, 1234000, 5, 1, 3); },
         Packet(24, 87).u8(6, 2).i64(8, 1234000).i32(16, 5).u8(20, 1).u8(21, 3)},
        {"111 newer", true, [&](CardContext* c) { return Compare_AddPointExtern(c, axes, wide, 6, dirs, 1); },
         Packet(32, 111).u8(6, 3).u8(7, 5).i64(8, -1234567).i64(16, 0x100000002LL).i32(24, 6).u8(28, 1).u8(29, 0)
             .u8(30, 1)},
        {"111 older", false, [&](CardContext* c) { return Compare_AddPointExtern(c, axes, narrow, 6, dirs, 1); },
         Packet(24, 111).u8(6, 3).u8(7, 5).i32(8, -1234567).i32(12, 0x7FFFFFFF).i32(16, 6).u8(20, 1).u8(21, 0)
             .u8(22, 1)},
        {"466", true, [&](CardContext* c) { return Compare_AddPointExternUnit(c, axes, units, 6, dirs, 2); },
         Packet(32, 466).u8(6, 3).u8(7, 5).f64(8, 1.5).f64(16, -2.25).i32(24, 6).u8(28, 1).u8(30, 2)},
        {"206 cyclic", true, [&](CardContext* c) { return Compare_AddPointCycle2d(c, axes, wide, dirs, 1, 300, 4); },
         Packet(36, 206).u8(6, 3).u8(7, 5).i64(8, -1234567).i64(16, 0x100000002LL).u8(24, 1).u8(26, 1)
             .u16(28, 300).i32(32, 4)},
        {"206 clear", true, [](CardContext* c) { return Compare_ClearMultiPoints(c, 4); }, Packet(8, 206).u8(6, 4)},
        {"297", false, [&](CardContext* c) { return Compare_AddPointExtend(c, 1, 900, 3, para, 1, 5, 250); },
         Packet(88, 297).u8(6, 1).i32(8, 900).u8(12, 3).i64(16, 7).i64(24, -8).i64(32, 9).i64(40, 10).i64(48, -11)
             .i64(56, 12).i64(64, 13).i64(72, -14).u8(80, 1).u8(81, 5).i32(84, 250)},
        {"464", true, [](CardContext* c) { return Compare_AddPointUnit(c, 255, -0.5, 3, 0, 1); },
         Packet(24, 464).u8(6, 255).f64(8, -0.5).i32(16, 3).u8(21, 1)},
        {"1054", true, [](CardContext* c) { return Compare_AddPointCycle(c, 1, -2500, 1, 12, 3, 1); },
         Packet(32, 1054).u8(6, 1).i64(8, -2500).u8(16, 1).i32(20, 12).i32(24, 3).u8(28, 1)},
        {"203", false, [](CardContext* c) { return Compare_SetMultiConfig(c, 1, 2, 3, 4); },
         Packet(10, 203).u8(6, 1).u8(7, 2).u8(8, 3).u8(9, 4)},
        {"205", false, [](CardContext* c) { return Compare_AddMultiPoint(c, 1, -7, 9, 1, 14, 1); },
         Packet(24, 205).u8(6, 1).i32(8, -7).i32(12, 9).u8(16, 1).u8(17, 14).i32(20, 1)},
        {"468", true, [](CardContext* c) { return Compare_AddMultiPointUnit(c, 1, 2.5, 9, 0, 1, 1500); },
         Packet(28, 468).u8(6, 1).f64(8, 2.5).i32(16, 9).u8(21, 1).i32(24, 1500)},
        {"86", false, [](CardContext* c) { return Compare_ClearPoints(c, 255); }, Packet(8, 86).u8(6, 255)},
        {"377", false, [](CardContext* c) { return Compare_ClearHcmpPoints(c, 2); }, Packet(8, 377).u8(6, 2)},
        {"528 pulses", false, [](CardContext* c) { return Compare_AddHcmpExternPoint(c, 1, -10, 20); },
         Packet(16, 528).u8(6, 1).i32(8, -10).i32(12, 20)},
        {"528 f32", true, [](CardContext* c) { return Compare_AddHcmp2dPointUnit(c, 1, 1.5f, -2.0f, 7); },
         Packet(20, 528).u8(6, 1).f32(8, 1.5f).f32(12, -2.0f).u16(16, 7)},
        {"475 f64", true, [](CardContext* c) { return Compare_AddHcmp2dPointUnitF64(c, 1, 1.5, -2.0, 7); },
         Packet(28, 475).u8(6, 1).f64(8, 1.5).f64(16, -2.0).u16(24, 7)},
        {"532 f64", true, [](CardContext* c) { return Compare_SetHcmp2dPwmOutput(c, 2, 1, 0.25, 1000.0, 70000); },
         Packet(28, 532).u8(6, 2).u8(7, 1).f64(8, 0.25).f64(16, 1000.0).u32(24, 70000)},
        {"532 words", false, [](CardContext* c) { return Compare_SetHcmp2dPwmWords(c, 2, 1, 0.25f, 1000.0f, 9); },
         Packet(28, 532).i32(8, 2).i32(12, 1).f32(16, 0.25f).f32(20, 1000.0f).i32(24, 9)},
        {"42", false, [](CardContext* c) { return Latch_ResetHomeLatchFlag(c, 3); }, Packet(8, 42).u8(6, 3)},
        {"202", false, [](CardContext* c) { return Latch_ResetEzLatchFlag(c, 3); }, Packet(8, 202).u8(6, 3)},
    };
    // clang-format on
    for (const Golden& g : cases) {
        // The layout has to be set before the call, because the encoder picks its packet form from
        // the card's state.
        g.newer ? make_newer() : make_older();
        firmware().clear_requests();
        // The command id is read out of the expected packet, so the empty reply is registered for
        // the command this row should send.
        answer(command_of(g.bytes), {});
        EXPECT_EQ(g.call(card()), 0) << g.name;
        EXPECT_EQ(last_request().bytes, g.bytes) << g.name;
    }
    // The older 111 carries i32 positions: one beyond them gives 2, nothing sent.
    make_older();
    // Without clearing, the requests of the table loop would still be recorded and the check for
    // an empty list would fail.
    firmware().clear_requests();
    // The second position is 4294967298, above the i32 limit of 2147483647. It is refused rather
    // than truncated.
    EXPECT_EQ(Compare_AddPointExtern(card(), axes, wide, 6, dirs, 1), 2);
    EXPECT_TRUE(requests().empty());
    // 297 always carries the eight parameters; the count is the card's to read.
    firmware().clear_requests();
    // The null parameter array is refused even though the count is only 1. In the table row for
    // 297 the count is 3 and all eight values are still sent.
    EXPECT_EQ(Compare_AddPointExtend(card(), 1, 0, 1, nullptr, 0, 0, 0), 2);
    EXPECT_TRUE(requests().empty());
}

// The reply payload starts at packet offset 12. The older layout holds two i32 values at 12 and
// 16, the newer one two i64 values at 12 and 20. The first reply ends in -9000 at offset 20, so
// reading it with the wrong layout cannot give 7.
TEST_F(CompareEncoders, CurrentPointsPerLayout) {
    answer(88, Data().i32(-5).i32(7).i64(-9000));
    int64_t wide[2] = {};
    int32_t narrow[2] = {};
    make_older();
    ASSERT_EQ(Compare_GetCurrentPointExtern(card(), 255, wide), 0);
    EXPECT_EQ(wide[0], -5);  // sign-extended
    EXPECT_EQ(wide[1], 7);
    // Uses the same standing reply as the wide reader, now with 32-bit outputs.
    ASSERT_EQ(Compare_GetCurrentPoint(card(), 255, narrow), 0);
    EXPECT_EQ(narrow[1], 7);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 88).u8(6, 255)));
    make_newer();
    answer(88, Data().i64(-5000).i64(0x100000003LL));
    ASSERT_EQ(Compare_GetCurrentPointExtern(card(), 1, wide), 0);
    EXPECT_EQ(wide[0], -5000);
    EXPECT_EQ(wide[1], 0x100000003LL);
    ASSERT_EQ(Compare_GetCurrentPoint(card(), 1, narrow), 0);
    // The narrow reader keeps just the low word of each i64: -5000 survives, while 0x100000003
    // loses its upper half without an error status.
    EXPECT_EQ(narrow[0], -5000);
    EXPECT_EQ(narrow[1], 3);  // the low word at 20
    // A failed read leaves the outputs alone.
    answer(88, {}, 5);
    // A marker value that the failed read must not overwrite.
    wide[0] = 42;
    EXPECT_EQ(Compare_GetCurrentPointExtern(card(), 1, wide), 5);
    EXPECT_EQ(wide[0], 42);
}

// A table goes out in chunks of up to 50 values behind a 20-byte header. Offset 4 holds the chunk
// index, or 0xFFFF on the last chunk, and offset 16 the number of values in that chunk. For 101
// values the indices are 0, 1 and 0xFFFF and the lengths 220, 220 and 24 bytes.
TEST_F(CompareEncoders, HcmpFifoTableChunks) {
    struct Case {
        uint32_t n;
        std::vector<uint32_t> chunk_counts;
    };
    // The sizes sit on both sides of the chunk limit. An empty table still sends one packet,
    // marked as last and holding no values.
    const Case cases[] = {{0, {0}}, {1, {1}}, {50, {50}}, {51, {50, 1}}, {101, {50, 50, 1}}};
    std::vector<int32_t> table(101);
    // For the first 30 entries the subtraction wraps in size_t and the cast brings it back to a
    // negative number, so the table starts at -300 and covers both signs.
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int32_t>(i * 10 - 300);
    answer(135, {});
    for (const Case& c : cases) {
        firmware().clear_requests();
        ASSERT_EQ(Compare_WriteHcmpFifoTable(card(), 4, c.n, table.data()), 0) << c.n;
        const auto chunks = sent(135);
        ASSERT_EQ(chunks.size(), c.chunk_counts.size()) << c.n;
        size_t first = 0;
        for (size_t k = 0; k < chunks.size(); ++k) {
            const uint32_t m = c.chunk_counts[k];
            Packet expect(static_cast<uint16_t>(20 + 4 * m), 135);
            // A one-chunk table is marked 0xFFFF straight away, so index 0 appears only when more
            // chunks follow.
            expect.u16(4, k + 1 == chunks.size() ? 0xFFFF : static_cast<uint16_t>(k)).u8(12, 4).u32(16, m);
            for (uint32_t i = 0; i < m; ++i) expect.i32(20 + 4 * i, table[first + i]);
            Bytes got = chunks[k];
            EXPECT_EQ(got, expect.bytes()) << c.n << " chunk " << k;
            // Moves to the table position where the next chunk must continue, so a repeated or
            // skipped value at a chunk border is caught.
            first += m;
        }
    }
    // A failing middle chunk ends the table with its status.
    firmware().clear_requests();
    // One-time replies are used up in order, ahead of the standing reply: the first chunk succeeds
    // and the second fails with 7.
    firmware().script_once(135, CardAnswer{});
    firmware().script_once(135, CardAnswer{7, {}});
    EXPECT_EQ(Compare_WriteHcmpFifoTable(card(), 4, 101, table.data()), 7);
    // 101 values would need three chunks; two requests show that sending stopped at the failure.
    EXPECT_EQ(sent(135).size(), 2u);
    // Bad input and an Ethernet-attached card: nothing sent.
    firmware().clear_requests();
    EXPECT_EQ(Compare_WriteHcmpFifoTable(card(), 4, 3, nullptr), 2);
    // The connection type alone makes the same valid call fail with 24, before any request is
    // made.
    ctx().m_byConnectType = mh::card::kConnectEthernet;
    EXPECT_EQ(Compare_WriteHcmpFifoTable(card(), 4, 3, table.data()), 24);
    ctx().m_byConnectType = 0;
    EXPECT_TRUE(requests().empty());
}

// The reply order differs from the argument order: the narrow reply holds current, remained, state
// at offsets 12, 16 and 20, while the functions take remained first. The wide reply has an i64
// current at 12, remained at 20, four bytes of padding, and state at 28.
TEST_F(CompareEncoders, HcmpStateNarrowAndWide) {
    int32_t remained = 0, current = 0, state = 0;
    int64_t current64 = 0;
    make_older();
    answer(114, Data().i32(-2999).i32(8).i32(3));
    ASSERT_EQ(Compare_GetHcmpState(card(), 1, &remained, &current, &state), 0);
    EXPECT_EQ(remained, 8);
    EXPECT_EQ(current, -2999);
    EXPECT_EQ(state, 3);
    firmware().clear_requests();
    EXPECT_EQ(Compare_GetHcmpState64(card(), 1, &remained, &current64, &state), 24);  // legacy layout
    EXPECT_TRUE(requests().empty());
    make_newer();
    // The reply is unchanged from the older case; only the layout differs. The i32 is now divided
    // by 1000, and -2999 becomes -2 because integer division drops the fraction towards zero.
    ASSERT_EQ(Compare_GetHcmpState(card(), 1, &remained, &current, &state), 0);
    EXPECT_EQ(current, -2);  // thousandths, truncated
    answer(114, Data().i64(-2999000000LL).i32(11).zeros(4).i32(2));
    ASSERT_EQ(Compare_GetHcmpState64(card(), 1, &remained, &current64, &state), 0);
    // The wide reader returns the value undivided, and this one would not fit in 32 bits.
    EXPECT_EQ(current64, -2999000000LL);
    EXPECT_EQ(remained, 11);
    EXPECT_EQ(state, 2);
}

// In the 48-byte form of 526 the time is multiplied by 80 on the way out, so 3 is sent as 240, and
// 527 divides it again. The 527 reply uses the same field offsets as that request, from 12 to 46.
// The unit forms send the time unscaled.
TEST_F(CompareEncoders, TwoAxisConfigTimeScaleAndReads) {
    Hcmp2dPulseConfig cfg{1, 2, 3, 4, 5, -6, 1, 3, 9, 0.5, -11, 12, 0x1314};
    answer(526, {});
    ASSERT_EQ(Compare_SetHcmpExternConfig(card(), 7, cfg), 0);
    // clang-format off
    EXPECT_EQ(last_request().bytes, Bytes(Packet(48, 526).u8(12, 7).u8(13, 1).u8(14, 2).u8(15, 3).u8(16, 4)
                                              .u8(17, 5).i32(20, -6).u8(24, 1).i32(28, 240).u8(32, 9).f32(36, 0.5f)
                                              .i32(40, -11).u8(44, 12).u16(46, 0x1314)));
    // clang-format on
    cfg.time = INT32_MAX / 10;
    firmware().clear_requests();
    // 214748364 times 80 is 17179869120, far beyond 32 bits, so the encoder returns 2 instead of
    // sending a wrapped time.
    EXPECT_EQ(Compare_SetHcmpExternConfig(card(), 7, cfg), 2);  // x 80 does not fit
    EXPECT_TRUE(requests().empty());

    // Reading divides by 80 and drops the remainder: 241 gives 3 just as 240 does, and 79 gives 0.
    const struct {
        uint32_t wire;
        int32_t time;
    } times[] = {{240, 3}, {241, 3}, {79, 0}};
    for (const auto& t : times) {
        // clang-format off
        answer(527, Data().u8(0).u8(1).u8(2).u8(3).u8(4).u8(5).zeros(2).i32(-6).u8(1).zeros(3).u32(t.wire).u8(9)
                        .zeros(3).f32(0.5f).i32(-11).u8(12).u8(0).u16(0x1314));
        // clang-format on
        Hcmp2dPulseConfig got{};
        ASSERT_EQ(Compare_GetHcmpExternConfig(card(), 7, &got), 0);
        EXPECT_EQ(got.time, t.time) << t.wire;
        EXPECT_EQ(got.cmp_mode, 1);
        EXPECT_EQ(got.y_cmp_source, 5);
        EXPECT_EQ(got.error, -6);
        EXPECT_DOUBLE_EQ(got.p2, 0.5);
        EXPECT_EQ(got.p5, 0x1314);
    }

    Hcmp2dUnitConfig unit{1, 2, 3, 0.125, 4, 5, -0.25, 1, 33};
    answer(473, {});
    ASSERT_EQ(Compare_SetHcmp2dConfigUnitF64(card(), 6, unit), 0);
    // clang-format off
    EXPECT_EQ(last_request().bytes, Bytes(Packet(40, 473).u8(6, 6).u8(7, 1).u8(8, 2).u8(9, 3).f64(12, 0.125)
                                              .u8(20, 4).u8(21, 5).f64(24, -0.25).u8(32, 1).i32(36, 33)));
    // The same structure sent through 526 as a 36-byte packet with f32 values, against 473 with
    // f64. The empty reply set for 526 earlier in the test still answers it.
    ASSERT_EQ(Compare_SetHcmp2dConfigUnit(card(), 6, unit), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(36, 526).u8(12, 6).u8(13, 1).u8(14, 2).u8(15, 3).f32(16, 0.125f)
                                              .u8(20, 4).u8(21, 5).f32(24, -0.25f).u8(28, 1).i32(32, 33)));
    // clang-format on
    answer(474, Data().zeros(1).u8(1).u8(2).u8(3).f64(0.125).u8(4).u8(5).zeros(2).f64(-0.25).u8(1).zeros(3).i32(33));
    Hcmp2dUnitConfig back{};
    ASSERT_EQ(Compare_GetHcmp2dConfigUnitF64(card(), 6, &back), 0);
    EXPECT_EQ(back.y_axis, 4);
    // The error is read from offset 28 of the reply, not from 24 as in the 473 request, so the two
    // layouts cannot share offsets.
    EXPECT_DOUBLE_EQ(back.y_cmp_error, -0.25);
    EXPECT_EQ(back.time, 33);

    // 533 reads back what 532 wrote: the u32 number at 24 as the u16 at 32.
    answer(533, Data().zeros(1).u8(1).zeros(2).f64(0.25).f64(1000.0).u16(7));
    uint8_t en = 0;
    double duty = 0, freq = 0;
    uint16_t number = 0;
    ASSERT_EQ(Compare_GetHcmp2dPwmOutput(card(), 2, &en, &duty, &freq, &number), 0);
    EXPECT_EQ(en, 1);
    EXPECT_DOUBLE_EQ(freq, 1000.0);
    EXPECT_EQ(number, 7);
}

// These readers return the value itself and have no status output. A failed read gives 0, which a
// caller cannot tell from a real 0.
TEST_F(CompareEncoders, LatchReadersPerLayout) {
    make_older();
    answer(38, Data().i32(-77));
    EXPECT_EQ(Latch_GetHomeLatchValue(card(), 1), -77);
    answer(201, Data().i32(-78));
    EXPECT_EQ(Latch_GetEzLatchValue(card(), 1), -78);
    make_newer();
    answer(38, Data().i64(-0x123456789LL));
    // The value needs more than 32 bits, so it proves that the newer layout is read as i64.
    EXPECT_EQ(Latch_GetHomeLatchValue(card(), 1), -0x123456789LL);
    answer(35, Data().u8(1));
    EXPECT_EQ(Latch_GetHomeLatchFlag(card(), 2), 1);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 35).u8(6, 2)));
    answer(97, Data().u8(5));
    // The flag byte comes back as it is, not reduced to 0 or 1.
    EXPECT_EQ(Latch_GetCounterFlag(card(), 2), 5);
    answer(200, Data().u8(1));
    EXPECT_EQ(Latch_GetEzLatchFlag(card(), 2), 1);
    answer(92, Data().i32(-3));
    EXPECT_EQ(Latch_GetLatchValue(card(), 2), -3);
    // Failures read 0.
    for (const uint16_t id : {35, 38, 92, 97, 200, 201}) answer(id, {}, 5);
    EXPECT_EQ(Latch_GetHomeLatchFlag(card(), 2), 0);
    EXPECT_EQ(Latch_GetHomeLatchValue(card(), 2), 0);
    EXPECT_EQ(Latch_GetLatchValue(card(), 2), 0);
    EXPECT_EQ(Latch_GetCounterFlag(card(), 2), 0);
    EXPECT_EQ(Latch_GetEzLatchFlag(card(), 2), 0);
    EXPECT_EQ(Latch_GetEzLatchValue(card(), 2), 0);
}

// Axis 255 asks for all axes at once. The result is either every requested value or an error with
// the output untouched; a partial copy does not occur.
TEST_F(CompareEncoders, WideLatchOfAllAxesIsWholeOrRefused) {
    mh::sim::SimPciCardConfig config;
    config.window_size = 0x4000;  // room for a reply of 150 values
    plug(config);
    struct Case {
        uint32_t count;
        size_t reply_values;
        uint16_t status;
        // How many entries must be written, and so the index of the first one that must keep its
        // marker.
        size_t copied;
    };
    const Case cases[] = {
        {4, 8, 0, 4},        // the values asked for, the rest of the reply ignored
        {8, 3, 18, 0},       // a reply short of them: nothing written
        {128, 150, 0, 128},  // at most 128
        {129, 150, 2, 0},   {0, 8, 2, 0},
    };
    for (const Case& c : cases) {
        Data d;
        for (size_t i = 0; i < c.reply_values; ++i) d.i64(static_cast<int64_t>(i) - 100);
        answer(92, d);
        // One entry more than requested, filled with 999. After a success the extra entry reveals
        // a write past the end; after a refusal entry 0 reveals any write at all. It also keeps
        // the buffer non-empty when the count is 0.
        std::vector<int64_t> out(c.count + 1, 999);
        ASSERT_EQ(Latch_GetLatchValueWide(card(), 255, out.data(), c.count), c.status) << c.count;
        for (size_t i = 0; i < c.copied; ++i) EXPECT_EQ(out[i], static_cast<int64_t>(i) - 100);
        EXPECT_EQ(out[c.copied], 999) << c.count;
    }
    answer(92, Data().i64(55));
    int64_t one = 0;
    ASSERT_EQ(Latch_GetLatchValueWide(card(), 3, &one, 1), 0);
    EXPECT_EQ(one, 55);
    EXPECT_EQ(Latch_GetLatchValueWide(card(), 3, nullptr, 1), 2);
}

// The value and the error status share one return value, so 31 may be a value of 31 or a failure
// with status 31; the caller cannot separate them.
TEST_F(CompareEncoders, MultiReadersGiveTheCodeOrTheValue) {
    answer(207, Data().u32(123456));
    EXPECT_EQ(Compare_MultiValue(card(), kCmdCompareCurrentMulti, 2), 123456u);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 207).u8(6, 2)));
    answer(207, {}, 31);
    EXPECT_EQ(Compare_MultiValue(card(), kCmdCompareCurrentMulti, 2), 31u);
    uint8_t a = 0, b = 0, c = 0;
    answer(204, Data().u8(9).u8(1).u8(2).u8(3));
    ASSERT_EQ(Compare_GetMultiConfig(card(), 5, &a, &b, &c), 0);
    // The first payload byte, 9, is skipped; the three outputs start at the second.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
}

// 120 runs go out as chunks of 50, 50 and 20, with lengths of 1016, 1016 and 416 bytes. Unlike the
// 135 table, the expected packets have no chunk index.
TEST_F(CompareEncoders, LinearRunsInChunksOfFifty) {
    std::vector<HcmpLinearRun> runs(120);
    for (size_t i = 0; i < runs.size(); ++i) runs[i] = {0.5 * static_cast<double>(i), 1.25, static_cast<int32_t>(i)};
    answer(629, {});
    ASSERT_EQ(Compare_AddHcmpLinearRuns(card(), 3, 120, runs.data()), 0);
    const auto chunks = sent(629);
    ASSERT_EQ(chunks.size(), 3u);
    const size_t counts[] = {50, 50, 20};
    size_t first = 0;
    for (size_t k = 0; k < 3; ++k) {
        Packet expect(static_cast<uint16_t>(16 + 20 * counts[k]), 629);
        // Offset 12 carries the total of 120 in each chunk, not the number of runs in that chunk.
        expect.i32(8, 3).i32(12, 120);
        for (size_t i = 0; i < counts[k]; ++i) {
            const HcmpLinearRun& r = runs[first + i];
            // Each run takes 20 bytes with no padding: two f64 values and an i32. The second run
            // therefore starts at 36, which is not a multiple of 8.
            expect.f64(16 + 20 * i, r.start).f64(24 + 20 * i, r.increment).i32(32 + 20 * i, r.count);
        }
        EXPECT_EQ(chunks[k], expect.bytes()) << k;
        first += counts[k];
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
