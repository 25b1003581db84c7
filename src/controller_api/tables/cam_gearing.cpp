// Electronic cam (a table of master and slave positions as f32, then cam moves), electronic
// gearing (gear in at once or at positions, read back, scale update, state, gear out), the
// gear follow profile and the grant error protection of an axis. The gearing exports answer a
// bad connection number with 2 and, like the cam moves and the grant error exports, write no
// log line.
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/coupling.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// Both bounds are inclusive: 2 and 1000 points pass, 1 and 1001 are refused. Only
// tob_cam_table_unit applies them, so a new caller of cam_table has to check the count itself.
constexpr uint32_t kCamMinPoints = 2;
constexpr uint32_t kCamMaxPoints = 1000;
// The follow profile holds no ratio; this is what is read back.
constexpr double kFollowRatio = 1.0;

// A point beyond the f32 range refuses the table before its head is sent.
int32_t cam_table(uint16_t ConnectNo, uint16_t MasterAxisNo, uint16_t SlaveAxisNo, uint32_t Count,
                  const double* pMasterPos, const double* pSlavePos, uint16_t SrcMode) {
    // This is the command layer's status, not the export's kBadArgument. It goes back as int32_t,
    // like the statuses below, and the caller turns it into an export status through to_status.
    if (!ctrlcmd::cam_points_fit(Count, pMasterPos, pSlavePos)) return ctrlcmd::kBadArgument;
    // The head is the only step that carries the master axis, the source mode and the point count.
    // The points that follow name just the slave axis, so the head has to go first and with the
    // same Count.
    const int32_t status = ctrlcmd::QXTOB_Cam_BeginTable(ConnectNo, MasterAxisNo, SlaveAxisNo, SrcMode, Count);
    // A refused head ends the transfer here, before any point is sent.
    if (status != ctrlcmd::kOk) return status;
    // The status of the point transfer becomes the result of the whole call. A failure at this
    // stage comes after the head was accepted, and nothing here takes the head back.
    return ctrlcmd::QXTOB_Cam_SendTable(ConnectNo, SlaveAxisNo, Count, pMasterPos, pSlavePos);
}

// The gearing exports' connection check: 2 for a number above 254.
bool gear_connect_no_valid(uint16_t connect_no) { return connect_no_valid(connect_no); }

}  // namespace

// --- cam -------------------------------------------------------------------------------------------

// A bad connection number is logged like any failure; a bad count returns at once, without a
// log line.
MH_API uint16_t tob_cam_table_unit(uint16_t ConnectNo, uint16_t MasterAxisNo, uint16_t SlaveAxisNo, uint32_t Count,
                                   const double* pMasterPos, const double* pSlavePos, uint16_t SrcMode) {
    // The check is kept in a variable because two decisions depend on it: whether the count is
    // judged at all, and which status is logged. A bad connection number therefore wins over a bad
    // count. With Count 1, a bad connection gives kNotOpen and reaches the log call, while a valid
    // one gives kBadArgument and returns before it.
    const bool connect_no_ok = connect_no_valid(ConnectNo);
    if (connect_no_ok && (Count < kCamMinPoints || Count > kCamMaxPoints)) return kBadArgument;
    uint16_t status;
    // Every branch sets status, so null position arrays also reach the log call, unlike a bad
    // count. The pointers are tested before cam_table because it hands both arrays straight on.
    if (!connect_no_ok) status = kNotOpen;
    else if (pMasterPos == nullptr || pSlavePos == nullptr) status = kBadArgument;
    else status = to_status(cam_table(ConnectNo, MasterAxisNo, SlaveAxisNo, Count, pMasterPos, pSlavePos, SrcMode));
    // Count is cast because %d expects a signed int. On a valid connection it lies within 2 to
    // 1000 here. On a bad one it was never checked, so 4294967295 would print as -1.
    TOB_CALL_LOG(status, "tob_cam_table_unit:ConnectNo:%d,MasterAxisNo:%d,SlaveAxisNo:%d,Count:%d,SrcMode:%d",
                 ConnectNo, MasterAxisNo, SlaveAxisNo, static_cast<int32_t>(Count), SrcMode);
    return status;
}

