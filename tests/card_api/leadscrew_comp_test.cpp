// The leadscrew compensation exports against a simulated card that keeps the tables and grids:
// table mode and store mode of the pulse tables, the unit tables with and without the block
// commands, the second table's +10000, the card mutex, the 2-D grids in their blocks and read back
// equal, the enable copy and the log lines.
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <thread>

#include "card/compensation_model.h"
#include "card/ethernet_card.h"
#include "card/safety_model.h"
#include "card_access/card_lock.h"
#include "front_fixture.h"
#include "link/connect.h"
#include "motionhost/kar.h"
#include "support/test_env.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

// Fixture with an older card that has a 16 KB window and a CompensationModel behind it. Tests that
// need the newer command set call make_newer themselves, and they steer the model's behaviour
// (store, block commands, faults) through comp_.
class LeadscrewComp : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        sim::SimPciCardConfig config;
        config.window_size = 0x4000;  // the 4 KB exchange of the extended grids
        // The card is plugged before the model is attached, because firmware() is then that of the
        // card just plugged in. The test that changes window sizes repeats the same order.
        plug(config);
        comp_ = std::make_unique<sim::CompensationModel>();
        comp_->attach(firmware());
    }
    // Picks the wanted commands out of everything sent, keeping order and repeats. Comparing the
    // result with a list thus checks the sequence and the number of requests, while traffic
    // outside the wanted set is ignored.
    std::vector<uint16_t> ids_of(std::initializer_list<uint16_t> wanted) {
        std::vector<uint16_t> out;
        for (uint16_t id : command_ids())
            if (std::find(wanted.begin(), wanted.end(), id) != wanted.end()) out.push_back(id);
        return out;
    }
    // (first, last) index of every grid block sent or asked for with `id`.
    std::vector<std::pair<uint32_t, uint32_t>> ranges(uint16_t id) {
        // Grid commands carry the first index at offset 8 and the last at 12, both inclusive, so
        // 300 values end at 299. An empty grid shows as (0, 0xFFFFFFFF), which is 0 - 1 in 32
        // unsigned bits.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& r : requests())
            if (r.command == id) out.emplace_back(field<uint32_t>(r.bytes, 8), field<uint32_t>(r.bytes, 12));
        return out;
    }
    std::unique_ptr<sim::CompensationModel> comp_;
    std::unique_ptr<sim::SafetyModel> safety_;  // outlives the card, like comp_
};

// A pulse table load first asks for the store with 633. Without a store, or with it switched off,
// the positive table goes with 194 and the negative one with 195.
TEST_F(LeadscrewComp, PulseTablesInTableMode) {
    const int32_t pos[3] = {1, 2, 3}, neg[3] = {-1, -2, -3};
    // No store (24): two single requests, legacy form on an older card.
    ASSERT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 0);
    EXPECT_EQ(ids_of({633, 194, 195}), (std::vector<uint16_t>{633, 194, 195}));
    // The older form has 24 bytes before the values and 4 bytes per value: 24 + 3 * 4 = 36. The
    // same three points take 56 bytes on the newer card below.
    EXPECT_EQ(last_request().bytes.size(), 36u);
    // The second argument of table selects the negative table, so this checks that the last
    // request carried neg and not pos.
    EXPECT_EQ(comp_->table(2, true).values, (std::vector<double>{-1, -2, -3}));

    // The store switched off and a newer card: the wide form.
    make_newer();
    // The arguments are whether the card has a store, whether it is switched on, and its point
    // count. Here a store exists but is off, which must still lead to table mode.
    comp_->set_datasheet(true, 0, 1000);
    firmware().clear_requests();
    ASSERT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 0);
    EXPECT_EQ(last_request().bytes.size(), 56u);
    EXPECT_EQ(comp_->table(2, false).startpos, 100);

    // The negative table failing with 3 gives 10003.
    firmware().script_once(195, sim::CardAnswer{3, {}});
    // The added 10000 tells the caller which table failed: 3 alone would mean the positive one,
    // 10003 means that the positive table was already loaded and the negative one was refused.
    EXPECT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 10003);
    // A status that 10000 would carry past 16 bits reads 0xFFFF, never a wrapped success.
    firmware().script_once(195, sim::CardAnswer{55536, {}});
    // 55536 + 10000 is 65536, which would be 0 in 16 bits and read as success.
    EXPECT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 0xFFFF);
}

// A refused count must leave the card mutex released. The call still writes its one line, with the
// status 2 in it.
TEST_F(LeadscrewComp, ZeroPointsLeaveTheMutexFree) {
    const int32_t pos[1] = {1};
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    EXPECT_EQ(kar_set_leadscrew_comp_config(0, 1, 0, 5, 6, pos, pos), 2);
    const auto lines = output_.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "kar_set_leadscrew_comp_config CardNo=0,axis=1,n=0,startpos=5,lenpos=6,return=2\n");
    // Another thread gets the mutex at once.
    std::atomic<uint16_t> other{99};
    // The follow-up call comes from a second thread, because a mutex can let the thread that
    // already holds it in again and so hide a missing release. The 99 is no expected status, so a
    // call that never stored its result would fail the check.
    std::thread t([&] { other = kar_set_leadscrew_comp_config(0, 1, 1, 5, 6, pos, pos); });
    t.join();
    EXPECT_EQ(other.load(), 0);
}

// With the store switched on, its point count is the limit for a table. 301 points against a limit
// of 300 are refused before 636 or 637 goes, and 300 points go in one request per table.
TEST_F(LeadscrewComp, PulseTablesInStoreMode) {
    std::vector<int32_t> pos(301), neg(301);
    std::iota(pos.begin(), pos.end(), 0);
    std::iota(neg.begin(), neg.end(), 1000);
    comp_->set_datasheet(true, 1, 300);
    EXPECT_EQ(kar_set_leadscrew_comp_config(0, 1, 301, 0, 0, pos.data(), neg.data()), 2);
    EXPECT_TRUE(ids_of({636, 637}).empty());
    ASSERT_EQ(kar_set_leadscrew_comp_config(0, 1, 300, 7, 8, pos.data(), neg.data()), 0);
    EXPECT_EQ(ids_of({636, 637}), (std::vector<uint16_t>{636, 637}));

    // An 0x9D14 card reads them back from the store.
    std::vector<int32_t> p(300, -1), q(300, -1);
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    ASSERT_EQ(kar_get_leadscrew_comp_config(0, 1, &n, &start, &len, p.data(), q.data()), 0);
    EXPECT_EQ(n, 300);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(p, std::vector<int32_t>(pos.begin(), pos.begin() + 300));
    EXPECT_EQ(q, std::vector<int32_t>(neg.begin(), neg.begin() + 300));
    // Axis 8 is out of range for this read and gives 2, with all other arguments unchanged from
    // the successful call above.
    EXPECT_EQ(kar_get_leadscrew_comp_config(0, 8, &n, &start, &len, p.data(), q.data()), 2);
}

// The blocks carry the points as f32. Steps of 0.5 and 0.25 are exact there, so the tables can be
// compared for equality after the round trip.
TEST_F(LeadscrewComp, UnitTablesLoadAndReadBackEqual) {
    std::vector<double> pos(300), neg(300);
    for (size_t i = 0; i < 300; ++i) {
        pos[i] = static_cast<double>(i) * 0.5;
        neg[i] = -static_cast<double>(i) * 0.25;
    }
    ASSERT_EQ(kar_set_leadscrew_comp_config_unit(0, 3, 300, 1.5, 2.5, pos.data(), neg.data()), 0);
    // 300 points go in blocks of at most 128, that is 128, 128 and 44, so each table takes three
    // requests. The whole positive table is sent before the first block of the negative one.
    EXPECT_EQ(ids_of({917, 918}), (std::vector<uint16_t>{917, 917, 917, 918, 918, 918}));
    std::vector<double> p(300), q(300);
    uint16_t n = 0;
    double start = 0, len = 0;
    ASSERT_EQ(kar_get_leadscrew_comp_config_unit(0, 3, &n, &start, &len, p.data(), q.data()), 0);
    EXPECT_EQ(n, 300);
    EXPECT_EQ(start, 1.5);
    EXPECT_EQ(len, 2.5);
    EXPECT_EQ(p, pos);
    EXPECT_EQ(q, neg);

    // Zero points and axis 8 are refused with 2. A refusal of the negative table adds 10000, as
    // with the pulse tables.
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 3, 0, 1.5, 2.5, pos.data(), neg.data()), 2);
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 8, 3, 1.5, 2.5, pos.data(), neg.data()), 2);
    firmware().script_once(918, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 3, 3, 1.5, 2.5, pos.data(), neg.data()), 10003);
}

