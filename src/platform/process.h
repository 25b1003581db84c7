// The calling process, and starting other programs. Only absolute paths are accepted ("/..."
// on POSIX, "X:\..." on Windows): a program is never looked up in the current directory or the
// search path. On Windows the arguments are quoted so that the program's C runtime splits the
// command line back into exactly these arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mh::platform {

// The calling process's id (GetCurrentProcessId).
uint32_t current_process_id();

// The value of an environment variable, empty when it is unset.
std::string environment_value(const char* name);

// Starts the program with the arguments (argv[0] is the path) and the current environment,
// without waiting; the library reaps it when it ends. False when the path is not absolute or
// the program cannot be started.
bool start_process(const std::string& absolute_path, const std::vector<std::string>& args);

// Starts the program and waits until it ends: its exit code, or -1 when it could not be
// started (or was ended by a signal). On Windows the exit code is the process's (a crash code
// such as 0xC0000005 reads as a negative number).
int32_t run_process(const std::string& absolute_path, const std::vector<std::string>& args);

}  // namespace mh::platform
