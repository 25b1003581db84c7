// Handwheel start and stop. 41 starts handwheel motion on cards of the older command set (the
// axis byte, or 0 on cards that start every handwheel axis at once); 362 starts it on the newer
// command set with the axis; 363 stops it. The ratio, mode and list commands are with the motion
// encoders (card_commands/motion.h).
#pragma once

#include <cstdint>

#include "card_commands/card_senders.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdHandwheelMoveOlder = 41;
inline constexpr uint16_t kCmdHandwheelMoveNewer = 362;
inline constexpr uint16_t kCmdHandwheelStop = 363;

MH_CARD_SETTER(Motion_HandwheelMoveOlder, kCmdHandwheelMoveOlder, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Motion_HandwheelMoveNewer, kCmdHandwheelMoveNewer, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
inline uint16_t Motion_HandwheelStop(card::CardContext* ctx) { return card::card_send_id(ctx, kCmdHandwheelStop); }

}  // namespace mh::cardcmd
