#include "card_access/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace mh::card {

std::atomic<int32_t> g_nDebugOutputEnable{0};
std::atomic<int32_t> g_nDebugLogErrors{0};
std::atomic<bool> g_bDebugLogNothing{false};
std::atomic<int32_t> g_nDebugLockMode{0};
std::atomic<int32_t> g_nDebugTimeMode{0};
// The cap holds its default until a start-up reads the configuration, so a log turned on before
// any start-up keeps its lines.
std::atomic<int32_t> g_nDebugFileSize{kDebugFileSizeMin};

namespace {

constexpr std::string_view kConfigC = "c:\\CardConfig.ini";
constexpr std::string_view kConfigD = "d:\\CardConfig.ini";
constexpr std::string_view kSection = "DebugConfig";
constexpr std::string_view kDefaultLogPath = "c:\\DebugLog.txt";
constexpr std::string_view kLogPathD = "d:\\DebugLog.txt";
constexpr int32_t kOutputEnableAbsent = -1;
constexpr int32_t kOutputNothing = 2;

// The log path and the file work share one lock: a path change never tears a path being read,
// and two threads never rotate the log at once (which could lose its content).
std::mutex g_logMutex;
char g_szDebugLogPath[kDebugLogPathSize] = "c:\\DebugLog.txt";

void set_log_path(std::string_view path) {
    std::lock_guard lock(g_logMutex);
    const size_t n = std::min(path.size(), kDebugLogPathSize - 1);
    std::memcpy(g_szDebugLogPath, path.data(), n);
    g_szDebugLogPath[n] = '\0';
}

// Appends one line to the log, rotating first when the file is over the cap.
int32_t append_line(const char* text, size_t text_len) {
    const int32_t lock_mode = g_nDebugLockMode.load();
    const platform::LocalTime t = platform::local_time();
    char stamp[64];
    const int stamp_len = std::snprintf(stamp, sizeof stamp, "%02d/%02d/%d  %02d:%02d:%02d:%03d", t.day, t.month,
                                        t.year, t.hour, t.minute, t.second, t.millisecond);

    std::lock_guard lock(g_logMutex);
    const std::string path = g_szDebugLogPath;
    platform::AppendFile log;
    if (!log.open(path)) return lock_mode;
    if (log.size() > g_nDebugFileSize.load()) {
        // A copy that cannot be made loses the old content; the log restarts either way.
        platform::copy_file(path, debug_log_copy_path(path));
        if (!log.truncate()) return 0;
    }
    std::string line;
    line.reserve(static_cast<size_t>(stamp_len) + text_len);
    line.append(stamp, static_cast<size_t>(std::max(stamp_len, 0)));
    line.append(text, text_len);
    log.write(line.data(), line.size());
    return lock_mode;
}

}  // namespace

std::string debug_log_path() {
    std::lock_guard lock(g_logMutex);
    return g_szDebugLogPath;
}

std::string debug_log_copy_path(const std::string& log_path) {
    const size_t dir_end = log_path.find_last_of("\\/");
    const size_t dot = log_path.find_last_of('.');
    const bool has_extension = dot != std::string::npos && (dir_end == std::string::npos || dot > dir_end);
    return (has_extension ? log_path.substr(0, dot) : log_path) + "Copy.txt";
}

void reset_debug_log_state() {
    g_nDebugOutputEnable = 0;
    g_nDebugLogErrors = 0;
    g_bDebugLogNothing = false;
    g_nDebugLockMode = 0;
    g_nDebugTimeMode = 0;
    g_nDebugFileSize = kDebugFileSizeMin;
    set_log_path(kDefaultLogPath);
}

