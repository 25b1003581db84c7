// End to end, per kind of card: the start-up finds the simulated card, an axis is moved in user
// units through the card's model back-end, the done test is polled until the axis stops, and the
// position is read back in units.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "card/axis_model.h"
#include "card_commands/values64.h"
#include "card_models/startup_fixture.h"

namespace {

using namespace mh;
using mh::test::StartupTest;

class AxisEndToEnd : public StartupTest {
protected:
    // Moving axes for a persona card; attached over the persona's own answers (the axis
    // commands are the model's), with the persona's parameter 106 as the equivalents.
    sim::AxisModel& add_axes(sim::CardFirmwareModel& firmware, sim::ParamStore& params, sim::AxisModelConfig config) {
        models_.push_back(std::make_unique<sim::AxisModel>(config));
        models_.back()->attach(firmware);
        models_.back()->use_params(&params);
        return *models_.back();
    }
    sim::AxisModel& add_axes(sim::SimPersonaCard& card, sim::AxisModelConfig config) {
        sim::AxisModel& m = add_axes(card.firmware(), card.model().params(), config);
        m.attach(card.pci());
        return m;
    }

    // Polls the done test until the axis is idle (a generous limit: the move takes 20 ms).
    static bool wait_done(uint16_t card_no, uint16_t axis) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (q7216_check_done(card_no, axis) != 1) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static sim::AxisModelConfig older_axes() {
        sim::AxisModelConfig c;
        c.width = sim::AxisWidth::kPulses32;
        c.done_style = sim::DoneWordStyle::kByte1;
        return c;
    }
    static sim::AxisModelConfig newer_axes(sim::AxisWidth width = sim::AxisWidth::kThousandths64) {
        sim::AxisModelConfig c;
        c.width = width;
        c.axis_count = 8;
        c.done_style = sim::DoneWordStyle::kWord5A5A;
        return c;
    }

    // Declared after the fixture's cards: destroyed first, after TearDown has stopped the cards.
    std::vector<std::unique_ptr<sim::AxisModel>> models_;
};

double position_units(uint16_t card_no, uint16_t axis) {
    double units = -1;
    EXPECT_EQ(q7216_get_position_unit(card_no, axis, &units), 0);
    return units;
}

// The 0x7339 platform reads positions as f64 units (id 11 of the 8-byte value reader).
double platform_position(uint16_t card_no, uint16_t axis) {
    double units = -1;
    EXPECT_EQ(cardcmd::Axis_ReadF64(&card::g_aCardMain[card_no], 11, axis, &units), 0);
    return units;
}

}  // namespace

TEST_F(AxisEndToEnd, OlderCommandSet) {
    sim::SimPersonaCard& card = plug(sim::older_set_persona(1));
    sim::AxisModel& axes = add_axes(card, older_axes());
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 1;
    ASSERT_EQ(main_card(n).m_dfEquiv[2], 1.0);
    EXPECT_EQ(q7216_pmove_unit(n, 2, 12.0, 1), 0);
    ASSERT_TRUE(wait_done(n, 2));
    EXPECT_DOUBLE_EQ(position_units(n, 2), 12.0);
    EXPECT_EQ(q7216_pmove_unit(n, 2, -2.5, 0), 0);  // rounded half away: -3 pulses
    ASSERT_TRUE(wait_done(n, 2));
    EXPECT_DOUBLE_EQ(position_units(n, 2), 9.0);
    EXPECT_DOUBLE_EQ(axes.position(2), 9.0);
}

TEST_F(AxisEndToEnd, SpecialGroupCard) {
    sim::SimPersonaCard& card = plug(sim::group_k_persona(6));
    add_axes(card, older_axes());
    ASSERT_EQ(kar_board_init(), 1);
    EXPECT_EQ(q7216_pmove_unit(6, 0, 40.0, 0), 0);
    ASSERT_TRUE(wait_done(6, 0));
    EXPECT_DOUBLE_EQ(position_units(6, 0), 40.0);
}

TEST_F(AxisEndToEnd, NewerCommandSet) {
    sim::SimPersonaCard& card = plug(sim::newer_set_persona(2));
    sim::AxisModel& axes = add_axes(card, newer_axes());
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 2;
    ASSERT_TRUE(card.pci().crc_mode()) << "the persona checks CRCs after the start-up";
    EXPECT_EQ(q9623_pmove_unit(n, 1, 1.5, 1), 0);
    ASSERT_TRUE(wait_done(n, 1));
    EXPECT_DOUBLE_EQ(position_units(n, 1), 1.5);
    EXPECT_DOUBLE_EQ(axes.position(1), 1.5 * 1001) << "pulses at the card's equivalent";
    EXPECT_EQ(q7216_pmove_unit(n, 1, -0.25, 0), 0);
    ASSERT_TRUE(wait_done(n, 1));
    EXPECT_DOUBLE_EQ(position_units(n, 1), 1.25);
}

TEST_F(AxisEndToEnd, CardWithHardwareId9647) {
    sim::SimPersonaCard& card = plug(sim::hardware_9647_persona(3));
    add_axes(card, newer_axes());
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 3;
    EXPECT_EQ(q9623_pmove_unit(n, 3, -0.75, 0), 0);
    ASSERT_TRUE(wait_done(n, 3));
    EXPECT_DOUBLE_EQ(position_units(n, 3), -0.75);
}

TEST_F(AxisEndToEnd, NewestPlatform) {
    sim::SimPersonaCard& card = plug(sim::platform_7339_persona(4));
    add_axes(card, newer_axes(sim::AxisWidth::kUnits64));
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 4;
    EXPECT_EQ(q7339_pmove_unit(n, 5, 2.5, 1), 0);
    ASSERT_TRUE(wait_done(n, 5));
    EXPECT_DOUBLE_EQ(platform_position(n, 5), 2.5);
    EXPECT_EQ(q7339_pmove_new(n, 5, 0.5, 0), 0);
    ASSERT_TRUE(wait_done(n, 5));
    EXPECT_DOUBLE_EQ(platform_position(n, 5), 3.0);
}

TEST_F(AxisEndToEnd, BusAxisCard) {
    sim::SimPersonaCard& card = plug(sim::bus_axis_persona(5));
    sim::AxisModelConfig config = newer_axes();
    config.bus_map = {5, 7};  // the persona's two axis slaves, by slot
    add_axes(card, config);
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 5;
    ASSERT_EQ(main_card(n).m_byBusAxisMode, 1);
    EXPECT_EQ(q9623_pmove_unit(n, 7, 0.125, 1), 0);
    ASSERT_TRUE(wait_done(n, 7));
    EXPECT_DOUBLE_EQ(position_units(n, 7), 0.125);
    EXPECT_EQ(q7216_check_done(n, 9), 0) << "an axis in no slot reads as not done";
}

TEST_F(AxisEndToEnd, EthernetCard) {
    sim::SimPersonaEthernetCard& eth = listen_ethernet();
    add_axes(eth.firmware(), eth.model().params(), newer_axes(sim::AxisWidth::kUnits64));
    ASSERT_EQ(kar_board_init_eth(2, test::loopback_ip().c_str()), 0);
    EXPECT_EQ(q7339_pmove_unit(2, 1, -4.0, 0), 0);
    ASSERT_TRUE(wait_done(2, 1));  // by command 3: no registers over Ethernet
    EXPECT_DOUBLE_EQ(platform_position(2, 1), -4.0);
}
