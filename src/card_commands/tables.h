// Trajectory tables: the begin commands (axis and point count), the chunked point transfers of
// every table kind and layout, the read-back of the values the card computes for a continuous
// PVT table, and the bulk cam table. A table travels as a begin command and then chunks of a
// fixed number of points; chunks are numbered 0, 1, 2, ... and the last one carries 0xFFFF (a
// table that fits one chunk is a single 0xFFFF chunk). The first failing chunk ends the transfer
// with its status; the card keeps what it took.
//
// Two chunk headers exist: the older command set numbers its chunks at byte 4 (axis at 6, count at
// 7, arrays from 8); the unit forms, the continuous table and the cam table number them at byte 6
// (axis at 8, count at 9, arrays from 12).
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdBeginPtTable = 120;
inline constexpr uint16_t kCmdPtPoints = 121;
inline constexpr uint16_t kCmdPvtUsedPoints = 123;
inline constexpr uint16_t kCmdBeginPvtTable = 124;
inline constexpr uint16_t kCmdPvtPoints = 125;
inline constexpr uint16_t kCmdPtsPoints = 126;
inline constexpr uint16_t kCmdPvtsPoints = 127;
inline constexpr uint16_t kCmdTableMove = 128;
inline constexpr uint16_t kCmdGearMove = 132;
inline constexpr uint16_t kCmdCamTableBegin = 385;
inline constexpr uint16_t kCmdCamTableChunk = 386;
inline constexpr uint16_t kCmdPvtContinuousPoints = 559;
inline constexpr uint16_t kCmdPvtContinuousCalc = 560;
inline constexpr uint16_t kCmdPvtContinuousStart = 561;
inline constexpr uint16_t kCmdBeginPvtContinuous = 562;
inline constexpr uint16_t kCmdPvtRunIndex = 646;

// The most velocity (pulses per ms) the 50-point older PVT chunk takes.
inline constexpr double kPvtVelocityLimit = 2000.0;
// Values one continuous-calculation request asks for.
inline constexpr uint16_t kPvtContinuousValuesPerRequest = 150;
// Points of one bulk cam table chunk.
inline constexpr size_t kCamTableChunkPoints = 30;
// Axes the host keeps a last PT point for.
inline constexpr uint16_t kPtLastPointAxes = 128;

// The last position and time of the latest PT or PTS table sent to each axis of each card on the
// older command set: what an appended table continues from. Written by the table back-ends,
// read by the append chunkers' callers and the append exports.
struct PtLastPoints {
    int32_t position[kPtLastPointAxes];
    int32_t time[kPtLastPointAxes];
};
extern PtLastPoints g_PtLastPoint[card::kCardCount];

// ---- starting tables ----
// 128: u8 axis count, then one byte per axis, as a byte block; at most 128 axes (else 2).
inline constexpr uint16_t kTableMoveMaxAxes = 128;
uint16_t Table_Move(card::CardContext* ctx, uint16_t n, const uint16_t* axes);
// The same block as the model back-ends send it on the older command set: 128 with at most 9
// axes, and the gear move 132 with at most 5 (else 2).
inline constexpr uint16_t kTableMoveLegacyMaxAxes = 9;
inline constexpr uint16_t kGearMoveMaxAxes = 5;
uint16_t Table_MoveLegacy(card::CardContext* ctx, uint16_t n, const uint16_t* axes);
uint16_t Table_GearMove(card::CardContext* ctx, uint16_t n, const uint16_t* axes);
// 561: u16 axis count, the u16 axes, then the f64 start delays, as a byte block; at most 125
// axes (else 2).
inline constexpr uint16_t kContinuousStartMaxAxes = 125;
uint16_t Table_StartPvtContinuous(card::CardContext* ctx, uint16_t n, const uint16_t* axes, const double* delays);

// ---- begin commands: u8 axis at 6, u32 point count at 8, length 12 ----

MH_CARD_SETTER(Table_BeginPvtTable, kCmdBeginPvtTable, 12, kStandard, (uint16_t, uint32_t), in(6, Wire::kU8, 0),
               in(8, Wire::kU32, 1));
