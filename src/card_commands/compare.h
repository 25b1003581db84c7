// Position compare commands: the compare point list of an axis (single points in pulses,
// thousandths or units, two-axis points, cyclic points, the extended point with eight
// parameters), the multi-point compare, the high-speed compare unit (its table, its state) and
// the two-axis high-speed compare in its pulse and unit forms with the PWM output while
// comparing. Layouts differ by command set: the newer layout (type 0x9647 or an information
// record that is not legacy) carries 64-bit positions where the older one carries 32-bit ones.
// Nothing here checks card, axis, unit or bit ranges: the back-ends and the exported calls do.
// Readers write their outputs only on success unless said otherwise.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/card_status.h"
#include "card_commands/layout.h"
#include "card_commands/values64_by_id.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdCompareAddPoint = 87;
inline constexpr uint16_t kCmdCompareClearPoints = 86;
inline constexpr uint16_t kCmdCompareCurrentPoint = 88;
inline constexpr uint16_t kCmdComparePointsRunned = 89;
inline constexpr uint16_t kCmdComparePointsRemained = 90;
inline constexpr uint16_t kCmdCompareGetConfig = 91;
inline constexpr uint16_t kCmdCompareAddPointExtern = 111;
inline constexpr uint16_t kCmdHcmpState = 114;
inline constexpr uint16_t kCmdHcmpFifoTable = 135;
inline constexpr uint16_t kCmdCompareSetMulti = 203;
inline constexpr uint16_t kCmdCompareGetMulti = 204;
inline constexpr uint16_t kCmdCompareAddMulti = 205;
inline constexpr uint16_t kCmdCompareClearMulti = 206;  // also the 36-byte cyclic two-axis point
inline constexpr uint16_t kCmdCompareCurrentMulti = 207;
inline constexpr uint16_t kCmdCompareMultiRunned = 209;
inline constexpr uint16_t kCmdCompareMultiRemained = 210;
inline constexpr uint16_t kCmdCompareAddPointExtend = 297;
inline constexpr uint16_t kCmdHcmpClearPoints = 377;
inline constexpr uint16_t kCmdCompareAddPointUnit = 464;
inline constexpr uint16_t kCmdCompareCurrentPointUnit = 465;
inline constexpr uint16_t kCmdCompareAddPointExternUnit = 466;
inline constexpr uint16_t kCmdCompareCurrentPointExternUnit = 467;
inline constexpr uint16_t kCmdCompareAddMultiUnit = 468;
inline constexpr uint16_t kCmdHcmpAddPointUnit = 469;
inline constexpr uint16_t kCmdHcmpSetLinerUnit = 470;
inline constexpr uint16_t kCmdHcmpGetLinerUnit = 471;
inline constexpr uint16_t kCmdHcmpStateUnit = 472;
inline constexpr uint16_t kCmdHcmp2dSetConfigF64 = 473;
inline constexpr uint16_t kCmdHcmp2dGetConfigF64 = 474;
inline constexpr uint16_t kCmdHcmp2dAddPointF64 = 475;
inline constexpr uint16_t kCmdHcmp2dStateF64 = 476;
inline constexpr uint16_t kCmdHcmp2dSetConfig = 526;
inline constexpr uint16_t kCmdHcmp2dGetConfig = 527;
inline constexpr uint16_t kCmdHcmp2dAddPoint = 528;
inline constexpr uint16_t kCmdHcmp2dState = 529;
inline constexpr uint16_t kCmdHcmp2dClearPoints = 530;
inline constexpr uint16_t kCmdHcmp2dSetPwm = 532;
inline constexpr uint16_t kCmdHcmp2dGetPwm = 533;
inline constexpr uint16_t kCmdHcmpLinearRuns = 629;
inline constexpr uint16_t kCmdCompareAddPointCycle = 1054;

// The axis that addresses the card-wide two-axis list.
inline constexpr uint8_t kCompareExternAxis = 255;

// The newer layout of the compare replies and of 111.
bool compare_newer_layout(const card::CardContext& c);

// ---- compare points of an axis ----

