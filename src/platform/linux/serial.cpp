#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/clock.h"
#include "platform/linux/descriptor_io.h"
#include "platform/linux/serial_line.h"

namespace mh::platform {

namespace {

using detail::poll_budget;

constexpr int kWriteSliceMs = 50;
// The partner of a last FF is queued with it already; this only bounds an odd driver.
constexpr uint32_t kEscapeWaitMs = 20;
constexpr uint8_t kMarkByte = 0xFF;

struct BaudRate {
    uint32_t rate;
    speed_t code;
};
constexpr BaudRate kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool baud_constant(uint32_t baud, speed_t* out) {
    for (const auto& r : kRates)
        if (r.rate == baud) {
            *out = r.code;
            return true;
        }
    return false;
}

// The rate of a termios speed code; 0 for one outside the table.
uint32_t baud_rate_of(speed_t code) {
    for (const auto& r : kRates)
        if (r.code == code) return r.rate;
    return 0;
}

}  // namespace

namespace detail {

bool make_line_settings(termios& tio, uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop_bits) {
    speed_t speed;
    if (!baud_constant(baud, &speed) || data_bits < 5 || data_bits > 8 || parity > SerialPort::kParitySpace ||
        stop_bits > SerialPort::kTwoStopBits)
        return false;
    termios next = tio;
    cfmakeraw(&next);
    next.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | IGNPAR | IGNBRK | BRKINT | ISTRIP);
    // A byte with a framing or parity error, and a break, come marked in the input so a read
    // can drop them (unmark_input); FF itself then comes doubled.
    next.c_iflag |= INPCK | PARMRK;
    next.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    next.c_cflag |= CLOCAL | CREAD;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    next.c_cflag |= kSizes[data_bits - 5];
    switch (parity) {
        case SerialPort::kParityOdd: next.c_cflag |= PARENB | PARODD; break;
        case SerialPort::kParityEven: next.c_cflag |= PARENB; break;
        case SerialPort::kParityMark: next.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case SerialPort::kParitySpace: next.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    if (stop_bits != SerialPort::kOneStopBit) next.c_cflag |= CSTOPB;  // 1.5 stop bits do not exist here: two
    // Reads never block in the driver: the port polls.
    next.c_cc[VMIN] = 0;
    next.c_cc[VTIME] = 0;
    if (cfsetispeed(&next, speed) != 0 || cfsetospeed(&next, speed) != 0) return false;
    tio = next;
    return true;
}

UnmarkedInput unmark_input(uint8_t* p, size_t n) {
    UnmarkedInput out;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != kMarkByte) {
            p[out.length++] = p[i];
            continue;
        }
        if (i + 1 == n) {
            out.open_escape = true;
            break;
        }
        if (p[i + 1] != kMarkByte) {  // FF 00 x: a line error
            out.line_error = true;
            break;
        }
        p[out.length++] = kMarkByte;
        ++i;
    }
    return out;
}

}  // namespace detail

SerialPort::SerialPort() { wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

SerialPort::~SerialPort() {
    close();
    if (wake_ >= 0) ::close(static_cast<int>(wake_));
}

std::string SerialPort::native_path(uint32_t com_number) { return "/dev/ttyS" + std::to_string(com_number - 1); }

bool SerialPort::open_path(const std::string& path, OsError* error) {
    auto fail = [error](int value) {
        if (error) *error = detail::os_error_of(value);
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return fail(ENOENT);
    std::lock_guard lock(mutex_);
    if (port_ != -1 || closing_) return fail(EBUSY);
    // Non-blocking open: a port without carrier must not hang here. All I/O then polls.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    int err = 0;
    if (!isatty(fd)) err = ENOTTY;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0) err = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (ioctl(fd, TIOCEXCL) != 0) err = errno;
    if (err != 0) {
        ::close(fd);
        return fail(err);
    }
    port_ = fd;
    if (error) *error = OsError::none;
    return true;
}

bool SerialPort::configure(uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop_bits) {
    if (!enter()) return false;
    termios tio{};
    bool ok = tcgetattr(port_, &tio) == 0 && detail::make_line_settings(tio, baud, data_bits, parity, stop_bits) &&
              tcsetattr(port_, TCSANOW, &tio) == 0;
    if (ok) {
        marks_line_errors_.store(true, std::memory_order_release);
        // Modem lines: best effort, a pty has none.
        int dtr = TIOCM_DTR;
        int rts = TIOCM_RTS;
        ioctl(port_, TIOCMBIS, &dtr);
        ioctl(port_, TIOCMBIC, &rts);
    }
    leave();
    return ok;
}

int32_t SerialPort::send_all(const uint8_t* p, size_t n) {
    size_t done = 0;
    const uint32_t start = tick_count();
    while (done < n) {
        const ssize_t w = ::write(port_, p + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) return -1;
        // Output is backed up: wait in short slices so a close() is not held up.
        const int budget = poll_budget(start, kWriteTimeoutMs);
        if (budget == 0 || closing()) {
            // The line took no more in time: what it has not sent goes, so it never goes out
            // later glued to the next frame.
            tcflush(port_, TCOFLUSH);
            break;
        }
        pollfd pfd{static_cast<int>(port_), POLLOUT, 0};
        const int r = ::poll(&pfd, 1, budget < kWriteSliceMs ? budget : kWriteSliceMs);
        if ((r < 0 && errno != EINTR) || (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))) return -1;
    }
    return static_cast<int32_t>(done);
}

