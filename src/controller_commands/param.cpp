#include "controller_commands/param.h"

#include "controller_commands/convert.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/param_ids.h"

namespace mh::ctrlcmd {

namespace {

int32_t read_param(uint16_t connect_no, uint16_t id, uint16_t index, void* out, size_t width) {
    NetRequest request(kCmdParamRead);
    request.args().u16(id).u16(index);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return reply.data().copy(0, out, width) ? kOk : kBadReplyLength;
}

int32_t write_param(uint16_t connect_no, uint16_t id, uint16_t index, const void* value, size_t width) {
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

uint64_t QXTOB_Param_Get64(uint16_t connect_no, uint16_t id, uint16_t index) {
    uint8_t bytes[8] = {};
    if (read_param(connect_no, id, index, bytes, sizeof bytes) != kOk) return kParam64Failure;
    return WireReader(bytes, sizeof bytes).u64(0);
}

int32_t QXTOB_Param_Set32(uint16_t connect_no, uint16_t id, uint16_t index, const void* value4) {
    return write_param(connect_no, id, index, value4, 4);
}

int32_t QXTOB_Param_Set64(uint16_t connect_no, uint16_t id, uint16_t index, const void* value8) {
    return write_param(connect_no, id, index, value8, 8);
}

int32_t QXTOB_Param_SetChangeSpeed(uint16_t connect_no, uint16_t axis, double speed, double time) {
    NetRequest request(kCmdParamWrite);
    request.args()
        .u16(param::kMaxSpeed)
        .u16(static_cast<uint16_t>(axis & 0xFF))
        .f32(narrow_to_f32(speed))
        .f32(narrow_to_f32(time));
    return transact(connect_no, request);
}

}  // namespace mh::ctrlcmd
