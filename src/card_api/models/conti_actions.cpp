// Exports of the card back-ends of card_models/conti_actions.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Passes a card's input wait, output bit, delay and da calls to same-named functions in models and
// returns their 16-bit result. Each call is addressed by card_no and crd, followed by the bit,
// compare number, channel or mask it concerns. Nothing is checked, timed or queued at this level,
// and numbers go on in the units the caller used.
MH_API uint16_t q7216_conti_wait_input(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                       int32_t mark) {
    return models::q7216_conti_wait_input(card_no, crd, bitno, on_off, TimeOut, mark);
}
// delay_mode sits between delay_value and reverse_time. q7216_conti_delay_outbit_stop has no mode,
// so switching between the two calls means adding or removing the sixth argument.
MH_API uint16_t q7216_conti_delay_outbit_start(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                               double delay_value, uint16_t delay_mode, double reverse_time) {
    return models::q7216_conti_delay_outbit_start(card_no, crd, bitno, on_off, delay_value, delay_mode, reverse_time);
}
// Has the same parameter types in the same order as q7216_conti_delay_outbit_start, so calling the
// wrong one of the two compiles without complaint.
MH_API uint16_t q7216_conti_ahead_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                              double ahead_value, uint16_t ahead_mode, double reverse_time) {
    return models::q7216_conti_ahead_outbit_stop(card_no, crd, bitno, on_off, ahead_value, ahead_mode, reverse_time);
}
MH_API uint16_t q7216_conti_delay_outbit_stop(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                              double delay_time, double reverse_time) {
    return models::q7216_conti_delay_outbit_stop(card_no, crd, bitno, on_off, delay_time, reverse_time);
}
// The third argument is cmp_no, not the bitno of the neighbouring output calls, and the delay is
// given as delay_dist along with an axis and a pos_source.
MH_API uint16_t q7216_conti_accurate_outbit_unit(uint16_t card_no, uint16_t crd, uint16_t cmp_no, uint16_t on_off,
                                                 uint16_t axis, double delay_dist, uint16_t pos_source,
                                                 double reverse_time) {
    return models::q7216_conti_accurate_outbit_unit(card_no, crd, cmp_no, on_off, axis, delay_dist, pos_source,
                                                    reverse_time);
}
MH_API uint16_t q7216_conti_write_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                         double reverse_time) {
    return models::q7216_conti_write_outbit(card_no, crd, bitno, on_off, reverse_time);
}
// Takes a mask rather than a bit number: the value 3 has bits 0 and 1 set, while a bitno of 3
// names one output.
MH_API uint16_t q7216_conti_clear_io_action(uint16_t card_no, uint16_t crd, int32_t io_mask) {
    return models::q7216_conti_clear_io_action(card_no, crd, io_mask);
}
MH_API uint16_t q7216_conti_reverse_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                           double reverse_time) {
    return models::q7216_conti_reverse_outbit(card_no, crd, bitno, on_off, reverse_time);
}
MH_API uint16_t q7216_conti_delay_outbit(uint16_t card_no, uint16_t crd, uint16_t bitno, uint16_t on_off,
                                         double delay) {
    return models::q7216_conti_delay_outbit(card_no, crd, bitno, on_off, delay);
}
// delay is a double and mark an integer, so exchanged arguments still convert implicitly: a delay
// of 0.5 passed in the place of mark arrives as 0.
MH_API uint16_t q7216_conti_delay(uint16_t card_no, uint16_t crd, double delay, int32_t mark) {
    return models::q7216_conti_delay(card_no, crd, delay, mark);
}
// enable comes before channel and both are uint16_t, so their order is the only thing that
// separates them.
MH_API uint16_t q7216_conti_set_da_enable(uint16_t card_no, uint16_t crd, uint16_t enable, uint16_t channel,
                                          int32_t mark) {
    return models::q7216_conti_set_da_enable(card_no, crd, enable, channel, mark);
}
MH_API uint16_t q7216_conti_set_da_output(uint16_t card_no, uint16_t crd, uint16_t channel, double vout) {
    return models::q7216_conti_set_da_output(card_no, crd, channel, vout);
}
// Six doubles follow da_no, in pairs: velocity and value, the two offsets, the two times. Only the
// position tells them apart.
MH_API uint16_t q7216_conti_set_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no, double max_vel,
                                                double max_value, double acc_offset, double dec_offset, double acc_time,
                                                double dec_time) {
    return models::q7216_conti_set_da_follow_speed(card_no, crd, da_no, max_vel, max_value, acc_offset, dec_offset,
                                                   acc_time, dec_time);
}
// The six outputs keep the setter's order, so values read here can be passed back to it one for
// one.
MH_API uint16_t q7216_conti_get_da_follow_speed(uint16_t card_no, uint16_t crd, uint16_t da_no, double* max_vel,
                                                double* max_value, double* acc_offset, double* dec_offset,
                                                double* acc_time, double* dec_time) {
    return models::q7216_conti_get_da_follow_speed(card_no, crd, da_no, max_vel, max_value, acc_offset, dec_offset,
                                                   acc_time, dec_time);
}
