// Trajectory follow, tool length compensation, normal direction control, gap compensation and
// axis conflict protection: the host writes and reads the values, the controller applies them.
// The enable readers return 0 whatever happens and show a failed read as 0xFFFF or 0xFF.
#include <cmath>
#include <cstring>

#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/coupling.h"
#include "controller_commands/path_comp.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

namespace pid = ctrlcmd::param;
// The follow setter tests its count against this limit before it touches the axis list or the
// connection, so a larger count returns 2 even when the connection number is bad too.
constexpr uint16_t kMaxFollowAxes = ctrlcmd::kMaxTrajectoryFollowAxes;

// Passed together with the mask 0xFFFF. A register whose low word really is 0xFFFF reads the same
// as a failed read, so callers cannot tell the two apart.
constexpr uint16_t kUnreadWord = 0xFFFF;

// The 16-bit enables of the setters below widen to 32 bits here, and the request gets the address
// of this local copy. `index` selects the slot of the parameter: an axis, a coordinate system, or
// 0 for a parameter used once per connection. The result is the raw command code, which callers
// still have to pass through to_status.
int32_t set_param(uint16_t c, uint16_t id, uint16_t index, uint32_t value) {
    return ctrlcmd::QXTOB_Param_Set32(c, id, index, &value);
}
// The enable of a parameter, or `unread` when it cannot be read; `mask` keeps its low byte or word.
uint16_t read_enable(uint16_t c, uint16_t id, uint16_t index, uint32_t mask, uint16_t unread) {
    uint32_t value = 0;
    // The failure value goes back without the mask, so it reaches the caller whole. A value that
    // was read is cut down: 0x0101 under the mask 0xFF gives 1, and under 0xFFFF it stays 0x0101.
    if (ctrlcmd::QXTOB_Param_Get32(c, id, index, &value) != kOk) return unread;
    // not sent: the enable read back
    return static_cast<uint16_t>(value & mask);
}

// An enable reader's work: 9 for a bad number and 2 for a null output (the output untouched),
// else 0 with the enable, or `unread` when it cannot be read, in the output. `got` is what the
// caller's output holds afterwards (0 when there is none), the value the log line shows.
uint16_t enable_reader(uint16_t c, uint16_t id, uint16_t index, uint32_t mask, uint16_t unread, uint16_t* enable,
                       uint16_t* got) {
    *got = enable != nullptr ? *enable : 0;
    // The number is tested before the pointer, so a call with both wrong reports 9. `got` is
    // already filled by then, which lets the caller log it on every path without touching `enable`
    // again.
    if (!connect_no_valid(c)) return kNotOpen;
    if (!all_given(enable)) return kBadArgument;
    *got = read_enable(c, id, index, mask, unread);
    *enable = *got;
    return kOk;
}

// A double in the log's integer field: truncated toward zero and held within int.
int log_int(double v) {
    // NaN is the one value that differs from itself. It has to be caught first because it fails
    // both range tests below and would reach the cast, and converting NaN or an out-of-range
    // double to int is undefined. Examples: 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647 and
    // NaN gives 0.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    // The minimum is written as a subtraction because 2147483648 does not fit in int, so the plain
    // negated literal would have a wider type.
    if (v <= -2147483648.0) return -2147483647 - 1;
    // not sent: a number of the log line
    return static_cast<int>(v);
}

}  // namespace

namespace pid = pid;

// --- trajectory follow ---------------------------------------------------------------------------

MH_API uint16_t tob_set_axis_follow_trajectory_displacement(uint16_t ConnectNo, uint16_t crd, uint16_t num,
                                                            const uint16_t* axislist) {
    // Both refusals leave before the log line, and they win over a bad connection number. A count
    // of 0 is accepted, but the list pointer must still be given.
    if (num > kMaxFollowAxes || axislist == nullptr) return kBadArgument;
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        status = to_status(ctrlcmd::QXTOB_Path_SetFollowTrajectory(ConnectNo, crd, num, axislist));
    }
    // With a count of 0 the list may have no entries at all, so its first element is read only
    // when the count is not 0.
    TOB_CALL_LOG(status, "tob_set_axis_follow_trajectory_displacement:ConnectNo:%d,crd:%d,num:%d,axislist:%d",
                 ConnectNo, crd, num, num != 0 ? axislist[0] : 0);
    return status;
}

