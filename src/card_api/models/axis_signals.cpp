// Exports of the card back-ends of card_models/axis_signals.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Publishes speaker logic and counter flag calls by passing the arguments unchanged to the
// same-named function in models and returning its result. The models:: qualifier matters: without
// it a body would name its own export and recurse.
MH_API uint16_t q7216_set_speaker_logic(uint16_t card_no, uint16_t speaker_logic) {
    return models::q7216_set_speaker_logic(card_no, speaker_logic);
}
MH_API uint16_t q7216_get_speaker_logic(uint16_t card_no, uint16_t* speaker_logic) {
    return models::q7216_get_speaker_logic(card_no, speaker_logic);
}
MH_API uint32_t q7216_get_counter_flag(uint16_t card_no) { return models::q7216_get_counter_flag(card_no); }
MH_API uint16_t q7216_reset_counter_flag(uint16_t card_no) { return models::q7216_reset_counter_flag(card_no); }
MH_API uint16_t q7216_reset_clear_flag(uint16_t card_no) { return models::q7216_reset_clear_flag(card_no); }
