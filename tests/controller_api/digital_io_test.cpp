// Digital IO through the exports against the simulated controller and its extension: bits and
// ports of the controller, the joined and the older port numbering with the extension's coils,
// counters, reversal and the virtual IO map.
#include <chrono>
#include <cmath>
#include <thread>

#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using namespace mh::ctrlapi;
using mh::sim::ExtensionModel;
using mh::sim::Reply;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr int32_t kJoined = 20221117;
constexpr int32_t kOlder = 20160811;

class DigitalIoTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ext.set_present(true);
    }
    // Opens with the extension present or absent and this IO layout.
    void open_as(uint16_t inputs, bool ext_present, int32_t var_version, uint16_t outputs = 18) {
        ext.set_present(ext_present);
        open();
        info().m_wTotalInputs = inputs;
        info().m_wInputPorts = static_cast<uint16_t>((inputs + 31) / 32);
        info().m_wTotalOutputs = outputs;
        info().m_wOutputPorts = static_cast<uint16_t>((outputs + 31) / 32);
        info().m_nVarVersion = var_version;
    }
    // The controller's inputs and the extension's input coils as 32-bit words.
    void set_inputs(uint32_t controller_port0, uint16_t controller_bits, uint32_t ext0, uint32_t ext1) {
        for (uint16_t b = 0; b < 32; ++b) {
            ctl.io.set_input(b, b < controller_bits && ((controller_port0 >> b) & 1));
            ctl.sim.set_coil(b, (ext0 >> b) & 1);
            ctl.sim.set_coil(static_cast<uint16_t>(32 + b), (ext1 >> b) & 1);
        }
    }

    ExtensionModel ext{ctl.sim};
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(DigitalIoTest, PortTableWithAndWithoutTheExtension) {
    const uint32_t c20 = 0x000ABCDE;  // 20 controller inputs
    const uint32_t e0 = 0x12345678, e1 = 0x9ABCDEF0;
    struct Case {
        const char* name;
        uint16_t inputs;
        bool ext;
        int32_t version;
        uint16_t port;
        std::vector<std::string> trace;
        uint32_t value;
        uint16_t status;
    } cases[] = {
        {"20 inputs, port 0 straddles", 20, true, kJoined, 0, {"cmd 67", "coils 0x32"}, c20 | (e0 << 20), 0},
        {"20 inputs, port 1 joins two extension ports", 20, true, kJoined, 1, {"coils 0x32", "coils 32x32"},
         (e0 >> 12) | (e1 << 20), 0},
        {"32 inputs, port 0 is the controller's", 32, true, kJoined, 0, {"cmd 67"}, c20, 0},
        {"32 inputs, port 1 is extension port 0", 32, true, kJoined, 1, {"coils 0x32"}, e0, 0},
        {"32 inputs, port 2 is extension port 1", 32, true, kJoined, 2, {"coils 32x32"}, e1, 0},
        {"absent, port 0 is the controller's", 20, false, kJoined, 0, {"cmd 67"}, c20, 0},
        {"absent, port 1 is 0 with 2", 20, false, kJoined, 1, {}, 0, 2},
        {"older numbering, port 2 of 2 is extension port 0", 64, true, kOlder, 2, {"coils 0x32"}, e0, 0},
        {"older numbering, port 1 is the controller's", 64, true, kOlder, 1, {"cmd 67"}, 0, 0},
        {"older numbering, absent", 64, false, kOlder, 2, {}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_as(c.inputs, c.ext, c.version);
        set_inputs(c20, 20, e0, e1);
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(tob_read_inport_ex(kConn, c.port, &value), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(trace(ctl.sim), c.trace);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_read_inport(kConn, c.port), c.value);
        tob_board_close(kConn);
    }
}

TEST_F(DigitalIoTest, BitsBeyondTheControllerAreExtensionCoils) {
    open_as(20, true, kJoined);
    ctl.sim.set_coil(0, true);
    EXPECT_EQ(tob_read_inbit(kConn, 20), 1);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"coils 0x1"}));
    ctl.sim.set_coil(0, false);
    uint16_t state = 9;
    EXPECT_EQ(tob_read_inbit_ex(kConn, 20, &state), 0);
    EXPECT_EQ(state, 0);
    tob_board_close(kConn);

    open_as(20, false, kJoined);
    EXPECT_EQ(tob_read_inbit(kConn, 20), 1);
    EXPECT_EQ(tob_read_inbit_ex(kConn, 20, &state), 2);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(tob_read_outbit(kConn, 18), 1);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

