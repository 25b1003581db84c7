// Table and gear back-ends against the simulated card's table assembler: chunk forms by mailbox,
// the last PT point per card and axis, table and gear moves, the remaining space and gear follow.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "axis_fixture.h"
#include "card/table_model.h"
#include "card_commands/tables.h"
#include "motionhost/card_models.h"

using mh::cardcmd::g_PtLastPoint;
using mh::sim::CardAnswer;
using mh::test::AxisCardTest;
using mh::test::CardKind;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

uint32_t le(const std::vector<uint8_t>& b, size_t off, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n && off + i < b.size(); ++i) v |= static_cast<uint32_t>(b[off + i]) << (8 * i);
    return v;
}

class TableBackends : public AxisCardTest {
protected:
    void SetUp() override { plug_window(0x800); }
    void TearDown() override {
        AxisCardTest::TearDown();
        for (auto& card : g_PtLastPoint) card = {};
    }
    void plug_window(uint32_t window) {
        mh::sim::SimPciCardConfig config;
        config.window_size = window;
        plug(CardKind::kOlder, 8, config, false);
        tables_.reset();
        tables_.attach(firmware());
        clear_requests();
    }
    std::vector<mh::sim::CardRequestRecord> of(uint16_t id) {
        std::vector<mh::sim::CardRequestRecord> out;
        for (const auto& r : firmware().requests())
            if (r.command == id) out.push_back(r);
        return out;
    }
    mh::sim::TableModel tables_;
};

