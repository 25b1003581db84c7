// Frame checksums: CRC-16/MODBUS for link frames (covering at most 128 bytes; a longer checked
// part carries FF FF) and CRC-16/XMODEM for the card mailbox CRC mode and firmware packages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::link {

// The longest checked part that carries a real CRC; longer frames carry FF FF.
inline constexpr size_t kCrcMaxCheckedLength = 128;

// CRC-16/MODBUS (reflected 0xA001, initial 0xFFFF), table driven with the classic pair of byte
// tables. Returns 0xFFFF without computing when `length` exceeds 128.
uint16_t crc16_modbus(const uint8_t* data, size_t length);

// The same CRC without the 128-byte rule (for peers that check every frame).
uint16_t crc16_modbus_full(const uint8_t* data, size_t length);

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection).
uint16_t crc16_xmodem(const uint8_t* data, size_t length);

}  // namespace mh::link
