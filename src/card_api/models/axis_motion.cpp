// Exports of the card back-ends of card_models/axis_motion.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Passes single-axis motion commands straight through to the back-ends in the models namespace:
// stops, point-to-point and continuous moves, speed changes and target changes. Arguments go over
// in the order received and the back-end's 16-bit result comes back unaltered. Nothing is checked,
// converted or remembered here, so limits on arguments and any order between calls are the
// back-end's matter. An export and its back-end share one name, so the models:: qualifier must
// stay: without it the name would find the export itself and the call would recurse. Parameters
// named unused are forwarded as well.
MH_API uint16_t q7216_decel_stop(uint16_t card_no, uint16_t axis, double unused) {
    return models::q7216_decel_stop(card_no, axis, unused);
}
MH_API uint16_t q7216_imd_stop(uint16_t card_no, uint16_t axis) { return models::q7216_imd_stop(card_no, axis); }
// Takes the card number alone, unlike the two stops above, so a caller has no way to narrow the
// request to one axis.
MH_API uint16_t q7216_emg_stop(uint16_t card_no) { return models::q7216_emg_stop(card_no); }
MH_API uint16_t q9623_emg_stop(uint16_t card_no) { return models::q9623_emg_stop(card_no); }
// dist is an int32_t in this form, so a C or C++ caller that passes 2.7 has it cut to 2 before the
// export is entered.
MH_API uint16_t q7216_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::q7216_pmove(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::q7216_t_pmove(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::q7216_s_pmove(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_ex_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::q7216_ex_t_pmove(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_ex_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::q7216_ex_s_pmove(card_no, axis, dist, posi_mode);
}
// From here dist is a double and keeps its fraction: 2.5 reaches the back-end as 2.5, where the
// integer forms above would receive 2.
MH_API uint16_t q7216_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7216_pmove_unit(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7216_t_pmove_unit(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7216_s_pmove_unit(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_ex_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7216_ex_t_pmove_unit(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7216_ex_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7216_ex_s_pmove_unit(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q9623_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q9623_pmove_unit(card_no, axis, dist, posi_mode);
}
MH_API uint16_t q7339_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7339_pmove_unit(card_no, axis, dist, posi_mode);
}
// dist is a double although the name lacks the _unit ending, so the argument type has to be taken
// from the signature and not inferred from the name.
MH_API uint16_t q7339_pmove_new(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::q7339_pmove_new(card_no, axis, dist, posi_mode);
}
// dir is unsigned: a caller's -1 arrives as 65535, not as a negative number.
MH_API uint16_t q7216_vmove(uint16_t card_no, uint16_t axis, uint16_t dir) {
    return models::q7216_vmove(card_no, axis, dir);
}
MH_API uint16_t q9623_vmove(uint16_t card_no, uint16_t axis, uint16_t dir) {
    return models::q9623_vmove(card_no, axis, dir);
}
MH_API uint16_t q7216_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    return models::q7216_change_speed(card_no, axis, new_speed, change_time);
}
MH_API uint16_t q9623_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    return models::q9623_change_speed(card_no, axis, new_speed, change_time);
}
MH_API uint16_t q7216_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    return models::q7216_change_speed_unit(card_no, axis, new_speed, change_time);
}
MH_API uint16_t q9623_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    return models::q9623_change_speed_unit(card_no, axis, new_speed, change_time);
}
MH_API uint16_t q7216_change_speed_unit_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    return models::q7216_change_speed_unit_new(card_no, axis, new_speed, change_time);
}
MH_API uint16_t q7216_change_speed_new(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    return models::q7216_change_speed_new(card_no, axis, new_speed, change_time);
}
// The last argument is acc where the similar exports above take change_time. Both are doubles, so
// the compiler accepts one in place of the other without a word.
MH_API uint16_t q7216_change_speed_unit_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc) {
    return models::q7216_change_speed_unit_acc(card_no, axis, new_speed, acc);
}
MH_API uint16_t q7216_change_speed_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc) {
    return models::q7216_change_speed_acc(card_no, axis, new_speed, acc);
}
// value is 64 bits wide, so 3000000000, which would not fit the int32_t distance of the integer
// moves, passes through whole.
MH_API uint16_t q7216_update_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t unused) {
    return models::q7216_update_target_position(card_no, axis, value, unused);
}
MH_API uint16_t q7216_update_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos) {
    return models::q7216_update_target_position_unit(card_no, axis, new_pos);
}
// Same parameter types as q7216_update_target_position, but the fourth one is named posi_mode
// here; the _unit form below has no such parameter.
MH_API uint16_t q7216_reset_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t posi_mode) {
    return models::q7216_reset_target_position(card_no, axis, value, posi_mode);
}
MH_API uint16_t q7216_reset_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos) {
    return models::q7216_reset_target_position_unit(card_no, axis, new_pos);
}
// value is a double here and not an int64_t. Whole numbers are exact in a double up to
// 9007199254740992; the next one, 9007199254740993, would already be rounded on the caller's side.
MH_API uint16_t q7216_reset_target_position_new(uint16_t card_no, uint16_t axis, double value, uint16_t unused) {
    return models::q7216_reset_target_position_new(card_no, axis, value, unused);
}
MH_API uint16_t q7216_reset_target_position_unit_new(uint16_t card_no, uint16_t axis, double value, uint16_t unused) {
    return models::q7216_reset_target_position_unit_new(card_no, axis, value, unused);
}
