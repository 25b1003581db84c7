// The command buffer: a group is opened on its axes, given profiles and an allowed following
// error, filled with commands, started, paused, stopped and closed, and its state read back. The
// host keeps no copy of a group; each call is one request.
#include <cstdint>

#include "card_api/cmdbuf/cmd_buf_calls.h"
#include "card_api/export_prelude.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/extended_settings.h"
#include "card_commands/motion_extended.h"
#include "card_commands/profile_settings.h"

using mh::cardapi::cmd_buf_close;
using mh::cardapi::cmd_buf_get_group_run_info;
using mh::cardapi::cmd_buf_open;
using mh::cardapi::cmd_buf_set_allow_error;
using mh::cardapi::cmd_buf_set_axis_profile;
using mh::cardapi::cmd_buf_set_axis_profile_acc;
using mh::cardapi::cmd_buf_start;
using mh::cardapi::cmd_buf_stop;
using mh::cardapi::cmd_buf_temp_stop;
using mh::cardapi::profile_ext_export;

namespace {

using mh::cardcmd::CmdBufProfile;

// The profile of a group's axes in the caller's order.
CmdBufProfile profile_of(uint16_t group, uint16_t axis_num, const uint16_t* axis_list, const uint16_t* plan_mode,
                         const double* start_vel, const double* max_vel, const double* stop_vel, const double* tacc,
                         const double* tdec, const double* ja, const double* jd) {
    // Positional initialisation: the order here must match the member order of CmdBufProfile.
    // Seven neighbours share the type const double*, so two swapped values would still compile.
    // The two time arrays are read back in profile_ext_export as p.acc and p.dec. A null array is
    // stored as it comes, and only pointers are kept, so the caller's arrays must outlive the
    // call.
    return CmdBufProfile{group, axis_num, axis_list, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja, jd};
}

}  // namespace

namespace mh::cardapi {

// The card lookup comes first, so an unusable card number returns kBadCard with no request and no
// log line. After that the request is sent once and its status is returned unchanged; logging
// cannot alter it. The parameter must keep the name CardNo, because the log macros refer to it by
// that name.
uint16_t profile_ext_export(const char* name, uint16_t CardNo, const CmdBufProfile& p) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_SetAxisProfileExt(c, p);
    // The format begins with "%s", so line_name takes the first argument as the name of the line
    // when it looks up whether a refused card number is logged. Keep name as the first argument; a
    // number there would make the lookup fall back to the format text itself.
    KAR_LOG(status, "%s:CardNo:%d,group:%d,axis_num:%d", name, CardNo, p.group, p.axis_num);
    // KAR_LOG_ITEM_IF with a true condition does not consult the log switches, so the standard
    // rule is asked again here; without it, axis lines would appear with logging off. The count
    // check keeps the loop from walking the caller's arrays for more than kBufProfileExtAxes
    // entries; a count equal to that limit is still logged.
    if (!log_rule_standard(status) || p.axis_num > mh::cardcmd::kBufProfileExtAxes) return status;
    // One line per axis, in the caller's order; axis_num 0 writes none. log_elem prints 0 for an
    // array that is null, but it cannot tell how long an array is, so each one given must hold
    // axis_num entries.
    for (uint32_t i = 0; i < p.axis_num; ++i)
        KAR_LOG_ITEM_IF(true,
                        "%s:i:%d,axis_list[i]:%d,plan_mode[i]:%d,start_vel[i]:%f,max_vel[i]:%f,stop_vel[i]:%f,"
                        "tacc[i]:%f,tdec[i]:%f,ja[i]:%f,jd[i]:%f",
                        name, static_cast<int>(i), log_elem(p.axis_list, i), log_elem(p.plan_mode, i),
                        log_elem(p.start_vel, i), log_elem(p.max_vel, i), log_elem(p.stop_vel, i), log_elem(p.acc, i),
                        log_elem(p.dec, i), log_elem(p.ja, i), log_elem(p.jd, i));
    return status;
}

}  // namespace mh::cardapi

// Shared body: the multi-segment list exports call it as well, so a change here reaches both
// families. It writes no log line itself, and the count and the array go on to CmdBuf_Open without
// a check at this level.
uint16_t mh::cardapi::cmd_buf_open(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::CmdBuf_Open(c, group, axis_num, axis_list);
}

uint16_t kar_cmd_buf_open(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list) {
    // The unqualified call finds the body through the using declarations at global scope near the
    // top; a new shell of this kind needs its own entry there.
    return cmd_buf_open(CardNo, group, axis_num, axis_list);
}

uint16_t mh::cardapi::cmd_buf_close(uint16_t CardNo, uint16_t group) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::CmdBuf_Close(c, group);
}

uint16_t kar_cmd_buf_close(uint16_t CardNo, uint16_t group) { return cmd_buf_close(CardNo, group); }

uint16_t mh::cardapi::cmd_buf_start(uint16_t CardNo, uint16_t group) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::CmdBuf_Start(c, group);
}

uint16_t kar_cmd_buf_start(uint16_t CardNo, uint16_t group) { return cmd_buf_start(CardNo, group); }

