// Exports of the card back-ends of card_models/pci_startup.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

MH_API int16_t q6399_board_init_ex(void) { return models::q6399_board_init_ex(); }
MH_API int16_t q6271_board_init_ex(void) { return models::q6271_board_init_ex(); }
MH_API int16_t q7216_board_init_ex(void) { return models::q7216_board_init_ex(); }
