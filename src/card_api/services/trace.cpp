// Trace and measurement: the older per-axis trace and its samples, the trace objects of the newer
// firmware, the card's message buffers, the axis run mode, the time-measurement switch and the
// consumed time of the last point move.
#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/trace_objects.h"

using mh::cardapi::param_index_fits;

namespace {

using mh::cardcmd::kTraceConfigSlots;
using mh::cardcmd::kTraceObjectSlots;
using mh::cardcmd::MessageBuffer_Disable;
using mh::cardcmd::MessageBuffer_Enable;
using mh::cardcmd::MessageBuffer_GetData;
using mh::cardcmd::Motion_GetPmoveConsumedTime;
using mh::cardcmd::Trace_AddConfigObject;
using mh::cardcmd::Trace_DataReset;
using mh::cardcmd::Trace_DataStart;
using mh::cardcmd::Trace_DataStop;
using mh::cardcmd::Trace_GetConfig;
using mh::cardcmd::Trace_GetConfigObject;
using mh::cardcmd::Trace_GetData;
using mh::cardcmd::Trace_GetFlag;
using mh::cardcmd::Trace_GetState;
using mh::cardcmd::Trace_MeasureTimeEnable;
using mh::cardcmd::Trace_ResetConfigObject;
using mh::cardcmd::Trace_ResetLostFlag;
using mh::cardcmd::Trace_SetConfig;
using mh::cardcmd::Trace_SetSource;
using mh::cardcmd::Trace_Start;
using mh::cardcmd::Trace_Stop;

// Stores a result in an output the caller may leave out: a null pointer is skipped. The cast
// narrows to the output's type, so an int16_t output takes -32768 to 32767 unchanged, while 70000
// would arrive as 4464.
template <class T>
void put_if(T* out, int32_t v) {
    if (out != nullptr) *out = static_cast<T>(v);
}

// A command of no parameters, refused with 9 for a bad card number.
uint16_t send_plain(uint16_t CardNo, uint16_t (*send)(CardContext*)) {
    // with_card hands its callback a reference and the commands take a pointer, so the lambda
    // bridges the two. The command's status comes back unchanged.
    return with_card(CardNo, [&](CardContext& c) { return send(&c); });
}

// A bounded byte read of the trace data or a message buffer: a size of 0 or less gives 2 (the
// card would otherwise take the caller's buffer as unbounded).
template <class Query>
uint16_t read_block(int32_t bufsize, void* data, uint32_t* delivered, Query&& query) {
    *delivered = 0;
    // *delivered is already 0 here, so a refused call still reports no bytes. The check must come
    // before the cast below, where a bufsize of -1 would turn into 4294967295.
    if (bufsize <= 0 || data == nullptr) return kBadArgument;
    // Starts at 0 so that a query which succeeds without setting it counts as no data.
    uint32_t available = 0;
    const uint16_t s = query(static_cast<uint32_t>(bufsize), &available);
    // The count is capped at the buffer size: with bufsize 100 and 250 bytes available, *delivered
    // becomes 100, and with 40 available it becomes 40. After a failure it stays 0.
    if (s == kOk) *delivered = std::min(available, static_cast<uint32_t>(bufsize));
    return s;
}

}  // namespace

// ---- older trace, run mode and time measurement ----

// The older trace and its samples follow the command set alone: a 0x7339-platform card whose
// information record is of the legacy kind is an older-set card here.
MH_API uint16_t kar_set_trace(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // The command set is tested before anything is sent, so a newer-set card gets 24 whatever the
    // axis or enable value.
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (newer_set(c)) return kNotSupported;
        return models::q7216_set_trace(CardNo, axis, enable);
    });
}

