// The controller's PLC runtime: run state and cycle time, run control and single steps, run
// mode, program deletion and CRC, forced variables, watch and memory reads, breakpoints and
// break lines, and its registers of six kinds.
#include <algorithm>
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/plc.h"
#include "controller_commands/programs.h"
#include "motionhost/tob.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {

namespace {

// An encoder call with the connection check first.
template <class Encoder, class... A>
uint16_t call_encoder(const Encoder& encoder, uint16_t connect_no, A... args) {
    // The encoder is not called when the check fails, so output variables keep what the caller had
    // in them. Arguments are taken by value, which for outputs means a copied pointer: results
    // still land in the caller's variables. Null pointers are not caught here; functions that must
    // refuse them test for that themselves.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(encoder(connect_no, args...));
}

// A 4-byte value (at most 4 reply bytes), logged as "<call>:ConnectNo:<n>,<field>:<value>".
template <class Encoder>
uint16_t get_i32_logged(const char* call, const char* field, uint16_t connect_no, const Encoder& read, int32_t* value) {
    const uint16_t status = call_encoder(read, connect_no, value);
    // The value is read after the call, so a success shows the reply and a refused connection
    // shows what the variable held before. -1 stands for a null pointer but can also be a real
    // value; the status does not tell the two apart.
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,%s:%d", call, connect_no, field, value != nullptr ? *value : -1);
    return status;
}

// A one-byte operation, logged under the call's name.
template <class Row>
uint16_t op_logged(const char* call, uint16_t connect_no, const Row& row, uint16_t op) {
    // One encoder serves several exported calls, with `op` selecting the action: pause, stop and
    // continue share one row, and the two kinds of step share another. A failed connection check
    // is logged as well.
    const uint16_t status = call_encoder(row, connect_no, op);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d", call, connect_no);
    return status;
}

// Joins the bytes with the lowest first, for the log: 1, 2, 0, 0 gives 1 + 512 = 513. Four bytes
// are read whatever the call returned, so a non-null buffer has to be at least that long, even for
// a shorter variable. A null pointer gives -1, as do four bytes of 0xFF.
int first_four(const uint8_t* var) { return var == nullptr ? -1 : var[0] | var[1] << 8 | var[2] << 16 | var[3] << 24; }

// `raw` carries the register's bits in its low end, whatever the kind. Callers with signed values
// convert them to the unsigned type of the register's width first, so that no sign bits spread
// into the upper part of the 64.
uint16_t set_register(uint16_t connect_no, const ctrlcmd::PlcRegisterKind& kind, int32_t index, uint64_t raw) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Plc_SetRegister(connect_no, kind, index, raw));
}

template <class T>
uint16_t get_register(uint16_t connect_no, const ctrlcmd::PlcRegisterKind& kind, int32_t index, T* value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // T comes from the caller's pointer and selects the form in which the register is delivered;
    // `kind` selects the register set. The two have to be chosen to match, since nothing here
    // compares them.
    return to_status(ctrlcmd::QXTOB_Plc_GetRegisterAs(connect_no, kind, index, value));
}

}  // namespace

// --- run state and control -----------------------------------------------------------------------------

MH_API uint16_t tob_plc_get_runstate(uint16_t ConnectNo, uint16_t* RunState, int32_t* RunTime) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_GetRunState, ConnectNo, RunState, RunTime);
    // RunState is an unsigned 16-bit number, so its -1 can mean nothing but a null pointer.
    // RunTime is signed, and there -1 may also be a value.
    TOB_CALL_LOG(status, "tob_plc_get_runstate:ConnectNo:%d,RunState:%d,RunTime:%d", ConnectNo,
                 RunState != nullptr ? *RunState : -1, RunTime != nullptr ? *RunTime : -1);
    return status;
}

MH_API uint16_t tob_plc_get_debug_runstate(uint16_t ConnectNo, uint16_t* RunState) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_GetDebugRunState, ConnectNo, RunState);
    TOB_CALL_LOG(status, "tob_plc_get_debug_runstate:ConnectNo:%d,RunState:%d", ConnectNo,
                 RunState != nullptr ? *RunState : -1);
    return status;
}

MH_API uint16_t tob_plc_set_circletime(uint16_t ConnectNo, int32_t CircleTime) {
    // The cycle time is passed on without a range test here, and the log shows it as given even
    // when the call fails.
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_SetCircleTime, ConnectNo, CircleTime);
    TOB_CALL_LOG(status, "tob_plc_set_circletime:ConnectNo:%d,CircleTime:%d", ConnectNo, CircleTime);
    return status;
}