MH_API uint16_t tob_get_axis_follow_trajectory_displacement(uint16_t ConnectNo, uint16_t crd, uint16_t* num,
                                                            uint16_t* axislist) {
    // Both pointers are required up front because the log line reads through them on every later
    // path. For that reason `axislist` must point at one readable entry or more even when the
    // count comes back 0 or the connection number is bad.
    if (num == nullptr || axislist == nullptr) return kBadArgument;
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;  // nothing read: the count stays the caller's
    } else {
        // A failed read (a short reply and a count above the list's included) gives the count 0;
        // the list is written only on success.
        uint16_t n = 0;
        status = to_status(ctrlcmd::QXTOB_Path_GetFollowTrajectory(ConnectNo, crd, &n, axislist));
        *num = status == kOk ? n : 0;
    }
    // The line shows what the caller holds now.
    TOB_CALL_LOG(status, "tob_get_axis_follow_trajectory_displacement:ConnectNo:%d,crd:%d,num:%d,axislist:%d",
                 ConnectNo, crd, *num, *axislist);
    return status;
}

// --- tool length compensation --------------------------------------------------------------------

MH_API uint16_t tob_set_tool_length_compensation_param(uint16_t ConnectNo, uint16_t axis, double length) {
    // A bad number returns 9 without a line.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint16_t status;
    // A NaN or infinite length is refused before any request is made. Unlike a bad number, this
    // refusal still gets its log line.
    if (!finite_value(length)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Path_SetToolLength(ConnectNo, axis, length));
    TOB_CALL_LOG(status, "tob_set_tool_length_compensation_param:ConnectNo:%d,axis:%d,length=%f", ConnectNo, axis,
                 length);
    return status;
}

MH_API uint16_t tob_get_tool_length_compensation_param(uint16_t ConnectNo, uint16_t axis, double* length) {
    if (length == nullptr) return kBadArgument;
    // A bad number returns 9 without a line.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The read goes into a local, so a failure leaves the caller's length as it was. The log line
    // prints the local, not the caller's variable, so after a failed read the two can differ.
    double value = 0.0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Path_GetToolLength(ConnectNo, axis, &value));
    if (status == kOk) *length = value;
    TOB_CALL_LOG(status, "tob_get_tool_length_compensation_param:ConnectNo:%d,axis:%d,length=%f", ConnectNo, axis,
                 value);
    return status;
}

// The enable is not range checked: the whole 16-bit word is sent, which matches the 0xFFFF mask
// its reader uses.
MH_API uint16_t tob_set_tool_length_compensation_enable(uint16_t ConnectNo, uint16_t axis, uint16_t enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(set_param(ConnectNo, pid::kToolLengthCompEnable, axis, enable));
    TOB_CALL_LOG(status, "tob_set_tool_length_compensation_enable:ConnectNo:%d,axis:%d,enable=%d", ConnectNo, axis,
                 enable);
    return status;
}

MH_API uint16_t tob_get_tool_length_compensation_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable) {
    // The log line uses this copy instead of `*enable`, so a null output can be logged too. A
    // failed read is logged with status 0 and enable=65535, which is the only trace it leaves.
    uint16_t got = 0;
    const uint16_t status =
        enable_reader(ConnectNo, pid::kToolLengthCompEnable, axis, 0xFFFF, kUnreadWord, enable, &got);
    TOB_CALL_LOG(status, "tob_get_tool_length_compensation_enable:ConnectNo:%d,axis:%d,enable=%d", ConnectNo, axis,
                 got);
    return status;
}

// --- normal direction control ----------------------------------------------------------------------

