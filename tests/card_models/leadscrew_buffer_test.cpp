// The leadscrew table store back-ends against a simulated card that keeps the tables: the store
// query, the writer's blocks of 300, the reader's blocks of 100 and a misbehaving card's replies.
#include <numeric>
#include <vector>

#include "card/compensation_model.h"
#include "card_models/axis_fixture.h"
#include "motionhost/card_models.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

class LeadscrewBuffer : public AxisCardTest {
protected:
    void SetUp() override {
        sim::SimPciCardConfig config;
        config.window_size = 0x4000;  // room for a block of 300
        plug(CardKind::kOlder, 4, config, false);
        comp_ = std::make_unique<sim::CompensationModel>();
        comp_->attach(firmware());
        comp_->set_datasheet(true, 1, 1000);
    }
    // (command, block index, values) of every store block sent.
    struct Block {
        uint16_t command;
        int32_t block, count;
        size_t length;
    };
    std::vector<Block> blocks() {
        std::vector<Block> out;
        for (const auto& r : firmware().requests())
            if (r.command == 636 || r.command == 637)
                out.push_back(
                    {r.command, field_at<int32_t>(r.bytes, 16), field_at<int32_t>(r.bytes, 20), r.bytes.size()});
        return out;
    }
    std::unique_ptr<sim::CompensationModel> comp_;
};

TEST_F(LeadscrewBuffer, StoreQuery) {
    int16_t enable = -1;
    int32_t capacity = -1;
    ASSERT_EQ(q7216_get_leadscrew_comp_datasheet_enable(kCard, 5, &enable, &capacity), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(capacity, 1000);
    const auto r = request_of(633);
    EXPECT_EQ(r.size(), 12u);
    EXPECT_EQ(field_at<int32_t>(r, 8), 5);

    comp_->set_datasheet(false, 0, 0);
    enable = -1;
    capacity = -1;
    EXPECT_EQ(q7216_get_leadscrew_comp_datasheet_enable(kCard, 5, &enable, &capacity), 24);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(q7216_get_leadscrew_comp_datasheet_enable(16, 5, &enable, &capacity), 9);
}

TEST_F(LeadscrewBuffer, WriterBlocksOfThreeHundred) {
    std::vector<int32_t> pos(301), neg(301);
    std::iota(pos.begin(), pos.end(), 1);
    std::iota(neg.begin(), neg.end(), -400);
    struct Shape {
        uint16_t n;
        std::vector<int32_t> counts;  // per table
    };
    for (const Shape& s : {Shape{300, {300}}, Shape{301, {300, 1}}, Shape{0, {0}}}) {
        SCOPED_TRACE(s.n);
        clear_requests();
        ASSERT_EQ(q7216_set_leadscrew_comp_config_buffer(kCard, 2, s.n, 10, 20, pos.data(), neg.data()), 0);
        const auto b = blocks();
        ASSERT_EQ(b.size(), 2 * s.counts.size());
        for (size_t i = 0; i < b.size(); ++i) {
            const size_t k = i % s.counts.size();
            EXPECT_EQ(b[i].command, i < s.counts.size() ? 636 : 637);
            EXPECT_EQ(b[i].block, static_cast<int32_t>(k));
            EXPECT_EQ(b[i].count, s.counts[k]);
            EXPECT_EQ(b[i].length, 8 + 4 * (6 + static_cast<size_t>(s.counts[k])));
        }
        const sim::LeadscrewTable t = comp_->table(2, true);
        EXPECT_EQ(t.n, s.n);
        if (s.n != 0) {
            EXPECT_EQ(t.values.back(), neg[s.n - 1]);
        }
    }
    // The first failing block ends the transfer.
    clear_requests();
    firmware().script_once(636, sim::CardAnswer{0, {}});
    firmware().script_once(636, sim::CardAnswer{3, {}});
    EXPECT_EQ(q7216_set_leadscrew_comp_config_buffer(kCard, 2, 301, 10, 20, pos.data(), neg.data()), 3);
    EXPECT_EQ(blocks().size(), 2u);
}

TEST_F(LeadscrewBuffer, ReaderPlacesBlocksOfOneHundred) {
    sim::LeadscrewTable pos{250, 11, 22, {}}, neg{250, 11, 22, {}};
    for (int i = 0; i < 250; ++i) {
        pos.values.push_back(i);
        neg.values.push_back(-i);
    }
    comp_->put_table(4, false, pos);
    comp_->put_table(4, true, neg);
    std::vector<int32_t> p(300, 99), q(300, 99);
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    ASSERT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 4, &n, &start, &len, p.data(), q.data()), 0);
    EXPECT_EQ(n, 250);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(len, 22);
    for (int i : {0, 99, 100, 199, 200, 249}) {
        EXPECT_EQ(p[i], i);
        EXPECT_EQ(q[i], -i);
    }
    EXPECT_EQ(p[250], 99);
    std::vector<std::pair<uint16_t, int32_t>> asked;
    for (const auto& r : firmware().requests())
        if (r.command == 455 || r.command == 456) asked.emplace_back(r.command, field_at<int32_t>(r.bytes, 12));
    const std::vector<std::pair<uint16_t, int32_t>> expected = {{455, 0}, {455, 1}, {455, 2},
                                                                {456, 0}, {456, 1}, {456, 2}};
    EXPECT_EQ(asked, expected);
}