// The cam moves answer a bad connection number with kNotOpen, whereas the gearing exports below
// use kBadArgument. Callers can see that difference, so the two checks are not interchangeable.
MH_API uint16_t tob_cam_move(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Cam_Move(ConnectNo, axis));
}

MH_API uint16_t tob_cam_move_cycle(uint16_t ConnectNo, uint16_t axis) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Cam_MoveCycle(ConnectNo, axis));
}

// --- gearing ---------------------------------------------------------------------------------------

MH_API uint16_t tob_gear_in(uint16_t ConnectNo, uint16_t axis, uint16_t master_axis, uint16_t master_src,
                            double ratio_num, double ratio_den, double acc, double dec, double jerk,
                            uint16_t buffer_mode) {
    if (!gear_connect_no_valid(ConnectNo)) return kBadArgument;
    // A NaN or an infinity in any of the five values refuses the call before a command is issued.
    // The test covers finiteness only: zero and negative values pass it and are left to the
    // command.
    if (!mh::platform::all_finite({ratio_num, ratio_den, acc, dec, jerk})) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_In(ConnectNo, axis, master_axis, master_src, ratio_num, ratio_den, acc, dec,
                                            jerk, buffer_mode));
}

MH_API uint16_t tob_gear_in_read(uint16_t ConnectNo, uint16_t axis, uint16_t* master_axis, uint16_t* master_src,
                                 double* ratio_num, double* ratio_den, double* acc, double* dec, double* jerk,
                                 uint16_t* buffer_mode) {
    if (!gear_connect_no_valid(ConnectNo)) return kBadArgument;
    // All eight outputs are required, even if the caller wants just one of them. A single null
    // pointer refuses the call before the controller is asked.
    if (!all_given(master_axis, master_src, ratio_num, ratio_den, acc, dec, jerk, buffer_mode)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_InRead(ConnectNo, axis, master_axis, master_src, ratio_num, ratio_den, acc,
                                                dec, jerk, buffer_mode));
}

// It takes the same five ratio and ramp values as tob_gear_in, but no master axis, master source
// or buffer mode.
MH_API uint16_t tob_gear_update_scale(uint16_t ConnectNo, uint16_t axis, double ratio_num, double ratio_den, double acc,
                                      double dec, double jerk) {
    if (!gear_connect_no_valid(ConnectNo)) return kBadArgument;
    if (!mh::platform::all_finite({ratio_num, ratio_den, acc, dec, jerk})) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_UpdateScale(ConnectNo, axis, ratio_num, ratio_den, acc, dec, jerk));
}

MH_API uint16_t tob_gear_in_pos(uint16_t ConnectNo, uint16_t axis, uint16_t master_axis, uint16_t master_src,
                                double ratio_num, double ratio_den, double master_sync_pos, double slave_sync_pos,
                                double master_start_dist, double vel, double acc, double dec, double jerk,
                                uint16_t buffer_mode) {
    if (!gear_connect_no_valid(ConnectNo)) return kBadArgument;
    // All nine floating-point arguments are listed, the sync positions, start distance and
    // velocity included. A double added to this export has to be added here too, or it would go
    // out unchecked.
    if (!mh::platform::all_finite(
            {ratio_num, ratio_den, master_sync_pos, slave_sync_pos, master_start_dist, vel, acc, dec, jerk}))
        return kBadArgument;
    // Nine doubles stand side by side in this call, so the compiler would not notice two of them
    // swapped. Keep the order the same as in the read-back below.
    return to_status(ctrlcmd::QXTOB_Gear_InPos(ConnectNo, axis, master_axis, master_src, ratio_num, ratio_den,
                                               master_sync_pos, slave_sync_pos, master_start_dist, vel, acc, dec, jerk,
                                               buffer_mode));
}

