// The controller's PLC runtime: run state and cycle time, run control and single steps, run
// mode, program deletion and CRC, forced variables, watch and memory reads, breakpoints and
// break lines, and its registers of six kinds.
#include <algorithm>
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_commands/generic.h"
#include "controller_commands/programs.h"
#include "motionhost/tob.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {
namespace {

using ctrlcmd::PlcRegisterKind;

constexpr uint16_t kCmdRunState = 5600;
constexpr uint16_t kCmdSetCircleTime = 5601;
constexpr uint16_t kCmdGetCircleTime = 5602;
constexpr uint16_t kCmdRunControl = 5603;
constexpr uint16_t kCmdDeleteProgram = 5604;
constexpr uint16_t kCmdForceMode = 5605;
constexpr uint16_t kCmdInitForceVars = 5606;
constexpr uint16_t kCmdForceVarCount = 5607;
constexpr uint16_t kCmdSetForceVar = 5608;
constexpr uint16_t kCmdGetForceVar = 5609;
constexpr uint16_t kCmdSetForceInfo = 5610;
constexpr uint16_t kCmdGetForceInfo = 5611;
constexpr uint16_t kCmdWatchVar = 5612;
constexpr uint16_t kCmdVarByMemPos = 5613;
constexpr uint16_t kCmdRunMode = 5614;
constexpr uint16_t kCmdStep = 5615;
constexpr uint16_t kCmdCurrentIds = 5616;
constexpr uint16_t kCmdClearBreakpoints = 5617;
constexpr uint16_t kCmdSetBreakpoint = 5618;
constexpr uint16_t kCmdSetBreakLines = 5619;
constexpr uint16_t kCmdGetBreakLines = 5620;
constexpr uint16_t kCmdFileCrc = 5623;
constexpr uint16_t kCmdDebugRunState = 5624;

constexpr uint8_t kOpRun = 1, kOpPause = 2, kOpStop = 3, kOpContinue = 4;
constexpr uint8_t kStepRun = 1, kStepOver = 2;

// Forced-variable and watch blocks hold 1000 bytes behind their 4-byte count.
constexpr uint32_t kVarBlock = 1000;
constexpr uint32_t kVarReply = kVarBlock + 4;
constexpr uint32_t kMaxBreakLines = 100;

uint16_t send_bytes(uint16_t connect_no, uint16_t cmd, const void* bytes, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_System_SendCmdBytes(connect_no, cmd, bytes, n));
}

uint16_t send_u8(uint16_t connect_no, uint16_t cmd, uint8_t value) { return send_bytes(connect_no, cmd, &value, 1); }

// A fixed reply of at most `capacity` bytes (more: 100), read little-endian; zero past its end.
uint16_t get_block(uint16_t connect_no, uint16_t cmd, uint8_t* out, uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_System_GetBytes(connect_no, cmd, out, capacity, nullptr));
}

// The watch and memory reads: a count and at most 1000 bytes; num 0 after a failure or a reply
// without a count, var then untouched.
uint16_t read_var_block(uint16_t connect_no, const int32_t* args, uint32_t n, int32_t* num, uint8_t* var,
                        uint16_t cmd) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    uint8_t data[kVarReply] = {};
    uint32_t got = 0;
    const uint16_t status =
        to_status(ctrlcmd::QXTOB_System_QueryBytesByI32Array(connect_no, cmd, args, n, data, kVarReply, &got));
    if (num != nullptr) *num = 0;
    if (status != kOk || got < 4) return status;
    if (num != nullptr) *num = wire::ByteReader(data, got).i32(0);
    if (var != nullptr) std::memcpy(var, data + 4, got - 4);
    return kOk;
}

// A 4-byte value (at most 4 reply bytes), logged as "<call>:ConnectNo:<n>,<field>:<value>".
uint16_t get_i32_logged(const char* call, const char* field, uint16_t connect_no, uint16_t cmd, int32_t* value) {
    uint8_t data[4] = {};
    const uint16_t status = get_block(connect_no, cmd, data, sizeof data);
    if (status == kOk && value != nullptr) *value = wire::ByteReader(data, sizeof data).i32(0);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,%s:%d", call, connect_no, field, value != nullptr ? *value : -1);
    return status;
}

