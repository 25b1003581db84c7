#include "platform/net.h"

// Winsock first: windows.h would otherwise bring in the older socket header.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/clock.h"
#include "platform/socket_address.h"
#include "platform/sync.h"

namespace mh::platform {

namespace {

// Longest single wait on sockets that another thread may shut down: Winsock does not end a wait
// on a socket when its own side is shut down (a listener cannot even be shut down), so waits
// look at the shut-down mark this often.
constexpr uint32_t kShutdownSliceMs = 50;

// Winsock is started once per process, on the first call that makes a socket.
bool winsock_ready() {
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET native(SocketHandle s) { return static_cast<SOCKET>(s); }
SocketHandle handle_of(SOCKET s) { return s == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(s); }

OsError os_error_of(int wsa_error) {
    switch (wsa_error) {
        case 0: return OsError::none;
        case WSAECONNREFUSED: return OsError::refused;
        case WSAETIMEDOUT: return OsError::timed_out;
        case WSAEINVAL:
        case WSAEFAULT: return OsError::bad_address;
        case WSAEADDRINUSE: return OsError::in_use;
        case WSAEACCES: return OsError::access_denied;
        default: return OsError::other;
    }
}

void set_error(OsError* error, OsError value) {
    if (error) *error = value;
}

bool make_address(const char* ipv4, uint16_t port, sockaddr_in* out) {
    return detail::fill_ipv4_address(ipv4, port, AF_INET, out);
}

std::string address_text(const in_addr& a) {
    const uint32_t v = ntohl(a.s_addr);
    return std::to_string(v >> 24) + '.' + std::to_string((v >> 16) & 0xFFu) + '.' + std::to_string((v >> 8) & 0xFFu) +
           '.' + std::to_string(v & 0xFFu);
}

// Sockets that socket_shutdown marked: their waits end and their receives read as closed.
std::mutex g_shut_mutex;
std::unordered_set<SocketHandle> g_shut_down;

bool is_shut_down(SocketHandle s) {
    std::lock_guard lock(g_shut_mutex);
    return g_shut_down.count(s) != 0;
}

// A fresh socket that a started process does not inherit.
SOCKET new_socket(int type, int protocol) {
    if (!winsock_ready()) return INVALID_SOCKET;
    SOCKET s = WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET && WSAGetLastError() == WSAEINVAL) {
        // Older systems do not know the no-inherit flag.
        s = WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (s != INVALID_SOCKET) SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    }
    return s;
}

// A TCP socket for ipv4:port, whose address goes to *addr; INVALID_SOCKET with *error set
// when the address is bad or no socket could be made.
SOCKET new_tcp_socket(const char* ipv4, uint16_t port, sockaddr_in* addr, OsError* error) {
    set_error(error, OsError::none);
    if (!make_address(ipv4, port, addr)) {
        set_error(error, OsError::bad_address);
        return INVALID_SOCKET;
    }
    const SOCKET s = new_socket(SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) set_error(error, OsError::no_socket);
    return s;
}

bool set_blocking(SOCKET s, bool blocking) {
    u_long non_blocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &non_blocking) == 0;
}

void set_nodelay(SOCKET s) {
    // Frames go out in one send each; waiting for the previous segment's ack only adds latency.
    const BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

// What is left of ms since start: kInfinite stays kInfinite.
uint32_t time_left(uint32_t start, uint32_t ms) {
    if (ms == kInfinite) return kInfinite;
    const uint32_t spent = ticks_since(start);
    return spent >= ms ? 0 : ms - spent;
}

// select() on one socket: >0 ready, 0 after ms, -1 on error. With `watch_shutdown` the wait
// also ends (ready) once socket_shutdown marked the socket.
enum class Want { read, write };
int wait_one(SOCKET s, Want want, uint32_t ms, bool watch_shutdown, bool* failed = nullptr) {
    const uint32_t start = tick_count();
    for (;;) {
        if (watch_shutdown && is_shut_down(static_cast<SocketHandle>(s))) return 1;
        uint32_t slice = time_left(start, ms);
        if (watch_shutdown && slice > kShutdownSliceMs) slice = kShutdownSliceMs;
        fd_set ready;
        fd_set errors;
        FD_ZERO(&ready);
        FD_ZERO(&errors);
        FD_SET(s, &ready);
        FD_SET(s, &errors);
        timeval tv{};
        tv.tv_sec = static_cast<long>(slice / 1000u);
        tv.tv_usec = static_cast<long>((slice % 1000u) * 1000u);
        const bool unlimited = slice == kInfinite;
        const int r = select(0, want == Want::read ? &ready : nullptr, want == Want::write ? &ready : nullptr, &errors,
                             unlimited ? nullptr : &tv);
        if (r == SOCKET_ERROR)
            // socket_shutdown cancels the select of a waiting thread.
            return watch_shutdown && is_shut_down(static_cast<SocketHandle>(s)) ? 1 : -1;
        if (r > 0) {
            if (failed) *failed = FD_ISSET(s, &errors) != 0;
            return 1;
        }
        if (time_left(start, ms) == 0) return 0;
    }
}

}  // namespace

SocketHandle tcp_connect(const char* ipv4, uint16_t port, uint32_t timeout_ms, OsError* error) {
    sockaddr_in addr{};
    const SOCKET s = new_tcp_socket(ipv4, port, &addr, error);
    if (s == INVALID_SOCKET) return kNoSocket;
    int err = 0;
    if (!set_blocking(s, false)) {
        err = WSAGetLastError();
    } else if (connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR) {
        err = WSAGetLastError();
        if (err == WSAEWOULDBLOCK) {
            // A failed handshake shows in the exception set, a finished one as writable.
            bool failed = false;
            const int r = wait_one(s, Want::write, timeout_ms, false, &failed);
            if (r == 0) {
                err = WSAETIMEDOUT;
            } else if (r < 0) {
                err = WSAGetLastError();
            } else {
                int so_error = 0;
                int len = sizeof so_error;
                if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &len) != 0)
                    so_error = WSAGetLastError();
                err = so_error != 0 ? so_error : (failed ? WSAECONNREFUSED : 0);
            }
        }
    }
    if (err == 0 && !set_blocking(s, true)) err = WSAGetLastError();
    if (err != 0) {
        closesocket(s);
        set_error(error, os_error_of(err));
        return kNoSocket;
    }
    set_nodelay(s);
    return handle_of(s);
}

