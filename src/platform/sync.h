// Synchronisation objects with the semantics the library was designed around: waits return
// 0 when signalled and 258 on time-out, events are auto- or manual-reset, semaphores have a
// count and a maximum, critical sections are recursive, and threads stop cooperatively.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace mh::platform {

inline constexpr uint32_t kWaitSignalled = 0;
inline constexpr uint32_t kWaitTimeout = 258;
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;
// A wait that could not be done (object not open, system error); the same value as kInfinite,
// as on the system the library was designed for.
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

class Event {
public:
    explicit Event(bool manual_reset = false, bool initially_set = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // 0 when signalled (an auto-reset event is consumed), 258 after `ms` (kInfinite waits forever).
    uint32_t wait(uint32_t ms);
    bool is_set() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool manual_reset_;
    bool signalled_;
};

class Semaphore {
public:
    Semaphore(int32_t initial, int32_t maximum);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    uint32_t wait(uint32_t ms);
    // False (and no change) when the release would pass the maximum.
    bool release(int32_t count = 1, int32_t* previous = nullptr);
    int32_t count() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int32_t count_;
    int32_t maximum_;
};

// One round of a busy wait: tells the processor the thread is spinning, so a sibling hardware
// thread gets the core's resources and the loop does not flood the memory bus.
void spin_pause();
// Gives the processor to another runnable thread, if any, and returns.
void yield_processor();

// Recursive lock for one process; owner thread may enter it again.
class CriticalSection {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// Scoped entry of any lockable with lock()/unlock().
template <class Lockable>
class Guard {
public:
    explicit Guard(Lockable& l) : lock_(l) { lock_.lock(); }
    ~Guard() { lock_.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Lockable& lock_;
};

// A library thread. The body receives the thread and polls stop_requested() or sleeps through
// sleep_for(), which a stop request interrupts. Nothing is ever killed: join() waits.
class Thread {
public:
    using Body = std::function<void(Thread&)>;

    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool start(Body body);
    void request_stop();
    bool stop_requested() const { return stop_.load(std::memory_order_acquire); }
    // Sleeps up to ms; returns false when a stop request ended the sleep.
    bool sleep_for(uint32_t ms);
    // Waits up to ms for the body to return; true when the thread has ended and was joined.
    bool join(uint32_t ms = kInfinite);
    bool running() const { return thread_.joinable(); }
    // True when called from this thread's own body (a thread never joins itself).
    bool is_current() const { return thread_.joinable() && thread_.get_id() == std::this_thread::get_id(); }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    Event wake_{true, false};
    Event finished_{true, false};
};

}  // namespace mh::platform
