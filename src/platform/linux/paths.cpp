#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/path_join.h"

namespace mh::platform {

namespace {

std::string env_value(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string home_dir() {
    std::string home = env_value("HOME");
    if (!home.empty()) return home;
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
    return {};
}

std::string without_trailing_slashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Host folder of a drive letter; empty for an absent drive.
std::string drive_root(char letter) {
    if (letter == 'c' || letter == 'C') {
        std::string dir = env_value("MOTIONHOST_DRIVE_C");
        if (dir.empty()) {
            const std::string state = env_value("XDG_STATE_HOME");
            if (!state.empty() && state[0] == '/') {
                dir = without_trailing_slashes(state) + "/motionhost/c";
            } else {
                const std::string home = home_dir();
                if (home.empty()) return {};
                dir = without_trailing_slashes(home) + "/.local/state/motionhost/c";
            }
        }
        return without_trailing_slashes(dir);
    }
    if (letter == 'd' || letter == 'D') return without_trailing_slashes(env_value("MOTIONHOST_DRIVE_D"));
    return {};
}

std::string on_drive(char letter, std::string_view rest) {
    std::string root = drive_root(letter);
    if (root.empty()) return {};
    if (!detail::join_below_root(root, rest, '/')) return {};
    return root;
}

}  // namespace

std::string map_path(std::string_view p) {
    if (p.empty() || p.find('\0') != std::string_view::npos) return {};
    const bool has_drive =
        p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'));
    if (has_drive) return on_drive(p[0], p.substr(2));
    if (p[0] == '/') return std::string(p);
    if (p[0] == '\\') {
        // "\\server\share" has no host counterpart; "\dir" is the root of the current drive.
        if (p.size() >= 2 && detail::is_path_separator(p[1])) return {};
        return on_drive('c', p);
    }
    return detail::map_unrooted(p, '/');
}

bool drive_present(char letter) { return !drive_root(letter).empty(); }

std::string executable_dir() {
    // The executable does not move while the process runs: read its link once.
    static const std::string dir = [] {
        std::vector<char> buf(4096);
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return std::string();
        std::string exe(buf.data(), static_cast<size_t>(n));
        const size_t slash = exe.rfind('/');
        if (slash == std::string::npos) return std::string();
        return exe.substr(0, slash + 1);
    }();
    return dir;
}

bool ensure_parent_dirs(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;  // current directory or "/"
    const std::string parent = host_path.substr(0, slash);
    struct stat st {};
    if (stat(parent.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Create each missing level from the top down: the folder before each slash, then the whole
    // (a doubled slash names no new level).
    const auto make = [](const std::string& level) {
        return level.back() == '/' || mkdir(level.c_str(), 0700) == 0 || errno == EEXIST;
    };
    for (size_t pos = 1; pos < parent.size(); ++pos)
        if (parent[pos] == '/' && !make(parent.substr(0, pos))) return false;
    if (!make(parent)) return false;
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool parent_folder_present(std::string_view system_path) {
    const std::string host = map_path(system_path);
    if (host.empty()) return false;
    const size_t slash = host.rfind('/');
    if (slash == std::string::npos) return true;  // the current directory
    const std::string parent = slash == 0 ? std::string("/") : host.substr(0, slash);
    struct stat st {};
    if (stat(parent.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // A drive's root: "c:\x", "\x" (the current drive is c:) and "d:\x" when d: is configured.
    const bool has_drive = system_path.size() >= 2 && system_path[1] == ':';
    const char letter = has_drive ? system_path[0] : system_path[0] == '\\' ? 'c' : '\0';
    return letter != '\0' && parent == drive_root(letter);
}

bool is_absolute_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

// A file an application names itself, as an absolute host path: an absolute name unchanged,
// a relative one from the current directory; empty when the current directory is unknown.
std::string local_absolute_path(std::string_view path) {
    if (path.empty() || is_absolute_path(path)) return std::string(path);
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return {};
    std::string out(cwd.data());
    if (out.empty() || out.back() != '/') out += '/';
    out.append(path);
    return out;
}

}  // namespace mh::platform
