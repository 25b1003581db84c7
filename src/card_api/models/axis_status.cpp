// Exports of the card back-ends of card_models/axis_status.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Hands axis and card status queries to same-named functions in models and returns their results
// unaltered, with no caching or decoding on the way. Results travel in two ways: some exports
// return a 32-bit word directly, others return a 16-bit result and take a pointer for the value.
MH_API uint32_t q7216_axis_io_status(uint16_t card_no, uint16_t axis) {
    return models::q7216_axis_io_status(card_no, axis);
}
MH_API uint32_t q7216_axis_io_status_ex(uint16_t card_no, uint16_t axis) {
    return models::q7216_axis_io_status_ex(card_no, axis);
}
MH_API uint32_t q7216_get_rsts(uint16_t card_no, uint16_t axis) { return models::q7216_get_rsts(card_no, axis); }
MH_API uint32_t q7216_axis_io_status_6929(uint16_t card_no, uint16_t axis) {
    return models::q7216_axis_io_status_6929(card_no, axis);
}
MH_API uint32_t q9623_axis_io_status_select(uint16_t card_no, uint16_t axis) {
    return models::q9623_axis_io_status_select(card_no, axis);
}
MH_API uint32_t q7216_axis_io_status_select(uint16_t card_no, uint16_t axis) {
    return models::q7216_axis_io_status_select(card_no, axis);
}
// The q7216 and q9623 select calls return the 32-bit word itself; this one returns 16 bits and
// takes a pointer for the word, so callers can't treat the three as interchangeable.
MH_API uint16_t q7339_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word) {
    return models::q7339_axis_io_status_select(card_no, axis, word);
}
MH_API uint16_t q7216_GetStopReason(uint16_t card_no, uint16_t axis, int32_t* reason) {
    return models::q7216_GetStopReason(card_no, axis, reason);
}
MH_API uint16_t q7216_ClearStopReason(uint16_t card_no, uint16_t axis) {
    return models::q7216_ClearStopReason(card_no, axis);
}
MH_API uint16_t q7216_LinkState(uint16_t card_no, int16_t* state) { return models::q7216_LinkState(card_no, state); }
