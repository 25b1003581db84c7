// What the fieldbus reports: the bus scan and the slaves' information, the PDO extra words, the
// PDO trace the controller records for a slave, the bus error state and EtherCAT slave registers.
#include <algorithm>
#include <vector>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/out_values.h"
#include "controller_commands/bus.h"
#include "motionhost/fexs.h"

namespace mh::ctrlapi {

// --- scans and slave information ----------------------------------------------------------------------

MH_API uint16_t fexs_start_connect(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count) {
    return to_status(ctrlcmd::QXTOB_Bus_StartConnect(ConnectNo, PortNum, pData, count));
}

// Takes a 32-bit count where fexs_start_connect takes a 16-bit one, so the two are not
// interchangeable through a pointer to the same variable.
MH_API uint16_t fexs_start_connect_ex(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint32_t* count) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(pData, count)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_StartConnectEx(ConnectNo, PortNum, pData, count));
}

MH_API uint16_t fexs_get_vendor_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count) {
    // A closed connection is reported ahead of a missing pointer, so kBadArgument from this check
    // means that the connection number itself passed.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(pData, count)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetVendorInfo(ConnectNo, PortNum, pData, count));
}

MH_API uint16_t fexs_get_slave_type_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count) {
    return to_status(ctrlcmd::QXTOB_Bus_GetSlaveTypeInfo(ConnectNo, PortNum, pData, count));
}

MH_API uint16_t fexs_get_slave_name_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count) {
    return to_status(ctrlcmd::QXTOB_Bus_GetSlaveNameInfo(ConnectNo, PortNum, pData, count));
}

MH_API uint16_t fexs_get_slave_version_info(uint16_t ConnectNo, uint16_t PortNum, uint8_t* pData, uint16_t* count) {
    return to_status(ctrlcmd::QXTOB_Bus_GetSlaveVersionInfo(ConnectNo, PortNum, pData, count));
}

// --- PDO extra words ------------------------------------------------------------------------------------

MH_API uint16_t fexs_write_rxpdo_extra(uint16_t ConnectNo, uint16_t PortNum, uint16_t address, uint16_t DataLen,
                                       uint32_t Value) {
    return to_status(ctrlcmd::QXTOB_Bus_WriteRxPdoExtra(ConnectNo, PortNum, address, DataLen, Value));
}

MH_API uint16_t fexs_read_rxpdo_extra(uint16_t ConnectNo, uint16_t PortNum, uint16_t address, uint16_t DataLen,
                                      uint16_t* pData) {
    return to_status(ctrlcmd::QXTOB_Bus_ReadRxPdoExtra(ConnectNo, PortNum, address, DataLen, pData));
}

MH_API uint16_t fexs_read_txpdo_extra(uint16_t ConnectNo, uint16_t PortNum, uint16_t address, uint16_t DataLen,
                                      uint16_t* pData) {
    return to_status(ctrlcmd::QXTOB_Bus_ReadTxPdoExtra(ConnectNo, PortNum, address, DataLen, pData));
}

// --- PDO trace ------------------------------------------------------------------------------------------

MH_API uint16_t fexs_start_pdo_trace(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Num,
                                     uint32_t Option, const uint16_t* Item1, const uint16_t* Item2) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Both item arrays are required whatever Num says: a null one is refused even when Num is 0.
    if (Item1 == nullptr || Item2 == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_StartPdoTrace(ConnectNo, PortNum, NodeNum, Num, Option, Item1, Item2));
}

MH_API uint16_t fexs_get_pdo_trace(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t* Num,
                                   int32_t* Option, uint16_t* Item1, uint16_t* Item2) {
    // The caller states no capacity for Item1 and Item2, so a fixed limit,
    // kBusPdoTraceItemsReadMax, goes with the request. Num is an output pointer here, whereas
    // fexs_start_pdo_trace takes it by value.
    return to_status(ctrlcmd::QXTOB_Bus_GetPdoTrace(ConnectNo, PortNum, NodeNum, Num, Option, Item1, Item2,
                                                    ctrlcmd::kBusPdoTraceItemsReadMax));
}

MH_API uint16_t fexs_set_pdo_trace_trig_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Trig1,
                                             uint16_t Trig2, uint32_t Trig3, uint16_t Trig4) {
    return to_status(ctrlcmd::QXTOB_Bus_SetPdoTraceTrigPara(ConnectNo, PortNum, NodeNum, Trig1, Trig2, Trig3, Trig4));
}

