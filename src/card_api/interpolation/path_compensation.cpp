// Path settings of coordinate systems and axes: minimum travel time and splicing tolerance,
// acute-angle handling, axis links, tool-length compensation, normal-direction control, gap
// compensation, an axis following a path's displacement, and synchronous motion of a slave axis
// on a master. The card applies them; the host moves the values unchanged.
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/gear_cam.h"
#include "card_commands/param_ids.h"
#include "card_commands/rotary_sync.h"
#include "card_commands/shaping.h"

using mh::cardapi::param_u16_enable_or_unknown_export;
using mh::cardapi::param_u16_get_export;
using mh::cardapi::param_u16_set_export;

namespace {

namespace cmd = mh::cardcmd;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Travel time, splicing tolerance, acute angles

uint16_t kar_set_traj_min_travel_time(uint16_t CardNo, uint16_t Crd, double min_travel_time) {
    CardContext* c = card_ctx(CardNo);
    // Without a card the function leaves before the log line as well. The exports written out in
    // this file all begin with this test, so kBadCard takes precedence over any bad argument.
    if (c == nullptr) return kBadCard;
    // The time is not checked here; its range is left to the command, whose status is returned as
    // it is.
    const uint16_t status = cmd::Conti_SetTrajMinTravelTime(c, Crd, min_travel_time);
    KAR_LOG(status, "kar_set_traj_min_travel_time:CardNo:%d,Crd:%d,min_travel_time:%f", CardNo, Crd, min_travel_time);
    return status;
}

uint16_t kar_get_traj_min_travel_time(uint16_t CardNo, uint16_t Crd, double* min_travel_time) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // This must stay ahead of the preset below and of the log line, as both dereference the
    // pointer.
    if (min_travel_time == nullptr) return kBadArgument;
    *min_travel_time = 0;
    // The caller's variable was set to 0 just before, so the log line prints a defined number even
    // if the command fails without writing one.
    const uint16_t status = cmd::Conti_GetTrajMinTravelTime(c, Crd, min_travel_time);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_traj_min_travel_time:CardNo:%d,Crd:%d,min_travel_time:%f", CardNo, Crd,
                            *min_travel_time);
    return status;
}

uint16_t kar_set_trajectory_splicing_error(uint16_t CardNo, uint16_t crd, double error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The coordinate system takes the index place that other settings give to an axis. The value
    // goes through a 32-bit float setter, so a double keeps about seven significant digits. No
    // branch here refuses a NaN with kBadArgument, unlike the tool length setter further down.
    const uint16_t status =
        mh::card::MSetting_SetParamF32(c, cardcmd::param::kSplicingError, crd, mh::wire::passing_nonfinite(error));
    KAR_LOG(status, "kar_set_trajectory_splicing_error:CardNo:%d,crd:%d,error:%f", CardNo, crd, error);
    return status;
}

uint16_t kar_get_trajectory_splicing_error(uint16_t CardNo, uint16_t crd, double* error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (error == nullptr) return kBadArgument;
    *error = 0;
    // The parameter and index are the same pair the setter uses. The read goes directly into the
    // caller's variable, which already holds 0 in case nothing arrives.
    const uint16_t status = mh::cardapi::param_get<double>(*c, cardcmd::param::kSplicingError, crd, error);
    KAR_LOG(status, "kar_get_trajectory_splicing_error:CardNo:%d,crd:%d,error:%f", CardNo, crd, *error);
    return status;
}

uint16_t kar_set_acuate_angle_config_params(uint16_t CardNo, uint16_t Crd, double acuate_angle,
                                            double angle_trans_speed, uint16_t enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The command takes enable before the angle and the speed, while the export takes it last.
    // Numbers convert implicitly between uint16_t and double, so a wrong order here could compile
    // and send the angle as the switch.
    const uint16_t status = cmd::Conti_SetAcuteAngleConfig(c, Crd, enable, acuate_angle, angle_trans_speed);
    KAR_LOG(status,
            "kar_set_acuate_angle_config_params:CardNo:%d,Crd:%d,acuate_angle:%f,angle_trans_speed:%f,enable:%d",
            CardNo, Crd, acuate_angle, angle_trans_speed, enable);
    return status;
}

