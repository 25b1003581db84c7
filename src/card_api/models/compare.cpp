// Exports of the card back-ends of card_models/compare.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Carries position compare calls from the exported entry points to same-named functions in models
// and hands back their results, keeping no state of its own. One group of calls is addressed by
// axis, another by an hcmp number; both are plain uint16_t, so the compiler can't catch a mix-up.
// In pairs such as q7216_set_cmp_config and q7216_get_cmp_config the getter takes pointers in the
// order in which the setter takes values. No export calls another, so configuring, clearing and
// adding points happen in exactly the order the caller chooses.
MH_API uint16_t q7216_set_cmp_config(uint16_t card_no, uint16_t axis, int32_t cmp_pos, uint16_t cmp_source,
                                     uint16_t cmp_logic) {
    return models::q7216_set_cmp_config(card_no, axis, cmp_pos, cmp_source, cmp_logic);
}
// The outputs differ in width: the position needs a 32-bit variable, source and logic need 16-bit
// ones.
MH_API uint16_t q7216_get_cmp_config(uint16_t card_no, uint16_t axis, int32_t* cmp_pos, uint16_t* cmp_source,
                                     uint16_t* cmp_logic) {
    return models::q7216_get_cmp_config(card_no, axis, cmp_pos, cmp_source, cmp_logic);
}
MH_API uint16_t q7216_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t cmp_enable) {
    return models::q7216_config_CMP_PIN(card_no, axis, cmp_enable);
}
MH_API uint16_t q7216_get_config_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t* cmp_enable) {
    return models::q7216_get_config_CMP_PIN(card_no, axis, cmp_enable);
}
// axis and cmp_axis stand side by side with the same type, so swapping them compiles without a
// warning and reaches the back-end swapped.
MH_API uint16_t q7216_set_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t cmp_axis, uint16_t config_mode,
                                            uint16_t cmp_source, int32_t time) {
    return models::q7216_set_cmp_config_extern(card_no, axis, cmp_axis, config_mode, cmp_source, time);
}
MH_API uint16_t q7216_get_cmp_config_extern(uint16_t card_no, uint16_t axis, uint16_t* cmp_axis, uint16_t* config_mode,
                                            uint16_t* cmp_source, int32_t* time) {
    return models::q7216_get_cmp_config_extern(card_no, axis, cmp_axis, config_mode, cmp_source, time);
}
MH_API uint16_t q7216_set_CmpLiner(uint16_t card_no, uint16_t axis, int32_t first, int32_t second) {
    return models::q7216_set_CmpLiner(card_no, axis, first, second);
}
// The getter has an _extern suffix that its setter q7216_set_CmpLiner lacks, so replacing set with
// get in the name doesn't find the pair.
MH_API uint16_t q7216_get_CmpLiner_extern(uint16_t card_no, uint16_t axis, int32_t* first, int32_t* second) {
    return models::q7216_get_CmpLiner_extern(card_no, axis, first, second);
}
// The table pointer carries no length, so count is the only size the back-end is given and must
// not exceed the entries the caller really has. The table isn't copied at this level.
MH_API uint16_t q7216_CmpFifoTable(uint16_t card_no, uint16_t axis, int32_t count, const int32_t* table) {
    return models::q7216_CmpFifoTable(card_no, axis, count, table);
}
// There is no output pointer, so whatever the back-end reads comes back as the return value
// itself, unlike q7216_get_config_CMP_PIN, which keeps its return value and its output apart.
MH_API uint16_t q7216_read_CMP_PIN(uint16_t card_no, uint16_t axis) {
    return models::q7216_read_CMP_PIN(card_no, axis);
}
MH_API uint16_t q7216_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off) {
    return models::q7216_write_CMP_PIN(card_no, axis, on_off);
}
MH_API uint16_t q9623_read_CMP_PIN(uint16_t card_no, uint16_t axis) {
    return models::q9623_read_CMP_PIN(card_no, axis);
}
MH_API uint16_t q9623_write_CMP_PIN(uint16_t card_no, uint16_t axis, uint16_t on_off) {
    return models::q9623_write_CMP_PIN(card_no, axis, on_off);
}
MH_API uint16_t q7216_compare_config(uint16_t card_no, uint16_t axis, uint16_t enable, uint16_t cmp_source) {
    return models::q7216_compare_config(card_no, axis, enable, cmp_source);
}
MH_API uint16_t q7216_compare_get_config(uint16_t card_no, uint16_t axis, uint16_t* enable, uint16_t* cmp_source) {
    return models::q7216_compare_get_config(card_no, axis, enable, cmp_source);
}
MH_API uint16_t q7216_compare_clear_points(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_clear_points(card_no, axis);
}
MH_API uint16_t q7216_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                        int32_t actpara) {
    return models::q7216_compare_add_point(card_no, axis, pos, dir, action, actpara);
}
// Takes the arguments of q7216_compare_add_point in the same order, with start_pos added at the
// end.
MH_API uint16_t q9862_compare_add_point_XD(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                           int32_t actpara, int32_t start_pos) {
    return models::q9862_compare_add_point_XD(card_no, axis, pos, dir, action, actpara, start_pos);
}
MH_API uint16_t q9623_compare_add_point(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, uint16_t action,
                                        int32_t actpara) {
    return models::q9623_compare_add_point(card_no, axis, pos, dir, action, actpara);
}
// bitno, cycle and level stand where q9623_compare_add_point has action and actpara. Argument
// lists can't be moved over by position: a fifth argument of 3 is action 3 there, but bitno 3
// here.
MH_API uint16_t q9623_compare_add_point_new(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir, int32_t bitno,
                                            int32_t cycle, uint16_t level) {
    return models::q9623_compare_add_point_new(card_no, axis, pos, dir, bitno, cycle, level);
}
// axis, pos and dir are arrays here, yet no length is passed. The number of elements that must be
// readable is therefore set by the back-end and can't be seen from the signature. action and
// actpara stay single values for the whole call.
MH_API uint16_t q7216_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos,
                                           const uint16_t* dir, uint16_t action, int32_t actpara) {
    return models::q7216_compare_add_point_ex(card_no, axis, pos, dir, action, actpara);
}
MH_API uint16_t q9623_compare_add_point_ex(uint16_t card_no, const uint16_t* axis, const int32_t* pos,
                                           const uint16_t* dir, uint16_t action, int32_t actpara) {
    return models::q9623_compare_add_point_ex(card_no, axis, pos, dir, action, actpara);
}
// The result goes through one int32_t pointer, leaving the 16-bit return value free for the
// back-end's own result.
MH_API uint16_t q7216_compare_get_current_point(uint16_t card_no, uint16_t axis, int32_t* out) {
    return models::q7216_compare_get_current_point(card_no, axis, out);
}
// The full 32-bit result is the return value; there is no second channel that could tell a count
// from a failure.
MH_API uint32_t q7216_compare_get_points_runned(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_get_points_runned(card_no, axis);
}
// Despite its name, the second argument is still handed on, so the back-end decides whether it has
// any effect. Dropping it would change the exported signature.
MH_API uint32_t q7216_compare_get_points_runned_extern(uint16_t card_no, uint16_t unused) {
    return models::q7216_compare_get_points_runned_extern(card_no, unused);
}
MH_API uint32_t q7216_compare_get_points_remained(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_get_points_remained(card_no, axis);
}
// The axis comes fourth, not straight after the card number as in q7216_compare_config. All five
// parameters are uint16_t, so an axis passed second compiles quietly and arrives as first.
MH_API uint16_t q7216_compare_config_multi(uint16_t card_no, uint16_t first, uint16_t second, uint16_t axis,
                                           uint16_t third) {
    return models::q7216_compare_config_multi(card_no, first, second, axis, third);
}
// Has no axis argument: the entry is picked by first alone. The three 16-bit outputs equal in
// number the setter's arguments after first, but their names don't tell which is which, so check
// the back-end before relying on an order.
MH_API uint16_t q7216_compare_get_config_multi(uint16_t card_no, uint16_t first, uint16_t* o1, uint16_t* o2,
                                               uint16_t* o3) {
    return models::q7216_compare_get_config_multi(card_no, first, o1, o2, o3);
}
MH_API uint16_t q7216_compare_clear_points_multi(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_clear_points_multi(card_no, axis);
}
// Adds a trailing double, times, to the argument list of q7216_compare_add_point.
MH_API uint16_t q7216_compare_add_point_multi(uint16_t card_no, uint16_t axis, int32_t pos, uint16_t dir,
                                              uint16_t action, int32_t actpara, double times) {
    return models::q7216_compare_add_point_multi(card_no, axis, pos, dir, action, actpara, times);
}
// Returns an unsigned word, whereas q7216_compare_get_current_point writes through a signed
// pointer. A caller that expects a signed position has to convert: 0xFFFFFFFF reads as 4294967295
// here and as -1 once taken as int32_t.
MH_API uint32_t q7216_compare_get_current_point_multi(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_get_current_point_multi(card_no, axis);
}
MH_API uint32_t q7216_compare_get_points_runned_multi(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_get_points_runned_multi(card_no, axis);
}
MH_API uint32_t q7216_compare_get_points_remained_multi(uint16_t card_no, uint16_t axis) {
    return models::q7216_compare_get_points_remained_multi(card_no, axis);
}
// Sets cmp_mode by itself; q7216_hcmp_set_config_ex takes the mode together with the other
// settings.
MH_API uint16_t q7216_hcmp_set_mode(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode) {
    return models::q7216_hcmp_set_mode(card_no, hcmp, cmp_mode);
}
MH_API uint16_t q7216_hcmp_get_mode(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode) {
    return models::q7216_hcmp_get_mode(card_no, hcmp, cmp_mode);
}
MH_API uint16_t q7216_hcmp_set_config(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                      uint16_t cmp_logic, int32_t time) {
    return models::q7216_hcmp_set_config(card_no, hcmp, axis, cmp_source, cmp_logic, time);
}
MH_API uint16_t q7216_hcmp_get_config(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                      uint16_t* cmp_logic, int32_t* time) {
    return models::q7216_hcmp_get_config(card_no, hcmp, axis, cmp_source, cmp_logic, time);
}
// Extends q7216_hcmp_set_config by cmp_mode and dist, both placed before time. That moves time
// from sixth to eighth place, so a call converted from the shorter form needs the new values
// inserted, not appended.
MH_API uint16_t q7216_hcmp_set_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t axis, uint16_t cmp_source,
                                         uint16_t cmp_logic, uint16_t cmp_mode, int32_t dist, int32_t time) {
    return models::q7216_hcmp_set_config_ex(card_no, hcmp, axis, cmp_source, cmp_logic, cmp_mode, dist, time);
}
// The first four outputs are 16-bit and the last two, dist and time, are 32-bit.
MH_API uint16_t q7216_hcmp_get_config_ex(uint16_t card_no, uint16_t hcmp, uint16_t* axis, uint16_t* cmp_source,
                                         uint16_t* cmp_logic, uint16_t* cmp_mode, int32_t* dist, int32_t* time) {
    return models::q7216_hcmp_get_config_ex(card_no, hcmp, axis, cmp_source, cmp_logic, cmp_mode, dist, time);
}
// Both values are int32_t, so only their order tells them apart: 100, 5 means an Increment of 100
// and a Count of 5.
MH_API uint16_t q7216_hcmp_set_liner(uint16_t card_no, uint16_t hcmp, int32_t Increment, int32_t Count) {
    return models::q7216_hcmp_set_liner(card_no, hcmp, Increment, Count);
}
MH_API uint16_t q7216_hcmp_get_liner(uint16_t card_no, uint16_t hcmp, int32_t* Increment, int32_t* Count) {
    return models::q7216_hcmp_get_liner(card_no, hcmp, Increment, Count);
}
MH_API uint16_t q7216_hcmp_clear_points(uint16_t card_no, uint16_t hcmp) {
    return models::q7216_hcmp_clear_points(card_no, hcmp);
}
MH_API uint16_t q9623_hcmp_clear_points(uint16_t card_no, uint16_t hcmp) {
    return models::q9623_hcmp_clear_points(card_no, hcmp);
}
// Takes a single position, so a series of points needs one call for each.
MH_API uint16_t q7216_hcmp_add_point(uint16_t card_no, uint16_t hcmp, int32_t cmp_pos) {
    return models::q7216_hcmp_add_point(card_no, hcmp, cmp_pos);
}
MH_API uint16_t q7216_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                             int32_t* current_point, int32_t* current_state) {
    return models::q7216_hcmp_get_current_state(card_no, hcmp, remained_points, current_point, current_state);
}
MH_API uint16_t q9623_hcmp_get_current_state(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                             int32_t* current_point, int32_t* current_state) {
    return models::q9623_hcmp_get_current_state(card_no, hcmp, remained_points, current_point, current_state);
}
MH_API uint16_t q7216_hcmp_set_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_enable) {
    return models::q7216_hcmp_set_enable_extern(card_no, hcmp, cmp_enable);
}
MH_API uint16_t q7216_hcmp_get_enable_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_enable) {
    return models::q7216_hcmp_get_enable_extern(card_no, hcmp, cmp_enable);
}
// cmp_mode is the third argument here but the sixth in q7216_hcmp_set_config_ex. The x and y
// settings come as axis and source pairs of the same type, so exchanging two of them still
// compiles. p1 to p5 are passed on untouched, with p2 the only double.
MH_API uint16_t q7216_hcmp_set_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                             uint16_t x_cmp_source, uint16_t y_axis, uint16_t y_cmp_source,
                                             int32_t error, uint16_t cmp_logic, int32_t time, uint16_t p1, double p2,
                                             int32_t p3, uint16_t p4, uint16_t p5) {
    return models::q7216_hcmp_set_config_extern(card_no, hcmp, cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source,
                                                error, cmp_logic, time, p1, p2, p3, p4, p5);
}
// Thirteen outputs follow the two selectors, in the setter's order. Pointer types must match
// exactly, so the compiler catches a 16-bit variable given for error or time, but not two 16-bit
// outputs that were exchanged.
MH_API uint16_t q7216_hcmp_get_config_extern(uint16_t card_no, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                             uint16_t* x_cmp_source, uint16_t* y_axis, uint16_t* y_cmp_source,
                                             int32_t* error, uint16_t* cmp_logic, int32_t* time, uint16_t* p1,
                                             double* p2, int32_t* p3, uint16_t* p4, uint16_t* p5) {
    return models::q7216_hcmp_get_config_extern(card_no, hcmp, cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source,
                                                error, cmp_logic, time, p1, p2, p3, p4, p5);
}
// One call takes an x and a y position together, so the two coordinates of a point can't be added
// separately.
MH_API uint16_t q7216_hcmp_add_point_extern(uint16_t card_no, uint16_t hcmp, int32_t x_cmp_pos, int32_t y_cmp_pos) {
    return models::q7216_hcmp_add_point_extern(card_no, hcmp, x_cmp_pos, y_cmp_pos);
}
// current_state points to a uint16_t here, while q7216_hcmp_get_current_state uses an int32_t, so
// a variable declared for one call doesn't fit the other.
MH_API uint16_t q7216_hcmp_get_current_state_extern(uint16_t card_no, uint16_t hcmp, int32_t* remained_points,
                                                    int32_t* x_current_point, int32_t* y_current_point,
                                                    int32_t* runned_points, uint16_t* current_state) {
    return models::q7216_hcmp_get_current_state_extern(card_no, hcmp, remained_points, x_current_point, y_current_point,
                                                       runned_points, current_state);
}
MH_API uint16_t q7216_hcmp_clear_points_extern(uint16_t card_no, uint16_t hcmp) {
    return models::q7216_hcmp_clear_points_extern(card_no, hcmp);
}
