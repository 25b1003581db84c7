#include "controller_commands/plc.h"

#include <algorithm>
#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"

namespace mh::ctrlcmd {
namespace {

// A fixed reply of N bytes: more gives 100, fewer 18 (nothing is stored from either).
template <size_t N>
struct Fixed {
    uint8_t bytes[N] = {};
    int32_t read(uint16_t connect_no, uint16_t command) {
        uint32_t got = 0;
        const int32_t status = QXTOB_System_GetBytes(connect_no, command, bytes, N, &got);
        return status == kOk && got < N ? kBadReplyLength : status;
    }
    WireReader reader() const { return WireReader(bytes, N); }
};

template <class T>
void store(T* out, T value) {
    if (out != nullptr) *out = value;
}

int32_t get_u16(uint16_t connect_no, uint16_t command, uint16_t* value) {
    Fixed<2> r;
    const int32_t status = r.read(connect_no, command);
    if (status == kOk) store(value, r.reader().u16(0));
    return status;
}

// The watch and memory reads.
int32_t read_var_block(uint16_t connect_no, uint16_t command, const int32_t* args, uint32_t n, int32_t* num,
                       uint8_t* var) {
    uint8_t data[kPlcVarReply] = {};
    uint32_t got = 0;
    const int32_t status = QXTOB_System_QueryBytesByI32Array(connect_no, command, args, n, data, kPlcVarReply, &got);
    if (num != nullptr) *num = 0;
    if (status != kOk || got < 4) return status;
    if (num != nullptr) *num = WireReader(data, got).i32(0);
    if (var != nullptr) std::memcpy(var, data + 4, got - 4);
    return kOk;
}

int32_t get_i32(uint16_t connect_no, uint16_t command, int32_t* value) {
    Fixed<4> r;
    const int32_t status = r.read(connect_no, command);
    if (status == kOk) store(value, r.reader().i32(0));
    return status;
}

}  // namespace

MH_CTRL_ROW(QXTOB_Plc_SetCircleTime, cmd::kPlcSetCircleTime, 10, in(6, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Plc_RunControl, cmd::kPlcRunControl, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_Step, cmd::kPlcStep, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_SetRunMode, cmd::kPlcRunMode, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_DeleteProgram, cmd::kPlcDeleteProgram, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_SetForceMode, cmd::kPlcForceMode, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Plc_InitForceVars, cmd::kPlcInitForceVars, 6);
MH_CTRL_ROW(QXTOB_Plc_SetForceVar, cmd::kPlcSetForceVar, 12, in(6, Wire::kI32, 0), in(10, Wire::kU16, 1));
MH_CTRL_ROW(QXTOB_Plc_ClearBreakpoints, cmd::kPlcClearBreakpoints, 6);
MH_CTRL_ROW(QXTOB_Plc_SetBreakpoint, cmd::kPlcSetBreakpoint, 16, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1),
            in(14, Wire::kU16, 2));

int32_t QXTOB_Plc_Run(uint16_t connect_no, int32_t circle_time) {
    NetRequest request(cmd::kPlcRunControl);
    request.args().u8(kPlcOpRun).i32(circle_time);
    return transact(connect_no, request);
}

int32_t QXTOB_Plc_SetForceInfo(uint16_t connect_no, int32_t offset, const uint8_t* bytes, uint32_t n) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n > kPlcVarBlock || (bytes == nullptr && n != 0)) return kBadArgument;
    NetRequest request(cmd::kPlcSetForceInfo);
    request.args().i32(offset).u32(n).bytes(bytes, n);
    return transact(connect_no, request);
}

int32_t QXTOB_Plc_GetRunState(uint16_t connect_no, uint16_t* state, int32_t* run_time) {
    Fixed<6> r;
    const int32_t status = r.read(connect_no, cmd::kPlcRunState);
    if (status != kOk) return status;
    store(state, r.reader().u16(0));
    store(run_time, r.reader().i32(2));
    return kOk;
}

int32_t QXTOB_Plc_GetDebugRunState(uint16_t connect_no, uint16_t* state) {
    return get_u16(connect_no, cmd::kPlcDebugRunState, state);
}

