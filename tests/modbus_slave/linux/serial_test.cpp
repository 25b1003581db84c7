// The serial ports over a pty pair made by socat: the slave on one end, libmodbus and mbpoll on
// the other.
#include <errno.h>
#include <fcntl.h>
#include <modbus.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "modbus_slave/linux/masters.h"
#include "platform/serial.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using namespace std::chrono_literals;

// socat joining two ptys, DIR/ptyA and DIR/ptyB; stopped when the pair goes.
class PtyPair {
public:
    // Waits at most 100 × 20 ms = 2 s for both links to show up. The result of start() is not
    // looked at here: a socat that could not run leaves ready() false, and SetUp asserts on that.
    PtyPair() {
        // Raw mode without echo on both ends, since RTU is binary: a cooked terminal would rewrite
        // bytes such as 0x0D, and an echo would hand each sender its own frame back.
        socat_.start("pty,raw,echo=0,link=" + a_path(), "pty,raw,echo=0,link=" + b_path());
        for (int i = 0; i < 100 && !ready(); ++i) std::this_thread::sleep_for(20ms);
    }
    bool ready() const { return std::filesystem::exists(a_path()) && std::filesystem::exists(b_path()); }
    std::string a_path() const { return socat_.dir() + "/ptyA"; }
    std::string b_path() const { return socat_.dir() + "/ptyB"; }

private:
    Socat socat_;
};

// The slave gets ptyA through the activation call of each test, the master gets ptyB. The card is
// opened first because an activation without one returns 5. pty_ is built before SetUp runs and
// goes after TearDown, so the device outlasts the test body.
class SerialSlave : public SlaveTest {
protected:
    void SetUp() override {
        SlaveTest::SetUp();
        open_card();
        // A fatal failure in SetUp keeps the test body from running, so no test activates a port
        // on a missing pty.
        ASSERT_TRUE(pty_.ready());
    }

    // 19200 8N1 matches the activation arguments 19200, 8, 0, 1 used by the tests that call this.
    // The result may be null if libmodbus could not make the context.
    modbus_t* master() { return connect_master(modbus_new_rtu(pty_.b_path().c_str(), 19200, 'N', 8, 1)); }

    PtyPair pty_;
};

// Runs the same traffic for either serial port. An ASSERT here returns only from this function, so
// the caller still reaches free_master.
void exercise(modbus_t* m) {
    // 0x8001 and 65535 have the top bit set and 7 has differing bytes, so swapped bytes or a
    // signed conversion would show.
    const uint16_t published[3] = {7, 0x8001, 65535};
    kar_set_modbus_4x(0, 100, 3, published);
    uint16_t read[3] = {};
    ASSERT_EQ(modbus_read_registers(m, 100, 3, read), 3) << modbus_strerror(errno);
    EXPECT_EQ(std::vector<uint16_t>(read, read + 3), std::vector<uint16_t>(published, published + 3));

    ASSERT_EQ(modbus_write_register(m, 110, 0x4321), 1);
    const uint16_t many[2] = {0x1111, 0x2222};
    ASSERT_EQ(modbus_write_registers(m, 111, 2, many), 2);
    // One read spans the register written singly at 110 and the pair written at 111 and 112, so an
    // address off by one in either write shows.
    uint16_t back[3] = {};
    kar_get_modbus_4x(0, 110, 3, back);
    EXPECT_EQ(back[0], 0x4321);
    EXPECT_EQ(back[1], 0x1111);
    EXPECT_EQ(back[2], 0x2222);

    ASSERT_EQ(modbus_write_bit(m, 120, 1), 1);
    const uint8_t bits[3] = {1, 0, 1};
    ASSERT_EQ(modbus_write_bits(m, 121, 3, bits), 3);
    uint8_t got[4] = {};
    ASSERT_EQ(modbus_read_bits(m, 120, 4, got), 4);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 4), (std::vector<uint8_t>{1, 1, 0, 1}));
    // Coils pack low bit first: 120 .. 123 hold 1, 1, 0, 1, which gives 1 + 2 + 8 = 0x0B.
    uint8_t packed[1] = {};
    kar_get_modbus_0x(0, 120, 4, packed);
    EXPECT_EQ(packed[0], 0x0B);

    // Discrete inputs are not served: the slave has to answer with the illegal function exception,
    // which libmodbus turns into -1 and EMBXILFUN. A slave that stayed silent would give a timeout
    // in errno instead.
    uint8_t inputs[1] = {};
    EXPECT_EQ(modbus_read_input_bits(m, 0, 1, inputs), -1);
    EXPECT_EQ(errno, EMBXILFUN);
}

TEST_F(SerialSlave, LibmodbusOverADevicePath) {
    ASSERT_EQ(kar_modbus_active_COM1(8, pty_.a_path().c_str(), 19200, 8, 0, 1), 0);
    modbus_t* m = master();
    exercise(m);
    free_master(m);
}

TEST_F(SerialSlave, LibmodbusOverComNameOnComTwo) {
    // The name, not the activation function, picks the device: "COM1" is looked up through this
    // variable although the second port is activated. It is unset before any traffic, so an active
    // port must not need it again.
    setenv("MOTIONHOST_COM1", pty_.a_path().c_str(), 1);
    ASSERT_EQ(kar_modbus_active_COM2(0, "COM1", 19200, 8, 0, 1), 0);
    unsetenv("MOTIONHOST_COM1");
    modbus_t* m = master();
    exercise(m);
    free_master(m);
}