MH_CARD_SETTER(Table_BeginPtTable, kCmdBeginPtTable, 12, kStandard, (uint16_t, uint32_t), in(6, Wire::kU8, 0),
               in(8, Wire::kU32, 1));
MH_CARD_SETTER(Table_BeginPvtContinuous, kCmdBeginPvtContinuous, 12, kStandard, (uint16_t, uint32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kU32, 1));

// 123: the points the axis's table holds.
MH_CARD_QUERY(Table_GetPvtUsedPoints, kCmdPvtUsedPoints, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU16, 0));

// 646: the index of the point the axis's table runs now.
MH_CARD_QUERY(Table_GetPvtRunIndex, kCmdPvtRunIndex, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU32, 0));

// 385: the bulk cam table's master and slave axes, source mode and point count.
MH_CARD_SETTER(Cam_SetTableUnit, kCmdCamTableBegin, 16, kStandard, (uint16_t, uint16_t, uint16_t, int32_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU8, 2), in(12, Wire::kI32, 3));

// ---- chunkers ----
// Arrays hold n points each. The older forms: `Small` is the form of mailboxes other than
// 0x800. The PT forms send deltas: element 0 of the table is the absolute value (write forms)
// or the value minus `last` (append forms), every other element the difference to the point
// before it. The 50-point PVT form refuses a velocity above 2000 (or NaN) with 2 before sending
// the chunk that holds it.

struct PtBase {
    int32_t position = 0;
    int32_t time = 0;
};

uint16_t Table_WritePvtPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position, const double* velocity);
uint16_t Table_WritePvtPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, const double* velocity);
uint16_t Table_WritePtsPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position, const double* percent);
uint16_t Table_WritePtsPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, const double* percent);
uint16_t Table_WritePvtsPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                               const int32_t* position, double vel_begin, double vel_end);
uint16_t Table_WritePvtsPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                    const int32_t* position, double vel_begin, double vel_end);
uint16_t Table_WritePtPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                             const int32_t* position);
uint16_t Table_WritePtPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position);
uint16_t Table_AppendPtPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position, PtBase last);
uint16_t Table_AppendPtPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, PtBase last);
// Whether every difference a PT table sends (element 0 against `base`, each later element
// against the one before) fits its i32 field; the chunkers refuse a table where one does not
// (2, nothing sent), and the back-ends ask before their begin command.
bool Table_PtDeltasFit(uint32_t n, const int32_t* time, const int32_t* position, PtBase base);

// Unit forms: 50 points a chunk; narrow i32 thousandths or wide f64 units.
uint16_t Table_WritePvtPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position, const double* velocity);
uint16_t Table_WritePvtPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                      const double* position, const double* velocity);
uint16_t Table_WritePtsPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position, const double* percent);
uint16_t Table_WritePtsPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                      const double* position, const double* percent);
uint16_t Table_WritePvtsPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, double vel_begin, double vel_end);
uint16_t Table_WritePvtsPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                       const double* position, double vel_begin, double vel_end);
uint16_t Table_WritePttPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position);
uint16_t Table_WritePttPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                      const double* position);

// The continuous PVT table: 25 points a chunk, six f64 arrays.
uint16_t Table_WritePvtContinuousPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const double* pos,
                                        const double* vel, const double* percent, const double* vel_max,
                                        const double* acc, const double* dec);

// 560: the values the card computed for the axis's continuous table, into values[0 ..
// capacity). Each reply gives every value it announces (up to the room left); one that does not
// carry its count or all the values it announces gives 18. The card is asked again, from the
// number received, while a reply announces more than 150 values. A reply announcing more than
// the room left gives 100 with the table filled. The values reach `values` (and their number
// `received`, optional) only on 0 or 100: any other failure leaves both as they were.
uint16_t Table_CalcPvtContinuous(card::CardContext* ctx, uint16_t axis, double* values, uint32_t capacity,
                                 uint32_t* received = nullptr);

// 386: the bulk cam table in chunks of 30 points, the two position arrays as f32.
uint16_t Cam_WriteTableChunk(card::CardContext* ctx, uint16_t slave_axis, uint32_t n, const double* first,
                             const double* second);

}  // namespace mh::cardcmd
