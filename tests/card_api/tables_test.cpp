// Trajectory-table, gear and cam exports against the simulated card: the table checks and time
// rounding, the narrow and wide unit forms, appends, starts, continuous tables, gear follow with
// its ratio, synchronized moves, cam tables and packets, and tables run end to end.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "card/list_model.h"
#include "card/pack_model.h"
#include "card/table_model.h"
#include "card_access/card_attach.h"
#include "card_commands/tables.h"
#include "card_models/conti_pack.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;
using mh::test::field;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class TableExports : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        tables_.attach(firmware());
        tables_.set_mover([this](uint32_t axis, double last, mh::sim::TableForm form) {
            const double pulses = form == mh::sim::TableForm::kThousandths ? last / 1000.0 : last;
            axes_->set_position(axis, pulses);
        });
        firmware().clear_requests();
    }
    void TearDown() override {
        FrontCardTest::TearDown();
        for (auto& card : mh::cardcmd::g_PtLastPoint) card = {};
    }
    std::vector<mh::sim::CardRequestRecord> of(uint16_t id) {
        std::vector<mh::sim::CardRequestRecord> out;
        for (const auto& r : requests())
            if (r.command == id) out.push_back(r);
        return out;
    }
    std::vector<std::string> log_lines() { return output_.normalised(); }
    mh::sim::TableModel tables_;
};

