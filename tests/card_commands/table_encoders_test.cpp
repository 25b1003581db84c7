// Trajectory-table chunkers, the continuous read-back, the cam point packets and the gear, cam
// and synchronous-motion rows against the simulated card: chunk numbers, counts, lengths and
// headers per layout, PT deltas, the velocity limit, paged replies and misbehaving ones.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

#include "card_access/card_status.h"
#include "card_commands/conti_state.h"
#include "card_commands/fieldbus.h"
#include "card_commands/gear_cam.h"
#include "card_commands/rotary_sync.h"
#include "card_commands/tables.h"
#include "support/card_fixture.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::cardcmd;
using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::le16;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::at;

// Fixture that plugs a simulated PCI card and scripts an empty success answer for a set of command
// ids before a test body runs. A test then calls an encoder or reader through card(), and compares
// the recorded requests byte by byte or the outputs decoded from a scripted reply. Scripts and
// recorded requests live apart: clear_requests() empties the record while the standing answers
// stay, which is what lets one test loop over many cases. Status 0 is success; the tests expect 2
// for refused arguments and 18 for a reply that does not hold together.
class TableEncoders : public mh::test::SimCardTest {
protected:
    void SetUp() override {
        mh::sim::SimPciCardConfig config;
        // 2048 bytes leave room for the longest request built in these tests, the continuous chunk
        // of 1212 bytes.
        config.window_size = 0x800;
        plug(config);
        accept_all();
    }
    // Plugs a card again with another window size or CRC setting, for tests that need more than
    // the SetUp card. accept_all() has to follow the plug as it does in SetUp, so that the usual
    // ids are answered on this card too.
    void plug_window(uint32_t window, bool crc) {
        mh::sim::SimPciCardConfig config;
        config.window_size = window;
        config.crc_mode = crc;
        plug(config);
        accept_all();
    }
    // Gives the listed ids a standing answer of status 0 with no data. Other ids, such as 560, 673
    // or 541, need a script in the test that uses them; a setter whose id has none comes back with
    // 24 in the gear follow test.
    void accept_all() {
        for (uint16_t id : {120, 121, 124, 125, 126, 127, 385, 386, 559, 562, 672, 626, 695, 698})
            firmware().script(id, {});
    }
    // Picks the recorded requests of one command, in the order they were sent. The records are
    // copied, so a result stays usable after clear_requests(). Requests of earlier calls are
    // included unless the test cleared them first.
    std::vector<mh::sim::CardRequestRecord> of(uint16_t id) {
        std::vector<mh::sim::CardRequestRecord> out;
        for (const auto& r : requests())
            if (r.command == id) out.push_back(r);
        return out;
    }
};

// Integer test data: ramp(3, 10) is 1, 11, 21. The + 1 keeps the values non-zero for the steps
// used here, so a real point is never mistaken for zero padding; a step of -1 would give 0 at
// index 1.
std::vector<int32_t> ramp(size_t n, int32_t step) {
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(i) * step + 1;
    return v;
}
// Floating-point counterpart of ramp, starting at 0.5: dramp(3, 1.25) is 0.5, 1.75, 3.0. With the
// positive steps used here no value is 0.0, which keeps data and padding apart.
std::vector<double> dramp(size_t n, double step) {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i) * step + 0.5;
    return v;
}