uint16_t kar_get_acuate_angle_config_params(uint16_t CardNo, uint16_t Crd, double* acuate_angle,
                                            double* angle_trans_speed, uint16_t* enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All three outputs are needed even if the caller wants one of them, because the log line
    // below dereferences each.
    if (!acuate_angle || !angle_trans_speed || !enable) return kBadArgument;
    *enable = 0;
    // The pointers follow the command's order, with enable first, as in the setter.
    const uint16_t status = cmd::Conti_GetAcuteAngleConfig(c, Crd, enable, acuate_angle, angle_trans_speed);
    KAR_LOG(status,
            "kar_get_acuate_angle_config_params:CardNo:%d,Crd:%d,acuate_angle:%f,angle_trans_speed:%f,enable:%d",
            CardNo, Crd, *acuate_angle, *angle_trans_speed, *enable);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Axis links

uint16_t kar_set_axes_link_params(uint16_t CardNo, uint16_t master, uint16_t slave) {
    // The master is the index and the slave the value stored there: linking slave 3 to master 1
    // writes 3 at index 1. Both are uint16_t, so swapping them would compile and write 1 at index
    // 3.
    return param_u16_set_export({"kar_set_axes_link_params", "master", "slave"}, cardcmd::param::kAxesLinkSlave, CardNo,
                                master, slave);
}

uint16_t kar_get_axes_link_params(uint16_t CardNo, uint16_t master, uint16_t* slave) {
    // The master selects the entry and the slave number comes back as its value, the mirror of the
    // setter above.
    return param_u16_get_export({"kar_get_axes_link_params", "master", "slave"}, cardcmd::param::kAxesLinkSlave,
                                kBadArgument, CardNo, master, slave);
}

uint16_t kar_remove_axes_link_params(uint16_t CardNo, uint16_t master) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Removing a link is a command of its own that needs just the master; no special slave number
    // is written to kAxesLinkSlave.
    const uint16_t status = cmd::Motion_RemoveAxesLink(c, master);
    KAR_LOG(status, "kar_remove_axes_link_params:CardNo:%d,master:%d", CardNo, master);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Tool length, normal direction, gap compensation

uint16_t kar_set_tool_length_compensation_param(uint16_t CardNo, uint16_t axis, double length) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A NaN or infinite length never gets to the command. The refusal is kept in status instead of
    // being returned at once, so it passes through the log call, which a missing card does not.
    const uint16_t status = all_finite({length}) ? cmd::Comp_SetToolLength(c, axis, length) : kBadArgument;
    KAR_LOG(status, "kar_set_tool_length_compensation_param:CardNo:%d,axis:%d,length=%f", CardNo, axis, length);
    return status;
}

uint16_t kar_get_tool_length_compensation_param(uint16_t CardNo, uint16_t axis, double* length) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The log line reads *length after the command, so a null pointer has to leave here.
    if (length == nullptr) return kBadArgument;
    const uint16_t status = cmd::Comp_GetToolLength(c, axis, length);
    KAR_LOG(status, "kar_get_tool_length_compensation_param:CardNo:%d,axis:%d,length=%f", CardNo, axis, *length);
    return status;
}

uint16_t kar_set_tool_length_compensation_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // The length and its switch are set separately: this sends the enable value alone and does not
    // touch the length given to kar_set_tool_length_compensation_param.
    return param_u16_set_export({"kar_set_tool_length_compensation_enable", "axis", "enable"},
                                cardcmd::param::kToolLengthEnable, CardNo, axis, enable);
}

uint16_t kar_get_tool_length_compensation_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    // The same helper reads the enables of normal direction and gap compensation. The synchronous
    // motion enable goes through param_u16_get_export instead, so check how each treats a failed
    // read before exchanging one for the other.
    return param_u16_enable_or_unknown_export("kar_get_tool_length_compensation_enable",
                                              cardcmd::param::kToolLengthEnable, CardNo, axis, enable);
}

uint16_t kar_set_normal_direction_control(uint16_t CardNo, uint16_t crd, uint16_t axis, uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // crd comes before axis and both are uint16_t, so the order is not guarded by the compiler:
    // crd 0 with axis 3 must not arrive as crd 3 with axis 0.
    const uint16_t status = cmd::Conti_SetNormalDirection(c, crd, axis, mode);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_normal_direction_control:CardNo:%d,crd:%d,axis:%d,mode:%d", CardNo, crd,
                            axis, mode);
    return status;
}

uint16_t kar_get_normal_direction_control(uint16_t CardNo, uint16_t crd, uint16_t* axis, uint16_t* mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A null output becomes a status here and not an early return, so it also gets to the log
    // call. For that reason the outputs are printed through log_out and not dereferenced.
    const uint16_t status =
        axis == nullptr || mode == nullptr ? kBadArgument : cmd::Conti_GetNormalDirection(c, crd, axis, mode);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_normal_direction_control:CardNo:%d,crd:%d,axis:%d,mode:%d", CardNo, crd,
                            log_out(axis), log_out(mode));
    return status;
}

uint16_t kar_set_normal_direction_control_enable(uint16_t CardNo, uint16_t crd, uint16_t enable) {
    // The switch is indexed by the coordinate system, not by the axis that
    // kar_set_normal_direction_control assigned to it.
    return param_u16_set_export({"kar_set_normal_direction_control_enable", "crd", "enable"},
                                cardcmd::param::kNormalDirectionEnable, CardNo, crd, enable);
}