// A one-byte operation, logged under the call's name.
uint16_t op_logged(const char* call, uint16_t connect_no, uint16_t cmd, uint8_t op) {
    const uint16_t status = send_u8(connect_no, cmd, op);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d", call, connect_no);
    return status;
}

int first_four(const uint8_t* var) { return var == nullptr ? -1 : var[0] | var[1] << 8 | var[2] << 16 | var[3] << 24; }

uint16_t set_register(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, uint64_t raw) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Plc_SetRegister(connect_no, kind, index, raw));
}

template <class T>
uint16_t get_register(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, T* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    uint64_t raw = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Plc_GetRegister(connect_no, kind, index, &raw));
    if (status == kOk && value != nullptr) {
        uint8_t bytes[8] = {};
        for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(raw >> (8 * i));
        std::memcpy(value, bytes, sizeof(T));
    }
    return status;
}

}  // namespace

// --- run state and control -----------------------------------------------------------------------------

MH_API uint16_t tob_plc_get_runstate(uint16_t ConnectNo, uint16_t* RunState, int32_t* RunTime) {
    uint8_t data[6] = {};
    const uint16_t status = get_block(ConnectNo, kCmdRunState, data, sizeof data);
    const wire::ByteReader d(data, sizeof data);
    if (status == kOk && RunState != nullptr) *RunState = d.u16(0);
    if (status == kOk && RunTime != nullptr) *RunTime = d.i32(2);
    TOB_CALL_LOG(status, "tob_plc_get_runstate:ConnectNo:%d,RunState:%d,RunTime:%d", ConnectNo,
                 RunState != nullptr ? *RunState : -1, RunTime != nullptr ? *RunTime : -1);
    return status;
}

MH_API uint16_t tob_plc_get_debug_runstate(uint16_t ConnectNo, uint16_t* RunState) {
    uint8_t data[2] = {};
    const uint16_t status = get_block(ConnectNo, kCmdDebugRunState, data, sizeof data);
    if (status == kOk && RunState != nullptr) *RunState = static_cast<uint16_t>(data[0] | data[1] << 8);
    TOB_CALL_LOG(status, "tob_plc_get_debug_runstate:ConnectNo:%d,RunState:%d", ConnectNo,
                 RunState != nullptr ? *RunState : -1);
    return status;
}

MH_API uint16_t tob_plc_set_circletime(uint16_t ConnectNo, int32_t CircleTime) {
    const uint8_t block[4] = {static_cast<uint8_t>(CircleTime), static_cast<uint8_t>(CircleTime >> 8),
                              static_cast<uint8_t>(CircleTime >> 16), static_cast<uint8_t>(CircleTime >> 24)};
    const uint16_t status = send_bytes(ConnectNo, kCmdSetCircleTime, block, sizeof block);
    TOB_CALL_LOG(status, "tob_plc_set_circletime:ConnectNo:%d,CircleTime:%d", ConnectNo, CircleTime);
    return status;
}

MH_API uint16_t tob_plc_get_circletime(uint16_t ConnectNo, int32_t* CircleTime) {
    return get_i32_logged("tob_plc_get_circletime", "CircleTime", ConnectNo, kCmdGetCircleTime, CircleTime);
}

MH_API uint16_t tob_plc_run(uint16_t ConnectNo, int32_t CircleTime) {
    const uint8_t block[5] = {kOpRun, static_cast<uint8_t>(CircleTime), static_cast<uint8_t>(CircleTime >> 8),
                              static_cast<uint8_t>(CircleTime >> 16), static_cast<uint8_t>(CircleTime >> 24)};
    const uint16_t status = send_bytes(ConnectNo, kCmdRunControl, block, sizeof block);
    TOB_CALL_LOG(status, "tob_plc_run:ConnectNo:%d,CircleTime:%d", ConnectNo, CircleTime);
    return status;
}