MH_API uint16_t tob_set_normal_direction_control(uint16_t ConnectNo, uint16_t crd, uint16_t axis, uint16_t mode) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(ctrlcmd::QXTOB_Path_SetNormalDirection(ConnectNo, crd, axis, mode));
    TOB_CALL_LOG(status, "tob_set_normal_direction_control:ConnectNo:%d,crd:%d,axis:%d,mode:%d", ConnectNo, crd, axis,
                 mode);
    return status;
}

MH_API uint16_t tob_get_normal_direction_control(uint16_t ConnectNo, uint16_t crd, uint16_t* axis, uint16_t* mode) {
    // Checked before the connection number because the log line reads both outputs whatever the
    // status. A null pointer therefore returns 2, without a line, even for a bad number.
    if (axis == nullptr || mode == nullptr) return kBadArgument;
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;  // nothing read: the outputs stay the caller's
    } else {
        // A failed read (a short reply included) gives both outputs 0.
        uint16_t a = 0, m = 0;
        status = to_status(ctrlcmd::QXTOB_Path_GetNormalDirection(ConnectNo, crd, &a, &m));
        *axis = status == kOk ? a : 0;
        *mode = status == kOk ? m : 0;
    }
    TOB_CALL_LOG(status, "tob_get_normal_direction_control:ConnectNo:%d,crd:%d,axis:%d,mode:%d", ConnectNo, crd, *axis,
                 *mode);
    return status;
}

// The parameter is indexed by coordinate system, not by axis, and the enable goes out as a full
// word.
MH_API uint16_t tob_set_normal_direction_control_enable(uint16_t ConnectNo, uint16_t crd, uint16_t enable) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(set_param(ConnectNo, pid::kNormalDirectionEnable, crd, enable));
    TOB_CALL_LOG(status, "tob_set_normal_direction_control_enable:ConnectNo:%d,crd:%d,enable=%d", ConnectNo, crd,
                 enable);
    return status;
}

// `axis` is used as the index of the same parameter the setter fills under `crd`. To read back
// what was set for coordinate system 1, pass 1 here.
MH_API uint16_t tob_get_normal_direction_control_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable) {
    uint16_t got = 0;
    const uint16_t status =
        enable_reader(ConnectNo, pid::kNormalDirectionEnable, axis, 0xFFFF, kUnreadWord, enable, &got);
    TOB_CALL_LOG(status, "tob_get_normal_direction_control_enable:ConnectNo:%d,axis:%d,enable=%d", ConnectNo, axis,
                 got);
    return status;
}

// --- gap compensation ------------------------------------------------------------------------------

MH_API uint16_t tob_set_gap_cmp_param(uint16_t ConnectNo, uint16_t crd, uint16_t pin, uint16_t logic, uint16_t mode,
                                      uint16_t auxi_axis, uint16_t source, int32_t rev_time, const double* gap) {
    uint16_t status;
    // `gap` must point at three doubles. The null test stands before the finite test in the same
    // condition, so short-circuit evaluation keeps a null array from being read. All three values
    // must be finite, or nothing is sent.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (gap == nullptr || !all_finite(gap[0], gap[1], gap[2])) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Path_SetGapComp(ConnectNo, crd, pin, logic, mode, auxi_axis, source, rev_time,
                                                          gap[0], gap[1], gap[2]));
    }
    // The format prints `source` with %f, so the integer is converted to double to match. The
    // first gap goes into a %d field through log_int: 0.5 shows as 0, and a NaN that was just
    // refused can still be logged.
    TOB_CALL_LOG(status,
                 "tob_set_gap_cmp_param:ConnectNo:%d,crd:%d,pin:%d,logic:%d,mode:%d,auxi_axis:%d,source:%f,"
                 "rev_time:%d,gap:%d",
                 ConnectNo, crd, pin, logic, mode, auxi_axis, static_cast<double>(source), rev_time,
                 gap != nullptr ? log_int(gap[0]) : 0);
    return status;
}