struct Points {
    std::vector<int32_t> time, pos;
    std::vector<double> extra;
};
Points points(size_t n, int32_t last_pos, int32_t last_time) {
    Points p;
    for (size_t i = 0; i < n; ++i) {
        p.time.push_back(static_cast<int32_t>(i * static_cast<size_t>(last_time) / (n - 1)));
        p.pos.push_back(static_cast<int32_t>(static_cast<int64_t>(i) * last_pos / static_cast<int64_t>(n - 1)));
        p.extra.push_back(1.0);
    }
    return p;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(TableBackends, PvtTableChunkFormByWindow) {
    const Points p = points(60, 6000, 590);
    ASSERT_EQ(q7216_PvtTable(kCard, 2, 60, p.time.data(), p.pos.data(), p.extra.data()), 0);
    EXPECT_EQ(of(125).size(), 2u);
    EXPECT_EQ(of(125)[0].bytes.size(), 808u);
    const auto t = tables_.table(2);
    EXPECT_EQ(t.points.size(), 60u);
    EXPECT_TRUE(t.complete);
    EXPECT_EQ(t.points.back().position, 6000);

    plug_window(0x1000);  // any other mailbox takes the 5-point form
    ASSERT_EQ(q7216_PvtTable(kCard, 2, 12, p.time.data(), p.pos.data(), p.extra.data()), 0);
    EXPECT_EQ(of(125).size(), 3u);
    EXPECT_EQ(of(125)[0].bytes.size(), 88u);
    EXPECT_EQ(tables_.table(2).points.size(), 12u);
    EXPECT_EQ(tables_.table(2).faults, 0);
}

TEST_F(TableBackends, PtTableRecordsLastPointPerCard) {
    const Points p = points(60, 51000, 990);
    ASSERT_EQ(q7216_PtTable(kCard, 3, 60, p.time.data(), p.pos.data()), 0);
    EXPECT_EQ(g_PtLastPoint[kCard].position[3], 51000);
    EXPECT_EQ(g_PtLastPoint[kCard].time[3], 990);
    EXPECT_EQ(tables_.table(3).points.back().position, 51000);  // deltas rebuilt by the card

    // The append continues from the stored point; another card's entry plays no part.
    g_PtLastPoint[kCard + 1].position[3] = 777;
    const int32_t t2[] = {1000, 1010};
    const int32_t p2[] = {51500, 52000};
    ASSERT_EQ(q7216_PtTable_Add(kCard, 3, 2, t2, p2), 0);
    EXPECT_EQ(le(of(121).back().bytes, 8, 4), 500u);
    EXPECT_EQ(tables_.table(3).points.back().position, 52000);
    EXPECT_EQ(tables_.table(3).points.size(), 62u);
    EXPECT_EQ(g_PtLastPoint[kCard].position[3], 52000);

    // A failing second chunk: the PT table keeps 0, the PTS table records anyway.
    firmware().script_once(121, {});
    firmware().script_once(121, CardAnswer{3, {}});
    ASSERT_EQ(q7216_PtTable(kCard, 3, 60, p.time.data(), p.pos.data()), 3);
    EXPECT_EQ(g_PtLastPoint[kCard].position[3], 0);
    EXPECT_EQ(g_PtLastPoint[kCard].time[3], 0);
    firmware().script_once(126, {});
    firmware().script_once(126, CardAnswer{3, {}});
    ASSERT_EQ(q7216_PvtTablePercent(kCard, 3, 60, p.time.data(), p.pos.data(), p.extra.data()), 3);
    EXPECT_EQ(g_PtLastPoint[kCard].position[3], 51000);

    // Axes from 128 have no entry.
    EXPECT_EQ(q7216_PtTable(kCard, 128, 60, p.time.data(), p.pos.data()), 2);
    EXPECT_EQ(q7216_PtTable_Add(kCard, 200, 2, t2, p2), 2);
    EXPECT_EQ(q7216_PvtTablePercent_Add(kCard, 128, 2, t2, p2, p.extra.data()), 2);
    EXPECT_EQ(q7216_PtTable(16, 1, 60, p.time.data(), p.pos.data()), 9);
}

TEST_F(TableBackends, BeginFailureSendsNoChunk) {
    firmware().script_once(120, CardAnswer{24, {}});
    g_PtLastPoint[kCard].position[1] = 5;
    const Points p = points(3, 30, 20);
    EXPECT_EQ(q7216_PtTable(kCard, 1, 3, p.time.data(), p.pos.data()), 24);
    EXPECT_TRUE(of(121).empty());
    EXPECT_EQ(g_PtLastPoint[kCard].position[1], 0);  // cleared before the begin status is looked at
}

TEST_F(TableBackends, MovesAndRemainingSpace) {
    const uint16_t axes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(q7216_PvtMove(kCard, 10, axes), 2);
    EXPECT_EQ(q7216_GearMove(kCard, 6, axes), 2);
    EXPECT_TRUE(firmware().requests().empty());
    ASSERT_EQ(q7216_PvtMove(kCard, 3, axes), 0);
    const std::vector<uint8_t> want{10, 0, 128, 0, 0, 0, 3, 0, 1, 2};
    EXPECT_EQ(of(128).back().bytes, want);
    ASSERT_EQ(q7216_GearMove(kCard, 5, axes), 0);
    EXPECT_EQ(of(132).back().bytes.size(), 12u);

    tables_.set_used_override(240);
    EXPECT_EQ(q7216_pvt_get_remain_space(kCard, 1), 760);
    tables_.set_used_override(1200);
    EXPECT_EQ(q7216_pvt_get_remain_space(kCard, 1), 0);
    firmware().script_once(123, CardAnswer{3, {}});
    EXPECT_EQ(q7216_pvt_get_remain_space(kCard, 1), 1000);
    EXPECT_EQ(q7216_pvt_get_remain_space(16, 1), 9);  // a bad card, before anything is sent

    // Command 123 (length 8, the axis at +6) answers the used points as u16 at +12.
    const struct {
        std::vector<uint8_t> reply;
        uint16_t left;
    } counts[] = {
        {{0xF0, 0x00, 0x01, 0x00}, 760},  // 240: the word above is not part of the count
        {{0xE7, 0x03, 0xFF, 0x7F}, 1},   {{0xE8, 0x03, 0x00, 0x00}, 0},
        {{0xE9, 0x03, 0x00, 0x00}, 0},   {{0xFF, 0xFF}, 0},
    };
    for (const auto& k : counts) {
        clear_requests();
        firmware().script_once(123, CardAnswer{0, k.reply});
        EXPECT_EQ(q7216_pvt_get_remain_space(kCard, 0x47), k.left);
        EXPECT_EQ(of(123).at(0).bytes, (std::vector<uint8_t>{8, 0, 123, 0, 0, 0, 0x47, 0}));
    }
}

// Gear readers against replies laid out by hand: 131 (two bytes at +13 and +14, three i32 from
// +16), 193 in the byte form (+12 master, +14 enable; axis at +13 of a 16-byte request) and the
// wide form (+12 u16 master, +16 enable; axis u16 at +14 of a 20-byte request).
TEST_F(TableBackends, GearReadersFromHandLaidReplies) {
    firmware().script_once(
        131, CardAnswer{
                 0, {0x99, 0xC1, 0xD2, 0x77, 0x01, 0x00, 0x00, 0x80, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}});
    uint16_t mode = 0, master = 0;
    int32_t v1 = 0, v2 = 0, v3 = 0;
    ASSERT_EQ(q7216_GetGearProfile(kCard, 5, &mode, &master, &v1, &v2, &v3), 0);
    EXPECT_EQ(mode, 0xC1);
    EXPECT_EQ(master, 0xD2);
    EXPECT_EQ(v1, INT32_MIN + 1);
    EXPECT_EQ(v2, -2);
    EXPECT_EQ(v3, 0x12345678);
    EXPECT_EQ(of(131).at(0).bytes, (std::vector<uint8_t>{8, 0, 131, 0, 0, 0, 5, 0}));

    firmware().script_once(193, CardAnswer{0, {0xB4, 0x5A, 0xC7, 0x11}});
    uint16_t enable = 9;
    ASSERT_EQ(q7216_get_gear_follow_profile(kCard, 3, &enable, &master), 0);
    EXPECT_EQ(master, 0xB4);
    EXPECT_EQ(enable, 0xC7);
    const auto narrow = of(193).at(0).bytes;
    ASSERT_EQ(narrow.size(), 16u);
    EXPECT_EQ(narrow[13], 3);

    ctx().m_byBusAxisMode = 1;
    firmware().script_once(193, CardAnswer{0, {0x2C, 0x01, 0x55, 0x66, 0xE1, 0x77}});
    ASSERT_EQ(q9623_get_gear_follow_profile(kCard, 0x1F4, &enable, &master), 0);
    EXPECT_EQ(master, 300);
    EXPECT_EQ(enable, 0xE1);
    const auto wide = of(193).at(1).bytes;
    ASSERT_EQ(wide.size(), 20u);
    EXPECT_EQ(mh::test::field_at<uint16_t>(wide, 14), 0x1F4);

    // A card that fails the read: its status with both outputs 0, in either form.
    for (const auto get : {q7216_get_gear_follow_profile, q9623_get_gear_follow_profile}) {
        for (const int32_t failure : {3, 7}) {
            firmware().script_once(193, CardAnswer{failure, {}});
            enable = master = 7;
            EXPECT_EQ(get(kCard, 2, &enable, &master), failure);
            EXPECT_EQ(enable, 0);
            EXPECT_EQ(master, 0);
        }
    }

    // A reply one byte short of the enable byte (or hollow): 18, both outputs untouched.
    ctx().m_byBusAxisMode = 0;
    const struct {
        uint16_t (*get)(uint16_t, uint16_t, uint16_t*, uint16_t*);
        size_t whole;  // reply bytes from +12 the read needs
    } getters[] = {{q7216_get_gear_follow_profile, 3}, {q9623_get_gear_follow_profile, 5}};
    for (const auto& g : getters) {
        for (const size_t carried : {g.whole - 1, size_t{0}}) {
            firmware().script_once(193, CardAnswer{0, std::vector<uint8_t>(carried, 0x21)});
            enable = master = 7;
            EXPECT_EQ(g.get(kCard, 2, &enable, &master), 18);
            EXPECT_EQ(enable, 7);
            EXPECT_EQ(master, 7);
        }
    }
}

TEST_F(TableBackends, GearProfileAndFollow) {
    ASSERT_EQ(q7216_SetGearProfile(kCard, 2, 3, 4, -5, 6, 7), 0);
    EXPECT_EQ(tables_.block(130, 0).size(), 28u);
    uint16_t a = 9, b = 9;
    int32_t x = 9, y = 9, z = 9;
    firmware().script_once(131, CardAnswer{3, {}});
    EXPECT_EQ(q7216_GetGearProfile(kCard, 2, &a, &b, &x, &y, &z), 3);
    EXPECT_EQ(a, 9);  // untouched on failure
    EXPECT_EQ(q7216_GetGearProfile(kCard, 2, nullptr, &b, &x, &y, &z), 2);
    EXPECT_EQ(q7216_GetGearProfile(16, 2, &a, &b, &x, &y, &z), 9);

    ASSERT_EQ(q7216_set_gear_follow_profile(kCard, 2, 1, 0), 0);
    EXPECT_EQ(le(of(192).back().bytes, 12, 2), 0x0200);  // 0, 2, 1 at 12, 13, 14
    EXPECT_EQ(of(192).back().bytes[14], 1);
    uint16_t enable = 5, master = 5;
    ASSERT_EQ(q7216_get_gear_follow_profile(kCard, 2, &enable, &master), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(master, 0);
    ASSERT_EQ(q9623_set_gear_follow_profile(kCard, 3, 1, 2), 0);
    ASSERT_EQ(q9623_get_gear_follow_profile(kCard, 3, &enable, &master), 0);
    EXPECT_EQ(master, 2);
    EXPECT_EQ(q7216_set_gear_follow_profile(kCard, 8, 1, 0), 2);  // 8 axes
    ctx().m_byBusAxisMode = 1;
    EXPECT_EQ(q7216_set_gear_follow_profile(kCard, 8, 1, 0), 0);
    ctx().m_byBusAxisMode = 0;
    // A card that does not answer: 3 with both outputs 0.
    go_silent(ctx());
    enable = master = 7;
    EXPECT_EQ(q7216_get_gear_follow_profile(kCard, 2, &enable, &master), 3);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(master, 0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// One table back-end loading axis 3 with n points of the given arrays.
struct TableLoad {
    const char* name;
    uint32_t max;     // the most points one load takes
    uint16_t chunk;   // command of its chunks
    bool keeps_last;  // a PT or PTS table: the host keeps the axis's last point
    bool extends;     // an addition to the table of the load listed before it
    uint16_t (*load)(uint16_t card, uint32_t n, const Points& p);
};

const TableLoad kLoads[] = {
    {"pvt", 5000, 125, false, false,
     [](uint16_t card, uint32_t n, const Points& p) {
         return q7216_PvtTable(card, 3, n, p.time.data(), p.pos.data(), p.extra.data());
     }},
    {"pvts", 5000, 127, false, false,
     [](uint16_t card, uint32_t n, const Points& p) {
         return q7216_PvtTableComplete(card, 3, n, p.time.data(), p.pos.data(), 0.5, 0.25);
     }},
    {"pts", 20000, 126, true, false,
     [](uint16_t card, uint32_t n, const Points& p) {
         return q7216_PvtTablePercent(card, 3, n, p.time.data(), p.pos.data(), p.extra.data());
     }},
    {"pts add", 20000, 126, true, true,
     [](uint16_t card, uint32_t n, const Points& p) {
         return q7216_PvtTablePercent_Add(card, 3, n, p.time.data(), p.pos.data(), p.extra.data());
     }},
    {"pt", 20000, 121, true, false,
     [](uint16_t card, uint32_t n, const Points& p) { return q7216_PtTable(card, 3, n, p.time.data(), p.pos.data()); }},
    {"pt add", 20000, 121, true, true,
     [](uint16_t card, uint32_t n, const Points& p) {
         return q7216_PtTable_Add(card, 3, n, p.time.data(), p.pos.data());
     }},
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A count beyond what a table takes is refused before the begin command: nothing reaches the
// card, no point of the caller's arrays is read and the axis's stored last point stays.
TEST_F(TableBackends, CountsBeyondATableAreRefusedBeforeTheBegin) {
    const Points p = points(3, 30, 20);
    for (const TableLoad& load : kLoads) {
        for (const uint32_t n : {load.max + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << load.name << " with " << n << " points");
            g_PtLastPoint[kCard].position[3] = 11;
            g_PtLastPoint[kCard].time[3] = 22;
            clear_requests();
            EXPECT_EQ(load.load(kCard, n, p), 2);
            EXPECT_TRUE(firmware().requests().empty());
            EXPECT_EQ(g_PtLastPoint[kCard].position[3], 11);
            EXPECT_EQ(g_PtLastPoint[kCard].time[3], 22);
        }
    }
}

// A PT table carries each time and position as its difference to the point before (the first
// point's to 0, an addition's to the axis's last point) in an i32: a step between two points
// that passes 32 bits is refused before the begin command, in either mailbox, wherever it lies,
// and the axis's last point stays. The last step that fits goes out as it is.
TEST_F(TableBackends, PtStepsBeyond32BitsAreRefusedBeforeTheBegin) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        bool add;
        int32_t last_pos, last_time;  // the axis's stored last point
        std::vector<int32_t> time, pos;
    };
    const Case refused[] = {
        {"position step of 2^32 - 1", false, 0, 0, {0, 1, 2}, {0, kMin, kMax}},
        {"position step at the end",
         false,
         0,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, kMax}},
        {"time step of 2^31", false, 0, 0, {-1, kMax}, {0, 1}},
        {"addition's first step", true, kMax, 0, {1, 2}, {-2, -1}},
        {"addition's first time step", true, 0, kMin, {1, 2}, {0, 1}},
    };
    for (const uint32_t window : {0x800u, 0x1000u}) {
        plug_window(window);
        for (const Case& k : refused) {
            SCOPED_TRACE(testing::Message() << k.name << " in a mailbox of " << window);
            g_PtLastPoint[kCard].position[3] = k.last_pos;
            g_PtLastPoint[kCard].time[3] = k.last_time;
            clear_requests();
            const auto n = static_cast<uint32_t>(k.pos.size());
            EXPECT_EQ(k.add ? q7216_PtTable_Add(kCard, 3, n, k.time.data(), k.pos.data())
                            : q7216_PtTable(kCard, 3, n, k.time.data(), k.pos.data()),
                      2);
            EXPECT_TRUE(firmware().requests().empty());
            EXPECT_EQ(g_PtLastPoint[kCard].position[3], k.last_pos);
            EXPECT_EQ(g_PtLastPoint[kCard].time[3], k.last_time);
        }
    }
    // The widest steps that fit: kMin - 0, then kMax (0x7FFFFFFF) up to -1, and -2^31 back down
    // from an addition's last point kMax to -1.
    plug_window(0x800);
    const int32_t time[] = {0, 1};
    const int32_t pos[] = {kMin, -1};
    ASSERT_EQ(q7216_PtTable(kCard, 3, 2, time, pos), 0);
    const std::vector<uint8_t> chunk = of(121).back().bytes;
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 8, chunk.begin() + 16),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}));
    g_PtLastPoint[kCard].position[3] = kMax;
    const int32_t back[] = {-1};
    const int32_t later[] = {5};
    ASSERT_EQ(q7216_PtTable_Add(kCard, 3, 1, later, back), 0);
    const std::vector<uint8_t> added = of(121).back().bytes;
    EXPECT_EQ(std::vector<uint8_t>(added.begin() + 8, added.begin() + 12),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x80}));
}