uint16_t mh::cardapi::cmd_buf_stop(uint16_t CardNo, uint16_t group, uint16_t stop_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::CmdBuf_Stop(c, group, stop_mode);
}

uint16_t kar_cmd_buf_stop(uint16_t CardNo, uint16_t group, uint16_t stop_mode) {
    return cmd_buf_stop(CardNo, group, stop_mode);
}

uint16_t mh::cardapi::cmd_buf_temp_stop(uint16_t CardNo, uint16_t group, uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::CmdBuf_TempStop(c, group, mode);
}

uint16_t kar_cmd_buf_temp_stop(uint16_t CardNo, uint16_t group, uint16_t mode) {
    return cmd_buf_temp_stop(CardNo, group, mode);
}

uint16_t kar_cmd_buf_temp_delete(uint16_t CardNo, uint16_t group, uint16_t addr, uint16_t num, uint16_t delete_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_TempDelete(c, group, addr, num, delete_mode);
    // The name used for the refused-card lookup is the format text up to the first colon, comma,
    // space, bracket or equals sign, here "kar_cmd_buf_temp_delete". Rewording the start of the
    // format would change that lookup.
    KAR_LOG(status, "kar_cmd_buf_temp_delete:CardNo:%d,group:%d,addr:%d,num:%d,delete_mode = %d", CardNo, group, addr,
            num, delete_mode);
    return status;
}

// The answer is read into locals and copied out only on success, so a failed call leaves all three
// outputs as the caller had them. The caller passes no array size: axis_list needs room for up to
// kBufConfigAxesMax entries.
uint16_t kar_cmd_buf_get_group_config(uint16_t CardNo, uint16_t group, int16_t* group_state, uint16_t* axis_num,
                                      int16_t* axis_list) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Checked after the card, so a bad card number with null outputs gives kBadCard. Nothing has
    // been sent at this point, and unlike kar_cmd_buf_get_allow_error this refusal is not logged.
    if (group_state == nullptr || axis_num == nullptr || axis_list == nullptr) return kTooManyItems;
    uint16_t first = 0;
    uint16_t count = 0;
    uint16_t values[mh::cardcmd::kBufConfigAxesMax] = {};
    const uint16_t status = cardcmd::CmdBuf_GetGroupConfig(c, group, &first, &count, values);
    if (status != kOk) return status;
    *group_state = static_cast<int16_t>(first);  // not sent: the card's answer handed back
    *axis_num = count;
    // Both bounds matter: count comes from the reply, while values holds only kBufConfigAxesMax
    // entries. With a count of 2, axis_list[0] and axis_list[1] are written and later entries keep
    // their old contents. The cast keeps the 16 bits, so 0xFFFF arrives as -1.
    for (uint32_t i = 0; i < mh::cardcmd::kBufConfigAxesMax && i < count; ++i)
        axis_list[i] = static_cast<int16_t>(values[i]);  // not sent: the card's answer handed back
    return status;
}

// Unlike the group configuration read, the caller's pointers are handed straight to the command,
// so which outputs are written, and when, is decided there.
uint16_t mh::cardapi::cmd_buf_get_group_run_info(uint16_t CardNo, uint16_t group, uint16_t* enable, int32_t* mark,
                                                 int32_t* stop_reason, uint16_t* trig_phase, uint16_t* state) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::CmdBuf_GetGroupRunInfo(c, group, enable, mark, stop_reason, trig_phase, state);
}

uint16_t kar_cmd_buf_get_group_run_info(uint16_t CardNo, uint16_t group, uint16_t* enable, int32_t* mark,
                                        int32_t* stop_reason, uint16_t* trig_phase, uint16_t* state) {
    return cmd_buf_get_group_run_info(CardNo, group, enable, mark, stop_reason, trig_phase, state);
}

uint16_t kar_cmd_buf_add_cmd(uint16_t CardNo, uint16_t group, int32_t mark, uint8_t cmd_type, uint8_t process_mode,
                             uint16_t axis_num, const uint16_t* axis_list, const double* Target_pos,
                             const double* softland_pos, const uint16_t* softland_flag, const double* softland_vel,
                             const double* softland_endvel, const uint16_t* pos_mode, const double* safePos,
                             uint16_t trig_kind, uint16_t trigAxisNum, const uint16_t* trigAxisList,
                             const uint16_t* trigPosType, const uint16_t* trigMode, const double* trigPos,
                             uint16_t TrigINNum, const uint16_t* trigINstate, const uint16_t* trigINList,
                             int32_t time_value, uint16_t bitno, uint16_t on_off, uint8_t aux_byte) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Positional again, with 26 values in the same order as the parameters. Several neighbours
    // share a type, so a swap compiles silently; note that the input states come before the input
    // list, the reverse of their order in Segment. The braces do reject a narrowing conversion,
    // such as a 16-bit variable into an 8-bit field.
    const mh::cardcmd::CmdBufEntry e{group,      mark,         cmd_type,      process_mode, axis_num,        axis_list,
                                     Target_pos, softland_pos, softland_flag, softland_vel, softland_endvel, pos_mode,
                                     safePos,    trig_kind,    trigAxisNum,   trigAxisList, trigPosType,     trigMode,
                                     trigPos,    TrigINNum,    trigINstate,   trigINList,   time_value,      bitno,
                                     on_off,     aux_byte};
    return cardcmd::CmdBuf_AddCmd(c, e);
}

