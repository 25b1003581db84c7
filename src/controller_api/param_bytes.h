// Byte settings of an axis kept in controller parameters (the setting in the low byte of the
// 4-byte value), written or read as a group: the signal, latch and counter calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"

namespace mh::ctrlapi {

// Writes (id, value) pairs at `index` in order, each after the previous succeeded; the first
// failure is returned. A value beyond its byte gives 2 before the first write.
inline int32_t write_bytes_in_order(uint16_t connect_no, uint16_t index,
                                    std::initializer_list<std::pair<uint16_t, uint16_t>> writes) {
    for (auto [id, value] : writes)
        if (!bytes_fit({value})) return kBadArgument;
    int32_t status = kOk;
    for (auto [id, value] : writes) {
        status = set_param_byte(connect_no, id, index, value);
        if (status != kOk) break;
    }
    return status;
}

// Reads (id, output) pairs at `index` into the outputs that are given (255 for a failed read).
inline void read_bytes_in_order(uint16_t connect_no, uint16_t index,
                                std::initializer_list<std::pair<uint16_t, uint16_t*>> reads) {
    for (auto [id, out] : reads)
        if (out != nullptr) *out = param_low_byte(connect_no, id, index);
}

}  // namespace mh::ctrlapi
