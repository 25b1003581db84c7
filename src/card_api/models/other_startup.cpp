// Exports of the card back-ends of card_models/other_startup.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

MH_API int16_t q7216_one_board_init(uint16_t card_no) { return models::q7216_one_board_init(card_no); }
