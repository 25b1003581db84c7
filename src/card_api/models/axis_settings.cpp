// Exports of the card back-ends of card_models/axis_settings.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Carries an axis's tuning and limits to the back-ends and back: backlash, PID values, profile
// limits, move curves, count source and soft limits, along with trace and motion data reads.
// Setters pass values and getters pass the caller's pointers on untouched, so a getter's variables
// must exist and have the exact width of the signature. Nothing is stored or compared here. Most
// exports name a card and then an axis, but some take a crd or index in the axis's place, and a
// few take no card number.
MH_API uint16_t q7216_set_backlash(uint16_t card_no, uint16_t axis, int32_t backlash) {
    return models::q7216_set_backlash(card_no, axis, backlash);
}
MH_API uint16_t q7216_get_backlash(uint16_t card_no, uint16_t axis, int32_t* backlash) {
    return models::q7216_get_backlash(card_no, axis, backlash);
}
MH_API uint16_t q7216_set_backlashTime(uint16_t card_no, uint16_t axis, double backlash_time) {
    return models::q7216_set_backlashTime(card_no, axis, backlash_time);
}
MH_API uint16_t q7216_get_backlashTime(uint16_t card_no, uint16_t axis, double* backlash_time) {
    return models::q7216_get_backlashTime(card_no, axis, backlash_time);
}
MH_API uint16_t q7216_set_backlash_unit(uint16_t card_no, uint16_t axis, double backlash) {
    return models::q7216_set_backlash_unit(card_no, axis, backlash);
}
MH_API uint16_t q7216_get_backlash_unit(uint16_t card_no, uint16_t axis, double* backlash) {
    return models::q7216_get_backlash_unit(card_no, axis, backlash);
}
// backlash is a double here although the name has no _unit ending; q7216_set_backlash takes an
// int32_t, so 1.5 would arrive there as 1.
MH_API uint16_t q7216_set_backlash_new(uint16_t card_no, uint16_t axis, double backlash) {
    return models::q7216_set_backlash_new(card_no, axis, backlash);
}
MH_API uint16_t q7216_get_backlash_new(uint16_t card_no, uint16_t axis, double* backlash) {
    return models::q7216_get_backlash_new(card_no, axis, backlash);
}
// The seven values are told apart by position alone. They share one type, so a swapped pair
// compiles and reaches the back-end swapped; keep the order equal to that of q7216_get_pid.
MH_API uint16_t q7216_set_pid(uint16_t card_no, uint16_t axis, double p1, double p2, double p3, double p4, double p5,
                              double p6, double p7) {
    return models::q7216_set_pid(card_no, axis, p1, p2, p3, p4, p5, p6, p7);
}
// Takes seven separate pointers, p1 to p7, in the setter's order, so a read followed by a write
// can reuse the same variables one for one.
MH_API uint16_t q7216_get_pid(uint16_t card_no, uint16_t axis, double* p1, double* p2, double* p3, double* p4,
                              double* p5, double* p6, double* p7) {
    return models::q7216_get_pid(card_no, axis, p1, p2, p3, p4, p5, p6, p7);
}
// The axis comes third here, after value, and not second as in the neighbouring exports. Both are
// uint16_t, so reversed arguments go unnoticed by the compiler.
MH_API uint16_t q7216_pid_adjust_start(uint16_t card_no, uint16_t value, uint16_t axis, int32_t count, int32_t fourth,
                                       int32_t fifth) {
    return models::q7216_pid_adjust_start(card_no, value, axis, count, fourth, fifth);
}
// Asks by card only, and the answer is a single byte returned directly.
MH_API uint8_t q7216_pid_adjust_state(uint16_t card_no) { return models::q7216_pid_adjust_state(card_no); }
MH_API uint16_t q7216_get_pid_adjust_mode(uint16_t card_no, int32_t* first, double* second, int32_t* third) {
    return models::q7216_get_pid_adjust_mode(card_no, first, second, third);
}
MH_API uint16_t q7216_get_data_to_file(uint16_t card_no, const char* path) {
    return models::q7216_get_data_to_file(card_no, path);
}
// n and the array travel as separate arguments and are not compared here; the export cannot know
// the array's length, so the caller has to keep the two in agreement.
MH_API uint16_t q7216_get_data_to_buffer(uint16_t card_no, int32_t n, q7216_motion_data_record* records) {
    return models::q7216_get_data_to_buffer(card_no, n, records);
}
// The 32-bit return is the value asked for and not a 16-bit result code as in the exports around
// it; storing it in a uint16_t would drop the upper half.
MH_API uint32_t q7216_get_address_time(uint16_t card_no) { return models::q7216_get_address_time(card_no); }
MH_API uint32_t q7216_get_address_speed(uint16_t card_no, uint16_t index) {
    return models::q7216_get_address_speed(card_no, index);
}
MH_API uint16_t q7216_set_profile_limit(uint16_t card_no, uint16_t axis, double max_vel, double max_acc,
                                        double even_time) {
    return models::q7216_set_profile_limit(card_no, axis, max_vel, max_acc, even_time);
}
// Reads back two of the three values that q7216_set_profile_limit takes: even_time has no output
// here, though the vector form below does return it.
MH_API uint16_t q7216_get_profile_limit(uint16_t card_no, uint16_t axis, double* max_vel, double* max_acc) {
    return models::q7216_get_profile_limit(card_no, axis, max_vel, max_acc);
}
// The second argument is crd and not an axis. The types are the same as in
// q7216_set_profile_limit, so the name is the only thing that keeps the two apart.
MH_API uint16_t q7216_set_vector_profile_limit(uint16_t card_no, uint16_t crd, double max_vel, double max_acc,
                                               double even_time) {
    return models::q7216_set_vector_profile_limit(card_no, crd, max_vel, max_acc, even_time);
}
MH_API uint16_t q7216_get_vector_profile_limit(uint16_t card_no, uint16_t crd, double* max_vel, double* max_acc,
                                               double* even_time) {
    return models::q7216_get_vector_profile_limit(card_no, crd, max_vel, max_acc, even_time);
}
// mode comes back signed while the setter takes it unsigned. The two agree up to 32767; the bit
// pattern of 40000 would read as -25536.
MH_API uint16_t q7216_get_move_curve(uint16_t card_no, uint16_t index, int16_t* mode, double* time) {
    return models::q7216_get_move_curve(card_no, index, mode, time);
}
MH_API uint16_t q7216_get_move_vector_curve(uint16_t card_no, uint16_t crd, int16_t* mode, double* time) {
    return models::q7216_get_move_vector_curve(card_no, crd, mode, time);
}
MH_API uint16_t q7216_set_move_curve(uint16_t card_no, uint16_t index, uint16_t mode, double time) {
    return models::q7216_set_move_curve(card_no, index, mode, time);
}
MH_API uint16_t q7216_set_move_vector_curve(uint16_t card_no, uint16_t crd, uint16_t mode, double time) {
    return models::q7216_set_move_vector_curve(card_no, crd, mode, time);
}
MH_API uint16_t q7216_set_count_source(uint16_t card_no, uint16_t axis, uint16_t source) {
    return models::q7216_set_count_source(card_no, axis, source);
}
MH_API uint16_t q7216_get_count_source(uint16_t card_no, uint16_t axis, uint16_t* source) {
    return models::q7216_get_count_source(card_no, axis, source);
}
MH_API uint16_t q7216_set_trace(uint16_t card_no, uint16_t index, uint16_t value) {
    return models::q7216_set_trace(card_no, index, value);
}
// value is an int16_t here against the setter's uint16_t, so the variable passed to
// q7216_set_trace cannot be handed over by address without a cast.
MH_API uint16_t q7216_get_trace(uint16_t card_no, uint16_t index, int16_t* value) {
    return models::q7216_get_trace(card_no, index, value);
}
// a and b are single bytes, so a caller's 256 arrives as 0 and 257 as 1.
MH_API uint16_t q7216_read_trace_data(uint16_t card_no, uint8_t a, uint8_t b, int32_t* count, double* first,
                                      double* second, int32_t* extra) {
    return models::q7216_read_trace_data(card_no, a, b, count, first, second, extra);
}
// Not interchangeable with the q7216 form: this one takes a capacity ahead of the two arrays and
// puts count last, where q7216 puts count before them. The capacity is not checked against the
// arrays here, so it must not exceed what the caller allocated.
MH_API uint16_t q9623_read_trace_data(uint16_t card_no, uint16_t index, uint16_t unused, uint32_t capacity, double* a,
                                      double* b, int32_t* count) {
    return models::q9623_read_trace_data(card_no, index, unused, capacity, a, b, count);
}
// The result is a float, not a double and not a status code; an imported declaration has to say so
// to read it correctly.
MH_API float q9623_GetProgress(uint16_t card_no) { return models::q9623_GetProgress(card_no); }
// Takes an axis_id and no card number, as do the next three exports. Putting a card number in
// front, by habit from the others, would be one argument too many.
MH_API uint16_t q7216_set_s_down_profile(uint16_t axis_id, double ratio) {
    return models::q7216_set_s_down_profile(axis_id, ratio);
}
MH_API uint16_t q7216_get_s_down_profile(uint16_t axis_id, double* ratio) {
    return models::q7216_get_s_down_profile(axis_id, ratio);
}
MH_API uint16_t q7216_set_SCurveSwitch(uint16_t axis_id, uint16_t on_off) {
    return models::q7216_set_SCurveSwitch(axis_id, on_off);
}
// on_off is read as an int16_t although q7216_set_SCurveSwitch takes a uint16_t, so a
// set-and-check pair needs two variables of different types.
MH_API uint16_t q7216_get_SCurveSwitch(uint16_t axis_id, int16_t* on_off) {
    return models::q7216_get_SCurveSwitch(axis_id, on_off);
}
// The negative limit comes before the positive one. Both are int32_t, so for a range of -1000 to
// 5000 the call must end in -1000, 5000; the reverse order compiles too.
MH_API uint16_t q7216_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t sl_action, int32_t n_limit, int32_t p_limit) {
    return models::q7216_config_softlimit(card_no, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
MH_API uint16_t q9623_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                       uint16_t sl_action, int32_t n_limit, int32_t p_limit) {
    return models::q9623_config_softlimit(card_no, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
// Outputs follow the setter's order and widths: three 16-bit values, then the two 32-bit limits,
// n_limit first. The q9623 form below has the same list.
MH_API uint16_t q7216_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                           uint16_t* sl_action, int32_t* n_limit, int32_t* p_limit) {
    return models::q7216_get_config_softlimit(card_no, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
MH_API uint16_t q9623_get_config_softlimit(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                           uint16_t* sl_action, int32_t* n_limit, int32_t* p_limit) {
    return models::q9623_get_config_softlimit(card_no, axis, enable, source_sel, sl_action, n_limit, p_limit);
}
