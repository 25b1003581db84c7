// Leadscrew, 2-D grid, count-error and distance encoders against the simulated card: request
// bytes per layout, the block writer's and reader's blocks, limits refused before anything is
// sent, and replies of a misbehaving card that end a read without writing past its table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "card_commands/leadscrew_comp.h"
#include "card_commands/lsc_index.h"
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

// Status for arguments refused before a request goes out. The count-led reads further down give
// the same value after the card has answered, when its count is above what the structure holds, so
// 2 alone does not prove that nothing was sent.
constexpr uint16_t kBadArg = 2;
// Status for a reply that contradicts itself or stops before the values it claims. The reads
// tested for it must leave the caller's outputs as they were.
constexpr uint16_t kBadReply = 18;

// One call that must succeed and the whole request it must produce. The name only feeds the
// failure trace, the bytes are compared end to end, so padding and length count as much as the
// fields.
struct Case {
    std::string name;
    std::function<uint16_t(CardContext*)> call;
    Bytes bytes;
};

// Fixture for the encoder tests. SetUp gives the setting commands a standing success answer with
// no payload. Commands that return data are left out of that list, so a test that reads must
// script its own reply first.
class LeadscrewEncoders : public mh::test::SimCardTest {
protected:
    // A 16 KB mailbox window: room for the 4 KB exchange and the longest replies.
    void SetUp() override {
        mh::sim::SimPciCardConfig config;
        config.window_size = 0x4000;
        plug(config);
        for (uint16_t id : {194, 195, 263, 457, 890, 891, 894, 896, 917, 918, 932, 933, 936, 938})
            firmware().script(id, CardAnswer{0, {}});
    }
    // Runs each case against an emptied request log, so the single request found belongs to that
    // call. The ASSERT on the size also guards the index below it; a failed ASSERT leaves this
    // helper, and the cases after it are not run.
    void run_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            firmware().clear_requests();
            ASSERT_EQ(c.call(card()), 0);
            ASSERT_EQ(requests().size(), 1u);
            EXPECT_EQ(requests()[0].bytes, c.bytes);
        }
    }
    // A 919 block reply: total, block index, values.
    static Bytes block_reply(uint16_t total, uint16_t block, const std::vector<float>& values, double start = 1.5,
                             double len = 2.5) {
        Data d;
        // The payload begins at offset 12 of the reply, which puts the total at 14, the block
        // index at 16, the count at 18, the two doubles at 20 and 28 and the values from 36. The
        // count is taken from the vector, so a reply agrees with itself unless a test passes odd
        // arguments or cuts the bytes afterwards.
        d.zeros(2).u16(total).u16(block).u16(static_cast<uint16_t>(values.size())).f64(start).f64(len);
        for (float v : values) d.f32(v);
        return d;
    }
};

