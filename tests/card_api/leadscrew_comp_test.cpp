// The leadscrew compensation exports against a simulated card that keeps the tables and grids:
// table mode and store mode of the pulse tables, the unit tables with and without the block
// commands, the second table's +10000, the card mutex, the 2-D grids in their blocks and read back
// equal, the enable copy and the log lines.
#include <atomic>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>

#include "card/compensation_model.h"
#include "card/safety_model.h"
#include "card_access/card_lock.h"
#include "front_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

class LeadscrewComp : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        sim::SimPciCardConfig config;
        config.window_size = 0x4000;  // the 4 KB exchange of the extended grids
        plug(config);
        comp_ = std::make_unique<sim::CompensationModel>();
        comp_->attach(firmware());
    }
    std::vector<uint16_t> ids_of(std::initializer_list<uint16_t> wanted) {
        std::vector<uint16_t> out;
        for (uint16_t id : command_ids())
            if (std::find(wanted.begin(), wanted.end(), id) != wanted.end()) out.push_back(id);
        return out;
    }
    // (first, last) index of every grid block sent or asked for with `id`.
    std::vector<std::pair<uint32_t, uint32_t>> ranges(uint16_t id) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& r : requests())
            if (r.command == id) out.emplace_back(field<uint32_t>(r.bytes, 8), field<uint32_t>(r.bytes, 12));
        return out;
    }
    std::unique_ptr<sim::CompensationModel> comp_;
    std::unique_ptr<sim::SafetyModel> safety_;  // outlives the card, like comp_
};

TEST_F(LeadscrewComp, PulseTablesInTableMode) {
    const int32_t pos[3] = {1, 2, 3}, neg[3] = {-1, -2, -3};
    // No store (24): two single requests, legacy form on an older card.
    ASSERT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 0);
    EXPECT_EQ(ids_of({633, 194, 195}), (std::vector<uint16_t>{633, 194, 195}));
    EXPECT_EQ(last_request().bytes.size(), 36u);
    EXPECT_EQ(comp_->table(2, true).values, (std::vector<double>{-1, -2, -3}));

    // The store switched off and a newer card: the wide form.
    make_newer();
    comp_->set_datasheet(true, 0, 1000);
    firmware().clear_requests();
    ASSERT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 0);
    EXPECT_EQ(last_request().bytes.size(), 56u);
    EXPECT_EQ(comp_->table(2, false).startpos, 100);

    // The negative table failing with 3 gives 10003.
    firmware().script_once(195, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_config(0, 2, 3, 100, 200, pos, neg), 10003);
}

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
    std::thread t([&] { other = kar_set_leadscrew_comp_config(0, 1, 1, 5, 6, pos, pos); });
    t.join();
    EXPECT_EQ(other.load(), 0);
}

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
    EXPECT_EQ(kar_get_leadscrew_comp_config(0, 8, &n, &start, &len, p.data(), q.data()), 2);
}

TEST_F(LeadscrewComp, UnitTablesLoadAndReadBackEqual) {
    std::vector<double> pos(300), neg(300);
    for (size_t i = 0; i < 300; ++i) {
        pos[i] = static_cast<double>(i) * 0.5;
        neg[i] = -static_cast<double>(i) * 0.25;
    }
    ASSERT_EQ(kar_set_leadscrew_comp_config_unit(0, 3, 300, 1.5, 2.5, pos.data(), neg.data()), 0);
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

    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 3, 0, 1.5, 2.5, pos.data(), neg.data()), 2);
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 8, 3, 1.5, 2.5, pos.data(), neg.data()), 2);
    firmware().script_once(918, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 3, 3, 1.5, 2.5, pos.data(), neg.data()), 10003);
}

TEST_F(LeadscrewComp, UnitTablesWithoutBlockCommands) {
    comp_->set_block_commands(false);
    const double pos[2] = {0.5, 1.5}, neg[2] = {-0.5, -1.5};
    ASSERT_EQ(kar_set_leadscrew_comp_config_unit(0, 1, 2, 0, 10, pos, neg), 0);
    EXPECT_EQ(ids_of({917, 457, 458, 918}), (std::vector<uint16_t>{917, 457, 458}));
    double p[2] = {}, q[2] = {};
    uint16_t n = 0;
    double start = 0, len = 0;
    ASSERT_EQ(kar_get_leadscrew_comp_config_unit(0, 1, &n, &start, &len, p, q), 0);
    EXPECT_EQ(ids_of({919, 459, 460, 920}), (std::vector<uint16_t>{919, 459, 460}));
    EXPECT_EQ(q[1], -1.5);
    firmware().script_once(458, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_config_unit(0, 1, 2, 0, 10, pos, neg), 10003);
}

