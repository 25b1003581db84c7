// Interpolation and list-control commands of the older command set: lines and arcs sent into a
// coordinate system's list (59, 60), the list openings (43, 161, 261), the list delay, the legacy
// delayed output and the speed limit (171, 143, 57), the compare-output configuration (85), and
// the list queries whose status the list back-ends need (167 free room, 48/169 run state).
// Axis numbers travel as the low byte of the caller's numbers. Scaled values are trunc(v x
// 10^d), each checked against the i32 range (2 and nothing sent otherwise).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdLineMulticoor = 59;
inline constexpr uint16_t kCmdArcMove = 60;
inline constexpr uint16_t kCmdContiOpenList = 43;
inline constexpr uint16_t kCmdContiOpenListExtern = 161;
inline constexpr uint16_t kCmdContiOpenListEx = 261;
inline constexpr uint16_t kCmdContiAddDelay = 171;
inline constexpr uint16_t kCmdContiDelayOutbitLegacy = 143;
inline constexpr uint16_t kCmdContiRestrainSpeed = 57;
inline constexpr uint16_t kCmdCompareSetConfig = 85;
inline constexpr uint16_t kCmdContiRemainSpace = 167;
inline constexpr uint16_t kCmdContiRunStateOlder = 48;
inline constexpr uint16_t kCmdContiRunState = 169;

inline constexpr uint16_t kOpenListAxesMax = 32;         // 43
inline constexpr uint16_t kOpenListExternAxesMax = 128;  // 161, 261
inline constexpr uint16_t kArcScaledAxesMax = 8;         // 60, 84-byte form
inline constexpr uint16_t kArcNewAxesMax = 3;            // 60, 64-byte form

// 59, 19 + 5n: 6 crd, 7 relative flag, 8 n, 9 list flag, 12 mark, 16 i32[n] pulses, then the n
// axis bytes. n = 0 sends nothing; a request past the exchange limit gives 2.
uint16_t Motion_LineMulticoor(card::CardContext* ctx, uint16_t crd, uint16_t relative, uint16_t n, uint16_t list_flag,
                              int32_t mark, const int32_t* values, const uint16_t* axes);
// True when every value of that line fits its field (the request is then sent as asked); a line
// of no axes fits. A call that reads or sends something before the line asks it first.
bool Motion_LineMulticoorFits(uint16_t crd, uint16_t relative, uint16_t n, uint16_t list_flag, const int32_t* values,
                              const uint16_t* axes);
// 59, 23 + 5n: 6 crd, 7 relative flag, 8 n, 9 list flag, 10 d, 12 mark, 16 i32 0, 20 i32[n]
// scaled, then the n axis bytes.
uint16_t Motion_LineMulticoorScaled(card::CardContext* ctx, uint16_t crd, uint16_t relative, uint16_t n,
                                    uint16_t list_flag, uint16_t d, int32_t mark, const double* values,
                                    const uint16_t* axes);
// True when every value of that line fits its field (the request is then sent as asked); a line
// of no axes fits. A call that opens a list for the line asks it first.
bool Motion_LineMulticoorScaledFits(uint16_t crd, uint16_t relative, uint16_t n, uint16_t list_flag, uint16_t d,
                                    const double* values, const uint16_t* axes);

// 60, length 36: 6 crd, 7 relative, 8 first axis, 9 second axis, 12 mark, 16/20 ends, 24/28
// centres, 32 direction, 33 last byte.
MH_CARD_SETTER(Motion_ArcMove, kCmdArcMove, 36, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t,
                uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2), in(9, Wire::kU8, 3),
               in(12, Wire::kI32, 4), in(16, Wire::kI32, 5), in(20, Wire::kI32, 6), in(24, Wire::kI32, 7),
               in(28, Wire::kI32, 8), in(32, Wire::kU8, 9), in(33, Wire::kU8, 10));