uint16_t kar_get_normal_direction_control_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    // The second argument fills the index place where the setter passes crd, so a switch written
    // for crd 1 is read back by passing 1 here.
    return param_u16_enable_or_unknown_export("kar_get_normal_direction_control_enable",
                                              cardcmd::param::kNormalDirectionEnable, CardNo, axis, enable);
}

uint16_t kar_set_gap_cmp_param(uint16_t CardNo, uint16_t crd, uint16_t pin, uint16_t logic, uint16_t mode,
                               uint16_t auxi_axis, uint16_t source, int32_t rev_time, const double* gap) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // This value stands when gap is null: the command is skipped and the refusal still goes to the
    // log call.
    uint16_t status = kBadArgument;
    if (gap != nullptr) {
        // The initialiser is positional, so its order must follow the members of GapParams. Three
        // doubles are read from gap; a null pointer can be detected but a shorter array cannot, so
        // the caller must supply all three.
        const cmd::GapParams p{pin, logic, mode, auxi_axis, source, rev_time, {gap[0], gap[1], gap[2]}};
        status = cmd::Comp_SetGapParam(c, crd, p);
    }
    // Of the three gap values the line prints the first. It can be reached with gap null, hence
    // log_elem in place of gap[0].
    KAR_LOG_ENABLED_OR_FAIL(
        status,
        "kar_set_gap_cmp_param:CardNo:%d,crd:%d,pin:%d,logic:%d,mode:%d,auxi_axis:%d,source:%d,rev_time:%d,gap:%f",
        CardNo, crd, pin, logic, mode, auxi_axis, source, rev_time, log_elem(gap, 0));
    return status;
}

uint16_t kar_get_gap_cmp_param(uint16_t CardNo, uint16_t crd, uint16_t* pin, uint16_t* logic, uint16_t* mode,
                               uint16_t* auxi_axis, uint16_t* source, int32_t* rev_time, double* gap) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // One missing pointer out of the seven is enough to skip the read, and then none of the
    // outputs is written.
    const bool given = pin && logic && mode && auxi_axis && source && rev_time && gap;
    // The card's answer is collected in this zeroed local and copied out after kOk, so on failure
    // the caller's variables keep what they held.
    cmd::GapParams p{};
    const uint16_t status = given ? cmd::Comp_GetGapParam(c, crd, &p) : kBadArgument;
    if (status == kOk) {
        *pin = p.pin;
        *logic = p.logic;
        *mode = p.mode;
        *auxi_axis = p.auxi_axis;
        *source = p.source;
        *rev_time = p.rev_time;
        // The caller's array needs room for three doubles, the same count the setter reads.
        for (uint32_t i = 0; i < 3; ++i) gap[i] = p.gap[i];
    }
    KAR_LOG_ENABLED_OR_FAIL(
        status,
        "kar_set_gap_cmp_param:CardNo:%d,crd:%d,pin:%d,logic:%d,mode:%d,auxi_axis:%d,source:%d,rev_time:%d,gap:%f",
        CardNo, crd, log_out(pin), log_out(logic), log_out(mode), log_out(auxi_axis), log_out(source),
        log_out(rev_time), log_elem(gap, 0));
    return status;
}

uint16_t kar_set_gap_cmp_enable(uint16_t CardNo, uint16_t crd, uint16_t enable) {
    // This sends the switch alone; the pin, mode and gap values of the same crd are set by
    // kar_set_gap_cmp_param.
    return param_u16_set_export({"kar_set_gap_cmp_enable", "crd", "enable"}, cardcmd::param::kGapCompensationEnable,
                                CardNo, crd, enable);
}

uint16_t kar_get_gap_cmp_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    // As with normal direction, the argument here stands in the index place the setter fills with
    // crd, so the same number must be used for writing and reading.
    return param_u16_enable_or_unknown_export("kar_get_gap_cmp_enable", cardcmd::param::kGapCompensationEnable, CardNo,
                                              axis, enable);
}

// ---------------------------------------------------------------------------------------------
// Displacement following

uint16_t kar_set_axis_follow_trajectory_displacement(uint16_t CardNo, uint16_t crd, uint16_t num,
                                                     const uint16_t* axislist) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cmd::Conti_SetAxisFollowDisplacement(c, crd, num, axislist);
    // An empty list has no element 0, so the count is tested before the first entry is taken. With
    // num 2 and the list 4, 5 the line prints 4; with num 0 it prints 0.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_axis_follow_trajectory_displacement:CardNo:%d,crd:%d,num:%d,axislist:%d",
                            CardNo, crd, num, num > 0 ? log_elem(axislist, 0) : 0);
    return status;
}

