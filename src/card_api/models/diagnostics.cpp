// Exports of the card back-ends of card_models/diagnostics.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

MH_API uint16_t q7216_get_axis_debug_state(uint16_t card_no, uint16_t axis, uint8_t* record) {
    return models::q7216_get_axis_debug_state(card_no, axis, record);
}
MH_API uint16_t q7216_read_diagnoseData(uint16_t card_no) { return models::q7216_read_diagnoseData(card_no); }
