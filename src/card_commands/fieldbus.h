// Fieldbus commands of the card: object-dictionary access of the master and of the nodes, the
// master parameters, the CAN error state, the synchronous moves of bus axes, the bus timing
// figures, the extra PDO words and the PDO entries of a slave, the bus scan (single and paged),
// the slave identity tables and lists, the bus log, the position offsets of bus axes, the bus
// parameter read, the PDO trace and the node input counters. Each takes the card first, then the
// fields in the order of the exported call that uses it, and returns the exchange status; out-
// values are written only once the reply carried all that is read (a reply short of it, or of
// the entries its count names, gives 18).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdBusSetManagerOd = 101;
inline constexpr uint16_t kCmdBusGetManagerOd = 102;
inline constexpr uint16_t kCmdBusSetNodeOd = 103;
inline constexpr uint16_t kCmdBusGetNodeOd = 104;
inline constexpr uint16_t kCmdBusCanErrcode = 106;
inline constexpr uint16_t kCmdSynMove = 113;
inline constexpr uint16_t kCmdBusSetMasterPara = 220;
inline constexpr uint16_t kCmdBusGetMasterPara = 221;
inline constexpr uint16_t kCmdBusSyncPmove = 600;
inline constexpr uint16_t kCmdBusSyncVmove = 601;
inline constexpr uint16_t kCmdBusSyncPmoveExtern = 696;
inline constexpr uint16_t kCmdBusSyncSetProfile = 698;
inline constexpr uint16_t kCmdBusErrcode = 1010;
inline constexpr uint16_t kCmdBusConsumeTime = 1018;
inline constexpr uint16_t kCmdBusSetAxisIoOut = 1024;
inline constexpr uint16_t kCmdPerlineTime = 1030;
inline constexpr uint16_t kCmdBusAxisErrcode = 1031;
inline constexpr uint16_t kCmdBusClearAxisErrcode = 1032;
inline constexpr uint16_t kCmdBusWriteRxPdoExtra = 1034;
inline constexpr uint16_t kCmdBusReadRxPdoExtra = 1035;
inline constexpr uint16_t kCmdBusReadTxPdoExtra = 1036;
inline constexpr uint16_t kCmdBusStartConnect = 1037;
inline constexpr uint16_t kCmdBusVendorInfo = 1039;
inline constexpr uint16_t kCmdBusSlaveTypeInfo = 1040;
inline constexpr uint16_t kCmdBusSlaveNameInfo = 1041;
inline constexpr uint16_t kCmdBusSlaveVersionInfo = 1042;
inline constexpr uint16_t kCmdBusReadParameter = 1045;
inline constexpr uint16_t kCmdBusReadParameterAttributes = 1046;
inline constexpr uint16_t kCmdBusGetLog = 1050;
inline constexpr uint16_t kCmdBusSetOffsetPos = 1056;
inline constexpr uint16_t kCmdBusGetOffsetPos = 1057;
inline constexpr uint16_t kCmdBusStartPdoTrace = 1061;
inline constexpr uint16_t kCmdBusGetPdoTrace = 1062;
inline constexpr uint16_t kCmdBusSetPdoTraceTrig = 1063;
inline constexpr uint16_t kCmdBusGetPdoTraceTrig = 1064;
inline constexpr uint16_t kCmdBusStopPdoTrace = 1065;
inline constexpr uint16_t kCmdBusClearPdoTrace = 1066;
inline constexpr uint16_t kCmdBusReadPdoTraceData = 1067;
inline constexpr uint16_t kCmdBusGetPdoTraceNum = 1068;
inline constexpr uint16_t kCmdBusGetPdoTraceState = 1069;
inline constexpr uint16_t kCmdBusSlaveAlias = 1087;
inline constexpr uint16_t kCmdBusStartConnectEx = 1089;
inline constexpr uint16_t kCmdBusWriteRxPdo = 1098;
inline constexpr uint16_t kCmdBusReadRxPdo = 1099;
inline constexpr uint16_t kCmdBusReadTxPdo = 1100;
inline constexpr uint16_t kCmdBusSameAliasSlaves = 1104;
inline constexpr uint16_t kCmdBusExcludeSlaveList = 1115;
inline constexpr uint16_t kCmdBusHotConnectGroupSlaves = 1122;
inline constexpr uint16_t kCmdBusCableRedundancy = 1200;
inline constexpr uint16_t kCmdBusRedundancySlaveCounts = 1201;
inline constexpr uint16_t kCmdNodeCountMode = 978;
inline constexpr uint16_t kCmdNodeGetCountMode = 980;
inline constexpr uint16_t kCmdNodeCountValue = 981;
inline constexpr uint16_t kCmdNodeGetCountValue = 982;

