// Exports of the card back-ends of card_models/host_helices.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards two helix calls whose geometry differs in type: int32_t positions in the first, doubles
// with an explicit axis list in the second. Direction is signed in the first, so -1 keeps its sign
// there.
MH_API uint16_t helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height, int16_t dir,
                           int32_t mark) {
    return models::helix_move(card_no, end, centre, height, dir, mark);
}
// unused is still forwarded, just before mark, so the back-end receives whatever the caller put
// there.
MH_API uint16_t qxtob_conti_helix_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* start, const double* end,
                                            uint16_t arc_dir, int32_t turns, uint16_t unused, int32_t mark) {
    return models::qxtob_conti_helix_move_unit(card_no, crd, axis_num, axis_list, start, end, arc_dir, turns, unused,
                                               mark);
}
