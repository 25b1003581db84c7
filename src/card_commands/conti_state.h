// State requests of a continuous list that the card interface sends directly: clearing the
// running mark. (The wait flag goes through the generic i32 senders.)
#pragma once

#include <cstdint>

#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiClearCurrentMark = 589;

// 589, 8: 6 u8 crd.
MH_CARD_SETTER(Conti_ClearCurrentMark, kCmdContiClearCurrentMark, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

}  // namespace mh::cardcmd