// Trig3 and Trig4 are signed here but unsigned in the setter, so a value with its top bit set
// reads back as negative: the 16 bits 0xFFFF show as -1 through Trig4.
MH_API uint16_t fexs_get_pdo_trace_trig_para(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t* Trig1,
                                             uint16_t* Trig2, int32_t* Trig3, int16_t* Trig4) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // All four outputs are required; a caller that wants just one of them still has to supply the
    // others.
    if (Trig1 == nullptr || Trig2 == nullptr || Trig3 == nullptr || Trig4 == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetPdoTraceTrigPara(ConnectNo, PortNum, NodeNum, Trig1, Trig2, Trig3, Trig4));
}

MH_API uint16_t fexs_stop_pdo_trace(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum) {
    return to_status(ctrlcmd::QXTOB_Bus_StopPdoTrace(ConnectNo, PortNum, NodeNum));
}

MH_API uint16_t fexs_clear_pdo_trace_data(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum) {
    return to_status(ctrlcmd::QXTOB_Bus_ClearPdoTraceData(ConnectNo, PortNum, NodeNum));
}

// Gives the record count and the size of one record, the two figures that fexs_read_pdo_trace_data
// also asks for before it reads. A caller can multiply them to size the buffer for that call.
MH_API uint16_t fexs_get_pdo_trace_num(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, int32_t* Num,
                                       int32_t* RecordSize) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (Num == nullptr || RecordSize == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetPdoTraceNum(ConnectNo, PortNum, NodeNum, Num, RecordSize));
}

MH_API uint16_t fexs_get_pdo_trace_state(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t* state) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (!all_given(state)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Bus_GetPdoTraceState(ConnectNo, PortNum, NodeNum, state));
}

// Asks the controller how many records it holds and how large each is, reads the smaller of that
// count and Num in chunks, and hands over the result in one copy. With Num 100, 30 records held
// and a size of 16, it delivers 30 records and sets Bytes to 480. Reading starts at record 0 on
// every call. Reserved is not used.
MH_API uint16_t fexs_read_pdo_trace_data(uint16_t ConnectNo, uint16_t PortNum, uint16_t NodeNum, uint16_t Reserved,
                                         int32_t Num, int32_t* Bytes, uint8_t* pData) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A negative Num must be stopped here, because the cast to uint32_t below would turn -1 into
    // 4294967295 and the request would then count as unlimited.
    if (Bytes == nullptr || pData == nullptr || Num < 0) return kBadArgument;
    const uint16_t port = PortNum;
    // Filled by the query below; held counts records, while size is the length of one record in
    // bytes.
    int32_t held = 0;
    int32_t size = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Bus_GetPdoTraceNum(ConnectNo, port, NodeNum, &held, &size));
    if (status != kOk) return status;
    // A record larger than a chunk can carry is not a size this read can trust.
    if (size < 0 || static_cast<uint32_t>(size) > ctrlcmd::kBusPdoTraceRecordMax)
        return to_status(ctrlcmd::kBadReplyLength);
    // The check above leaves size between 0 and kBusPdoTraceRecordMax, so the cast keeps its
    // value.
    const uint32_t record = static_cast<uint32_t>(size);
    // Asking for more than is held is not an error; the request is cut to what is there. If either
    // count is 0, no chunk is read, Bytes becomes 0 and the call returns kOk.
    const uint32_t records = std::min(static_cast<uint32_t>(Num), static_cast<uint32_t>(held));
    // Bytes is an int32_t, so the total must fit one. The product is formed in 64 bits because a
    // 32-bit one could wrap and pass the test: 134217728 records of 16 bytes make 2147483648, one
    // more than INT32_MAX, and are refused.
    if (uint64_t{records} * record > uint64_t{INT32_MAX}) return kBadArgument;
    // The chunks are gathered first: a chunk that fails leaves the caller's buffer as it was.
    std::vector<uint8_t> gathered(size_t{records} * record);
    // start counts records, not bytes, and advances at the end of the body by the number just
    // read.
    for (uint32_t start = 0; start < records;) {
        // The last chunk may be shorter: with a chunk limit of 8, 20 records would be read as 8, 8
        // and 4.
        const uint32_t n = std::min(records - start, ctrlcmd::kBusPdoTraceChunkRecords);
        // The command takes the record index and count, while the destination needs a byte offset:
        // with 16-byte records, a chunk starting at record 8 is written from byte 128.
        const uint16_t s = to_status(ctrlcmd::QXTOB_Bus_ReadPdoTraceChunk(
            ConnectNo, port, NodeNum, static_cast<int32_t>(start), static_cast<int32_t>(n), record,
            gathered.data() + size_t{start} * record));
        // Leaving here discards the chunks gathered so far and leaves Bytes unchanged too, so a
        // failed call never reports a partial length.
        if (s != kOk) return s;
        start += n;
    }
    // pData must have room for records * record bytes; the function has no parameter for its
    // capacity. Bytes is set only after this copy, and its product cannot wrap because the total
    // was checked against INT32_MAX above.
    std::copy(gathered.begin(), gathered.end(), pData);
    *Bytes = static_cast<int32_t>(records * record);
    return kOk;
}

