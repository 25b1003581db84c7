// Exports of the card back-ends of card_models/latch.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards latch configuration, flag checks, flag resets and value reads. Flags and values come
// back as the return value, while configuration is read back through pointers. Checking a flag,
// fetching the value and resetting are separate calls, and nothing here ties them together, so the
// order is the caller's to keep. General, home and ez latches each have their own set of
// back-ends.
MH_API uint16_t q7216_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t ltc_logic, uint16_t ltc_mode,
                                     double filter) {
    return models::q7216_config_LTC_PIN(card_no, axis, ltc_logic, ltc_mode, filter);
}
MH_API uint16_t q7216_get_config_LTC_PIN(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic, uint16_t* ltc_mode,
                                         double* filter) {
    return models::q7216_get_config_LTC_PIN(card_no, axis, ltc_logic, ltc_mode, filter);
}
// enable and bitno are both uint16_t and enable comes first, so an output number passed in its
// place would be taken as the enable value.
MH_API uint16_t q7216_SetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t bitno) {
    return models::q7216_SetLtcOutMode(card_no, axis, enable, bitno);
}
MH_API uint16_t q7216_GetLtcOutMode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* bitno) {
    return models::q7216_GetLtcOutMode(card_no, axis, enable, bitno);
}
MH_API uint16_t q7216_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t all_enable, uint16_t latch_source) {
    return models::q7216_config_latch_mode(card_no, axis, all_enable, latch_source);
}
// The third value is called mode here but all_enable in the setter; the position shows that they
// correspond.
MH_API uint16_t q7216_get_config_latch_mode(uint16_t card_no, uint16_t axis, uint16_t* mode, uint16_t* latch_source) {
    return models::q7216_get_config_latch_mode(card_no, axis, mode, latch_source);
}
// The third argument is ltc_logic, where the form without extern has all_enable. The types are
// equal, so switching between the two calls needs the value changed as well as the name.
MH_API uint16_t q7216_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t ltc_logic,
                                               uint16_t latch_source) {
    return models::q7216_config_latch_mode_extern(card_no, axis, ltc_logic, latch_source);
}
MH_API uint16_t q7216_get_config_latch_mode_extern(uint16_t card_no, uint16_t axis, uint16_t* ltc_logic,
                                                   uint16_t* latch_source) {
    return models::q7216_get_config_latch_mode_extern(card_no, axis, ltc_logic, latch_source);
}
MH_API uint16_t q7216_get_latch_flag(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_latch_flag(card_no, axis);
}
// Three reset calls follow with identical arguments and distinct back-ends. They are not
// interchangeable just because their signatures match.
MH_API uint16_t q7216_reset_latch_flag(uint16_t card_no, uint16_t axis) {
    return models::q7216_reset_latch_flag(card_no, axis);
}
MH_API uint16_t q7216_reset_latch_flag_ex(uint16_t card_no, uint16_t axis) {
    return models::q7216_reset_latch_flag_ex(card_no, axis);
}
MH_API uint16_t q7216_reset_clear_flag_ex(uint16_t card_no, uint16_t axis) {
    return models::q7216_reset_clear_flag_ex(card_no, axis);
}
// The position is the return value itself, so a negative result such as -1 can be a real reading
// and cannot be told from an error by its value alone.
MH_API int32_t q7216_get_latch_value(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_latch_value(card_no, axis);
}
MH_API uint16_t q7216_get_latch_flag_extern(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_latch_flag_extern(card_no, axis);
}
// index picks one of several latched values and is signed; a negative one is forwarded without a
// check.
MH_API int32_t q7216_get_latch_value_extern(uint16_t card_no, uint16_t axis, int32_t index) {
    return models::q7216_get_latch_value_extern(card_no, axis, index);
}
// Home and ez latches have separate flags, each with its own reset below, so clearing one is not a
// request to clear the other.
MH_API uint16_t q7216_get_homelatch_flag(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_homelatch_flag(card_no, axis);
}
MH_API uint16_t q7216_get_ezlatch_flag(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_ezlatch_flag(card_no, axis);
}
MH_API uint16_t q7216_reset_homelatch_flag(uint16_t card_no, uint16_t axis) {
    return models::q7216_reset_homelatch_flag(card_no, axis);
}
MH_API uint16_t q7216_reset_ezlatch_flag(uint16_t card_no, uint16_t axis) {
    return models::q7216_reset_ezlatch_flag(card_no, axis);
}
// The 64-bit return must be kept in a variable as wide: 3000000000 fits here, but forced into an
// int32_t it would typically become -1294967296.
MH_API int64_t q7216_get_homelatch_value(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_homelatch_value(card_no, axis);
}
MH_API int64_t q7216_get_ezlatch_value(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_ezlatch_value(card_no, axis);
}
// enable, logic and source are sent together, so turning the latch on or off also restates the
// other two. Reading them first with the getter avoids changing them by accident.
MH_API uint16_t q7216_set_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                         uint16_t source) {
    return models::q7216_set_homelatch_mode(card_no, axis, enable, logic, source);
}
MH_API uint16_t q7216_get_homelatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                         uint16_t* source) {
    return models::q7216_get_homelatch_mode(card_no, axis, enable, logic, source);
}
// Same layout as the home latch setter; the function name is all that separates the two, so copied
// code needs its name checked.
MH_API uint16_t q7216_set_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t logic,
                                       uint16_t source) {
    return models::q7216_set_ezlatch_mode(card_no, axis, enable, logic, source);
}
MH_API uint16_t q7216_get_ezlatch_mode(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* logic,
                                       uint16_t* source) {
    return models::q7216_get_ezlatch_mode(card_no, axis, enable, logic, source);
}
// time is a signed 32-bit value and is not limited here, so zero and negative values are passed on
// for the back-end to judge.
MH_API uint16_t q7216_set_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t time) {
    return models::q7216_set_latch_stop_time(card_no, axis, time);
}
MH_API uint16_t q7216_get_latch_stop_time(uint16_t card_no, uint16_t axis, int32_t* time) {
    return models::q7216_get_latch_stop_time(card_no, axis, time);
}
