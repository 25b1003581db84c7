// What the stress tests share: how long they run, a watchdog that fails a call which does not
// return, and a per-slot ledger of what the calls that returned success wrote.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mh::test::stress {

// MOTIONHOST_STRESS_SECONDS sets the length of a run (bench/stress.sh runs them for minutes);
// a test run lasts two seconds.
inline std::chrono::milliseconds run_length() {
    const char* s = std::getenv("MOTIONHOST_STRESS_SECONDS");
    const int seconds = s != nullptr ? std::atoi(s) : 0;
    return std::chrono::milliseconds(seconds > 0 ? seconds * 1000 : 2000);
}

// A call that has not returned after this long hangs: the watchdog ends the process with the
// call's name, as a hung thread can be neither joined nor failed otherwise.
inline constexpr std::chrono::seconds kHang{60};

// Each worker marks the call it is in; the watchdog looks at the marks every 100 ms.
class Watchdog {
public:
    explicit Watchdog(size_t workers) : marks_(workers) {
        thread_ = std::thread([this] { watch(); });
    }
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Runs one call of worker `w` under watch and gives its result back.
    template <class Call>
    auto run(size_t w, const char* name, Call&& call) {
        marks_[w].name.store(name);
        marks_[w].since.store(now_ms());
        const int64_t started = marks_[w].since.load();
        auto result = call();
        marks_[w].since.store(0);
        const int64_t took = now_ms() - started;
        std::lock_guard lock(longest_mutex_);
        if (took > longest_ms_) {
            longest_ms_ = took;
            longest_name_ = name;
        }
        return result;
    }
    // The longest call so far, for the run's summary line.
    std::string longest() const {
        std::lock_guard lock(longest_mutex_);
        return std::string(longest_name_) + " " + std::to_string(longest_ms_) + " ms";
    }

private:
    struct Mark {
        std::atomic<const char*> name{""};
        std::atomic<int64_t> since{0};  // 0: in no call
    };
    static int64_t now_ms() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count() +
               1;
    }
    void watch() {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (size_t w = 0; w < marks_.size(); ++w) {
                const int64_t since = marks_[w].since.load();
                if (since != 0 && now_ms() - since > std::chrono::milliseconds(kHang).count()) {
                    std::fprintf(stderr, "stress: worker %zu hangs in %s\n", w, marks_[w].name.load());
                    std::fflush(stderr);
                    std::abort();
                }
            }
        }
    }

    std::vector<Mark> marks_;
    mutable std::mutex longest_mutex_;
    int64_t longest_ms_ = 0;
    const char* longest_name_ = "no call";
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Starts n workers; worker w calls step(w, i) for i = 0, 1, ... until the time is up.
template <class Step>
std::vector<std::thread> start_workers(size_t n, std::chrono::steady_clock::time_point until, Step step) {
    std::vector<std::thread> workers;
    for (size_t w = 0; w < n; ++w) {
        workers.emplace_back([=] {
            for (uint32_t i = 0; std::chrono::steady_clock::now() < until; ++i) step(w, i);
        });
    }
    return workers;
}

inline void join_all(std::vector<std::thread>& threads) {
    for (auto& t : threads) t.join();
}

// What one slot (an axis, a bit, a register) may hold: the value of the last write that returned
// success, or one of the writes after it that failed (a failed write may still have reached
// the peer before its reply was lost). Only its own worker writes a slot.
template <class T>
class Ledger {
public:
    explicit Ledger(T initial) : ok_(initial) {}
    void wrote(T value, bool success) {
        if (success) {
            ok_ = value;
            maybe_.clear();
        } else {
            maybe_.push_back(value);
        }
    }
    bool allows(T value) const {
        if (value == ok_) return true;
        for (const T& v : maybe_)
            if (v == value) return true;
        return false;
    }
    T last_success() const { return ok_; }

private:
    T ok_;
    std::vector<T> maybe_;
};

}  // namespace mh::test::stress