// ---- limits the layouts set ----
// Axes of the synchronous moves (the layouts hold 64; the exported calls take 1 to 32).
inline constexpr uint32_t kBusSyncAxesMax = 64;
inline constexpr uint32_t kBusSyncProfileAxesMax = 32;
// Words of the short extra-PDO forms (the exports copy through a 1000-byte block).
inline constexpr uint32_t kPdoExtraWordsMax = 500;
// Bit length of a mapped PDO object (a byte on the wire).
inline constexpr uint32_t kPdoBitLengthMax = 255;
// Entries of a slave list: a single reply (1252 bytes less its 14-byte head) and a scan reply
// over the 4092-byte channel.
inline constexpr uint32_t kBusListEntriesMax = 619;
inline constexpr uint32_t kBusScanEntriesMax = 2039;
inline constexpr uint32_t kBusScanPageEntries = 32;
// Pairs of a PDO trace request and reply.
inline constexpr uint32_t kPdoTraceItemsMax = 310;
// Records of one trace piece and the piece buffer they arrive in.
inline constexpr uint32_t kPdoTracePieceRecords = 19;
inline constexpr uint32_t kPdoTracePieceBytes = 1024;
// Bytes of a bus log record.
inline constexpr uint32_t kBusLogRecordBytes = 32;

// ---- object dictionary of the master and of the nodes ----
MH_CARD_SETTER(Bus_SetManagerOd, kCmdBusSetManagerOd, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, int32_t),
               in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), in(10, Wire::kU8, 2), in(11, Wire::kU8, 3),
               in(12, Wire::kI32, 4));
MH_CARD_QUERY(Bus_GetManagerOd, kCmdBusGetManagerOd, 12, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
              (int32_t*), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), in(10, Wire::kU8, 2), in(11, Wire::kU8, 3),
              out(12, Wire::kI32, 0));
// The narrow form (older command set) carries a byte node number, the wide form 16 bits; the
// card tells them apart by the length.
MH_CARD_SETTER(Bus_SetNodeOd, kCmdBusSetNodeOd, 16, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
               in(8, Wire::kU16, 2), in(10, Wire::kU8, 3), in(11, Wire::kU8, 4), in(12, Wire::kI32, 5));
MH_CARD_SETTER(Bus_SetNodeOdWide, kCmdBusSetNodeOd, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU8, 3), in(13, Wire::kU8, 4), in(16, Wire::kI32, 5));
MH_CARD_QUERY(Bus_GetNodeOd, kCmdBusGetNodeOd, 12, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t),
              (int32_t*), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU16, 2), in(10, Wire::kU8, 3),
              in(11, Wire::kU8, 4), out(12, Wire::kI32, 0));
MH_CARD_QUERY(Bus_GetNodeOdWide, kCmdBusGetNodeOd, 14, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t),
              (int32_t*), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU8, 3),
              in(13, Wire::kU8, 4), out(12, Wire::kI32, 0));

// 106 with no parameters: a word, two bytes and two 8-byte fields.
MH_CARD_QUERY(Bus_GetCanErrcodeExtern, kCmdBusCanErrcode, 8, kStandard, (),
              (uint16_t*, uint8_t*, uint8_t*, uint64_t*, uint64_t*), out(12, Wire::kU16, 0), out(14, Wire::kU8, 1),
              out(15, Wire::kU8, 2), out(16, Wire::kU64, 3), out(24, Wire::kU64, 4));

MH_CARD_SETTER(Bus_SetMasterPara, kCmdBusSetMasterPara, 12, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kU16, 2), in(10, Wire::kU8, 3));
MH_CARD_QUERY(Bus_GetMasterPara, kCmdBusGetMasterPara, 8, kStandard, (uint16_t), (uint8_t*, uint16_t*, uint8_t*),
              in(6, Wire::kU8, 0), out(13, Wire::kU8, 0), out(14, Wire::kU16, 1), out(16, Wire::kU8, 2));

