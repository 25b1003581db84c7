// Gearing, cams and synchronous motion, which the card runs itself: the older gear profiles and
// gear follow, the single-axis gear-in blocks, the multi-axis gear, combined-axes and phasing
// blocks, cam in and out, cam points one at a time and in packets, tappets, and the
// synchronous-motion settings. A setter carries the inputs of one block in the caller's order;
// its getter asks for the block held under a key and returns the values in the same order; a
// status reader returns the block's state bytes and its error id. Values pass unconverted.
//
// Each row lists its fields at their offsets; the slot is the position of the argument in the
// caller's list (after the card), so the wire order and the caller's order can differ freely.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/io.h"
#include "card_commands/layout.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetGearProfile = 130;
inline constexpr uint16_t kCmdGetGearProfile = 131;
inline constexpr uint16_t kCmdSetGearFollow = 192;
inline constexpr uint16_t kCmdGetGearFollow = 193;
inline constexpr uint16_t kCmdGearIn = 541;
inline constexpr uint16_t kCmdGetGearIn = 542;
inline constexpr uint16_t kCmdUpdateGearScale = 543;
inline constexpr uint16_t kCmdGearInPos = 544;
inline constexpr uint16_t kCmdGetGearInPos = 545;
inline constexpr uint16_t kCmdInGearState = 546;
inline constexpr uint16_t kCmdGearAbortedState = 547;
inline constexpr uint16_t kCmdGearOut = 548;
inline constexpr uint16_t kCmdCamPointsWrite = 672;
inline constexpr uint16_t kCmdCamPointsRead = 673;
inline constexpr uint16_t kCmdSplinePmove = 675;
inline constexpr uint16_t kCmdMcGearIn = 750;
inline constexpr uint16_t kCmdGetMcGearIn = 751;
inline constexpr uint16_t kCmdMcGearInStatus = 752;
inline constexpr uint16_t kCmdMcGearOut = 753;
inline constexpr uint16_t kCmdMcGearOutStatus = 754;
inline constexpr uint16_t kCmdMcCombineAxes = 755;
inline constexpr uint16_t kCmdGetMcCombineAxes = 756;
inline constexpr uint16_t kCmdMcCombineAxesStatus = 757;
inline constexpr uint16_t kCmdCamIn = 758;
inline constexpr uint16_t kCmdCamInStatus = 759;
inline constexpr uint16_t kCmdCamOut = 760;
inline constexpr uint16_t kCmdCamOutStatus = 761;
inline constexpr uint16_t kCmdCamReadPoint = 762;
inline constexpr uint16_t kCmdCamWritePoint = 763;
inline constexpr uint16_t kCmdCamSet = 764;
inline constexpr uint16_t kCmdCamTappetStatus = 765;
inline constexpr uint16_t kCmdCamTappetValue = 766;
inline constexpr uint16_t kCmdCamWriteTappet = 768;
inline constexpr uint16_t kCmdCamAddTappet = 769;
inline constexpr uint16_t kCmdCamDeleteTappet = 770;
inline constexpr uint16_t kCmdMcGearInPos = 771;
inline constexpr uint16_t kCmdGetMcGearInPos = 772;
inline constexpr uint16_t kCmdMcGearInPosStatus = 773;
inline constexpr uint16_t kCmdGetCamIn = 774;
inline constexpr uint16_t kCmdMcPhasing = 775;
inline constexpr uint16_t kCmdMcPhasingStatus = 776;
inline constexpr uint16_t kCmdGetMcPhasing = 777;
inline constexpr uint16_t kCmdSetSyncMotion = 990;
inline constexpr uint16_t kCmdGetSyncMotion = 991;
inline constexpr uint16_t kCmdSyncMotionCancel = 992;
inline constexpr uint16_t kCmdSyncMotionScale = 993;

// ---- older gear profiles and gear follow ----

