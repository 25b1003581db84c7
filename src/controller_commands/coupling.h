// Electronic cam and gearing, the gear follow profile, grant error protection and axis conflict
// protection. The cam table goes as a header (385) and numbered frames of up to 30 f32 point
// pairs (386, 251 bytes each, numbered as the trajectory tables). The gear replies repeat the
// request record without its axis byte. One-byte fields carry the low byte of their argument.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kGearSetFollowProfile = 192;
inline constexpr uint16_t kGearGetFollowProfile = 193;
inline constexpr uint16_t kCamBeginTable = 385;
inline constexpr uint16_t kCamSendTable = 386;
inline constexpr uint16_t kCamMove = 387;
inline constexpr uint16_t kCamMoveCycle = 388;
inline constexpr uint16_t kSetGrantErrorProtect = 453;
inline constexpr uint16_t kGetGrantErrorProtect = 454;
inline constexpr uint16_t kSetConflictConfig = 486;
inline constexpr uint16_t kGetConflictConfig = 487;
inline constexpr uint16_t kGearIn = 541;
inline constexpr uint16_t kGearInRead = 542;
inline constexpr uint16_t kGearUpdateScale = 543;
inline constexpr uint16_t kGearInPos = 544;
inline constexpr uint16_t kGearInPosRead = 545;
inline constexpr uint16_t kGearGetState = 546;
inline constexpr uint16_t kGearGetAbortedState = 547;
inline constexpr uint16_t kGearOut = 548;
}  // namespace cmd

// Cam table points per frame and the frame's fixed length.
inline constexpr uint32_t kCamPointsPerFrame = 30;
inline constexpr uint16_t kCamFrameLength = 251;

extern const RowCommand<int32_t(uint16_t master_axis, uint16_t slave_axis, uint16_t src_mode, uint32_t count)>
    QXTOB_Cam_BeginTable;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Cam_Move;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Cam_MoveCycle;
// Whether every point travels as an f32 (cam_points_fit): a finite value beyond the f32 range
// does not, and the table is refused before its first request.
bool cam_points_fit(uint32_t count, const double* master, const double* slave);
// The points as f32, `count` of each; a null array, a count that cannot be sent or a point
// that does not fit gives 2 before anything is sent.
int32_t QXTOB_Cam_SendTable(uint16_t connect_no, uint16_t slave_axis, uint32_t count, const double* master,
                            const double* slave);

extern const RowCommand<int32_t(uint16_t axis, uint16_t master_axis, uint16_t master_src, double ratio_num,
                                double ratio_den, double acc, double dec, double jerk, uint16_t buffer_mode)>
    QXTOB_Gear_In;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* master_axis, uint16_t* master_src, double* ratio_num,
                                double* ratio_den, double* acc, double* dec, double* jerk, uint16_t* buffer_mode)>
    QXTOB_Gear_InRead;
extern const RowCommand<int32_t(uint16_t axis, double ratio_num, double ratio_den, double acc, double dec, double jerk)>
    QXTOB_Gear_UpdateScale;
extern const RowCommand<int32_t(uint16_t axis, uint16_t master_axis, uint16_t master_src, double ratio_num,
                                double ratio_den, double master_sync_pos, double slave_sync_pos,
                                double master_start_dist, double vel, double acc, double dec, double jerk,
                                uint16_t buffer_mode)>
    QXTOB_Gear_InPos;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* master_axis, uint16_t* master_src, double* ratio_num,
                                double* ratio_den, double* master_sync_pos, double* slave_sync_pos,
                                double* master_start_dist, double* vel, double* acc, double* dec, double* jerk,
                                uint16_t* buffer_mode)>
    QXTOB_Gear_InPosRead;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* state)> QXTOB_Gear_GetState;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* state)> QXTOB_Gear_GetAbortedState;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Gear_Out;

extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, uint16_t master_axis)> QXTOB_Gear_SetFollowProfile;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* enable, uint16_t* master_axis)> QXTOB_Gear_GetFollowProfile;
extern const RowCommand<int32_t(uint16_t axis, uint16_t enable, double dstp_error, double emg_error)>
    QXTOB_Axis_SetGrantErrorProtect;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* enable, double* dstp_error, double* emg_error)>
    QXTOB_Axis_GetGrantErrorProtect;
extern const RowCommand<int32_t(uint16_t axis0, uint16_t axis1, uint16_t depart_dir0, uint16_t depart_dir1,
                                uint16_t stop_mode, double home_dist, double conflict_dist)>
    QXTOB_Axis_SetConflictConfig;
extern const RowCommand<int32_t(uint16_t* axis0, uint16_t* axis1, uint16_t* depart_dir0, uint16_t* depart_dir1,
                                uint16_t* stop_mode, double* home_dist, double* conflict_dist)>
    QXTOB_Axis_GetConflictConfig;

}  // namespace mh::ctrlcmd
