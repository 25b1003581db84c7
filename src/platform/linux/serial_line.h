// Line settings of a serial port as termios flags. Internal to the platform layer (and its
// tests): nothing else includes OS headers.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace mh::platform::detail {

// Puts tio into raw mode with the given baud rate (a standard rate), data bits 5..8 and DCB
// parity (0 none, 1 odd, 2 even, 3 mark, 4 space) and stop-bit codes (0 one, 1 one and a half
// -> two, 2 two); no flow control. Line errors are checked and marked in the input (INPCK,
// PARMRK; not ignored, no signal on a break): see unmark_input. False, tio unchanged, for a
// value outside those.
bool make_line_settings(termios& tio, uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop_bits);

// Input read under PARMRK: FF FF stands for a data byte FF; FF 00 x marks a byte x received
// with a framing or parity error, FF 00 00 a break.
struct UnmarkedInput {
    size_t length = 0;         // data bytes now at the front of the buffer
    bool line_error = false;   // a mark was met: the whole read is to be dropped
    bool open_escape = false;  // the last byte is an FF whose partner is still queued
};
// Turns the n bytes at p into data bytes in place, up to the first mark or a last lone FF.
UnmarkedInput unmark_input(uint8_t* p, size_t n);

}  // namespace mh::platform::detail