TEST_F(DigitalIoTest, OutputsWrittenAndReadBack) {
    open_as(24, true, kJoined, 18);
    // A controller output.
    ASSERT_EQ(tob_write_outbit(kConn, 3, 1), 0);
    EXPECT_TRUE(ctl.io.output(3));
    EXPECT_EQ(tob_read_outbit(kConn, 3), 1);
    EXPECT_EQ(tob_read_outport(kConn, 0) & 0x8, 0x8u);
    // Extension output 2 through the mailbox, read back as its coil.
    ASSERT_EQ(tob_write_outbit(kConn, 20, 1), 0);
    ASSERT_FALSE(ext.commands().empty());
    EXPECT_EQ(ext.commands().back().words, (std::vector<uint16_t>{15, 2, 1}));
    uint16_t on_off = 0;
    EXPECT_EQ(tob_read_outbit_ex(kConn, 20, &on_off), 0);
    EXPECT_EQ(on_off, 1);
    // The straddling output port joins the controller's 18 bits and the extension's coils.
    uint32_t port = 0;
    ASSERT_EQ(tob_read_outport_ex(kConn, 0, &port), 0);
    EXPECT_EQ(port, 0x8u | (1u << 20));
    // A whole port of the controller; ports beyond its own are refused.
    ASSERT_EQ(tob_write_outport(kConn, 0, 0x3F0F1), 0);
    EXPECT_TRUE(ctl.io.output(0));
    EXPECT_FALSE(ctl.io.output(1));
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_write_outport(kConn, 1, 1), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
}

TEST_F(DigitalIoTest, InputsSetInTheSimulatorReadByBitAndPort) {
    open_as(24, false, kJoined);
    ctl.io.set_input(5, true);
    ctl.io.set_input(23, true);
    EXPECT_EQ(tob_read_inbit(kConn, 5), 1);
    EXPECT_EQ(tob_read_inbit(kConn, 6), 0);
    EXPECT_EQ(tob_read_inport(kConn, 0), (1u << 5) | (1u << 23));
    // A controller that fails the read: the bit reads 1 and the failure is the status.
    ctl.sim.script(66, Reply::status(17));
    uint16_t state = 0;
    EXPECT_EQ(tob_read_inbit_ex(kConn, 6, &state), 17);
    EXPECT_EQ(state, 1);
    // A state the controller should not send is logged even when only failures are.
    {
        DebugCapture log;
        ctl.sim.script(66, Reply::ok({2}));
        EXPECT_EQ(tob_read_inbit(kConn, 6), 0);
        EXPECT_EQ(log.calls(), (std::vector<std::string>{"tob_read_inbit:ConnectNo:5,bitno:6,IoState:2,return:0\r\n"}));
    }
    EXPECT_EQ(tob_read_inbit(255, 0), 1);
    EXPECT_EQ(tob_read_inport(255, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tob_read_inport_ex(255, 0, nullptr), 9);
}

TEST_F(DigitalIoTest, ReversalInWholeMilliseconds) {
    open_as(24, false, kJoined);
    DebugCapture log;
    mh::link::g_nCtrlLogMode = 1;
    ASSERT_EQ(tob_reverse_outbit(kConn, 4, 0.0105), 0);
    EXPECT_EQ(last_args(ctl.sim, 136), cat({le(10, 8), {4}}));
    EXPECT_TRUE(ctl.io.output(4));
    ctl.sim.clear_requests();
    const size_t lines = log.calls().size();
    EXPECT_EQ(tob_reverse_outbit(kConn, 4, -0.1), 2);
    EXPECT_EQ(tob_reverse_outbit(kConn, 4, NAN), 2);
    EXPECT_EQ(log.calls().size(), lines);
    EXPECT_TRUE(trace(ctl.sim).empty());
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // The simulated output flips back once its 10 ms have passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(ctl.io.output(4));
}

TEST_F(DigitalIoTest, CountersThroughParametersAndCommands) {
    open_as(24, false, kJoined);
    ASSERT_EQ(tob_set_io_count_mode(kConn, 3, 0x102, 0.0255), 0);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"cmd 2", "cmd 2"}));
    uint16_t mode = 0;
    double filter = 0;
    ASSERT_EQ(tob_get_io_count_mode(kConn, 3, &mode, &filter), 0);
    EXPECT_EQ(mode, 2);  // a byte setting
    EXPECT_DOUBLE_EQ(filter, 0.025);
    EXPECT_EQ(tob_set_io_count_mode(kConn, 3, 1, -1.0), 2);

    ASSERT_EQ(tob_set_io_count_value(kConn, 7, -1), 0);
    EXPECT_EQ(last_args(ctl.sim, 137), cat({Bytes(8, 0xFF), {7}}));
    EXPECT_EQ(ctl.io.count_value(7), -1);
    ctl.io.set_count_value(7, 1234);
    int32_t count = 0;
    ASSERT_EQ(tob_get_io_count_value(kConn, 7, &count), 0);
    EXPECT_EQ(count, 1234);

    // A failed filter read shows as the unsigned -1 while the mode read decides the status.
    ctl.sim.script(1, Reply::ok(le(1, 4)));
    ctl.sim.script(1, Reply::status(17));
    ASSERT_EQ(tob_get_io_count_mode(kConn, 3, &mode, &filter), 0);
    EXPECT_EQ(filter, 4294967.295);
    ctl.sim.script(1, Reply::status(17));
    mode = 77;
    EXPECT_EQ(tob_get_io_count_mode(kConn, 3, &mode, &filter), 17);
    EXPECT_EQ(mode, 77);
}

