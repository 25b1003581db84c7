// Trajectory shaping and path following settings of the newer command set: the input shaper of an
// axis with its compensation, tracking of moving coordinates by slave axes, and the add-on move
// of one axis onto another. Each takes the card first and returns the exchange status; values
// travel as given.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetTrackConfig = 902;
inline constexpr uint16_t kCmdGetTrackState = 903;
inline constexpr uint16_t kCmdAddMoveConfig = 904;
inline constexpr uint16_t kCmdInputShaperOn = 910;
inline constexpr uint16_t kCmdInputShaperOff = 911;
inline constexpr uint16_t kCmdInputShaperStatus = 912;
inline constexpr uint16_t kCmdSetShaperCompensation = 913;
inline constexpr uint16_t kCmdGetShaperCompensation = 914;
inline constexpr uint16_t kCmdSetShaperCompensationError = 915;
inline constexpr uint16_t kCmdGetShaperCompensationError = 916;

inline constexpr uint32_t kTrackSlots = 11;
inline constexpr uint32_t kShaperSlots = 5;

// ---- tracking ----
// 902: n slave axes (at most 11, else 2), each array holding n entries.
struct TrackConfig {
    uint16_t slave_axis_num;
    const uint16_t *master_axis, *slave_axis, *coordinate_axis;
    const double *angle, *start_distance, *master_vel, *start_time, *sync_distance;
};
uint16_t Motion_SetTrackConfigUnit(card::CardContext* ctx, const TrackConfig& t);
MH_CARD_QUERY(Motion_GetTrackConfigUnit, kCmdGetTrackState, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
// (add_axis, added_axis, enable)
MH_CARD_SETTER(Motion_AddMoveConfigUnit, kCmdAddMoveConfig, 12, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));

// ---- input shaper: the axis sits at +8 in 910 and 913, at +6 in the others ----
// 910: (axis, values f64[num], integers i32[num], num); num above 5 gives 2.
uint16_t Comp_InputShaperOn(card::CardContext* ctx, uint16_t axis, const double* values, const int32_t* integers,
                            uint16_t num);
MH_CARD_SETTER(Comp_InputShaperOff, kCmdInputShaperOff, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Comp_GetInputShaperStatus, kCmdInputShaperStatus, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0));
// (axis, T, freq, zeta, alpha)
MH_CARD_SETTER(Comp_SetInputShaperCompensation, kCmdSetShaperCompensation, 44, kStandard,
               (uint16_t, double, double, double, double), in(8, Wire::kU16, 0), in(12, Wire::kF64, 1),
               in(20, Wire::kF64, 2), in(28, Wire::kF64, 3), in(36, Wire::kF64, 4));
// The read declares the length of the set form.
MH_CARD_QUERY(Comp_GetInputShaperCompensation, kCmdGetShaperCompensation, 44, kStandard, (uint16_t),
              (double*, double*, double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0),
              out(20, Wire::kF64, 1), out(28, Wire::kF64, 2), out(36, Wire::kF64, 3));
// (axis, delay_T, pos_error)
MH_CARD_SETTER(Comp_SetInputShaperCompensationError, kCmdSetShaperCompensationError, 24, kStandard,
               (uint16_t, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2));
MH_CARD_QUERY(Comp_GetInputShaperCompensationError, kCmdGetShaperCompensationError, 8, kStandard, (uint16_t),
              (double*, double*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0), out(20, Wire::kF64, 1));

// ---- path settings through the generic senders and the 8-byte value commands ----
inline constexpr uint16_t kCmdAxisFollowDisplacement = 590;
inline constexpr uint16_t kCmdGetAxisFollowDisplacement = 591;
inline constexpr uint16_t kCmdSetToolLength = 592;
inline constexpr uint16_t kCmdGetToolLength = 593;
inline constexpr uint16_t kCmdSetNormalDirection = 594;
inline constexpr uint16_t kCmdGetNormalDirection = 595;
inline constexpr uint16_t kCmdSetGapCompensation = 596;
inline constexpr uint16_t kCmdGetGapCompensation = 597;
inline constexpr uint16_t kCmdSetFeedforward = 797;
inline constexpr uint16_t kCmdGetFeedforward = 798;
inline constexpr uint16_t kCmdSetModulo = 804;
inline constexpr uint16_t kCmdGetModulo = 805;
inline constexpr uint16_t kCmdSetMinTravelTime = 966;
inline constexpr uint16_t kCmdGetMinTravelTime = 967;

// Card parameters (index: the axis, coordinate system or master axis).

// 797 / 798: (Axis, vel_offset_coef, tor_offset_coef); the reply carries at most 4 words.
uint16_t Motion_SetFeedforwardProfile(card::CardContext* ctx, int32_t axis, double vel_coef, double tor_coef);
uint16_t Motion_GetFeedforwardProfile(card::CardContext* ctx, int32_t axis, double* vel_coef, double* tor_coef);
// 804 / 805: (axis, enable, Modulo_Vel); the reply carries at most 3 words, enable in the low half
// of the first.
uint16_t Motion_SetModuloProfile(card::CardContext* ctx, int32_t axis, int32_t enable, double modulo_vel);
uint16_t Motion_GetModuloProfile(card::CardContext* ctx, int32_t axis, uint16_t* enable, double* modulo_vel);
// 966 as five words (crd, then the f64); 967 as one 8-byte value.
uint16_t Conti_SetTrajMinTravelTime(card::CardContext* ctx, uint16_t crd, double min_travel_time);
uint16_t Conti_GetTrajMinTravelTime(card::CardContext* ctx, uint16_t crd, double* min_travel_time);
// 592 / 593: one 8-byte value per axis.
uint16_t Comp_SetToolLength(card::CardContext* ctx, uint16_t axis, double length);
uint16_t Comp_GetToolLength(card::CardContext* ctx, uint16_t axis, double* length);
// 594 as three words; 595 answers two words.
uint16_t Conti_SetNormalDirection(card::CardContext* ctx, uint16_t crd, uint16_t axis, uint16_t mode);
uint16_t Conti_GetNormalDirection(card::CardContext* ctx, uint16_t crd, uint16_t* axis, uint16_t* mode);
// 596 as twenty words; 597 answers them from reply +12 (rev_time two words, each gap four).
struct GapParams {
    uint16_t pin, logic, mode, auxi_axis, source;
    int32_t rev_time;
    double gap[3];
};
uint16_t Comp_SetGapParam(card::CardContext* ctx, uint16_t crd, const GapParams& p);
uint16_t Comp_GetGapParam(card::CardContext* ctx, uint16_t crd, GapParams* p);
// 590: (crd, num, list) as num + 2 words; num above 127 or a null list gives 2.
inline constexpr uint32_t kFollowDisplacementAxesMax = 127;
uint16_t Conti_SetAxisFollowDisplacement(card::CardContext* ctx, uint16_t crd, uint16_t num, const uint16_t* list);
// 591: *num gets the card's count and `list` that many axes (at most 127, so `list` holds 127
// entries); a reply that stops before the axes its count names gives 18, and one of more than
// 128 words 2, each writing nothing.
uint16_t Conti_GetAxisFollowDisplacement(card::CardContext* ctx, uint16_t crd, uint16_t* num, uint16_t* list);

}  // namespace mh::cardcmd
