// PDO buffer streaming: an axis in PDO buffer mode plays out the 32-bit words the host puts into
// its buffer on the controller; playback of one axis or of a list of axes is started, paused
// and stopped here, and the buffer's run state read back. Every call is logged.
#include "controller_commands/pdo_buffer.h"
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

uint16_t single_axis(const char* name, uint16_t ConnectNo, const ctrlcmd::RowCommand<int32_t(uint16_t axis)>& send,
                     uint16_t axis) {
    const uint16_t status = to_status(send(ConnectNo, axis));
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,axis:%d", name, ConnectNo, axis);
    return status;
}

// Start, pause or stop of a list of axes; AxisState[i] gets the bit of AxisList[i] in the
// result mask, whatever the command answered: the mask is 0 unless the exchange succeeded, so a
// stale 1 of an earlier call never reads as an axis the controller acted on.
using MultiAxisControl = int32_t (*)(uint16_t connect_no, uint64_t mask, uint64_t* result);

uint16_t multi_axis(const char* name, uint16_t ConnectNo, MultiAxisControl control, uint16_t AxisNum,
                    const uint16_t* AxisList, int16_t* AxisState) {
    uint16_t status;
    std::optional<uint64_t> mask;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (AxisNum != 0 && (AxisList == nullptr || AxisState == nullptr)) {
        status = kBadArgument;
    } else if (mask = ctrlcmd::pdo_axis_mask(AxisList, AxisNum); !mask) {
        status = kBadArgument;
    } else {
        uint64_t result = 0;
        status = to_status(control(ConnectNo, *mask, &result));
        for (uint16_t i = 0; i < AxisNum; ++i)
            // not sent: a value read from the reply, handed to the caller
            AxisState[i] = static_cast<int16_t>(result >> (AxisList[i] & 63) & 1);
    }
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,AxisNum:%d", name, ConnectNo, AxisNum);
    return status;
}

}  // namespace

MH_API uint16_t tob_pdo_buffer_enter(uint16_t ConnectNo, uint16_t axis) {
    return single_axis("tob_pdo_buffer_enter", ConnectNo, ctrlcmd::QXTOB_PdoBuffer_Enter, axis);
}

MH_API uint16_t tob_pdo_buffer_stop(uint16_t ConnectNo, uint16_t axis) {
    return single_axis("tob_pdo_buffer_stop", ConnectNo, ctrlcmd::QXTOB_PdoBuffer_Stop, axis);
}

MH_API uint16_t tob_pdo_buffer_clear(uint16_t ConnectNo, uint16_t axis) {
    return single_axis("tob_pdo_buffer_clear", ConnectNo, ctrlcmd::QXTOB_PdoBuffer_Clear, axis);
}

MH_API uint16_t tob_pdo_buffer_run_state(uint16_t ConnectNo, uint16_t axis, int32_t* State1, int32_t* State2,
                                         int32_t* State3, int32_t* State4) {
    uint32_t states[ctrlcmd::kPdoBufferStatesMax] = {};
    uint32_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_PdoBuffer_RunState(ConnectNo, axis, states, &n));
    if (status == kOk) {
        int32_t* const outs[ctrlcmd::kPdoBufferStatesMax] = {State1, State2, State3, State4};
        for (uint32_t i = 0; i < n; ++i)
            if (outs[i] != nullptr) *outs[i] = static_cast<int32_t>(states[i]);
    }
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,axis:%d", "tob_pdo_buffer_run_state", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_pdo_buffer_add_data(uint16_t ConnectNo, uint16_t axis, int32_t DataCount, const int32_t* pData) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (DataCount < 0 || static_cast<uint32_t>(DataCount) > ctrlcmd::kPdoBufferWordsMax) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_PdoBuffer_AddData(ConnectNo, axis, static_cast<uint32_t>(DataCount), pData));
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,axis:%d", "tob_pdo_buffer_add_data", ConnectNo, axis);
    return status;
}

MH_API uint16_t tob_pdo_buffer_start_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           int16_t* AxisState) {
    return multi_axis("tob_pdo_buffer_start_multi", ConnectNo, ctrlcmd::QXTOB_PdoBuffer_StartMulti, AxisNum, AxisList,
                      AxisState);
}

MH_API uint16_t tob_pdo_buffer_pause_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                           int16_t* AxisState) {
    return multi_axis("tob_pdo_buffer_pause_multi", ConnectNo, ctrlcmd::QXTOB_PdoBuffer_PauseMulti, AxisNum, AxisList,
                      AxisState);
}

MH_API uint16_t tob_pdo_buffer_stop_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                          int16_t* AxisState) {
    return multi_axis("tob_pdo_buffer_stop_multi", ConnectNo, ctrlcmd::QXTOB_PdoBuffer_StopMulti, AxisNum, AxisList,
                      AxisState);
}

MH_API uint16_t tob_pdo_buffer_add_data_multi(uint16_t ConnectNo, uint16_t AxisNum, const uint16_t* AxisList,
                                              int32_t DataCount, const int32_t* pData) {
    uint16_t status;
    std::optional<uint64_t> mask;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (DataCount < 0 || static_cast<uint32_t>(DataCount) > ctrlcmd::kPdoBufferMultiWordsMax ||
             (AxisNum != 0 && AxisList == nullptr))
        status = kBadArgument;
    else if (mask = ctrlcmd::pdo_axis_mask(AxisList, AxisNum); !mask) status = kBadArgument;
    else
        status =
            to_status(ctrlcmd::QXTOB_PdoBuffer_AddDataMulti(ConnectNo, *mask, static_cast<uint32_t>(DataCount), pData));
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,AxisNum:%d", "tob_pdo_buffer_add_data_multi", ConnectNo, AxisNum);
    return status;
}

}  // namespace mh::ctrlapi
