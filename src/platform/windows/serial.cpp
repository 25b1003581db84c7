#include "platform/serial.h"

#include <windows.h>

#include <climits>

#include "platform/clock.h"
#include "platform/sync.h"

namespace mh::platform {

namespace {

constexpr DWORD kWriteSliceMs = 50;
// Errors of the receiving side in ClearCommError's word: the read that learns of one drops the
// input queue.
constexpr DWORD kReceiveErrors = CE_BREAK | CE_FRAME | CE_OVERRUN | CE_RXOVER | CE_RXPARITY;

HANDLE native(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

OsError os_error_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST: return OsError::no_device;
        // A port that another program holds reads as access denied.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY: return OsError::busy;
        default: return OsError::other;
    }
}

DWORD wait_ms(uint32_t start, uint32_t ms) {
    if (ms == kInfinite) return INFINITE;
    const uint32_t spent = ticks_since(start);
    return spent >= ms ? 0 : ms - spent;
}

// One overlapped operation's event and block, released at the end of the scope.
struct Overlapped {
    OVERLAPPED ov{};
    Overlapped() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() {
        if (ov.hEvent) CloseHandle(ov.hEvent);
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;
    bool ok() const { return ov.hEvent != nullptr; }
};

// Ends a pending operation and waits until the system no longer uses its buffers.
void cancel(HANDLE port, Overlapped& o) {
    CancelIoEx(port, &o.ov);
    DWORD done = 0;
    GetOverlappedResult(port, &o.ov, &done, TRUE);
}

// Clears the port's line errors; the receive errors among them are kept in `pending` for the
// next read. The error word, with the input queue's count in *queued; false when the port failed.
bool clear_line_errors(HANDLE port, std::atomic<uint32_t>& pending, DWORD* errors, int32_t* queued = nullptr) {
    COMSTAT stat{};
    *errors = 0;
    if (!ClearCommError(port, errors, &stat)) return false;
    if (*errors & kReceiveErrors) pending.fetch_or(*errors & kReceiveErrors, std::memory_order_acq_rel);
    if (queued) *queued = stat.cbInQue > static_cast<DWORD>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(stat.cbInQue);
    return true;
}

// Bytes waiting in the driver's input queue; -1 when the port failed.
int32_t queued_input(HANDLE port, std::atomic<uint32_t>& pending) {
    DWORD errors = 0;
    int32_t queued = 0;
    return clear_line_errors(port, pending, &errors, &queued) ? queued : -1;
}

}  // namespace

SerialPort::SerialPort() {
    // Auto-reset: a wake ends one wait, the current one or the next.
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    wake_ = e ? reinterpret_cast<intptr_t>(e) : -1;
}

SerialPort::~SerialPort() {
    close();
    if (wake_ != -1) CloseHandle(native(wake_));
}

std::string SerialPort::native_path(uint32_t com_number) { return "\\\\.\\COM" + std::to_string(com_number); }

bool SerialPort::open_path(const std::string& path, OsError* error) {
    auto fail = [error](OsError value) {
        if (error) *error = value;
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return fail(OsError::no_device);
    std::lock_guard lock(mutex_);
    if (port_ != -1 || closing_) return fail(OsError::busy);
    // No sharing: the port is ours alone while open.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(os_error_of(GetLastError()));
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        CloseHandle(h);
        return fail(OsError::not_terminal);
    }
    // Reads take what is there and never wait in the driver: waits happen on the receive
    // event, where a wake() can end them.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    // The driver ends a write the line does not take (flow stopped) after the write time-out.
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (!SetCommTimeouts(h, &timeouts) || !SetCommMask(h, EV_RXCHAR)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        return fail(os_error_of(err));
    }
    port_ = reinterpret_cast<intptr_t>(h);
    if (error) *error = OsError::none;
    return true;
}

bool SerialPort::configure(uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop_bits) {
    if (baud == 0 || data_bits < 5 || data_bits > 8 || parity > kParitySpace || stop_bits > kTwoStopBits) return false;
    if (!enter()) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool ok = GetCommState(native(port_), &dcb) != FALSE;
    if (ok) {
        dcb.BaudRate = baud;
        dcb.ByteSize = data_bits;
        dcb.Parity = parity;
        dcb.StopBits = stop_bits;
        // No flow control of any kind; DTR on, RTS off. The port's other flags (binary mode,
        // parity checking, DSR sensitivity, error character, abort on error) stay as they are:
        // reads and writes clear the line errors first, so an abort on error never sticks.
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fTXContinueOnXoff = FALSE;
        dcb.fNull = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        ok = SetCommState(native(port_), &dcb) != FALSE;
    }
    leave();
    return ok;
}

int32_t SerialPort::send_all(const uint8_t* p, size_t n) {
    const HANDLE port = native(port_);
    // Line errors are cleared first; any there were empty the output queue.
    DWORD errors = 0;
    if (clear_line_errors(port, pending_line_errors_, &errors) && errors != 0) PurgeComm(port, PURGE_TXCLEAR);
    size_t done = 0;
    const uint32_t start = tick_count();
    while (done < n && wait_ms(start, kWriteTimeoutMs) > 0) {
        Overlapped o;
        if (!o.ok()) return -1;
        DWORD written = 0;
        if (!WriteFile(port, p + done, static_cast<DWORD>(n - done), &written, &o.ov)) {
            if (GetLastError() != ERROR_IO_PENDING) return -1;
            // Output is backed up: wait in short slices so a close() is not held up.
            DWORD r = WAIT_TIMEOUT;
            while (r == WAIT_TIMEOUT && !closing() && wait_ms(start, kWriteTimeoutMs) > 0)
                r = WaitForSingleObject(o.ov.hEvent, kWriteSliceMs);
            if (r != WAIT_OBJECT_0) {
                // The line took no more in time: the rest of the write is dropped.
                cancel(port, o);
                GetOverlappedResult(port, &o.ov, &written, FALSE);
                done += written;
                break;
            }
            // The driver's own write time-out ends a write short: that counts as taken.
            if (!GetOverlappedResult(port, &o.ov, &written, FALSE)) return -1;
        }
        done += written;
    }
    return static_cast<int32_t>(done);
}

int32_t SerialPort::take_input(void* buf, size_t cap) {
    // Line errors are cleared first: any there were, here or reported to a wait or a write
    // since the last read, drop the input queue and the read takes nothing.
    DWORD errors = 0;
    if (!clear_line_errors(native(port_), pending_line_errors_, &errors)) return -1;
    const uint32_t noted = pending_line_errors_.exchange(0, std::memory_order_acq_rel);
    if (errors != 0 || noted != 0) {
        PurgeComm(native(port_), PURGE_RXCLEAR);
        return 0;
    }
    Overlapped o;
    DWORD got = 0;
    bool ok = o.ok();
    if (ok && !ReadFile(native(port_), buf, static_cast<DWORD>(cap), &got, &o.ov))
        ok = GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(native(port_), &o.ov, &got, TRUE);
    return ok ? static_cast<int32_t>(got) : -1;
}

namespace {

// While another thread waits on the port's receive event (a port takes one WaitCommEvent at a
// time; a second one fails), a wait looks at the input queue every millisecond; a wake() ends it
// as it ends the event's wait.
int32_t poll_input(HANDLE port, std::atomic<uint32_t>& pending, HANDLE wake, uint32_t start, uint32_t ms) {
    for (;;) {
        const int32_t queued = queued_input(port, pending);
        if (queued != 0) return queued > 0 ? 1 : -1;
        if (wait_ms(start, ms) == 0) return 0;
        if (wake == nullptr) Sleep(1);
        else if (WaitForSingleObject(wake, 1) == WAIT_OBJECT_0) return 0;
    }
}

}  // namespace

int32_t SerialPort::wait_input(uint32_t ms) {
    struct Waiting {
        std::atomic<int32_t>& count;
        int32_t before = count.fetch_add(1, std::memory_order_acq_rel);
        ~Waiting() { count.fetch_sub(1, std::memory_order_acq_rel); }
    } waiting{input_waiters_};
    const HANDLE port = native(port_);
    const uint32_t start = tick_count();
    if (waiting.before > 0)
        return poll_input(port, pending_line_errors_, wake_ != -1 ? native(wake_) : nullptr, start, ms);
    for (;;) {
        Overlapped o;
        if (!o.ok()) return -1;
        DWORD events = 0;
        bool pending = false;
        if (!WaitCommEvent(port, &events, &o.ov)) {
            const DWORD error = GetLastError();
            if (error == ERROR_OPERATION_ABORTED) {
                // A port that aborts on a line error takes no wait until the error is cleared;
                // the read to come learns of it.
                if (queued_input(port, pending_line_errors_) < 0) return -1;
                if (wait_ms(start, ms) == 0) return 0;
                Sleep(1);
                continue;
            }
            if (error != ERROR_IO_PENDING) return -1;
            pending = true;
        }
        // Bytes that came before the wait started raise no event: look at the queue first.
        const int32_t queued = queued_input(port, pending_line_errors_);
        if (queued != 0) {
            if (pending) cancel(port, o);
            return queued > 0 ? 1 : -1;
        }
        if (!pending) {
            // An event came at once (bytes read since): wait anew while time is left.
            if (wait_ms(start, ms) == 0) return 0;
            continue;
        }
        const HANDLE waits[2] = {o.ov.hEvent, native(wake_)};
        const DWORD r = WaitForMultipleObjects(wake_ != -1 ? 2 : 1, waits, FALSE, wait_ms(start, ms));
        if (r == WAIT_OBJECT_0) {
            DWORD done = 0;
            // A wait that the driver aborted (a change of the line settings may) is started
            // anew; any other failure means the device is gone.
            if (!GetOverlappedResult(port, &o.ov, &done, FALSE) && GetLastError() != ERROR_OPERATION_ABORTED) return -1;
            continue;
        }
        cancel(port, o);
        if (r == WAIT_OBJECT_0 + 1) return 0;  // woken
        if (r != WAIT_TIMEOUT) return -1;
        const int32_t late = queued_input(port, pending_line_errors_);
        return late > 0 ? 1 : late;
    }
}

void SerialPort::wake() {
    if (wake_ != -1) SetEvent(native(wake_));
}

bool SerialPort::line_settings(uint32_t* baud, uint8_t* data_bits, uint8_t* parity, uint8_t* stop_bits) {
    if (!enter()) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const bool ok = GetCommState(native(port_), &dcb) != FALSE;
    leave();
    if (!ok) return false;
    if (baud) *baud = dcb.BaudRate;
    if (data_bits) *data_bits = dcb.ByteSize;
    if (parity) *parity = dcb.Parity;
    if (stop_bits) *stop_bits = dcb.StopBits;
    return true;
}

void SerialPort::purge() {
    if (!enter()) return;
    PurgeComm(native(port_), PURGE_RXCLEAR | PURGE_TXCLEAR);
    leave();
}

void SerialPort::release_port() {
    CloseHandle(native(port_));
    port_ = -1;
    if (wake_ != -1) ResetEvent(native(wake_));
}

}  // namespace mh::platform
