// Named objects shared between processes: semaphore, mutex and shared memory, under the
// system's names.
//
// Linux: "Global\" (or "Local\") is dropped and $MOTIONHOST_IPC_PREFIX put in front, so
// parallel test processes stay apart. Objects are created with mode 0660; an existing object
// that is world-writable is refused.
// Windows: the kernel's own named objects under the names as the system writes them
// ("Global\..." stays in the global namespace), with $MOTIONHOST_IPC_PREFIX put after the
// namespace; every user may open them (a security descriptor with a null DACL).
//
// Lifetime follows the system's objects: an object lives as long as some process has it
// open. The first opener after that finds it fresh (created = true: initial count, unowned
// mutex, zero-filled memory), also when the previous users crashed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mh::platform {

namespace detail {

// One named object held open for the lifetime of the handle: the system's handle of it (opaque
// here: a descriptor on Linux, a kernel object handle on Windows) and, for an object made of
// memory, its mapping in this process.
class NamedSegment {
public:
    NamedSegment() = default;
    ~NamedSegment() { close(); }
    NamedSegment(const NamedSegment&) = delete;
    NamedSegment& operator=(const NamedSegment&) = delete;

    // Opens or creates the object and maps `size` bytes. When this handle is the only user,
    // the object is (re)made zero-filled and init(base) runs before anyone else can map it;
    // otherwise ready(base) must confirm an initialised object.
    bool open(std::string_view system_name, const char* kind, size_t size, const std::function<bool(void*)>& init,
              bool (*ready)(const void*), bool* created);
    // Takes over the system's handle of an object with no mapping of its own (on Windows the
    // semaphore and the mutex are kernel objects).
    void hold(intptr_t handle);
    void close();
    void* base() const { return base_; }
    size_t size() const { return size_; }
    intptr_t handle() const { return handle_; }
    bool is_open() const { return handle_ != kNoHandle; }

private:
    // The system's part of open(): the object under its host name, size checked.
    bool open_named(const std::string& name, size_t size, const std::function<bool(void*)>& init,
                    bool (*ready)(const void*), bool* created);

    static constexpr intptr_t kNoHandle = -1;
    intptr_t handle_ = kNoHandle;
    void* base_ = nullptr;
    size_t size_ = 0;
};

// The calling thread's id in the system (never 0).
int32_t current_thread_id();

// What host names are made of, on every system: the text of a name with '/' and '\' as '_';
// $MOTIONHOST_IPC_PREFIX so written; the namespace of a system name ("Global\", "Local\" or
// empty), taken off the name.
std::string clean_name(std::string_view text);
std::string ipc_prefix();
std::string_view take_namespace(std::string_view& system_name);

}  // namespace detail

// Host name of a named object; empty for a name that cannot be one (empty, too long).
// Linux: "/" + prefix + name without "Global\" + "." + kind.
// Windows: the namespace ("Global\", "Local\" or none) + prefix + name; one namespace holds
// every kind.
std::string named_object_name(std::string_view system_name, const char* kind);

// Removes this process's named objects (those whose names start with a non-empty
// $MOTIONHOST_IPC_PREFIX). For test clean-up; returns how many were removed. Windows objects
// vanish with their last handle: nothing is left to remove there (0).
size_t remove_named_objects_with_prefix();

class NamedSemaphore {
public:
    NamedSemaphore() = default;
    ~NamedSemaphore() { close(); }
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // CreateSemaphore: initial and maximum apply when the object is made fresh
    // (0 <= initial <= maximum, maximum >= 1, else false); an existing one keeps its state.
    bool open_or_create(std::string_view name, int32_t initial, int32_t maximum, bool* created = nullptr);
    // 0 when a count was taken, 258 after ms (kInfinite: no limit), kWaitFailed when not open.
    uint32_t wait(uint32_t ms);
    // ReleaseSemaphore: false (and no change) when the count would pass the maximum.
    bool release(int32_t count = 1, int32_t* previous = nullptr);
    int32_t count() const;  // current count, -1 when not open
    void close() { segment_.close(); }
    bool is_open() const { return segment_.is_open(); }

private:
    detail::NamedSegment segment_;
};

// A cross-process mutex with the system's semantics: recursive for its owner thread, and
// released when the holding thread or process ends (the next locker then acquires it).
class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex() { close(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool open_or_create(std::string_view name, bool* created = nullptr);
    // 0 acquired (also when the previous owner died holding it), 258 after ms (kInfinite: no
    // limit), kWaitFailed when not open or on an error.
    uint32_t lock(uint32_t ms);
    // False when the calling thread does not own it.
    bool unlock();
    // Releases what the calling thread still holds and closes. A handle still held by another
    // thread of this process stays mapped (its lock bookkeeping lives there) until exit.
    void close();
    bool is_open() const { return segment_.is_open(); }

private:
    // The system's lock and unlock of the object, without this handle's bookkeeping.
    uint32_t lock_object(uint32_t ms);
    bool unlock_object();

    detail::NamedSegment segment_;
    std::atomic<int32_t> owner_tid_{0};  // thread of this process that holds it, 0 when none
    uint32_t depth_ = 0;                 // touched by the owner thread only
};

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory() { close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Maps size bytes (>= 1) of the named memory, zero-filled when made fresh. Opening an
    // existing object smaller than size fails (on Windows: smaller than the whole pages it
    // spans, the system maps no less).
    bool open_or_create(std::string_view name, size_t size, bool* created = nullptr);
    void* data() const { return segment_.base(); }
    size_t size() const { return segment_.size(); }
    void close() { segment_.close(); }
    bool is_open() const { return segment_.is_open(); }

private:
    detail::NamedSegment segment_;
};

}  // namespace mh::platform
