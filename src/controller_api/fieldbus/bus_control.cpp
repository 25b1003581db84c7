// Control of the fieldbus itself: alarm, stop, work mode, cycle times, slave states, data offset
// and error checks, the axis information of bus axes, their position offsets, and the drive
// parameters and bus logs.
#include <cmath>
#include <cstring>

#include <algorithm>

#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/out_values.h"
#include "controller_commands/bus.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "motionhost/fexs.h"

namespace mh::ctrlapi {

namespace {

// An int32_t parameter may hold -1 as well, so this value marks a failed read only together with
// the status that param_or_unreadable hands back beside it.
constexpr int32_t kUnreadable = -1;

// A 32-bit parameter value, or -1 when the read fails.
int32_t param_or_unreadable(uint16_t ConnectNo, uint16_t id, uint16_t index, uint16_t* status) {
    // QXTOB_Param_Get32 fills this local, never the caller's variable, so whatever a failed read
    // leaves in it is dropped and the result is exactly -1.
    int32_t v = 0;
    *status = to_status(ctrlcmd::QXTOB_Param_Get32(ConnectNo, id, index, &v));
    return *status == kOk ? v : kUnreadable;
}

// One axis (a u16 into out[0], and the next into second[0]) or, for axis 255, every axis of
// the controller (its first words into out[], the next as many into second[]); a reply short of
// the words read gives 18 and stores nothing.
using AxisWordsRead = int32_t (*)(uint16_t connect_no, uint16_t axis, uint16_t* words, uint32_t* count);

// Shared body of the axis type, state machine and node address calls, which differ only in the
// reader passed as read. The words land in a local buffer first and are copied out only after the
// reply length is checked. ConnectNo must already have passed connect_no_valid, because the
// all-axes branch uses it as an index into the controller table. second is null for readers that
// give one word per axis.
uint16_t axis_words(uint16_t ConnectNo, AxisWordsRead read, uint16_t axis, uint16_t* out, uint16_t* second) {
    uint16_t words[ctrlcmd::kBusAxisWordsMax] = {};
    // Words the reader reports as received; each length test below compares against it before the
    // buffer is copied.
    uint32_t n = 0;
    const uint16_t status = to_status(read(ConnectNo, axis, words, &n));
    if (status != kOk) return status;
    // A single axis is handed to the reader without a range check here. Only the value 255 selects
    // the all-axes layout, whatever axis total the controller has.
    if (axis != kAllAxes) {
        if (n < (second != nullptr ? 2u : 1u)) return to_status(ctrlcmd::kBadReplyLength);
        out[0] = words[0];
        if (second != nullptr) second[0] = words[1];
        return kOk;
    }
    // The caller's arrays hold the controller's axes: nothing is written past them. A reply short
    // of a word for each of them stores nothing.
    const uint16_t total = std::min(controller_info(ConnectNo).m_wTotalAxes, kMaxAxes);
    // With 6 axes and both arrays given, the reply needs at least 2 * 6 = 12 words; with out
    // alone, 6 are enough. With a total of 0 the test passes, the loop does not run and the call
    // returns kOk with nothing stored.
    if (n < (second != nullptr ? 2u : 1u) * total) return to_status(ctrlcmd::kBadReplyLength);
    for (uint16_t i = 0; i < total; ++i) {
        out[i] = words[i];
        // The second words follow as a block after all the first ones, not interleaved with them:
        // with 6 axes, axis 2 takes out[2] from words[2] and second[2] from words[8].
        if (second != nullptr) second[i] = words[total + i];
    }
    return kOk;
}

// The axis checks of the offset calls.
bool offset_axis_valid(uint16_t ConnectNo, uint16_t axis) {
    // Reads the table by ConnectNo, so callers test connect_no_valid first; the || chains in both
    // offset calls keep that order. With a total of 6, axes 0 to 5 pass. The all-axes number 255
    // is refused for every total, since a total above 64 fails as well, so the offset calls work
    // on one axis at a time.
    const uint16_t total = controller_info(ConnectNo).m_wTotalAxes;
    return total <= kMaxAxes && axis < total;
}

}  // namespace

// --- bus control ----------------------------------------------------------------------------------

MH_API uint16_t fexs_clear_alarm_fieldbus(uint16_t ConnectNo, uint16_t PortNum) {
    return to_status(ctrlcmd::QXTOB_Bus_ClearAlarm(ConnectNo, PortNum));
}

MH_API uint16_t fexs_stop_etc(uint16_t ConnectNo, int16_t* state) {
    return to_status(ctrlcmd::QXTOB_Bus_Stop(ConnectNo, state));
}

MH_API uint16_t fexs_get_controller_workmode(uint16_t ConnectNo, int16_t* controller_mode) {
    return to_status(ctrlcmd::QXTOB_Bus_GetWorkMode(ConnectNo, controller_mode));
}

MH_API uint16_t fexs_set_controller_workmode(uint16_t ConnectNo, uint16_t controller_mode) {
    return to_status(ctrlcmd::QXTOB_Bus_SetWorkMode(ConnectNo, controller_mode));
}

// PortNum is not passed on: the command receives only the connection and the time, so the port
// given here does not change the request. The matching getter and the two command-cycle calls
// treat PortNum the same way.
MH_API uint16_t fexs_set_cycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t CycleTime) {
    return to_status(ctrlcmd::QXTOB_Bus_SetCycleTime(ConnectNo, CycleTime));
}

