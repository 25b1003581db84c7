// TCP/IP sockets with the behaviour the link relies on: a connect that gives up after a
// time-out (a refused connect is a failure, not a success), send and receive time-outs, sends
// that never raise SIGPIPE, a listener for the host-side server, and raw ICMP for ping.
// Addresses are dotted IPv4 text. Failures are reported as OsError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os_error.h"

namespace mh::platform {

// The system's socket as a number wide enough for every system (a descriptor or a Winsock
// SOCKET); kNoSocket is no socket on both.
using SocketHandle = intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Dotted-quad IPv4 text ("192.168.0.11") to a host-order address (0xC0A8000B). Strict: four
// decimal parts; false for anything else.
bool parse_ipv4(const char* text, uint32_t* out);

// Connects a TCP client, waiting at most timeout_ms for the handshake. Returns a blocking,
// connected socket (TCP_NODELAY set), or kNoSocket with *error = no_socket (no socket could be
// created, the sockets library not started included), refused, timed_out, bad_address, ...
SocketHandle tcp_connect(const char* ipv4, uint16_t port, uint32_t timeout_ms, OsError* error = nullptr);

// SO_SNDTIMEO / SO_RCVTIMEO in milliseconds; 0 leaves that one unchanged.
bool set_socket_timeouts(SocketHandle s, uint32_t send_ms, uint32_t recv_ms);

// Sends all n bytes (never raising SIGPIPE, retried until done). Returns n, or -1 on an error or a
// send time-out.
int32_t socket_send(SocketHandle s, const void* data, size_t n);

// Sends all n bytes within ms in total, however slowly the peer takes them:
// n, or -1 on an error or when the time is up (part of the bytes may then be sent).
int32_t socket_send_within(SocketHandle s, const void* data, size_t n, uint32_t ms);

// One receive of at most cap bytes: the count, 0 when the peer closed (or the socket was
// shut down), -1 on an error, -2 when the receive time-out passed.
int32_t socket_recv(SocketHandle s, void* buf, size_t cap);

// 1 when a receive would not block (data, peer closed or error), 0 after ms, -1 on error.
// kInfinite (0xFFFFFFFF) waits without limit.
int32_t socket_wait_readable(SocketHandle s, uint32_t ms);

// Shuts both directions down: a thread blocked in socket_recv, socket_wait_readable or
// tcp_accept on this socket returns. The handle stays valid until socket_close.
void socket_shutdown(SocketHandle s);
// Closes the socket and sets the handle to kNoSocket (nothing happens for kNoSocket).
void socket_close(SocketHandle& s);

// Listening TCP socket on ipv4:port (nullptr or "0.0.0.0" for every address, port 0 for any
// free port). A port whose old connections linger may be bound again; one that another socket
// listens on may not. On failure kNoSocket and *error = in_use, access_denied, bad_address, ...
SocketHandle tcp_listen(const char* ipv4, uint16_t port, int backlog, OsError* error = nullptr);
// Local port a socket is bound to (0 when unknown).
uint16_t socket_local_port(SocketHandle s);
// Waits up to timeout_ms for a client; returns its blocking socket (TCP_NODELAY set) and
// its address text, or kNoSocket on time-out, error or shutdown of the listener.
SocketHandle tcp_accept(SocketHandle listener, uint32_t timeout_ms, std::string* peer_ip);

// One descriptor of a multi-socket wait: set `handle`, read `ready` (readable, peer closed or
// an error on it) after socket_wait_any. A kNoSocket entry is skipped.
struct SocketWaitItem {
    SocketHandle handle = kNoSocket;
    bool ready = false;
};
// Waits up to ms (kInfinite: no limit) until one of the n descriptors is ready: the number
// ready, 0 after ms, -1 on error. At most 64 items.
int32_t socket_wait_any(SocketWaitItem* items, size_t n, uint32_t ms);

// A socket that becomes readable when signalled, to end a socket_wait_any from another
// thread. Signals do not queue beyond one drain.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    SocketHandle handle() const { return handle_; }
    void signal();
    void drain();

private:
    SocketHandle handle_ = kNoSocket;
};

// ICMP socket for echo (ping). A raw socket where the process may open one, else the
// unprivileged ping socket. Either way only echo replies are received, and a received
// datagram starts with its 20-byte IPv4 header as a raw socket delivers it.
SocketHandle icmp_open();
// Sends one ICMP message (header and data, checksum filled in by the caller).
bool icmp_send_to(SocketHandle s, const char* ipv4, const void* data, size_t n);
// Receives one datagram: its length, 0 after timeout_ms, -1 on error. *from_ip gets the
// sender's address text.
int32_t icmp_recv(SocketHandle s, void* buf, size_t cap, uint32_t timeout_ms, std::string* from_ip);

// The Internet checksum (RFC 1071) over n bytes, as an ICMP header carries it (high byte first).
uint16_t internet_checksum(const uint8_t* data, size_t n);

}  // namespace mh::platform
