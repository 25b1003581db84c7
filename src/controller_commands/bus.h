// Fieldbus master encoders: object dictionaries of the master and its nodes, node IO and analog
// channels, error codes, the synchronous move, bus scans and slave information, drive
// parameters and logs, the PDO trace, the bus error state, position offsets and EtherCAT slave
// registers. All follow the template of `transact`; outputs are written only on success, and no
// count the controller sends is used beyond what its reply carries (18) or the caller's
// capacity (100).
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
// Object dictionaries and drive control.
inline constexpr uint16_t kBusSetManagerOd = 101;
inline constexpr uint16_t kBusGetManagerOd = 102;
inline constexpr uint16_t kBusSetNodeOd = 103;
inline constexpr uint16_t kBusGetNodeOd = 104;
inline constexpr uint16_t kBusEnableAxisBlock = 105;
inline constexpr uint16_t kBusGetErrcodeOld = 106;
inline constexpr uint16_t kBusLostHeartbeat = 108;
inline constexpr uint16_t kBusEmergencyNodes = 109;
inline constexpr uint16_t kBusNmt = 110;
inline constexpr uint16_t kBusSynMove = 113;
inline constexpr uint16_t kBusSlaveNodes = 219;
inline constexpr uint16_t kBusSetMasterPara = 220;
inline constexpr uint16_t kBusGetMasterPara = 221;
inline constexpr uint16_t kBusWriteExternOut = 222;
inline constexpr uint16_t kBusReadExternOut = 223;
inline constexpr uint16_t kBusReadExternIn = 224;
inline constexpr uint16_t kBusSetDaOutput = 225;
inline constexpr uint16_t kBusGetDaOutput = 226;
inline constexpr uint16_t kBusGetAdInput = 227;
inline constexpr uint16_t kBusAnalogCounts = 228;
// Bus control and diagnostics.
inline constexpr uint16_t kBusClearAlarm = 1003;
inline constexpr uint16_t kBusAxisRunMode = 1004;
inline constexpr uint16_t kBusSetCycleTime = 1005;
inline constexpr uint16_t kBusGetCycleTime = 1006;
inline constexpr uint16_t kBusAxisStateMachine = 1007;
inline constexpr uint16_t kBusStop = 1008;
inline constexpr uint16_t kBusAxisType = 1009;
inline constexpr uint16_t kBusGetErrcode = 1010;
inline constexpr uint16_t kBusClearErrcode = 1011;
inline constexpr uint16_t kBusGetControlWord = 1012;
inline constexpr uint16_t kBusGetStatusWord = 1013;
inline constexpr uint16_t kBusGetControlMode = 1014;
inline constexpr uint16_t kBusAxisEnable = 1015;
inline constexpr uint16_t kBusClearConsumeTime = 1016;
inline constexpr uint16_t kBusAxisDisable = 1017;
inline constexpr uint16_t kBusGetConsumeTime = 1018;
inline constexpr uint16_t kBusGetWorkMode = 1019;
inline constexpr uint16_t kBusSetWorkMode = 1020;
inline constexpr uint16_t kBusTotalSlaves = 1021;
inline constexpr uint16_t kBusAxisNodeAddress = 1022;
inline constexpr uint16_t kBusGetAxisIoOut = 1023;
inline constexpr uint16_t kBusSetAxisIoOut = 1024;
inline constexpr uint16_t kBusGetAxisIoIn = 1025;
inline constexpr uint16_t kBusGetPerLineTime = 1030;
inline constexpr uint16_t kBusGetAxisErrcode = 1031;
inline constexpr uint16_t kBusClearAxisErrcode = 1032;
inline constexpr uint16_t kBusWriteRxPdoExtra = 1034;
inline constexpr uint16_t kBusReadRxPdoExtra = 1035;
inline constexpr uint16_t kBusReadTxPdoExtra = 1036;
inline constexpr uint16_t kBusStartConnect = 1037;
inline constexpr uint16_t kBusVendorInfo = 1039;
inline constexpr uint16_t kBusSlaveTypeInfo = 1040;
inline constexpr uint16_t kBusSlaveNameInfo = 1041;
inline constexpr uint16_t kBusSlaveVersionInfo = 1042;
inline constexpr uint16_t kBusWriteParameter = 1044;
inline constexpr uint16_t kBusReadParameter = 1045;
inline constexpr uint16_t kBusReadParameterAttributes = 1046;
inline constexpr uint16_t kBusWriteSlaveEeprom = 1047;
inline constexpr uint16_t kBusConfigAutoLog = 1048;
inline constexpr uint16_t kBusStartLog = 1049;
inline constexpr uint16_t kBusGetLog = 1050;
inline constexpr uint16_t kBusSetCmdCycleTime = 1051;
inline constexpr uint16_t kBusGetCmdCycleTime = 1052;
inline constexpr uint16_t kBusGetLogState = 1053;
inline constexpr uint16_t kBusDriverReset = 1055;
inline constexpr uint16_t kBusSetOffsetPos = 1056;
inline constexpr uint16_t kBusGetOffsetPos = 1057;
inline constexpr uint16_t kBusCurrentStateInfo = 1059;
inline constexpr uint16_t kBusDetailStateInfo = 1060;
inline constexpr uint16_t kBusStartPdoTrace = 1061;
inline constexpr uint16_t kBusGetPdoTrace = 1062;
inline constexpr uint16_t kBusSetPdoTraceTrig = 1063;
inline constexpr uint16_t kBusGetPdoTraceTrig = 1064;
inline constexpr uint16_t kBusStopPdoTrace = 1065;
inline constexpr uint16_t kBusClearPdoTrace = 1066;
inline constexpr uint16_t kBusReadPdoTraceData = 1067;
inline constexpr uint16_t kBusGetPdoTraceNum = 1068;
inline constexpr uint16_t kBusGetPdoTraceState = 1069;
inline constexpr uint16_t kBusSetErrorSwitch = 1070;
inline constexpr uint16_t kBusGetErrorSwitch = 1071;
inline constexpr uint16_t kBusSetNodeOdBytes = 1075;
inline constexpr uint16_t kBusGetNodeOdBytes = 1076;
inline constexpr uint16_t kBusPdoBitOffset = 1080;
inline constexpr uint16_t kBusSyncPosChangeMode = 1083;
inline constexpr uint16_t kBusElStopMode = 1084;
inline constexpr uint16_t kBusStartConnectEx = 1089;
inline constexpr uint16_t kBusSetSlaveState = 1090;
inline constexpr uint16_t kBusGetSlaveState = 1091;
inline constexpr uint16_t kBusReadSlaveRegister = 1096;
inline constexpr uint16_t kBusWriteSlaveRegister = 1097;
}  // namespace cmd

