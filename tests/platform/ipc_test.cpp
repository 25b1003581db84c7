/*
 * Checks named mutexes and semaphores through several handles and threads inside one process.
 * Handles opened under one name reach the same object, so a second handle shows what a thread's
 * end or a close() did to the first one's hold. A global environment clears the named objects away
 * after the tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ipc.h"
#include "platform/sync.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

// Each test process removes the objects it made under its own prefix.
class IpcCleanup : public testing::Environment {
public:
    void TearDown() override { remove_named_objects_with_prefix(); }
};
// GoogleTest owns the environment and deletes it; registering during static initialisation puts it
// in place before the tests run.
[[maybe_unused]] testing::Environment* const g_cleanup = testing::AddGlobalTestEnvironment(new IpcCleanup);

TEST(NamedMutex, ThreadEndingWhileHoldingReleasesIt) {
    NamedMutex a, b;
    ASSERT_TRUE(a.open_or_create("ThreadMutex"));
    ASSERT_TRUE(b.open_or_create("ThreadMutex"));
    // The thread never unlocks, and join() makes sure it has ended before b tries.
    std::thread t([&] { EXPECT_EQ(a.lock(5000), kWaitSignalled); });
    t.join();
    EXPECT_EQ(b.lock(10000), kWaitSignalled);
    EXPECT_TRUE(b.unlock());
    // The handle whose thread ended holding it closes normally.
    a.close();
    EXPECT_FALSE(a.is_open());
}

TEST(NamedMutex, CloseReleasesWhatTheCallerHolds) {
    NamedMutex a, b;
    ASSERT_TRUE(a.open_or_create("CloseMutex"));
    ASSERT_TRUE(b.open_or_create("CloseMutex"));
    ASSERT_EQ(a.lock(0), kWaitSignalled);
    // The same thread locks twice, so close() has two levels to give up, not one.
    ASSERT_EQ(a.lock(0), kWaitSignalled);
    a.close();
    EXPECT_FALSE(a.is_open());
    EXPECT_EQ(a.lock(0), kWaitFailed);
    std::atomic<uint32_t> got{99};
    std::thread t([&] {
        // Another thread has to try: on this one a lock could succeed by recursion even if the
        // mutex were still held.
        got = b.lock(5000);
        b.unlock();
    });
    t.join();
    EXPECT_EQ(got.load(), kWaitSignalled);
}

TEST(NamedSemaphore, ArgumentsAndReleaseRules) {
    NamedSemaphore s;
    // Refused in turn: a start count above the maximum, a negative start count and a maximum of
    // zero.
    EXPECT_FALSE(s.open_or_create("BadSem", 2, 1));
    EXPECT_FALSE(s.open_or_create("BadSem", -1, 1));
    EXPECT_FALSE(s.open_or_create("BadSem", 0, 0));
    EXPECT_FALSE(s.is_open());
    EXPECT_EQ(s.wait(0), kWaitFailed);
    EXPECT_FALSE(s.release());
    EXPECT_EQ(s.count(), -1);
    ASSERT_TRUE(s.open_or_create("GoodSem", 1, 3));
    int32_t previous = -1;
    EXPECT_FALSE(s.release(3, &previous));  // 1 + 3 > 3: nothing changes
    EXPECT_EQ(s.count(), 1);
    // 1 + 2 just reaches the maximum of 3; previous gets the count from before the release.
    EXPECT_TRUE(s.release(2, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(s.count(), 3);
    EXPECT_FALSE(s.release(0));
}

TEST(NamedObjects, OneCreatorAmongRacingOpeners) {
    constexpr int kThreads = 8;
    // Sized beforehand so each thread writes only its own slot. The handles outlive the threads,
    // so the object cannot vanish midway and be created a second time.
    std::vector<std::unique_ptr<NamedMutex>> handles(kThreads);
    std::atomic<int> creators{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            handles[i] = std::make_unique<NamedMutex>();
            bool created = false;
            if (!handles[i]->open_or_create("RaceMutex", &created)) ++failures;
            if (created) ++creators;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(creators.load(), 1);
}

}  // namespace MH_TEST_UNIT
}  // namespace
