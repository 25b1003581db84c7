// The card's command buffer: numbered groups of queued entries (axis moves, output actions, waits,
// delays, torque segments) that the card runs by itself once a group is started. Opening,
// filling, starting, stopping and reading a group, the speed profiles of its axes, and the single
// commands used beside it (a list point move with pause handling, velocity moves and axis stops of
// a list, the two-axis collision guard and the extended axis status).
//
// Each encoder takes the card first and returns the exchange status; a count beyond a request's
// slots, or a missing array an entry needs, gives 18 before anything is sent. Values travel as
// the caller gives them. Replies are read only on status 0.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdCmdBufOpen = 2015;
inline constexpr uint16_t kCmdCmdBufClose = 2016;
inline constexpr uint16_t kCmdCmdBufStart = 2017;
inline constexpr uint16_t kCmdCmdBufAddCmd = 2018;
inline constexpr uint16_t kCmdCmdBufStop = 2019;
inline constexpr uint16_t kCmdCmdBufGetGroupConfig = 2020;
inline constexpr uint16_t kCmdCmdBufGetGroupRunInfo = 2021;
inline constexpr uint16_t kCmdCmdBufSetAxisProfile = 2022;
inline constexpr uint16_t kCmdCmdBufTempStop = 2023;
inline constexpr uint16_t kCmdCmdBufSetAllowError = 2024;
inline constexpr uint16_t kCmdCmdBufGetAllowError = 2025;
inline constexpr uint16_t kCmdCmdBufSetAxisProfileAcc = 2032;
inline constexpr uint16_t kCmdCmdBufSetAxisProfileExt = 2033;
inline constexpr uint16_t kCmdContiPmoveUnitPauseMode = 484;
inline constexpr uint16_t kCmdSetConflictConfig = 486;
inline constexpr uint16_t kCmdGetConflictConfig = 487;
inline constexpr uint16_t kCmdContiVmoveUnit = 491;
inline constexpr uint16_t kCmdContiVmoveStop = 492;
inline constexpr uint16_t kCmdContiStopAxis = 498;
inline constexpr uint16_t kCmdContiReturnPauseMode = 485;
inline constexpr uint16_t kCmdCmdBufSetWaitFlag = 817;
inline constexpr uint16_t kCmdCmdBufGetWaitFlag = 818;

// Slots of the requests.
inline constexpr uint32_t kBufOpenAxesMax = 16;
inline constexpr uint32_t kBufConfigAxesMax = 12;
inline constexpr uint32_t kBufEntryAxes = 2;
inline constexpr uint32_t kBufEntryInputs = 5;
inline constexpr uint32_t kBufEntryTriggerAxes = 3;
inline constexpr uint32_t kBufProfileAxes = 2;
inline constexpr uint32_t kBufProfileExtAxes = 16;

// ---- group life ----

