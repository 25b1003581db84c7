// Raw Modbus coils and holding registers on a controller connection.
#include <cstring>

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

class ModbusRegisters : public ControllerTest {
protected:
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
        {"one coil off", [&] {
             const uint8_t off[] = {0xFE};
             return tob_set_modbus_0x(kConn, 7, 1, off);
         },
         {8, 5, 0x00, 0x07, 0x00, 0x00}},
        {"ten coils", [&] { return tob_set_modbus_0x(kConn, 16, 10, ten); },
         {8, 15, 0x00, 0x10, 0x00, 0x0A, 2, 0xA5, 0x02}},
        {"one register", [&] { return tob_set_modbus_4x(kConn, 5, 1, regs); }, {8, 6, 0x00, 0x05, 0x12, 0x34}},
        {"three registers", [&] { return tob_set_modbus_4x(kConn, 5, 3, regs); },
         {8, 16, 0x00, 0x05, 0x00, 0x03, 6, 0x12, 0x34, 0xAB, 0xCD, 0x00, 0x01}},
        {"read coils", [&] {
             uint8_t out[2];
             return tob_get_modbus_0x(kConn, 16, 10, out);
         },
         {8, 1, 0x00, 0x10, 0x00, 0x0A}},
        {"read registers", [&] {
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
}  // namespace MH_TEST_UNIT
}  // namespace
