// Position compare commands: the compare of one axis (or of two, axis 255), the 1-D and 2-D
// high-speed comparators, their FIFOs, PWM outputs and position ratios. Fixed layouts are rows;
// counted point lists and word-list replies are written out. Positions of the axis compare
// travel as i64 thousandths (the caller rounds them); the comparators take f32 or f64 as each
// command says. All follow the template of `transact`; outputs are written only on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/generic.h"
#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
// Compare of an axis.
inline constexpr uint16_t kCompareSetConfig = 85;
inline constexpr uint16_t kCompareClearPoints = 86;  // u8 axis
inline constexpr uint16_t kCompareAddPoint = 87;
inline constexpr uint16_t kCompareGetCurrentPoint = 88;
inline constexpr uint16_t kCompareGetPointsRunned = 89;
inline constexpr uint16_t kCompareGetPointsRemained = 90;
inline constexpr uint16_t kCompareGetConfig = 91;
inline constexpr uint16_t kCompareAddPointExtern = 111;
inline constexpr uint16_t kCompareAddPointCycle2d = 206;
inline constexpr uint16_t kCompareAddPointCycle = 1054;
// 1-D high-speed comparators.
inline constexpr uint16_t kHcmpGetState = 114;
inline constexpr uint16_t kHcmpFifoSetMode = 290;   // u8 hcmp, u8 fifo_mode
inline constexpr uint16_t kHcmpFifoGetMode = 291;   // u8 hcmp -> u8 fifo_mode
inline constexpr uint16_t kHcmpFifoGetState = 292;  // u8 hcmp -> word list: remained points
inline constexpr uint16_t kHcmpFifoAddPoints = 293;
inline constexpr uint16_t kHcmpFifoClear = 294;    // u8 hcmp
inline constexpr uint16_t kHcmpClearPoints = 377;  // u8 hcmp
// 2-D high-speed comparators.
inline constexpr uint16_t kHcmp2dSetConfig = 526;
inline constexpr uint16_t kHcmp2dGetConfig = 527;
inline constexpr uint16_t kHcmp2dAddPoint = 528;
inline constexpr uint16_t kHcmp2dGetState = 529;
inline constexpr uint16_t kHcmp2dClearPoints = 530;  // u8 hcmp
inline constexpr uint16_t kHcmp2dSetPwm = 532;
inline constexpr uint16_t kHcmp2dGetPwm = 533;
inline constexpr uint16_t kHcmp2dFifoSetMode = 570;   // as 290
inline constexpr uint16_t kHcmp2dFifoGetMode = 571;   // as 291
inline constexpr uint16_t kHcmp2dFifoGetState = 572;  // as 292
inline constexpr uint16_t kHcmp2dFifoAddPoints = 573;
inline constexpr uint16_t kHcmp2dFifoClear = 574;  // u8 hcmp
inline constexpr uint16_t kHcmp2dSetPosRatio = 630;
inline constexpr uint16_t kHcmp2dGetPosRatio = 631;  // u8 Crd, u8 hcmp2d -> f64 x, f64 y
}  // namespace cmd

// The selector of the compare output pin in the pin write command (505): {12, hcmp, level}.
inline constexpr uint8_t kPinCompareOutput = 12;

// Points one FIFO command carries.
inline constexpr uint32_t kMaxHcmpFifoPoints = 100;
inline constexpr uint32_t kMaxHcmp2dFifoPoints = 50;
// Words of the state and PWM replies of a 2-D comparator.
inline constexpr uint32_t kHcmp2dStateWords = 6;
inline constexpr uint32_t kHcmp2dPwmWords = 4;
// The data bytes of a position-ratio reply (two f64).
inline constexpr uint16_t kHcmp2dPosRatioBytes = 16;

// --- compare of an axis --------------------------------------------------------------------------