MH_CARD_SETTER(Compare_ClearPoints, kCmdCompareClearPoints, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_QUERY(Compare_GetPointsRunned, kCmdComparePointsRunned, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Compare_GetPointsRemained, kCmdComparePointsRemained, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU16, 0));
// 91: enable at 12, source at 14.
MH_CARD_QUERY(Compare_GetConfig, kCmdCompareGetConfig, 8, kStandard, (uint16_t), (uint8_t*, uint8_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 0), out(14, Wire::kU8, 1));
// 87 in three lengths the card tells apart: 20 (pulses), 24 with a start position, 24 with the
// position as i64 thousandths.
MH_CARD_SETTER(Compare_AddPoint, kCmdCompareAddPoint, 20, kStandard, (uint16_t, int32_t, int32_t, uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1), in(12, Wire::kI32, 2), in(16, Wire::kU8, 3),
               in(17, Wire::kU8, 4));
MH_CARD_SETTER(Compare_AddPointXd, kCmdCompareAddPoint, 24, kStandard,
               (uint16_t, int32_t, int32_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(8, Wire::kI32, 1),
               in(12, Wire::kI32, 2), in(16, Wire::kU8, 3), in(17, Wire::kU8, 4), in(20, Wire::kI32, 5));
MH_CARD_SETTER(Compare_AddPointWide, kCmdCompareAddPoint, 24, kStandard,
               (uint16_t, int64_t, int32_t, uint16_t, uint16_t), in(6, Wire::kU8, 0), in(8, Wire::kI64, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kU8, 3), in(21, Wire::kU8, 4));
// 464: the position as f64 units.
MH_CARD_SETTER(Compare_AddPointUnit, kCmdCompareAddPointUnit, 24, kStandard,
               (uint16_t, double, int32_t, uint16_t, uint16_t), in(6, Wire::kU8, 0), in(8, Wire::kF64, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kU8, 3), in(21, Wire::kU8, 4));
// 1054: a cyclic point, the position as i64 thousandths.
MH_CARD_SETTER(Compare_AddPointCycle, kCmdCompareAddPointCycle, 32, kStandard,
               (uint16_t, int64_t, uint16_t, int32_t, int32_t, uint16_t), in(6, Wire::kU8, 0), in(8, Wire::kI64, 1),
               in(16, Wire::kU8, 2), in(20, Wire::kI32, 3), in(24, Wire::kI32, 4), in(28, Wire::kU8, 5));

// 88: the current point(s). Newer layout two i64 at 12 and 20, older two i32 at 12 and 16.
MH_CARD_LAYOUT(Compare_CurrentPointNewer, kCmdCompareCurrentPoint, 8, kStandard, in(6, Wire::kU8, 0),
               out(12, Wire::kI64, 0), out(20, Wire::kI64, 1));
MH_CARD_LAYOUT(Compare_CurrentPointOlder, kCmdCompareCurrentPoint, 8, kStandard, in(6, Wire::kU8, 0),
               out(12, Wire::kI32, 0), out(16, Wire::kI32, 1));
// Both points as 64-bit values (the older ones sign-extended).
uint16_t Compare_GetCurrentPointExtern(card::CardContext* ctx, uint16_t axis, int64_t points[2]);
// Both points as i32: the first at 12, the second at 20 (newer layout) or 16 (older).
MH_CARD_LAYOUT(Compare_CurrentPointNarrowNewer, kCmdCompareCurrentPoint, 8, kStandard, in(6, Wire::kU8, 0),
               out(12, Wire::kI32, 0), out(20, Wire::kI32, 1));
uint16_t Compare_GetCurrentPoint(card::CardContext* ctx, uint16_t axis, int32_t points[2]);

// 111: a point both axes must pass. Newer layout (32 bytes) i64 positions; older (24 bytes) i32
// positions, a position beyond them gives 2 with nothing sent.
MH_CARD_LAYOUT(Compare_AddPointExternNewer, kCmdCompareAddPointExtern, 32, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kI64, 2), in(16, Wire::kI64, 3), in(24, Wire::kI32, 4),
               in(28, Wire::kU8, 5), in(29, Wire::kU8, 6), in(30, Wire::kU8, 7));