// Compares complete packets, with a different number in nearly every field so that two swapped
// fields show up. Scaling depends on the function: the legacy table sends -7 as it is, the wide
// one sends -7000 in 64 bits.
TEST_F(LeadscrewEncoders, RequestsMatchTheirLayouts) {
    const int32_t pulses[2] = {-7, 9};
    // Both values are exact in f32, so narrowing them loses nothing and the byte comparison can be
    // strict.
    const double units[2] = {0.25, -1.5};
    const double grid[2] = {1.25, -2.5};
    const Grid2dConfig g{{1, 2}, {10, 30}, {0.5, 1.5}, {100, 200}};
    const Grid2dAngle a{{3, 4}, 12.5, {0.5, 1.5}, {2.5, 3.5}};
    // A header of 16 bytes and 128 slots of 8 make 1040. Only two values are given, yet the
    // request keeps all its slots; 128 and 129 are the first and last index, both included.
    Packet block891(1040, 891);
    block891.u16(6, 5).u32(8, 128).u32(12, 129).f64(16, 1.25).f64(24, -2.5);
    // The larger form holds 490 slots: 16 + 490 * 8 = 3936. That is why the limit test below
    // refuses 491.
    Packet block933(3936, 933);
    block933.u16(6, 7).u32(8, 0).u32(12, 1).f64(16, 1.25).f64(24, -2.5);
    // clang-format off
    const std::vector<Case> cases = {
        {"legacy table as given",
         [&](CardContext* c) { return Comp_SetLeadscrewConfigLegacy(c, 194, 3, 2, 100, -200, pulses); },
         Packet(32, 194).u16(12, 3).u16(14, 2).i32(16, 100).i32(20, -200).i32(24, -7).i32(28, 9)},
        {"wide table in 64-bit thousandths",
         [&](CardContext* c) { return Comp_SetLeadscrewConfig(c, 195, 3, 2, 3000000, -1, pulses); },
         Packet(48, 195).u16(12, 3).u16(14, 2).i64(16, 3000000000LL).i64(24, -1000).i64(32, -7000).i64(40, 9000)},
        {"unit table narrowed to f32",
         [&](CardContext* c) { return Comp_SetLeadscrewConfigUnit(c, 457, 4, 2, 1.5, 2.5, units); },
         Packet(36, 457).u16(6, 4).u16(8, 2).f64(12, 1.5).f64(20, 2.5).f32(28, 0.25f).f32(32, -1.5f)},
        {"grid header", [&](CardContext* c) { return Comp_Set2dConfig(c, 5, g); },
         Packet(48, 890).u16(6, 5).u16(8, 1).u16(10, 2).u16(12, 10).u16(14, 30).f64(16, 0.5).f64(24, 1.5)
             .f64(32, 100).f64(40, 200)},
        {"grid header by table index", [&](CardContext* c) { return Comp_Set2dConfigEx(c, 7, 5, g); },
         Packet(52, 932).u16(6, 7).u16(8, 5).u16(10, 1).u16(12, 2).u16(14, 10).u16(16, 30).f64(20, 0.5)
             .f64(28, 1.5).f64(36, 100).f64(44, 200)},
        {"grid angle", [&](CardContext* c) { return Comp_Set2dAngle(c, 5, a); },
         Packet(52, 894).u16(6, 5).u16(8, 3).u16(10, 4).f64(12, 12.5).f64(20, 0.5).f64(28, 1.5).f64(36, 2.5)
             .f64(44, 3.5)},
        {"grid angle by table index", [&](CardContext* c) { return Comp_Set2dAngleEx(c, 7, 5, a); },
         Packet(56, 936).u16(6, 7).u16(8, 5).u16(10, 3).u16(12, 4).f64(16, 12.5).f64(24, 0.5).f64(32, 1.5)
             .f64(40, 2.5).f64(48, 3.5)},
        {"grid enable", [](CardContext* c) { return Comp_SetLeadscrew2dEnable(c, 5, 1, 1); },
         Packet(12, 896).u16(6, 5).u16(8, 1).u16(10, 1)},
        {"grid enable by table index", [](CardContext* c) { return Comp_Set2dEnableEx(c, 7, 2, 1); },
         Packet(12, 938).u16(6, 7).u16(8, 2).u16(10, 1)},
        {"grid block keeps its full length",
         [&](CardContext* c) { return Comp_Set2dTableBlock(c, 5, 2, 128, 129, grid); }, block891},
        {"grid block over the 4 KB exchange",
         [&](CardContext* c) { return Comp_Set2dTableBlockEx(c, 7, 2, 0, 1, grid); }, block933},
        {"count-error action", [](CardContext* c) { return Axis_SetCountErrorActionConfig(c, 1, 2); },
         Packet(8, 263).u8(6, 1).u8(7, 2)},
    };
    // clang-format on
    run_cases(cases);
}

