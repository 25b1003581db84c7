#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/env_guard.h"
#include "platform/linux/serial_line.h"
#include "platform/serial.h"
#include "platform/serial_checks.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;
using mh::test::EnvGuard;

TEST(SerialName, DevicePathFromTheNumberOnly) {
    EnvGuard env;
    env.unset("MOTIONHOST_COM3");
    EXPECT_EQ(SerialPort::device_path(3), "/dev/ttyS2");
    EXPECT_EQ(SerialPort::device_path(1), "/dev/ttyS0");
    env.set("MOTIONHOST_COM3", "/dev/pts/77");
    EXPECT_EQ(SerialPort::device_path(3), "/dev/pts/77");
    // Every port from COM1 to COM1024 has a path; COM0 and COM1025 have none and do not open.
    env.unset("MOTIONHOST_COM256");
    EXPECT_EQ(SerialPort::device_path(256), "/dev/ttyS255");
    env.set("MOTIONHOST_COM1024", "/dev/pts/78");
    EXPECT_EQ(SerialPort::device_path(1024), "/dev/pts/78");
    EXPECT_EQ(SerialPort::device_path(0), "");
    EXPECT_EQ(SerialPort::device_path(1025), "");
    SerialPort port;
    EXPECT_FALSE(port.open(0));
    EXPECT_FALSE(port.open(1025));
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// A pty pair standing in for a serial line: the port opens the slave as COM<n>, the test
// plays the device on the master.
class SerialPty : public testing::Test {
protected:
    static constexpr uint32_t kCom = 7;

    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        termios raw{};
        ASSERT_EQ(tcgetattr(master_, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(master_, TCSANOW, &raw), 0);
        path_ = name;
        env_.set("MOTIONHOST_COM7", path_);
    }
    void TearDown() override {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }

    std::string read_master(size_t n) {
        std::string out;
        const uint32_t start = tick_count();
        while (out.size() < n && ticks_since(start) < 10000) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[256];
                const ssize_t r = ::read(master_, buf, sizeof buf);
                if (r > 0) out.append(buf, static_cast<size_t>(r));
            }
        }
        return out;
    }

    EnvGuard env_;
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(SerialPty, RoundTripBothWays) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    EXPECT_TRUE(port.is_open());
    ASSERT_TRUE(port.configure(115200, 8, SerialPort::kParityNone, SerialPort::kOneStopBit));
    const std::string request("\x08\x46\x00\x10\x0d\x0a\xff\x00", 8);  // binary, CR LF untouched
    EXPECT_EQ(port.write(request.data(), request.size()), 8);
    EXPECT_EQ(read_master(8), request);
    const std::string reply("\x08\x46\x11\x00\x13\x0a", 6);
    ASSERT_EQ(::write(master_, reply.data(), reply.size()), 6);
    EXPECT_EQ(port.wait_readable(5000), 1);
    EXPECT_EQ(mh::test::read_port(port, 6), reply);
    port.close();
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.write("x", 1), -1);
    char b;
    EXPECT_EQ(port.read(&b, 1, 10), -1);
}

struct LineCase {
    uint32_t baud;
    uint8_t data, parity, stop;
    speed_t speed;
    tcflag_t size, parity_flags, cstopb;
};

const LineCase kLineCases[] = {
    {9600, 8, 0, 0, B9600, CS8, 0, 0},
    {19200, 7, 1, 0, B19200, CS7, PARENB | PARODD, 0},
    {38400, 7, 2, 2, B38400, CS7, PARENB, CSTOPB},
    {57600, 8, 3, 0, B57600, CS8, PARENB | CMSPAR | PARODD, 0},  // mark
    {115200, 8, 4, 1, B115200, CS8, PARENB | CMSPAR, CSTOPB},    // space, 1.5 stop bits -> 2
    {230400, 5, 0, 2, B230400, CS5, 0, CSTOPB},
    {921600, 6, 0, 0, B921600, CS6, 0, 0},
};

TEST(SerialLine, DcbCodesToTermiosTable) {
    for (const LineCase& c : kLineCases) {
        termios t{};
        t.c_cflag = CRTSCTS | PARENB | CS5;
        t.c_iflag = IXON | ICRNL | IGNPAR | IGNBRK | BRKINT | ISTRIP;
        t.c_lflag = ICANON | ECHO;
        ASSERT_TRUE(mh::platform::detail::make_line_settings(t, c.baud, c.data, c.parity, c.stop)) << c.baud;
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.baud;
        EXPECT_EQ(cfgetispeed(&t), c.speed) << c.baud;
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.baud;
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_flags) << c.baud;
        EXPECT_EQ(t.c_cflag & CSTOPB, c.cstopb) << c.baud;
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        EXPECT_TRUE(t.c_cflag & CREAD);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
        // Bytes with framing or parity errors and breaks come marked, never as plain data.
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | IGNPAR | IGNBRK | BRKINT), static_cast<tcflag_t>(INPCK | PARMRK))
            << c.baud;
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }
    struct Bad {
        uint32_t baud;
        uint8_t data, parity, stop;
    } bad[] = {{12345, 8, 0, 0}, {9600, 9, 0, 0}, {9600, 4, 0, 0}, {9600, 8, 5, 0}, {9600, 8, 0, 3}, {0, 8, 0, 0}};
    for (const Bad& b : bad) {
        termios t{};
        t.c_cflag = CS7;
        EXPECT_FALSE(mh::platform::detail::make_line_settings(t, b.baud, b.data, b.parity, b.stop));
        EXPECT_EQ(t.c_cflag, static_cast<tcflag_t>(CS7));  // untouched
    }
}

