#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/crc.h"

using mh::link::crc16_modbus;
using mh::link::crc16_xmodem;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
const uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Crc, StandardCheckValues) {
    EXPECT_EQ(crc16_modbus(kCheck, sizeof kCheck), 0x4B37);
    EXPECT_EQ(crc16_xmodem(kCheck, sizeof kCheck), 0x31C3);
}

TEST(Crc, ReadHoldingRegistersRequestEndsC5CD) {
    // 01 03 00 00 00 0A (slave 1): the CRC goes low byte first, so the frame ends C5 CD.
    const uint8_t req[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    const uint16_t crc = crc16_modbus(req, sizeof req);
    EXPECT_EQ(crc & 0xFF, 0xC5);
    EXPECT_EQ(crc >> 8, 0xCD);
}

TEST(Crc, OnlyTheFirst128BytesAreChecked) {
    std::vector<uint8_t> bytes(129, 0x5A);
    EXPECT_NE(crc16_modbus(bytes.data(), 128), 0xFFFF);
    EXPECT_EQ(crc16_modbus(bytes.data(), 129), 0xFFFF);
}
}  // namespace MH_TEST_UNIT
}  // namespace