// ---- synchronous moves of bus axes ----
// 600: distances x 1000 truncated toward zero into i64; mode bytes are the low bytes of the
// caller's words. More than 64 axes, a missing list or a distance whose thousandths do not fit
// an i64 (NaN included) gives 2 and nothing is sent.
uint16_t Motion_BusSyncPmove(card::CardContext* ctx, uint16_t n, const uint16_t* axes, const double* distances,
                             const uint16_t* modes);
// 696: as 600, and the second list narrowed to f32 at 712.
uint16_t Motion_BusSyncPmoveExtern(card::CardContext* ctx, uint16_t n, const uint16_t* axes, const double* distances,
                                   const double* extra, const uint16_t* modes);
// 601: axes and direction bytes.
uint16_t Motion_BusSyncVmove(card::CardContext* ctx, uint16_t n, const uint16_t* axes, const uint16_t* dirs);
// 698: the five profile lists as f32, at most 32 axes (2 above).
uint16_t Bus_SyncSetProfileUnit(card::CardContext* ctx, uint16_t n, const uint16_t* axes, const double* min_vel,
                                const double* max_vel, const double* t_acc, const double* t_dec,
                                const double* stop_vel);

// ---- bus timing and axis IO words ----
MH_CARD_QUERY(Bus_GetConsumeTime, kCmdBusConsumeTime, 6, kStandard, (), (int32_t*, int32_t*, uint64_t*),
              out(12, Wire::kI32, 0), out(16, Wire::kI32, 1), out(20, Wire::kU64, 2));
MH_CARD_QUERY(System_GetPerlineTime, kCmdPerlineTime, 8, kStandard, (uint16_t), (int32_t*, int32_t*, uint64_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kI32, 0), out(16, Wire::kI32, 1), out(20, Wire::kU64, 2));
MH_CARD_SETTER(Bus_SetAxisIoOut, kCmdBusSetAxisIoOut, 16, kStandard, (int32_t, int32_t), in(8, Wire::kI32, 0),
               in(12, Wire::kI32, 1));

// ---- extra PDO words ----
// One value of at most 32 bits: `data_len` 1 or 2 words (else 2), length 16 for one word, 20
// for two, the words from 14. The value must fit its words as a signed or an unsigned number
// (-32768 to 65535 for one word, -2^31 to 2^32 - 1 for two), else 2 and nothing is sent; the
// callers hand over an i32 or a u32 at its own sign.
uint16_t Bus_WriteRxPdoExtra(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, int64_t value);
// A word array of at most 500 words (else 2); length 16 below two words, else 14 + 2 n padded
// to a multiple of 4.
uint16_t Bus_WriteRxPdoExtraShort(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len,
                                  const uint16_t* words);
// `data_len` words (at most 500, else 2) from reply byte 12 into `words`; a reply short of them
// gives 18 and writes nothing. A failed exchange (the transport's error or the reply's status)
// returns its status with `data_len` zeros written, as from a block cleared before the request.
// `copied` (optional) gets the number written.
uint16_t Bus_ReadRxPdoExtra(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, uint16_t* words,
                            uint32_t* copied);
uint16_t Bus_ReadTxPdoExtra(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, uint16_t* words,
                            uint32_t* copied);
// The same reads handed up as one value of `data_len` words (at most 2, else 2): one word
// sign-extended, two words low first (0 after a failed exchange); nothing is written for 0 words.
uint16_t Bus_ReadRxPdoExtraI32(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len,
                               int32_t* value);
uint16_t Bus_ReadTxPdoExtraI32(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len,
                               int32_t* value);
// ... or as the words' bytes, two per word, low byte first.
uint16_t Bus_ReadRxPdoExtraBytes(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len,
                                 uint8_t* bytes);
uint16_t Bus_ReadTxPdoExtraBytes(card::CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len,
                                 uint8_t* bytes);

// ---- mapped PDO objects of a slave ----
// (bitlength + 7) / 8 data bytes; a bit length above 255 gives 2 and nothing is sent.
inline constexpr uint32_t pdo_data_bytes(uint32_t bit_length) { return (bit_length + 7) / 8; }
// 14 + data bytes padded to a multiple of 4, never below 16.
inline constexpr uint32_t pdo_write_length(uint32_t bit_length) {
    const uint32_t padded = (14 + pdo_data_bytes(bit_length) + 3) / 4 * 4;
    return padded < 16 ? 16 : padded;
}
uint16_t Bus_WriteRxPdo(card::CardContext* ctx, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                        uint16_t bit_length, const uint8_t* data);
// The data bytes from reply byte 12; a reply short of them gives 18 and writes nothing.
uint16_t Bus_ReadRxPdo(card::CardContext* ctx, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                       uint16_t bit_length, uint8_t* data);
uint16_t Bus_ReadTxPdo(card::CardContext* ctx, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                       uint16_t bit_length, uint8_t* data);

