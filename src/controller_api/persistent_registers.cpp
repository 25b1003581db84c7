// Persistent registers: the controller's retained memory by byte address (commands 380 and 381,
// at most 1024 bytes per call) and its typed views by element. No call-log line.
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/command_names.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {
namespace {

constexpr uint16_t kCmdPersistentWrite = 380;
constexpr uint16_t kCmdPersistentRead = 381;
constexpr uint32_t kMaxTransfer = 1024;

// One typed area of the retained memory.
struct View {
    uint32_t base;   // byte address of element 0
    uint32_t size;   // bytes per element
    uint32_t count;  // elements in the area
};
constexpr View kBytes{0x0, 1, 0x8000};
constexpr View kFloats{0x8000, 4, 8192};
constexpr View kInts{0x10000, 4, 8192};
constexpr View kShorts{0x18000, 2, 0x4000};

bool view_holds(const View& v, uint32_t index, uint32_t count) {
    // Computed wide, so no sum wraps into the area.
    return index < v.count && uint64_t{index} + count <= v.count;
}

uint16_t write_bytes(uint16_t connect_no, uint32_t start, uint32_t len, const void* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (len > kMaxTransfer || (len != 0 && data == nullptr)) return kBadArgument;
    // start, len, then the data padded with zero bytes to len / 4 + 1 whole 32-bit values.
    int32_t values[2 + kMaxTransfer / 4 + 1] = {};
    values[0] = static_cast<int32_t>(start);
    values[1] = static_cast<int32_t>(len);
    if (len != 0) std::memcpy(&values[2], data, len);
    return to_status(QXTOB_System_SendCmdI32Array(connect_no, kCmdPersistentWrite, values, 2 + len / 4 + 1));
}

uint16_t read_bytes(uint16_t connect_no, uint32_t start, uint32_t len, void* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (len > kMaxTransfer || (len != 0 && data == nullptr)) return kBadArgument;
    const int32_t args[2] = {static_cast<int32_t>(start), static_cast<int32_t>(len)};
    if (len == 0) {
        // Nothing is copied for len 0; the reply lands in a scratch buffer of the largest reply.
        uint8_t scratch[kMaxReplyData];
        return to_status(QXTOB_System_QueryBytesByI32Array(connect_no, kCmdPersistentRead, args, 2, scratch,
                                                                    0, nullptr));
    }
    return to_status(QXTOB_System_QueryBytesByI32Array(connect_no, kCmdPersistentRead, args, 2,
                                                                static_cast<uint8_t*>(data), len, nullptr));
}

uint16_t write_view(const View& v, uint16_t connect_no, uint32_t index, uint32_t count, const void* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (!view_holds(v, index, count)) return kBadArgument;
    return write_bytes(connect_no, v.base + v.size * index, v.size * count, data);
}

uint16_t read_view(const View& v, uint16_t connect_no, uint32_t index, uint32_t count, void* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (!view_holds(v, index, count)) return kBadArgument;
    return read_bytes(connect_no, v.base + v.size * index, v.size * count, data);
}

}  // namespace
}  // namespace mh::ctrlapi

using namespace mh::ctrlapi;

MH_API uint16_t tob_set_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, const uint8_t* data) {
    return write_bytes(ConnectNo, start, len, data);
}

MH_API uint16_t tob_get_persistent_reg(uint16_t ConnectNo, uint32_t start, uint32_t len, uint8_t* data) {
    return read_bytes(ConnectNo, start, len, data);
}

MH_API uint16_t tob_set_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, const uint8_t* data) {
    return write_view(kBytes, ConnectNo, index, count, data);
}

MH_API uint16_t tob_get_persistent_reg_byte(uint16_t ConnectNo, uint32_t index, uint32_t count, uint8_t* data) {
    return read_view(kBytes, ConnectNo, index, count, data);
}

MH_API uint16_t tob_set_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, const int16_t* data) {
    return write_view(kShorts, ConnectNo, index, count, data);
}

MH_API uint16_t tob_get_persistent_reg_short(uint16_t ConnectNo, uint32_t index, uint32_t count, int16_t* data) {
    return read_view(kShorts, ConnectNo, index, count, data);
}

MH_API uint16_t tob_set_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, const int32_t* data) {
    return write_view(kInts, ConnectNo, index, count, data);
}

MH_API uint16_t tob_get_persistent_reg_int(uint16_t ConnectNo, uint32_t index, uint32_t count, int32_t* data) {
    return read_view(kInts, ConnectNo, index, count, data);
}

MH_API uint16_t tob_set_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, const float* data) {
    return write_view(kFloats, ConnectNo, index, count, data);
}

MH_API uint16_t tob_get_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, float* data) {
    return read_view(kFloats, ConnectNo, index, count, data);
}
