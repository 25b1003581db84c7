// Process data of the card's fieldbus: extra PDO words by their address in the process image,
// mapped PDO objects of a slave, the per-axis PDO buffers (single axis and by axis mask) and the
// PDO trace of a slave, read back piece by piece.
#include <algorithm>
#include <array>
#include <cstring>

#include "card_api/export_prelude.h"
#include "card_commands/bus_control.h"
#include "card_commands/fieldbus.h"

namespace {

// ---- extra words ----

// The plain and _uint writers send one value in DataLen words (1 or 2), at the caller's sign: a
// value the words cannot hold is refused before anything is sent.
uint16_t write_extra_value(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen, int64_t value) {
    // value is 64 bits wide so that both callers keep their sign: -1 from the plain writer stays
    // -1, while 0xFFFFFFFF from the _uint writer arrives as 4294967295. In 32 bits the two would
    // look the same and the range check could not tell them apart.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Bus_WriteRxPdoExtra(c, PortNum, address, DataLen, value);
}

using ExtraReader = uint16_t (*)(CardContext*, uint16_t, int32_t, uint16_t, uint16_t*, uint32_t*);

// The readers hand over the words of a good reply, zeros after a failed exchange (the card
// layer's reads clear the words then), and nothing for a reply short of the words (18). The
// plain reader hands over one 32-bit value (at most 2 words), the _uint reader the DataLen words'
// bytes unchanged, the _short reader the words.
template <class Out>
using TypedExtraReader = uint16_t (*)(CardContext*, uint16_t, int32_t, uint16_t, Out*);
// Out is deduced from both the reader and Value, so the two must agree: int32_t for the I32
// readers, uint8_t for the Bytes readers. A mismatched pair does not compile.
template <class Out>
uint16_t read_extra_typed(TypedExtraReader<Out> read, uint16_t CardNo, uint16_t PortNum, int32_t address,
                          uint16_t DataLen, Out* Value) {
    return with_card(CardNo, [&](CardContext& c) { return read(&c, PortNum, address, DataLen, Value); });
}

// The first 32-bit value of a caller's words for the log line, as they stand after the call: the
// first two words, or the one word zero-extended; 0 when there is none.
int32_t first_value(const void* Value, uint16_t DataLen) {
    // The log line is built for refused calls too, so the pointer and DataLen are tested before
    // the caller's memory is read. A length of 0 or above the maximum gives 0 without touching it.
    if (Value == nullptr || DataLen == 0 || DataLen > cardcmd::kPdoExtraWordsMax) return 0;
    // Starting from zero is what extends a single word: on a little-endian host the word 0xFFFE
    // gives 65534 and not -2, and the words 0x5678, 0x1234 give 0x12345678. The bytes are copied
    // because a byte or word buffer need not be aligned for a 32-bit read.
    uint32_t v = 0;
    // not a reply: the caller's words read for the log line
    std::memcpy(&v, Value, DataLen >= 2 ? 4 : 2);
    return static_cast<int32_t>(v);
}

uint16_t read_extra_short(ExtraReader read, uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                          uint16_t* Value) {
    // The reader's last parameter, a 32-bit output, is not wanted by the _short forms, so it gets
    // a null pointer and the words alone are asked for.
    return with_card(CardNo, [&](CardContext& c) { return read(&c, PortNum, address, DataLen, Value, nullptr); });
}

// ---- PDO buffers ----

}  // namespace

// ---- extra PDO words ----

uint16_t fex_write_rxpdo_extra(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen, int32_t Value) {
    // The card test picks the status and does not return, so KAR_LOG is reached for a bad card
    // number as well. Value is widened to 64 bits with its sign.
    const uint16_t status =
        card_ctx(CardNo) == nullptr ? kBadCard : write_extra_value(CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_write_rxpdo_extra:CardNo:%d,PortNum:%d,address=%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, Value);
    return status;
}

uint16_t fex_write_rxpdo_extra_uint(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                    uint32_t Value) {
    // Value widens from unsigned, so 4294967295 stays positive for the range check. The log line
    // casts it back to 32 bits and shows that same value as -1.
    const uint16_t status =
        card_ctx(CardNo) == nullptr ? kBadCard : write_extra_value(CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_write_rxpdo_extra_uint:CardNo:%d,PortNum:%d,address=%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, static_cast<int32_t>(Value));
    return status;
}

