/*
 * Wraps IPv4 TCP sockets, an eventfd wake-up and ICMP echo in calls that take plain descriptors.
 * Connections from tcp_connect and tcp_accept are handed over in blocking mode with TCP_NODELAY
 * requested, and the send and receive calls then work on them. Waits go through poll, which starts
 * again after a signal with whatever is left of the caller's time. ICMP runs on a raw socket or,
 * failing that, on a ping socket; for the latter a mutex-guarded map carries the echo identifier
 * from icmp_send_to to icmp_recv, which rebuilds the frame a raw socket would give. Closing ICMP
 * sockets through socket_close keeps that map in step.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/linux/descriptor_io.h"
#include "platform/socket_address.h"

namespace mh::platform {

namespace {

// A null error pointer means the caller does not want the reason. Callers pass 0 first, so that a
// value from an earlier call does not survive a success.
void set_error(OsError* error, int errno_value) {
    if (error) *error = detail::os_error_of(errno_value);
}

bool make_address(const char* ipv4, uint16_t port, sockaddr_in* out) {
    return detail::fill_ipv4_address(ipv4, port, AF_INET, out);
}

std::string address_text(const in_addr& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// poll() on one descriptor with a millisecond budget that survives EINTR: >0 ready, 0 time-out,
// -1 error.
int poll_one(int fd, short events, uint32_t ms, short* revents = nullptr) {
    // The budget is worked out again from this start on each round, so repeated signals cannot
    // stretch the wait.
    const uint32_t start = tick_count();
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, detail::poll_budget(start, ms));
        if (r < 0 && errno == EINTR) continue;
        if (r > 0 && revents) *revents = p.revents;
        // poll counts a descriptor that is not open as ready. It becomes an EBADF failure here,
        // while POLLERR and POLLHUP still return as ready and are left to the caller.
        if (r > 0 && (p.revents & POLLNVAL)) {
            errno = EBADF;
            return -1;
        }
        return r;
    }
}

void set_nodelay(int fd) {
    // Frames go out in one send each; waiting for the previous segment's ack only adds latency.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// On failure errno is still that of fcntl, which tcp_connect reports. The second fcntl is skipped
// when the mode is already right.
bool set_blocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int next = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return next == flags || fcntl(fd, F_SETFL, next) == 0;
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
timeval to_timeval(uint32_t ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000u);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000u) * 1000u);
    return tv;
}

// Unprivileged ping sockets: the kernel owns the echo identifier. The identifier the caller
// last sent is kept per socket and put back into replies, so callers match replies the same
// way on both kinds of socket.
std::mutex g_ping_mutex;
// Keyed by descriptor number, which the kernel hands out again after a close, so entries have to
// go when a socket closes.
std::unordered_map<SocketHandle, uint16_t> g_ping_ids;

bool is_datagram_socket(int fd) {
    int type = 0;
    socklen_t len = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type == SOCK_DGRAM;
}

}  // namespace

SocketHandle tcp_connect(const char* ipv4, uint16_t port, uint32_t timeout_ms, OsError* error) {
    set_error(error, 0);
    sockaddr_in addr{};
    if (!make_address(ipv4, port, &addr)) {
        set_error(error, EINVAL);
        return kNoSocket;
    }
    // Non-blocking from the start, so that connect returns at once and timeout_ms, not the
    // kernel's own retry limit, bounds the handshake.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error) *error = OsError::no_socket;
        return kNoSocket;
    }
    int err = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        err = errno;
        // A connect cut short by a signal carries on in the background, so EINTR is waited for
        // like EINPROGRESS; the call is not repeated.
        if (err == EINPROGRESS || err == EINTR) {
            const int r = poll_one(fd, POLLOUT, timeout_ms);
            if (r == 0) {
                err = ETIMEDOUT;
            } else if (r < 0) {
                err = errno;
            } else {
                // Writable also means "failed": the handshake's outcome is in SO_ERROR.
                socklen_t len = sizeof err;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            }
        }
    }
    // The socket goes back to blocking mode because socket_send and socket_recv treat EAGAIN as an
    // expired time-out.
    if (err == 0 && !set_blocking(fd, true)) err = errno;
    if (err != 0) {
        ::close(fd);
        set_error(error, err);
        return kNoSocket;
    }
    set_nodelay(fd);
    return fd;
}

// Zero leaves that direction's setting as it is. Both options are tried even if the first fails,
// and the result is true only if each requested one was set.
bool set_socket_timeouts(SocketHandle s, uint32_t send_ms, uint32_t recv_ms) {
    if (s < 0) return false;
    bool ok = true;
    if (send_ms != 0) {
        const timeval tv = to_timeval(send_ms);
        ok = setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 && ok;
    }
    if (recv_ms != 0) {
        const timeval tv = to_timeval(recv_ms);
        ok = setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 && ok;
    }
    return ok;
}

// Sends all n bytes or returns -1; after a failure the caller cannot tell how many bytes went out.
// An expired SO_SNDTIMEO shows up as EAGAIN and also ends in -1. The INT32_MAX limit keeps the
// result representable.
int32_t socket_send(SocketHandle s, const void* data, size_t n) {
    if (s < 0 || (data == nullptr && n > 0) || n > static_cast<size_t>(INT32_MAX)) return -1;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error; without it
        // SIGPIPE would by default end the process.
        const ssize_t w = ::send(s, p + sent, n - sent, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        sent += static_cast<size_t>(w);
    }
    return static_cast<int32_t>(n);
}

// Like socket_send, but ms covers the whole transfer, not each send. MSG_DONTWAIT keeps send from
// blocking even on a blocking socket, so the waiting happens in poll_one alone. Time is checked
// only when the send buffer is full, so data that fits goes out even with ms at 0.
int32_t socket_send_within(SocketHandle s, const void* data, size_t n, uint32_t ms) {
    if (s < 0 || (data == nullptr && n > 0) || n > static_cast<size_t>(INT32_MAX)) return -1;
    const auto* p = static_cast<const uint8_t*>(data);
    const uint32_t start = tick_count();
    size_t sent = 0;
    while (sent < n) {
        const ssize_t w = ::send(s, p + sent, n - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w >= 0) {
            sent += static_cast<size_t>(w);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        const int budget = detail::poll_budget(start, ms);
        short revents = 0;
        if (budget == 0 || poll_one(s, POLLOUT, static_cast<uint32_t>(budget), &revents) <= 0 ||
            (revents & (POLLERR | POLLHUP)))
            return -1;
    }
    return static_cast<int32_t>(n);
}

// Returns the bytes read, 0 when a TCP peer has finished sending, -2 when no data came before the
// receive time-out, and -1 for other errors. A zero cap is refused because its result would look
// like the peer's close.
int32_t socket_recv(SocketHandle s, void* buf, size_t cap) {
    if (s < 0 || buf == nullptr || cap == 0) return -1;
    if (cap > static_cast<size_t>(INT32_MAX)) cap = static_cast<size_t>(INT32_MAX);
    for (;;) {
        const ssize_t r = ::recv(s, buf, cap, 0);
        if (r >= 0) return static_cast<int32_t>(r);
        if (errno == EINTR) continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : -1;
    }
}

// Returns 1, 0 on time-out or -1. An error or hang-up also counts as readable, and the next
// socket_recv tells which it is.
int32_t socket_wait_readable(SocketHandle s, uint32_t ms) {
    if (s < 0) return -1;
    const int r = poll_one(s, POLLIN, ms);
    return r > 0 ? 1 : r;
}

// Ends both directions but keeps the descriptor, so its number cannot pass to another socket while
// other threads still use it.
void socket_shutdown(SocketHandle s) {
    if (s >= 0) ::shutdown(s, SHUT_RDWR);
}

void socket_close(SocketHandle& s) {
    if (s < 0) return;
    {
        // The entry goes before the descriptor is closed. Afterwards another thread could already
        // have been given the same number, and the erase would hit its identifier.
        std::lock_guard lock(g_ping_mutex);
        g_ping_ids.erase(s);
    }
    ::close(s);
    s = kNoSocket;
}

SocketHandle tcp_listen(const char* ipv4, uint16_t port, int backlog, OsError* error) {
    set_error(error, 0);
    sockaddr_in addr{};
    if (!make_address(ipv4 ? ipv4 : "0.0.0.0", port, &addr)) {
        set_error(error, EINVAL);
        return kNoSocket;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        set_error(error, errno);
        return kNoSocket;
    }
    // Lets a restarted server bind its port while old connections are still in TIME_WAIT.
    const int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        // errno is read before close, which could overwrite it.
        set_error(error, errno);
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

// Returns how many items are ready, 0 on time-out or -1. The ready flags are cleared before
// polling, so they are all false after a time-out. An error, a hang-up or a closed descriptor
// marks its item ready, so the owner finds out on its next call.
int32_t socket_wait_any(SocketWaitItem* items, size_t n, uint32_t ms) {
    if (items == nullptr || n == 0 || n > 64) return -1;
    pollfd fds[64];
    for (size_t i = 0; i < n; ++i) {
        fds[i] = pollfd{static_cast<int>(items[i].handle), POLLIN, 0};  // a negative descriptor is ignored by poll
        items[i].ready = false;
    }
    const uint32_t start = tick_count();
    int r;
    do {
        r = ::poll(fds, static_cast<nfds_t>(n), detail::poll_budget(start, ms));
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return r;
    int32_t ready = 0;
    for (size_t i = 0; i < n; ++i) {
        items[i].ready = fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        ready += items[i].ready ? 1 : 0;
    }
    return ready;
}

// The eventfd holds a counter and is readable while that is above zero, which lets poll wait on
// it. If creation fails the handle stays negative, and signal and drain do nothing.
WakeSignal::WakeSignal() { handle_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

WakeSignal::~WakeSignal() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

void WakeSignal::signal() {
    if (handle_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(static_cast<int>(handle_), &one, sizeof one);
    }
}

// One read returns the whole counter and resets it: three signals before a drain give a single
// wake-up. With nothing pending the non-blocking read fails at once.
void WakeSignal::drain() {
    if (handle_ >= 0) {
        uint64_t count;
        [[maybe_unused]] const ssize_t r = ::read(static_cast<int>(handle_), &count, sizeof count);
    }
}

// Gives the port the kernel chose after a tcp_listen with port 0; 0 means failure.
uint16_t socket_local_port(SocketHandle s) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (s < 0 || getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) return 0;
    return ntohs(addr.sin_port);
}

SocketHandle tcp_accept(SocketHandle listener, uint32_t timeout_ms, std::string* peer_ip) {
    if (listener < 0) return kNoSocket;
    short revents = 0;
    if (poll_one(listener, POLLIN, timeout_ms, &revents) <= 0 || !(revents & POLLIN)) return kNoSocket;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int fd;
    do {
        // Non-blocking while accepting: a client that vanished after the poll must not hang us.
        fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoSocket;
    if (!set_blocking(fd, true)) {
        ::close(fd);
        return kNoSocket;
    }
    set_nodelay(fd);
    if (peer_ip) *peer_ip = address_text(addr.sin_addr);
    return fd;
}

SocketHandle icmp_open() {
    int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        // A raw socket sees every ICMP message of the host; keep the echo replies only.
        icmp_filter filter{};
        // A set bit blocks that ICMP type. Echo reply is type 0, so the mask is 0xFFFFFFFE and
        // only type 0 passes.
        filter.data = ~(1u << ICMP_ECHOREPLY);
        if (setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter) != 0) {
            ::close(fd);
            return kNoSocket;
        }
    } else {
        // Raw sockets need a privilege; a ping socket works without it where the system's settings
        // allow the user's group.
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0) return kNoSocket;
    }
    std::lock_guard lock(g_ping_mutex);
    g_ping_ids.erase(fd);
    return fd;
}

bool icmp_send_to(SocketHandle s, const char* ipv4, const void* data, size_t n) {
    sockaddr_in addr{};
    // Eight bytes is the ICMP echo header, whose bytes 4 and 5 hold the identifier read below.
    if (s < 0 || data == nullptr || n < 8 || !make_address(ipv4, 0, &addr)) return false;
    if (is_datagram_socket(s)) {
        const auto* p = static_cast<const uint8_t*>(data);
        std::lock_guard lock(g_ping_mutex);
        // Stored before sending, so that a fast reply already finds it. Bytes 0x12 0x34 become
        // 0x3412, and icmp_recv writes them back in the same order. A later send replaces the
        // value, so one identifier per socket is remembered.
        g_ping_ids[s] = static_cast<uint16_t>(p[4] | p[5] << 8);  // as the caller laid it out
    }
    for (;;) {
        const ssize_t w = ::sendto(s, data, n, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        if (w < 0 && errno == EINTR) continue;
        return w == static_cast<ssize_t>(n);
    }
}

int32_t icmp_recv(SocketHandle s, void* buf, size_t cap, uint32_t timeout_ms, std::string* from_ip) {
    constexpr size_t kIpHeader = 20;
    if (s < 0 || buf == nullptr || cap == 0) return -1;
    if (cap > static_cast<size_t>(INT32_MAX)) cap = static_cast<size_t>(INT32_MAX);
    const int ready = poll_one(s, POLLIN, timeout_ms);
    if (ready <= 0) return ready;
    // A ping socket hands over the ICMP message alone: it goes behind room for the IPv4
    // header that a raw socket would deliver.
    const bool datagram = is_datagram_socket(s);
    auto* out = static_cast<uint8_t*>(buf);
    uint8_t small[kIpHeader + 16];
    // With cap below 36, the message goes through the local buffer, so that subtracting the
    // 20-byte header cannot wrap and the 8-byte echo header fits. For cap 30, up to 16 bytes are
    // received behind the header and at most 30 of the 36 are copied out.
    uint8_t* frame = (datagram && cap < sizeof small) ? small : out;
    const size_t frame_cap = (frame == small) ? sizeof small : cap;
    const size_t offset = datagram ? kIpHeader : 0;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t r;
    do {
        r = ::recvfrom(s, frame + offset, frame_cap - offset, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    } while (r < 0 && errno == EINTR);
    // The message poll announced may be gone by now, for example taken by another thread; that is
    // reported as a time-out.
    if (r < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    if (from_ip) *from_ip = address_text(from.sin_addr);
    size_t total = static_cast<size_t>(r) + offset;
    if (datagram) {
        std::memset(frame, 0, kIpHeader);
        // Version 4 with a header of five 32-bit words, 20 bytes. The total length follows high
        // byte first: a 40-byte reply gives 60, stored as 0x00 0x3C. The TTL of 64 is filled in,
        // not taken from the received packet, and the header checksum stays zero.
        frame[0] = 0x45;
        frame[2] = static_cast<uint8_t>(total >> 8);
        frame[3] = static_cast<uint8_t>(total);
        frame[8] = 64;
        frame[9] = IPPROTO_ICMP;
        std::memcpy(frame + 12, &from.sin_addr.s_addr, 4);
        uint8_t* icmp = frame + kIpHeader;
        const size_t icmp_len = static_cast<size_t>(r);
        if (icmp_len >= 8) {
            std::lock_guard lock(g_ping_mutex);
            const auto it = g_ping_ids.find(s);
            if (it != g_ping_ids.end()) {
                icmp[4] = static_cast<uint8_t>(it->second);
                icmp[5] = static_cast<uint8_t>(it->second >> 8);
                // The new identifier invalidates the old checksum. Its field must be zero while
                // the sum is taken, or the old value would be counted in.
                icmp[2] = icmp[3] = 0;
                const uint16_t sum = internet_checksum(icmp, icmp_len);
                icmp[2] = static_cast<uint8_t>(sum >> 8);
                icmp[3] = static_cast<uint8_t>(sum);
            }
        }
        if (frame == small) {
            total = total < cap ? total : cap;
            std::memcpy(out, small, total);
        }
    }
    return static_cast<int32_t>(total);
}

}  // namespace mh::platform