// A card may lack the block commands, in which case both tables fall back to one request each.
TEST_F(LeadscrewComp, UnitTablesWithoutBlockCommands) {
    comp_->set_block_commands(false);
    const double pos[2] = {0.5, 1.5}, neg[2] = {-0.5, -1.5};
    ASSERT_EQ(kar_set_leadscrew_comp_config_unit(0, 1, 2, 0, 10, pos, neg), 0);
    // 917 is tried once and refused, then 457 and 458 carry the tables. 918 is missing from the
    // result although it was looked for: the first refusal settles the form for both tables.
    EXPECT_EQ(ids_of({917, 457, 458, 918}), (std::vector<uint16_t>{917, 457, 458}));
    double p[2] = {}, q[2] = {};
    uint16_t n = 0;
    double start = 0, len = 0;
    ASSERT_EQ(kar_get_leadscrew_comp_config_unit(0, 1, &n, &start, &len, p, q), 0);
    // The read falls back in the same way: one try with 919, then 459 and 460, with no try of 920.
    EXPECT_EQ(ids_of({919, 459, 460, 920}), (std::vector<uint16_t>{919, 459, 460}));
    EXPECT_EQ(q[1], -1.5);
    firmware().script_once(458, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 1, 2, 0, 10, pos, neg), 10003);
}

// 455 / 456 and 459 / 460 replies laid out by hand (data from +12: two spare bytes, u16 count,
// then the head and the values). A 1252-byte reply carries at most 307 i32 values from +24 (305
// f32 from +32): a count above that is the card's true count of a table no reply carries whole,
// so its first values are written with the count and the call gives 100 once both tables were
// read; a reply short of min(count, 307) values gives 18 (10018 for the negative table) and
// writes nothing.
TEST_F(LeadscrewComp, SingleRequestTablesAboveWhatOneReplyCarries) {
    // The newer card reads its pulse tables with 455 and 456, the commands whose replies are
    // scripted here. The older card of this fixture would read them from its store.
    make_newer();
    // Builds a reply that announces count points but carries only values of them. The points rise
    // by one from first, so index i holds first + i: 1306 at index 306 for a start of 1000, -694
    // for a start of -1000.
    const auto pulses = [](uint16_t count, int32_t start, size_t values, int32_t first) {
        Data d = Data().zeros(2).u16(count).i32(start).i32(start + 1);
        for (size_t i = 0; i < values; ++i) d.i32(first + static_cast<int32_t>(i));
        return d;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> positive, negative;  // the negative table is asked once the positive one was read
        uint16_t status;
        uint16_t n;          // 0xDEAD: left as it was
        int32_t p306, p307;  // -1: left as it was
        int32_t q2, q306;
    };
    // The limit follows from the reply size: (1252 - 24) / 4 = 307 values. The cases stand on both
    // sides of it: a count of 307 is a complete table with status 0, a count of 308 with 307
    // values gives 100, and a count of 308 with 306 values is a short reply.
    const Case cases[] = {
        {"both tables of 308 in full replies", pulses(308, 111, 307, 1000), pulses(308, 222, 307, -1000), 100, 308,
         1306, -1, -998, -694},
        {"the negative table of 400 in a full reply", pulses(3, 111, 3, 1000), pulses(400, 222, 307, -1000), 100, 400,
         -1, -1, -998, -694},
        {"the positive table of 307 in a full reply", pulses(307, 111, 307, 1000), pulses(3, 222, 3, -1000), 0, 3, 1306,
         -1, -998, -1},
        {"a positive reply short of 307 values", pulses(308, 111, 306, 1000), {}, 18, 0xDEAD, -1, -1, -1, -1},
        {"a negative reply short of 307 values", pulses(3, 111, 3, 1000), pulses(308, 222, 306, -1000), 10018, 0xDEAD,
         -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer_once(455, c.positive);
        // When the positive reply is refused, 456 is not asked, so no answer is queued for it. One
        // that nobody takes could be picked up by a later case.
        if (!c.negative.empty()) answer_once(456, c.negative);
        std::vector<int32_t> p(400, -1), q(400, -1);
        uint16_t n = 0xDEAD;
        int32_t start = -1, len = -1;
        EXPECT_EQ(kar_get_leadscrew_comp_config(0, 1, &n, &start, &len, p.data(), q.data()), c.status);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(p[306], c.p306);
        EXPECT_EQ(p[307], c.p307);
        EXPECT_EQ(q[2], c.q2);
        EXPECT_EQ(q[306], c.q306);
        // A reply brings at most indexes 0 to 306, so entry 307 stays as it was in every case,
        // even when the count returned is 400.
        EXPECT_EQ(q[307], -1);
        // Both tables report a head through the same outputs and the negative one is read last, so
        // its 222 wins over the 111 of the positive table. After a short reply the preset -1
        // remains.
        EXPECT_EQ(start, c.n == 0xDEAD ? -1 : 222);
    }

    // The unit tables of a card without the block commands: 305 f32 values from +32.
    comp_->set_block_commands(false);
    // The f64 head of the unit form takes 8 bytes more than that of the pulse form, which leaves
    // (1252 - 32) / 4 = 305 values. They rise by one from first, and the halves used are exact in
    // f32.
    const auto units = [](uint16_t count, size_t values, float first) {
        Data d = Data().zeros(2).u16(count).f64(1.5).f64(2.5);
        for (size_t i = 0; i < values; ++i) d.f32(first + static_cast<float>(i));
        return d;
    };
    // Both tables announce 306 points and carry 305, so the call reports 100 with the count of
    // 306. Index 304 holds 0.5 + 304 = 304.5 and -400.5 + 304 = -96.5, and index 305 keeps the 9.0
    // it had.
    answer_once(459, units(306, 305, 0.5f));
    answer_once(460, units(306, 305, -400.5f));
    std::vector<double> up(400, 9.0), uq(400, 9.0);
    uint16_t n = 0;
    double ustart = 0, ulen = 0;
    EXPECT_EQ(kar_get_leadscrew_comp_config_unit(0, 1, &n, &ustart, &ulen, up.data(), uq.data()), 100);
    EXPECT_EQ(n, 306);
    EXPECT_EQ(up[304], 304.5);
    EXPECT_EQ(up[305], 9.0);
    EXPECT_EQ(uq[304], -96.5);
    EXPECT_EQ(uq[305], 9.0);
}

// 919 / 920 replies laid out by hand (data from +12: two spare bytes, u16 total, u16 block index,
// u16 count, f64 startpos, f64 lenpos, then the f32 values). Block b fills the positions from
// 128 b on; a block of fewer than 128 values leaves the positions after them as they were.
TEST_F(LeadscrewComp, UnitTableBlocksShortOfTheirSlotsLeaveThePositions) {
    // A total of 150 points needs two blocks of up to 128. The first is filled with only 100
    // values, which leaves a gap at positions 100 to 127 that must not be closed up by the second
    // block.
    Data first = Data().zeros(2).u16(150).u16(0).u16(100).f64(1.5).f64(2.5);
    for (int i = 0; i < 100; ++i) first.f32(static_cast<float>(i) + 0.5f);
    Data second = Data().zeros(2).u16(150).u16(1).u16(22).f64(1.5).f64(2.5);
    for (int i = 0; i < 22; ++i) second.f32(-static_cast<float>(i) - 0.25f);
    answer_once(919, first);
    answer_once(919, second);
    // The negative table has a single point and a head of its own. Its total of 1 also ends the
    // reading of 920 after one block.
    answer_once(920, Data().zeros(2).u16(1).u16(0).u16(1).f64(3.5).f64(4.5).f32(-0.75f));
    std::vector<double> p(200, 9.0), q(200, 9.0);
    uint16_t n = 0;
    double start = 0, len = 0;
    ASSERT_EQ(kar_get_leadscrew_comp_config_unit(0, 2, &n, &start, &len, p.data(), q.data()), 0);
    // Two requests for 919 and one for 920: how many blocks are asked for follows from the total,
    // not from how many values have arrived.
    EXPECT_EQ(ids_of({919, 920}), (std::vector<uint16_t>{919, 919, 920}));
    EXPECT_EQ(n, 1);  // the head of the negative table, read last
    EXPECT_EQ(start, 3.5);
    EXPECT_EQ(p[99], 99.5);
    EXPECT_EQ(std::vector<double>(p.begin() + 100, p.begin() + 128), std::vector<double>(28, 9.0));
    EXPECT_EQ(p[128], -0.25);
    // The second block starts at 128 whatever the first one held, so its last value, number 21,
    // lands at 128 + 21 = 149 and reads -21 - 0.25.
    EXPECT_EQ(p[149], -21.25);
    EXPECT_EQ(p[150], 9.0);
    EXPECT_EQ(q[0], -0.75);
    EXPECT_EQ(q[1], 9.0);
}

// A 10 x 30 grid has 300 values. It is written in blocks of 128 and read in blocks of 50, so
// equality after the round trip shows that both ways agree on the position of each value.
TEST_F(LeadscrewComp, GridsInBlocksAndBack) {
    const uint16_t two[2] = {1, 2}, counts[2] = {10, 30};
    const double starts[2] = {0.5, 1.5}, lens[2] = {100, 200};
    std::vector<double> grid(300);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<double>(i) / 8;
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit(0, 4, two, starts, lens, counts, grid.data()), 0);
    const std::vector<std::pair<uint32_t, uint32_t>> sent = {{0, 127}, {128, 255}, {256, 299}};
    // The 1040-byte block has 16 bytes before its values, which leaves room for 128 f64: 0 to 127,
    // 128 to 255, and the rest up to 299.
    EXPECT_EQ(ranges(891), sent);

    uint16_t t2[2] = {}, c2[2] = {};
    double s2[2] = {}, l2[2] = {};
    std::vector<double> back(300, -1);
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit(0, 4, t2, s2, l2, c2, back.data()), 0);
    // 300 values in reads of 50 make six requests, the last for 250 to 299.
    EXPECT_EQ(ranges(893).size(), 6u);
    EXPECT_EQ(ranges(893)[5], (std::pair<uint32_t, uint32_t>{250, 299}));
    EXPECT_EQ(back, grid);
    EXPECT_EQ(c2[1], 30);
    EXPECT_EQ(s2[1], 1.5);
    EXPECT_EQ(l2[0], 100);

    // A short block reply ends the read with 18, and nothing is written: neither the grid nor its
    // description.
    sim::CompensationFaults short_grid;
    short_grid.short_grid = true;
    comp_->set_faults(short_grid);
    // The buffer still holds the grid of the successful read above, so it is refilled with -1.
    // That value is not in the grid, so the count of 300 below proves that not even the first
    // block was copied out.
    std::fill(back.begin(), back.end(), -1.0);
    uint16_t t3[2] = {7, 7}, c3[2] = {7, 7};
    double s3[2] = {7, 7}, l3[2] = {7, 7};
    EXPECT_EQ(kar_get_leadscrew_comp_2D_config_unit(0, 4, t3, s3, l3, c3, back.data()), 18);
    EXPECT_EQ(std::count(back.begin(), back.end(), -1.0), 300);
    EXPECT_EQ(t3[0], 7);
    EXPECT_EQ(c3[1], 7);
    EXPECT_EQ(s3[1], 7.0);
    EXPECT_EQ(l3[0], 7.0);
}