uint16_t fex_write_rxpdo_extra_short(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                     const uint16_t* Value) {
    // The caller supplies DataLen words at Value; they are passed as words, with no sign or range
    // question as in the single-value writers.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_WriteRxPdoExtraShort(&c, PortNum, address, DataLen, Value);
    });
    // At most the first two words appear in the log, whatever DataLen is: with five words, the
    // last three are not shown.
    KAR_LOG(status, "fex_write_rxpdo_extra_short:CardNo:%d,PortNum:%d,address=%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, first_value(Value, DataLen));
    return status;
}

uint16_t fex_read_rxpdo_extra(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen, int32_t* Value) {
    // The I32 reader fixes Out as int32_t, so Value is a single 32-bit variable even when DataLen
    // is 1.
    const uint16_t status = read_extra_typed(cardcmd::Bus_ReadRxPdoExtraI32, CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_read_rxpdo_extra:CardNo:%d,PortNum:%d,address:%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, log_out(Value));
    return status;
}

uint16_t fex_read_txpdo_extra(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen, int32_t* Value) {
    // Same path as fex_read_rxpdo_extra, with the reader for the transmit side. Logging comes
    // after the read, so the line shows what Value holds once the call is over.
    const uint16_t status = read_extra_typed(cardcmd::Bus_ReadTxPdoExtraI32, CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_read_txpdo_extra:CardNo:%d,PortNum:%d,address:%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, log_out(Value));
    return status;
}

uint16_t fex_read_rxpdo_extra_uint(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                   uint8_t* Value) {
    // DataLen counts words although Value points to bytes, so the buffer needs twice as many bytes
    // as DataLen says: 6 bytes for a DataLen of 3.
    const uint16_t status =
        read_extra_typed(cardcmd::Bus_ReadRxPdoExtraBytes, CardNo, PortNum, address, DataLen, Value);
    // first_value must run after the read, since it takes the bytes from the caller's buffer. It
    // is used in place of log_out because Value points to single bytes, and one of them would not
    // show the value.
    KAR_LOG(status, "fex_read_rxpdo_extra_uint:CardNo:%d,PortNum:%d,address:%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, first_value(Value, DataLen));
    return status;
}

uint16_t fex_read_txpdo_extra_uint(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                   uint8_t* Value) {
    // The buffer rule of fex_read_rxpdo_extra_uint holds here too: two bytes for each word asked
    // for.
    const uint16_t status =
        read_extra_typed(cardcmd::Bus_ReadTxPdoExtraBytes, CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_read_txpdo_extra_uint:CardNo:%d,PortNum:%d,address:%d,DataLen:%d,Value:%d", CardNo, PortNum,
            address, DataLen, first_value(Value, DataLen));
    return status;
}

uint16_t fex_read_rxpdo_extra_short(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                    uint16_t* Value) {
    // Value must have room for DataLen words. The words are left out of the log line, which names
    // the request alone.
    const uint16_t status = read_extra_short(cardcmd::Bus_ReadRxPdoExtra, CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_read_rxpdo_extra_short:CardNo:%d,PortNum:%d,address:%d,DataLen:%d", CardNo, PortNum, address,
            DataLen);
    return status;
}

uint16_t fex_read_txpdo_extra_short(uint16_t CardNo, uint16_t PortNum, int32_t address, uint16_t DataLen,
                                    uint16_t* Value) {
    const uint16_t status = read_extra_short(cardcmd::Bus_ReadTxPdoExtra, CardNo, PortNum, address, DataLen, Value);
    KAR_LOG(status, "fex_read_txpdo_extra_short:CardNo:%d,PortNum:%d,address:%d,DataLen:%d", CardNo, PortNum, address,
            DataLen);
    return status;
}

// ---- mapped PDO objects ----

uint16_t fex_write_rxpdo(uint16_t CardNo, uint16_t portnum, uint16_t slave_station_addr, uint16_t index,
                         uint16_t subindex, uint16_t bitlength, const uint8_t* data) {
    // The length is given in bits while data points to bytes; both go to the command untouched,
    // and its status comes back through with_card.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_WriteRxPdo(&c, portnum, slave_station_addr, index, subindex, bitlength, data);
    });
    // Only the first byte of data is logged, so for an object wider than 8 bits the line shows
    // part of the value.
    KAR_LOG(status,
            "fex_write_rxpdo:CardNo:%d,portnum:%d,slave_station_addr:%d,index:%d,subindex:%d,bitlength:%d,data:%d",
            CardNo, portnum, slave_station_addr, index, subindex, bitlength, log_elem(data, 0));
    return status;
}

