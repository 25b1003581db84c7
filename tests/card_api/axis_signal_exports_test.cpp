// Axis signal exports against the simulated card: the settings reach their parameters, the
// routes of the servo pins by command set, the active-low servo enable, the stop times and
// distances in their card units, and the refusals that send nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "card_models/io_fixture.h"
#include "motionhost/kar.h"

using mh::sim::CardAnswer;

namespace {

constexpr uint16_t kCard = 0;

class AxisSignalExports : public mh::test::PersonaIoTest {
protected:
    void SetUp() override {
        PersonaIoTest::SetUp();
        card_ = &start_set(false);
    }
    void newer() {
        TearDown();
        PersonaIoTest::SetUp();
        card_ = &start_set(true);
    }
    static mh::card::CardContext& ctx() { return mh::card::g_aCardMain[kCard]; }
    mh::sim::ParamStore& params() { return card_->model().params(); }
    uint32_t value(uint16_t id, uint16_t index) { return params().get(id, index).first; }
    mh::sim::CardFirmwareModel& firmware() { return card_->firmware(); }
    std::vector<mh::sim::CardRequestRecord> requests() { return firmware().requests(); }

    mh::sim::SimPersonaCard* card_ = nullptr;
};

}  // namespace

TEST_F(AxisSignalExports, SettingsReachTheirParameters) {
    ASSERT_EQ(kar_set_sd_mode(kCard, 1, 0, 1, 2), 0);
    EXPECT_EQ(value(30, 1), 0u);
    ASSERT_EQ(kar_set_sd_mode(kCard, 1, 1, 1, 2), 0);
    EXPECT_EQ(value(30, 1), 3u);
    uint16_t enable = 0, logic = 0, mode = 0;
    ASSERT_EQ(kar_get_sd_mode(kCard, 1, &enable, &logic, &mode), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(mode, 2);

    ASSERT_EQ(kar_set_el_mode(kCard, 2, 2, 3, 1), 0);
    EXPECT_EQ(value(39, 2), 0u);
    EXPECT_EQ(value(40, 2), 1u);
    EXPECT_EQ(value(56, 2), 0u);
    ASSERT_EQ(kar_get_el_mode(kCard, 2, &enable, &logic, &mode), 0);
    EXPECT_EQ(enable, 2);
    EXPECT_EQ(logic, 3);
    EXPECT_EQ(mode, 1);
    // A single-side card refuses 2 and 3 before writing anything.
    ctx().m_dwCardType = 0x8153;
    firmware().clear_requests();
    EXPECT_EQ(kar_set_el_mode(kCard, 2, 1, 3, 0), 2);
    EXPECT_TRUE(requests().empty());

    ASSERT_EQ(kar_set_el_mode_extern(kCard, 3, 0, 1, 4), 0);  // side A, enabled
    EXPECT_EQ(value(39, 3), 1u);
    EXPECT_EQ(value(17, 3), 4u);
    ASSERT_EQ(kar_get_el_mode_extern(kCard, 3, 0, &logic, &mode), 0);
    EXPECT_EQ(mode, 4);

    double filter = -1;
    ASSERT_EQ(kar_set_ez_mode(kCard, 1, 1, 2, 0.5), 0);
    EXPECT_EQ(value(49, 1), 2u);
    ASSERT_EQ(kar_get_ez_mode(kCard, 1, &logic, &mode, &filter), 0);
    EXPECT_EQ(filter, 0.0);

    ASSERT_EQ(kar_set_io_dstp_bitno(kCard, 1, 5, 0.01), 0);
    EXPECT_EQ(kar_set_io_dstp_bitno(kCard, 1, 32, 0.01), 2);
    ASSERT_EQ(kar_set_counter_inmode(kCard, 1, 4), 0);
    uint16_t in_mode = 0;
    ASSERT_EQ(kar_get_counter_inmode(kCard, 1, &in_mode), 0);
    EXPECT_EQ(in_mode, 4);

    // ERC settings exist on the older command set only.
    newer();
    EXPECT_EQ(kar_set_erc_mode(kCard, 1, 1, 0, 1, 1), 24);
    EXPECT_EQ(kar_get_erc_mode(kCard, 1, &enable, &logic, &mode, &in_mode), 24);
    EXPECT_EQ(kar_set_erc_mode(16, 1, 1, 0, 1, 1), 9);
    EXPECT_EQ(kar_set_el_mode(16, 1, 0, 0, 0), 9);
}

TEST_F(AxisSignalExports, ServoPinsByCommandSet) {
    ASSERT_EQ(kar_write_sevon_pin(kCard, 2, 1), 0);
    EXPECT_EQ(requests().back().command, 63);
    EXPECT_EQ(kar_read_sevon_pin(kCard, 2), 1);
    EXPECT_EQ(kar_write_sevon_pin(kCard, 8, 1), 2);
    // The older cards (information kind 3) drive SEVON active low.
    ASSERT_EQ(kar_set_sevon_enable(kCard, 2, 1), 0);
    EXPECT_EQ(kar_read_sevon_pin(kCard, 2), 0);
    EXPECT_EQ(kar_get_sevon_enable(kCard, 2), 1);
    ASSERT_EQ(kar_set_sevon_enable(kCard, 2, 0), 0);
    EXPECT_EQ(kar_get_sevon_enable(kCard, 2), 0);
    ASSERT_EQ(kar_write_sevrst_pin(kCard, 1, 1), 0);
    EXPECT_EQ(kar_read_erc_pin(kCard, 1), 1);
    EXPECT_EQ(kar_read_sevrst_pin(kCard, 1), 1);

    newer();
    firmware().clear_requests();
    ASSERT_EQ(kar_write_sevon_pin(kCard, 8, 1), 0);  // sent on the newer set
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].command, 505);
    EXPECT_EQ(requests()[0].bytes[6], 10);
    EXPECT_EQ(requests()[0].bytes[7], 8);
    firmware().clear_requests();
    EXPECT_EQ(kar_write_sevrst_pin(kCard, 1, 1), 24);
    EXPECT_EQ(kar_read_sevrst_pin(kCard, 1), 24);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_read_rdy_pin(16, 0), 9);
    EXPECT_EQ(kar_write_erc_pin(16, 0, 1), 9);
}