// (axis, two bytes, three i32)
MH_CARD_SETTER(Gear_SetGearProfile, kCmdSetGearProfile, 28, kStandard,
               (uint16_t, uint16_t, uint16_t, int32_t, int32_t, int32_t), in(12, Wire::kU8, 0), in(13, Wire::kU8, 1),
               in(14, Wire::kU8, 2), in(16, Wire::kI32, 3), in(20, Wire::kI32, 4), in(24, Wire::kI32, 5));
// The two bytes come back widened.
MH_CARD_QUERY(Gear_GetGearProfile, kCmdGetGearProfile, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, int32_t*, int32_t*, int32_t*), in(6, Wire::kU8, 0), out(13, Wire::kU8, 0),
              out(14, Wire::kU8, 1), out(16, Wire::kI32, 2), out(20, Wire::kI32, 3), out(24, Wire::kI32, 4));
// (axis, enable, master_axis): byte form of the older command set, 16-bit axes of the newer.
MH_CARD_SETTER(Gear_SetGearFollowProfile, kCmdSetGearFollow, 16, kStandard, (uint16_t, uint16_t, uint16_t),
               in(12, Wire::kU8, 2), in(13, Wire::kU8, 0), in(14, Wire::kU8, 1));
MH_CARD_QUERY(Gear_GetGearFollowProfile, kCmdGetGearFollow, 16, kStandard, (uint16_t), (uint16_t*, uint16_t*),
              in(13, Wire::kU8, 0), out(14, Wire::kU8, 0), out(12, Wire::kU8, 1));
MH_CARD_SETTER(Gear_SetGearFollowProfileWide, kCmdSetGearFollow, 20, kStandard, (uint16_t, uint16_t, uint16_t),
               in(12, Wire::kU16, 2), in(14, Wire::kU16, 0), in(16, Wire::kU8, 1));
// True when the profile's values fit the form the card takes: the byte form carries all three in
// bytes, the wide form the enable flag. A call that writes the ratio first asks it before.
inline bool Gear_GearFollowProfileFits(bool wide, uint16_t axis, uint16_t enable, uint16_t master_axis) {
    return wire::fits_field<uint8_t>(enable) &&
           (wide || (wire::fits_field<uint8_t>(axis) && wire::fits_field<uint8_t>(master_axis)));
}
MH_CARD_QUERY(Gear_GetGearFollowProfileWide, kCmdGetGearFollow, 20, kStandard, (uint16_t), (uint16_t*, uint16_t*),
              in(14, Wire::kU16, 0), out(16, Wire::kU8, 0), out(12, Wire::kU16, 1));

// ---- single-axis gear-in blocks (key: the axis, a byte) ----

// (u8, key, u8, f64 x5, u8)
MH_CARD_SETTER(Gear_GearIn, kCmdGearIn, 56, kStandard,
               (uint16_t, uint16_t, uint16_t, double, double, double, double, double, uint16_t), in(6, Wire::kU8, 8),
               in(7, Wire::kU8, 0), in(8, Wire::kU8, 1), in(12, Wire::kF64, 3), in(20, Wire::kU8, 2),
               in(24, Wire::kF64, 4), in(32, Wire::kF64, 5), in(40, Wire::kF64, 6), in(48, Wire::kF64, 7));
// (key; the other eight of Gear_GearIn in its order)
MH_CARD_QUERY(Gear_GetGearIn, kCmdGetGearIn, 8, kStandard, (uint16_t),
              (uint8_t*, uint8_t*, double*, double*, double*, double*, double*, uint8_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU8, 7), out(13, Wire::kU8, 0), out(16, Wire::kF64, 2), out(24, Wire::kU8, 1),
              out(28, Wire::kF64, 3), out(36, Wire::kF64, 4), out(44, Wire::kF64, 5), out(52, Wire::kF64, 6));
MH_CARD_SETTER(Gear_UpdateGearScale, kCmdUpdateGearScale, 48, kStandard,
               (uint16_t, double, double, double, double, double), in(6, Wire::kU8, 0), in(8, Wire::kF64, 1),
               in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4), in(40, Wire::kF64, 5));
