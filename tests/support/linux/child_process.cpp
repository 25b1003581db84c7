/*
 * Starts the running test program again as a child with a role in its environment, then waits for
 * it or kills it. The handle is the child's pid, and 0 means the start failed. A killed child
 * still needs a successful wait_process, which reaps it.
 */
#include "support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace mh::test::sys {

uintptr_t start_self(const std::string& role) {
    // An inherited role is dropped in the loop below, so a child that starts another passes on
    // exactly one.
    std::vector<std::string> env{"MOTIONHOST_TEST_CHILD=" + role};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("MOTIONHOST_TEST_CHILD=", 0) != 0) env.emplace_back(*e);
    // These pointers lead into the strings of env, which must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return 0;
    return static_cast<uintptr_t>(pid);
}

bool wait_process(uintptr_t handle, uint32_t ms, int32_t* exit_code) {
    const pid_t pid = static_cast<pid_t>(handle);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : kChildKilled;
            return true;
        }
        // A result of 0 means still running. The check follows waitpid, so even with ms at 0 a
        // finished child is noticed.
        if ((r < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void kill_process(uintptr_t handle) { ::kill(static_cast<pid_t>(handle), SIGKILL); }

}  // namespace mh::test::sys
