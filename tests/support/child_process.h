// A part of a test that runs in a second process. The test program starts itself with
// MOTIONHOST_TEST_CHILD naming a role; its main then runs only that role's body, in the
// parent's IPC prefix and drive folders, and ends with the body's result. Roles are registered
// at file scope:
//
//     MH_TEST_CHILD_ROLE(hold_card_mutex) { ...; return 0; }
//     ChildProcess child("hold_card_mutex");
//     EXPECT_EQ(child.wait(10000), 0);
#pragma once

#include <cstdint>
#include <string>

namespace mh::test {

using ChildBody = int (*)();

struct ChildRole {
    ChildRole(const char* name, ChildBody body);
};

#define MH_TEST_CHILD_ROLE(name)                                                          \
    int mh_child_role_##name();                                                           \
    const ::mh::test::ChildRole mh_child_role_entry_##name{#name, &mh_child_role_##name}; \
    int mh_child_role_##name()

// What ChildProcess::wait answers besides an exit code.
inline constexpr int32_t kChildNotStarted = -2;
inline constexpr int32_t kChildStillRunning = -1;
inline constexpr int32_t kChildKilled = 1000;  // ended by kill()

class ChildProcess {
public:
    explicit ChildProcess(const std::string& role);
    ~ChildProcess();  // kills a child that still runs and waits for it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return handle_ != 0; }
    // The child's exit code (kChildKilled after kill()), kChildStillRunning when it has not
    // ended within ms, kChildNotStarted when it never ran.
    int32_t wait(uint32_t ms);
    // Ends the child at once, as a crash would: it runs no clean-up of its own.
    void kill();

private:
    uintptr_t handle_ = 0;  // the system's process handle or id
    bool killed_ = false;
    int32_t exit_code_ = kChildNotStarted;
};

// In main: the exit code of the role this process was started for, or -1 when it is no child.
int run_child_role_if_asked();
// True in a process started for a role (also before main has run the role): it works in its
// parent's folders and leaves them to the parent.
bool running_as_child();

namespace sys {
// Starts this program again with MOTIONHOST_TEST_CHILD=role added to the environment; 0 when it
// cannot.
uintptr_t start_self(const std::string& role);
// Waits up to ms: true with the exit code (or kChildKilled when a signal ended it) once it ended.
bool wait_process(uintptr_t handle, uint32_t ms, int32_t* exit_code);
void kill_process(uintptr_t handle);
}  // namespace sys

}  // namespace mh::test