// ---- bus scan and slave identity ----
// 1037 over the 4092-byte channel: the slave count at 12 and the entries it names from 14 into
// `list`, the count into `count`. A reply without the count, or short of the entries it names,
// gives 18 and writes nothing; a count above 2039 fills 2039 places, hands the count back and
// gives 100.
uint16_t Bus_StartConnect(card::CardContext* ctx, uint16_t port, uint16_t* list, uint16_t* count);
// The paged scan (1037 or 1089, page at 8): page 0 gives the total, pages 1 and up their own
// count at 12 and the entries it names from 16. The caller holds the card mutex. A total above
// 2039 gives 100 before any page is read; entries are never copied past the total. A failing
// page ends the scan with its status (entries of earlier pages kept, `count` unwritten), as does
// a page short of the entries its count names, or pages that end before the total is delivered
// (18).
uint16_t Bus_StartConnectPaged(card::CardContext* ctx, uint16_t port, uint16_t* list, uint16_t* count);
uint16_t Bus_StartConnectExPaged(card::CardContext* ctx, uint16_t port, uint16_t* list, uint16_t* count);
// 1039 to 1042: u16 count at 12 and the bytes from 14 to the reply's end (at most 1238 bytes,
// what a 1252-byte reply carries) into `data`; a reply without the count gives 18 and writes
// nothing.
uint16_t Bus_GetVendorInfo(card::CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count);
uint16_t Bus_GetSlaveTypeInfo(card::CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count);
uint16_t Bus_GetSlaveNameInfo(card::CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count);
uint16_t Bus_GetSlaveVersionInfo(card::CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count);
// Slave lists with their count at 12 and the entries from 14: the count and the entries it names
// are written; a reply without the count, or short of the entries it names, gives 18 and writes
// nothing (a count above 619, which no reply can carry, would fill 619 places and give 100).
uint16_t Bus_GetSameAliasAddressSlaves(card::CardContext* ctx, uint16_t* count, uint16_t* list);
uint16_t Bus_GetExcludeSlaveList(card::CardContext* ctx, uint16_t* count, uint16_t* list);
uint16_t Bus_GetHotConnectGroupSlaves(card::CardContext* ctx, int32_t group, uint16_t* count, uint16_t* list);
MH_CARD_QUERY(Bus_GetSlaveAlias, kCmdBusSlaveAlias, 12, kStandard, (uint16_t, uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), out(12, Wire::kU16, 0));
MH_CARD_QUERY(Bus_GetCableRedundancyEnable, kCmdBusCableRedundancy, 6, kStandard, (), (uint16_t*, uint16_t*),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));
MH_CARD_QUERY(Bus_GetRedundancySlaveCounts, kCmdBusRedundancySlaveCounts, 6, kStandard, (),
              (int32_t*, int32_t*, int32_t*, int32_t*), out(16, Wire::kI32, 0), out(20, Wire::kI32, 1),
              out(24, Wire::kI32, 2), out(28, Wire::kI32, 3));

// ---- bus parameters, log and offsets ----
// The command id is the caller's: 1045 reads a parameter, 1046 its attributes.
MH_CARD_LAYOUT(Bus_ReadParameterRow, kCmdBusReadParameter, 12, kStandard, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), out(12, Wire::kI32, 0));
uint16_t Bus_ReadParameter(card::CardContext* ctx, uint16_t command, uint16_t s1, uint16_t s2, uint16_t s3,
                           int32_t* value);
uint16_t Bus_ReadParameterValue(card::CardContext* ctx, uint16_t s1, uint16_t s2, uint16_t s3, int32_t* value);
uint16_t Bus_ReadParameterAttributes(card::CardContext* ctx, uint16_t s1, uint16_t s2, uint16_t s3, int32_t* value);
// 1050: 32 bytes of the reply to `record`. A null record gives 2 after the exchange.
uint16_t Bus_GetLog(card::CardContext* ctx, uint16_t first, uint16_t second, uint8_t* record);
// 1056: the offset in thousandths of a unit (the caller rounds), the axis byte at 16.
MH_CARD_SETTER(Bus_SetOffsetPos, kCmdBusSetOffsetPos, 20, kStandard, (uint16_t, int64_t), in(16, Wire::kU8, 0),
               in(8, Wire::kI64, 1));
