#include "platform/process.h"

#include <windows.h>

#include <optional>

namespace mh::platform {

uint32_t current_process_id() { return static_cast<uint32_t>(GetCurrentProcessId()); }

std::string environment_value(const char* name) {
    if (name == nullptr) return {};
    std::string value(256, '\0');
    for (;;) {
        const DWORD n = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return {};  // unset, or set to an empty value
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);  // n counts the terminating NUL here
    }
}

namespace {

constexpr size_t kCommandLineMax = 32767;

bool is_absolute(const std::string& path) {
    return path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

// Appends one argument so that the C runtime's argument parsing (the rules of the Microsoft C
// runtime and CommandLineToArgvW) gives it back unchanged: quoted when it is empty or holds a
// blank or a quote, with backslashes doubled only where a quote follows them.
void append_argument(std::string& line, const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += arg;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') line.append(backslashes * 2 + 1, '\\');
        else line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

// The command line: the program path quoted as the first word (the runtime takes it literally
// up to the next quote), then the arguments. Empty when something cannot be passed.
std::optional<std::string> command_line(const std::string& path, const std::vector<std::string>& args) {
    if (path.find('"') != std::string::npos) return std::nullopt;
    std::string line = '"' + path + '"';
    for (const std::string& a : args) {
        if (a.find('\0') != std::string::npos) return std::nullopt;
        line += ' ';
        append_argument(line, a);
    }
    if (line.size() > kCommandLineMax) return std::nullopt;
    return line;
}

// Starts the program: the process handle (the thread handle is closed), or nullptr.
HANDLE spawn(const std::string& absolute_path, const std::vector<std::string>& args) {
    if (!is_absolute(absolute_path) || absolute_path.find('\0') != std::string::npos) return nullptr;
    std::optional<std::string> line = command_line(absolute_path, args);
    if (!line) return nullptr;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The application name is the full path: nothing is looked up. No handle is inherited.
    if (!CreateProcessA(absolute_path.c_str(), line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}

}  // namespace

bool start_process(const std::string& absolute_path, const std::vector<std::string>& args) {
    const HANDLE process = spawn(absolute_path, args);
    if (process == nullptr) return false;
    // Nothing to reap on this system: the handle is all that is kept of the child.
    CloseHandle(process);
    return true;
}

int32_t run_process(const std::string& absolute_path, const std::vector<std::string>& args) {
    const HANDLE process = spawn(absolute_path, args);
    if (process == nullptr) return -1;
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended ? static_cast<int32_t>(code) : -1;
}

}  // namespace mh::platform
