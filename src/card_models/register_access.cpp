// IO ports and axis values read straight from the card's registers: the 0x9647 family through
// its register map (either layout), the 0x8153 family through its own. One locked window
// access each; a bit write is a read and a write under one hold of the lock.
#include "card_access/card_context.h"
#include "card_access/card_registers.h"
#include "card_access/card_status.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

using card::CardRegister;
using card::Register8153;

// A bit number splits into a port register, bitno / 32, and a bit inside it, bitno % 32: bit 37 is
// bit 5 of port 1.
constexpr uint32_t kPortBits = 32;

// The number is checked before it indexes g_aCardMain. A non-null result says no more than that
// card_no_valid accepted the number, since the address of an array element is never null.
card::CardContext* card_or_null(uint16_t card_no) {
    return card::card_no_valid(card_no) ? &card::g_aCardMain[card_no] : nullptr;
}

// v starts at 0 and the result of card_reg_read is not passed on, so a refused card number gives
// 0, the same as a register that holds 0. The address is worked out from the context because the
// layout depends on the card.
uint32_t read_9647(uint16_t card_no, CardRegister reg, uint32_t index) {
    card::CardContext* c = card_or_null(card_no);
    if (c == nullptr) return 0;
    uint32_t v = 0;
    card::card_reg_read(c, card::card_register_address(*c, reg, index), &v);
    return v;
}

// Registers are indexed by slot, not by the caller's axis number. slot starts as the axis, so that
// number is used if the translation leaves it unwritten.
uint32_t read_9647_axis(uint16_t card_no, CardRegister reg, uint16_t axis) {
    card::CardContext* c = card_or_null(card_no);
    if (c == nullptr) return 0;
    uint32_t slot = axis;
    card::card_axis_to_slot(*c, axis, &slot);
    return read_9647(card_no, reg, slot);
}

// The address needs no context here, only register and index. As in read_9647, a refused card
// number reads as 0.
uint32_t read_8153(uint16_t card_no, Register8153 reg, uint32_t index) {
    card::CardContext* c = card_or_null(card_no);
    if (c == nullptr) return 0;
    uint32_t v = 0;
    card::card_reg_read(c, card::card_register_address_8153(reg, index), &v);
    return v;
}

// Callers pass the whole bit number. The modulo picks the bit and also keeps the shift below 32,
// as shifting a 32-bit word by 32 or more is undefined.
uint32_t bit_of(uint32_t word, uint16_t bitno) { return (word >> (bitno % kPortBits)) & 1u; }

// Input ports are numbered 0..255: a larger number is cut to its low 8 bits, so a register read
// stays inside the card's input ports.
// not sent: a register offset of the card's window, read directly
uint32_t input_port(uint32_t port) { return static_cast<uint8_t>(port); }

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
using card::CardRegister;
using card::Register8153;

// ---- 0x9647 family ----

MH_API uint32_t mh::models::q9647_read_inbit_bar2(uint16_t card_no, uint16_t bitno) {
    // The port is cut to 8 bits after the division: bit 8197 gives port 256, which becomes port 0,
    // and bit 5 of it is returned.
    return models::bit_of(
        models::read_9647(card_no, CardRegister::kInputPort, models::input_port(bitno / models::kPortBits)), bitno);
}

MH_API uint32_t mh::models::q9647_read_inport_bar2(uint16_t card_no, uint16_t portno) {
    return models::read_9647(card_no, CardRegister::kInputPort, models::input_port(portno));
}

// The current outputs are read from one register and the changed word is written to another, hence
// two addresses for the same port. Holding the lock over both keeps two threads that change
// different bits of a port from undoing each other. Any non-zero on_off sets the bit.
MH_API uint16_t mh::models::q9647_write_outbit_bar2(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    card::CardContext* c = models::card_or_null(card_no);
    if (c == nullptr) return card::kCardNotOpen;
    const uint32_t port = bitno / models::kPortBits;
    return card::card_reg_update_bits(c, card::card_register_address(*c, CardRegister::kOutputReadBeforeWrite, port),
                                      card::card_register_address(*c, CardRegister::kOutputWrite, port),
                                      1u << (bitno % models::kPortBits), on_off != 0);
}

MH_API uint32_t mh::models::q9647_read_outbit_bar2(uint16_t card_no, uint16_t bitno) {
    return models::bit_of(models::read_9647(card_no, CardRegister::kOutputRead, bitno / models::kPortBits), bitno);
}