// Reply data laid out by hand: 32-bit little-endian words from reply +12.
std::vector<uint8_t> words_le(const std::vector<int64_t>& words) {
    std::vector<uint8_t> b;
    for (int64_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(w) >> (8 * i)));
    return b;
}

// 633 answers a count at +12 and the values from +16 (at most two: the enable in the low 16 bits
// of the first, the capacity); a request of 12 bytes with the axis as i32 at +8.
TEST_F(LeadscrewBuffer, StoreQueryFromHandLaidReplies) {
    const struct {
        std::vector<uint8_t> reply;
        uint16_t status;
        int16_t enable;
        int32_t capacity;
    } cases[] = {
        {words_le({2, 0x00070003, 0x7FFFFFFE}), 0, 3, 0x7FFFFFFE},
        {words_le({2, 0xFFFF, -5}), 0, -1, -5},
        {words_le({1, 0x11}), 0, 0x11, 0},
        {words_le({3, 1, 2, 3}), 2, 0, 0},  // more values than the two it takes
    };
    for (const auto& k : cases) {
        clear_requests();
        firmware().script_once(633, sim::CardAnswer{0, k.reply});
        int16_t enable = 77;
        int32_t capacity = 77;
        EXPECT_EQ(q7216_get_leadscrew_comp_datasheet_enable(kCard, 0x1F3, &enable, &capacity), k.status);
        EXPECT_EQ(enable, k.enable);
        EXPECT_EQ(capacity, k.capacity);
        const auto r = request_of(633);
        ASSERT_EQ(r.size(), 12u);
        EXPECT_EQ(field_at<uint16_t>(r, 0), 12);
        EXPECT_EQ(field_at<uint16_t>(r, 6), 0);
        EXPECT_EQ(field_at<int32_t>(r, 8), 0x1F3);
    }
}

// 455 and 456 answer the block's words from +16 (axis, total, block, count, startpos, lenpos,
// then the values); each request carries the axis and the block index as i32 at +8 and +12.
TEST_F(LeadscrewBuffer, ReaderFromHandLaidBlocks) {
    firmware().script_once(
        455, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 3, 0, 3, -70000, 0x12345678, -1, INT32_MIN, 0x7FFFFFFF})});
    firmware().script_once(456, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 2, 0, 2, 9, 9, 0x0BADF00D, -42})});
    std::vector<int32_t> p(4, 99), q(4, 99);
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    ASSERT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 2, &n, &start, &len, p.data(), q.data()), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(start, -70000);
    EXPECT_EQ(len, 0x12345678);
    EXPECT_EQ(p, (std::vector<int32_t>{-1, INT32_MIN, 0x7FFFFFFF, 99}));
    EXPECT_EQ(q, (std::vector<int32_t>{0x0BADF00D, -42, 99, 99}));
    for (uint16_t id : {455, 456}) {
        const auto r = request_of(id);
        ASSERT_EQ(r.size(), 16u) << id;
        EXPECT_EQ(field_at<int32_t>(r, 8), 2);
        EXPECT_EQ(field_at<int32_t>(r, 12), 0);
    }
}

