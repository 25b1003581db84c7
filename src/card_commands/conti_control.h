// The list control commands of a coordinate system (start, pause, close, the two stops, run
// state and done) and the list and vector queries that carry only the crd byte (free room,
// running mark, room after the processed segments, vector speed) or nothing (total length).
//
// Start, pause, run state and close take the older ids (46, 47, 48, 53) or the extended ones
// (162, 163, 169, 166) by the list rule of command_set.h; the stops and the done test take the
// base ids (50, 51, 49) or the list ids (164, 165, 170) by the stop rule. One layout serves both
// ids of each step.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiStart = 46, kCmdContiStartExt = 162;
inline constexpr uint16_t kCmdContiPause = 47, kCmdContiPauseExt = 163;
inline constexpr uint16_t kCmdContiClose = 53, kCmdContiCloseExt = 166;
inline constexpr uint16_t kCmdContiDecelStop = 50, kCmdContiDecelStopExt = 164;
inline constexpr uint16_t kCmdContiImdStop = 51, kCmdContiImdStopExt = 165;
inline constexpr uint16_t kCmdCrdCheckDone = 49, kCmdCrdCheckDoneExt = 170;
inline constexpr uint16_t kCmdContiCurrentMark = 168;
inline constexpr uint16_t kCmdContiProcessedRemainSpace = 185;
inline constexpr uint16_t kCmdCrdVectorSpeed = 56;
inline constexpr uint16_t kCmdContiTotalLength = 117;

// 8: 6 u8 crd (the control steps, under the id the rule picks).
MH_CARD_LAYOUT(Conti_ControlRow, kCmdContiStartExt, 8, kStandard, in(6, Wire::kU8, 0));
// 8: 6 u8 crd; reply 12 u8 (the done test, under the id the rule picks).
MH_CARD_LAYOUT(Crd_CheckDoneRow, kCmdCrdCheckDoneExt, 8, kStandard, in(6, Wire::kU8, 0), out(12, Wire::kU8, 0));
// 8: 6 u8 crd; reply 12 u32.
MH_CARD_QUERY(Conti_QueryCurrentMark, kCmdContiCurrentMark, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU32, 0));
MH_CARD_QUERY(Conti_QueryProcessedRemainSpace, kCmdContiProcessedRemainSpace, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Crd_QueryVectorSpeed, kCmdCrdVectorSpeed, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU32, 0));
// 6: no parameter; reply 12 f32.
MH_CARD_QUERY(Conti_QueryTotalLength, kCmdContiTotalLength, 6, kStandard, (), (double*), out(12, Wire::kF32, 0));

// The control steps: the card's status.
uint16_t Conti_StartList(card::CardContext* ctx, uint16_t crd);
uint16_t Conti_PauseList(card::CardContext* ctx, uint16_t crd);
uint16_t Conti_CloseList(card::CardContext* ctx, uint16_t crd);
uint16_t Conti_DecelStopList(card::CardContext* ctx, uint16_t crd);
uint16_t Conti_ImdStopList(card::CardContext* ctx, uint16_t crd);

// The values themselves, 0 when the exchange fails.
uint8_t Conti_RunState(card::CardContext* ctx, uint16_t crd);
uint8_t Crd_CheckDone(card::CardContext* ctx, uint16_t crd);
uint32_t Conti_RemainSpace(card::CardContext* ctx, uint16_t crd);
uint32_t Conti_CurrentMark(card::CardContext* ctx, uint16_t crd);
uint32_t Conti_ProcessedRemainSpace(card::CardContext* ctx, uint16_t crd);
uint32_t Crd_VectorSpeed(card::CardContext* ctx, uint16_t crd);
// The total length of the list of coordinate system 0; a null output gives 2.
uint16_t Conti_TotalLength(card::CardContext* ctx, double* out);

}  // namespace mh::cardcmd
