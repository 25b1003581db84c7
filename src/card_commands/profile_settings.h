// Extended profile and setting commands of the newer command set: whole single-axis and vector
// profiles in f64 (665/666, 680/681), backlash in units (819/820), the peak configuration
// (697/694), the wait mode, remaining-distance parameters and speed ratio of a list (587, 588,
// 878, 889), the encoder-following DA switch (parameter 225), deleting command-buffer entries
// (2026) and the space collision zones (602/603).
//
// The exported profile calls take (min, max, Tacc, Tdec, Ajerk, Djerk, stop) after the axis; the
// packet holds them as (Tacc, Tdec, Ajerk, Djerk, min, max, stop). The rows below keep the
// caller's order in their arguments and the card's order in their offsets.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/card_params.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetProfileExtern = 665;
inline constexpr uint16_t kCmdGetProfileExtern = 666;
inline constexpr uint16_t kCmdSetVectorProfileExtern = 680;
inline constexpr uint16_t kCmdGetVectorProfileExtern = 681;
inline constexpr uint16_t kCmdSetBacklashExtern = 819;
inline constexpr uint16_t kCmdGetBacklashExtern = 820;
inline constexpr uint16_t kCmdSetPeakConfig = 697;
inline constexpr uint16_t kCmdGetPeakConfig = 694;
inline constexpr uint16_t kCmdSetWaitMode = 587;
inline constexpr uint16_t kCmdGetWaitMode = 588;
inline constexpr uint16_t kCmdChangeSpeedRatioEx = 889;
inline constexpr uint16_t kCmdGetRmdParamEx = 878;
inline constexpr uint16_t kCmdTempDelete = 2026;
inline constexpr uint16_t kCmdSetSpaceCollisionZone = 602;
inline constexpr uint16_t kCmdGetSpaceCollisionZone = 603;

inline constexpr uint32_t kCollisionAxesMax = 3;
inline constexpr uint32_t kCollisionValuesMax = 30;

// ---- whole profiles: (axis or crd, min, max, Tacc, Tdec, Ajerk, Djerk, stop) ----
#define MH_PROFILE_EXTERN_ROWS(set, get, set_id, get_id)                                                           \
    MH_CARD_SETTER(set, set_id, 64, kStandard, (uint16_t, double, double, double, double, double, double, double), \
                   in(6, Wire::kU16, 0), in(8, Wire::kF64, 3), in(16, Wire::kF64, 4), in(24, Wire::kF64, 5),       \
                   in(32, Wire::kF64, 6), in(40, Wire::kF64, 1), in(48, Wire::kF64, 2), in(56, Wire::kF64, 7));    \
    MH_CARD_QUERY(get, get_id, 8, kStandard, (uint16_t),                                                           \
                  (double*, double*, double*, double*, double*, double*, double*), in(6, Wire::kU16, 0),           \
                  out(12, Wire::kF64, 2), out(20, Wire::kF64, 3), out(28, Wire::kF64, 4), out(36, Wire::kF64, 5),  \
                  out(44, Wire::kF64, 0), out(52, Wire::kF64, 1), out(60, Wire::kF64, 6))

MH_PROFILE_EXTERN_ROWS(Motion_SetProfileExtern, Motion_GetProfileExtern, kCmdSetProfileExtern, kCmdGetProfileExtern);
MH_PROFILE_EXTERN_ROWS(Conti_SetVectorProfileExtern, Conti_GetVectorProfileExtern, kCmdSetVectorProfileExtern,
                       kCmdGetVectorProfileExtern);
#undef MH_PROFILE_EXTERN_ROWS

// ---- backlash in units: (axis, backlash, mode, dir, vel, acc, time_ms) ----
MH_CARD_SETTER(Motion_SetBacklashExtern, kCmdSetBacklashExtern, 40, kStandard,
               (uint16_t, double, uint16_t, int16_t, double, double, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kF64, 1), in(16, Wire::kU16, 2), in(18, Wire::kI16, 3), in(20, Wire::kF64, 4),
               in(28, Wire::kF64, 5), in(36, Wire::kU16, 6));
MH_CARD_QUERY(Motion_GetBacklashExtern, kCmdGetBacklashExtern, 8, kStandard, (uint16_t),
              (double*, uint16_t*, int16_t*, double*, double*, uint16_t*), in(6, Wire::kU16, 0), out(12, Wire::kF64, 0),
              out(20, Wire::kU16, 1), out(22, Wire::kI16, 2), out(24, Wire::kF64, 3), out(32, Wire::kF64, 4),
              out(40, Wire::kU16, 5));

