// Raw Modbus coils and holding registers on a controller connection.
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

#include "../controller_commands/controller_fixture.h"
#include "link/settings.h"
#include "motionhost/tob.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace ctrltest;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes be16(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }

class ModbusRegisters : public ControllerTest {
protected:
    // The controller answers the next request of this function with exactly these bytes.
    void answer_raw(uint8_t function, Bytes frame) {
        mh::sim::Fault fault;
        fault.raw = std::move(frame);
        sim.script_modbus(function, fault);
    }
    // The raw Modbus frames the controller received, whole (CRC included).
    std::vector<Bytes> whole_frames() const {
        std::vector<Bytes> out;
        for (const auto& r : sim.requests())
            if (r.function() != 70) out.push_back(r.frame);
        return out;
    }
    // The raw Modbus frames the controller received (no function-70 traffic), without CRC.
    std::vector<Bytes> raw_frames() const {
        std::vector<Bytes> out;
        for (const auto& r : sim.requests())
            if (r.function() != 70) out.emplace_back(r.frame.begin(), r.frame.end() - 2);
        return out;
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ModbusRegisters, FunctionChoiceAndEncodings) {
    const uint8_t one[] = {0x03};  // only bit 0 counts
    const uint8_t ten[] = {0xA5, 0x02};
    const uint16_t regs[] = {0x1234, 0xABCD, 0x0001};
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        Bytes frame;  // id, function, data
    } cases[] = {
        {"one coil", [&] { return tob_set_modbus_0x(kConn, 0x0102, 1, one); }, {8, 5, 0x01, 0x02, 0xFF, 0x00}},
        {"one coil off",
         [&] {
             const uint8_t off[] = {0xFE};
             return tob_set_modbus_0x(kConn, 7, 1, off);
         },
         {8, 5, 0x00, 0x07, 0x00, 0x00}},
        {"ten coils",
         [&] { return tob_set_modbus_0x(kConn, 16, 10, ten); },
         {8, 15, 0x00, 0x10, 0x00, 0x0A, 2, 0xA5, 0x02}},
        {"one register", [&] { return tob_set_modbus_4x(kConn, 5, 1, regs); }, {8, 6, 0x00, 0x05, 0x12, 0x34}},
        {"three registers",
         [&] { return tob_set_modbus_4x(kConn, 5, 3, regs); },
         {8, 16, 0x00, 0x05, 0x00, 0x03, 6, 0x12, 0x34, 0xAB, 0xCD, 0x00, 0x01}},
        {"read coils",
         [&] {
             uint8_t out[2];
             return tob_get_modbus_0x(kConn, 16, 10, out);
         },
         {8, 1, 0x00, 0x10, 0x00, 0x0A}},
        {"read registers",
         [&] {
             uint16_t out[3];
             return tob_get_modbus_4x(kConn, 5, 3, out);
         },
         {8, 3, 0x00, 0x05, 0x00, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        EXPECT_EQ(c.call(), 0);
        const auto frames = raw_frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], c.frame);
    }
    EXPECT_TRUE(sim.coil(0x0102));
    EXPECT_FALSE(sim.coil(7));
    EXPECT_EQ(sim.holding_register(6), 0xABCD);
}

TEST_F(ModbusRegisters, ReadsComeBackPacked) {
    for (uint16_t a = 100; a < 110; ++a) sim.set_coil(a, true);
    sim.set_coil(110, true);  // beyond the ten asked for
    uint8_t bits[2] = {0, 0xFF};
    ASSERT_EQ(tob_get_modbus_0x(kConn, 100, 10, bits), 0);
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[1], 0x03);  // the top six bits of the last byte are cleared

    sim.set_holding_register(20, 0xFFFE);
    uint16_t reg = 0;
    ASSERT_EQ(tob_get_modbus_4x(kConn, 20, 1, &reg), 0);
    EXPECT_EQ(reg, 0xFFFE);
}