bool set_socket_timeouts(SocketHandle s, uint32_t send_ms, uint32_t recv_ms) {
    if (s == kNoSocket) return false;
    bool ok = true;
    if (send_ms != 0) {
        const DWORD v = send_ms;
        ok = setsockopt(native(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&v), sizeof v) == 0 && ok;
    }
    if (recv_ms != 0) {
        const DWORD v = recv_ms;
        ok = setsockopt(native(s), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&v), sizeof v) == 0 && ok;
    }
    return ok;
}

int32_t socket_send(SocketHandle s, const void* data, size_t n) {
    if (s == kNoSocket || (data == nullptr && n > 0) || n > static_cast<size_t>(INT32_MAX)) return -1;
    const auto* p = static_cast<const char*>(data);
    size_t sent = 0;
    while (sent < n) {
        const int w = send(native(s), p + sent, static_cast<int>(n - sent), 0);
        if (w == SOCKET_ERROR) return -1;
        sent += static_cast<size_t>(w);
    }
    return static_cast<int32_t>(n);
}

int32_t socket_send_within(SocketHandle s, const void* data, size_t n, uint32_t ms) {
    if (s == kNoSocket || (data == nullptr && n > 0) || n > static_cast<size_t>(INT32_MAX)) return -1;
    if (n == 0) return 0;
    // One overlapped send, so the socket stays blocking for every other caller; what the peer
    // has not taken when the time is up is cancelled.
    WSAOVERLAPPED ov{};
    ov.hEvent = WSACreateEvent();
    if (ov.hEvent == WSA_INVALID_EVENT) return -1;
    WSABUF buf{static_cast<ULONG>(n), static_cast<char*>(const_cast<void*>(data))};
    DWORD sent = 0;
    bool ok = WSASend(native(s), &buf, 1, &sent, 0, &ov, nullptr) == 0;
    if (!ok && WSAGetLastError() == WSA_IO_PENDING) {
        if (WaitForSingleObject(ov.hEvent, ms == kInfinite ? INFINITE : static_cast<DWORD>(ms)) != WAIT_OBJECT_0)
            CancelIoEx(reinterpret_cast<HANDLE>(native(s)), &ov);
        // Waits for the cancel to take effect: the buffer is ours again only then.
        DWORD flags = 0;
        ok = WSAGetOverlappedResult(native(s), &ov, &sent, TRUE, &flags) != FALSE;
    }
    WSACloseEvent(ov.hEvent);
    return ok && sent == n ? static_cast<int32_t>(n) : -1;
}

