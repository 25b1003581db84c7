// Exports of the card back-ends of card_models/leadscrew_buffer.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Passes the compensation calls of one axis straight to functions of the same names in the models
// namespace and returns their uint16_t result unchanged. The setter takes its two tables as const
// pointers, with n as the only size beside them, while the getters hand results back through
// caller-owned pointers.
MH_API uint16_t q7216_get_leadscrew_comp_datasheet_enable(uint16_t card_no, uint16_t axis, int16_t* enable,
                                                          int32_t* capacity) {
    return models::q7216_get_leadscrew_comp_datasheet_enable(card_no, axis, enable, capacity);
}
MH_API uint16_t q7216_set_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t n, int32_t startpos,
                                                       int32_t lenpos, const int32_t* positive,
                                                       const int32_t* negative) {
    return models::q7216_set_leadscrew_comp_config_buffer(card_no, axis, n, startpos, lenpos, positive, negative);
}
// No array size goes in with this call: n is an output here, so positive and negative must already
// be large enough when it is made.
MH_API uint16_t q7216_get_leadscrew_comp_config_buffer(uint16_t card_no, uint16_t axis, uint16_t* n, int32_t* startpos,
                                                       int32_t* lenpos, int32_t* positive, int32_t* negative) {
    return models::q7216_get_leadscrew_comp_config_buffer(card_no, axis, n, startpos, lenpos, positive, negative);
}
