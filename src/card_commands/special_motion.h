// Ready-made special motions the card runs from a few values: sine oscillation of an axis, an axis
// following the vector speed of others, knife positioning of a coordinate system, cam moves of an
// axis, the pressure-controlled soft landing's torque limit and the end of tangent following.
// Each takes the card first and returns the exchange status; values travel as given.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdFollowVectorSpeed = 277;
inline constexpr uint16_t kCmdSineOscillate = 287;
inline constexpr uint16_t kCmdSineOscillateUnit = 288;
inline constexpr uint16_t kCmdSineOscillateStop = 289;
inline constexpr uint16_t kCmdCamMove = 387;
inline constexpr uint16_t kCmdCamMoveCycle = 388;
inline constexpr uint16_t kCmdDisableFollowMove = 436;
inline constexpr uint16_t kCmdSetKnifePositioned = 785;
inline constexpr uint16_t kCmdGetKnifePositioned = 786;
inline constexpr uint16_t kCmdSineOscillateExtern = 906;
inline constexpr uint16_t kCmdSineOscillateExternUnit = 907;
inline constexpr uint16_t kCmdSetPtSoftLandPosTorLimit = 983;

// Card parameters (index: the axis or coordinate system).

// ---- sine oscillation: (Axis, Amplitude, Frequency), the extended forms with (cycle, param) ----
#define MH_SINE_ROW(name, id)                                                                                       \
    MH_CARD_SETTER(name, id, 24, kStandard, (uint16_t, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), \
                   in(16, Wire::kF64, 2))
#define MH_SINE_EXTERN_ROW(name, id)                                                                            \
    MH_CARD_SETTER(name, id, 34, kStandard, (uint16_t, double, double, double, uint16_t), in(6, Wire::kU16, 0), \
                   in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kU16, 4))
MH_SINE_ROW(Motion_SineOscillate, kCmdSineOscillate);
MH_SINE_ROW(Motion_SineOscillateUnit, kCmdSineOscillateUnit);
MH_SINE_EXTERN_ROW(Motion_SineOscillateExtern, kCmdSineOscillateExtern);
MH_SINE_EXTERN_ROW(Motion_SineOscillateExternUnit, kCmdSineOscillateExternUnit);
#undef MH_SINE_ROW
#undef MH_SINE_EXTERN_ROW
MH_CARD_SETTER(Motion_SineOscillateStop, kCmdSineOscillateStop, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));

// ---- single-word commands of an axis or coordinate system ----
uint16_t Motion_CamMove(card::CardContext* ctx, uint16_t axis);
uint16_t Motion_CamMoveCycle(card::CardContext* ctx, uint16_t axis);
uint16_t Motion_DisableFollowMove(card::CardContext* ctx, uint16_t crd);

// ---- following the vector speed of other axes ----
// 277: length 18 + 2n (Axis, ratio, n, list). The most axes one request within a card's
// mailbox (1252 bytes) holds, 617:
uint32_t Motion_FollowVectorSpeedAxesMax();
// n above that, or a null list with n above 0, gives 2.
uint16_t Motion_FollowVectorSpeedMove(card::CardContext* ctx, uint16_t axis, double ratio, uint16_t n,
                                      const uint16_t* list);

// ---- knife positioning of a coordinate system: (SecondVel, SecondPos) as 8-byte values ----
uint16_t Motion_SetKnifePositioned(card::CardContext* ctx, uint16_t crd, double second_vel, double second_pos);
uint16_t Motion_GetKnifePositioned(card::CardContext* ctx, uint16_t crd, double* second_vel, double* second_pos);

// ---- soft landing: 983 as three words (the axis, then the limit's low half first) ----
uint16_t Motion_SetPtSoftLandPosTorLimit(card::CardContext* ctx, uint16_t axis, int32_t limit);

}  // namespace mh::cardcmd
