// One rotary-axis compensation table: rows of (angle, compensation 1, compensation 2) in
// ascending angle. The tables are process state and live with the card layer
// (card_access/calc_card_state.h); the calculations take the table they work on.
#pragma once

#include <cstdint>

#include "motionhost/calc.h"

namespace mh::calc {

inline constexpr int kRotaryCompRows = MH_CALC_ROTARY_MAX_ROWS + 1;

struct RotaryCompTable {
    uint16_t enable;  // 1 when configured with a mode above 0
    int32_t count;    // valid rows
    double angle[kRotaryCompRows];
    double comp1[kRotaryCompRows];
    double comp2[kRotaryCompRows];
};

}  // namespace mh::calc
