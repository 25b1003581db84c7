/*
 * Turns a register and an index into a space and byte offset for the card's layout, then reads or
 * writes there directly, without a mailbox packet. An access first passes check (device open,
 * offset inside the space), then takes the command lock around the device call. The value getters
 * discard the status and give zero on failure, so a caller that must tell a failure from a real
 * zero needs card_reg_read or card_reg_read_f64. The card_fast_ calls take an axis and map it to a
 * slot first; the card_reg_get_ calls expect the slot itself.
 */
#include "card_access/card_registers.h"

#include <algorithm>

#include "card_access/card_device.h"
#include "card_access/card_lock.h"
#include "card_access/card_status.h"
#include "card_access/command_set.h"

namespace mh::card {
namespace {

constexpr uint64_t kBlockBytes = 64;              // one register block per axis slot
constexpr uint64_t kWindow0Registers = 0x3F8000;  // the newer layout's registers in a 4 MB window 0
constexpr uint64_t kStatusBlock = 0x3F8200;

// Testing offset first keeps size - offset from wrapping below zero, and comparing bytes with the
// remainder avoids an overflowing offset + bytes. An absent space has size 0, so even offset 0 is
// refused.
bool in_window(const CardDevice* device, uint32_t space, uint64_t offset, uint64_t bytes) {
    const uint64_t size = card_dev_space_size(device, space);
    return offset <= size && bytes <= size - offset;
}

// 0 when the access may go ahead.
uint16_t check(const CardContext* ctx, RegisterAddress at, uint64_t bytes, uint16_t not_open) {
    // The caller chooses the code for a closed card: reads pass kCardNotOpen, writes and bit
    // updates kCardWriteNotOpen.
    if (ctx == nullptr || ctx->m_pDevice == nullptr) return not_open;
    return in_window(ctx->m_pDevice, at.space, at.offset, bytes) ? kCardOk : kCardBadArgument;
}

// Per-axis offsets of the newer layout, from the start of its register area.
uint64_t newer_offset(CardRegister reg, uint64_t i) {
    // The index is 64-bit so that a huge one cannot wrap back into the window: 0x4000000 * 64
    // would be 0 in 32 bits. The port groups lie 32 words apart (0x44 + 4 * 32 = 0xC4), so an
    // input index of 32 already lands on the first kOutputRead word; the index is not limited
    // here.
    switch (reg) {
        case CardRegister::kInputPort: return 0x44 + 4 * i;
        case CardRegister::kOutputRead: return 0xC4 + 4 * i;
        case CardRegister::kOutputReadBeforeWrite:
        case CardRegister::kOutputWrite: return 0x144 + 4 * i;
        case CardRegister::kPosition: return 0x200 + kBlockBytes * i;
        case CardRegister::kEncoder: return 0x208 + kBlockBytes * i;
        case CardRegister::kTargetPosition: return 0x210 + kBlockBytes * i;
        case CardRegister::kSpeed: return 0x218 + kBlockBytes * i;
        case CardRegister::kAxisIoStatus: return 0x220 + kBlockBytes * i;
        case CardRegister::kAxisErrcode: return 0x224 + kBlockBytes * i;
        case CardRegister::kStateMachine: return 0x228 + kBlockBytes * i;
        case CardRegister::kTorque: return 0x22C + kBlockBytes * i;
        case CardRegister::kBusErrcode: return 4;
    }
    return 0;
}

// Outputs are written at 0x18 but read back at 0x28, so a read before a write must use the read
// address, unlike the newer layout, where both are 0x144. Axis blocks start at 0x40: for index 2,
// position is at 0xC0 and encoder at 0xC4.
uint64_t older_offset(CardRegister reg, uint64_t i) {
    switch (reg) {
        case CardRegister::kInputPort: return 8 + 4 * i;
        case CardRegister::kOutputRead:
        case CardRegister::kOutputReadBeforeWrite: return 0x28 + 4 * i;
        case CardRegister::kOutputWrite: return 0x18 + 4 * i;
        case CardRegister::kPosition: return kBlockBytes * (i + 1);
        case CardRegister::kEncoder: return 0x44 + kBlockBytes * i;
        case CardRegister::kTargetPosition: return 0x54 + kBlockBytes * i;
        case CardRegister::kSpeed: return 0x58 + kBlockBytes * i;
        case CardRegister::kAxisIoStatus: return 0x48 + kBlockBytes * i;
        case CardRegister::kAxisErrcode: return 0x4C + kBlockBytes * i;
        case CardRegister::kStateMachine: return 0x50 + kBlockBytes * i;
        case CardRegister::kTorque:
        case CardRegister::kBusErrcode: break;  // as the newer layout
    }
    return 0;
}

// The 16 bits of an axis lie at base + 2 * axis, fetched through a 32-bit read. With base 450,
// axis 0 reads the word at 448 and takes its upper half (byte 450); axis 1 reads at 452 and takes
// the lower half; axis 2 reads 452 again and takes the upper half. A failed read gives 0.
uint16_t read_done(CardContext* ctx, uint32_t axis) {
    if (ctx == nullptr) return 0;
    // The 32-bit word that holds the axis's 16 bits: its upper half for an even axis.
    const uint64_t at = card_done_word_base(ctx->m_dwWindowSize) + 4 * ((uint64_t{axis} + 1) / 2) - 2;
    uint32_t word = 0;
    if (card_reg_read(ctx, {kSpaceMailbox, at}, &word) != kCardOk) return 0;
    return static_cast<uint16_t>(axis % 2 == 0 ? word >> 16 : word & 0xFFFF);
}

// The status can be ignored because card_reg_read_f64 sets v to 0.0 before its checks.
double status_value(CardContext* ctx, StatusValue value, uint32_t slot) {
    double v = 0.0;
    card_reg_read_f64(ctx, card_status_offset(value, slot), &v);
    return v;
}

// The null test has to come first, since the address is worked out from *ctx before card_reg_read
// could refuse it.
uint32_t register_word(CardContext* ctx, CardRegister reg, uint32_t index) {
    if (ctx == nullptr) return 0;
    uint32_t v = 0;
    card_reg_read(ctx, card_register_address(*ctx, reg, index), &v);
    return v;
}

// A null context leaves the axis unchanged; the getter called next then returns zero.
uint32_t slot_of(const CardContext* ctx, uint32_t axis) {
    uint32_t slot = axis;
    if (ctx != nullptr) card_axis_to_slot(*ctx, axis, &slot);
    return slot;
}

}  // namespace

RegisterAddress card_register_address(const CardContext& c, CardRegister reg, uint32_t index) {
    // Torque and bus error code have no older offset, so they take the newer map on every card.
    const bool newer_map = c.m_byRegLayout == 1 || reg == CardRegister::kTorque || reg == CardRegister::kBusErrcode;
    if (!newer_map) return {kSpaceRegisters, older_offset(reg, index)};
    // Index 2 of kPosition gives 0x3F8000 + 0x200 + 0x80 = 0x3F8280 here, the start of slot 2's
    // status block.
    if (c.m_dwWindowSize == kWindow4M) return {kSpaceMailbox, kWindow0Registers + newer_offset(reg, index)};
    return {kSpaceRegisters, newer_offset(reg, index)};
}

// Position, encoder and axis IO status match the older layout; the port words do not, with outputs
// at 8 and inputs at 0x14.
RegisterAddress card_register_address_8153(Register8153 reg, uint32_t index) {
    const uint64_t i = index;
    switch (reg) {
        case Register8153::kInputPort: return {kSpaceRegisters, 0x14 + 4 * i};
        case Register8153::kOutputPort: return {kSpaceRegisters, 8 + 4 * i};
        case Register8153::kAxisIoStatus: return {kSpaceRegisters, 0x48 + kBlockBytes * i};
        case Register8153::kPosition: return {kSpaceRegisters, kBlockBytes * (i + 1)};
        case Register8153::kEncoder: return {kSpaceRegisters, 0x44 + kBlockBytes * i};
    }
    return {kSpaceRegisters, 0};
}

// Independent of the register layout: a card whose space 0 ends below this offset fails the bounds
// check, and the getters return 0.0.
uint64_t card_status_offset(StatusValue value, uint32_t slot) {
    return kStatusBlock + kBlockBytes * slot + 8 * static_cast<uint64_t>(value);
}

uint32_t card_done_word_base(uint32_t window_size) {
    switch (window_size) {
        case kWindow2K: return 1450;
        case kWindow4K: return 2012;
        case kWindow16K:
        case kWindow4M: return 4002;
        default: return 450;
    }
}

uint16_t card_reg_read(CardContext* ctx, RegisterAddress at, uint32_t* out) {
    // Cleared before the checks, so a refused read leaves 0 rather than a stale value.
    if (out != nullptr) *out = 0;
    if (const uint16_t s = check(ctx, at, 4, kCardNotOpen); s != kCardOk) return s;
    if (out == nullptr) return kCardBadArgument;
    CardCommandLock lock;
    *out = card_dev_read_dword(ctx->m_pDevice, at.space, static_cast<uint32_t>(at.offset));
    return kCardOk;
}

uint16_t card_reg_write(CardContext* ctx, RegisterAddress at, uint32_t value) {
    if (const uint16_t s = check(ctx, at, 4, kCardWriteNotOpen); s != kCardOk) return s;
    CardCommandLock lock;
    card_dev_write_dword(ctx->m_pDevice, at.space, static_cast<uint32_t>(at.offset), value);
    return kCardOk;
}

// Both addresses are checked before anything is touched, and one lock spans the read and the
// write; with separate locks, two callers changing different bits of the same word could undo each
// other's change. The addresses may differ, as for outputs in the older layout.
uint16_t card_reg_update_bits(CardContext* ctx, RegisterAddress read_at, RegisterAddress write_at, uint32_t mask,
                              bool set) {
    if (const uint16_t s = check(ctx, read_at, 4, kCardWriteNotOpen); s != kCardOk) return s;
    if (const uint16_t s = check(ctx, write_at, 4, kCardWriteNotOpen); s != kCardOk) return s;
    CardCommandLock lock;
    uint32_t v = card_dev_read_dword(ctx->m_pDevice, read_at.space, static_cast<uint32_t>(read_at.offset));
    v = set ? v | mask : v & ~mask;
    card_dev_write_dword(ctx->m_pDevice, write_at.space, static_cast<uint32_t>(write_at.offset), v);
    return kCardOk;
}

uint16_t card_reg_read_f64(CardContext* ctx, uint64_t offset, double* out) {
    if (out != nullptr) *out = 0.0;
    if (const uint16_t s = check(ctx, {kSpaceMailbox, offset}, 8, kCardNotOpen); s != kCardOk) return s;
    if (out == nullptr) return kCardBadArgument;
    CardCommandLock lock;
    *out = card_dev_read_qword(ctx->m_pDevice, kSpaceMailbox, static_cast<uint32_t>(offset));
    return kCardOk;
}

uint8_t card_read_done_byte(CardContext* ctx, uint32_t axis) { return static_cast<uint8_t>(read_done(ctx, axis)); }

uint16_t card_read_done_word(CardContext* ctx, uint32_t axis) {
    const uint16_t word = read_done(ctx, axis);
    // Unless card_newer_by_type_or_info holds, only the low byte is passed on.
    return ctx != nullptr && card_newer_by_type_or_info(*ctx) ? word : static_cast<uint16_t>(word & 0xFF);
}

double card_reg_get_position(CardContext* ctx, uint32_t slot) {
    return status_value(ctx, StatusValue::kPosition, slot);
}
double card_reg_get_encoder(CardContext* ctx, uint32_t slot) { return status_value(ctx, StatusValue::kEncoder, slot); }
double card_reg_get_target_position(CardContext* ctx, uint32_t slot) {
    return status_value(ctx, StatusValue::kTargetPosition, slot);
}
double card_reg_get_speed(CardContext* ctx, uint32_t slot) { return status_value(ctx, StatusValue::kSpeed, slot); }

uint32_t card_reg_get_state_machine(CardContext* ctx, uint32_t slot) {
    return register_word(ctx, CardRegister::kStateMachine, slot);
}
uint32_t card_reg_get_torque(CardContext* ctx, uint32_t slot) {
    return register_word(ctx, CardRegister::kTorque, slot);
}
uint32_t card_reg_get_bus_errcode(CardContext* ctx) { return register_word(ctx, CardRegister::kBusErrcode, 0); }

// Returns 1 when the axis was found in the map, the slot being its position there, and 0 when the
// slot is just the axis number. With a map of {5, 3}, axis 3 gives slot 1, while axis 7 gives slot
// 7 and returns 0.
int32_t card_axis_to_slot(const CardContext& c, uint32_t axis, uint32_t* slot) {
    if (c.m_byBusAxisMode == 1) {
        // The count is capped so that the search stays within kMaxAxes entries.
        const uint32_t n = std::min<uint32_t>(c.m_byAxisMapCount, kMaxAxes);
        for (uint32_t i = 0; i < n; ++i) {
            // Only the low 16 bits are compared, and the first match wins if an axis is listed
            // twice.
            if (static_cast<uint16_t>(c.m_nAxisMap[i]) == static_cast<uint16_t>(axis)) {
                if (slot != nullptr) *slot = i;
                return 1;
            }
        }
    }
    if (slot != nullptr) *slot = axis;
    return 0;
}

double card_fast_get_position(CardContext* ctx, uint32_t axis) {
    return card_reg_get_position(ctx, slot_of(ctx, axis));
}
double card_fast_get_encoder(CardContext* ctx, uint32_t axis) { return card_reg_get_encoder(ctx, slot_of(ctx, axis)); }
double card_fast_get_speed(CardContext* ctx, uint32_t axis) { return card_reg_get_speed(ctx, slot_of(ctx, axis)); }
double card_fast_get_target_position(CardContext* ctx, uint32_t axis) {
    return card_reg_get_target_position(ctx, slot_of(ctx, axis));
}
uint32_t card_fast_get_state_machine(CardContext* ctx, uint32_t axis) {
    return card_reg_get_state_machine(ctx, slot_of(ctx, axis));
}
uint32_t card_fast_get_torque(CardContext* ctx, uint32_t axis) { return card_reg_get_torque(ctx, slot_of(ctx, axis)); }

}  // namespace mh::card
