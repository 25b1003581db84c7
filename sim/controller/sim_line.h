// The byte streams the controller simulator serves: a TCP connection, or the simulator's end of
// a serial line (a pseudo terminal, where the system has them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net.h"
#include "platform/sync.h"

namespace mh::sim::detail {

class SimLine {
public:
    virtual ~SimLine() = default;
    // Waits up to ms (kInfinite: no limit) for input or for `wake`: kWoken once wake was
    // signalled (whatever else is ready), 1 when a read would not block, 0 after ms, -1 on an
    // error.
    static constexpr int32_t kWoken = 2;
    virtual int32_t wait(const platform::WakeSignal& wake, uint32_t ms) = 0;
    // One read of at most cap bytes: the count, 0 when the peer closed, -1 on an error, -2 when
    // nothing was there after all (wait again).
    virtual int32_t read(uint8_t* buf, size_t cap) = 0;
    // Writes all n bytes; false when the line failed.
    virtual bool write(const uint8_t* data, size_t n) = 0;
    // Ends a TCP connection now (the peer sees it closed; the line stays valid until close).
    virtual void shutdown() {}
    virtual void close() = 0;
};

// A connected TCP socket, owned by the line from here on.
std::unique_ptr<SimLine> tcp_line(platform::SocketHandle socket);

// Opens a pseudo terminal in raw mode: the line serves its master side and *device gets the
// path of the other side, for the host to open as its serial port. The line keeps a handle of
// its own on the device side until it is closed, so the master never sees a hang-up while the
// host closes and reopens its port. Null where the system has no pseudo terminals.
std::unique_ptr<SimLine> open_pty_line(std::string* device);

}  // namespace mh::sim::detail
