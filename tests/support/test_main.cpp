#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/ipc.h"
#include "test_env.h"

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
        const unsigned pid = static_cast<unsigned>(getpid());
        char ip[32];
        std::snprintf(ip, sizeof ip, "127.%u.%u.%u", 1 + ((pid >> 16) & 0x7f), (pid >> 8) & 0xff,
                      1 + (pid & 0xff) % 254);
        out.loopback = ip;
        char tmpl[] = "/tmp/motionhost-test-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        out.scratch = dir ? dir : "/tmp";
        out.drive_c = out.scratch + "/c";
        std::filesystem::create_directories(out.drive_c);
        return out;
    }();
    return e;
}

}  // namespace

const std::string& loopback_ip() { return env().loopback; }
const std::string& drive_c() { return env().drive_c; }
const std::string& scratch_dir() { return env().scratch; }

bool pci_through_sysfs() {
    const char* v = getenv("MOTIONHOST_TEST_PCI_BUS");
    return v != nullptr && std::string(v) == "sysfs";
}

}  // namespace mh::test

int main(int argc, char** argv) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "mhtest%u_", static_cast<unsigned>(getpid()));
    setenv("MOTIONHOST_IPC_PREFIX", prefix, 1);
    setenv("MOTIONHOST_DRIVE_C", mh::test::drive_c().c_str(), 1);
    unsetenv("MOTIONHOST_DRIVE_D");
    if (mh::test::pci_through_sysfs()) {
        const std::string root = mh::test::scratch_dir() + "/pci-root";
        std::filesystem::create_directories(root);
        setenv("MOTIONHOST_PCI_ROOT", root.c_str(), 1);
        setenv("MOTIONHOST_PCI_BUS", "sysfs", 1);
        setenv("MOTIONHOST_PCI_MIRROR", "1", 1);
    }
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Named objects outlive the process under /dev/shm; this process's prefix makes them ours.
    mh::platform::remove_named_objects_with_prefix();
    std::error_code ec;
    std::filesystem::remove_all(mh::test::scratch_dir(), ec);
    return rc;
}