uint16_t kar_get_axis_follow_trajectory_displacement(uint16_t CardNo, uint16_t crd, uint16_t* num, uint16_t* axislist) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The export has no separate argument for the size of axislist, so the caller must provide
    // room for as many entries as the command can write. Both pointers are tested before the
    // command gets them.
    const uint16_t status = num == nullptr || axislist == nullptr
                                ? kBadArgument
                                : cmd::Conti_GetAxisFollowDisplacement(c, crd, num, axislist);
    // num can be null here after a refusal, so it is printed through log_out. The axis list itself
    // is not part of the line.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_axis_follow_trajectory_displacement:CardNo:%d,crd:%d,num:%d", CardNo, crd,
                            log_out(num));
    return status;
}

// ---------------------------------------------------------------------------------------------
// Synchronous motion

uint16_t kar_syncmotion_set_enable(uint16_t CardNo, uint16_t slaveAxisNo, uint16_t enable) {
    // The switch belongs to the slave axis: its number is the index, and the master does not
    // appear in this call.
    return param_u16_set_export({"kar_syncmotion_set_enable", "slaveAxisNo", "enable"},
                                cardcmd::param::kSyncMotionEnable, CardNo, slaveAxisNo, enable);
}

uint16_t kar_syncmotion_get_enable(uint16_t CardNo, uint16_t slaveAxisNo, uint16_t* enable) {
    return param_u16_get_export({"kar_syncmotion_get_enable", "slaveAxisNo", "enable"},
                                cardcmd::param::kSyncMotionEnable, kBadArgument, CardNo, slaveAxisNo, enable);
}

uint16_t kar_set_syncmotion_configparams(uint16_t CardNo, uint16_t masterAxisNo, uint16_t slaveAxisNo,
                                         uint16_t follow_src_sel, uint16_t master_type, double scale_coe,
                                         uint16_t dir_rev) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The master comes first and the slave second, both as uint16_t, so an exchange would compile
    // and reverse the roles of the two axes.
    const uint16_t status =
        cmd::Gear_SetSyncMotionConfig(c, masterAxisNo, slaveAxisNo, follow_src_sel, master_type, scale_coe, dir_rev);
    KAR_LOG(status,
            "kar_set_syncmotion_configparams:CardNo:%d,masterAxisNo:%d,slaveAxisNo:%d,follow_src_sel:%d,"
            "master_type:%d,scale_coe:%f,dir_rev:%d",
            CardNo, masterAxisNo, slaveAxisNo, follow_src_sel, master_type, scale_coe, dir_rev);
    return status;
}

uint16_t kar_get_syncmotion_configparams(uint16_t CardNo, uint16_t slaveAxisNo, uint16_t* masterAxisNo,
                                         uint16_t* follow_src_sel, uint16_t* master_type, double* scale_coe,
                                         uint16_t* dir_rev) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // This test protects the log line as well as the read, since all five outputs are dereferenced
    // there.
    if (!masterAxisNo || !follow_src_sel || !master_type || !scale_coe || !dir_rev) return kBadArgument;
    // The slave is the key of the lookup and goes in first, and the master number is one of the
    // results. In the setter above the two stand the other way round.
    const uint16_t status =
        cmd::Gear_GetSyncMotionConfig(c, slaveAxisNo, masterAxisNo, follow_src_sel, master_type, scale_coe, dir_rev);
    KAR_LOG(status,
            "kar_get_syncmotion_configparams:CardNo:%d,slaveAxisNo:%d,masterAxisNo:%d,follow_src_sel:%d,"
            "master_type:%d,scale_coe:%f,dir_rev:%d",
            CardNo, slaveAxisNo, *masterAxisNo, *follow_src_sel, *master_type, *scale_coe, *dir_rev);
    return status;
}

uint16_t kar_syncmotion_cancle(uint16_t CardNo, uint16_t slaveAxisNo, double dec, double jerk) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // dec and jerk are neighbouring doubles, so their order has to be kept by hand. Neither is
    // checked here; the command's status is what tells the caller of a refusal.
    const uint16_t status = cmd::Gear_SyncMotionCancel(c, slaveAxisNo, dec, jerk);
    KAR_LOG(status, "kar_syncmotion_cancle:CardNo:%d,slaveAxisNo:%d,dec:%f,jerk:%f", CardNo, slaveAxisNo, dec, jerk);
    return status;
}

uint16_t kar_syncmotion_updatescale(uint16_t CardNo, uint16_t slaveAxisNo, double scale_coe) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The slave axis and the new scale are all that is sent. The master, source and direction
    // given to kar_set_syncmotion_configparams are not repeated, so this call cannot be used to
    // change them.
    const uint16_t status = cmd::Gear_SyncMotionUpdateScale(c, slaveAxisNo, scale_coe);
    KAR_LOG(status, "kar_syncmotion_updatescale:CardNo:%d,slaveAxisNo:%d,scale_coe:%f", CardNo, slaveAxisNo, scale_coe);
    return status;
}