// (u8, key, u8, f64 x9, u8)
MH_CARD_SETTER(Gear_GearInPos, kCmdGearInPos, 84, kStandard,
               (uint16_t, uint16_t, uint16_t, double, double, double, double, double, double, double, double, double,
                uint16_t),
               in(6, Wire::kU8, 12), in(7, Wire::kU8, 0), in(8, Wire::kU8, 1), in(9, Wire::kU8, 2),
               in(12, Wire::kF64, 3), in(20, Wire::kF64, 4), in(28, Wire::kF64, 5), in(36, Wire::kF64, 6),
               in(44, Wire::kF64, 7), in(52, Wire::kF64, 8), in(60, Wire::kF64, 9), in(68, Wire::kF64, 10),
               in(76, Wire::kF64, 11));
MH_CARD_QUERY(Gear_GetGearInPos, kCmdGetGearInPos, 8, kStandard, (uint16_t),
              (uint8_t*, uint8_t*, double*, double*, double*, double*, double*, double*, double*, double*, double*,
               uint8_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 11), out(13, Wire::kU8, 0), out(14, Wire::kU8, 1),
              out(16, Wire::kF64, 2), out(24, Wire::kF64, 3), out(32, Wire::kF64, 4), out(40, Wire::kF64, 5),
              out(48, Wire::kF64, 6), out(56, Wire::kF64, 7), out(64, Wire::kF64, 8), out(72, Wire::kF64, 9),
              out(80, Wire::kF64, 10));
MH_CARD_QUERY(Gear_GetInGearState, kCmdInGearState, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU8, 0));
MH_CARD_QUERY(Gear_GetGearAbortedState, kCmdGearAbortedState, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 0));
MH_CARD_SETTER(Gear_GearOut, kCmdGearOut, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// ---- multi-axis gear and combined axes (key: u16) ----

// (key, u16, u8 x3, f64 x5, u8); bytes widen to u16 in the getters.
#define MH_MC_GEAR_ROWS(set, get, set_id, get_id)                                                                   \
    MH_CARD_SETTER(                                                                                                 \
        set, set_id, 56, kStandard,                                                                                 \
        (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, double, double, double, double, double, uint16_t),       \
        in(6, Wire::kU8, 10), in(7, Wire::kU8, 2), in(8, Wire::kU8, 3), in(9, Wire::kU8, 4), in(10, Wire::kU16, 1), \
        in(12, Wire::kU16, 0), in(16, Wire::kF64, 5), in(24, Wire::kF64, 6), in(32, Wire::kF64, 7),                 \
        in(40, Wire::kF64, 8), in(48, Wire::kF64, 9));                                                              \
    MH_CARD_QUERY(                                                                                                  \
        get, get_id, 8, kStandard, (uint16_t),                                                                      \
        (uint16_t*, uint16_t*, uint16_t*, uint16_t*, double*, double*, double*, double*, double*, uint16_t*),       \
        in(6, Wire::kU16, 0), out(12, Wire::kU8, 9), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2),                  \
        out(15, Wire::kU8, 3), out(16, Wire::kU16, 0), out(20, Wire::kF64, 4), out(28, Wire::kF64, 5),              \
        out(36, Wire::kF64, 6), out(44, Wire::kF64, 7), out(52, Wire::kF64, 8))

MH_MC_GEAR_ROWS(Gear_McGearIn, Gear_GetMcGearIn, kCmdMcGearIn, kCmdGetMcGearIn);
MH_MC_GEAR_ROWS(Gear_McGearInPos, Gear_GetMcGearInPos, kCmdMcGearInPos, kCmdGetMcGearInPos);

// Status readers: n state bytes from 12 (widened), the error id at `err`.
#define MH_STATUS4_ROW(name, id, err)                                                                         \
    MH_CARD_QUERY(name, id, 8, kStandard, (uint16_t), (uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t*), \
                  in(6, Wire::kU16, 0), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2),  \
                  out(15, Wire::kU8, 3), out(err, Wire::kI32, 4))
