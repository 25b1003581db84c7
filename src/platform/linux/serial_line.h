// Line settings of a serial port as termios flags. Internal to the platform layer (and its
// tests): nothing else includes OS headers.
#pragma once

#include <termios.h>

#include <cstdint>

namespace mh::platform::detail {

// Puts tio into raw mode with the given baud rate (a standard rate), data bits 5..8 and DCB
// parity (0 none, 1 odd, 2 even, 3 mark, 4 space) and stop-bit codes (0 one, 1 one and a half
// -> two, 2 two); no flow control. False, tio unchanged, for a value outside those.
bool make_line_settings(termios& tio, uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop_bits);

}  // namespace mh::platform::detail
