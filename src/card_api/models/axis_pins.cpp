// Exports of the card back-ends of card_models/axis_pins.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Hands writes and reads of an axis's SEVON and ERC pins, and reads of its RDY pin, to the
// back-end of the same name for the q7216 and q9623 prefixes. No state is kept and no level is
// normalised here: a write passes the caller's 16-bit level as it stands.
MH_API uint16_t q7216_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::q7216_write_SEVON_PIN(card_no, axis, level);
}
MH_API uint16_t q7216_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::q7216_write_ERC_PIN(card_no, axis, level);
}
// The return value is the read's only output. There is no pointer for a separate status, so
// whatever the back-end returns is what the caller has to interpret.
MH_API uint16_t q7216_read_SEVON_PIN(uint16_t card_no, uint16_t axis) {
    return models::q7216_read_SEVON_PIN(card_no, axis);
}
MH_API uint16_t q7216_read_ERC_PIN(uint16_t card_no, uint16_t axis) {
    return models::q7216_read_ERC_PIN(card_no, axis);
}
MH_API uint16_t q7216_read_RDY_PIN(uint16_t card_no, uint16_t axis) {
    return models::q7216_read_RDY_PIN(card_no, axis);
}
MH_API uint16_t q9623_write_SEVON_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::q9623_write_SEVON_PIN(card_no, axis, level);
}
MH_API uint16_t q9623_write_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t level) {
    return models::q9623_write_ERC_PIN(card_no, axis, level);
}
MH_API uint16_t q9623_read_SEVON_PIN(uint16_t card_no, uint16_t axis) {
    return models::q9623_read_SEVON_PIN(card_no, axis);
}
MH_API uint16_t q9623_read_ERC_PIN(uint16_t card_no, uint16_t axis) {
    return models::q9623_read_ERC_PIN(card_no, axis);
}
MH_API uint16_t q9623_read_RDY_PIN(uint16_t card_no, uint16_t axis) {
    return models::q9623_read_RDY_PIN(card_no, axis);
}
