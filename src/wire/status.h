// Statuses a call reports with an offset (10000 + the status of the step that failed): the sum
// stays a failure, 0xFFFF once it passes the 16 bits of an export's status.
#pragma once

#include <algorithm>
#include <cstdint>

namespace mh::wire {

constexpr uint16_t offset_status(uint16_t base, uint32_t status) {
    return static_cast<uint16_t>(std::min<uint64_t>(uint64_t{base} + status, 0xFFFF));
}

}  // namespace mh::wire
