// Fieldbus control commands of the card over the generic shapes (card_senders.h): the master's
// work mode, cycle times and system time, hot connect and the master state, the bus scan and
// resets, slave states and aliases, the error switches, alarms, node lists and bus log, the
// drive control of bus axes (enable, words, torque) and the PDO buffers. Each takes the card
// first, then the fields in the order of the exported call that uses it, and returns the
// exchange status; out-values are written only once the reply carried all that is read (a reply
// short of it gives 18).
#pragma once

#include <array>
#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/packet_codec.h"
#include "card_commands/bus_services.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdBusSoftReset = 80;
inline constexpr uint16_t kCmdBusSlaveNodes = 219;
inline constexpr uint16_t kCmdBusReset = 247;
inline constexpr uint16_t kCmdPdoBufferEnter = 714;
inline constexpr uint16_t kCmdPdoBufferStop = 715;
inline constexpr uint16_t kCmdPdoBufferClear = 716;
inline constexpr uint16_t kCmdPdoBufferRunState = 717;
inline constexpr uint16_t kCmdPdoBufferStartMulti = 718;
inline constexpr uint16_t kCmdPdoBufferPauseMulti = 719;
inline constexpr uint16_t kCmdPdoBufferStopMulti = 720;
inline constexpr uint16_t kCmdPdoBufferAddData = 721;
inline constexpr uint16_t kCmdPdoBufferAddDataMulti = 722;
inline constexpr uint16_t kCmdBusSetSystemTime = 972;
inline constexpr uint16_t kCmdBusGetSystemTime = 973;
inline constexpr uint16_t kCmdBusTotalAdcNum = 1001;
inline constexpr uint16_t kCmdBusTotalIoNum = 1002;
inline constexpr uint16_t kCmdBusRunMode = 1004;
inline constexpr uint16_t kCmdBusSetCycleTime = 1005;
inline constexpr uint16_t kCmdBusGetCycleTime = 1006;
inline constexpr uint16_t kCmdBusStateMachine = 1007;
inline constexpr uint16_t kCmdBusStopEtc = 1008;
inline constexpr uint16_t kCmdBusAxisType = 1009;
inline constexpr uint16_t kCmdBusStatusWord = 1013;
inline constexpr uint16_t kCmdBusControlMode = 1014;
inline constexpr uint16_t kCmdBusAxisEnable = 1015;
inline constexpr uint16_t kCmdBusClearConsumeTime = 1016;
inline constexpr uint16_t kCmdBusAxisDisable = 1017;
inline constexpr uint16_t kCmdBusGetWorkmode = 1019;
inline constexpr uint16_t kCmdBusSetWorkmode = 1020;
inline constexpr uint16_t kCmdBusTotalSlaves = 1021;
inline constexpr uint16_t kCmdBusAxisNodeAddress = 1022;
inline constexpr uint16_t kCmdBusAxisIoOut = 1023;
inline constexpr uint16_t kCmdBusAxisIoIn = 1025;
inline constexpr uint16_t kCmdBusStartScan = 1028;
inline constexpr uint16_t kCmdBusStopScan = 1029;
inline constexpr uint16_t kCmdBusMasterState = 1033;
inline constexpr uint16_t kCmdBusSetCmdCycleTime = 1051;
inline constexpr uint16_t kCmdBusGetCmdCycleTime = 1052;
inline constexpr uint16_t kCmdBusWriteParameter = 1044;
inline constexpr uint16_t kCmdBusWriteSlaveEeprom = 1047;
inline constexpr uint16_t kCmdBusDriverReset = 1055;
inline constexpr uint16_t kCmdBusClearAbsMultiCycle = 1058;
inline constexpr uint16_t kCmdBusTorque = 1072;
inline constexpr uint16_t kCmdBusTorqueMove = 1073;
inline constexpr uint16_t kCmdBusChangeTorque = 1074;
inline constexpr uint16_t kCmdBusTorqueDelayCycle = 1078;
inline constexpr uint16_t kCmdBusSetNodeOdBlock = 1075;
inline constexpr uint16_t kCmdBusGetNodeOdBlock = 1076;
inline constexpr uint16_t kCmdBusSyncPosChangeMode = 1083;
inline constexpr uint16_t kCmdBusElStopMode = 1084;
inline constexpr uint16_t kCmdBusSetSlaveAlias = 1086;
inline constexpr uint16_t kCmdBusSetSlaveState = 1090;
inline constexpr uint16_t kCmdBusGetSlaveState = 1091;
inline constexpr uint16_t kCmdBusReadSlaveRegister = 1096;
inline constexpr uint16_t kCmdBusWriteSlaveRegister = 1097;
inline constexpr uint16_t kCmdBusAliasEnableQuery = 1102;
inline constexpr uint16_t kCmdBusSetMasterState = 1110;
inline constexpr uint16_t kCmdBusMasterDiagnosis = 1111;
inline constexpr uint16_t kCmdBusClearMasterDiagnosis = 1112;
inline constexpr uint16_t kCmdBusGetSlavePortState = 1113;
inline constexpr uint16_t kCmdBusSetSlavePortState = 1114;
inline constexpr uint16_t kCmdBusHotConnectAccept = 1116;
inline constexpr uint16_t kCmdBusHotConnectMode = 1117;
inline constexpr uint16_t kCmdBusHotConnectGroupNum = 1118;
inline constexpr uint16_t kCmdBusHotConnectGroupPresent = 1119;
inline constexpr uint16_t kCmdBusHotConnectAllPresent = 1120;
inline constexpr uint16_t kCmdBusHotConnectSlaveGroup = 1121;
inline constexpr uint16_t kCmdBusExcludeSlaveEnable = 1124;

