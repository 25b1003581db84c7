// The simulated card's fieldbus: the CiA 402 fault reset, the two node-object forms, node levels
// as the card keeps them, the paged slave list and the trace store.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card/fieldbus_model.h"
#include "support/wire_bytes.h"

namespace mh::sim {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;
using test::at;
using test::Packet;

class FieldbusModelTest : public testing::Test {
protected:
    void SetUp() override { model_.attach(firmware_); }
    // The reply's status and its data from byte 12.
    std::pair<int32_t, Bytes> ask(const Bytes& request) {
        const Bytes reply = firmware_.handle(request);
        int32_t status = 0;
        std::memcpy(&status, reply.data() + 8, 4);
        return {status, Bytes(reply.begin() + 12, reply.end())};
    }
    CardFirmwareModel firmware_;
    FieldbusModel model_;
};

}  // namespace

TEST_F(FieldbusModelTest, FaultResetClearsTheFaultBitOnly) {
    model_.set_object(2, 7, 0x6041, 0, 0x0237);
    model_.raise_drive_fault(2, 7);
    EXPECT_EQ(ask(Packet(20, 103).u8(6, 2).u16(8, 7).u16(10, 0x6040).u8(13, 16).i32(16, 0x06)).first, 0);
    EXPECT_EQ(model_.object(2, 7, 0x6041, 0), 0x023F);
    EXPECT_EQ(ask(Packet(16, 103).u8(6, 2).u8(7, 7).u16(8, 0x6040).u8(11, 16).i32(12, 0x80)).first, 0);
    EXPECT_EQ(model_.object(2, 7, 0x6041, 0), 0x0237);
    const auto [status, data] = ask(Packet(14, 104).u8(6, 2).u16(8, 7).u16(10, 0x6041).u8(13, 16));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(at<int32_t>(data, 0), 0x0237);
    EXPECT_EQ(ask(Packet(18, 103)).first, 2);
}

TEST_F(FieldbusModelTest, NodeLevelsAreInvertedInThePlainFormOnly) {
    ASSERT_EQ(ask(Packet(12, 222).u8(6, 3).u8(7, 1).u8(8, 0)).first, 0);  // plain: wire 0 = level 1
    EXPECT_EQ(model_.node_output(3, 1), 1);
    EXPECT_EQ(ask(Packet(8, 223).u8(6, 3).u8(7, 1)).second, (Bytes{0}));
    EXPECT_EQ(ask(Packet(14, 223).u8(8, 0).u16(10, 3).u16(12, 1)).second, (Bytes{1}));
    ASSERT_EQ(ask(Packet(14, 222).u8(8, 0).u16(10, 3).u16(12, 1)).first, 0);  // extern: level 0
    EXPECT_EQ(model_.node_output(3, 1), 0);
}

TEST_F(FieldbusModelTest, SlavesComeInPagesOf32) {
    model_.set_slave_total(40);
    EXPECT_EQ(at<uint16_t>(ask(Packet(12, 1037).u16(8, 0)).second, 0), 40);
    const Bytes page2 = ask(Packet(12, 1037).u16(8, 2)).second;
    EXPECT_EQ(at<uint16_t>(page2, 0), 8);
    EXPECT_EQ(page2.size(), 4u + 16u);
    EXPECT_EQ(at<uint16_t>(page2, 4), 33);
    const Bytes whole = ask(Packet(8, 1037)).second;
    EXPECT_EQ(whole.size(), 2u + 80u);
}

TEST_F(FieldbusModelTest, TraceStoreAnswersRecordsAndCounts) {
    model_.set_trace(3, 4);
    const Bytes num = ask(Packet(10, 1068)).second;
    EXPECT_EQ(at<int32_t>(num, 4), 3);
    EXPECT_EQ(at<uint32_t>(num, 8), 4u);
    const Bytes data = ask(Packet(20, 1067).i32(12, 1).i32(16, 5)).second;
    EXPECT_EQ(at<uint32_t>(data, 0), 8u);
    EXPECT_EQ(data.size(), 4u + 8u);
    EXPECT_EQ(data[4], 1);  // record 1, byte 0
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::sim
