// Frame checksums: CRC-16/MODBUS for link frames (covering at most 128 bytes; a longer checked
// part carries FF FF) and CRC-16/XMODEM for the card mailbox CRC mode, firmware packages and the
// checked head of a type-222 file.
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

// The checked 20-byte head of a type-222 file, the same for cards and controllers: a decimal
// hardware id from byte 0, the u16 CRC-16/XMODEM (low byte first) at byte 18 of the text that
// starts at byte 20, taken up to and not including its terminating zero; the data sent is what
// follows the head.
inline constexpr size_t kCheckedHeadBytes = 20;
inline constexpr size_t kCheckedHeadCrcAt = 18;
// True when the file is longer than its head, its text ends with a zero within the file and the
// stored CRC is that of the text. Nothing past `length` is read.
bool checked_head_crc_matches(const uint8_t* file, size_t length);

}  // namespace mh::link