TEST_F(LeadscrewComp, GridsInBlocksAndBack) {
    const uint16_t two[2] = {1, 2}, counts[2] = {10, 30};
    const double starts[2] = {0.5, 1.5}, lens[2] = {100, 200};
    std::vector<double> grid(300);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<double>(i) / 8;
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit(0, 4, two, starts, lens, counts, grid.data()), 0);
    const std::vector<std::pair<uint32_t, uint32_t>> sent = {{0, 127}, {128, 255}, {256, 299}};
    EXPECT_EQ(ranges(891), sent);

    uint16_t t2[2] = {}, c2[2] = {};
    double s2[2] = {}, l2[2] = {};
    std::vector<double> back(300, -1);
    ASSERT_EQ(kar_get_leadscrew_comp_2D_config_unit(0, 4, t2, s2, l2, c2, back.data()), 0);
    EXPECT_EQ(ranges(893).size(), 6u);
    EXPECT_EQ(ranges(893)[5], (std::pair<uint32_t, uint32_t>{250, 299}));
    EXPECT_EQ(back, grid);
    EXPECT_EQ(c2[1], 30);
    EXPECT_EQ(s2[1], 1.5);
    EXPECT_EQ(l2[0], 100);

    // A short block reply ends the read with 18.
    sim::CompensationFaults short_grid;
    short_grid.short_grid = true;
    comp_->set_faults(short_grid);
    EXPECT_EQ(kar_get_leadscrew_comp_2D_config_unit(0, 4, t2, s2, l2, c2, back.data()), 18);
}

TEST_F(LeadscrewComp, ExtendedGridsOverTheLargeExchange) {
    const uint16_t two[2] = {1, 2}, counts[2] = {20, 50};
    const double starts[2] = {0, 0}, lens[2] = {1, 1};
    std::vector<double> grid(1000);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<double>(i) - 500.25;
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(0, 6, 3, two, starts, lens, counts, grid.data()), 0);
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
    ASSERT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(0, 6, 3, two, starts, lens, none, nullptr), 0);
    EXPECT_EQ(ranges(933), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFFFFFFFFu}}));
    EXPECT_EQ(kar_set_leadscrew_comp_2D_config_unit_ex(16, 6, 3, two, starts, lens, none, nullptr), 9);
}

TEST_F(LeadscrewComp, EnableCopyAndLogLines) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_leadscrew_comp_2D_enable(0, 3, 1, 1), 0);
    EXPECT_EQ(ctx().m_wLeadscrew2DEnable[3], 1);
    firmware().script_once(896, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_leadscrew_comp_2D_enable(0, 3, 1, 0), 3);
    EXPECT_EQ(ctx().m_wLeadscrew2DEnable[3], 1);
    // Axes past the host copy still reach the card.
    EXPECT_EQ(kar_set_leadscrew_comp_2D_enable(0, 200, 1, 1), 0);
    EXPECT_EQ(comp_->grid(false, 200).enable, 1);

    const uint16_t two[2] = {1, 2};
    const double a[2] = {0, 0}, b[2] = {0, 0};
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

// ---- 1-D enable, interpolation compensation, in-position calibration, older correction ----

size_t count_of(const std::vector<uint16_t>& ids, uint16_t id) {
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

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
    ASSERT_EQ(kar_set_interp_compensation(0, 2, 0.0015, -2.5), 0);
    EXPECT_EQ(params_.get(307, 2).first, 1u);
    EXPECT_EQ(static_cast<int32_t>(params_.get(308, 2).first), -2500);
    double a = 0, b = 0;
    ASSERT_EQ(kar_get_interp_compensation(0, 2, &a, &b), 0);
    EXPECT_DOUBLE_EQ(a, 0.001);
    EXPECT_DOUBLE_EQ(b, 4294964.796);  // the card's word read as unsigned

    // Values that cannot be thousandths in 32 bits send nothing.
    const uint64_t writes = params_.writes();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double first, second;
    };
    for (const Case& c : {Case{nan, 0}, Case{0, nan}, Case{inf, 0}, Case{0, -inf}, Case{2147484.0, 0},
                          Case{0, -2147484.0}})
        EXPECT_EQ(kar_set_interp_compensation(0, 2, c.first, c.second), 2) << c.first << " " << c.second;
    EXPECT_EQ(kar_set_interp_compensation(16, 2, 1, 1), 9);
    EXPECT_EQ(params_.writes(), writes);

    // The second goes only when the first was taken.
    firmware().clear_requests();
    firmware().script_once(0, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_set_interp_compensation(0, 2, 1, 1), 3);
    EXPECT_EQ(count_of(command_ids(), 0), 1u);

    // Failed reads give 0 with the failure value.
    params_.fail_with(3);
    ASSERT_EQ(kar_get_interp_compensation(0, 2, &a, &b), 0);
    EXPECT_DOUBLE_EQ(a, 4294967.295);
    EXPECT_DOUBLE_EQ(b, 4294967.295);
    EXPECT_EQ(kar_get_interp_compensation(0, 2, nullptr, &b), 2);
    EXPECT_EQ(kar_get_interp_compensation(16, 2, &a, &b), 9);
}