MH_API uint16_t tob_plc_pause(uint16_t ConnectNo) { return op_logged("tob_plc_pause", ConnectNo, kCmdRunControl, kOpPause); }

MH_API uint16_t tob_plc_stop(uint16_t ConnectNo) { return op_logged("tob_plc_stop", ConnectNo, kCmdRunControl, kOpStop); }

MH_API uint16_t tob_plc_continue_run(uint16_t ConnectNo) { return op_logged("tob_plc_continue_run", ConnectNo, kCmdRunControl, kOpContinue); }

MH_API uint16_t tob_plc_set_runmode(uint16_t ConnectNo, uint16_t plcRunMode) {
    const uint16_t status = send_u8(ConnectNo, kCmdRunMode, static_cast<uint8_t>(plcRunMode));
    TOB_CALL_LOG(status, "tob_plc_set_runmode:ConnectNo:%d,plcRunMode:%d", ConnectNo, plcRunMode);
    return status;
}

MH_API uint16_t tob_plc_step_run(uint16_t ConnectNo) { return op_logged("tob_plc_step_run", ConnectNo, kCmdStep, kStepRun); }

MH_API uint16_t tob_plc_step_over(uint16_t ConnectNo) { return op_logged("tob_plc_step_over", ConnectNo, kCmdStep, kStepOver); }

MH_API uint16_t tob_plc_delete_program_file(uint16_t ConnectNo) { return op_logged("tob_plc_delete_program_file", ConnectNo, kCmdDeleteProgram, 0); }

MH_API uint16_t tob_plc_get_filecrc(uint16_t ConnectNo, uint16_t* value) {
    uint8_t data[2] = {};
    const uint16_t status = get_block(ConnectNo, kCmdFileCrc, data, sizeof data);
    if (status == kOk && value != nullptr) *value = static_cast<uint16_t>(data[0] | data[1] << 8);
    TOB_CALL_LOG(status, "tob_plc_get_filecrc:ConnectNo:%d,value:%d", ConnectNo, value != nullptr ? *value : -1);
    return status;
}

// --- forced variables ----------------------------------------------------------------------------------

MH_API uint16_t tob_plc_set_forcemode(uint16_t ConnectNo, uint16_t mode) {
    const uint16_t status = send_u8(ConnectNo, kCmdForceMode, static_cast<uint8_t>(mode));
    TOB_CALL_LOG(status, "tob_plc_set_forcemode:ConnectNo:%d,mode:%d", ConnectNo, mode);
    return status;
}

MH_API uint16_t tob_plc_init_forcevar(uint16_t ConnectNo) {
    const uint16_t status = send_bytes(ConnectNo, kCmdInitForceVars, nullptr, 0);
    TOB_CALL_LOG(status, "tob_plc_init_forcevar:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_plc_get_forcevar_count(uint16_t ConnectNo, int32_t* ForcevarCount) {
    return get_i32_logged("tob_plc_get_forcevar_count", "ForcevarCount", ConnectNo, kCmdForceVarCount, ForcevarCount);
}

MH_API uint16_t tob_plc_set_forcevar(uint16_t ConnectNo, int32_t index, uint16_t varForce) {
    const uint8_t block[6] = {static_cast<uint8_t>(index),       static_cast<uint8_t>(index >> 8),
                              static_cast<uint8_t>(index >> 16), static_cast<uint8_t>(index >> 24),
                              static_cast<uint8_t>(varForce),    static_cast<uint8_t>(varForce >> 8)};
    const uint16_t status = send_bytes(ConnectNo, kCmdSetForceVar, block, sizeof block);
    TOB_CALL_LOG(status, "tob_plc_set_forcevar:ConnectNo:%d,index:%d,varForce:%d", ConnectNo, index, varForce);
    return status;
}

MH_API uint16_t tob_plc_get_forcevar(uint16_t ConnectNo, int32_t index, uint16_t* varForce) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (varForce == nullptr) {
        status = kBadArgument;
    } else {
        uint8_t data[2] = {};
        status = to_status(
            ctrlcmd::QXTOB_System_GetBytesByU8(ConnectNo, kCmdGetForceVar, static_cast<uint8_t>(index), data, 2, nullptr));
        if (status == kOk) *varForce = static_cast<uint16_t>(data[0] | data[1] << 8);
    }
    TOB_CALL_LOG(status, "tob_plc_get_forcevar:ConnectNo:%d,index:%d,varForce:%d", ConnectNo, index,
                 varForce != nullptr ? *varForce : -1);
    return status;
}