#define MH_STATUS5_ROW(name, id)                                                                              \
    MH_CARD_QUERY(name, id, 8, kStandard, (uint16_t),                                                         \
                  (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t*), in(6, Wire::kU16, 0),    \
                  out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(15, Wire::kU8, 3), \
                  out(16, Wire::kU8, 4), out(20, Wire::kI32, 5))
#define MH_STATUS6_ROW(name, id)                                                                                      \
    MH_CARD_QUERY(name, id, 8, kStandard, (uint16_t),                                                                 \
                  (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t*), in(6, Wire::kU16, 0), \
                  out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(15, Wire::kU8, 3),         \
                  out(16, Wire::kU8, 4), out(17, Wire::kU8, 5), out(20, Wire::kI32, 6))

MH_STATUS5_ROW(Gear_GetMcGearInStatus, kCmdMcGearInStatus);
MH_STATUS6_ROW(Gear_GetMcGearInPosStatus, kCmdMcGearInPosStatus);
MH_CARD_SETTER(Gear_McGearOut, kCmdMcGearOut, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU8, 1));
MH_STATUS4_ROW(Gear_GetMcGearOutStatus, kCmdMcGearOutStatus, 16);

// (key, u16, u16, u8 x5, f64 x7, u8)
MH_CARD_SETTER(Gear_McCombineAxes, kCmdMcCombineAxes, 76, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, double, double, double,
                double, double, double, double, uint16_t),
               in(6, Wire::kU8, 15), in(7, Wire::kU8, 3), in(8, Wire::kU8, 4), in(9, Wire::kU8, 7),
               in(10, Wire::kU8, 5), in(11, Wire::kU8, 6), in(12, Wire::kU16, 1), in(14, Wire::kU16, 2),
               in(16, Wire::kU16, 0), in(20, Wire::kF64, 8), in(28, Wire::kF64, 9), in(36, Wire::kF64, 10),
               in(44, Wire::kF64, 11), in(52, Wire::kF64, 12), in(60, Wire::kF64, 13), in(68, Wire::kF64, 14));
MH_CARD_QUERY(Gear_GetMcCombineAxes, kCmdGetMcCombineAxes, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, double*, double*, double*,
               double*, double*, double*, double*, uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU8, 14), out(13, Wire::kU8, 2), out(14, Wire::kU8, 3),
              out(15, Wire::kU8, 6), out(16, Wire::kU8, 4), out(17, Wire::kU8, 5), out(18, Wire::kU16, 0),
              out(20, Wire::kU16, 1), out(24, Wire::kF64, 7), out(32, Wire::kF64, 8), out(40, Wire::kF64, 9),
              out(48, Wire::kF64, 10), out(56, Wire::kF64, 11), out(64, Wire::kF64, 12), out(72, Wire::kF64, 13));
MH_STATUS5_ROW(Gear_GetMcCombineAxesStatus, kCmdMcCombineAxesStatus);

// Phasing: the caller's three 16-bit values go to the wire in reverse order (key last at 10).
MH_CARD_SETTER(Motion_McPhasing, kCmdMcPhasing, 52, kStandard,
               (uint16_t, uint16_t, uint16_t, double, double, double, double, double), in(6, Wire::kU16, 2),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 0), in(12, Wire::kF64, 3), in(20, Wire::kF64, 4),
               in(28, Wire::kF64, 5), in(36, Wire::kF64, 6), in(44, Wire::kF64, 7));
MH_CARD_QUERY(Motion_GetMcPhasingStatus, kCmdMcPhasingStatus, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3), out(20, Wire::kI32, 4));
MH_CARD_QUERY(Motion_GetMcPhasing, kCmdGetMcPhasing, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, double*, double*, double*, double*, double*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kF64, 2), out(24, Wire::kF64, 3),
              out(32, Wire::kF64, 4), out(40, Wire::kF64, 5), out(48, Wire::kF64, 6));

// ---- cams ----

