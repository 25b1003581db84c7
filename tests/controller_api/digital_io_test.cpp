// Digital IO through the exports against the simulated controller and its extension: bits and
// ports of the controller, the joined and the older port numbering with the extension's coils,
// counters, reversal and the virtual IO map.
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "../controller_commands/controller_fixture.h"
#include "road_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace roadtest;
using namespace mh::ctrlapi;
using ctrltest::rtu;
using mh::ctrlcmd::g_IoInAddr;
using mh::ctrlcmd::g_IoOutAddr;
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
        {"20 inputs, port 1 joins two extension ports",
         20,
         true,
         kJoined,
         1,
         {"coils 0x32", "coils 32x32"},
         (e0 >> 12) | (e1 << 20),
         0},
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
        EXPECT_EQ(value, c.status == 0 ? c.value : 0xDEADBEEF);  // a failure writes nothing
        EXPECT_EQ(trace(ctl.sim), c.trace);
        ctl.sim.clear_requests();
        EXPECT_EQ(tob_read_inport(kConn, c.port), c.value);
        tob_board_close(kConn);
    }
}

// One request as the test lays it out: a command as 70, its id (little-endian) and its
// arguments; a raw Modbus request as its frame without the CRC.
Bytes on_the_wire(const Request& r) {
    if (r.function() == 70) {
        const auto a = r.args();
        return cat({{70}, le(r.cmd_id(), 2), Bytes(a.begin(), a.end())});
    }
    return Bytes(r.frame.begin(), r.frame.end() - 2);
}
std::vector<Bytes> on_the_wire(const mh::sim::ControllerSim& sim) {
    std::vector<Bytes> out;
    for (const auto& r : requests(sim)) out.push_back(on_the_wire(r));
    return out;
}