std::vector<double> seconds(size_t n, double step) {
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = static_cast<double>(i) * step;
    return t;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Times to ms: every point but the last rounds; the last truncates except in kar_PvtTable.
TEST_F(TableExports, PulseTableTimeRounding) {
    const double t1[] = {0, 0.0015, 0.003};
    const double t2[] = {0, 0.0015, 0.0049};
    const int32_t pos[] = {0, 10, 20};
    const double vel[] = {0, 1000, 0};
    struct Case {
        const double* time;
        bool pvt;
        int32_t last_ms;
    };
    for (const Case c : {Case{t1, false, 3}, Case{t1, true, 3}, Case{t2, false, 4}, Case{t2, true, 5}}) {
        tables_.reset();
        const uint16_t s = c.pvt ? kar_PvtTable(kCard, 1, 3, c.time, pos, vel) : kar_PttTable(kCard, 1, 3, c.time, pos);
        ASSERT_EQ(s, 0);
        const auto t = tables_.table(1);
        ASSERT_EQ(t.points.size(), 3u);
        EXPECT_EQ(t.points[0].time, 0);
        EXPECT_EQ(t.points[1].time, 2);
        EXPECT_EQ(t.points[2].time, c.last_ms);
        if (c.pvt) {
            EXPECT_EQ(t.points[1].extra, 1.0);  // pulses per ms
        }
    }
}

TEST_F(TableExports, PulseTableChecks) {
    const int32_t pos[] = {0, 10, 20};
    const double vel[] = {0, 1, 0};
    struct Case {
        const char* what;
        std::vector<double> time;
        std::vector<int32_t> pos;
        std::vector<double> vel;
    };
    const Case cases[] = {
        {"first time not 0", {0.001, 0.002, 0.003}, {0, 1, 2}, {0, 0, 0}},
        {"first position not 0", {0, 0.001, 0.002}, {1, 1, 2}, {0, 0, 0}},
        {"first velocity not 0", {0, 0.001, 0.002}, {0, 1, 2}, {1, 0, 0}},
        {"times not rising", {0, 0.002, 0.002}, {0, 1, 2}, {0, 0, 0}},
        {"a NaN time", {0, std::nan(""), 0.003}, {0, 1, 2}, {0, 0, 0}},
        {"a NaN velocity", {0, 0.001, 0.002}, {0, 1, 2}, {0, std::nan(""), 0}},
        {"a time beyond i32 ms", {0, 0.001, 3e6}, {0, 1, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        firmware().clear_requests();
        EXPECT_EQ(kar_PvtTable(kCard, 1, 3, c.time.data(), c.pos.data(), c.vel.data()), 2);
        EXPECT_TRUE(requests().empty());
    }
    const double t[] = {0, 0.001, 0.002};
    EXPECT_EQ(kar_PvtTable(kCard, 1, 1, t, pos, vel), 2);
    EXPECT_EQ(kar_PvtsTable(kCard, 1, 3, t, pos, 2000.5, 0), 2);
    EXPECT_EQ(kar_PvtsTable(kCard, 1, 3, t, pos, 0, std::nan("")), 2);
    EXPECT_EQ(kar_PvtTable(kCard, 1, 3, t, nullptr, vel), 2);
    EXPECT_EQ(kar_PvtTable(16, 1, 3, t, pos, vel), 9);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_PvtsTable(kCard, 1, 3, t, pos, 2000, 1000), 0);
    EXPECT_EQ(tables_.table(1).vel_begin, 2.0);
}

// 20000 PTS points pass on an older card and are refused on a newer one (unit limit 1000).
TEST_F(TableExports, PtsLimitsByCommandSet) {
    const size_t n = 20000;
    const auto t = seconds(n, 0.001);
    std::vector<int32_t> pos(n);
    std::vector<double> pct(n, 50.0);
    for (size_t i = 0; i < n; ++i) pos[i] = static_cast<int32_t>(i);
    ctx().m_dwWindowSize = 0x800;
    ASSERT_EQ(kar_PtsTable(kCard, 2, n, t.data(), pos.data(), pct.data()), 0);
    EXPECT_EQ(tables_.table(2).points.size(), n);
    EXPECT_EQ(of(126).size(), n / 50);
    make_newer();
    firmware().clear_requests();
    EXPECT_EQ(kar_PtsTable(kCard, 2, n, t.data(), pos.data(), pct.data()), 2);
    EXPECT_TRUE(requests().empty());
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The table exports loading axis 1 of card 0 with `count` points of the given arrays.
enum class TableExport { kPvt, kPts, kPtt, kPtsAdd, kContinuous };

uint16_t load_table(TableExport e, uint32_t count, const std::vector<double>& t, const std::vector<int32_t>& pos,
                    const std::vector<double>& third) {
    switch (e) {
        case TableExport::kPvt: return kar_PvtTable(0, 1, count, t.data(), pos.data(), third.data());
        case TableExport::kPts: return kar_PtsTable(0, 1, count, t.data(), pos.data(), third.data());
        case TableExport::kPtt: return kar_PttTable(0, 1, count, t.data(), pos.data());
        case TableExport::kPtsAdd: return kar_PtsTable_add(0, 1, count, t.data(), pos.data(), third.data());
        case TableExport::kContinuous:
            return kar_pvt_table_continuous(0, 1, count, third.data(), third.data(), third.data(), third.data(),
                                            third.data(), third.data());
    }
    return 0xFFFF;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Counts no table takes: 2 before anything is read, converted or sent, on either command set,
// and the axis's stored last point stays.
TEST_F(TableExports, HostileCountsAreRefusedWithNothingSent) {
    using enum TableExport;
    struct Case {
        const char* name;
        TableExport e;
        bool newer;
        uint32_t count;
    };
    const Case cases[] = {
        {"pvt 0", kPvt, false, 0},
        {"pvt 5001", kPvt, false, 5001},
        {"pvt 2^31-1", kPvt, false, 0x7FFFFFFF},
        {"pvt 2^32-1", kPvt, false, 0xFFFFFFFF},
        {"pvt 0 on a newer card", kPvt, true, 0},
        {"pvt 5001 on a newer card", kPvt, true, 5001},
        {"pvt 2^31-1 on a newer card", kPvt, true, 0x7FFFFFFF},
        {"pvt 2^32-1 on a newer card", kPvt, true, 0xFFFFFFFF},
        {"pts 0", kPts, false, 0},
        {"pts 20001", kPts, false, 20001},
        {"pts 2^31-1", kPts, false, 0x7FFFFFFF},
        {"pts 2^32-1", kPts, false, 0xFFFFFFFF},
        {"pts 1001 on a newer card", kPts, true, 1001},
        {"pts 2^32-1 on a newer card", kPts, true, 0xFFFFFFFF},
        {"ptt 0", kPtt, false, 0},
        {"ptt 20001", kPtt, false, 20001},
        {"ptt 2^31-1", kPtt, false, 0x7FFFFFFF},
        {"ptt 2^32-1", kPtt, false, 0xFFFFFFFF},
        {"ptt 1001 on a newer card", kPtt, true, 1001},
        {"ptt 2^31-1 on a newer card", kPtt, true, 0x7FFFFFFF},
        {"pts add 0", kPtsAdd, false, 0},
        {"pts add 20001", kPtsAdd, false, 20001},
        {"pts add 2^31-1", kPtsAdd, false, 0x7FFFFFFF},
        {"pts add 2^32-1", kPtsAdd, true, 0xFFFFFFFF},
        {"continuous 0", kContinuous, true, 0},
        {"continuous 20001", kContinuous, true, 20001},
        {"continuous 2^31-1", kContinuous, true, 0x7FFFFFFF},
        {"continuous 2^32-1", kContinuous, false, 0xFFFFFFFF},
    };
    // Three points: a refused count reads none of them.
    const std::vector<double> t{0, 0.001, 0.002};
    const std::vector<int32_t> pos{0, 10, 20};
    const std::vector<double> third{0, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newer) {
            make_newer();
        } else {
            make_older();
        }
        mh::cardcmd::g_PtLastPoint[kCard].position[1] = -5;
        mh::cardcmd::g_PtLastPoint[kCard].time[1] = -1;
        firmware().clear_requests();
        EXPECT_EQ(load_table(c.e, c.count, t, pos, third), 2);
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(mh::cardcmd::g_PtLastPoint[kCard].position[1], -5);
        EXPECT_EQ(mh::cardcmd::g_PtLastPoint[kCard].time[1], -1);
    }
}

// The longest table each export takes still goes out whole.
TEST_F(TableExports, TheLongestTablesAreSent) {
    using enum TableExport;
    struct Case {
        const char* name;
        TableExport e;
        bool newer;
        uint32_t count;
        uint16_t chunk;  // command of the chunks
        uint32_t per_chunk;
    };
    const Case cases[] = {
        {"pvt 5000", kPvt, false, 5000, 125, 50},
        {"pvt 5000 on a newer card", kPvt, true, 5000, 125, 50},
        {"ptt 20000", kPtt, false, 20000, 121, 50},
        {"pts add 20000", kPtsAdd, false, 20000, 126, 50},
        {"continuous 20000", kContinuous, true, 20000, 559, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newer) {
            make_newer();
        } else {
            make_older();
        }
        ctx().m_dwWindowSize = 0x800;
        tables_.reset();
        mh::cardcmd::g_PtLastPoint[kCard] = {};
        // The addition extends a table of two points ending at 0 ms and starts after it; the
        // others start at time 0.
        const uint32_t before = c.e == kPtsAdd ? 2 : 0;
        if (before > 0) {
            const double t0[] = {0, 0.0004};
            const int32_t p0[] = {0, 0};
            const double s0[] = {0, 0};
            ASSERT_EQ(kar_PtsTable(kCard, 1, before, t0, p0, s0), 0);
        }
        const double start = c.e == kPtsAdd ? 0.001 : 0.0;
        std::vector<double> t(c.count), third(c.count, 0.0);
        std::vector<int32_t> pos(c.count);
        for (uint32_t i = 0; i < c.count; ++i) {
            t[i] = start + 0.001 * i;
            pos[i] = static_cast<int32_t>(i);
        }
        firmware().clear_requests();
        ASSERT_EQ(load_table(c.e, c.count, t, pos, third), 0);
        const auto chunks = of(c.chunk);
        ASSERT_EQ(chunks.size(), c.count / c.per_chunk);
        EXPECT_EQ(field<uint16_t>(chunks.back().bytes, c.e == kContinuous || c.newer ? 6 : 4), 0xFFFF);
        const auto table = tables_.table(1);
        EXPECT_TRUE(table.complete);
        if (c.e == kContinuous) {
            EXPECT_EQ(field<uint32_t>(of(562).back().bytes, 8), c.count);
            EXPECT_EQ(table.continuous.size(), c.count);
        } else {
            ASSERT_EQ(table.points.size(), before + c.count);
            EXPECT_EQ(table.points.back().time, static_cast<int32_t>(c.count) - (c.e == kPtsAdd ? 0 : 1));
        }
    }
}

TEST_F(TableExports, AppendsContinueTheStoredTable) {
    const double t[] = {0, 0.01, 0.02};
    const int32_t pos[] = {0, 100, 200};
    ASSERT_EQ(kar_PttTable(kCard, 3, 3, t, pos), 0);
    EXPECT_EQ(mh::cardcmd::g_PtLastPoint[kCard].time[3], 20);
    // Starting at the stored last time is refused; later is taken.
    const double same[] = {0.02, 0.03};
    const double later[] = {0.03, 0.04};
    const int32_t more[] = {300, 400};
    output_.clear();
    set_output_enable(OutputEnable::kOne);
    EXPECT_EQ(kar_PttTable_add(kCard, 3, 2, same, more), 2);
    ASSERT_EQ(kar_PttTable_add(kCard, 3, 2, later, more), 0);
    EXPECT_EQ(tables_.table(3).points.size(), 5u);
    EXPECT_EQ(tables_.table(3).points.back().position, 400);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_PttTable:CardNo:0,axis:3,count=2,return:0\r\n");
    EXPECT_EQ(kar_PtsTable_add(kCard, 128, 2, later, more, later), 2);
    EXPECT_EQ(kar_PttTable_add(kCard, 3, 1, later, more), 2);
}

TEST_F(TableExports, UnitTableChecksAndLog) {
    make_newer();
    set_output_enable(OutputEnable::kOne);
    const auto t = seconds(5001, 0.001);
    std::vector<double> pos(5001, 0.0), vel(5001, 0.0);
    output_.clear();
    EXPECT_EQ(kar_pvt_table_unit(kCard, 1, 5001, t.data(), pos.data(), vel.data()), 2);
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(kar_pvt_table_unit(kCard, 255, 3, t.data(), pos.data(), vel.data()), 2);
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0], "Dll_Source\\KAR,L:#,kar_pvt_table_unit:CardNo:0,axis:255,count=3,return:2\r\n");
    EXPECT_EQ(kar_pvt_table_unit(16, 1, 3, t.data(), pos.data(), vel.data()), 9);
    pos[1] = std::nan("");
    EXPECT_EQ(kar_pvt_table_unit(kCard, 1, 3, t.data(), pos.data(), vel.data()), 2);
    pos[1] = 3e6;  // thousandths beyond i32 in the narrow form
    EXPECT_EQ(kar_pvt_table_unit(kCard, 1, 3, t.data(), pos.data(), vel.data()), 2);
    EXPECT_EQ(kar_PvtTable(kCard, 1, 3, t.data(), nullptr, vel.data()), 2);  // pulses forwarded to the unit form
    EXPECT_EQ(kar_PttTable(kCard, 1, 0xFFFFFFFFu, t.data(), nullptr), 2);
    EXPECT_TRUE(requests().empty());
}

// Word 12 below 0x1001: i32 thousandths (812 bytes); from 0x1001: f64 units (1012 bytes).
TEST_F(TableExports, UnitFormByFeatureWord) {
    make_newer();
    const double t[] = {0, 0.0015, 0.003};
    const double pos[] = {0, 1.2345, -2.5};
    const double vel[] = {0, 1, 0};
    ASSERT_EQ(kar_pvt_table_unit(kCard, 2, 3, t, pos, vel), 0);
    auto r = of(125).back().bytes;
    EXPECT_EQ(r.size(), 812u);
    EXPECT_EQ(field<int32_t>(r, 12 + 4), 1234);
    EXPECT_EQ(field<int32_t>(r, 12 + 8), -2500);
    EXPECT_EQ(field<int32_t>(r, 212 + 4), 2);
    EXPECT_EQ(field<int32_t>(r, 212 + 8), 3);
    EXPECT_EQ(field<uint32_t>(of(124).back().bytes, 8), 3u);
    ctx().m_info[12] = 0x1001;
    ASSERT_EQ(kar_ptt_table_unit(kCard, 2, 3, t, pos), 0);
    r = of(121).back().bytes;
    EXPECT_EQ(r.size(), 612u);
    EXPECT_EQ(field<double>(r, 12 + 8), 1.2345);
    EXPECT_EQ(of(120).size(), 1u);
}

TEST_F(TableExports, StartsAndWatches) {
    uint16_t axes[130];
    for (uint16_t i = 0; i < 130; ++i) axes[i] = i;
    EXPECT_EQ(kar_pvt_move(16, 129, axes), 2);
    EXPECT_EQ(kar_pvt_move(16, 3, axes), 9);
    EXPECT_EQ(kar_PvtMove(kCard, 10, axes), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_PvtMove(kCard, 3, axes), 0);
    EXPECT_EQ(of(128).back().bytes, (std::vector<uint8_t>{10, 0, 128, 0, 0, 0, 3, 0, 1, 2}));
    EXPECT_EQ(kar_GearMove(kCard, 6, axes), 2);
    tables_.set_used_override(240);
    EXPECT_EQ(kar_pvt_get_remain_space(kCard, 0), 760);
    tables_.set_used_override(1200);
    EXPECT_EQ(kar_pvt_get_remain_space(kCard, 0), 0);
    EXPECT_EQ(kar_pvt_get_remain_space(16, 0), 0);
    uint32_t index = 7;
    EXPECT_EQ(kar_pvt_get_run_index(kCard, 8, &index), 2);
    EXPECT_EQ(kar_pvt_get_run_index(kCard, 1, &index), 0);
}

// The pulse tables and their start follow the command set alone: a 0x7339-platform card with a
// legacy information record loads the older table (its own log line) and starts at most nine
// axes; one with a newer record takes the unit table and the start of up to 128 axes.
TEST_F(TableExports, PulseFormsOnEachKindOfCard) {
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t platform;
        uint32_t info0;
        bool older;
    };
    const Case cases[] = {
        {"older", 0x9D14, 0, 3, true},
        {"0x7339, legacy record", 0x7339, 0x7339, 3, true},
        {"0x7339, newer record", 0x9647, 0x7339, 1, false},
        {"newer", 0x9647, 0, 1, false},
    };
    const double t[] = {0, 0.01, 0.02};
    const int32_t pos[] = {0, 10, 20};
    uint16_t axes[10];
    for (uint16_t i = 0; i < 10; ++i) axes[i] = i % 4;
    set_output_enable(OutputEnable::kOne);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_route_words(c.type, c.platform, c.info0);
        tables_.reset();
        output_.clear();
        firmware().clear_requests();
        // Whatever the simulated card answers, the line names the form taken.
        kar_PttTable(kCard, 1, 3, t, pos);
        const std::vector<std::string> lines = log_lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(c.older ? "Dll_Source\\KAR,L:#,kar_PttTable:CardNo:0,axis:1,count=3,"
                                         : "Dll_Source\\KAR,L:#,kar_ptt_table_unit:CardNo:0,axis:1,count=3,",
                                 0),
                  0u)
            << lines[0];
        firmware().clear_requests();
        firmware().script_once(128, mh::sim::CardAnswer{0, {}});
        EXPECT_EQ(kar_PvtMove(kCard, 10, axes), c.older ? 2 : 0);
        EXPECT_EQ(of(128).size(), c.older ? 0u : 1u);
        firmware().clear_scripts();
    }
}

