// The host-thread registry: one worker per card, stops that join, no thread joining itself.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "card_models/host_threads.h"
#include "platform/clock.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using models::StopToken;
using models::WorkerStart;

// A body that waits, as a room wait does, until it is stopped.
void wait_until_stopped(const StopToken& token, std::atomic<int>& ended) {
    // sleep_ms gives false once a stop is requested, which ends the loop; the 1 ms steps keep a
    // stop from waiting long.
    while (token.sleep_ms(1)) {}
    ++ended;
}

// Polls up to 5000 times, 1 ms apart, and returns silently if the condition never holds, so
// callers must check the outcome themselves.
void wait_for(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) platform::sleep_ms(1);
}

TEST(HostThreads, TwoRacingStartsGiveOneWorker) {
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::vector<WorkerStart> results(2);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < 2; ++i)
        callers.emplace_back([&, i] {
            // The index is captured by value because the loop changes it; each caller writes only
            // its own element of the presized vector. The body keeps references to the test's
            // counters, so the worker must be joined before they go out of scope.
            results[i] = models::start_card_worker(5, [&](const StopToken& t) {
                ++started;
                wait_until_stopped(t, ended);
            });
        });
    // The winning body loops until stopped, so the later start finds the card taken whichever
    // thread comes first; a body that returned at once could let both start.
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), WorkerStart::kStarted), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), WorkerStart::kBusy), 1);
    EXPECT_TRUE(models::card_worker_active(5));
    const uint16_t cards[] = {5};
    models::stop_card_workers(cards);
    EXPECT_EQ(ended.load(), 1);  // joined: the body has returned
    EXPECT_EQ(started.load(), 1);
    EXPECT_FALSE(models::card_worker_active(5));
}

TEST(HostThreads, FinishedWorkerFreesItsSlot) {
    std::atomic<int> runs{0};
    ASSERT_EQ(models::start_card_worker(2, [&](const StopToken&) { ++runs; }), WorkerStart::kStarted);
    // A start while the first body still runs would give kBusy, so the slot must be seen free
    // first.
    wait_for([] { return !models::card_worker_active(2); });
    ASSERT_EQ(models::start_card_worker(2, [&](const StopToken&) { ++runs; }), WorkerStart::kStarted);
    // The second body may or may not have ended here, so the total is read only after the stop
    // below.
    models::reap_host_threads();
    const uint16_t cards[] = {2};
    models::stop_card_workers(cards);
    EXPECT_EQ(runs.load(), 2);
}

TEST(HostThreads, CardNumberAbove15IsRefused) {
    EXPECT_EQ(models::start_card_worker(16, [](const StopToken&) {}), WorkerStart::kFailed);
    EXPECT_FALSE(models::card_worker_active(16));
}

TEST(HostThreads, StoppingOneCardLeavesTheOthersRunning) {
    std::atomic<int> ended{0};
    for (uint16_t card : {3, 4})
        ASSERT_EQ(models::start_card_worker(card, [&](const StopToken& t) { wait_until_stopped(t, ended); }),
                  WorkerStart::kStarted);
    const uint16_t three[] = {3};
    models::stop_host_threads(three);
    // Card 4 is still in its loop and cannot have counted, so the 1 is card 3's body, already
    // returned.
    EXPECT_EQ(ended.load(), 1);
    EXPECT_FALSE(models::card_worker_active(3));
    EXPECT_TRUE(models::card_worker_active(4));
    models::stop_all_host_threads();
    EXPECT_EQ(ended.load(), 2);
}

TEST(HostThreads, AWorkerStoppingItsOwnCardIsNotJoinedByItself) {
    std::atomic<bool> returned{false};
    ASSERT_EQ(models::start_card_worker(6,
                                        [&](const StopToken& t) {
                                            const uint16_t own[] = {6};
                                            // Runs on the worker's own thread, where a join would
                                            // wait for itself forever; the call must return with
                                            // the stop already visible in the token.
                                            models::stop_card_workers(own);
                                            EXPECT_TRUE(t.stop_requested());
                                            returned = true;
                                        }),
              WorkerStart::kStarted);
    wait_for([] { return !models::card_worker_active(6); });
    EXPECT_TRUE(returned.load());
    models::stop_all_host_threads();
}

TEST(HostThreads, CallerTokenIsNeverStopped) {
    // A default-constructed token belongs to no worker, so its sleep runs out and gives true.
    const StopToken caller;
    EXPECT_FALSE(caller.stop_requested());
    EXPECT_TRUE(caller.sleep_ms(1));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
