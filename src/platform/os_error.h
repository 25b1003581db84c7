// Why a call of the platform layer failed, in the same terms on every system. The layer maps
// the system's own error codes onto these; nothing above it sees an errno or Winsock number.
#pragma once

#include <cstdint>

namespace mh::platform {

enum class OsError : uint8_t {
    none = 0,
    refused,        // the peer refused the connection
    timed_out,      // no answer within the time allowed
    bad_address,    // an address (or argument) the system cannot use
    in_use,         // the local address and port are taken
    access_denied,  // not permitted for this user
    no_device,      // no such file, device or port
    busy,           // held by another user
    not_terminal,   // the device is no serial line
    no_socket,      // the system would not create a socket (out of descriptors, buffers or memory)
    other,
};

}  // namespace mh::platform
