// The outside spline library that smooths contours ("bspline_dll.dll", entry "bspline_calc"):
// loaded from the executable's directory for one call and unloaded again, as the card and the
// controller families both use it. The callers hold their own mutexes around a call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "motionhost/bspline.h"

namespace mh::platform {

inline constexpr uint32_t kSplineSegmentsMax = MH_BSPLINE_SEGMENTS_MAX;
// The library or its entry point is missing.
inline constexpr int32_t kSplineUnavailable = 24;

enum class SplineMode : uint16_t { kSegments = 0, kCurve = 1 };

struct SplineInput {
    uint16_t count;
    const double* x;
    const double* y;
    const double* z;
    double smooth_para;
};

// What the library hands back. In curve mode the segment arrays are scratch.
struct SplineResult {
    int32_t n = 0;
    double a[kSplineSegmentsMax] = {};
    double b[kSplineSegmentsMax] = {};
    double c[kSplineSegmentsMax] = {};
    double d[kSplineSegmentsMax] = {};
    double v1 = 0.0;
    double v2 = 0.0;
};

// Loads the library, calls its entry point and unloads it: the library's result, or nothing when
// the library or the entry point is missing (nothing called, `out` untouched; the callers answer
// kSplineUnavailable). `curve` is the caller's three buffers in curve mode (null in segment mode).
std::optional<int32_t> spline_calc(const SplineInput& in, SplineMode mode, SplineResult& out, double* const curve[3]);

// For tests: the file name loaded instead of "bspline_dll.dll" (empty restores it).
void set_spline_library_name(std::string_view name);

}  // namespace mh::platform
