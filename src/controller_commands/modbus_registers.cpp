/*
 * Checks the connection number and the buffer, then hands the register run to that connection's
 * Modbus master; the number has to pass first because it indexes the table of masters.
 */
#include "controller_commands/modbus_registers.h"

#include "controller_commands/net_frame.h"
#include "link/connect.h"

namespace mh::ctrlcmd {

uint16_t QXTOB_Modbus_WriteRegisters(uint16_t connect_no, uint16_t start, uint16_t count, const uint16_t* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // A null buffer passes when count is 0, so the master can be called with null data.
    if (count != 0 && data == nullptr) return kBadArgument;
    return link::ModbusMConnect_WriteRegisters(&link::g_aModbusMConnect[connect_no], start, count, data);
}

uint16_t QXTOB_Modbus_ReadRegisters(uint16_t connect_no, uint16_t start, uint16_t count, uint16_t* data) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (count != 0 && data == nullptr) return kBadArgument;
    // The master hands registers over as i16; the bits are the same.
    return link::ModbusMConnect_ReadRegisters(&link::g_aModbusMConnect[connect_no], start, count,
                                              reinterpret_cast<int16_t*>(data));
}

}  // namespace mh::ctrlcmd
