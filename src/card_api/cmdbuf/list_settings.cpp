// The life of a multi-segment list (a command-buffer group): open, profile, start, pause, stop,
// close and poll; the segment kinds with commands of their own (axis moves with their own marks,
// lines, waits for events, triggers, delays, object and process-data writes); the list's room,
// allowed errors and wait flags.
#include <cstdint>

#include "card_api/cmdbuf/cmd_buf_calls.h"
#include "card_api/export_prelude.h"
#include "card_commands/cmd_buf.h"
#include "card_commands/conti_extension.h"
#include "card_commands/motion_extended.h"
#include "card_commands/segment_lists.h"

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

// ---------------------------------------------------------------------------------------------
// Segments with commands of their own

uint16_t kar_m_add_sigaxis_moveseg_data_ex(uint16_t CardNo, uint16_t group, uint16_t Axis, double Target_pos,
                                           int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    // A card number without a context ends the call here, ahead of KAR_LOG, so this function logs
    // nothing for it. The other exports that look up the card themselves keep the same order,
    // because there is no context to send a command with.
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_AddSigAxisMoveSegEx(c, group, Axis, Target_pos, mark);
    KAR_LOG(status, "kar_m_add_sigaxis_moveseg_data_ex:CardNo:%d,group:%d,Axis:%d,Target_pos:%f,mark:%d", CardNo, group,
            Axis, Target_pos, mark);
    return status;
}

// AxisList, Target_Pos and mark are read side by side: entry i of each belongs to the same move,
// so three axes need three entries in each array. A count of 0 or above the limit skips the array
// check and goes to the command, whose status is returned. With 17 axes and no arrays the answer
// is therefore the command's 2, not the 18 of a missing array.
uint16_t kar_m_add_sigaxis_moveseg_data_multi(uint16_t CardNo, uint16_t group, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* Target_Pos, const int32_t* mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // More than 16 axes give 2 (the request's slots); a missing array of a count that fits, 18.
    const uint16_t status =
        AxisNum != 0 && AxisNum <= mh::cardcmd::kAxisMoveMultiMax && !all_given(AxisList, Target_Pos, mark)
            ? kTooManyItems
            : cardcmd::CmdBuf_AddSigAxisMoveSegMulti(c, group, AxisNum, AxisList, Target_Pos, mark);
    // The log lines of this call carry the name kar_m_add_sigaxis_moveseg_data_fifo, so that is
    // the text to search a log for.
    KAR_LOG(status, "kar_m_add_sigaxis_moveseg_data_fifo:CardNo:%d,group:%d,AxisNum:%d", CardNo, group, AxisNum);
    // The item lines index the caller's arrays, so they need the count limit again: a refused
    // count of 40 may come with far shorter arrays. The status rule is asked once here for the
    // whole loop, which is why the macro inside it gets a plain true.
    if (log_rule_standard(status) && AxisNum <= mh::cardcmd::kAxisMoveMultiMax) {
        for (uint32_t i = 0; i < AxisNum; ++i)
            KAR_LOG_ITEM_IF(true, "kar_m_add_sigaxis_moveseg_data_fifo:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,mark[i]:%d",
                            static_cast<int>(i), log_elem(AxisList, i), log_elem(Target_Pos, i), log_elem(mark, i));
    }
    return status;
}

namespace {
// The first entry of a line's arrays for its log line, also when the count is refused: 0 when the
// count leaves none to read or the array is missing.
template <class T>
T first_entry(uint16_t axis_num, const T* values) {
    // The count is tested before the pointer is used, so a count of 0 reads nothing even when the
    // array pointer is set. For any other count just element 0 is read, which keeps a refused
    // count of 20 from running past a short array.
    return axis_num != 0 ? log_elem(values, 0) : T{};
}
}  // namespace

