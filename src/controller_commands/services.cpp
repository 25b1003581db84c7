/*
 * Encodes the trace, watchdog, IO check and data acquisition commands. Commands with a fixed
 * layout are table rows that give the request length and the byte offset of each field; request
 * arguments begin at byte 6 and reply data at byte 10. Replies that are plain word or byte lists
 * go through the generic helpers, which are told the caller's capacity. The scope-trace read runs
 * its own exchange, decodes into a local copy and fills the caller's arrays once the whole decode
 * has succeeded.
 */
#include "controller_commands/services.h"

#include <array>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {

int32_t QXTOB_Trace_Start(uint16_t connect_no, const uint16_t* sources, uint16_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The limit on n keeps the writes below inside `block`. An n of 0 is accepted with null
    // sources and sends just the two leading words.
    if (n > kTraceMaxSources || (n > 0 && sources == nullptr)) return kBadArgument;
    // Built in full before the length goes to the sender, so no source is ever dropped.
    uint8_t block[4 + 2 * kTraceMaxSources] = {};
    wire::ByteWriter w(block, sizeof block);
    w.u16(0, 1).u16(2, n);
    for (uint32_t i = 0; i < n; ++i) w.u16(4 + 2 * static_cast<size_t>(i), sources[i]);
    // For n = 3 the sources sit at bytes 4, 6 and 8, and 10 bytes are sent, not the whole block.
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kTraceSetup, block, 4u + 2u * n);
}

int32_t QXTOB_Trace_ReadData(uint16_t connect_no, uint16_t channel, int32_t asked, int32_t* count, double* time,
                             double* value1, double* value2, double* value3) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // With `asked` at 0 or below no array is written, so null arrays pass; the request still goes
    // out and the count is still reported.
    if (asked > 0 && (time == nullptr || value1 == nullptr || value2 == nullptr || value3 == nullptr))
        return kBadArgument;
    NetRequest request(cmd::kTraceReadData);
    request.args().u8(channel).i32(asked);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    static constexpr size_t kMaxRecords = kMaxReplyData / kTraceRecordSize;
    struct Records {
        int32_t n;
        size_t stored;
        std::array<uint32_t, kMaxRecords> time;
        std::array<std::array<float, 3>, kMaxRecords> values;
    };
    // i32 count, then records of u32 time and three f32 values; every record counted must be
    // there, and as many are stored as asked for.
    const auto [read, v] = decode(reply, [asked](const Fields& r) {
        Records got{};
        got.n = r.i32(0);
        // The check covers all n records, not just those wanted. A count of 0 or less skips it,
        // which also keeps a negative n from being cast to a huge size.
        if (got.n > 0) r.count(static_cast<size_t>(got.n), 4, kTraceRecordSize);
        // A reply of 5 records with 3 asked stores 3; a reply of 2 with 3 asked stores 2. A
        // negative count or request becomes 0 on the next line.
        const int32_t stored = got.n < asked ? got.n : asked;
        got.stored = stored > 0 ? static_cast<size_t>(stored) : 0;
        // The second bound keeps the index inside the fixed arrays whatever count the reply
        // claims.
        for (size_t i = 0; i < got.stored && i < kMaxRecords; ++i) {
            // Record 1 starts at 4 + 16 = 20: its time is at 20, its values at 24, 28 and 32.
            const size_t at = 4 + i * kTraceRecordSize;
            got.time[i] = r.u32(at);
            got.values[i] = {r.f32(at + 4), r.f32(at + 8), r.f32(at + 12)};
        }
        return got;
    });
    // The caller's arrays and `count` are untouched up to here, so a failed decode changes
    // neither.
    if (read != kOk) return read;
    const int32_t n = v.n;
    for (size_t i = 0; i < v.stored; ++i) {
        time[i] = static_cast<double>(v.time[i]);
        value1[i] = v.values[i][0];
        value2[i] = v.values[i][1];
        value3[i] = v.values[i][2];
    }
    if (count != nullptr) *count = n;
    return kOk;
}

MH_CTRL_ROW(QXTOB_Watchdog_SetEnable, cmd::kWatchdogSetEnable, 15, in(6, Wire::kF64, 0), in(14, Wire::kU8, 1));
// Reply fields sit four bytes later than the setter's request fields: the period at 10 instead of
// 6, the flag at 18 instead of 14.
MH_CTRL_ROW(QXTOB_Watchdog_GetEnable, cmd::kWatchdogGetEnable, 15, out(10, Wire::kF64, 0), out(18, Wire::kU8, 1));
MH_CTRL_ROW(QXTOB_Watchdog_SetEnableExtern, cmd::kWatchdogSetEnableExtern, 17, in(6, Wire::kU16, 0),
            in(8, Wire::kF64, 1), in(16, Wire::kU8, 2));