// (key, u16, u8, u8, u16, u8 x3, f64 x7, u8, u8, f64 x4, u8, u8)
MH_CARD_SETTER(Cam_CamIn, kCmdCamIn, 112, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, double, double, double,
                double, double, double, double, uint16_t, uint16_t, double, double, double, double, uint16_t, uint16_t),
               in(6, Wire::kU16, 4), in(8, Wire::kU16, 1), in(10, Wire::kU16, 0), in(12, Wire::kU8, 22),
               in(13, Wire::kU8, 21), in(14, Wire::kU8, 15), in(15, Wire::kU8, 16), in(16, Wire::kU8, 2),
               in(17, Wire::kU8, 3), in(18, Wire::kU8, 5), in(19, Wire::kU8, 6), in(20, Wire::kU8, 7),
               in(24, Wire::kF64, 8), in(32, Wire::kF64, 9), in(40, Wire::kF64, 10), in(48, Wire::kF64, 11),
               in(56, Wire::kF64, 12), in(64, Wire::kF64, 13), in(72, Wire::kF64, 14), in(80, Wire::kF64, 17),
               in(88, Wire::kF64, 18), in(96, Wire::kF64, 19), in(104, Wire::kF64, 20));
// The block held under an axis: 22 values in the caller's order (seven u16, seven f64, two u16,
// four f64, two u16), scattered over the reply.
MH_CARD_QUERY(Cam_GetCamIn, kCmdGetCamIn, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, double*, double*, double*,
               double*, double*, double*, double*, uint16_t*, uint16_t*, double*, double*, double*, double*, uint16_t*,
               uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 21), out(14, Wire::kU16, 20), out(16, Wire::kU16, 14),
              out(18, Wire::kU16, 15), out(20, Wire::kU16, 0), out(22, Wire::kU16, 1), out(24, Wire::kU16, 2),
              out(26, Wire::kU16, 3), out(28, Wire::kU16, 4), out(30, Wire::kU16, 5), out(32, Wire::kU16, 6),
              out(36, Wire::kF64, 7), out(44, Wire::kF64, 8), out(52, Wire::kF64, 9), out(60, Wire::kF64, 10),
              out(68, Wire::kF64, 11), out(76, Wire::kF64, 12), out(84, Wire::kF64, 13), out(92, Wire::kF64, 16),
              out(100, Wire::kF64, 17), out(108, Wire::kF64, 18), out(116, Wire::kF64, 19));
MH_STATUS6_ROW(Cam_GetCamInStatus, kCmdCamInStatus);
MH_CARD_SETTER(Cam_CamOut, kCmdCamOut, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU8, 1));
// The key travels in a 16-bit field of which the firmware reads only the low byte: a key above
// 255 gives 2 and nothing is sent, so it never asks about another key.
MH_STATUS4_ROW(Cam_GetCamOutStatus_, kCmdCamOutStatus, 16);
inline uint16_t Cam_GetCamOutStatus(card::CardContext* ctx, uint16_t key, uint16_t* done, uint16_t* busy,
                                    uint16_t* error, uint16_t* aborted, int32_t* error_id) {
    if (!wire::fits_field<uint8_t>(key)) return card::kCardBadArgument;
    return Cam_GetCamOutStatus_(ctx, key, done, busy, error, aborted, error_id);
}

// Cam points: (execute, cam_table, cam_chg_point, cam_point_num) -> done, busy, error, error_id,
// master_pos, slave_pos, slave_vel, slave_acc, slave_jerk, type.
MH_CARD_QUERY(Cam_ReadPoint, kCmdCamReadPoint, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint32_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*, double*, double*, double*, double*, double*, uint16_t*),
              in(6, Wire::kU16, 1), in(8, Wire::kU8, 0), in(9, Wire::kU8, 2), in(12, Wire::kU32, 3),
              out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kI32, 3),
              out(20, Wire::kF64, 4), out(28, Wire::kF64, 5), out(36, Wire::kF64, 6), out(44, Wire::kF64, 7),
              out(52, Wire::kF64, 8), out(60, Wire::kU16, 9));
