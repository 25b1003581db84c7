// The multi-coordinate arc, the smoothed contour in chunks, the chunk plans of the compare-FIFO
// segments and the cam table, and the small settings of the AD monitor, the compare FIFO and the
// interrupt modes, against the simulated card: exact request bytes, chunk numbering, replies and
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "card_access/chunked.h"
#include "card_commands/analog_io.h"
#include "card_commands/compare_fifo.h"
#include "card_commands/conti_segments.h"
#include "card_commands/io_extended.h"
#include "card_commands/smooth_contour.h"
#include "card_commands/tables.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::sim::CardAnswer;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::at;

// Runs the geometry and settings encoders against a simulated PCI card and checks the raw packets
// it received. The card answers status 0 to the commands listed in SetUp, so a non-zero return
// comes from an encoder's own checks or from an answer the test scripted itself. Offsets count
// from the start of the packet: a u16 length, a u16 command, then the fields from byte 6, all
// little-endian.
class GeometryChunks : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        mh::sim::SimPciCardConfig config;
        config.window_size = 0x4000;
        plug(config);
        // These answers stand for repeated exchanges, which the chunked calls need. Commands 495,
        // 564, 579 and 580 are scripted in the tests that use them.
        for (uint16_t id : {197, 214, 386, 493, 563, 577}) firmware().script(id, CardAnswer{0, {}});
    }
    // Picks out one command's packets in sending order, as copies, so that a chunked call can be
    // checked chunk by chunk. Packets from before the call under test are included unless
    // clear_requests ran first.
    std::vector<Bytes> sent(uint16_t id) {
        std::vector<Bytes> out;
        for (const auto& r : requests())
            if (r.command == id) out.push_back(r.bytes);
        return out;
    }
};

TEST_F(GeometryChunks, MulticoordinateArc) {
    // 0xF2 is 242, which fits an unsigned byte but not a signed one, so the upper half of the axis
    // range is covered too.
    const uint16_t axes[] = {0xF2, 3};
    const double target[] = {10.5, -2.25};
    // An axis beyond the byte it travels in would drive another axis: refused, nothing sent.
    const uint16_t wide[] = {0x102, 3};
    firmware().clear_requests();
    // Cut to a byte, 0x102 would become axis 2. Status 2 is the encoders' refusal of an argument,
    // given before any exchange.
    EXPECT_EQ(Motion_MoveArcMulticoor(card(), 1, 2, wide, target, target, 1, 7.5, 2, 1, 0, 4), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(Motion_MoveArcMulticoor(card(), 1, 2, axes, target, target, 1, 7.5, 2, 1, 0, 4), 0);
    const Bytes b = last_request().bytes;
    // 48 header bytes plus four doubles: two axes with one value each from two position arrays, 48
    // + 4 * 8 = 80.
    ASSERT_EQ(b.size(), 80u);
    EXPECT_EQ(at<uint16_t>(b, 0), 80);
    EXPECT_EQ(at<uint16_t>(b, 2), 197);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], 2);
    EXPECT_EQ(b[8], 0xF2);
    EXPECT_EQ(b[9], 3);
    EXPECT_EQ(at<int32_t>(b, 24), 0);
    EXPECT_EQ(b[28], 2);
    EXPECT_EQ(b[29], 1);
    EXPECT_EQ(b[30], 1);
    // No scalar argument of this call is 3, so the encoder fills this byte itself.
    EXPECT_EQ(b[31], 3);
    EXPECT_EQ(at<double>(b, 32), 7.5);
    EXPECT_EQ(at<int32_t>(b, 40), 0);
    EXPECT_EQ(at<int32_t>(b, 44), 4);
    // The values go array by array, not axis by axis: both of the first array from byte 48, both
    // of the second from byte 64.
    const double values[] = {10.5, -2.25, 10.5, -2.25};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(at<double>(b, 48 + 8 * i), values[i]) << i;

    firmware().clear_requests();
    // Axis numbers start at byte 8 and the next field at byte 24, so 16 fit and a 17th would run
    // into that field. The arrays really hold 17 entries, so the count is the only thing wrong
    // with the call.
    const uint16_t many[17] = {};
    const double pos[17] = {};
    EXPECT_EQ(Motion_MoveArcMulticoor(card(), 1, 17, many, pos, pos, 0, 1.0, 1, 0, 0, 0), 2);
    // NAN takes the place of the 7.5 above; a value that is not finite is refused like a bad
    // count.
    EXPECT_EQ(Motion_MoveArcMulticoor(card(), 1, 2, axes, target, target, 0, NAN, 2, 0, 0, 0), 2);
    EXPECT_TRUE(requests().empty());
}