extern const RowCommand<int32_t(uint16_t enable, uint16_t axis, uint16_t cmp_source)> QXTOB_Compare_SetConfig;
// The clears of the point lists and FIFOs, by axis or comparator.
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Compare_ClearPoints;
extern const RowCommand<int32_t(uint16_t hcmp)> QXTOB_Compare_HcmpFifoClear;
extern const RowCommand<int32_t(uint16_t hcmp)> QXTOB_Compare_HcmpClearPoints;
extern const RowCommand<int32_t(uint16_t hcmp)> QXTOB_Compare_Hcmp2dClearPoints;
extern const RowCommand<int32_t(uint16_t hcmp)> QXTOB_Compare_Hcmp2dFifoClear;
extern const RowCommand<int32_t(uint16_t axis, uint8_t* enable, uint8_t* cmp_axis, uint8_t* cmp_source)>
    QXTOB_Compare_GetConfig;
extern const RowCommand<int32_t(uint16_t axis, int64_t pos_thousandths, int32_t actpara, uint16_t dir, uint16_t action)>
    QXTOB_Compare_AddPoint;
// Both i64 values of the reply, thousandths.
extern const RowCommand<int32_t(uint16_t axis, int64_t* first, int64_t* second)> QXTOB_Compare_GetCurrentPoint;
// The count itself; 0 on any failure, so a failure reads as no points.
int32_t QXTOB_Compare_GetPointsRunned(uint16_t connect_no, uint16_t axis);
uint16_t QXTOB_Compare_GetPointsRemained(uint16_t connect_no, uint16_t axis);
extern const RowCommand<int32_t(uint16_t axis0, uint16_t axis1, int64_t pos0_thousandths, int64_t pos1_thousandths,
                                int32_t actpara, uint16_t dir0, uint16_t dir1, uint16_t action)>
    QXTOB_Compare_AddPointExtern;
extern const RowCommand<int32_t(uint16_t axis0, uint16_t axis1, int64_t pos0_thousandths, int64_t pos1_thousandths,
                                uint16_t dir0, uint16_t dir1, uint16_t level, int32_t bitno, int32_t cycle)>
    QXTOB_Compare_AddPointCycle2d;
extern const RowCommand<int32_t(uint16_t cmp, double pos, uint16_t dir, int32_t bitno, int32_t cycle, uint16_t level)>
    QXTOB_Compare_AddPointCycle;

// --- 1-D comparators -----------------------------------------------------------------------------

// Command 114: the current position (thousandths, delivered in units), remained and runned points.
extern const RowCommand<int32_t(uint16_t hcmp, double* position, int32_t* remained, int32_t* runned)>
    QXTOB_Compare_GetHcmpState;
// Commands 290 and 570: the FIFO mode of a comparator, 1-D and 2-D.
extern const RowCommand<int32_t(uint16_t hcmp, uint16_t fifo_mode)> QXTOB_Compare_SetHcmpFifoMode;
extern const RowCommand<int32_t(uint16_t hcmp, uint16_t fifo_mode)> QXTOB_Compare_SetHcmp2dFifoMode;
// Commands 291 and 571: the mode byte; a reply with more than one byte gives 100, an empty one 18.
int32_t QXTOB_Compare_GetHcmpFifoMode(uint16_t connect_no, uint16_t command, uint16_t hcmp, uint8_t* fifo_mode);
// Commands 292 and 572: the remained points (a list of more than one word gives 2, an empty one 18).
int32_t QXTOB_Compare_GetHcmpFifoRemained(uint16_t connect_no, uint16_t command, uint16_t hcmp, uint32_t* remained);
// Those reads by comparator kind: 291 and 292 of a 1-D comparator, 571 and 572 of a 2-D one.
int32_t QXTOB_Compare_GetHcmpFifoModeOf1d(uint16_t connect_no, uint16_t hcmp, uint8_t* fifo_mode);
int32_t QXTOB_Compare_GetHcmpFifoModeOf2d(uint16_t connect_no, uint16_t hcmp, uint8_t* fifo_mode);
int32_t QXTOB_Compare_GetHcmpFifoRemainedOf1d(uint16_t connect_no, uint16_t hcmp, uint32_t* remained);
int32_t QXTOB_Compare_GetHcmpFifoRemainedOf2d(uint16_t connect_no, uint16_t hcmp, uint32_t* remained);
// Command 293: `num` positions (at most 100, else 2 before anything is built), each narrowed to
// f32. positions holds num entries.
int32_t QXTOB_Compare_HcmpFifoAddPoints(uint16_t connect_no, uint32_t hcmp, uint32_t num, const double* positions);

