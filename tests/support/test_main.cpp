#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "platform/ipc.h"
#include "platform/process.h"
#include "process_env.h"
#include "test_env.h"
#include "test_system.h"

namespace mh::test {
namespace {

// The scratch folder of the test program, which the children it starts for a role work in.
constexpr const char* kScratchVariable = "MOTIONHOST_TEST_SCRATCH";

struct Environment {
    std::string loopback;
    std::string scratch;
    std::string drive_c;
    bool own_scratch = false;  // made by this process, so removed when it ends
};

bool g_environment_made = false;

Environment& env() {
    static Environment e = [] {
        Environment out;
        const unsigned pid = platform::current_process_id();
        char ip[32];
        std::snprintf(ip, sizeof ip, "127.%u.%u.%u", 1 + ((pid >> 16) & 0x7f), (pid >> 8) & 0xff,
                      1 + (pid & 0xff) % 254);
        out.loopback = ip;
        // A child works in its parent's folder and leaves it to the parent; a program started
        // any other way makes its own.
        const std::string parents = running_as_child() ? platform::environment_value(kScratchVariable) : "";
        if (!parents.empty()) {
            out.scratch = parents;
        } else {
            out.scratch = sys::make_scratch_dir();
            out.own_scratch = !out.scratch.empty();
            std::error_code ec;
            if (!out.own_scratch) out.scratch = std::filesystem::temp_directory_path(ec).generic_string();
        }
        out.drive_c = sys::drive_c_folder(out.scratch);
        std::error_code ec;
        std::filesystem::create_directories(out.drive_c, ec);
        g_environment_made = true;
        return out;
    }();
    return e;
}

// Removes the scratch folder this process made (none when it never asked for one).
void remove_own_scratch() {
    if (!g_environment_made || !env().own_scratch) return;
    std::error_code ec;
    std::filesystem::remove_all(env().scratch, ec);
}

}  // namespace

const std::string& loopback_ip() { return env().loopback; }
const std::string& drive_c() { return env().drive_c; }
const std::string& scratch_dir() { return env().scratch; }

std::string test_file(std::string_view name) { return sys::test_file(scratch_dir(), name); }

std::string test_file_host(std::string_view name) {
    const std::string system = test_file(name);
    if (system.rfind("c:\\", 0) == 0) {  // on a drive mapped onto a folder of this process
        std::string out = drive_c() + "/" + system.substr(3);
        for (char& ch : out)
            if (ch == '\\') ch = '/';
        return out;
    }
    return system;
}

bool pci_through_sysfs() { return platform::environment_value("MOTIONHOST_TEST_PCI_BUS") == "sysfs"; }

}  // namespace mh::test

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // A child of a test runs in its parent's prefix and folders, and leaves them to the parent.
    const int role_result = mh::test::run_child_role_if_asked();
    if (role_result >= 0) {
        mh::test::remove_own_scratch();  // one made only when the parent named none
        return role_result;
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "mhtest%u_", static_cast<unsigned>(mh::platform::current_process_id()));
    mh::test::set_env("MOTIONHOST_IPC_PREFIX", prefix);
    mh::test::set_env("MOTIONHOST_DRIVE_C", mh::test::drive_c());
    mh::test::set_env(mh::test::kScratchVariable, mh::test::scratch_dir());
    mh::test::unset_env("MOTIONHOST_DRIVE_D");
    if (mh::test::pci_through_sysfs()) {
        const std::string root = mh::test::scratch_dir() + "/pci-root";
        fs::create_directories(root);
        mh::test::set_env("MOTIONHOST_PCI_ROOT", root);
        mh::test::set_env("MOTIONHOST_PCI_BUS", "sysfs");
        mh::test::set_env("MOTIONHOST_PCI_MIRROR", "1");
    }
    std::error_code ec;
    const fs::path started_in = fs::current_path(ec);
    mh::test::sys::enter_scratch_dir(mh::test::scratch_dir());
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Named objects outlive the process under /dev/shm; this process's prefix makes them ours.
    mh::platform::remove_named_objects_with_prefix();
    fs::current_path(started_in, ec);
    mh::test::remove_own_scratch();
    return rc;
}
