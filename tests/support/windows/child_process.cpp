/*
 * Starts the running test program again as a child with a role in its environment, then waits for
 * it or kills it. The handle is an open process handle that a successful wait_process closes, so
 * it must not be used afterwards.
 */
#include "support/child_process.h"

#include <windows.h>

#include <string>
#include <vector>

namespace mh::test::sys {

namespace {

constexpr char kRoleVariable[] = "MOTIONHOST_TEST_CHILD";

}  // namespace

uintptr_t start_self(const std::string& role) {
    std::vector<char> self(32768);
    const DWORD n = GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // A path too long for the buffer is cut and returns the buffer's size, hence the second test.
    if (n == 0 || n >= self.size()) return 0;
    std::string command = "\"" + std::string(self.data(), n) + "\"";
    // The child inherits this process's environment block, with the role set for it only.
    if (!SetEnvironmentVariableA(kRoleVariable, role.c_str())) return 0;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL ok = CreateProcessA(self.data(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    // Cleared even when the start failed, so that processes started later do not inherit the role.
    SetEnvironmentVariableA(kRoleVariable, nullptr);
    if (!ok) return 0;
    CloseHandle(pi.hThread);
    return reinterpret_cast<uintptr_t>(pi.hProcess);
}

bool wait_process(uintptr_t handle, uint32_t ms, int32_t* exit_code) {
    const HANDLE process = reinterpret_cast<HANDLE>(handle);
    // On a timeout the handle stays open, so the caller can wait again or kill the child first.
    if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    *exit_code = static_cast<int32_t>(code);
    return true;
}

void kill_process(uintptr_t handle) { TerminateProcess(reinterpret_cast<HANDLE>(handle), 1); }

}  // namespace mh::test::sys