namespace {

// One read of a descriptor, repeated when a signal cut it short.
ssize_t read_once(intptr_t port, void* buf, size_t cap) {
    ssize_t r;
    do {
        r = ::read(static_cast<int>(port), buf, cap);
    } while (r < 0 && errno == EINTR);
    return r;
}

// The byte after a last FF of a read: the line discipline queues a mark or a doubled FF whole.
bool read_escape_partner(intptr_t port, uint8_t* out) {
    const uint32_t start = tick_count();
    for (;;) {
        const ssize_t r = read_once(port, out, 1);
        if (r == 1) return true;
        if (r == 0 || errno != EAGAIN) return false;
        const int budget = poll_budget(start, kEscapeWaitMs);
        if (budget == 0) return false;
        pollfd pfd{static_cast<int>(port), POLLIN, 0};
        ::poll(&pfd, 1, budget);
    }
}

}  // namespace

int32_t SerialPort::take_input(void* buf, size_t cap) {
    auto* bytes = static_cast<uint8_t*>(buf);
    ssize_t r = read_once(port_, bytes, cap);
    if (r < 0 && errno == EAGAIN) return 0;
    if (r <= 0) return -1;  // end of file or an error: the device is gone
    if (!marks_line_errors_.load(std::memory_order_acquire)) return static_cast<int32_t>(r);
    // Marked input is longer than its data: the read tops itself up from what is queued.
    size_t length = 0;
    for (;;) {
        const detail::UnmarkedInput in = detail::unmark_input(bytes + length, static_cast<size_t>(r));
        length += in.length;
        bool line_error = in.line_error;
        if (!line_error && in.open_escape) {
            uint8_t partner = 0;
            if (read_escape_partner(port_, &partner) && partner == kMarkByte) bytes[length++] = kMarkByte;
            else line_error = true;
        }
        if (line_error) {
            // A byte came with a line error: it and all that is queued with it are dropped.
            tcflush(port_, TCIFLUSH);
            return 0;
        }
        if (length == cap) break;
        r = read_once(port_, bytes + length, cap - length);
        if (r <= 0) break;  // nothing more queued now (a failure shows at the next read)
    }
    return static_cast<int32_t>(length);
}

int32_t SerialPort::wait_input(uint32_t ms) {
    const uint32_t start = tick_count();
    for (;;) {
        pollfd p[2] = {{static_cast<int>(port_), POLLIN, 0}, {static_cast<int>(wake_), POLLIN, 0}};
        const int r = ::poll(p, wake_ >= 0 ? 2 : 1, poll_budget(start, ms));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) return 0;
        if (p[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t drained = ::read(wake_, &count, sizeof count);
            return 0;
        }
        if (p[0].revents & POLLIN) return 1;
        return -1;  // POLLHUP or POLLERR without data
    }
}

void SerialPort::wake() {
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(wake_, &one, sizeof one);
    }
}

bool SerialPort::line_settings(uint32_t* baud, uint8_t* data_bits, uint8_t* parity, uint8_t* stop_bits) {
    if (!enter()) return false;
    termios tio{};
    const bool ok = tcgetattr(port_, &tio) == 0;
    leave();
    if (!ok) return false;
    if (baud) *baud = baud_rate_of(cfgetospeed(&tio));
    if (data_bits) {
        static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        *data_bits = 0;
        for (uint8_t i = 0; i < 4; ++i)
            if ((tio.c_cflag & CSIZE) == kSizes[i]) *data_bits = static_cast<uint8_t>(5 + i);
    }
    if (parity) {
        const bool mark_space = (tio.c_cflag & CMSPAR) != 0;
        const bool odd = (tio.c_cflag & PARODD) != 0;
        *parity = !(tio.c_cflag & PARENB) ? kParityNone
                  : mark_space            ? (odd ? kParityMark : kParitySpace)
                                          : (odd ? kParityOdd : kParityEven);
    }
    if (stop_bits) *stop_bits = (tio.c_cflag & CSTOPB) ? kTwoStopBits : kOneStopBit;
    return true;
}

void SerialPort::purge() {
    if (!enter()) return;
    tcflush(port_, TCIOFLUSH);
    leave();
}

void SerialPort::release_port() {
    ioctl(port_, TIOCNXCL);
    ::close(port_);
    port_ = -1;
    marks_line_errors_.store(false, std::memory_order_release);
    if (wake_ >= 0) {
        uint64_t count;
        [[maybe_unused]] const ssize_t drained = ::read(wake_, &count, sizeof count);
    }
}

}  // namespace mh::platform