// One mark covers the whole line, where kar_m_add_sigaxis_moveseg_data_multi takes one for each
// axis. The array check has no upper limit in front of it, so a missing array gives 18 here even
// with 20 axes. A count of 0 goes to the command without the check.
uint16_t kar_m_add_line_moveseg_data_multi(uint16_t CardNo, uint16_t group, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_pos, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // More than 16 axes, or a missing array, give 18 with nothing sent.
    const uint16_t status = AxisNum != 0 && !all_given(AxisList, Target_pos)
                                ? kTooManyItems
                                : cardcmd::Motion_MMoveAddLineSegMulti(c, group, AxisNum, AxisList, Target_pos, mark);
    // There are no item lines for this call: the first axis and first target stand for the whole
    // list, and AxisNum tells how many more there were.
    KAR_LOG(status, "kar_m_add_line_moveseg_data_multi:CardNo:%d,group:%d,AxisNum:%d,AxisList:%d,Target_pos:%f,mark:%d",
            CardNo, group, AxisNum, first_entry(AxisNum, AxisList), first_entry(AxisNum, Target_pos), mark);
    return status;
}

uint16_t kar_m_add_wait_event_data(uint16_t CardNo, uint16_t group, uint16_t event, uint16_t num,
                                   uint16_t CompareOperator, double target_value, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The event, its number and the comparison are passed on as given, with no range test at this
    // level, so the command's status is the answer to a bad one.
    const uint16_t status = cardcmd::CmdBuf_AddWaitEventData(c, group, event, num, CompareOperator, target_value, mark);
    KAR_LOG(status,
            "kar_m_add_wait_event_data:CardNo:%d,group:%d,event:%d,num:%d,CompareOperator:%d,target_value:%f,mark:%d",
            CardNo, group, event, num, CompareOperator, target_value, mark);
    return status;
}

uint16_t kar_m_add_trigger_data(uint16_t CardNo, uint16_t group, uint16_t mode, uint16_t num, double Target_Value,
                                int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_AddTriggerData(c, group, mode, num, Target_Value, mark);
    KAR_LOG(status, "kar_m_add_trigger_data:CardNo:%d,group:%d,mode:%d,num:%d,Target_Value:%f,mark:%d", CardNo, group,
            mode, num, Target_Value, mark);
    return status;
}

uint16_t kar_m_add_time_delay(uint16_t CardNo, uint16_t group, double Time_delay, int32_t mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Time_delay goes to the command as the caller's double, with no conversion here.
    // kar_m_delay_time queues a delay by another path: it turns seconds into whole card ticks
    // first and then sends a command-buffer entry of the delay kind.
    const uint16_t status = cardcmd::CmdBuf_AddTimeDelay(c, group, Time_delay, mark);
    KAR_LOG(status, "kar_m_add_time_delay:CardNo:%d,group:%d,Time_delay:%f,mark:%d", CardNo, group, Time_delay, mark);
    return status;
}

uint16_t kar_m_add_trigger_set_od(uint16_t CardNo, uint16_t Group, uint16_t NodeNum, uint16_t Index, uint16_t SubIndex,
                                  uint16_t ValLength, int32_t Value, int32_t Mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // ValLength and Value travel separately. Value is a 32-bit number whatever length is named,
    // and whether it fits that length is not tested here.
    const uint16_t status = cardcmd::CmdBuf_AddTriggerSetOd(c, Group, NodeNum, Index, SubIndex, ValLength, Value, Mark);
    KAR_LOG(status,
            "kar_m_add_trigger_set_od:CardNo:%d,Group:%d,NodeNum:%d,Index:%d,SubIndex:%d,ValLength:%d,Value:%d,"
            "Mark:%d",
            CardNo, Group, NodeNum, Index, SubIndex, ValLength, Value, Mark);
    return status;
}

