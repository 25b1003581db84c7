// The controller's recorders: the scope trace (chosen sources sampled into records of a time
// stamp and three values) and the object trace (configured data objects with a trigger, read back
// as raw bytes). Values pass through unchanged; out-values are written only on success.
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/services/sized_read.h"
#include "controller_commands/generic.h"
#include "controller_commands/services.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {
namespace {

namespace cmd = ctrlcmd::cmd;

// Stores word `i` of a reader's list into an optional output of type T (the low bits).
template <class T>
void store_word(T* out, const uint32_t* words, uint32_t i, uint32_t n) {
    if (out != nullptr && i < n) *out = static_cast<T>(words[i]);
}

// The object-trace commands without values: checked, sent and logged alike.
uint16_t send_plain(uint16_t ConnectNo, uint16_t command) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_System_SendCmd(ConnectNo, command));
}

}  // namespace
}  // namespace mh::ctrlapi

using namespace mh::ctrlapi;
using mh::ctrlcmd::QXTOB_System_SendCmdU16Array;
using mh::ctrlcmd::QXTOB_System_SendCmdU8;
using mh::ctrlcmd::QXTOB_Trace_ReadData;
using mh::ctrlcmd::QXTOB_Trace_SetConfig;
using mh::ctrlcmd::QXTOB_System_GetDwordList;
using mh::ctrlcmd::QXTOB_Trace_AddConfigObject;
using mh::ctrlcmd::QXTOB_System_GetDwordListByU32;
using mh::ctrlcmd::kTraceMaxSources;
using mh::ctrlcmd::kObjTraceConfigWords;
using mh::ctrlcmd::kObjTraceObjectWords;
using mh::ctrlcmd::kObjTraceFlagWords;
using mh::ctrlcmd::kObjTraceStateWords;

// --- scope trace (not logged) ---------------------------------------------------------------------

MH_API uint16_t tob_trace_start(uint16_t ConnectNo, uint16_t Num, const uint16_t* SourceList) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The count is checked before anything is built, so no source is ever dropped.
    if (Num > kTraceMaxSources || (Num > 0 && SourceList == nullptr)) return kBadArgument;
    uint16_t words[2 + kTraceMaxSources] = {1, Num};
    for (uint16_t i = 0; i < Num; ++i) words[2 + i] = SourceList[i];
    return to_status(QXTOB_System_SendCmdU16Array(ConnectNo, cmd::kTraceSetup, words, 2u + Num));
}

MH_API uint16_t tob_trace_stop(uint16_t ConnectNo) {
    return to_status(QXTOB_System_SendCmdU8(ConnectNo, cmd::kTraceSetup, 0));
}

MH_API uint16_t tob_trace_set_source(uint16_t ConnectNo, uint16_t source) {
    return to_status(QXTOB_System_SendCmdU8(ConnectNo, cmd::kTraceSetSource, static_cast<uint8_t>(source)));
}

MH_API uint16_t tob_read_trace_data(uint16_t ConnectNo, uint16_t Channel, int32_t Count, double* Time,
                                    double* Value1, double* Value2, double* Value3, int32_t* ReadCount) {
    return to_status(QXTOB_Trace_ReadData(ConnectNo, static_cast<uint8_t>(Channel), Count, ReadCount, Time, Value1,
                                          Value2, Value3));
}

// --- object trace ---------------------------------------------------------------------------------

MH_API uint16_t tob_trace_set_config(uint16_t ConnectNo, int16_t trace_cycle, int16_t lost_handle, int16_t trace_type,
                                     int16_t trigger_object_index, int16_t trigger_type, int32_t mask,
                                     int64_t condition) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo))
        status = kNotOpen;
    else
        status = to_status(QXTOB_Trace_SetConfig(ConnectNo, trace_cycle, lost_handle, trace_type,
                                                 trigger_object_index, trigger_type, mask, condition));
    TOB_CALL_LOG(status,
                 "tob_trace_set_config:ConnectNo:%d,trace_cycle:%d,lost_handle:%d,trace_type:%d,"
                 "trigger_object_index:%d,trigger_type:%d,mask:%d,condition:%X",
                 ConnectNo, trace_cycle, lost_handle, trace_type, trigger_object_index, trigger_type, mask,
                 static_cast<unsigned>(static_cast<uint64_t>(condition) & 0xFFFFFFFFu));
    return status;
}

MH_API uint16_t tob_trace_get_config(uint16_t ConnectNo, int16_t* trace_cycle, int16_t* lost_handle,
                                     int16_t* trace_type, int16_t* trigger_object_index, int16_t* trigger_type,
                                     int32_t* mask) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint32_t words[kObjTraceConfigWords] = {};
    uint32_t n = 0;
    const uint16_t status =
        to_status(QXTOB_System_GetDwordList(ConnectNo, cmd::kObjTraceGetConfig, words, kObjTraceConfigWords, &n));
    if (status != kOk) return status;
    store_word(trace_cycle, words, 0, n);
    store_word(lost_handle, words, 1, n);
    store_word(trace_type, words, 2, n);
    store_word(trigger_object_index, words, 3, n);
    store_word(trigger_type, words, 4, n);
    store_word(mask, words, 5, n);
    return status;
}

