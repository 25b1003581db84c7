#include "link/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/status.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace mh::link {

std::atomic<uint32_t> g_dwConnectTimeoutMs{0};
std::atomic<uint32_t> g_dwSendTimeoutMs{0};
std::atomic<uint32_t> g_dwRecvTimeoutMs{0};
std::atomic<uint32_t> g_nCtrlLogMode{0};
std::atomic<int32_t> g_nCtrlLogMaxSize{kCtrlLogMinMaxSize};

namespace {

constexpr char kOutputEnableKey[] = "OutputEnable";
constexpr char kFileSizeKey[] = "FileSize";
// Reading OutputEnable with this default tells a missing key.
constexpr int32_t kMissing = -1;

// A log name without a backslash lives in the application's directory, unless it is already a
// host absolute path or names a drive.
bool is_relative_name(std::string_view path) {
    if (path.find('\\') != std::string_view::npos) return false;
    if (platform::is_absolute_path(path)) return false;
    return !(path.size() >= 2 && path[1] == ':');
}

}  // namespace

void ctrl_log_load_config() {
    const char* config = kDebugConfigPath;
    const char* log_path = kCtrlLogDefaultPath;
    int32_t mode = platform::ini::get_int(config, kDebugConfigSection, kOutputEnableKey, kMissing);
    if (mode == kMissing) {
        // Without the key on c: the switch comes from d:'s file (absent key: failures only) and
        // the log goes to d:. When no folder stands for d: the log stays on c:, the only place
        // it can be written.
        mode = platform::ini::get_int(kDebugConfigPathD, kDebugConfigSection, kOutputEnableKey,
                                      static_cast<int32_t>(kCtrlLogFailures));
        if (platform::drive_present('d')) {
            config = kDebugConfigPathD;
            log_path = kCtrlLogDefaultPathD;
        }
    }
    const int32_t size = platform::ini::get_int(config, kDebugConfigSection, kFileSizeKey, 0);
    g_nCtrlLogMode = static_cast<uint32_t>(mode);
    g_nCtrlLogMaxSize = std::max(size, kCtrlLogMinMaxSize);
    set_ctrl_log_path(log_path);
}

void set_connect_timeout_ms(uint32_t timeout_ms) { g_dwConnectTimeoutMs = timeout_ms; }

void set_send_recv_timeouts_ms(uint32_t send_timeout_ms, uint32_t recv_timeout_ms) {
    g_dwSendTimeoutMs = send_timeout_ms;
    g_dwRecvTimeoutMs = recv_timeout_ms;
}

uint16_t set_ctrl_debug_mode(uint16_t mode, const char* file_name) {
    // The path is checked and composed first: a path that does not fit changes nothing, not even
    // the configuration file.
    if (!file_name) return status::kBadArgument;
    const size_t length = strnlen(file_name, kCtrlLogPathMax + 1);
    if (length > kCtrlLogPathMax) return status::kBadArgument;
    const std::string_view name(file_name, length);
    std::string path;
    if (is_relative_name(name)) {
        path = platform::executable_dir();
        path += name;
    } else {
        path = name;
    }
    if (path.size() > kCtrlLogPathMax) return status::kBadArgument;

    if (platform::ini::get_int(kDebugConfigPath, kDebugConfigSection, kOutputEnableKey, kMissing) == kMissing)
        platform::touch_file(kDebugConfigPath);
    char text[8];
    std::snprintf(text, sizeof text, "%d", mode);
    platform::ini::write_string(kDebugConfigPath, kDebugConfigSection, kOutputEnableKey, text);

    set_ctrl_log_path(path);
    g_nCtrlLogMode = mode;
    return status::kOk;
}

void get_ctrl_debug_mode(uint16_t* mode, char* file_name) {
    if (mode) *mode = static_cast<uint16_t>(g_nCtrlLogMode.load());
    if (file_name) {
        const std::string path = ctrl_log_path();
        std::memcpy(file_name, path.c_str(), path.size() + 1);
    }
}

}  // namespace mh::link
