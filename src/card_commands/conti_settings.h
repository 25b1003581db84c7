// List settings kept by dedicated commands: the coordinate parameters (898/899), the corner
// angles (900/901) and the fairing read (811, whose f64 follows the u16 unaligned).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/io_extended.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiSetBlendDistance = 647;
inline constexpr uint16_t kCmdContiSetCoordinateParams = 898;
inline constexpr uint16_t kCmdContiGetCoordinateParams = 899;
inline constexpr uint16_t kCmdContiSetCornerAngleParam = 900;
inline constexpr uint16_t kCmdContiGetCornerAngleParam = 901;
inline constexpr uint16_t kCmdContiSetFairingEnable = 810;
inline constexpr uint16_t kCmdContiGetFairingEnable = 811;
inline constexpr uint16_t kCmdContiSetWaitFlag = 669;
inline constexpr uint16_t kCmdContiGetWaitFlag = 670;

// (crd, enable, blend distance): two i32 from +8, the f64 at +16.
MH_CARD_SETTER(Conti_SetBlendDistance, kCmdContiSetBlendDistance, 24, kStandard, (int32_t, int32_t, double),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kF64, 2));
// (crd, enable, fairing_length): two u16 from +6, the f64 at +10 (unaligned, as the read).
MH_CARD_SETTER(Conti_SetFairingEnable, kCmdContiSetFairingEnable, 18, kStandard, (uint16_t, uint16_t, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kF64, 2));
// (crd, mark, wait_flag), each an i32 from +8.
MH_CARD_SETTER(Conti_SetWaitFlag, kCmdContiSetWaitFlag, 20, kStandard, (int32_t, int32_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kI32, 2));
// 670 answers a count at +12 and (mark, wait_flag) as i32 from +16 into `values` (2 entries,
// left as they were where the reply carries none); a count above 2 gives 2.
uint16_t Conti_GetWaitFlagValues(card::CardContext* ctx, uint16_t crd, int32_t* values);
// The run control of a PWM curve at a place of the list: 842 in the layout of the DA curve's 838.
inline uint16_t Conti_PwmCurveControl(card::CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t channel,
                                      uint16_t mode, double value, int32_t mark) {
    return Io_PwmCurveControl(ctx, crd, curve_no, channel, mode, value, mark, kCmdPwmCurveControl);
}

// (crd, T, radius, limit_vel)
MH_CARD_SETTER(Conti_SetCoordinateParams, kCmdContiSetCoordinateParams, 32, kStandard,
               (uint16_t, double, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2),
               in(24, Wire::kF64, 3));
MH_CARD_QUERY(Conti_GetCoordinateParams, kCmdContiGetCoordinateParams, 8, kStandard, (uint16_t),
              (double*, double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1),
              out(28, Wire::kF64, 2));
// (crd, dec_angle, stop_angle, enable); the enable read back is one byte, widened.
MH_CARD_SETTER(Conti_SetCornerAngleParam, kCmdContiSetCornerAngleParam, 28, kStandard,
               (uint16_t, double, double, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2),
               in(24, Wire::kU8, 3));
MH_CARD_QUERY(Conti_GetCornerAngleParam, kCmdContiGetCornerAngleParam, 8, kStandard, (uint16_t),
              (double*, double*, uint8_t*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1),
              out(28, Wire::kU8, 2));
// (crd) -> enable, fairing_length: the reply is the u16 and then the f64 at 14.
MH_CARD_QUERY(Conti_GetFairingEnable, kCmdContiGetFairingEnable, 8, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kF64, 1));

}  // namespace mh::cardcmd