int32_t socket_recv(SocketHandle s, void* buf, size_t cap) {
    if (s == kNoSocket || buf == nullptr || cap == 0) return -1;
    if (cap > static_cast<size_t>(INT32_MAX)) cap = static_cast<size_t>(INT32_MAX);
    const int r = recv(native(s), static_cast<char*>(buf), static_cast<int>(cap), 0);
    if (r >= 0) return r;
    const int err = WSAGetLastError();
    if (is_shut_down(s)) return 0;
    return (err == WSAETIMEDOUT || err == WSAEWOULDBLOCK) ? -2 : -1;
}

int32_t socket_wait_readable(SocketHandle s, uint32_t ms) {
    if (s == kNoSocket) return -1;
    return wait_one(native(s), Want::read, ms, true);
}

void socket_shutdown(SocketHandle s) {
    if (s == kNoSocket) return;
    {
        std::lock_guard lock(g_shut_mutex);
        g_shut_down.insert(s);
    }
    shutdown(native(s), SD_BOTH);
    // A receive blocked in another thread ends now instead of at the peer's pleasure.
    CancelIoEx(reinterpret_cast<HANDLE>(native(s)), nullptr);
}

void socket_close(SocketHandle& s) {
    if (s == kNoSocket) return;
    closesocket(native(s));
    {
        std::lock_guard lock(g_shut_mutex);
        g_shut_down.erase(s);
    }
    s = kNoSocket;
}

SocketHandle tcp_listen(const char* ipv4, uint16_t port, int backlog, OsError* error) {
    sockaddr_in addr{};
    const SOCKET s = new_tcp_socket(ipv4 ? ipv4 : "0.0.0.0", port, &addr, error);
    if (s == INVALID_SOCKET) return kNoSocket;
    // Windows binds over lingering connections anyway; SO_REUSEADDR there would let a second
    // listener take the port. Exclusive use keeps one listener per port.
    const BOOL one = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
    // Non-blocking: a client that vanished between the wait and the accept must not hang it.
    if (bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(s, backlog) != 0 ||
        !set_blocking(s, false)) {
        set_error(error, os_error_of(WSAGetLastError()));
        closesocket(s);
        return kNoSocket;
    }
    return handle_of(s);
}

int32_t socket_wait_any(SocketWaitItem* items, size_t n, uint32_t ms) {
    if (items == nullptr || n == 0 || n > 64) return -1;
    const uint32_t start = tick_count();
    for (;;) {
        fd_set readable;
        fd_set errors;
        FD_ZERO(&readable);
        FD_ZERO(&errors);
        bool any = false;
        int32_t ready = 0;
        for (size_t i = 0; i < n; ++i) {
            items[i].ready = false;
            if (items[i].handle == kNoSocket) continue;
            any = true;
            if (is_shut_down(items[i].handle)) {
                items[i].ready = true;
                ++ready;
            }
            FD_SET(native(items[i].handle), &readable);
            FD_SET(native(items[i].handle), &errors);
        }
        if (ready > 0) return ready;
        uint32_t slice = time_left(start, ms);
        if (slice > kShutdownSliceMs) slice = kShutdownSliceMs;
        if (!any) {
            // select() wants at least one socket: nothing to wait for but the time.
            sleep_ms(slice);
        } else {
            timeval tv{};
            tv.tv_sec = static_cast<long>(slice / 1000u);
            tv.tv_usec = static_cast<long>((slice % 1000u) * 1000u);
            const int r = select(0, &readable, nullptr, &errors, &tv);
            if (r == SOCKET_ERROR) {
                // A socket_shutdown of one of them cancels the select: that one is ready.
                bool shut = false;
                for (size_t i = 0; i < n && !shut; ++i)
                    shut = items[i].handle != kNoSocket && is_shut_down(items[i].handle);
                if (shut) continue;
                return -1;
            }
            if (r > 0) {
                for (size_t i = 0; i < n; ++i) {
                    if (items[i].handle == kNoSocket) continue;
                    const SOCKET s = native(items[i].handle);
                    items[i].ready = FD_ISSET(s, &readable) || FD_ISSET(s, &errors);
                    ready += items[i].ready ? 1 : 0;
                }
                return ready;
            }
        }
        if (time_left(start, ms) == 0) return 0;
    }
}

