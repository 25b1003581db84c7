/*
 * Keeps the longest duration of each timed card call and the time it was last raised, all under
 * one mutex. A caller takes a stamp from timing_start, does its work and passes the stamp to
 * timing_record, which raises the slot's maximum and then copies it into the call's row. Slots and
 * rows are separate arrays because two calls can measure into one slot. timing_print_all appends
 * the rows to a CSV file.
 */
#include "card_access/call_timing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"

namespace mh::card {

namespace {

// Indexed by TimedCall, so the order must match the enum. A list that is too short still compiles
// and leaves null pointers at its end.
constexpr std::array<const char*, kTimedCallCount> kCallNames = {
    "kar_clear_stop_reason",    "kar_get_profile_unit",   "kar_set_profile_unit",   "kar_pmove_unit",
    "kar_check_done",           "kar_pmove_extern_unit",  "kar_get_encoder_unit",   "kar_check_success_encoder",
    "fex_clear_errcode",        "fex_clear_card_errcode", "kar_get_stop_reason",    "kar_read_inbit",
    "kar_read_outbit",          "kar_write_outbit",       "fex_read_inport_extern", "fex_read_outport_extern",
    "fex_write_outport_extern", "kar_get_position_unit",  "kar_axis_io_status",
};

// The stop-reason reader and the stop-reason clear share one maximum.
constexpr size_t kSharedSlot = static_cast<size_t>(TimedCall::kGetStopReason);
// Slot 10 (kGetStopReason) maps to 0; other slots map to themselves.
constexpr size_t storage_slot(size_t slot) { return slot == kSharedSlot ? 0 : slot; }

// Timing is a diagnostic switch: one lock keeps the records whole when timed calls run on
// several threads, and costs nothing while the switch is off.
std::mutex g_timingMutex;
float g_afSlotMax[kTimingSlots];
float g_afCallMax[kTimedCallCount];
char g_aszCallTime[kTimedCallCount][kTimeTextSize];

// Day of the week (0 Sunday) of a civil date.
int weekday(int year, int month, int day) {
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the previous year, so a leap day falls at that year's end.
    // For 1 January 1970 the sum is 1969 + 492 - 19 + 4 + 0 + 1 = 2447, and 2447 % 7 = 4,
    // Thursday.
    if (month < 3) year -= 1;
    const int m = (month >= 1 && month <= 12) ? month - 1 : 0;
    const int w = (year + year / 4 - year / 100 + year / 400 + kOffsets[m] + day) % 7;
    // In C++ the remainder of a negative sum is negative, which would index before the day names.
    return w < 0 ? w + 7 : w;
}

// The caller must hold g_timingMutex.
void stamp_locked(TimedCall call) {
    const std::string text = timing_time_text();
    char* dst = g_aszCallTime[static_cast<size_t>(call)];
    std::memset(dst, 0, kTimeTextSize);
    // At most 31 characters are copied, so the zeroed last byte always ends the text.
    std::memcpy(dst, text.data(), std::min(text.size(), kTimeTextSize - 1));
}

}  // namespace

const char* timed_call_name(TimedCall call) {
    const auto i = static_cast<size_t>(call);
    return i < kTimedCallCount ? kCallNames[i] : "";
}

uint64_t timing_start() { return platform::perf_counter_ns(); }

float timing_elapsed_max(size_t slot, uint64_t start) {
    const float elapsed_us = static_cast<float>(static_cast<double>(platform::perf_counter_ns() - start) / 1000.0);
    if (slot >= kTimingSlots) return elapsed_us;
    std::lock_guard lock(g_timingMutex);
    // Taken under the lock acquired here, so no caller may already hold the mutex; std::mutex is
    // not recursive.
    float& max = g_afSlotMax[storage_slot(slot)];
    if (elapsed_us > max) max = elapsed_us;
    // A call of 50 us on a slot that stands at 80 returns 80.
    return max;
}

std::string timing_time_text() {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const platform::LocalTime t = platform::local_time();
    const int month = (t.month >= 1 && t.month <= 12) ? t.month : 1;
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", kDays[weekday(t.year, month, t.day)],
                  kMonths[month - 1], t.day, t.hour, t.minute, t.second, t.year);
    return text;
}