TEST_F(SerialSlave, Mbpoll) {
    ASSERT_EQ(kar_modbus_active_COM1(8, pty_.a_path().c_str(), 19200, 8, 0, 1), 0);
    const uint16_t published[5] = {10, 20, 30, 40, 50};
    kar_set_modbus_4x(0, 0, 5, published);
    int status = -1;
    // With -0 the reference -r 0 is address 0 itself, -t 4 selects holding registers, and -1 polls
    // once so that the command ends.
    const std::string out = run("mbpoll -m rtu -b 19200 -P none -a 8 -0 -r 0 -c 5 -t 4 -1 " + pty_.b_path(), &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(mbpoll_values(out), (std::vector<int32_t>{10, 20, 30, 40, 50})) << out;
}

// Needs neither card nor pty, as the conversion is called directly.
TEST(SerialLine, ActivationArgumentsToLineCodes) {
    using platform::SerialPort;
    // Parity 0 is none, 1 is odd and the rest even; only stop 2 gives two stop bits. Data bits
    // outside the range become 0: 264 is 256 + 8, so a plain cast to uint8_t would wrongly yield
    // 8.
    struct Case {
        int32_t bits, parity, stop;
        uint8_t want_bits, want_parity, want_stop;
    };
    const Case cases[] = {
        {8, 0, 1, 8, SerialPort::kParityNone, SerialPort::kOneStopBit},
        {7, 1, 2, 7, SerialPort::kParityOdd, SerialPort::kTwoStopBits},
        {8, 2, 0, 8, SerialPort::kParityEven, SerialPort::kOneStopBit},
        {8, 7, 3, 8, SerialPort::kParityEven, SerialPort::kOneStopBit},  // any other parity: even
        {5, -1, 15, 5, SerialPort::kParityEven, SerialPort::kOneStopBit},
        {9, 0, 1, 0, SerialPort::kParityNone, SerialPort::kOneStopBit},    // refused by the port
        {264, 0, 1, 0, SerialPort::kParityNone, SerialPort::kOneStopBit},  // not cut to 8
    };
    for (const Case& c : cases) {
        const modbus_slave::ModbusSLine line = modbus_slave::ModbusS_LineFor(c.bits, c.parity, c.stop);
        EXPECT_EQ(line.data_bits, c.want_bits) << c.bits << " " << c.parity << " " << c.stop;
        EXPECT_EQ(line.parity, c.want_parity) << c.bits << " " << c.parity << " " << c.stop;
        EXPECT_EQ(line.stop_bits, c.want_stop) << c.bits << " " << c.parity << " " << c.stop;
    }
}

// A pty keeps the speed and the stop bits but ignores data bits and parity, so those two are
// not read back; the codes above are what the port is given.
TEST_F(SerialSlave, SpeedAndStopBitsReadBack) {
    using platform::SerialPort;
    const struct {
        int32_t baud, stop;
        uint8_t want_stop;
    } lines[] = {
        {19200, 1, SerialPort::kOneStopBit}, {9600, 2, SerialPort::kTwoStopBits}, {115200, 0, SerialPort::kOneStopBit}};
    for (const auto& l : lines) {
        // Frees the port between rounds; a second activation of an active port returns 11.
        modbus_slave::ModbusS_TestReset(modbus_slave::kIdleTimeoutMs, modbus_slave::kStaleChunkMs);
        ASSERT_EQ(kar_modbus_active_COM1(8, pty_.a_path().c_str(), l.baud, 8, 1, l.stop), 0);
        SerialPort* port = modbus_slave::ModbusS_TestSerialPort(1);
        ASSERT_NE(port, nullptr);
        uint32_t speed = 0;
        uint8_t stop = 9;
        ASSERT_TRUE(port->line_settings(&speed, nullptr, nullptr, &stop));
        EXPECT_EQ(speed, static_cast<uint32_t>(l.baud));
        EXPECT_EQ(stop, l.want_stop) << l.baud;
    }
}

// The refused calls come first and must leave COM1 inactive, or the good activation after them
// would return 11 instead of 0. After it, 11 means the port itself is active, while 5 on the
// inactive COM2 means its device is in use.
TEST_F(SerialSlave, ActivationFailures) {
    EXPECT_EQ(kar_modbus_active_COM1(8, nullptr, 19200, 8, 0, 1), 2);
    EXPECT_EQ(kar_modbus_active_COM1(8, (scratch_dir() + "/no-such-port").c_str(), 19200, 8, 0, 1), 2);
    EXPECT_EQ(kar_modbus_active_COM1(8, (scratch_dir()).c_str(), 19200, 8, 0, 1), 31) << "not a terminal";
    ASSERT_EQ(kar_modbus_active_COM1(8, pty_.a_path().c_str(), 19200, 8, 0, 1), 0);
    EXPECT_EQ(kar_modbus_active_COM1(8, pty_.a_path().c_str(), 19200, 8, 0, 1), 11);
    EXPECT_EQ(kar_modbus_active_COM2(8, pty_.a_path().c_str(), 19200, 8, 0, 1), 5) << "held by COM1";

    // The first port still serves after the refused activations.
    modbus_t* m = master();
    uint16_t v = 0;
    EXPECT_EQ(modbus_read_registers(m, 0, 1, &v), 1) << modbus_strerror(errno);
    free_master(m);
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
