// The slave's three activation exports: the open-card gate, the port name, then the server
// (modbus_slave/server.h).
#include <cstring>

#include "card_access/card_context.h"
#include "modbus_slave/modbus_slave.h"
#include "modbus_slave/server.h"
#include "motionhost/kar.h"
#include "wire/bytes.h"

using mh::modbus_slave::kBadArgument;
using mh::modbus_slave::kNoCard;
using mh::modbus_slave::kPortCom1;
using mh::modbus_slave::kPortCom2;
using mh::modbus_slave::ModbusS_ActivateCom;
using mh::modbus_slave::ModbusS_ActivateTcp;

namespace {

// The slave starts only while the card list holds between 1 and 16 cards.
bool cards_open() {
    const auto count = mh::card::CardIdList::count();
    return count != 0 && count <= 16;
}

// A port name is a device path: read no further than a path may run, so a name without its
// terminator there is refused rather than measured into the caller's neighbouring memory.
constexpr size_t kPortNameMax = 260;

uint16_t activate_com(int32_t port_sel, uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                      int32_t Parity, int32_t StopBits) {
    if (!cards_open()) return kNoCard;
    if (PortName == nullptr || strnlen(PortName, kPortNameMax + 1) > kPortNameMax) return kBadArgument;
    // The header's rule: SlaveId's low byte is the own id.
    return ModbusS_ActivateCom(port_sel, mh::wire::low_bits<8>(SlaveId), PortName, BaudRate, ByteSize, Parity,
                               StopBits);
}

}  // namespace

MH_API uint16_t kar_modbus_active_COM1(uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                                       int32_t Parity, int32_t StopBits) {
    return activate_com(kPortCom1, SlaveId, PortName, BaudRate, ByteSize, Parity, StopBits);
}

MH_API uint16_t kar_modbus_active_COM2(uint16_t SlaveId, const char* PortName, int32_t BaudRate, int32_t ByteSize,
                                       int32_t Parity, int32_t StopBits) {
    return activate_com(kPortCom2, SlaveId, PortName, BaudRate, ByteSize, Parity, StopBits);
}

MH_API uint16_t kar_modbus_active_ETH(uint16_t SlaveId, uint16_t Port) {
    if (!cards_open()) return kNoCard;
    return ModbusS_ActivateTcp(mh::wire::low_bits<8>(SlaveId), Port);  // the header's rule: the low byte is the id
}