MH_API uint16_t fexs_get_cycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t* CycleTime) {
    return to_status(ctrlcmd::QXTOB_Bus_GetCycleTime(ConnectNo, CycleTime));
}

MH_API uint16_t fexs_set_cmdcycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t CycleRatio) {
    return to_status(ctrlcmd::QXTOB_Bus_SetCmdCycleTime(ConnectNo, CycleRatio));
}

MH_API uint16_t fexs_get_cmdcycletime(uint16_t ConnectNo, uint16_t PortNum, int32_t* CycleRatio) {
    // The checks set a status instead of returning, so that every path reaches the log line. The
    // connection is tested before the pointer: a closed connection with a null pointer gives
    // kNotOpen, not kBadArgument.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (CycleRatio == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Bus_GetCmdCycleTime(ConnectNo, CycleRatio));
    // A refused call is logged too, with the value the caller's variable holds (0 for none).
    TOB_CALL_LOG_ITEM(status, "fexs_get_cmdcycletime:ConnectNo:%d,CycleRatio:%d", ConnectNo, logged(CycleRatio));
    return status;
}

MH_API uint16_t fexs_set_slave_state(uint16_t ConnectNo, uint16_t SlaveId, uint16_t SlaveState) {
    const uint16_t status = to_status(ctrlcmd::QXTOB_Bus_SetSlaveState(ConnectNo, SlaveId, SlaveState));
    TOB_CALL_LOG(status, "fexs_set_slave_state:ConnectNo:%d,SlaveId:%d,SlaveState:%d", ConnectNo, SlaveId, SlaveState);
    return status;
}

MH_API uint16_t fexs_get_slave_state(uint16_t ConnectNo, uint16_t SlaveId, uint16_t* SlaveState) {
    // The reply goes into a local, so a failed read leaves the caller's variable unchanged and the
    // log line then shows its earlier value.
    uint16_t state = 0;
    // The command runs only with a pointer given. Without one, the connection decides the status:
    // kBadArgument if it is valid, kNotOpen if it is not. With a pointer, the connection number
    // goes to the command layer untested here.
    const uint16_t status = all_given(SlaveState)
                                ? to_status(ctrlcmd::QXTOB_Bus_GetSlaveState(ConnectNo, SlaveId, &state))
                            : connect_no_valid(ConnectNo) ? kBadArgument
                                                          : kNotOpen;
    if (status == kOk) *SlaveState = state;
    TOB_CALL_LOG(status, "fexs_get_slave_state:ConnectNo:%d,SlaveId:%d,SlaveState:%d", ConnectNo, SlaveId,
                 logged(SlaveState));
    return status;
}

MH_API uint16_t fexs_set_data_offset_time(uint16_t ConnectNo, int32_t offset_us) {
    // The offset is written as a plain 32-bit controller parameter at index 0, not through a bus
    // command of its own. QXTOB_Param_Set32 takes the value by address, hence the pointer to the
    // by-value argument.
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kDataOffsetTime, 0, &offset_us))
            : kNotOpen;
    TOB_CALL_LOG(status, "fexs_set_data_offset_time:ConnectNo:%d,offset_us:%d", ConnectNo, offset_us);
    return status;
}

