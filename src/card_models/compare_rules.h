// The rules the compare calls share: which actions name an output bit, the axis numbers the point
// lists and their readers take, and the two-axis points' pair of distinct axes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "card_access/card_context.h"
#include "card_commands/card_params.h"
#include "wire/bytes.h"

namespace mh::models {

inline constexpr uint16_t kCompareAllAxes = 255;
inline constexpr uint16_t kCompareListAxes = 64;  // axes of the point lists off bus-axis mode
inline constexpr uint16_t kCompareBusAxes = 255;  // in bus-axis mode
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

// Every value fits the byte parameter it is written to: a setter of several parameters asks it
// before its first request, so a caller's number beyond its byte gives 2 with nothing sent.
inline bool compare_bytes_fit(std::initializer_list<uint16_t> values) {
    return std::all_of(values.begin(), values.end(), [](uint16_t v) { return wire::fits_field<uint8_t>(v); });
}

// Runs the steps in order and returns the first failure (the later steps are not run).
template <class... Steps>
uint16_t compare_in_order(Steps&&... steps) {
    uint16_t s = 0;
    ((s == 0 ? (s = steps(), 0) : 0), ...);
    return s;
}

// A value into a caller's output that may be null.
template <class T>
void compare_store(T* out, T v) {
    if (out != nullptr) *out = v;
}

// A parameter into a caller's output (null skipped), written only when the read succeeds.
inline uint16_t compare_read_u8(card::CardContext* c, uint16_t id, uint16_t index, uint16_t* out) {
    uint8_t v = 0;
    const uint16_t s = card::MSetting_ReadParamU8(c, id, index, &v);
    if (s == 0 && out != nullptr) *out = v;
    return s;
}
inline uint16_t compare_read_u16(card::CardContext* c, uint16_t id, uint16_t index, uint16_t* out) {
    uint16_t v = 0;
    const uint16_t s = card::MSetting_ReadParamU16(c, id, index, &v);
    if (s == 0 && out != nullptr) *out = v;
    return s;
}
inline uint16_t compare_read_i32(card::CardContext* c, uint16_t id, uint16_t index, int32_t* out) {
    int32_t v = 0;
    const uint16_t s = card::MSetting_ReadParamI32(c, id, index, &v);
    if (s == 0 && out != nullptr) *out = v;
    return s;
}

}  // namespace mh::models