// Block k's values go from 100 k on whatever the blocks before it carried, and blocks are asked
// while fewer values than the total came: a block 0 of 50 values (total 200) is followed by block
// 1 at 100 and block 2, whose emptiness ends the read; positions 50 to 99 keep their values.
TEST_F(LeadscrewBuffer, ShortBlocksKeepTheirPlaces) {
    std::vector<int64_t> first = {0x5A5A5A5A, 2, 200, 0, 50, 11, 12};
    for (int i = 0; i < 50; ++i) first.push_back(1000 + i);
    std::vector<int64_t> second = {0x5A5A5A5A, 2, 200, 1, 100, 11, 12};
    for (int i = 0; i < 100; ++i) second.push_back(2000 + i);
    firmware().script_once(455, sim::CardAnswer{0, words_le(first)});
    firmware().script_once(455, sim::CardAnswer{0, words_le(second)});
    firmware().script_once(455, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 200, 2, 0, 11, 12})});
    firmware().script_once(456, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 1, 0, 1, 11, 12, -9})});
    std::vector<int32_t> p(300, 99), q(300, 99);
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    ASSERT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 2, &n, &start, &len, p.data(), q.data()), 0);
    EXPECT_EQ(n, 200);
    EXPECT_EQ(p[49], 1049);
    EXPECT_EQ(std::vector<int32_t>(p.begin() + 50, p.begin() + 100), std::vector<int32_t>(50, 99));
    EXPECT_EQ(p[100], 2000);
    EXPECT_EQ(p[199], 2099);
    EXPECT_EQ(p[200], 99);
    EXPECT_EQ(q[0], -9);
    EXPECT_EQ(q[1], 99);
    std::vector<int32_t> asked;
    for (const auto& r : firmware().requests())
        if (r.command == 455) asked.push_back(field_at<int32_t>(r.bytes, 12));
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2}));
}

// Block 0 is asked before the others, and only an empty block after it ends the read: a block 0
// with no values from a card that counts more is followed by blocks 1, 2, ..., each placed from
// 100 k on (value 1000 k + i at 100 k + i); the positions no block carried keep their 99.
TEST_F(LeadscrewBuffer, EmptyFirstBlockDoesNotEndTheRead) {
    struct Case {
        const char* what;
        int64_t total;
        std::vector<int32_t> counts;  // the values of blocks 0, 1, ... as the card answers them
    };
    const Case cases[] = {
        {"count 250: blocks of 0, 100 and 50, then an empty block 3", 250, {0, 100, 50, 0}},
        {"count 100: block 0 and block 1 empty", 100, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clear_requests();
        firmware().clear_scripts();
        for (size_t b = 0; b < k.counts.size(); ++b) {
            std::vector<int64_t> block = {0x5A5A5A5A,  2,   k.total,   static_cast<int64_t>(b),
                                          k.counts[b], -31, 0x2468ACE0};
            for (int32_t i = 0; i < k.counts[b]; ++i) block.push_back(1000 * static_cast<int64_t>(b) + i);
            firmware().script_once(455, sim::CardAnswer{0, words_le(block)});
        }
        firmware().script_once(456, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 1, 0, 1, -31, 0x2468ACE0, -9})});
        std::vector<int32_t> p(300, 99), q(300, 99);
        uint16_t n = 0;
        int32_t start = 0, len = 0;
        ASSERT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 2, &n, &start, &len, p.data(), q.data()), 0);
        EXPECT_EQ(n, k.total);
        EXPECT_EQ(start, -31);
        EXPECT_EQ(len, 0x2468ACE0);
        std::vector<int32_t> want(p.size(), 99);
        for (size_t i = 0; i < want.size(); ++i) {
            const size_t b = i / 100;
            if (b < k.counts.size() && static_cast<int32_t>(i % 100) < k.counts[b])
                want[i] = static_cast<int32_t>(1000 * b + i % 100);
        }
        EXPECT_EQ(p, want);
        EXPECT_EQ(q[0], -9);
        EXPECT_EQ(q[1], 99);
        std::vector<int32_t> asked, expected;
        for (const auto& r : firmware().requests())
            if (r.command == 455) asked.push_back(field_at<int32_t>(r.bytes, 12));
        for (size_t b = 0; b < k.counts.size(); ++b) expected.push_back(static_cast<int32_t>(b));
        EXPECT_EQ(asked, expected);
    }
}