MH_CTRL_ROW(QXTOB_Watchdog_GetEnableExtern, cmd::kWatchdogGetEnableExtern, 8, in(6, Wire::kU16, 0),
            out(10, Wire::kF64, 0), out(18, Wire::kU8, 1));
// The fields are packed without alignment gaps: the u8 at 8 puts the next u16 at the odd offset 9.
// Changing one width moves the later offsets and the length, and the reader's offsets with them.
MH_CTRL_ROW(QXTOB_Io_SetCheckControl, cmd::kIoSetCheckControl, 16, in(6, Wire::kU16, 0), in(8, Wire::kU8, 1),
            in(9, Wire::kU16, 2), in(11, Wire::kU16, 3), in(13, Wire::kU16, 4), in(15, Wire::kU8, 5));
MH_CTRL_ROW(QXTOB_Io_GetCheckControl, cmd::kIoGetCheckControl, 16, out(10, Wire::kU16, 0), out(12, Wire::kU8, 1),
            out(13, Wire::kU16, 2), out(15, Wire::kU16, 3), out(17, Wire::kU16, 4), out(19, Wire::kU8, 5));
// Six i32 fill bytes 6 to 29 and the i64 bytes 30 to 37, hence the length of 38.
MH_CTRL_ROW(QXTOB_Trace_SetConfig, cmd::kObjTraceSetConfig, 38, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kI32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4), in(26, Wire::kI32, 5),
            in(30, Wire::kI64, 6));
MH_CTRL_ROW(QXTOB_Trace_AddConfigObject, cmd::kObjTraceAddObject, 26, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kI32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4));
// Shares its command id with QXTOB_Trace_Start but carries a single byte, where that one sends a
// block of at least four.
MH_CTRL_ROW(QXTOB_Trace_Setup, cmd::kTraceSetup, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Trace_SetSource, cmd::kTraceSetSource, 7, in(6, Wire::kU8, 0));

int32_t QXTOB_ObjTrace_GetConfig(uint16_t connect_no, uint32_t words[kObjTraceConfigWords], uint32_t* count) {
    return QXTOB_System_GetDwordList(connect_no, cmd::kObjTraceGetConfig, words, kObjTraceConfigWords, count);
}

int32_t QXTOB_ObjTrace_GetObject(uint16_t connect_no, uint32_t object_index, uint32_t words[kObjTraceObjectWords],
                                 uint32_t* count) {
    return QXTOB_System_GetDwordListByU32(connect_no, cmd::kObjTraceGetObject, object_index, words,
                                          kObjTraceObjectWords, count);
}

int32_t QXTOB_ObjTrace_GetFlags(uint16_t connect_no, uint32_t words[kObjTraceFlagWords], uint32_t* count) {
    return QXTOB_System_GetDwordList(connect_no, cmd::kObjTraceGetFlags, words, kObjTraceFlagWords, count);
}

int32_t QXTOB_ObjTrace_GetState(uint16_t connect_no, uint32_t words[kObjTraceStateWords], uint32_t* count) {
    return QXTOB_System_GetDwordList(connect_no, cmd::kObjTraceGetState, words, kObjTraceStateWords, count);
}

MH_CTRL_ROW(QXTOB_ObjTrace_ResetObjects, cmd::kObjTraceResetObjects, 6);

MH_CTRL_ROW(QXTOB_ObjTrace_Start, cmd::kObjTraceStart, 6);

MH_CTRL_ROW(QXTOB_ObjTrace_Stop, cmd::kObjTraceStop, 6);

MH_CTRL_ROW(QXTOB_ObjTrace_ResetLostFlag, cmd::kObjTraceResetLostFlag, 6);

MH_CTRL_ROW(QXTOB_ObjTrace_ResetData, cmd::kObjTraceResetData, 6);

// `size` is both the argument sent to the controller and the capacity of `data`, so the two limits
// cannot drift apart.
int32_t QXTOB_ObjTrace_GetData(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count) {
    return QXTOB_System_GetBytesByU16(connect_no, cmd::kObjTraceGetData, size, data, size, count);
}

int32_t QXTOB_Daq_GetData(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count) {
    return QXTOB_System_GetBytesByU16(connect_no, cmd::kDaqGetData, size, data, size, count);
}

int32_t QXTOB_Daq_GetDataSmaller(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count) {
    return QXTOB_System_GetBytesByU16(connect_no, cmd::kDaqGetDataSmaller, size, data, size, count);
}

}  // namespace mh::ctrlcmd