uint16_t kar_m_add_trigger_set_rxpdo_extra(uint16_t CardNo, uint16_t Group, uint16_t Address, uint16_t DataLen,
                                           uint16_t Mode, uint16_t ModeVal, int32_t Value, int32_t Mark) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Address, DataLen, Mode and ModeVal are neighbouring 16-bit arguments, so exchanging two of
    // them would still compile. Keep the order equal to the command's.
    const uint16_t status =
        cardcmd::CmdBuf_AddTriggerSetRxPdoExtra(c, Group, Address, DataLen, Mode, ModeVal, Value, Mark);
    KAR_LOG(status,
            "kar_m_add_trigger_set_rxpdo_extra:CardNo:%d,Group:%d,Address:%d,DataLen:%d,Mode:%d,ModeVal:%d,Value:%d,"
            "Mark:%d",
            CardNo, Group, Address, DataLen, Mode, ModeVal, Value, Mark);
    return status;
}

// ---------------------------------------------------------------------------------------------
// List life

uint16_t kar_m_open_list(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list) {
    // The lookup is just a test of the card number. The context is not kept, because cmd_buf_open
    // takes the number and not the pointer. The close, start, stop, pause and run-state exports
    // below work the same way, so a bad card is answered before their helper is called.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = cmd_buf_open(CardNo, group, axis_num, axis_list);
    KAR_LOG(status, "kar_m_open_list:CardNo:%d,group:%d,axis_num:%d", CardNo, group, axis_num);
    // The axis list is read again for the log, so the count is held to kBufOpenAxesMax first. A
    // larger count gets the summary line above but no item lines, since nothing proves that the
    // caller's array is that long.
    if (log_rule_standard(status) && axis_num <= mh::cardcmd::kBufOpenAxesMax)
        for (uint32_t i = 0; i < axis_num; ++i)
            KAR_LOG_ITEM_IF(true, "kar_m_open_list:i:%d,axis_list[i]:%d", static_cast<int>(i), log_elem(axis_list, i));
    return status;
}

uint16_t kar_m_close_list(uint16_t CardNo, uint16_t group) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = cmd_buf_close(CardNo, group);
    KAR_LOG(status, "kar_m_close_list:CardNo:%d,group:%d", CardNo, group);
    return status;
}

uint16_t kar_m_start_list(uint16_t CardNo, uint16_t group) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = cmd_buf_start(CardNo, group);
    KAR_LOG(status, "kar_m_start_list:CardNo:%d,group:%d", CardNo, group);
    return status;
}

uint16_t kar_m_stop_list(uint16_t CardNo, uint16_t group, uint16_t stopMode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = cmd_buf_stop(CardNo, group, stopMode);
    KAR_LOG(status, "kar_m_stop_list:CardNo:%d,group:%d,stopMode:%d", CardNo, group, stopMode);
    return status;
}

uint16_t kar_m_pause_list(uint16_t CardNo, uint16_t group, uint16_t mode) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The mode decides how the helper pauses the list, but the log line below shows just the card
    // and the group.
    const uint16_t status = cmd_buf_temp_stop(CardNo, group, mode);
    KAR_LOG(status, "kar_m_pause_list:CardNo:%d,group:%d", CardNo, group);
    return status;
}

uint16_t kar_m_get_run_state(uint16_t CardNo, uint16_t group, uint16_t* state, uint16_t* enable, int32_t* stop_reason,
                             uint16_t* trig_phase, int32_t* mark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The helper takes its outputs in another order than this export: enable, mark, stop_reason,
    // trig_phase, state. Three of them are uint16_t pointers and two are int32_t pointers, so a
    // mix-up within either set compiles without a word and hands the caller swapped values.
    const uint16_t status = cmd_buf_get_group_run_info(CardNo, group, enable, mark, stop_reason, trig_phase, state);
    // The outputs are read after the helper has run, so the line shows what the caller's variables
    // hold at that point, in the order of the export's own parameters.
    KAR_LOG(status, "kar_m_get_run_state:CardNo:%d,group:%d,state:%d,enable:%d,stop_reason:%d,trig_phase:%d,mark:%d",
            CardNo, group, log_out(state), log_out(enable), log_out(stop_reason), log_out(trig_phase), log_out(mark));
    return status;
}