// A real value that is not finite (NaN, +inf, -inf) at any point, or as either PVTS end
// velocity, gives 2 before the begin command in either mailbox: nothing reaches the card.
TEST_F(TableBackends, NonFiniteRealsAreRefusedInEveryMailbox) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf};
    const struct {
        const char* name;
        uint16_t (*load)(const Points& p, double bad);
    } loads[] = {
        {"pvt velocity",
         [](const Points& p, double x) {
             std::vector<double> v = p.extra;
             v[1] = x;
             return q7216_PvtTable(kCard, 3, 3, p.time.data(), p.pos.data(), v.data());
         }},
        {"pts percent",
         [](const Points& p, double x) {
             std::vector<double> v = p.extra;
             v[0] = x;
             return q7216_PvtTablePercent(kCard, 3, 3, p.time.data(), p.pos.data(), v.data());
         }},
        {"pts add percent",
         [](const Points& p, double x) {
             std::vector<double> v = p.extra;
             v[2] = x;
             return q7216_PvtTablePercent_Add(kCard, 3, 3, p.time.data(), p.pos.data(), v.data());
         }},
        {"pvts begin velocity",
         [](const Points& p, double x) {
             return q7216_PvtTableComplete(kCard, 3, 3, p.time.data(), p.pos.data(), x, 0.5);
         }},
        {"pvts end velocity",
         [](const Points& p, double x) {
             return q7216_PvtTableComplete(kCard, 3, 3, p.time.data(), p.pos.data(), 0.5, x);
         }},
    };
    const Points p = points(3, 30, 20);
    for (const uint32_t window : {0x800u, 0x1000u}) {
        plug_window(window);
        for (const auto& load : loads) {
            for (const double x : bad) {
                SCOPED_TRACE(testing::Message() << load.name << " " << x << " in a mailbox of " << window);
                clear_requests();
                EXPECT_EQ(load.load(p, x), 2);
                EXPECT_TRUE(firmware().requests().empty());
            }
        }
    }
}