// Limits of the counted shapes, from the 2044-byte payload.
inline constexpr uint32_t kBusErrcodesMax = 508;           // codes of one axis (1031)
inline constexpr uint32_t kBusInfoBytesMax = 2036;         // scan records and vendor information
inline constexpr uint32_t kBusSlaveTextBytesMax = 998;     // slave type, name and version texts
inline constexpr uint32_t kBusScanRecordBytes = 24;        // one slave of a scan
inline constexpr uint32_t kBusScanExRecordsMax = 1024;     // records of an extended scan
inline constexpr uint32_t kBusScanExPacketRecords = 32;    // records per extended-scan packet
inline constexpr uint32_t kBusPdoExtraWordsMax = 1019;     // words of one PDO-extra read
inline constexpr uint32_t kBusPdoTraceItemsMax = 507;      // items a trace start can carry
inline constexpr uint32_t kBusPdoTraceItemsReadMax = 508;  // items a trace read can hold
inline constexpr uint32_t kBusPdoTraceChunkRecords = 19;   // records per trace-data chunk
inline constexpr uint32_t kBusPdoTraceRecordMax = 107;     // bytes of one trace record
inline constexpr uint32_t kBusStateRecordsMax = 203;       // error records of one reply
inline constexpr uint32_t kBusNodeOdBytesMax = 200;        // object bytes of 1075/1076
inline constexpr uint32_t kBusRegisterWriteMax = 500;      // bytes of a register write
inline constexpr uint32_t kBusRegisterReadMax = 2038;      // bytes of a register read
inline constexpr uint32_t kBusAxisWordsMax = 128;          // u16 words of an all-axes reply