// Expected chunk numbers and counts for n points in chunks of c.
struct Chunk {
    // Counts up from 0, except that the last chunk carries 0xFFFF in place of its number.
    uint16_t number;
    uint8_t count;
    // Index in the caller's arrays of this chunk's first point.
    size_t first;
};
// Model of the split, written independently of the encoders. For n = 51 and c = 50 it gives {0,
// 50, 0} and {0xFFFF, 1, 50}; for n = 1 it gives the single chunk {0xFFFF, 1, 0}. c must be at
// least 1, as a chunk size of 0 with points left would never end, and at most 255 to fit the count
// byte.
std::vector<Chunk> expected_chunks(size_t n, size_t c) {
    std::vector<Chunk> out;
    size_t first = 0;
    for (uint16_t number = 0;; ++number) {
        const size_t k = std::min(c, n - first);
        // Equality counts as the last chunk, so 100 points in chunks of 50 give numbers 0 and
        // 0xFFFF and no empty closing chunk.
        const bool last = first + k >= n;
        out.push_back({last ? uint16_t{0xFFFF} : number, static_cast<uint8_t>(k), first});
        if (last) return out;
        first += k;
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Every layout, for n in {1, C, C+1, 2C, 2C+1}: numbers, counts, fixed lengths, headers rebuilt
// per chunk (with the card in CRC mode) and every array at its offset; padding is zero.
TEST_F(TableEncoders, ChunkLoopEveryLayout) {
    // One row per wire form. The offsets pos, time and third count from the start of the request,
    // and length is the full request size, whatever number of points the chunk holds.
    struct Layout {
        const char* name;
        uint16_t id;
        uint16_t length;
        size_t c;
        bool unit;  // number at 6, axis 8, count 9
        // Kinds 4 and 5 are kinds 1 and 2 with f64 positions, so kind >= 3 tells that positions
        // take eight bytes. For the pt kinds the offset third stays 0 and is not read.
        int kind;   // 0 pos/time/f64, 1 pvts, 2 pt (absolute here: n points of a PTT, deltas tested apart), 3 wide
        uint16_t pos, time, third;
    };
    // The offsets follow from the slot count. In pvt5 the positions start at 8 and take 5 * 4
    // bytes, times start at 28, the f64 list at 48, and 48 + 5 * 8 gives 88. In pvtW positions
    // take 50 * 8 bytes, so times start at 412, the f64 list at 612, and the length is 1012. The
    // pvts rows end with two doubles only: 408 + 16 = 424.
    const Layout layouts[] = {
        {"pvt50", 125, 808, 50, false, 0, 8, 208, 408},  {"pvt5", 125, 88, 5, false, 0, 8, 28, 48},
        {"pts50", 126, 808, 50, false, 0, 8, 208, 408},  {"pts5", 126, 88, 5, false, 0, 8, 28, 48},
        {"pvts50", 127, 424, 50, false, 1, 8, 208, 408}, {"pvts10", 127, 104, 10, false, 1, 8, 48, 88},
        {"pvtU", 125, 812, 50, true, 0, 12, 212, 412},   {"pvtW", 125, 1012, 50, true, 3, 12, 412, 612},
        {"ptsU", 126, 812, 50, true, 0, 12, 212, 412},   {"ptsW", 126, 1012, 50, true, 3, 12, 412, 612},
        {"pvtsU", 127, 428, 50, true, 1, 12, 212, 412},  {"pvtsW", 127, 628, 50, true, 4, 12, 412, 612},
        {"pttU", 121, 412, 50, true, 2, 12, 212, 0},     {"pttW", 121, 612, 50, true, 5, 12, 412, 0},
    };
    plug_window(0x800, true);
    for (const Layout& l : layouts) {
        // The sizes sit on both sides of the chunk borders. With 50 slots they give 1, then 50,
        // then 50 + 1, then 50 + 50, then 50 + 50 + 1 points, so a full last chunk and a last
        // chunk of one point are both covered after zero, one and two full ones.
        for (size_t n : {size_t{1}, l.c, l.c + 1, 2 * l.c, 2 * l.c + 1}) {
            SCOPED_TRACE(std::string(l.name) + " n=" + std::to_string(n));
            // Several rows share an id, for example four rows use 125, and of() would also return
            // the requests of earlier rows and sizes.
            firmware().clear_requests();
            const auto time = ramp(n, 10);
            const auto pos = ramp(n, -7);
            const auto third = dramp(n, 1.25);
            // The wide forms take positions as doubles. The same values are compared exactly
            // below, so a detour through a narrower type in the encoder would show.
            std::vector<double> wide(n);
            for (size_t i = 0; i < n; ++i) wide[i] = pos[i] * 0.001;
            const auto N = static_cast<uint32_t>(n);
            uint16_t s = 0;
            const std::string name = l.name;
            // The signatures differ, so the row's name selects the call. A new row needs a branch
            // here: without one s stays 0, nothing is sent, and the row fails at the comparison of
            // request counts.
            if (name == "pvt50") s = Table_WritePvtPoints(card(), 3, N, time.data(), pos.data(), third.data());
            if (name == "pvt5") s = Table_WritePvtPointsSmall(card(), 3, N, time.data(), pos.data(), third.data());
            if (name == "pts50") s = Table_WritePtsPoints(card(), 3, N, time.data(), pos.data(), third.data());
            if (name == "pts5") s = Table_WritePtsPointsSmall(card(), 3, N, time.data(), pos.data(), third.data());
            if (name == "pvts50") s = Table_WritePvtsPoints(card(), 3, N, time.data(), pos.data(), 1.5, -2.5);
            if (name == "pvts10") s = Table_WritePvtsPointsSmall(card(), 3, N, time.data(), pos.data(), 1.5, -2.5);
            if (name == "pvtU") s = Table_WritePvtPointsUnit(card(), 3, N, time.data(), pos.data(), third.data());
            if (name == "pvtW") s = Table_WritePvtPointsUnitWide(card(), 3, N, time.data(), wide.data(), third.data());
            if (name == "ptsU") s = Table_WritePtsPointsUnit(card(), 3, N, time.data(), pos.data(), third.data());
            if (name == "ptsW") s = Table_WritePtsPointsUnitWide(card(), 3, N, time.data(), wide.data(), third.data());
            if (name == "pvtsU") s = Table_WritePvtsPointsUnit(card(), 3, N, time.data(), pos.data(), 1.5, -2.5);
            if (name == "pvtsW") s = Table_WritePvtsPointsUnitWide(card(), 3, N, time.data(), wide.data(), 1.5, -2.5);
            if (name == "pttU") s = Table_WritePttPointsUnit(card(), 3, N, time.data(), pos.data());
            if (name == "pttW") s = Table_WritePttPointsUnitWide(card(), 3, N, time.data(), wide.data());
            ASSERT_EQ(s, 0);
            const auto sent = of(l.id);
            const auto want = expected_chunks(n, l.c);
            // Fatal on purpose, since the loop below indexes sent by the expected chunks; the size
            // check on the bytes guards the offset reads in the same way.
            ASSERT_EQ(sent.size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) {
                const Bytes& b = sent[k].bytes;
                ASSERT_EQ(b.size(), l.length);
                EXPECT_EQ(le16(b, 0), l.length);
                EXPECT_EQ(le16(b, 2), l.id);
                // The older layouts hold the number at 4, the axis at 6 and the count at 7. The
                // unit layouts move these to 6, 8 and 9 and leave the two bytes at 4 zero.
                EXPECT_EQ(le16(b, l.unit ? 6 : 4), want[k].number);
                if (l.unit) {
                    EXPECT_EQ(le16(b, 4), 0);
                }
                EXPECT_EQ(b[l.unit ? 8 : 6], 3);
                EXPECT_EQ(b[l.unit ? 9 : 7], want[k].count);
                const bool wide_pos = l.kind >= 3;
                const size_t pos_size = wide_pos ? 8 : 4;
                // Runs over all slots and not just the filled ones, so the padding is checked as
                // well. For n = 51 the second chunk has first = 50 and count 1: slot 0 must equal
                // point 50 and slots 1 to 49 must be zero.
                for (size_t j = 0; j < l.c; ++j) {
                    // For padding slots this index can lie past the end of the arrays. It is used
                    // only behind the test of real, which leaves the array unread for those slots.
                    const size_t i = want[k].first + j;
                    const bool real = j < want[k].count;
                    if (wide_pos) {
                        EXPECT_EQ(at<double>(b, l.pos + pos_size * j), real ? wide[i] : 0.0);
                    } else {
                        EXPECT_EQ(at<int32_t>(b, l.pos + pos_size * j), real ? pos[i] : 0);
                    }
                    EXPECT_EQ(at<int32_t>(b, l.time + 4 * j), real ? time[i] : 0);
                    if (l.kind == 0 || l.kind == 3) {
                        EXPECT_EQ(at<double>(b, l.third + 8 * j), real ? third[i] : 0.0);
                    }
                }
                if (l.kind == 1 || l.kind == 4) {  // the two velocities in every chunk
                    EXPECT_EQ(at<double>(b, l.third), 1.5);
                    EXPECT_EQ(at<double>(b, l.third + 8), -2.5);
                }
            }
        }
    }
}

// The continuous table: 25 points a chunk, six arrays, 1212 bytes.
TEST_F(TableEncoders, ContinuousChunks) {
    plug_window(0x800, true);
    for (size_t n : {size_t{1}, size_t{25}, size_t{26}, size_t{50}, size_t{51}}) {
        SCOPED_TRACE(n);
        firmware().clear_requests();
        std::vector<std::vector<double>> a(6);
        // Each array gets a step of its own, so from the second chunk on the arrays can be told
        // apart: index 25 is 25.5 in the first array and 150.5 in the sixth.
        for (size_t c = 0; c < 6; ++c) a[c] = dramp(n, static_cast<double>(c + 1));
        ASSERT_EQ(Table_WritePvtContinuousPoints(card(), 2, static_cast<uint32_t>(n), a[0].data(), a[1].data(),
                                                 a[2].data(), a[3].data(), a[4].data(), a[5].data()),
                  0);
        const auto sent = of(559);
        const auto want = expected_chunks(n, 25);
        ASSERT_EQ(sent.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            const Bytes& b = sent[k].bytes;
            ASSERT_EQ(b.size(), 1212u);
            EXPECT_EQ(le16(b, 6), want[k].number);
            EXPECT_EQ(b[8], 2);
            EXPECT_EQ(b[9], want[k].count);
            // An array holds 25 doubles, or 200 bytes, so the six start at 12, 212, 412 and so on,
            // and end at 1212.
            for (size_t c = 0; c < 6; ++c) EXPECT_EQ(at<double>(b, 12 + 200 * c), a[c][want[k].first]);
        }
    }
}

// A 4 KB window takes the small forms of the older layouts (5 and 10 points) just the same.
TEST_F(TableEncoders, SmallFormsInFourKilobyteWindow) {
    plug_window(0x1000, false);
    const auto time = ramp(12, 10);
    const auto pos = ramp(12, 3);
    const auto vel = dramp(12, 0.5);
    // Twelve points in chunks of five split into 5, 5 and 2, numbered 0, 1 and 0xFFFF. The short
    // last chunk still has the full 88 bytes.
    ASSERT_EQ(Table_WritePvtPointsSmall(card(), 1, 12, time.data(), pos.data(), vel.data()), 0);
    const auto sent = of(125);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(le16(sent[0].bytes, 4), 0);
    EXPECT_EQ(le16(sent[1].bytes, 4), 1);
    EXPECT_EQ(le16(sent[2].bytes, 4), 0xFFFF);
    EXPECT_EQ(sent[2].bytes[7], 2);
    for (const auto& r : sent) EXPECT_EQ(r.bytes.size(), 88u);
}

// PT deltas: within a chunk, across chunks and after a stored last point.
TEST_F(TableEncoders, PtDeltas) {
    const int32_t pos[] = {50000, 50007, 50028};
    const int32_t time[] = {0, 10, 30};
    // Without a base the first element is the point itself, 50000 at time 0, as if the motion had
    // started from zero; the later ones are differences, 7 and 21 in position, 10 and 20 in time.
    // Positions fill the 50 slots from 8, times those from 208.
    ASSERT_EQ(Table_WritePtPoints(card(), 0, 3, time, pos), 0);
    auto b = last_request().bytes;
    EXPECT_EQ(b.size(), 408u);
    EXPECT_EQ(at<int32_t>(b, 8), 50000);
    EXPECT_EQ(at<int32_t>(b, 12), 7);
    EXPECT_EQ(at<int32_t>(b, 16), 21);
    EXPECT_EQ(at<int32_t>(b, 208), 0);
    EXPECT_EQ(at<int32_t>(b, 212), 10);
    EXPECT_EQ(at<int32_t>(b, 216), 20);

    // The base stands for the point before the first one: 50000 - 49000 = 1000 in position and 0 -
    // (-5) = 5 in time. The later deltas do not depend on it.
    ASSERT_EQ(Table_AppendPtPoints(card(), 0, 3, time, pos, PtBase{49000, -5}), 0);
    b = last_request().bytes;
    EXPECT_EQ(at<int32_t>(b, 8), 1000);
    EXPECT_EQ(at<int32_t>(b, 208), 5);

    // Across chunks of 10 (small form): element 0 of chunk 1 is the step from point 9.
    std::vector<int32_t> p(12), t(12);
    for (int i = 0; i < 12; ++i) {
        // Squares make the step differ from point to point (2i - 1), so a delta taken from the
        // wrong neighbour shows. The step from point 9 to point 10 is 1100 - 1081 = 19.
        p[static_cast<size_t>(i)] = 1000 + i * i;
        t[static_cast<size_t>(i)] = i * 3;
    }
    firmware().clear_requests();
    ASSERT_EQ(Table_AppendPtPointsSmall(card(), 4, 12, t.data(), p.data(), PtBase{900, 0}), 0);
    const auto sent = of(121);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes.size(), 88u);
    // The first step comes from the given base: 1000 - 900 = 100. In this form the ten time slots
    // start at 8 + 10 * 4 = 48.
    EXPECT_EQ(at<int32_t>(sent[0].bytes, 8), 100);
    EXPECT_EQ(at<int32_t>(sent[1].bytes, 8), p[10] - p[9]);
    EXPECT_EQ(at<int32_t>(sent[1].bytes, 12), p[11] - p[10]);
    EXPECT_EQ(at<int32_t>(sent[1].bytes, 48), 3);

    // A step that passes the i32 field (point 11 to 10 here, in the second chunk) is refused
    // before the first chunk: a wrapped difference would move the axis the other way.
    p[11] = std::numeric_limits<int32_t>::max();
    // The largest i32 minus -1 is 2147483648, one more than the field can hold, while the step
    // before it, from 1081 to -1, still fits.
    p[10] = -1;
    firmware().clear_requests();
    // The small form has this step in its second chunk and the 50-slot form in its only one. Both
    // must look through the whole table before they send, or the card would be left with part of
    // it.
    EXPECT_EQ(Table_AppendPtPointsSmall(card(), 4, 12, t.data(), p.data(), PtBase{900, 0}), 2);
    EXPECT_EQ(Table_WritePtPoints(card(), 4, 12, t.data(), p.data()), 2);
    EXPECT_TRUE(of(121).empty());
}

// The 50-point PVT form takes 2000.0, and refuses 2000.5, NaN and an infinity at point 55 before
// its first chunk: nothing is sent.
TEST_F(TableEncoders, PvtVelocityLimit) {
    struct Case {
        double v;
        uint16_t status;
        size_t chunks;
    };
    // 2000.0 itself is accepted, and its 60 points go out as 50 + 10, hence two chunks. NaN needs
    // a row of its own because it compares false with any limit, so a plain "greater than" test
    // would let it through.
    for (const Case c : {Case{2000.0, 0, 2}, Case{2000.5, 2, 0}, Case{std::nan(""), 2, 0}, Case{-INFINITY, 2, 0}}) {
        SCOPED_TRACE(c.v);
        firmware().clear_requests();
        const auto time = ramp(60, 10);
        const auto pos = ramp(60, 1);
        std::vector<double> vel(60, 1.0);
        // Index 55 belongs to the second chunk. A check made chunk by chunk would already have
        // sent the first one, and the expected count of 0 would fail.
        vel[55] = c.v;
        EXPECT_EQ(Table_WritePvtPoints(card(), 0, 60, time.data(), pos.data(), vel.data()), c.status);
        EXPECT_EQ(of(125).size(), c.chunks);
    }
    // The small form sends it unchecked.
    firmware().clear_requests();
    const int32_t t[] = {0, 1};
    const int32_t p[] = {0, 1};
    const double v[] = {0, 5000};
    EXPECT_EQ(Table_WritePvtPointsSmall(card(), 0, 2, t, p, v), 0);
}

// A refused chunk ends the transfer and its status goes back to the caller; null arrays are
// refused without any exchange with the card.
TEST_F(TableEncoders, FailingChunkStopsAndNullArraysRefused) {
    // The one-time answers are used up in order ahead of the standing one: chunk 0 succeeds, chunk
    // 1 gets 24. The 120 points would need three chunks (50, 50, 20), so two recorded requests
    // prove that the third was not sent.
    firmware().script_once(125, CardAnswer{});
    firmware().script_once(125, CardAnswer{24, {}});
    const auto time = ramp(120, 10);
    const auto pos = ramp(120, 1);
    const auto vel = dramp(120, 0.1);
    EXPECT_EQ(Table_WritePvtPoints(card(), 0, 120, time.data(), pos.data(), vel.data()), 24);
    EXPECT_EQ(of(125).size(), 2u);
    firmware().clear_requests();
    // One missing array is enough for the refusal, even though the other two are valid.
    EXPECT_EQ(Table_WritePvtPoints(card(), 0, 3, time.data(), nullptr, vel.data()), 2);
    EXPECT_EQ(Table_WritePvtContinuousPoints(card(), 0, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_TRUE(requests().empty());
}

// The requests that announce a table, compared as whole packets, so a stray byte in a gap fails as
// well as a misplaced field.
TEST_F(TableEncoders, BeginRequests) {
    firmware().clear_requests();
    // 70000 does not fit 16 bits, so the comparison also proves that the point count travels as a
    // full u32.
    ASSERT_EQ(Table_BeginPvtTable(card(), 7, 70000), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 124).u8(6, 7).u32(8, 70000)));
    ASSERT_EQ(Table_BeginPtTable(card(), 7, 3), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 120).u8(6, 7).u32(8, 3)));
    ASSERT_EQ(Table_BeginPvtContinuous(card(), 1, 26), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 562).u8(6, 1).u32(8, 26)));
    ASSERT_EQ(Cam_SetTableUnit(card(), 1, 2, 3, 31), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 385).u16(6, 1).u16(8, 2).u8(10, 3).i32(12, 31)));
}