uint16_t fex_read_rxpdo(uint16_t CardNo, uint16_t portnum, uint16_t slave_station_addr, uint16_t index,
                        uint16_t subindex, uint16_t bitlength, uint8_t* data) {
    // The command fills data directly, without a local copy, and the log line names the object but
    // not the bytes read.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_ReadRxPdo(&c, portnum, slave_station_addr, index, subindex, bitlength, data);
    });
    KAR_LOG(status, "fex_read_rxpdo:CardNo:%d,portnum:%d,slave_station_addr:%d,index:%d,subindex:%d,bitlength:%d",
            CardNo, portnum, slave_station_addr, index, subindex, bitlength);
    return status;
}

uint16_t fex_read_txpdo(uint16_t CardNo, uint16_t portnum, uint16_t slave_station_addr, uint16_t index,
                        uint16_t subindex, uint16_t bitlength, uint8_t* data) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Bus_ReadTxPdo(&c, portnum, slave_station_addr, index, subindex, bitlength, data);
    });
    KAR_LOG(status, "fex_read_txpdo:CardNo:%d,portnum:%d,slave_station_addr:%d,index:%d,subindex:%d,bitlength:%d",
            CardNo, portnum, slave_station_addr, index, subindex, bitlength);
    return status;
}

// ---- PDO buffers of the axes ----

uint16_t kar_pdo_buffer_enter(uint16_t CardNo, uint16_t axis) {
    // The three single-axis calls share one shape: with_card supplies the context, the command
    // does the work, and KAR_LOG is reached with whatever status results.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_PdoBufferEnter(&c, axis); });
    KAR_LOG(status, "kar_pdo_buffer_enter:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t kar_pdo_buffer_stop(uint16_t CardNo, uint16_t axis) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_PdoBufferStop(&c, axis); });
    KAR_LOG(status, "kar_pdo_buffer_stop:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t kar_pdo_buffer_clear(uint16_t CardNo, uint16_t axis) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Bus_PdoBufferClear(&c, axis); });
    KAR_LOG(status, "kar_pdo_buffer_clear:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

uint16_t kar_pdo_buffer_run_state(uint16_t CardNo, uint16_t axis, int32_t* RunState, int32_t* Remain,
                                  int32_t* NotRunned, int32_t* Runned) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The four numbers are collected in a local array, so a failed command returns before any
        // of the caller's variables is changed.
        std::array<int32_t, 4> values{};
        const uint16_t s = cardcmd::Bus_PdoBufferRunState(&c, axis, values);
        if (s != kOk) return s;
        // The order here must match the order in which the command fills values: the first number
        // goes to RunState, the last to Runned. Swapping two entries would compile and silently
        // mix up the results.
        int32_t* const outs[4] = {RunState, Remain, NotRunned, Runned};
        // Each output is optional: a null pointer is skipped, so a caller may ask for Remain
        // alone.
        for (int i = 0; i < 4; ++i)
            if (outs[i] != nullptr) *outs[i] = values[i];
        return kOk;
    });
    // After a failure the line shows what the caller's variables held before the call, since
    // nothing was written to them.
    KAR_LOG(status, "kar_pdo_buffer_run_state:CardNo:%d,axis:%d,RunState:%d,Remain:%d,NotRunned:%d,Runned:%d", CardNo,
            axis, log_out(RunState), log_out(Remain), log_out(NotRunned), log_out(Runned));
    return status;
}

uint16_t kar_pdo_buffer_add_data(uint16_t CardNo, uint16_t axis, uint16_t DataNum, const int32_t* Data) {
    CardContext* c0 = card_ctx(CardNo);
    // A DataNum above the limit returns here without reaching the log line; the limit itself still
    // passes. With no context the test is skipped, so a bad card number is reported by with_card
    // and takes precedence over an excessive count.
    if (c0 != nullptr && DataNum > cardcmd::kPdoBufferAddDataMax) return kBadArgument;
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) -> uint16_t { return cardcmd::Bus_PdoBufferAddData(&c, axis, DataNum, Data); });
    KAR_LOG(status, "kar_pdo_buffer_add_data:CardNo:%d,axis:%d,DataNum:%d", CardNo, axis, DataNum);
    return status;
}

uint16_t kar_pdo_buffer_start_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, int16_t* Result) {
    // Result is tested inside the lambda, after the card has been found, so a bad card number is
    // reported ahead of a missing Result. AxisList is passed on without a test at this level.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Result)) return kBadArgument;
        return cardcmd::Bus_PdoBufferStartMulti(&c, AxisNum, AxisList, Result);
    });
    // The number logged as axis is AxisNum; the entries of AxisList and Result do not appear.
    KAR_LOG(status, "kar_pdo_buffer_start_multi:CardNo:%d,axis:%d", CardNo, AxisNum);
    return status;
}

