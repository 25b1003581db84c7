// Exports of the card back-ends of card_models/handwheel.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Moves handwheel settings between the caller and the card back-ends. Setters take their values
// directly or as const arrays, and getters fill memory the caller owns, which leaves the return
// value free for the back-end's own result. Nothing is stored here, so a setting that must outlast
// the call is held behind models. The models:: qualifier matters: without it each body would name
// the export itself and call itself without end.
MH_API uint16_t q7216_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode, int32_t multi) {
    return models::q7216_set_handwheel_inmode(card_no, axis, inmode, multi);
}
MH_API uint16_t q7216_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode, int32_t* multi) {
    return models::q7216_get_handwheel_inmode(card_no, axis, inmode, multi);
}
// multi is a double here, so a ratio of 0.5 arrives intact. The int32_t export above would have it
// converted to 0 before the call began.
MH_API uint16_t q7216_set_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t inmode, double multi) {
    return models::q7216_set_handwheel_inmode_decimals(card_no, axis, inmode, multi);
}
MH_API uint16_t q7216_get_handwheel_inmode_decimals(uint16_t card_no, uint16_t axis, uint16_t* inmode, double* multi) {
    return models::q7216_get_handwheel_inmode_decimals(card_no, axis, inmode, multi);
}
// The two pointers carry no length, so count is the sole size information that crosses this call.
// It is not compared with the arrays here.
MH_API uint16_t q7216_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                  const uint16_t* axes, const int32_t* multis) {
    return models::q7216_set_handwheel_inmode_extern(card_no, inmode, count, axes, multis);
}
// count is a pointer in this direction, so it brings a number back. The caller's array sizes are
// not conveyed, which means they must already suit what the back-end writes.
MH_API uint16_t q7216_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                                  int32_t* multis) {
    return models::q7216_get_handwheel_inmode_extern(card_no, inmode, count, axes, multis);
}
// Same argument order as the integer form, but the last array has 8-byte elements. The pointer
// types do not convert, so an int32_t array is rejected by the compiler.
MH_API uint16_t q7216_set_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                           const uint16_t* axes, const double* ratios) {
    return models::q7216_set_handwheel_inmode_extern_decimals(card_no, inmode, count, axes, ratios);
}
MH_API uint16_t q7216_get_handwheel_inmode_extern_decimals(uint16_t card_no, uint16_t* inmode, uint16_t* count,
                                                           uint16_t* axes, double* ratios) {
    return models::q7216_get_handwheel_inmode_extern_decimals(card_no, inmode, count, axes, ratios);
}
// No mode or multiplier travels with this call; those go through the separate set exports.
MH_API uint16_t q7216_handwheel_move(uint16_t card_no, uint16_t axis) {
    return models::q7216_handwheel_move(card_no, axis);
}
// Takes no axis, unlike the call above; axis lists are passed through the extern set exports
// instead.
MH_API uint16_t q7216_handwheel_move_extern(uint16_t card_no) { return models::q7216_handwheel_move_extern(card_no); }
MH_API uint16_t q7216_set_handwheel_channel(uint16_t card_no, uint16_t channel) {
    return models::q7216_set_handwheel_channel(card_no, channel);
}
MH_API uint16_t q7216_get_handwheel_channel(uint16_t card_no, uint16_t* channel) {
    return models::q7216_get_handwheel_channel(card_no, channel);
}
MH_API uint16_t q7216_set_handwheel_filter(uint16_t card_no, uint16_t axis, double filter) {
    return models::q7216_set_handwheel_filter(card_no, axis, filter);
}
MH_API uint16_t q7216_get_handwheel_filter(uint16_t card_no, uint16_t axis, double* filter) {
    return models::q7216_get_handwheel_filter(card_no, axis, filter);
}
MH_API uint16_t q9623_set_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t inmode, int32_t multi) {
    return models::q9623_set_handwheel_inmode(card_no, axis, inmode, multi);
}
MH_API uint16_t q9623_get_handwheel_inmode(uint16_t card_no, uint16_t axis, uint16_t* inmode, int32_t* multi) {
    return models::q9623_get_handwheel_inmode(card_no, axis, inmode, multi);
}
// Differs from the q7216 form in the back-end it reaches; the argument list is the same, so a
// wrong prefix compiles without complaint.
MH_API uint16_t q9623_set_handwheel_inmode_extern(uint16_t card_no, uint16_t inmode, uint16_t count,
                                                  const uint16_t* axes, const int32_t* multis) {
    return models::q9623_set_handwheel_inmode_extern(card_no, inmode, count, axes, multis);
}
MH_API uint16_t q9623_get_handwheel_inmode_extern(uint16_t card_no, uint16_t* inmode, uint16_t* count, uint16_t* axes,
                                                  int32_t* multis) {
    return models::q9623_get_handwheel_inmode_extern(card_no, inmode, count, axes, multis);
}
MH_API uint16_t q9623_set_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t second) {
    return models::q9623_set_handwheel_encode_inmode(card_no, first, second);
}
// first is passed by value and is therefore an input here as well; results can come back through a
// and b alone.
MH_API uint16_t q9623_get_handwheel_encode_inmode(uint16_t card_no, uint16_t first, uint16_t* a, uint16_t* b) {
    return models::q9623_get_handwheel_encode_inmode(card_no, first, a, b);
}
