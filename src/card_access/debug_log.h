// The card family's debug configuration and call log. The switches come from
// "c:\CardConfig.ini" [DebugConfig] (or "d:\CardConfig.ini", which also moves the log to d:);
// every logged line goes to the debugger output and, time-stamped, to a size-capped log file
// that is copied aside to "...Copy.txt" and started afresh when it grows past the cap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mh::card {

inline constexpr int32_t kDebugFileSizeMin = 0x200000;
inline constexpr size_t kDebugLogPathSize = 288;
inline constexpr size_t kDebugLineBufferSize = 40960;
// A log file name of this many characters or more is refused.
inline constexpr size_t kDebugLogNameLimit = 256;

// 1 log every call, 0 not every call, 2 (only through kar_set_debug_mode) write nothing.
extern std::atomic<int32_t> g_nDebugOutputEnable;
// 1 log calls whose status is not 0.
extern std::atomic<int32_t> g_nDebugLogErrors;
// Set when a start-up read OutputEnable 2 from the configuration file: write_card_log then writes
// nothing, whatever rule a call follows (both switches above read 0). kar_set_debug_mode clears it.
extern std::atomic<bool> g_bDebugLogNothing;
extern std::atomic<int32_t> g_nDebugLockMode;
// 1: the timed card calls record their durations.
extern std::atomic<int32_t> g_nDebugTimeMode;
extern std::atomic<int32_t> g_nDebugFileSize;

// Reads the configuration and sets the switches; returns FileSize as read (before raising it to
// the minimum).
int32_t load_debug_config();
// The one-card start-up's reading: OutputEnable alone from "c:\CardConfig.ini" (absent reads 0).
// 2 writes nothing; any other value but 0 logs every call; 0 not every call. The failures switch
// stays as it was.
void load_output_enable_only();

// The rule of every logging card call.
inline bool card_log_wanted(uint32_t status) {
    return g_nDebugOutputEnable.load(std::memory_order_relaxed) != 0 ||
           (g_nDebugLogErrors.load(std::memory_order_relaxed) == 1 && status != 0);
}

// Formats one line (cut to 40960 bytes), sends it to the debugger output and appends it with a
// time stamp to the log file, rotating the file first when it is over the cap. Returns
// g_nDebugLockMode; 2 at once when the mode is 2 or the configuration file said 2; 0 when the log
// cannot be restarted after a rotation.
int32_t write_card_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The source text the back-ends' own card-log lines start with (a fixed name, never a build path).
inline constexpr const char* kBackendLogSource = "Dll_Source\\KARsrc";

// The call-log line of a back-end call under the card rule: "Dll_Source\KARsrc,L:<line>," then the call's
// name and arguments as formatted by `fmt` (a literal, checked like printf), then
// ",return:<status>\r\n".
//   MH_CARD_CALL_LOG(status, "kar_pmove_unit,CardNo:%u,axis:%u", card_no, axis);
#define MH_CARD_CALL_LOG(status, fmt, ...)                                                             \
    do {                                                                                               \
        const auto mh_log_status_ = (status);                                                          \
        if (::mh::card::card_log_wanted(static_cast<uint32_t>(mh_log_status_))) {                      \
            ::mh::card::write_card_log("%s,L:%u," fmt ",return:%d\r\n", ::mh::card::kBackendLogSource, \
                                       static_cast<unsigned>(__LINE__) __VA_OPT__(, ) __VA_ARGS__,     \
                                       static_cast<int>(mh_log_status_));                              \
        }                                                                                              \
    } while (0)

// The log file's path as the system writes it ("c:\DebugLog.txt" until changed).
std::string debug_log_path();
// "c:\DebugLog.txt" -> "c:\DebugLogCopy.txt"; a name without an extension gets "Copy.txt".
std::string debug_log_copy_path(const std::string& log_path);
// The card family's debug mode: mode 1 logs every call, 0 failing calls only, 2 nothing; the mode
// is kept in "c:\CardConfig.ini". A file name without a path separator is placed beside the
// executable. 2 for a null name (nothing changed), and for a name of 256 characters or more or
// a composed path that does not fit: the mode is then set and kept as for any name, and the log
// path stays as it was.
uint16_t set_debug_mode(uint16_t mode, const char* file_name);
// The mode and the log file's path (file_name holds kDebugLogPathSize characters); 2 for a null
// pointer. After a start-up read OutputEnable 2 from the file the mode reads 2.
uint16_t get_debug_mode(uint16_t* mode, char* file_name);
// Back to the load state (switches 0, path "c:\DebugLog.txt"); for tests.
void reset_debug_log_state();

}  // namespace mh::card
