// A model's command table: every row lands on the simulator's registry under its own id, a doubled
// id is refused at compile time, and an id in no table keeps the unknown-command answer.
#include <gtest/gtest.h>

#include <vector>

#include "card/firmware_model.h"
#include "command_table.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

constexpr CommandRow<uint8_t> kUnique[] = {{10, 0xA1}, {11, 0xB2}, {700, 0xC3}};
constexpr CommandRow<uint8_t> kDoubled[] = {{10, 0xA1}, {11, 0xB2}, {10, 0xC3}};
static_assert(command_ids_unique(kUnique));
static_assert(!command_ids_unique(kDoubled));

Bytes request(uint16_t id) { return {8, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 1, 0, 0, 0}; }

TEST(CommandTable, EachRowAnswersItsOwnIdAndOthersStayUnknown) {
    CardFirmwareModel firmware;
    register_commands(firmware, kUnique, [](uint8_t handler, std::span<const uint8_t> r) {
        return CardAnswer{0, {handler, r[2]}};  // which handler, and the id it was called for
    });
    EXPECT_EQ(firmware.handle(request(10)), (Bytes{14, 0, 10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xA1, 10}));
    EXPECT_EQ(firmware.handle(request(11))[12], 0xB2);
    EXPECT_EQ(firmware.handle(request(700))[12], 0xC3);
    EXPECT_EQ(firmware.handle(request(12)), (Bytes{12, 0, 12, 0, 1, 0, 0, 0, kCardStatusUnknownCommand, 0, 0, 0}));
    // A script still comes before the table's handler.
    firmware.script_once(11, CardAnswer{5, {}});
    EXPECT_EQ(firmware.handle(request(11))[8], 5);
    EXPECT_EQ(firmware.handle(request(11))[12], 0xB2);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