// --- object dictionaries ----------------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t port, uint16_t index, uint16_t sub_index, uint16_t bits, uint32_t value)>
    QXTOB_Bus_SetManagerOd;
extern const RowCommand<int32_t(uint16_t port, uint16_t index, uint16_t sub_index, uint16_t bits, uint32_t* value)>
    QXTOB_Bus_GetManagerOd;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t index, uint16_t sub_index, uint16_t bits,
                                uint32_t value)>
    QXTOB_Bus_SetNodeOd;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t index, uint16_t sub_index, uint16_t bits,
                                uint32_t* value)>
    QXTOB_Bus_GetNodeOd;
// The same read with the object's word handed up as f32; `value` (optional) is written on
// success only.
int32_t QXTOB_Bus_GetNodeOdF32(uint16_t connect_no, uint16_t port, uint16_t node, uint16_t index, uint16_t sub_index,
                               uint16_t bits, float* value);
// Command 1075: the 15-byte header (u8 port, u32 node, u16 index, u8 sub-index, three zero
// bytes, u32 byte count) and the bytes; more than 200 bytes gives 2.
int32_t QXTOB_Bus_SetNodeOdBytes(uint16_t connect_no, uint16_t port, uint32_t node, uint16_t index, uint16_t sub_index,
                                 const uint8_t* data, uint32_t bytes);
// Command 1076 with the header alone. Reply data above 200 bytes gives 100, fewer than `bytes`
// bytes 18; otherwise the first `bytes` bytes go to `data`.
int32_t QXTOB_Bus_GetNodeOdBytes(uint16_t connect_no, uint16_t port, uint32_t node, uint16_t index, uint16_t sub_index,
                                 uint8_t* data, uint32_t bytes);

// --- master, node IO and analog channels --------------------------------------------------------
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t nmt_command)> QXTOB_Bus_SendNmt;
extern const RowCommand<int32_t(uint16_t port, uint16_t setting1, uint32_t setting2, uint16_t setting3)>
    QXTOB_Bus_SetMasterPara;
// Reply data byte 0 is skipped; bytes 1, 2-3 and 4.
extern const RowCommand<int32_t(uint16_t port, uint16_t* setting1, uint32_t* setting2, uint16_t* setting3)>
    QXTOB_Bus_GetMasterPara;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t bit, uint32_t value)> QXTOB_Bus_WriteExternOut;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t bit, uint32_t* value)> QXTOB_Bus_ReadExternOut;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t bit, uint32_t* value)> QXTOB_Bus_ReadExternIn;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t channel, uint32_t value)> QXTOB_Bus_SetDaOutput;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t channel, uint16_t* value)> QXTOB_Bus_GetDaOutput;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t channel, uint16_t* value)> QXTOB_Bus_GetAdInput;
extern const RowCommand<int32_t(uint32_t axis, uint32_t value)> QXTOB_Bus_SetAxisIoOut;
// Bit 7 of the port byte of commands 222-224 selects a whole port.
inline constexpr uint8_t kBusWholePort = 0x80;
// Commands 1023 and 1025 {u16 axis}: a bus axis's output and input word (u32).
extern const RowCommand<int32_t(uint16_t axis, uint32_t* value)> QXTOB_Bus_GetAxisIoOut;
extern const RowCommand<int32_t(uint16_t axis, uint32_t* value)> QXTOB_Bus_GetAxisIoIn;
// Command 228 {u8 node}: the analog input and output counts of a node (0: the controller, 255:
// the bus), one byte each (more than two bytes: 100; a count the reply lacks is 0). Stored on
// success only.
int32_t QXTOB_Bus_GetAnalogCounts(uint16_t connect_no, uint16_t node, uint16_t* adc, uint16_t* dac);

