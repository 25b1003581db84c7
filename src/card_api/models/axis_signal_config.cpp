// Exports of the card back-ends of card_models/axis_signal_config.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards the set-up of an axis's signals to the back-ends: pulse output, counter mode, the
// special input pins and the stop behaviour tied to them. It is built largely of pairs, a setter
// that passes plain values and a getter that passes pointers to variables of the same widths, so
// settings read from one can usually be handed to the other. No setting is kept or checked here,
// and no pair depends on another within this code. The parameter lists look alike but differ in
// detail, as some carry an extra selector or lack the axis.
MH_API uint16_t q7216_set_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t outmode) {
    return models::q7216_set_pulse_outmode(card_no, axis, outmode);
}
MH_API uint16_t q7216_get_pulse_outmode(uint16_t card_no, uint16_t axis, uint16_t* outmode) {
    return models::q7216_get_pulse_outmode(card_no, axis, outmode);
}
MH_API uint16_t q7216_counter_config(uint16_t card_no, uint16_t axis, uint16_t mode) {
    return models::q7216_counter_config(card_no, axis, mode);
}
MH_API uint16_t q7216_get_counter_config(uint16_t card_no, uint16_t axis, uint16_t* mode) {
    return models::q7216_get_counter_config(card_no, axis, mode);
}
// Takes a channel and no axis. Unlike the settings around it, it has no getter beside it.
MH_API uint16_t q7216_triger_chunnel(uint16_t card_no, uint16_t channel) {
    return models::q7216_triger_chunnel(card_no, channel);
}
// enable, sd_logic and sd_mode share one type and are matched by position only, here and in the
// getter below, so a change of order must be made in both and in their callers.
MH_API uint16_t q7216_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t sd_logic,
                                    uint16_t sd_mode) {
    return models::q7216_config_SD_PIN(card_no, axis, enable, sd_logic, sd_mode);
}
MH_API uint16_t q7216_get_config_SD_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* sd_logic,
                                        uint16_t* sd_mode) {
    return models::q7216_get_config_SD_PIN(card_no, axis, enable, sd_logic, sd_mode);
}
MH_API uint16_t q7216_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t inp_logic) {
    return models::q7216_config_INP_PIN(card_no, axis, enable, inp_logic);
}
MH_API uint16_t q7216_get_config_INP_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* inp_logic) {
    return models::q7216_get_config_INP_PIN(card_no, axis, enable, inp_logic);
}
MH_API uint16_t q7216_set_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t rdy_logic) {
    return models::q7216_set_rdy_mode(card_no, axis, enable, rdy_logic);
}
MH_API uint16_t q7216_get_rdy_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* rdy_logic) {
    return models::q7216_get_rdy_mode(card_no, axis, enable, rdy_logic);
}
// The longest list of the pin set-ups: two switches, then erc_width and erc_off_time. Both of the
// latter are uint16_t, so a value above 65535 wraps before it gets here; 70000 would arrive as
// 4464.
MH_API uint16_t q7216_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t erc_logic,
                                     uint16_t erc_width, uint16_t erc_off_time) {
    return models::q7216_config_ERC_PIN(card_no, axis, enable, erc_logic, erc_width, erc_off_time);
}
MH_API uint16_t q7216_get_config_ERC_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* erc_logic,
                                         uint16_t* erc_width, uint16_t* erc_off_time) {
    return models::q7216_get_config_ERC_PIN(card_no, axis, enable, erc_logic, erc_width, erc_off_time);
}
MH_API uint16_t q7216_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t alm_logic) {
    return models::q7216_config_ALM_PIN(card_no, axis, enable, alm_logic);
}
// Has one output more than the setter has inputs: alm_action can be read here, but
// q7216_config_ALM_PIN offers no argument for it. Callers must still supply a variable for it.
MH_API uint16_t q7216_get_config_ALM_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                                         uint16_t* alm_action) {
    return models::q7216_get_config_ALM_PIN(card_no, axis, enable, alm_logic, alm_action);
}
MH_API uint16_t q7216_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t el_logic,
                                    uint16_t el_mode) {
    return models::q7216_config_EL_PIN(card_no, axis, enable, el_logic, el_mode);
}
MH_API uint16_t q7216_get_config_EL_PIN(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* el_logic,
                                        uint16_t* el_mode) {
    return models::q7216_get_config_EL_PIN(card_no, axis, enable, el_logic, el_mode);
}
// side sits between axis and enable, which moves the remaining arguments one place on from
// q7216_config_EL_PIN. Converting a call from one to the other means inserting it there and not
// appending it.
MH_API uint16_t q7216_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t enable,
                                           uint16_t el_logic, uint16_t el_mode) {
    return models::q7216_config_EL_PIN_extern(card_no, axis, side, enable, el_logic, el_mode);
}
// side is an input even in the getter, passed by value to choose what is read; only the three
// arguments after it are pointers. To read two sides, call it twice.
MH_API uint16_t q7216_get_config_EL_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t side, uint16_t* enable,
                                               uint16_t* el_logic, uint16_t* el_mode) {
    return models::q7216_get_config_EL_PIN_extern(card_no, axis, side, enable, el_logic, el_mode);
}
// There is no axis here: enable directly follows the card number. The _extern form below does take
// an axis, so its arguments are shifted by one.
MH_API uint16_t q7216_config_EMG_PIN(uint16_t card_no, uint16_t enable, uint16_t emg_logic) {
    return models::q7216_config_EMG_PIN(card_no, enable, emg_logic);
}
MH_API uint16_t q7216_get_config_EMG_PIN(uint16_t card_no, uint16_t* enable, uint16_t* emg_logic) {
    return models::q7216_get_config_EMG_PIN(card_no, enable, emg_logic);
}
MH_API uint16_t q7216_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    return models::q7216_config_EMG_PIN_extern(card_no, axis, enable, emg_logic);
}
MH_API uint16_t q7216_get_config_EMG_PIN_extern(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                                uint16_t* emg_logic) {
    return models::q7216_get_config_EMG_PIN_extern(card_no, axis, enable, emg_logic);
}
// time is a signed 32-bit value after two 16-bit ones. It can also be set by itself through
// q7216_set_dstp_time; how the two calls affect each other is decided by the back-ends, as nothing
// is shared here.
MH_API uint16_t q7216_set_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic, int32_t time) {
    return models::q7216_set_dstp_mode(card_no, axis, enable, logic, time);
}
MH_API uint16_t q7216_get_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic, int32_t* time) {
    return models::q7216_get_dstp_mode(card_no, axis, enable, logic, time);
}
// Same leading arguments as q7216_set_dstp_mode, but no time at the end.
MH_API uint16_t q7216_set_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic) {
    return models::q7216_set_io_dstp_mode(card_no, axis, enable, logic);
}
MH_API uint16_t q7216_get_io_dstp_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic) {
    return models::q7216_get_io_dstp_mode(card_no, axis, enable, logic);
}
MH_API uint16_t q7216_set_dstp_time(uint16_t card_no, uint16_t axis, int32_t time) {
    return models::q7216_set_dstp_time(card_no, axis, time);
}
MH_API uint16_t q7216_get_dstp_time(uint16_t card_no, uint16_t axis, int32_t* time) {
    return models::q7216_get_dstp_time(card_no, axis, time);
}
// The signature is identical to that of q7216_set_dstp_time, yet the call goes to a back-end of
// its own. Do not fold the two exports into one on the strength of their names.
MH_API uint16_t q7216_SetDecStopTime(uint16_t card_no, uint16_t axis, int32_t time) {
    return models::q7216_SetDecStopTime(card_no, axis, time);
}
MH_API uint16_t q7216_GetDecStopTime(uint16_t card_no, uint16_t axis, int32_t* time) {
    return models::q7216_GetDecStopTime(card_no, axis, time);
}
MH_API uint16_t q7216_set_dstp_dist(uint16_t card_no, uint16_t axis, int32_t dist) {
    return models::q7216_set_dstp_dist(card_no, axis, dist);
}
MH_API uint16_t q7216_get_dstp_dist(uint16_t card_no, uint16_t axis, int32_t* dist) {
    return models::q7216_get_dstp_dist(card_no, axis, dist);
}
// filter is a double here, so a value such as 0.5 survives.
MH_API uint16_t q7216_set_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t bitno, double filter) {
    return models::q7216_set_io_dstp_bitno(card_no, axis, bitno, filter);
}
MH_API uint16_t q7216_get_io_dstp_bitno(uint16_t card_no, uint16_t axis, uint16_t* bitno, double* filter) {
    return models::q7216_get_io_dstp_bitno(card_no, axis, bitno, filter);
}
// filter is a uint16_t in this pair, unlike the double of q7216_set_io_dstp_bitno: 0.5 would be
// cut to 0 at the call. There is also no enable argument; org_logic follows the axis directly.
MH_API uint16_t q7216_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t org_logic, uint16_t filter) {
    return models::q7216_config_HOME_PIN_logic(card_no, axis, org_logic, filter);
}
MH_API uint16_t q7216_get_config_HOME_PIN_logic(uint16_t card_no, uint16_t axis, uint16_t* org_logic,
                                                uint16_t* filter) {
    return models::q7216_get_config_HOME_PIN_logic(card_no, axis, org_logic, filter);
}
// No enable argument either: ez_logic comes straight after the axis, where the INP and ALM set-ups
// have enable. A call copied from those would put its enable value into ez_logic.
MH_API uint16_t q7216_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode) {
    return models::q7216_config_EZ_PIN(card_no, axis, ez_logic, ez_mode);
}
MH_API uint16_t q7216_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode) {
    return models::q7216_get_config_EZ_PIN(card_no, axis, ez_logic, ez_mode);
}
// The q9623 pair repeats the q7216 signatures exactly, so code that chooses by card type can use
// one function pointer type for both.
MH_API uint16_t q9623_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t ez_logic, uint16_t ez_mode) {
    return models::q9623_config_EZ_PIN(card_no, axis, ez_logic, ez_mode);
}
MH_API uint16_t q9623_get_config_EZ_PIN(uint16_t card_no, uint16_t axis, uint16_t* ez_logic, uint16_t* ez_mode) {
    return models::q9623_get_config_EZ_PIN(card_no, axis, ez_logic, ez_mode);
}
