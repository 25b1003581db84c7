// Exports of the card back-ends of card_models/conti_settings.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Carries motion settings between the caller and the same-named functions in models, mostly
// addressed by card_no and crd. Setters pass values down, while getters pass the caller's own
// pointers down, so results do not go through a copy or default held here. The return code also
// comes from the back-end, and a caller should look at it before using what a getter was meant to
// fill. Nothing is cached, so a setter and its getter are linked solely through the back-end.
MH_API uint16_t q7216_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable) {
    return models::q7216_conti_set_blend(card_no, crd, enable);
}
MH_API uint16_t q7216_conti_extendSpeed_valid(uint16_t card_no, uint16_t crd, uint16_t enable) {
    return models::q7216_conti_extendSpeed_valid(card_no, crd, enable);
}
MH_API uint16_t q7216_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable) {
    return models::q7216_conti_get_blend(card_no, crd, enable);
}
// percent is not clamped here: 150.0 or -10.0 goes down as given. q7216_conti_change_speed_ratio
// has the same signature but its own back-end, so the two forwards must not be crossed.
MH_API uint16_t q7216_conti_override(uint16_t card_no, uint16_t crd, double percent) {
    return models::q7216_conti_override(card_no, crd, percent);
}
// With five doubles in a row, position alone ties a value to its meaning. Exchanging tacc and tdec
// would compile, and a min_vel above max_vel is not caught here.
MH_API uint16_t q7216_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                        double tdec, double stop_vel) {
    return models::q7216_conti_set_profile(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
// The outputs stand in the setter's order, so a profile can be read, edited and handed back by
// position. No pointer is tested for null before the forward.
MH_API uint16_t q7216_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                        double* tdec, double* stop_vel) {
    return models::q7216_conti_get_profile(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
// Accepts tacc alone, with no tdec beside it as in q7216_conti_set_profile. What this means for
// deceleration is decided below this layer.
MH_API uint16_t q7216_conti_set_taccdec(uint16_t card_no, uint16_t crd, double tacc) {
    return models::q7216_conti_set_taccdec(card_no, crd, tacc);
}
MH_API uint16_t q7216_conti_set_speed_unit(uint16_t card_no, uint16_t crd, double max_vel) {
    return models::q7216_conti_set_speed_unit(card_no, crd, max_vel);
}
MH_API uint16_t q7216_conti_set_s_profile(uint16_t card_no, uint16_t crd, uint16_t s_mode, double s_para) {
    return models::q7216_conti_set_s_profile(card_no, crd, s_mode, s_para);
}
MH_API uint16_t q7216_conti_get_s_profile(uint16_t card_no, uint16_t crd, uint16_t* s_mode, double* s_para) {
    return models::q7216_conti_get_s_profile(card_no, crd, s_mode, s_para);
}
// mask and state are int32_t, so a pattern with its top bit set shows up as a negative number, yet
// its 32 bits go down unchanged.
MH_API uint16_t q7216_conti_set_pause_output(uint16_t card_no, uint16_t crd, uint16_t action, int32_t mask,
                                             int32_t state) {
    return models::q7216_conti_set_pause_output(card_no, crd, action, mask, state);
}
MH_API uint16_t q7216_conti_get_pause_output(uint16_t card_no, uint16_t crd, uint16_t* action, int32_t* mask,
                                             int32_t* state) {
    return models::q7216_conti_get_pause_output(card_no, crd, action, mask, state);
}
// segments is signed, and zero or negative counts pass through. path_error and lookahead_acc are
// neighbouring doubles, so their order must match in the signature and the forward.
MH_API uint16_t q7216_conti_set_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t enable, int32_t segments,
                                               double path_error, double lookahead_acc) {
    return models::q7216_conti_set_lookahead_mode(card_no, crd, enable, segments, path_error, lookahead_acc);
}
MH_API uint16_t q7216_conti_get_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t* enable, int32_t* segment_count,
                                               double* path_error, double* lookahead_acc) {
    return models::q7216_conti_get_lookahead_mode(card_no, crd, enable, segment_count, path_error, lookahead_acc);
}
// acc is an integer, whereas lookahead_acc in q7216_conti_set_lookahead_mode is a double. A
// caller's 1500.75 is cut to 1500 before the forward runs.
MH_API uint16_t q7216_conti_set_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t acc) {
    return models::q7216_conti_set_lookahead_Acc(card_no, crd, acc);
}
MH_API uint16_t q7216_conti_get_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t* acc) {
    return models::q7216_conti_get_lookahead_Acc(card_no, crd, acc);
}
MH_API uint16_t q7216_conti_set_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, uint16_t flag) {
    return models::q7216_conti_set_lookahead_end_vel_zero(card_no, crd, flag);
}
// The caller needs an int16_t variable, although the setter takes uint16_t. The same 16 bits that
// mean 65535 to the setter read as -1 through this pointer.
MH_API uint16_t q7216_conti_get_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, int16_t* flag) {
    return models::q7216_conti_get_lookahead_end_vel_zero(card_no, crd, flag);
}
MH_API uint16_t q7216_conti_set_cmd_end(uint16_t card_no, uint16_t crd, uint16_t flag) {
    return models::q7216_conti_set_cmd_end(card_no, crd, flag);
}
MH_API uint16_t q7216_conti_set_involute_mode(uint16_t card_no, uint16_t crd, uint16_t mode) {
    return models::q7216_conti_set_involute_mode(card_no, crd, mode);
}
MH_API uint16_t q7216_conti_get_involute_mode(uint16_t card_no, uint16_t crd, uint16_t* mode) {
    return models::q7216_conti_get_involute_mode(card_no, crd, mode);
}
// No capacity is passed for axis_list or positions, so the caller must size both for the largest
// map the back-end can return. axis_num points to a single byte, not to the 16-bit count used by
// the list functions.
MH_API uint16_t q7216_conti_get_interp_map(uint16_t card_no, uint16_t crd, uint8_t* axis_num, uint16_t* axis_list,
                                           double* positions) {
    return models::q7216_conti_get_interp_map(card_no, crd, axis_num, axis_list, positions);
}
MH_API uint16_t q7216_conti_get_crd_errcode(uint16_t card_no, uint16_t crd, int16_t* errcode) {
    return models::q7216_conti_get_crd_errcode(card_no, crd, errcode);
}
MH_API uint16_t q7216_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent) {
    return models::q7216_conti_change_speed_ratio(card_no, crd, percent);
}
// Takes no crd, unlike q7216_conti_change_speed_ratio. The ratio is the return value itself, which
// leaves no separate place for an error code.
MH_API double q7216_conti_get_current_speed_ratio(uint16_t card_no) {
    return models::q7216_conti_get_current_speed_ratio(card_no);
}