// --- node lists --------------------------------------------------------------------------------------
// Entries of the node lists: the slave nodes of one selector, the nodes of a port.
inline constexpr uint32_t kBusSlaveNodesMax = 16;
inline constexpr uint32_t kBusNodeListMax = 256;
// Each data byte is one node number. Command 219 {u8 port, u8 selector} (`nodes` holds
// kBusSlaveNodesMax entries); 108 {u8 port} the nodes whose heartbeat was lost (`nodes` holds
// kBusNodeListMax). `count` (optional) gets the controller's count; a longer list fills `nodes`
// and gives 100. Nothing is written after a failed command.
int32_t QXTOB_Bus_GetSlaveNodes(uint16_t connect_no, uint16_t port, uint16_t selector, int16_t* nodes, uint16_t* count);
int32_t QXTOB_Bus_GetLostHeartbeatNodes(uint16_t connect_no, uint16_t port, int16_t* nodes, uint16_t* count);
// Command 109 {u8 port}: the emergency messages of the port's nodes, each four bytes most
// significant first. `messages` holds kBusNodeListMax / 4 entries and `count` (optional) gets the
// controller's count of messages; more messages fill `messages` and give 100. A length not a
// multiple of four gives 100 with nothing written, as does a failed command.
int32_t QXTOB_Bus_GetEmergencyMessages(uint16_t connect_no, uint16_t port, uint32_t* messages, uint16_t* count);
// Command 105: the 8-byte axis enable block.
int32_t QXTOB_Bus_EnableAxisBlock(uint16_t connect_no, const uint8_t block[8]);
// Commands 1012, 1013, 1014 {u16 axis}: a drive's control word, status word and control mode.
extern const RowCommand<int32_t(uint16_t axis, uint16_t* word)> QXTOB_Bus_GetControlWord;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* word)> QXTOB_Bus_GetStatusWord;
extern const RowCommand<int32_t(uint16_t axis, uint16_t* mode)> QXTOB_Bus_GetControlMode;

// Command 113: u8 n, then per axis {u8 axis, u8 mode, f32 target}. A repeated axis gives 2.
// axes, targets and modes hold n entries.
int32_t QXTOB_Bus_SynMove(uint16_t connect_no, uint16_t n, const uint16_t* axes, const double* targets,
                          const uint16_t* modes);

// --- bus state, work mode and cycle times ----------------------------------------------------------
extern const RowCommand<int32_t(uint16_t port)> QXTOB_Bus_ClearAlarm;
// Command 1008 stops the bus and answers its state.
extern const RowCommand<int32_t(int16_t* state)> QXTOB_Bus_Stop;
extern const RowCommand<int32_t(int16_t* mode)> QXTOB_Bus_GetWorkMode;
extern const RowCommand<int32_t(uint16_t mode)> QXTOB_Bus_SetWorkMode;
extern const RowCommand<int32_t(int32_t cycle_time)> QXTOB_Bus_SetCycleTime;
extern const RowCommand<int32_t(int32_t* cycle_time)> QXTOB_Bus_GetCycleTime;
extern const RowCommand<int32_t(int32_t ratio)> QXTOB_Bus_SetCmdCycleTime;
extern const RowCommand<int32_t(int32_t* ratio)> QXTOB_Bus_GetCmdCycleTime;
extern const RowCommand<int32_t()> QXTOB_Bus_ClearConsumeTime;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Bus_DriverReset;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Bus_AxisEnable;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Bus_AxisDisable;
extern const RowCommand<int32_t(uint16_t port, int32_t* errcode)> QXTOB_Bus_GetErrcode;
extern const RowCommand<int32_t(uint16_t port)> QXTOB_Bus_ClearErrcode;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Bus_ClearAxisErrcode;
extern const RowCommand<int32_t(uint16_t port, uint16_t* count)> QXTOB_Bus_GetTotalSlaves;
extern const RowCommand<int32_t(uint16_t slave, uint16_t* state)> QXTOB_Bus_GetSlaveState;

