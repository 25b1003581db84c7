// Rectangle paths in the plane of two axes: the corner points of a meander of parallel passes
// or of a spiral of shrinking loops over the rectangle with corner S, its first side running
// from S towards the mark point M, and T the opposite corner.
#pragma once

#include <cstdint>
#include <functional>

namespace mh::calc {

struct Point2 {
    double x = 0.0, y = 0.0;
};

enum class RectangleMode : uint16_t { kMeander = 0, kSpiral = 1 };

// A mode a fill of two passes or more can draw (below two passes the mode is not read).
constexpr bool rectangle_mode_known(uint16_t mode) {
    return mode == static_cast<uint16_t>(RectangleMode::kMeander) ||
           mode == static_cast<uint16_t>(RectangleMode::kSpiral);
}

enum class RectangleResult {
    kPoints,     // every point went to the sink
    kStopped,    // the sink asked to stop
    kSingle,     // no rectangle: one segment to the target instead
    kBadMode,    // a mode that is neither meander nor spiral
    kUndefined,  // rotated spiral whose shorter side is below one unit
};

// Hands the absolute points of the path (Count passes or loops) to `sink` one by one, as they
// are computed, until it returns false; a rotated spiral whose shorter side is below one unit is
// refused before any point.
RectangleResult rectangle_path(Point2 S, Point2 M, Point2 T, int32_t count, uint16_t mode,
                               const std::function<bool(Point2)>& sink);

// The spiral alone for any count: one loop for a count of 1, none below it (kPoints with no
// point); a start that coincides with the mark point or the target gives kSingle.
RectangleResult rectangle_spiral_any_count(Point2 S, Point2 M, Point2 T, int32_t count,
                                           const std::function<bool(Point2)>& sink);

}  // namespace mh::calc
