// The controller's holding registers as the link's Modbus master reaches them, and 32-bit values
// in register pairs: two registers, the lower-numbered one holding the low half. Values move as
// bit patterns (an f32 or an i32 alike).
#pragma once

#include <cstdint>

#include "wire/bytes.h"

namespace mh::ctrlcmd {

inline uint16_t low_register(uint32_t bits) { return wire::low_bits<16>(bits); }
inline uint16_t high_register(uint32_t bits) { return wire::low_bits<16>(bits >> 16); }
inline uint32_t u32_of_registers(uint16_t low, uint16_t high) {
    return static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16;
}

// `count` registers from `start`: 9 for a number above 254, 2 for null data with a non-zero
// count, else the master's status. Nothing is logged.
uint16_t QXTOB_Modbus_WriteRegisters(uint16_t connect_no, uint16_t start, uint16_t count, const uint16_t* data);
uint16_t QXTOB_Modbus_ReadRegisters(uint16_t connect_no, uint16_t start, uint16_t count, uint16_t* data);

}  // namespace mh::ctrlcmd
