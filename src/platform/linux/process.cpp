/*
 * Starts programs by absolute path and reads the process's own id and environment. Both launchers
 * go through spawn, which hands the child this process's environment, and then through wait_for,
 * which collects its end: run_process waits on the calling thread, start_process on a detached
 * one.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace mh::platform {

uint32_t current_process_id() { return static_cast<uint32_t>(::getpid()); }

// A null name, an unset variable and an empty one all give an empty string.
std::string environment_value(const char* name) {
    const char* v = name != nullptr ? std::getenv(name) : nullptr;
    return v != nullptr ? std::string(v) : std::string();
}

namespace {

// posix_spawn of an absolute path with argv[0] = path; -1 when it cannot start.
pid_t spawn(const std::string& absolute_path, const std::vector<std::string>& args) {
    // c_str() would end at an embedded NUL and name a different file, so such a path is refused.
    if (absolute_path.empty() || absolute_path[0] != '/' || absolute_path.find('\0') != std::string::npos) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(absolute_path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, absolute_path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    // A failed wait gives -1, which run_process tests before it decodes the status.
    return r == pid ? status : -1;
}

}  // namespace

bool start_process(const std::string& absolute_path, const std::vector<std::string>& args) {
    const pid_t pid = spawn(absolute_path, args);
    if (pid < 0) return false;
    // Reap it when it ends so no zombie stays behind; the program may outlive this call.
    std::thread([pid] { wait_for(pid); }).detach();
    return true;
}

int32_t run_process(const std::string& absolute_path, const std::vector<std::string>& args) {
    const pid_t pid = spawn(absolute_path, args);
    if (pid < 0) return -1;
    const int status = wait_for(pid);
    // A program ended by a signal has no exit code and gives -1; one that calls exit(3) gives 3.
    if (status < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace mh::platform
