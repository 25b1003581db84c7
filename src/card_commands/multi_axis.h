// Coordinated and miscellaneous setting commands: the multi-axis move of a coordinate system
// (2005 to 2014), tangent follow and the ellipse moves (434, 435, 437), and small settings (the
// fieldbus error switch, the card watchdog, the IO check control, the soft limit in units).
// Counts beyond a request's slots are refused before anything is sent; replies are read only on
// status 0, from byte 12.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

// ---- multi-axis move (m_move) ----

inline constexpr uint16_t kCmdMMoveUnit = 2005;
inline constexpr uint16_t kCmdMMoveGetConfig = 2006;
inline constexpr uint16_t kCmdMMoveSetCoordinate = 2007;
inline constexpr uint16_t kCmdMMoveGetCoordinate = 2008;
inline constexpr uint16_t kCmdMMoveSetXyPara = 2011;
inline constexpr uint16_t kCmdMMoveGetXyPara = 2012;
inline constexpr uint16_t kCmdMMoveSetZPara = 2009;
inline constexpr uint16_t kCmdMMoveGetZPara = 2010;
inline constexpr uint16_t kCmdMMoveGetRunPhase = 2013;
inline constexpr uint16_t kCmdMMoveAxes = 2014;
inline constexpr uint16_t kCmdSetTangentFollow = 434;
inline constexpr uint16_t kCmdGetTangentFollowParam = 435;
inline constexpr uint16_t kCmdSetWatchdogEnable = 438;
inline constexpr uint16_t kCmdGetWatchdogEnable = 439;
inline constexpr uint16_t kCmdSetIoCheckControl = 440;
inline constexpr uint16_t kCmdGetIoCheckControl = 441;
inline constexpr uint32_t kMMoveAxesWide = 32;
inline constexpr uint32_t kMMoveAxesNarrow = 8;
inline constexpr uint32_t kMMoveCoordinateSlots = 12;
inline constexpr uint32_t kMMoveXyTableSlots = 12;

// The wide form (length 844, 32 slots) goes to cards of type 0x9647 or with an information kind
// other than 3, the narrow one (length 220, 8 slots) to the others. Each value is
// trunc(value x 1000) as i64. n above the slots, or a null array with n above 0, gives 2.
uint16_t Motion_MMoveUnit(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, const double* first,
                          const double* second, const double* third, uint16_t mode);
uint16_t Motion_MMoveUnitLegacy(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                                const double* first, const double* second, const double* third, uint16_t mode);

// 2006: the configuration back. The reply mirrors the set request 6 bytes further on (its
// header is 12 bytes, the request's 6): count at +14, mode at +16, axes from +18 and the three
// value arrays where the set form has them, plus 6. `n` gets the card's count; the entries are
// copied as far as the form's slots go (32 or 8, what the arrays must hold), and a count above
// them gives 100 with the slots filled. A reply that stops before the entries it names gives 18
// and leaves every output as it was.
uint16_t Motion_GetMMoveConfig(card::CardContext* ctx, uint16_t crd, uint16_t* n, uint16_t* mode, uint16_t* axes,
                               double* first, double* second, double* third);
uint16_t Motion_GetMMoveConfigLegacy(card::CardContext* ctx, uint16_t crd, uint16_t* n, uint16_t* mode, uint16_t* axes,
                                     double* first, double* second, double* third);

// 2007: n above 12 gives 18 (as the card would).
uint16_t Motion_MMoveSetCoordinate(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* list,
                                   int32_t value, uint16_t flag, uint16_t setting);
// 2008: at most 12 list entries copied; `list` holds 12 and `n` gets the card's count (a count
// above 12 gives 100 with the 12 filled). A reply short of its fields (to +48) gives 18, nothing
// written.
uint16_t Motion_MMoveGetCoordinatePara(card::CardContext* ctx, uint16_t crd, uint16_t* n, uint16_t* list,
                                       int32_t* value, uint8_t* flag, uint8_t* setting);

MH_CARD_SETTER(Motion_MMoveSetZPara, kCmdMMoveSetZPara, 40, kStandard, (uint16_t, double, double, double, double),
               in(6, Wire::kU16, 0), in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3),
               in(32, Wire::kF64, 4));

MH_CARD_QUERY(Motion_MMoveGetZPara, kCmdMMoveGetZPara, 8, kStandard, (uint16_t), (double*, double*, double*, double*),
              in(6, Wire::kU16, 0), out(16, Wire::kF64, 0), out(24, Wire::kF64, 1), out(32, Wire::kF64, 2),
              out(40, Wire::kF64, 3));

// 2011: the three travel values and the caller's table of `count` values (at most 12, else 2);
// the slots beyond it are zero.
uint16_t Motion_MMoveSetXyPara(card::CardContext* ctx, uint16_t crd, double first, double second, double third,
                               const double* table, uint32_t count);
// 2012: `table` holds 12.
uint16_t Motion_MMoveGetXyPara(card::CardContext* ctx, uint16_t crd, double* first, double* second, double* third,
                               double* table);

MH_CARD_QUERY(Motion_MMoveGetRunPhase, kCmdMMoveGetRunPhase, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU8, 0));

MH_CARD_SETTER(Motion_MMoveAxes, kCmdMMoveAxes, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));

// ---- tangent follow and ellipse ----

MH_CARD_SETTER(Motion_SetTangentFollow, kCmdSetTangentFollow, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, double), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU8, 2), in(9, Wire::kU8, 3), in(12, Wire::kF64, 4));

MH_CARD_QUERY(Motion_GetTangentFollowParam, kCmdGetTangentFollowParam, 20, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, double*), in(6, Wire::kU8, 0), out(12, Wire::kU8, 0),
              out(13, Wire::kU8, 1), out(14, Wire::kU8, 2), out(16, Wire::kF64, 3));

