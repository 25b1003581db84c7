#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;
using mh::test::read_text;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// process_probe.exe beside the test program writes its arguments after the first two to the
// file the first names, as "<length>:<text>\n", and exits with the second.
std::string probe() { return executable_dir() + "process_probe.exe"; }

std::string as_written(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += std::to_string(a.size()) + ":" + a + "\n";
    return out;
}

uint32_t open_handles() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(Process, ArgumentsArriveAsGiven) {
    // Blanks, quotes and backslashes before quotes or at the end are where a command line
    // built by joining with spaces goes wrong.
    const std::vector<std::string> args = {
        "plain",      "one two",  "",           "tab\there",
        "say \"hi\"", "\"",       "trailing\\", "dir\\",
        "two\\\\",    "a\\\"b",   "a\\\\\"b c", "c:\\Program Files\\x.ini",
        "%PATH%",     "a&b|c<d>", "^caret",     "\\\\server\\share",
        "new\nline",  " lead",    "end ",
    };
    const std::string out = mh::test::scratch_dir() + "\\args.txt";
    std::vector<std::string> call = {out, "7"};
    call.insert(call.end(), args.begin(), args.end());
    EXPECT_EQ(run_process(probe(), call), 7);
    EXPECT_EQ(read_text(out), as_written(args));
}

TEST(Process, ExitCodesComeBackWhole) {
    const std::string out = mh::test::scratch_dir() + "\\codes.txt";
    for (const char* code : {"0", "1", "255", "256", "-2"})
        EXPECT_EQ(run_process(probe(), {out, code}), std::stoi(code)) << code;
}

TEST(Process, StartDoesNotWait) {
    const std::string marker = mh::test::scratch_dir() + "\\started.txt";
    ASSERT_TRUE(start_process(probe(), {marker, "0", "done"}));
    const uint32_t start = tick_count();
    while (file_size(marker) <= 0 && ticks_since(start) < 10000) sleep_ms(5);
    EXPECT_EQ(read_text(marker), "4:done\n");
}

TEST(Process, LeavesNoHandleBehind) {
    const std::string out = mh::test::scratch_dir() + "\\handles.txt";
    ASSERT_EQ(run_process(probe(), {out, "0"}), 0);  // the first call may open what stays open
    const uint32_t before = open_handles();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run_process(probe(), {out, "0"}), 0);
        EXPECT_FALSE(start_process("c:\\nonexistent\\program.exe", {}));
    }
    EXPECT_EQ(open_handles(), before);
}

TEST(Process, RefusesRelativeOrMissingPrograms) {
    const std::string beside = "process_probe.exe";
    for (const std::string& path :
         {beside, ".\\" + beside, "\\" + beside, std::string(), std::string("c:"), std::string("c:process_probe.exe"),
          std::string("c:\\nonexistent\\program.exe"), "\"" + probe() + "\""}) {
        EXPECT_FALSE(start_process(path, {})) << path;
        EXPECT_EQ(run_process(path, {}), -1) << path;
    }
    EXPECT_EQ(run_process(probe(), {"x", std::string("nul\0inside", 10)}), -1);
}

TEST(Process, EnvironmentAndId) {
    EXPECT_EQ(current_process_id(), GetCurrentProcessId());
    SetEnvironmentVariableA("MOTIONHOST_TEST_LONG", std::string(1000, 'v').c_str());
    EXPECT_EQ(environment_value("MOTIONHOST_TEST_LONG"), std::string(1000, 'v'));
    SetEnvironmentVariableA("MOTIONHOST_TEST_LONG", nullptr);
    EXPECT_EQ(environment_value("MOTIONHOST_TEST_LONG"), "");
    EXPECT_EQ(environment_value(nullptr), "");
}
}  // namespace MH_TEST_UNIT
}  // namespace
