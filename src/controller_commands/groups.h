// Multi-axis segment lists (groups): the controller runs a program of single-axis moves, waits,
// triggers and delays for a set of axes by itself; the host opens the group, sets a profile per
// axis, appends segments, starts, pauses, stops and closes it and polls its run state.
//
// The group travels as one byte in the group-only commands (open carries its low byte in a u16
// field) and as a u16 in the segment commands. Values travel unconverted (f64 as given, marks
// i32). The segment commands are zeroed first: every byte they do not name is 0.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kGroupOpen = 2015;
inline constexpr uint16_t kGroupClose = 2016;
inline constexpr uint16_t kGroupStart = 2017;
inline constexpr uint16_t kGroupStop = 2019;
inline constexpr uint16_t kGroupRunState = 2021;
inline constexpr uint16_t kGroupProfile = 2022;
inline constexpr uint16_t kGroupPause = 2023;
inline constexpr uint16_t kGroupAxisSegment = 2027;
inline constexpr uint16_t kGroupWaitEvent = 2028;
inline constexpr uint16_t kGroupTrigger = 2029;
inline constexpr uint16_t kGroupTimeDelay = 2030;
}  // namespace cmd

// Axes an open can carry: 10 + 2 n bytes within the largest request.
inline constexpr uint16_t kMaxGroupAxes = (kMaxNetPayload - 10) / 2;

// Command 2015: axis_num 0, a null list with a count, or more than kMaxGroupAxes axes give 2
// without a transaction.
int32_t QXTOB_Multi_OpenList(uint16_t connect_no, uint16_t group, uint16_t axis_num, const uint16_t* axis_list);
extern const RowCommand<int32_t(uint16_t group)> QXTOB_Multi_CloseList;
extern const RowCommand<int32_t(uint16_t group)> QXTOB_Multi_StartList;
extern const RowCommand<int32_t(uint16_t group, uint16_t stop_mode)> QXTOB_Multi_StopList;
extern const RowCommand<int32_t(uint16_t group)> QXTOB_Multi_PauseList;

struct GroupRunState {
    uint16_t enable = 0;
    int32_t mark = 0;
    int32_t stop_reason = 0;
    uint8_t trig_phase = 0;
    uint8_t state = 0;
};
extern const RowCommand<int32_t(uint16_t group, uint16_t* enable, int32_t* mark, int32_t* stop_reason,
                                uint8_t* trig_phase, uint8_t* state)>
    QXTOB_Multi_RunStateRecord;
// Command 2021 through the record; a null output gives 2 without a transaction; written only on success.
int32_t QXTOB_Multi_GetRunState(uint16_t connect_no, uint16_t group, GroupRunState* out);

// Command 2022: the profile of one axis of a group (an axis count of 1, then the axis), five
// f64 in 16-byte slots from byte 16 (96 bytes; the rest of each slot reserved, 0).
inline constexpr size_t kGroupProfileLength = 96;
int32_t QXTOB_Multi_SetProfile(uint16_t connect_no, uint16_t group, uint16_t axis, double tacc, double tdec,
                               double max_vel, double start_vel, double stop_vel);

// Segments (zero-filled to their length; 2027 is always 96 bytes).
extern const RowCommand<int32_t(uint16_t group, uint16_t axis, double target_pos, int32_t mark)>
    QXTOB_Multi_AddAxisSegment;
extern const RowCommand<int32_t(uint16_t group, uint16_t event, uint16_t num, uint16_t compare_operator,
                                double target_value, int32_t mark)>
    QXTOB_Multi_AddWaitEvent;
extern const RowCommand<int32_t(uint16_t group, uint16_t mode, uint16_t num, double target_value, int32_t mark)>
    QXTOB_Multi_AddTrigger;
extern const RowCommand<int32_t(uint16_t group, double time_delay, int32_t mark)> QXTOB_Multi_AddTimeDelay;

}  // namespace mh::ctrlcmd