// Replaces all 32 outputs of the port at once with no read first; use the bit write to leave the
// neighbours alone.
MH_API uint16_t mh::models::q9647_write_outport_bar2(uint16_t card_no, uint16_t portno, uint32_t value) {
    card::CardContext* c = models::card_or_null(card_no);
    if (c == nullptr) return card::kCardNotOpen;
    return card::card_reg_write(c, card::card_register_address(*c, CardRegister::kOutputWrite, portno), value);
}

MH_API uint32_t mh::models::q9647_read_outport_bar2(uint16_t card_no, uint16_t portno) {
    return models::read_9647(card_no, CardRegister::kOutputRead, portno);
}

// The cast keeps the 32 bits and reads them as two's complement, so 0xFFFFFFFF is -1. The encoder,
// speed and target position readers do the same.
MH_API int32_t mh::models::q9647_get_position_bar2(uint16_t card_no, uint16_t axis) {
    return static_cast<int32_t>(models::read_9647_axis(card_no, CardRegister::kPosition, axis));
}

MH_API int32_t mh::models::q9647_get_encoder_bar2(uint16_t card_no, uint16_t axis) {
    return static_cast<int32_t>(models::read_9647_axis(card_no, CardRegister::kEncoder, axis));
}

MH_API int32_t mh::models::q9647_get_speed_bar2(uint16_t card_no, uint16_t axis) {
    return static_cast<int32_t>(models::read_9647_axis(card_no, CardRegister::kSpeed, axis));
}

MH_API int32_t mh::models::q9647_get_target_position_bar2(uint16_t card_no, uint16_t axis) {
    return static_cast<int32_t>(models::read_9647_axis(card_no, CardRegister::kTargetPosition, axis));
}

MH_API uint32_t mh::models::q9647_axis_io_status_bar2(uint16_t card_no, uint16_t axis) {
    return models::read_9647_axis(card_no, CardRegister::kAxisIoStatus, axis);
}

MH_API uint32_t mh::models::q9647_get_axis_errcode_bar2(uint16_t card_no, uint16_t axis) {
    return models::read_9647_axis(card_no, CardRegister::kAxisErrcode, axis);
}

// ---- 0x8153 family ----

MH_API uint32_t mh::models::q8153_read_inbit(uint16_t card_no, uint16_t bitno) {
    // The port index is fixed at 0, so the bit number counts modulo 32: 33 reads the same input as
    // 1.
    return models::bit_of(models::read_8153(card_no, Register8153::kInputPort, 0), bitno);
}

MH_API uint32_t mh::models::q8153_read_inport(uint16_t card_no, uint16_t portno) {
    return models::read_8153(card_no, Register8153::kInputPort, models::input_port(portno));
}

MH_API uint16_t mh::models::q8153_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    card::CardContext* c = models::card_or_null(card_no);
    if (c == nullptr) return card::kCardNotOpen;
    const card::RegisterAddress port0 = card::card_register_address_8153(Register8153::kOutputPort, 0);
    // Outputs are read back and written at the same address in this family, so port0 is given
    // twice.
    return card::card_reg_update_bits(c, port0, port0, 1u << (bitno % models::kPortBits), on_off != 0);
}

MH_API uint32_t mh::models::q8153_read_outbit(uint16_t card_no, uint16_t bitno) {
    return models::bit_of(models::read_8153(card_no, Register8153::kOutputPort, 0), bitno);
}

MH_API uint16_t mh::models::q8153_write_outport(uint16_t card_no, uint16_t portno, uint32_t value) {
    card::CardContext* c = models::card_or_null(card_no);
    if (c == nullptr) return card::kCardNotOpen;
    return card::card_reg_write(c, card::card_register_address_8153(Register8153::kOutputPort, portno), value);
}

MH_API uint32_t mh::models::q8153_read_outport(uint16_t card_no, uint16_t portno) {
    return models::read_8153(card_no, Register8153::kOutputPort, portno);
}

// The axis is the register index itself; there is no slot translation as in the 0x9647 readers.
MH_API int32_t mh::models::q8153_get_position(uint16_t card_no, uint16_t axis) {
    return static_cast<int32_t>(models::read_8153(card_no, Register8153::kPosition, axis));
}

MH_API int32_t mh::models::q8153_get_encoder(uint16_t card_no, uint16_t axis) {
    return static_cast<int32_t>(models::read_8153(card_no, Register8153::kEncoder, axis));
}

MH_API uint32_t mh::models::q8153_axis_io_status(uint16_t card_no, uint16_t axis) {
    return models::read_8153(card_no, Register8153::kAxisIoStatus, axis);
}
