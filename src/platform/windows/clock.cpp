#include "platform/clock.h"

#include <windows.h>

namespace mh::platform {

uint64_t perf_counter_ns() {
    static const uint64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? static_cast<uint64_t>(f.QuadPart) : uint64_t{1};
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    // Whole seconds and the remainder apart, so the product does not overflow.
    return ticks / frequency * 1000000000u + ticks % frequency * 1000000000u / frequency;
}

// GetTickCount's wrapping milliseconds, counted on the performance counter: GetTickCount itself
// moves in steps of the timer interrupt (about 16 ms, and later still under Wine), too coarse
// for the library's waits of a few milliseconds.
uint32_t tick_count() { return static_cast<uint32_t>(perf_counter_ns() / 1000000u); }

LocalTime local_time() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void sleep_ms(uint32_t ms) { Sleep(ms); }

}  // namespace mh::platform
