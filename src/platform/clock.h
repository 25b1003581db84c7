// Time sources: a wrapping millisecond tick, a nanosecond performance counter, local time with
// milliseconds for log stamps, and sleeping.
#pragma once

#include <cstdint>

namespace mh::platform {

struct LocalTime {
    int32_t year;
    int32_t month;  // 1..12
    int32_t day;    // 1..31
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t millisecond;
};

// Milliseconds from a monotonic clock, wrapping at 2^32 like GetTickCount.
uint32_t tick_count();
// Nanoseconds from a monotonic high-resolution clock.
uint64_t perf_counter_ns();
LocalTime local_time();
void sleep_ms(uint32_t ms);

// Milliseconds from `start` to now on the wrapping tick.
inline uint32_t ticks_since(uint32_t start) { return tick_count() - start; }

}  // namespace mh::platform