TEST_F(TableExports, ContinuousTables) {
    make_newer();
    std::vector<std::vector<double>> a(6, std::vector<double>(26, 1.0));
    for (size_t i = 0; i < 26; ++i) a[0][i] = static_cast<double>(i);
    std::vector<double> times(26, -1.0);
    EXPECT_EQ(kar_pvt_continuous_calculate(kCard, 5, times.data()), 2);  // no table known for the axis
    ASSERT_EQ(kar_pvt_table_continuous(kCard, 2, 26, a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(),
                                       a[5].data()),
              0);
    const auto chunks = of(559);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(field<uint16_t>(chunks[0].bytes, 6), 0);
    EXPECT_EQ(chunks[0].bytes[9], 25);
    EXPECT_EQ(field<uint16_t>(chunks[1].bytes, 6), 0xFFFF);
    EXPECT_EQ(chunks[1].bytes[9], 1);
    ASSERT_EQ(kar_pvt_continuous_calculate(kCard, 2, times.data()), 0);
    EXPECT_DOUBLE_EQ(times[25], 0.25);
    a[3][4] = std::nan("");
    EXPECT_EQ(kar_pvt_table_continuous(kCard, 2, 26, a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(),
                                       a[5].data()),
              2);

    uint16_t axes[126] = {2};
    double delays[126] = {0.5};
    EXPECT_EQ(kar_pvt_continuous_start(kCard, 126, axes, delays), 2);
    // 125 tables make a 1258-byte request, beyond the PCI mailbox's buffers: nothing is sent.
    EXPECT_EQ(kar_pvt_continuous_start(kCard, 125, axes, delays), 2);
    EXPECT_TRUE(of(561).empty());
    ASSERT_EQ(kar_pvt_continuous_start(kCard, 124, axes, delays), 0);
    EXPECT_EQ(of(561).back().bytes.size(), 1248u);  // 6 + 2 + 10 x 124
    ASSERT_EQ(kar_pvt_continuous_start(kCard, 1, axes, delays), 0);
    const auto start = of(561).back().bytes;
    EXPECT_EQ(start.size(), 18u);  // 6 + 2 + 10 (padded to even with the zero byte)
    EXPECT_EQ(field<uint16_t>(start, 6), 1);
    EXPECT_EQ(field<uint16_t>(start, 8), 2);
    EXPECT_EQ(field<double>(start, 10), 0.5);
}

