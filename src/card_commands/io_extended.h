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

// 838 and the caller's id (842): (crd, curve_no, channel, mode, value, mark).
MH_CARD_SETTER(Io_DaCurveControl, kCmdDaCurveControl, 24, kStandard,
    (uint16_t, uint16_t, uint16_t, uint16_t, float, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
    in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF32, 4), in(20, Wire::kI32, 5));
uint16_t Io_PwmCurveControl(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t pwm_channel,
                            uint16_t mode, float value, int32_t mark, uint16_t command);

}  // namespace mh::cardcmd
