// The parts of SerialPort that are the same on every system: port names and the bookkeeping
// of users that lets close() run from any thread.
#include "platform/serial.h"

#include <chrono>
#include <cstdlib>

namespace mh::platform {

namespace {

bool com_number_valid(uint32_t n) { return n >= SerialPort::kMinComNumber && n <= SerialPort::kMaxComNumber; }

}  // namespace

// The length test admits three letters and one to four digits, so n stays at 9999 or below and
// cannot overflow before the range check: "com12" gives 12, while "COM1025" is read as 1025 and
// then refused.
int32_t SerialPort::parse_com_name(std::string_view name) {
    if (name.size() < 4 || name.size() > 7) return -1;
    // Setting bit 0x20 folds an upper-case letter to lower case, so 'C' (0x43) compares as 'c'
    // (0x63).
    for (size_t i = 0; i < 3; ++i)
        if ((name[i] | 0x20) != "com"[i]) return -1;
    if (name[3] == '0') return -1;
    int32_t n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return com_number_valid(static_cast<uint32_t>(n)) ? n : -1;
}

std::string SerialPort::device_path(uint32_t com_number) {
    if (!com_number_valid(com_number)) return {};
    const std::string number = std::to_string(com_number);
    const char* configured = std::getenv(("MOTIONHOST_COM" + number).c_str());
    // A variable that is set but empty counts as unset, so the native path is used.
    if (configured && *configured) return configured;
    return native_path(com_number);
}

bool SerialPort::open(uint32_t com_number) {
    const std::string path = device_path(com_number);
    return !path.empty() && open_path(path);
}

int32_t SerialPort::write(const void* data, size_t n) {
    // enter() stands last, so a call refused for its arguments has counted no user and needs no
    // leave(). The size limit keeps the count within the int32_t result.
    if ((data == nullptr && n > 0) || n > static_cast<size_t>(INT32_MAX) || !enter()) return -1;
    const int32_t result = send_all(static_cast<const uint8_t*>(data), n);
    leave();
    return result;
}

int32_t SerialPort::read(void* buf, size_t cap, uint32_t timeout_ms) {
    if (buf == nullptr || cap == 0 || !enter()) return -1;
    if (cap > static_cast<size_t>(INT32_MAX)) cap = static_cast<size_t>(INT32_MAX);
    int32_t result = wait_input(timeout_ms);
    // Only a positive wait leads to a read; 0 and -1 go to the caller unchanged.
    if (result > 0) result = take_input(buf, cap);
    leave();
    return result;
}

int32_t SerialPort::wait_readable(uint32_t ms) {
    if (!enter()) return -1;
    const int32_t result = wait_input(ms);
    leave();
    return result;
}

void SerialPort::close() {
    std::unique_lock lock(mutex_);
    if (port_ == -1 || closing_) return;
    closing_ = true;
    // Waiters see the wake and leave; the port is closed only when nobody uses it.
    while (users_ > 0) {
        wake();
        // Waiting frees mutex_, which leave() needs to count a user out. The 50 ms limit repeats
        // the wake for a user that has not left yet, while closing_ keeps enter() from admitting
        // new ones.
        idle_.wait_for(lock, std::chrono::milliseconds(50));
    }
    release_port();
    closing_ = false;
}

bool SerialPort::is_open() const {
    std::lock_guard lock(mutex_);
    return port_ != -1 && !closing_;
}

bool SerialPort::closing() const {
    std::lock_guard lock(mutex_);
    return closing_;
}

bool SerialPort::enter() {
    std::lock_guard lock(mutex_);
    if (port_ == -1 || closing_) return false;
    ++users_;
    return true;
}

void SerialPort::leave() {
    std::lock_guard lock(mutex_);
    --users_;
    if (users_ == 0) idle_.notify_all();
}

}  // namespace mh::platform
