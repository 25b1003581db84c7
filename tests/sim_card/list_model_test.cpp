#include <gtest/gtest.h>

#include <vector>

#include "card/firmware_model.h"
#include "card/list_model.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

Bytes request(uint16_t id, const Bytes& params) {
    const size_t length = 6 + params.size();
    Bytes r(length, 0);
    r[0] = static_cast<uint8_t>(length);
    r[1] = static_cast<uint8_t>(length >> 8);
    r[2] = static_cast<uint8_t>(id);
    r[3] = static_cast<uint8_t>(id >> 8);
    for (size_t i = 0; i < params.size(); ++i) r[6 + i] = params[i];
    return r;
}
int32_t status_of(const Bytes& reply) { return reply.size() >= 12 ? reply[8] : -1; }
uint32_t u32_of(const Bytes& reply) {
    return reply.size() >= 16 ? static_cast<uint32_t>(reply[12] | reply[13] << 8 | reply[14] << 16 | reply[15] << 24)
                              : 0;
}

TEST(ListModel, OpensDecodesRunsAndStops) {
    CardFirmwareModel firmware;
    ListModel lists;
    lists.attach(firmware);
    EXPECT_EQ(status_of(firmware.handle(request(161, {2, 3, 0, 1, 4}))), 0);
    EXPECT_EQ(lists.list(2).axes, (std::vector<uint8_t>{0, 1, 4}));
    EXPECT_FALSE(lists.list(2).absolute);

    // 174 in integer positions (20 + 4n): mark 9, values decoded in slot order.
    Bytes line = {2, 1, 2, 0, 0, 0, 9, 0, 0, 0, 3, 0, 0, 0, 0xE8, 0x03, 0, 0, 0x18, 0xFC, 0xFF, 0xFF};
    EXPECT_EQ(status_of(firmware.handle(request(174, line))), 0);
    ASSERT_EQ(lists.list(2).items.size(), 1u);
    EXPECT_EQ(lists.list(2).items[0].mark, 9);
    EXPECT_EQ(lists.list(2).items[0].values, (std::vector<int64_t>{1000, -1000}));
    EXPECT_EQ(u32_of(firmware.handle(request(167, {2, 0}))), 4999u);

    // Started, the list takes one item per run-state query and stops once it ran out.
    EXPECT_EQ(status_of(firmware.handle(request(162, {2, 0}))), 0);
    const Bytes state = firmware.handle(request(169, {2, 0}));
    EXPECT_EQ(state[12], 4);
    EXPECT_EQ(u32_of(firmware.handle(request(168, {2, 0}))), 9u);
    EXPECT_EQ(u32_of(firmware.handle(request(167, {2, 0}))), 5000u);

    // A scripted room shrinks per item; a list number past the tables is refused.
    lists.set_room(2, 1);
    firmware.handle(request(171, {2, 0, 1, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(u32_of(firmware.handle(request(167, {2, 0}))), 0u);
    EXPECT_EQ(status_of(firmware.handle(request(167, {16, 0}))), kCardStatusBadRequest);
}

TEST(ListModel, Command261AndCoordinateSystems) {
    CardFirmwareModel firmware;
    ListModel older(ListModelConfig{false, 10});
    older.attach(firmware);
    EXPECT_EQ(status_of(firmware.handle(request(261, {3, 1, 5}))), kCardStatusUnknownCommand);
    EXPECT_FALSE(older.list(3).open);

    CardFirmwareModel newer_firmware;
    ListModel newer;
    newer.attach(newer_firmware);
    EXPECT_EQ(status_of(newer_firmware.handle(request(261, {3, 1, 5}))), 0);
    EXPECT_TRUE(newer.list(3).absolute);

    // 140 stores the axes, 141 answers the count and nine axis bytes.
    EXPECT_EQ(status_of(firmware.handle(request(140, {1, 2, 4, 6}))), 0);
    const Bytes reply = firmware.handle(request(141, {1, 0}));
    EXPECT_EQ(Bytes(reply.begin() + 12, reply.end()), (Bytes{2, 4, 6, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
