// Motion commands of the newer command set that run inside lists and groups: the lift, travel and
// lower move of a group (U-move) with its state and stop, the safe pause and forced positions of a
// continuous list, the analog outputs of bus nodes inside a list, gantry coupling inside a list,
// the single-axis segments, waits, triggers and delays of a multi-segment group, and the
// multi-point line.
//
// Each takes the card first and returns the exchange status; requests are zeroed before they are
// filled and values travel unscaled. A count beyond a request's slots gives 2 before anything is
// sent.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdUmoveUnit = 782;
inline constexpr uint16_t kCmdUmoveRunState = 783;
inline constexpr uint16_t kCmdUmoveStop = 784;
inline constexpr uint16_t kCmdContiSetNodeDaEnable = 793;
inline constexpr uint16_t kCmdContiSetNodeDaOutput = 794;
inline constexpr uint16_t kCmdContiGantryMove = 795;
inline constexpr uint16_t kCmdContiGantryErrorProtect = 796;
inline constexpr uint16_t kCmdLineMultiLine = 806;
inline constexpr uint16_t kCmdCmdBufAddAxisMoveEx = 2027;
inline constexpr uint16_t kCmdCmdBufAddWaitEvent = 2028;
inline constexpr uint16_t kCmdCmdBufAddTrigger = 2029;
inline constexpr uint16_t kCmdCmdBufAddTimeDelay = 2030;
inline constexpr uint16_t kCmdCmdBufAddAxisMoveMulti = 2031;

// The six-slot arrays of 782 are copied whole; their counts tell the card how many
// entries are valid, and a count above 6 gives 2.
inline constexpr uint32_t kSixSlots = 6;
inline constexpr uint32_t kAxisMoveMultiMax = 16;
inline constexpr uint32_t kMultiLineAxesMax = 8;
inline constexpr uint32_t kMultiLinePointsMax = 10;

// ---- U-move of a group ----
struct UmoveArgs {
    uint16_t group, mode, sources, io_index, io_value, up_axis;
    double up_pos, up_safe_distance;
    uint16_t move_num;
    const uint16_t* move_axis_list;  // 6 entries each
    const double* move_pos_list;
    const double* move_param_list;
    uint16_t down_axis;
    double down_pos;
    uint16_t posi_mode;
};
uint16_t Motion_UmoveUnit(card::CardContext* ctx, const UmoveArgs& a);
MH_CARD_QUERY(Motion_GetUmoveRunState, kCmdUmoveRunState, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
MH_CARD_SETTER(Motion_UmoveStop, kCmdUmoveStop, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));

// ---- continuous-list commands ----
MH_CARD_SETTER(Conti_SetNodeDaEnable, kCmdContiSetNodeDaEnable, 14, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU8, 3));
MH_CARD_SETTER(Conti_SetNodeDaOutput, kCmdContiSetNodeDaOutput, 20, kStandard, (uint16_t, uint16_t, uint16_t, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kF64, 3));
// 795: length 16 + 4 x floor(n / 2); a list too long for one request gives 2.
uint16_t Conti_GantryMove(card::CardContext* ctx, uint16_t crd, uint16_t master_axis, uint16_t slave_num,
                          uint16_t on_off, const uint16_t* slave_axes);
// The most slave axes one 795 request holds.
uint32_t Conti_GantryMoveSlavesMax();
// (Crd, master_axis, dstp_err, emg_err, on_off)
MH_CARD_SETTER(Conti_SetGantryErrorProtectUnit, kCmdContiGantryErrorProtect, 32, kStandard,
               (uint16_t, uint16_t, double, double, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(12, Wire::kF64, 2), in(20, Wire::kF64, 3), in(28, Wire::kU8, 4));
// 806: AxisNum above 8 or PointNum above 10 gives 2; each point is eight f64 (one per axis slot).
uint16_t Motion_LineMultiLine(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t axis_num,
                              const uint16_t* axis_list, uint16_t point_num, const double (*points)[8]);

// ---- multi-segment group entries ----
// (group, Axis, Target_pos, mark)
MH_CARD_SETTER(CmdBuf_AddSigAxisMoveSegEx, kCmdCmdBufAddAxisMoveEx, 24, kStandard,
               (uint16_t, uint16_t, double, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(12, Wire::kF64, 2),
               in(20, Wire::kI32, 3));
// (group, event, num, CompareOperator, target_value, mark)
MH_CARD_SETTER(CmdBuf_AddWaitEventData, kCmdCmdBufAddWaitEvent, 28, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF64, 4), in(24, Wire::kI32, 5));
// (group, mode, num, Target_Value, mark)
MH_CARD_SETTER(CmdBuf_AddTriggerData, kCmdCmdBufAddTrigger, 24, kStandard,
               (uint16_t, uint16_t, uint16_t, double, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kF64, 3), in(20, Wire::kI32, 4));
// (group, Time_delay, mark)
MH_CARD_SETTER(CmdBuf_AddTimeDelay, kCmdCmdBufAddTimeDelay, 20, kStandard, (uint16_t, double, int32_t),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kI32, 2));
// 2031: one segment per axis, each with its own mark; axis_num above 16 gives 2.
uint16_t CmdBuf_AddSigAxisMoveSegMulti(card::CardContext* ctx, uint16_t group, uint16_t axis_num,
                                       const uint16_t* axis_list, const double* target, const int32_t* mark);

}  // namespace mh::cardcmd
