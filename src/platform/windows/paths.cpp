#include "platform/paths.h"

#include <windows.h>

#include <vector>

#include "platform/path_join.h"

namespace mh::platform {

namespace {

using detail::is_path_separator;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_directory(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The system drops trailing dots and spaces from a name, so "...", ". " or ".. " would become
// "." or ".." after the climb-out check: such components are refused.
bool acceptable_component(std::string_view part) { return part.find_first_not_of(". ") != std::string_view::npos; }

// The letter of the current directory's drive; 0 when the current directory is a share.
char current_drive() {
    char buf[MAX_PATH + 1];
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    if (n < 2 || n >= sizeof buf || buf[1] != ':' || !is_letter(buf[0])) return 0;
    return buf[0];
}

std::string on_drive(char letter, std::string_view rest) {
    if (!drive_present(letter)) return {};
    std::string root{letter, ':', '\\'};
    if (!detail::join_below_root(root, rest, '\\', acceptable_component)) return {};
    return root;
}

}  // namespace

std::string map_path(std::string_view p) {
    if (p.empty() || p.find('\0') != std::string_view::npos) return {};
    const bool has_drive = p.size() >= 2 && p[1] == ':' && is_letter(p[0]);
    // A colon past the drive names a data stream or a device form ("a.txt:s", "\\.\COM1").
    if (p.find(':', has_drive ? 2 : 0) != std::string_view::npos) return {};
    // "c:a.txt" is taken from the drive's root, as on a system without a per-drive directory.
    if (has_drive) return on_drive(p[0], p.substr(2));
    if (is_path_separator(p[0])) {
        // "\\server\share" and "\\?\..." are not drive paths; "\dir" is the current drive's root.
        if (p.size() >= 2 && is_path_separator(p[1])) return {};
        const char drive = current_drive();
        return drive != 0 ? on_drive(drive, p) : std::string();
    }
    return detail::map_unrooted(p, '\\');
}

bool drive_present(char letter) {
    if (!is_letter(letter)) return false;
    const int index = (letter | 0x20) - 'a';
    if ((GetLogicalDrives() & (DWORD{1} << index)) == 0) return false;
    const char root[] = {letter, ':', '\\', '\0'};
    const UINT type = GetDriveTypeA(root);
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

std::string executable_dir() {
    // The executable does not move while the process runs: read its name once.
    static const std::string dir = [] {
        std::vector<char> buf(MAX_PATH);
        for (;;) {
            const DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
            if (n == 0) return std::string();
            if (n < buf.size()) {
                const std::string exe(buf.data(), n);
                const size_t slash = exe.find_last_of("\\/");
                return slash == std::string::npos ? std::string() : exe.substr(0, slash) + '\\';
            }
            if (buf.size() >= 32768) return std::string();
            buf.resize(buf.size() * 2);
        }
    }();
    return dir;
}

bool ensure_parent_dirs(const std::string& host_path) {
    const size_t slash = host_path.find_last_of("\\/");
    if (slash == std::string::npos) return true;  // current directory
    std::string parent = host_path.substr(0, slash);
    if (parent.empty() || (parent.size() == 2 && parent[1] == ':')) return true;  // a root
    if (is_directory(parent)) return true;
    if (GetFileAttributesA(parent.c_str()) != INVALID_FILE_ATTRIBUTES) return false;  // something else is in the way
    // Create each missing level from the top down: the folder before each separator, then the
    // whole; the drive ("c:") is no level, nor is a doubled separator.
    const auto make = [](const std::string& level) {
        return is_path_separator(level.back()) || level.back() == ':' || CreateDirectoryA(level.c_str(), nullptr) ||
               GetLastError() == ERROR_ALREADY_EXISTS;
    };
    for (size_t pos = 1; pos < parent.size(); ++pos)
        if (is_path_separator(parent[pos]) && !make(parent.substr(0, pos))) return false;
    if (!make(parent)) return false;
    return is_directory(parent);
}

bool parent_folder_present(std::string_view system_path) {
    const std::string host = map_path(system_path);
    if (host.empty()) return false;
    const size_t slash = host.find_last_of("\\/");
    if (slash == std::string::npos) return true;  // the current directory
    const std::string parent = host.substr(0, slash);
    if (parent.empty() || (parent.size() == 2 && parent[1] == ':')) return true;  // a root of a present drive
    return is_directory(parent);
}

bool is_absolute_path(std::string_view path) {
    if (path.empty()) return false;
    if (is_path_separator(path[0])) return true;
    return path.size() >= 3 && is_letter(path[0]) && path[1] == ':' && is_path_separator(path[2]);
}

// A file an application names itself, as an absolute path: a drive path stays as it is, any
// other name is completed from the current directory.
std::string local_absolute_path(std::string_view path) {
    const bool drive_absolute = path.size() >= 3 && is_letter(path[0]) && path[1] == ':' && is_path_separator(path[2]);
    if (path.empty() || drive_absolute || path.find('\0') != std::string_view::npos) return std::string(path);
    const std::string name(path);
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetFullPathNameA(name.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
        if (n == 0) return {};
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);
    }
}

}  // namespace mh::platform
