#include "platform/ipc.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/clock.h"
#include "platform/sync.h"
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace mh::platform {

namespace {

constexpr size_t kMaxNameLength = 200;
constexpr uint32_t kOpenPatienceMs = 5000;  // another opener making the object ready
constexpr mode_t kObjectMode = 0660;

// Layouts in the shared segments. `ready` is written last by the initialiser.
constexpr uint32_t kMutexMagic = 0x4D484D58;  // "MHMX"
constexpr uint32_t kSemMagic = 0x4D485345;    // "MHSE"

struct SharedMutex {
    uint32_t magic;
    std::atomic<uint32_t> ready;
    pthread_mutex_t mutex;
};

struct SharedSemaphore {
    uint32_t magic;
    std::atomic<uint32_t> ready;
    int32_t maximum;
    int32_t initial;
    pthread_mutex_t post_lock;  // makes "count below maximum, then post" one step
    sem_t sem;
};

static_assert(std::atomic<uint32_t>::is_always_lock_free);

// Robust process-shared mutex, optionally recursive.
bool init_robust_mutex(pthread_mutex_t* m, bool recursive) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutexattr_settype(&attr, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL) == 0 &&
              pthread_mutex_init(m, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

timespec deadline_after(uint32_t ms) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += static_cast<time_t>(ms / 1000u);
    until.tv_nsec += static_cast<long>(ms % 1000u) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    return until;
}

// Locks a robust mutex; an owner that died leaves it to us in a consistent state. A free
// mutex is one compare-and-swap on the shared word (the kernel is asked only to wait and to
// wake, and to hand over the mutex of a thread that died); the clock is read only when it is
// held.
int lock_robust(pthread_mutex_t* m, uint32_t ms) {
    int r = pthread_mutex_trylock(m);
    if (r == EBUSY) {
        if (ms == kInfinite) {
            r = pthread_mutex_lock(m);
        } else {
#if defined(__SANITIZE_THREAD__)
            // ThreadSanitizer does not see pthread_mutex_clocklock (it would take the unlock for a
            // wrong thread's, miss the order the lock makes and not know an owner died): under it
            // the timed lock polls pthread_mutex_trylock, which it sees, owner death included.
            const uint32_t started = tick_count();
            while ((r = pthread_mutex_trylock(m)) == EBUSY) {
                if (tick_count() - started >= ms) {
                    r = ETIMEDOUT;
                    break;
                }
                sleep_ms(1);
            }
#else
            const timespec until = deadline_after(ms);
            r = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &until);
#endif
        }
    }
    if (r == EOWNERDEAD) r = pthread_mutex_consistent(m);
    return r;
}

bool set_lock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

// gettid() is a system call every time; the id is kept per thread. A child made by fork() runs
// as a new thread, so it forgets the id its parent's thread had.
namespace {
thread_local int32_t t_threadId = 0;
void forget_thread_id_in_child() { t_threadId = 0; }
[[maybe_unused]] const int g_forkHook = pthread_atfork(nullptr, nullptr, forget_thread_id_in_child);
}  // namespace

int32_t detail::current_thread_id() {
    if (t_threadId == 0) t_threadId = static_cast<int32_t>(gettid());
    return t_threadId;
}

std::string named_object_name(std::string_view system_name, const char* kind) {
    detail::take_namespace(system_name);
    if (system_name.empty() || system_name.find('\0') != std::string_view::npos) return {};
    std::string name = "/" + detail::ipc_prefix() + detail::clean_name(system_name) + "." + kind;
    if (name.size() > kMaxNameLength) return {};
    return name;
}

size_t remove_named_objects_with_prefix() {
    const std::string prefix = detail::ipc_prefix();
    if (prefix.empty()) return 0;
    size_t removed = 0;
    DIR* dir = opendir("/dev/shm");
    if (!dir) return 0;
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0 &&
            shm_unlink(("/" + std::string(e->d_name)).c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

namespace detail {

bool NamedSegment::open_named(const std::string& name, size_t size, const std::function<bool(void*)>& init,
                              bool (*ready)(const void*), bool* created) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, kObjectMode);
    if (fd >= 0) {
        fchmod(fd, kObjectMode);  // whatever the umask took away
    } else if (errno == EEXIST) {
        fd = shm_open(name.c_str(), O_RDWR, 0);
    }
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWOTH)) {
        ::close(fd);
        return false;
    }

    // Users hold a read lock on byte 0 while they have the object open. Whoever gets the
    // write lock is alone with it and makes it fresh, then turns the lock into a read lock
    // (one atomic step) so that nobody sees it half made.
    const uint32_t start = tick_count();
    for (;;) {
        if (set_lock(fd, F_WRLCK)) {
            void* base = MAP_FAILED;
            bool ok = ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
            if (ok) base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ok = ok && base != MAP_FAILED && (init == nullptr || init(base));
            ok = ok && set_lock(fd, F_RDLCK);
            if (!ok) {
                if (base != MAP_FAILED) munmap(base, size);
                ::close(fd);
                return false;
            }
            handle_ = fd;
            base_ = base;
            size_ = size;
            if (created) *created = true;
            return true;
        }
        if (set_lock(fd, F_RDLCK)) {
            if (fstat(fd, &st) != 0) {
                ::close(fd);
                return false;
            }
            const size_t have = static_cast<size_t>(st.st_size);
            if (have != 0 && have < size) {
                ::close(fd);  // an object of another size or kind
                return false;
            }
            if (have >= size) {
                void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                if (base == MAP_FAILED) {
                    ::close(fd);
                    return false;
                }
                if (ready == nullptr || ready(base)) {
                    handle_ = fd;
                    base_ = base;
                    size_ = size;
                    return true;
                }
                munmap(base, size);
            }
            // Its maker died half way: step back so one of us can make it again.
            set_lock(fd, F_UNLCK);
        }
        if (ticks_since(start) > kOpenPatienceMs) {
            ::close(fd);
            return false;
        }
        sleep_ms(1);
    }
}