MH_API uint16_t tob_plc_get_circletime(uint16_t ConnectNo, int32_t* CircleTime) {
    return get_i32_logged("tob_plc_get_circletime", "CircleTime", ConnectNo, ctrlcmd::QXTOB_Plc_GetCircleTime,
                          CircleTime);
}

MH_API uint16_t tob_plc_run(uint16_t ConnectNo, int32_t CircleTime) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Plc_Run(ConnectNo, CircleTime)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_plc_run:ConnectNo:%d,CircleTime:%d", ConnectNo, CircleTime);
    return status;
}

MH_API uint16_t tob_plc_pause(uint16_t ConnectNo) {
    return op_logged("tob_plc_pause", ConnectNo, ctrlcmd::QXTOB_Plc_RunControl, ctrlcmd::kPlcOpPause);
}

MH_API uint16_t tob_plc_stop(uint16_t ConnectNo) {
    return op_logged("tob_plc_stop", ConnectNo, ctrlcmd::QXTOB_Plc_RunControl, ctrlcmd::kPlcOpStop);
}

MH_API uint16_t tob_plc_continue_run(uint16_t ConnectNo) {
    // Resumes through the same request as pause and stop; just the operation code differs, so a
    // change to QXTOB_Plc_RunControl affects all three.
    return op_logged("tob_plc_continue_run", ConnectNo, ctrlcmd::QXTOB_Plc_RunControl, ctrlcmd::kPlcOpContinue);
}

MH_API uint16_t tob_plc_set_runmode(uint16_t ConnectNo, uint16_t plcRunMode) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_SetRunMode, ConnectNo, plcRunMode);
    TOB_CALL_LOG(status, "tob_plc_set_runmode:ConnectNo:%d,plcRunMode:%d", ConnectNo, plcRunMode);
    return status;
}

MH_API uint16_t tob_plc_step_run(uint16_t ConnectNo) {
    return op_logged("tob_plc_step_run", ConnectNo, ctrlcmd::QXTOB_Plc_Step, ctrlcmd::kPlcStepRun);
}

MH_API uint16_t tob_plc_step_over(uint16_t ConnectNo) {
    return op_logged("tob_plc_step_over", ConnectNo, ctrlcmd::QXTOB_Plc_Step, ctrlcmd::kPlcStepOver);
}

MH_API uint16_t tob_plc_delete_program_file(uint16_t ConnectNo) {
    // The operation value is fixed at 0 because there is nothing to choose; op_logged still needs
    // one to pass to the encoder.
    return op_logged("tob_plc_delete_program_file", ConnectNo, ctrlcmd::QXTOB_Plc_DeleteProgram, 0);
}

MH_API uint16_t tob_plc_get_filecrc(uint16_t ConnectNo, uint16_t* value) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_GetFileCrc, ConnectNo, value);
    // The value is unsigned, 0 to 65535, so a CRC of 0xFFFF is logged as 65535 and cannot be
    // mistaken for the -1 of a null pointer.
    TOB_CALL_LOG(status, "tob_plc_get_filecrc:ConnectNo:%d,value:%d", ConnectNo, value != nullptr ? *value : -1);
    return status;
}

// --- forced variables ----------------------------------------------------------------------------------

MH_API uint16_t tob_plc_set_forcemode(uint16_t ConnectNo, uint16_t mode) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_SetForceMode, ConnectNo, mode);
    TOB_CALL_LOG(status, "tob_plc_set_forcemode:ConnectNo:%d,mode:%d", ConnectNo, mode);
    return status;
}

MH_API uint16_t tob_plc_init_forcevar(uint16_t ConnectNo) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_InitForceVars, ConnectNo);
    TOB_CALL_LOG(status, "tob_plc_init_forcevar:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_plc_get_forcevar_count(uint16_t ConnectNo, int32_t* ForcevarCount) {
    return get_i32_logged("tob_plc_get_forcevar_count", "ForcevarCount", ConnectNo, ctrlcmd::QXTOB_Plc_GetForceVarCount,
                          ForcevarCount);
}

MH_API uint16_t tob_plc_set_forcevar(uint16_t ConnectNo, int32_t index, uint16_t varForce) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_SetForceVar, ConnectNo, index, varForce);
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
        status = to_status(ctrlcmd::QXTOB_Plc_GetForceVar(ConnectNo, index, varForce));
    }
    TOB_CALL_LOG(status, "tob_plc_get_forcevar:ConnectNo:%d,index:%d,varForce:%d", ConnectNo, index,
                 varForce != nullptr ? *varForce : -1);
    return status;
}