// With enable 1 the ratio (parameter 405, f32) goes first and the profile follows even when that
// write failed; the "...profile0" line logs the ratio write.
TEST_F(TableExports, GearFollowWithRatio) {
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_gear_follow_profile(kCard, 2, 0, 1, 1.5), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{192}));
    firmware().clear_requests();
    firmware().script_once(0, CardAnswer{3, {}});
    ASSERT_EQ(kar_set_gear_follow_profile(kCard, 2, 1, 1, 1.5), 0);
    const auto ids = command_ids();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], 192);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2],
              "Dll_Source\\KAR,L:#,kar_set_gear_follow_profile0:CardNo:0,axis:2,enable:1,master_axis:1,ratio:1.500000,"
              "return:3\r\n");
    ASSERT_EQ(kar_set_gear_follow_ratio(kCard, 2, 0.25), 0);
    double ratio = 0;
    uint16_t enable = 0, master = 0;
    ASSERT_EQ(kar_get_gear_follow_profile(kCard, 2, &enable, &master, &ratio), 0);
    EXPECT_EQ(ratio, 0.25);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(master, 1);
    EXPECT_EQ(kar_set_gear_follow_profile(kCard, 2, 1, 1, std::nan("")), 2);
    EXPECT_EQ(kar_SetGearProfile(16, 0, 0, 0, 0, 0, 0), 9);

    // A profile value beyond the byte form's field is refused before the ratio is written; an
    // axis the card does not have is refused by the profile, after the ratio.
    struct Refusal {
        const char* name;
        uint16_t axis, enable, master;
        std::vector<uint16_t> sent;
    };
    const uint16_t no_axis = ctx().m_byAxisNum;
    const Refusal refusals[] = {
        {"master axis 300", 2, 1, 300, {}},
        {"axis 300", 300, 1, 1, {}},
        {"enable 256", 2, 256, 1, {}},
        {"an axis the card does not have", no_axis, 1, 1, {0}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        firmware().clear_requests();
        EXPECT_EQ(kar_set_gear_follow_profile(kCard, r.axis, r.enable, r.master, 1.5), 2);
        EXPECT_EQ(command_ids(), r.sent);
    }
}

