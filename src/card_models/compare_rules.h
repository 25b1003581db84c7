// The rules the compare calls share: which actions name an output bit, the axis numbers the point
// lists and their readers take, and the two-axis points' pair of distinct axes.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::models {

inline constexpr uint16_t kCompareAllAxes = 255;
inline constexpr uint16_t kCompareListAxes = 64;   // axes of the point lists off bus-axis mode
inline constexpr uint16_t kCompareBusAxes = 255;   // in bus-axis mode
inline constexpr uint32_t kCompareNonBusAxesMax = 128;

// Actions 1-3 and 5-8 (and 14 in the multi compare) take an output bit in actpara.
constexpr bool compare_bit_action(uint16_t action, bool multi) {
    return (action >= 1 && action <= 3) || (action >= 5 && action <= 8) || (multi && action == 14);
}

inline bool compare_bus_axis_mode(const card::CardContext& c) { return c.m_byBusAxisMode != 0; }

// The readers' and unit forms' rule: an axis below 64 (below 255 in bus-axis mode) or 255.
inline bool compare_reader_axis_ok(const card::CardContext& c, uint16_t axis) {
    return axis == kCompareAllAxes || axis < (compare_bus_axis_mode(c) ? kCompareBusAxes : kCompareListAxes);
}

// actpara as the card numbers output bits (+ 1) for the bit actions, with no limit; false when
// it does not fit.
constexpr bool compare_card_bit_unlimited(uint16_t action, int32_t actpara, bool multi, int32_t* out) {
    *out = actpara;
    if (!compare_bit_action(action, multi)) return true;
    if (actpara == INT32_MAX) return false;
    *out = actpara + 1;
    return true;
}

}  // namespace mh::models
