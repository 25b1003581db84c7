// List settings kept by dedicated commands: the coordinate parameters (898/899), the corner
// angles (900/901) and the fairing read (811, whose f64 follows the u16 unaligned).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiSetBlendDistance = 647;
inline constexpr uint16_t kCmdContiSetCoordinateParams = 898;
inline constexpr uint16_t kCmdContiGetCoordinateParams = 899;
inline constexpr uint16_t kCmdContiSetCornerAngleParam = 900;
inline constexpr uint16_t kCmdContiGetCornerAngleParam = 901;
inline constexpr uint16_t kCmdContiSetFairingEnable = 810;
inline constexpr uint16_t kCmdContiGetFairingEnable = 811;

// (crd, T, radius, limit_vel)
MH_CARD_SETTER(Conti_SetCoordinateParams, kCmdContiSetCoordinateParams, 32, kStandard,
               (uint16_t, double, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
               in(16, Wire::kF64, 2), in(24, Wire::kF64, 3));
MH_CARD_QUERY(Conti_GetCoordinateParams, kCmdContiGetCoordinateParams, 8, kStandard, (uint16_t),
              (double*, double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1),
              out(28, Wire::kF64, 2));
// (crd, dec_angle, stop_angle, enable); the enable read back is one byte, widened.
MH_CARD_SETTER(Conti_SetCornerAngleParam, kCmdContiSetCornerAngleParam, 28, kStandard,
               (uint16_t, double, double, uint8_t), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
               in(16, Wire::kF64, 2), in(24, Wire::kU8, 3));
MH_CARD_QUERY(Conti_GetCornerAngleParam, kCmdContiGetCornerAngleParam, 8, kStandard, (uint16_t),
              (double*, double*, uint8_t*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1),
              out(28, Wire::kU8, 2));
// (crd) -> enable, fairing_length: the reply is the u16 and then the f64 at 14.
MH_CARD_QUERY(Conti_GetFairingEnable, kCmdContiGetFairingEnable, 8, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kF64, 1));

}  // namespace mh::cardcmd