// The bulk form holds 30 points a chunk and narrows the caller's doubles to f32. Two arrays of 30
// * 4 bytes start at 12 and 132 and end at 252; 31 points are the smallest table that needs a
// second chunk.
TEST_F(TableEncoders, BulkCamTable) {
    std::vector<double> a(31), b(31);
    for (size_t i = 0; i < 31; ++i) {
        a[i] = 0.1 * static_cast<double>(i);
        b[i] = -0.3 * static_cast<double>(i);
    }
    ASSERT_EQ(Cam_WriteTableChunk(card(), 5, 31, a.data(), b.data()), 0);
    const auto sent = of(386);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes.size(), 252u);
    EXPECT_EQ(le16(sent[0].bytes, 6), 0);
    EXPECT_EQ(le16(sent[0].bytes, 8), 5);
    EXPECT_EQ(sent[0].bytes[10], 30);
    // Slot 29 is the last of the first array, directly before the second array at 132, so an array
    // that is too long or shifted shows here.
    EXPECT_EQ(at<float>(sent[0].bytes, 12 + 4 * 29), static_cast<float>(a[29]));
    EXPECT_EQ(at<float>(sent[0].bytes, 132 + 4 * 29), static_cast<float>(b[29]));
    EXPECT_EQ(le16(sent[1].bytes, 6), 0xFFFF);
    EXPECT_EQ(sent[1].bytes[10], 1);
    EXPECT_EQ(at<float>(sent[1].bytes, 12), static_cast<float>(a[30]));
}