int32_t load_debug_config() {
    g_nDebugLogErrors = 1;
    int32_t output_enable = platform::ini::get_int(kConfigC, kSection, "OutputEnable", kOutputEnableAbsent);
    int32_t file_size = platform::ini::get_int(kConfigC, kSection, "FileSize", kDebugFileSizeMin);
    int32_t lock_mode = platform::ini::get_int(kConfigC, kSection, "LockMode", 0);
    int32_t time_mode = platform::ini::get_int(kConfigC, kSection, "DebugTimeMode", 0);

    if (output_enable == kOutputEnableAbsent) {
        output_enable = platform::ini::get_int(kConfigD, kSection, "OutputEnable", kOutputEnableAbsent);
        if (output_enable == kOutputEnableAbsent) {
            output_enable = 0;
            lock_mode = 0;
            time_mode = 0;
        } else {
            file_size = platform::ini::get_int(kConfigD, kSection, "FileSize", kDebugFileSizeMin);
            lock_mode = platform::ini::get_int(kConfigD, kSection, "LockMode", 0);
            time_mode = platform::ini::get_int(kConfigD, kSection, "DebugTimeMode", 0);
            set_log_path(kLogPathD);
        }
    }

    g_nDebugLockMode = lock_mode;
    g_nDebugTimeMode = time_mode;
    g_nDebugFileSize = std::max(file_size, kDebugFileSizeMin);
    // 2 is "log nothing": the switches read 0 and the log itself is shut, so that no call writes a
    // line, not even one whose rule logs a failure with the switches off.
    g_bDebugLogNothing = output_enable == kOutputNothing;
    if (output_enable == kOutputNothing) {
        g_nDebugOutputEnable = 0;
        g_nDebugLogErrors = 0;
    } else {
        g_nDebugOutputEnable = output_enable > 0 ? 1 : 0;
    }
    return file_size;
}

void load_output_enable_only() {
    const int32_t output_enable = platform::ini::get_int(kConfigC, kSection, "OutputEnable", 0);
    g_bDebugLogNothing = output_enable == kOutputNothing;
    g_nDebugOutputEnable = output_enable != 0 && output_enable != kOutputNothing ? 1 : 0;
}

int32_t write_card_log(const char* format, ...) {
    if (g_nDebugOutputEnable.load() == kOutputNothing || g_bDebugLogNothing.load()) return kOutputNothing;
    static thread_local char text[kDebugLineBufferSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A line longer than the buffer is cut to it.
    const size_t len = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof text - 1);
    platform::debug_output(std::string_view(text, len));
    return append_line(text, len);
}

uint16_t set_debug_mode(uint16_t mode, const char* file_name) {
    if (file_name == nullptr) return 2;  // no name at all: nothing changes

    // The mode is taken and kept in the INI file first, whatever the name; a name that cannot
    // become the log path then gives 2 and leaves the path as it was.
    g_nDebugOutputEnable = mode;
    g_bDebugLogNothing = false;  // the mode given rules now (2 among them)
    if (platform::ini::get_int(kConfigC, kSection, "OutputEnable", kOutputEnableAbsent) == kOutputEnableAbsent) {
        platform::touch_file(kConfigC);
    }
    platform::ini::write_string(kConfigC, kSection, "OutputEnable", mode == 2 ? "2" : mode != 0 ? "1" : "0");

    const size_t name_len = strnlen(file_name, kDebugLogNameLimit);
    if (name_len >= kDebugLogNameLimit) return 2;
    const std::string_view name(file_name, name_len);
    std::string path;
    if (name.find_first_of("\\/") != std::string_view::npos) {
        path = name;
    } else {
        path = platform::executable_dir();
        path += name;
    }
    if (path.size() >= kDebugLogPathSize) return 2;
    set_log_path(path);
    return 0;
}

uint16_t get_debug_mode(uint16_t* mode, char* file_name) {
    if (file_name == nullptr || mode == nullptr) return 2;
    // The file's 2 reads back as 2: nothing is logged, whatever the switches hold.
    *mode = g_bDebugLogNothing.load() ? static_cast<uint16_t>(kOutputNothing)
                                      : static_cast<uint16_t>(g_nDebugOutputEnable.load());
    const std::string path = debug_log_path();
    std::memcpy(file_name, path.c_str(), path.size() + 1);
    return 0;
}

}  // namespace mh::card
