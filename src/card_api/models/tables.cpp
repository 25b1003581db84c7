// Exports of the card back-ends of card_models/tables.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Loads PVT and PT tables, sets up gearing, and starts moves on lists of axes, again by calling
// the function of the same name in models. Tables are sent for one axis at a time, while the move
// calls take a count and an axis list, so several loaded axes can be started by one call. One n
// covers the arrays of a table, so they must have equal length.
MH_API uint16_t q7216_PvtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                               const int32_t* position, const double* velocity) {
    return models::q7216_PvtTable(card_no, axis, n, time, position, velocity);
}
// Only the first and last velocities are given, as two plain doubles in place of the per-point
// array that q7216_PvtTable takes.
MH_API uint16_t q7216_PvtTableComplete(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                       const int32_t* position, double vel_begin, double vel_end) {
    return models::q7216_PvtTableComplete(card_no, axis, n, time, position, vel_begin, vel_end);
}
MH_API uint16_t q7216_PvtTablePercent(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                      const int32_t* position, const double* percent) {
    return models::q7216_PvtTablePercent(card_no, axis, n, time, position, percent);
}
// Same arguments as q7216_PvtTablePercent, so the choice between the two rests on the name alone.
MH_API uint16_t q7216_PvtTablePercent_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                          const int32_t* position, const double* percent) {
    return models::q7216_PvtTablePercent_Add(card_no, axis, n, time, position, percent);
}
MH_API uint16_t q7216_PtTable(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position) {
    return models::q7216_PtTable(card_no, axis, n, time, position);
}
MH_API uint16_t q7216_PtTable_Add(uint16_t card_no, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position) {
    return models::q7216_PtTable_Add(card_no, axis, n, time, position);
}
// Here n counts entries of axis_list and is 16 bits wide, unlike the 32-bit n of the table calls.
MH_API uint16_t q7216_PvtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list) {
    return models::q7216_PvtMove(card_no, n, axis_list);
}
MH_API uint16_t q7216_PtMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list) {
    return models::q7216_PtMove(card_no, n, axis_list);
}
// The answer is the return value itself, at most 65535, so it should not be tested like the result
// codes of the neighbouring calls.
MH_API uint16_t q7216_pvt_get_remain_space(uint16_t card_no, uint16_t axis) {
    return models::q7216_pvt_get_remain_space(card_no, axis);
}
// axis and master are only 8 bits wide here, so an axis number of 257 would arrive as 1.
MH_API uint16_t q7216_SetGearProfile(uint16_t card_no, uint8_t axis, uint8_t mode, uint8_t master, int32_t value1,
                                     int32_t value2, int32_t value3) {
    return models::q7216_SetGearProfile(card_no, axis, mode, master, value1, value2, value3);
}
// mode and master come back through uint16_t pointers although the setter takes them as uint8_t.
MH_API uint16_t q7216_GetGearProfile(uint16_t card_no, uint8_t axis, uint16_t* mode, uint16_t* master, int32_t* value1,
                                     int32_t* value2, int32_t* value3) {
    return models::q7216_GetGearProfile(card_no, axis, mode, master, value1, value2, value3);
}
MH_API uint16_t q7216_GearMove(uint16_t card_no, uint16_t n, const uint16_t* axis_list) {
    return models::q7216_GearMove(card_no, n, axis_list);
}
// The flag comes before the master axis; both are uint16_t, so reversing them compiles.
MH_API uint16_t q7216_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t master_axis) {
    return models::q7216_set_gear_follow_profile(card_no, axis, enable, master_axis);
}
MH_API uint16_t q9623_set_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t master_axis) {
    return models::q9623_set_gear_follow_profile(card_no, axis, enable, master_axis);
}
MH_API uint16_t q7216_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                              uint16_t* master_axis) {
    return models::q7216_get_gear_follow_profile(card_no, axis, enable, master_axis);
}
MH_API uint16_t q9623_get_gear_follow_profile(uint16_t card_no, uint16_t axis, uint16_t* enable,
                                              uint16_t* master_axis) {
    return models::q9623_get_gear_follow_profile(card_no, axis, enable, master_axis);
}