uint16_t mh::cardapi::cmd_buf_set_axis_profile(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                               const uint16_t* axis_list, const double* start_vel,
                                               const double* max_vel, const double* stop_vel, const double* tacc,
                                               const double* tdec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The null arguments are plan_mode, ja and jd, which this form does not take from its caller.
    return cardcmd::CmdBuf_SetAxisProfile(
        c, profile_of(group, axis_num, axis_list, nullptr, start_vel, max_vel, stop_vel, tacc, tdec, nullptr, nullptr));
}

uint16_t kar_cmd_buf_set_axis_profile(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* start_vel, const double* max_vel, const double* stop_vel,
                                      const double* tacc, const double* tdec) {
    return cmd_buf_set_axis_profile(CardNo, group, axis_num, axis_list, start_vel, max_vel, stop_vel, tacc, tdec);
}

uint16_t mh::cardapi::cmd_buf_set_axis_profile_acc(uint16_t CardNo, uint16_t group, uint16_t axis_num,
                                                   const uint16_t* axis_list, const double* start_vel,
                                                   const double* max_vel, const double* stop_vel, const double* tacc,
                                                   const double* tdec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The profile is filled exactly as in cmd_buf_set_axis_profile, with tacc and tdec
    // unconverted; only the command called differs. Keep the two bodies in step when the profile
    // changes.
    return cardcmd::CmdBuf_SetAxisProfileAcc(
        c, profile_of(group, axis_num, axis_list, nullptr, start_vel, max_vel, stop_vel, tacc, tdec, nullptr, nullptr));
}

uint16_t kar_cmd_buf_set_axis_profile_acc(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                          const double* start_vel, const double* max_vel, const double* stop_vel,
                                          const double* tacc, const double* tdec) {
    return cmd_buf_set_axis_profile_acc(CardNo, group, axis_num, axis_list, start_vel, max_vel, stop_vel, tacc, tdec);
}

uint16_t kar_cmd_buf_set_axis_profile_ext(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                          const uint16_t* plan_mode, const double* start_vel, const double* max_vel,
                                          const double* stop_vel, const double* tacc, const double* tdec,
                                          const double* ja, const double* jd) {
    // The literal becomes the start of the call line and of each axis line, so it has to stay
    // equal to the export's name.
    return profile_ext_export(
        "kar_cmd_buf_set_axis_profile_ext", CardNo,
        profile_of(group, axis_num, axis_list, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja, jd));
}

uint16_t kar_cmd_buf_set_line_profile_ext(uint16_t CardNo, uint16_t group, uint16_t plan_mode, double start_vel,
                                          double max_vel, double stop_vel, double tacc, double tdec, double ja,
                                          double jd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        cardcmd::CmdBuf_SetLineProfileExt(c, group, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja, jd);
    // The format and its ten arguments run in parallel: three integers, then seven doubles. An
    // added parameter needs a conversion at the same position.
    KAR_LOG(status,
            "kar_cmd_buf_set_line_profile_ext:CardNo:%d,group:%d,plan_mode:%d,start_vel:%f,max_vel:%f,stop_vel:%f,"
            "tacc:%f,tdec:%f,ja:%f,jd:%f",
            CardNo, group, plan_mode, start_vel, max_vel, stop_vel, tacc, tdec, ja, jd);
    return status;
}

uint16_t mh::cardapi::cmd_buf_set_allow_error(uint16_t CardNo, uint16_t group, double allow_error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_SetAllowError(c, group, allow_error);
    // The line sits in the shared body with the export's name written out, so a list export that
    // calls this body logs under this name too. The shell below must not log again, or one call
    // would give two lines.
    KAR_LOG(status, "kar_cmd_buf_set_allow_error:CardNo:%d,group:%d,allow_error:%f", CardNo, group, allow_error);
    return status;
}

uint16_t kar_cmd_buf_set_allow_error(uint16_t CardNo, uint16_t group, double allow_error) {
    return cmd_buf_set_allow_error(CardNo, group, allow_error);
}

uint16_t kar_cmd_buf_get_allow_error(uint16_t CardNo, uint16_t group, double* allow_error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A missing output gives 18 with nothing sent, logged like any failure.
    const uint16_t status =
        allow_error == nullptr ? kTooManyItems : cardcmd::CmdBuf_GetAllowError(c, group, allow_error);
    // Logged after the read so that the line shows the value just fetched; log_out turns the null
    // case into 0.0 instead of dereferencing it.
    KAR_LOG(status, "kar_cmd_buf_get_allow_error:CardNo:%d,group:%d,allow_error:%f", CardNo, group,
            log_out(allow_error));
    return status;
}