struct ArcMulticoorScaled {
    uint16_t crd;
    uint16_t n;  // at most 8
    const uint16_t* axes;
    int32_t mark;
    uint16_t helix;    // 0 arc, 1 helix
    int32_t arc_type;  // 0 centre, 1 three points, 2 radius
    uint16_t arc_dir;
    uint16_t posi_mode;
    const double* ends;     // n values
    const double* centres;  // the first min(n, 3) are sent
    int32_t radius;         // a whole number, x scale
    int32_t turns;
    uint16_t d;
};
// 60, length 84: 6 crd, 7 n, 8 u8[8] axes, 16 mark, 20 helix, 21 type, 22 dir, 23 posi_mode, 24
// i32[8] ends, 56 i32[3] centres, 68 radius, 72 turns, 76 d. More than 8 axes gives 2.
uint16_t Motion_ArcMoveMulticoorScaled(card::CardContext* ctx, const ArcMulticoorScaled& a);
// True when every value of that arc fits its field: at most 8 axes, the arrays given, the bytes
// in bytes and every scaled value inside 32 bits. A call that opens a list for the arc asks it first.
bool Motion_ArcMoveMulticoorScaledFits(const ArcMulticoorScaled& a);
// 60, length 64: 6 crd, 7 posi_mode, 8 dir, 9 n, 10 u8[3] axes, 16 i64[3] centres, 40 i64[3]
// ends, each trunc(v x 10^d). More than 3 axes gives 2.
uint16_t Motion_ArcMoveMulticoorNew(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t arc_dir,
                                    uint16_t n, const uint16_t* axes, const double* centres, const double* ends,
                                    uint16_t d);
// True when every value of that arc fits its field: at most 3 axes, the arrays given, the bytes in
// bytes and every scaled value inside 64 bits. A call that sends something before the arc asks it
// first.
bool Motion_ArcMoveMulticoorNewFits(uint16_t crd, uint16_t posi_mode, uint16_t arc_dir, uint16_t n,
                                    const uint16_t* axes, const double* centres, const double* ends, uint16_t d);

// 43 / 161 / 261, 9 + n: 6 crd, 7 n, 8 u8[n] axes. More than 32 (43) or 128 axes gives 2.
uint16_t Conti_OpenList(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes);
uint16_t Conti_OpenListExtern(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes);
uint16_t Conti_OpenListEx(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes);

// 171, length 16: 6 crd, 8 mark, 12 delay.
MH_CARD_SETTER(Conti_AddDelay, kCmdContiAddDelay, 16, kStandard, (uint16_t, int32_t, int32_t), in(6, Wire::kU8, 0),
               in(8, Wire::kI32, 1), in(12, Wire::kI32, 2));
// 143, length 20: 6 bit, 7 on_off, 8 crd, 12 i32 0, 16 delay.
MH_CARD_SETTER(Conti_AddDelayOutbitLegacy, kCmdContiDelayOutbitLegacy, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2),
               in(16, Wire::kI32, 3));
// 57, length 16: 8 speed limit, 12 crd.
MH_CARD_SETTER(Conti_RestrainSpeed, kCmdContiRestrainSpeed, 16, kStandard, (int32_t, uint16_t), in(8, Wire::kI32, 0),
               in(12, Wire::kU8, 1));
// 85, length 10: 6 enable, 7 axis, 8 source.
MH_CARD_SETTER(Compare_SetConfig, kCmdCompareSetConfig, 10, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU8, 2));

// 167: the free entries of a list, with the query's status.
MH_CARD_QUERY(Conti_QueryRemainSpace, kCmdContiRemainSpace, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU32, 0));
// 48 or 169 by the list rule: the run state byte of a list (4 once it stopped), with the status.
MH_CARD_LAYOUT(Conti_QueryRunStateRow, kCmdContiRunState, 8, kStandard, in(6, Wire::kU8, 0), out(12, Wire::kU8, 0));
uint16_t Conti_QueryRunState(card::CardContext* ctx, uint16_t crd, uint8_t* state);

}  // namespace mh::cardcmd

namespace mh::cardcmd {

inline constexpr uint16_t kCmdContiGetInterpMap = 213;
inline constexpr uint16_t kCmdContiRemainLength = 116;

// 213, length 64: 12 crd. Reply: u8 axis count at 13, i32 positions from 16 (in 1/100000 units,
// relative to the list origin), u16 axes from 48. The map holds at most six slots (the origin
// row of a coordinate system): at most six entries are written and `axis_num` says how many.
// A crd of 16 or more gives 2; a reply that ends before the count or before the slots it
// names gives 18. Outputs are written on success only.
uint16_t Conti_GetInterpMap(card::CardContext* ctx, uint16_t crd, uint8_t* axis_num, uint16_t* axis_list,
                            double* positions);

// 116, no parameter (6 bytes): the remaining length of the list of coordinate system 0 (f32 at
// 12), with the status.
MH_CARD_QUERY(Conti_QueryRemainLength, kCmdContiRemainLength, 6, kStandard, (), (double*), out(12, Wire::kF32, 0));

}  // namespace mh::cardcmd
