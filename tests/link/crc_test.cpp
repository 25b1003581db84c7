#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "link/crc.h"
#include "support/wire_bytes.h"

using mh::link::crc16_modbus;
using mh::link::crc16_xmodem;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
const uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
constexpr std::string_view kText = "123456789";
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

// The checked 20-byte head of a type-222 file, laid by hand: the CRC at byte 18 (low byte first)
// is that of the text from byte 20 up to, not including, its zero.
TEST(Crc, CheckedHeadTakesTheTextWithoutItsZero) {
    using mh::test::checked_head_file;
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        bool matches;
    } cases[] = {
        {"the text's CRC", checked_head_file("7", 0x31C3, kText, {0x00, 0xEE}), true},
        {"the CRC of the text and its zero", checked_head_file("7", 0xE572, kText, {0x00, 0xEE}), false},
        {"bytes swapped", checked_head_file("7", 0xC331, kText, {0x00, 0xEE}), false},
        {"no zero within the file", checked_head_file("7", 0x31C3, kText, {}), false},
        {"the head alone", std::vector<uint8_t>(20, 0), false},
        {"an empty text", checked_head_file("1", 0x0000, "", {0x00}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mh::link::checked_head_crc_matches(c.file.data(), c.file.size()), c.matches);
    }
    EXPECT_FALSE(mh::link::checked_head_crc_matches(nullptr, 40));
}

TEST(Crc, OnlyTheFirst128BytesAreChecked) {
    std::vector<uint8_t> bytes(129, 0x5A);
    EXPECT_NE(crc16_modbus(bytes.data(), 128), 0xFFFF);
    EXPECT_EQ(crc16_modbus(bytes.data(), 129), 0xFFFF);
}
}  // namespace MH_TEST_UNIT
}  // namespace