// Reads the setting back as a byte parameter indexed by axis. A missing output or an axis that
// does not fit the parameter gives 2, but a failed read does not show in the status.
MH_API uint16_t kar_get_trace(uint16_t CardNo, uint16_t axis, int16_t* enable) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (newer_set(c)) return kNotSupported;
        if (!all_given(enable) || !param_index_fits({cardcmd::param::kTrace}, axis)) return kBadArgument;
        uint8_t v = 0;
        // A failed read puts 255 in *enable and the call still returns 0, so a caller has to look
        // at the value as well. Since v is unsigned, it widens to 255 in the int16_t and not to
        // -1.
        if (mh::card::MSetting_ReadParamU8(&c, cardcmd::param::kTrace, axis, &v) != kOk) v = kReadFailedByte;
        put_if(enable, v);
        return kOk;
    });
}

// Serves both command sets, which use TraceCount differently. The older reader receives the
// pointer itself; the newer one needs it filled in by the caller beforehand, and a null pointer or
// a count of 0 or less gives 2.
MH_API uint16_t kar_read_trace_data(uint16_t CardNo, uint16_t axis, uint16_t TraceOption, int32_t* TraceCount,
                                    double* TraceValue1, double* TraceValue2, int32_t* TraceInfo) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!newer_set(c))
            return models::read_trace_data(CardNo, axis, TraceOption, TraceCount, TraceValue1, TraceValue2, TraceInfo);
        // The newer form: *TraceCount is the number of records each array holds.
        if (TraceCount == nullptr || *TraceCount <= 0) return kBadArgument;
        // The count goes by value, so *TraceCount keeps the capacity the caller put there and does
        // not become the number of records read. The check above keeps the cast to unsigned from
        // wrapping.
        return models::q9623_read_trace_data(CardNo, axis, TraceOption, static_cast<uint32_t>(*TraceCount), TraceValue1,
                                             TraceValue2, TraceInfo);
    });
}

MH_API uint16_t kar_get_axis_run_mode(uint16_t CardNo, uint16_t axis, int16_t* RunMode) {
    // The context is unnamed because the model function takes the card number itself; with_card is
    // here for the card check.
    return with_card(CardNo, [&](CardContext&) {
        if (!all_given(RunMode)) return kBadArgument;
        // Read into a local so that *RunMode keeps its earlier value when the read fails.
        int16_t mode = 0;
        const uint16_t s = models::q7216_get_run_mode(CardNo, axis, &mode);
        if (s == kOk) put_if(RunMode, mode);
        return s;
    });
}