TEST_F(GeometryChunks, ContourGoesInChunksOfThirtyAndMarksTheLast) {
    struct Case {
        uint32_t total;
        std::vector<uint8_t> flags;
        std::vector<int32_t> counts;
    };
    // 65 points make 30 + 30 + 5. Exactly 30 make a single chunk that already carries the 0xFF
    // mark, with no empty chunk after it.
    const Case cases[] = {{30, {0xFF}, {30}}, {31, {0, 0xFF}, {30, 1}}, {65, {0, 0, 0xFF}, {30, 30, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Each value names its own origin: 1000 * array + index, so 3030 can only be point 30 of
        // the fourth array. A swapped array or a shifted start shows up at once.
        std::vector<double> v[4];
        for (size_t j = 0; j < 4; ++j)
            for (uint32_t i = 0; i < c.total; ++i) v[j].push_back(1000.0 * j + i);
        // ContourPoints is built from bare pointers, so the vectors in v must outlive the call.
        const ContourPoints points{{v[0].data(), v[1].data(), v[2].data(), v[3].data()}};
        const uint16_t axes[] = {4, 5, 6};
        firmware().clear_requests();
        ASSERT_EQ(Conti_SmoothContourChunk(card(), 2, 3, axes, 9, 0.5, c.total, points, 1.25, 2.5), 0);
        const auto chunks = sent(214);
        ASSERT_EQ(chunks.size(), c.flags.size());
        // Index of the chunk's first point within the whole contour, moved on by each chunk's
        // count.
        uint32_t first = 0;
        for (size_t k = 0; k < chunks.size(); ++k) {
            const Bytes& b = chunks[k];
            // The packet is only as long as its points need: 64 + 32 * 30 = 1024 bytes when full,
            // 224 for the last 5 of 65.
            EXPECT_EQ(b.size(), 64u + 32u * c.counts[k]);
            EXPECT_EQ(b[6], c.flags[k]);
            EXPECT_EQ(b[7], 2);
            EXPECT_EQ(b[8], 3);
            EXPECT_EQ(b[11], 6);
            EXPECT_EQ(at<int32_t>(b, 24), 9);
            EXPECT_EQ(b[28], 3);
            // Every chunk repeats the total of the whole contour; the chunk's own count follows at
            // byte 36.
            EXPECT_EQ(at<int32_t>(b, 32), static_cast<int32_t>(c.total));
            EXPECT_EQ(at<int32_t>(b, 36), c.counts[k]);
            EXPECT_EQ(at<double>(b, 40), 1.25);
            EXPECT_EQ(at<double>(b, 48), 2.5);
            // The 0.5 is passed before 1.25 and 2.5 but travels after them.
            EXPECT_EQ(at<double>(b, 56), 0.5);
            // Point i's four values in array order.
            EXPECT_EQ(at<double>(b, 64), first);
            // A point takes 32 bytes, four doubles side by side, so byte 88 is the first point's
            // value from the fourth array.
            EXPECT_EQ(at<double>(b, 64 + 24), 3000.0 + first);
            // The second chunk of 31 points holds one point and ends at byte 96, where a second
            // point would begin.
            if (c.counts[k] > 1) {
                EXPECT_EQ(at<double>(b, 64 + 32), first + 1.0);
            }
            first += static_cast<uint32_t>(c.counts[k]);
        }
    }
}

TEST_F(GeometryChunks, ContourRefusalsAndFirstFailure) {
    const double v[2] = {1, 2};
    const double bad[2] = {1, NAN};
    const ContourPoints good{{v, v, v, v}};
    const uint16_t axes[16] = {};
    // Contour axes start at byte 9, so 15 fit before the field at byte 24 and 16 are refused.
    EXPECT_EQ(Conti_SmoothContourChunk(card(), 0, 16, axes, 0, 0, 2, good, 0, 0), 2);
    EXPECT_EQ(Conti_SmoothContourChunk(card(), 0, 2, axes, 0, 0, 2, ContourPoints{{v, v, nullptr, v}}, 0, 0), 2);
    // The NAN sits in the second point of one array, so each point has to be checked, not just the
    // first. With everything checked before sending, a bad point late in the contour cannot leave
    // a half-sent one on the card.
    EXPECT_EQ(Conti_SmoothContourChunk(card(), 0, 2, axes, 0, 0, 2, ContourPoints{{v, bad, v, v}}, 0, 0), 2);
    EXPECT_EQ(Conti_SmoothContourChunk(card(), 0, 2, axes, 0, INFINITY, 2, good, 0, 0), 2);
    EXPECT_TRUE(requests().empty());
    // The first chunk fails: nothing more is sent.
    std::vector<double> many(40, 1.0);
    // 40 points need two chunks. Only the first gets status 7; the standing answer from SetUp
    // would accept a second one, so a run that carried on would show up as a second packet.
    firmware().script_once(214, CardAnswer{7, {}});
    const ContourPoints points{{many.data(), many.data(), many.data(), many.data()}};
    EXPECT_EQ(Conti_SmoothContourChunk(card(), 0, 2, axes, 0, 0, 40, points, 0, 0), 7);
    EXPECT_EQ(sent(214).size(), 1u);
}

// The two ways a chunked run ends: the compare-FIFO segments end with the first chunk below 100
// (possibly empty), the tables with the chunk that takes the last points.
TEST(ChunkPlan, NumbersCountsAndEnd) {
    struct Case {
        const char* name;
        size_t total;
        size_t per;
        // True ends the run at the first chunk that is not full, which may be empty; false ends it
        // at the chunk that takes the last item.
        bool end_below_full;
        std::vector<std::pair<uint16_t, size_t>> chunks;
    };
    // The end mark 0xFFFF replaces the running number of the last chunk. The two rules part on
    // exact multiples: 200 by 100 gives two full chunks and an empty marked one, while 60 by 30
    // marks the second full chunk.
    const Case cases[] = {
        {"fifo 250", 250, 100, true, {{0, 100}, {1, 100}, {0xFFFF, 50}}},
        {"fifo 200", 200, 100, true, {{0, 100}, {1, 100}, {0xFFFF, 0}}},
        {"fifo 0", 0, 100, true, {{0xFFFF, 0}}},
        {"cam 30", 30, 30, false, {{0xFFFF, 30}}},
        {"cam 31", 31, 30, false, {{0, 30}, {0xFFFF, 1}}},
        {"cam 70", 70, 30, false, {{0, 30}, {1, 30}, {0xFFFF, 10}}},
        {"cam 60", 60, 30, false, {{0, 30}, {0xFFFF, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<uint16_t, size_t>> got;
        // Where the next chunk has to start; it shows that the chunks follow each other without
        // gap or overlap.
        size_t next = 0;
        const mh::card::ChunkPlan plan{1, 0, c.total, c.per, c.end_below_full};
        ASSERT_EQ(mh::card::for_each_chunk(plan,
                                           [&](const mh::card::ChunkInfo& info) -> uint16_t {
                                               EXPECT_EQ(info.first_item, next);
                                               next += info.item_count;
                                               got.emplace_back(info.number, info.item_count);
                                               return 0;
                                           }),
                  0);
        EXPECT_EQ(got, c.chunks);
    }
    // A failing chunk ends the run; numbers that would reach the end mark are refused up front.
    int calls = 0;
    // This plan would take three chunks. The second callback returns 5, which must come back
    // unchanged with no third callback.
    const mh::card::ChunkPlan plan{1, 0, 250, 100, true};
    EXPECT_EQ(
        mh::card::for_each_chunk(plan, [&](const mh::card::ChunkInfo&) -> uint16_t { return ++calls == 2 ? 5 : 0; }),
        5);
    EXPECT_EQ(calls, 2);
    // 70000 chunks of one item would need running numbers past 65535, and 0xFFFF is the end mark.
    // The callback returns 0, so the 2 comes from the plan check.
    EXPECT_EQ(mh::card::for_each_chunk(mh::card::ChunkPlan{1, 0, 70000, 1, false},
                                       [](const mh::card::ChunkInfo&) -> uint16_t { return 0; }),
              2);
}

TEST_F(GeometryChunks, CamTableChunksOnTheWire) {
    std::vector<double> first(70), second(70);
    // Whole numbers this small are exact as floats, so narrowing the doubles for the wire does not
    // blur the comparison.
    for (size_t i = 0; i < 70; ++i) {
        first[i] = static_cast<double>(i);
        second[i] = 100.0 + static_cast<double>(i);
    }
    ASSERT_EQ(Cam_WriteTableChunk(card(), 5, 70, first.data(), second.data()), 0);
    const auto chunks = sent(386);
    ASSERT_EQ(chunks.size(), 3u);
    const uint16_t numbers[] = {0, 1, 0xFFFF};
    const uint8_t counts[] = {30, 30, 10};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Unlike the contour, each cam packet has full size whatever its count: 12 + 2 * 30 * 4 =
        // 252.
        EXPECT_EQ(chunks[k].size(), 252u);
        EXPECT_EQ(at<uint16_t>(chunks[k], 6), numbers[k]);
        EXPECT_EQ(at<uint16_t>(chunks[k], 8), 5);
        EXPECT_EQ(chunks[k][10], counts[k]);
        // The first array fills bytes 12 to 131 and the second starts at 132, even when a chunk is
        // partly filled. Chunk k starts with point 30 * k, so chunk 2 opens with 60 and 160.
        EXPECT_EQ(at<float>(chunks[k], 12), static_cast<float>(30 * k));
        EXPECT_EQ(at<float>(chunks[k], 132), static_cast<float>(100 + 30 * k));
    }
    // Padding past the last chunk's points is zero.
    EXPECT_EQ(at<float>(chunks[2], 12 + 4 * 10), 0.0f);
}

TEST_F(GeometryChunks, SmallSettingsCarryEachFieldInItsPlace) {
    ASSERT_EQ(Io_SetAdMonitorConfig(card(), 3, 4, 5, 6, 7.5, 8.25), 0);
    Bytes b = last_request().bytes;
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(at<uint16_t>(b, 2), 493);
    EXPECT_EQ(at<uint16_t>(b, 6), 3);
    EXPECT_EQ(at<uint16_t>(b, 8), 4);
    EXPECT_EQ(at<uint16_t>(b, 10), 5);
    EXPECT_EQ(at<uint16_t>(b, 12), 6);
    EXPECT_EQ(at<double>(b, 16), 7.5);
    EXPECT_EQ(at<double>(b, 24), 8.25);

    ASSERT_EQ(Compare_SetFifoConfigParams(card(), 2, 9, 1, 3, 0.125, 4.5), 0);
    b = last_request().bytes;
    // The doubles sit at 12 and 20 here, not on multiples of 8, so a naturally aligned struct
    // would not match this layout.
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(at<uint16_t>(b, 2), 577);
    EXPECT_EQ(at<uint16_t>(b, 6), 2);
    EXPECT_EQ(b[8], 9);
    EXPECT_EQ(b[9], 1);
    EXPECT_EQ(b[10], 3);
    EXPECT_EQ(at<double>(b, 12), 0.125);
    EXPECT_EQ(at<double>(b, 20), 4.5);

    ASSERT_EQ(Io_SetIntModeConfig(card(), 563, 31, 2, 0x304, 0x506, 7), 0);
    b = last_request().bytes;
    // The whole packet is compared: 563 is 0x0233 and travels as 0x33, 0x02, and 0x304 as 4, 3.
    // The last byte is padding.
    EXPECT_EQ(b, (Bytes{14, 0, 0x33, 0x02, 0, 0, 31, 2, 4, 3, 6, 5, 7, 0}));
    firmware().clear_requests();
    // 31 was accepted above, so 32 is the first value refused, for writing and for reading back
    // alike.
    EXPECT_EQ(Io_SetIntModeConfig(card(), 563, 32, 2, 0, 0, 0), 2);
    uint8_t a = 0, d = 0;
    uint16_t m = 0, n = 0;
    EXPECT_EQ(Io_GetIntModeConfig(card(), 564, 32, &a, &m, &n, &d), 2);
    EXPECT_TRUE(requests().empty());
    // Reply from byte 12: 13 u8, 14 u16, 16 u16, 18 u8.
    firmware().script_once(564, CardAnswer{0, {0, 9, 0x34, 0x12, 0x78, 0x56, 11, 0}});
    // The reply's first data byte is skipped: 9 comes from byte 13, and 0x34, 0x12 from byte 14
    // give 0x1234.
    ASSERT_EQ(Io_GetIntModeConfig(card(), 564, 4, &a, &m, &n, &d), 0);
    EXPECT_EQ(last_request().bytes, (Bytes{8, 0, 0x34, 0x02, 0, 0, 4, 0}));
    EXPECT_EQ(a, 9);
    EXPECT_EQ(m, 0x1234);
    EXPECT_EQ(n, 0x5678);
    EXPECT_EQ(d, 11);
}

TEST_F(GeometryChunks, AdMonitorResultCopiesWhatTheReplyCarries) {
    // ch, num, ADRet, then num f64 positions from byte 24.
    const auto reply = [](uint16_t ch, uint16_t num, size_t carried) {
        // Data starts at reply byte 12, so these 12 leading bytes put the positions at 24. The
        // carried amount is separate from num so that a reply can announce more than it holds.
        Bytes data(12 + 8 * carried, 0);
        std::memcpy(data.data(), &ch, 2);
        std::memcpy(data.data() + 2, &num, 2);
        const double ret = 1.5;
        std::memcpy(data.data() + 4, &ret, 8);
        for (size_t i = 0; i < carried; ++i) {
            const double p = static_cast<double>(i + 1);
            std::memcpy(data.data() + 12 + 8 * i, &p, 8);
        }
        return data;
    };
    // Position i is sent as i + 1, never negative, so a -1.0 left in the array marks an entry the
    // call did not write.
    std::vector<double> pos(200, -1.0);
    uint16_t ch = 0, num = 0;
    double ret = 0;
    firmware().script_once(495, CardAnswer{0, reply(2, 3, 3)});
    ASSERT_EQ(Io_GetAdMonitorResult(card(), 1, &ch, &ret, &num, pos.data(), 200), 0);
    EXPECT_EQ(ch, 2);
    EXPECT_EQ(num, 3);
    EXPECT_EQ(ret, 1.5);
    EXPECT_EQ(pos[2], 3.0);
    EXPECT_EQ(pos[3], -1.0);
    // Announcing more than it carries: 18, nothing copied.
    pos.assign(200, -1.0);
    firmware().script_once(495, CardAnswer{0, reply(2, 10, 3)});
    // Ten positions need 80 bytes and the reply brings 24. The length is checked before copying,
    // so not even the three that arrived are handed over.
    EXPECT_EQ(Io_GetAdMonitorResult(card(), 1, &ch, &ret, &num, pos.data(), 200), 18);
    EXPECT_EQ(pos[0], -1.0);
    // More than 153: the 153 a reply holds are copied, then 100.
    firmware().script_once(495, CardAnswer{0, reply(2, 200, 153)});
    // Status 100 still delivers data: the array is valid up to the limit and untouched beyond it.
    EXPECT_EQ(Io_GetAdMonitorResult(card(), 1, &ch, &ret, &num, pos.data(), 200), 100);
    EXPECT_EQ(pos[152], 153.0);
    EXPECT_EQ(pos[153], -1.0);
    // The caller's capacity bounds the copy too.
    pos.assign(200, -1.0);
    firmware().script_once(495, CardAnswer{0, reply(2, 3, 3)});
    // Three positions arrive and the caller has room for two: two are copied and 100 reports the
    // cut.
    EXPECT_EQ(Io_GetAdMonitorResult(card(), 1, &ch, &ret, &num, pos.data(), 2), 100);
    EXPECT_EQ(pos[1], 2.0);
    EXPECT_EQ(pos[2], -1.0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(GeometryChunks, CompareFifoSegmentsCarryTheirPositionsAfterTheTargets) {
    for (uint16_t id : {579, 580}) firmware().script(id, CardAnswer{0, {}});
    const uint16_t axes[] = {4, 5};
    const double target[] = {1.5, -2.0};
    const double middle[] = {0.5, 0.25};
    const double positions[] = {7.0, 8.0, 9.0};

    ASSERT_EQ(Conti_AddLineCmpFifo(card(), 2, -7, 1, 2, axes, target, 3, positions, 0xFFFF), 0);
    Bytes b = last_request().bytes;
    // Header, two target doubles, three compare positions: 40 + 16 + 24 = 80 bytes.
    ASSERT_EQ(b.size(), 40u + 16 + 24);
    EXPECT_EQ(at<uint16_t>(b, 2), 579);
    EXPECT_EQ(b[6], 2);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(b[8], 2);
    EXPECT_EQ(b[9], 4);
    EXPECT_EQ(b[10], 5);
    EXPECT_EQ(at<int32_t>(b, 28), -7);
    // The chunk number is the caller's own argument here, so the end mark is passed in and sent as
    // given.
    EXPECT_EQ(at<uint16_t>(b, 34), 0xFFFF);
    EXPECT_EQ(at<uint32_t>(b, 36), 3u);
    EXPECT_EQ(at<double>(b, 40), 1.5);
    EXPECT_EQ(at<double>(b, 48), -2.0);
    // The positions follow the last target, so their offset moves with the axis count: 40 + 2 * 8
    // = 56.
    EXPECT_EQ(at<double>(b, 56), 7.0);
    EXPECT_EQ(at<double>(b, 72), 9.0);

    ASSERT_EQ(Conti_AddArcCmpFifo(card(), 3, 2, axes, target, middle, 1, 6.5, 2, 0, 11, 4, 2, positions, 5), 0);
    b = last_request().bytes;
    // An arc carries a second point per axis, so 32 bytes of coordinates lie between the header
    // and the positions: 56 + 32 = 88 is the first position.
    ASSERT_EQ(b.size(), 56u + 32 + 16);
    EXPECT_EQ(at<uint16_t>(b, 2), 580);
    EXPECT_EQ(b[6], 3);
    EXPECT_EQ(b[7], 2);
    EXPECT_EQ(b[8], 4);
    EXPECT_EQ(at<int32_t>(b, 24), 11);
    EXPECT_EQ(b[28], 2);
    EXPECT_EQ(b[29], 1);
    EXPECT_EQ(b[30], 0);
    EXPECT_EQ(b[31], 3);
    EXPECT_EQ(at<double>(b, 32), 6.5);
    EXPECT_EQ(at<int32_t>(b, 44), 4);
    EXPECT_EQ(at<uint16_t>(b, 48), 5);
    EXPECT_EQ(at<uint32_t>(b, 52), 2u);
    EXPECT_EQ(at<double>(b, 56), 1.5);
    EXPECT_EQ(at<double>(b, 72), 0.5);
    EXPECT_EQ(at<double>(b, 80), 0.25);
    EXPECT_EQ(at<double>(b, 88), 7.0);
    EXPECT_EQ(at<double>(b, 96), 8.0);

    firmware().clear_requests();
    // One segment packet takes at most 100 positions. The array holds only three, so the count has
    // to be refused before the positions are read.
    EXPECT_EQ(Conti_AddLineCmpFifo(card(), 2, 0, 1, 2, axes, target, 101, positions, 0), 2);
    // The line form has no middle point; the arc form cannot do without one and refuses null.
    EXPECT_EQ(Conti_AddArcCmpFifo(card(), 3, 2, axes, target, nullptr, 1, 6.5, 2, 0, 0, 0, 1, positions, 0), 2);
    EXPECT_TRUE(requests().empty());
}
}  // namespace MH_TEST_UNIT
}  // namespace