// 560: one request for 150 values; every value a reply carries is taken (up to the table), and
// the card is asked again from the number received while a reply announces more than 150.
TEST_F(TableEncoders, ContinuousCalculation) {
    // Builds a reply that announces one number of values and carries another, which lets the tests
    // make the two disagree. The carried values count up from base, so the value at an index tells
    // which reply it came from.
    auto reply = [](uint16_t announced, size_t carried, double base) {
        Data d;
        d.u16(announced).zeros(2);
        for (size_t i = 0; i < carried; ++i) d.f64(base + static_cast<double>(i));
        return CardAnswer{0, d};
    };
    plug_window(0x4000, false);  // a mailbox with room for 154 values in one reply
    // The fill of -1.0 does not occur in the replies, so it marks the elements the reader has not
    // written.
    std::vector<double> values(1000, -1.0);
    uint32_t got = 0;
    // An announcement of exactly 150 ends the calculation: one request, although the table has
    // room for 1000. The request carries the start index 0 at 8 and the wanted count 150 at 10.
    firmware().script(560, reply(150, 150, 0));
    EXPECT_EQ(Table_CalcPvtContinuous(card(), 2, values.data(), 1000, &got), 0);
    EXPECT_EQ(got, 150u);
    EXPECT_EQ(values[149], 149.0);
    EXPECT_EQ(values[150], -1.0);
    auto sent = of(560);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Bytes(Packet(12, 560).u8(6, 2).u16(8, 0).u16(10, 150)));

    // A card sending 154 a reply: all 154 taken each time (no cut at 150), asked again from the
    // number received, and 100 with the table filled once the room left is smaller.
    firmware().clear_requests();
    firmware().script(560, reply(154, 154, 0));
    std::fill(values.begin(), values.end(), -1.0);
    // The replies bring the total to 154, 308 and 462; the fourth has room for only 38 of its 154
    // values and fills the table to 500. The standing reply restarts at 0 each time, so index 154
    // holds 0.0 and index 499 holds 499 - 462 = 37.0, while index 500 stays at the fill value.
    EXPECT_EQ(Table_CalcPvtContinuous(card(), 2, values.data(), 500, &got), 100);
    EXPECT_EQ(got, 500u);
    sent = of(560);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(le16(sent[1].bytes, 8), 154);
    EXPECT_EQ(le16(sent[2].bytes, 8), 308);
    EXPECT_EQ(le16(sent[3].bytes, 8), 462);
    EXPECT_EQ(values[153], 153.0);
    EXPECT_EQ(values[154], 0.0);
    EXPECT_EQ(values[499], 37.0);
    EXPECT_EQ(values[500], -1.0);
    firmware().clear_requests();
    std::vector<double> big(2000);
    // Twelve replies give 12 * 154 = 1848 values and the thirteenth supplies the remaining 152. No
    // fourteenth request follows a full table.
    EXPECT_EQ(Table_CalcPvtContinuous(card(), 2, big.data(), 2000, &got), 100);  // ends at the capacity
    EXPECT_EQ(got, 2000u);
    EXPECT_EQ(of(560).size(), 13u);

    // A reply that announces more values than it carries is a short reply: 18, and nothing is
    // written, also of the replies before it.
    const auto untouched = [&] {
        return std::all_of(values.begin(), values.end(), [](double v) { return v == -1.0; });
    };
    // A reply sequence in which the last answer is the short one. The final row matters most: its
    // first reply is in order, yet its values must not reach the caller once the second fails.
    struct Case {
        const char* what;
        std::vector<CardAnswer> first;  // answered before the standing reply
        CardAnswer standing;
    };
    const Case cases[] = {
        {"announces 300, carries none", {}, reply(300, 0, 0)},
        {"announces 120, carries 119", {}, reply(120, 119, 0.5)},
        {"announces 400, carries 154", {}, reply(400, 154, 0)},
        {"a full reply, then one short", {reply(154, 154, 0)}, reply(10, 9, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        for (const CardAnswer& a : c.first) firmware().script_once(560, a);
        firmware().script(560, c.standing);
        std::fill(values.begin(), values.end(), -1.0);
        // A value that neither the replies nor a reset to 0 would produce, so an output written on
        // failure shows.
        got = 77;
        EXPECT_EQ(Table_CalcPvtContinuous(card(), 2, values.data(), 1000, &got), 18);
        EXPECT_EQ(got, 77u);
        EXPECT_TRUE(untouched());
        // The short reply ends the loop: the requests are those answered by the one-time replies
        // plus the one that failed, with no retry.
        EXPECT_EQ(of(560).size(), c.first.size() + 1);
    }
    EXPECT_EQ(Table_CalcPvtContinuous(card(), 2, nullptr, 10, &got), 2);
}

// Cam point packets: chunks 0, 1, 0xFFFF of 452 bytes with the total at 8.
TEST_F(TableEncoders, CamPointsWritten) {
    std::vector<double> m(25), s(25), v(25), a(25), j(25);
    std::vector<uint16_t> type(25);
    for (size_t i = 0; i < 25; ++i) {
        // The lists follow different rules so that a mix-up between the compared ones shows. Point
        // 10, for example, has 10.0, 20.0, 15.0 in the first, second and fifth list and type 110.
        m[i] = static_cast<double>(i);
        s[i] = 2.0 * static_cast<double>(i);
        v[i] = 3.0;
        a[i] = 4.0;
        j[i] = 5.0 + static_cast<double>(i);
        type[i] = static_cast<uint16_t>(i + 100);
    }
    const CamPointInputs in{m.data(), s.data(), v.data(), a.data(), j.data(), type.data()};
    ASSERT_EQ(Cam_WritePointsPacket(card(), 9, 25, 1.5, 2.5, in), 0);
    const auto sent = of(672);
    ASSERT_EQ(sent.size(), 3u);
    // 25 points at 10 a packet: two full packets and one of 5, which carries the closing number.
    const uint16_t numbers[] = {0, 1, 0xFFFF};
    const uint16_t counts[] = {10, 10, 5};
    for (size_t k = 0; k < 3; ++k) {
        const Bytes& b = sent[k].bytes;
        ASSERT_EQ(b.size(), 452u);
        EXPECT_EQ(le16(b, 4), 0);
        EXPECT_EQ(le16(b, 6), 9);
        EXPECT_EQ(le16(b, 8), 25);
        EXPECT_EQ(le16(b, 10), numbers[k]);
        EXPECT_EQ(le16(b, 12), counts[k]);
        EXPECT_EQ(at<double>(b, 16), 1.5);
        EXPECT_EQ(at<double>(b, 24), 2.5);
        // Five arrays of ten doubles are 80 bytes apart, at 32, 112, 192, 272 and 352; the ten u16
        // types start at 432 and end at 452. Slot 0 of packet k must be point 10 * k.
        EXPECT_EQ(at<double>(b, 32), m[10 * k]);
        EXPECT_EQ(at<double>(b, 112), s[10 * k]);
        EXPECT_EQ(at<double>(b, 352), j[10 * k]);
        EXPECT_EQ(le16(b, 432), type[10 * k]);
    }
    firmware().clear_requests();
    // Exactly one packet full: the only packet is also the last, so it is numbered 0xFFFF and not
    // 0. The arrays hold more than ten points here, and the count argument alone limits what is
    // sent.
    ASSERT_EQ(Cam_WritePointsPacket(card(), 9, 10, 1.5, 2.5, in), 0);
    ASSERT_EQ(of(672).size(), 1u);
    EXPECT_EQ(le16(of(672)[0].bytes, 10), 0xFFFF);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
// A read-back reply: total, k points (values from `first`), the two table values.
CardAnswer cam_reply(uint16_t total, uint16_t k, size_t first, size_t carry = 10) {
    Data d;
    d.zeros(2).u16(total).zeros(2).u16(k).f64(7.5).f64(8.5);
    for (size_t a = 0; a < 5; ++a)
        for (size_t i = 0; i < 10; ++i) d.f64(i < carry ? static_cast<double>(100 * a + first + i) : 0.0);
    for (size_t i = 0; i < 10; ++i) d.u16(static_cast<uint16_t>(first + i));
    CardAnswer answer{0, d};
    if (carry < 10) answer.data.resize(12 + 24 + carry * 8);  // a reply cut short
    return answer;
}
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Reads 25 points from three replies of 10, 10 and 5. The reader asks for packets 0, 1 and 2 by
// plain number, without a closing 0xFFFF, and stops when the points received reach the total from
// the first reply.
TEST_F(TableEncoders, CamPointsReadBack) {
    for (uint16_t k = 0; k < 3; ++k) firmware().script_once(673, cam_reply(25, k < 2 ? 10 : 5, 10u * k));
    std::vector<double> m(25), s(25), v(25), a(25), j(25);
    std::vector<uint16_t> type(25);
    uint16_t total = 0;
    double first = 0, second = 0;
    const CamPointArrays out{m.data(), s.data(), v.data(), a.data(), j.data(), type.data()};
    ASSERT_EQ(Cam_ReadPointsPacket(card(), 4, &total, &first, &second, out), 0);
    EXPECT_EQ(total, 25);
    EXPECT_EQ(first, 7.5);
    EXPECT_EQ(second, 8.5);
    EXPECT_EQ(m[24], 24.0);
    EXPECT_EQ(j[13], 413.0);
    EXPECT_EQ(type[24], 24);
    const auto sent = of(673);
    ASSERT_EQ(sent.size(), 3u);
    for (uint16_t k = 0; k < 3; ++k) EXPECT_EQ(sent[k].bytes, Bytes(Packet(10, 673).u16(6, 4).u16(8, k)));
}

// Replies that contradict themselves or one another must end in 18. The reader fills caller arrays
// whose size it cannot know, so the total and the per-reply count are the only bounds it has, and
// a reply of 0 points before the total would otherwise keep it asking.
TEST_F(TableEncoders, CamPointsMisbehavingReplies) {
    struct Case {
        const char* what;
        std::vector<CardAnswer> replies;
    };
    const Case cases[] = {
        {"k above 10", {cam_reply(25, 11, 0)}},
        {"k of 0 before the total", {cam_reply(25, 10, 0), cam_reply(25, 0, 10)}},
        {"a changing total", {cam_reply(25, 10, 0), cam_reply(40, 10, 10)}},
        {"k beyond what the reply carries", {cam_reply(25, 10, 0, 4)}},
        {"k beyond the total", {cam_reply(25, 10, 0), cam_reply(25, 10, 10), cam_reply(25, 10, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the one-time answers a row may have left unused; they would otherwise answer the
        // first request of the next row.
        firmware().clear_scripts();
        for (const auto& r : c.replies) firmware().script_once(673, r);
        // One element more than the total of 25. In the last row three replies of 10 would make 30
        // points, and the extra element shows a write past the total.
        std::vector<double> m(26, -1), s(26), v(26), a(26), j(26);
        std::vector<uint16_t> type(26);
        uint16_t total = 0;
        double first = 0, second = 0;
        EXPECT_EQ(Cam_ReadPointsPacket(card(), 1, &total, &first, &second,
                                       {m.data(), s.data(), v.data(), a.data(), j.data(), type.data()}),
                  18);
        EXPECT_EQ(m[25], -1.0);  // nothing past the first total
    }
}

// A read that fails after the first reply keeps what the replies before delivered: the total,
// the two table values and their points; the rest of the arrays stays as it was. A first reply
// that fails writes nothing.
TEST_F(TableEncoders, CamPointsFailedReadKeepsEarlierReplies) {
    // Each row gives the replies, the status the reader must return and how many points the caller
    // must find in the arrays afterwards. The rows with 18 show that a bad reply is dropped whole:
    // the one that passes the total leaves 20 points and does not fill up to 25.
    struct Case {
        const char* what;
        std::vector<CardAnswer> replies;
        uint16_t status;
        size_t kept;  // points written before the failure
    };
    const Case cases[] = {
        {"second reply refused", {cam_reply(25, 10, 0), CardAnswer{41, {}}}, 41, 10},
        {"third reply refused", {cam_reply(25, 10, 0), cam_reply(25, 10, 10), CardAnswer{7, {}}}, 7, 20},
        {"second reply cut short", {cam_reply(25, 10, 0), cam_reply(25, 10, 10, 4)}, 18, 10},
        {"third reply beyond the total", {cam_reply(25, 10, 0), cam_reply(25, 10, 10), cam_reply(25, 10, 20)}, 18, 20},
        {"first reply refused", {CardAnswer{41, {}}}, 41, 0},
        {"points beyond a total of 0", {cam_reply(0, 3, 0)}, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_scripts();
        for (const auto& r : c.replies) firmware().script_once(673, r);
        std::vector<double> m(26, -1), s(26, -1), v(26, -1), a(26, -1), j(26, -1);
        // The outputs start with values no reply here contains, so untouched elements can be told
        // from points decoded as 0.
        std::vector<uint16_t> type(26, 0xEEEE);
        uint16_t total = 99;
        double first = -2, second = -3;
        EXPECT_EQ(Cam_ReadPointsPacket(card(), 1, &total, &first, &second,
                                       {m.data(), s.data(), v.data(), a.data(), j.data(), type.data()}),
                  c.status);
        // The total and the two table values arrive with the first accepted reply. In the last row
        // the refused reply names a total of 0, and the caller must still find its own 99.
        const bool first_in = c.kept > 0;
        EXPECT_EQ(total, first_in ? 25 : 99);
        EXPECT_EQ(first, first_in ? 7.5 : -2.0);
        EXPECT_EQ(second, first_in ? 8.5 : -3.0);
        // Checks all 26 elements, so both a lost point below kept and a stray write above it are
        // found. Trace of i = 12 with kept = 20: 12.0, 412.0 and type 12.
        for (size_t i = 0; i < 26; ++i) {
            SCOPED_TRACE(i);
            const bool in = i < c.kept;
            EXPECT_EQ(m[i], in ? static_cast<double>(i) : -1.0);
            EXPECT_EQ(j[i], in ? static_cast<double>(400 + i) : -1.0);
            EXPECT_EQ(type[i], in ? static_cast<uint16_t>(i) : uint16_t{0xEEEE});
        }
    }
}

// Ordinal mapping: a distinct value per argument lands at its offset.
TEST_F(TableEncoders, GearCamOrdinalMapping) {
    // These ids are not in accept_all(), so they get their success answers here.
    for (uint16_t id : {541, 755, 758, 774, 775, 990}) firmware().script(id, {});
    // The argument values count up in call order, with .5 on the doubles, so a wrong offset or a
    // swapped pair changes the bytes. Wire order differs from call order: the last argument, 10,
    // goes to byte 6 and the first, 2, to byte 7.
    ASSERT_EQ(Gear_GearIn(card(), 2, 3, 4, 5.5, 6.5, 7.5, 8.5, 9.5, 10), 0);
    // clang-format off
    EXPECT_EQ(last_request().bytes, Bytes(Packet(56, 541).u8(6, 10).u8(7, 2).u8(8, 3).f64(12, 5.5).u8(20, 4)
                                              .f64(24, 6.5).f64(32, 7.5).f64(40, 8.5).f64(48, 9.5)));
    // The first three arguments 2, 3, 4 land at 16, 12 and 14. All others are distinct too, so the
    // expected packet serves as the map from argument to offset.
    ASSERT_EQ(Gear_McCombineAxes(card(), 2, 3, 4, 5, 6, 7, 8, 9, 10.5, 11.5, 12.5, 13.5, 14.5, 15.5, 16.5, 17), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(76, 755).u8(6, 17).u8(7, 5).u8(8, 6).u8(9, 9).u8(10, 7).u8(11, 8).u16(12, 3).u16(14, 4)
                        .u16(16, 2).f64(20, 10.5).f64(28, 11.5).f64(36, 12.5).f64(44, 13.5).f64(52, 14.5)
                        .f64(60, 15.5).f64(68, 16.5)));
    // clang-format on
    ASSERT_EQ(Cam_CamIn(card(), 2, 3, 4, 5, 6, 7, 8, 9, 10.5, 11.5, 12.5, 13.5, 14.5, 15.5, 16.5, 17, 18, 19.5, 20.5,
                        21.5, 22.5, 23, 24),
              0);
    // clang-format off
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(112, 758).u16(6, 6).u16(8, 3).u16(10, 2).u8(12, 24).u8(13, 23).u8(14, 17).u8(15, 18)
                        .u8(16, 4).u8(17, 5).u8(18, 7).u8(19, 8).u8(20, 9).f64(24, 10.5).f64(32, 11.5).f64(40, 12.5)
                        .f64(48, 13.5).f64(56, 14.5).f64(64, 15.5).f64(72, 16.5).f64(80, 19.5).f64(88, 20.5)
                        .f64(96, 21.5).f64(104, 22.5)));
    // clang-format on
    ASSERT_EQ(Motion_McPhasing(card(), 2, 3, 4, 5.5, 6.5, 7.5, 8.5, 9.5), 0);
    EXPECT_EQ(
        last_request().bytes,
        Bytes(Packet(52, 775).u16(6, 4).u16(8, 3).u16(10, 2).f64(12, 5.5).f64(20, 6.5).f64(28, 7.5).f64(36, 8.5).f64(
            44, 9.5)));
    ASSERT_EQ(Gear_SetSyncMotionConfig(card(), 2, 3, 4, 5, 6.5, 7), 0);
    EXPECT_EQ(last_request().bytes,
              Bytes(Packet(24, 990).u16(6, 2).u16(8, 3).u8(10, 7).u8(11, 4).u8(12, 5).f64(16, 6.5)));

    // 774: the scattered reply, each value to its output.
    Data d;
    // Each value names the position of its output in the argument list after the key. The reply
    // starts with the 22nd, 21st, 15th and 16th, then come the 1st to 7th, a two-byte gap, the 8th
    // to 14th and the 17th to 20th, so the reader cannot simply copy in order.
    d.u16(22).u16(21).u16(15).u16(16);
    for (uint16_t i = 1; i <= 7; ++i) d.u16(i);
    d.zeros(2);
    for (int i = 8; i <= 14; ++i) d.f64(i + 0.5);
    for (int i = 17; i <= 20; ++i) d.f64(i + 0.5);
    firmware().script(774, {0, d});
    uint16_t u[7] = {}, u15 = 0, u16v = 0, u21 = 0, u22 = 0;
    double f[7] = {}, g[4] = {};
    ASSERT_EQ(Cam_GetCamIn(card(), 9, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &f[0], &f[1], &f[2], &f[3],
                           &f[4], &f[5], &f[6], &u15, &u16v, &g[0], &g[1], &g[2], &g[3], &u21, &u22),
              0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 774).u16(6, 9)));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u[i], i + 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f[i], i + 8.5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i], i + 17.5);
    EXPECT_EQ(u15, 15);
    EXPECT_EQ(u16v, 16);
    EXPECT_EQ(u21, 21);
    EXPECT_EQ(u22, 22);
}