MH_API uint16_t fexs_get_data_offset_time(uint16_t ConnectNo, int32_t* offset_us) {
    // Stays kNotOpen when neither branch below runs, which is the bad-connection case; the
    // caller's variable is then left alone.
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo) && !all_given(offset_us)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        // Overwrites status with the outcome of the read. The value stored below is therefore
        // either the one read, with kOk, or -1, with the failure's status.
        const int32_t value = param_or_unreadable(ConnectNo, param::kDataOffsetTime, 0, &status);
        // A failed read gives -1 with its status; a reply short of the value leaves the caller's.
        if (status != kShortReply) *offset_us = value;
    }
    // The line shows what the caller holds after the call (-1 for a pointer not given).
    TOB_CALL_LOG(status, "fexs_get_data_offset_time:ConnectNo:%d,offset_us:%d", ConnectNo,
                 logged(offset_us, kUnreadable));
    return status;
}

MH_API uint16_t fexs_set_error_checktimes(uint16_t ConnectNo, uint16_t channel, int32_t enable) {
    // Here the channel serves as the parameter index, so each channel has its own value, unlike
    // the data offset time, which is written at index 0.
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, param::kErrorCheckTimes, channel, &enable))
            : kNotOpen;
    TOB_CALL_LOG(status, "fexs_set_error_checktimes:ConnectNo:%d,channel:%d,enable:%d", ConnectNo, channel, enable);
    return status;
}

// Reports failure through the value, not the status: once enable is given, the call returns kOk
// even for a closed connection or a failed read, and enable then holds -1. The pointer is tested
// before the connection, so a null one gives kBadArgument in either case.
MH_API uint16_t fexs_get_error_checktimes(uint16_t ConnectNo, uint16_t channel, int32_t* enable) {
    if (!all_given(enable)) return kBadArgument;
    // Needed only because param_or_unreadable requires somewhere to put its status; it is neither
    // returned nor logged.
    uint16_t read = kNotOpen;
    const int32_t value = connect_no_valid(ConnectNo)
                              ? param_or_unreadable(ConnectNo, param::kErrorCheckTimes, channel, &read)
                              : kUnreadable;
    *enable = value;
    TOB_CALL_LOG(kOk, "fexs_get_error_checktimes:ConnectNo:%d,channel:%d,enable:%d", ConnectNo, channel, value);
    return kOk;
}

MH_API uint16_t fexs_set_fieldbus_error_switch(uint16_t ConnectNo, uint16_t Channel, uint16_t Switch) {
    return to_status(ctrlcmd::QXTOB_Bus_SetErrorSwitch(ConnectNo, Channel, Switch));
}

MH_API uint16_t fexs_get_fieldbus_error_switch(uint16_t ConnectNo, uint16_t Channel, uint16_t* Switch) {
    // The connection test comes first, so a call that fails both tests reports kNotOpen. The other
    // getters here that return straight from these two checks follow the same order.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(Switch)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetErrorSwitch(ConnectNo, Channel, Switch));
}

MH_API uint16_t fexs_set_etc_el_stop_mode(uint16_t ConnectNo, uint16_t axis, uint16_t el_control_mode, double diff_pos,
                                          int32_t extra) {
    uint16_t status;
    // NaN and infinity are refused before anything is sent. The finite test follows the connection
    // test, so a closed connection reports kNotOpen whatever diff_pos holds.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!std::isfinite(diff_pos)) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Bus_SetElStopMode(ConnectNo, axis, el_control_mode, diff_pos, extra));
    // extra goes to the controller but is not in this line, so a log alone does not show the full
    // request.
    TOB_CALL_LOG(status, "fexs_set_etc_el_stop_mode:ConnectNo:%d,axis:%d,el_control_mode:%d,diff_pos:%f", ConnectNo,
                 axis, el_control_mode, diff_pos);
    return status;
}

