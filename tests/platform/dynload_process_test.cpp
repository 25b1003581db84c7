/*
 * Tries library loading and process starting against the real system. The library tests use a
 * probe library that lies beside the executable, and check both the names that must find it and
 * the places that must not be searched. The process tests run /bin/sh and judge it by its exit
 * code or by a file it leaves in the scratch directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/dynload.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/test_env.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using ProbeFn = int (*)(int);

// Runs a test body with the current directory moved, and moves it back.
class InDirectory {
public:
    // The old directory is saved before the move. The current directory belongs to the whole
    // process, so the destructor puts it back however the test body is left.
    explicit InDirectory(const std::string& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(DynLoad, LoadsFromTheExecutableDirectory) {
    // Windows-style names, with the extension in either case, must lead to a library that answers
    // just like the one with the .so name.
    for (const char* name : {"dynload_probe.dll", "dynload_probe.DLL", "libdynload_probe.so"}) {
        void* lib = load_library(name);
        ASSERT_NE(lib, nullptr) << name;
        auto fn = reinterpret_cast<ProbeFn>(find_symbol(lib, "probe_answer"));
        ASSERT_NE(fn, nullptr);
        EXPECT_EQ(fn(20), 41);
        EXPECT_EQ(find_symbol(lib, "no_such_symbol"), nullptr);
        unload_library(lib);
    }
}

TEST(DynLoad, NeverFromTheCurrentDirectoryOrAPath) {
    const std::string dir = mh::test::scratch_dir() + "/cwd";
    std::filesystem::create_directories(dir);
    // The planted file is a copy of a library that does load, so a null result below comes from
    // the lookup and not from a bad file.
    std::filesystem::copy_file(executable_dir() + "libdynload_probe.so", dir + "/libplanted.so");
    InDirectory in(dir);
    EXPECT_EQ(load_library("planted.dll"), nullptr);
    EXPECT_EQ(load_library("libplanted.so"), nullptr);
    EXPECT_EQ(load_library("./libplanted.so"), nullptr);
    EXPECT_EQ(load_library(dir + "/libplanted.so"), nullptr);
    EXPECT_EQ(load_library("..\\libdynload_probe.so"), nullptr);
    EXPECT_EQ(load_library("missing.dll"), nullptr);
    EXPECT_EQ(load_library(""), nullptr);
    EXPECT_EQ(find_symbol(nullptr, "probe_answer"), nullptr);
    unload_library(nullptr);
}

TEST(Process, RunsAnAbsolutePathWithArguments) {
    const std::string out = mh::test::scratch_dir() + "/spawned.txt";
    // After -c and the script, sh takes the next arguments as $0, $1 and $2. The space and the
    // semicolon must arrive inside their arguments, and $2 names the output file.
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
    // The shell creates the file before echo fills it, so the loop waits for content, for at most
    // ten seconds.
    while (file_size(marker) <= 0 && ticks_since(start) < 10000)
        sleep_ms(5);
    EXPECT_GT(file_size(marker), 0);
}

TEST(Process, RefusesRelativeOrMissingPrograms) {
    // A search of PATH would normally find sh, so the refusal shows that a bare name is not looked
    // up there.
    EXPECT_FALSE(start_process("sh", {"-c", "true"}));
    EXPECT_FALSE(start_process("./sh", {}));
    EXPECT_FALSE(start_process("", {}));
    EXPECT_FALSE(start_process("/nonexistent/program", {}));
    // A program that could not be started gives -1, apart from exit codes such as the 7 above.
    EXPECT_EQ(run_process("true", {}), -1);
    EXPECT_EQ(run_process("/nonexistent/program", {}), -1);
}
}  // namespace MH_TEST_UNIT
}  // namespace
