// What the command-buffer exports and the multi-segment list exports share: the extended axis
// profile with its per-axis log lines, and the segments that are fixed fillings of one
// command-buffer entry.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/cmd_buf.h"

namespace mh::cardapi {

// The extended axis profile of a group under the export's name: the request, then one log line
// for the call and one per axis.
uint16_t profile_ext_export(const char* name, uint16_t CardNo, const cardcmd::CmdBufProfile& p);

// ---- segments as fillings of one entry ----
// The axis part: plain moves (soft landing off, position mode 1), two-stage moves (soft landing
// on with the caller's values, position mode 1), the torque segment (its own flag and mode), or
// none (output actions, waits, delays).
enum class AxisFill : uint8_t { kPlain, kTwoStage, kTorque, kNone };
// The trigger part and the trigger kind it sends.
enum class TrigFill : uint8_t {
    kNone,               // 0
    kOneInput,           // 1: one input bit and its level
    kInputsAndPosition,  // 2: the caller's inputs and one trigger axis
    kPositions,          // 3: the caller's trigger axes
    kCommandedAxes,      // 5: trigger axes only, positions, types and modes 0
    kMultiPosition,      // 8: trigger axes, lowering
    kLowering,           // 9: trigger axes, lowering (with one input in some forms)
};
inline constexpr int16_t kCallersMode = -1;
struct SegmentRow {
    uint8_t cmd_type;
    int16_t process_mode;  // kCallersMode: the caller's value
    AxisFill axes;
    TrigFill trigger;
};

// The caller's values of one segment; single-value forms pass one-entry arrays.
struct Segment {
    uint16_t group = 0;
    int32_t mark = 0;
    uint16_t process_mode = 0;
    uint16_t axis_num = 0;
    const uint16_t* axes = nullptr;
    const double* target = nullptr;
    const double* soft_pos = nullptr;
    const double* soft_vel = nullptr;
    const double* soft_endvel = nullptr;
    const double* safe_pos = nullptr;  // null: 0 for every axis
    uint16_t torque_flag = 0;          // the torque segment's position-limit flag and mode
    uint16_t torque_pos_mode = 0;
    uint16_t trig_axis_num = 0;
    const uint16_t* trig_axes = nullptr;
    const double* trig_pos = nullptr;
    const uint16_t* trig_pos_type = nullptr;
    const uint16_t* trig_mode = nullptr;
    uint16_t in_num = 0;
    const uint16_t* in_list = nullptr;
    const uint16_t* in_state = nullptr;
    uint16_t bitno = 0;
    uint16_t on_off = 0;
    int32_t time_value = 0;
};

// Builds the entry of `row` from `s` and sends it: more than 2 axes, or a missing array the
// entry needs, gives 18 before anything is sent; else the card's status.
uint16_t add_segment(card::CardContext& c, const SegmentRow& row, const Segment& s);

// The per-element log lines of a segment export, under its own argument names: per axis (when
// `axis_list` names the caller's axis array), per trigger axis (when `trig_mode` names the
// caller's mode array, or `commanded` lists the trigger axes alone), per trigger input.
struct SegmentLogNames {
    const char* axis_list = nullptr;
    bool two_stage = false;
    const char* trig_mode = nullptr;
    bool commanded = false;
    bool inputs = false;
};
void log_segment_items(const char* name, uint16_t CardNo, const Segment& s, const SegmentLogNames& names);

// The bodies of the command-buffer exports the multi-segment list exports use as well (each
// export is a one-line shell over its body; the body keeps the export's log line).
uint16_t cmd_buf_open(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list);
uint16_t cmd_buf_close(uint16_t CardNo, uint16_t group);
uint16_t cmd_buf_start(uint16_t CardNo, uint16_t group);
uint16_t cmd_buf_stop(uint16_t CardNo, uint16_t group, uint16_t stop_mode);
uint16_t cmd_buf_temp_stop(uint16_t CardNo, uint16_t group, uint16_t mode);
uint16_t cmd_buf_get_group_run_info(uint16_t CardNo, uint16_t group, uint16_t* enable, int32_t* mark,
                                    int32_t* stop_reason, uint16_t* trig_phase, uint16_t* state);
uint16_t cmd_buf_set_axis_profile(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                  const double* start_vel, const double* max_vel, const double* stop_vel,
                                  const double* tacc, const double* tdec);
uint16_t cmd_buf_set_axis_profile_acc(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* start_vel, const double* max_vel, const double* stop_vel,
                                      const double* tacc, const double* tdec);
uint16_t cmd_buf_set_allow_error(uint16_t CardNo, uint16_t group, double allow_error);

}  // namespace mh::cardapi
