/*
 * Computes two table-driven 16-bit CRCs, one look-up step per byte, and checks a file head against
 * the second. Both tables are built at compile time and only read afterwards, so calls share no
 * changing state. The 128-byte rule sits in a thin wrapper around the unlimited Modbus loop.
 */
#include "link/crc.h"

#include <array>
#include <cstring>

namespace mh::link {

namespace {

// The classic Modbus tables: the high and low bytes of the CRC of each byte value, so one step
// is two look-ups and no shifting.
struct ModbusTables {
    std::array<uint8_t, 256> hi{};
    std::array<uint8_t, 256> lo{};
};

constexpr ModbusTables make_modbus_tables() {
    ModbusTables t;
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<uint16_t>(crc >> 1);
        // For i = 1 the eight shifts end at 0xC0C1, so lo[1] is 0xC1 and hi[1] is 0xC0.
        t.lo[i] = static_cast<uint8_t>(crc & 0xFF);
        t.hi[i] = static_cast<uint8_t>(crc >> 8);
    }
    return t;
}

constexpr ModbusTables kModbus = make_modbus_tables();

constexpr std::array<uint16_t, 256> make_xmodem_table() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        // The byte starts at the top because this CRC shifts left: 1 becomes 0x0100, reaches
        // 0x8000 after seven shifts, and the eighth gives 0x1021.
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000u) ? static_cast<uint16_t>((crc << 1) ^ 0x1021u) : static_cast<uint16_t>(crc << 1);
        t[i] = crc;
    }
    return t;
}

constexpr std::array<uint16_t, 256> kXmodem = make_xmodem_table();

}  // namespace

uint16_t crc16_modbus_full(const uint8_t* data, size_t length) {
    uint8_t lo = 0xFF;
    uint8_t hi = 0xFF;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t index = lo ^ data[i];
        // The old hi must be used here before the next line replaces it. A single byte 0x00 gives
        // index 0xFF, then lo 0xBF and hi 0x40, so 0x40BF.
        lo = hi ^ kModbus.lo[index];
        hi = kModbus.hi[index];
    }
    return static_cast<uint16_t>((hi << 8) | lo);
}

uint16_t crc16_modbus(const uint8_t* data, size_t length) {
    if (length > kCrcMaxCheckedLength) return 0xFFFF;
    return crc16_modbus_full(data, length);
}

uint16_t crc16_xmodem(const uint8_t* data, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ kXmodem[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

bool checked_head_crc_matches(const uint8_t* file, size_t length) {
    // Refusing a length of exactly 20 keeps the search below non-empty and both stored CRC bytes
    // within the file.
    if (file == nullptr || length <= kCheckedHeadBytes) return false;
    const uint8_t* text = file + kCheckedHeadBytes;
    // A text that runs to the end of the file without its zero is no checked head.
    const void* end = std::memchr(text, 0, length - kCheckedHeadBytes);
    if (end == nullptr) return false;
    // An empty text has length 0 and CRC 0, so it matches only a stored 0.
    const size_t text_length = static_cast<size_t>(static_cast<const uint8_t*>(end) - text);
    const uint16_t stored = static_cast<uint16_t>(file[kCheckedHeadCrcAt] | file[kCheckedHeadCrcAt + 1] << 8);
    return crc16_xmodem(text, text_length) == stored;
}

}  // namespace mh::link