// What a read makes of input marked by the line discipline: FF FF is a data byte FF, FF 00 x a
// byte x with a framing or parity error (FF 00 00 a break), which drops the whole read.
TEST(SerialLine, MarkedInputTable) {
    struct Case {
        const char* name;
        std::string in;
        std::string data;  // the data bytes before the first mark or a last lone FF
        bool line_error;
        bool open_escape;
    } cases[] = {
        {"plain", std::string("\x08\x46\x00\x10", 4), std::string("\x08\x46\x00\x10", 4), false, false},
        {"empty", "", "", false, false},
        {"doubled FF", std::string("\x01\xff\xff\x02", 4), std::string("\x01\xff\x02", 3), false, false},
        {"FF FF FF FF", std::string("\xff\xff\xff\xff", 4), std::string("\xff\xff", 2), false, false},
        {"00 after a doubled FF", std::string("\xff\xff\x00", 3), std::string("\xff\x00", 2), false, false},
        {"parity error", std::string("\x08\xff\x00\x41\x42", 5), "\x08", true, false},
        {"break", std::string("\xff\x00\x00", 3), "", true, false},
        {"error byte FF", std::string("\x31\xff\x00\xff\x32", 5), "1", true, false},
        {"mark cut after 00", std::string("\x31\xff\x00", 3), "1", true, false},
        {"lone FF last", std::string("\x31\x32\xff", 3), "12", false, true},
        {"doubled then lone FF", std::string("\xff\xff\xff", 3), "\xff", false, true},
    };
    for (const Case& c : cases) {
        std::string buf = c.in;
        const auto got = mh::platform::detail::unmark_input(reinterpret_cast<uint8_t*>(buf.data()), buf.size());
        EXPECT_EQ(buf.substr(0, got.length), c.data) << c.name;
        EXPECT_EQ(got.line_error, c.line_error) << c.name;
        EXPECT_EQ(got.open_escape, c.open_escape) << c.name;
    }
}

TEST_F(SerialPty, ConfigureReachesTheDevice) {
    // A pty keeps the speed, stop bits and raw mode (it forces 8 data bits and no parity).
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    for (const LineCase& c : kLineCases) {
        ASSERT_TRUE(port.configure(c.baud, c.data, c.parity, c.stop)) << c.baud;
        termios t{};
        ASSERT_EQ(tcgetattr(slave_, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.baud;
        EXPECT_EQ(t.c_cflag & CSTOPB, c.cstopb) << c.baud;
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | IGNPAR), static_cast<tcflag_t>(INPCK | PARMRK)) << c.baud;
    }
    EXPECT_FALSE(port.configure(12345, 8, 0, 0));
    port.close();
    EXPECT_FALSE(port.configure(9600, 8, 0, 0));
}

TEST_F(SerialPty, OpenIsExclusive) {
    SerialPort first;
    SerialPort second;
    ASSERT_TRUE(first.open(kCom));
    EXPECT_FALSE(first.open(kCom));  // already open
    EXPECT_FALSE(second.open(kCom));
    first.close();
    EXPECT_TRUE(second.open(kCom));
}

TEST_F(SerialPty, OpenRefusesWhatIsNotATerminal) {
    env_.set("MOTIONHOST_COM7", "/dev/null");
    SerialPort port;
    EXPECT_FALSE(port.open(kCom));
    env_.set("MOTIONHOST_COM7", "/nonexistent/tty");
    EXPECT_FALSE(port.open(kCom));
}

TEST_F(SerialPty, ReadTimesOutAndPurgeDropsInput) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    ASSERT_TRUE(port.configure(9600, 8, 0, 0));
    char buf[16];
    EXPECT_EQ(port.read(buf, sizeof buf, 20), 0);
    ASSERT_EQ(::write(master_, "stale", 5), 5);
    ASSERT_EQ(port.wait_readable(5000), 1);
    port.purge();
    EXPECT_EQ(port.read(buf, sizeof buf, 20), 0);
    EXPECT_EQ(port.read(nullptr, 1, 0), -1);
}

TEST_F(SerialPty, WakeInterruptsAWait) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    mh::test::expect_wake_interrupts_a_wait(port);
}

TEST_F(SerialPty, CloseFromAnotherThreadEndsTheWatcher) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    mh::test::expect_close_from_another_thread_ends_the_watcher(port, kCom);
}