// Replies laid out by hand: both map-read forms (type at 3; index u8 at 4 and filter at 5, or
// index u16 at 4 and filter at 6; the filter read unsigned), the counter as a signed value and a
// count filter above the signed range.
TEST_F(DigitalIoTest, RepliesLaidOutByHand) {
    open_as(24, false, kJoined);
    uint16_t type = 0, index = 0;
    double filter = 0;
    info().m_nIoMapLevel = 0;
    ctl.sim.script(134, Reply::ok(cat({Bytes{0x11, 0x22, 0x33, 7, 0xFE}, le(0xFFFFFFFF, 4)})));
    ASSERT_EQ(tob_get_io_map_virtual(kConn, 5, &type, &index, &filter), 0);
    EXPECT_EQ(last_args(ctl.sim, 134), cat({Bytes(4, 0), le(255, 2), {5}}));
    EXPECT_EQ(type, 5);
    EXPECT_EQ(index, 0xFE);
    EXPECT_EQ(filter, 4294967.295);
    info().m_nIoMapLevel = 0x1001;
    ctl.sim.script(134, Reply::ok(cat({Bytes{0x11, 0x22, 0x33, 10}, le(0xABCD, 2), le(0x80000001, 4)})));
    ASSERT_EQ(tob_get_io_map_virtual(kConn, 5, &type, &index, &filter), 0);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(index, 0xABCD);
    EXPECT_EQ(filter, 2147483.649);

    int32_t count = 0;
    ctl.sim.script(138, Reply::ok(le(static_cast<uint32_t>(-123456), 4)));
    ASSERT_EQ(tob_get_io_count_value(kConn, 200, &count), 0);
    EXPECT_EQ(last_args(ctl.sim, 138), (Bytes{200}));
    EXPECT_EQ(count, -123456);
    uint16_t mode = 0;
    ctl.sim.script(1, Reply::ok({0xFE, 0x01, 0x02, 0x03}));
    ctl.sim.script(1, Reply::ok(le(0x80000001, 4)));
    ASSERT_EQ(tob_get_io_count_mode(kConn, 3, &mode, &filter), 0);
    EXPECT_EQ(mode, 0xFE);
    EXPECT_EQ(filter, 2147483.649);
}

TEST_F(DigitalIoTest, VirtualMapAndInputs) {
    open_as(24, false, kJoined);
    struct Case {
        const char* name;
        int32_t level;
        size_t request_args;
    } forms[] = {{"narrow", 0, 13}, {"wide", 0x1001, 14}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        info().m_nIoMapLevel = f.level;
        auto persona = ctl.sim.persona();  // the controller answers in the form of its level
        persona.feature_levels[0] = f.level;
        ctl.sim.set_persona(persona);
        ASSERT_EQ(tob_set_io_map_virtual(kConn, 6, 8, 0x12, 0.0035), 0);
        EXPECT_EQ(last_args(ctl.sim, 133).size(), f.request_args);
        ASSERT_TRUE(ctl.signals.io_map(255, 6).has_value());
        EXPECT_EQ(ctl.signals.io_map(255, 6)->code, 10);
        EXPECT_EQ(ctl.signals.io_map(255, 6)->filter, 3u);
        uint16_t type = 0, index = 0;
        double filter = 0;
        ASSERT_EQ(tob_get_io_map_virtual(kConn, 6, &type, &index, &filter), 0);
        EXPECT_EQ(last_args(ctl.sim, 134), cat({Bytes(4, 0), le(255, 2), {6}}));
        EXPECT_EQ(type, 8);
        EXPECT_EQ(index, 0x12);
        EXPECT_DOUBLE_EQ(filter, 0.003);
    }
    ctl.sim.clear_requests();
    EXPECT_EQ(tob_set_io_map_virtual(kConn, 6, 7, 0, 0), 2);
    EXPECT_TRUE(trace(ctl.sim).empty());
    // A code the interface does not know reads as type 0; a failed read clears the outputs.
    ctl.signals.set_io_map(255, 1, {4, 3, 1000});
    uint16_t type = 9, index = 9;
    double filter = 9;
    ASSERT_EQ(tob_get_io_map_virtual(kConn, 1, &type, &index, &filter), 0);
    EXPECT_EQ(type, 0);
    ctl.sim.script(134, Reply::status(24));
    EXPECT_EQ(tob_get_io_map_virtual(kConn, 1, &type, &index, &filter), 24);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(filter, 0.0);

    ctl.signals.set_pin(9, 255, 1);  // virtual input 9
    EXPECT_EQ(tob_read_inbit_virtual(kConn, 9), 1);
    EXPECT_EQ(last_args(ctl.sim, 506), (Bytes{255, 9}));
    ctl.sim.script(506, Reply::status(17, {1}));
    EXPECT_EQ(tob_read_inbit_virtual(kConn, 9), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
