// End to end on the bus-axis card: the start-up finds the simulated card, its bus is scanned,
// a drive object is written and read back, an axis is enabled, a drive alarm is cleared, a
// synchronous move is sent, a node input is read and the card is closed.
#include <gtest/gtest.h>

#include <vector>

#include "card/fieldbus_model.h"
#include "card_models/startup_fixture.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh;

class FieldbusEndToEnd : public test::StartupTest {
protected:
    // Declared after the fixture's cards: destroyed first, after TearDown has stopped the cards.
    sim::FieldbusModel bus_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(FieldbusEndToEnd, BusAxisCardFromStartUpToClose) {
    sim::SimPersonaCard& card = plug(sim::bus_axis_persona(5));
    bus_.attach(card.firmware());
    bus_.set_slave_total(3);
    ASSERT_EQ(kar_board_init(), 1);
    const uint16_t n = 5;
    ASSERT_EQ(main_card(n).m_byBusAxisMode, 1);

    std::vector<uint16_t> slaves(2039);
    uint16_t count = 0;
    ASSERT_EQ(fex_start_connect(n, 2, slaves.data(), &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(slaves[2], 3);

    // The drive's operation mode object, through the wide request of the newer command set.
    ASSERT_EQ(fex_set_node_od(n, 2, slaves[0], 0x6060, 0, 8, 8), 0);
    int32_t mode = 0;
    ASSERT_EQ(fex_get_node_od(n, 2, slaves[0], 0x6060, 0, 8, &mode), 0);
    EXPECT_EQ(mode, 8);
    EXPECT_EQ(bus_.object(2, slaves[0], 0x6060, 0), 8);

    ASSERT_EQ(fex_set_axis_enable(n, 5), 0);
    bus_.raise_drive_fault(2, slaves[2]);
    ASSERT_EQ(fex_set_alarm_clear(n, 2, slaves[2]), 0);
    EXPECT_EQ(bus_.object(2, slaves[2], 0x6041, 0) & 8, 0);

    const uint16_t axes[2] = {5, 7};
    const double dist[2] = {1.5, -2.25};
    const uint16_t modes[2] = {0, 1};
    EXPECT_EQ(fex_sync_pmove_unit(n, 2, axes, dist, modes), 0);

    bus_.set_node_input(4, 3, 1);
    uint8_t level = 0;
    ASSERT_EQ(fex_read_inbit(n, 4, 3, &level), 0);
    EXPECT_EQ(level, 1);
    ASSERT_EQ(fex_set_axis_disable(n, 5), 0);
    EXPECT_EQ(kar_board_close(), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
