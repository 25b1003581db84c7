#include "platform/ipc.h"

#include "platform/sync.h"

namespace mh::platform {

// The mutex's bookkeeping per handle, the same on every system: which thread of this process
// holds it through this handle, and how often.

uint32_t NamedMutex::lock(uint32_t ms) {
    if (!segment_.is_open())
        return kWaitFailed;
    const uint32_t r = lock_object(ms);
    if (r != kWaitSignalled)
        return r;
    const int32_t me = detail::current_thread_id();
    if (owner_tid_.load(std::memory_order_relaxed) == me) {
        ++depth_;
    } else {
        owner_tid_.store(me, std::memory_order_relaxed);
        depth_ = 1;
    }
    return kWaitSignalled;
}

bool NamedMutex::unlock() {
    if (!segment_.is_open() || owner_tid_.load(std::memory_order_relaxed) != detail::current_thread_id())
        return false;
    if (--depth_ == 0)
        owner_tid_.store(0, std::memory_order_relaxed);
    return unlock_object();
}

void NamedMutex::close() {
    if (!segment_.is_open())
        return;
    const int32_t owner = owner_tid_.load(std::memory_order_relaxed);
    const int32_t me = detail::current_thread_id();
    // A thread of this process that ended holding it left it to us; one still holding it keeps
    // the object open (on Linux its robust list points into the mapping, unmapping would leave
    // that list dangling).
    if (owner != 0 && owner != me && lock(0) != kWaitSignalled)
        return;
    if (owner_tid_.load(std::memory_order_relaxed) == me)
        while (depth_ > 0)
            unlock();
    segment_.close();
}

}  // namespace mh::platform
