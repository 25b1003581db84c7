// The byte reads that send the caller's buffer size and take at most that many bytes back (the
// object-trace data and the acquisition reads).
#pragma once

#include <cstdint>

#include "controller_api/call_template.h"

namespace mh::ctrlapi {

// A sized read of the command layer: {u16 size}, at most `size` bytes back.
using SizedRead = int32_t (*)(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count);

// The reply data of `read` go to `data`. `*count` (optional) gets their number, 0 on any other
// outcome (100 when more than `size` arrived): it is set before anything is asked, so a caller
// that reads the count without the status never counts bytes that did not come. A bad
// connection number gives 9 (count untouched); a size of 0 or a null buffer gives 2 before
// anything is sent: the read would take 0 as no limit.
inline uint16_t read_sized_bytes(uint16_t connect_no, SizedRead read, uint16_t size, uint8_t* data, int32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (count != nullptr) *count = 0;
    if (size == 0 || data == nullptr) return kBadArgument;
    uint32_t n = 0;
    const uint16_t status = to_status(read(connect_no, size, data, &n));
    if (status == kOk && count != nullptr) *count = static_cast<int32_t>(n);
    return status;
}

}  // namespace mh::ctrlapi

// An export over read_sized_bytes: `Size` and `Count` are its parameter names, logged after the call.
#define TOB_SIZED_READ_CALL(name, read, Size, Out, Count)                                                            \
    MH_API uint16_t name(uint16_t ConnectNo, uint16_t Size, uint8_t* Out, int32_t* Count) {                          \
        const uint16_t status = ::mh::ctrlapi::read_sized_bytes(ConnectNo, read, Size, Out, Count);                  \
        TOB_CALL_LOG(status, #name ":ConnectNo:%d," #Size ":%d," #Count ":%d", ConnectNo, Size, Count ? *Count : 0); \
        return status;                                                                                               \
    }