MH_API uint16_t tob_plc_set_forcevar_info(uint16_t ConnectNo, int32_t offset, const uint8_t* var, uint32_t varnum) {
    uint16_t status;
    const uint32_t n = std::min(varnum, kVarBlock);
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (var == nullptr && n != 0) {
        status = kBadArgument;
    } else {
        uint8_t block[8 + kVarBlock] = {};
        wire::ByteWriter w(block, sizeof block);
        w.i32(0, offset);
        w.u32(4, n);
        if (n != 0) std::memcpy(block + 8, var, n);
        status = send_bytes(ConnectNo, kCmdSetForceInfo, block, 8 + n);
    }
    TOB_CALL_LOG(status, "tob_plc_set_forcevar_info:ConnectNo:%d,offset:%d,var:%d,varnum:%u", ConnectNo, offset,
                 var != nullptr && n != 0 ? var[0] : -1, n);
    return status;
}

MH_API uint16_t tob_plc_get_forcevar_info(uint16_t ConnectNo, int32_t offset, uint8_t* var, uint32_t* varnum) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (varnum == nullptr || var == nullptr) {
        status = kBadArgument;
    } else {
        uint8_t data[kVarReply] = {};
        uint32_t got = 0;
        status = to_status(
            ctrlcmd::QXTOB_System_QueryBytesByI32Array(ConnectNo, kCmdGetForceInfo, &offset, 1, data, kVarReply, &got));
        if (status == kOk) {
            const uint32_t n = wire::ByteReader(data, got).u32(0);
            // A count past the block or past what the reply carries copies nothing.
            if (got < 4 || n > kVarBlock || n > got - 4) {
                status = ctrlcmd::kReplyTooLong;
            } else {
                *varnum = n;
                std::memcpy(var, data + 4, n);
            }
        }
    }
    TOB_CALL_LOG(status, "tob_plc_get_forcevar_info:ConnectNo:%d,offset:%d,var:%d,varnum:%d", ConnectNo, offset,
                 status == kOk && *varnum != 0 ? var[0] : -1, status == kOk ? static_cast<int>(*varnum) : -1);
    return status;
}

// --- watch and memory reads -------------------------------------------------------------------------------

MH_API uint16_t tob_plc_get_watch_var(uint16_t ConnectNo, int32_t selector, int32_t* num, uint8_t* var) {
    const int32_t args[4] = {selector, 0, 0, 0};
    const uint16_t status = read_var_block(ConnectNo, args, 4, num, var, kCmdWatchVar);
    TOB_CALL_LOG(status, "tob_plc_get_watch_var:ConnectNo:%d,num:%d,var:%d", ConnectNo, num != nullptr ? *num : 0,
                 first_four(var));
    return status;
}

MH_API uint16_t tob_plc_get_var_by_mempos(uint16_t ConnectNo, int32_t mempos, int32_t* num, uint8_t* var) {
    const uint16_t status = read_var_block(ConnectNo, &mempos, 1, num, var, kCmdVarByMemPos);
    TOB_CALL_LOG(status, "tob_plc_get_var_by_mempos:ConnectNo:%d,mempos:%d,num:%d,var:%d", ConnectNo, mempos,
                 num != nullptr ? *num : 0, first_four(var));
    return status;
}

