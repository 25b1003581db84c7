#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dynload.h"
#include "platform/paths.h"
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
    explicit InDirectory(const std::string& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

#ifdef _WIN32
// The probe library's file beside the test program, and the names that load it.
const char kProbeFile[] = "dynload_probe.dll";
const std::vector<std::string> kProbeNames = {"dynload_probe.dll", "DYNLOAD_PROBE.DLL"};
// A copy planted in the current directory, and names that must not reach it or the probe.
const char kPlantedFile[] = "planted.dll";
std::vector<std::string> refused_names(const std::string& cwd) {
    return {"planted.dll",
            ".\\planted.dll",
            cwd + "\\planted.dll",
            cwd + "/planted.dll",
            "..\\dynload_probe.dll",
            "c:planted.dll",
            "dynload_probe.dll:stream",
            "..",
            "missing.dll",
            ""};
}
#else
const char kProbeFile[] = "libdynload_probe.so";
const std::vector<std::string> kProbeNames = {"dynload_probe.dll", "dynload_probe.DLL", "libdynload_probe.so"};
const char kPlantedFile[] = "libplanted.so";
std::vector<std::string> refused_names(const std::string& cwd) {
    return {"planted.dll",
            "libplanted.so",
            "./libplanted.so",
            cwd + "/libplanted.so",
            "..\\libdynload_probe.so",
            "missing.dll",
            ""};
}
#endif

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(DynLoad, LoadsFromTheExecutableDirectory) {
    for (const std::string& name : kProbeNames) {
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
    const std::string dir = (std::filesystem::path(mh::test::scratch_dir()) / "cwd").string();
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(executable_dir() + kProbeFile, std::filesystem::path(dir) / kPlantedFile);
    InDirectory in(dir);
    for (const std::string& name : refused_names(dir)) EXPECT_EQ(load_library(name), nullptr) << name;
    EXPECT_EQ(find_symbol(nullptr, "probe_answer"), nullptr);
    unload_library(nullptr);
}
}  // namespace MH_TEST_UNIT
}  // namespace
