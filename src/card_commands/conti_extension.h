// Commands of the newer command set that act inside a coordinate system's list or a
// multi-segment group (PWM, profile and point move of a list, object-dictionary and process-data
// writes, the group's room and factor error, the analog follow of a node), the clearing of an IO
// action table and the appended analog input read. Values travel unscaled.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiSetPwmOutputExtern = 921;
inline constexpr uint16_t kCmdContiSetProfileUnit = 922;
inline constexpr uint16_t kCmdContiPmoveExternUnit = 923;
inline constexpr uint16_t kCmdContiSetNodeOd = 908;
inline constexpr uint16_t kCmdCmdBufAddTriggerSetOd = 909;
inline constexpr uint16_t kCmdContiSetRxPdoExtra = 996;
inline constexpr uint16_t kCmdCmdBufAddTriggerSetRxPdoExtra = 997;
inline constexpr uint16_t kCmdCmdBufGetRemainSpace = 998;
inline constexpr uint16_t kCmdCmdBufSetFactorError = 999;
inline constexpr uint16_t kCmdContiDelayNodeDaFollowToStart = 940;
inline constexpr uint16_t kCmdContiAheadNodeDaFollowToStop = 941;
inline constexpr uint16_t kCmdIoClearIoAction = 229;
// The appended analog input read takes its id from the caller; this is the one the card interface uses.
inline constexpr uint16_t kCmdIoGetAdInputAppend = 905;

// 921, 32: 6 crd, 8 pwm_no, 10 enable, 12 f64 width in us, 20 f64 frequency, 28 i32 number.
MH_CARD_SETTER(Conti_SetPwmOutputExtern, kCmdContiSetPwmOutputExtern, 32, kStandard,
               (uint16_t, uint16_t, uint16_t, double, double, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kF64, 3), in(20, Wire::kF64, 4), in(28, Wire::kI32, 5));
// 922, 48: 6 crd, 8 min_vel, 16 max_vel, 24 tacc, 32 tdec, 40 stop_vel (f64).
MH_CARD_SETTER(Conti_SetProfileUnit, kCmdContiSetProfileUnit, 48, kStandard,
               (uint16_t, double, double, double, double, double), in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
               in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4), in(40, Wire::kF64, 5));
// 923, 68. The caller passes crd, axis, dist, min_vel, max_vel, tacc, tdec, stop_vel, posi_mode,
// mode, mark; the packet puts the modes and the mark first: 6 crd, 8 axis, 10 posi_mode, 12 mode,
// 16 i32 mark, 20 f64 dist, 28 min_vel, 36 max_vel, 44 tacc, 52 tdec, 60 stop_vel.
MH_CARD_SETTER(Conti_PmoveExternUnit, kCmdContiPmoveExternUnit, 68, kStandard,
               (uint16_t, uint16_t, double, double, double, double, double, double, uint16_t, uint16_t, int32_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 8), in(12, Wire::kU16, 9),
               in(16, Wire::kI32, 10), in(20, Wire::kF64, 2), in(28, Wire::kF64, 3), in(36, Wire::kF64, 4),
               in(44, Wire::kF64, 5), in(52, Wire::kF64, 6), in(60, Wire::kF64, 7));
// 908, 20: 6 u8 crd, 8 node, 10 index, 12 u8 sub-index, 13 u8 value length, 16 i32 value.
MH_CARD_SETTER(Conti_SetNodeOd, kCmdContiSetNodeOd, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU8, 3), in(13, Wire::kU8, 4), in(16, Wire::kI32, 5));
// 909, 24: the group form carries sub-index and value length as words: 6 group, 8 node, 10
// index, 12 sub-index, 14 value length, 16 i32 value, 20 i32 mark.
MH_CARD_SETTER(CmdBuf_AddTriggerSetOd, kCmdCmdBufAddTriggerSetOd, 24, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int32_t, int32_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4),
               in(16, Wire::kI32, 5), in(20, Wire::kI32, 6));

// 996, 24: 6 u8 crd, 8 i32 address, 12 data length, 14 mode, 16 mode value, 18 u16 value.
MH_CARD_LAYOUT(Conti_SetRxPdoExtraRow, kCmdContiSetRxPdoExtra, 24, kStandard, in(6, Wire::kU8, 0), in(8, Wire::kI32, 1),
               in(12, Wire::kU16, 2), in(14, Wire::kU16, 3), in(16, Wire::kU16, 4), in(18, Wire::kU16, 5));
// 997, 28: the same with a u8 group and a u16 mark at 22.
MH_CARD_LAYOUT(CmdBuf_AddTriggerSetRxPdoExtraRow, kCmdCmdBufAddTriggerSetRxPdoExtra, 28, kStandard, in(6, Wire::kU8, 0),
               in(8, Wire::kI32, 1), in(12, Wire::kU16, 2), in(14, Wire::kU16, 3), in(16, Wire::kU16, 4),
               in(18, Wire::kU16, 5), in(22, Wire::kU16, 6));
// The value field holds 16 bits: a value outside -32768..65535 gives 2 and nothing is sent,
// instead of arriving cut.
uint16_t Conti_SetRxPdoExtra(card::CardContext* ctx, uint16_t crd, int32_t address, uint16_t data_len, uint16_t mode,
                             uint16_t mode_val, int32_t value);
uint16_t CmdBuf_AddTriggerSetRxPdoExtra(card::CardContext* ctx, uint16_t group, int32_t address, uint16_t data_len,
                                        uint16_t mode, uint16_t mode_val, int32_t value, int32_t mark);

// 998, 8: 6 u8 group; reply 12 i32 free entries.
MH_CARD_QUERY(CmdBuf_GetRemainSpace, kCmdCmdBufGetRemainSpace, 8, kStandard, (uint16_t), (int32_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kI32, 0));
// 999, 32: 6 axis, 8 enable, 12 f64 positive error, 20 f64 negative error, 28 retain.
MH_CARD_SETTER(CmdBuf_SetFactorError, kCmdCmdBufSetFactorError, 32, kStandard,
               (uint16_t, uint16_t, double, double, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(12, Wire::kF64, 2), in(20, Wire::kF64, 3), in(28, Wire::kU16, 4));
// 940 / 941, 48: 6 crd, 8 node, 10 da_no, 12 mode, 16 f64 value, 24 f64 min, 32 f64 max, 40 f64 period.
MH_CARD_SETTER(Conti_DelayNodeDaFollowToStart, kCmdContiDelayNodeDaFollowToStart, 48, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, double, double, double), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF64, 4),
               in(24, Wire::kF64, 5), in(32, Wire::kF64, 6), in(40, Wire::kF64, 7));
MH_CARD_SETTER(Conti_AheadNodeDaFollowToStop, kCmdContiAheadNodeDaFollowToStop, 48, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, double, double, double), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kF64, 4),
               in(24, Wire::kF64, 5), in(32, Wire::kF64, 6), in(40, Wire::kF64, 7));
// 229, 10: 6 table index, 8 u8 mode.
MH_CARD_SETTER(Io_ClearIoAction, kCmdIoClearIoAction, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1));

// The appended analog input read: `command` from the caller, length 6 + 2n with the n channels
// as u16 from 6; reply 12 f32, widened. n of 0, or more than the request holds, gives 2; the
// value is written on success only.
uint16_t Io_GetAdInputAppend(card::CardContext* ctx, uint16_t command, const uint16_t* channels, uint16_t n,
                             double* value);

}  // namespace mh::cardcmd
