/*
 * Runs a named test role in a second copy of the test program. Registered bodies go into a
 * name-to-function map; the parent starts a process for a role and collects its exit code once,
 * and the child looks the role up and returns its body's result.
 */
#include "child_process.h"

#include <cstdio>
#include <map>
#include <string>

#include "platform/process.h"
#include "process_env.h"

namespace mh::test {
namespace {

// A function-local static, so roles registered during static initialization of other source files
// find the map already built.
std::map<std::string, ChildBody>& roles() {
    static std::map<std::string, ChildBody> r;
    return r;
}

bool g_child_role_started = false;

}  // namespace

ChildRole::ChildRole(const char* name, ChildBody body) { roles()[name] = body; }

ChildProcess::ChildProcess(const std::string& role) {
    // An unregistered role starts nothing, so wait() gives kChildNotStarted.
    if (roles().count(role) != 0) handle_ = sys::start_self(role);
}

ChildProcess::~ChildProcess() {
    if (handle_ != 0 && exit_code_ == kChildNotStarted) {
        kill();
        wait(60000);
    }
}

int32_t ChildProcess::wait(uint32_t ms) {
    if (handle_ == 0) return kChildNotStarted;
    // With a nonzero handle, kChildNotStarted in exit_code_ means the result is not collected yet;
    // afterwards the stored code is returned without touching the handle again.
    if (exit_code_ != kChildNotStarted) return exit_code_;
    int32_t code = 0;
    if (!sys::wait_process(handle_, ms, &code)) return kChildStillRunning;
    // killed_ wins over the system's code, even if the child ended by itself just before kill().
    exit_code_ = killed_ ? kChildKilled : code;
    return exit_code_;
}

void ChildProcess::kill() {
    if (handle_ == 0 || exit_code_ != kChildNotStarted) return;
    killed_ = true;
    sys::kill_process(handle_);
}

int run_child_role_if_asked() {
    const std::string role = platform::environment_value("MOTIONHOST_TEST_CHILD");
    if (role.empty()) return -1;
    // Set before the variable is removed, so running_as_child() stays true while the body runs.
    g_child_role_started = true;
    // Programs the child starts in turn are no children of a role.
    unset_env("MOTIONHOST_TEST_CHILD");
    const auto it = roles().find(role);
    if (it == roles().end()) {
        std::fprintf(stderr, "no child role named %s\n", role.c_str());
        return 125;
    }
    return it->second();
}

bool running_as_child() {
    return g_child_role_started || !platform::environment_value("MOTIONHOST_TEST_CHILD").empty();
}

}  // namespace mh::test