int32_t QXTOB_Plc_GetFileCrc(uint16_t connect_no, uint16_t* crc) { return get_u16(connect_no, cmd::kPlcFileCrc, crc); }

int32_t QXTOB_Plc_GetCircleTime(uint16_t connect_no, int32_t* circle_time) {
    return get_i32(connect_no, cmd::kPlcGetCircleTime, circle_time);
}

int32_t QXTOB_Plc_GetForceVarCount(uint16_t connect_no, int32_t* count) {
    return get_i32(connect_no, cmd::kPlcForceVarCount, count);
}

int32_t QXTOB_Plc_GetCurrentIds(uint16_t connect_no, int32_t* program_id, int32_t* network_id) {
    Fixed<4> r;
    const int32_t status = r.read(connect_no, cmd::kPlcCurrentIds);
    if (status != kOk) return status;
    store(program_id, int32_t{r.reader().i16(0)});
    store(network_id, int32_t{r.reader().i16(2)});
    return kOk;
}

int32_t QXTOB_Plc_GetForceVar(uint16_t connect_no, uint8_t index, uint16_t* force) {
    uint8_t data[2] = {};
    uint32_t got = 0;
    const int32_t status = QXTOB_System_GetBytesByU8(connect_no, cmd::kPlcGetForceVar, index, data, 2, &got);
    if (status != kOk) return status;
    if (got < sizeof data) return kBadReplyLength;
    store(force, WireReader(data, sizeof data).u16(0));
    return kOk;
}

int32_t QXTOB_Plc_GetWatchVar(uint16_t connect_no, int32_t selector, int32_t* num, uint8_t* var) {
    const int32_t args[4] = {selector, 0, 0, 0};
    return read_var_block(connect_no, cmd::kPlcWatchVar, args, 4, num, var);
}

int32_t QXTOB_Plc_GetVarByMemPos(uint16_t connect_no, int32_t mempos, int32_t* num, uint8_t* var) {
    return read_var_block(connect_no, cmd::kPlcVarByMemPos, &mempos, 1, num, var);
}

int32_t QXTOB_Plc_GetForceInfo(uint16_t connect_no, int32_t offset, uint8_t* var, uint32_t* varnum) {
    if (var == nullptr || varnum == nullptr) return kBadArgument;
    uint8_t data[kPlcVarReply] = {};
    uint32_t got = 0;
    const int32_t status =
        QXTOB_System_QueryBytesByI32Array(connect_no, cmd::kPlcGetForceInfo, &offset, 1, data, kPlcVarReply, &got);
    if (status != kOk) return status;
    // A reply without the count is short; a count past the block or past what the reply carries
    // copies nothing.
    if (got < 4) return kBadReplyLength;
    const uint32_t n = WireReader(data, got).u32(0);
    if (n > kPlcVarBlock || n > got - 4) return kReplyTooLong;
    *varnum = n;
    std::memcpy(var, data + 4, n);
    return kOk;
}

int32_t QXTOB_Plc_GetBreakLines(uint16_t connect_no, uint32_t* lines, uint32_t* linenum) {
    if (lines == nullptr || linenum == nullptr) return kBadArgument;
    uint32_t values[kPlcMaxBreakLines + 1] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetDwordList(connect_no, cmd::kPlcGetBreakLines, values, kPlcMaxBreakLines + 1, &n);
    if (status != kOk) return status;
    // The announced number is kept; only lines the reply carries are copied.
    *linenum = n != 0 ? values[0] : 0;
    const uint32_t copied = std::min({*linenum, kPlcMaxBreakLines, n != 0 ? n - 1 : 0});
    std::memcpy(lines, values + 1, copied * sizeof(uint32_t));
    return kOk;
}

int32_t QXTOB_Plc_SetBreakLines(uint16_t connect_no, const uint32_t* lines, uint32_t n) {
    return QXTOB_System_SendCmdI32Dwords(connect_no, cmd::kPlcSetBreakLines, n, lines, n);
}

}  // namespace mh::ctrlcmd
