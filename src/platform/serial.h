// A serial port by its system name "COM<n>". COM<n> opens $MOTIONHOST_COM<n> when that is set
// (a device path, a pty for tests and simulators), else the system's port: /dev/ttyS<n-1> on
// Linux, \\.\COM<n> on Windows. The port is opened exclusively (on Linux TIOCEXCL and an
// flock), in raw mode, and read with time-outs.
//
// Threads: one thread may wait or read while another writes; wake() interrupts a wait, and
// close() from any thread wakes waiters and returns once none of them still uses the port.
//
// Line errors: once configure() has set the line, a byte received with a framing or parity
// error (or a break) never reaches a reader. On Linux the line marks such bytes and the read
// that meets a mark drops all the input it took and what is queued, and returns 0. On Windows
// every read and write first clears the line's error flags, and a read that finds errors
// (here, or noted by a wait or a write since the last read; an overrun counts too) purges the
// input queue and returns 0; parity is checked there as the port's own parity-check flag says.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/os_error.h"

namespace mh::platform {

class SerialPort {
public:
    // DCB parity codes.
    static constexpr uint8_t kParityNone = 0;
    static constexpr uint8_t kParityOdd = 1;
    static constexpr uint8_t kParityEven = 2;
    static constexpr uint8_t kParityMark = 3;
    static constexpr uint8_t kParitySpace = 4;
    // DCB stop-bit codes.
    static constexpr uint8_t kOneStopBit = 0;
    static constexpr uint8_t kOne5StopBits = 1;  // 1.5: two on Linux
    static constexpr uint8_t kTwoStopBits = 2;

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The port numbers of "COM<n>": 1 to 1024.
    static constexpr uint32_t kMinComNumber = 1;
    static constexpr uint32_t kMaxComNumber = 1024;

    // "COM<n>" (any case, n 1..1024 without leading zeros) -> n; anything else -> -1.
    static int32_t parse_com_name(std::string_view name);
    // Host path COM<n> stands for (empty for n outside 1..1024).
    static std::string device_path(uint32_t com_number);

    bool open(uint32_t com_number);
    // Opens a device by its path, as open() does; on failure *error says why (no_device,
    // busy: held by another user, access_denied, not_terminal, ...).
    bool open_path(const std::string& path, OsError* error = nullptr);
    // Baud rate (a standard rate), data bits 5..8, DCB parity and stop-bit codes; raw mode,
    // no flow control, DTR on and RTS off (where the device has modem lines); received bytes
    // with line errors are dropped from here on (see above). On Windows the port's binary,
    // parity-check, DSR-sensitivity, error-character and abort-on-error flags stay as they are.
    bool configure(uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop_bits);
    // How long one write may wait for the line to take its bytes.
    static constexpr uint32_t kWriteTimeoutMs = 2000;
    // Writes the n bytes: n once all went out; fewer (0 to n - 1) when the line took no more
    // within kWriteTimeoutMs (flow stopped), and what it did not send by then is dropped from
    // the output queue; -1 on an error (device gone, hung up, not open).
    int32_t write(const void* data, size_t n);
    // Up to cap bytes once some are there: the count, 0 after timeout_ms or a wake() (or when
    // a line error dropped what had come), -1 on an error (device gone, hung up, not open).
    int32_t read(void* buf, size_t cap, uint32_t timeout_ms);
    // 1 when bytes can be read, 0 after ms or a wake(), -1 on an error. 0xFFFFFFFF waits
    // without limit.
    int32_t wait_readable(uint32_t ms);
    // Ends the current (or the next) wait of another thread.
    void wake();
    // The line settings in force (as configure() takes them); false when not open.
    bool line_settings(uint32_t* baud, uint8_t* data_bits, uint8_t* parity, uint8_t* stop_bits);
    // Drops unread input and unsent output.
    void purge();
    void close();
    bool is_open() const;

private:
    // The system's port when COM<n> is not configured otherwise.
    static std::string native_path(uint32_t com_number);
    bool enter();  // counts a user of the open port; false when closed or closing
    void leave();
    bool closing() const;
    // The system's side of the I/O, called between enter() and leave().
    int32_t wait_input(uint32_t ms);                  // as wait_readable()
    int32_t take_input(void* buf, size_t cap);        // one read once input is there: count, 0, -1
    int32_t send_all(const uint8_t* data, size_t n);  // as write()
    void release_port();                              // closes the port once nobody uses it; mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    // The system's handles as numbers (a descriptor or a HANDLE); -1 for none.
    intptr_t port_ = -1;
    intptr_t wake_ = -1;
    int users_ = 0;
    bool closing_ = false;
    // Threads inside wait_input(). Where the system lets only one thread at a time wait on the
    // port's receive event (Windows), the others look at the input queue instead.
    std::atomic<int32_t> input_waiters_{0};
    // Linux: configure() set the line to mark bytes received with an error in the input.
    std::atomic<bool> marks_line_errors_{false};
    // Windows: receive errors the system reported to a wait or a write that no read has acted
    // on yet (the read drops its input for them).
    std::atomic<uint32_t> pending_line_errors_{0};
};

}  // namespace mh::platform