// ---- peak configuration: (axis, enable, u_time) ----
MH_CARD_SETTER(Motion_SetPeakConfig, kCmdSetPeakConfig, 20, kStandard, (uint16_t, uint16_t, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(12, Wire::kF64, 2));
MH_CARD_QUERY(Motion_GetPeakConfig, kCmdGetPeakConfig, 8, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(16, Wire::kF64, 1));

// ---- lists: wait mode, speed ratio, remaining distance ----
MH_CARD_SETTER(Conti_SetWaitMode, kCmdSetWaitMode, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1));
MH_CARD_QUERY(Conti_GetWaitMode, kCmdGetWaitMode, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU8, 0));
MH_CARD_SETTER(Conti_ChangeSpeedRatioEx, kCmdChangeSpeedRatioEx, 20, kStandard, (uint16_t, uint16_t, double),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(12, Wire::kF64, 2));

// 878: Rmdas is read as the 8 bytes from reply byte 8 (the status word, 0 on success, and the
// first four data bytes), Wait_Flag as the f64 at 16, Rmdnte, Rmdntm, Rmdnts as the i32 at 24,
// 28, 32. Outputs are written only on success and a reply that carries all of them.
uint16_t Conti_GetRmdParamEx(card::CardContext* ctx, uint16_t crd, double* rmdas, double* wait_flag, int32_t* rmdnts,
                             int32_t* rmdntm, int32_t* rmdnte);

// ---- command buffer: (group, addr, num, delete_mode) ----
MH_CARD_SETTER(CmdBuf_TempDelete, kCmdTempDelete, 14, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));

// Parameter 225 (encoder-following DA of a list), 20-byte parameter form: set through command 0
// (2 on a card attached over Ethernet) with +8 u8 index, +12 u16 first, +16 u8 second; get through
// command 1, reply +16 u16 first, +20 u8 second. The getter gives 0xFFFF for any failure.
MH_CARD_LAYOUT(Conti_EncoderDaFollowSetRow, card::kCmdParamSet, 20, kStandard, in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1), in(12, Wire::kU16, 2), in(16, Wire::kU8, 3));
MH_CARD_LAYOUT(Conti_EncoderDaFollowGetRow, card::kCmdParamGet, 20, kStandard, in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1), out(16, Wire::kU16, 0), out(20, Wire::kU8, 1));
uint16_t Conti_SetEncoderDaFollow(card::CardContext* ctx, uint16_t index, uint16_t enable, uint16_t source);
uint16_t Conti_GetEncoderDaFollow(card::CardContext* ctx, uint16_t index, int16_t* enable, uint8_t* source);

// 602 (500 bytes): axis_num axes at 14 (at most 3), then axis_num x zone_num values of each
// bound array from 20 and 260 (at most 30). Counts past the slots, or a null array that would be
// read, give 2 before building.
uint16_t Safety_SetSpaceCollisionZone(card::CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                      uint16_t zone_num, const double* pos_a, const double* pos_b, uint16_t stop_mode,
                                      uint16_t pos_source);
// 603: the counts, modes, axes and arrays back. The axes copied are min(axis_num, 3,
// axis_capacity); the values min(axis_num x zone_num, 30, value_capacity). `axis_num` and `zone_num` report what the
// card announced. A reply that stops before the axes or values its counts name (up to 3 and 30) gives 18 and writes
// nothing.
uint16_t Safety_GetSpaceCollisionZone(card::CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list,
                                      uint32_t axis_capacity, uint16_t* zone_num, double* pos_a, double* pos_b,
                                      uint32_t value_capacity, uint16_t* stop_mode, uint16_t* pos_source);

// ---- speed and acceleration limits in units: (axis or crd, Limit_Max_Vel, Limit_Max_Acc, EvenTime) ----
// The set commands carry the number as a 32-bit word at 8 and the three f64 from 12; the get
// commands take the number as a byte and answer a count of 32-bit words at 12 and the words from
// 16: six of them, the three f64. A count above six gives 2, one below six 18; nothing is written
// then.
inline constexpr uint16_t kCmdSetProfileLimitUnit = 800;
inline constexpr uint16_t kCmdGetProfileLimitUnit = 801;
inline constexpr uint16_t kCmdSetVectorProfileLimitUnit = 802;
inline constexpr uint16_t kCmdGetVectorProfileLimitUnit = 803;
inline constexpr uint32_t kProfileLimitWords = 6;

#define MH_PROFILE_LIMIT_ROW(set, set_id)                                                                \
    MH_CARD_SETTER(set, set_id, 36, kStandard, (uint32_t, double, double, double), in(8, Wire::kU32, 0), \
                   in(12, Wire::kF64, 1), in(20, Wire::kF64, 2), in(28, Wire::kF64, 3))

MH_PROFILE_LIMIT_ROW(Motion_SetProfileLimitUnit, kCmdSetProfileLimitUnit);
MH_PROFILE_LIMIT_ROW(Conti_SetVectorProfileLimitUnit, kCmdSetVectorProfileLimitUnit);
#undef MH_PROFILE_LIMIT_ROW
uint16_t Motion_GetProfileLimitUnit(card::CardContext* ctx, uint16_t axis, double* vel, double* acc, double* even_time);
uint16_t Conti_GetVectorProfileLimitUnit(card::CardContext* ctx, uint16_t crd, double* vel, double* acc,
                                         double* even_time);

}  // namespace mh::cardcmd
