#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/serial_checks.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

TEST(SerialName, ComNumberIsTheSystemsDevice) {
    // Nobody configures COM200: it stands for the system's port of that number.
    EXPECT_EQ(SerialPort::device_path(200), "\\\\.\\COM200");
    EXPECT_EQ(SerialPort::device_path(1), "\\\\.\\COM1");
    // The whole range of port numbers, COM1 to COM1024, has the system's path.
    EXPECT_EQ(SerialPort::device_path(256), "\\\\.\\COM256");
    EXPECT_EQ(SerialPort::device_path(1024), "\\\\.\\COM1024");
    EXPECT_EQ(SerialPort::device_path(1025), "");
}

TEST(SerialOpen, FailuresNameTheirCause) {
    SerialPort port;
    OsError err = OsError::none;
    EXPECT_FALSE(port.open_path("\\\\.\\COM251", &err));
    EXPECT_EQ(err, OsError::no_device);
    EXPECT_FALSE(port.open_path("", &err));
    EXPECT_EQ(err, OsError::no_device);
    // A plain file opens but is no serial line.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "motionhost_not_a_port.txt";
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(port.open_path(file.string(), &err));
    EXPECT_EQ(err, OsError::not_terminal);
    std::filesystem::remove(file);
    EXPECT_FALSE(port.is_open());
    EXPECT_FALSE(port.configure(9600, 8, 0, 0));
    char b;
    EXPECT_EQ(port.read(&b, 1, 10), -1);
    EXPECT_EQ(port.write("x", 1), -1);
}

// A COM port whose line comes back to it: what is written is read again. Names it with
// MOTIONHOST_TEST_COM_LOOP=COM<n>; without it these tests skip. Under Wine a pty looped by
// socat serves: `socat pty,raw,echo=0,link=/tmp/loop PIPE` and the link
// $WINEPREFIX/dosdevices/com<n> -> /tmp/loop.
class SerialLoop : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("MOTIONHOST_TEST_COM_LOOP");
        com_ = name ? SerialPort::parse_com_name(name) : -1;
        if (com_ < 0) GTEST_SKIP() << "set MOTIONHOST_TEST_COM_LOOP=COM<n> to a looped-back port";
    }
    uint32_t com() const { return static_cast<uint32_t>(com_); }

    int32_t com_ = -1;
};

TEST_F(SerialLoop, RoundTripAndLineSettings) {
    SerialPort port;
    ASSERT_TRUE(port.open(com()));
    EXPECT_TRUE(port.is_open());
    struct Line {
        uint32_t baud;
        uint8_t data, parity, stop;
    } lines[] = {{9600, 8, SerialPort::kParityNone, SerialPort::kOneStopBit},
                 {19200, 7, SerialPort::kParityOdd, SerialPort::kOneStopBit},
                 {38400, 7, SerialPort::kParityEven, SerialPort::kTwoStopBits},
                 {115200, 8, SerialPort::kParityNone, SerialPort::kOneStopBit}};
    // A pty keeps the speed and the stop bits (it forces 8 data bits and no parity).
    for (const Line& l : lines) {
        ASSERT_TRUE(port.configure(l.baud, l.data, l.parity, l.stop)) << l.baud;
        uint32_t baud = 0;
        uint8_t stop = 9;
        ASSERT_TRUE(port.line_settings(&baud, nullptr, nullptr, &stop));
        EXPECT_EQ(baud, l.baud);
        EXPECT_EQ(stop, l.stop) << l.baud;
    }
    EXPECT_FALSE(port.configure(9600, 9, 0, 0));
    const std::string frame("\x08\x46\x00\x10\x0d\x0a\xff\x00", 8);  // binary, CR LF untouched
    EXPECT_EQ(port.write(frame.data(), frame.size()), 8);
    EXPECT_EQ(port.wait_readable(5000), 1);
    EXPECT_EQ(mh::test::read_port(port, frame.size()), frame);
    port.close();
    EXPECT_FALSE(port.is_open());
    EXPECT_FALSE(port.line_settings(nullptr, nullptr, nullptr, nullptr));
}

// Wine gives a device to every opener: the system's exclusive use of a port is not there.
bool under_wine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST_F(SerialLoop, OpenIsExclusive) {
    SerialPort first;
    SerialPort second;
    ASSERT_TRUE(first.open(com()));
    EXPECT_FALSE(first.open(com()));  // already open
    if (!under_wine()) {
        OsError err = OsError::none;
        EXPECT_FALSE(second.open_path(SerialPort::device_path(com()), &err));
        EXPECT_EQ(err, OsError::busy);
    }
    first.close();
    EXPECT_TRUE(second.open(com()));
}

TEST_F(SerialLoop, ReadTimesOutAndPurgeDropsInput) {
    SerialPort port;
    ASSERT_TRUE(port.open(com()));
    ASSERT_TRUE(port.configure(9600, 8, 0, 0));
    port.purge();
    char buf[16];
    EXPECT_EQ(port.read(buf, sizeof buf, 20), 0);
    EXPECT_EQ(port.wait_readable(20), 0);
    ASSERT_EQ(port.write("stale", 5), 5);
    ASSERT_EQ(port.wait_readable(5000), 1);
    sleep_ms(200);  // the rest of the bytes come back too
    port.purge();
    EXPECT_EQ(port.read(buf, sizeof buf, 20), 0);
    EXPECT_EQ(port.read(nullptr, 1, 0), -1);
}

TEST_F(SerialLoop, WakeInterruptsAWait) {
    SerialPort port;
    ASSERT_TRUE(port.open(com()));
    mh::test::expect_wake_interrupts_a_wait(port);
}

TEST_F(SerialLoop, CloseFromAnotherThreadEndsTheWatcher) {
    SerialPort port;
    ASSERT_TRUE(port.open(com()));
    mh::test::expect_close_from_another_thread_ends_the_watcher(port, com());
}

// A watcher waits on the port while another thread reads from it: the port takes one event wait
// at a time, yet neither wait fails, and the reader gets the bytes (the watcher may see them
// or, once the reader took them, see nothing).
TEST_F(SerialLoop, ReaderAndWatcherWaitOnOnePort) {
    SerialPort port;
    ASSERT_TRUE(port.open(com()));
    port.purge();
    std::atomic<int32_t> watcher_saw{-2};
    std::thread watcher([&] { watcher_saw = port.wait_readable(1000); });
    sleep_ms(50);  // the watcher is in its wait
    ASSERT_EQ(port.write("both", 4), 4);
    char buf[8] = {};
    int32_t got = 0;
    for (int i = 0; i < 50 && got < 4; ++i) {
        const int32_t n = port.read(buf + got, sizeof buf - static_cast<size_t>(got), 100);
        ASSERT_GE(n, 0);
        got += n;
    }
    watcher.join();
    EXPECT_EQ(std::string(buf, static_cast<size_t>(got)), "both");
    EXPECT_GE(watcher_saw.load(), 0);
}

}  // namespace MH_TEST_UNIT
}  // namespace
