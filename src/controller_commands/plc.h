// The controller's PLC runtime: run state and cycle time, run control and single steps, run mode,
// program deletion and CRC, forced variables, watch and memory reads, breakpoints and break
// lines. Fixed layouts are rows; the forced-variable block is written out. The fixed reads are
// written out with the most data bytes each takes; variable blocks and line lists go through the
// generic shapes (generic.h) under the ids below. The registers of six kinds are in programs.h.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kPlcRunState = 5600;
inline constexpr uint16_t kPlcSetCircleTime = 5601;
inline constexpr uint16_t kPlcGetCircleTime = 5602;
inline constexpr uint16_t kPlcRunControl = 5603;
inline constexpr uint16_t kPlcDeleteProgram = 5604;
inline constexpr uint16_t kPlcForceMode = 5605;
inline constexpr uint16_t kPlcInitForceVars = 5606;
inline constexpr uint16_t kPlcForceVarCount = 5607;
inline constexpr uint16_t kPlcSetForceVar = 5608;
inline constexpr uint16_t kPlcGetForceVar = 5609;
inline constexpr uint16_t kPlcSetForceInfo = 5610;
inline constexpr uint16_t kPlcGetForceInfo = 5611;
inline constexpr uint16_t kPlcWatchVar = 5612;
inline constexpr uint16_t kPlcVarByMemPos = 5613;
inline constexpr uint16_t kPlcRunMode = 5614;
inline constexpr uint16_t kPlcStep = 5615;
inline constexpr uint16_t kPlcCurrentIds = 5616;
inline constexpr uint16_t kPlcClearBreakpoints = 5617;
inline constexpr uint16_t kPlcSetBreakpoint = 5618;
inline constexpr uint16_t kPlcSetBreakLines = 5619;
inline constexpr uint16_t kPlcGetBreakLines = 5620;
inline constexpr uint16_t kPlcFileCrc = 5623;
inline constexpr uint16_t kPlcDebugRunState = 5624;
}  // namespace cmd

// Run-control operations (5603) and single steps (5615).
inline constexpr uint8_t kPlcOpRun = 1, kPlcOpPause = 2, kPlcOpStop = 3, kPlcOpContinue = 4;
inline constexpr uint8_t kPlcStepRun = 1, kPlcStepOver = 2;

// Forced-variable and watch blocks hold 1000 bytes behind their 4-byte count.
inline constexpr uint32_t kPlcVarBlock = 1000;
inline constexpr uint32_t kPlcVarReply = kPlcVarBlock + 4;
// Most break lines one call carries.
inline constexpr uint32_t kPlcMaxBreakLines = 100;
extern const RowCommand<int32_t(int32_t circle_time)> QXTOB_Plc_SetCircleTime;
// 5603 {u8 op}: pause, stop or continue; a run carries its cycle time (QXTOB_Plc_Run).
extern const RowCommand<int32_t(uint16_t op)> QXTOB_Plc_RunControl;
extern const RowCommand<int32_t(uint16_t step)> QXTOB_Plc_Step;
extern const RowCommand<int32_t(uint16_t mode)> QXTOB_Plc_SetRunMode;
// 5604 {u8 0}.
extern const RowCommand<int32_t(uint16_t zero)> QXTOB_Plc_DeleteProgram;
extern const RowCommand<int32_t(uint16_t mode)> QXTOB_Plc_SetForceMode;
extern const RowCommand<int32_t()> QXTOB_Plc_InitForceVars;
extern const RowCommand<int32_t(int32_t index, uint16_t force)> QXTOB_Plc_SetForceVar;
extern const RowCommand<int32_t()> QXTOB_Plc_ClearBreakpoints;
extern const RowCommand<int32_t(int32_t program_id, int32_t network_id, uint16_t flag)> QXTOB_Plc_SetBreakpoint;

// 5603 {u8 kPlcOpRun, i32 circle_time}.
int32_t QXTOB_Plc_Run(uint16_t connect_no, int32_t circle_time);
// 5610 {i32 offset, u32 n, n bytes}; n at most kPlcVarBlock (more: 2).
int32_t QXTOB_Plc_SetForceInfo(uint16_t connect_no, int32_t offset, const uint8_t* bytes, uint32_t n);

// The fixed reads: the reply is the values and nothing else; a reply shorter than the values
// gives 18, a longer one 100. The values (each optional) are stored only on success.
// 5600 {}: u16 state, i32 run time (6 bytes).
int32_t QXTOB_Plc_GetRunState(uint16_t connect_no, uint16_t* state, int32_t* run_time);
// 5624 {} and 5623 {}: a u16.
int32_t QXTOB_Plc_GetDebugRunState(uint16_t connect_no, uint16_t* state);
int32_t QXTOB_Plc_GetFileCrc(uint16_t connect_no, uint16_t* crc);
// 5602 {} and 5607 {}: an i32.
int32_t QXTOB_Plc_GetCircleTime(uint16_t connect_no, int32_t* circle_time);
int32_t QXTOB_Plc_GetForceVarCount(uint16_t connect_no, int32_t* count);
// 5616 {}: the current program and network ids, i16 each (4 bytes).
int32_t QXTOB_Plc_GetCurrentIds(uint16_t connect_no, int32_t* program_id, int32_t* network_id);
// 5609 {u8 index}: a u16 (an index outside 0..255 gives 2, nothing sent).
int32_t QXTOB_Plc_GetForceVar(uint16_t connect_no, int32_t index, uint16_t* force);

// 5612 {i32 selector, i32 0, i32 0, i32 0} and 5613 {i32 mempos}: i32 count, then at most
// kPlcVarBlock bytes into `var` (optional; holds kPlcVarBlock). A reply without the count gives
// 18, one past kPlcVarReply bytes 100; `num` and `var` (each optional) are written only on success.
int32_t QXTOB_Plc_GetWatchVar(uint16_t connect_no, int32_t selector, int32_t* num, uint8_t* var);
int32_t QXTOB_Plc_GetVarByMemPos(uint16_t connect_no, int32_t mempos, int32_t* num, uint8_t* var);
// 5611 {i32 offset}: u32 count, then the bytes. A count past kPlcVarBlock gives 100 (whatever the
// reply carries); a reply without the count, or carrying fewer bytes than it counts, 18; both with
// nothing stored.
int32_t QXTOB_Plc_GetForceInfo(uint16_t connect_no, int32_t offset, uint8_t* var, uint32_t* varnum);
// 5620 {}: u32 words, the announced number of break lines, then the lines. The announced number
// goes to `linenum` (0 for an empty reply) and its lines, at most kPlcMaxBreakLines, into
// `lines` (which holds that many); a reply carrying fewer lines gives 18 with nothing stored.
int32_t QXTOB_Plc_GetBreakLines(uint16_t connect_no, uint32_t* lines, uint32_t* linenum);
// 5619 {u32 n, n u32 lines}: the break lines.
int32_t QXTOB_Plc_SetBreakLines(uint16_t connect_no, const uint32_t* lines, uint32_t n);

}  // namespace mh::ctrlcmd