// Getters widen single bytes of a reply into u16 outputs and return them in the caller's order,
// which differs from the wire. Failure cases are mixed in to show that outputs change only after
// success.
TEST_F(TableEncoders, GetterWidenBytesAndKeepOutputsOnFailure) {
    firmware().script(193, {0, Data().u8(5).u8(0).u8(1).zeros(1)});
    uint16_t enable = 77, master = 77;
    // The reply bytes are 5, 0, 1: the third goes to the first output and the first to the second.
    // The outputs start at 77, so both must have been written.
    ASSERT_EQ(Gear_GetGearFollowProfile(card(), 2, &enable, &master), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 193).u8(13, 2)));
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(master, 5);
    // 130 gets a success answer while 192 has none. A setter that went on to 130 after the failure
    // would return 0, and the expected 24 rules that out.
    firmware().script(130, {});
    EXPECT_EQ(Gear_SetGearFollowProfile(card(), 2, 1, 0), 24);  // a card that does not know 192
    firmware().script(192, {});
    ASSERT_EQ(Gear_SetGearFollowProfile(card(), 2, 1, 0), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 192).u8(12, 0).u8(13, 2).u8(14, 1)));

    // On the wire the direction byte comes before source and type, while the caller takes it last.
    // Distinct values 1, 2 and 4 show each byte reaching its own output.
    firmware().script(991, {0, Data().u16(3).u8(1).u8(2).u8(4).zeros(3).f64(2.75)});
    uint16_t m = 0, src = 0, type = 0, dir = 0;
    double scale = 0;
    ASSERT_EQ(Gear_GetSyncMotionConfig(card(), 6, &m, &src, &type, &scale, &dir), 0);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(src, 2);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(scale, 2.75);  // kept whole

    firmware().script(761, {0, Data().u8(1).u8(2).u8(3).u8(4).i32(-9)});
    uint16_t s[4] = {};
    int32_t err = 0;
    // The card reads only the key's low byte: a key above 255 would ask about another key.
    firmware().clear_requests();
    EXPECT_EQ(Cam_GetCamOutStatus(card(), 0x0105, &s[0], &s[1], &s[2], &s[3], &err), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(s[3], 0);
    // 0x00F5 lies within the low byte and is accepted; the request still carries the key as a u16.
    ASSERT_EQ(Cam_GetCamOutStatus(card(), 0x00F5, &s[0], &s[1], &s[2], &s[3], &err), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(8, 761).u16(6, 0x00F5)));
    EXPECT_EQ(s[3], 4);
    EXPECT_EQ(err, -9);

    // The refusal carries status 3 and no data. The outputs start with distinct values, and the
    // first and the last are checked to be unchanged.
    firmware().script(131, {3, {}});
    uint16_t b1 = 11, b2 = 12;
    int32_t i1 = 13, i2 = 14, i3 = 15;
    EXPECT_EQ(Gear_GetGearProfile(card(), 1, &b1, &b2, &i1, &i2, &i3), 3);
    EXPECT_EQ(b1, 11);
    EXPECT_EQ(i3, 15);
}

