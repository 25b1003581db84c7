#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Process, RunsAnAbsolutePathWithArguments) {
    const std::string out = mh::test::scratch_dir() + "/spawned.txt";
    EXPECT_EQ(run_process("/bin/sh", {"-c", "printf '%s|%s' \"$0\" \"$1\" > \"$2\"", "one two", "x;y", out}), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file(out, bytes, 1024));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one two|x;y");  // no shell word splitting of arguments
    EXPECT_EQ(run_process("/bin/sh", {"-c", "exit 7"}), 7);
}

TEST(Process, StartDoesNotWait) {
    const std::string marker = mh::test::scratch_dir() + "/started.txt";
    ASSERT_TRUE(start_process("/bin/sh", {"-c", "echo done > \"$0\"", marker}));
    const uint32_t start = tick_count();
    while (file_size(marker) <= 0 && ticks_since(start) < 10000) sleep_ms(5);
    EXPECT_GT(file_size(marker), 0);
}

// A test program started as a program (not for a role) makes and removes a folder of its own,
// whatever scratch folder its environment names: the one of the program that started it stays.
TEST(Process, AProgramStartedByATestLeavesTheTestsFolder) {
    EXPECT_EQ(run_process("/proc/self/exe", {"--gtest_filter=NoSuchSuite.NoSuchTest"}), 0);
    EXPECT_TRUE(std::filesystem::is_directory(mh::test::scratch_dir()));
    EXPECT_TRUE(std::filesystem::is_directory(mh::test::drive_c()));
}

TEST(Process, RefusesRelativeOrMissingPrograms) {
    EXPECT_FALSE(start_process("sh", {"-c", "true"}));
    EXPECT_FALSE(start_process("./sh", {}));
    EXPECT_FALSE(start_process("", {}));
    EXPECT_FALSE(start_process("/nonexistent/program", {}));
    EXPECT_EQ(run_process("true", {}), -1);
    EXPECT_EQ(run_process("/nonexistent/program", {}), -1);
}
}  // namespace MH_TEST_UNIT
}  // namespace
