// The smoothed contour of a continuous list: points the host computed, sent in requests of up to
// 30 points under one header (command 214). The last request of a contour carries 0xFF at +6,
// every other one 0.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiSmoothContour = 214;
inline constexpr uint32_t kContourChunkPoints = 30;
// Axis bytes of the header (+9 to +23).
inline constexpr uint16_t kContourAxesMax = 15;

// The four values of every point, one array each, in the order the request carries them.
struct ContourPoints {
    const double* values[4];
};

// 214, 64 + 32k: +6 0 or 0xFF (last), +7 crd, +8 n, +9 u8 axes[n], +24 i32 mark, +28 3, +32 i32
// total points, +36 i32 k, +40 f64 first, +48 f64 second, +56 f64 third, then point i's four
// values at +64 + 32i. More than 15 axes, a missing array, or a value that is not finite gives 2
// before anything is sent; the first failing request ends the contour.
uint16_t Conti_SmoothContourChunk(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, int32_t mark,
                                  double third, uint32_t total, const ContourPoints& points, double first,
                                  double second);

}  // namespace mh::cardcmd