// Synchronous moves: slots of every list, counts beyond the slots refused before building.
TEST_F(TableEncoders, SyncMoves) {
    // Thirteen elements are one more than the twelve slots, so the later calls with a count of 13
    // have real data behind them and their refusal can only come from the count.
    uint16_t axes[13];
    uint16_t modes[13];
    double l[7][13];
    for (uint16_t i = 0; i < 13; ++i) {
        axes[i] = static_cast<uint16_t>(i + 1);
        modes[i] = static_cast<uint16_t>(i % 2);
        // The value names its list and its index: l[3][11] is 311.25. The quarter is exact in
        // binary, so the comparisons can be exact.
        for (int k = 0; k < 7; ++k) l[k][i] = k * 100 + i + 0.25;
    }
    // Eleven of twelve slots: slot 10 holds axis 11 and slot 11, two bytes on, must be zero.
    // Twelve u16 axes start at 8, twelve doubles at 32, the modes at 32 + 96 = 128 and the last
    // argument at 152.
    ASSERT_EQ(Motion_SyncPmoveUnit(card(), 11, axes, l[0], modes, 3), 0);
    auto b = last_request().bytes;
    ASSERT_EQ(b.size(), 156u);
    EXPECT_EQ(le16(b, 6), 11);
    EXPECT_EQ(le16(b, 8 + 20), 11);
    EXPECT_EQ(le16(b, 8 + 22), 0);
    EXPECT_EQ(at<double>(b, 32 + 80), l[0][10]);
    EXPECT_EQ(le16(b, 128 + 2), 1);
    EXPECT_EQ(le16(b, 152), 3);

    ASSERT_EQ(Motion_MultiAxesSyncPmoveUnit(card(), 12, axes, l[0], l[1], l[2], l[3], l[4], l[5], l[6], modes, 2), 0);
    b = last_request().bytes;
    ASSERT_EQ(b.size(), 732u);
    // The seven lists are 96 bytes apart and + 88 is slot 11, so the last slot of each list is
    // checked with all twelve in use. The modes follow at 32 + 7 * 96 = 704.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(at<double>(b, 32 + 96 * k + 88), l[k][11]);
    EXPECT_EQ(le16(b, 704 + 22), 1);
    EXPECT_EQ(le16(b, 728), 2);
    firmware().clear_requests();
    // 13 does not fit the twelve slots. Both encoders must refuse before copying, since a
    // thirteenth value would run into the field that follows.
    EXPECT_EQ(Motion_MultiAxesSyncPmoveUnit(card(), 13, axes, l[0], l[1], l[2], l[3], l[4], l[5], l[6], modes, 2), 2);
    EXPECT_EQ(Motion_SyncPmoveUnit(card(), 13, axes, l[0], modes, 3), 2);
    EXPECT_TRUE(requests().empty());

    // 698 narrows each value to the nearest f32, in the order Min, Max, Stop, Tacc, Tdec.
    const double v = 0.1;
    // The rows are in wire order, while the function takes the stop value last. That is why the
    // call passes rows 0, 1, 3, 4, 2.
    const double vals[5][1] = {{v}, {v * 2}, {v * 3}, {v * 4}, {v * 5}};
    const uint16_t one[] = {7};
    ASSERT_EQ(Bus_SyncSetProfileUnit(card(), 1, one, vals[0], vals[1], vals[3], vals[4], vals[2]), 0);
    b = last_request().bytes;
    ASSERT_EQ(b.size(), 712u);
    EXPECT_EQ(le16(b, 8), 7);
    // 32 axis slots of two bytes end at 72, and each list of 32 floats takes 128 bytes, which
    // makes 72 + 5 * 128 = 712.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(at<float>(b, 72 + 128 * k), static_cast<float>(vals[k][0]));
    // The lists here have a single element, so the count of 33 must be refused before any of them
    // is read.
    EXPECT_EQ(Bus_SyncSetProfileUnit(card(), 33, one, vals[0], vals[1], vals[3], vals[4], vals[2]), 2);
}