TEST_F(ModbusRegisters, CountsAndLimits) {
    std::vector<uint8_t> coils(300, 0xFF);
    std::vector<uint16_t> regs(200, 1);
    uint16_t out[4] = {0x7777, 0x7777, 0x7777, 0x7777};
    EXPECT_EQ(tob_set_modbus_4x(kConn, 0, 0, regs.data()), 0);  // nothing to write
    EXPECT_EQ(tob_set_modbus_0x(kConn, 0, 0, coils.data()), 0);
    EXPECT_EQ(tob_set_modbus_0x(kConn, 0, 1969, coils.data()), 501);
    EXPECT_EQ(tob_set_modbus_4x(kConn, 0, 124, regs.data()), 501);
    EXPECT_EQ(tob_set_modbus_4x(kConn, 0, 2, nullptr), 2);
    EXPECT_EQ(tob_get_modbus_4x(kConn, 0, 2, nullptr), 2);
    EXPECT_EQ(tob_set_modbus_4x(255, 0, 1, regs.data()), 9);
    EXPECT_EQ(tob_get_modbus_4x(4, 0, 1, out), 9);  // closed
    EXPECT_EQ(tob_get_modbus_0x(65535, 0, 1, coils.data()), 9);
    EXPECT_TRUE(raw_frames().empty());
    EXPECT_EQ(out[0], 0x7777);

    EXPECT_EQ(tob_set_modbus_0x(kConn, 0, 1968, coils.data()), 0);
    EXPECT_EQ(tob_set_modbus_4x(kConn, 0, 123, regs.data()), 0);
    EXPECT_EQ(raw_frames().size(), 2u);
}

TEST_F(ModbusRegisters, ExceptionRepliesGive520PlusTheirCode) {
    mh::sim::Fault fault;
    fault.exception = 2;
    sim.script_modbus(3, fault);
    uint16_t regs[2] = {0x5555, 0x5555};
    EXPECT_EQ(tob_get_modbus_4x(kConn, 0, 2, regs), 522);
    EXPECT_EQ(regs[0], 0x5555);
    fault.exception = 4;
    sim.script_modbus(15, fault);
    const uint8_t bits[] = {1, 1};
    EXPECT_EQ(tob_set_modbus_0x(kConn, 0, 9, bits), 524);
    float values[2] = {1.0f, 2.0f};
    fault.exception = 3;
    sim.script_modbus(3, fault);
    EXPECT_EQ(tob_get_modbus_4x_float(kConn, 0, 2, values), 523);
    EXPECT_EQ(values[0], 1.0f);
}

TEST_F(ModbusRegisters, ThirtyTwoBitValuesTakeTwoRegistersLowHalfFirst) {
    const int32_t v = 0x12345678;
    ASSERT_EQ(tob_set_modbus_4x_int(kConn, 10, 1, &v), 0);
    EXPECT_EQ(sim.holding_register(10), 0x5678);
    EXPECT_EQ(sim.holding_register(11), 0x1234);

    float many[50];
    for (int k = 0; k < 50; ++k) many[k] = static_cast<float>(k) + 0.25f;
    EXPECT_EQ(tob_set_modbus_4x_float(kConn, 0, 50, many), 2);
    EXPECT_EQ(tob_set_modbus_4x_float(kConn, 0, 1, nullptr), 2);
    EXPECT_EQ(tob_get_modbus_4x_float(kConn, 0, 50, many), 2);
    EXPECT_EQ(tob_set_modbus_4x_float(300, 0, 1, many), 9);
    sim.clear_requests();
    ASSERT_EQ(tob_set_modbus_4x_float(kConn, 100, 49, many), 0);
    const auto frames = raw_frames();
    ASSERT_EQ(frames.size(), 1u);  // 98 registers in one request
    EXPECT_EQ(frames[0][1], 16);
    EXPECT_EQ(frames[0][5], 98);

    float back[49] = {};
    ASSERT_EQ(tob_get_modbus_4x_float(kConn, 100, 49, back), 0);
    EXPECT_EQ(std::memcmp(back, many, sizeof back), 0);
    int32_t bits = 0;
    ASSERT_EQ(tob_get_modbus_4x_int(kConn, 100, 1, &bits), 0);  // the same pattern, unconverted
    float as_float = 0;
    EXPECT_EQ(convert_to_float(&bits, &as_float), 0);
    EXPECT_EQ(as_float, 0.25f);
    int32_t again = 0;
    EXPECT_EQ(convert_to_int(&as_float, &again), 0);
    EXPECT_EQ(again, bits);
    EXPECT_EQ(convert_to_int(nullptr, &again), 2);
}