// Words of the largest ordinary reply (the word-block queries read into a buffer this large).
inline constexpr uint32_t kBusReplyWordsMax =
    (card::exchange_limits(card::ExchangeVariant::kStandard).reply_bytes - card::kReplyDataOffset) / 2;

// ---- master: work mode, cycle times, system time ----
MH_CARD_SETTER(Bus_SetWorkmode, kCmdBusSetWorkmode, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Bus_GetWorkmode, kCmdBusGetWorkmode, 6, kStandard, (), (uint16_t*), out(12, Wire::kU16, 0));
MH_CARD_SETTER(Bus_SetCycleTime, kCmdBusSetCycleTime, 12, kStandard, (int32_t), in(8, Wire::kI32, 0));
MH_CARD_QUERY(Bus_GetCycleTime, kCmdBusGetCycleTime, 6, kStandard, (), (uint32_t*), out(12, Wire::kU32, 0));
MH_CARD_SETTER(Bus_SetCmdCycleTime, kCmdBusSetCmdCycleTime, 12, kStandard, (int32_t), in(8, Wire::kI32, 0));
MH_CARD_QUERY(Bus_GetCmdCycleTime, kCmdBusGetCmdCycleTime, 6, kStandard, (), (uint32_t*), out(12, Wire::kU32, 0));
uint16_t Bus_ClearConsumeTime(card::CardContext* ctx);
// Year, month, day, hour, minute and second as six u16 from 6.
MH_CARD_SETTER(Bus_SetSystemTime, kCmdBusSetSystemTime, 18, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kU16, 5));
// The six words of the reply data in the same order (u16 0 at 6); a reply short of them gives 18
// and writes nothing.
uint16_t Bus_GetSystemTime(card::CardContext* ctx, uint16_t (&words)[6]);

// ---- hot connect, master state and diagnosis ----
MH_CARD_SETTER(Bus_HotConnectAccept, kCmdBusHotConnectAccept, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
// The counted i32 records read whole (u8 0 at 6; u32 count at 12, values from 16): a count above
// the record's size gives 2, a count below it, or a reply short of the values, 18; nothing is
// written then.
uint16_t Bus_GetHotConnectMode(card::CardContext* ctx, std::array<int32_t, 3>& values);
uint16_t Bus_GetHotConnectAllPresent(card::CardContext* ctx, std::array<int32_t, 2>& values);
uint16_t Bus_GetMasterDiagnosis(card::CardContext* ctx, std::array<int32_t, 11>& values);
MH_CARD_QUERY(Bus_GetHotConnectGroupNum, kCmdBusHotConnectGroupNum, 6, kStandard, (), (uint32_t*),
              out(12, Wire::kU32, 0));
MH_CARD_QUERY(Bus_GetHotConnectGroupPresent, kCmdBusHotConnectGroupPresent, 12, kStandard, (int32_t), (uint16_t*),
              in(8, Wire::kI32, 0), out(12, Wire::kU16, 0));
MH_CARD_QUERY(Bus_GetHotConnectSlaveGroup, kCmdBusHotConnectSlaveGroup, 8, kStandard, (uint16_t), (uint32_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU32, 0));
// u8 selector 2 at 6, u32 states at 12.
uint16_t Bus_GetMasterState(card::CardContext* ctx, uint32_t* states);
MH_CARD_SETTER(Bus_SetMasterState, kCmdBusSetMasterState, 12, kStandard, (int32_t), in(8, Wire::kI32, 0));
MH_CARD_SETTER(Bus_ClearMasterDiagnosis, kCmdBusClearMasterDiagnosis, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));