// Rotary cutter requests, with distinct arguments that expose a swap, and the status reply decoded
// from single bytes and an i32.
TEST_F(TableEncoders, RotaryCutAndRecovery) {
    for (uint16_t id : {607, 610, 627}) firmware().script(id, {});
    // The first argument, 3, is sent as an i32 at 12, behind the second and fourth at 6 and 8; the
    // doubles then follow in call order from 16.
    ASSERT_EQ(Motion_SetRotaryCutInit(card(), 3, 1, 2.5, 4, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5), 0);
    // clang-format off
    EXPECT_EQ(last_request().bytes, Bytes(Packet(72, 607).u16(6, 1).i32(8, 4).i32(12, 3).f64(16, 2.5).f64(24, 5.5)
                                              .f64(32, 6.5).f64(40, 7.5).f64(48, 8.5).f64(56, 9.5).f64(64, 10.5)));
    // clang-format on
    ASSERT_EQ(Motion_RotaryCutIn(card(), 3, 1, 4, 5), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(16, 610).u16(6, 1).u16(8, 4).u16(10, 5).i32(12, 3)));
    // One gap byte after the three flags brings the i32 to a multiple of four. Its negative value
    // shows that the sign survives.
    firmware().script(612, {0, Data().u8(1).u8(0).u8(1).zeros(1).i32(-4)});
    // busy starts at 9 because the reply holds 0 for it; a start of 0 could not show that the
    // output was written.
    uint8_t done = 0, busy = 9, error = 0;
    int32_t id = 0;
    ASSERT_EQ(Motion_GetRotaryCutInStatus(card(), 3, &done, &busy, &error, &id), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 612).i32(8, 3)));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(id, -4);
    ASSERT_EQ(Axis_ClearAbnormalState(card(), 2, 5), 0);
    EXPECT_EQ(last_request().bytes, Bytes(Packet(12, 627).u16(6, 2).u16(8, 5)));
}

// A reply image by absolute offset (the card answers from byte 12); bytes no field covers keep
// `pad`, so a reader that takes a gap shows.
class Image {
public:
    // size counts the whole reply including its first 12 bytes, so offsets can be used as a
    // protocol table gives them. data() drops those 12 bytes and therefore needs a size of at
    // least 12.
    Image(size_t size, uint8_t pad) : bytes_(size, pad) {}
    Image& u16(size_t off, uint16_t v) { return put(off, v); }
    Image& i32(size_t off, int32_t v) { return put(off, v); }
    Image& f64(size_t off, double v) { return put(off, v); }
    Bytes data() const { return Bytes(bytes_.begin() + 12, bytes_.end()); }

private:
    // Copies the value's own bytes with memcpy, so any offset works whatever its alignment. The
    // bytes keep the host's order, which matches the wire on a little-endian machine.
    template <class T>
    Image& put(size_t off, T v) {
        // A field beyond the end lengthens the image, and bytes added this way are zero and not
        // pad.
        if (off + sizeof v > bytes_.size()) bytes_.resize(off + sizeof v, 0);
        std::memcpy(bytes_.data() + off, &v, sizeof v);
        return *this;
    }
    Bytes bytes_;
};

// The motion-block readers of phasing (776, 777) and the cam engagement (774) against replies laid
// out by hand from their tables: every field a distinct value (u16 extremes, i32 minimum, doubles
// beyond 32 bits and negative), each output taken from its own offset in the caller's order; a
// refused exchange leaves the outputs as they were.
TEST_F(TableEncoders, MotionBlockReadersFromHandLaidReplies) {
    // One row per reader. call runs the reader and puts its outputs into a vector of doubles in
    // caller order; a double holds every u16 and i32 exactly, so one vector comparison covers
    // fields of mixed type.
    struct Golden {
        const char* name;
        uint16_t command;
        Bytes reply;
        Bytes request;
        std::function<uint16_t(std::vector<double>&)> call;
        std::vector<double> shown;
    };
    // Written as a subtraction because 2147483648 without its sign does not fit an i32.
    constexpr int32_t kMin = -2147483647 - 1;
    // 774: +12 the 22nd output, +14 the 21st, +16 the 15th, +18 the 16th, +20..+32 the 1st to 7th,
    // +36..+84 the 8th to 14th, +92..+116 the 17th to 20th.
    Image cam_in(124, 0x5A);
    // The digits after 0xF0 give the output's place in the argument list, so 0xF015 is the 15th.
    // The high bit is set in all of them, which would show a reader that treats the field as
    // signed.
    cam_in.u16(12, 0xF022).u16(14, 0xF021).u16(16, 0xF015).u16(18, 0xF016);
    for (uint16_t i = 0; i < 7; ++i) cam_in.u16(20 + 2 * i, static_cast<uint16_t>(0xF001 + i));
    // The seven doubles from 36 leave bytes 34 and 35 at the pad value, so a reader that forgets
    // the gap decodes 0x5A bytes into its first double.
    for (int i = 0; i < 7; ++i) cam_in.f64(36 + 8 * static_cast<size_t>(i), -(8 + i) * 1e9 - 0.5);
    for (int i = 0; i < 4; ++i) cam_in.f64(92 + 8 * static_cast<size_t>(i), (17 + i) * 1e10 + 0.25);
    std::vector<double> cam_in_shown;
    for (int i = 0; i < 7; ++i) cam_in_shown.push_back(0xF001 + i);
    for (int i = 0; i < 7; ++i) cam_in_shown.push_back(-(8 + i) * 1e9 - 0.5);
    cam_in_shown.push_back(0xF015);
    cam_in_shown.push_back(0xF016);
    for (int i = 0; i < 4; ++i) cam_in_shown.push_back((17 + i) * 1e10 + 0.25);
    cam_in_shown.push_back(0xF021);
    cam_in_shown.push_back(0xF022);

    // clang-format off
    const std::vector<Golden> cases = {
        {"776 phasing status", 776,
         Image(24, 0x5A).u16(12, 0xFFFF).u16(14, 0x8001).u16(16, 0x1234).u16(18, 0x00FE).i32(20, kMin).data(),
         Packet(8, 776).u16(6, 0xA1B2),
         [this](std::vector<double>& out) {
             // 9 and -9 are the marks for "not written"; the refused exchange below looks for
             // exactly these. An output added to a row must start with one of them.
             uint16_t a = 9, b = 9, c = 9, d = 9;
             int32_t error_id = -9;
             const uint16_t s = Motion_GetMcPhasingStatus(card(), 0xA1B2, &a, &b, &c, &d, &error_id);
             out = {double(a), double(b), double(c), double(d), double(error_id)};
             return s;
         },
         {0xFFFF, 0x8001, 0x1234, 0x00FE, kMin}},
        {"777 phasing block", 777,
         Image(56, 0x5A).u16(12, 0xC001).u16(14, 0x0203).f64(16, -0.5).f64(24, 3e9).f64(32, -5e10).f64(40, 0.1)
             .f64(48, 1e300).data(),
         Packet(8, 777).u16(6, 0x0102),
         [this](std::vector<double>& out) {
             uint16_t a = 9, b = 9;
             double f[5] = {-9, -9, -9, -9, -9};
             const uint16_t s = Motion_GetMcPhasing(card(), 0x0102, &a, &b, &f[0], &f[1], &f[2], &f[3], &f[4]);
             out = {double(a), double(b), f[0], f[1], f[2], f[3], f[4]};
             return s;
         },
         {0xC001, 0x0203, -0.5, 3e9, -5e10, 0.1, 1e300}},
        {"774 cam engagement", 774, cam_in.data(), Packet(8, 774).u16(6, 0xFFFE),
         [this](std::vector<double>& out) {
             uint16_t u[7], u15 = 9, u16v = 9, u21 = 9, u22 = 9;
             double f[7], g[4];
             for (uint16_t& x : u) x = 9;
             for (double& x : f) x = -9;
             for (double& x : g) x = -9;
             const uint16_t s =
                 Cam_GetCamIn(card(), 0xFFFE, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &f[0], &f[1], &f[2],
                              &f[3], &f[4], &f[5], &f[6], &u15, &u16v, &g[0], &g[1], &g[2], &g[3], &u21, &u22);
             out.clear();
             for (uint16_t x : u) out.push_back(x);
             for (double x : f) out.push_back(x);
             out.push_back(u15);
             out.push_back(u16v);
             for (double x : g) out.push_back(x);
             out.push_back(u21);
             out.push_back(u22);
             return s;
         },
         cam_in_shown},
    };
    // clang-format on
    for (const Golden& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_requests();
        // Only one answer is queued, for the one request this reader is expected to send.
        firmware().script_once(k.command, CardAnswer{0, k.reply});
        std::vector<double> shown;
        EXPECT_EQ(k.call(shown), 0);
        EXPECT_EQ(shown, k.shown);
        const auto sent = of(k.command);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, k.request);

        // The refusal carries the same full data as the success before it, so a reader that
        // decodes before it looks at the status is caught.
        firmware().script_once(k.command, CardAnswer{31, k.reply});
        std::vector<double> untouched;
        EXPECT_EQ(k.call(untouched), 31);
        // The loop below would pass on an empty vector, so the size is pinned first.
        ASSERT_EQ(untouched.size(), k.shown.size());
        for (double v : untouched) EXPECT_TRUE(v == 9 || v == -9) << v;
    }
}