MH_API uint16_t fexs_set_axis_run_mode(uint16_t ConnectNo, uint16_t axis, uint16_t run_mode) {
    // Only the closed-connection case is logged here; with a valid connection the status is
    // returned without a log line from this function.
    if (!connect_no_valid(ConnectNo)) {
        TOB_CALL_LOG(kNotOpen, "fexs_set_axis_run_mode:CardNo:%d,axis%d,run_mode%d", ConnectNo, axis, run_mode);
        return kNotOpen;
    }
    return to_status(ctrlcmd::QXTOB_Bus_SetAxisRunMode(ConnectNo, axis, run_mode));
}

MH_API uint16_t fexs_sync_pos_change_mode(uint16_t ConnectNo, uint16_t portno, uint16_t axis) {
    const uint16_t status = to_status(ctrlcmd::QXTOB_Bus_SyncPosChangeMode(ConnectNo, portno, axis));
    TOB_CALL_LOG(status, "fexs_sync_pos_change_mode:ConnectNo:%d,portno:%d,axis:%d", ConnectNo, portno, axis);
    return status;
}

// --- axis information ---------------------------------------------------------------------------

MH_API uint16_t fexs_get_axis_type(uint16_t ConnectNo, uint16_t axis, uint16_t* type) {
    // This check must come before axis_words, which indexes the controller table by ConnectNo when
    // axis is 255. For that axis, type must have room for one entry per controller axis, at most
    // 64; otherwise one entry is enough.
    if (!connect_no_valid(ConnectNo) || type == nullptr) return kNotOpen;
    return axis_words(ConnectNo, ctrlcmd::QXTOB_Bus_GetAxisType, axis, type, nullptr);
}

MH_API uint16_t fexs_get_axis_state_machine(uint16_t ConnectNo, uint16_t axis, uint16_t* state) {
    // As the axis type: a missing array is answered like a bad connection number.
    if (!connect_no_valid(ConnectNo) || state == nullptr) return kNotOpen;
    // A null second array selects the layout of one word per axis.
    return axis_words(ConnectNo, ctrlcmd::QXTOB_Bus_GetAxisStateMachine, axis, state, nullptr);
}

MH_API uint16_t fexs_get_axis_node_address(uint16_t ConnectNo, uint16_t axis, uint16_t* NodeAddress,
                                           uint16_t* NodeWord2) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (NodeAddress == nullptr || NodeWord2 == nullptr) return kBadArgument;
    // Two words per axis: for axis 255 both arrays need an entry for each controller axis, and for
    // one axis each receives a single word. Both pointers are required, since a null second would
    // make axis_words expect only one word per axis.
    return axis_words(ConnectNo, ctrlcmd::QXTOB_Bus_GetAxisNodeAddress, axis, NodeAddress, NodeWord2);
}

MH_API uint16_t fexs_get_consume_time_fieldbus(uint16_t ConnectNo, uint16_t PortNum, int32_t* Average_time,
                                               int32_t* Max_time, uint64_t* Cycles) {
    // PortNum appears only in the log line; the command is sent without it. fexs_get_perline_time,
    // by contrast, does pass its port on.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (Average_time == nullptr || Max_time == nullptr || Cycles == nullptr) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Bus_GetConsumeTime(ConnectNo, Average_time, Max_time, Cycles));
    // A refused call is logged too, with the values the caller's variables hold (0 for none).
    TOB_CALL_LOG_ITEM(status,
                      "fexs_get_consume_time_fieldbus:ConnectNo:%d,PortNum:%d,Average_time:%d, Max_time:%d;Cycles:%d ",
                      ConnectNo, PortNum, logged(Average_time), logged(Max_time),
                      static_cast<int>(static_cast<uint32_t>(logged(Cycles))));
    return status;
}

MH_API uint16_t fexs_clear_consume_time_fieldbus(uint16_t ConnectNo) {
    return to_status(ctrlcmd::QXTOB_Bus_ClearConsumeTime(ConnectNo));
}

MH_API uint16_t fexs_get_perline_time(uint16_t ConnectNo, uint16_t PortNum, int32_t* PerLine1, int32_t* PerLine2,
                                      uint64_t* PerLineCount) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(PerLine1, PerLine2, PerLineCount)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetPerLineTime(ConnectNo, PortNum, PerLine1, PerLine2, PerLineCount));
}