// The joined controller and extension IO against replies laid out by hand: the controller's port
// replies (command 67 or 65: u32 at data byte 0) and the coil replies (function 1: byte count 4,
// the first coil in bit 0 of the first byte), every field distinct and non-zero, with the input
// coils from 0x1234 and the output coils from 0x2345. Each case checks every request byte, the
// value and the status of the _ex form, and the value of the plain form.
TEST_F(DigitalIoTest, JoinedPortsFromHandLaidReplies) {
    // Extension ports 0, 1 and 2 as the coil bytes say, and the value each packs into.
    const Bytes p0 = {0x5A, 0xC3, 0x96, 0x3C}, p1 = {0xA1, 0xB2, 0xC4, 0xD8}, p2 = {0x1F, 0x2E, 0x3D, 0x4C};
    const uint32_t e0 = 0x3C96C35A, e1 = 0xD8C4B2A1, e2 = 0x4C3D2E1F;
    const auto coils = [](const Bytes& packed) { return rtu(cat({{8, 1, 4}, packed})); };
    const Bytes refused = rtu({8, 0x81, 0x02});  // exception 2: 522
    // Function 1 for 32 coils from `at`.
    const auto read32 = [](uint16_t at) {
        return Bytes{8, 1, static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at), 0, 32};
    };
    const auto cmd = [](uint16_t id, uint32_t port) { return cat({{70}, le(id, 2), le(port, 4)}); };
    constexpr bool kIn = true, kOut = false;
    struct Case {
        const char* name;
        bool inputs;
        uint16_t total;
        int32_t version;
        uint16_t port;
        std::optional<uint32_t> controller;  // the controller's port reply, when it is asked
        std::vector<Bytes> coil_replies;     // in order
        std::vector<Bytes> wire;
        uint32_t value;
        uint16_t status;
    } cases[] = {
        {"20 inputs, port 0: controller bits 0-19, extension 0-11 above",
         kIn,
         20,
         kJoined,
         0,
         0x000ABCDE,
         {coils(p0)},
         {cmd(67, 0), read32(0x1234)},
         0x000ABCDEu | e0 << 20,
         0},
        {"20 inputs, port 1: extension 12-43",
         kIn,
         20,
         kJoined,
         1,
         {},
         {coils(p0), coils(p1)},
         {read32(0x1234), read32(0x1254)},
         e0 >> 12 | e1 << 20,
         0},
        {"20 inputs, port 2: extension 44-75",
         kIn,
         20,
         kJoined,
         2,
         {},
         {coils(p1), coils(p2)},
         {read32(0x1254), read32(0x1274)},
         e1 >> 12 | e2 << 20,
         0},
        {"40 inputs, port 1: controller 32-39, extension 0-23 above",
         kIn,
         40,
         kJoined,
         1,
         0x000000A7,
         {coils(p0)},
         {cmd(67, 1), read32(0x1234)},
         0xA7u | e0 << 8,
         0},
        {"40 inputs, port 2: extension 24-55",
         kIn,
         40,
         kJoined,
         2,
         {},
         {coils(p0), coils(p1)},
         {read32(0x1234), read32(0x1254)},
         e0 >> 24 | e1 << 8,
         0},
        {"32 inputs, port 1 is extension port 0", kIn, 32, kJoined, 1, {}, {coils(p0)}, {read32(0x1234)}, e0, 0},
        {"64 inputs, port 3 is extension port 1", kIn, 64, kJoined, 3, {}, {coils(p1)}, {read32(0x1254)}, e1, 0},
        {"64 inputs, port 1 is the controller's", kIn, 64, kJoined, 1, 0x8765A3C1, {}, {cmd(67, 1)}, 0x8765A3C1, 0},
        {"older numbering, 2 ports: port 2 is extension port 0",
         kIn,
         64,
         kOlder,
         2,
         {},
         {coils(p0)},
         {read32(0x1234)},
         e0,
         0},
        {"older numbering, 2 ports: port 3 is extension port 1",
         kIn,
         64,
         kOlder,
         3,
         {},
         {coils(p1)},
         {read32(0x1254)},
         e1,
         0},
        {"older numbering, 20 inputs: port 1 is extension port 0",
         kIn,
         20,
         kOlder,
         1,
         {},
         {coils(p0)},
         {read32(0x1234)},
         e0,
         0},
        // Failures: the straddling port keeps the controller's bits when the extension read
        // fails; a port of the extension alone takes the status of its first read; a second read
        // that fails leaves the high bits 0; a coil reply of the wrong size is the link's 503.
        {"straddling, extension refuses",
         kIn,
         20,
         kJoined,
         0,
         0x000ABCDE,
         {refused},
         {cmd(67, 0), read32(0x1234)},
         0x000ABCDE,
         0},
        {"extension port, first read refused", kIn, 20, kJoined, 1, {}, {refused}, {read32(0x1234)}, 0, 522},
        {"extension port, second read refused",
         kIn,
         20,
         kJoined,
         1,
         {},
         {coils(p0), refused},
         {read32(0x1234), read32(0x1254)},
         e0 >> 12,
         0},
        {"extension port, three bytes for 32 coils",
         kIn,
         32,
         kJoined,
         1,
         {},
         {rtu({8, 1, 3, 0x5A, 0xC3, 0x96})},
         {read32(0x1234)},
         0,
         503},
        // Outputs: 18 of the controller's, the coils from 0x2345.
        {"18 outputs, port 0: controller bits 0-17, extension 0-13 above",
         kOut,
         18,
         kJoined,
         0,
         0x0002A5F3,
         {coils(p0)},
         {cmd(65, 0), read32(0x2345)},
         0x0002A5F3u | e0 << 18,
         0},
        {"18 outputs, port 1: extension 14-45",
         kOut,
         18,
         kJoined,
         1,
         {},
         {coils(p0), coils(p1)},
         {read32(0x2345), read32(0x2365)},
         e0 >> 14 | e1 << 18,
         0},
        {"older numbering, 1 output port: port 1 is extension port 0",
         kOut,
         18,
         kOlder,
         1,
         {},
         {coils(p0)},
         {read32(0x2345)},
         e0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_as(c.inputs ? c.total : 24, true, c.version, c.inputs ? 18 : c.total);
        g_IoInAddr = 0x1234;
        g_IoOutAddr = 0x2345;
        const auto script = [&] {
            if (c.controller) ctl.sim.script(c.inputs ? 67 : 65, Reply::ok(le(*c.controller, 4)));
            for (const Bytes& r : c.coil_replies) {
                mh::sim::Fault raw;
                raw.raw = r;
                ctl.sim.script_modbus(1, raw);
            }
        };
        script();
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(c.inputs ? tob_read_inport_ex(kConn, c.port, &value) : tob_read_outport_ex(kConn, c.port, &value),
                  c.status);
        EXPECT_EQ(value, c.status == 0 ? c.value : 0xDEADBEEF);  // a failure writes nothing
        EXPECT_EQ(on_the_wire(ctl.sim), c.wire);
        script();
        EXPECT_EQ(c.inputs ? tob_read_inport(kConn, c.port) : tob_read_outport(kConn, c.port), c.value);
        tob_board_close(kConn);
    }
}

