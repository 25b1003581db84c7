// The fieldbus start of a card and its bus-axis count: the exported entry points. The work is the
// card models' (card_models/card_interface.h).
#include "card_api/export_prelude.h"
#include "card_models/card_interface.h"

uint16_t fex_get_total_axes(uint16_t card_no, uint32_t* count) { return mh::models::bus_total_axes(card_no, count); }

void fex_board_init(uint16_t card_no) { mh::models::bus_board_init(card_no); }