uint16_t kar_pdo_buffer_pause_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, int16_t* Result) {
    // Same checks in the same order as in the start call; only the command differs. A change to
    // the handling of Result belongs in all three calls.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Result)) return kBadArgument;
        return cardcmd::Bus_PdoBufferPauseMulti(&c, AxisNum, AxisList, Result);
    });
    KAR_LOG(status, "kar_pdo_buffer_pause_multi:CardNo:%d,axis:%d", CardNo, AxisNum);
    return status;
}

uint16_t kar_pdo_buffer_stop_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, int16_t* Result) {
    // A missing Result is refused before the command is sent, so no stop goes out whose outcome
    // the caller could not receive.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(Result)) return kBadArgument;
        return cardcmd::Bus_PdoBufferStopMulti(&c, AxisNum, AxisList, Result);
    });
    KAR_LOG(status, "kar_pdo_buffer_stop_multi:CardNo:%d,axis:%d", CardNo, AxisNum);
    return status;
}

uint16_t kar_pdo_buffer_add_data_multi(uint16_t CardNo, uint16_t AxisNum, const uint16_t* AxisList, uint16_t DataNum,
                                       const int32_t* Data) {
    // There is no Result here, so the returned status is the one answer the caller gets for all
    // the listed axes.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        return cardcmd::Bus_PdoBufferAddDataMulti(&c, AxisNum, AxisList, DataNum, Data);
    });
    KAR_LOG(status, "kar_pdo_buffer_add_data_multi:CardNo:%d,axis:%d,DataNum:%d", CardNo, AxisNum, DataNum);
    return status;
}

// ---- PDO trace of a slave (no log lines) ----

uint16_t fex_start_pdo_trace(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t Count, int32_t TraceSetting,
                             const int16_t* TraceItemA, const int16_t* TraceItemB) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both item lists are required; either one missing refuses the call before a trace is started.
    if (TraceItemA == nullptr || TraceItemB == nullptr) return kBadArgument;
    // The casts keep the bits and only change how they are read: an item of -1 reaches the command
    // as 65535. Signed and unsigned forms of one type may alias, so no copy is needed.
    return cardcmd::Bus_StartPdoTrace(c, PortNum, SlaveNum, Count, TraceSetting,
                                      reinterpret_cast<const uint16_t*>(TraceItemA),
                                      reinterpret_cast<const uint16_t*>(TraceItemB));
}

uint16_t fex_get_pdo_trace(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t* Count, int32_t* TraceSetting,
                           int16_t* TraceItemA, int16_t* TraceItemB) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The items are written through the casts into the caller's signed arrays, so 65535 stored by
    // the command reads back as -1, the reverse of fex_start_pdo_trace.
    return cardcmd::Bus_GetPdoTrace(c, PortNum, SlaveNum, Count, TraceSetting, reinterpret_cast<uint16_t*>(TraceItemA),
                                    reinterpret_cast<uint16_t*>(TraceItemB));
}

uint16_t fex_set_pdo_trace_trig_para(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t TrigPara1,
                                     uint16_t TrigPara2, int32_t TrigPara3, uint8_t TrigPara4) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The parameters go on by value, and their ranges are left to the command; the card lookup is
    // the one check made here.
    return cardcmd::Bus_SetPdoTraceTrigPara(c, PortNum, SlaveNum, TrigPara1, TrigPara2, TrigPara3, TrigPara4);
}

uint16_t fex_get_pdo_trace_trig_para(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, int16_t* TrigPara1,
                                     int16_t* TrigPara2, int32_t* TrigPara3, uint8_t* TrigPara4) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // All four outputs are required, unlike kar_pdo_buffer_run_state, where a null output is
    // skipped.
    if (TrigPara1 == nullptr || TrigPara2 == nullptr || TrigPara3 == nullptr || TrigPara4 == nullptr)
        return kBadArgument;
    return cardcmd::Bus_GetPdoTraceTrigPara(c, PortNum, SlaveNum, reinterpret_cast<uint16_t*>(TrigPara1),
                                            reinterpret_cast<uint16_t*>(TrigPara2), TrigPara3, TrigPara4);
}

uint16_t fex_stop_pdo_trace(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum) {
    CardContext* c = card_ctx(CardNo);
    // One lookup serves both the test and the call, so the command never gets a null context.
    return c != nullptr ? cardcmd::Bus_StopPdoTrace(c, PortNum, SlaveNum) : kBadCard;
}