MH_API uint16_t tob_plc_get_current_pronetid(uint16_t ConnectNo, int32_t* proID, int32_t* networkID) {
    uint8_t data[4] = {};
    const uint16_t status = get_block(ConnectNo, kCmdCurrentIds, data, sizeof data);
    const wire::ByteReader d(data, sizeof data);
    if (status == kOk && proID != nullptr) *proID = d.i16(0);
    if (status == kOk && networkID != nullptr) *networkID = d.i16(2);
    TOB_CALL_LOG(status, "tob_plc_get_current_pronetid:ConnectNo:%d,proID:%d,networkID:%d", ConnectNo,
                 proID != nullptr ? *proID : -1, networkID != nullptr ? *networkID : -1);
    return status;
}

// --- breakpoints -------------------------------------------------------------------------------------------------

MH_API uint16_t tob_plc_set_breakpoint(uint16_t ConnectNo, int32_t proid, int32_t networkid, uint16_t bFlag) {
    uint8_t block[10] = {};
    wire::ByteWriter w(block, sizeof block);
    w.i32(0, proid);
    w.i32(4, networkid);
    w.u16(8, bFlag);
    const uint16_t status = send_bytes(ConnectNo, kCmdSetBreakpoint, block, sizeof block);
    TOB_CALL_LOG(status, "tob_plc_set_breakpoint:ConnectNo:%d,proid:%d,networkid:%d,bFlag:%d", ConnectNo, proid,
                 networkid, bFlag);
    return status;
}

MH_API uint16_t tob_plc_clear_all_breakpoint(uint16_t ConnectNo) {
    const uint16_t status = send_bytes(ConnectNo, kCmdClearBreakpoints, nullptr, 0);
    TOB_CALL_LOG(status, "tob_plc_clear_all_breakpoint:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_plc_set_break_info(uint16_t ConnectNo, const uint32_t* lines, uint32_t linenum) {
    const uint32_t n = std::min(linenum, kMaxBreakLines);
    uint16_t status;
    if (!connect_no_valid(ConnectNo))
        status = kNotOpen;
    else if (lines == nullptr && n != 0)
        status = kBadArgument;
    else
        status = to_status(ctrlcmd::QXTOB_System_SendCmdI32Dwords(ConnectNo, kCmdSetBreakLines, n, lines, n));
    TOB_CALL_LOG(status, "tob_plc_set_break_info:ConnectNo:%d,linenum:%u", ConnectNo, n);
    return status;
}

MH_API uint16_t tob_plc_get_break_info(uint16_t ConnectNo, uint32_t* lines, uint32_t* linenum) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (linenum == nullptr || lines == nullptr) {
        status = kBadArgument;
    } else {
        uint32_t values[kMaxBreakLines + 1] = {};
        uint32_t n = 0;
        status = to_status(ctrlcmd::QXTOB_System_GetDwordList(ConnectNo, kCmdGetBreakLines, values,
                                                              kMaxBreakLines + 1, &n));
        if (status == kOk) {
            // The announced number is kept; only lines the reply carries are copied.
            *linenum = n != 0 ? values[0] : 0;
            const uint32_t copied = std::min({*linenum, kMaxBreakLines, n != 0 ? n - 1 : 0});
            std::memcpy(lines, values + 1, copied * sizeof(uint32_t));
        }
    }
    TOB_CALL_LOG(status, "tob_plc_get_break_info:ConnectNo:%d,linenum:%d", ConnectNo,
                 status == kOk ? static_cast<int>(*linenum) : -1);
    return status;
}

// --- registers ---------------------------------------------------------------------------------------------------

namespace {

// One register write, logged under the call's name with the value as the caller gave it.
uint16_t set_register_logged(const char* call, uint16_t connect_no, const PlcRegisterKind& kind, int32_t index,
                             uint64_t raw, int shown) {
    const uint16_t status = set_register(connect_no, kind, index, raw);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,index:%d,value:%d", call, connect_no, index, shown);
    return status;
}

// One register read of an integer kind, logged with the value read (-1 when absent).
template <class T>
uint16_t get_register_logged(const char* call, uint16_t connect_no, const PlcRegisterKind& kind, int32_t index,
                             T* value) {
    const uint16_t status = get_register(connect_no, kind, index, value);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,index:%d,value:%d", call, connect_no, index,
                 value != nullptr ? static_cast<int>(*value) : -1);
    return status;
}

}  // namespace

