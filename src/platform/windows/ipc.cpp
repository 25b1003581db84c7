#include "platform/ipc.h"

#include <windows.h>

#include "platform/clock.h"
#include "platform/sync.h"

namespace mh::platform {

namespace {

constexpr size_t kMaxNameLength = MAX_PATH;
constexpr uint32_t kOpenPatienceMs = 5000;  // another opener making the object ready

// Every user may open the objects: a security descriptor whose DACL is null.
class OpenToEveryone {
public:
    OpenToEveryone() {
        ok_ = InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor_, TRUE, nullptr, FALSE);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    OpenToEveryone(const OpenToEveryone&) = delete;
    OpenToEveryone& operator=(const OpenToEveryone&) = delete;
    SECURITY_ATTRIBUTES* get() { return ok_ ? &attributes_ : nullptr; }

private:
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ok_ = false;
};

HANDLE handle_of(const detail::NamedSegment& object) { return reinterpret_cast<HANDLE>(object.handle()); }

intptr_t opaque(HANDLE h) { return reinterpret_cast<intptr_t>(h); }

// The created flag of a Create... call that returned h.
bool made_fresh(HANDLE h) { return h != nullptr && GetLastError() != ERROR_ALREADY_EXISTS; }

uint32_t wait_result(DWORD r) {
    switch (r) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:  // the previous owner ended holding it: now ours
            return kWaitSignalled;
        case WAIT_TIMEOUT: return kWaitTimeout;
        default: return kWaitFailed;
    }
}

}  // namespace

int32_t detail::current_thread_id() { return static_cast<int32_t>(GetCurrentThreadId()); }

std::string named_object_name(std::string_view system_name, const char* kind) {
    static_cast<void>(kind);  // every kind shares the one namespace
    const std::string_view space = detail::take_namespace(system_name);
    if (system_name.empty() || system_name.find('\0') != std::string_view::npos) return {};
    std::string name = std::string(space) + detail::ipc_prefix() + detail::clean_name(system_name);
    if (name.size() >= kMaxNameLength) return {};
    return name;
}

size_t remove_named_objects_with_prefix() { return 0; }

namespace detail {

bool NamedSegment::open_named(const std::string& name, size_t size, const std::function<bool(void*)>& init,
                              bool (*ready)(const void*), bool* created) {
    OpenToEveryone everyone;
    const uint64_t size64 = size;
    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, everyone.get(), PAGE_READWRITE,
                                        static_cast<DWORD>(size64 >> 32), static_cast<DWORD>(size64), name.c_str());
    const bool fresh = made_fresh(section);
    if (section == nullptr) return false;
    // A view larger than an existing section fails: an object of another size is refused.
    void* base = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
    bool ok = base != nullptr;
    if (ok && fresh) {
        ok = init == nullptr || init(base);
    } else if (ok && ready != nullptr) {
        // The maker fills it in after creating it: give it time.
        const uint32_t start = tick_count();
        while (!ready(base) && ticks_since(start) <= kOpenPatienceMs) sleep_ms(1);
        ok = ready(base);
    }
    if (!ok) {
        if (base) UnmapViewOfFile(base);
        CloseHandle(section);
        return false;
    }
    handle_ = opaque(section);
    base_ = base;
    size_ = size;
    if (created) *created = fresh;
    return true;
}

void NamedSegment::close() {
    if (base_) UnmapViewOfFile(base_);
    if (handle_ != kNoHandle) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    base_ = nullptr;
    size_ = 0;
    handle_ = kNoHandle;
}

}  // namespace detail

// ---- semaphore -------------------------------------------------------------------------

namespace {

// Opens or makes the kernel object through `create` (a Create... call, given the security
// attributes and the name) and hands it to `object`.
template <class Create>
bool open_kernel_object(detail::NamedSegment& object, std::string_view name, const char* kind, bool* created,
                        Create create) {
    const std::string system_name = named_object_name(name, kind);
    if (system_name.empty()) return false;
    OpenToEveryone everyone;
    HANDLE h = create(everyone.get(), system_name.c_str());
    const bool fresh = made_fresh(h);
    if (h == nullptr) return false;  // also a name that another kind of object holds
    object.hold(opaque(h));
    if (created) *created = fresh;
    return true;
}

}  // namespace

bool NamedSemaphore::open_or_create(std::string_view name, int32_t initial, int32_t maximum, bool* created) {
    close();
    if (created) *created = false;
    if (maximum < 1 || initial < 0 || initial > maximum) return false;
    return open_kernel_object(segment_, name, "sem", created, [&](SECURITY_ATTRIBUTES* sa, const char* system_name) {
        return CreateSemaphoreA(sa, initial, maximum, system_name);
    });
}

uint32_t NamedSemaphore::wait(uint32_t ms) {
    if (!segment_.is_open()) return kWaitFailed;
    return wait_result(WaitForSingleObject(handle_of(segment_), ms));
}

bool NamedSemaphore::release(int32_t count, int32_t* previous) {
    if (!segment_.is_open() || count < 1) return false;
    // The system refuses a release past the maximum and changes nothing.
    LONG before = 0;
    if (!ReleaseSemaphore(handle_of(segment_), count, &before)) return false;
    if (previous) *previous = before;
    return true;
}

namespace {

// The count is read with the native query of ntdll (its basic information: current count,
// then maximum); Win32 itself offers none. Taking and giving back a count instead would let
// a waiter of another process time out meanwhile.
struct SemaphoreBasicInformation {
    LONG current;
    LONG maximum;
};
using QuerySemaphore = LONG(WINAPI*)(HANDLE, int32_t, void*, ULONG, ULONG*);

QuerySemaphore query_semaphore() {
    static const QuerySemaphore query = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        FARPROC proc = ntdll ? GetProcAddress(ntdll, "NtQuerySemaphore") : nullptr;
        return reinterpret_cast<QuerySemaphore>(reinterpret_cast<void (*)()>(proc));
    }();
    return query;
}

}  // namespace

int32_t NamedSemaphore::count() const {
    const QuerySemaphore query = query_semaphore();
    if (!segment_.is_open() || query == nullptr) return -1;
    SemaphoreBasicInformation info{};
    ULONG length = 0;
    if (query(handle_of(segment_), 0, &info, sizeof info, &length) != 0) return -1;
    return info.current;
}

// ---- mutex -----------------------------------------------------------------------------

bool NamedMutex::open_or_create(std::string_view name, bool* created) {
    close();
    if (created) *created = false;
    if (segment_.is_open()) return false;  // still held by another thread of this process
    return open_kernel_object(segment_, name, "mutex", created, [](SECURITY_ATTRIBUTES* sa, const char* system_name) {
        return CreateMutexA(sa, FALSE, system_name);
    });
}

uint32_t NamedMutex::lock_object(uint32_t ms) { return wait_result(WaitForSingleObject(handle_of(segment_), ms)); }

bool NamedMutex::unlock_object() { return ReleaseMutex(handle_of(segment_)) != 0; }

// ---- shared memory ---------------------------------------------------------------------

bool SharedMemory::open_or_create(std::string_view name, size_t size, bool* created) {
    return segment_.open(name, "shm", size, nullptr, nullptr, created);
}

}  // namespace mh::platform