// --- timing, error codes, axis information ----------------------------------------------------
extern const RowCommand<int32_t(int32_t* average, int32_t* maximum, uint64_t* cycles)> QXTOB_Bus_GetConsumeTime;
extern const RowCommand<int32_t(uint16_t port, int32_t* first, int32_t* second, uint64_t* count)>
    QXTOB_Bus_GetPerLineTime;
// Command `command` (1031): u32 count n, then n u32 codes. n above `capacity` gives 100 whatever
// the reply carries, codes of a count within it past the reply 18; nothing is stored then.
int32_t QXTOB_Bus_GetAxisErrcode(uint16_t connect_no, uint16_t command, int32_t axis, uint32_t* codes,
                                 uint32_t capacity, uint32_t* count /* optional */);
// The error codes of an axis by command 1031, at most kBusErrcodesMax into `codes`.
int32_t QXTOB_Bus_GetAxisErrcodes(uint16_t connect_no, int32_t axis, uint32_t codes[kBusErrcodesMax],
                                  uint32_t* count /* optional */);
extern const RowCommand<int32_t(uint16_t arg, uint16_t* code)> QXTOB_Bus_GetErrcodeOld;
// Commands 1007, 1009 and 1022 for axis 255: every u16 word the reply carries (at most
// kBusAxisWordsMax, else 100) into `words`, the rest of `capacity` zero-filled.
int32_t QXTOB_Bus_GetAxisWords(uint16_t connect_no, uint16_t command, uint16_t axis, uint16_t* words, uint32_t capacity,
                               uint32_t* count /* optional */);
// The three reads of that shape, into kBusAxisWordsMax words: 1009 the axis types, 1007 the state
// machines, 1022 the node addresses (two words an axis: all first words, then all second words).
int32_t QXTOB_Bus_GetAxisType(uint16_t connect_no, uint16_t axis, uint16_t words[kBusAxisWordsMax], uint32_t* count);
int32_t QXTOB_Bus_GetAxisStateMachine(uint16_t connect_no, uint16_t axis, uint16_t words[kBusAxisWordsMax],
                                      uint32_t* count);
int32_t QXTOB_Bus_GetAxisNodeAddress(uint16_t connect_no, uint16_t axis, uint16_t words[kBusAxisWordsMax],
                                     uint32_t* count);

// --- PDO extra words ----------------------------------------------------------------------------
// Two data bytes for a word count of 0 or 1 (length 15), four for 2 or more (length 17).
int32_t QXTOB_Bus_WriteRxPdoExtra(uint16_t connect_no, uint16_t port, uint32_t address, uint16_t words, uint32_t value);
// `words` above 1019 gives 2; a reply shorter than words x 2 bytes gives 18. `data` optional.
int32_t QXTOB_Bus_ReadRxPdoExtra(uint16_t connect_no, uint16_t port, uint32_t address, uint16_t words, uint16_t* data);
int32_t QXTOB_Bus_ReadTxPdoExtra(uint16_t connect_no, uint16_t port, uint32_t address, uint16_t words, uint16_t* data);

// --- scans and slave information ------------------------------------------------------------------
// Command 1037: an empty reply gives count 0 and a zero first word in `buffer`; otherwise the
// u16 count and the bytes behind it, which must hold that many 24-byte records (18 with nothing
// stored otherwise). `buffer` holds kBusInfoBytesMax bytes; all outputs optional (`bytes`: how
// many bytes of records the reply carried).
int32_t QXTOB_Bus_StartConnect(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count,
                               uint32_t* bytes = nullptr);