MH_API uint16_t tob_plc_set_forcevar_info(uint16_t ConnectNo, int32_t offset, const uint8_t* var, uint32_t varnum) {
    uint16_t status;
    // A count above kPlcVarBlock is cut to it without an error, so a success does not prove that
    // everything was sent. A caller with more data has to split it and move `offset` on for each
    // block.
    const uint32_t n = std::min(varnum, ctrlcmd::kPlcVarBlock);
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (var == nullptr && n != 0) {
        status = kBadArgument;
    } else {
        status = to_status(ctrlcmd::QXTOB_Plc_SetForceInfo(ConnectNo, offset, var, n));
    }
    // The count logged is the one after the cut, not the caller's. The first byte is read just
    // when there is at least one, because a buffer with a count of 0 need not have any readable
    // byte.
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
        status = to_status(ctrlcmd::QXTOB_Plc_GetForceInfo(ConnectNo, offset, var, varnum));
    }
    // The log line also runs after a refusal and reads the first byte of `var` and the count
    // whenever the pointers are not null, so both have to point to readable memory even on a
    // closed connection.
    TOB_CALL_LOG(status, "tob_plc_get_forcevar_info:ConnectNo:%d,offset:%d,var:%d,varnum:%d", ConnectNo, offset,
                 var != nullptr ? var[0] : -1, varnum != nullptr ? static_cast<int>(*varnum) : -1);
    return status;
}

// --- watch and memory reads -------------------------------------------------------------------------------

MH_API uint16_t tob_plc_get_watch_var(uint16_t ConnectNo, int32_t selector, int32_t* num, uint8_t* var) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_GetWatchVar, ConnectNo, selector, num, var);
    // A null `num` is shown as 0 here, not as the -1 used for most missing outputs. The selector
    // is not logged. first_four reads four bytes of `var`, so the buffer needs that size even if
    // `*num` comes back smaller.
    TOB_CALL_LOG(status, "tob_plc_get_watch_var:ConnectNo:%d,num:%d,var:%d", ConnectNo, num != nullptr ? *num : 0,
                 first_four(var));
    return status;
}

MH_API uint16_t tob_plc_get_var_by_mempos(uint16_t ConnectNo, int32_t mempos, int32_t* num, uint8_t* var) {
    // Works like tob_plc_get_watch_var, with a memory position in place of the selector, and the
    // same four-byte minimum for `var`.
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_GetVarByMemPos, ConnectNo, mempos, num, var);
    TOB_CALL_LOG(status, "tob_plc_get_var_by_mempos:ConnectNo:%d,mempos:%d,num:%d,var:%d", ConnectNo, mempos,
                 num != nullptr ? *num : 0, first_four(var));
    return status;
}

MH_API uint16_t tob_plc_get_current_pronetid(uint16_t ConnectNo, int32_t* proID, int32_t* networkID) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_GetCurrentIds, ConnectNo, proID, networkID);
    // Both ids are logged after the call; each pointer is tested on its own, so one missing output
    // does not hide the other in the log.
    TOB_CALL_LOG(status, "tob_plc_get_current_pronetid:ConnectNo:%d,proID:%d,networkID:%d", ConnectNo,
                 proID != nullptr ? *proID : -1, networkID != nullptr ? *networkID : -1);
    return status;
}

// --- breakpoints -------------------------------------------------------------------------------------------------

MH_API uint16_t tob_plc_set_breakpoint(uint16_t ConnectNo, int32_t proid, int32_t networkid, uint16_t bFlag) {
    // One breakpoint is addressed by the pair of ids, and `bFlag` goes on unchanged. The list of
    // break lines further down is a separate request with its own encoder.
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_SetBreakpoint, ConnectNo, proid, networkid, bFlag);
    TOB_CALL_LOG(status, "tob_plc_set_breakpoint:ConnectNo:%d,proid:%d,networkid:%d,bFlag:%d", ConnectNo, proid,
                 networkid, bFlag);
    return status;
}

MH_API uint16_t tob_plc_clear_all_breakpoint(uint16_t ConnectNo) {
    const uint16_t status = call_encoder(ctrlcmd::QXTOB_Plc_ClearBreakpoints, ConnectNo);
    TOB_CALL_LOG(status, "tob_plc_clear_all_breakpoint:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_plc_set_break_info(uint16_t ConnectNo, const uint32_t* lines, uint32_t linenum) {
    // More than kPlcMaxBreakLines entries are cut without an error: the surplus lines at the end
    // of the array are not sent, and the logged count is what shows it.
    const uint32_t n = std::min(linenum, ctrlcmd::kPlcMaxBreakLines);
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (lines == nullptr && n != 0) status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Plc_SetBreakLines(ConnectNo, lines, n));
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
        // The array's size is not an argument of its own, and `lines` and `linenum` go to the
        // encoder together. Neither is changed in this function, so a refused call leaves both as
        // the caller had them.
        status = to_status(ctrlcmd::QXTOB_Plc_GetBreakLines(ConnectNo, lines, linenum));
    }
    TOB_CALL_LOG(status, "tob_plc_get_break_info:ConnectNo:%d,linenum:%d", ConnectNo,
                 linenum != nullptr ? static_cast<int>(*linenum) : -1);
    return status;
}

