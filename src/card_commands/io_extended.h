// Run control of the DA and PWM curves of a list (838, 842). The curves themselves, the card's
// input counters and the node DA outputs are in analog_io.h, io.h and fieldbus.h.
// Each takes the card first, then the caller's values in the order of its exported call, and
// returns the exchange status.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdDaCurveControl = 838;
inline constexpr uint16_t kCmdPwmCurveControl = 842;
inline constexpr uint16_t kCmdSetIntModeConfig = 563;
inline constexpr uint16_t kCmdGetIntModeConfig = 564;
// Interrupt sources the mode settings address.
inline constexpr uint8_t kIntModeIndexMax = 31;

// 838 and the caller's id (842): (crd, curve_no, channel, mode, value, mark).
MH_CARD_SETTER(Io_DaCurveControl, kCmdDaCurveControl, 24, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF32, 4), in(20, Wire::kI32, 5));
uint16_t Io_PwmCurveControl(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t pwm_channel,
                            uint16_t mode, double value, int32_t mark, uint16_t command);

// The mode of an interrupt source, under the id the caller names (563 / 564): 14 bytes, +6 u8
// index, +7 u8, +8 u16, +10 u16, +12 u8 (the four settings in order); the read answers them at
// +13, +14, +16, +18. An index above 31 gives 2, nothing sent; the read writes on success only.
MH_CARD_LAYOUT(Io_SetIntModeConfigRow, kCmdSetIntModeConfig, 14, kStandard, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU16, 2), in(10, Wire::kU16, 3), in(12, Wire::kU8, 4));
MH_CARD_LAYOUT(Io_GetIntModeConfigRow, kCmdGetIntModeConfig, 8, kStandard, in(6, Wire::kU8, 0), out(13, Wire::kU8, 0),
               out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU8, 3));
uint16_t Io_SetIntModeConfig(card::CardContext* ctx, uint16_t command, uint16_t index, uint16_t first, uint16_t second,
                             uint16_t third, uint16_t fourth);
uint16_t Io_GetIntModeConfig(card::CardContext* ctx, uint16_t command, uint16_t index, uint8_t* first, uint16_t* second,
                             uint16_t* third, uint8_t* fourth);

}  // namespace mh::cardcmd
