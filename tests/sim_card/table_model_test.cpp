// The simulated card's table assembler: chunk order and counts, PT deltas rebuilt across an
// extension, the used count, starts to the last point, paged continuous values and cam packets.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card/table_model.h"
#include "support/wire_bytes.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::sim::CardFirmwareModel;
using mh::sim::TableModel;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

int32_t status_of(const Bytes& reply) {
    int32_t s = 0;
    if (reply.size() >= 12) std::memcpy(&s, reply.data() + 8, 4);
    return s;
}

class TableAssembler : public testing::Test {
protected:
    void SetUp() override { tables_.attach(firmware_); }
    int32_t send(const Packet& p) { return status_of(firmware_.handle(p.bytes())); }
    // An older PT chunk of 10 points (88 bytes): deltas of 5 pulses and 2 ms.
    Packet pt_small(uint16_t number, uint8_t axis, uint8_t count) {
        Packet p(88, 121);
        p.u16(4, number).u8(6, axis).u8(7, count);
        for (uint8_t k = 0; k < count; ++k) p.i32(8 + 4 * k, 5).i32(48 + 4 * k, 2);
        return p;
    }
    CardFirmwareModel firmware_;
    TableModel tables_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(TableAssembler, ChunkOrderCountsAndDeltas) {
    ASSERT_EQ(send(Packet(12, 120).u8(6, 1).u32(8, 25)), 0);
    EXPECT_EQ(send(pt_small(1, 1, 10)), 2);  // chunk 1 before chunk 0
    EXPECT_EQ(send(pt_small(0, 1, 9)), 2);   // a chunk before the last one short of 10
    ASSERT_EQ(send(pt_small(0, 1, 10)), 0);
    ASSERT_EQ(send(pt_small(1, 1, 10)), 0);
    ASSERT_EQ(send(pt_small(0xFFFF, 1, 5)), 0);
    auto t = tables_.table(1);
    EXPECT_TRUE(t.complete);
    EXPECT_EQ(t.faults, 2);
    ASSERT_EQ(t.points.size(), 25u);
    EXPECT_EQ(t.points.back().position, 125);
    EXPECT_EQ(t.points.back().time, 50);
    // Chunks without a begin command extend the table from its last point.
    ASSERT_EQ(send(pt_small(0xFFFF, 1, 2)), 0);
    t = tables_.table(1);
    EXPECT_EQ(t.points.size(), 27u);
    EXPECT_EQ(t.points.back().position, 135);
    EXPECT_EQ(send(Packet(90, 121)), 2);  // no layout of that length

    const Bytes used = firmware_.handle(Packet(8, 123).u8(6, 1).bytes());
    ASSERT_GE(used.size(), 14u);
    EXPECT_EQ(used[12] | (used[13] << 8), 27);

    double moved_to = 0;
    tables_.set_mover([&](uint32_t axis, double last, mh::sim::TableForm) { moved_to = axis == 1 ? last : -1; });
    ASSERT_EQ(send(Packet(10, 128).u8(6, 1).u8(7, 1)), 0);
    EXPECT_EQ(moved_to, 135);
    EXPECT_TRUE(tables_.table(1).started);
}

TEST_F(TableAssembler, ContinuousValuesPaged) {
    ASSERT_EQ(send(Packet(12, 562).u8(6, 0).u32(8, 200)), 0);
    for (uint16_t k = 0; k < 8; ++k) {
        Packet p(1212, 559);
        p.u16(6, k == 7 ? 0xFFFF : k).u8(8, 0).u8(9, 25);
        ASSERT_EQ(send(p), 0);
    }
    const Bytes first = firmware_.handle(Packet(12, 560).u8(6, 0).u16(8, 0).u16(10, 150).bytes());
    EXPECT_EQ(first[12] | (first[13] << 8), 150);
    const Bytes second = firmware_.handle(Packet(12, 560).u8(6, 0).u16(8, 150).u16(10, 150).bytes());
    EXPECT_EQ(second[12] | (second[13] << 8), 50);
    double v = 0;
    std::memcpy(&v, second.data() + 16, 8);
    EXPECT_DOUBLE_EQ(v, 1.5);
}
}  // namespace MH_TEST_UNIT
}  // namespace