// The framing itself, against the standard's own example.
TEST_F(ModbusRegisters, HandFramesCarryTheStandardCrc) {
    EXPECT_EQ(rtu({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
}

// Register reads against replies laid out by hand: the request (id 8, function 3, start and count
// big-endian), the registers taken big-endian into host order, 32-bit values from register pairs
// with the lower-numbered register as the low half, and the longest reads (123 registers, 49
// values) whose frames pass 128 bytes and so end with FF FF.
TEST_F(ModbusRegisters, RegisterReadsFromHandLaidReplies) {
    // Register i of a long reply: high byte (i + 1) | 0x80, low byte i + 1.
    const auto reg = [](size_t i) { return static_cast<uint16_t>(((i + 1) | 0x80) << 8 | (i + 1)); };
    Bytes regs123;
    std::vector<uint16_t> want123;
    for (size_t i = 0; i < 123; ++i) {
        regs123 = regs123 + be16(reg(i));
        want123.push_back(reg(i));
    }
    struct Case {
        const char* what;
        uint16_t start, count;
        Bytes request;  // whole, CRC included
        Bytes reply;
        std::vector<uint16_t> registers;
    } cases[] = {
        {"one register", 0x0102, 1, rtu({8, 3, 0x01, 0x02, 0x00, 0x01}), rtu({8, 3, 2, 0xFE, 0x01}), {0xFE01}},
        {"three registers",
         0xA55A,
         3,
         rtu({8, 3, 0xA5, 0x5A, 0x00, 0x03}),
         rtu({8, 3, 6, 0x81, 0x02, 0x7F, 0xFE, 0x00, 0x01}),
         {0x8102, 0x7FFE, 0x0001}},
        {"123 registers", 0xFF00, 123, rtu({8, 3, 0xFF, 0x00, 0x00, 0x7B}), rtu(Bytes{8, 3, 246} + regs123), want123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        answer_raw(3, c.reply);
        std::vector<uint16_t> out(c.count + 1, 0x5555);
        ASSERT_EQ(tob_get_modbus_4x(kConn, c.start, c.count, out.data()), 0);
        EXPECT_EQ(whole_frames(), std::vector<Bytes>{c.request});
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + c.count), c.registers);
        EXPECT_EQ(out[c.count], 0x5555);  // nothing past the count
    }
    EXPECT_EQ(rtu(Bytes{8, 3, 246} + regs123).size(), 251u);
    EXPECT_EQ(rtu(Bytes{8, 3, 246} + regs123).back(), 0xFF);

    // Two 32-bit values: 0x89ABCDEF (a negative int) and 0x7FC00001 (a quiet NaN with a payload)
    // as registers 10-13, low half first; the same bits come back as ints and as floats.
    const Bytes pairs = rtu({8, 3, 8, 0xCD, 0xEF, 0x89, 0xAB, 0x00, 0x01, 0x7F, 0xC0});
    sim.clear_requests();
    answer_raw(3, pairs);
    int32_t ints[3] = {7, 7, 7};
    ASSERT_EQ(tob_get_modbus_4x_int(kConn, 10, 2, ints), 0);
    EXPECT_EQ(whole_frames(), std::vector<Bytes>{rtu({8, 3, 0x00, 0x0A, 0x00, 0x04})});
    EXPECT_EQ(ints[0], static_cast<int32_t>(0x89ABCDEFu));
    EXPECT_EQ(ints[1], 0x7FC00001);
    EXPECT_EQ(ints[2], 7);
    answer_raw(3, pairs);
    float floats[2] = {};
    ASSERT_EQ(tob_get_modbus_4x_float(kConn, 10, 2, floats), 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(floats[0]), 0x89ABCDEFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(floats[1]), 0x7FC00001u);  // not quietened or converted

    // 49 values, the most one call takes: 98 registers in one read, a reply past 128 bytes.
    Bytes words;
    for (uint32_t k = 0; k < 49; ++k) {
        const uint32_t v = 0x80000000u | (k + 1) << 16 | (0xF0 - k);
        words = words + be16(static_cast<uint16_t>(v)) + be16(static_cast<uint16_t>(v >> 16));
    }
    sim.clear_requests();
    answer_raw(3, rtu(Bytes{8, 3, 196} + words));
    int32_t many[49] = {};
    ASSERT_EQ(tob_get_modbus_4x_int(kConn, 0x4000, 49, many), 0);
    EXPECT_EQ(whole_frames(), std::vector<Bytes>{rtu({8, 3, 0x40, 0x00, 0x00, 98})});
    for (uint32_t k = 0; k < 49; ++k)
        EXPECT_EQ(static_cast<uint32_t>(many[k]), 0x80000000u | (k + 1) << 16 | (0xF0 - k)) << k;
}

// Coil reads against replies laid out by hand: the first coil in bit 0 of the first byte, the bits
// of the last byte past the count cleared (odd counts), nothing written past (count + 7) / 8 bytes,
// and a byte count that does not fit the count refused (503) with nothing written.
TEST_F(ModbusRegisters, CoilReadsFromHandLaidReplies) {
    Bytes packed246;
    for (size_t i = 0; i < 246; ++i) packed246.push_back(static_cast<uint8_t>(0x80 | (i * 37 + 11)));
    Bytes want1967 = packed246;
    want1967.back() &= 0x7F;  // coil 1967 is past the count
    struct Case {
        const char* what;
        uint16_t start, count;
        Bytes request;
        Bytes reply;
        uint16_t status;
        Bytes bits;  // what the caller's buffer holds afterwards (0x5A where nothing is written)
    } cases[] = {
        {"one coil", 0x0ABC, 1, rtu({8, 1, 0x0A, 0xBC, 0x00, 0x01}), rtu({8, 1, 1, 0xFF}), 0, {0x01, 0x5A}},
        {"eight coils", 0x00FF, 8, rtu({8, 1, 0x00, 0xFF, 0x00, 0x08}), rtu({8, 1, 1, 0xC3}), 0, {0xC3, 0x5A}},
        {"nine coils",
         0x1001,
         9,
         rtu({8, 1, 0x10, 0x01, 0x00, 0x09}),
         rtu({8, 1, 2, 0x96, 0xFF}),
         0,
         {0x96, 0x01, 0x5A}},
        {"thirteen coils",
         0x7FFF,
         13,
         rtu({8, 1, 0x7F, 0xFF, 0x00, 0x0D}),
         rtu({8, 1, 2, 0xA5, 0xF7}),
         0,
         {0xA5, 0x17, 0x5A}},
        {"1968 coils", 0x0200, 1968, rtu({8, 1, 0x02, 0x00, 0x07, 0xB0}), rtu(Bytes{8, 1, 246} + packed246), 0,
         packed246 + Bytes{0x5A}},
        {"1967 coils", 0x0201, 1967, rtu({8, 1, 0x02, 0x01, 0x07, 0xAF}), rtu(Bytes{8, 1, 246} + packed246), 0,
         want1967 + Bytes{0x5A}},
        {"byte count short of the count",
         0x0033,
         13,
         rtu({8, 1, 0x00, 0x33, 0x00, 0x0D}),
         rtu({8, 1, 1, 0x3C}),
         503,
         {0x5A, 0x5A, 0x5A}},
        {"byte count past the count",
         0x0033,
         13,
         rtu({8, 1, 0x00, 0x33, 0x00, 0x0D}),
         rtu({8, 1, 3, 0x3C, 0x3D, 0x3E}),
         503,
         {0x5A, 0x5A, 0x5A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        answer_raw(1, c.reply);
        Bytes out(c.bits.size(), 0x5A);
        EXPECT_EQ(tob_get_modbus_0x(kConn, c.start, c.count, out.data()), c.status);
        EXPECT_EQ(whole_frames(), std::vector<Bytes>{c.request});
        EXPECT_EQ(out, c.bits);
    }
}

// Writes, byte for byte with their CRC, each answered by a hand-laid echo: function 5 and 6 for
// one element, 15 with the packed coils and their byte count, 16 with big-endian registers, the
// longest writes (1968 coils, 123 registers: 255-byte frames ending FF FF), and 32-bit values as
// register pairs, low half first, their bits unchanged.
TEST_F(ModbusRegisters, WritesByteForByteAgainstHandLaidEchoes) {
    std::vector<uint8_t> coils(246);
    for (size_t i = 0; i < coils.size(); ++i) coils[i] = static_cast<uint8_t>(0x80 | (i * 53 + 5));
    std::vector<uint16_t> regs(123);
    Bytes regs_be;
    for (size_t i = 0; i < regs.size(); ++i) {
        regs[i] = static_cast<uint16_t>(0xF000 - 0x0101 * i);
        regs_be = regs_be + be16(regs[i]);
    }
    const uint8_t thirteen[] = {0xC5, 0x13};
    const uint16_t three[] = {0x8001, 0x7FFE, 0x00FF};
    const int32_t ints[] = {static_cast<int32_t>(0x89ABCDEFu), 0x12345678};
    const float floats[] = {std::bit_cast<float>(0x7FC00001u), -0.0f};
    const float infinities[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    struct Case {
        const char* what;
        uint8_t function;
        std::function<uint16_t()> call;
        Bytes request;
        Bytes echo;
    } cases[] = {
        {"one coil on", 5, [&] { return tob_set_modbus_0x(kConn, 0xBEEF, 1, thirteen); },
         rtu({8, 5, 0xBE, 0xEF, 0xFF, 0x00}), rtu({8, 5, 0xBE, 0xEF, 0xFF, 0x00})},
        {"thirteen coils", 15, [&] { return tob_set_modbus_0x(kConn, 0x0021, 13, thirteen); },
         rtu({8, 15, 0x00, 0x21, 0x00, 0x0D, 2, 0xC5, 0x13}), rtu({8, 15, 0x00, 0x21, 0x00, 0x0D})},
        {"1968 coils", 15, [&] { return tob_set_modbus_0x(kConn, 0x1234, 1968, coils.data()); },
         rtu(Bytes{8, 15, 0x12, 0x34, 0x07, 0xB0, 246} + coils), rtu({8, 15, 0x12, 0x34, 0x07, 0xB0})},
        {"one register", 6, [&] { return tob_set_modbus_4x(kConn, 0xFFFE, 1, three); },
         rtu({8, 6, 0xFF, 0xFE, 0x80, 0x01}), rtu({8, 6, 0xFF, 0xFE, 0x80, 0x01})},
        {"three registers", 16, [&] { return tob_set_modbus_4x(kConn, 0x0310, 3, three); },
         rtu({8, 16, 0x03, 0x10, 0x00, 0x03, 6, 0x80, 0x01, 0x7F, 0xFE, 0x00, 0xFF}),
         rtu({8, 16, 0x03, 0x10, 0x00, 0x03})},
        {"123 registers", 16, [&] { return tob_set_modbus_4x(kConn, 0x8000, 123, regs.data()); },
         rtu(Bytes{8, 16, 0x80, 0x00, 0x00, 0x7B, 246} + regs_be), rtu({8, 16, 0x80, 0x00, 0x00, 0x7B})},
        {"two ints", 16, [&] { return tob_set_modbus_4x_int(kConn, 10, 2, ints); },
         rtu({8, 16, 0x00, 0x0A, 0x00, 0x04, 8, 0xCD, 0xEF, 0x89, 0xAB, 0x56, 0x78, 0x12, 0x34}),
         rtu({8, 16, 0x00, 0x0A, 0x00, 0x04})},
        {"two floats", 16, [&] { return tob_set_modbus_4x_float(kConn, 0x0A0B, 2, floats); },
         rtu({8, 16, 0x0A, 0x0B, 0x00, 0x04, 8, 0x00, 0x01, 0x7F, 0xC0, 0x00, 0x00, 0x80, 0x00}),
         rtu({8, 16, 0x0A, 0x0B, 0x00, 0x04})},
        {"two infinities", 16, [&] { return tob_set_modbus_4x_float(kConn, 0x0A0B, 2, infinities); },
         rtu({8, 16, 0x0A, 0x0B, 0x00, 0x04, 8, 0x00, 0x00, 0x7F, 0x80, 0x00, 0x00, 0xFF, 0x80}),
         rtu({8, 16, 0x0A, 0x0B, 0x00, 0x04})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.clear_requests();
        answer_raw(c.function, c.echo);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(whole_frames(), std::vector<Bytes>{c.request});
    }
    // The longest writes are 255-byte frames whose CRC field is FF FF.
    EXPECT_EQ(rtu(Bytes{8, 15, 0x12, 0x34, 0x07, 0xB0, 246} + coils).size(), 255u);
    EXPECT_EQ(rtu(Bytes{8, 16, 0x80, 0x00, 0x00, 0x7B, 246} + regs_be).size(), 255u);

    // An exception laid out by hand: 520 plus its code.
    sim.clear_requests();
    answer_raw(16, rtu({8, 0x90, 0x04}));
    EXPECT_EQ(tob_set_modbus_4x(kConn, 0x0310, 3, three), 524);
    answer_raw(1, rtu({8, 0x81, 0x02}));
    uint8_t bits[2] = {0x5A, 0x5A};
    EXPECT_EQ(tob_get_modbus_0x(kConn, 0, 13, bits), 522);
    EXPECT_EQ(bits[0], 0x5A);
}

TEST_F(ModbusRegisters, ThirtyTwoBitWritesCheckTheConnectionFirstAndLogThroughTheRegisterWrite) {
    // The connection number is checked first, as the readers check it (9, logged by the register
    // write with its registers, whatever the count); then the count and the values (2).
    const int32_t values[1] = {0x12345678};
    float floats[50] = {};
    int32_t ints[50] = {};
    const uint32_t saved = mh::link::g_nCtrlLogMode;
    mh::link::g_nCtrlLogMode = 0;
    DebugCapture capture;
    struct Row {
        const char* what;
        std::function<uint16_t()> call;
        uint16_t status;
    };
    const Row twins[] = {
        {"int write, 50 values", [&] { return tob_set_modbus_4x_int(255, 10, 50, ints); }, 9},
        {"int read, 50 values", [&] { return tob_get_modbus_4x_int(255, 10, 50, ints); }, 9},
        {"float write, 50 values", [&] { return tob_set_modbus_4x_float(255, 10, 50, floats); }, 9},
        {"float read, 50 values", [&] { return tob_get_modbus_4x_float(255, 10, 50, floats); }, 9},
        {"int write, no values", [&] { return tob_set_modbus_4x_int(255, 10, 1, nullptr); }, 9},
        {"float read, no values", [&] { return tob_get_modbus_4x_float(255, 10, 1, nullptr); }, 9},
        {"int write, 50 values, open", [&] { return tob_set_modbus_4x_int(kConn, 10, 50, ints); }, 2},
        {"int read, 50 values, open", [&] { return tob_get_modbus_4x_int(kConn, 10, 50, ints); }, 2},
    };
    for (const Row& r : twins) EXPECT_EQ(r.call(), r.status) << r.what;
    capture.clear();
    EXPECT_EQ(tob_set_modbus_4x_int(255, 10, 1, values), 9);
    EXPECT_EQ(tob_set_modbus_4x_float(300, 10, 1, reinterpret_cast<const float*>(values)), 9);
    mh::link::g_nCtrlLogMode = saved;
    std::vector<std::string> lines;
    for (const auto& l : capture.call_lines()) lines.push_back(without_site(l));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tob_set_modbus_4x:ConnectNo:255,start:10,inum:2,pdata[0]=22136,return:9\r\n",
                         "tob_set_modbus_4x:pdata[0]=22136\r\n",
                         "tob_set_modbus_4x:pdata[1]=4660\r\n",
                         "tob_set_modbus_4x:ConnectNo:300,start:10,inum:2,pdata[0]=22136,return:9\r\n",
                         "tob_set_modbus_4x:pdata[0]=22136\r\n",
                         "tob_set_modbus_4x:pdata[1]=4660\r\n",
                     }));
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(ModbusRegisters, WritesAreLoggedWithEveryElement) {
    DebugCapture capture;
    const uint32_t saved = mh::link::g_nCtrlLogMode;
    mh::link::g_nCtrlLogMode = 1;
    const uint8_t bits[] = {0x81, 0x01};
    ASSERT_EQ(tob_set_modbus_0x(kConn, 3, 9, bits), 0);
    const uint16_t regs[] = {7, 65535};
    ASSERT_EQ(tob_set_modbus_4x(kConn, 4, 2, regs), 0);
    mh::link::g_nCtrlLogMode = 0;
    EXPECT_EQ(tob_set_modbus_4x(300, 4, 2, regs), 9);  // refused calls are logged too
    uint16_t read_back[2];
    tob_get_modbus_4x(kConn, 4, 2, read_back);  // reads are not logged
    mh::link::g_nCtrlLogMode = saved;

    std::vector<std::string> lines;
    for (const auto& l : capture.call_lines()) lines.push_back(without_site(l));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tob_set_modbus_0x:ConnectNo:3,start:3,inum:9,pdata[0]=129,return:0\r\n",
                         "tob_set_modbus_0x:pdata[0]=129\r\n",
                         "tob_set_modbus_0x:pdata[1]=1\r\n",
                         "tob_set_modbus_4x:ConnectNo:3,start:4,inum:2,pdata[0]=7,return:0\r\n",
                         "tob_set_modbus_4x:pdata[0]=7\r\n",
                         "tob_set_modbus_4x:pdata[1]=65535\r\n",
                         "tob_set_modbus_4x:ConnectNo:300,start:4,inum:2,pdata[0]=7,return:9\r\n",
                         "tob_set_modbus_4x:pdata[0]=7\r\n",
                         "tob_set_modbus_4x:pdata[1]=65535\r\n",
                     }));
}

// A count beyond one request is refused (501, nothing sent) and logged like any other write:
// the head line and one line per element, which the caller's buffer holds as it says.
TEST_F(ModbusRegisters, RefusedCountsAreLoggedWithEveryElement) {
    std::vector<uint16_t> regs(124);
    for (size_t i = 0; i < regs.size(); ++i) regs[i] = static_cast<uint16_t>(1000 + i);
    std::vector<uint8_t> coils((1969 + 7) / 8);
    for (size_t i = 0; i < coils.size(); ++i) coils[i] = static_cast<uint8_t>(i);
    struct Row {
        const char* what;
        std::function<uint16_t()> call;
        std::string head;
        const char* item;
        size_t items;
        std::function<int(size_t)> element;
    };
    const Row rows[] = {
        {"124 registers", [&] { return tob_set_modbus_4x(kConn, 7, 124, regs.data()); },
         "tob_set_modbus_4x:ConnectNo:3,start:7,inum:124,pdata[0]=1000,return:501\r\n", "tob_set_modbus_4x", 124,
         [](size_t i) { return static_cast<int>(1000 + i); }},
        {"1969 coils", [&] { return tob_set_modbus_0x(kConn, 7, 1969, coils.data()); },
         "tob_set_modbus_0x:ConnectNo:3,start:7,inum:1969,pdata[0]=0,return:501\r\n", "tob_set_modbus_0x", 247,
         [](size_t i) { return static_cast<int>(i & 0xFF); }},
    };
    const uint32_t saved = mh::link::g_nCtrlLogMode;
    mh::link::g_nCtrlLogMode = 0;  // failures only: the refusal is one
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DebugCapture capture;
        sim.clear_requests();
        EXPECT_EQ(r.call(), 501);
        // Nothing written; the link's heartbeat may still go out while hundreds of lines are logged.
        EXPECT_TRUE(raw_frames().empty());
        std::vector<std::string> want{r.head};
        for (size_t i = 0; i < r.items; ++i)
            want.push_back(std::string(r.item) + ":pdata[" + std::to_string(i) + "]=" + std::to_string(r.element(i)) +
                           "\r\n");
        std::vector<std::string> lines;
        for (const auto& l : capture.call_lines()) lines.push_back(without_site(l));
        EXPECT_EQ(lines, want);
    }
    mh::link::g_nCtrlLogMode = saved;
}
}  // namespace MH_TEST_UNIT
}  // namespace