// --- bus error state and registers -------------------------------------------------------------------------

MH_API uint16_t fexs_get_current_fieldbus_state_info(uint16_t ConnectNo, uint16_t Channel, uint16_t* Axis,
                                                     uint16_t* ErrorType, uint16_t* SlaveAddr,
                                                     int32_t* ErrorFieldbusCode) {
    // Each refusal sets status instead of returning, so it still reaches the log line. All four
    // outputs are required, and the connection is tested before them. The line is written after
    // the command, so on success it shows the values just read.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (Axis == nullptr || ErrorType == nullptr || SlaveAddr == nullptr || ErrorFieldbusCode == nullptr)
        status = kBadArgument;
    else
        status = to_status(
            ctrlcmd::QXTOB_Bus_GetCurrentStateInfo(ConnectNo, Channel, Axis, ErrorType, SlaveAddr, ErrorFieldbusCode));
    // A refused call is logged too, with the values the caller's variables hold (0 for none).
    TOB_CALL_LOG(status,
                 "fexs_get_current_fieldbus_state_info:ConnectNo:%d,Channel:%d,Axis:%d,ErrorType:%d,SlaveAddr:%d,"
                 "ErrorFieldbusCode:%d",
                 ConnectNo, Channel, logged(Axis), logged(ErrorType), logged(SlaveAddr), logged(ErrorFieldbusCode));
    return status;
}

MH_API uint16_t fexs_get_detail_fieldbus_state_info(uint16_t ConnectNo, uint16_t Channel, uint32_t Start,
                                                    int32_t* Total, uint32_t* Num, uint16_t* Axis, uint16_t* ErrorType,
                                                    uint16_t* SlaveAddr, int32_t* ErrorFieldbusCode) {
    // As with the PDO trace items, the caller gives no array capacity, so the fixed limit
    // kBusStateRecordsMax is passed as the last argument.
    return to_status(ctrlcmd::QXTOB_Bus_GetDetailStateInfo(ConnectNo, Channel, Start, Total, Num, Axis, ErrorType,
                                                           SlaveAddr, ErrorFieldbusCode, ctrlcmd::kBusStateRecordsMax));
}

MH_API uint16_t fexs_ecat_read_slave_register(uint16_t ConnectNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                              uint16_t wLen, uint8_t* pData) {
    const uint16_t status =
        to_status(ctrlcmd::QXTOB_Bus_ReadSlaveRegister(ConnectNo, wSlaveAddress, wRegisterOffset, wLen, pData));
    // The line records which registers were addressed and the status, but not the bytes read.
    TOB_CALL_LOG(status, "fexs_ecat_read_slave_register:CardNo:%d,wSlaveAddress:%d,wRegisterOffset:%d,wLen:%d",
                 ConnectNo, wSlaveAddress, wRegisterOffset, wLen);
    return status;
}

MH_API uint16_t fexs_ecat_write_slave_register(uint16_t ConnectNo, uint16_t wSlaveAddress, uint16_t wRegisterOffset,
                                               uint16_t wLen, const uint8_t* pData) {
    // The command runs before the log line, so the line carries its outcome. The bytes written are
    // not logged; only their address, offset and length are.
    const uint16_t status =
        to_status(ctrlcmd::QXTOB_Bus_WriteSlaveRegister(ConnectNo, wSlaveAddress, wRegisterOffset, wLen, pData));
    TOB_CALL_LOG(status, "fexs_ecat_write_slave_register:CardNo:%d,wSlaveAddress:%d,wRegisterOffset:%d,wLen:%d",
                 ConnectNo, wSlaveAddress, wRegisterOffset, wLen);
    return status;
}

}  // namespace mh::ctrlapi
