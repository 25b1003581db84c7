// Process-wide settings of the controller link: TCP connect and socket time-outs for links
// opened later, and the controller family's call-log switch, path and size cap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mh::link {

// TCP connect time-out in ms for links opened later; 0 means kDefaultConnectTimeoutMs.
extern std::atomic<uint32_t> g_dwConnectTimeoutMs;
// Send and receive time-outs applied to TCP sockets opened later; 0 leaves the socket default.
extern std::atomic<uint32_t> g_dwSendTimeoutMs;
extern std::atomic<uint32_t> g_dwRecvTimeoutMs;

inline constexpr uint32_t kDefaultConnectTimeoutMs = 5000;

// The connect time-out a link opened now uses.
inline uint32_t connect_timeout_ms() {
    const uint32_t ms = g_dwConnectTimeoutMs.load(std::memory_order_relaxed);
    return ms == 0 ? kDefaultConnectTimeoutMs : ms;
}

// Controller call-log switch: 0 the controller interface logs failed calls only, 2 nothing,
// any other value every call.
extern std::atomic<uint32_t> g_nCtrlLogMode;
inline constexpr uint32_t kCtrlLogFailures = 0;
inline constexpr uint32_t kCtrlLogNothing = 2;

// Whether a controller call that ended with `status` goes to the call log.
inline bool ctrl_log_wanted(uint16_t status) {
    const uint32_t mode = g_nCtrlLogMode.load(std::memory_order_relaxed);
    if (mode == kCtrlLogNothing) return false;
    return mode != kCtrlLogFailures || status != 0;
}

// Size in bytes above which the controller log is rotated to "<path>.bak".
extern std::atomic<int32_t> g_nCtrlLogMaxSize;
inline constexpr int32_t kCtrlLogMinMaxSize = 0x200000;

// The controller call-log path is held with the log writers (its lock guards it) in a 256-byte
// buffer. A path given to set_ctrl_debug_mode must end within its first 255 bytes, so it holds
// at most 254 characters; a composed path is held to the same limit.
inline constexpr size_t kCtrlLogPathSize = 256;
inline constexpr size_t kCtrlLogPathMax = kCtrlLogPathSize - 2;
inline constexpr char kCtrlLogDefaultPath[] = "c:\\TOBDebugLog.txt";
inline constexpr char kCtrlLogDefaultPathD[] = "d:\\TOBDebugLog.txt";

// The debug configuration shared by both families.
inline constexpr char kDebugConfigPath[] = "c:\\CardConfig.ini";
inline constexpr char kDebugConfigPathD[] = "d:\\CardConfig.ini";
inline constexpr char kDebugConfigSection[] = "DebugConfig";

std::string ctrl_log_path();
// Stores a new controller log path; 2 (and no change) when it is longer than 254 characters.
uint16_t set_ctrl_log_path(std::string_view path);

// The controller interface's start-up: the log switch from OutputEnable in [DebugConfig] of
// "c:\CardConfig.ini", or of "d:\CardConfig.ini" when the key is missing there (which also
// puts the log on d:, when a folder stands for d:); the size cap from FileSize of the same
// file, at least 0x200000; the log
// path back to its default.
void ctrl_log_load_config();

// The settings behind the controller family's setting exports.
void set_connect_timeout_ms(uint32_t timeout_ms);
void set_send_recv_timeouts_ms(uint32_t send_timeout_ms, uint32_t recv_timeout_ms);
// The call-log switch and path: the path is composed (a name without a directory lives beside
// the executable) and checked first, 2 when it does not fit (nothing changes then); the switch
// is also written to OutputEnable of "c:\CardConfig.ini".
uint16_t set_ctrl_debug_mode(uint16_t mode, const char* file_name);
// The switch and the path (the caller's buffer holds kCtrlLogPathSize bytes); null outputs are skipped.
void get_ctrl_debug_mode(uint16_t* mode, char* file_name);

}  // namespace mh::link
