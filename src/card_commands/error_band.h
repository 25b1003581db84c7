// The following-error band of an axis: the card raises an alarm when the error stays outside the
// band for the given number of cycles. The band goes in pulses (598/599) or user units
// (622/623); both forms carry an f64 after the axis word and the cycle count after it.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetAxisErrBand = 598;
inline constexpr uint16_t kCmdGetAxisErrBand = 599;
inline constexpr uint16_t kCmdSetAxisErrBandUnit = 622;
inline constexpr uint16_t kCmdGetAxisErrBandUnit = 623;

// Six words after the header: the axis, the band (four words) and the cycle count.
MH_CARD_SETTER(Axis_SetErrBand, kCmdSetAxisErrBand, 18, kStandard, (uint16_t, double, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kF64, 1), in(16, Wire::kU16, 2));
MH_CARD_SETTER(Axis_SetErrBandUnit, kCmdSetAxisErrBandUnit, 18, kStandard, (uint16_t, double, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kU16, 2));
// The axis asked; the reply's five words are the band and the cycle count.
MH_CARD_QUERY(Axis_GetErrBand, kCmdGetAxisErrBand, 8, kStandard, (uint16_t), (double*, uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kF64, 0), out(20, Wire::kU16, 1));
MH_CARD_QUERY(Axis_GetErrBandUnit, kCmdGetAxisErrBandUnit, 8, kStandard, (uint16_t), (double*, uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kU16, 1));

}  // namespace mh::cardcmd
