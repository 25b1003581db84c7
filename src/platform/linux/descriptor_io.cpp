#include "platform/linux/descriptor_io.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/clock.h"
#include "platform/sync.h"

namespace mh::platform::detail {

int poll_budget(uint32_t start, uint32_t ms) {
    if (ms == kInfinite) return -1;
    const uint32_t spent = ticks_since(start);
    const uint32_t left = spent >= ms ? 0 : ms - spent;
    return left > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(left);
}

bool write_all(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

OsError os_error_of(int errno_value) {
    switch (errno_value) {
        case 0: return OsError::none;
        case ECONNREFUSED: return OsError::refused;
        case ETIMEDOUT: return OsError::timed_out;
        case EINVAL: return OsError::bad_address;
        case EADDRINUSE: return OsError::in_use;
        case EACCES:
        case EPERM: return OsError::access_denied;
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR: return OsError::no_device;
        case EBUSY: return OsError::busy;
        case ENOTTY: return OsError::not_terminal;
        default: return OsError::other;
    }
}

}  // namespace mh::platform::detail
