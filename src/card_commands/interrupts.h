// Card interrupt commands: the configuration of an interrupt-mode slot (563 writes, 564 reads:
// mode byte, two 16-bit values, level byte) and the acknowledge of the interrupt status (565).
// The slot enables are card parameter 260; the interrupt control and status registers are in
// window 1 (card_window.h).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/io_extended.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSystemResetIntStatus = 565;
// Interrupt-mode slots of a card, and the parameter holding their enables.
inline constexpr uint16_t kIntModeSlots = 32;

// 563 / 564 under their fixed ids: the interrupt-mode encoders with the card's own command numbers.
inline uint16_t System_SetIntModeConfig(card::CardContext* ctx, uint16_t slot, uint16_t mode, uint16_t value1,
                                        uint16_t value2, uint16_t level) {
    return Io_SetIntModeConfig(ctx, kCmdSetIntModeConfig, slot, mode, value1, value2, level);
}
inline uint16_t System_GetIntModeConfig(card::CardContext* ctx, uint16_t slot, uint8_t* mode, uint16_t* value1,
                                        uint16_t* value2, uint8_t* level) {
    return Io_GetIntModeConfig(ctx, kCmdGetIntModeConfig, slot, mode, value1, value2, level);
}
// 565: the value at 6; the 32-bit field at 8 goes out as 0.
MH_CARD_SETTER(System_ResetIntStatus, kCmdSystemResetIntStatus, 12, kStandard, (uint16_t), in(6, Wire::kU16, 0));

}  // namespace mh::cardcmd
