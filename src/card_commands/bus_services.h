// Fieldbus service commands the card interface sends without a model back-end in between: the
// current and detailed bus state (1059, 1060) and the error-record history (971, paged over the
// 2 KB exchange). PDO trace, cable redundancy and the slave lists are in fieldbus.h.
// Each takes the card first, then the caller's values in the order of its exported call, and
// returns the exchange status; replies are read only on status 0. A reply short of what a reader
// reads, or of the entries its count names, gives 18 and writes nothing; a count above the
// caller's capacity fills the places there are, hands the count back and gives 100.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdGetDetailStateInfo = 1060;
inline constexpr uint16_t kCmdGetStateRecordInfo = 971;
inline constexpr uint16_t kCmdGetCurrentStateInfo = 1059;

// Records of one 971 request, and the size of one record.
inline constexpr uint32_t kStateRecordsPerRead = 50;
inline constexpr uint32_t kStateRecordBytes = 40;

// 1059: (Channel) -> (Axis, ErrorType, SlaveAddr, ErrorFieldbusCode).
MH_CARD_QUERY(Bus_GetCurrentStateInfo, kCmdGetCurrentStateInfo, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*), in(6, Wire::kU8, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(20, Wire::kI32, 3));
// 1060: (channel, selector) -> value, count, then count records of 12 bytes (i16, i16, i16, two
// spare bytes, i32) into the four arrays, each holding `capacity` entries; `count` gets the card's
// count (above `capacity`: 100, `capacity` records filled). A reply short of them gives 18 and
// writes nothing.
uint16_t Bus_GetDetailStateInfo(card::CardContext* ctx, uint16_t channel, int32_t selector, int32_t* value,
                                uint32_t* count, int16_t* field0, int16_t* field1, int16_t* field2, int32_t* field3,
                                uint32_t capacity);

// 971 over the 2 KB exchange: the error records of a channel, read in pieces of at most 50 (the
// next piece is asked for only while the last came back full). Each array holds `capacity`
// entries (a null array is skipped); at most min(read_num, capacity) records are asked for.
// `total` is written from the first page as soon as it is read; `returned`, the sum of
// min(returned, asked) of each piece, once every page came. The first failing exchange ends the
// call with its status (the records and the total of earlier pages stay); a page without its
// total and count, or short of the records its count names, gives 18.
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

// Commands of the error, log and UDP calls that go through the generic senders.
namespace bus_ids {
inline constexpr uint16_t kCmdGetErrcodeEx = 970;
inline constexpr uint16_t kCmdClearAlarmFieldbus = 1003;
inline constexpr uint16_t kCmdConfigAutoLog = 1048;
inline constexpr uint16_t kCmdStartLog = 1049;
inline constexpr uint16_t kCmdGetLogState = 1053;
inline constexpr uint16_t kCmdSetErrorSwitch = 1070;
inline constexpr uint16_t kCmdUdpConnect = 1092;
inline constexpr uint16_t kCmdUdpClose = 1093;
// The CANopen node lists: u8 port at 6; the byte query's count of bytes (the reply length less 8)
// is the list, at most 256.
inline constexpr uint16_t kCmdLostHeartbeatNodes = 108;
inline constexpr uint16_t kCmdEmergencyNodes = 109;
inline constexpr uint32_t kNodeListBytesMax = 256;
}  // namespace bus_ids

// An emergency code of a node list: four bytes, the first most significant.
inline constexpr uint32_t kEmergencyCodeBytes = 4;
inline uint32_t emergency_code(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// 1094, the UDP pass-through: the port, the word count and the words from byte 6; the reply
// carries the received word count at 12 and the words it names from 14 (a reply short of them
// gives 18 and writes nothing). A count the request cannot hold gives 2 before anything is sent;
// `recv_len` gets the card's count, and a count above 99 fills 99 words and gives 100.
inline constexpr uint16_t kCmdUdpSend = 1094;
inline constexpr uint32_t kUdpRecvWordsMax = 99;
uint16_t Bus_UdpSendData(card::CardContext* ctx, uint16_t port, uint16_t send_len, const uint16_t* send_data,
                         uint16_t* recv_len, uint16_t* recv_data);

}  // namespace mh::cardcmd