// The grids by table index use larger blocks: 3936 bytes with 16 before the values give 490 f64
// each. This needs the wide window set up by the fixture.
TEST_F(LeadscrewComp, ExtendedGridsOverTheLargeExchange) {
    const uint16_t two[2] = {1, 2}, counts[2] = {20, 50};
    const double starts[2] = {0, 0}, lens[2] = {1, 1};
    std::vector<double> grid(1000);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<double>(i) - 500.25;
    // 6 is the table index and 3 the compensated axis. The index selects the grid again in the
    // read, while the axis is part of what was stored and comes back as an output.
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(0, 6, 3, two, starts, lens, counts, grid.data()), 0);
    // 20 x 50 gives 1000 values: two full blocks of 490 and a last one of 20.
    const std::vector<std::pair<uint32_t, uint32_t>> sent = {{0, 489}, {490, 979}, {980, 999}};
    EXPECT_EQ(ranges(933), sent);
    uint16_t axis = 0, t2[2] = {}, c2[2] = {};
    double s2[2] = {}, l2[2] = {};
    std::vector<double> back(1000);
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit_ex(0, 6, &axis, t2, s2, l2, c2, back.data()), 0);
    EXPECT_EQ(axis, 3);
    EXPECT_EQ(back, grid);

    // No values: one empty block with last index 0xFFFFFFFF.
    const uint16_t none[2] = {0, 7};
    firmware().clear_requests();
    // One count of 0 makes the product 0 whatever the other count is. A null grid is accepted here
    // because the caller's own counts show that no value will be read from it.
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(0, 6, 3, two, starts, lens, none, nullptr), 0);
    EXPECT_EQ(ranges(933), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFFFFFFFFu}}));
    // The readers mirror it: a header of no values is followed by the one empty block. The grid is
    // given all the same (the counts are the card's); a null one gives 2 before anything is sent.
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit_ex(0, 6, &axis, t2, s2, l2, c2, back.data()), 0);
    EXPECT_EQ(ranges(935), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFFFFFFFFu}}));
    firmware().clear_requests();
    EXPECT_EQ(kar_get_leadscrew_comp_2D_config_unit_ex(0, 6, &axis, t2, s2, l2, c2, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    // These are still the counts from the successful read of the empty grid. The null call in
    // between was refused and must not have changed them.
    EXPECT_EQ(c2[0], 0);
    EXPECT_EQ(c2[1], 7);
    // The plain grid calls follow the same rule for an empty grid: a null grid may be written, and
    // the read asks for one empty block.
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit(0, 3, two, starts, lens, none, nullptr), 0);
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit(0, 3, t2, s2, l2, c2, back.data()), 0);
    EXPECT_EQ(ranges(893), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFFFFFFFFu}}));
    EXPECT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(16, 6, 3, two, starts, lens, none, nullptr), 9);
}

// Every block of a grid is one request of a fixed length, 1040 bytes (3936 by table index). A
// card that cannot take it is refused before the header goes, so its grid stays as it was: 2
// where the mailbox is smaller (446 bytes on a 1 KB window, 1252 on a 2 KB one), the link's 501
// for a card attached over Ethernet (2044 bytes a request).
TEST_F(LeadscrewComp, GridBlocksTheCardCannotTakeSendNothing) {
    const uint16_t two[2] = {1, 2}, counts[2] = {2, 3}, none[2] = {0, 0};
    const double starts[2] = {0, 0}, lens[2] = {1, 1};
    const double grid[6] = {1, 2, 3, 4, 5, 6};
    // The counts are a parameter so that each route is tried with six values and with none. An
    // empty grid still sends one block of full length, so it has to be refused in the same places.
    const auto plain = [&](uint16_t card, const uint16_t* n) {
        return kar_set_leadscrew_comp_2D_config_unit(card, 4, two, starts, lens, n, grid);
    };
    const auto by_table = [&](uint16_t card, const uint16_t* n) {
        return kar_set_leadscrew_comp_2D_config_unit_ex(card, 6, 3, two, starts, lens, n, grid);
    };
    // The expected status for each window, found by comparing the block length with the mailbox:
    // 1040 and 3936 both exceed 446; 1040 fits 1252 but 3936 does not; the 16 KB window takes
    // both.
    const struct {
        uint32_t window;
        uint16_t plain, by_table;  // 0: the header and its blocks go
    } windows[] = {{0x400, 2, 2}, {0x800, 0, 2}, {0x4000, 0, 0}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        unplug();
        sim::SimPciCardConfig config;
        config.window_size = w.window;
        plug(config);
        // The old model is replaced only after unplug has taken away the card that answered with
        // it. The new one is attached to the firmware of the card just plugged in.
        comp_ = std::make_unique<sim::CompensationModel>();
        comp_->attach(firmware());
        for (const uint16_t* n : {counts, none}) {
            firmware().clear_requests();
            EXPECT_EQ(plain(kCard, n), w.plain);
            // Checking the header command 890 along with the block command 891 is the point here:
            // a header sent before the length check would already have changed the grid on the
            // card.
            EXPECT_EQ(ids_of({890, 891}), (w.plain == 0 ? std::vector<uint16_t>{890, 891} : std::vector<uint16_t>{}));
            firmware().clear_requests();
            EXPECT_EQ(by_table(kCard, n), w.by_table);
            EXPECT_EQ(ids_of({932, 933}),
                      (w.by_table == 0 ? std::vector<uint16_t>{932, 933} : std::vector<uint16_t>{}));
        }
    }

    // Over Ethernet: the plain blocks go, the ones by table index do not.
    constexpr uint16_t kConnection = 5;
    sim::CompensationModel eth_comp;  // outlives the card that answers with it
    sim::SimEthernetCard eth;
    eth_comp.attach(eth.firmware());
    ASSERT_TRUE(eth.listen(loopback_ip(), sim::kCardPort));
    ASSERT_EQ(link::ModbusMConnect_OpenForCard(kConnection, 0x82, loopback_ip().c_str(), 0, 0, 0, 0), 0);
    // The card's context is pointed at the Ethernet connection for the rest of the test, so its
    // own connection type and number are kept and put back at the end.
    const uint8_t connect_type = ctx().m_byConnectType;
    const uint16_t card_no = ctx().m_wCardNo;
    ctx().m_byConnectType = card::kConnectEthernet;
    ctx().m_wCardNo = kConnection;
    // The Ethernet card keeps its own list of requests, which ids_of does not look at, so the same
    // filter is applied to that firmware.
    const auto relayed = [&eth](std::initializer_list<uint16_t> wanted) {
        std::vector<uint16_t> out;
        for (const auto& r : eth.firmware().requests())
            if (std::find(wanted.begin(), wanted.end(), r.command) != wanted.end()) out.push_back(r.command);
        return out;
    };
    for (const uint16_t* n : {counts, none}) {
        eth.firmware().clear_requests();
        EXPECT_EQ(plain(kCard, n), 0);
        EXPECT_EQ(relayed({890, 891}), (std::vector<uint16_t>{890, 891}));
        eth.firmware().clear_requests();
        // A block by table index needs 3936 bytes and a request on this link may have 2044, so the
        // link's 501 comes back and not even the header is sent. The plain block of 1040 bytes
        // fits.
        EXPECT_EQ(by_table(kCard, n), 501);
        EXPECT_TRUE(relayed({932, 933}).empty());
    }
    // Restored before the connection is closed, so that the context no longer refers to it when
    // the fixture is torn down.
    ctx().m_byConnectType = connect_type;
    ctx().m_wCardNo = card_no;
    link::ModbusMConnect_CloseByNo(kConnection);
}