TEST_F(SerialPty, HangUpIsAnError) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    ASSERT_TRUE(port.configure(9600, 8, 0, 0));
    ::close(slave_);
    slave_ = -1;
    ::close(master_);
    master_ = -1;
    char b;
    EXPECT_EQ(port.read(&b, 1, 5000), -1);
    EXPECT_EQ(port.write("x", 1), -1);
}

TEST_F(SerialPty, OpenByPathNamesTheFailure) {
    SerialPort first;
    SerialPort second;
    OsError err = OsError::other;
    ASSERT_TRUE(first.open_path(path_, &err));
    EXPECT_EQ(err, OsError::none);
    EXPECT_FALSE(second.open_path(path_, &err));
    EXPECT_EQ(err, OsError::busy);
    EXPECT_FALSE(second.open_path("/nonexistent/tty", &err));
    EXPECT_EQ(err, OsError::no_device);
    EXPECT_FALSE(second.open_path("/dev/null", &err));
    EXPECT_EQ(err, OsError::not_terminal);
    EXPECT_FALSE(second.open_path("", &err));
    EXPECT_EQ(err, OsError::no_device);
}

TEST_F(SerialPty, LineSettingsReadBackWhatThePtyKeeps) {
    SerialPort port;
    uint32_t baud = 1;
    EXPECT_FALSE(port.line_settings(&baud, nullptr, nullptr, nullptr)) << "not open";
    ASSERT_TRUE(port.open(kCom));
    ASSERT_TRUE(port.configure(57600, 8, SerialPort::kParityNone, SerialPort::kTwoStopBits));
    uint8_t bits = 0, parity = 9, stop = 9;
    ASSERT_TRUE(port.line_settings(&baud, &bits, &parity, &stop));
    EXPECT_EQ(baud, 57600u);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(parity, SerialPort::kParityNone);
    EXPECT_EQ(stop, SerialPort::kTwoStopBits);
    ASSERT_TRUE(port.configure(4800, 8, SerialPort::kParityNone, SerialPort::kOneStopBit));
    ASSERT_TRUE(port.line_settings(&baud, nullptr, nullptr, &stop));
    EXPECT_EQ(baud, 4800u);
    EXPECT_EQ(stop, SerialPort::kOneStopBit);
}

// Data bytes FF come through whole whatever a read's size: the line discipline doubles them and
// a read whose last byte is the first of a pair takes its partner too.
TEST_F(SerialPty, ByteFFComesThroughWholeInEveryReadSize) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    ASSERT_TRUE(port.configure(115200, 8, SerialPort::kParityNone, SerialPort::kOneStopBit));
    const std::string data("\xff\x08\xff\xff\x00\x46\xff\x00\x00\xff", 10);
    for (size_t cap : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{64}}) {
        ASSERT_EQ(::write(master_, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        std::string got;
        const uint32_t start = tick_count();
        while (got.size() < data.size() && ticks_since(start) < 10000) {
            char buf[64];
            const int32_t r = port.read(buf, cap, 100);
            ASSERT_GE(r, 0) << cap;
            ASSERT_LE(static_cast<size_t>(r), cap);
            got.append(buf, static_cast<size_t>(r));
        }
        EXPECT_EQ(got, data) << "read size " << cap;
    }
    // Queued whole, the data comes in one read of its size: the doubled bytes do not count.
    ASSERT_EQ(::write(master_, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(port.wait_readable(5000), 1);
    sleep_ms(50);
    char buf[16];
    const int32_t r = port.read(buf, data.size(), 100);
    ASSERT_GE(r, 0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(r)), data);
}

// A line that stops taking bytes (output flow stopped) ends a write by the write time-out with
// fewer bytes than asked; once it runs again the next write goes out alone.
TEST_F(SerialPty, StoppedLineEndsAWriteByTheWriteTimeout) {
    SerialPort port;
    ASSERT_TRUE(port.open(kCom));
    ASSERT_TRUE(port.configure(115200, 8, SerialPort::kParityNone, SerialPort::kOneStopBit));
    ASSERT_EQ(tcflow(slave_, TCOOFF), 0);
    const std::string frame("\x08\x46\x07\x00\x4c\x00\x01\x00\x00\x00\x12\x34", 12);
    const uint32_t start = tick_count();
    const int32_t n = port.write(frame.data(), frame.size());
    const uint32_t spent = ticks_since(start);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, static_cast<int32_t>(frame.size()));
    // Bounded by the write time-out (a generous margin, never an exact time).
    EXPECT_LT(spent, SerialPort::kWriteTimeoutMs + 3000) << spent;
    ASSERT_EQ(tcflow(slave_, TCOON), 0);
    EXPECT_EQ(port.write("ok", 2), 2);
    EXPECT_EQ(read_master(2), "ok");
    pollfd p{master_, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 100), 0) << "nothing of the stalled write follows";
}
}  // namespace MH_TEST_UNIT
}  // namespace
