// Exports of the card back-ends of card_models/can_state.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

MH_API uint16_t q7216_set_can_state(uint16_t card_no, uint16_t node_num, uint16_t state, uint16_t baud) {
    return models::q7216_set_can_state(card_no, node_num, state, baud);
}
MH_API uint16_t q7216_get_can_state(uint16_t card_no, int16_t* node_num, uint16_t* state) {
    return models::q7216_get_can_state(card_no, node_num, state);
}
