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

struct Environment {
    std::string loopback;
    std::string scratch;
    std::string drive_c;
};

Environment& env() {
    static Environment e = [] {
        Environment out;
        const unsigned pid = platform::current_process_id();
        char ip[32];
        std::snprintf(ip, sizeof ip, "127.%u.%u.%u", 1 + ((pid >> 16) & 0x7f), (pid >> 8) & 0xff,
                      1 + (pid & 0xff) % 254);
        out.loopback = ip;
        out.scratch = sys::make_scratch_dir();
        out.drive_c = sys::drive_c_folder(out.scratch);
        std::error_code ec;
        std::filesystem::create_directories(out.drive_c, ec);
        return out;
    }();
    return e;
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
    if (role_result >= 0) return role_result;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "mhtest%u_", static_cast<unsigned>(mh::platform::current_process_id()));
    mh::test::set_env("MOTIONHOST_IPC_PREFIX", prefix);
    mh::test::set_env("MOTIONHOST_DRIVE_C", mh::test::drive_c());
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
    fs::remove_all(mh::test::scratch_dir(), ec);
    return rc;
}