TEST_F(LeadscrewComp, PosCalibrationRoundTrip) {
    mh::test::set_output_enable(OutputEnable::kOne);
    output_.clear();
    ASSERT_EQ(kar_set_pos_calibrate_config(0, 2, 150, 0.025, 1), 0);
    const auto req = last_request();
    EXPECT_EQ(req.command, 634);
    ASSERT_EQ(req.bytes.size(), 28u);
    EXPECT_EQ(field<int32_t>(req.bytes, 8), 2);
    EXPECT_EQ(field<int32_t>(req.bytes, 12), 150);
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
    EXPECT_EQ(kar_set_pos_calibrate_config(0, 2, 150, std::numeric_limits<double>::quiet_NaN(), 1), 2);
    EXPECT_EQ(kar_set_pos_calibrate_config(16, 2, 150, 0.5, 1), 9);
    EXPECT_TRUE(requests().empty());

    // A failing read leaves every output 0; a reply of two words gives the band 0.
    firmware().script_once(635, sim::CardAnswer{3, {}});
    EXPECT_EQ(kar_get_pos_calibrate_config(0, 2, &settle, &band, &enable), 3);
    EXPECT_EQ(settle, 0);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(band, 0.0);
    firmware().script_once(635, sim::CardAnswer{0, data_of<int32_t>({2, 40, 1})});
    ASSERT_EQ(kar_get_pos_calibrate_config(0, 2, &settle, &band, &enable), 0);
    EXPECT_EQ(settle, 40);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(band, 0.0);

    const auto lines = output_.normalised();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,kar_set_pos_calibrate_config:CardNo:0,axis:2,settle_time:150,"
                        "err_band:0.025000,enable:1,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,kar_get_pos_calibrate_config:CardNo:0,axis:2,settle_time:150,"
                        "err_band:0.025000,enable:1,return:0\r\n");
}

TEST_F(LeadscrewComp, OlderCorrectionSettings) {
    safety_ = std::make_unique<sim::SafetyModel>();  // the card's LSC index values
    safety_->attach(firmware());
    ASSERT_EQ(kar_set_lsc_index_value(0, 2, 7, 3), 0);
    EXPECT_EQ(last_request().command, 187);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 16), 3000);
    std::vector<uint8_t> reply(8, 0);
    const int32_t raw = -2500;
    std::memcpy(reply.data() + 4, &raw, sizeof raw);
    firmware().script_once(188, sim::CardAnswer{0, reply});
    int32_t value = 0;
    ASSERT_EQ(kar_get_lsc_index_value(0, 2, 7, &value), 0);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(kar_set_lsc_index_value(0, 2, 7, 2147484), 2);  // thousandths beyond 32 bits
    EXPECT_EQ(kar_set_lsc_index_value(16, 2, 7, 3), 9);
    EXPECT_EQ(kar_get_lsc_index_value(16, 2, 7, &value), 9);

    ASSERT_EQ(kar_set_lsc_config(0, 4, 7, 5, -6, 8, 0.5), 0);
    EXPECT_EQ(params_.get(146, 4).first, 7u);
    EXPECT_EQ(params_.get(147, 4).first, 5000u);
    uint16_t v1 = 0;
    int32_t v2 = 0, v3 = 0, v4 = 0;
    double v5 = 0;
    ASSERT_EQ(kar_get_lsc_config(0, 4, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(v2, 5);
    EXPECT_EQ(v3, -6);
    EXPECT_EQ(v4, 8);
    EXPECT_EQ(v5, 0.5);
    EXPECT_EQ(kar_set_lsc_config(16, 4, 7, 5, -6, 8, 0.5), 9);

    params_.fail_with(3);
    ASSERT_EQ(kar_get_lsc_config(0, 4, &v1, &v2, &v3, &v4, &v5), 0);
    EXPECT_EQ(v1, 0xFFFF);
    EXPECT_EQ(v3, -1);
    EXPECT_EQ(v4, -1);
    EXPECT_EQ(v5, 4294967296.0);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