// Pairs the largest accepted count with the first refused one for the leadscrew tables. 152 wide
// entries make 32 + 152 * 8 = 1248 bytes and 306 unit entries 28 + 306 * 4 = 1252; one more of
// either would need 1256. The legacy table stops at 256 entries, only 1048 bytes, so its limit is
// not that length.
TEST_F(LeadscrewEncoders, LimitsAreRefusedBeforeSending) {
    // Longer than the largest count tried, 307, so a call that missed its limit would still read
    // inside the arrays.
    std::vector<int32_t> pulses(400, 1);
    std::vector<double> units(400, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Limit {
        std::string name;
        std::function<uint16_t(CardContext*)> call;
        uint16_t expected;
    };
    // The limit follows the function and not the command id: 194 takes 256 entries through the
    // legacy call but 152 through the wide one. In the grid cases the index range agrees with the
    // count, which leaves the count as the only thing to refuse. The 491 case passes a null table,
    // so the count has to be checked before the values are touched.
    const std::vector<Limit> cases = {
        {"wide 152", [&](CardContext* c) { return Comp_SetLeadscrewConfig(c, 194, 0, 152, 0, 0, pulses.data()); }, 0},
        {"wide 153", [&](CardContext* c) { return Comp_SetLeadscrewConfig(c, 194, 0, 153, 0, 0, pulses.data()); },
         kBadArg},
        {"unit 306", [&](CardContext* c) { return Comp_SetLeadscrewConfigUnit(c, 457, 0, 306, 0, 0, units.data()); },
         0},
        {"unit 307", [&](CardContext* c) { return Comp_SetLeadscrewConfigUnit(c, 457, 0, 307, 0, 0, units.data()); },
         kBadArg},
        {"legacy 256",
         [&](CardContext* c) { return Comp_SetLeadscrewConfigLegacy(c, 194, 0, 256, 0, 0, pulses.data()); }, 0},
        {"legacy 257",
         [&](CardContext* c) { return Comp_SetLeadscrewConfigLegacy(c, 194, 0, 257, 0, 0, pulses.data()); }, kBadArg},
        {"unit NaN start",
         [&](CardContext* c) { return Comp_SetLeadscrewConfigUnit(c, 457, 0, 1, nan, 0, units.data()); }, kBadArg},
        {"grid block of 129", [&](CardContext* c) { return Comp_Set2dTableBlock(c, 0, 129, 0, 128, units.data()); },
         kBadArg},
        {"grid block of 491", [&](CardContext* c) { return Comp_Set2dTableBlockEx(c, 0, 491, 0, 490, nullptr); },
         kBadArg},
    };
    for (const Limit& l : cases) {
        SCOPED_TRACE(l.name);
        firmware().clear_requests();
        EXPECT_EQ(l.call(card()), l.expected);
        // The expected status also fixes the traffic: one request for an accepted call, none for a
        // refused one.
        EXPECT_EQ(requests().size(), l.expected == 0 ? 1u : 0u);
    }
    // Set only after the loop, because the cases hold the vector by reference and the 306 entry
    // case needs finite values. Index 3 lies within the ten values passed below, and the writer
    // has to find it before its first block leaves.
    units[3] = std::numeric_limits<double>::infinity();
    firmware().clear_requests();
    EXPECT_EQ(Comp_WriteLeadscrewTablePositive(card(), 0, 10, 0, 0, units.data()), kBadArg);
    EXPECT_TRUE(requests().empty());
}

// The writer cuts a table into blocks of 128, and the length of a request shows how many values it
// carries: 36 + 4 * count. So 128 values give 548 bytes, one gives 40 and 44 give 212. An empty
// table succeeds without any request.
TEST_F(LeadscrewEncoders, BlockWriterSendsFullBlocksThenTheRest) {
    struct Shape {
        uint16_t n;
        std::vector<uint16_t> lengths;
    };
    const std::vector<Shape> shapes = {
        {0, {}}, {128, {548}}, {129, {548, 40}}, {256, {548, 548}}, {300, {548, 548, 212}},
    };
    std::vector<double> values(300);
    // Every value is different and exact in f32, so a block filled from the wrong place in the
    // table cannot pass.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) + 0.5;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.n);
        firmware().clear_requests();
        ASSERT_EQ(Comp_WriteLeadscrewTableNegative(card(), 6, s.n, 1.5, 2.5, values.data()), 0);
        const auto reqs = requests();
        // Must stop the test on a mismatch, since the expected lengths are indexed by request
        // below.
        ASSERT_EQ(reqs.size(), s.lengths.size());
        for (size_t b = 0; b < reqs.size(); ++b) {
            const Bytes& r = reqs[b].bytes;
            ASSERT_EQ(r.size(), s.lengths[b]);
            EXPECT_EQ(mh::test::command_of(r), 918);
            EXPECT_EQ(mh::test::le16(r, 6), 6);
            EXPECT_EQ(mh::test::le16(r, 8), s.n);
            EXPECT_EQ(mh::test::le16(r, 10), b);
            const uint16_t c = mh::test::le16(r, 12);
            // For 300 values block 2 has min(128, 300 - 256) = 44. The size check above keeps the
            // subtraction from going below zero, because no block starts at or past the end of the
            // table.
            EXPECT_EQ(c, std::min<uint32_t>(128, s.n - 128 * b));
            float last = 0;
            // Checks the last value of the block, where a wrong count or offset shows. Values
            // start at 32, so with 44 of them the last is at 32 + 4 * 43 = 204. The bytes are
            // copied out because the buffer holds no float object to read directly.
            std::memcpy(&last, r.data() + 32 + 4 * (c - 1), 4);
            // In the last block of 300 values this is index 256 + 43 = 299, so 299.5.
            EXPECT_EQ(last, static_cast<float>(values[128 * b + c - 1]));
        }
    }
    // A failing block ends the transfer with its status.
    firmware().clear_requests();
    // One-shot answers are used up in order: the first block succeeds and the second fails with 3.
    // The table needs three blocks, so two requests prove that the third was not sent.
    firmware().script_once(917, CardAnswer{0, {}});
    firmware().script_once(917, CardAnswer{3, {}});
    EXPECT_EQ(Comp_WriteLeadscrewTablePositive(card(), 0, 300, 0, 0, values.data()), 3);
    EXPECT_EQ(requests().size(), 2u);
}