MH_CARD_LAYOUT(Compare_AddPointExternOlder, kCmdCompareAddPointExtern, 24, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kI32, 2), in(12, Wire::kI32, 3), in(16, Wire::kI32, 4),
               in(20, Wire::kU8, 5), in(21, Wire::kU8, 6), in(22, Wire::kU8, 7));
uint16_t Compare_AddPointExtern(card::CardContext* ctx, const uint16_t axis[2], const int64_t pos[2], int32_t actpara,
                                const uint16_t dir[2], uint16_t action);
// 466: the same in f64 units.
MH_CARD_LAYOUT(Compare_AddPointExternUnitRow, kCmdCompareAddPointExternUnit, 32, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kF64, 2), in(16, Wire::kF64, 3), in(24, Wire::kI32, 4),
               in(28, Wire::kU8, 5), in(29, Wire::kU8, 6), in(30, Wire::kU8, 7));
uint16_t Compare_AddPointExternUnit(card::CardContext* ctx, const uint16_t axis[2], const double pos[2],
                                    int32_t actpara, const uint16_t dir[2], uint16_t action);
// 206, 36 bytes: a cyclic two-axis point, positions in i64 thousandths.
MH_CARD_LAYOUT(Compare_AddPointCycle2dRow, kCmdCompareClearMulti, 36, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kI64, 2), in(16, Wire::kI64, 3), in(24, Wire::kU8, 4),
               in(25, Wire::kU8, 5), in(26, Wire::kU8, 6), in(28, Wire::kU16, 7), in(32, Wire::kI32, 8));
uint16_t Compare_AddPointCycle2d(card::CardContext* ctx, const uint16_t axis[2], const int64_t pos[2],
                                 const uint16_t dir[2], uint16_t level, int32_t bitno, int32_t cycle);

// 297: a point with its eight 8-byte parameters, all eight sent whatever para_num says (the card
// reads para_num of them). A missing array gives 2, nothing sent.
inline constexpr uint32_t kCompareExtendParams = 8;
MH_CARD_LAYOUT(Compare_AddPointExtendRow, kCmdCompareAddPointExtend, 88, kStandard, in(6, Wire::kU8, 0),
               in(8, Wire::kI32, 1), in(12, Wire::kU8, 2), in(16, Wire::kI64, 3), in(24, Wire::kI64, 4),
               in(32, Wire::kI64, 5), in(40, Wire::kI64, 6), in(48, Wire::kI64, 7), in(56, Wire::kI64, 8),
               in(64, Wire::kI64, 9), in(72, Wire::kI64, 10), in(80, Wire::kU8, 11), in(81, Wire::kU8, 12),
               in(84, Wire::kI32, 13));
uint16_t Compare_AddPointExtend(card::CardContext* ctx, uint16_t axis, int32_t pos, uint16_t para_num,
                                const int64_t para[8], uint16_t dir, uint16_t action, int32_t compare_time);

// ---- multi-point compare ----

// 203: the four bytes in the order of the exported call.
MH_CARD_SETTER(Compare_SetMultiConfig, kCmdCompareSetMulti, 10, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2), in(9, Wire::kU8, 3));
MH_CARD_QUERY(Compare_GetMultiConfig, kCmdCompareGetMulti, 8, kStandard, (uint16_t), (uint8_t*, uint8_t*, uint8_t*),
              in(6, Wire::kU8, 0), out(13, Wire::kU8, 0), out(14, Wire::kU8, 1), out(15, Wire::kU8, 2));