MH_API uint16_t kar_measure_time_enable(uint16_t CardNo, uint16_t enable) {
    CardContext* c = card_ctx(CardNo);
    // Returning here skips the log line, so a bad card number leaves no trace in the log, unlike
    // in the calls below that log the status with_card gives them.
    if (c == nullptr) return kBadCard;
    const uint16_t status = Trace_MeasureTimeEnable(c, enable);
    KAR_LOG(status, "kar_measure_time_enable:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}

MH_API uint16_t kar_get_pmove_consumed_time(uint16_t CardNo, int16_t* Time1, int16_t* Time2, int16_t* Time3) {
    return with_card(CardNo, [&](CardContext& c) {
        // All three outputs are required here, whereas the trace object getters below accept null
        // for values the caller does not want.
        if (!all_given(Time1, Time2, Time3)) return kBadArgument;
        // The three times are collected first and copied out together on success, so a failure
        // leaves the caller's values untouched.
        int16_t t[3] = {};
        const uint16_t s = Motion_GetPmoveConsumedTime(&c, &t[0], &t[1], &t[2]);
        if (s == kOk) {
            put_if(Time1, t[0]);
            put_if(Time2, t[1]);
            put_if(Time3, t[2]);
        }
        return s;
    });
}

// ---- trace objects ----

MH_API uint16_t kar_trace_start(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList) {
    return with_card(CardNo, [&](CardContext& c) { return Trace_Start(&c, AxisNum, AxisList); });
}

MH_API uint16_t kar_trace_stop(uint16_t CardNo) {
    return with_card(CardNo, [&](CardContext& c) { return Trace_Stop(&c); });
}

MH_API uint16_t kar_trace_set_config(uint16_t CardNo, int32_t trace_cycle, int32_t lost_handle, int32_t trace_type,
                                     int32_t trigger_object_index, int32_t trigger_type, int32_t mask,
                                     uint64_t condition) {
    return with_card(CardNo, [&](CardContext& c) {
        return Trace_SetConfig(&c, trace_cycle, lost_handle, trace_type, trigger_object_index, trigger_type, mask,
                               condition);
    });
}

// Reads back the settings in the order kar_trace_set_config takes them, except condition, which
// has no output here. Each output may be null, and after a failure none is written.
MH_API uint16_t kar_trace_get_config(uint16_t CardNo, int16_t* trace_cycle, int16_t* lost_handle, int16_t* trace_type,
                                     int16_t* trigger_object_index, int16_t* trigger_type, int32_t* mask) {
    return with_card(CardNo, [&](CardContext& c) {
        // Slots 0 to 5 are read below, so kTraceConfigSlots must stay at 6 or more.
        int32_t v[kTraceConfigSlots] = {};
        const uint16_t s = Trace_GetConfig(&c, v);
        if (s == kOk) {
            put_if(trace_cycle, v[0]);
            put_if(lost_handle, v[1]);
            put_if(trace_type, v[2]);
            put_if(trigger_object_index, v[3]);
            put_if(trigger_type, v[4]);
            put_if(mask, v[5]);
        }
        return s;
    });
}

MH_API uint16_t kar_trace_reset_config_object(uint16_t CardNo) { return send_plain(CardNo, Trace_ResetConfigObject); }

MH_API uint16_t kar_trace_add_config_object(uint16_t CardNo, int32_t data_type, int32_t data_index,
                                            int32_t data_sub_index, int32_t slave_id, int32_t data_bytes) {
    return with_card(CardNo, [&](CardContext& c) {
        return Trace_AddConfigObject(&c, data_type, data_index, data_sub_index, slave_id, data_bytes);
    });
}

// object_index picks the object, and its five values come back in the argument order of
// kar_trace_add_config_object. Any output may be null.
MH_API uint16_t kar_trace_get_config_object(uint16_t CardNo, int32_t object_index, int16_t* data_type,
                                            int32_t* data_index, int32_t* data_sub_index, int16_t* slave_id,
                                            int16_t* data_bytes) {
    return with_card(CardNo, [&](CardContext& c) {
        // Slots 0 to 4 are used below, so kTraceObjectSlots must be at least 5.
        int32_t v[kTraceObjectSlots] = {};
        const uint16_t s = Trace_GetConfigObject(&c, object_index, v);
        if (s == kOk) {
            put_if(data_type, v[0]);
            put_if(data_index, v[1]);
            put_if(data_sub_index, v[2]);
            put_if(slave_id, v[3]);
            put_if(data_bytes, v[4]);
        }
        return s;
    });
}

MH_API uint16_t kar_trace_data_start(uint16_t CardNo) { return send_plain(CardNo, Trace_DataStart); }

MH_API uint16_t kar_trace_data_stop(uint16_t CardNo) { return send_plain(CardNo, Trace_DataStop); }

MH_API uint16_t kar_trace_get_flag(uint16_t CardNo, int16_t* start_flag, int16_t* triggered_flag, int16_t* lost_flag) {
    return with_card(CardNo, [&](CardContext& c) {
        // One slot per flag, in the order of the parameters; a null output drops that flag without
        // affecting the others.
        int32_t v[3] = {};
        const uint16_t s = Trace_GetFlag(&c, v);
        if (s == kOk) {
            put_if(start_flag, v[0]);
            put_if(triggered_flag, v[1]);
            put_if(lost_flag, v[2]);
        }
        return s;
    });
}

MH_API uint16_t kar_trace_get_state(uint16_t CardNo, int32_t* valid_num, int32_t* free_num, int32_t* object_total_bytes,
                                    int32_t* object_total_num) {
    return with_card(CardNo, [&](CardContext& c) {
        // The four counts stay in 32 bits from the command to the caller, so put_if narrows
        // nothing here.
        int32_t v[4] = {};
        const uint16_t s = Trace_GetState(&c, v);
        if (s == kOk) {
            put_if(valid_num, v[0]);
            put_if(free_num, v[1]);
            put_if(object_total_bytes, v[2]);
            put_if(object_total_num, v[3]);
        }
        return s;
    });
}

MH_API uint16_t kar_trace_get_data(uint16_t CardNo, int32_t bufsize, uint8_t* data, int32_t* byte_size) {
    // Needs its own 0 because a bad card number returns before read_block runs; *byte_size is then
    // set to 0 along with status 9.
    uint32_t delivered = 0;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return read_block(bufsize, data, &delivered, [&](uint32_t capacity, uint32_t* available) {
            // data was checked for null by read_block before this runs, and capacity is the
            // positive bufsize.
            return Trace_GetData(&c, data, capacity, available);
        });
    });
    // The bytes delivered, 0 after a failure; a reply too short to be read leaves the count alone.
    if (byte_size != nullptr && status != kShortReply) *byte_size = static_cast<int32_t>(delivered);
    // The line shows what the caller holds after the call: its first byte (none without room) and
    // its count (without one, the bytes delivered).
    KAR_LOG(status, "kar_trace_get_data:CardNo:%d,bufsize:%d,data:%d,byte_size:%d", CardNo, bufsize,
            bufsize > 0 ? log_elem(data, 0) : 0, byte_size != nullptr ? *byte_size : static_cast<int32_t>(delivered));
    return status;
}

