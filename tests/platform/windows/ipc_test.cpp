#include <aclapi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/ipc.h"
#include "platform/ipc_checks.h"
#include "platform/sync.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

// ---- the other process -------------------------------------------------------------------
// A test starts this program again with "--mh-ipc-role=<role>" and its own object prefix; the
// child runs the role before main() and exits with the role's result, so none of its tests run.

constexpr const char* kRoleFlag = "--mh-ipc-role=";
constexpr const char* kPrefixFlag = "--mh-ipc-prefix=";
constexpr const char* kChildReady = "ChildReady";  // a semaphore the child releases when set up

// The argument of `flag` on this process's command line; empty when absent.
std::string flag_value(const char* flag) {
    const std::string line = GetCommandLineA();
    const size_t at = line.find(flag);
    if (at == std::string::npos) return {};
    const size_t from = at + std::strlen(flag);
    return line.substr(from, line.find(' ', from) - from);
}

void tell_parent_ready() {
    NamedSemaphore ready;
    if (ready.open_or_create(kChildReady, 0, 1)) ready.release();
}

struct Role {
    const char* name;
    int (*body)();
};

constexpr Role kRoles[] = {
    {"mutex_busy", [] { return mh::test::child_finds_mutex_held("ExclusiveMutex"); }},
    {"mutex_take_and_give", [] { return mh::test::child_takes_and_gives_mutex("ExclusiveMutex"); }},
    {"mutex_exit_holding",
     [] {
         NamedMutex c;
         if (!c.open_or_create("KarCard_MUTEX") || c.lock(5000) != kWaitSignalled) return 10;
         ExitProcess(0);  // exits holding it
     }},
    {"mutex_hold_until_killed",
     [] {
         NamedMutex c;
         if (!c.open_or_create("KilledMutex") || c.lock(5000) != kWaitSignalled) return 10;
         tell_parent_ready();
         Sleep(INFINITE);
         return 11;
     }},
    {"stream_semaphore", [] { return mh::test::child_fills_semaphore("Global\\P6P8_StreamSemaphore"); }},
    {"semaphore_wake",
     [] {
         Sleep(50);
         NamedSemaphore c;
         return c.open_or_create("WakeSemaphore", 0, 1) && c.release() ? 0 : 1;
     }},
    {"semaphore_crash",
     [] {
         NamedSemaphore c;
         bool made = false;
         if (!c.open_or_create("CrashSem", 1, 1, &made) || !made || c.wait(0) != kWaitSignalled) return 10;
         TerminateProcess(GetCurrentProcess(), 9);
         return 11;
     }},
    {"memory_add", [] { return mh::test::child_adds_to_memory("Global\\QV_DATA_SHARE_MEM"); }},
};

// Runs the role this process was started for, if any, and ends the process.
[[maybe_unused]] const bool g_child_ran = [] {
    const std::string role = flag_value(kRoleFlag);
    if (role.empty()) return false;
    _putenv_s("MOTIONHOST_IPC_PREFIX", flag_value(kPrefixFlag).c_str());
    for (const Role& r : kRoles)
        if (role == r.name) ExitProcess(static_cast<UINT>(r.body()));
    ExitProcess(99);
}();

