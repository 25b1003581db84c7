// Fieldbus service commands the card interface sends without a model back-end in between: the
// current and detailed bus state (1059, 1060), the error-record history (971, paged over the
// 2 KB exchange), PDO trace (1061-1069), cable redundancy (1200, 1201) and the slave lists of
// excluded and hot-connect slaves (1115, 1122).
// Each takes the card first, then the caller's values in the order of its exported call, and
// returns the exchange status; replies are read only on status 0. Readers of a count from the
// reply take the caller's capacity and copy min(count, what the reply carries, capacity).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdGetDetailStateInfo = 1060;
inline constexpr uint16_t kCmdStartPdoTrace = 1061;
inline constexpr uint16_t kCmdGetPdoTrace = 1062;
inline constexpr uint16_t kCmdReadPdoTraceData = 1067;
inline constexpr uint16_t kCmdGetExcludeSlaveList = 1115;
inline constexpr uint16_t kCmdGetHotConnectGroupSlaves = 1122;
inline constexpr uint16_t kCmdGetStateRecordInfo = 971;

// Records of one 971 request, and the size of one record.
inline constexpr uint32_t kStateRecordsPerRead = 50;
inline constexpr uint32_t kStateRecordBytes = 40;
// Trace objects of one 1061 request.
inline constexpr uint32_t kPdoTraceObjectsMax =
    (card::exchange_limits(card::ExchangeVariant::kStandard).request_bytes - 16) / 4;

// 1059: (Channel) -> (Axis, ErrorType, SlaveAddr, ErrorFieldbusCode).
MH_CARD_QUERY(Bus_GetCurrentStateInfo, 1059, 8, kStandard, (uint8_t), (uint16_t*, uint16_t*, uint16_t*, int32_t*),
    in(6, Wire::kU8, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kU16, 2),
    out(20, Wire::kI32, 3));
// 1060: (channel, selector) -> value, count, then count records of 12 bytes (i16, i16, i16, two
// spare bytes, i32) into the four arrays, each holding `capacity` entries; `count` gets the
// records copied.
uint16_t Bus_GetDetailStateInfo(card::CardContext* ctx, uint8_t channel, int32_t selector, int32_t* value,
                                uint32_t* count, int16_t* field0, int16_t* field1, int16_t* field2, int32_t* field3,
                                uint32_t capacity);

// ---- PDO trace: (port, slave, ...) ----
// 1061, 16 + 4n: (port, slave, n, setting, index list, sub-index list); n past the request's
// slots (or a null list with n above 0) gives 2 before building.
uint16_t Bus_StartPdoTrace(card::CardContext* ctx, uint8_t port, uint16_t slave, uint16_t n, int32_t setting,
                           const uint16_t* item_a, const uint16_t* item_b);
// 1062: (port, slave) -> n, setting, n pairs into the two lists of `capacity` entries.
uint16_t Bus_GetPdoTrace(card::CardContext* ctx, uint8_t port, uint16_t slave, uint16_t* n, int32_t* setting,
                         uint16_t* item_a, uint16_t* item_b, uint32_t capacity);
MH_CARD_SETTER(Bus_SetPdoTraceTrigPara, 1063, 24, kStandard, (uint8_t, uint16_t, uint16_t, uint16_t, int32_t, uint8_t),
    in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kI32, 4),
    in(20, Wire::kU8, 5));
MH_CARD_QUERY(Bus_GetPdoTraceTrigPara, 1064, 10, kStandard, (uint8_t, uint16_t),
    (uint16_t*, uint16_t*, int32_t*, uint8_t*), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), out(12, Wire::kU16, 0),
    out(14, Wire::kU16, 1), out(16, Wire::kI32, 2), out(20, Wire::kU8, 3));
MH_CARD_SETTER(Bus_StopPdoTrace, 1065, 10, kStandard, (uint8_t, uint16_t), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1));
MH_CARD_SETTER(Bus_ClearPdoTraceData, 1066, 10, kStandard, (uint8_t, uint16_t), in(6, Wire::kU8, 0),
    in(8, Wire::kU16, 1));
// 1067: (port, slave, first, n) -> the byte count and that many bytes into `data` of `capacity`
// bytes; a count beyond the capacity gives 100 and copies nothing; `bytes` gets the count.
uint16_t Bus_ReadPdoTraceData(card::CardContext* ctx, uint8_t port, uint16_t slave, int32_t first, int32_t n,
                              uint32_t* bytes, uint8_t* data, uint32_t capacity);
MH_CARD_QUERY(Bus_GetPdoTraceNum, 1068, 10, kStandard, (uint8_t, uint16_t), (int32_t*, uint32_t*),
    in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), out(16, Wire::kI32, 0), out(20, Wire::kU32, 1));
MH_CARD_QUERY(Bus_GetPdoTraceState, 1069, 10, kStandard, (uint8_t, uint16_t), (uint16_t*), in(6, Wire::kU8, 0),
    in(8, Wire::kU16, 1), out(12, Wire::kU16, 0));

// ---- redundancy ----
MH_CARD_QUERY(Bus_GetCableRedundancyEnable, 1200, 6, kStandard, (), (uint16_t*, uint16_t*), out(12, Wire::kU16, 0),
    out(14, Wire::kU16, 1));
MH_CARD_QUERY(Bus_GetRedundancySlaveCounts, 1201, 6, kStandard, (), (int32_t*, int32_t*, int32_t*, int32_t*),
    out(16, Wire::kI32, 0), out(20, Wire::kI32, 1), out(24, Wire::kI32, 2), out(28, Wire::kI32, 3));

// ---- slave lists: a count at 12, the u16 list from 14, `list` holding `capacity` entries ----
uint16_t Bus_GetExcludeSlaveList(card::CardContext* ctx, uint16_t* slave_num, uint16_t* slave_list,
                                 uint32_t capacity);
uint16_t Bus_GetHotConnectGroupSlaves(card::CardContext* ctx, int32_t group_index, uint16_t* slave_num,
                                      uint16_t* slave_list, uint32_t capacity);

// 971 over the 2 KB exchange: the error records of a channel, read in pieces of at most 50 (the
// next piece is asked for only while the last came back full). Each array holds `capacity`
// entries (a null array is skipped); at most min(read_num, capacity) records are asked for.
// `total` comes from the first reply, `returned` is the sum of min(returned, asked) of each
// piece. The first failing exchange ends the call with its status.
struct StateRecords {
    uint64_t* time_stamp;
    int32_t* err_index;
    uint16_t* slave_addr;
    int32_t* err_type;
    int32_t* err_code;
    int32_t* info[4];
    uint32_t capacity;
};
uint16_t Bus_GetStateRecordInfo(card::CardContext* ctx, int32_t channel, int32_t read_num, int32_t read_index,
                                int32_t* total, uint16_t* returned, const StateRecords& records);

}  // namespace mh::cardcmd
