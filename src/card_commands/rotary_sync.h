// The rotary cutter (a knife axis synchronised to a feed axis: initialisation, cut-in and cut-out,
// each with its status), synchronous point moves of several axes, the synchronous speed profile
// of bus axes, the acute-angle setting of a coordinate system's path, removing an axis link,
// clearing a list's current mark, clearing the abnormal state of an axis or coordinate system,
// the compare FIFO's clear check and a bus slave's alias address. Values travel as given.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetAcuteAngle = 284;
inline constexpr uint16_t kCmdGetAcuteAngle = 285;
inline constexpr uint16_t kCmdRemoveAxesLink = 286;
inline constexpr uint16_t kCmdSetRotaryCutInit = 607;
inline constexpr uint16_t kCmdGetRotaryCutInit = 608;
inline constexpr uint16_t kCmdRotaryCutInitStatus = 609;
inline constexpr uint16_t kCmdRotaryCutIn = 610;
inline constexpr uint16_t kCmdGetRotaryCutIn = 611;
inline constexpr uint16_t kCmdRotaryCutInStatus = 612;
inline constexpr uint16_t kCmdRotaryCutOut = 613;
inline constexpr uint16_t kCmdRotaryCutOutStatus = 614;
inline constexpr uint16_t kCmdSyncPmoveUnit = 626;
inline constexpr uint16_t kCmdClearAxisAbnormal = 627;
inline constexpr uint16_t kCmdClearCrdAbnormal = 628;
inline constexpr uint16_t kCmdMultiAxesSyncPmove = 695;

// Slots of the synchronous requests.
inline constexpr uint16_t kSyncMoveAxes = 12;

// ---- rotary cutter (rotary_cut_id selects the cutter) ----

// (id, execute, rotary_axis_radius, rotary_axis_knife_num, feed_axis_radius, cutlength,
//  sync_start_pos, sync_stop_pos, rot_start_pos, fed_stop_pos)
MH_CARD_SETTER(Motion_SetRotaryCutInit, kCmdSetRotaryCutInit, 72, kStandard,
               (int32_t, uint16_t, double, int32_t, double, double, double, double, double, double),
               in(6, Wire::kU16, 1), in(8, Wire::kI32, 3), in(12, Wire::kI32, 0), in(16, Wire::kF64, 2),
               in(24, Wire::kF64, 4), in(32, Wire::kF64, 5), in(40, Wire::kF64, 6), in(48, Wire::kF64, 7),
               in(56, Wire::kF64, 8), in(64, Wire::kF64, 9));
MH_CARD_QUERY(Motion_GetRotaryCutInit, kCmdGetRotaryCutInit, 12, kStandard, (int32_t),
              (uint16_t*, double*, int32_t*, double*, double*, double*, double*, double*, double*),
              in(8, Wire::kI32, 0), out(12, Wire::kU16, 0), out(16, Wire::kI32, 2), out(20, Wire::kF64, 1),
              out(28, Wire::kF64, 3), out(36, Wire::kF64, 4), out(44, Wire::kF64, 5), out(52, Wire::kF64, 6),
              out(60, Wire::kF64, 7), out(68, Wire::kF64, 8));
// (id) -> done, busy, error, error_id
#define MH_ROTARY_STATUS_ROW(name, id)                                                                                \
    MH_CARD_QUERY(name, id, 12, kStandard, (int32_t), (uint8_t*, uint8_t*, uint8_t*, int32_t*), in(8, Wire::kI32, 0), \
                  out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kI32, 3))
MH_ROTARY_STATUS_ROW(Motion_GetRotaryCutInitStatus, kCmdRotaryCutInitStatus);
MH_ROTARY_STATUS_ROW(Motion_GetRotaryCutInStatus, kCmdRotaryCutInStatus);
MH_ROTARY_STATUS_ROW(Motion_GetRotaryCutOutStatus, kCmdRotaryCutOutStatus);
// (id, execute, rotary_axis, feed_axis)
MH_CARD_SETTER(Motion_RotaryCutIn, kCmdRotaryCutIn, 16, kStandard, (int32_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 1), in(8, Wire::kU16, 2), in(10, Wire::kU16, 3), in(12, Wire::kI32, 0));
MH_CARD_QUERY(Motion_GetRotaryCutIn, kCmdGetRotaryCutIn, 12, kStandard, (int32_t), (uint16_t*, uint16_t*, uint16_t*),
              in(8, Wire::kI32, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kU16, 2));
// (id, execute, rotary_axis)
MH_CARD_SETTER(Motion_RotaryCutOut, kCmdRotaryCutOut, 16, kStandard, (int32_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 1), in(8, Wire::kU16, 2), in(12, Wire::kI32, 0));

// ---- synchronous moves and profiles ----
// Entries 0 .. n-1 of every list go to slots 0 .. n-1; the other slots stay zero. A count above
// the request's slots gives 2 before anything is built.

uint16_t Motion_SyncPmoveUnit(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                              const double* dist_list, const uint16_t* posi_mode_list, uint16_t mode);
uint16_t Motion_MultiAxesSyncPmoveUnit(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* dist_list, const double* min_vel, const double* max_vel,
                                       const double* tacc, const double* tdec, const double* stop_vel,
                                       const double* s_para, const uint16_t* posi_mode_list, uint16_t mode);
// The bus sync profile (698) is Bus_SyncSetProfileUnit of the fieldbus commands.

// ---- settings, recovery and reads ----

MH_CARD_SETTER(Conti_SetAcuteAngleConfig, kCmdSetAcuteAngle, 28, kStandard, (uint16_t, uint16_t, double, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU8, 1), in(12, Wire::kF64, 2), in(20, Wire::kF64, 3));
MH_CARD_QUERY(Conti_GetAcuteAngleConfig, kCmdGetAcuteAngle, 8, kStandard, (uint16_t), (uint16_t*, double*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU8, 0), out(16, Wire::kF64, 1), out(24, Wire::kF64, 2));
MH_CARD_SETTER(Motion_RemoveAxesLink, kCmdRemoveAxesLink, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
// (axis or coordinate system, count): the count travels as a 16-bit word at 8 (its low half).
MH_CARD_SETTER(Axis_ClearAbnormalState, kCmdClearAxisAbnormal, 12, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CARD_SETTER(Motion_ClearCrdAbnormalState, kCmdClearCrdAbnormal, 12, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
// The list's mark clear (589) is Conti_ClearCurrentMark of the list state commands, the FIFO
// clear check (551) Compare_CheckFifoFpgaClearStatus of the compare FIFO commands.
// The slave alias query (1087) is Bus_GetSlaveAlias of the fieldbus commands.

}  // namespace mh::cardcmd
