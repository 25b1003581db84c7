// Exports of the card back-ends of card_models/in_position.cpp: each forwards to its back-end with
// the card interface's readers.
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"

using mh::cardapi::pulse_check_readers;
using mh::cardapi::unit_check_readers;

// The readers are fetched anew on each call and handed over as the last argument, so the back-end
// gets its means of reading from this layer. The q7216 exports here use the pulse readers and the
// q9623 ones the unit readers; mixing them would change which readers a check uses.
MH_API uint16_t q7216_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode) {
    return models::q7216_check_done_pos(card_no, axis, mode, pulse_check_readers());
}
// timeout_ms goes before the readers and is passed as given; no waiting happens at this level.
MH_API uint16_t q9623_check_done_pos_ex(uint16_t card_no, uint16_t axis, uint16_t mode, uint32_t timeout_ms) {
    return models::q9623_check_done_pos_ex(card_no, axis, mode, timeout_ms, unit_check_readers());
}
MH_API uint16_t q9623_check_done_pos(uint16_t card_no, uint16_t axis, uint16_t mode) {
    return models::q9623_check_done_pos(card_no, axis, mode, unit_check_readers());
}
MH_API uint16_t q7216_check_success_pulse(uint16_t card_no, uint16_t axis) {
    return models::q7216_check_success_pulse(card_no, axis, pulse_check_readers());
}
MH_API uint16_t q7216_check_success_encoder(uint16_t card_no, uint16_t axis) {
    return models::q7216_check_success_encoder(card_no, axis, pulse_check_readers());
}
// The name says pulse, yet the readers are the unit ones, as for the other q9623 checks. The
// prefix decides the readers, not the ending.
MH_API uint16_t q9623_check_success_pulse(uint16_t card_no, uint16_t axis) {
    return models::q9623_check_success_pulse(card_no, axis, unit_check_readers());
}
MH_API uint16_t q9623_check_success_encoder(uint16_t card_no, uint16_t axis) {
    return models::q9623_check_success_encoder(card_no, axis, unit_check_readers());
}
// Adds a caller-chosen timeout to the check without the ex ending; the readers stay the same.
MH_API uint16_t q9623_check_success_pulse_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms) {
    return models::q9623_check_success_pulse_ex(card_no, axis, timeout_ms, unit_check_readers());
}
MH_API uint16_t q9623_check_success_encoder_ex(uint16_t card_no, uint16_t axis, uint32_t timeout_ms) {
    return models::q9623_check_success_encoder_ex(card_no, axis, timeout_ms, unit_check_readers());
}
