// Continuous-list items: in-list output, PWM and wait actions (narrow and wide forms), the
// older command set's unit segments with integer positions, the axis-list segments in f32 and
// f64, the single moves outside a list, and the PWM follow speed of a list.
//
// Integer unit segments scale by 10^d (d the request's decimals byte) against the list's origin
// `m_dfContiOrigin`[crd] when the request's posi_mode byte is 1 (always for 177 and 230). Two
// roundings: biased (x > 0: trunc(x + 0.001), x < 0: trunc(x - 0.001)) and truncated. Every
// value must land inside the wire integer's range, both signs, else 2 and nothing is sent. The
// origin table holds six slots per coordinate system: a request with more axes, or a crd of 16
// or more, gives 2 before anything is built.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiIoAction = 172;
inline constexpr uint16_t kCmdContiPwmAction = 159;
inline constexpr uint16_t kCmdContiNodeIoAction = 586;
inline constexpr uint16_t kCmdContiNodeWaitInput = 585;
inline constexpr uint16_t kCmdContiWaitInput = 173;
inline constexpr uint16_t kCmdContiWaitInputAction = 160;
inline constexpr uint16_t kCmdContiLineInt = 174;
inline constexpr uint16_t kCmdContiLineInt64 = 196;
inline constexpr uint16_t kCmdContiLineExtend = 278;
inline constexpr uint16_t kCmdContiLineFollow = 244;
inline constexpr uint16_t kCmdContiLineIoUnion = 279;
inline constexpr uint16_t kCmdContiLineExtern = 177;
inline constexpr uint16_t kCmdContiArcCenterExtern = 230;
inline constexpr uint16_t kCmdContiArcInt = 175;
inline constexpr uint16_t kCmdContiLineUnit = 174;
inline constexpr uint16_t kCmdContiLineG0 = 813;
inline constexpr uint16_t kCmdContiLineChangePos = 645;
inline constexpr uint16_t kCmdContiLineSection = 198;
inline constexpr uint16_t kCmdMoveLine = 59;
inline constexpr uint16_t kCmdContiArcUnit = 175;
inline constexpr uint16_t kCmdContiArcG0 = 814;
inline constexpr uint16_t kCmdContiArcSection = 199;
inline constexpr uint16_t kCmdMoveArc = 60;
inline constexpr uint16_t kCmdMoveArcMulticoor = 197;
inline constexpr uint16_t kCmdContiPwmFollowSpeed = 178;
inline constexpr uint16_t kCmdContiPwmFollowSpeedRead = 179;

// Axis bytes of the axis-list line requests (from +9 to the mark at +28) and arc requests (from
// +8 to the mark at +24).
inline constexpr uint16_t kListLineAxesMax = 19;
inline constexpr uint16_t kListArcAxesMax = 16;
// Centre (or middle point) slots the arc requests fill.
inline constexpr uint16_t kArcCentreSlots = 3;
// The largest value of a narrow form's one-byte bit, channel or input number.
inline constexpr uint32_t kNarrowBitMax = 255;

// ---- in-list actions ----

// The type byte of the in-list actions (output, PWM and node records): when the action happens.
namespace action_type {
inline constexpr uint8_t kDelayFromStart = 0;  // + delay_mode
inline constexpr uint8_t kAheadOfEnd = 2;      // + ahead_mode
inline constexpr uint8_t kDelayAfterEnd = 4;
inline constexpr uint8_t kAtPosition = 5;
inline constexpr uint8_t kAtOnce = 6;
inline constexpr uint8_t kClearPending = 7;
inline constexpr uint8_t kDaValue = 8;
inline constexpr uint8_t kPathDelayFromStart = 9;  // + delay_mode
inline constexpr uint8_t kPathAheadOfEnd = 11;     // + ahead_mode
inline constexpr uint8_t kPathDelayAfterEnd = 13;
// The delay or ahead mode a `+ mode` type adds: 0 or 1.
inline constexpr bool mode_valid(uint16_t mode) { return mode <= 1; }
}  // namespace action_type

// One output or PWM action as the list carries it. For action 7 the reverse field is the mask.
struct ContiIoAction {
    uint16_t crd;
    uint16_t type;  // 0..7, see the list back-ends
    uint32_t bit;   // output bit, PWM channel or compare output
    uint16_t on_off;
    uint16_t axis;
    uint16_t source;  // position source of the precise output
    int32_t reverse;  // reverse time in ms, or the IO mask of action 7
    double value;     // delay, ahead value or distance, sent as f32
};