// One slave of a scan as its 24-byte record gives it: vendor (u32 at 4), product (8), revision
// (12) and station address (u16 at 20).
struct BusScanSlave {
    uint32_t vendor;
    uint32_t product;
    uint32_t revision;
    uint16_t station;
};
// Command 1037 read as slave records: at most `capacity` of them and no more than the reply
// carried go to `slaves`, their number to `n`; the count the controller announced to `announced`.
// An empty reply is the command's own answer for no slaves (n and announced 0, as 1037 reads
// it); a reply short of the records it counts gives 18 with nothing stored.
int32_t QXTOB_Bus_ScanSlaves(uint16_t connect_no, uint16_t port, BusScanSlave* slaves, uint32_t capacity, uint32_t* n,
                             uint16_t* announced);
// Command 1039: u16 count (required), then the bytes. `buffer` holds kBusInfoBytesMax bytes.
int32_t QXTOB_Bus_GetVendorInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count);
// Commands 1040-1042: as 1039 for replies of 11 to 1010 bytes; any other length gives "0", a
// zero byte and count 0 (status 0). `buffer` holds kBusSlaveTextBytesMax bytes.
int32_t QXTOB_Bus_GetSlaveTypeInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count);
int32_t QXTOB_Bus_GetSlaveNameInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count);
int32_t QXTOB_Bus_GetSlaveVersionInfo(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint16_t* count);
// Command 1089 in packets: packet 0 gives the total T, packets 1 to ceil(T / 32) the records,
// never more than T x 24 bytes (18). A packet that carries fewer records than its own count, or
// packets that end before T records came, give 18; `buffer` and `count` are written only once
// every packet came whole. `buffer` holds kBusScanExRecordsMax x 24 bytes: a T above
// kBusScanExRecordsMax reads the packets that fill it, hands back T and gives 100.
int32_t QXTOB_Bus_StartConnectEx(uint16_t connect_no, uint16_t port, uint8_t* buffer, uint32_t* count);

// --- drive parameters and logs -------------------------------------------------------------------
// Ten zero bytes follow the value.
extern const RowCommand<int32_t(uint16_t sel1, uint16_t sel2, uint16_t sel3, int32_t value)> QXTOB_Bus_WriteParameter;
// Commands 1045 (the value) and 1046 (its attributes), the same bytes.
extern const RowCommand<int32_t(uint16_t sel1, uint16_t sel2, uint16_t sel3, int32_t* value)> QXTOB_Bus_ReadParameter;
extern const RowCommand<int32_t(uint16_t sel1, uint16_t sel2, uint16_t sel3, int32_t* value)>
    QXTOB_Bus_ReadParameterAttributes;
extern const RowCommand<int32_t(uint16_t slave)> QXTOB_Bus_WriteSlaveEeprom;
extern const RowCommand<int32_t(uint16_t a1, uint16_t a2, uint16_t a3, uint16_t a4, uint16_t a5, uint32_t a6)>
    QXTOB_Bus_ConfigAutoLog;
extern const RowCommand<int32_t(uint16_t a1, uint16_t a2, uint16_t a3)> QXTOB_Bus_StartLog;
extern const RowCommand<int32_t(uint16_t a1, uint16_t a2, uint64_t* w0, uint64_t* w1, uint64_t* w2, uint64_t* w3)>
    QXTOB_Bus_GetLog;
extern const RowCommand<int32_t(uint16_t arg, int32_t* state)> QXTOB_Bus_GetLogState;

// --- bus settings --------------------------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t slave, uint16_t state)> QXTOB_Bus_SetSlaveState;
extern const RowCommand<int32_t(uint16_t channel, uint16_t on)> QXTOB_Bus_SetErrorSwitch;
extern const RowCommand<int32_t(uint16_t channel, uint16_t* on)> QXTOB_Bus_GetErrorSwitch;
extern const RowCommand<int32_t(uint32_t axis, uint32_t mode, double diff_pos, int32_t extra)> QXTOB_Bus_SetElStopMode;
extern const RowCommand<int32_t(uint16_t axis, uint16_t mode)> QXTOB_Bus_SetAxisRunMode;
extern const RowCommand<int32_t(uint16_t port, uint16_t axis)> QXTOB_Bus_SyncPosChangeMode;
// The offset in thousandths, rounded half away from zero.
extern const RowCommand<int32_t(double offset, uint16_t axis)> QXTOB_Bus_SetOffsetPos;
extern const RowCommand<int32_t(uint16_t axis, double* offset)> QXTOB_Bus_GetOffsetPos;