MH_API uint16_t tob_plc_set_reg_vb(uint16_t ConnectNo, int32_t index, uint8_t value) {
    return set_register_logged("tob_plc_set_reg_vb", ConnectNo, ctrlcmd::kPlcRegVB, index, value, value);
}

MH_API uint16_t tob_plc_set_reg_vw(uint16_t ConnectNo, int32_t index, int16_t value) {
    return set_register_logged("tob_plc_set_reg_vw", ConnectNo, ctrlcmd::kPlcRegVW, index, static_cast<uint16_t>(value),
                               value);
}

MH_API uint16_t tob_plc_set_reg_vd(uint16_t ConnectNo, int32_t index, int32_t value) {
    return set_register_logged("tob_plc_set_reg_vd", ConnectNo, ctrlcmd::kPlcRegVD, index, static_cast<uint32_t>(value),
                               value);
}

MH_API uint16_t tob_plc_set_reg_vr(uint16_t ConnectNo, int32_t index, double value) {
    uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    const uint16_t status = set_register(ConnectNo, ctrlcmd::kPlcRegVR, index, raw);
    TOB_CALL_LOG(status, "tob_plc_set_reg_vr:ConnectNo:%d,index:%d,value:%f", ConnectNo, index, value);
    return status;
}

MH_API uint16_t tob_plc_set_reg_g(uint16_t ConnectNo, int32_t index, uint8_t value) {
    return set_register_logged("tob_plc_set_reg_g", ConnectNo, ctrlcmd::kPlcRegG, index, value, value);
}

MH_API uint16_t tob_plc_set_reg_f(uint16_t ConnectNo, int32_t index, uint8_t value) {
    return set_register_logged("tob_plc_set_reg_f", ConnectNo, ctrlcmd::kPlcRegF, index, value, value);
}

MH_API uint16_t tob_plc_get_reg_vb(uint16_t ConnectNo, int32_t index, uint8_t* value) {
    // The byte register shows as a signed 8-bit number in the log.
    return get_register_logged("tob_plc_get_reg_vb", ConnectNo, ctrlcmd::kPlcRegVB, index,
                               reinterpret_cast<int8_t*>(value));
}

MH_API uint16_t tob_plc_get_reg_vw(uint16_t ConnectNo, int32_t index, int16_t* value) {
    return get_register_logged("tob_plc_get_reg_vw", ConnectNo, ctrlcmd::kPlcRegVW, index, value);
}

MH_API uint16_t tob_plc_get_reg_vd(uint16_t ConnectNo, int32_t index, int32_t* value) {
    return get_register_logged("tob_plc_get_reg_vd", ConnectNo, ctrlcmd::kPlcRegVD, index, value);
}

MH_API uint16_t tob_plc_get_reg_vr(uint16_t ConnectNo, int32_t index, double* value) {
    const uint16_t status = get_register(ConnectNo, ctrlcmd::kPlcRegVR, index, value);
    TOB_CALL_LOG(status, "tob_plc_get_reg_vr:ConnectNo:%d,index:%d,value:%f", ConnectNo, index,
                 value != nullptr ? *value : -1.0);
    return status;
}

MH_API uint16_t tob_plc_get_reg_g(uint16_t ConnectNo, int32_t index, uint8_t* value) {
    return get_register_logged("tob_plc_get_reg_g", ConnectNo, ctrlcmd::kPlcRegG, index, value);
}

MH_API uint16_t tob_plc_get_reg_f(uint16_t ConnectNo, int32_t index, uint8_t* value) {
    return get_register_logged("tob_plc_get_reg_f", ConnectNo, ctrlcmd::kPlcRegF, index, value);
}

}  // namespace mh::ctrlapi