MH_API uint16_t tob_get_gap_cmp_param(uint16_t ConnectNo, uint16_t crd, uint16_t* pin, uint16_t* logic, uint16_t* mode,
                                      uint16_t* auxi_axis, uint16_t* source, int32_t* rev_time, double* gap) {
    // Every output is needed, since the success path, the failed read and the log line all go
    // through these pointers. The refusal is not logged.
    if (pin == nullptr || logic == nullptr || mode == nullptr || auxi_axis == nullptr || source == nullptr ||
        rev_time == nullptr || gap == nullptr)
        return kBadArgument;
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;  // nothing read: the outputs stay the caller's
    } else {
        // A failed read (a short reply included) gives every output 0.
        ctrlcmd::GapCompRecord r;
        status = to_status(ctrlcmd::QXTOB_Path_GetGapComp(ConnectNo, crd, &r));
        // Starting again from a fresh record discards whatever a failed call may have left in `r`,
        // so the assignments below serve both outcomes and the caller never gets a half-filled
        // result.
        if (status != kOk) r = ctrlcmd::GapCompRecord{};
        *pin = r.pin;
        *logic = r.logic;
        *mode = r.mode;
        *auxi_axis = r.auxi_axis;
        *source = r.source;
        *rev_time = r.rev_time;
        // The caller's array must have room for three doubles, on a failed read as well.
        for (int g = 0; g < 3; ++g) gap[g] = r.gap[g];
    }
    TOB_CALL_LOG(status,
                 "tob_get_gap_cmp_param:ConnectNo:%d,crd:%d,pin:%d,logic:%d,mode:%d,auxi_axis:%d,source:%f,"
                 "rev_time:%d,gap:%d",
                 ConnectNo, crd, *pin, *logic, *mode, *auxi_axis, static_cast<double>(*source), *rev_time,
                 log_int(gap[0]));
    return status;
}

MH_API uint16_t tob_set_gap_cmp_enable(uint16_t ConnectNo, uint16_t crd, uint16_t enable) {
    uint16_t status;
    // This enable must fit in one byte, unlike the tool length and normal direction ones. The
    // reader keeps only the low byte, so 256 would read back as 0; it is refused with 2 instead.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!mh::wire::fits_field<uint8_t>(enable)) status = kBadArgument;
    else status = to_status(set_param(ConnectNo, pid::kGapCompEnable, crd, enable));
    TOB_CALL_LOG(status, "tob_set_gap_cmp_enable:ConnectNo:%d,crd:%d,enable=%d", ConnectNo, crd, enable);
    return status;
}

// As with normal direction, `axis` here selects the slot that the setter addresses with `crd`.
MH_API uint16_t tob_get_gap_cmp_enable(uint16_t ConnectNo, uint16_t axis, uint16_t* enable) {
    uint16_t got = 0;
    const uint16_t status = enable_reader(ConnectNo, pid::kGapCompEnable, axis, 0xFF, kUnreadByte, enable, &got);
    TOB_CALL_LOG(status, "tob_get_gap_cmp_enable:ConnectNo:%d,axis:%d,enable=%d", ConnectNo, axis, got);
    return status;
}

// --- axis conflict protection --------------------------------------------------------------------