// A caller of the grid readers holds 65536 values: a card that reports a larger grid gives 18
// after the header, asks no block and leaves every output as it was; a grid of 65536 is read.
TEST_F(LeadscrewComp, GridsLargerThanTheCallerHoldsAreRefused) {
    // The headers report 257 * 256 = 65792 values, just above the limit of 65536, and 65535 *
    // 65535 = 4294836225. The latter does not fit a signed 32-bit integer, so the size has to be
    // computed in a wider or unsigned type before it is compared.
    const struct {
        const char* what;
        bool ex;
        uint16_t first, second;
    } larger[] = {
        {"257 x 256", false, 257, 256},
        {"65535 x 65535", false, 65535, 65535},
        {"by table, 256 x 257", true, 256, 257},
    };
    std::vector<double> grid(65536, -9.0);
    for (const auto& k : larger) {
        SCOPED_TRACE(k.what);
        firmware().clear_requests();
        // None of these presets occurs in the scripted headers, so any field copied out before the
        // size check would show.
        uint16_t axis = 99, two[2] = {99, 99}, counts[2] = {99, 99};
        double starts[2] = {-1, -1}, lens[2] = {-1, -1};
        uint16_t status = 0;
        if (k.ex) {
            answer_once(
                934, Data().u16(3).u16(7).u16(8).u16(k.first).u16(k.second).zeros(2).f64(0.25).f64(0.75).f64(10.5).f64(
                         20.5));
            status = kar_get_leadscrew_comp_2D_config_unit_ex(0, 6, &axis, two, starts, lens, counts, grid.data());
        } else {
            answer_once(892, Data().u16(7).u16(8).u16(k.first).u16(k.second).f64(0.25).f64(0.75).f64(10.5).f64(20.5));
            status = kar_get_leadscrew_comp_2D_config_unit(0, 4, two, starts, lens, counts, grid.data());
        }
        EXPECT_EQ(status, 18);
        // Only the header command may have been sent. A block request after it would mean that the
        // size was checked too late.
        EXPECT_EQ(command_ids(), (std::vector<uint16_t>{static_cast<uint16_t>(k.ex ? 934 : 892)}));
        EXPECT_EQ(axis, 99);
        EXPECT_EQ(two[0], 99);
        EXPECT_EQ(counts[0], 99);
        EXPECT_EQ(starts[0], -1);
        EXPECT_EQ(lens[1], -1);
        EXPECT_EQ(grid[0], -9.0);
    }
    // 256 x 256 fills what the caller holds.
    const uint16_t two[2] = {1, 2}, counts[2] = {256, 256};
    const double starts[2] = {0, 0}, lens[2] = {1, 1};
    std::vector<double> full(65536);
    // Quarters up to 16383.75 are exact as doubles and differ at every index, so a misplaced block
    // cannot go unnoticed. The buffer read into still holds the -9.0 of the refused cases.
    for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<double>(i) / 4;
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(0, 6, 3, two, starts, lens, counts, full.data()), 0);
    uint16_t axis = 0, t2[2] = {}, c2[2] = {};
    double s2[2] = {}, l2[2] = {};
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit_ex(0, 6, &axis, t2, s2, l2, c2, grid.data()), 0);
    EXPECT_EQ(grid, full);
}

// Covers the host's copy of the 2-D enable and the log lines together. All lines from here on are
// compared as one list at the end, so a call added in between also needs its line there.
TEST_F(LeadscrewComp, EnableCopyAndLogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_leadscrew_comp_2D_enable(0, 3, 1, 1), 0);
    EXPECT_EQ(ctx().m_wLeadscrew2DEnable[3], 1);
    firmware().script_once(896, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_2D_enable(0, 3, 1, 0), 3);
    // The refused call asked for 0, but the copy keeps 1: it follows what the card accepted, not
    // what was requested.
    EXPECT_EQ(ctx().m_wLeadscrew2DEnable[3], 1);
    // Axes past the host copy still reach the card.
    EXPECT_EQ(kar_set_leadscrew_comp_2D_enable(0, 200, 1, 1), 0);
    EXPECT_EQ(comp_->grid(false, 200).enable, 1);

    const uint16_t two[2] = {1, 2};
    const double a[2] = {0, 0}, b[2] = {0, 0};
    // The angle is logged as an integer. -12.9 is cut toward zero to -12, and 1e12, which no
    // 32-bit integer can hold, is printed as the largest one, 2147483647.
    EXPECT_EQ(kar_set_leadscrew_comp_2D_angle_unit(0, 3, two, a, b, -12.9), 0);
    EXPECT_EQ(kar_set_leadscrew_comp_2D_angle_unit(0, 3, two, a, b, 1e12), 0);
    uint16_t enable = 9;
    int32_t points = 9;
    comp_->set_datasheet(true, 1, 500);
    EXPECT_EQ(kar_get_leadscrew_comp_datasheet_enable(0, 4, &enable, &points), 0);
    EXPECT_EQ(points, 500);
    const auto lines = output_.normalised();
    const std::vector<std::string> expected = {
        "Dll_Source\\KAR,L:#,kar_set_leadscrew_comp_2D_enable:CardNo:0,axis:3, mode:1, enable:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_leadscrew_comp_2D_enable:CardNo:0,axis:3, mode:1, enable:0,return:3\r\n",
        "Dll_Source\\KAR,L:#,kar_set_leadscrew_comp_2D_enable:CardNo:0,axis:200, mode:1, enable:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_leadscrew_comp_2D_angle_unit:CardNo:0,axis:3, angle:-12,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_leadscrew_comp_2D_angle_unit:CardNo:0,axis:3, angle:2147483647,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_leadscrew_comp_datasheet_enable:CardNo:0,axis:4,enable:1,point_num:500,"
        "return:0\r\n",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 4);  // the axis as a 32-bit value at 8
}

