// Single linear moves outside any list, built like the list's line segments: a crd byte, the
// axis bytes and f64 targets.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdMoveLineChangePos = 644;
// Axis bytes the line requests hold (from +9 up to the mark at +28).
inline constexpr uint16_t kLineAxesMax = 19;

// 644, length 36 + 8n: +6 u8 crd, +7 u8 posi_mode 1 (absolute), +8 u8 n, +9 the low bytes of
// the n axis numbers, +28 u32 mark 0, +36 n f64 targets. A single linear move whose target can
// be changed while it runs. n = 0 sends nothing and gives 0; more than 19 axes or a missing
// array gives 2 and sends nothing.
uint16_t Motion_MoveLineChangePos(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                                  const double* targets);

}  // namespace mh::cardcmd