MH_API uint16_t tob_gear_in_pos_read(uint16_t ConnectNo, uint16_t axis, uint16_t* master_axis, uint16_t* master_src,
                                     double* ratio_num, double* ratio_den, double* master_sync_pos,
                                     double* slave_sync_pos, double* master_start_dist, double* vel, double* acc,
                                     double* dec, double* jerk, uint16_t* buffer_mode) {
    if (!gear_connect_no_valid(ConnectNo)) return kBadArgument;
    // As in tob_gear_in_read, every output is required, here twelve pointers.
    if (!all_given(master_axis, master_src, ratio_num, ratio_den, master_sync_pos, slave_sync_pos, master_start_dist,
                   vel, acc, dec, jerk, buffer_mode))
        return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_InPosRead(ConnectNo, axis, master_axis, master_src, ratio_num, ratio_den,
                                                   master_sync_pos, slave_sync_pos, master_start_dist, vel, acc, dec,
                                                   jerk, buffer_mode));
}

MH_API uint16_t tob_gear_in_state(uint16_t ConnectNo, uint16_t axis, uint16_t* state) {
    // A bad connection number and a null state give the same status, so the caller cannot tell
    // them apart.
    if (!gear_connect_no_valid(ConnectNo) || state == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_GetState(ConnectNo, axis, state));
}

MH_API uint16_t tob_get_gear_aborted_state(uint16_t ConnectNo, uint16_t axis, uint16_t* state) {
    if (!gear_connect_no_valid(ConnectNo) || state == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_GetAbortedState(ConnectNo, axis, state));
}

MH_API uint16_t tob_gear_out(uint16_t ConnectNo, uint16_t axis) {
    if (!gear_connect_no_valid(ConnectNo)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Gear_Out(ConnectNo, axis));
}

// --- follow profile and grant error protection -------------------------------------------------------

MH_API uint16_t tob_set_gear_follow_profile(uint16_t ConnectNo, uint16_t axis, uint16_t enable, uint16_t master_axis,
                                            double ratio) {
    // The status is collected rather than returned early so that a bad connection number also
    // reaches the log call.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(ctrlcmd::QXTOB_Gear_SetFollowProfile(ConnectNo, axis, enable, master_axis));
    // The ratio appears in this line and nowhere else; the command above does not receive it. A
    // caller who sets 2.5 gets 1.0 from tob_get_gear_follow_profile.
    TOB_CALL_LOG(status, "tob_set_gear_follow_profile:ConnectNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f",
                 ConnectNo, axis, enable, master_axis, ratio);
    return status;
}

MH_API uint16_t tob_get_gear_follow_profile(uint16_t ConnectNo, uint16_t axis, uint16_t* enable, uint16_t* master_axis,
                                            double* ratio) {
    uint16_t status;
    // On this path no output is written, not even the fixed ratio, so the values given to the log
    // call are the ones the caller's variables already held.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        // The fixed ratio is the answer whatever the controller says, so it is set before the read.
        if (ratio != nullptr) *ratio = kFollowRatio;
        status = to_status(ctrlcmd::QXTOB_Gear_GetFollowProfile(ConnectNo, axis, enable, master_axis));
    }
    // The line shows what the caller holds after the call (a null pointer: 0, and the fixed ratio).
    TOB_CALL_LOG(status, "tob_get_gear_follow_profile:ConnectNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f",
                 ConnectNo, axis, enable != nullptr ? *enable : 0, master_axis != nullptr ? *master_axis : 0,
                 ratio != nullptr ? *ratio : kFollowRatio);
    return status;
}

MH_API uint16_t tob_set_grant_error_protect_unit(uint16_t ConnectNo, uint16_t axis, uint16_t enable, double dstp_error,
                                                 double emg_error) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The connection number is judged first, so a NaN limit on a bad connection gives kNotOpen,
    // not kBadArgument.
    if (!mh::platform::all_finite({dstp_error, emg_error})) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Axis_SetGrantErrorProtect(ConnectNo, axis, enable, dstp_error, emg_error));
}

MH_API uint16_t tob_get_grant_error_protect_unit(uint16_t ConnectNo, uint16_t axis, uint16_t* enable,
                                                 double* dstp_error, double* emg_error) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Only the two error limits must be given at this level. The enable pointer is handed on as it
    // comes, null included.
    if (dstp_error == nullptr || emg_error == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Axis_GetGrantErrorProtect(ConnectNo, axis, enable, dstp_error, emg_error));
}

}  // namespace mh::ctrlapi