// 172 / 159, length 24: 6 crd, 7 type, 12 u8 bit, 13 on_off, 14 axis, 15 source, 16 i32 reverse,
// 20 f32 value. A bit above 255 gives 2 (the byte cannot carry it).
uint16_t Conti_AddIoAction(card::CardContext* ctx, const ContiIoAction& a);
uint16_t Conti_AddPwmAction(card::CardContext* ctx, const ContiIoAction& a);
// 172 / 159, length 28: 6 crd, 7 type, 12 i32 bit, 16 on_off, 17 axis, 18 source, 20 i32 reverse,
// 24 f32 value.
uint16_t Conti_AddIoActionWide(card::CardContext* ctx, const ContiIoAction& a);
uint16_t Conti_AddPwmActionWide(card::CardContext* ctx, const ContiIoAction& a);

// 586, length 40: 6 crd, 7 type, 8 i32 0, 12 u16 node, 16 i32 bit (mask of action 7), 20 on_off,
// 24 f64 reverse time in s, 32 f64 value.
MH_CARD_SETTER(Conti_AddNodeIoAction, kCmdContiNodeIoAction, 40, kStandard,
               (uint16_t, uint16_t, uint16_t, int32_t, uint16_t, double, double), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(12, Wire::kU16, 2), in(16, Wire::kI32, 3), in(20, Wire::kU8, 4),
               in(24, Wire::kF64, 5), in(32, Wire::kF64, 6));
// 585, length 40: 6 crd, 7 wait mode, 8 i32 0, 12 u16 node, 16 i32 input, 20 on_off, 24 f64
// time-out in s, 32 f64 delay or ahead value.
MH_CARD_SETTER(Conti_AddNodeWaitInput, kCmdContiNodeWaitInput, 40, kStandard,
               (uint16_t, uint16_t, uint16_t, int32_t, uint16_t, double, double), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(12, Wire::kU16, 2), in(16, Wire::kI32, 3), in(20, Wire::kU8, 4),
               in(24, Wire::kF64, 5), in(32, Wire::kF64, 6));

// 173, length 20: 6 crd, 8 i32 mark, 12 u8 input, 13 on_off, 16 i32 time-out in ms. An input
// above 255 gives 2.
MH_CARD_LAYOUT(Conti_AddWaitInputNarrow, kCmdContiWaitInput, 20, kStandard, in(6, Wire::kU8, 0), in(8, Wire::kI32, 1),
               in(12, Wire::kU8, 2), in(13, Wire::kU8, 3), in(16, Wire::kI32, 4));
uint16_t Conti_AddWaitInput(card::CardContext* ctx, uint16_t crd, int32_t mark, uint32_t input, uint16_t on_off,
                            int32_t timeout_ms);
