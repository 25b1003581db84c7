// Handwheel commands: the axis lists and ratio lists (each selected by an index), the input
// mode and the selected indexes, start and stop of handwheel motion and its three input bytes.
// Ratios travel as i32 hundredths (r x 100 truncated toward zero; read back / 100). Counts,
// indexes, modes and axis numbers travel as one byte.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kHandwheelSetAxisList = 354;
inline constexpr uint16_t kHandwheelGetAxisList = 355;
inline constexpr uint16_t kHandwheelSetRatioList = 356;
inline constexpr uint16_t kHandwheelGetRatioList = 357;
inline constexpr uint16_t kHandwheelSetMode = 358;
inline constexpr uint16_t kHandwheelGetMode = 359;
inline constexpr uint16_t kHandwheelSetIndex = 360;
inline constexpr uint16_t kHandwheelGetIndex = 361;
inline constexpr uint16_t kHandwheelMove = 362;
inline constexpr uint16_t kHandwheelStop = 363;
inline constexpr uint16_t kHandwheelGetInput = 368;
}  // namespace cmd

// Most entries a one-byte count names: an axis list read back holds this many.
inline constexpr uint16_t kHandwheelListMax = 255;
// Input bytes command 368 answers with.
inline constexpr uint32_t kHandwheelInputBytes = 3;

// 368 {}: the kHandwheelInputBytes input bytes into `values`; more gives 100, fewer 18, both with
// nothing stored.
int32_t QXTOB_Handwheel_GetInput(uint16_t connect_no, uint8_t values[kHandwheelInputBytes]);

// True when a ratio's hundredths (r x 100 truncated toward zero) fit i32 (false for NaN).
bool handwheel_ratio_valid(double ratio);

// True when an axis list travels in command 354: at most 255 entries, a list given for a count,
// and every axis within its byte.
bool handwheel_axes_fit(uint16_t axis_num, const uint16_t* axis_list);

// `axis_num` axes from `axis_list`; a list that does not fit (handwheel_axes_fit) gives 2 before
// anything is sent.
int32_t QXTOB_Handwheel_SetAxisList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t axis_num,
                                    const uint16_t* axis_list);
// The count byte and that many axes into `axis_list`, which holds kHandwheelListMax entries.
// Both pointers are required (2); a count beyond what the reply carries gives 18.
int32_t QXTOB_Handwheel_GetAxisList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t* axis_num,
                                    uint16_t* axis_list);
// `ratio_num` (at most 255) ratios, each x 100 truncated toward zero; a ratio whose hundredths
// do not fit i32 (or NaN) gives 2 before anything is sent.
int32_t QXTOB_Handwheel_SetRatioList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t start_ratio_index,
                                     uint16_t ratio_num, const double* ratio_list);
// `ratio_num` (at most 255) ratios into `ratio_list`; the reply must carry 4 x ratio_num bytes
// from data byte 4, else 18.
int32_t QXTOB_Handwheel_GetRatioList(uint16_t connect_no, uint16_t axis_sel_index, uint16_t start_ratio_index,
                                     uint16_t ratio_num, double* ratio_list);
extern const RowCommand<int32_t(uint16_t in_mode, uint16_t mode_option)> QXTOB_Handwheel_SetMode;
extern const RowCommand<int32_t(uint16_t* in_mode, uint16_t* mode_option)> QXTOB_Handwheel_GetMode;
extern const RowCommand<int32_t(uint16_t axis_sel_index, uint16_t ratio_sel_index)> QXTOB_Handwheel_SetIndex;
extern const RowCommand<int32_t(uint16_t* axis_sel_index, uint16_t* ratio_sel_index)> QXTOB_Handwheel_GetIndex;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Handwheel_Move;
extern const RowCommand<int32_t()> QXTOB_Handwheel_Stop;

}  // namespace mh::ctrlcmd
