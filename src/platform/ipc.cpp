#include "platform/ipc.h"

#include <cstdint>
#include <cstdlib>

#include "platform/sync.h"

namespace mh::platform {

std::string detail::clean_name(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '/' || c == '\\') c = '_';
    return out;
}

std::string detail::ipc_prefix() {
    const char* p = std::getenv("MOTIONHOST_IPC_PREFIX");
    return clean_name(p ? std::string_view(p) : std::string_view());
}

std::string_view detail::take_namespace(std::string_view& system_name) {
    for (const std::string_view ns : {std::string_view("Global\\"), std::string_view("Local\\")})
        if (system_name.substr(0, ns.size()) == ns) {
            system_name.remove_prefix(ns.size());
            return ns;
        }
    return {};
}

bool detail::NamedSegment::open(std::string_view system_name, const char* kind, size_t size,
                                const std::function<bool(void*)>& init, bool (*ready)(const void*), bool* created) {
    close();
    if (created) *created = false;
    const std::string name = named_object_name(system_name, kind);
    if (name.empty() || size == 0 || size > static_cast<size_t>(INT64_MAX)) return false;
    return open_named(name, size, init, ready, created);
}

void detail::NamedSegment::hold(intptr_t handle) {
    close();
    handle_ = handle;
}

// The mutex's bookkeeping per handle, the same on every system: which thread of this process
// holds it through this handle, and how often.

uint32_t NamedMutex::lock(uint32_t ms) {
    if (!segment_.is_open()) return kWaitFailed;
    const uint32_t r = lock_object(ms);
    if (r != kWaitSignalled) return r;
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
    if (!segment_.is_open() || owner_tid_.load(std::memory_order_relaxed) != detail::current_thread_id()) return false;
    if (--depth_ == 0) owner_tid_.store(0, std::memory_order_relaxed);
    return unlock_object();
}

void NamedMutex::close() {
    if (!segment_.is_open()) return;
    const int32_t owner = owner_tid_.load(std::memory_order_relaxed);
    const int32_t me = detail::current_thread_id();
    // A thread of this process that ended holding it left it to us; one still holding it keeps
    // the object open (on Linux its robust list points into the mapping, unmapping would leave
    // that list dangling).
    if (owner != 0 && owner != me && lock(0) != kWaitSignalled) return;
    if (owner_tid_.load(std::memory_order_relaxed) == me)
        while (depth_ > 0) unlock();
    segment_.close();
}

}  // namespace mh::platform