// 173, length 24: 6 crd, 8 i32 mark, 12 i32 input, 16 on_off, 20 i32 time-out in ms.
MH_CARD_SETTER(Conti_AddWaitInputWide, kCmdContiWaitInput, 24, kStandard,
               (uint16_t, int32_t, int32_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(8, Wire::kI32, 1),
               in(12, Wire::kI32, 2), in(16, Wire::kU8, 3), in(20, Wire::kI32, 4));

// 160, length 32: six i32 from 8: crd, input, on_off, time-out in ms, action on time-out, mark.
MH_CARD_SETTER(Conti_AddWaitInputAction, kCmdContiWaitInputAction, 32, kStandard,
               (int32_t, int32_t, int32_t, int32_t, int32_t, int32_t), in(8, Wire::kI32, 0), in(12, Wire::kI32, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kI32, 3), in(24, Wire::kI32, 4), in(28, Wire::kI32, 5));

// ---- unit segments with integer positions (older command set) ----
// `pos` holds n values in slot order; crd is the mapped number.

// 174, 20 + 4n: 6 crd, 7 posi_mode, 8 n, 12 i32 mark, 16 d, 20 i32[n] biased. n = 0 sends nothing.
uint16_t Conti_AddLineInt(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                          uint16_t d, const double* pos);
// The checks Conti_AddLineInt makes before its request: true when the line would be sent (or, for
// n = 0, when nothing is to be sent).
bool Conti_AddLineIntFits(const card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, uint16_t d,
                          const double* pos);
// 196, 20 + 8n: the same with i64 positions.
uint16_t Conti_AddLineInt64(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                            uint16_t d, const double* pos);
// 278, 28 + 4n: 6 crd, 7 posi_mode, 8 n, 12 mark, 16 extend mode, 20 i32 extend value x scale
// truncated, 24 d, 28 i32[n] biased. n = 0 sends nothing.
uint16_t Conti_AddLineExtend(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                             int32_t extend_mode, double extend_value, uint16_t d, const double* pos);
// 244, 20 + 4n: as 174, truncated. n = 0 sends nothing.
uint16_t Conti_AddLineFollow(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                             uint16_t d, const double* pos);
// 279, 28 + 4n: 6 crd, 8 mark, the action at 7 and 12..23 as 172's narrow form, 24 posi_mode,
// 25 n, 26 d, 28 i32[n] biased. n = 0 sends nothing; an action bit above 255 gives 2.
uint16_t Conti_AddLineIoUnion(card::CardContext* ctx, const ContiIoAction& action, int32_t mark, uint16_t posi_mode,
                              uint16_t n, uint16_t d, const double* pos);
// 177, 20 + 12n: 6 crd, 7 posi_mode, 8 n, 12 mark, 16 d, 20 i32[n] targets, then i32[n] second
// values, both relative to the origin, truncated; the last 4n bytes reserved. Sent also with n 0.
uint16_t Conti_AddLineExtern(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, int32_t mark,
                             uint16_t d, const double* targets, const double* second);
// 230, 20 + 12n: 6 crd, 7 n, 8 mark, 12 posi flag, 13 d, 16 i32 extra x scale truncated, 20
// i32[n] ends, then i32[n] centres, relative to the origin, truncated. Sent also with n 0.
uint16_t Conti_AddArcCenterExtern(card::CardContext* ctx, uint16_t crd, uint16_t n, int32_t mark, uint16_t posi_flag,
                                  uint16_t d, double extra, const double* ends, const double* centres);

// Arc types of 175.
enum ContiArcType : uint8_t { kArcByCentre = 0, kArcThreePoints = 1, kArcByRadius = 2, kCircleByCentre = 4 };
// The arc by angle (of the single arc move, the angle in the radius field) and the full circle
// through three points.
inline constexpr uint8_t kArcByAngle = 3;
inline constexpr uint8_t kCircleThreePoints = 7;

struct ContiArcInt {
    uint16_t crd;
    uint16_t n;
    int32_t mark;
    uint16_t arc_type;
    uint16_t arc_dir;
    uint16_t posi_mode;
    uint16_t d;
    double radius;  // x scale, truncated, no origin
    int32_t plane;  // 0 slots 0/1, 1 slots 0/2, 2 slots 1/2, 3 spatial
    int32_t turns;
    const double* ends;
    const double* centres;  // centres or middle points, per slot
};
// 175, 28 + 8n: 6 crd, 7 n, 8 mark, 12 type, 13 dir, 14 posi_mode, 15 d, 16 radius, 20 plane,
// 24 turns, 28 i32[n] ends, then i32[n] centres; truncated. Sent also with n 0.
uint16_t Conti_AddArcInt(card::CardContext* ctx, const ContiArcInt& a);
// The checks Conti_AddArcInt makes before its request: true when the arc would be sent.
bool Conti_AddArcIntFits(const card::CardContext* ctx, const ContiArcInt& a);
// True when the byte fields of 175 (crd, n, type, direction, posi_mode, decimals) each fit their
// byte. Conti_AddArcInt gives 2 without it, before anything is sent; a call that opens a list for
// the arc asks it first, with the values the segment will carry.
bool Conti_ArcIntBytesFit(uint16_t crd, uint16_t n, uint16_t arc_type, uint16_t arc_dir, uint16_t posi_mode,
                          uint16_t d);

// ---- axis-list segments in user units ----
// Axis numbers travel as their low bytes. Every target must be finite (and within f32 range in
// the f32 forms), else 2. The lines send nothing for n = 0; the arcs send.

// True when every value of an axis-list line fits its field: at most 19 axes, the coordinate
// system, position mode and axis numbers in bytes, the targets finite (and within the f32 range
// where `f32`). A line of no axes sends nothing and fits. A call that opens a list for the line
// asks it first.
bool Conti_LineUnitFits(uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes, const double* targets,
                        bool f32);
// 174, 36 + 4n: 6 crd, 7 posi_mode, 8 n, 9 u8[n] axes, 28 i32 mark, 36 f32[n].
uint16_t Conti_AddLineUnit(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                           int32_t mark, const double* targets);
// 174, 36 + 8n: f64 targets; 813 (rapid line), 645 (target changeable) and 59 (single move)
// share the layout.
uint16_t Conti_AddLineUnitF64(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n,
                              const uint16_t* axes, int32_t mark, const double* targets);
uint16_t Conti_AddLineG0(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                         int32_t mark, const double* targets);
uint16_t Conti_AddLineChangePos(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n,
                                const uint16_t* axes, int32_t mark, const double* targets);
uint16_t Motion_MoveLine(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                         int32_t mark, const double* targets);
// The same f64 line layout under the id the caller names (the changeable single move, 644).
uint16_t Conti_AddLineUnitF64As(card::CardContext* ctx, uint16_t command, uint16_t crd, uint16_t posi_mode, uint16_t n,
                                const uint16_t* axes, int32_t mark, const double* targets);

// The IO section of 198 and 199.
struct ContiSection {
    double dist;
    uint16_t bit;
    uint16_t on_off;
    uint16_t io_mode;
    int32_t reverse_ms;
    double time_dist_value;
};
// 198, 60 + 8n: 174's f64 layout up to +35, then 36 f64 dist, 44 bit, 45 on_off, 46 io mode,
// 48 i32 reverse ms, 52 f64 value, 60 f64[n] targets.
uint16_t Conti_AddLineSection(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t n,
                              const uint16_t* axes, int32_t mark, const ContiSection& section, const double* targets);

struct ContiArcUnit {
    uint16_t crd;
    uint16_t n;
    const uint16_t* axes;
    int32_t mark;
    uint16_t arc_type;
    uint16_t arc_dir;
    uint16_t posi_mode;
    double radius;
    int32_t turns;
    const double* ends;     // n values
    const double* centres;  // the first min(n, 3) are sent
};
// True when every value of an arc segment fits its field: at most 16 axes, the coordinate
// system, kind, direction, position mode and axis numbers in bytes, the radius, the ends and the
// centres sent finite (and within the f32 range where `f32`). The arc requests give 2 without
// it, before anything is sent; a call that opens a list for the arc asks it first.
bool Conti_ArcUnitFits(const ContiArcUnit& a, bool f32);
// 175, 44 + 8n: 6 crd, 7 n, 8 u8[n] axes, 24 mark, 28 type, 29 dir, 30 posi_mode, 31 = 3, 32 f32
// radius, 40 i32 turns, 44 f32[n] ends, then n f32 slots of which the first three carry centres.
uint16_t Conti_AddArcUnit(card::CardContext* ctx, const ContiArcUnit& a);
// 175, 48 + 16n: f64 radius at 32, turns at 44, f64[n] ends at 48, then n f64 centre slots;
// 814 (rapid arc) and 60 (single move) share it.
uint16_t Conti_AddArcUnitF64(card::CardContext* ctx, const ContiArcUnit& a);
uint16_t Conti_AddArcG0(card::CardContext* ctx, const ContiArcUnit& a);
uint16_t Motion_MoveArc(card::CardContext* ctx, const ContiArcUnit& a);
// 197 from a filled segment record (the same bytes as the argument form below).
uint16_t Motion_MoveArcMulticoor(card::CardContext* ctx, const ContiArcUnit& a);
// 197, 48 + 16n: the single arc of a coordinate system in 175's f64 layout (targets at +48, then
// the middle point's first min(n, 3) values); more than 16 axes give 2.
uint16_t Motion_MoveArcMulticoor(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                                 const double* target, const double* middle, uint16_t arc_dir, double radius,
                                 uint16_t arc_kind, uint16_t posi_mode, int32_t mark, int32_t circle);
// 199, 72 + 16n: 175's f64 layout up to +47, the section at 48..71, then ends and centre slots.
uint16_t Conti_AddArcSection(card::CardContext* ctx, const ContiArcUnit& a, const ContiSection& section);

// ---- PWM and single-axis items ----

// The PWM output of a list (176) and its immediate forms (180, 181), and the single-axis moves
// inside a list (182, 245), are the IO encoders' (Io_SetPwmOutput, Io_GetPwmOutput,
// Conti_AddAxisMove).

// 178, length 32: 12 crd, 13 channel, 24 mode. Mode 3: 16 f32 max_value, 20 i32 |out| x 1000, 28
// i32 |max_vel| x 1000. Mode 4: 16 f32 out, 20 |max_value| x 1000, 28 |max_vel| x 1000. Others:
// 20 |out| x 1000 only. A product that does not fit an i32 gives 2. The argument forms of the IO
// encoders' Conti_SetPwmFollowSpeed / Conti_GetPwmFollowSpeed (io.h).
uint16_t Conti_SetPwmFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t channel, uint16_t mode,
                                 double out_value, double max_value, double max_vel);
// 179: the values back by the answered mode (others: max_value and max_vel 0); on success only,
// and a reply that stops before byte 32 gives 18.
uint16_t Conti_GetPwmFollowSpeed(card::CardContext* ctx, uint16_t crd, uint16_t channel, uint8_t* mode,
                                 double* out_value, double* max_value, double* max_vel);

}  // namespace mh::cardcmd