// Crd goes to the command in the place where the neighbouring list calls pass their group.
uint16_t kar_m_remain_space(uint16_t CardNo, uint16_t Crd, int32_t* data) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A missing output gives 18 with nothing sent, logged like any failure.
    const uint16_t status = data == nullptr ? kTooManyItems : cardcmd::CmdBuf_GetRemainSpace(c, Crd, data);
    // The line keeps its "enable" field, which has nothing to show here.
    KAR_LOG(status, "kar_m_remain_space:CardNo:%d,Crd:%d, data:%d, enable:%d", CardNo, Crd, log_out(data), 0);
    return status;
}

uint16_t kar_m_set_muti_profile_unit(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* start_vel, const double* max_vel, const double* tacc,
                                     const double* tdec, const double* stop_vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The export has stop_vel last, the helper wants it ahead of tacc and tdec. All five are
    // pointers to const double, so the compiler cannot notice a wrong order: keep start, max,
    // stop, tacc, tdec here.
    const uint16_t status =
        cmd_buf_set_axis_profile(CardNo, group, axis_num, axis_list, start_vel, max_vel, stop_vel, tacc, tdec);
    KAR_LOG(status, "kar_m_set_muti_profile_unit:CardNo:%d,group:%d,axis_num:%d", CardNo, group, axis_num);
    // Six arrays are indexed below, so the count must be within kBufProfileAxes before any of them
    // is read. The labels follow the export's parameter order, with stop_vel at the end, and not
    // the order used for the helper.
    if (log_rule_standard(status) && axis_num <= mh::cardcmd::kBufProfileAxes)
        for (uint32_t i = 0; i < axis_num; ++i)
            KAR_LOG_ITEM_IF(true,
                            "kar_m_set_muti_profile_unit:i:%d,axis_list[i]:%d,start_vel[i]:%f,max_vel[i]:%f,"
                            "tacc[i]:%f,tdec[i]:%f,stop_vel[i]:%f",
                            static_cast<int>(i), log_elem(axis_list, i), log_elem(start_vel, i), log_elem(max_vel, i),
                            log_elem(tacc, i), log_elem(tdec, i), log_elem(stop_vel, i));
    return status;
}

uint16_t kar_m_set_profile_unit(uint16_t CardNo, uint16_t group, uint16_t axis, double start_vel, double max_vel,
                                double tacc, double tdec, double stop_vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The one-axis form is the list form with a count of 1: each parameter's address serves as an
    // array of one entry. Those addresses are valid just until this function returns, so the
    // helper must not keep them. As in the list form, stop_vel moves ahead of tacc and tdec.
    const uint16_t status =
        cmd_buf_set_axis_profile(CardNo, group, 1, &axis, &start_vel, &max_vel, &stop_vel, &tacc, &tdec);
    KAR_LOG(status,
            "kar_m_set_profile_unit:CardNo:%d,group:%d,axis:%d,start_vel:%f,max_vel:%f,tacc:%f,tdec:%f,stop_vel:%f",
            CardNo, group, axis, start_vel, max_vel, tacc, tdec, stop_vel);
    return status;
}

uint16_t kar_m_set_profile_unit_acc(uint16_t CardNo, uint16_t group, uint16_t axis, double start_vel, double max_vel,
                                    double tacc, double tdec, double stop_vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Same gathering as kar_m_set_profile_unit, but through the helper for the acc form. The
    // arguments keep the names tacc and tdec here and in the log, so a log line must be read
    // together with the export name to know which of the two requests it belongs to.
    const uint16_t status =
        cmd_buf_set_axis_profile_acc(CardNo, group, 1, &axis, &start_vel, &max_vel, &stop_vel, &tacc, &tdec);
    KAR_LOG(status,
            "kar_m_set_profile_unit_acc:CardNo:%d,group:%d,axis:%d,start_vel:%f,max_vel:%f,tacc:%f,tdec:%f,stop_vel:%f",
            CardNo, group, axis, start_vel, max_vel, tacc, tdec, stop_vel);
    return status;
}

