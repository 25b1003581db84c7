/*
 * Moves bytes between caller buffers and a card's address windows and turns each outcome into a
 * status code. The named mailbox and register transfers differ only in window and capacity and run
 * through card_window_read or card_window_write, which check the request before the device is
 * touched. The control-register, double and block transfers call the device layer directly. Only
 * the reset, single-word and block-test helpers hold the CardCommandLock, for their whole access
 * sequence; the other calls take no lock here.
 */
#include "card_access/card_window.h"

#include "card_access/card_device.h"
#include "card_access/card_lock.h"
#include "card_access/card_status.h"

namespace mh::card {

namespace {

constexpr uint32_t kResetRegisterTries = 1000;

// Bytes the device really touches for a count: 5 gives (5 + 3) / 4 * 4 = 8. The sum is 64-bit
// because a count near UINT32_MAX would wrap to a tiny size in 32 bits and pass the window check.
uint64_t round_to_words(uint32_t count) { return (uint64_t{count} + 3) / 4 * 4; }

bool fits_window(const CardDevice* device, uint32_t space, uint32_t offset, uint64_t bytes) {
    const uint64_t size = card_dev_space_size(device, space);
    // The offset test must come first: it keeps size - offset from wrapping below zero. With a
    // 4096-byte window and offset 4092, a count of 5 arrives as 8 bytes, exceeds the 4 that remain
    // and is refused.
    return offset <= size && bytes <= size - offset;
}

// Offset of the mailbox reply area, where the block test runs.
uint32_t reply_area_offset(uint32_t window_size) {
    switch (window_size) {
        case kWindow2K:
        case kWindow4K: return 1500;
        case kWindow16K:
        case kWindow4M: return 8192;
        // Also taken for size 0, which the block tests pass when they have no context.
        default: return 512;
    }
}

}  // namespace

uint16_t card_window_read(CardContext* ctx, uint32_t space, uint32_t offset, void* buffer, uint32_t count,
                          uint32_t capacity) {
    if (!ctx || !ctx->m_pDevice) return kCardNotOpen;
    // An empty transfer succeeds before the buffer and offset are looked at, so a null buffer is
    // accepted here.
    if (count == 0) return kCardOk;
    if (!buffer || count > capacity || !fits_window(ctx->m_pDevice, space, offset, round_to_words(count)))
        return kCardBadArgument;
    return card_dev_read_words(ctx->m_pDevice, space, offset, buffer, count) ? kCardOk : kCardBadArgument;
}

uint16_t card_window_write(CardContext* ctx, uint32_t space, uint32_t offset, const void* buffer, uint32_t count,
                           uint32_t capacity) {
    if (!ctx || !ctx->m_pDevice) return kCardWriteNotOpen;
    if (count == 0) return kCardOk;
    // The capacity limits the requested count, while the window must hold the rounded one, since
    // the last word is stored whole.
    if (!buffer || count > capacity || !fits_window(ctx->m_pDevice, space, offset, round_to_words(count)))
        return kCardBadArgument;
    return card_dev_write_words(ctx->m_pDevice, space, offset, buffer, count) ? kCardOk : kCardBadArgument;
}

// Has no shortcut for a zero count, unlike the read and write: the buffer must still be non-null
// and the offset inside the window or at its end.
bool card_window_holds(CardContext* ctx, uint32_t space, uint32_t offset, const void* buffer, uint32_t count,
                       uint32_t capacity) {
    if (!ctx || !ctx->m_pDevice || !buffer || count > capacity ||
        !fits_window(ctx->m_pDevice, space, offset, round_to_words(count)))
        return false;
    return card_dev_words_equal(ctx->m_pDevice, space, offset, buffer, count);
}

uint16_t card_mem_read(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count) {
    return card_window_read(ctx, kSpaceMailbox, offset, buffer, count, kWindowBuffer);
}
uint16_t card_mem_read_2k(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count) {
    return card_window_read(ctx, kSpaceMailbox, offset, buffer, count, kWindowBuffer2K);
}
uint16_t card_mem_read_4k(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count) {
    return card_window_read(ctx, kSpaceMailbox, offset, buffer, count, kWindowBuffer4K);
}
uint16_t card_mem_read_long(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count) {
    return card_window_read(ctx, kSpaceMailbox, offset, buffer, count, kWindowBufferLong);
}
uint16_t card_mem_read_bar2(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count) {
    // Straight into the caller's buffer: bounded by the window only.
    return card_window_read(ctx, kSpaceRegisters, offset, buffer, count, UINT32_MAX);
}
uint16_t card_mem_write(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count) {
    return card_window_write(ctx, kSpaceMailbox, offset, buffer, count, kWindowBuffer);
}
uint16_t card_mem_write_4k(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count) {
    return card_window_write(ctx, kSpaceMailbox, offset, buffer, count, kWindowBuffer4K);
}
uint16_t card_mem_write_long(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count) {
    return card_window_write(ctx, kSpaceMailbox, offset, buffer, count, kWindowBufferLong);
}
// Keeps the 1264-byte capacity, although the read of the same window has no such limit.
uint16_t card_mem_write_bar2(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count) {
    return card_window_write(ctx, kSpaceRegisters, offset, buffer, count, kWindowBuffer);
}

uint16_t card_mem_read_double(CardContext* ctx, uint32_t offset, double* out) {
    if (!ctx || !ctx->m_pDevice) return kCardNotOpen;
    if (!out) return kCardBadArgument;
    *out = card_dev_read_qword(ctx->m_pDevice, kSpaceMailbox, offset);
    return kCardOk;
}

uint16_t card_ctrl_reg_write(CardContext* ctx, uint32_t offset, uint32_t value) {
    if (!ctx || !ctx->m_pDevice) return kCardWriteNotOpen;
    card_dev_write_dword(ctx->m_pDevice, kSpaceControl, offset, value);
    return kCardOk;
}

uint16_t card_ctrl_reg_read(CardContext* ctx, uint32_t offset, uint32_t* out) {
    if (!ctx || !ctx->m_pDevice) return kCardWriteNotOpen;
    if (!out) return kCardBadArgument;
    *out = card_dev_read_dword(ctx->m_pDevice, kSpaceControl, offset);
    return kCardOk;
}

// Sets no capacity of its own, so the buffer must have room for count bytes; card_mass_read checks
// its count beforehand for this reason.
uint16_t card_mem_block_read(CardContext* ctx, uint32_t offset, void* buffer, uint32_t count) {
    if (!ctx || !ctx->m_pDevice) return kCardNotOpen;
    if (count == 0) return kCardOk;
    return card_dev_block_read(ctx->m_pDevice, kSpaceMailbox, offset, count, buffer) ? kCardOk : kCardBadArgument;
}

uint16_t card_mem_block_write(CardContext* ctx, uint32_t offset, const void* buffer, uint32_t count) {
    if (!ctx || !ctx->m_pDevice) return kCardWriteNotOpen;
    if (count == 0) return kCardOk;
    if (count > kWindowBuffer) return kCardBadArgument;
    return card_dev_block_write(ctx->m_pDevice, kSpaceMailbox, offset, count, buffer) ? kCardOk : kCardBadArgument;
}

uint16_t card_reset_reg_set(CardContext* ctx, uint32_t offset, uint32_t value) {
    CardCommandLock lock;
    // Each try writes again before reading back, with no pause between tries. The match must be
    // exact, so a register that changes any bit of the value uses up all the tries. A failed
    // access ends the loop at once with the same status as a mismatch, so a closed card also gives
    // kCardNotVerified.
    for (uint32_t i = 0; i < kResetRegisterTries; ++i) {
        uint32_t back = 0;
        if (card_ctrl_reg_write(ctx, offset, value) != kCardOk || card_ctrl_reg_read(ctx, offset, &back) != kCardOk)
            return kCardNotVerified;
        if (back == value) return kCardOk;
    }
    return kCardNotVerified;
}

uint32_t card_reg_read_dword(CardContext* ctx, uint32_t offset) {
    // The read's status is dropped, so a refused read returns this 0, which looks the same as a
    // register holding 0.
    uint32_t value = 0;
    CardCommandLock lock;
    card_mem_read(ctx, offset, &value, 4);
    return value;
}

uint16_t card_reg_write_dword(CardContext* ctx, uint32_t offset, uint32_t value) {
    CardCommandLock lock;
    return card_mem_write(ctx, offset, &value, 4);
}

uint16_t card_mass_read(CardContext* ctx, uint32_t count) {
    if (count > kMassBuffer) return kCardBadArgument;
    uint8_t buffer[kMassBuffer] = {};
    CardCommandLock lock;
    // The bytes land in a local buffer and are discarded; only the status reaches the caller. A
    // null context is passed on so that the block read reports it as not open.
    return card_mem_block_read(ctx, reply_area_offset(ctx ? ctx->m_dwWindowSize : 0), buffer, count);
}

uint16_t card_mass_write(CardContext* ctx, uint32_t count) {
    // The limit is the block write's capacity, not the larger local buffer. The zeros sent
    // overwrite what the reply area held.
    if (count > kWindowBuffer) return kCardBadArgument;
    uint8_t buffer[kMassBuffer] = {};
    CardCommandLock lock;
    return card_mem_block_write(ctx, reply_area_offset(ctx ? ctx->m_dwWindowSize : 0), buffer, count);
}

uint16_t card_mass_check(CardContext* ctx, uint32_t count) {
    if (count > kWindowBuffer) return kCardBadArgument;
    uint8_t buffer[kMassBuffer] = {};
    CardCommandLock lock;
    const uint32_t offset = reply_area_offset(ctx ? ctx->m_dwWindowSize : 0);
    // A failed write returns before the read, so success means both transfers were accepted. One
    // lock spans the two, keeping other holders of the command lock from using the reply area in
    // between.
    if (const uint16_t s = card_mem_block_write(ctx, offset, buffer, count); s != kCardOk) return s;
    return card_mem_block_read(ctx, offset, buffer, count);
}

}  // namespace mh::card
