#include "controller_commands/plc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {
namespace {

// The watch and memory reads: i32 count, then the bytes to the end of the reply.
int32_t read_var_block(uint16_t connect_no, uint16_t command, const int32_t* args, uint32_t n, int32_t* num,
                       uint8_t* var) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n != 0 && args == nullptr) return kBadArgument;
    NetRequest request(command);
    request.args().list<int32_t>(args, n);
    struct Block {
        int32_t count;
        size_t size;
        std::array<uint8_t, kPlcVarBlock> bytes;
    };
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Block got{};
        got.count = r.i32(0);
        got.size = std::min<size_t>(r.room(4), kPlcVarBlock);
        r.copy(4, got.bytes.data(), got.size);
        got.size = r.size() > kPlcVarReply ? SIZE_MAX : got.size;
        return got;
    });
    if (status != kOk) return status;
    // A reply past the block copies nothing.
    if (v.size == SIZE_MAX) return kReplyTooLong;
    if (num != nullptr) *num = v.count;
    if (var != nullptr) std::memcpy(var, v.bytes.data(), v.size);
    return kOk;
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
// The fixed reads.
MH_CTRL_ROW(QXTOB_Plc_GetRunState, cmd::kPlcRunState, 6, out(10, Wire::kU16, 0), out(12, Wire::kI32, 1));
MH_CTRL_ROW(QXTOB_Plc_GetDebugRunState, cmd::kPlcDebugRunState, 6, out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Plc_GetFileCrc, cmd::kPlcFileCrc, 6, out(10, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Plc_GetCircleTime, cmd::kPlcGetCircleTime, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Plc_GetForceVarCount, cmd::kPlcForceVarCount, 6, out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Plc_GetCurrentIds, cmd::kPlcCurrentIds, 6, out(10, Wire::kI16, 0), out(12, Wire::kI16, 1));
MH_CTRL_ROW(QXTOB_Plc_GetForceVar, cmd::kPlcGetForceVar, 7, in(6, Wire::kU8, 0), out(10, Wire::kU16, 0));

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

int32_t QXTOB_Plc_GetWatchVar(uint16_t connect_no, int32_t selector, int32_t* num, uint8_t* var) {
    const int32_t args[4] = {selector, 0, 0, 0};
    return read_var_block(connect_no, cmd::kPlcWatchVar, args, 4, num, var);
}

int32_t QXTOB_Plc_GetVarByMemPos(uint16_t connect_no, int32_t mempos, int32_t* num, uint8_t* var) {
    return read_var_block(connect_no, cmd::kPlcVarByMemPos, &mempos, 1, num, var);
}

int32_t QXTOB_Plc_GetForceInfo(uint16_t connect_no, int32_t offset, uint8_t* var, uint32_t* varnum) {
    if (var == nullptr || varnum == nullptr) return kBadArgument;
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kPlcGetForceInfo);
    request.args().i32(offset);
    struct Block {
        size_t size;
        uint32_t count;
        std::array<uint8_t, kPlcVarBlock> bytes;
    };
    // u32 count, then that many bytes; a count the reply does not carry is short.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Block got{};
        got.size = r.size();
        got.count = r.u32(0);
        const size_t n = r.count(got.count, 4, 1);
        if (n <= kPlcVarBlock) r.copy(4, got.bytes.data(), n);
        return got;
    });
    if (status != kOk) return status;
    // A reply past the block, or a count past it, copies nothing.
    if (v.size > kPlcVarReply || v.count > kPlcVarBlock) return kReplyTooLong;
    *varnum = v.count;
    std::memcpy(var, v.bytes.data(), v.count);
    return kOk;
}

int32_t QXTOB_Plc_GetBreakLines(uint16_t connect_no, uint32_t* lines, uint32_t* linenum) {
    if (lines == nullptr || linenum == nullptr) return kBadArgument;
    uint32_t values[kPlcMaxBreakLines + 1] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetDwordList(connect_no, cmd::kPlcGetBreakLines, values, kPlcMaxBreakLines + 1, &n);
    if (status != kOk) return status;
    // The announced number of lines, then the lines: as many as announced (at most
    // kPlcMaxBreakLines are kept), or the reply is short.
    const uint32_t announced = n != 0 ? values[0] : 0;
    const uint32_t kept = std::min(announced, kPlcMaxBreakLines);
    if (n != 0 && n - 1 < kept) return kBadReplyLength;
    *linenum = announced;
    std::memcpy(lines, values + 1, kept * sizeof(uint32_t));
    return kOk;
}

int32_t QXTOB_Plc_SetBreakLines(uint16_t connect_no, const uint32_t* lines, uint32_t n) {
    return QXTOB_System_SendCmdI32Dwords(connect_no, cmd::kPlcSetBreakLines, n, lines, n);
}

}  // namespace mh::ctrlcmd
