// Persistent registers: the controller's retained memory by byte address (at most 1024 bytes per
// call) and its typed views by element. No call-log line.
#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_commands/persistent_memory.h"
#include "motionhost/tob.h"
#include "wire/bytes.h"

namespace mh::ctrlapi {

namespace {

// One typed area of the retained memory.
using View = ctrlcmd::PersistentArea;
// These four names are references, not copies, so the base, size and count used below are those
// the command layer defines.
constexpr const View& kBytes = ctrlcmd::kPersistentBytes;
constexpr const View& kFloats = ctrlcmd::kPersistentFloats;
constexpr const View& kInts = ctrlcmd::kPersistentInts;
constexpr const View& kShorts = ctrlcmd::kPersistentShorts;

// For an area of 10 elements, index 8 with count 2 is accepted and count 3 refused. Index 10 is
// refused even with count 0. In 32 bits, index 1 with count 4294967295 would sum to 0 and pass.
bool view_holds(const View& v, uint32_t index, uint32_t count) {
    // Computed wide, so no sum wraps into the area.
    return index < v.count && uint64_t{index} + count <= v.count;
}

// Start and len are in bytes, and this helper checks neither them nor the connection. The view
// helpers do so before they call it; the raw exports rely on the command's own status.
uint16_t write_bytes(uint16_t connect_no, uint32_t start, uint32_t len, const void* data) {
    return to_status(ctrlcmd::QXTOB_System_WritePersistent(connect_no, start, len, data));
}

uint16_t read_bytes(uint16_t connect_no, uint32_t start, uint32_t len, void* data) {
    return to_status(ctrlcmd::QXTOB_System_ReadPersistent(connect_no, start, len, data));
}

uint16_t write_view(const View& v, uint16_t connect_no, uint32_t index, uint32_t count, const void* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (!view_holds(v, index, count)) return kBadArgument;
    // Elements become bytes here: with 4-byte elements, index 3 and count 2 address base + 12 with
    // a length of 8. The products are 32-bit, so the range test has to stay ahead of them.
    return write_bytes(connect_no, v.base + v.size * index, v.size * count, data);
}

uint16_t read_view(const View& v, uint16_t connect_no, uint32_t index, uint32_t count, void* data) {
    // A refused connection is reported ahead of a bad range, in the same order as for writes.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (!view_holds(v, index, count)) return kBadArgument;
    return read_bytes(connect_no, v.base + v.size * index, v.size * count, data);
}

}  // namespace

// Takes a byte address in the whole retained memory, whereas the typed exports below count
// elements from the start of their own area.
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
    return write_view(kFloats, ConnectNo, index, count, wire::passing_nonfinite(data));
}

MH_API uint16_t tob_get_persistent_reg_float(uint16_t ConnectNo, uint32_t index, uint32_t count, float* data) {
    return read_view(kFloats, ConnectNo, index, count, data);
}

}  // namespace mh::ctrlapi