MH_CARD_QUERY(Bus_GetOffsetPos, kCmdBusGetOffsetPos, 8, kStandard, (uint16_t), (int64_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kI64, 0));

// ---- PDO trace of a slave ----
// 1061: `count` pairs (at most 310, else 2); length (count + 4) x 4.
uint16_t Bus_StartPdoTrace(card::CardContext* ctx, uint16_t port, uint16_t slave, uint16_t count, int32_t setting,
                           const uint16_t* item_a, const uint16_t* item_b);
// 1062: the setting, the count and the pairs it names to the outputs; a reply short of them
// gives 18 and writes nothing (a count above 310 fills 310 pairs, hands the count back and gives
// 100).
uint16_t Bus_GetPdoTrace(card::CardContext* ctx, uint16_t port, uint16_t slave, uint16_t* count, int32_t* setting,
                         uint16_t* item_a, uint16_t* item_b);
MH_CARD_SETTER(Bus_SetPdoTraceTrigPara, kCmdBusSetPdoTraceTrig, 24, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, int32_t, uint16_t), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(16, Wire::kI32, 4), in(20, Wire::kU8, 5));
MH_CARD_QUERY(Bus_GetPdoTraceTrigPara, kCmdBusGetPdoTraceTrig, 10, kStandard, (uint16_t, uint16_t),
              (uint16_t*, uint16_t*, int32_t*, uint8_t*), in(6, Wire::kU8, 0), in(8, Wire::kU16, 1),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kI32, 2), out(20, Wire::kU8, 3));
MH_CARD_SETTER(Bus_StopPdoTrace, kCmdBusStopPdoTrace, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(8, Wire::kU16, 1));
MH_CARD_SETTER(Bus_ClearPdoTraceData, kCmdBusClearPdoTrace, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU8, 0),
               in(8, Wire::kU16, 1));
MH_CARD_QUERY(Bus_GetPdoTraceNum, kCmdBusGetPdoTraceNum, 10, kStandard, (uint16_t, uint16_t), (int32_t*, uint32_t*),
              in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), out(16, Wire::kI32, 0), out(20, Wire::kU32, 1));
MH_CARD_QUERY(Bus_GetPdoTraceState, kCmdBusGetPdoTraceState, 10, kStandard, (uint16_t, uint16_t), (uint16_t*),
              in(6, Wire::kU8, 0), in(8, Wire::kU16, 1), out(12, Wire::kU16, 0));
// 1067: records first .. first + n - 1; the card's byte count at 12, the data from 16: min(count,
// capacity) bytes to `out`, `copied` gets that number. A reply short of its count (or without
// it) gives 18 and writes nothing.
uint16_t Bus_ReadPdoTraceData(card::CardContext* ctx, uint16_t port, uint16_t slave, int32_t first, int32_t n,
                              uint8_t* out, uint32_t capacity, uint32_t* copied);

// ---- input counters of a node ----
MH_CARD_SETTER(Bus_SetNodeIoCountMode, kCmdNodeCountMode, 18, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4));
MH_CARD_QUERY(Bus_GetNodeIoCountMode, kCmdNodeGetCountMode, 14, kStandard, (uint16_t, uint16_t, uint16_t),
              (uint16_t*, uint16_t*), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));
MH_CARD_SETTER(Bus_SetNodeIoCountValue, kCmdNodeCountValue, 16, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_QUERY(Bus_GetNodeIoCountValue, kCmdNodeGetCountValue, 14, kStandard, (uint16_t, uint16_t, uint16_t),
              (uint16_t*), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), out(12, Wire::kU16, 0));

// ---- one-word queries and setters of the bus commands, by the caller's id ----
// u16 at 6 -> u16 at 12.
MH_CARD_LAYOUT(Bus_QueryWordRow, kCmdGivenAtRun, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU16, 0));
// u16 at 6 -> u32 at 12.
MH_CARD_LAYOUT(Bus_QueryDwordRow, kCmdGivenAtRun, 8, kStandard, in(6, Wire::kU16, 0), out(12, Wire::kU32, 0));
uint16_t card_query_id_u16_u16(card::CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* out);
uint16_t card_query_id_u16_u32(card::CardContext* ctx, uint16_t id, uint16_t arg, uint32_t* out);

}  // namespace mh::cardcmd