// The read of the ratio (parameter 405) and of the profile (193): both are asked for; a failure
// of either is the call's status (the first one), the ratio keeps the 0 it was set to when its own
// read failed, and enable and master_axis are written only when both reads succeeded.
TEST_F(TableExports, GearFollowProfileReadFailures) {
    ASSERT_EQ(kar_set_gear_follow_ratio(kCard, 2, 0.25), 0);
    ASSERT_EQ(kar_set_gear_follow_profile(kCard, 2, 1, 1, 0.25), 0);
    struct Failure {
        const char* name;
        uint16_t command;
        CardAnswer answer;
        uint16_t status;
        double ratio;
    };
    const Failure failures[] = {
        {"ratio refused", 1, CardAnswer{6, {}}, 6, 0.0},
        {"ratio short", 1, CardAnswer{0, {0x00, 0x00, 0x80}}, 18, 0.0},
        {"profile refused", 193, CardAnswer{3, {}}, 3, 0.25},
        {"profile with no data", 193, CardAnswer{0, {}}, 18, 0.25},
        {"profile short of the enable byte", 193, CardAnswer{0, {0x01, 0x00}}, 18, 0.25},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        firmware().clear_requests();
        firmware().script_once(f.command, f.answer);
        double ratio = 9;
        uint16_t enable = 7, master = 8;
        EXPECT_EQ(kar_get_gear_follow_profile(kCard, 2, &enable, &master, &ratio), f.status);
        EXPECT_EQ(ratio, f.ratio);
        EXPECT_EQ(enable, 7);
        EXPECT_EQ(master, 8);
        EXPECT_EQ(command_ids(), (std::vector<uint16_t>{1, 193}));
    }
}

