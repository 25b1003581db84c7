// The controller's recorders: the scope trace (chosen sources sampled into records of a time
// stamp and three values) and the object trace (configured data objects with a trigger, read back
// as raw bytes). Values pass through unchanged; out-values are written only on success.
#include <cstdint>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/services/sized_read.h"
#include "controller_commands/services.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// Stores the words of a reader's list, in order, into the optional outputs (their low bits).
template <class... T>
void store_words(const uint32_t* words, uint32_t n, T*... out) {
    // The fold over the comma operator runs left to right, and the index advances for a null
    // output too, so leaving one out does not shift the others: words {5, 7, 9} into (a, null, c)
    // give a = 5 and c = 9. Outputs at or beyond `n` keep what they held. The cast cuts to the
    // output's width, so 0xFFFF arrives in an int16_t as -1.
    uint32_t i = 0;
    ((out != nullptr && i < n ? (void)(*out = static_cast<T>(words[i])) : (void)0, ++i), ...);
}

// A record of `needed` words behind its count: a list that carries fewer is short (18).
uint16_t whole_record(int32_t status, uint32_t n, uint32_t needed) {
    // The status is tested first so that a failed read keeps its own code instead of turning into
    // a short reply. With `needed` 5, a good read of 4 words is short, while 5 or more pass.
    if (status == kOk && n < needed) return kShortReply;
    return to_status(status);
}

// A word-list read of the object trace: the number check, then the reader; the record's
// `needed` words must all come.
uint16_t read_words(uint16_t ConnectNo, int32_t (*read)(uint16_t, uint32_t*, uint32_t*), uint32_t* words, uint32_t* n,
                    uint32_t needed) {
    // A refused number returns before the reader runs, so `words` and `n` stay as the caller set
    // them.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const int32_t status = read(ConnectNo, words, n);
    // `*n` is read whatever the status was, so it must be non-null and hold a value before the
    // call; the getters below start it at 0.
    return whole_record(status, *n, needed);
}

// The object-trace commands without values: checked, sent and logged alike.
uint16_t send_plain(uint16_t ConnectNo, const ctrlcmd::RowCommand<int32_t()>& send) {
    // The log line is left to the macro below, which logs after this returns, so a refused number
    // is logged as well.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(send(ConnectNo));
}

}  // namespace

// An object-trace command without values: the export checks the number, sends and logs.
#define TRACE_PLAIN_CALL(name, send)                            \
    MH_API uint16_t name(uint16_t ConnectNo) {                  \
        const uint16_t status = send_plain(ConnectNo, send);    \
        TOB_CALL_LOG(status, #name ":ConnectNo:%d", ConnectNo); \
        return status;                                          \
    }

// --- scope trace (not logged) ---------------------------------------------------------------------

MH_API uint16_t tob_trace_start(uint16_t ConnectNo, uint16_t Num, const uint16_t* SourceList) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // The list goes ahead of its length here, the reverse of the export's parameter order.
    return to_status(ctrlcmd::QXTOB_Trace_Start(ConnectNo, SourceList, Num));
}

// Stopping has no command of its own: it is the setup command with 0.
MH_API uint16_t tob_trace_stop(uint16_t ConnectNo) { return to_status(ctrlcmd::QXTOB_Trace_Setup(ConnectNo, 0)); }

MH_API uint16_t tob_trace_set_source(uint16_t ConnectNo, uint16_t source) {
    return to_status(ctrlcmd::QXTOB_Trace_SetSource(ConnectNo, source));
}

MH_API uint16_t tob_read_trace_data(uint16_t ConnectNo, uint16_t Channel, int32_t Count, double* Time, double* Value1,
                                    double* Value2, double* Value3, int32_t* ReadCount) {
    // `ReadCount` moves ahead of the four arrays here. The four are all double*, so swapping two
    // of them would still compile and mix up the columns.
    return to_status(ctrlcmd::QXTOB_Trace_ReadData(ConnectNo, Channel, Count, ReadCount, Time, Value1, Value2, Value3));
}

// --- object trace ---------------------------------------------------------------------------------

MH_API uint16_t tob_trace_set_config(uint16_t ConnectNo, int16_t trace_cycle, int16_t lost_handle, int16_t trace_type,
                                     int16_t trigger_object_index, int16_t trigger_type, int32_t mask,
                                     int64_t condition) {
    // The refusal goes into `status` rather than returning at once, so the log line below is
    // reached on either path. The command gets all 64 bits of the condition, the log only 32:
    // 0x100000002 is logged as 2.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else
        status = to_status(ctrlcmd::QXTOB_Trace_SetConfig(ConnectNo, trace_cycle, lost_handle, trace_type,
                                                          trigger_object_index, trigger_type, mask, condition));
    // The line's condition field is a 32-bit hexadecimal one: the low half of the condition.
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
    // The buffer has room for kObjTraceConfigWords, but the reply already counts as whole from
    // kObjTraceConfigReadWords on, so the two constants are not interchangeable.
    uint32_t words[ctrlcmd::kObjTraceConfigWords] = {};
    uint32_t n = 0;
    const uint16_t status =
        read_words(ConnectNo, ctrlcmd::QXTOB_ObjTrace_GetConfig, words, &n, ctrlcmd::kObjTraceConfigReadWords);
    // Returns without a log line on failure and on success alike, unlike the other object-trace
    // exports.
    if (status != kOk) return status;
    // The argument order is the word order of the reply. The first five outputs take the low 16
    // bits of their words, `mask` all 32. The trigger condition that the setter sends has no
    // output here.
    store_words(words, n, trace_cycle, lost_handle, trace_type, trigger_object_index, trigger_type, mask);
    return status;
}