// --- 2-D comparators -----------------------------------------------------------------------------

// Command 526: four zero bytes, then the record command 527 answers with, at the same offsets.
extern const RowCommand<int32_t(uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis, uint16_t x_cmp_source,
                                double x_cmp_error, uint16_t y_axis, uint16_t y_cmp_source, double y_cmp_error,
                                uint16_t cmp_logic, int32_t time)>
    QXTOB_Compare_SetHcmp2dConfig;
extern const RowCommand<int32_t(uint16_t hcmp, uint16_t* hcmp_out, uint16_t* cmp_mode, uint16_t* x_axis,
                                uint16_t* x_cmp_source, double* x_cmp_error, uint16_t* y_axis, uint16_t* y_cmp_source,
                                double* y_cmp_error, uint16_t* cmp_logic, int32_t* time)>
    QXTOB_Compare_GetHcmp2dConfig;
extern const RowCommand<int32_t(uint16_t hcmp, double x_cmp_pos, double y_cmp_pos, uint16_t cmp_outbit)>
    QXTOB_Compare_AddHcmp2dPoint;

struct Hcmp2dState {
    int32_t remained = 0;
    double x = 0;
    double y = 0;
    int32_t runned = 0;
    uint16_t state = 0;
    uint16_t outbit = 0;
};
// Command 529: a list of 6 words (more gives 2, fewer 18); stored on success only.
int32_t QXTOB_Compare_GetHcmp2dState(uint16_t connect_no, uint32_t hcmp, Hcmp2dState* state);

extern const RowCommand<int32_t(uint32_t hcmp, uint32_t pwm_enable, double duty, double freq, uint32_t pwm_number)>
    QXTOB_Compare_SetHcmp2dPwm;
struct Hcmp2dPwm {
    uint16_t enable = 0;
    double duty = 0;
    double freq = 0;
    uint16_t number = 0;
};
// Command 533: a list of 4 words (more gives 2, fewer 18); stored on success only.
int32_t QXTOB_Compare_GetHcmp2dPwm(uint16_t connect_no, uint32_t hcmp, Hcmp2dPwm* pwm);

// Command 573: `num` points (at most 50, else 2 before anything is built), each f64 x, f64 y and
// the u32 output bit; num 0 sends the hcmp and the count alone. x, y and outbit hold num entries.
int32_t QXTOB_Compare_Hcmp2dFifoAddPoints(uint16_t connect_no, uint32_t hcmp, uint32_t num, const double* x,
                                          const double* y, const uint32_t* outbit);

extern const RowCommand<int32_t(uint16_t crd, uint16_t hcmp2d, double xpos_ratio, double ypos_ratio)>
    QXTOB_Compare_SetHcmp2dPosRatio;
// The generic exchange of the ratio query (631): `size` bytes of `block` as arguments, the reply
// data copied to `out` (capacity bytes) and its byte count to `count` (optional); data longer
// than the capacity give 100.
inline int32_t QXTOB_Compare_QueryHcmp2dPosRatio(uint16_t connect_no, uint16_t command, const void* block,
                                                 uint32_t size, uint8_t* out, uint16_t capacity,
                                                 uint32_t* count = nullptr) {
    return QXTOB_System_QueryBytes(connect_no, command, block, size, out, capacity, count);
}
// Command 631 {u8 crd, u8 hcmp2d}: the two ratios as f64. A reply of another length than
// kHcmp2dPosRatioBytes gives 18 (longer: 100). Stored on success only.
int32_t QXTOB_Compare_GetHcmp2dPosRatio(uint16_t connect_no, uint16_t crd, uint16_t hcmp2d, double* xpos_ratio,
                                        double* ypos_ratio);

}  // namespace mh::ctrlcmd