// 205 / 468: times in ms.
MH_CARD_SETTER(Compare_AddMultiPoint, kCmdCompareAddMulti, 24, kStandard,
               (uint16_t, int32_t, int32_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(8, Wire::kI32, 1),
               in(12, Wire::kI32, 2), in(16, Wire::kU8, 3), in(17, Wire::kU8, 4), in(20, Wire::kI32, 5));
MH_CARD_SETTER(Compare_AddMultiPointUnit, kCmdCompareAddMultiUnit, 28, kStandard,
               (uint16_t, double, int32_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(8, Wire::kF64, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kU8, 3), in(21, Wire::kU8, 4), in(24, Wire::kI32, 5));
MH_CARD_SETTER(Compare_ClearMultiPoints, kCmdCompareClearMulti, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_QUERY(Compare_GetCurrentMultiPoint, kCmdCompareCurrentMulti, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Compare_GetMultiPointsRunned, kCmdCompareMultiRunned, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Compare_GetMultiPointsRemained, kCmdCompareMultiRemained, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU16, 0));
// The readers of the multi compare answer the card's status when it is not 0, else the value.
uint32_t Compare_MultiValue(card::CardContext* ctx, uint16_t command, uint16_t axis);
inline uint32_t Compare_CurrentMultiPointValue(card::CardContext* ctx, uint16_t axis) {
    return Compare_MultiValue(ctx, kCmdCompareCurrentMulti, axis);
}
inline uint32_t Compare_MultiPointsRunnedValue(card::CardContext* ctx, uint16_t axis) {
    return Compare_MultiValue(ctx, kCmdCompareMultiRunned, axis);
}
inline uint32_t Compare_MultiPointsRemainedValue(card::CardContext* ctx, uint16_t axis) {
    return Compare_MultiValue(ctx, kCmdCompareMultiRemained, axis);
}

// ---- high-speed compare units ----

MH_CARD_SETTER(Compare_ClearHcmpPoints, kCmdHcmpClearPoints, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// 135: the table in chunks of at most 50 positions (sequence at 4: 0, 1, ... and 0xFFFF on the
// last; +12 the unit, +16 the count, positions from +20; length 20 + 4n). An empty table sends
// one packet with n = 0. A missing array with n above 0 gives 2. The card rewrites byte 4 when
// a request is relayed over Ethernet, so it would never see the last chunk: a card attached over
// Ethernet gives 24 and nothing is sent.
inline constexpr uint32_t kHcmpFifoChunk = 50;
uint16_t Compare_WriteHcmpFifoTable(card::CardContext* ctx, uint16_t hcmp, uint32_t count, const int32_t* table);

// 114: three outputs in the order of the exported call. The narrow form: remained = i32 at 16,
// current = i32 at 12 (divided by 1000, truncated, on the newer layout), state = i32 at 20.
MH_CARD_LAYOUT(Compare_HcmpStateRow, kCmdHcmpState, 8, kStandard, in(6, Wire::kU8, 0), out(16, Wire::kI32, 0),
               out(12, Wire::kI32, 1), out(20, Wire::kI32, 2));
uint16_t Compare_GetHcmpState(card::CardContext* ctx, uint16_t hcmp, int32_t* remained, int32_t* current,
                              int32_t* state);
// The wide form: remained = i32 at 20, current = i64 thousandths at 12, state = i32 at 28. The
// older layout has no wide reply: 24, nothing sent.
MH_CARD_LAYOUT(Compare_HcmpState64Row, kCmdHcmpState, 8, kStandard, in(6, Wire::kU8, 0), out(20, Wire::kI32, 0),
               out(12, Wire::kI64, 1), out(28, Wire::kI32, 2));
uint16_t Compare_GetHcmpState64(card::CardContext* ctx, uint16_t hcmp, int32_t* remained, int64_t* current,
                                int32_t* state);

// 629: linear runs, each an f64, an f64 and an i32 (20 bytes packed), in chunks of 50 through
// the i32 sender: +8 hcmp, +12 the total count (the same in every chunk), records from +16.
struct HcmpLinearRun {
    double start;
    double increment;
    int32_t count;
};
inline constexpr uint32_t kHcmpLinearChunk = 50;
// Run i of the caller's records.
using HcmpLinearRunAt = HcmpLinearRun (*)(const void* records, uint32_t i);
uint16_t Compare_AddHcmpLinearRuns(card::CardContext* ctx, int32_t hcmp, uint32_t count, const void* records,
                                   HcmpLinearRunAt at);
uint16_t Compare_AddHcmpLinearRuns(card::CardContext* ctx, int32_t hcmp, uint32_t count, const HcmpLinearRun* runs);

// ---- two-axis high-speed compare ----

// Pulse form of 526/527: parameters from 12, time x 80 on the wire.
struct Hcmp2dPulseConfig {
    uint16_t cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source;
    int32_t error;
    uint16_t cmp_logic;
    int32_t time;  // ms
    uint16_t p1;
    double p2;  // f32 on the wire
    int32_t p3;
    uint16_t p4;
    uint16_t p5;
};
inline constexpr int32_t kHcmp2dTimeScale = 80;
MH_CARD_LAYOUT(Compare_SetHcmpExternConfigRow, kCmdHcmp2dSetConfig, 48, kStandard, in(12, Wire::kU8, 0),
               in(13, Wire::kU8, 1), in(14, Wire::kU8, 2), in(15, Wire::kU8, 3), in(16, Wire::kU8, 4),
               in(17, Wire::kU8, 5), in(20, Wire::kI32, 6), in(24, Wire::kU8, 7), in(28, Wire::kI32, 8),
               in(32, Wire::kU8, 9), in(36, Wire::kF32, 10), in(40, Wire::kI32, 11), in(44, Wire::kU8, 12),
               in(46, Wire::kU16, 13));
// A time whose x 80 does not fit 32 bits gives 2, nothing sent.
uint16_t Compare_SetHcmpExternConfig(card::CardContext* ctx, uint16_t hcmp, const Hcmp2dPulseConfig& cfg);
MH_CARD_LAYOUT(Compare_GetHcmpExternConfigRow, kCmdHcmp2dGetConfig, 8, kStandard, in(6, Wire::kU8, 0),
               out(13, Wire::kU8, 0), out(14, Wire::kU8, 1), out(15, Wire::kU8, 2), out(16, Wire::kU8, 3),
               out(17, Wire::kU8, 4), out(20, Wire::kI32, 5), out(24, Wire::kU8, 6), out(28, Wire::kI32, 7),
               out(32, Wire::kU8, 8), out(36, Wire::kF32, 9), out(40, Wire::kI32, 10), out(44, Wire::kU8, 11),
               out(46, Wire::kU16, 12));
uint16_t Compare_GetHcmpExternConfig(card::CardContext* ctx, uint16_t hcmp, Hcmp2dPulseConfig* cfg);
MH_CARD_SETTER(Compare_AddHcmpExternPoint, kCmdHcmp2dAddPoint, 16, kStandard, (uint16_t, int32_t, int32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kI32, 1), in(12, Wire::kI32, 2));
// 529: remained u16 at 12, x i32 at 16, y i32 at 20, runned u16 at 24, state u8 at 26.
MH_CARD_QUERY(Compare_GetHcmpExternState, kCmdHcmp2dState, 8, kStandard, (uint16_t),
              (uint16_t*, int32_t*, int32_t*, uint16_t*, uint8_t*), in(6, Wire::kU8, 0), out(12, Wire::kU16, 0),
              out(16, Wire::kI32, 1), out(20, Wire::kI32, 2), out(24, Wire::kU16, 3), out(26, Wire::kU8, 4));
MH_CARD_SETTER(Compare_ClearHcmpExternPoints, kCmdHcmp2dClearPoints, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// Unit forms: f32 (526/527/528, cards off the 0x7339 platform) or f64 (473-476).
struct Hcmp2dUnitConfig {
    uint16_t cmp_mode, x_axis, x_cmp_source;
    double x_cmp_error;
    uint16_t y_axis, y_cmp_source;
    double y_cmp_error;
    uint16_t cmp_logic;
    int32_t time;
};
MH_CARD_LAYOUT(Compare_SetHcmp2dConfigUnitRow, kCmdHcmp2dSetConfig, 36, kStandard, in(12, Wire::kU8, 0),
               in(13, Wire::kU8, 1), in(14, Wire::kU8, 2), in(15, Wire::kU8, 3), in(16, Wire::kF32, 4),
               in(20, Wire::kU8, 5), in(21, Wire::kU8, 6), in(24, Wire::kF32, 7), in(28, Wire::kU8, 8),
               in(32, Wire::kI32, 9));
MH_CARD_LAYOUT(Compare_GetHcmp2dConfigUnitRow, kCmdHcmp2dGetConfig, 8, kStandard, in(6, Wire::kU8, 0),
               out(13, Wire::kU8, 0), out(14, Wire::kU8, 1), out(15, Wire::kU8, 2), out(16, Wire::kF32, 3),
               out(20, Wire::kU8, 4), out(21, Wire::kU8, 5), out(24, Wire::kF32, 6), out(28, Wire::kU8, 7),
               out(32, Wire::kI32, 8));
MH_CARD_LAYOUT(Compare_SetHcmp2dConfigUnitF64Row, kCmdHcmp2dSetConfigF64, 40, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kU8, 2), in(9, Wire::kU8, 3), in(12, Wire::kF64, 4),
               in(20, Wire::kU8, 5), in(21, Wire::kU8, 6), in(24, Wire::kF64, 7), in(32, Wire::kU8, 8),
               in(36, Wire::kI32, 9));
MH_CARD_LAYOUT(Compare_GetHcmp2dConfigUnitF64Row, kCmdHcmp2dGetConfigF64, 8, kStandard, in(6, Wire::kU8, 0),
               out(13, Wire::kU8, 0), out(14, Wire::kU8, 1), out(15, Wire::kU8, 2), out(16, Wire::kF64, 3),
               out(24, Wire::kU8, 4), out(25, Wire::kU8, 5), out(28, Wire::kF64, 6), out(36, Wire::kU8, 7),
               out(40, Wire::kI32, 8));
uint16_t Compare_SetHcmp2dConfigUnit(card::CardContext* ctx, uint16_t hcmp, const Hcmp2dUnitConfig& cfg);
uint16_t Compare_GetHcmp2dConfigUnit(card::CardContext* ctx, uint16_t hcmp, Hcmp2dUnitConfig* cfg);
uint16_t Compare_SetHcmp2dConfigUnitF64(card::CardContext* ctx, uint16_t hcmp, const Hcmp2dUnitConfig& cfg);
uint16_t Compare_GetHcmp2dConfigUnitF64(card::CardContext* ctx, uint16_t hcmp, Hcmp2dUnitConfig* cfg);
MH_CARD_SETTER(Compare_AddHcmp2dPointUnit, kCmdHcmp2dAddPoint, 20, kStandard, (uint16_t, double, double, uint16_t),
               in(6, Wire::kU8, 0), in(8, Wire::kF32, 1), in(12, Wire::kF32, 2), in(16, Wire::kU16, 3));
MH_CARD_SETTER(Compare_AddHcmp2dPointUnitF64, kCmdHcmp2dAddPointF64, 28, kStandard,
               (uint16_t, double, double, uint16_t), in(6, Wire::kU8, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2),
               in(24, Wire::kU16, 3));
// 476: remained i32 at 12, x f64 at 16, y f64 at 24, runned i32 at 32, state u8 at 36, outbit u16 at 38.
MH_CARD_QUERY(Compare_GetHcmp2dStateUnitF64, kCmdHcmp2dStateF64, 8, kStandard, (uint16_t),
              (int32_t*, double*, double*, int32_t*, uint8_t*, uint16_t*), in(6, Wire::kU8, 0), out(12, Wire::kI32, 0),
              out(16, Wire::kF64, 1), out(24, Wire::kF64, 2), out(32, Wire::kI32, 3), out(36, Wire::kU8, 4),
              out(38, Wire::kU16, 5));
// 532 / 533 on the 0x7339 platform.
MH_CARD_SETTER(Compare_SetHcmp2dPwmOutput, kCmdHcmp2dSetPwm, 28, kStandard,
               (uint16_t, uint16_t, double, double, uint32_t), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kF64, 2), in(16, Wire::kF64, 3), in(24, Wire::kU32, 4));
MH_CARD_QUERY(Compare_GetHcmp2dPwmOutput, kCmdHcmp2dGetPwm, 8, kStandard, (uint16_t),
              (uint8_t*, double*, double*, uint16_t*), in(6, Wire::kU8, 0), out(13, Wire::kU8, 0),
              out(16, Wire::kF64, 1), out(24, Wire::kF64, 2), out(32, Wire::kU16, 3));
// 532 / 533 elsewhere: five 32-bit words from 8 (hcmp, enable, f32 duty, f32 freq, number).
MH_CARD_SETTER(Compare_SetHcmp2dPwmWords, kCmdHcmp2dSetPwm, 28, kStandard, (int32_t, int32_t, double, double, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kF32, 2), in(20, Wire::kF32, 3),
               in(24, Wire::kI32, 4));
// 533 and 529 off the platform answer the counted form (u32 count at 12, 32-bit words from 16):
// 533 four words (enable, f32 duty, f32 freq, number; enable and number in their low 16 bits),
// 529 six (remained, x, y, runned, state, outbit; state and outbit in their low 16 bits). A
// count above that gives 2 and nothing is written; words the count leaves out read 0. The
// outputs are written only on success, each when given.
inline constexpr uint32_t kHcmp2dPwmWords = 4;
inline constexpr uint32_t kHcmp2dStateWords = 6;
uint16_t Compare_GetHcmp2dPwmWords(card::CardContext* ctx, uint16_t hcmp, uint16_t* enable, double* duty, double* freq,
                                   uint16_t* number);
uint16_t Compare_GetHcmp2dStateWords(card::CardContext* ctx, uint16_t hcmp, int32_t* remained, int32_t* x, int32_t* y,
                                     int32_t* runned, uint16_t* state, uint16_t* outbit);

// ---- related ----

// 534, the card's logic analyzer, is Diag_SetLogicAnalyzerConfig of the extended motion commands.
// 298: the command position of an axis as one 8-byte value (the generic 8-byte read).
inline constexpr uint16_t kCmdCommandPosition = 298;

// ---- the 8-byte value commands of the compare units (values64_by_id.h) ----
// The current point of a one-axis list in units (465), both current points of the two-axis list
// (467, index 0, two values), a point and the linear compare of a high-speed unit (469-471), the
// unit's current point, remained points and state as three values (472), and the command
// position of an axis (298).
inline uint16_t Compare_GetCurrentPointUnit(card::CardContext* ctx, uint16_t axis, double* pos) {
    return Axis_ReadF64(ctx, kCmdCompareCurrentPointUnit, axis, pos);
}
inline uint16_t Compare_GetCurrentPointExternUnit(card::CardContext* ctx, double* pos) {
    return Axis_ReadValues64(ctx, kCmdCompareCurrentPointExternUnit, 0, pos, 2);
}
inline uint16_t Compare_AddHcmpPointUnit(card::CardContext* ctx, uint16_t hcmp, double pos) {
    return Axis_WriteF64(ctx, kCmdHcmpAddPointUnit, hcmp, pos);
}
inline uint16_t Compare_SetHcmpLinerUnit(card::CardContext* ctx, uint16_t hcmp, double increment) {
    return Axis_WriteF64(ctx, kCmdHcmpSetLinerUnit, hcmp, increment);
}
inline uint16_t Compare_GetHcmpLinerUnit(card::CardContext* ctx, uint16_t hcmp, double* increment) {
    return Axis_ReadF64(ctx, kCmdHcmpGetLinerUnit, hcmp, increment);
}
inline constexpr uint32_t kHcmpStateUnitValues = 3;
inline uint16_t Compare_GetHcmpStateUnit(card::CardContext* ctx, uint16_t hcmp, double* values) {
    return Axis_ReadValues64(ctx, kCmdHcmpStateUnit, hcmp, values, kHcmpStateUnitValues);
}
inline uint16_t Compare_GetCommandPosition(card::CardContext* ctx, uint16_t axis, double* pos) {
    return Axis_ReadF64(ctx, kCmdCommandPosition, axis, pos);
}

}  // namespace mh::cardcmd