// The reader learns the total from the first reply and asks for blocks until it has them all: 128
// + 128 + 44 = 300 values in three requests.
TEST_F(LeadscrewEncoders, BlockReaderPlacesEachBlock) {
    // Longer than the 300 values read and filled with -1, so a write past the end shows at index
    // 300.
    std::vector<double> out(400, -1);
    uint16_t n = 0;
    double start = 0, len = 0;
    std::vector<float> full(128), rest(44);
    // Blocks 0 and 1 carry the same values, so out[128] is 0 only if the second block was placed
    // behind the first, and out[256] is 1000 only if the third follows both.
    for (size_t i = 0; i < 128; ++i) full[i] = static_cast<float>(i);
    for (size_t i = 0; i < 44; ++i) rest[i] = static_cast<float>(1000 + i);
    firmware().script_once(919, CardAnswer{0, block_reply(300, 0, full)});
    firmware().script_once(919, CardAnswer{0, block_reply(300, 1, full)});
    firmware().script_once(919, CardAnswer{0, block_reply(300, 2, rest)});
    ASSERT_EQ(Comp_ReadLeadscrewTablePositive(card(), 4, &n, &start, &len, out.data()), 0);
    const auto reqs = requests();
    ASSERT_EQ(reqs.size(), 3u);
    for (size_t b = 0; b < 3; ++b) EXPECT_EQ(reqs[b].bytes, Bytes(Packet(10, 919).u16(6, 4).u16(8, b)));
    EXPECT_EQ(n, 300);
    EXPECT_EQ(start, 1.5);
    EXPECT_EQ(len, 2.5);
    EXPECT_EQ(out[127], 127);
    EXPECT_EQ(out[128], 0);
    EXPECT_EQ(out[256], 1000);
    EXPECT_EQ(out[299], 1043);
    EXPECT_EQ(out[300], -1);

    firmware().clear_requests();
    // A total of zero still costs one request, because the reader cannot know the total before the
    // first reply.
    firmware().script_once(920, CardAnswer{0, block_reply(0, 0, {})});
    ASSERT_EQ(Comp_ReadLeadscrewTableNegative(card(), 4, &n, &start, &len, out.data()), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(requests().size(), 1u);
}

// The first block is good in each case and the second is faulty, so the reader already holds 128
// values when it meets the fault. It must give up without handing over any of them.
TEST_F(LeadscrewEncoders, MisbehavingBlockRepliesEndTheRead) {
    const std::vector<float> full(128, 5.0f);
    // Three values in block 1 where only two are left of the total.
    const Bytes claims_more = block_reply(130, 1, {7.0f, 7.0f, 7.0f});
    Bytes short_reply = block_reply(200, 1, std::vector<float>(72, 7.0f));
    // Block 1 of 200 has 200 - 128 = 72 values left, which is what the reply claims. Cutting four
    // bytes leaves 71 of them.
    short_reply.resize(short_reply.size() - 4);
    // The total of 400 leaves 272 values, so 129 do not exceed it; they exceed only the 128 slots
    // of a block.
    Bytes over_slots = block_reply(400, 1, std::vector<float>(129, 7.0f));
    struct Fault {
        std::string name;
        Bytes second;
    };
    const std::vector<Fault> faults = {
        {"more than the total leaves", claims_more},
        {"more than the reply carries", short_reply},
        {"more than its slots", over_slots},
        {"a changed total", block_reply(250, 1, std::vector<float>(100, 7.0f))},
        {"a block out of order", block_reply(200, 2, std::vector<float>(72, 7.0f))},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::vector<double> out(600, -1);
        uint16_t n = 0;
        double start = 0, len = 0;
        // The first reply must give the same total as the second, or the case would end on a
        // changed total and not on its own fault. The choice goes by name, so renaming one of
        // these two cases means changing it here as well.
        const uint16_t total = static_cast<uint16_t>(f.name == "more than its slots"          ? 400
                                                     : f.name == "more than the total leaves" ? 130
                                                                                              : 200);
        firmware().script_once(919, CardAnswer{0, block_reply(total, 0, full)});
        firmware().script_once(919, CardAnswer{0, f.second});
        // Values the replies do not contain, so both a copied header and a reset to zero would be
        // noticed.
        n = 77;
        start = len = -3.0;
        EXPECT_EQ(Comp_ReadLeadscrewTablePositive(card(), 0, &n, &start, &len, out.data()), kBadReply);
        // Nothing is written, not even the block read before the faulty one.
        EXPECT_EQ(n, 77);
        EXPECT_EQ(start, -3.0);
        EXPECT_EQ(len, -3.0);
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], -1) << i;
    }
}

