// The exports through which the application fills and reads the slave's coil and register maps
// (modbus_slave/modbus_slave.h). They take no card number check: the maps belong to the PC, not
// to a card.
#include "modbus_slave/modbus_slave.h"
#include "motionhost/kar.h"

using mh::modbus_slave::kBadArgument;
using mh::modbus_slave::kMax32BitValues;
using mh::modbus_slave::ModbusS_Get32BitValues;
using mh::modbus_slave::ModbusS_GetCoils;
using mh::modbus_slave::ModbusS_GetRegisters;
using mh::modbus_slave::ModbusS_Set32BitValues;
using mh::modbus_slave::ModbusS_SetCoils;
using mh::modbus_slave::ModbusS_SetRegisters;

namespace {

// A block of 32-bit values: given, and no more than the slave takes at once.
bool bad_32bit_block(const void* values, uint16_t count) { return values == nullptr || count > kMax32BitValues; }

}  // namespace

MH_API uint16_t kar_set_modbus_0x(uint16_t CardNo, uint16_t start, uint16_t count, const uint8_t* data) {
    if (data == nullptr) return kBadArgument;
    return ModbusS_SetCoils(start, count, data);
}

MH_API uint16_t kar_get_modbus_0x(uint16_t CardNo, uint16_t start, uint16_t count, uint8_t* data) {
    if (data == nullptr) return kBadArgument;
    return ModbusS_GetCoils(start, count, data);
}

MH_API uint16_t kar_set_modbus_4x(uint16_t CardNo, uint16_t start, uint16_t count, const uint16_t* values) {
    if (values == nullptr) return kBadArgument;
    return ModbusS_SetRegisters(start, count, values);
}

MH_API uint16_t kar_get_modbus_4x(uint16_t CardNo, uint16_t start, uint16_t count, uint16_t* values) {
    if (values == nullptr) return kBadArgument;
    return ModbusS_GetRegisters(start, count, values);
}

MH_API uint16_t kar_set_modbus_4x_float(uint16_t CardNo, uint16_t start, uint16_t count, const float* values) {
    if (bad_32bit_block(values, count)) return kBadArgument;
    return ModbusS_Set32BitValues(start, count, values);
}

MH_API uint16_t kar_set_modbus_4x_int(uint16_t CardNo, uint16_t start, uint16_t count, const int32_t* values) {
    if (bad_32bit_block(values, count)) return kBadArgument;
    return ModbusS_Set32BitValues(start, count, values);
}

MH_API uint16_t kar_get_modbus_4x_float(uint16_t CardNo, uint16_t start, uint16_t count, float* values) {
    if (bad_32bit_block(values, count)) return kBadArgument;
    return ModbusS_Get32BitValues(start, count, values);
}

MH_API uint16_t kar_get_modbus_4x_int(uint16_t CardNo, uint16_t start, uint16_t count, int32_t* values) {
    if (bad_32bit_block(values, count)) return kBadArgument;
    return ModbusS_Get32BitValues(start, count, values);
}
