// Exports of the card back-ends of card_models/safety.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Moves protection, watchdog, LSC and debug settings between the caller and the models namespace.
// Configuration and enabling are separate calls for the zone limit and the interlock, whereas the
// grant error protection takes its enable flag together with its two thresholds. Getters write
// nothing themselves: they pass the caller's pointers on and return the back-end's result. Several
// getters use narrower types than their setters, so storage must be declared from the getter's own
// signature.
MH_API uint16_t q7216_set_zone_limit_config(uint16_t card_no, const uint16_t* axis_list, const uint16_t* source_list,
                                            int32_t limit1, int32_t limit2, int32_t limit3, int32_t limit4,
                                            uint16_t stop_mode) {
    return models::q7216_set_zone_limit_config(card_no, axis_list, source_list, limit1, limit2, limit3, limit4,
                                               stop_mode);
}
// Neither list comes with a length, so both must hold as many elements as the back-end fills in.
// The four limits and the stop mode come back through single-value pointers.
MH_API uint16_t q7216_get_zone_limit_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list,
                                            int32_t* limit1, int32_t* limit2, int32_t* limit3, int32_t* limit4,
                                            uint16_t* stop_mode) {
    return models::q7216_get_zone_limit_config(card_no, axis_list, source_list, limit1, limit2, limit3, limit4,
                                               stop_mode);
}
// Takes the card number and a flag but no axis, so the switch is addressed to the card and not to
// one axis. The limits travel separately through q7216_set_zone_limit_config.
MH_API uint16_t q7216_set_zone_limit_enable(uint16_t card_no, uint16_t enable) {
    return models::q7216_set_zone_limit_enable(card_no, enable);
}
// Like the zone limit call, it passes two lists without a count, but it has a single distance in
// place of four limits.
MH_API uint16_t q7216_set_interlock_config(uint16_t card_no, const uint16_t* axis_list, const uint16_t* source_list,
                                           int32_t distance, uint16_t stop_mode) {
    return models::q7216_set_interlock_config(card_no, axis_list, source_list, distance, stop_mode);
}
MH_API uint16_t q7216_get_interlock_config(uint16_t card_no, uint16_t* axis_list, uint16_t* source_list,
                                           int32_t* distance, uint16_t* stop_mode) {
    return models::q7216_get_interlock_config(card_no, axis_list, source_list, distance, stop_mode);
}
// Carries just the flag; distance, lists and stop mode must be supplied through
// q7216_set_interlock_config.
MH_API uint16_t q7216_set_interlock_enable(uint16_t card_no, uint16_t enable) {
    return models::q7216_set_interlock_enable(card_no, enable);
}
// dstp_error and emg_error are adjacent int32_t values, so exchanging them compiles and hands each
// threshold to the other's slot.
MH_API uint16_t q7216_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                              int32_t emg_error) {
    return models::q7216_set_grant_error_protect(card_no, axis, enable, dstp_error, emg_error);
}
// Here enable is a uint8_t pointer although the setter takes a uint16_t, so the caller must
// provide a one-byte variable for it.
MH_API uint16_t q7216_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                              int32_t* emg_error) {
    return models::q7216_get_grant_error_protect(card_no, axis, enable, dstp_error, emg_error);
}
MH_API uint16_t q9623_set_grant_error_protect(uint16_t card_no, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                              int32_t emg_error) {
    return models::q9623_set_grant_error_protect(card_no, axis, enable, dstp_error, emg_error);
}
MH_API uint16_t q9623_get_grant_error_protect(uint16_t card_no, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                              int32_t* emg_error) {
    return models::q9623_get_grant_error_protect(card_no, axis, enable, dstp_error, emg_error);
}
MH_API uint16_t q7216_set_io_limit_config(uint16_t card_no, uint16_t axis, uint16_t setting1, uint16_t setting2,
                                          uint16_t setting3, uint16_t setting4) {
    return models::q7216_set_io_limit_config(card_no, axis, setting1, setting2, setting3, setting4);
}
// Reads the four settings back as single bytes, while the setter takes them as uint16_t. A byte
// holds 0 to 255, so a setting such as 300 has no uint8_t equivalent.
MH_API uint16_t q7216_get_io_limit_config(uint16_t card_no, uint16_t axis, uint8_t* setting1, uint8_t* setting2,
                                          uint8_t* setting3, uint8_t* setting4) {
    return models::q7216_get_io_limit_config(card_no, axis, setting1, setting2, setting3, setting4);
}
// The value is a plain int32_t accompanied by a mode; q7216_get_safety_param returns both through
// pointers, mode included.
MH_API uint16_t q7216_set_safety_param(uint16_t card_no, uint16_t axis, uint16_t mode, int32_t value) {
    return models::q7216_set_safety_param(card_no, axis, mode, value);
}
MH_API uint16_t q7216_get_safety_param(uint16_t card_no, uint16_t axis, uint16_t* mode, int32_t* value) {
    return models::q7216_get_safety_param(card_no, axis, mode, value);
}
// Has no output pointer, so whatever the back-end reports must fit in the uint16_t return value.
MH_API uint16_t q7216_get_diagnose_param(uint16_t card_no) { return models::q7216_get_diagnose_param(card_no); }
// Widths alternate between 8, 32 and 16 bits, and integer arguments convert silently. Passing 256
// for p1 or p5 arrives as 0, because a uint8_t keeps only the low eight bits.
MH_API uint16_t q7216_set_camerablow_config(uint16_t card_no, uint8_t p1, int32_t p2, uint16_t p3, int32_t p4,
                                            uint8_t p5, int32_t p6) {
    return models::q7216_set_camerablow_config(card_no, p1, p2, p3, p4, p5, p6);
}
// The pointer types mirror the setter's parameters one for one, so the same six variables can
// serve both calls.
MH_API uint16_t q7216_get_camerablow_config(uint16_t card_no, uint8_t* p1, int32_t* p2, uint16_t* p3, int32_t* p4,
                                            uint8_t* p5, int32_t* p6) {
    return models::q7216_get_camerablow_config(card_no, p1, p2, p3, p4, p5, p6);
}
MH_API uint16_t q7216_clear_camerablow_errorcode(uint16_t card_no) {
    return models::q7216_clear_camerablow_errorcode(card_no);
}
// The code arrives through the pointer, while the return value is the result of the call itself;
// keep the two apart when testing for errors.
MH_API uint16_t q7216_get_camerablow_errorcode(uint16_t card_no, uint16_t* code) {
    return models::q7216_get_camerablow_errorcode(card_no, code);
}
MH_API uint16_t q7216_set_watchdog(uint16_t card_no, uint16_t first, uint16_t second) {
    return models::q7216_set_watchdog(card_no, first, second);
}
// Needs only the card number, since the two settings are given beforehand through
// q7216_set_watchdog.
MH_API uint16_t q7216_call_watchdog(uint16_t card_no) { return models::q7216_call_watchdog(card_no); }
// Handles one entry per call, so filling a table means looping over index.
MH_API uint16_t q7216_set_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t value) {
    return models::q7216_set_LSC_Index_Value(card_no, axis, index, value);
}
MH_API uint16_t q7216_get_LSC_Index_Value(uint16_t card_no, uint16_t axis, int32_t index, int32_t* value) {
    return models::q7216_get_LSC_Index_Value(card_no, axis, index, value);
}
// The last setting is a double after one 16-bit and three 32-bit integers. An integer passed there
// is converted to floating point, but a fraction passed for value2 to value4 would be cut off.
MH_API uint16_t q7216_set_LSC_config(uint16_t card_no, uint16_t axis, uint16_t value1, int32_t value2, int32_t value3,
                                     int32_t value4, double value5) {
    return models::q7216_set_LSC_config(card_no, axis, value1, value2, value3, value4, value5);
}
MH_API uint16_t q7216_get_LSC_config(uint16_t card_no, uint16_t axis, uint16_t* value1, int32_t* value2,
                                     int32_t* value3, int32_t* value4, double* value5) {
    return models::q7216_get_LSC_config(card_no, axis, value1, value2, value3, value4, value5);
}
MH_API uint16_t q7216_set_debugdata(uint16_t card_no, uint16_t axis, int32_t value) {
    return models::q7216_set_debugdata(card_no, axis, value);
}
// Returns the data directly as int32_t, in contrast to the setter, whose uint16_t return is a
// result code.
MH_API int32_t q7216_get_debugdata(uint16_t card_no, uint16_t axis) {
    return models::q7216_get_debugdata(card_no, axis);
}