// The macro turns the name into the log text as well, so renaming the export also changes its log
// line.
TRACE_PLAIN_CALL(tob_trace_reset_config_object, ctrlcmd::QXTOB_ObjTrace_ResetObjects)

MH_API uint16_t tob_trace_add_config_object(uint16_t ConnectNo, int16_t data_type, int32_t data_index,
                                            int32_t data_sub_index, int16_t slave_id, int16_t data_bytes) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else
        status = to_status(ctrlcmd::QXTOB_Trace_AddConfigObject(ConnectNo, data_type, data_index, data_sub_index,
                                                                slave_id, data_bytes));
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
        uint32_t words[ctrlcmd::kObjTraceObjectWords] = {};
        // Starting at 0 means that a reader reporting success without setting the count gives a
        // short reply, not a record of zeros.
        uint32_t n = 0;
        // The object is read whole: a reply of fewer words is short.
        const int32_t read = ctrlcmd::QXTOB_ObjTrace_GetObject(ConnectNo, object_index, words, &n);
        // whole_record is called directly because this reader also takes an object index, which
        // the reader type of read_words has no place for.
        status = whole_record(read, n, ctrlcmd::kObjTraceObjectWords);
        if (status == kOk) {
            store_words(words, n, data_type, data_index, data_sub_index, slave_id, data_bytes);
        }
    }
    // The values are read back through the caller's pointers, with 0 standing for a null one.
    // After a failure the line therefore shows what the caller's variables held before the call.
    // The index is printed as signed: 4294967295 appears as -1.
    TOB_CALL_LOG(status,
                 "tob_trace_get_config_object:ConnectNo:%d,object_index:%d,data_type:%d,data_index:%d,"
                 "data_sub_index:%d,slave_id:%d,data_bytes:%d",
                 ConnectNo, static_cast<int>(object_index), data_type ? *data_type : 0, data_index ? *data_index : 0,
                 data_sub_index ? *data_sub_index : 0, slave_id ? *slave_id : 0, data_bytes ? *data_bytes : 0);
    return status;
}

TRACE_PLAIN_CALL(tob_trace_data_start, ctrlcmd::QXTOB_ObjTrace_Start)

TRACE_PLAIN_CALL(tob_trace_data_stop, ctrlcmd::QXTOB_ObjTrace_Stop)

MH_API uint16_t tob_trace_get_flag(uint16_t ConnectNo, int16_t* start_flag, int16_t* triggered_flag,
                                   int16_t* lost_flag) {
    uint32_t words[ctrlcmd::kObjTraceFlagWords] = {};
    uint32_t n = 0;
    // One constant is both the buffer size and the least number of words accepted, so a reply with
    // a flag missing stores none of them.
    const uint16_t status =
        read_words(ConnectNo, ctrlcmd::QXTOB_ObjTrace_GetFlags, words, &n, ctrlcmd::kObjTraceFlagWords);
    if (status == kOk) {
        // Each flag is the low 16 bits of its word, in reply order; a null output skips only its
        // own flag.
        store_words(words, n, start_flag, triggered_flag, lost_flag);
    }
    TOB_CALL_LOG(status, "tob_trace_get_flag:ConnectNo:%d,start_flag:%d,triggered_flag:%d,lost_flag:%d", ConnectNo,
                 start_flag ? *start_flag : 0, triggered_flag ? *triggered_flag : 0, lost_flag ? *lost_flag : 0);
    return status;
}

MH_API uint16_t tob_trace_get_state(uint16_t ConnectNo, int32_t* valid_num, int32_t* free_num,
                                    int32_t* object_total_bytes, int32_t* object_total_num) {
    uint32_t words[ctrlcmd::kObjTraceStateWords] = {};
    uint32_t n = 0;
    const uint16_t status =
        read_words(ConnectNo, ctrlcmd::QXTOB_ObjTrace_GetState, words, &n, ctrlcmd::kObjTraceStateWords);
    if (status == kOk) {
        // These outputs are 32 bits wide, so no bits are cut, but a word above 0x7FFFFFFF reads as
        // negative.
        store_words(words, n, valid_num, free_num, object_total_bytes, object_total_num);
    }
    TOB_CALL_LOG(status,
                 "tob_trace_get_state:ConnectNo:%d,valid_num:%d,free_num:%d,object_total_bytes:%d,"
                 "object_total_num:%d",
                 ConnectNo, valid_num ? *valid_num : 0, free_num ? *free_num : 0,
                 object_total_bytes ? *object_total_bytes : 0, object_total_num ? *object_total_num : 0);
    return status;
}

// The last three arguments become the export's parameter names, and the size and count names also
// appear in the log text. With `bufsize` 64 and a reply of 20 bytes, `byte_size` becomes 20; a
// null `data` gives 2 with `byte_size` 0. The data bytes themselves are not logged.
TOB_SIZED_READ_CALL(tob_trace_get_data, ctrlcmd::QXTOB_ObjTrace_GetData, bufsize, data, byte_size)

TRACE_PLAIN_CALL(tob_trace_reset_lost_flag, ctrlcmd::QXTOB_ObjTrace_ResetLostFlag)

TRACE_PLAIN_CALL(tob_trace_data_reset, ctrlcmd::QXTOB_ObjTrace_ResetData)

}  // namespace mh::ctrlapi
