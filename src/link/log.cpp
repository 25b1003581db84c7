#include "link/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "link/settings.h"
#include "link/status.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/files.h"

namespace mh::link {

namespace {

constexpr char kDiagLogPath[] = "c:\\KARxFEXx.txt";
constexpr char kDiagnosisLogPath[] = "c:\\KAR_disgnosis.txt";
constexpr char kBackupSuffix[] = ".bak";

// One lock for every log file of the process: lines of concurrent writers never interleave,
// and a rotation is never raced by another writer of the same log. It also guards the
// controller log path.
std::mutex g_log_lock;
char g_szCtrlLogPath[kCtrlLogPathSize] = "c:\\TOBDebugLog.txt";

// "dd/mm/yyyy  hh:mm:ss:mmm" and the message, formatted into one buffer so a line is written
// with a single append.
struct LogLine {
    static constexpr size_t kStampMax = 64;
    char text[kStampMax + kLogMessageMax];
    size_t stamp_length = 0;
    size_t message_length = 0;

    std::string_view message() const { return {text + stamp_length, message_length}; }
    std::string_view whole() const { return {text, stamp_length + message_length}; }
};

// Formats the time stamp and the message (cut to 40959 characters). False when the format
// itself is broken.
bool format_line(LogLine& line, const char* format, va_list args) {
    const platform::LocalTime t = platform::local_time();
    const int stamp = std::snprintf(line.text, LogLine::kStampMax, "%02d/%02d/%d  %02d:%02d:%02d:%03d", t.day, t.month,
                                    t.year, t.hour, t.minute, t.second, t.millisecond);
    if (stamp < 0 || static_cast<size_t>(stamp) >= LogLine::kStampMax) return false;
    line.stamp_length = static_cast<size_t>(stamp);
    const int n = std::vsnprintf(line.text + line.stamp_length, kLogMessageMax, format, args);
    if (n < 0) return false;
    line.message_length = std::min(static_cast<size_t>(n), kLogMessageMax - 1);
    return true;
}

// Appends the line to a log file; a file that cannot be opened is skipped. With a cap, a file
// that has grown past it is copied to "<path>.bak" (replacing an older copy) and started anew.
// A log whose copy could not be made is kept and the rotation tried again at the next line.
void append_line(const char* path, const LogLine& line, int32_t cap) {
    platform::AppendFile file;
    if (!file.open(path)) return;
    if (cap >= 0 && file.size() > cap) {
        const std::string backup = std::string(path) + kBackupSuffix;
        if (platform::copy_file(path, backup)) {
            file.close();
            platform::delete_file(path);
            if (!file.open(path)) return;
        }
    }
    const std::string_view text = line.whole();
    file.write(text.data(), text.size());
}

void write_log(const char* fixed_path, bool controller, const char* format, va_list args) {
    LogLine line;
    if (!format || !format_line(line, format, args)) return;
    platform::debug_output(line.message());
    std::lock_guard lock(g_log_lock);
    if (controller) append_line(g_szCtrlLogPath, line, g_nCtrlLogMaxSize.load(std::memory_order_relaxed));
    else append_line(fixed_path, line, -1);
}

}  // namespace

void write_controller_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_log(nullptr, true, format, args);
    va_end(args);
}

void write_diag_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_log(kDiagLogPath, false, format, args);
    va_end(args);
}

void write_diagnosis_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_log(kDiagnosisLogPath, false, format, args);
    va_end(args);
}

std::string ctrl_log_path() {
    std::lock_guard lock(g_log_lock);
    return g_szCtrlLogPath;
}

uint16_t set_ctrl_log_path(std::string_view path) {
    if (path.size() > kCtrlLogPathMax || path.find('\0') != std::string_view::npos) return status::kBadArgument;
    std::lock_guard lock(g_log_lock);
    std::memcpy(g_szCtrlLogPath, path.data(), path.size());
    g_szCtrlLogPath[path.size()] = '\0';
    return status::kOk;
}

}  // namespace mh::link
