// The slave's coil and register maps and the block reads and writes the application makes on
// them. Addresses wrap at 65,536 (a uint16_t sum).
#include <cstring>

#include "modbus_slave/modbus_slave.h"

namespace mh::modbus_slave {

// Relaxed access makes each word atomic by itself but orders nothing between words, so a block
// read during a block write can return a mix of old and new values.
std::atomic<uint32_t> g_adwModbusSCoils[2048];
std::atomic<uint16_t> g_awModbusSRegs[65536];

uint16_t ModbusS_SetCoil(uint16_t address, bool value) {
    // Coil 70 is bit 6 of word 2; the largest address, 65,535, lands in word 2,047, so no range
    // check is needed.
    const uint32_t bit = 1u << (address % 32u);
    std::atomic<uint32_t>& word = g_adwModbusSCoils[address / 32u];
    if (value) word.fetch_or(bit, std::memory_order_relaxed);
    else word.fetch_and(~bit, std::memory_order_relaxed);
    return kOk;
}

uint16_t ModbusS_GetCoil(uint16_t address, uint8_t* value) {
    *value = static_cast<uint8_t>(
        (g_adwModbusSCoils[address / 32u].load(std::memory_order_relaxed) >> (address % 32u)) & 1u);
    return kOk;
}

uint16_t ModbusS_SetRegister(uint16_t address, uint16_t value) {
    g_awModbusSRegs[address].store(value, std::memory_order_relaxed);
    return kOk;
}

uint16_t ModbusS_GetRegister(uint16_t address, uint16_t* value) {
    *value = g_awModbusSRegs[address].load(std::memory_order_relaxed);
    return kOk;
}

namespace {

// The sum is formed in 32 bits and then cut to 16: start 65,535 with i = 1 gives 0.
uint16_t at(uint16_t start, uint32_t i) { return static_cast<uint16_t>(start + i); }

// 2 x count registers from `start`, each 4-byte value as its two halves in memory order.
uint16_t copy_32bit(uint16_t start, uint16_t count, const void* from, void* to) {
    for (uint32_t i = 0; i < 2u * count; ++i) {
        uint16_t half;
        // A null `from` selects the read direction, so a setter must pass non-null values or the
        // loop would store through its null `to`.
        if (from != nullptr) {
            // memcpy copes with a caller's buffer of any alignment. On a little-endian host
            // 0x11223344 puts 0x3344 in the first register and 0x1122 in the next.
            std::memcpy(&half, static_cast<const uint8_t*>(from) + 2u * i, sizeof half);
            ModbusS_SetRegister(at(start, i), half);
        } else {
            ModbusS_GetRegister(at(start, i), &half);
            std::memcpy(static_cast<uint8_t*>(to) + 2u * i, &half, sizeof half);
        }
    }
    return kOk;
}

}  // namespace

uint16_t ModbusS_SetCoils(uint16_t start, uint16_t count, const uint8_t* packed) {
    // With start 10, i = 9 takes bit 1 of packed[1] to coil 19.
    for (uint32_t i = 0; i < count; ++i) ModbusS_SetCoil(at(start, i), ((packed[i / 8u] >> (i % 8u)) & 1u) != 0);
    return kOk;
}

uint16_t ModbusS_GetCoils(uint16_t start, uint16_t count, uint8_t* packed) {
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t coil = 0;
        ModbusS_GetCoil(at(start, i), &coil);
        const uint8_t mask = static_cast<uint8_t>(1u << (i % 8u));
        // Off coils are cleared explicitly, so the caller need not zero the buffer first.
        packed[i / 8u] = static_cast<uint8_t>(coil ? (packed[i / 8u] | mask) : (packed[i / 8u] & ~mask));
    }
    return kOk;
}

uint16_t ModbusS_SetRegisters(uint16_t start, uint16_t count, const uint16_t* values) {
    // Values stay in host byte order here; the parser converts to and from big-endian.
    for (uint32_t i = 0; i < count; ++i) ModbusS_SetRegister(at(start, i), values[i]);
    return kOk;
}

uint16_t ModbusS_GetRegisters(uint16_t start, uint16_t count, uint16_t* values) {
    for (uint32_t i = 0; i < count; ++i) ModbusS_GetRegister(at(start, i), &values[i]);
    return kOk;
}

uint16_t ModbusS_Set32BitValues(uint16_t start, uint16_t count, const void* values) {
    return copy_32bit(start, count, values, nullptr);
}

uint16_t ModbusS_Get32BitValues(uint16_t start, uint16_t count, void* values) {
    return copy_32bit(start, count, nullptr, values);
}

}  // namespace mh::modbus_slave
