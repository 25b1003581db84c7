#include "controller_commands/plc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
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

// A fixed read of at most `capacity` data bytes: the reply read by `read` (18 when it is short of
// what `read` reads), then 100 when it carries more than `capacity` bytes. The value is for the
// caller's outputs only when the status is 0.
template <class F>
auto ask_at_most(uint16_t connect_no, NetRequest& request, size_t capacity, F&& read) {
    using Value = std::invoke_result_t<F&, const Fields&>;
    const auto [status, v] = ask(connect_no, request, [&read](const Fields& r) {
        return std::pair<size_t, Value>{r.size(), read(r)};
    });
    if (status != kOk) return Answer<Value>{status, Value{}};
    if (v.first > capacity) return Answer<Value>{kReplyTooLong, Value{}};
    return Answer<Value>{kOk, v.second};
}

// A u16 or an i32 that is the whole reply (2 or 4 data bytes at most), to `out` (optional).
int32_t read_u16(uint16_t connect_no, uint16_t command, uint16_t* out) {
    NetRequest request(command);
    const auto [status, value] = ask_at_most(connect_no, request, 2, [](const Fields& r) { return r.u16(0); });
    if (status == kOk && out != nullptr) *out = value;
    return status;
}
int32_t read_i32(uint16_t connect_no, uint16_t command, int32_t* out) {
    NetRequest request(command);
    const auto [status, value] = ask_at_most(connect_no, request, 4, [](const Fields& r) { return r.i32(0); });
    if (status == kOk && out != nullptr) *out = value;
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
// --- the fixed reads -------------------------------------------------------------------------------

int32_t QXTOB_Plc_GetRunState(uint16_t connect_no, uint16_t* state, int32_t* run_time) {
    NetRequest request(cmd::kPlcRunState);
    const auto [status, v] = ask_at_most(connect_no, request, 6, [](const Fields& r) {
        return std::pair{r.u16(0), r.i32(2)};
    });
    if (status != kOk) return status;
    if (state != nullptr) *state = v.first;
    if (run_time != nullptr) *run_time = v.second;
    return kOk;
}

int32_t QXTOB_Plc_GetDebugRunState(uint16_t connect_no, uint16_t* state) {
    return read_u16(connect_no, cmd::kPlcDebugRunState, state);
}

int32_t QXTOB_Plc_GetFileCrc(uint16_t connect_no, uint16_t* crc) { return read_u16(connect_no, cmd::kPlcFileCrc, crc); }

int32_t QXTOB_Plc_GetCircleTime(uint16_t connect_no, int32_t* circle_time) {
    return read_i32(connect_no, cmd::kPlcGetCircleTime, circle_time);
}

int32_t QXTOB_Plc_GetForceVarCount(uint16_t connect_no, int32_t* count) {
    return read_i32(connect_no, cmd::kPlcForceVarCount, count);
}

int32_t QXTOB_Plc_GetCurrentIds(uint16_t connect_no, int32_t* program_id, int32_t* network_id) {
    NetRequest request(cmd::kPlcCurrentIds);
    const auto [status, v] = ask_at_most(connect_no, request, 4, [](const Fields& r) {
        return std::pair{r.i16(0), r.i16(2)};
    });
    if (status != kOk) return status;
    if (program_id != nullptr) *program_id = v.first;
    if (network_id != nullptr) *network_id = v.second;
    return kOk;
}

int32_t QXTOB_Plc_GetForceVar(uint16_t connect_no, int32_t index, uint16_t* force) {
    NetRequest request(cmd::kPlcGetForceVar);
    request.args().u8(index);
    const auto [status, value] = ask_at_most(connect_no, request, 2, [](const Fields& r) { return r.u16(0); });
    if (status != kOk) return status;
    if (force != nullptr) *force = value;
    return kOk;
}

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
    // u32 count, then that many bytes; a count the reply does not carry is short. A count past the
    // block is refused whatever the reply carries (below), so it is not measured against it.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        Block got{};
        got.size = r.size();
        got.count = r.u32(0);
        if (got.count > kPlcVarBlock) return got;
        r.copy(4, got.bytes.data(), r.count(got.count, 4, 1));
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
