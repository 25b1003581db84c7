// A point move whose speed plan the card computes from the caller's velocity parameters and
// reports back (command 497).
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdPmoveProUnit = 497;
inline constexpr size_t kPmoveProResultCount = 4;
// The largest velocity parameter count (plan mode 4).
inline constexpr size_t kPmoveProParamsMax = 10;

// Velocity parameters a plan mode carries: 7 for mode 2, 9 for mode 3, 10 for mode 4, else 0
// (a mode the card does not define).
size_t pmove_pro_param_count(uint16_t plan_mode);

// 497, length 8k + 13 with k = parameters + 1: +6 u8 axis, +8 f64 pos, +16 u8 pos_mode,
// +18 u8 plan_mode, +20 the f64 parameters; reply +12 four f64 into plan_result (when not null).
// A plan mode other than 2, 3 or 4, or a null parameter array, gives 2 and sends nothing; a
// reply too short for the four values gives 18 and leaves plan_result unchanged.
uint16_t Motion_PmoveProUnit(card::CardContext* ctx, uint16_t axis, double pos, uint16_t pos_mode, uint16_t plan_mode,
                             const double* vel_param, double* plan_result);

}  // namespace mh::cardcmd
