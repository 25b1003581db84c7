/*
 * Builds one request per call from a parameter id, an index and, for a write, the value, then
 * exchanges it over the given connection. Reads pass through ask, whose callback picks the value
 * out of the reply; writes end in transact, whose status goes back to the caller. Raw setters
 * share write_param, while the float setters build their own request so that f32 converts the
 * double. No state is kept between calls.
 */
#include "controller_commands/param.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "controller_commands/net_frame.h"
#include "controller_commands/param_ids.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

namespace {

int32_t read_param(uint16_t connect_no, uint16_t id, uint16_t index, void* out, size_t width) {
    NetRequest request(kCmdParamRead);
    request.args().u16(id).u16(index);
    // The value's bytes unchanged, `width` of them (at most 8).
    const auto [status, bytes] = ask(connect_no, request, [width](const Fields& r) {
        std::array<uint8_t, 8> got{};
        r.copy(0, got.data(), std::min(width, got.size()));
        return got;
    });
    if (status != kOk) return status;
    // Reached only on kOk, so a failed read leaves the caller's buffer as it was.
    std::memcpy(out, bytes.data(), std::min(width, bytes.size()));
    return kOk;
}

int32_t write_param(uint16_t connect_no, uint16_t id, uint16_t index, const void* value, size_t width) {
    // Checked before the pointer, so a bad connection number with a null value reports kNotOpen.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (value == nullptr) return kBadArgument;
    NetRequest request(kCmdParamWrite);
    request.args().u16(id).u16(index).bytes(value, width);
    return transact(connect_no, request);
}

}  // namespace

int32_t QXTOB_Param_Get32(uint16_t connect_no, uint16_t id, uint16_t index, void* value4) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (value4 == nullptr) return kBadArgument;
    return read_param(connect_no, id, index, value4, 4);
}

float QXTOB_Param_GetF32(uint16_t connect_no, uint16_t id, uint16_t index) {
    uint32_t word = 0;
    // Reinterprets the bits without numeric conversion: 0x3F800000 becomes 1.0f. The failure
    // result is a NaN, so test it with isnan, not ==.
    return std::bit_cast<float>(QXTOB_Param_Get32(connect_no, id, index, &word) == kOk ? word : kParamF32FailureBits);
}

uint64_t QXTOB_Param_Get64(uint16_t connect_no, uint16_t id, uint16_t index) {
    NetRequest request(kCmdParamRead);
    request.args().u16(id).u16(index);
    const auto [status, value] = ask(connect_no, request, [](const Fields& r) { return r.u64(0); });
    // A parameter that really holds 4294967295 looks the same as a failure here.
    return status == kOk ? value : kParam64Failure;
}

int32_t QXTOB_Param_Set32(uint16_t connect_no, uint16_t id, uint16_t index, const void* value4) {
    return write_param(connect_no, id, index, value4, 4);
}

int32_t QXTOB_Param_Set64(uint16_t connect_no, uint16_t id, uint16_t index, const void* value8) {
    return write_param(connect_no, id, index, value8, 8);
}

int32_t QXTOB_Param_SetF32(uint16_t connect_no, uint16_t id, uint16_t index, double value) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(kCmdParamWrite);
    request.args().u16(id).u16(index).f32(value);
    return transact(connect_no, request);
}

int32_t QXTOB_Param_SetChangeSpeed(uint16_t connect_no, uint16_t axis, double speed, double time) {
    // The axis is one byte in the u16 index (a larger one gives 2).
    if (!wire::fits_field<uint8_t>(axis)) return kBadArgument;
    NetRequest request(kCmdParamWrite);
    request.args().u16(param::kMaxSpeed).u16(axis).f32(speed).f32(time);
    return transact(connect_no, request);
}

}  // namespace mh::ctrlcmd