// A card number above 15: 9 at once, no request and no line from any of these calls (none presets
// its status); the grid calls, which take the card mutex first, leave it free.
TEST_F(LeadscrewComp, BadCardNumberGivesNineWithoutALine) {
    // Shared outputs for all the calls below. Four entries are enough for the one-point tables and
    // 1 x 1 grids used here, and their contents do not matter because each call is refused.
    uint16_t u[4] = {};
    int32_t i[4] = {};
    double d[4] = {};
    const uint16_t two[2] = {1, 2}, counts[2] = {1, 1};
    const double pair[2] = {1, 2}, grid[1] = {3};
    expect_bad_card_lines({
        {"pulse tables", [&] { return kar_set_leadscrew_comp_config(16, 1, 1, 0, 0, i, i); }, false},
        {"pulse tables read", [&] { return kar_get_leadscrew_comp_config(16, 1, u, i, i, i, i); }, false},
        {"unit tables", [&] { return kar_set_leadscrew_comp_config_unit(16, 1, 1, 0, 0, d, d); }, false},
        {"unit tables read", [&] { return kar_get_leadscrew_comp_config_unit(16, 1, u, d, d, d, d); }, false},
        {"1-D enable", [] { return kar_enable_leadscrew_comp(16, 1, 1); }, false},
        {"store switch", [] { return kar_set_leadscrew_comp_datasheet_enable(16, 1, 1, 5); }, false},
        {"store switch read", [&] { return kar_get_leadscrew_comp_datasheet_enable(255, 1, u, i); }, false},
        {"calibration", [] { return kar_set_pos_calibrate_config(16, 1, 2, 0.5, 1); }, false},
        {"calibration read", [&] { return kar_get_pos_calibrate_config(65535, 1, u, d, u); }, false},
        {"grid", [&] { return kar_set_leadscrew_comp_2D_config_unit(16, 1, two, pair, pair, counts, grid); }, false},
        {"grid read", [&] { return kar_get_leadscrew_comp_2D_config_unit(16, 1, u, d, d, u, d); }, false},
        {"grid by table",
         [&] { return kar_set_leadscrew_comp_2D_config_unit_ex(16, 1, 2, two, pair, pair, counts, grid); }, false},
        {"grid by table read", [&] { return kar_get_leadscrew_comp_2D_config_unit_ex(16, 1, u, u, d, d, u, d); },
         false},
        {"angle", [&] { return kar_set_leadscrew_comp_2D_angle_unit(16, 1, two, pair, pair, 3.0); }, false},
        {"angle read", [&] { return kar_get_leadscrew_comp_2D_angle_unit(16, 1, u, d, d, d); }, false},
        {"angle by table", [&] { return kar_set_leadscrew_comp_2D_angle_unit_ex(16, 1, 2, two, pair, pair, 3.0); },
         false},
        {"angle by table read", [&] { return kar_get_leadscrew_comp_2D_angle_unit_ex(16, 1, u, u, d, d, d); }, false},
        {"2-D enable", [] { return kar_set_leadscrew_comp_2D_enable(16, 1, 1, 1); }, false},
        {"2-D enable read", [&] { return kar_get_leadscrew_comp_2D_enable(16, 1, &u[0], &u[1]); }, false},
        {"2-D enable by table", [] { return kar_set_leadscrew_comp_2D_enable_ex(16, 1, 1, 1); }, false},
        {"2-D enable by table read", [&] { return kar_get_leadscrew_comp_2D_enable_ex(16, 1, &u[0], &u[1]); }, false},
        {"index value", [] { return kar_set_lsc_index_value(16, 1, 2, 3); }, false},
        {"index value read", [&] { return kar_get_lsc_index_value(16, 1, 2, i); }, false},
        {"LSC settings", [] { return kar_set_lsc_config(16, 1, 1, 2, 3, 4, 5.0); }, false},
        {"LSC settings read", [&] { return kar_get_lsc_config(16, 1, u, i, i, i, d); }, false},
        {"interpolation compensation", [] { return kar_set_interp_compensation(16, 1, 1.0, 2.0); }, false},
        {"interpolation compensation read", [&] { return kar_get_interp_compensation(16, 1, d, d); }, false},
    });
    // The card mutex is free again: another thread loads a grid at once.
    std::atomic<uint16_t> other{99};
    // A valid load from another thread is the proof: it can return 0 only if the refused grid
    // calls left the mutex released.
    std::thread t([&] { other = kar_set_leadscrew_comp_2D_config_unit(0, 1, two, pair, pair, counts, grid); });
    t.join();
    EXPECT_EQ(other.load(), 0);
}

// Requests laid out by hand, one field per argument, distinct values everywhere.
TEST_F(LeadscrewComp, RequestsOfEachCallLaidOutByHand) {
    // Checks the complete list of requests per call, in order and byte for byte. Extra traffic, a
    // missing header or a swapped pair of arguments all fail the comparison.
    const uint16_t two[2] = {3, 4}, counts[2] = {2, 3};
    const double first[2] = {0.5, 1.5}, second[2] = {2.5, 3.5}, lens[2] = {100.25, 200.5};
    const double grid[6] = {-1.5, 2.25, 1e-9, -3e7, 0.125, 6.0};
    // 0x12345678 shows the byte order, and the two ends of the 32-bit range show that values go
    // out as given, without scaling or limiting.
    const int32_t pos[3] = {-7, 0x12345678, INT32_MIN}, neg[3] = {9, -0x0BADF00D, INT32_MAX};
    using Bytes = std::vector<uint8_t>;
    // The blocks have their full length although the 2 x 3 grid fills only six values. The last
    // index is 5, and the bytes after the sixth value must match what Packet leaves there when no
    // field is set.
    Packet block891(1040, 891), block933(3936, 933);
    block891.u16(6, 5).u32(8, 0).u32(12, 5);
    block933.u16(6, 7).u32(8, 0).u32(12, 5);
    for (size_t k = 0; k < 6; ++k) {
        block891.f64(16 + 8 * k, grid[k]);
        block933.f64(16 + 8 * k, grid[k]);
    }
    // The requests are those of one call, from the first to the last. The pulse tables expect
    // three of them, because the store query comes before the tables.
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        std::vector<Bytes> requests;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"pulse tables, older card: the store query, then 194 and 195 as given",
         [&] { return kar_set_leadscrew_comp_config(0, 2, 3, -100, 200, pos, neg); },
         {Packet(12, 633).i32(8, 2),
          Packet(36, 194).u16(12, 2).u16(14, 3).i32(16, -100).i32(20, 200).i32(24, -7).i32(28, 0x12345678)
              .i32(32, INT32_MIN),
          Packet(36, 195).u16(12, 2).u16(14, 3).i32(16, -100).i32(20, 200).i32(24, 9).i32(28, -0x0BADF00D)
              .i32(32, INT32_MAX)}},
        {"grid", [&] { return kar_set_leadscrew_comp_2D_config_unit(0, 5, two, first, lens, counts, grid); },
         {Packet(48, 890).u16(6, 5).u16(8, 3).u16(10, 4).u16(12, 2).u16(14, 3).f64(16, 0.5).f64(24, 1.5)
              .f64(32, 100.25).f64(40, 200.5),
          block891}},
        {"grid by table",
         [&] { return kar_set_leadscrew_comp_2D_config_unit_ex(0, 7, 9, two, first, lens, counts, grid); },
         {Packet(52, 932).u16(6, 7).u16(8, 9).u16(10, 3).u16(12, 4).u16(14, 2).u16(16, 3).f64(20, 0.5)
              .f64(28, 1.5).f64(36, 100.25).f64(44, 200.5),
          block933}},
        {"angle", [&] { return kar_set_leadscrew_comp_2D_angle_unit(0, 5, two, first, second, 12.25); },
         {Packet(52, 894).u16(6, 5).u16(8, 3).u16(10, 4).f64(12, 12.25).f64(20, 0.5).f64(28, 1.5).f64(36, 2.5)
              .f64(44, 3.5)}},
        {"angle by table", [&] { return kar_set_leadscrew_comp_2D_angle_unit_ex(0, 7, 9, two, first, second, -7.75); },
         {Packet(56, 936).u16(6, 7).u16(8, 9).u16(10, 3).u16(12, 4).f64(16, -7.75).f64(24, 0.5).f64(32, 1.5)
              .f64(40, 2.5).f64(48, 3.5)}},
        {"2-D enable", [] { return kar_set_leadscrew_comp_2D_enable(0, 6, 2, 1); },
         {Packet(12, 896).u16(6, 6).u16(8, 2).u16(10, 1)}},
        {"2-D enable by table", [] { return kar_set_leadscrew_comp_2D_enable_ex(0, 11, 3, 1); },
         {Packet(12, 938).u16(6, 11).u16(8, 3).u16(10, 1)}},
        {"store switch (last: it switches the store on)", [] { return kar_set_leadscrew_comp_datasheet_enable(0, 0x105, 0x203, -70000); },
         {Packet(20, 632).i32(8, 0x105).i32(12, 0x203).i32(16, -70000)}},
    };
    // clang-format on
    comp_->set_datasheet(true, 0, 1000);  // a store, switched off: the tables still go in table mode
    // The cases share one card and run in order. The store switch has to stay at the end, because
    // a store that is on would send later pulse tables by another route.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        firmware().clear_requests();
        EXPECT_EQ(k.call(), 0);
        std::vector<Bytes> got;
        for (const auto& r : requests()) got.push_back(r.bytes);
        EXPECT_EQ(got, k.requests);
    }
}

