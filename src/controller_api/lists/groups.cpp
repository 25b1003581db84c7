// Multi-axis segment lists (groups): the controller holds and runs the list; these calls only
// transmit. Every value goes as the caller gives it (no conversion to thousandths); a value
// that is not finite gives 2 before anything is sent.
#include "controller_commands/groups.h"
#include "controller_api/export_prelude.h"
#include "controller_api/lists/list_common.h"
#include "controller_api/out_values.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {}  // namespace

MH_API uint16_t tob_m_open_list(uint16_t ConnectNo, uint16_t group, uint16_t axis_num, const uint16_t* axis_list) {
    uint16_t status;
    // The list is the call's own check; the connection is the request's, so an empty list gives 2
    // before a connection number is looked at.
    if (axis_num == 0 || axis_num > ctrlcmd::kMaxGroupAxes || axis_list == nullptr) status = kBadArgument;
    else if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else status = to_status(ctrlcmd::QXTOB_Multi_OpenList(ConnectNo, group, axis_num, axis_list));
    // The list as the call logs arrays: its first axis in the line, then a line per axis; a count the
    // call refused is not read for the log either.
    const bool list = axis_num != 0 && axis_num <= ctrlcmd::kMaxGroupAxes && axis_list != nullptr;
    TOB_CALL_LOG(status, "tob_m_open_list:ConnectNo:%d,group:%d,axis_num:%d,axis_list[0]:%d", ConnectNo, group,
                 axis_num, list ? axis_list[0] : 0);
    for (uint16_t i = 0; list && i < axis_num; ++i)
        TOB_CALL_LOG_ITEM(status, "tob_m_open_list:i:%d,axis_list[i]:%d", i, axis_list[i]);
    return status;
}

MH_API uint16_t tob_m_close_list(uint16_t ConnectNo, uint16_t group) {
    const uint16_t status = to_status(ctrlcmd::QXTOB_Multi_CloseList(ConnectNo, group));
    TOB_CALL_LOG(status, "tob_m_close_list:ConnectNo:%d,group:%d", ConnectNo, group);
    return status;
}

MH_API uint16_t tob_m_start_list(uint16_t ConnectNo, uint16_t group) {
    const uint16_t status = to_status(ctrlcmd::QXTOB_Multi_StartList(ConnectNo, group));
    TOB_CALL_LOG(status, "tob_m_start_list:CardNo:%d,group:%d", ConnectNo, group);
    return status;
}

MH_API uint16_t tob_m_stop_list(uint16_t ConnectNo, uint16_t group, uint16_t stop_mode) {
    const uint16_t status = to_status(ctrlcmd::QXTOB_Multi_StopList(ConnectNo, group, stop_mode));
    TOB_CALL_LOG(status, "tob_m_stop_list:ConnectNo:%d,group:%d,stopMode:%d", ConnectNo, group, stop_mode);
    return status;
}

MH_API uint16_t tob_m_pause_list(uint16_t ConnectNo, uint16_t group) {
    const uint16_t status = to_status(ctrlcmd::QXTOB_Multi_PauseList(ConnectNo, group));
    TOB_CALL_LOG(status, "tob_m_pause_list:ConnectNo:%d,group:%d", ConnectNo, group);
    return status;
}

MH_API uint16_t tob_m_get_run_state(uint16_t ConnectNo, uint16_t group, uint16_t* state, uint16_t* enable,
                                    int32_t* stop_reason, uint16_t* trig_phase, int32_t* mark) {
    uint16_t status;
    ctrlcmd::GroupRunState run;
    if (state == nullptr || enable == nullptr || stop_reason == nullptr || trig_phase == nullptr || mark == nullptr)
        status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Multi_GetRunState(ConnectNo, group, &run));
    // The reply's order (enable, mark, stop reason, trigger phase, state) is not the outputs'.
    if (status == kOk) {
        *state = run.state;
        *enable = run.enable;
        *stop_reason = run.stop_reason;
        *trig_phase = run.trig_phase;
        *mark = run.mark;
    }
    // The line shows the outputs as the caller holds them: a failed read leaves them as they were.
    TOB_CALL_LOG(
        status, "tob_m_get_run_state:CardNo:%d,group:%d,state:%d,enable:%d,stop_reason:%d,trig_phase:%d,mark:%d",
        ConnectNo, group, logged(state), logged(enable), logged(stop_reason), logged(trig_phase), logged(mark));
    return status;
}

MH_API uint16_t tob_m_set_profile_unit(uint16_t ConnectNo, uint16_t group, uint16_t axis, double start_vel,
                                       double max_vel, double tacc, double tdec, double stop_vel) {
    uint16_t status;
    if (!all_finite(start_vel, max_vel, tacc, tdec, stop_vel)) status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Multi_SetProfile(ConnectNo, group, axis, tacc, tdec, max_vel, start_vel, stop_vel));
    TOB_CALL_LOG(status,
                 "tob_m_set_profile_unit:ConnectNo:%d,group:%d,axis:%d,start_vel:%f,max_vel:%f,tacc:%f,tdec:%f,"
                 "stop_vel:%f",
                 ConnectNo, group, axis, start_vel, max_vel, tacc, tdec, stop_vel);
    return status;
}

MH_API uint16_t tob_m_add_sigaxis_moveseg_data_ex(uint16_t ConnectNo, uint16_t group, uint16_t Axis, double Target_pos,
                                                  int32_t mark) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite(Target_pos)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Multi_AddAxisSegment(ConnectNo, group, Axis, Target_pos, mark));
    TOB_CALL_LOG(status, "tob_m_add_sigaxis_moveseg_data_ex:ConnectNo:%d,group:%d,Axis:%d,Target_pos:%f,mark:%d",
                 ConnectNo, group, Axis, Target_pos, mark);
    return status;
}

MH_API uint16_t tob_m_add_wait_event_data(uint16_t ConnectNo, uint16_t group, uint16_t event, uint16_t num,
                                          uint16_t CompareOperator, double target_value, int32_t mark) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite(target_value)) status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Multi_AddWaitEvent(ConnectNo, group, event, num, CompareOperator, target_value, mark));
    TOB_CALL_LOG(status,
                 "tob_m_add_wait_event_data:ConnectNo:%d,group:%d,event:%d,num:%d,CompareOperator:%d,"
                 "target_value:%f,mark:%d",
                 ConnectNo, group, event, num, CompareOperator, target_value, mark);
    return status;
}

MH_API uint16_t tob_m_add_trigger_data(uint16_t ConnectNo, uint16_t group, uint16_t mode, uint16_t num,
                                       double Target_Value, int32_t mark) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite(Target_Value)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Multi_AddTrigger(ConnectNo, group, mode, num, Target_Value, mark));
    TOB_CALL_LOG(status, "tob_m_add_trigger_data:ConnectNo:%d,group:%d,mode:%d,num:%d,Target_Value:%f,mark:%d",
                 ConnectNo, group, mode, num, Target_Value, mark);
    return status;
}

MH_API uint16_t tob_m_add_time_delay(uint16_t ConnectNo, uint16_t group, double Time_delay, int32_t mark) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!all_finite(Time_delay)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Multi_AddTimeDelay(ConnectNo, group, Time_delay, mark));
    TOB_CALL_LOG(status, "tob_m_add_time_delay:ConnectNo:%d,group:%d,Time_delay:%f,mark:%d", ConnectNo, group,
                 Time_delay, mark);
    return status;
}

}  // namespace mh::ctrlapi