TEST_F(AxisSignalExports, StopTimesAndDistances) {
    const struct {
        double seconds;
        uint16_t status;
        uint32_t ms;
    } times[] = {{0.0005, 0, 1}, {0.0025, 0, 2}, {-3, 0, 1}, {0.25, 0, 250}, {std::nan(""), 2, 0}, {3e7, 2, 0}};
    for (const auto& t : times) {
        params().set(89, 1, 0);
        EXPECT_EQ(kar_set_dec_stop_time(kCard, 1, t.seconds), t.status) << t.seconds;
        EXPECT_EQ(value(89, 1), t.ms) << t.seconds;
    }
    params().set(89, 1, 1500);
    double seconds = 0;
    ASSERT_EQ(kar_get_dec_stop_time(kCard, 1, &seconds), 0);
    EXPECT_EQ(seconds, 1.5);
    uint32_t ms = 0;
    ASSERT_EQ(kar_get_dstp_time(kCard, 1, &ms), 0);
    EXPECT_EQ(ms, 1500u);
    EXPECT_EQ(kar_set_dec_stop_time(16, 1, 0.1), 9);

    EXPECT_EQ(kar_set_dec_stop_dist(kCard, 1, -1), 2);
    ASSERT_EQ(kar_set_dec_stop_dist(kCard, 1, 400), 0);
    int32_t dist = 0;
    ASSERT_EQ(kar_get_dec_stop_dist(kCard, 1, &dist), 0);
    EXPECT_EQ(dist, 400);
    firmware().script_once(1, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_dec_stop_dist(kCard, 1, &dist), 3);

    ASSERT_EQ(kar_SetDecStopTime(kCard, 9, 30), 0);  // past the axes: by index
    int32_t by_index = 0;
    ASSERT_EQ(kar_GetDecStopTime(kCard, 9, &by_index), 0);
    EXPECT_EQ(by_index, 30);
    EXPECT_EQ(kar_SetDecStopTime(16, 0, 30), 9);
}
