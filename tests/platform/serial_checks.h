// What every SerialPort keeps whatever line stands behind it (a pty, a looped-back COM port):
// the serial tests of each system run these on a port they opened.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/serial.h"

namespace mh::test {

// Reads from the port until n bytes or a long time-out.
inline std::string read_port(platform::SerialPort& port, size_t n) {
    std::string out;
    const uint32_t start = platform::tick_count();
    while (out.size() < n && platform::ticks_since(start) < 10000) {
        char buf[256];
        const int32_t r = port.read(buf, sizeof buf, 100);
        if (r < 0) break;
        out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

inline void expect_wake_interrupts_a_wait(platform::SerialPort& port) {
    std::atomic<int32_t> result{99};
    std::thread watcher([&] { result = port.wait_readable(0xFFFFFFFFu); });
    platform::sleep_ms(50);
    port.wake();
    watcher.join();
    EXPECT_EQ(result.load(), 0);
    // A wake with nobody waiting ends the next wait once.
    port.wake();
    EXPECT_EQ(port.wait_readable(0xFFFFFFFFu), 0);
    EXPECT_EQ(port.wait_readable(10), 0);
}

// Closes the port (opened as COM<com>) under a reader that waits without limit.
inline void expect_close_from_another_thread_ends_the_watcher(platform::SerialPort& port, uint32_t com) {
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        char b;
        while (port.read(&b, 1, 0xFFFFFFFFu) >= 0) {}
        done = true;
    });
    platform::sleep_ms(50);
    port.close();
    watcher.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(port.is_open());
    EXPECT_TRUE(port.open(com));  // reusable, no stale wake left behind
    char b;
    EXPECT_EQ(port.read(&b, 1, 20), 0);
}

}  // namespace mh::test