// ---- scan, resets, slaves ----
MH_CARD_SETTER(Bus_StartScan, kCmdBusStartScan, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_SETTER(Bus_StopScan, kCmdBusStopScan, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Bus_StopEtc, kCmdBusStopEtc, 6, kStandard, (), (uint16_t*), out(12, Wire::kU16, 0));
// 247 with the bus kind byte; 80, the soft reset, with no parameters.
inline constexpr uint8_t kBusResetCanopen = 0;
inline constexpr uint8_t kBusResetEtc = 2;
inline constexpr uint8_t kBusResetRtex = 4;
MH_CARD_SETTER(Bus_Reset, kCmdBusReset, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
uint16_t Bus_SoftReset(card::CardContext* ctx);
// u16 (selector << 8 | port byte) at 6; the node bytes of the reply (as card_query_id_u16_bytes).
uint16_t Bus_GetSlaveNodes(card::CardContext* ctx, uint16_t selector, uint16_t port, uint8_t* bytes, uint32_t capacity,
                           uint32_t* available);
MH_CARD_QUERY(Bus_GetTotalSlaves, kCmdBusTotalSlaves, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
// Two counts from the first four bytes of the text reply (its data: the reply length - 12 bytes on
// the newer command set, - 14 on the older, where more than four give 100). A reply whose data
// is short of them gives 18 and writes nothing.
uint16_t Bus_GetTotalIoNum(card::CardContext* ctx, int16_t* first, int16_t* second);
uint16_t Bus_GetTotalAdcNum(card::CardContext* ctx, int16_t* first, int16_t* second);
// u16 axis at 6; exactly `n` words from reply byte 12 (a reply that stops before them gives 18 and
// nothing is written).
uint16_t Bus_GetAxisNodeAddress(card::CardContext* ctx, uint16_t axis, uint16_t* words, uint32_t n);
// One axis: u16 at 6 -> u16 at 12; all axes: one word per entry of the bus-axis map.
MH_CARD_QUERY(Bus_GetAxisType, kCmdBusAxisType, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
uint16_t Bus_GetAxisTypes(card::CardContext* ctx, uint16_t all_axes, uint16_t* types, uint32_t capacity);
MH_CARD_SETTER(Bus_SetSlaveState, kCmdBusSetSlaveState, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1));
MH_CARD_QUERY(Bus_GetSlaveState, kCmdBusGetSlaveState, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
MH_CARD_SETTER(Bus_SetSlavePortState, kCmdBusSetSlavePortState, 14, kStandard, (uint16_t, uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3));
MH_CARD_QUERY(Bus_GetSlavePortState, kCmdBusGetSlavePortState, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0));
MH_CARD_SETTER(Bus_SetSlaveAlias, kCmdBusSetSlaveAlias, 12, kStandard, (uint16_t, uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));
// The first two words of the reply data (u16 0 at 6); a reply short of them gives 18 and writes
// nothing.
uint16_t Bus_GetAliasAddressEnable(card::CardContext* ctx, uint16_t (&words)[2]);
MH_CARD_QUERY(Bus_GetExcludeSlaveEnable, kCmdBusExcludeSlaveEnable, 6, kStandard, (), (uint16_t*),
              out(12, Wire::kU16, 0));

// ---- errors, CANopen node lists, bus log, UDP pass-through ----
MH_CARD_SETTER(Bus_SetErrorSwitch, bus_ids::kCmdSetErrorSwitch, 10, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
// The switch is read back by Bus_GetFieldbusErrorSwitch (multi_axis.h).
// u8 channel at 6; a counted list of at most two values (card_query_id_u8_i32s): a count above 2
// gives 2, a list carrying fewer values than its count 18; the values the card counts are copied
// into the first places of `values`, the others stay as they were.
uint16_t Bus_GetErrcodeEx(card::CardContext* ctx, uint16_t channel, std::array<int32_t, 2>& values);
MH_CARD_SETTER(Bus_ClearAlarm, bus_ids::kCmdClearAlarmFieldbus, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
// The node list of a port (u8 at 6), as long as the byte query counts (the reply length less 8,
// card_query_id_u8_bytes): more than 256 bytes gives 100; the list is copied into `bytes` (256)
// and `count` gets its length.
uint16_t Bus_GetLostHeartbeatNodes(card::CardContext* ctx, uint16_t port, uint8_t* bytes, uint32_t* count);
// The emergency list is handed up as its codes (kEmergencyCodeBytes each) into `codes` (64), and
// `count` gets their number; a byte count that is not a multiple of four gives 100 and writes
// nothing.
uint16_t Bus_GetEmergencyNodes(card::CardContext* ctx, uint16_t port, uint32_t* codes, uint32_t* count);
MH_CARD_SETTER(Bus_StartLog, bus_ids::kCmdStartLog, 12, kStandard, (uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2));
// Five u16 and the sixth value as its low and high word.
MH_CARD_SETTER(Bus_ConfigAutoLog, bus_ids::kCmdConfigAutoLog, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int32_t), in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
               in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4), in(16, Wire::kI32, 5));
MH_CARD_QUERY(Bus_GetLogState, bus_ids::kCmdGetLogState, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU32, 0));
MH_CARD_SETTER(Bus_UdpConnect, bus_ids::kCmdUdpConnect, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_SETTER(Bus_UdpClose, bus_ids::kCmdUdpClose, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));

// ---- drive control of bus axes ----
MH_CARD_SETTER(Bus_AxisEnable, kCmdBusAxisEnable, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_SETTER(Bus_AxisDisable, kCmdBusAxisDisable, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Bus_GetStatusWord, kCmdBusStatusWord, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
MH_CARD_QUERY(Bus_GetControlMode, kCmdBusControlMode, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
MH_CARD_QUERY(Bus_GetStateMachine, kCmdBusStateMachine, 8, kStandard, (uint16_t), (uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0));
// All axes: one word per entry of the bus-axis map.
uint16_t Bus_GetStateMachines(card::CardContext* ctx, uint16_t all_axes, uint16_t* states, uint32_t capacity);
MH_CARD_SETTER(Bus_SetAxisRunMode, kCmdBusRunMode, 10, kStandard, (uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1));
MH_CARD_SETTER(Bus_DriverReset, kCmdBusDriverReset, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_SETTER(Bus_ClearAbsMultiCycle, kCmdBusClearAbsMultiCycle, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
// Five i32 slots from 8: axis, mode, the f64 difference over slots 2-3, the option.
MH_CARD_SETTER(Bus_SetElStopMode, kCmdBusElStopMode, 28, kStandard, (uint16_t, uint16_t, double, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1), in(16, Wire::kF64, 2), in(24, Wire::kI32, 3));
// Nine words from 6: axis, i32 torque, u16 limit flag, f64 limit, u16 mode.
MH_CARD_SETTER(Bus_TorqueMove, kCmdBusTorqueMove, 24, kStandard, (uint16_t, int32_t, uint16_t, double, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kI32, 1), in(12, Wire::kU16, 2), in(14, Wire::kF64, 3),
               in(22, Wire::kU16, 4));
// Three words from 6: axis and an i32.
MH_CARD_SETTER(Bus_ChangeTorque, kCmdBusChangeTorque, 12, kStandard, (uint16_t, int32_t), in(6, Wire::kU16, 0),
               in(8, Wire::kI32, 1));
MH_CARD_SETTER(Bus_SetTorqueDelayCycle, kCmdBusTorqueDelayCycle, 12, kStandard, (uint16_t, int32_t),
               in(6, Wire::kU16, 0), in(8, Wire::kI32, 1));
MH_CARD_QUERY(Bus_GetTorque, kCmdBusTorque, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU32, 0));
// All axes: counted i32 list (more than `capacity` gives 2).
uint16_t Bus_GetTorques(card::CardContext* ctx, uint16_t all_axes, int32_t* values, uint32_t capacity, uint32_t* count);
MH_CARD_SETTER(Bus_SyncPosChangeMode, kCmdBusSyncPosChangeMode, 10, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
// The IO words of a bus drive: u16 axis at 6 -> u32 at 12.
MH_CARD_QUERY(Bus_GetAxisIoOut, kCmdBusAxisIoOut, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU32, 0));
MH_CARD_QUERY(Bus_GetAxisIoIn, kCmdBusAxisIoIn, 8, kStandard, (uint16_t), (uint32_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU32, 0));

// ---- object blocks, parameters and registers of slaves ----
// The byte-block object request: a packed 15-byte head (u8 port, u32 node, u16 index, u8
// subindex, u32 byte count at 11), then the data; at most 200 data bytes (else 2).
inline constexpr uint32_t kBusOdBlockDataMax = 200;
uint16_t Bus_SetNodeOdBlock(card::CardContext* ctx, uint16_t port, uint32_t node, uint16_t index, uint16_t sub,
                            uint16_t bytes, const uint8_t* data);
// The head alone; `bytes` data bytes from reply byte 12.
uint16_t Bus_GetNodeOdBlock(card::CardContext* ctx, uint16_t port, uint32_t node, uint16_t index, uint16_t sub,
                            uint16_t bytes, uint8_t* data);
// Ten words from 6: the three selectors, the value as low and high word, zeros.
MH_CARD_SETTER(Bus_WriteParameter, kCmdBusWriteParameter, 26, kStandard, (uint16_t, uint16_t, uint16_t, int32_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kI32, 3));
MH_CARD_SETTER(Bus_WriteSlaveEeprom, kCmdBusWriteSlaveEeprom, 10, kStandard, (uint16_t), in(6, Wire::kU16, 0));
// Slave registers: address, offset and byte count as u16 from 6. A read delivers `len` bytes
// (the reply carries len / 2 + 1 words); one reply holds at most 1240 bytes, the writer takes
// 500 (3 above either). The written bytes follow the three words.
inline constexpr uint32_t kBusRegisterReadMax = 1240;
inline constexpr uint32_t kBusRegisterWriteMax = 500;
uint16_t Bus_ReadSlaveRegister(card::CardContext* ctx, uint16_t slave, uint16_t offset, uint16_t len, uint8_t* data);
uint16_t Bus_WriteSlaveRegister(card::CardContext* ctx, uint16_t slave, uint16_t offset, uint16_t len,
                                const uint8_t* data);

// ---- PDO buffers ----
// Values of one add-data request: single axis, and the multi-axis form.
inline constexpr uint16_t kPdoBufferAddDataMax = 100;
inline constexpr uint16_t kPdoBufferAddDataMultiMax = 197;
MH_CARD_SETTER(Bus_PdoBufferEnter, kCmdPdoBufferEnter, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_SETTER(Bus_PdoBufferStop, kCmdPdoBufferStop, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_SETTER(Bus_PdoBufferClear, kCmdPdoBufferClear, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
// i32 axis at 8; the counted record of four values, as Bus_GetHotConnectMode.
uint16_t Bus_PdoBufferRunState(card::CardContext* ctx, uint16_t axis, std::array<int32_t, 4>& values);
// i32 (count << 16 | axis) from 8, then the values. More than 100 values gives 2.
uint16_t Bus_PdoBufferAddData(card::CardContext* ctx, uint16_t axis, uint16_t n, const int32_t* data);
// The 64-bit mask of the listed axes (bit axis & 63) as two i32 from 8; the reply's mask at 12
// gives each listed axis its result bit. A missing list gives 2; a reply short of the mask 18, one
// longer than 23 bytes 100 (the block's data is the reply length - 15 bytes, the mask's room 8);
// nothing is written then.
uint16_t Bus_PdoBufferStartMulti(card::CardContext* ctx, uint16_t n, const uint16_t* axes, int16_t* results);
uint16_t Bus_PdoBufferPauseMulti(card::CardContext* ctx, uint16_t n, const uint16_t* axes, int16_t* results);
uint16_t Bus_PdoBufferStopMulti(card::CardContext* ctx, uint16_t n, const uint16_t* axes, int16_t* results);
// The axis mask, the value count and the values as i32 from 8. More than 197 values or a missing
// list gives 2.
uint16_t Bus_PdoBufferAddDataMulti(card::CardContext* ctx, uint16_t n, const uint16_t* axes, uint16_t data_num,
                                   const int32_t* data);

}  // namespace mh::cardcmd