// The rotary cutter's cut-out, the path's acute-angle setting, the link removal and the recovery
// commands: exact request bytes from their tables, every field a distinct non-zero value.
TEST_F(TableEncoders, CutOutSettingsAndRecoveryRequests) {
    // The lambdas hide the different signatures and capture this to reach card(). request is the
    // complete expected packet, gaps included.
    struct Sent {
        const char* name;
        uint16_t command;
        std::function<uint16_t()> call;
        Bytes request;
    };
    // The two bytes of each u16 differ, as in 0x0102, so a swapped byte order fails too. The first
    // argument of 613 is negative and is sent as an i32 at 12, after the two u16 fields.
    const std::vector<Sent> cases = {
        {"613 cut out", 613, [this] { return Motion_RotaryCutOut(card(), -7, 0x0102, 0x0304); },
         Packet(16, 613).u16(6, 0x0102).u16(8, 0x0304).i32(12, -7)},
        {"284 acute angle", 284, [this] { return Conti_SetAcuteAngleConfig(card(), 0x0A0B, 0xC1, 135.25, -3e9); },
         Packet(28, 284).u16(6, 0x0A0B).u8(8, 0xC1).f64(12, 135.25).f64(20, -3e9)},
        {"286 remove link", 286, [this] { return Motion_RemoveAxesLink(card(), 0xFEDC); },
         Packet(8, 286).u16(6, 0xFEDC)},
        {"589 clear the current mark", 589, [this] { return Conti_ClearCurrentMark(card(), 0xE5); },
         Packet(8, 589).u8(6, 0xE5)},
        {"627 axis abnormal state", 627, [this] { return Axis_ClearAbnormalState(card(), 0x1122, 0xCCBB); },
         Packet(12, 627).u16(6, 0x1122).u16(8, 0xCCBB)},
        {"628 coordinate system abnormal state", 628,
         [this] { return Motion_ClearCrdAbnormalState(card(), 0x5566, 0x99AA); },
         Packet(12, 628).u16(6, 0x5566).u16(8, 0x99AA)},
    };
    for (const Sent& k : cases) {
        SCOPED_TRACE(k.name);
        // These ids get a standing success, as most of them are not in accept_all(); the record is
        // cleared afterwards so that exactly one request of the id must remain.
        firmware().script(k.command, {});
        firmware().clear_requests();
        EXPECT_EQ(k.call(), 0);
        const auto sent = of(k.command);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, k.request);
    }
}

// 698 narrows every f64 to the nearest f32, ties to even, by hand: 1 + 2^-24 lies halfway between
// 1 and the next float and goes to 1 (even); 1 + 3 * 2^-24 lies halfway between 1 + 2^-23 and
// 1 + 2^-22 and goes to 1 + 2^-22; a hair above a half goes up. Each list in its own slot.
TEST_F(TableEncoders, BusSyncProfileRoundsToTheNearestFloat) {
    const double half = std::ldexp(1.0, -24);
    const uint16_t axes[3] = {0x0F01, 0x0F02, 0x0F03};
    // The middle value is the negative twin of the second tie and must round to the even neighbour
    // as well, to -(1 + 2^-22). The third lies 2^-40 above the tie and must become 1 + 2^-23;
    // truncation would give 1.
    const double min_vel[3] = {1 + half, -(1 + 3 * half), 1 + half + std::ldexp(1.0, -40)};
    const double max_vel[3] = {2.5, 3e9, -0.75};
    const double t_acc[3] = {0.125, 1 + 3 * half, 6.0};
    const double t_dec[3] = {-1.5, 1e-3, 1 + half};
    const double stop_vel[3] = {16777217.0, -2.0, 4.0};  // 2^24 + 1 lies halfway and goes to 2^24
    // The call order is minimum, maximum, acceleration, deceleration, stop, but the stop list
    // comes third on the wire, at 328, and moves the two times to 456 and 584.
    ASSERT_EQ(Bus_SyncSetProfileUnit(card(), 3, axes, min_vel, max_vel, t_acc, t_dec, stop_vel), 0);
    const Bytes b = last_request().bytes;
    Packet p(712, 698);
    p.u16(6, 3).u16(8, 0x0F01).u16(10, 0x0F02).u16(12, 0x0F03);
    // The expected floats are written as bit patterns, so the check does not rest on the same f64
    // to f32 conversion it tests. 0x3F800000 is 1, 0x3F800001 is 1 + 2^-23, and 0xBF800002 is -(1
    // + 2^-22).
    p.u32(72, 0x3F800000).u32(76, 0xBF800002).u32(80, 0x3F800001);     // Min_Vel
    p.u32(200, 0x40200000).u32(204, 0x4F32D05E).u32(208, 0xBF400000);  // Max_Vel
    p.u32(328, 0x4B800000).u32(332, 0xC0000000).u32(336, 0x40800000);  // Stop_Vel
    p.u32(456, 0x3E000000).u32(460, 0x3F800002).u32(464, 0x40C00000);  // Tacc
    p.u32(584, 0xBFC00000).u32(588, 0x3A83126F).u32(592, 0x3F800000);  // Tdec
    // Comparing the whole packet also covers the 29 unused slots of each list, which a check of
    // single offsets would miss.
    EXPECT_EQ(b, Bytes(p));
}

}  // namespace MH_TEST_UNIT
}  // namespace
