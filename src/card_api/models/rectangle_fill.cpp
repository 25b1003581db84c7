// Exports of the card back-ends of card_models/rectangle_fill.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Hands a rectangle move for a list on to the matching function in the models namespace, one
// export per card family, with identical signatures. Target_Pos and Mark_Pos are neighbouring
// const double pointers, so swapping them still compiles. The only size passed beside the arrays
// is axis_num.
MH_API uint16_t q7216_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                const uint16_t* axis_list, const double* Target_Pos,
                                                const double* Mark_Pos, int32_t count, int16_t mode, int16_t posi_mode,
                                                int32_t mark) {
    return models::q7216_conti_rectangle_move_unit(card_no, list, axis_num, axis_list, Target_Pos, Mark_Pos, count,
                                                   mode, posi_mode, mark);
}
// Ends in mode, posi_mode and mark after count; these are integers that convert into each other
// silently, so their order must match the back-end declaration exactly.
MH_API uint16_t q7339_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                const uint16_t* axis_list, const double* Target_Pos,
                                                const double* Mark_Pos, int32_t count, int16_t mode, int16_t posi_mode,
                                                int32_t mark) {
    return models::q7339_conti_rectangle_move_unit(card_no, list, axis_num, axis_list, Target_Pos, Mark_Pos, count,
                                                   mode, posi_mode, mark);
}