// Replies laid out by hand from byte 12, each field distinct.
TEST_F(LeadscrewComp, RepliesOfEachReadLaidOutByHand) {
    // The counterpart of the request test: fixed replies are decoded and each output is compared.
    // Distinct values make a wrong offset visible even where the types agree.
    uint16_t comp_axis = 0, two[2] = {}, counts[2] = {}, mode = 0, enable = 0;
    double first[2] = {}, second[2] = {}, angle = 0;

    // The angle comes before the two pairs in the reply, although it is the last output of the
    // call. Three u16 take 6 bytes, and two spare ones bring the f64 values to offset 8 of the
    // data.
    answer_once(937, Data().u16(9).u16(3).u16(4).zeros(2).f64(-7.75).f64(0.5).f64(1.5).f64(2.5).f64(3.5));
    ASSERT_EQ(kar_get_leadscrew_comp_2D_angle_unit_ex(0, 7, &comp_axis, two, first, second, &angle), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(8, 937).u16(6, 7)));
    EXPECT_EQ(comp_axis, 9);
    EXPECT_EQ(two[0], 3);
    EXPECT_EQ(two[1], 4);
    EXPECT_EQ(angle, -7.75);
    EXPECT_EQ(first[0], 0.5);
    EXPECT_EQ(first[1], 1.5);
    EXPECT_EQ(second[0], 2.5);
    EXPECT_EQ(second[1], 3.5);

    // The form without a table index has no compensated axis and no spare bytes, so its f64 values
    // start right after the two axes, at offset 4 of the data.
    answer_once(895, Data().u16(5).u16(6).f64(33.5).f64(-0.5).f64(-1.5).f64(-2.5).f64(-3.5));
    ASSERT_EQ(kar_get_leadscrew_comp_2D_angle_unit(0, 2, two, first, second, &angle), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(8, 895).u16(6, 2)));
    EXPECT_EQ(two[0], 5);
    EXPECT_EQ(two[1], 6);
    EXPECT_EQ(angle, 33.5);
    EXPECT_EQ(first[1], -1.5);
    EXPECT_EQ(second[0], -2.5);
    EXPECT_EQ(second[1], -3.5);

    // The grid: the header of 892, then its 2 x 3 values in one block of 893.
    double starts[2] = {}, lens[2] = {};
    // One entry more than the 2 x 3 grid needs. The seventh must still be -9 afterwards, which
    // shows that the read stops at the count.
    std::vector<double> grid(7, -9);
    answer_once(892, Data().u16(7).u16(8).u16(2).u16(3).f64(0.25).f64(0.75).f64(10.5).f64(20.5));
    answer_once(893, Data().f64(-1.5).f64(2.25).f64(1e-9).f64(-3e7).f64(0.125).f64(6.0));
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit(0, 4, two, starts, lens, counts, grid.data()), 0);
    EXPECT_EQ(sent(892), std::vector<std::vector<uint8_t>>{Packet(8, 892).u16(6, 4)});
    // The last index is 2 * 3 - 1 = 5: the block asked for is cut to the size that the header
    // reported, not to the longest block.
    EXPECT_EQ(sent(893), std::vector<std::vector<uint8_t>>{Packet(16, 893).u16(6, 4).u32(8, 0).u32(12, 5)});
    EXPECT_EQ(two[0], 7);
    EXPECT_EQ(two[1], 8);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(starts[1], 0.75);
    EXPECT_EQ(lens[0], 10.5);
    EXPECT_EQ(lens[1], 20.5);
    EXPECT_EQ(grid, (std::vector<double>{-1.5, 2.25, 1e-9, -3e7, 0.125, 6.0, -9}));

    answer_once(897, Data().u16(0x0102).u16(0x0304));
    ASSERT_EQ(kar_get_leadscrew_comp_2D_enable(0, 3, &mode, &enable), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(8, 897).u16(6, 3)));
    EXPECT_EQ(mode, 0x0102);
    EXPECT_EQ(enable, 0x0304);
    // Reading the enable also refreshes the host's copy for that axis, so the copy changes on a
    // read as well as on an accepted write.
    EXPECT_EQ(ctx().m_wLeadscrew2DEnable[3], 0x0304);
    answer_once(939, Data().u16(0x0506).u16(0x0708));
    ASSERT_EQ(kar_get_leadscrew_comp_2D_enable_ex(0, 11, &mode, &enable), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(8, 939).u16(6, 11)));
    EXPECT_EQ(mode, 0x0506);
    EXPECT_EQ(enable, 0x0708);

    // The store switch: a count, then the enable (its low 16 bits) and the point count.
    uint16_t on = 0;
    int32_t points = 0;
    answer_once(633, Data().u32(2).i32(0x00070003).i32(-5));
    ASSERT_EQ(kar_get_leadscrew_comp_datasheet_enable(0, 0x1F3, &on, &points), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(12, 633).i32(8, 0x1F3)));
    EXPECT_EQ(on, 3);
    EXPECT_EQ(points, -5);
    answer_once(633, Data().u32(3).i32(1).i32(2).i32(3));  // more than the two it takes
    // Unlike the grid reads, this call does not leave its outputs alone on a bad reply: both are 0
    // afterwards, although they held 3 and -5.
    EXPECT_EQ(kar_get_leadscrew_comp_datasheet_enable(0, 1, &on, &points), 2);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(points, 0);

    // The calibration: a count, then the settle time, the enable and the band as an f64.
    uint16_t settle = 0;
    double band = 0;
    // The count is in 32-bit words: one for the settle time, one for the enable and two for the
    // f64 band. The outputs of the call are in another order, with the band before the enable.
    answer_once(635, Data().u32(4).i32(0x1234).i32(1).f64(0.0125));
    ASSERT_EQ(kar_get_pos_calibrate_config(0, 6, &settle, &band, &on), 0);
    EXPECT_EQ(last_request().bytes, std::vector<uint8_t>(Packet(12, 635).i32(8, 6)));
    EXPECT_EQ(settle, 0x1234);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(band, 0.0125);
    answer_once(635, Data().u32(4).i32(7).i32(1));  // stops before its four words
    // The count promises four words and only two follow, which gives 18. The two that did arrive
    // are not handed out; all outputs are cleared.
    EXPECT_EQ(kar_get_pos_calibrate_config(0, 6, &settle, &band, &on), 18);
    EXPECT_EQ(settle, 0);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(band, 0.0);
}

