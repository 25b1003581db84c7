/*
 * Builds timed waits and cooperative threads on standard mutexes and condition variables. Each
 * wait checks a flag or count under its object's mutex, so a signal sent before the wait began is
 * still seen. A thread body learns of a stop through an atomic flag and a manual-reset event, and
 * a second event, set when the body returns, gives join() its time limit.
 */
#include "platform/sync.h"

#include <chrono>

namespace mh::platform {

namespace {

// Waits on cv until pred holds or ms pass; kInfinite waits without limit.
template <class Pred>
bool wait_until(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms, Pred pred) {
    // Without this case 0xFFFFFFFF would be an ordinary limit of about 49.7 days.
    if (ms == kInfinite) {
        cv.wait(lock, pred);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

}  // namespace

Event::Event(bool manual_reset, bool initially_set) : manual_reset_(manual_reset), signalled_(initially_set) {}

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    // One signal of an auto-reset event can satisfy just one wait, so waking a single waiter is
    // enough.
    if (manual_reset_) cv_.notify_all();
    else cv_.notify_one();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

uint32_t Event::wait(uint32_t ms) {
    std::unique_lock lock(mutex_);
    if (!wait_until(cv_, lock, ms, [this] { return signalled_; })) return kWaitTimeout;
    if (!manual_reset_) signalled_ = false;
    return kWaitSignalled;
}

bool Event::is_set() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

Semaphore::Semaphore(int32_t initial, int32_t maximum) : count_(initial), maximum_(maximum) {}

uint32_t Semaphore::wait(uint32_t ms) {
    std::unique_lock lock(mutex_);
    if (!wait_until(cv_, lock, ms, [this] { return count_ > 0; })) return kWaitTimeout;
    --count_;
    return kWaitSignalled;
}

bool Semaphore::release(int32_t count, int32_t* previous) {
    {
        std::lock_guard lock(mutex_);
        // Comparing with the room left avoids an overflow in count_ + count: at 3 of 5, a release
        // of 3 exceeds the room of 2 and is refused.
        if (count <= 0 || count > maximum_ - count_) return false;
        if (previous) *previous = count_;
        count_ += count;
    }
    cv_.notify_all();
    return true;
}

int32_t Semaphore::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

Thread::~Thread() {
    if (thread_.joinable()) {
        request_stop();
        if (is_current()) thread_.detach();
        else thread_.join();
    }
}

bool Thread::start(Body body) {
    if (thread_.joinable()) return false;
    stop_.store(false, std::memory_order_release);
    // Both events stay set after an earlier run, so they are cleared before the new body can look
    // at them.
    wake_.reset();
    finished_.reset();
    thread_ = std::thread([this, body = std::move(body)] {
        body(*this);
        finished_.set();
    });
    return true;
}

void Thread::request_stop() {
    // The flag is stored before the event is set, so a sleeper that wakes finds the stop request.
    stop_.store(true, std::memory_order_release);
    wake_.set();
}

bool Thread::sleep_for(uint32_t ms) {
    if (stop_requested()) return false;
    wake_.wait(ms);
    return !stop_requested();
}

bool Thread::join(uint32_t ms) {
    if (!thread_.joinable()) return true;
    if (is_current()) return false;
    // std::thread has no timed join, so the time limit is spent here; after the event only the
    // thread's last steps remain to wait for.
    if (finished_.wait(ms) != kWaitSignalled) return false;
    thread_.join();
    return true;
}

void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

void yield_processor() { std::this_thread::yield(); }

}  // namespace mh::platform
