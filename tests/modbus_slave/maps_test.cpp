// The coil and register maps through the application's exports.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// The read covers three coils, so only the low three bits of data[0] are replaced: 0xF8 with 0x05
// in them is 0xFD. data[1] lies past the last byte of the read and stays 0xAA.
TEST(ModbusSlaveMaps, CoilReadKeepsTheOtherBitsOfItsLastByte) {
    const uint8_t on[1] = {0x05};  // coils 100 and 102 on, 101 off
    ASSERT_EQ(kar_set_modbus_0x(0, 100, 3, on), 0);
    uint8_t data[2] = {0xF8, 0xAA};
    ASSERT_EQ(kar_get_modbus_0x(0, 100, 3, data), 0);
    EXPECT_EQ(data[0], 0xFD);
    EXPECT_EQ(data[1], 0xAA);
    // With the byte cleared first, the same read gives the bare coil bits, so the 0xF8 part above
    // came from the caller's buffer and not from coils 103 to 107.
    data[0] = 0x00;
    ASSERT_EQ(kar_get_modbus_0x(0, 100, 3, data), 0);
    EXPECT_EQ(data[0], 0x05);
}

TEST(ModbusSlaveMaps, CoilsAcrossBytesAndTheTopOfTheMap) {
    const uint8_t bits[2] = {0xA5, 0x03};
    ASSERT_EQ(kar_set_modbus_0x(7, 65530, 10, bits), 0);  // 65530 .. 65535, then 0 .. 3
    uint8_t back[2] = {};
    ASSERT_EQ(kar_get_modbus_0x(7, 65530, 10, back), 0);
    EXPECT_EQ(back[0], 0xA5);
    EXPECT_EQ(back[1], 0x03);
    uint8_t low[1] = {};
    // The first argument is 0 here and 7 in the write, so the check also needs both values to
    // reach the same coils. Bit 6 of 0xA5 is 0, bit 7 is 1 and both bits of 0x03 are 1, which
    // makes coils 0 to 3 read 0, 1, 1, 1, or 0x0E.
    ASSERT_EQ(kar_get_modbus_0x(0, 0, 4, low), 0);
    EXPECT_EQ(low[0], 0x0E) << "coils 0 .. 3 are bits 6 .. 9 of the write";
}

TEST(ModbusSlaveMaps, RegistersWrapAt65536) {
    const uint16_t values[2] = {0x1111, 0x2222};
    ASSERT_EQ(kar_set_modbus_4x(0, 65535, 2, values), 0);
    uint16_t top = 0;
    uint16_t zero = 0;
    // Single reads on each side of the wrap check where the write landed, without relying on a
    // read that wraps itself.
    ASSERT_EQ(kar_get_modbus_4x(0, 65535, 1, &top), 0);
    ASSERT_EQ(kar_get_modbus_4x(0, 0, 1, &zero), 0);
    EXPECT_EQ(top, 0x1111);
    EXPECT_EQ(zero, 0x2222);
    uint16_t both[2] = {};
    ASSERT_EQ(kar_get_modbus_4x(0, 65535, 2, both), 0);
    EXPECT_EQ(both[0], 0x1111);
    EXPECT_EQ(both[1], 0x2222);
}

TEST(ModbusSlaveMaps, ThirtyTwoBitValuesAreTwoRegistersLowHalfFirst) {
    // -2 is 0xFFFFFFFE, whose halves 0xFFFE and 0xFFFF differ, so the order of the halves shows
    // for a negative value too.
    const int32_t ints[2] = {0x12345678, -2};
    ASSERT_EQ(kar_set_modbus_4x_int(0, 200, 2, ints), 0);
    uint16_t regs[4] = {};
    ASSERT_EQ(kar_get_modbus_4x(0, 200, 4, regs), 0);
    EXPECT_EQ(regs[0], 0x5678);
    EXPECT_EQ(regs[1], 0x1234);
    EXPECT_EQ(regs[2], 0xFFFE);
    EXPECT_EQ(regs[3], 0xFFFF);

    const float f = 1.5f;  // 0x3FC00000
    ASSERT_EQ(kar_set_modbus_4x_float(0, 300, 1, &f), 0);
    ASSERT_EQ(kar_get_modbus_4x(0, 300, 2, regs), 0);
    EXPECT_EQ(regs[0], 0x0000);
    EXPECT_EQ(regs[1], 0x3FC0);
    float back_f = 0;
    int32_t back_i[2] = {};
    ASSERT_EQ(kar_get_modbus_4x_float(0, 300, 1, &back_f), 0);
    ASSERT_EQ(kar_get_modbus_4x_int(0, 200, 2, back_i), 0);
    EXPECT_EQ(back_f, 1.5f);
    EXPECT_EQ(back_i[0], 0x12345678);
    EXPECT_EQ(back_i[1], -2);
}