// --- registers ---------------------------------------------------------------------------------------------------

namespace {

// One register write, logged under the call's name with the value as the caller gave it.
uint16_t set_register_logged(const char* call, uint16_t connect_no, const ctrlcmd::PlcRegisterKind& kind, int32_t index,
                             uint64_t raw, int shown) {
    // `raw` and `shown` are the same value in two forms: for a word register holding -2, `raw` is
    // 0xFFFE for sending while `shown` stays -2, so the log reads as the caller wrote it.
    const uint16_t status = set_register(connect_no, kind, index, raw);
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,index:%d,value:%d", call, connect_no, index, shown);
    return status;
}

// One register read of an integer kind, logged with the value read (-1 when absent).
template <class T>
uint16_t get_register_logged(const char* call, uint16_t connect_no, const ctrlcmd::PlcRegisterKind& kind, int32_t index,
                             T* value) {
    // T also decides the sign in the log: the byte 200 read through an unsigned pointer shows as
    // 200, through a signed one as -56. For signed types a logged -1 may be a register value or a
    // null pointer.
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
    // The 16 bits are taken out before widening to 64: -1 becomes 0xFFFF. Passed directly, it
    // would be sign-extended and set all 64 bits.
    return set_register_logged("tob_plc_set_reg_vw", ConnectNo, ctrlcmd::kPlcRegVW, index, wire::low_bits<16>(value),
                               value);
}

MH_API uint16_t tob_plc_set_reg_vd(uint16_t ConnectNo, int32_t index, int32_t value) {
    // The cast to unsigned 32 bits keeps the upper half of `raw` at zero: -1 becomes 0xFFFFFFFF
    // there, while the log still shows -1.
    return set_register_logged("tob_plc_set_reg_vd", ConnectNo, ctrlcmd::kPlcRegVD, index, static_cast<uint32_t>(value),
                               value);
}

MH_API uint16_t tob_plc_set_reg_vr(uint16_t ConnectNo, int32_t index, double value) {
    // The number is turned into its bit pattern because set_register takes integer bits; passing
    // the double itself would convert 1.5 to the integer 1. This call logs for itself, as
    // set_register_logged prints an int and would drop the fraction.
    const uint16_t status =
        set_register(ConnectNo, ctrlcmd::kPlcRegVR, index, wire::float_bits(wire::passing_nonfinite(value)));
    TOB_CALL_LOG(status, "tob_plc_set_reg_vr:ConnectNo:%d,index:%d,value:%f", ConnectNo, index, value);
    return status;
}

MH_API uint16_t tob_plc_set_reg_g(uint16_t ConnectNo, int32_t index, uint8_t value) {
    // An unsigned byte widens without sign bits, so it can serve as both `raw` and the logged
    // value with no conversion.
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
    // Uses get_register directly because the logging helper casts to int, which would turn 2.75
    // into 2. A null pointer is shown as -1.0 to suit the floating-point format.
    const uint16_t status = get_register(ConnectNo, ctrlcmd::kPlcRegVR, index, value);
    TOB_CALL_LOG(status, "tob_plc_get_reg_vr:ConnectNo:%d,index:%d,value:%f", ConnectNo, index,
                 value != nullptr ? *value : -1.0);
    return status;
}

MH_API uint16_t tob_plc_get_reg_g(uint16_t ConnectNo, int32_t index, uint8_t* value) {
    // Keeps the unsigned type, so the log shows 0 to 255 and -1 can mean just a null pointer, in
    // contrast to the signed view in tob_plc_get_reg_vb.
    return get_register_logged("tob_plc_get_reg_g", ConnectNo, ctrlcmd::kPlcRegG, index, value);
}

MH_API uint16_t tob_plc_get_reg_f(uint16_t ConnectNo, int32_t index, uint8_t* value) {
    return get_register_logged("tob_plc_get_reg_f", ConnectNo, ctrlcmd::kPlcRegF, index, value);
}

}  // namespace mh::ctrlapi
