// Trajectory follow, tool length, normal direction and gap compensation: values the controller
// keeps and applies to interpolated motion. They travel through the generic encoders (word
// lists, an axis with doubles, word lists and bytes read back), named below, and the parameter
// access.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kSetFollowTrajectory = 590;
inline constexpr uint16_t kGetFollowTrajectory = 591;
inline constexpr uint16_t kSetToolLength = 592;
inline constexpr uint16_t kGetToolLength = 593;
inline constexpr uint16_t kSetNormalDirection = 594;
inline constexpr uint16_t kGetNormalDirection = 595;
inline constexpr uint16_t kSetGapComp = 596;
inline constexpr uint16_t kGetGapComp = 597;
}  // namespace cmd

// Axes that follow a coordinate system's trajectory at most.
inline constexpr uint16_t kMaxTrajectoryFollowAxes = 63;
// The gap compensation record: 20 words out; back, five words, the i32 reverse time at byte 10
// and the three gaps at bytes 14, 22 and 30.
inline constexpr uint32_t kGapCompWords = 20;
inline constexpr uint32_t kGapCompReplyBytes = 38;

// Command 596: crd, pin, logic, mode, auxiliary axis and source (u16 each), the reverse time (i32)
// and the three gaps (f64).
extern const RowCommand<int32_t(uint16_t crd, uint16_t pin, uint16_t logic, uint16_t mode, uint16_t auxi_axis,
                                uint16_t source, int32_t rev_time, double gap0, double gap1, double gap2)>
    QXTOB_Path_SetGapComp;
// Command 594: crd, axis and mode (u16 each).
extern const RowCommand<int32_t(uint16_t crd, uint16_t axis, uint16_t mode)> QXTOB_Path_SetNormalDirection;

// Command 590: u16 words {crd, num, num axes}; num above kMaxTrajectoryFollowAxes (or null axes)
// gives 2 before anything is sent. axes holds num entries.
int32_t QXTOB_Path_SetFollowTrajectory(uint16_t connect_no, uint16_t crd, uint16_t num, const uint16_t* axes);
// Command 591 {u16 crd}: u16 words {num, num axes}. An empty reply or one without the axes it
// counts gives 18, a count above kMaxTrajectoryFollowAxes 100. `num` and `axes` (which holds
// kMaxTrajectoryFollowAxes entries) are written on success only.
int32_t QXTOB_Path_GetFollowTrajectory(uint16_t connect_no, uint16_t crd, uint16_t* num, uint16_t* axes);
// Commands 592 {u16 axis, f64 length} and 593 {u16 axis} -> f64: the tool length of an axis.
extern const RowCommand<int32_t(uint16_t axis, double length)> QXTOB_Path_SetToolLength;
extern const RowCommand<int32_t(uint16_t axis, double* length)> QXTOB_Path_GetToolLength;
// Command 595 {u16 crd}: u16 words, the axis and the mode (fewer than two: 18); stored on
// success only.
int32_t QXTOB_Path_GetNormalDirection(uint16_t connect_no, uint16_t crd, uint16_t* axis, uint16_t* mode);
// The gap compensation record as command 597 answers it.
struct GapCompRecord {
    uint16_t pin = 0;
    uint16_t logic = 0;
    uint16_t mode = 0;
    uint16_t auxi_axis = 0;
    uint16_t source = 0;
    int32_t rev_time = 0;
    double gap[3] = {};
};
// Command 597 {u16 crd}: the record; fewer than kGapCompReplyBytes bytes give 18. Stored on
// success only.
int32_t QXTOB_Path_GetGapComp(uint16_t connect_no, uint16_t crd, GapCompRecord* record);

}  // namespace mh::ctrlcmd
