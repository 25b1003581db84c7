// The slave's ports: the two serial readers and the TCP server, on the platform's serial port
// and sockets. Each runs in its own library thread, waits on its port (the server on its sockets
// and a wake signal) with a bounded wait, and is stopped and joined when the library unloads.
#pragma once

#include <cstdint>

namespace mh::platform {
class SerialPort;
}

namespace mh::modbus_slave {

// Starts serving a port: COM1 (1) or COM2 (2) on the named serial port, or the TCP listener.
// slave_id is the low byte of the caller's id. The caller has made sure a card is open (the
// slave serves only then). 0, kBadArgument (no name, another port), kAlreadyActive, or the
// open's or the listener's failure (kPort..., kListen...).
uint16_t ModbusS_ActivateCom(int32_t port_sel, uint8_t slave_id, const char* port_name, int32_t baud_rate,
                             int32_t byte_size, int32_t parity, int32_t stop_bits);
uint16_t ModbusS_ActivateTcp(uint8_t slave_id, uint16_t port);

// Line codes of the serial port for the activation's arguments: data bits as given (0, which
// the port refuses, outside 5 to 8), parity 0 none, 1 odd, any other even, stop bits 2 two,
// any other one.
struct ModbusSLine {
    uint8_t data_bits;
    uint8_t parity;
    uint8_t stop_bits;
};
ModbusSLine ModbusS_LineFor(int32_t byte_size, int32_t parity, int32_t stop_bits);

// For tests: stops every reader and the server, closes the ports and sockets, resets every
// context, and sets the idle time-out of TCP clients and the stale-chunk time-out of every port
// for the activations that follow.
void ModbusS_TestReset(uint32_t idle_timeout_ms, uint32_t stale_chunk_ms);
// For tests: the open serial port of COM1 (1) or COM2 (2), null when that port is not active.
platform::SerialPort* ModbusS_TestSerialPort(int32_t port_sel);

}  // namespace mh::modbus_slave