// This program started again in `role`, with this process's objects.
class Child {
public:
    explicit Child(const char* role) {
        char exe[MAX_PATH];
        const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
        const char* prefix = std::getenv("MOTIONHOST_IPC_PREFIX");
        std::string line =
            "\"" + std::string(exe, n) + "\" " + kRoleFlag + role + " " + kPrefixFlag + (prefix ? prefix : "");
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (n != 0 && n < sizeof exe &&
            CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
            started_ = true;
        }
    }
    ~Child() {
        if (!started_) return;
        kill();
        CloseHandle(process_.hProcess);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Its exit code; -1 when it did not start or has not ended within a minute.
    int wait() {
        DWORD code = 0;
        if (!started_ || WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process_.hProcess, &code))
            return -1;
        return static_cast<int>(code);
    }
    void kill() {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

int run_child(const char* role) { return Child(role).wait(); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(NamedMutex, OwnerThreadRecursesInTheSystemNamespace) {
    NamedMutex m;
    NamedMutex other;  // a second handle, as another thread of the program would hold
    NamedMutex local;  // the same name outside the global namespace: another object
    bool created = false;
    ASSERT_TRUE(m.open_or_create("Global\\KarCard_MUTEX", &created));
    EXPECT_TRUE(created);
    ASSERT_TRUE(other.open_or_create("Global\\KarCard_MUTEX", &created));
    EXPECT_FALSE(created);
    ASSERT_TRUE(local.open_or_create("KarCard_MUTEX", &created));
    EXPECT_TRUE(created);
    ASSERT_EQ(m.lock(0), kWaitSignalled);
    ASSERT_EQ(m.lock(0), kWaitSignalled);
    auto other_thread_locks = [&](NamedMutex& mutex) {
        uint32_t got = 99;
        std::thread([&] {
            got = mutex.lock(20);
            if (got == kWaitSignalled) mutex.unlock();
        }).join();
        return got;
    };
    EXPECT_EQ(other_thread_locks(local), kWaitSignalled);
    EXPECT_EQ(other_thread_locks(other), kWaitTimeout);
    bool foreign_unlock = true;
    std::thread([&] { foreign_unlock = m.unlock(); }).join();
    EXPECT_FALSE(foreign_unlock);
    EXPECT_TRUE(m.unlock());
    EXPECT_EQ(other_thread_locks(other), kWaitTimeout);  // still held once
    EXPECT_TRUE(m.unlock());
    EXPECT_FALSE(m.unlock());
    EXPECT_EQ(other_thread_locks(other), kWaitSignalled);
}

TEST(NamedMutex, ExcludesAnotherProcess) {
    NamedMutex m;
    ASSERT_TRUE(m.open_or_create("ExclusiveMutex"));
    ASSERT_EQ(m.lock(0), kWaitSignalled);
    EXPECT_EQ(run_child("mutex_busy"), 0);
    EXPECT_TRUE(m.unlock());
    EXPECT_EQ(run_child("mutex_take_and_give"), 0);
}

// The card mutex whose holder process ended without releasing it: the next locker gets it
// (the system says abandoned, which counts as acquired).
TEST(NamedMutex, HolderProcessThatExitsReleasesIt) {
    NamedMutex m;
    ASSERT_TRUE(m.open_or_create("KarCard_MUTEX"));
    ASSERT_EQ(run_child("mutex_exit_holding"), 0);
    mh::test::expect_left_mutex_taken_over(m);
}

TEST(NamedMutex, HolderProcessKilledReleasesIt) {
    NamedMutex m;
    NamedSemaphore ready;
    ASSERT_TRUE(m.open_or_create("KilledMutex"));
    ASSERT_TRUE(ready.open_or_create(kChildReady, 0, 1));
    Child child("mutex_hold_until_killed");
    ASSERT_EQ(ready.wait(30000), kWaitSignalled);
    EXPECT_EQ(m.lock(30), kWaitTimeout);
    child.kill();
    EXPECT_EQ(m.lock(10000), kWaitSignalled);
    EXPECT_TRUE(m.unlock());
}

// The stream semaphore, shared by two processes.
TEST(NamedSemaphore, CountsAcrossProcesses) {
    NamedSemaphore s;
    ASSERT_TRUE(mh::test::open_empty_semaphore(s, "Global\\P6P8_StreamSemaphore"));
    EXPECT_EQ(run_child("stream_semaphore"), 0);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.wait(0), kWaitSignalled);
    EXPECT_EQ(s.wait(1000), kWaitSignalled);
    EXPECT_EQ(s.wait(20), kWaitTimeout);
    EXPECT_EQ(s.count(), 0);
}

TEST(NamedSemaphore, WaiterWokenByAnotherProcess) {
    NamedSemaphore s;
    ASSERT_TRUE(s.open_or_create("WakeSemaphore", 0, 1));
    Child child("semaphore_wake");
    EXPECT_EQ(s.wait(30000), kWaitSignalled);
    EXPECT_EQ(child.wait(), 0);
}

TEST(NamedObjects, FreshAgainWhenTheLastUserIsGone) {
    // A process that took the count and was killed does not leave the semaphore drained.
    EXPECT_EQ(run_child("semaphore_crash"), 9);
    mh::test::expect_semaphore_lives_with_its_handles("CrashSem");
}

TEST(SharedMemory, ZeroFilledAndSharedAcrossProcesses) {
    SharedMemory mem;
    ASSERT_TRUE(mh::test::open_fresh_memory(mem, "Global\\QV_DATA_SHARE_MEM"));
    EXPECT_EQ(run_child("memory_add"), 0);
    mh::test::expect_memory_views_and_fresh_start(mem, "Global\\QV_DATA_SHARE_MEM");
}

TEST(NamedObjects, SystemNamesWithThePrefixAfterTheNamespace) {
    const std::string prefix = std::getenv("MOTIONHOST_IPC_PREFIX");
    ASSERT_FALSE(prefix.empty());
    struct Case {
        const char* system_name;
        std::string host_name;
    };
    const Case cases[] = {
        {"Global\\P6P8_StreamSemaphore", "Global\\" + prefix + "P6P8_StreamSemaphore"},
        {"Local\\QV_DATA_SHARE_MEM", "Local\\" + prefix + "QV_DATA_SHARE_MEM"},
        {"KarCard_MUTEX", prefix + "KarCard_MUTEX"},
        {"a\\b/c", prefix + "a_b_c"},
        {"", ""},
        {"Global\\", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(named_object_name(c.system_name, "mutex"), c.host_name) << c.system_name;
        EXPECT_EQ(named_object_name(c.system_name, "shm"), c.host_name) << c.system_name;
    }
    EXPECT_EQ(named_object_name(std::string(300, 'x'), "shm"), "");
    EXPECT_EQ(remove_named_objects_with_prefix(), 0u);  // they vanish with their last handle
}

TEST(NamedObjects, OneNamespaceForEveryKind) {
    NamedMutex m;
    ASSERT_TRUE(m.open_or_create("KindObject"));
    NamedSemaphore s;
    SharedMemory mem;
    EXPECT_FALSE(s.open_or_create("KindObject", 0, 1));
    EXPECT_FALSE(mem.open_or_create("KindObject", 8));
    EXPECT_EQ(m.lock(0), kWaitSignalled);
    EXPECT_TRUE(m.unlock());
}

// Every user may open the objects: their security descriptor has a null DACL.
TEST(NamedObjects, OpenToEveryUser) {
    NamedMutex m;
    NamedSemaphore s;
    SharedMemory mem;
    ASSERT_TRUE(m.open_or_create("Global\\OpenMutex"));
    ASSERT_TRUE(s.open_or_create("Global\\OpenSemaphore", 0, 1));
    ASSERT_TRUE(mem.open_or_create("Global\\OpenMemory", 8));
    struct Opened {
        const char* kind;
        HANDLE handle;
    };
    const Opened opened[] = {
        {"mutex", OpenMutexA(READ_CONTROL, FALSE, named_object_name("Global\\OpenMutex", "mutex").c_str())},
        {"sem", OpenSemaphoreA(READ_CONTROL, FALSE, named_object_name("Global\\OpenSemaphore", "sem").c_str())},
        {"shm", OpenFileMappingA(READ_CONTROL, FALSE, named_object_name("Global\\OpenMemory", "shm").c_str())},
    };
    for (const Opened& o : opened) {
        ASSERT_NE(o.handle, nullptr) << o.kind;
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        EXPECT_EQ(GetSecurityInfo(o.handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                  nullptr, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS))
            << o.kind;
        EXPECT_EQ(dacl, nullptr) << o.kind;
        LocalFree(descriptor);
        CloseHandle(o.handle);
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