void timing_clear() {
    std::lock_guard lock(g_timingMutex);
    std::memset(g_afSlotMax, 0, sizeof g_afSlotMax);
    std::memset(g_afCallMax, 0, sizeof g_afCallMax);
}

void timing_record(TimedCall call, uint64_t start) {
    if (call == TimedCall::kGetProfileUnitAcc) {
        // Measured in the card error clear's slot, shown in the plain profile reader's row; no
        // time text.
        constexpr size_t kSlot = static_cast<size_t>(TimedCall::kFexClearCardErrcode);
        constexpr size_t kRow = static_cast<size_t>(TimedCall::kGetProfileUnit);
        // Must come before the lock below, since it takes the same mutex itself.
        const float max = timing_elapsed_max(kSlot, start);
        std::lock_guard lock(g_timingMutex);
        // Overwrites the row even with a smaller value: a row at 90 drops to 40 if that is the
        // slot's maximum.
        g_afCallMax[kRow] = max;
        return;
    }
    const auto i = static_cast<size_t>(call);
    if (i >= kTimedCallCount) return;
    const float max = timing_elapsed_max(i, start);
    std::lock_guard lock(g_timingMutex);
    // Compares for change, not for growth, because rows can lag behind a shared slot or be
    // overwritten. If a stop-reason clear took 70 us and the first read takes 20, the read's row
    // becomes 70 and is stamped.
    if (max != g_afCallMax[i]) {
        g_afCallMax[i] = max;
        stamp_locked(call);
    }
}

float timing_call_max(TimedCall call) {
    const auto i = static_cast<size_t>(call);
    if (i >= kTimedCallCount) return 0.0f;
    std::lock_guard lock(g_timingMutex);
    return g_afCallMax[i];
}

std::string timing_call_time_text(TimedCall call) {
    const auto i = static_cast<size_t>(call);
    if (i >= kTimedCallCount) return {};
    std::lock_guard lock(g_timingMutex);
    return std::string(g_aszCallTime[i], strnlen(g_aszCallTime[i], kTimeTextSize));
}

void timing_reset_for_tests() {
    std::lock_guard lock(g_timingMutex);
    std::memset(g_afSlotMax, 0, sizeof g_afSlotMax);
    std::memset(g_afCallMax, 0, sizeof g_afCallMax);
    std::memset(g_aszCallTime, 0, sizeof g_aszCallTime);
}

int32_t timing_print_all() {
    // The table goes to the current directory (a bare name would mean the executable's).
    platform::AppendFile file;
    std::string path = ".\\";
    path += kTimingCsvName;
    // Returns the character count printf reports, so a non-zero result means nothing was written.
    if (!file.open(path)) return std::printf("无法打开文件。\n");
    std::string table;
    // Only an empty file gets the header, so repeated appends share one.
    if (file.size() == 0) table += "函数名称,指令执行时间(us),调用系统时间\n";
    {
        // Held only while the text is built; the file write happens after release, so timed calls
        // do not wait for the disk.
        std::lock_guard lock(g_timingMutex);
        for (size_t i = 0; i < kTimedCallCount; ++i) {
            // A time text ends with its own newline; a row without one gets it here.
            const size_t text_len = strnlen(g_aszCallTime[i], kTimeTextSize);
            // Large enough for any row start: 25 characters of the longest name, 46 for the
            // largest finite float and two commas.
            char row[128];
            const int n = std::snprintf(row, sizeof row, "%s,%f,", kCallNames[i], static_cast<double>(g_afCallMax[i]));
            // snprintf returns a negative number on error, which would become a huge length
            // without the clamp.
            table.append(row, static_cast<size_t>(std::max(n, 0)));
            table.append(g_aszCallTime[i], text_len);
            if (text_len == 0) table += "\n";
        }
    }
    table += "\n\n";
    file.write(table.data(), table.size());
    file.close();
    return 0;
}

}  // namespace mh::card