uint16_t kar_m_cmd_buf_set_profile_extern(uint16_t CardNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                          const uint16_t* plan_mode, const double* start_vel, const double* max_vel,
                                          const double* stop_vel, const double* tacc, const double* tdec,
                                          const double* ja, const double* jd) {
    // The structure is filled by position, and seven of its members in a row are pointers to
    // double. Reordering the members or these values would still compile, so both lists have to
    // change together.
    const mh::cardcmd::CmdBufProfile p{group,    axis_num, axis_list, plan_mode, start_vel, max_vel,
                                       stop_vel, tacc,     tdec,      ja,        jd};
    // This export looks up no card and logs nothing itself: the card number goes on with the
    // export's name, which the shared helper needs since other exports may call it under names of
    // their own.
    return profile_ext_export("kar_m_cmd_buf_set_profile_extern", CardNo, p);
}

// Sends the request of kar_cmd_buf_set_allow_error and logs under its name.
uint16_t kar_m_set_encoder_error_allow(uint16_t CardNo, uint16_t group, double allow_error) {
    return cmd_buf_set_allow_error(CardNo, group, allow_error);
}

// Unlike the setter above, which leaves everything to its helper, the reading goes straight to the
// card command. It therefore looks up the context and writes its log line itself, under its own
// name.
uint16_t kar_m_get_encoder_error_allow(uint16_t CardNo, uint16_t group, double* allow_error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A missing output gives 18 with nothing sent, logged like any failure.
    const uint16_t status =
        allow_error == nullptr ? kTooManyItems : cardcmd::CmdBuf_GetAllowError(c, group, allow_error);
    KAR_LOG(status, "kar_m_get_encoder_error_allow:CardNo:%d,group:%d,allow_error:%f", CardNo, group,
            log_out(allow_error));
    return status;
}

// This setting is addressed by axis and takes no group, unlike the allowed error above, which
// belongs to a group. The two errors are given separately, for the positive and the negative side.
uint16_t kar_m_set_factor_error(uint16_t CardNo, uint16_t axis, uint16_t enable, double Positive_error,
                                double Negative_error, uint16_t retain) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_SetFactorError(c, axis, enable, Positive_error, Negative_error, retain);
    KAR_LOG(status, "kar_m_set_factor_error:CardNo:%d,axis:%d,enable:%d,Positive_error:%f,Negative_error:%f,retain:%d",
            CardNo, axis, enable, Positive_error, Negative_error, retain);
    return status;
}

uint16_t kar_m_set_wait_flag(uint16_t CardNo, uint16_t Group, uint16_t FlagNo, uint16_t Wait_Flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_SetWaitFlag(c, Group, FlagNo, Wait_Flag);
    KAR_LOG(status, "kar_m_set_wait_flag:CardNo:%d,Group:%d,FlagNo:%d,Wait_Flag:%d", CardNo, Group, FlagNo, Wait_Flag);
    return status;
}

uint16_t kar_m_get_wait_flag(uint16_t CardNo, uint16_t Group, uint16_t FlagNo, uint16_t* Wait_Flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::CmdBuf_GetWaitFlag(c, Group, FlagNo, Wait_Flag);
    // The flag is shown as it stands in the caller's variable after the command, so on a failed
    // read the value in this line should not be taken as an answer from the card.
    KAR_LOG(status, "kar_m_get_wait_flag:CardNo:%d,Group:%d,FlagNo:%d,Wait_Flag:%d", CardNo, Group, FlagNo,
            log_out(Wait_Flag));
    return status;
}
