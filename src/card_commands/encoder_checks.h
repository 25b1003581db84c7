// Encoder checks the card runs by itself and the drive objects it takes an axis's EZ and INP
// signals from. The requests are lists of 16-bit words from 6, the axis first; an f64 value
// takes four words of the list, unaligned where the list puts it. The readers send the axis word
// (length 8) and answer their words from 12.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdCheckEncoderDone = 650;
inline constexpr uint16_t kCmdSetCheckTargetEncoder = 651;
inline constexpr uint16_t kCmdGetCheckTargetEncoder = 652;
inline constexpr uint16_t kCmdSetCheckInpEncoder = 653;
inline constexpr uint16_t kCmdGetCheckInpEncoder = 654;
inline constexpr uint16_t kCmdSetConnectToEncoder = 667;
inline constexpr uint16_t kCmdGetConnectToEncoder = 668;
inline constexpr uint16_t kCmdSetEzMapInput = 552;
inline constexpr uint16_t kCmdGetEzMapInput = 553;
inline constexpr uint16_t kCmdSetInpMapInput = 684;
inline constexpr uint16_t kCmdGetInpMapInput = 685;

// 650: (axis) -> (state, encoder position).
MH_CARD_QUERY(Axis_CheckEncoderDone, kCmdCheckEncoderDone, 8, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kF64, 1));

// 651 / 653: (axis, enable, error, check time in s); 652 / 654 answer (enable, error, time).
MH_CARD_SETTER(Axis_SetCheckTargetEncoder, kCmdSetCheckTargetEncoder, 26, kStandard,
               (uint16_t, uint16_t, double, double), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kF64, 2),
               in(18, Wire::kF64, 3));
MH_CARD_QUERY(Axis_GetCheckTargetEncoder, kCmdGetCheckTargetEncoder, 8, kStandard, (uint16_t),
              (uint16_t*, double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kF64, 1),
              out(22, Wire::kF64, 2));
MH_CARD_SETTER(Axis_SetCheckInpEncoder, kCmdSetCheckInpEncoder, 26, kStandard, (uint16_t, uint16_t, double, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kF64, 2), in(18, Wire::kF64, 3));
MH_CARD_QUERY(Axis_GetCheckInpEncoder, kCmdGetCheckInpEncoder, 8, kStandard, (uint16_t), (uint16_t*, double*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kF64, 1), out(22, Wire::kF64, 2));

// 667: (axis, enable, error); 668 answers (enable, error).
MH_CARD_SETTER(Axis_SetConnectToEncoder, kCmdSetConnectToEncoder, 18, kStandard, (uint16_t, uint16_t, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kF64, 2));
MH_CARD_QUERY(Axis_GetConnectToEncoder, kCmdGetConnectToEncoder, 8, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kF64, 1));

// 552: (axis, enable, mode, index, sub_index); 553 answers the four settings.
MH_CARD_SETTER(Axis_SetEzMapInput, kCmdSetEzMapInput, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3),
               in(14, Wire::kU16, 4));
MH_CARD_QUERY(Axis_GetEzMapInput, kCmdGetEzMapInput, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3));

// 684: (axis, enable, index, sub_index, bit_index, valid level, connect to check done); 685
// answers the six settings.
MH_CARD_SETTER(Axis_SetInpMapInput, kCmdSetInpMapInput, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4),
               in(16, Wire::kU16, 5), in(18, Wire::kU16, 6));
MH_CARD_QUERY(Axis_GetInpMapInput, kCmdGetInpMapInput, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3),
              out(20, Wire::kU16, 4), out(22, Wire::kU16, 5));

}  // namespace mh::cardcmd