TEST_F(TableExports, SyncMovesLimits) {
    uint16_t axes[13] = {};
    uint16_t modes[13] = {};
    double d[13] = {};
    ASSERT_EQ(kar_sync_pmove_unit(kCard, 11, axes, d, modes, 0), 0);
    EXPECT_EQ(last_request().bytes.size(), 156u);
    firmware().clear_requests();
    EXPECT_EQ(kar_sync_pmove_unit(kCard, 12, axes, d, modes, 0), 2);
    EXPECT_EQ(kar_multi_axes_motion_sync_pmove_unit(kCard, 13, axes, d, d, d, d, d, d, d, modes, 0), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_multi_axes_motion_sync_pmove_unit(kCard, 12, axes, d, d, d, d, d, d, d, modes, 0), 0);
    EXPECT_EQ(last_request().bytes.size(), 732u);
}

TEST_F(TableExports, CamTablesAndPoints) {
    std::vector<double> a(1001, 0.5), b(1001, 1.5);
    EXPECT_EQ(kar_cam_table_unit(16, 0, 1, 1001, a.data(), b.data(), 0), 2);  // the count before the card
    EXPECT_EQ(kar_cam_table_unit(16, 0, 1, 31, a.data(), b.data(), 0), 9);
    ASSERT_EQ(kar_cam_table_unit(kCard, 0, 1, 31, a.data(), b.data(), 2), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{385, 386, 386}));
    EXPECT_EQ(tables_.cam_table_first(1).size(), 31u);

    uint16_t done = 9, busy = 9, error = 9, type = 9;
    int32_t id = 0;
    double m = 0, s = 0, v = 0, acc = 0, j = 0;
    EXPECT_EQ(kar_cam_read_point(16, 1, 2, 0, 3, &done, &busy, &error, &id, &m, &s, &v, &acc, &j, &type), 9);
    EXPECT_EQ(done, 9);
    ASSERT_EQ(kar_cam_read_point(kCard, 1, 2, 0, 3, &done, &busy, &error, &id, &m, &s, &v, &acc, &j, &type), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(kar_cam_write_point(kCard, 1, 2, 3, std::nan(""), 0, 0, 0, 0, 0, &done, &busy, &error, &id), 2);
}