uint16_t fex_clear_pdo_trace_data(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum) {
    CardContext* c = card_ctx(CardNo);
    return c != nullptr ? cardcmd::Bus_ClearPdoTraceData(c, PortNum, SlaveNum) : kBadCard;
}

uint16_t fex_get_pdo_trace_num(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, int32_t* TraceNum,
                               uint32_t* RecordSize) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Either pointer missing gives the same status, and both tests follow the card lookup, so a
    // bad card number is reported first.
    if (!all_given(RecordSize)) return kBadArgument;
    if (TraceNum == nullptr) return kBadArgument;
    return cardcmd::Bus_GetPdoTraceNum(c, PortNum, SlaveNum, TraceNum, RecordSize);
}

uint16_t fex_get_pdo_trace_state(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, int16_t* State) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!all_given(State)) return kBadArgument;
    // The state is stored through an unsigned view of the caller's variable, with its bit pattern
    // unchanged.
    return cardcmd::Bus_GetPdoTraceState(c, PortNum, SlaveNum, reinterpret_cast<uint16_t*>(State));
}

// Pieces of min(19, 1024 / RecordSize) records; a failing piece, or one without all its records
// (18), ends the read with its status.
// RecordNum is compared with the recorded count as an unsigned number, so a negative one reads
// everything recorded.
uint16_t fex_read_pdo_trace_data(uint16_t CardNo, uint16_t PortNum, uint16_t SlaveNum, uint16_t /*unused*/,
                                 int32_t RecordNum, int32_t* ReturnBytes, uint8_t* Data) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // These tests come before any exchange with the card. Data carries no length, so the caller
    // must provide room for every record that may be returned, its RecordNum times the record
    // size.
    if (ReturnBytes == nullptr || Data == nullptr) return kBadArgument;
    const uint16_t port = PortNum;
    int32_t recorded = 0;
    uint32_t record_size = 0;
    // The count and the record size must be known first: they bound the read, set the piece size
    // and give each piece's place in Data. A failure here returns with ReturnBytes and Data
    // untouched.
    const uint16_t status = cardcmd::Bus_GetPdoTraceNum(c, port, SlaveNum, &recorded, &record_size);
    if (status != kOk) return status;
    // With 50 records, a RecordNum of 10 gives 10, and -1 becomes 4294967295 and gives 50. The
    // recorded count is raised to at least 0 before its cast, as a negative one would otherwise
    // turn into a huge number.
    const uint32_t count = std::min(static_cast<uint32_t>(RecordNum), static_cast<uint32_t>(std::max(recorded, 0)));
    // A size of 0 would divide by zero below, and one above the piece limit would make per_piece
    // 0, so the loop would never advance. With nothing to read the size does not matter and the
    // call goes on to succeed.
    if (count != 0 && (record_size == 0 || record_size > cardcmd::kPdoTracePieceBytes)) return kBadArgument;
    // A record of 100 bytes gives min(19, 10) = 10 per piece, one of 20 bytes min(19, 51) = 19.
    // For a count of 0 the size may be 0, so the division is skipped; the 1 is never used, as the
    // loop does not run.
    const uint32_t per_piece =
        count == 0 ? 1 : std::min(cardcmd::kPdoTracePieceRecords, cardcmd::kPdoTracePieceBytes / record_size);
    for (uint32_t first = 0; first < count; first += per_piece) {
        // The last piece takes what is left: 25 records at 10 per piece are read as 10, 10 and 5,
        // starting at records 0, 10 and 20.
        const uint32_t n = std::min(count - first, per_piece);
        // Reset for every piece, so the completeness test below judges this piece alone and not a
        // count left from the one before.
        uint32_t copied = 0;
        // Each piece lands directly behind the previous one: with 100-byte records, the piece
        // starting at record 10 goes to byte 1000. The offset is computed as size_t, and the
        // command is told the exact room for this piece.
        uint16_t s =
            cardcmd::Bus_ReadPdoTraceData(c, port, SlaveNum, static_cast<int32_t>(first), static_cast<int32_t>(n),
                                          Data + size_t{first} * record_size, n * record_size, &copied);
        // A piece without all its records is a short reply.
        if (s == kOk && copied < n * record_size) s = kShortReply;
        // Pieces read before the failure stay in Data, but ReturnBytes is not set, so on a bad
        // status the caller cannot tell from it how much arrived.
        if (s != kOk) return s;
    }
    *ReturnBytes = static_cast<int32_t>(count * record_size);
    // Reached only when every piece was complete, so the byte count covers whole records: 25
    // records of 100 bytes report 2500. An empty trace or a RecordNum of 0 reports 0 bytes and
    // also succeeds.
    return kOk;
}