// An empty table with no arrays goes out as any table does: the begin command with 0 points (not
// for an addition), then one empty chunk numbered 0xFFFF, in the chunk form of the mailbox; the
// call gives the card's status (the card's own answer to an empty table is scripted). The PT and PTS tables leave the
// axis's last point at 0, an addition leaves it as it was.
TEST_F(TableBackends, AnEmptyTableIsAnnouncedAndEndedWithoutItsArrays) {
    using mh::test::Packet;
    const struct {
        const char* name;
        uint16_t begin;  // 0: none
        uint16_t chunk;
        uint16_t big, small;  // chunk lengths in a 0x800 mailbox and in any other
        bool scalars;         // the PVTS end velocities, after the arrays
        int32_t last;         // the axis's last position afterwards (11 before)
        uint16_t (*load)();
    } loads[] = {
        {"pvt", 124, 125, 808, 88, false, 11, [] { return q7216_PvtTable(kCard, 3, 0, nullptr, nullptr, nullptr); }},
        {"pvts", 124, 127, 424, 104, true, 11,
         [] { return q7216_PvtTableComplete(kCard, 3, 0, nullptr, nullptr, 0.5, 0.25); }},
        {"pts", 124, 126, 808, 88, false, 0,
         [] { return q7216_PvtTablePercent(kCard, 3, 0, nullptr, nullptr, nullptr); }},
        {"pts add", 0, 126, 808, 88, false, 11,
         [] { return q7216_PvtTablePercent_Add(kCard, 3, 0, nullptr, nullptr, nullptr); }},
        {"pt", 120, 121, 408, 88, false, 0, [] { return q7216_PtTable(kCard, 3, 0, nullptr, nullptr); }},
        {"pt add", 0, 121, 408, 88, false, 11, [] { return q7216_PtTable_Add(kCard, 3, 0, nullptr, nullptr); }},
    };
    for (const uint32_t window : {0x800u, 0x1000u}) {
        plug_window(window);
        for (const auto& load : loads) {
            SCOPED_TRACE(testing::Message() << load.name << " in a mailbox of " << window);
            g_PtLastPoint[kCard].position[3] = 11;
            clear_requests();
            firmware().script_once(load.chunk, CardAnswer{0, {}});  // the simulated table wants points
            EXPECT_EQ(load.load(), 0);
            const uint16_t length = window == 0x800 ? load.big : load.small;
            Packet chunk = Packet(length, load.chunk).u16(4, 0xFFFF).u8(6, 3).u8(7, 0);
            if (load.scalars) chunk.f64(length - 16, 0.5).f64(length - 8, 0.25);
            std::vector<std::vector<uint8_t>> expected;
            if (load.begin != 0) expected.push_back(Packet(12, load.begin).u8(6, 3).u32(8, 0));
            expected.push_back(chunk);
            std::vector<std::vector<uint8_t>> got;
            for (const auto& r : firmware().requests()) got.push_back(r.bytes);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(g_PtLastPoint[kCard].position[3], load.last);
        }
    }
    // A failing chunk gives its status.
    firmware().script_once(125, CardAnswer{3, {}});
    EXPECT_EQ(q7216_PvtTable(kCard, 3, 0, nullptr, nullptr, nullptr), 3);
}

