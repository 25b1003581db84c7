// Call-timing statistics of the card family. With DebugTimeMode 1 the most frequent card calls
// measure themselves: each keeps its longest duration in microseconds and the wall-clock time
// at which that maximum was last raised. The table can be appended to
// "function_times.csv" and zeroed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mh::card {

// The timed calls, in the row order of the CSV table. Each measures into the slot of its own
// number, except the stop-reason reader, which shares the slot of kClearStopReason, and
// kGetProfileUnitAcc (below).
enum class TimedCall : uint8_t {
    kClearStopReason = 0,
    kGetProfileUnit,
    kSetProfileUnit,
    kPmoveUnit,
    kCheckDone,
    kPmoveExternUnit,
    kGetEncoderUnit,
    kCheckSuccessEncoder,
    kFexClearErrcode,
    kFexClearCardErrcode,
    kGetStopReason,
    kReadInbit,
    kReadOutbit,
    kWriteOutbit,
    kFexReadInportExtern,
    kFexReadOutportExtern,
    kFexWriteOutportExtern,
    kGetPositionUnit,
    kAxisIoStatus,
    // Not a row of its own: the acceleration form of the profile reader measures into the slot
    // of fex_clear_card_errcode and that slot's maximum becomes the maximum shown in the row of
    // kar_get_profile_unit (the name it also logs under); it stamps no time text.
    kGetProfileUnitAcc,
};

// The rows of the CSV table (kClearStopReason .. kAxisIoStatus) and their slots.
inline constexpr size_t kTimedCallCount = static_cast<size_t>(TimedCall::kGetProfileUnitAcc);
inline constexpr size_t kTimingSlots = kTimedCallCount;
inline constexpr size_t kTimeTextSize = 32;
inline constexpr const char* kTimingCsvName = "function_times.csv";

// The export name of a timed call, as its CSV row shows it ("" for a call without a row).
const char* timed_call_name(TimedCall call);

// A performance-counter stamp (nanoseconds).
uint64_t timing_start();
// Elapsed microseconds since `start`; raises the slot's maximum to it and returns the slot's
// maximum (a slot outside the table keeps none and returns the elapsed time).
float timing_elapsed_max(size_t slot, uint64_t start);
// The current local time in the C library's ctime form ("Thu Jan  1 00:00:00 1970\n").
std::string timing_time_text();
// Zeroes the maxima (slots and calls); the time texts stay.
void timing_clear();
// Appends the table to ".\function_times.csv" in the current directory, with the header row
// when the file is empty: 0; printf's count of the message when the file cannot be opened.
int32_t timing_print_all();
// The end of one timed call: the call's maximum becomes its slot's maximum, and its time text is
// stamped when that changed the maximum (the acceleration profile reader: see kGetProfileUnitAcc).
void timing_record(TimedCall call, uint64_t start);

// The record of one call, for tests and diagnostics.
float timing_call_max(TimedCall call);
std::string timing_call_time_text(TimedCall call);
// Back to the load state (maxima and time texts empty).
void timing_reset_for_tests();

}  // namespace mh::card