// The line of each call, with OutputEnable 1, out-parameters printed as the call left them.
TEST_F(LeadscrewComp, GoldenLogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    // 1 x 2 points, to match the two values in grid and the two places in g. Larger counts would
    // make the reads below write past g.
    const uint16_t two[2] = {3, 4}, counts[2] = {1, 2};
    const double pair[2] = {0.5, 1.5}, grid[2] = {2.5, 3.5};
    uint16_t u[4] = {}, axis = 0, mode = 0, enable = 0;
    double d[4] = {}, g[2] = {}, angle = 0;
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        std::string line;
    };
    // The order of the cases matters. Reads print what an earlier case stored: axis 7 and angle 45
    // (45.9 cut toward zero) come from the load by table, and mode 2 with enable 1 from the enable
    // just before.
    const std::vector<Case> cases = {
        {"grid", [&] { return kar_set_leadscrew_comp_2D_config_unit(0, 5, two, pair, pair, counts, grid); },
         "kar_set_leadscrew_comp_2D_config_unit:CardNo:0,axis:5,return:0"},
        {"grid read", [&] { return kar_get_leadscrew_comp_2D_config_unit(0, 5, u, d, d, u, g); },
         "kar_get_leadscrew_comp_2D_config_unit:CardNo:0,axis:5,return:0"},
        {"grid by table",
         [&] { return kar_set_leadscrew_comp_2D_config_unit_ex(0, 6, 7, two, pair, pair, counts, grid); },
         "kar_set_leadscrew_comp_2D_config_unit_ex:CardNo:0,table_index:6,axis:7,return:0"},
        {"grid by table read", [&] { return kar_get_leadscrew_comp_2D_config_unit_ex(0, 6, &axis, u, d, d, u, g); },
         "kar_get_leadscrew_comp_2D_config_unit_ex:CardNo:0,table_index:6,axis:7,return:0"},
        {"angle by table", [&] { return kar_set_leadscrew_comp_2D_angle_unit_ex(0, 6, 7, two, pair, pair, 45.9); },
         "kar_set_leadscrew_comp_2D_angle_unit_ex:CardNo:0,table_index:6,comp_axis:7, angle:45,return:0"},
        {"angle by table read", [&] { return kar_get_leadscrew_comp_2D_angle_unit_ex(0, 6, &axis, u, d, d, &angle); },
         "kar_get_leadscrew_comp_2D_angle_unit_ex:CardNo:0,table_index:6,axis:7, angle:45,return:0"},
        {"angle read", [&] { return kar_get_leadscrew_comp_2D_angle_unit(0, 5, u, d, d, &angle); },
         "kar_get_leadscrew_comp_2D_angle_unit:CardNo:0,axis:5, angle:0,return:0"},
        {"2-D enable read", [&] { return kar_get_leadscrew_comp_2D_enable(0, 5, &mode, &enable); },
         "kar_get_leadscrew_comp_2D_enable:CardNo:0,axis:5, mode:0, enable:0,return:0"},
        {"2-D enable by table", [] { return kar_set_leadscrew_comp_2D_enable_ex(0, 6, 2, 1); },
         "kar_set_leadscrew_comp_2D_enable_ex:CardNo:0,axis:6, mode:2, enable:1,return:0"},
        {"2-D enable by table read", [&] { return kar_get_leadscrew_comp_2D_enable_ex(0, 6, &mode, &enable); },
         "kar_get_leadscrew_comp_2D_enable_ex:CardNo:0,table_index:6, mode:2, enable:1,return:0"},
        {"store switch", [] { return kar_set_leadscrew_comp_datasheet_enable(0, 5, 1, -3); },
         "kar_set_leadscrew_comp_datasheet_enable:CardNo:0,axis:5,enable:1,point_num:-3,return:0"},
    };
    // The card needs a store for the store switch case at the end of the list to be accepted.
    comp_->set_datasheet(true, 0, 10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        output_.clear();
        EXPECT_EQ(k.call(), 0);
        // Compares the whole output of the call, so it also fails if a call writes a second line.
        EXPECT_EQ(output_.normalised(), std::vector<std::string>{"Dll_Source\\KAR,L:#," + k.line + "\r\n"});
    }
    // Loads and reads of the 1-D tables in units, and the pulse-table read, write no line.
    output_.clear();
    const double values[1] = {0.5};
    ASSERT_EQ(kar_set_leadscrew_comp_config_unit(0, 1, 1, 0, 1, values, values), 0);
    ASSERT_EQ(kar_get_leadscrew_comp_config_unit(0, 1, u, d, d, g, g), 0);
    EXPECT_TRUE(output_.lines().empty());
}

// Cards outside the store family read the pulse tables with one request each (455, then 456).
TEST_F(LeadscrewComp, PulseTablesReadFromHandLaidReplies) {
    // The replies have fewer points than the caller's four places, and the two tables have
    // different counts and heads. This shows which table each output comes from and that places
    // past the count are left alone.
    make_newer();
    answer_once(455, Data().zeros(2).u16(3).i32(-70000).i32(0x12345678).i32(-1).i32(INT32_MIN).i32(INT32_MAX));
    answer_once(456, Data().zeros(2).u16(2).i32(11).i32(22).i32(0x0BADF00D).i32(-42));
    std::vector<int32_t> p(4, 99), q(4, 99);
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    ASSERT_EQ(kar_get_leadscrew_comp_config(0, 5, &n, &start, &len, p.data(), q.data()), 0);
    // 633 and 919 are looked for as well, to show that this kind of card is neither asked for a
    // store nor tried with the block commands of the unit tables.
    EXPECT_EQ(ids_of({455, 456, 633, 919}), (std::vector<uint16_t>{455, 456}));
    EXPECT_EQ(sent(455), std::vector<std::vector<uint8_t>>{Packet(8, 455).u16(6, 5)});
    EXPECT_EQ(sent(456), std::vector<std::vector<uint8_t>>{Packet(8, 456).u16(6, 5)});
    EXPECT_EQ(n, 2);  // the head of the negative table, read last
    EXPECT_EQ(start, 11);
    EXPECT_EQ(len, 22);
    EXPECT_EQ(p, (std::vector<int32_t>{-1, INT32_MIN, INT32_MAX, 99}));
    EXPECT_EQ(q, (std::vector<int32_t>{0x0BADF00D, -42, 99, 99}));

    // A reply that stops before the values its count promises gives 18 and writes nothing; a
    // failing negative table adds 10000.
    struct Case {
        const char* what;
        std::vector<uint8_t> positive, negative;
        int32_t negative_status;
        uint16_t status;
    };
    const Case cases[] = {
        {"positive: 2 of 3 values", Data().zeros(2).u16(3).i32(1).i32(2).i32(7).i32(8), {}, 0, 18},
        {"positive: no count", Data().zeros(1), {}, 0, 18},
        {"negative: 1 of 2 values", Data().zeros(2).u16(1).i32(1).i32(2).i32(7),
         Data().zeros(2).u16(2).i32(1).i32(2).i32(7), 0, 10018},
        {"negative fails", Data().zeros(2).u16(1).i32(1).i32(2).i32(7), {}, 3, 10003},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        answer_once(455, k.positive);
        // The answer for 456 is queued only in the cases that get as far as asking for it.
        if (k.status != 18) answer_once(456, k.negative, k.negative_status);  // asked only after the positive
        std::vector<int32_t> p2(4, 99), q2(4, 99);
        uint16_t n2 = 77;
        int32_t start2 = 77, len2 = 77;
        EXPECT_EQ(kar_get_leadscrew_comp_config(0, 5, &n2, &start2, &len2, p2.data(), q2.data()), k.status);
        EXPECT_EQ(q2, std::vector<int32_t>(4, 99));
        // The untouched outputs are checked only when the positive table was at fault. In the
        // other cases that table has already been read in full, so just the negative values are
        // asserted, above.
        if (k.status == 18) {
            EXPECT_EQ(n2, 77);
            EXPECT_EQ(start2, 77);
            EXPECT_EQ(len2, 77);
            EXPECT_EQ(p2, std::vector<int32_t>(4, 99));
        }
    }

    // The unit tables without the block commands read 459 and 460 the same way.
    answer_once(919, {}, 24);
    // The scripted 24 for 919 makes the call fall back to the single requests, without changing
    // the model. The 459 reply then promises two values and carries one, so the call ends with 18
    // before 460 is asked.
    answer_once(459, Data().zeros(2).u16(2).f64(1.5).f64(2.5).f32(0.5f));  // 1 of 2 values
    std::vector<double> u(3, 9.0), v(3, 9.0);
    double ustart = 7, ulen = 7;
    n = 77;
    EXPECT_EQ(kar_get_leadscrew_comp_config_unit(0, 5, &n, &ustart, &ulen, u.data(), v.data()), 18);
    EXPECT_EQ(n, 77);
    EXPECT_EQ(ustart, 7);
    EXPECT_EQ(ulen, 7);
    EXPECT_EQ(u, std::vector<double>(3, 9.0));
}

// ---- 1-D enable, interpolation compensation, in-position calibration, older correction ----

size_t count_of(const std::vector<uint16_t>& ids, uint16_t id) {
    // std::count returns a signed number; the cast lets callers compare it with unsigned literals.
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

// The enable is stored as parameter 234 of the axis. The write counter taken after the accepted
// call shows that neither the value 256 nor card 16 led to another write.
TEST_F(LeadscrewComp, EnableGoesAsAByteParameter) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_enable_leadscrew_comp(0, 3, 1), 0);
    EXPECT_EQ(params_.get(234, 3).first, 1u);
    const uint64_t writes = params_.writes();
    EXPECT_EQ(kar_enable_leadscrew_comp(0, 3, 256), 2);  // would reach the card as 0
    EXPECT_EQ(kar_enable_leadscrew_comp(16, 3, 1), 9);
    EXPECT_EQ(params_.writes(), writes);
    EXPECT_EQ(params_.get(234, 3).first, 1u);
    const auto lines = output_.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "kar_enable_leadscrew_comp CardNo=0,axis=3,enable=1,return=0\n");
}

