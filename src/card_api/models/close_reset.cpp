// Exports of the card back-ends of card_models/close_reset.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards close and reset requests to models and returns the 16-bit result as it comes.
// q7216_board_close and q9623_Original_Reset take no card number, so which cards they touch is
// settled in the back-end.
MH_API uint16_t q7216_board_close(void) { return models::q7216_board_close(); }
MH_API uint16_t q7216_one_board_close(uint16_t card_no) { return models::q7216_one_board_close(card_no); }
MH_API uint16_t q7216_board_reset(uint16_t card_no) { return models::q7216_board_reset(card_no); }
MH_API uint16_t q6399_board_reset(uint16_t card_no) { return models::q6399_board_reset(card_no); }
MH_API uint16_t q6271_board_reset(uint16_t card_no) { return models::q6271_board_reset(card_no); }
MH_API uint16_t q7216_soft_reset(uint16_t card_no) { return models::q7216_soft_reset(card_no); }
MH_API uint16_t Q9647_CardPara_Init(uint16_t card_no) { return models::Q9647_CardPara_Init(card_no); }
MH_API uint16_t q9623_cool_reset(uint16_t card_no) { return models::q9623_cool_reset(card_no); }
MH_API uint16_t q9623_original_reset(uint16_t card_no) { return models::q9623_original_reset(card_no); }
MH_API uint16_t q7216_test_hardware(uint16_t card_no) { return models::q7216_test_hardware(card_no); }
// Differs from q9623_original_reset only in letter case and in having no card number. C++ sees two
// distinct functions, so a case-insensitive rename would merge them.
MH_API uint16_t q9623_Original_Reset(void) { return models::q9623_Original_Reset(); }
