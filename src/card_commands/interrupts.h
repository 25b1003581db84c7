// Card interrupt commands: the configuration of an interrupt-mode slot (563 writes, 564 reads:
// mode byte, two 16-bit values, level byte) and the acknowledge of the interrupt status (565).
// The slot enables are card parameter 260; the interrupt control and status registers are in
// window 1 (card_window.h).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSystemSetIntModeConfig = 563;
inline constexpr uint16_t kCmdSystemGetIntModeConfig = 564;
inline constexpr uint16_t kCmdSystemResetIntStatus = 565;
// Interrupt-mode slots of a card, and the parameter holding their enables.
inline constexpr uint16_t kIntModeSlots = 32;
inline constexpr uint16_t kParamIntModeEnable = 260;

// 563: (slot, mode, value1, value2, level).
MH_CARD_SETTER(System_SetIntModeConfig, kCmdSystemSetIntModeConfig, 14, kStandard,
               (uint8_t, uint8_t, uint16_t, uint16_t, uint8_t), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU16, 2), in(10, Wire::kU16, 3), in(12, Wire::kU8, 4));
// 564: (slot) -> (mode, value1, value2, level).
MH_CARD_QUERY(System_GetIntModeConfig, kCmdSystemGetIntModeConfig, 8, kStandard, (uint8_t),
              (uint8_t*, uint16_t*, uint16_t*, uint8_t*), in(6, Wire::kU8, 0), out(13, Wire::kU8, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU8, 3));
// 565: the value at 6; the 32-bit field at 8 goes out as 0.
MH_CARD_SETTER(System_ResetIntStatus, kCmdSystemResetIntStatus, 12, kStandard, (uint16_t), in(6, Wire::kU16, 0));

}  // namespace mh::cardcmd