// A block that carries fewer than 100 values leaves the count short of the total, so the next
// block is asked even when it starts past the total; that block comes back empty and ends the read
// (total 150: 100 values, then 49, then an empty block 2 at 200).
TEST_F(LeadscrewBuffer, EmptyBlockPastTheTotalEndsTheRead) {
    std::vector<int64_t> first = {0x5A5A5A5A, 3, 150, 0, 100, 11, 22};
    for (int i = 0; i < 100; ++i) first.push_back(1000 + i);
    std::vector<int64_t> second = {0x5A5A5A5A, 3, 150, 1, 49, 11, 22};
    for (int i = 0; i < 49; ++i) second.push_back(2000 + i);
    firmware().script_once(455, sim::CardAnswer{0, words_le(first)});
    firmware().script_once(455, sim::CardAnswer{0, words_le(second)});
    firmware().script_once(455, sim::CardAnswer{0, words_le({0x5A5A5A5A, 3, 150, 2, 0, 11, 22})});
    firmware().script_once(456, sim::CardAnswer{0, words_le({0x5A5A5A5A, 3, 1, 0, 1, 11, 22, -9})});
    std::vector<int32_t> p(300, 99), q(300, 99);
    uint16_t n = 0;
    int32_t start = 0, len = 0;
    ASSERT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 3, &n, &start, &len, p.data(), q.data()), 0);
    EXPECT_EQ(n, 150);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(len, 22);
    EXPECT_EQ(p[99], 1099);
    EXPECT_EQ(p[100], 2000);
    EXPECT_EQ(p[148], 2048);
    EXPECT_EQ(p[149], 99);
    EXPECT_EQ(q[0], -9);
}

// A block 0 that stops before the values it counts ends the read with 18; the count, start and
// length stay at the 0 they were set to, and no value is written.
TEST_F(LeadscrewBuffer, ShortFirstBlockWritesNothing) {
    firmware().script_once(455, sim::CardAnswer{0, words_le({2, 250, 0, 100, 7, 8, 1, 2, 3})});
    std::vector<int32_t> p(4, 99), q(4, 99);
    uint16_t n = 77;
    int32_t start = 77, len = 77;
    EXPECT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 2, &n, &start, &len, p.data(), q.data()), 18);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(p, std::vector<int32_t>(4, 99));
    EXPECT_TRUE(request_of(456).empty());
}

// A negative table that stops short after a good positive one: 18, and neither table is written
// (the count, start and length keep the 0 they were set to).
TEST_F(LeadscrewBuffer, ShortNegativeTableWritesNeitherTable) {
    firmware().script_once(455, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 2, 0, 2, 11, 12, 31, 32})});
    firmware().script_once(456, sim::CardAnswer{0, words_le({0x5A5A5A5A, 2, 2, 0, 2, 11, 12, 41})});
    std::vector<int32_t> p(4, 99), q(4, 99);
    uint16_t n = 77;
    int32_t start = 77, len = 77;
    EXPECT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 2, &n, &start, &len, p.data(), q.data()), 18);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(p, std::vector<int32_t>(4, 99));
    EXPECT_EQ(q, std::vector<int32_t>(4, 99));
}

TEST_F(LeadscrewBuffer, MisbehavingBlocksEndTheRead) {
    sim::LeadscrewTable t{150, 0, 0, std::vector<double>(150, 5)};
    comp_->put_table(1, false, t);
    comp_->put_table(1, true, t);
    struct Fault {
        const char* name;
        sim::CompensationFaults faults;
    };
    const Fault faults[] = {
        {"over its slots", {true, 0, false, false}},
        {"a changing total", {false, 50, false, false}},
        {"a short block", {false, 0, true, false}},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        comp_->set_faults(f.faults);
        std::vector<int32_t> p(400, -1), q(400, -1);
        uint16_t n = 0;
        int32_t start = 0, len = 0;
        EXPECT_EQ(q7216_get_leadscrew_comp_config_buffer(kCard, 1, &n, &start, &len, p.data(), q.data()), 18);
        for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], -1) << i;
        for (size_t i = 0; i < q.size(); ++i) ASSERT_EQ(q[i], -1) << i;
    }
    EXPECT_EQ(q7216_get_leadscrew_comp_config_buffer(16, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 9);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
