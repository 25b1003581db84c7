/*
 * Loads, starts, pauses, stops and queries PDO buffers, either for one axis or for a set of axes
 * given as a 64-bit mask. The mask calls for start, pause and stop differ only in their command
 * number and share QXTOB_PdoBuffer_Control, which sends the mask and returns the u64 of the reply.
 * The two data loaders check connection and size first, then send the words behind a small header.
 */
#include "controller_commands/pdo_buffer.h"

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

std::optional<uint64_t> pdo_axis_mask(const uint16_t* axes, uint32_t n) {
    if (!wire::all_fit<uint8_t>(axes, n)) return std::nullopt;
    uint64_t mask = 0;
    // Axes {1, 3} give 0xA. The `& 63` keeps the shift below 64, where it would be undefined; axis
    // 65 therefore sets the same bit as axis 1.
    for (uint32_t i = 0; i < n; ++i) mask |= uint64_t{1} << (axes[i] & 63);
    return mask;
}

// The bound in the parameter is not enforced by the language: `states` must have room for
// kPdoBufferStatesMax entries, the capacity passed on.
int32_t QXTOB_PdoBuffer_RunState(uint16_t connect_no, uint32_t axis, uint32_t states[kPdoBufferStatesMax],
                                 uint32_t* count) {
    return QXTOB_System_GetDwordListByU32(connect_no, cmd::kPdoBufferRunState, axis, states, kPdoBufferStatesMax,
                                          count);
}

int32_t QXTOB_PdoBuffer_AddData(uint16_t connect_no, uint16_t axis, uint32_t n, const int32_t* words) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n > kPdoBufferWordsMax || (n != 0 && words == nullptr)) return kBadArgument;
    int32_t all[kPdoBufferWordsMax + 1] = {};
    // Count and axis share the first word, count in the upper half: n = 2 for axis 3 gives
    // 0x00020003. The extra element of `all` is for this word.
    all[0] = static_cast<int32_t>((n << 16) | axis);
    for (uint32_t i = 0; i < n; ++i) all[i + 1] = words[i];
    return QXTOB_System_SendCmdI32Array(connect_no, cmd::kPdoBufferAddData, all, n + 1);
}

int32_t QXTOB_PdoBuffer_Control(uint16_t connect_no, uint16_t command, uint64_t mask, uint64_t* result) {
    NetRequest request(command);
    request.args().u64(mask);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // A longer reply is refused here and a shorter one by decode, so only exactly 8 bytes are
    // accepted.
    if (reply.data_size() > 8) return kReplyTooLong;
    const auto [read, value] = decode(reply, [](const Fields& r) { return r.u64(0); });
    if (read != kOk) return read;
    *result = value;
    return kOk;
}

int32_t QXTOB_PdoBuffer_AddDataMulti(uint16_t connect_no, uint64_t mask, uint32_t n, const int32_t* words) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n > kPdoBufferMultiWordsMax || (n != 0 && words == nullptr)) return kBadArgument;
    NetRequest request(cmd::kPdoBufferAddDataMulti);
    // Here the count follows the mask as a u32 of its own instead of being packed with an axis.
    request.args().u64(mask).counted<uint32_t, int32_t>(words, n);
    return transact(connect_no, request);
}

int32_t QXTOB_PdoBuffer_StartMulti(uint16_t connect_no, uint64_t mask, uint64_t* result) {
    return QXTOB_PdoBuffer_Control(connect_no, cmd::kPdoBufferStartMulti, mask, result);
}

int32_t QXTOB_PdoBuffer_PauseMulti(uint16_t connect_no, uint64_t mask, uint64_t* result) {
    return QXTOB_PdoBuffer_Control(connect_no, cmd::kPdoBufferPauseMulti, mask, result);
}

int32_t QXTOB_PdoBuffer_StopMulti(uint16_t connect_no, uint64_t mask, uint64_t* result) {
    return QXTOB_PdoBuffer_Control(connect_no, cmd::kPdoBufferStopMulti, mask, result);
}

// This row and the two after it share one shape: a single u16 at byte 6, ending the frame at 8.
MH_CTRL_ROW(QXTOB_PdoBuffer_Enter, cmd::kPdoBufferEnter, 8, in(6, Wire::kU16, 0));

MH_CTRL_ROW(QXTOB_PdoBuffer_Stop, cmd::kPdoBufferStop, 8, in(6, Wire::kU16, 0));

MH_CTRL_ROW(QXTOB_PdoBuffer_Clear, cmd::kPdoBufferClear, 8, in(6, Wire::kU16, 0));
}  // namespace mh::ctrlcmd
