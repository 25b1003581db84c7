// Exports of the card back-ends of card_models/axis_positions.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards queries and presets of an axis's position, encoder, target, speed and equiv to the
// back-ends, without caching or scaling anything on the way. Results travel by two routes: some
// exports return the value itself, while others return a 16-bit result and let the back-end write
// through the caller's pointer. Those pointers are passed on as given. Widths differ between card
// prefixes and between name variants, so a caller's declaration has to follow the exact signature
// and not that of a similar export.
MH_API uint8_t q7216_check_done(uint16_t card_no, uint16_t axis) { return models::q7216_check_done(card_no, axis); }
// The position is the return value, as a signed 64-bit number, which leaves no separate place for
// a status.
MH_API int64_t q7216_get_position(uint16_t card_no, uint16_t axis) { return models::q7216_get_position(card_no, axis); }
MH_API int64_t q9862_get_position(uint16_t card_no, uint16_t axis) { return models::q9862_get_position(card_no, axis); }
MH_API int64_t q7216_get_position_bar2(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_position_bar2(card_no, axis);
}
// The value goes out through pos as a double, and the return value is a separate 16-bit result; a
// caller moving over from q7216_get_position must stop treating the return as the position.
MH_API uint16_t q7216_get_position_unit(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q7216_get_position_unit(card_no, axis, pos);
}
MH_API uint16_t q9862_get_position_unit(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q9862_get_position_unit(card_no, axis, pos);
}
MH_API uint16_t q7216_get_position_unit_bar2(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q7216_get_position_unit_bar2(card_no, axis, pos);
}
MH_API int64_t q7216_get_encoder(uint16_t card_no, uint16_t axis) { return models::q7216_get_encoder(card_no, axis); }
// Returns 32 bits where q7216_get_encoder returns 64. Code that picks between them should hold the
// result in an int64_t: the widening keeps the sign, so -5 stays -5.
MH_API int32_t q9862_get_encoder(uint16_t card_no, uint16_t axis) { return models::q9862_get_encoder(card_no, axis); }
MH_API int32_t q7339_get_encoder(uint16_t card_no, uint16_t axis) { return models::q7339_get_encoder(card_no, axis); }
// This variant is 32 bits wide as well, although q7216_get_encoder and q7216_get_position_bar2 are
// 64.
MH_API int32_t q7216_get_encoder_bar2(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_encoder_bar2(card_no, axis);
}
MH_API uint16_t q7216_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q7216_get_encoder_unit(card_no, axis, pos);
}
MH_API uint16_t q9862_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q9862_get_encoder_unit(card_no, axis, pos);
}
MH_API uint16_t q7216_get_encoder_unit_bar2(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q7216_get_encoder_unit_bar2(card_no, axis, pos);
}
MH_API uint16_t q9623_get_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q9623_get_encoder_unit(card_no, axis, pos);
}
// Takes a whole 64-bit count, so a fraction is lost in the conversion at the call; the _unit and
// _new forms below take a double and keep it.
MH_API uint16_t q7216_set_encoder(uint16_t card_no, uint16_t axis, int64_t value) {
    return models::q7216_set_encoder(card_no, axis, value);
}
MH_API uint16_t q7216_set_encoder_unit(uint16_t card_no, uint16_t axis, double value) {
    return models::q7216_set_encoder_unit(card_no, axis, value);
}
MH_API uint16_t q7216_set_position_new(uint16_t card_no, uint16_t axis, double value) {
    return models::q7216_set_position_new(card_no, axis, value);
}
MH_API uint16_t q7216_set_encoder_new(uint16_t card_no, uint16_t axis, double value) {
    return models::q7216_set_encoder_new(card_no, axis, value);
}
// The return type spans -2147483648 to 2147483647, narrower than the int64_t that
// q7216_get_position returns.
MH_API int32_t q7216_get_target_position(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_target_position(card_no, axis);
}
MH_API int32_t q9623_get_target_position(uint16_t card_no, uint16_t axis) {
    return models::q9623_get_target_position(card_no, axis);
}
// Delivers the target as a double through the pointer, so it is not bound to the int32_t range of
// q9623_get_target_position.
MH_API uint16_t q9623_get_target_positionEx(uint16_t card_no, uint16_t axis, double* target) {
    return models::q9623_get_target_positionEx(card_no, axis, target);
}
// The speed itself is returned as a double. In a caller without the right prototype the result
// would be looked for in the wrong register, since floating-point and integer returns use
// different ones on common platforms.
MH_API double q7216_read_current_speed(uint16_t card_no, uint16_t axis) {
    return models::q7216_read_current_speed(card_no, axis);
}
MH_API double q9623_read_current_speed(uint16_t card_no, uint16_t axis) {
    return models::q9623_read_current_speed(card_no, axis);
}
// Here the speed goes through the pointer and the return value is a 16-bit result, the reverse of
// q7216_read_current_speed.
MH_API uint16_t q7216_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed) {
    return models::q7216_read_current_speed_unit(card_no, axis, speed);
}
MH_API uint16_t q9623_read_current_speed_unit(uint16_t card_no, uint16_t axis, double* speed) {
    return models::q9623_read_current_speed_unit(card_no, axis, speed);
}
MH_API uint16_t q9623_read_current_speed_new(uint16_t card_no, uint16_t axis, double* speed) {
    return models::q9623_read_current_speed_new(card_no, axis, speed);
}
// mode is written as a signed 16-bit value, so the caller's variable must be an int16_t; passing
// the address of an int by a cast would leave its other half unset.
MH_API uint16_t q7216_get_run_mode(uint16_t card_no, uint16_t axis, int16_t* mode) {
    return models::q7216_get_run_mode(card_no, axis, mode);
}
MH_API uint16_t q7216_get_equiv(uint16_t card_no, uint16_t axis, double* equiv) {
    return models::q7216_get_equiv(card_no, axis, equiv);
}
MH_API uint16_t q9623_get_equiv(uint16_t card_no, uint16_t axis, double* equiv) {
    return models::q9623_get_equiv(card_no, axis, equiv);
}
MH_API uint16_t q7216_set_equiv(uint16_t card_no, uint16_t axis, double equiv) {
    return models::q7216_set_equiv(card_no, axis, equiv);
}
MH_API uint16_t q9623_set_equiv(uint16_t card_no, uint16_t axis, double equiv) {
    return models::q9623_set_equiv(card_no, axis, equiv);
}
// band is an int32_t here and a double in the _unit-style form below, while factor is a double in
// both.
MH_API uint16_t q7216_set_PosError(uint16_t card_no, uint16_t axis, double factor, int32_t band) {
    return models::q7216_set_PosError(card_no, axis, factor, band);
}
MH_API uint16_t q7216_set_PosErrorUnit(uint16_t card_no, uint16_t axis, double factor, double band) {
    return models::q7216_set_PosErrorUnit(card_no, axis, factor, band);
}
// The output types mirror the setter: a double for factor and an int32_t for band. Values read
// here can go back through q7216_set_PosError without conversion.
MH_API uint16_t q7216_get_PosError(uint16_t card_no, uint16_t axis, double* factor, int32_t* band) {
    return models::q7216_get_PosError(card_no, axis, factor, band);
}
MH_API uint16_t q7216_get_PosErrorUnit(uint16_t card_no, uint16_t axis, double* factor, double* band) {
    return models::q7216_get_PosErrorUnit(card_no, axis, factor, band);
}
MH_API uint16_t q9623_get_handwheel_encoder_unit(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q9623_get_handwheel_encoder_unit(card_no, axis, pos);
}
// The _ex pair has the same signature as the plain pair, so only the name decides which back-end
// runs; a mix-up would compile.
MH_API uint16_t q9623_get_handwheel_encoder_unit_ex(uint16_t card_no, uint16_t axis, double* pos) {
    return models::q9623_get_handwheel_encoder_unit_ex(card_no, axis, pos);
}
MH_API uint16_t q9623_set_handwheelencoder_unit(uint16_t card_no, uint16_t axis, double pos) {
    return models::q9623_set_handwheelencoder_unit(card_no, axis, pos);
}
MH_API uint16_t q9623_set_handwheelencoder_unit_ex(uint16_t card_no, uint16_t axis, double pos) {
    return models::q9623_set_handwheelencoder_unit_ex(card_no, axis, pos);
}