// Single bits beyond the controller's own, against hand-laid coil replies: one coil read at the
// bit's place (only bit 0 of the reply byte counts), and an extension output written through the
// mailbox as code 15, the output and the level from the command register.
TEST_F(DigitalIoTest, ExtensionBitsFromHandLaidReplies) {
    open_as(20, true, kJoined, 18);
    g_IoInAddr = 0x1234;
    g_IoOutAddr = 0x2345;
    const auto answer = [&](Bytes frame) {
        mh::sim::Fault raw;
        raw.raw = std::move(frame);
        ctl.sim.script_modbus(1, raw);
    };
    answer(rtu({8, 1, 1, 0xFF}));
    EXPECT_EQ(tob_read_inbit(kConn, 25), 1);
    answer(rtu({8, 1, 1, 0xFE}));
    uint16_t state = 9;
    EXPECT_EQ(tob_read_inbit_ex(kConn, 25, &state), 0);
    EXPECT_EQ(state, 0);
    answer(rtu({8, 0x81, 0x03}));
    EXPECT_EQ(tob_read_inbit_ex(kConn, 25, &state), 523);
    EXPECT_EQ(state, 0);  // a failed read leaves the state as it was
    answer(rtu({8, 1, 1, 0x81}));
    uint16_t on_off = 9;
    EXPECT_EQ(tob_read_outbit_ex(kConn, 21, &on_off), 0);
    EXPECT_EQ(on_off, 1);
    answer(rtu({8, 1, 1, 0x7E}));
    EXPECT_EQ(tob_read_outbit(kConn, 21), 0);
    const Bytes in25 = {8, 1, 0x12, 0x39, 0, 1}, out21 = {8, 1, 0x23, 0x48, 0, 1};
    EXPECT_EQ(on_the_wire(ctl.sim), (std::vector<Bytes>{in25, in25, in25, out21, out21}));

    ctl.sim.clear_requests();
    ASSERT_EQ(tob_write_outbit(kConn, 21, 1), 0);
    const auto wire = on_the_wire(ctl.sim);
    ASSERT_FALSE(wire.empty());
    // Code 15, extension output 3, level 1, from the command register 1.
    EXPECT_EQ(wire[0], (Bytes{8, 16, 0x00, 0x01, 0x00, 0x03, 6, 0x00, 0x0F, 0x00, 0x03, 0x00, 0x01}));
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
    EXPECT_EQ(state, 0);  // untouched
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

TEST_F(DigitalIoTest, PortWriteLogsItsValueSigned) {
    // Integers of a call-log line print with %d: bit 31 set shows as a negative value.
    open_as(24, false, kJoined, 40);
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    const uint16_t status = tob_write_outport(kConn, 1, 0x80000001u);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(last_args(ctl.sim, 68), cat({le(1, 4), le(0x80000001u, 4)}));
    EXPECT_EQ(log.calls(),
              std::vector<std::string>{"tob_write_outport:ConnectNo:5,portno:1,outport_val:-2147483647,return:0\r\n"});
}

TEST_F(DigitalIoTest, InputsSetInTheSimulatorReadByBitAndPort) {
    open_as(24, false, kJoined);
    ctl.io.set_input(5, true);
    ctl.io.set_input(23, true);
    EXPECT_EQ(tob_read_inbit(kConn, 5), 1);
    EXPECT_EQ(tob_read_inbit(kConn, 6), 0);
    EXPECT_EQ(tob_read_inport(kConn, 0), (1u << 5) | (1u << 23));
    // A controller that fails the read: the failure is the status, the state untouched.
    ctl.sim.script(66, Reply::status(17));
    uint16_t state = 0;
    EXPECT_EQ(tob_read_inbit_ex(kConn, 6, &state), 17);
    EXPECT_EQ(state, 0);
    // A state the controller should not send is logged even when only failures are, and even
    // when nothing else is.
    for (const uint32_t mode : {0u, 2u}) {
        SCOPED_TRACE(mode);
        mh::link::g_nCtrlLogMode = mode;
        DebugCapture log;
        ctl.sim.script(66, Reply::ok({2}));
        EXPECT_EQ(tob_read_inbit(kConn, 6), 0);
        mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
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
    ctl.sim.clear_requests();
    // Refused times: nothing is sent; a negative time returns without a line, the others are
    // logged like any refusal.
    const struct {
        double time;
        const char* line;  // null: no line
    } refusals[] = {
        {-0.1, nullptr},
        {-INFINITY, nullptr},
        {NAN, "tob_reverse_outbit:ConnectNo:5,bitno:4,reverse_time:nan,return:2\r\n"},
        {INFINITY, "tob_reverse_outbit:ConnectNo:5,bitno:4,reverse_time:inf,return:2\r\n"},
        {2147483.648, "tob_reverse_outbit:ConnectNo:5,bitno:4,reverse_time:2147483.648000,return:2\r\n"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.time);
        const size_t lines = log.calls().size();
        EXPECT_EQ(tob_reverse_outbit(kConn, 4, r.time), 2);
        ASSERT_EQ(log.calls().size(), lines + (r.line != nullptr ? 1 : 0));
        if (r.line != nullptr) {
            EXPECT_EQ(log.calls().back(), r.line);
        }
    }
    EXPECT_TRUE(trace(ctl.sim).empty());
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // The simulated output flips back once its 10 ms have passed, and flips at once on the next
    // reversal (long enough that a slow host still sees it flipped).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(ctl.io.output(4));
    ASSERT_EQ(tob_reverse_outbit(kConn, 4, 60.0), 0);
    EXPECT_TRUE(ctl.io.output(4));
}

TEST_F(DigitalIoTest, CountersThroughParametersAndCommands) {
    open_as(24, false, kJoined);
    ASSERT_EQ(tob_set_io_count_mode(kConn, 3, 2, 0.0255), 0);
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

    // A failed read, the mode's or the filter's, is the status and writes neither output (an
    // unread filter could not be told from a set one); without a filter asked for, only the mode
    // is read.
    const struct {
        const char* what;
        std::vector<Reply> replies;  // of the parameter reads in turn
        uint16_t status;
    } refused[] = {
        {"the mode read", {Reply::status(17)}, 17},
        {"the filter read", {Reply::ok(le(1, 4)), Reply::status(17)}, 17},
        {"a short filter reply", {Reply::ok(le(1, 4)), Reply::ok({0x01})}, 18},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        for (const Reply& reply : r.replies) ctl.sim.script(1, reply);
        mode = 77;
        filter = 7.5;
        EXPECT_EQ(tob_get_io_count_mode(kConn, 3, &mode, &filter), r.status);
        EXPECT_EQ(mode, 77);
        EXPECT_EQ(filter, 7.5);
    }
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_get_io_count_mode(kConn, 3, &mode, nullptr), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(trace(ctl.sim), (std::vector<std::string>{"param 85/3"}));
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
    // A code the interface does not know reads as type 0; a failed read gives 0, 0 and 0.0.
    ctl.signals.set_io_map(255, 1, {4, 3, 1000});
    uint16_t type = 9, index = 9;
    double filter = 9;
    ASSERT_EQ(tob_get_io_map_virtual(kConn, 1, &type, &index, &filter), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(filter, 1.0);
    type = 9;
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
