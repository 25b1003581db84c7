/*
 * Tests events, semaphores, threads and clocks, mostly within one thread. Waits of 0 ms poll the
 * current state, and short limits show that a wait really times out. The thread tests pair a
 * blocked body with the call that must release it, then join with a limit so a failure is
 * reported.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "platform/clock.h"
#include "platform/sync.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

TEST(Event, AutoResetIsConsumedByOneWait) {
    // The arguments are manual reset, then initially set.
    Event e(false, true);
    EXPECT_EQ(e.wait(0), kWaitSignalled);
    EXPECT_EQ(e.wait(10), kWaitTimeout);
}

TEST(Event, ManualResetStaysSetUntilReset) {
    Event e(true, false);
    e.set();
    EXPECT_EQ(e.wait(0), kWaitSignalled);
    EXPECT_EQ(e.wait(0), kWaitSignalled);
    e.reset();
    EXPECT_EQ(e.wait(5), kWaitTimeout);
}

TEST(Semaphore, CountAndMaximum) {
    Semaphore s(1, 1);
    EXPECT_EQ(s.wait(0), kWaitSignalled);
    EXPECT_EQ(s.wait(5), kWaitTimeout);
    EXPECT_TRUE(s.release());
    EXPECT_FALSE(s.release());  // past the maximum
    EXPECT_EQ(s.count(), 1);
}

TEST(Thread, StopInterruptsSleepAndJoins) {
    Thread t;
    std::atomic<bool> woke_early{false};
    // sleep_for returns false when a stop request cuts it short, so a full minute's sleep would
    // leave woke_early false.
    ASSERT_TRUE(t.start([&](Thread& self) { woke_early = !self.sleep_for(60000); }));
    t.request_stop();
    EXPECT_TRUE(t.join(5000));
    EXPECT_TRUE(woke_early);
}

TEST(Thread, JoinWithLimitReportsARunningThread) {
    Thread t;
    Event release(true, false);
    ASSERT_TRUE(t.start([&](Thread&) { release.wait(kInfinite); }));
    EXPECT_FALSE(t.join(10));
    // The body holds a reference to release, so it must be set and the thread joined before the
    // test returns.
    release.set();
    EXPECT_TRUE(t.join(5000));
}

TEST(Clock, TickAdvances) {
    const uint32_t start = tick_count();
    sleep_ms(15);
    EXPECT_GE(ticks_since(start), 10u);
}

TEST(Clock, LocalTimeIsTheCalendarDate) {
    // Against the C library's local calendar: a field taken from the wrong place (a weekday for
    // the day, a zero-based month) shows here.
    const std::time_t before = std::time(nullptr);
    // Read between two C library readings; if these agree on day and hour, so must this one.
    const LocalTime now = local_time();
    const std::time_t after = std::time(nullptr);
    std::tm a{}, b{};
    // Copied at once because localtime may reuse its buffer on the next call.
    a = *std::localtime(&before);
    b = *std::localtime(&after);
    if (a.tm_mday != b.tm_mday || a.tm_hour != b.tm_hour) GTEST_SKIP() << "the hour turned during the test";
    EXPECT_EQ(now.year, a.tm_year + 1900);
    EXPECT_EQ(now.month, a.tm_mon + 1);
    EXPECT_EQ(now.day, a.tm_mday);
    EXPECT_EQ(now.hour, a.tm_hour);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
}

TEST(Clock, PerformanceCounterNeverRunsBack) {
    uint64_t last = perf_counter_ns();
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = perf_counter_ns();
        // Equal readings are allowed, since two calls may fall within one clock step.
        ASSERT_GE(now, last);
        last = now;
    }
}
}  // namespace MH_TEST_UNIT
}  // namespace