TEST_F(LeadscrewComp, InterpCompensationInThousandths) {
    // The values are cut to whole thousandths: 0.0015 is 1.5 thousandths and is stored as 1, and
    // -2.5 is stored as -2500. They are parameters 307 and 308 of the axis.
    ASSERT_EQ(kar_set_interp_compensation(0, 2, 0.0015, -2.5), 0);
    EXPECT_EQ(params_.get(307, 2).first, 1u);
    EXPECT_EQ(static_cast<int32_t>(params_.get(308, 2).first), -2500);
    double a = 0, b = 0;
    ASSERT_EQ(kar_get_interp_compensation(0, 2, &a, &b), 0);
    EXPECT_DOUBLE_EQ(a, 0.001);
    // A negative value does not survive the round trip. -2500 as an unsigned 32-bit word is
    // 4294964796, and a thousandth of that is 4294964.796.
    EXPECT_DOUBLE_EQ(b, 4294964.796);  // the card's word read as unsigned

    // Values that cannot be thousandths in 32 bits send nothing.
    const uint64_t writes = params_.writes();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double first, second;
    };
    // 2147484.0 is 2147484000 thousandths, just above the 32-bit limit of 2147483647. Each bad
    // value is tried in both places, since a bad second value must also keep the first from being
    // written.
    for (const Case& c :
         {Case{nan, 0}, Case{0, nan}, Case{inf, 0}, Case{0, -inf}, Case{2147484.0, 0}, Case{0, -2147484.0}})
        EXPECT_EQ(kar_set_interp_compensation(0, 2, c.first, c.second), 2) << c.first << " " << c.second;
    EXPECT_EQ(kar_set_interp_compensation(16, 2, 1, 1), 9);
    EXPECT_EQ(params_.writes(), writes);

    // The second goes only when the first was taken.
    firmware().clear_requests();
    // The parameter writes of this call arrive as command 0. The first one is refused with 3, and
    // the single command 0 counted below shows that the second was not sent.
    firmware().script_once(0, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_interp_compensation(0, 2, 1, 1), 3);
    EXPECT_EQ(count_of(command_ids(), 0), 1u);

    // Failed reads give 0 with the failure value.
    params_.fail_with(3);
    // The status stays 0 when the card refuses the reads, so callers must recognise the failure by
    // its value: 0xFFFFFFFF as a number of thousandths, 4294967.295.
    ASSERT_EQ(kar_get_interp_compensation(0, 2, &a, &b), 0);
    EXPECT_DOUBLE_EQ(a, 4294967.295);
    EXPECT_DOUBLE_EQ(b, 4294967.295);
    EXPECT_EQ(kar_get_interp_compensation(0, 2, nullptr, &b), 2);
    EXPECT_EQ(kar_get_interp_compensation(16, 2, &a, &b), 9);
}

// Covers the request layout, the round trip, refused arguments and odd replies of the calibration
// calls. The log is read at the end and only its first two lines are compared, those of the first
// write and read.
TEST_F(LeadscrewComp, PosCalibrationRoundTrip) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_pos_calibrate_config(0, 2, 150, 0.025, 1), 0);
    const auto req = last_request();
    EXPECT_EQ(req.command, 634);
    ASSERT_EQ(req.bytes.size(), 28u);
    EXPECT_EQ(field<int32_t>(req.bytes, 8), 2);
    EXPECT_EQ(field<int32_t>(req.bytes, 12), 150);
    // The request has the enable at 16 and the band at 20, while the call takes the band before
    // the enable. The f64 at 20 brings the length to 28 bytes.
    EXPECT_EQ(field<int32_t>(req.bytes, 16), 1);
    EXPECT_EQ(field<double>(req.bytes, 20), 0.025);

    uint16_t settle = 9, enable = 9;
    double band = 9;
    ASSERT_EQ(kar_get_pos_calibrate_config(0, 2, &settle, &band, &enable), 0);
    EXPECT_EQ(settle, 150);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(band, 0.025);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 2);

    firmware().clear_requests();
    // A band that is not a number gives 2 and a bad card number gives 9, both without a request.
    EXPECT_EQ(kar_set_pos_calibrate_config(0, 2, 150, std::numeric_limits<double>::quiet_NaN(), 1), 2);
    EXPECT_EQ(kar_set_pos_calibrate_config(16, 2, 150, 0.5, 1), 9);
    EXPECT_TRUE(requests().empty());

    // A failing read leaves every output 0; a reply of two words gives the band 0.
    firmware().script_once(635, sim::CardAnswer{3, {}});
    // The outputs hold 150, 0.025 and 1 from the read above, so the zeros show that a failing read
    // clears them instead of leaving old values.
    EXPECT_EQ(kar_get_pos_calibrate_config(0, 2, &settle, &band, &enable), 3);
    EXPECT_EQ(settle, 0);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(band, 0.0);
    // The leading 2 promises just the settle time and the enable. Such a reply is complete by its
    // own count and therefore accepted with band 0, unlike one that promises four words and stops
    // early.
    firmware().script_once(635, sim::CardAnswer{0, data_of<int32_t>({2, 40, 1})});
    ASSERT_EQ(kar_get_pos_calibrate_config(0, 2, &settle, &band, &enable), 0);
    EXPECT_EQ(settle, 40);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(band, 0.0);

    const auto lines = output_.normalised();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_set_pos_calibrate_config:CardNo:0,axis:2,settle_time:150,"
              "err_band:0.025000,enable:1,return:0\r\n");
    EXPECT_EQ(lines[1],
              "Dll_Source\\KAR,L:#,kar_get_pos_calibrate_config:CardNo:0,axis:2,settle_time:150,"
              "err_band:0.025000,enable:1,return:0\r\n");
}

TEST_F(LeadscrewComp, OlderCorrectionSettings) {
    // Commands 187 and 188 are answered by this second model, so it is built only for this test.
    // It is a member so that it is still there while the card can call it.
    safety_ = std::make_unique<sim::SafetyModel>();  // the card's LSC index values
    safety_->attach(firmware());
    ASSERT_EQ(kar_set_lsc_index_value(0, 2, 7, 3), 0);
    EXPECT_EQ(last_request().command, 187);
    // The index value is an integer in units and travels in thousandths, so 3 is sent as 3000.
    EXPECT_EQ(field<int32_t>(last_request().bytes, 16), 3000);
    std::vector<uint8_t> reply(8, 0);
    const int32_t raw = -2500;
    // The read takes its value from the second 32-bit word of the reply. -2500 thousandths come
    // back as -2: the division cuts toward zero.
    std::memcpy(reply.data() + 4, &raw, sizeof raw);
    firmware().script_once(188, sim::CardAnswer{0, reply});
    int32_t value = 0;
    ASSERT_EQ(kar_get_lsc_index_value(0, 2, 7, &value), 0);
    EXPECT_EQ(value, -2);
    // 2147484 * 1000 exceeds the largest 32-bit integer, so it is refused instead of being wrapped
    // to a negative value.
    EXPECT_EQ(kar_set_lsc_index_value(0, 2, 7, 2147484), 2);  // thousandths beyond 32 bits
    EXPECT_EQ(kar_set_lsc_index_value(16, 2, 7, 3), 9);
    EXPECT_EQ(kar_get_lsc_index_value(16, 2, 7, &value), 9);

    ASSERT_EQ(kar_set_lsc_config(0, 4, 7, 5, -6, 8, 0.5), 0);
    // The first setting is stored as it is, the second in thousandths: 5 becomes 5000.
    EXPECT_EQ(params_.get(146, 4).first, 7u);
    EXPECT_EQ(params_.get(147, 4).first, 5000u);
    uint16_t v1 = 0;
    int32_t v2 = 0, v3 = 0, v4 = 0;
    double v5 = 0;
    ASSERT_EQ(kar_get_lsc_config(0, 4, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(v2, 5);
    // The negative setting comes back with its sign, in contrast to the interpolation
    // compensation, whose reads take the word as unsigned.
    EXPECT_EQ(v3, -6);
    EXPECT_EQ(v4, 8);
    EXPECT_EQ(v5, 0.5);
    EXPECT_EQ(kar_set_lsc_config(16, 4, 7, 5, -6, 8, 0.5), 9);

    params_.fail_with(3);
    // Failed reads again return 0, and each output shows the failure word 0xFFFFFFFF in its own
    // type: cut to 16 bits for v1, divided by 1000 for v2 (4294967), and taken as signed for v3
    // and v4. For v5 the result is 2 to the power of 32, which is what 4294967295 becomes when
    // rounded to an f32.
    ASSERT_EQ(kar_get_lsc_config(0, 4, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 0xFFFF);
    EXPECT_EQ(v2, 4294967);
    EXPECT_EQ(v3, -1);
    EXPECT_EQ(v4, -1);
    EXPECT_EQ(v5, 4294967296.0);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
