// Direct register access: values the card mirrors in its memory windows, read without a mailbox
// exchange. The axis done words sit in the mailbox window; the IO ports and per-axis blocks in
// the register window (window 2), or in window 0 on cards with a 4 MB window and the newer
// register layout; a block of 64-bit status values sits in window 0 of 4 MB cards. Every
// access is one 32-bit (or 64-bit) load or store under the command lock, and is refused when
// the card is not open or the register lies outside its window.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::card {

// Values of the register blocks (the same names serve both layouts).
enum class CardRegister : uint8_t {
    kInputPort,              // index: port
    kOutputRead,             // index: port
    kOutputReadBeforeWrite,  // index: port; read before a bit is changed
    kOutputWrite,            // index: port
    kPosition,               // index: axis slot (i32)
    kEncoder,                // i32
    kTargetPosition,         // i32
    kSpeed,                  // i32
    kAxisIoStatus,
    kAxisErrcode,
    kStateMachine,  // drive state word
    kTorque,
    kBusErrcode,  // no index
};

// Registers of the 0x8153 family (window 2, one layout).
enum class Register8153 : uint8_t { kInputPort, kOutputPort, kAxisIoStatus, kPosition, kEncoder };

// The 64-bit status block (window 0 of 4 MB cards), read as doubles.
enum class StatusValue : uint8_t { kPosition, kEncoder, kTargetPosition, kSpeed };

struct RegisterAddress {
    uint32_t space;   // kSpaceMailbox or kSpaceRegisters
    uint64_t offset;  // 64 bits: a far index must fail the window check, never wrap into it
};

// The register map of the card's layout (m_byRegLayout 1 = newer) and window size.
RegisterAddress card_register_address(const CardContext& c, CardRegister reg, uint32_t index = 0);
RegisterAddress card_register_address_8153(Register8153 reg, uint32_t index = 0);
uint64_t card_status_offset(StatusValue value, uint32_t slot);
// Base of the axis done words in window 0 (16 bits per axis).
uint32_t card_done_word_base(uint32_t window_size);

// One locked access: 0; 9 card not open (1 for writes); 2 outside the window. A failed read
// leaves 0 in `out`.
uint16_t card_reg_read(CardContext* ctx, RegisterAddress at, uint32_t* out);
uint16_t card_reg_write(CardContext* ctx, RegisterAddress at, uint32_t value);
// Sets or clears `mask` in a port: the read of `read_at` and the write of `write_at` under one
// hold of the command lock, so two callers changing bits of one port never lose an update.
uint16_t card_reg_update_bits(CardContext* ctx, RegisterAddress read_at, RegisterAddress write_at, uint32_t mask,
                              bool set);
uint16_t card_reg_read_f64(CardContext* ctx, uint64_t offset, double* out);

// Done word of an axis (0 when it cannot be read).
uint8_t card_read_done_byte(CardContext* ctx, uint32_t axis);
// The whole word on newer-command-set cards (type 0x9647 or information kind not 3), else its low byte.
uint16_t card_read_done_word(CardContext* ctx, uint32_t axis);

// Status-block doubles and register words by axis slot (0 when they cannot be read).
double card_reg_get_position(CardContext* ctx, uint32_t slot);
double card_reg_get_encoder(CardContext* ctx, uint32_t slot);
double card_reg_get_target_position(CardContext* ctx, uint32_t slot);
double card_reg_get_speed(CardContext* ctx, uint32_t slot);
uint32_t card_reg_get_state_machine(CardContext* ctx, uint32_t slot);
uint32_t card_reg_get_torque(CardContext* ctx, uint32_t slot);
uint32_t card_reg_get_bus_errcode(CardContext* ctx);

// The slot of an axis: in bus-axis mode the index of the first of the m_byAxisMapCount map
// entries equal to the axis (compared as 16-bit values), 1; else the axis itself, 0.
int32_t card_axis_to_slot(const CardContext& c, uint32_t axis, uint32_t* slot);

// Slot lookup, then the status-block double or the register word.
double card_fast_get_position(CardContext* ctx, uint32_t axis);
double card_fast_get_encoder(CardContext* ctx, uint32_t axis);
double card_fast_get_speed(CardContext* ctx, uint32_t axis);
double card_fast_get_target_position(CardContext* ctx, uint32_t axis);
uint32_t card_fast_get_state_machine(CardContext* ctx, uint32_t axis);
uint32_t card_fast_get_torque(CardContext* ctx, uint32_t axis);

}  // namespace mh::card