// Packets under the card mutex: written in chunks, read back in packets; a failing chunk
// releases the mutex so another thread proceeds.
TEST_F(TableExports, CamPacketsUnderTheCardMutex) {
    mh::card::g_hCardMutex = mh::card::card_mutex_open();
    ASSERT_NE(mh::card::g_hCardMutex, 0u);
    std::vector<double> m(25), s(25), v(25), a(25), j(25);
    std::vector<uint16_t> type(25);
    for (size_t i = 0; i < 25; ++i) {
        m[i] = static_cast<double>(i);
        type[i] = static_cast<uint16_t>(i);
    }
    ASSERT_EQ(kar_cam_write_points_packet(kCard, 4, 25, 1.0, 2.0, m.data(), s.data(), v.data(), a.data(), j.data(),
                                          type.data()),
              0);
    EXPECT_EQ(tables_.cam_points(4), 25u);
    std::vector<double> rm(25), rs(25), rv(25), ra(25), rj(25);
    std::vector<uint16_t> rt(25);
    uint16_t total = 0;
    double first = 0, second = 0;
    ASSERT_EQ(kar_cam_read_points_packet(kCard, 4, &total, &first, &second, rm.data(), rs.data(), rv.data(), ra.data(),
                                         rj.data(), rt.data()),
              0);
    EXPECT_EQ(total, 25);
    EXPECT_EQ(rm, m);
    EXPECT_EQ(rt, type);
    EXPECT_EQ(of(673).size(), 3u);

    mh::sim::CamPacketFaults faults;
    faults.count_override = 0;
    tables_.set_cam_faults(faults);
    EXPECT_EQ(kar_cam_read_points_packet(kCard, 4, &total, &first, &second, rm.data(), rs.data(), rv.data(), ra.data(),
                                         rj.data(), rt.data()),
              18);
    firmware().script_once(672, {});
    firmware().script_once(672, CardAnswer{3, {}});
    EXPECT_EQ(kar_cam_write_points_packet(kCard, 4, 25, 1.0, 2.0, m.data(), s.data(), v.data(), a.data(), j.data(),
                                          type.data()),
              3);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        if (mh::card::card_mutex_lock(mh::card::g_hCardMutex, 1000) == 0) {
            taken = true;
            mh::card::card_mutex_unlock(mh::card::g_hCardMutex);
        }
    });
    other.join();
    EXPECT_TRUE(taken);
}

// PVT tables on two axes of an older card (pulses) and a newer one (units), started together,
// polled done, positions read back at the last points.
TEST_F(TableExports, EndToEndTablesRunToTheirLastPoints) {
    const double t[] = {0, 0.01, 0.02};
    const int32_t p1[] = {0, 500, 1200};
    const int32_t p2[] = {0, -300, -700};
    const double vel[] = {0, 0, 0};
    ASSERT_EQ(kar_PvtTable(kCard, 0, 3, t, p1, vel), 0);
    ASSERT_EQ(kar_PvtTable(kCard, 1, 3, t, p2, vel), 0);
    const uint16_t axes[] = {0, 1};
    ASSERT_EQ(kar_PvtMove(kCard, 2, axes), 0);
    EXPECT_EQ(q7216_check_done(kCard, 0), 1);
    EXPECT_EQ(kar_get_position(kCard, 0), 1200);
    EXPECT_EQ(kar_get_position(kCard, 1), -700);

    make_newer();
    const double up[] = {0, 1.5, 2.25};
    const double down[] = {0, -0.5, -1.75};
    ASSERT_EQ(kar_pvt_table_unit(kCard, 2, 3, t, up, vel), 0);
    ASSERT_EQ(kar_pvt_table_unit(kCard, 3, 3, t, down, vel), 0);
    const uint16_t newer_axes[] = {2, 3};
    ASSERT_EQ(kar_PvtMove(kCard, 2, newer_axes), 0);
    double pos = 0;
    ASSERT_EQ(kar_get_position_unit(kCard, 2, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, 2.25);
    ASSERT_EQ(kar_get_position_unit(kCard, 3, &pos), 0);
    EXPECT_DOUBLE_EQ(pos, -1.75);
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A card whose firmware also keeps the continuous lists and takes the pack stream.
class ContiGearExport : public TableExports {
protected:
    void SetUp() override {
        TableExports::SetUp();
        list_.attach(firmware());
        pack_.attach(firmware());
        firmware().clear_requests();
    }
    // The 245 request of a gear move, written out field by field.
    static std::vector<uint8_t> gear_move(int32_t mark, uint8_t list, uint8_t axis, int32_t thousandths,
                                          uint8_t follow) {
        std::vector<uint8_t> b(32, 0);
        auto put = [&b](size_t off, const void* v, size_t n) { std::memcpy(b.data() + off, v, n); };
        const uint16_t head[] = {32, 245};
        put(0, head, 4);
        put(12, &mark, 4);
        b[16] = list;
        b[17] = axis;
        put(20, &thousandths, 4);
        b[28] = follow;
        return b;
    }
    mh::sim::ListModel list_;
    mh::sim::PackModel pack_{&list_};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiGearExport, QueuesTheGearMoveInThousandths) {
    // crd and distance -> list and thousandths on the wire
    struct Case {
        bool newer;
        uint16_t crd;
        double dist;
        uint8_t list;
        int32_t thousandths;
    };
    const Case cases[] = {
        {false, 1, 1.2345, 3, 1234},    // older set: crd 1 is list 3
        {false, 0, -1.2345, 2, -1234},  // truncated toward zero
        {false, 129, 2.0, 5, 2000},     // crd 129 is list 5
        {true, 1, 0.0005, 1, 0},        // the newer set keeps the number
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "crd " << k.crd << ", dist " << k.dist);
        if (k.newer) {
            make_newer();
        } else {
            make_older();
        }
        firmware().clear_requests();
        ASSERT_EQ(kar_conti_gear_unit(kCard, k.crd, 2, k.dist, 1, 77), 0);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(last_request().bytes, gear_move(77, k.list, 2, k.thousandths, 1));
        const auto items = list_.list(k.list).items;
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().command, 245);
        EXPECT_EQ(items.back().values, (std::vector<int64_t>{2, k.thousandths}));
    }
}