inline constexpr uint16_t kCmdEllipseMove = 437;
inline constexpr uint32_t kEllipseAxesMax = 3;

// 437, the single move (length 80). The centre goes before the target in the request although
// the caller gives the target first; positions are sent as given. More than 3 axes, or a null
// array, gives 2.
// True when every value of an ellipse request fits its field: a coordinate system, direction,
// position mode and the axis numbers in bytes, at most three axes, every length, target and centre
// finite. The requests give 2 without it, before anything is sent; a call that opens a list for
// the ellipse asks it first.
bool Motion_EllipseFits(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target, const double* centre,
                        double a_len, double b_len, uint16_t dir, uint16_t pos_mode);
uint16_t Motion_EllipseMove(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                            const double* target, const double* centre, double a_len, double b_len, uint16_t dir,
                            uint16_t pos_mode);
// 437, the segment of an open continuous list (length 84, the mark at +80).
uint16_t Conti_EllipseMoveUnit(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes,
                               const double* target, const double* centre, double a_len, double b_len, uint16_t dir,
                               uint16_t pos_mode, int32_t mark);

// ---- small settings ----

inline constexpr uint16_t kCmdGetFieldbusErrorSwitch = 1071;

// (number) -> the switch; the setter is Bus_SetErrorSwitch (bus_control.h).
MH_CARD_QUERY(Bus_GetFieldbusErrorSwitch, kCmdGetFieldbusErrorSwitch, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0));

MH_CARD_SETTER(Safety_SetWatchdogEnable, kCmdSetWatchdogEnable, 20, kStandard, (double, uint16_t), in(8, Wire::kF64, 0),
               in(16, Wire::kU8, 1));

// The request carries no parameters but declares length 20.
MH_CARD_QUERY(Safety_GetWatchdogEnable, kCmdGetWatchdogEnable, 20, kStandard, (), (double*, uint8_t*),
              out(12, Wire::kF64, 0), out(20, Wire::kU8, 1));

MH_CARD_SETTER(Io_SetIoCheckControl, kCmdSetIoCheckControl, 18, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU8, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU8, 5));

// No parameters; length 18.
MH_CARD_QUERY(Io_GetIoCheckControl, kCmdGetIoCheckControl, 18, kStandard, (),
              (uint16_t*, uint8_t*, uint16_t*, uint16_t*, uint16_t*, uint8_t*), out(12, Wire::kU16, 0),
              out(14, Wire::kU8, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3), out(20, Wire::kU16, 4),
              out(22, Wire::kU8, 5));

// Soft limit in units, under the caller's id: 477/478 for the model back-ends, 479/480 for the
// card interface. The rows carry 477 and 478; the calls send the id they are given.
inline constexpr uint16_t kCmdSoftlimitUnitSetModel = 477;
inline constexpr uint16_t kCmdSoftlimitUnitGetModel = 478;
inline constexpr uint16_t kCmdSoftlimitUnitSet = 479;
inline constexpr uint16_t kCmdSoftlimitUnitGet = 480;

MH_CARD_LAYOUT(Axis_SetSoftlimitUnit, kCmdSoftlimitUnitSetModel, 28, kStandard, in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kU8, 2), in(9, Wire::kU8, 3), in(12, Wire::kF64, 4),
               in(20, Wire::kF64, 5));
uint16_t Axis_SetSoftlimitUnit(card::CardContext* ctx, uint16_t id, uint16_t axis, uint16_t enable, uint16_t source_sel,
                               uint16_t sl_action, double n_limit, double p_limit);

MH_CARD_LAYOUT(Axis_GetSoftlimitUnit, kCmdSoftlimitUnitGetModel, 8, kStandard, in(6, Wire::kU8, 0),
               out(13, Wire::kU8, 0), out(14, Wire::kU8, 1), out(15, Wire::kU8, 2), out(16, Wire::kF64, 3),
               out(24, Wire::kF64, 4));
uint16_t Axis_GetSoftlimitUnit(card::CardContext* ctx, uint16_t id, uint16_t axis, uint8_t* enable, uint8_t* source_sel,
                               uint8_t* sl_action, double* n_limit, double* p_limit);

// The model back-ends' pair, 477 / 478.
inline uint16_t Axis_SetSoftlimitUnitModel(card::CardContext* ctx, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                           uint16_t sl_action, double n_limit, double p_limit) {
    return Axis_SetSoftlimitUnit(ctx, kCmdSoftlimitUnitSetModel, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
inline uint16_t Axis_GetSoftlimitUnitModel(card::CardContext* ctx, uint16_t axis, uint8_t* enable, uint8_t* source_sel,
                                           uint8_t* sl_action, double* n_limit, double* p_limit) {
    return Axis_GetSoftlimitUnit(ctx, kCmdSoftlimitUnitGetModel, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
// The card interface's own pair, 479 / 480.
inline uint16_t Axis_SetSoftlimitUnitDirect(card::CardContext* ctx, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                            uint16_t sl_action, double n_limit, double p_limit) {
    return Axis_SetSoftlimitUnit(ctx, kCmdSoftlimitUnitSet, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
inline uint16_t Axis_GetSoftlimitUnitDirect(card::CardContext* ctx, uint16_t axis, uint8_t* enable, uint8_t* source_sel,
                                            uint8_t* sl_action, double* n_limit, double* p_limit) {
    return Axis_GetSoftlimitUnit(ctx, kCmdSoftlimitUnitGet, axis, enable, source_sel, sl_action, n_limit, p_limit);
}

}  // namespace mh::cardcmd