MH_API uint16_t kar_trace_reset_lost_flag(uint16_t CardNo) {
    // The status is kept so that the log line is reached for a bad card number too.
    const uint16_t status = send_plain(CardNo, Trace_ResetLostFlag);
    KAR_LOG(status, "kar_trace_reset_lost_flag:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_trace_set_source(uint16_t CardNo, uint16_t source) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return Trace_SetSource(&c, source); });
    KAR_LOG(status, "kar_trace_set_source:CardNo:%d,source:%d", CardNo, source);
    return status;
}

MH_API uint16_t kar_trace_data_reset(uint16_t CardNo) {
    const uint16_t status = send_plain(CardNo, Trace_DataReset);
    KAR_LOG(status, "kar_trace_data_reset:CardNo:%d", CardNo);
    return status;
}

// ---- message buffers ----

MH_API uint16_t kar_message_buffer_enable(uint16_t CardNo, uint16_t index, int32_t buffer_size,
                                          uint16_t console_enable) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return MessageBuffer_Enable(&c, index, buffer_size, console_enable); });
    KAR_LOG(status, "kar_message_buffer_enable:CardNo:%d,index:%d,buffer_size:%d,console_enable:%d", CardNo, index,
            buffer_size, console_enable);
    return status;
}

MH_API uint16_t kar_message_buffer_disable(uint16_t CardNo, uint16_t index) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return MessageBuffer_Disable(&c, index); });
    KAR_LOG(status, "kar_message_buffer_disable:CardNo:%d,index:%d", CardNo, index);
    return status;
}

// Works like kar_trace_get_data for the buffer chosen by index: recv_size may be null, becomes 0
// after most failures and keeps its old value when the status is 18.
MH_API uint16_t kar_message_buffer_get_data(uint16_t CardNo, uint16_t index, int32_t bufsize, uint8_t* data,
                                            uint16_t* recv_size) {
    uint32_t delivered = 0;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return read_block(bufsize, data, &delivered, [&](uint32_t capacity, uint32_t* available) {
            // The size goes in twice, as the signed bufsize argument of the command and as the
            // unsigned capacity of data.
            return MessageBuffer_GetData(&c, index, bufsize, data, capacity, available);
        });
    });
    // not sent: an output handed to the caller
    if (recv_size != nullptr && status != kShortReply) *recv_size = static_cast<uint16_t>(delivered);
    return status;
}