// (execute, cam_table, cam_point_num, master_pos, slave_pos, slave_vel, slave_acc, slave_jerk, type)
MH_CARD_QUERY(Cam_WritePoint, kCmdCamWritePoint, 60, kStandard,
              (uint16_t, uint16_t, uint32_t, double, double, double, double, double, uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*), in(6, Wire::kU16, 1), in(8, Wire::kU8, 0),
              in(12, Wire::kU32, 2), in(16, Wire::kF64, 3), in(24, Wire::kF64, 4), in(32, Wire::kF64, 5),
              in(40, Wire::kF64, 6), in(48, Wire::kF64, 7), in(56, Wire::kU16, 8), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kI32, 3));
// (execute, cam_table) -> done, busy, error, error_id
MH_CARD_QUERY(Cam_CamSet, kCmdCamSet, 10, kStandard, (uint16_t, uint16_t), (uint16_t*, uint16_t*, uint16_t*, int32_t*),
              in(6, Wire::kU16, 1), in(8, Wire::kU8, 0), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1),
              out(14, Wire::kU8, 2), out(16, Wire::kI32, 3));
// (execute, cam_table, eight i32) -> done, busy, error, error_id, eight states
MH_CARD_QUERY(Cam_ReadTappetStatus, kCmdCamTappetStatus, 44, kStandard,
              (uint16_t, uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*,
               uint16_t*, uint16_t*, uint16_t*),
              in(6, Wire::kU16, 1), in(8, Wire::kU8, 0), in(12, Wire::kI32, 2), in(16, Wire::kI32, 3),
              in(20, Wire::kI32, 4), in(24, Wire::kI32, 5), in(28, Wire::kI32, 6), in(32, Wire::kI32, 7),
              in(36, Wire::kI32, 8), in(40, Wire::kI32, 9), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1),
              out(14, Wire::kU8, 2), out(16, Wire::kI32, 3), out(20, Wire::kU8, 4), out(21, Wire::kU8, 5),
              out(22, Wire::kU8, 6), out(23, Wire::kU8, 7), out(24, Wire::kU8, 8), out(25, Wire::kU8, 9),
              out(26, Wire::kU8, 10), out(27, Wire::kU8, 11));
// (execute, cam_table, tappet) -> done, busy, error, error_id, value, two u16
MH_CARD_QUERY(Cam_ReadTappetValue, kCmdCamTappetValue, 16, kStandard, (uint16_t, uint16_t, uint32_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*, double*, uint16_t*, uint16_t*), in(6, Wire::kU16, 1),
              in(8, Wire::kU8, 0), in(12, Wire::kU32, 2), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1),
              out(14, Wire::kU8, 2), out(15, Wire::kU8, 5), out(16, Wire::kU8, 6), out(20, Wire::kI32, 3),
              out(24, Wire::kF64, 4));
// (execute, cam_table, tappet, value, u8, u8) -> done, busy, error, error_id
MH_CARD_QUERY(Cam_WriteTappetValue, kCmdCamWriteTappet, 24, kStandard,
              (uint16_t, uint16_t, uint32_t, double, uint16_t, uint16_t), (uint16_t*, uint16_t*, uint16_t*, int32_t*),
              in(6, Wire::kU16, 1), in(8, Wire::kU32, 2), in(12, Wire::kU8, 0), in(13, Wire::kU8, 4),
              in(14, Wire::kU8, 5), in(16, Wire::kF64, 3), out(12, Wire::kU8, 0), out(13, Wire::kU8, 1),
              out(14, Wire::kU8, 2), out(16, Wire::kI32, 3));
// (execute, cam_table, value, u8, u8) -> done, busy, error, error_id, i32
MH_CARD_QUERY(Cam_AddTappet, kCmdCamAddTappet, 20, kStandard, (uint16_t, uint16_t, double, uint16_t, uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*, int32_t*), in(6, Wire::kU16, 1), in(8, Wire::kU8, 0),
              in(9, Wire::kU8, 3), in(10, Wire::kU8, 4), in(12, Wire::kF64, 2), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kI32, 3), out(20, Wire::kI32, 4));