// The longest table of each kind still goes out whole, in 50-point chunks of a 0x800 mailbox;
// an addition extends the table loaded just before it.
TEST_F(TableBackends, TheLongestTableOfEachKindIsSent) {
    for (const TableLoad& load : kLoads) {
        SCOPED_TRACE(load.name);
        const bool adds = load.extends;
        const int32_t max = static_cast<int32_t>(load.max);
        const int32_t scale = adds ? 5 : 3;
        const Points p = points(load.max, scale * max, 2 * scale * max);
        if (!adds) {
            tables_.reset();
            g_PtLastPoint[kCard] = {};
        }
        clear_requests();
        ASSERT_EQ(load.load(kCard, load.max, p), 0);
        EXPECT_EQ(of(load.chunk).size(), load.max / 50);
        const auto t = tables_.table(3);
        ASSERT_EQ(t.points.size(), adds ? 2 * load.max : load.max);
        EXPECT_TRUE(t.complete);
        EXPECT_EQ(t.points.back().position, scale * max);
        EXPECT_EQ(t.points.back().time, 2 * scale * max);
        if (load.keeps_last) {
            EXPECT_EQ(g_PtLastPoint[kCard].position[3], scale * max);
            EXPECT_EQ(g_PtLastPoint[kCard].time[3], 2 * scale * max);
        }
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