MH_API uint16_t tob_trace_reset_config_object(uint16_t ConnectNo) {
    const uint16_t status = send_plain(ConnectNo, cmd::kObjTraceResetObjects);
    TOB_CALL_LOG(status, "tob_trace_reset_config_object:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_trace_add_config_object(uint16_t ConnectNo, int16_t data_type, int32_t data_index,
                                            int32_t data_sub_index, int16_t slave_id, int16_t data_bytes) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo))
        status = kNotOpen;
    else
        status = to_status(
            QXTOB_Trace_AddConfigObject(ConnectNo, data_type, data_index, data_sub_index, slave_id, data_bytes));
    TOB_CALL_LOG(status,
                 "tob_trace_add_config_object:ConnectNo:%d,data_type:%d,data_index:%d,data_sub_index:%d,"
                 "slave_id:%d,data_bytes:%d",
                 ConnectNo, data_type, data_index, data_sub_index, slave_id, data_bytes);
    return status;
}

MH_API uint16_t tob_trace_get_config_object(uint16_t ConnectNo, uint32_t object_index, int16_t* data_type,
                                            int32_t* data_index, int32_t* data_sub_index, int16_t* slave_id,
                                            int16_t* data_bytes) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        uint32_t words[kObjTraceObjectWords] = {};
        uint32_t n = 0;
        // A reply of fewer words sets only the outputs it carries.
        status = to_status(QXTOB_System_GetDwordListByU32(ConnectNo, cmd::kObjTraceGetObject, object_index, words,
                                                          kObjTraceObjectWords, &n));
        if (status == kOk) {
            store_word(data_type, words, 0, n);
            store_word(data_index, words, 1, n);
            store_word(data_sub_index, words, 2, n);
            store_word(slave_id, words, 3, n);
            store_word(data_bytes, words, 4, n);
        }
    }
    TOB_CALL_LOG(status,
                 "tob_trace_get_config_object:ConnectNo:%d,object_index:%d,data_type:%d,data_index:%d,"
                 "data_sub_index:%d,slave_id:%d,data_bytes:%d",
                 ConnectNo, static_cast<int>(object_index), data_type ? *data_type : 0,
                 data_index ? *data_index : 0, data_sub_index ? *data_sub_index : 0, slave_id ? *slave_id : 0,
                 data_bytes ? *data_bytes : 0);
    return status;
}

MH_API uint16_t tob_trace_data_start(uint16_t ConnectNo) {
    const uint16_t status = send_plain(ConnectNo, cmd::kObjTraceStart);
    TOB_CALL_LOG(status, "tob_trace_data_start:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_trace_data_stop(uint16_t ConnectNo) {
    const uint16_t status = send_plain(ConnectNo, cmd::kObjTraceStop);
    TOB_CALL_LOG(status, "tob_trace_data_stop:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_trace_get_flag(uint16_t ConnectNo, int16_t* start_flag, int16_t* triggered_flag,
                                   int16_t* lost_flag) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        uint32_t words[kObjTraceFlagWords] = {};
        uint32_t n = 0;
        status = to_status(
            QXTOB_System_GetDwordList(ConnectNo, cmd::kObjTraceGetFlags, words, kObjTraceFlagWords, &n));
        if (status == kOk) {
            store_word(start_flag, words, 0, n);
            store_word(triggered_flag, words, 1, n);
            store_word(lost_flag, words, 2, n);
        }
    }
    TOB_CALL_LOG(status, "tob_trace_get_flag:ConnectNo:%d,start_flag:%d,triggered_flag:%d,lost_flag:%d", ConnectNo,
                 start_flag ? *start_flag : 0, triggered_flag ? *triggered_flag : 0, lost_flag ? *lost_flag : 0);
    return status;
}

MH_API uint16_t tob_trace_get_state(uint16_t ConnectNo, int32_t* valid_num, int32_t* free_num,
                                    int32_t* object_total_bytes, int32_t* object_total_num) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else {
        uint32_t words[kObjTraceStateWords] = {};
        uint32_t n = 0;
        status = to_status(
            QXTOB_System_GetDwordList(ConnectNo, cmd::kObjTraceGetState, words, kObjTraceStateWords, &n));
        if (status == kOk) {
            store_word(valid_num, words, 0, n);
            store_word(free_num, words, 1, n);
            store_word(object_total_bytes, words, 2, n);
            store_word(object_total_num, words, 3, n);
        }
    }
    TOB_CALL_LOG(status,
                 "tob_trace_get_state:ConnectNo:%d,valid_num:%d,free_num:%d,object_total_bytes:%d,"
                 "object_total_num:%d",
                 ConnectNo, valid_num ? *valid_num : 0, free_num ? *free_num : 0,
                 object_total_bytes ? *object_total_bytes : 0, object_total_num ? *object_total_num : 0);
    return status;
}

MH_API uint16_t tob_trace_get_data(uint16_t ConnectNo, uint16_t bufsize, uint8_t* data, int32_t* byte_size) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo))
        status = kNotOpen;
    else
        status = read_sized_bytes(ConnectNo, cmd::kObjTraceGetData, bufsize, data, byte_size);
    TOB_CALL_LOG(status, "tob_trace_get_data:ConnectNo:%d,bufsize:%d,byte_size:%d", ConnectNo, bufsize,
                 byte_size ? *byte_size : 0);
    return status;
}

MH_API uint16_t tob_trace_reset_lost_flag(uint16_t ConnectNo) {
    const uint16_t status = send_plain(ConnectNo, cmd::kObjTraceResetLostFlag);
    TOB_CALL_LOG(status, "tob_trace_reset_lost_flag:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_trace_data_reset(uint16_t ConnectNo) {
    const uint16_t status = send_plain(ConnectNo, cmd::kObjTraceResetData);
    TOB_CALL_LOG(status, "tob_trace_data_reset:ConnectNo:%d", ConnectNo);
    return status;
}