MH_CARD_QUERY(Cam_DeleteTappet, kCmdCamDeleteTappet, 10, kStandard, (uint16_t, uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*), in(6, Wire::kU16, 1), in(8, Wire::kU8, 0),
              out(12, Wire::kU8, 0), out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kI32, 3));

// ---- cam point packets ----
inline constexpr uint16_t kCamPacketPoints = 10;
// A cam table of packets holds at most this many points (its total travels in 16 bits).
inline constexpr uint32_t kCamPacketTableMax = 65535;

struct CamPointArrays {
    double* master_pos;
    double* slave_pos;
    double* slave_vel;
    double* slave_acc;
    double* slave_jerk;
    uint16_t* type;
};
struct CamPointInputs {
    const double* master_pos;
    const double* slave_pos;
    const double* slave_vel;
    const double* slave_acc;
    const double* slave_jerk;
    const uint16_t* type;
};

// 672: n points in chunks of 10 (452 bytes each, total at 8, the two table values repeated).
uint16_t Cam_WritePointsPacket(card::CardContext* ctx, uint16_t table, uint16_t n, double first, double second,
                               const CamPointInputs& points);
// 673: packets 0, 1, 2, ... until the total the first reply states is in. The arrays hold the
// table's total. A reply with more than 10 points, more than it carries or more than the total
// leaves, no point before the total is in, or another total than the first reply's ends the
// read with 18; nothing is written past the first total. The first reply that passes writes the
// total and the two table values, and each reply's points are appended as it passes: a read
// that fails part-way returns its status with the points of the earlier replies in place.
uint16_t Cam_ReadPointsPacket(card::CardContext* ctx, uint16_t table, uint16_t* total, double* first, double* second,
                              const CamPointArrays& points);

// ---- synchronous motion ----

// (master, slave, follow_src_sel, master_type, scale_coe, dir_rev)
MH_CARD_SETTER(Gear_SetSyncMotionConfig, kCmdSetSyncMotion, 24, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU8, 5), in(11, Wire::kU8, 2), in(12, Wire::kU8, 3), in(16, Wire::kF64, 4));
// (slave) -> master, follow_src_sel, master_type, scale_coe (as the card holds it), dir_rev
MH_CARD_QUERY(Gear_GetSyncMotionConfig, kCmdGetSyncMotion, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, double*, uint16_t*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU8, 4), out(15, Wire::kU8, 1), out(16, Wire::kU8, 2), out(20, Wire::kF64, 3));
MH_CARD_SETTER(Gear_SyncMotionCancel, kCmdSyncMotionCancel, 24, kStandard, (uint16_t, double, double),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2));
MH_CARD_SETTER(Gear_SyncMotionUpdateScale, kCmdSyncMotionScale, 16, kStandard, (uint16_t, double), in(6, Wire::kU16, 0),
               in(8, Wire::kF64, 1));

// ---- a point move by a spline speed profile ----
// (axis, pos, vs, vm, ve, as, ae, rmd_as, rmd_ae, num_ts, num_tm, num_te, cur_as, cur_ae, posi_mode)
MH_CARD_SETTER(Motion_SplinePmove, kCmdSplinePmove, 104, kStandard,
               (uint16_t, double, double, double, double, double, double, double, double, int32_t, int32_t, int32_t,
                double, double, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3),
               in(32, Wire::kF64, 4), in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7),
               in(64, Wire::kF64, 8), in(72, Wire::kI32, 9), in(76, Wire::kI32, 10), in(80, Wire::kI32, 11),
               in(84, Wire::kF64, 12), in(92, Wire::kF64, 13), in(100, Wire::kU16, 14));

// A gear move inside a list (245): the list's single-axis move layout (Conti_AddAxisMove).
inline uint16_t Conti_AddGearMove(card::CardContext* ctx, int32_t mark, uint16_t crd, uint16_t axis, int32_t distance,
                                  int32_t posi_mode, uint16_t follow) {
    return Conti_AxisMoveAs(ctx, kCmdContiGearMove, mark, crd, axis, distance, posi_mode, follow);
}

}  // namespace mh::cardcmd
