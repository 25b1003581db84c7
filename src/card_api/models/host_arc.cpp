// Exports of the card back-ends of card_models/host_arc.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Passes arc, helix and space-arc requests to models with coordinates as int32_t arrays. The first
// call names a coordinate system and its axes, while the others identify just the card. Array
// lengths are not passed, so the caller must supply as many elements as the back-end reads.
MH_API uint16_t q7216_arc_move_multicoor(uint16_t card_no, uint16_t crd, const uint16_t* axis_list,
                                         const int32_t* target_pos, const int32_t* cen_pos, uint16_t arc_dir,
                                         uint16_t posi_mode) {
    return models::q7216_arc_move_multicoor(card_no, crd, axis_list, target_pos, cen_pos, arc_dir, posi_mode);
}
// dir is 8 bits wide, so a caller's 256 would arrive as 0.
MH_API uint16_t q7216_rel_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height,
                                     uint8_t dir, int32_t mark) {
    return models::q7216_rel_helix_move(card_no, end, centre, height, dir, mark);
}
// The argument list matches the relative form exactly; the function name alone decides which
// back-end interprets end and centre.
MH_API uint16_t q7216_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height,
                                 uint8_t dir, int32_t mark) {
    return models::q7216_helix_move(card_no, end, centre, height, dir, mark);
}
MH_API uint16_t q7216_SpaceArc_move(uint16_t card_no, const int32_t* p1, const int32_t* p2, const int32_t* p3) {
    return models::q7216_SpaceArc_move(card_no, p1, p2, p3);
}
