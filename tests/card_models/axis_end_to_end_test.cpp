// End to end, per kind of card: the start-up finds the simulated card, an axis is moved in user
// units through the card's model back-end, the done test is polled until the axis stops, and the
// position is read back in units.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "card/axis_model.h"
#include "card_access/command_set.h"
#include "card_commands/axis_read.h"
#include "card_commands/values64_by_id.h"
#include "card_models/startup_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh;
using mh::test::StartupTest;

class AxisEndToEnd : public StartupTest {
protected:
    // A persona's parameter store goes with its card in the fixture's TearDown, while the models'
    // publishers still run until the models are destroyed: they stop reading it first.
    void TearDown() override {
        for (auto& m : models_) m->use_params(nullptr);
        StartupTest::TearDown();
    }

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

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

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

// A bus axis numbered above 127: the single-axis back-ends and readers take it (the card's axis
// count in bus-axis mode is 255), and a read of every axis from the status area sends nothing.
TEST_F(AxisEndToEnd, BusAxisAbove127) {
    sim::Persona persona = sim::bus_axis_persona(5);
    persona.slaves = {{1, 5}, {2, 0}, {1, 200}};
    persona.window_size = 0x400000;  // with the status area of every slot
    sim::SimPersonaCard& card = plug(persona);
    sim::AxisModelConfig config = newer_axes();
    config.axis_count = sim::AxisModel::kMaxAxes;
    config.bus_map = {5, 200};
    config.status_block = true;
    add_axes(card, config);
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 5;
    ASSERT_EQ(main_card(n).m_byBusAxisMode, 1);

    EXPECT_EQ(kar_pmove_unit(n, 200, 0.125, 1), 0);
    ASSERT_TRUE(wait_done(n, 200));
    EXPECT_DOUBLE_EQ(position_units(n, 200), 0.125);
    double single = -1;
    EXPECT_EQ(kar_get_position_unit(n, 200, &single), 0);
    EXPECT_DOUBLE_EQ(single, 0.125);

    main_card(n).m_byFastPosEnc = 1;
    main_card(n).m_byFastStatusArea = 1;
    EXPECT_EQ(cardcmd::Axis_SelectFastRead(n, 200, static_cast<uint16_t>(cardcmd::FastReadKind::kPosition)),
              cardcmd::FastRead::kStatusArea);
    card.firmware().clear_requests();
    double all[128];
    std::fill(std::begin(all), std::end(all), -1.0);
    EXPECT_EQ(kar_get_position_unit(n, 255, all), 0);
    const card::CardContext& c = main_card(n);
    bool seen = false;
    for (uint32_t i = 0; i < c.m_byAxisMapCount; ++i) {
        SCOPED_TRACE(i);
        seen = seen || c.m_nAxisMap[i] == 200;
        EXPECT_DOUBLE_EQ(all[i], c.m_nAxisMap[i] == 200 ? 0.125 : 0.0);
    }
    EXPECT_TRUE(seen) << "axis 200 is in the card's map";
    EXPECT_EQ(all[c.m_byAxisMapCount], -1.0) << "one value per mapped axis";
    EXPECT_TRUE(card.firmware().requests().empty()) << "the all-axes read comes from memory";
}

// A card of the older command set attached over Ethernet has no done register: its done state
// comes by command, so a move of axis 0 completes and its position reads back.
TEST_F(AxisEndToEnd, OlderSetCardOverEthernet) {
    sim::Persona persona = sim::older_set_persona(0);
    persona.identity.info_form = sim::InfoForm::kLong;
    persona.identity.info[0] = card::kInfoKindLegacy;
    sim::SimPersonaEthernetCard& eth = listen_ethernet(persona);
    add_axes(eth.firmware(), eth.model().params(), older_axes());
    ASSERT_EQ(kar_board_init_eth(2, test::loopback_ip().c_str()), 0);
    ASSERT_FALSE(card::card_front_newer_set(main_card(2)));
    EXPECT_EQ(kar_pmove_unit(2, 0, 40.0, 1), 0);
    ASSERT_TRUE(wait_done(2, 0));
    EXPECT_DOUBLE_EQ(position_units(2, 0), 40.0);
}

// kar_board_close closes an Ethernet card that was attached but never listed (it refuses the
// information query), so the number can be attached again.
TEST_F(AxisEndToEnd, CloseReleasesAnUnlistedEthernetCard) {
    listen_ethernet(sim::older_set_persona(0));  // answers 24 to 1043
    ASSERT_EQ(kar_board_init_eth(2, test::loopback_ip().c_str()), 0);
    ASSERT_TRUE(card_list_numbers().empty());
    EXPECT_EQ(kar_board_close(), 0);
    EXPECT_EQ(main_card(2).m_byConnectType, card::kConnectPci);
    EXPECT_EQ(kar_board_init_eth(2, test::loopback_ip().c_str()), 0) << "the first link was left open";
    EXPECT_EQ(kar_board_close(), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