MH_API uint16_t tob_set_axis_conflict_config_unit(uint16_t ConnectNo, const uint16_t* axis_list,
                                                  const uint16_t* axis_depart_dir, double home_dist,
                                                  double conflict_dist, uint16_t stop_mode) {
    uint16_t status;
    // Both arrays must hold two entries, and their lengths cannot be checked here. The request
    // takes stop_mode before the two distances, while this function takes it last. Keep that order
    // when editing: a mix-up would compile, because integers and doubles convert silently.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (axis_list == nullptr || axis_depart_dir == nullptr || !all_finite(home_dist, conflict_dist))
        status = kBadArgument;
    else
        status =
            to_status(ctrlcmd::QXTOB_Axis_SetConflictConfig(ConnectNo, axis_list[0], axis_list[1], axis_depart_dir[0],
                                                            axis_depart_dir[1], stop_mode, home_dist, conflict_dist));
    // If either array is null, all four entries are logged as 0, including those of an array that
    // was given.
    const bool lists = axis_list != nullptr && axis_depart_dir != nullptr;
    TOB_CALL_LOG(status,
                 "tob_set_axis_conflict_config_unit:ConnectNo:%d,axis_list:%d,%d,axis_depart_dir[0]=%d,%d,"
                 "home_dist=%f,conflict_dist=%f,stop_mode=%d",
                 ConnectNo, lists ? axis_list[0] : 0, lists ? axis_list[1] : 0, lists ? axis_depart_dir[0] : 0,
                 lists ? axis_depart_dir[1] : 0, home_dist, conflict_dist, stop_mode);
    return status;
}

MH_API uint16_t tob_get_axis_conflict_config_unit(uint16_t ConnectNo, uint16_t* axis_list, uint16_t* axis_depart_dir,
                                                  double* home_dist, double* conflict_dist, uint16_t* stop_mode) {
    // A null output is refused before the number check and without a log line.
    if (axis_list == nullptr || axis_depart_dir == nullptr || home_dist == nullptr || conflict_dist == nullptr ||
        stop_mode == nullptr)
        return kBadArgument;
    uint16_t status;
    // Everything is read into locals first. The log line prints these, so it never shows what the
    // caller's variables held before the call.
    uint16_t axes[2] = {}, dirs[2] = {}, mode = 0;
    double home = 0.0, conflict = 0.0;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else
        status = to_status(ctrlcmd::QXTOB_Axis_GetConflictConfig(ConnectNo, &axes[0], &axes[1], &dirs[0], &dirs[1],
                                                                 &mode, &home, &conflict));
    // The outputs are written together or not at all. This differs from the gap and normal
    // direction readers, which set their outputs to 0 after a failed read, so here the caller must
    // check the status before using the values.
    if (status == kOk) {
        axis_list[0] = axes[0];
        axis_list[1] = axes[1];
        axis_depart_dir[0] = dirs[0];
        axis_depart_dir[1] = dirs[1];
        *home_dist = home;
        *conflict_dist = conflict;
        *stop_mode = mode;
    }
    TOB_CALL_LOG(status,
                 "tob_get_axis_conflict_config_unit:ConnectNo:%d,axis_list]:%d,%d,axis_depart_dir=%d,%d,"
                 "home_dist=%f,conflict_dist=%f,stop_mode=%d",
                 ConnectNo, axes[0], axes[1], dirs[0], dirs[1], home, conflict, mode);
    return status;
}

MH_API uint16_t tob_axis_conflict_config_en(uint16_t ConnectNo, uint16_t enable) {
    uint16_t status;
    // The enable has to fit in one byte, as for gap compensation. The index is fixed at 0: there
    // is one switch for the connection, not one for each axis or coordinate system.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!mh::wire::fits_field<uint8_t>(enable)) status = kBadArgument;
    else status = to_status(set_param(ConnectNo, pid::kAxisConflictEnable, 0, enable));
    TOB_CALL_LOG(status, "tob_axis_conflict_config_en:ConnectNo:%d,enable=%d", ConnectNo, enable);
    return status;
}

// This reader does its own checks instead of calling enable_reader and writes no log line on any
// path. The order is the same: a bad number gives 9 before the output is looked at.
MH_API uint16_t tob_get_axis_conflict_config_en(uint16_t ConnectNo, uint16_t* enable) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(enable)) return kBadArgument;
    // Index 0 matches the setter. A failed read puts the unread byte value in the output and the
    // call still returns 0, so callers have to test the value, not the status.
    const uint16_t got = read_enable(ConnectNo, pid::kAxisConflictEnable, 0, 0xFF, kUnreadByte);
    if (enable != nullptr) *enable = got;
    return kOk;
}

}  // namespace mh::ctrlapi