// 2015: length 10 + 2n; n of 0 or above 16 gives 18.
uint16_t CmdBuf_Open(card::CardContext* ctx, uint16_t group, uint16_t axis_num, const uint16_t* axis_list);
MH_CARD_SETTER(CmdBuf_Close, kCmdCmdBufClose, 8, kStandard, (uint8_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(CmdBuf_Start, kCmdCmdBufStart, 8, kStandard, (uint8_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(CmdBuf_Stop, kCmdCmdBufStop, 8, kStandard, (uint8_t, uint8_t), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));
MH_CARD_SETTER(CmdBuf_TempStop, kCmdCmdBufTempStop, 8, kStandard, (uint8_t, uint8_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));
// 2020: the group's first value and count; min(count, 12) values copied, `values` holds 12.
// *count is the card's count. A reply short of the values to copy gives 18, nothing stored.
uint16_t CmdBuf_GetGroupConfig(card::CardContext* ctx, uint8_t group, uint16_t* first, uint16_t* count,
                               uint16_t* values);
// 2021: (group) -> state, value1, value2, byte1, byte2; every output needed (else 18).
uint16_t CmdBuf_GetGroupRunInfo(card::CardContext* ctx, uint8_t group, uint16_t* state, int32_t* value1,
                                int32_t* value2, uint16_t* byte1, uint16_t* byte2);
MH_CARD_SETTER(CmdBuf_SetAllowError, kCmdCmdBufSetAllowError, 16, kStandard, (uint16_t, double), in(6, Wire::kU16, 0),
               in(8, Wire::kF64, 1));
MH_CARD_QUERY(CmdBuf_GetAllowError, kCmdCmdBufGetAllowError, 8, kStandard, (uint16_t), (double*), in(6, Wire::kU16, 0),
              out(12, Wire::kF64, 0));

// 817 / 818 through the generic word senders: (Group, FlagNo[, Wait_Flag]).
uint16_t CmdBuf_SetWaitFlag(card::CardContext* ctx, uint16_t group, uint16_t flag_no, uint16_t wait_flag);
uint16_t CmdBuf_GetWaitFlag(card::CardContext* ctx, uint16_t group, uint16_t flag_no, uint16_t* wait_flag);

// ---- one entry of a group (2018, 172 bytes) ----
// The kinds of an entry and the trigger types it carries.
inline constexpr uint8_t kBufKindMove = 0;
inline constexpr uint8_t kBufKindOutbit = 1;
inline constexpr uint8_t kBufKindWaitInput = 2;
inline constexpr uint8_t kBufKindDelay = 3;
inline constexpr uint8_t kBufKindTorqueMove = 4;
inline constexpr uint16_t kBufTrigNone = 0;
inline constexpr uint16_t kBufTrigOneInput = 1;           // one input bit and its level
inline constexpr uint16_t kBufTrigInputsAndPosition = 2;  // inputs and one trigger axis
inline constexpr uint16_t kBufTrigPositions = 3;          // trigger axes passing positions
inline constexpr uint16_t kBufTrigCommandedAxes = 5;      // trigger axes only
inline constexpr uint16_t kBufTrigMultiPosition = 8;
inline constexpr uint16_t kBufTrigLowering = 9;
// The caller's values in the order of the interface; arrays of the byte fields are u16 whose low
// byte travels. Kinds 0 and 4 carry the axis part, kinds 1 and 2 the wait fields; a trigger
// type whose low byte is not 0 carries both trigger parts.
struct CmdBufEntry {
    uint16_t group = 0;
    int32_t mark = 0;
    uint8_t kind = 0;
    uint8_t process_mode = 0;
    uint16_t axis_num = 0;
    const uint16_t* axis_list = nullptr;
    const double* target_pos = nullptr;
    const double* softland_pos = nullptr;
    const uint16_t* softland_flag = nullptr;
    const double* softland_vel = nullptr;
    const double* softland_endvel = nullptr;
    const uint16_t* pos_mode = nullptr;
    const double* safe_pos = nullptr;
    uint16_t trig_kind = 0;
    uint16_t trig_axis_num = 0;
    const uint16_t* trig_axis_list = nullptr;
    const uint16_t* trig_pos_type = nullptr;
    const uint16_t* trig_mode = nullptr;
    const double* trig_pos = nullptr;
    uint16_t trig_in_num = 0;
    const uint16_t* trig_in_state = nullptr;
    const uint16_t* trig_in_list = nullptr;
    int32_t time_value = 0;
    uint16_t bitno = 0;
    uint16_t on_off = 0;
    uint8_t aux_byte = 0;
};
// More than 2 axes, 5 inputs or 3 trigger axes, or a missing array the entry needs, gives 18.
uint16_t CmdBuf_AddCmd(card::CardContext* ctx, const CmdBufEntry& e);

// ---- profiles of a group's axes ----
// 2022 / 2032 (96 bytes, at most 2 axes) and 2033 (972 bytes, at most 16 axes); beyond: 18. The
// arrays are the caller's, entry i of each going to slot i.
struct CmdBufProfile {
    uint16_t group = 0;
    uint16_t axis_num = 0;
    const uint16_t* axis_list = nullptr;
    const uint16_t* plan_mode = nullptr;  // the extended form only
    const double* start_vel = nullptr;
    const double* max_vel = nullptr;
    const double* stop_vel = nullptr;
    const double* acc = nullptr;  // times (2022, 2033) or rates (2032)
    const double* dec = nullptr;
    const double* ja = nullptr;  // the extended form only
    const double* jd = nullptr;
};
uint16_t CmdBuf_SetAxisProfile(card::CardContext* ctx, const CmdBufProfile& p);
uint16_t CmdBuf_SetAxisProfileAcc(card::CardContext* ctx, const CmdBufProfile& p);
uint16_t CmdBuf_SetAxisProfileExt(card::CardContext* ctx, const CmdBufProfile& p);

// ---- single commands beside the buffer ----
// (axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec, extra, posi_mode)
MH_CARD_SETTER(Conti_PmoveUnitPauseMode, kCmdContiPmoveUnitPauseMode, 64, kStandard,
               (uint8_t, double, double, double, double, double, double, double, uint8_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 8), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3),
               in(32, Wire::kF64, 4), in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7));
// (axis_list[2], axis_depart_dir[2], home_dist, conflict_dist, stop_mode): the low bytes of the
// 16-bit axes and directions travel; the reader widens them back.
uint16_t Axis_SetConflictConfig(card::CardContext* ctx, const uint16_t* axis_list, const uint16_t* depart_dir,
                                double home_dist, double conflict_dist, uint16_t stop_mode);
MH_CARD_QUERY(Axis_GetConflictConfigRow, kCmdGetConflictConfig, 8, kStandard, (),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, double*, double*), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(15, Wire::kU8, 3), out(16, Wire::kU8, 4),
              out(20, Wire::kF64, 5), out(28, Wire::kF64, 6));
// `axis_list` and `depart_dir` hold 2 entries each.
uint16_t Axis_GetConflictConfig(card::CardContext* ctx, uint16_t* axis_list, uint16_t* depart_dir, double* home_dist,
                                double* conflict_dist, uint16_t* stop_mode);
// (Crd, axis, vel, acc, dir, imark)
MH_CARD_SETTER(Conti_VmoveUnit, kCmdContiVmoveUnit, 36, kStandard, (uint8_t, uint8_t, double, double, uint8_t, int32_t),
               in(12, Wire::kU8, 0), in(13, Wire::kU8, 1), in(24, Wire::kF64, 2), in(16, Wire::kF64, 3),
               in(32, Wire::kU8, 4), in(8, Wire::kI32, 5));
// (Crd, axis, dec, imark)
MH_CARD_SETTER(Conti_VmoveStop, kCmdContiVmoveStop, 24, kStandard, (uint8_t, uint8_t, double, int32_t),
               in(12, Wire::kU8, 0), in(13, Wire::kU8, 1), in(16, Wire::kF64, 2), in(8, Wire::kI32, 3));
MH_CARD_SETTER(Conti_StopAxis, kCmdContiStopAxis, 24, kStandard, (uint8_t, uint8_t, double, int32_t),
               in(12, Wire::kU8, 0), in(13, Wire::kU8, 1), in(16, Wire::kF64, 2), in(8, Wire::kI32, 3));
// 485, 8: +6 crd, +7 the return mode (its low byte): how the paused list takes up its path.
MH_CARD_SETTER(Conti_ReturnPauseMode, kCmdContiReturnPauseMode, 8, kStandard, (uint8_t, uint8_t), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1));

}  // namespace mh::cardcmd