TEST_F(ContiGearExport, RefusalsSendNothingAndAreLogged) {
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    const double kNaN = std::nan("");
    EXPECT_EQ(kar_conti_gear_unit(kCard, 1, 255, 1.0, 0, 0), 2);
    EXPECT_EQ(kar_conti_gear_unit(kCard, 4, 2, 1.0, 0, 0), 2);     // four coordinate systems
    EXPECT_EQ(kar_conti_gear_unit(kCard, 0x14, 2, 1.0, 0, 0), 2);  // low bits 4: no such system
    EXPECT_EQ(kar_conti_gear_unit(kCard, 1, 2, kNaN, 0, 0), 2);
    EXPECT_EQ(kar_conti_gear_unit(kCard, 1, 2, 3e6, 0, 0), 2);  // thousandths past 32 bits
    EXPECT_EQ(kar_conti_gear_unit(16, 1, 2, 1.0, 0, 0), 9);
    EXPECT_TRUE(requests().empty());
    output_.clear();
    firmware().script_once(245, CardAnswer{5, {}});
    EXPECT_EQ(kar_conti_gear_unit(kCard, 1, 2, 1.2345, 1, 77), 5);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Dll_Source\\KAR,L:#,kar_conti_gear_unit:CardNo:0,Crd:1,axis:2,dist:1.234500,follow_mode:1,"
              "imark:77,return:5\r\n");
}

TEST_F(ContiGearExport, PackModeBuffersTheRecord) {
    ctx().m_wOpened = 1;
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    ASSERT_EQ(kar_conti_gear_unit(kCard, 1, 2, 1.2345, 1, 77), 0);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_conti_pack_flush(kCard), 0);
    EXPECT_EQ(command_ids(), (std::vector<uint16_t>{799}));
    const auto records = pack_.records();
    ASSERT_EQ(records.size(), 1u);
    std::vector<uint8_t> want(20, 0);
    const uint16_t head[] = {284, 1, 2};
    const double dist = 1.2345;
    const uint16_t follow = 1;
    const int32_t mark = 77;
    std::memcpy(want.data(), head, 6);
    std::memcpy(want.data() + 6, &dist, 8);
    std::memcpy(want.data() + 14, &follow, 2);
    std::memcpy(want.data() + 16, &mark, 4);
    EXPECT_EQ(records[0].bytes, want);
    // The checks come first in pack mode too.
    EXPECT_EQ(kar_conti_gear_unit(kCard, 1, 2, std::nan(""), 1, 77), 2);
    EXPECT_EQ(kar_conti_gear_unit(kCard, 1, 300, 1.0, 1, 77), 2);
    EXPECT_EQ(mh::models::conti_pack_fill(kCard), 0u);  // flushed, and nothing refused was buffered
    ASSERT_EQ(kar_conti_pack_off(kCard), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