TEST_F(LeadscrewEncoders, RepliesAreUnpacked) {
    double first = 0, second = 0;
    // Distances arrive as 32-bit thousandths after eight bytes the test leaves at zero: 1234
    // becomes 1.234 and -1 becomes -0.001. Neither result is exact in binary, hence the comparison
    // with a small tolerance.
    firmware().script(558, CardAnswer{0, Data().zeros(8).i32(1234).i32(-1)});
    ASSERT_EQ(Motion_GetDistanceToStart(card(), 2, 77, &first, &second), 0);
    EXPECT_DOUBLE_EQ(first, 1.234);
    EXPECT_DOUBLE_EQ(second, -0.001);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(28, 558).u8(12, 2).i32(16, 77)));

    uint16_t result = 0;
    int32_t a = 0, b = 0;
    // The two counts are handed over as they come, sign included and without the scaling used for
    // distances.
    firmware().script(258, CardAnswer{0, Data().zeros(2).u16(1).i32(-5).i32(6)});
    ASSERT_EQ(Axis_CheckPulseEncoderCountError(card(), 3, &result, &a, &b), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(24, 258).u16(12, 3)));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(a, -5);
    EXPECT_EQ(b, 6);

    Grid2dConfig g{};
    uint16_t axis = 0;
    // The reply to the form by table index starts with the axis, 9. Five words fill offsets 12 to
    // 21, and the two zero bytes bring the first double to 24.
    firmware().script(
        934, CardAnswer{0, Data().u16(9).u16(1).u16(2).u16(10).u16(30).zeros(2).f64(0.5).f64(1.5).f64(100).f64(200)});
    ASSERT_EQ(Comp_Get2dConfigEx(card(), 7, &axis, &g), 0);
    EXPECT_EQ(axis, 9);
    EXPECT_EQ(g.ref_axis[1], 2);
    EXPECT_EQ(g.count[0], 10);
    EXPECT_EQ(g.count[1], 30);
    EXPECT_EQ(g.first[1], 1.5);
    EXPECT_EQ(g.second[1], 200);

    Grid2dAngle an{};
    firmware().script(895, CardAnswer{0, Data().u16(3).u16(4).f64(12.5).f64(0.5).f64(1.5).f64(2.5).f64(3.5)});
    ASSERT_EQ(Comp_Get2dAngle(card(), 5, &an), 0);
    EXPECT_EQ(an.ref_axis[0], 3);
    EXPECT_EQ(an.angle, 12.5);
    EXPECT_EQ(an.second[1], 3.5);

    // A pulse table read copies the values the card counts; a reply that stops before them gives
    // 18 and writes nothing.
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    std::vector<int32_t> table(400, -1);
    // Claims 300 values but carries two. The outputs are checked for their old values because the
    // count, start and length could be read from this reply and still must not be stored.
    firmware().script_once(455, CardAnswer{0, Data().zeros(2).u16(300).i32(10).i32(20).i32(1).i32(2)});
    EXPECT_EQ(Comp_GetLeadscrewConfig(card(), 455, 1, &n, &start, &len, table.data()), 18);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(table[0], -1);
    firmware().script_once(455, CardAnswer{0, Data().zeros(2).u16(2).i32(10).i32(20).i32(1).i32(2)});
    ASSERT_EQ(Comp_GetLeadscrewConfig(card(), 455, 1, &n, &start, &len, table.data()), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(len, 20);
    EXPECT_EQ(table[1], 2);
    EXPECT_EQ(table[2], -1);

    // The unit form: n at 14, f64 start and length at 16 and 24, f32 values from 32, widened.
    double ustart = 0, ulen = 0;
    std::vector<double> units(8, 9.0);
    // The first word is a filler that must not be taken for the count. Four values follow a count
    // of 3, so the fourth, 7.0, must stay out and units[3] keeps its 9.0. 3e9 lies beyond the
    // 32-bit signed range, so a detour through an integer would show.
    firmware().script(
        459, CardAnswer{0, Data().u16(0x5A5A).u16(3).f64(-12.5).f64(0.25).f32(-0.125f).f32(1.5f).f32(3e9f).f32(7.0f)});
    ASSERT_EQ(Comp_GetLeadscrewConfigUnit(card(), 459, 4, &n, &ustart, &ulen, units.data()), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 459).u16(6, 4)));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ustart, -12.5);
    EXPECT_EQ(ulen, 0.25);
    EXPECT_EQ(units[0], -0.125);
    EXPECT_EQ(units[2], static_cast<double>(3e9f));
    EXPECT_EQ(units[3], 9.0);

    // The older set's index value: the card's thousandths divided by 1000 in integers, toward zero.
    struct IndexCase {
        int32_t wire;
        int32_t value;
    };
    for (const IndexCase& k :
         {IndexCase{2999, 2}, IndexCase{-2999, -2}, IndexCase{INT32_MIN, -2147483}, IndexCase{999, 0}}) {
        // The value is the second word of the payload; the first is a pattern that would give a
        // clearly wrong result if it were read instead.
        firmware().script_once(188, CardAnswer{0, Data().u32(0xA5A5A5A5).i32(k.wire)});
        // Starts away from zero, so the 999 case, whose result is 0, proves that the value was
        // really written.
        int32_t v = 77;
        ASSERT_EQ(Axis_GetLscIndexValue(card(), 6, 9, &v), 0);
        EXPECT_EQ(v, k.value) << k.wire;
        EXPECT_EQ(last_request().bytes, Bytes(Packet(20, 188).u8(12, 6).i32(16, 9)));
    }
}

