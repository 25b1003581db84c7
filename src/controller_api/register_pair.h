// 32-bit values in the controller's holding registers: two registers, the lower-numbered one
// holding the low half. They move as bit patterns (an f32 or an i32 alike).
#pragma once

#include <cstdint>

namespace mh::ctrlapi {

inline uint16_t low_register(uint32_t bits) { return static_cast<uint16_t>(bits); }
inline uint16_t high_register(uint32_t bits) { return static_cast<uint16_t>(bits >> 16); }
inline uint32_t u32_of_registers(uint16_t low, uint16_t high) {
    return static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16;
}

}  // namespace mh::ctrlapi
