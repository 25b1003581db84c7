// Byte-addressed reads and writes of a card's windows for the layers above, the register
// helpers and the PCI block test. A read fetches whole 32-bit words from offset, offset + 4, ...
// and hands the caller exactly `count` bytes; a write stores whole words, the bytes of the last
// word beyond `count` written as zero. Each operation has its capacity: a count beyond it, or
// beyond the end of the window, is refused with 2 and nothing is accessed.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::card {

// Capacities of the window accesses.
inline constexpr uint32_t kWindowBuffer = 1264;
inline constexpr uint32_t kWindowBuffer2K = 2048;
inline constexpr uint32_t kWindowBuffer4K = 4096;
inline constexpr uint32_t kWindowBufferLong = 3600;
inline constexpr uint32_t kMassBuffer = 3000;

// Reads: 0; 9 when the card is not open. Writes: 0; 1 when the card is not open.
uint16_t card_mem_read(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count);
uint16_t card_mem_read_2k(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count);
uint16_t card_mem_read_4k(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count);
uint16_t card_mem_read_long(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count);
uint16_t card_mem_read_bar2(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count);
uint16_t card_mem_write(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count);
uint16_t card_mem_write_4k(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count);
uint16_t card_mem_write_long(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count);
uint16_t card_mem_write_bar2(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count);
uint16_t card_mem_read_double(CardContext* ctx, uint32_t offset, double* out);
// Window 1 (control registers): 0; 1 when the card is not open.
uint16_t card_ctrl_reg_write(CardContext* ctx, uint32_t offset, uint32_t value);
uint16_t card_ctrl_reg_read(CardContext* ctx, uint32_t offset, uint32_t* out);
// One block transfer each, window 0.
uint16_t card_mem_block_read(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count);
uint16_t card_mem_block_write(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count);

// Generic forms behind the named ones: any window, any capacity up to 4096.
uint16_t card_window_read(CardContext* ctx, uint32_t space, uint32_t offset, void* buffer, uint32_t count,
                          uint32_t capacity);
uint16_t card_window_write(CardContext* ctx, uint32_t space, uint32_t offset, const void* buffer, uint32_t count,
                           uint32_t capacity);
// Whether the window holds the `count` bytes of buffer at offset (a read-back check in one pass,
// nothing copied out); false also when the card is not open or the count is refused.
bool card_window_holds(CardContext* ctx, uint32_t space, uint32_t offset, const void* buffer, uint32_t count,
                       uint32_t capacity);

// Under the command lock: writes a window-1 register until it reads back (at most 1000 times);
// 10 when it never does.
uint16_t card_reset_reg_set(CardContext* ctx, uint32_t offset, uint32_t value);
// Under the command lock: one window-0 word.
uint32_t card_reg_read_dword(CardContext* ctx, uint32_t offset);
uint16_t card_reg_write_dword(CardContext* ctx, uint32_t offset, uint32_t value);

// PCI block test at the mailbox reply area, under the command lock. 0; the block access's
// status when the card is not open; 2 when the count exceeds the test buffer (3000 bytes to
// read, 1264 to write or check).
uint16_t card_mass_read(CardContext* ctx, uint32_t count);
uint16_t card_mass_write(CardContext* ctx, uint32_t count);
uint16_t card_mass_check(CardContext* ctx, uint32_t count);

}  // namespace mh::card