// --- bus error state --------------------------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t channel, uint16_t* axis, uint16_t* type, uint16_t* slave, int32_t* code)>
    QXTOB_Bus_GetCurrentStateInfo;
// Command 1060: i32 total, u32 count n, n records of 10 bytes. A reply carrying fewer than n
// records gives 18 with nothing stored; n above `capacity` fills the arrays, stores n and the
// total and gives 100. Arrays hold `capacity` entries.
int32_t QXTOB_Bus_GetDetailStateInfo(uint16_t connect_no, uint16_t channel, uint32_t start, int32_t* total, uint32_t* n,
                                     uint16_t* axis, uint16_t* type, uint16_t* slave, int32_t* code, uint32_t capacity);

// --- PDO trace -------------------------------------------------------------------------------------------
// `n` above kBusPdoTraceItemsMax, or null items with n above 0, gives 2.
int32_t QXTOB_Bus_StartPdoTrace(uint16_t connect_no, uint16_t port, uint16_t node, uint16_t n, uint32_t option,
                                const uint16_t* item1, const uint16_t* item2);
// u16 n, i32 option, n item pairs. A reply carrying fewer than n pairs gives 18 with nothing
// stored; n above `capacity` fills the arrays, stores n and the option and gives 100.
int32_t QXTOB_Bus_GetPdoTrace(uint16_t connect_no, uint16_t port, uint16_t node, uint16_t* n, int32_t* option,
                              uint16_t* item1, uint16_t* item2, uint32_t capacity);
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t t1, uint16_t t2, uint32_t t3, uint16_t t4)>
    QXTOB_Bus_SetPdoTraceTrigPara;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t* t1, uint16_t* t2, int32_t* t3, int16_t* t4)>
    QXTOB_Bus_GetPdoTraceTrigPara;
extern const RowCommand<int32_t(uint16_t port, uint16_t node)> QXTOB_Bus_StopPdoTrace;
extern const RowCommand<int32_t(uint16_t port, uint16_t node)> QXTOB_Bus_ClearPdoTraceData;
// Record count at reply data 4, record size at 8.
extern const RowCommand<int32_t(uint16_t port, uint16_t node, int32_t* records, int32_t* record_size)>
    QXTOB_Bus_GetPdoTraceNum;
extern const RowCommand<int32_t(uint16_t port, uint16_t node, uint16_t* state)> QXTOB_Bus_GetPdoTraceState;
// Command 1067: records [start, start + n) of `record_size` bytes each into `out`; a reply
// carrying fewer than n x record_size bytes after its count gives 18.
int32_t QXTOB_Bus_ReadPdoTraceChunk(uint16_t connect_no, uint16_t port, uint16_t node, int32_t start, int32_t n,
                                    uint32_t record_size, uint8_t* out);

// --- EtherCAT ------------------------------------------------------------------------------------------
extern const RowCommand<int32_t(uint16_t port, uint16_t station, uint16_t index, uint16_t sub_index, uint16_t pdo_type,
                                uint32_t* bit_offset)>
    QXTOB_Bus_GetPdoBitOffset;
// Command 1096: `len` above 2038 gives 2, a reply shorter than `len` bytes 18.
int32_t QXTOB_Bus_ReadSlaveRegister(uint16_t connect_no, uint16_t slave, uint16_t offset, uint16_t len, uint8_t* data);
// Command 1097: the bytes padded with a zero to whole words; `len` above 500 gives 2.
int32_t QXTOB_Bus_WriteSlaveRegister(uint16_t connect_no, uint16_t slave, uint16_t offset, uint16_t len,
                                     const uint8_t* data);

}  // namespace mh::ctrlcmd