// The calibration read takes the values its count reaches: settle time (1), enable (2), the band
// over words 2 and 3 (4); a count above four gives 2 and leaves the caller's value as it was.
TEST_F(LeadscrewEncoders, CalibrationReadTakesWhatItsCountReaches) {
    // An empty optional means the field must be empty after the read, not unchanged: each call
    // starts with all three fields filled, so the reader has to clear what the count does not
    // reach.
    struct CountCase {
        uint32_t count;
        std::optional<uint16_t> settle;
        std::optional<uint16_t> enable;
        std::optional<double> band;
    };
    // The words are sent whatever the count says, so the count alone decides what is taken. Settle
    // time and enable keep the low 16 bits of their words: 0x7FFF0096 gives 0x0096 = 150 and -1
    // gives 0xFFFF. A count of 3 reaches half of the band's double, which leaves the band empty.
    const auto reply = [](uint32_t count) { return Data().u32(count).i32(0x7FFF0096).i32(-1).f64(-0.03125); };
    for (const CountCase& k : {CountCase{0, {}, {}, {}}, CountCase{1, 150, {}, {}}, CountCase{2, 150, 0xFFFF, {}},
                               CountCase{3, 150, 0xFFFF, {}}, CountCase{4, 150, 0xFFFF, -0.03125}}) {
        SCOPED_TRACE(k.count);
        firmware().script_once(635, CardAnswer{0, reply(k.count)});
        PosCalibrate v{9, 9, 9.0};
        ASSERT_EQ(Comp_GetPosCalibrate(card(), 0x0102, &v), 0);
        EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 635).i32(8, 0x0102)));
        EXPECT_EQ(v.settle_time, k.settle);
        EXPECT_EQ(v.enable, k.enable);
        EXPECT_EQ(v.err_band, k.band);
    }
    // The extra word makes the payload as long as its count of five claims, so the refusal comes
    // from the count and not from a short reply.
    firmware().script_once(635, CardAnswer{0, reply(5).i32(0)});
    PosCalibrate kept{9, 9, 9.0};
    EXPECT_EQ(Comp_GetPosCalibrate(card(), 1, &kept), kBadArg);
    EXPECT_EQ(kept.settle_time, uint16_t{9});
    EXPECT_EQ(kept.err_band, 9.0);

    // The table-store enable: two words at most, a word the count leaves out reads 0.
    firmware().script_once(633, CardAnswer{0, Data().u32(1).i32(0x00020001).i32(77)});
    LeadscrewDatasheetEnable e{9, 9};
    ASSERT_EQ(Comp_GetLeadscrewDatasheetEnable(card(), 4, &e), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 633).i32(8, 4)));
    EXPECT_EQ(e.enable, 1);
    EXPECT_EQ(e.point_num, 0);
    // All three words are present, but the structure takes two, so the read is refused and the
    // earlier 9 stays.
    firmware().script_once(633, CardAnswer{0, Data().u32(3).i32(1).i32(2).i32(3)});
    LeadscrewDatasheetEnable same{9, 9};
    EXPECT_EQ(Comp_GetLeadscrewDatasheetEnable(card(), 4, &same), kBadArg);
    EXPECT_EQ(same.enable, 9);
}

// The number of values asked and the inclusive index range go together: 100 to 149 is 50 values.
// The reply is bare doubles with no count of its own, so its length is the only sign of a missing
// value.
TEST_F(LeadscrewEncoders, GridBlockReadNeedsEveryValueAsked) {
    std::vector<double> out(60, -1);
    Data full;
    for (int i = 0; i < 50; ++i) full.f64(i * 0.5);
    firmware().script_once(893, CardAnswer{0, full});
    ASSERT_EQ(Comp_Get2dTableBlock(card(), 2, 50, 100, 149, out.data()), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 893).u16(6, 2).u32(8, 100).u32(12, 149)));
    EXPECT_EQ(out[49], 24.5);
    EXPECT_EQ(out[50], -1);

    std::vector<double> fresh(60, -1);
    Data short_block;
    // One value short of the 50 asked. The 49 that did arrive must not be stored either, which a
    // new array filled with -1 makes visible.
    for (int i = 0; i < 49; ++i) short_block.f64(1);
    firmware().script_once(935, CardAnswer{0, short_block});
    EXPECT_EQ(Comp_Get2dTableBlockEx(card(), 2, 50, 0, 49, fresh.data()), kBadReply);
    EXPECT_EQ(fresh[0], -1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
