#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/sync.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

TEST(Event, AutoResetIsConsumedByOneWait) {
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
    release.set();
    EXPECT_TRUE(t.join(5000));
}

TEST(Clock, TickAdvances) {
    const uint32_t start = tick_count();
    sleep_ms(15);
    EXPECT_GE(ticks_since(start), 10u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
