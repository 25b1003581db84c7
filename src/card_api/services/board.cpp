// Start-up, close and resets of the cards: the exported entry points. The work is the card
// models' (card_models/card_interface.h).
#include "card_api/export_prelude.h"
#include "card_models/card_interface.h"

// Each export hands its arguments unchanged to one mh::models function and returns that function's
// result as it is, so nothing about card numbers, the address or the order of calls is checked at
// this level.
int16_t kar_board_init(void) { return mh::models::board_init(); }

int16_t kar_board_init_onecard(uint16_t card_no) { return mh::models::board_init_onecard(card_no); }

// The init results are signed, unlike those of the close and reset exports: kept in a uint16_t, a
// result of -1 would read as 65535.
int16_t kar_board_init_eth(uint16_t card_no, const char* ip_address) {
    return mh::models::board_init_eth(card_no, ip_address);
}

uint16_t kar_board_close(void) { return mh::models::board_close(); }

uint16_t kar_board_close_onecard(uint16_t card_no) { return mh::models::board_close_onecard(card_no); }

// Without a card number this goes to board_reset_all; kar_board_reset_onecard takes the number of
// a single card.
uint16_t kar_board_reset(void) { return mh::models::board_reset_all(); }

uint16_t kar_board_reset_onecard(uint16_t card_no) { return mh::models::board_reset_onecard(card_no); }

uint16_t kar_cool_reset(uint16_t card_no) { return mh::models::cool_reset_logged(card_no); }

uint16_t kar_original_reset(uint16_t card_no) { return mh::models::original_reset_logged(card_no); }