// A UDP socket on the loopback that sends to itself: a datagram waiting makes it readable.
WakeSignal::WakeSignal() {
    SOCKET s = new_socket(SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return;
    sockaddr_in addr{};
    make_address("127.0.0.1", 0, &addr);
    int len = sizeof addr;
    if (bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || !set_blocking(s, false)) {
        closesocket(s);
        return;
    }
    handle_ = handle_of(s);
}

WakeSignal::~WakeSignal() {
    if (handle_ != kNoSocket) closesocket(native(handle_));
}

void WakeSignal::signal() {
    if (handle_ != kNoSocket) {
        const char one = 1;
        send(native(handle_), &one, 1, 0);
    }
}

void WakeSignal::drain() {
    if (handle_ == kNoSocket) return;
    char buf[16];
    while (recv(native(handle_), buf, sizeof buf, 0) > 0) {}
}

uint16_t socket_local_port(SocketHandle s) {
    sockaddr_in addr{};
    int len = sizeof addr;
    if (s == kNoSocket || getsockname(native(s), reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        addr.sin_family != AF_INET)
        return 0;
    return ntohs(addr.sin_port);
}

SocketHandle tcp_accept(SocketHandle listener, uint32_t timeout_ms, std::string* peer_ip) {
    if (listener == kNoSocket) return kNoSocket;
    if (wait_one(native(listener), Want::read, timeout_ms, true) <= 0 || is_shut_down(listener)) return kNoSocket;
    sockaddr_in addr{};
    int len = sizeof addr;
    const SOCKET s = accept(native(listener), reinterpret_cast<sockaddr*>(&addr), &len);
    if (s == INVALID_SOCKET) return kNoSocket;
    // An accepted socket inherits the listener's non-blocking mode.
    if (!set_blocking(s, true)) {
        closesocket(s);
        return kNoSocket;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    set_nodelay(s);
    if (peer_ip) *peer_ip = address_text(addr.sin_addr);
    return handle_of(s);
}

SocketHandle icmp_open() {
    // Raw: every ICMP message of the host arrives with its IPv4 header; icmp_recv keeps the
    // echo replies.
    return handle_of(new_socket(SOCK_RAW, IPPROTO_ICMP));
}

bool icmp_send_to(SocketHandle s, const char* ipv4, const void* data, size_t n) {
    sockaddr_in addr{};
    if (s == kNoSocket || data == nullptr || n < 8 || n > static_cast<size_t>(INT_MAX) || !make_address(ipv4, 0, &addr))
        return false;
    const int w = sendto(native(s), static_cast<const char*>(data), static_cast<int>(n), 0,
                         reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    return w == static_cast<int>(n);
}

int32_t icmp_recv(SocketHandle s, void* buf, size_t cap, uint32_t timeout_ms, std::string* from_ip) {
    constexpr uint8_t kEchoReply = 0;
    if (s == kNoSocket || buf == nullptr || cap == 0) return -1;
    if (cap > static_cast<size_t>(INT32_MAX)) cap = static_cast<size_t>(INT32_MAX);
    auto* out = static_cast<uint8_t*>(buf);
    const uint32_t start = tick_count();
    for (;;) {
        const int ready = wait_one(native(s), Want::read, time_left(start, timeout_ms), false);
        if (ready <= 0) return ready;
        // Reads the whole datagram even into a small buffer: the type sits behind the header.
        uint8_t frame[1500];
        sockaddr_in from{};
        int len = sizeof from;
        const int r = recvfrom(native(s), reinterpret_cast<char*>(frame), sizeof frame, 0,
                               reinterpret_cast<sockaddr*>(&from), &len);
        if (r == SOCKET_ERROR) {
            const int err = WSAGetLastError();
            if (err == WSAEMSGSIZE || err == WSAECONNRESET) continue;  // not an echo reply of ours either way
            return -1;
        }
        const size_t header = (r > 0) ? static_cast<size_t>(frame[0] & 0x0Fu) * 4u : 0;
        if (header < 20 || static_cast<size_t>(r) < header + 8 || frame[header] != kEchoReply) continue;
        if (from_ip) *from_ip = address_text(from.sin_addr);
        const size_t total = static_cast<size_t>(r) < cap ? static_cast<size_t>(r) : cap;
        std::memcpy(out, frame, total);
        return static_cast<int32_t>(total);
    }
}

}  // namespace mh::platform
