// Exports of the card back-ends of card_models/register_access.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Gives direct access to inputs, outputs, positions and axis status of two card families, the
// q9647 group with a bar2 suffix and the q8153 group without. Reads return the value itself and
// have no output pointer, so there is no separate place for a status code; writes return a
// uint16_t result instead. Nothing is cached here, so a repeated read calls the back-end again.
MH_API uint32_t q9647_read_inbit_bar2(uint16_t card_no, uint16_t bitno) {
    return models::q9647_read_inbit_bar2(card_no, bitno);
}
MH_API uint32_t q9647_read_inport_bar2(uint16_t card_no, uint16_t portno) {
    return models::q9647_read_inport_bar2(card_no, portno);
}
// Argument order is bit number, then state. Both are uint16_t, so a swapped pair compiles and
// reaches the back-end as a different bit.
MH_API uint16_t q9647_write_outbit_bar2(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    return models::q9647_write_outbit_bar2(card_no, bitno, on_off);
}
MH_API uint32_t q9647_read_outbit_bar2(uint16_t card_no, uint16_t bitno) {
    return models::q9647_read_outbit_bar2(card_no, bitno);
}
// The value is a full 32-bit word, unlike the 16-bit on_off of the single-bit write, so it is
// passed on without narrowing.
MH_API uint16_t q9647_write_outport_bar2(uint16_t card_no, uint16_t portno, uint32_t value) {
    return models::q9647_write_outport_bar2(card_no, portno, value);
}
MH_API uint32_t q9647_read_outport_bar2(uint16_t card_no, uint16_t portno) {
    return models::q9647_read_outport_bar2(card_no, portno);
}
// Signed result, so negative positions survive the trip; storing it in an unsigned variable would
// turn -1 into 4294967295.
MH_API int32_t q9647_get_position_bar2(uint16_t card_no, uint16_t axis) {
    return models::q9647_get_position_bar2(card_no, axis);
}
MH_API int32_t q9647_get_encoder_bar2(uint16_t card_no, uint16_t axis) {
    return models::q9647_get_encoder_bar2(card_no, axis);
}
MH_API int32_t q9647_get_speed_bar2(uint16_t card_no, uint16_t axis) {
    return models::q9647_get_speed_bar2(card_no, axis);
}
MH_API int32_t q9647_get_target_position_bar2(uint16_t card_no, uint16_t axis) {
    return models::q9647_get_target_position_bar2(card_no, axis);
}
// Returns an unsigned word, unlike the signed position and speed reads above.
MH_API uint32_t q9647_axis_io_status_bar2(uint16_t card_no, uint16_t axis) {
    return models::q9647_axis_io_status_bar2(card_no, axis);
}
MH_API uint32_t q9647_get_axis_errcode_bar2(uint16_t card_no, uint16_t axis) {
    return models::q9647_get_axis_errcode_bar2(card_no, axis);
}
MH_API uint32_t q8153_read_inbit(uint16_t card_no, uint16_t bitno) { return models::q8153_read_inbit(card_no, bitno); }
MH_API uint32_t q8153_read_inport(uint16_t card_no, uint16_t portno) {
    return models::q8153_read_inport(card_no, portno);
}
MH_API uint16_t q8153_write_outbit(uint16_t card_no, uint16_t bitno, uint16_t on_off) {
    return models::q8153_write_outbit(card_no, bitno, on_off);
}
MH_API uint32_t q8153_read_outbit(uint16_t card_no, uint16_t bitno) {
    return models::q8153_read_outbit(card_no, bitno);
}
// Takes the same arguments as q9647_write_outport_bar2, but calls the q8153 back-end; the family
// is fixed by the function name and not looked up from card_no.
MH_API uint16_t q8153_write_outport(uint16_t card_no, uint16_t portno, uint32_t value) {
    return models::q8153_write_outport(card_no, portno, value);
}
MH_API uint32_t q8153_read_outport(uint16_t card_no, uint16_t portno) {
    return models::q8153_read_outport(card_no, portno);
}
// Position and encoder are separate reads, so two successive calls are not one combined sample.
MH_API int32_t q8153_get_position(uint16_t card_no, uint16_t axis) { return models::q8153_get_position(card_no, axis); }
MH_API int32_t q8153_get_encoder(uint16_t card_no, uint16_t axis) { return models::q8153_get_encoder(card_no, axis); }
MH_API uint32_t q8153_axis_io_status(uint16_t card_no, uint16_t axis) {
    return models::q8153_axis_io_status(card_no, axis);
}