void NamedSegment::close() {
    if (base_) munmap(base_, size_);
    if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));  // drops this handle's read lock
    base_ = nullptr;
    size_ = 0;
    handle_ = kNoHandle;
}

}  // namespace detail

// ---- semaphore -------------------------------------------------------------------------

namespace {

bool init_semaphore(void* base, int32_t initial, int32_t maximum) {
    auto* s = new (base) SharedSemaphore{};
    s->magic = kSemMagic;
    s->maximum = maximum;
    s->initial = initial;
    if (!init_robust_mutex(&s->post_lock, false) || sem_init(&s->sem, 1, static_cast<unsigned>(initial)) != 0)
        return false;
    s->ready.store(1, std::memory_order_release);
    return true;
}

bool semaphore_ready(const void* base) {
    const auto* s = static_cast<const SharedSemaphore*>(base);
    return s->ready.load(std::memory_order_acquire) == 1 && s->magic == kSemMagic;
}

}  // namespace

bool NamedSemaphore::open_or_create(std::string_view name, int32_t initial, int32_t maximum, bool* created) {
    if (maximum < 1 || initial < 0 || initial > maximum) {
        close();
        if (created) *created = false;
        return false;
    }
    return segment_.open(
        name, "sem", sizeof(SharedSemaphore),
        [initial, maximum](void* base) { return init_semaphore(base, initial, maximum); }, semaphore_ready, created);
}

uint32_t NamedSemaphore::wait(uint32_t ms) {
    if (!segment_.is_open()) return kWaitFailed;
    sem_t* sem = &static_cast<SharedSemaphore*>(segment_.base())->sem;
    if (sem_trywait(sem) == 0) return kWaitSignalled;  // a free count costs no clock read
    int r;
    if (ms == kInfinite) {
        do {
            r = sem_wait(sem);
        } while (r != 0 && errno == EINTR);
    } else {
        const timespec until = deadline_after(ms);
        do {
            r = sem_clockwait(sem, CLOCK_MONOTONIC, &until);
        } while (r != 0 && errno == EINTR);
#if defined(__SANITIZE_THREAD__)
        // Not seen by ThreadSanitizer either: the wait takes what the post released, as sem_wait.
        if (r == 0) __tsan_acquire(sem);
#endif
    }
    if (r == 0) return kWaitSignalled;
    return errno == ETIMEDOUT ? kWaitTimeout : kWaitFailed;
}

bool NamedSemaphore::release(int32_t count, int32_t* previous) {
    if (!segment_.is_open() || count < 1) return false;
    auto* s = static_cast<SharedSemaphore*>(segment_.base());
    if (lock_robust(&s->post_lock, kInfinite) != 0) return false;
    // Waiters only lower the count meanwhile, so the check cannot let it pass the maximum.
    int value = 0;
    bool ok = sem_getvalue(&s->sem, &value) == 0 && value >= 0 && count <= s->maximum - value;
    if (ok) {
        if (previous) *previous = value;
        for (int32_t i = 0; i < count && ok; ++i) ok = sem_post(&s->sem) == 0;
    }
    pthread_mutex_unlock(&s->post_lock);
    return ok;
}

int32_t NamedSemaphore::count() const {
    if (!segment_.is_open()) return -1;
    int value = 0;
    if (sem_getvalue(&static_cast<SharedSemaphore*>(segment_.base())->sem, &value) != 0) return -1;
    return value;
}

// ---- mutex -----------------------------------------------------------------------------

namespace {

bool init_mutex(void* base) {
    auto* m = new (base) SharedMutex{};
    m->magic = kMutexMagic;
    if (!init_robust_mutex(&m->mutex, true)) return false;
    m->ready.store(1, std::memory_order_release);
    return true;
}

bool mutex_ready(const void* base) {
    const auto* m = static_cast<const SharedMutex*>(base);
    return m->ready.load(std::memory_order_acquire) == 1 && m->magic == kMutexMagic;
}

}  // namespace

bool NamedMutex::open_or_create(std::string_view name, bool* created) {
    close();
    if (segment_.is_open()) return false;  // still held by another thread of this process
    return segment_.open(name, "mutex", sizeof(SharedMutex), init_mutex, mutex_ready, created);
}

uint32_t NamedMutex::lock_object(uint32_t ms) {
    const int r = lock_robust(&static_cast<SharedMutex*>(segment_.base())->mutex, ms);
    if (r == ETIMEDOUT) return kWaitTimeout;
    return r == 0 ? kWaitSignalled : kWaitFailed;
}

bool NamedMutex::unlock_object() {
    return pthread_mutex_unlock(&static_cast<SharedMutex*>(segment_.base())->mutex) == 0;
}

// ---- shared memory ---------------------------------------------------------------------

bool SharedMemory::open_or_create(std::string_view name, size_t size, bool* created) {
    return segment_.open(name, "shm", size, nullptr, nullptr, created);
}

}  // namespace mh::platform
