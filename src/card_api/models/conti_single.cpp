// Exports of the card back-ends of card_models/conti_single.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Hands list control, speed and length queries, and integer line and arc segments to the
// same-named functions in models. The calls carry no crd, so those that belong together are tied
// by card_no alone, while the axes are named in the open call and in the segment calls. Nothing is
// remembered between calls, so the order of opening, filling, starting and closing a list is not
// enforced here.
MH_API uint16_t q7216_conti_set_mode(uint16_t card_no, uint16_t mode, double corner_vel, double corner_angle,
                                     double corner_acc) {
    return models::q7216_conti_set_mode(card_no, mode, corner_vel, corner_angle, corner_acc);
}
MH_API uint16_t q7216_conti_get_mode(uint16_t card_no, uint16_t* mode, double* corner_vel, double* corner_angle,
                                     double* corner_acc) {
    return models::q7216_conti_get_mode(card_no, mode, corner_vel, corner_angle, corner_acc);
}
// The second argument is count, whereas q7216_conti_open_list_extern has crd in that place; both
// are uint16_t, so a mix-up in the first arguments is easy to overlook.
MH_API uint16_t q7216_conti_open_list(uint16_t card_no, uint16_t count, const uint16_t* axis_list) {
    return models::q7216_conti_open_list(card_no, count, axis_list);
}
MH_API uint16_t q7216_conti_start_list(uint16_t card_no) { return models::q7216_conti_start_list(card_no); }
MH_API uint16_t q7216_conti_pause_list(uint16_t card_no) { return models::q7216_conti_pause_list(card_no); }
MH_API uint16_t q7216_conti_close_list(uint16_t card_no) { return models::q7216_conti_close_list(card_no); }
// Takes the same single argument as q7216_conti_sudden_stop_list, so the kind of stop is chosen by
// function name and not by a mode value.
MH_API uint16_t q7216_conti_decel_stop_list(uint16_t card_no) { return models::q7216_conti_decel_stop_list(card_no); }
MH_API uint16_t q7216_conti_sudden_stop_list(uint16_t card_no) { return models::q7216_conti_sudden_stop_list(card_no); }
MH_API uint32_t q7216_conti_check_remain_space(uint16_t card_no) {
    return models::q7216_conti_check_remain_space(card_no);
}
MH_API uint32_t q7216_conti_check_remain_space_sub(uint16_t card_no) {
    return models::q7216_conti_check_remain_space_sub(card_no);
}
MH_API uint16_t q7216_conti_restrain_speed(uint16_t card_no, double speed) {
    return models::q7216_conti_restrain_speed(card_no, speed);
}
// The length is the return value, so a failure can reach the caller only as some double chosen by
// the back-end.
MH_API double q7216_conti_get_total_length(uint16_t card_no) { return models::q7216_conti_get_total_length(card_no); }
MH_API double q7216_conti_get_remain_length(uint16_t card_no) { return models::q7216_conti_get_remain_length(card_no); }
MH_API uint16_t q7216_conti_add_outbit(uint16_t card_no) { return models::q7216_conti_add_outbit(card_no); }
MH_API uint16_t q7216_conti_clear_all_outbit(uint16_t card_no) { return models::q7216_conti_clear_all_outbit(card_no); }
// values holds int32_t entries, so a caller with fractional positions must round them into a new
// array first; a double array cannot be passed as it is.
MH_API uint16_t q7216_conti_extern_lines(uint16_t card_no, uint16_t count, const uint16_t* axis_list,
                                         const int32_t* values, uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_extern_lines(card_no, count, axis_list, values, posi_mode, mark);
}
// No count accompanies axis, end and centre. Their lengths are a fixed agreement between caller
// and back-end that the signature does not express.
MH_API uint16_t q7216_conti_extern_arc(uint16_t card_no, const uint16_t* axis, const int32_t* end,
                                       const int32_t* centre, uint16_t arc_dir, uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_extern_arc(card_no, axis, end, centre, arc_dir, posi_mode, mark);
}