TEST(ModbusSlaveMaps, FortyNineValuesFitFiftyAreRefused) {
    std::vector<int32_t> values(50);
    // The factor 0x10001 puts i + 1 into both halves of a value, so registers 2i and 2i + 1 of the
    // block both read i + 1.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(0x10001 * (i + 1));
    std::vector<uint16_t> regs(100, 0xEEEE);
    ASSERT_EQ(kar_set_modbus_4x(0, 1000, 100, regs.data()), 0);

    // Fifty values would need 100 registers. The call is refused as a whole with 2, not cut down
    // to the 49 that fit.
    EXPECT_EQ(kar_set_modbus_4x_int(0, 1000, 50, values.data()), 2);
    ASSERT_EQ(kar_get_modbus_4x(0, 1000, 100, regs.data()), 0);
    EXPECT_EQ(regs, std::vector<uint16_t>(100, 0xEEEE)) << "nothing written";

    ASSERT_EQ(kar_set_modbus_4x_int(0, 1000, 49, values.data()), 0);
    ASSERT_EQ(kar_get_modbus_4x(0, 1000, 100, regs.data()), 0);
    // Register 97 is the high half of the value at index 48, which is 49. Register 98 is the first
    // one past the 2 * 49 written.
    EXPECT_EQ(regs[97], 49);
    EXPECT_EQ(regs[98], 0xEEEE) << "98 registers written";

    std::vector<int32_t> out(50, 7);
    // A refused read must leave the caller's buffer as it was, hence the 7 put there beforehand.
    EXPECT_EQ(kar_get_modbus_4x_int(0, 1000, 50, out.data()), 2);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(kar_get_modbus_4x_int(0, 1000, 49, out.data()), 0);
    EXPECT_EQ(out[48], 0x10001 * 49);
    EXPECT_EQ(out[49], 7);
}

TEST(ModbusSlaveMaps, NullDataIsRefused) {
    // Address 0 and quantity 1 are acceptable in themselves, so the null pointer is what earns the
    // 2.
    EXPECT_EQ(kar_set_modbus_0x(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_get_modbus_0x(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_set_modbus_4x(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_get_modbus_4x(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_set_modbus_4x_float(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_set_modbus_4x_int(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_get_modbus_4x_float(0, 0, 1, nullptr), 2);
    EXPECT_EQ(kar_get_modbus_4x_int(0, 0, 1, nullptr), 2);
}

// Neighbouring coils share one map word: two writers toggling their own coil must never undo
// each other's change. Each writer reads its coil back after every write.
TEST(ModbusSlaveMaps, NeighbouringCoilWritersLoseNothing) {
    // The count must stay even: the last round, i = 999,999, is odd and writes 0, which the final
    // check of both coils expects.
    constexpr int kRounds = 1000000;
    const uint8_t zero[1] = {0};
    ASSERT_EQ(kar_set_modbus_0x(0, 500, 2, zero), 0);
    // Each thread counts into its own int, which is read only after join, so the counters need no
    // lock.
    auto toggler = [](uint16_t coil, int* lost) {
        for (int i = 0; i < kRounds; ++i) {
            const uint8_t v[1] = {static_cast<uint8_t>((i & 1) ? 0 : 1)};
            kar_set_modbus_0x(0, coil, 1, v);
            uint8_t back[1] = {0};
            kar_get_modbus_0x(0, coil, 1, back);
            if ((back[0] & 1) != v[0]) ++*lost;
        }
    };
    int lost_a = 0;
    int lost_b = 0;
    std::thread a(toggler, 500, &lost_a);
    std::thread b(toggler, 501, &lost_b);
    a.join();
    b.join();
    EXPECT_EQ(lost_a, 0);
    EXPECT_EQ(lost_b, 0);
    // Starting from all ones, the two low bits can only become 0 through the read.
    uint8_t state[1] = {0xFF};
    ASSERT_EQ(kar_get_modbus_0x(0, 500, 2, state), 0);
    EXPECT_EQ(state[0] & 0x03, 0x00) << "both end off after an even number of writes";
}

}  // namespace MH_TEST_UNIT
}  // namespace
