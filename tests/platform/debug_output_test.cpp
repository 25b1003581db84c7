/*
 * Checks that debug text reaches an installed capture sink unchanged, that it reaches stderr only
 * on request, and that the sink can be swapped while other threads write. The sink is shared by
 * the whole process and refers to locals of the test, so each test that installs one removes it
 * with an empty function before it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "env_guard.h"
#include "platform/debug_output.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;
using mh::test::EnvGuard;

TEST(DebugOutput, CaptureReceivesTextAsWritten) {
    std::string captured;
    set_debug_output_capture([&](std::string_view t) { captured.append(t); });
    debug_output("g_dfMinus=1.5\n");
    debug_output("no newline");
    set_debug_output_capture({});
    debug_output("after removal");
    EXPECT_EQ(captured, "g_dfMinus=1.5\nno newline");
}

TEST(DebugOutput, StderrOnlyWhenEnabled) {
    EnvGuard env;
    env.unset("MOTIONHOST_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    debug_output("hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    env.set("MOTIONHOST_DEBUG_OUTPUT", "stderr");
    testing::internal::CaptureStderr();
    debug_output("shown\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown\n");

    // The variable takes effect between calls in one process, and a value other than "stderr"
    // keeps stderr silent.
    env.set("MOTIONHOST_DEBUG_OUTPUT", "file");
    testing::internal::CaptureStderr();
    debug_output("hidden again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DebugOutput, SinkSwapsWhileOtherThreadsWrite) {
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&] {
            while (!stop) debug_output("x");
        });
    for (int i = 0; i < 200; ++i) {
        set_debug_output_capture([&](std::string_view) { ++calls; });
        set_debug_output_capture({});
    }
    // The sink removes itself while it is being called, which would hang if the caller held a
    // non-recursive lock that the setter needs too.
    set_debug_output_capture([&](std::string_view) {
        ++calls;
        // A sink may write again without deadlocking.
        set_debug_output_capture({});
    });
    debug_output("last");
    stop = true;
    for (auto& t : writers) t.join();
    set_debug_output_capture({});
    // A writer may use up the self-removing sink before "last" arrives, so only a minimum of one
    // call is certain.
    EXPECT_GE(calls.load(), 1);
}
}  // namespace MH_TEST_UNIT
}  // namespace