MH_API uint16_t fexs_set_offset_pos(uint16_t ConnectNo, uint16_t axis, double offset_pos) {
    // A bad connection number gives 2 here, as callers of this call expect.
    if (!connect_no_valid(ConnectNo) || !offset_axis_valid(ConnectNo, axis) || !std::isfinite(offset_pos))
        return kBadArgument;
    // The offset comes before the axis in this command, the reverse of this function's own
    // parameters and of QXTOB_Bus_GetOffsetPos. Both are arithmetic types, so swapping them would
    // still compile.
    return to_status(ctrlcmd::QXTOB_Bus_SetOffsetPos(ConnectNo, offset_pos, axis));
}

MH_API uint16_t fexs_get_offset_pos(uint16_t ConnectNo, uint16_t axis, double* offset_pos) {
    if (!connect_no_valid(ConnectNo) || !offset_axis_valid(ConnectNo, axis)) return kOk;
    if (!all_given(offset_pos)) return kBadArgument;
    // Read into a local so that the three outcomes below can be told apart before the caller's
    // variable is touched.
    double v = 0.0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Bus_GetOffsetPos(ConnectNo, axis, &v));
    // A failed read gives 0.0 with its status; a reply short of the value leaves the caller's.
    if (status == kOk) *offset_pos = v;
    else if (status != kShortReply) *offset_pos = 0.0;
    return status;
}

// --- drive parameters and bus logs -------------------------------------------------------------------

MH_API uint16_t fexs_write_parameter(uint16_t ConnectNo, uint16_t Sel1, uint16_t Sel2, uint16_t Sel3, int32_t Value) {
    return to_status(ctrlcmd::QXTOB_Bus_WriteParameter(ConnectNo, Sel1, Sel2, Sel3, Value));
}

MH_API uint16_t fexs_read_parameter(uint16_t ConnectNo, uint16_t Sel1, uint16_t Sel2, uint16_t Sel3, int32_t* Value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(Value)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_ReadParameter(ConnectNo, Sel1, Sel2, Sel3, Value));
}

MH_API uint16_t fexs_read_parameter_attributes(uint16_t ConnectNo, uint16_t Sel1, uint16_t Sel2, uint16_t Sel3,
                                               int32_t* Value) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(Value)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_ReadParameterAttributes(ConnectNo, Sel1, Sel2, Sel3, Value));
}

MH_API uint16_t fexs_write_slave_eeprom(uint16_t ConnectNo, uint16_t SlaveId) {
    return to_status(ctrlcmd::QXTOB_Bus_WriteSlaveEeprom(ConnectNo, SlaveId));
}

MH_API uint16_t fexs_driver_reset(uint16_t ConnectNo, uint16_t axis) {
    return to_status(ctrlcmd::QXTOB_Bus_DriverReset(ConnectNo, axis));
}

MH_API uint16_t fexs_start_log(uint16_t ConnectNo, uint16_t LogArg1, uint16_t LogArg2, uint16_t LogArg3) {
    return to_status(ctrlcmd::QXTOB_Bus_StartLog(ConnectNo, LogArg1, LogArg2, LogArg3));
}

MH_API uint16_t fexs_config_atuo_log(uint16_t ConnectNo, uint16_t LogArg1, uint16_t LogArg2, uint16_t LogArg3,
                                     uint16_t LogArg4, uint16_t LogArg5, uint32_t LogArg6) {
    return to_status(ctrlcmd::QXTOB_Bus_ConfigAutoLog(ConnectNo, LogArg1, LogArg2, LogArg3, LogArg4, LogArg5, LogArg6));
}

MH_API uint16_t fexs_get_log(uint16_t ConnectNo, uint16_t LogArg1, uint16_t LogArg2, uint64_t* record) {
    // record must have room for four uint64_t values, as the addresses of elements 0 to 3 are
    // passed below. The null test has to come before those addresses are formed.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (record == nullptr) return kBadArgument;
    return to_status(
        ctrlcmd::QXTOB_Bus_GetLog(ConnectNo, LogArg1, LogArg2, &record[0], &record[1], &record[2], &record[3]));
}

MH_API uint16_t fexs_get_log_state(uint16_t ConnectNo, uint16_t LogArg1, int32_t* state) {
    return to_status(ctrlcmd::QXTOB_Bus_GetLogState(ConnectNo, LogArg1, state));
}

}  // namespace mh::ctrlapi
