// Exports of the card back-ends of card_models/host_timed.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards lines and arcs that carry their own speed and timing values, so these travel with the
// move instead of through a separate setting call. Four exports address a coordinate system by
// crd, and four conti forms take list in that place and add a mark. Arcs are described by a
// centre, a radius or a middle point, and the back-end is chosen by that description. Nothing is
// computed or checked before forwarding.
MH_API uint16_t q7216_line_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                 const double* target, uint16_t posi_mode, double speed, double ta, double s_time) {
    return models::q7216_line_unit1(card_no, crd, axis_num, axis_list, target, posi_mode, speed, ta, s_time);
}
// centre is an array like target, and both have the same type, so exchanging them compiles and
// describes a different arc.
MH_API uint16_t q7216_arc_move_center_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, const double* centre,
                                            uint16_t arc_dir, int32_t turns, uint16_t posi_mode, double speed,
                                            double ta, double s_time) {
    return models::q7216_arc_move_center_unit1(card_no, crd, axis_num, axis_list, target, centre, arc_dir, turns,
                                               posi_mode, speed, ta, s_time);
}
// radius is a single double by value where the centre form takes an array. Its sign is passed on
// untouched.
MH_API uint16_t q7216_arc_move_radius_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, double radius,
                                            uint16_t arc_dir, int32_t turns, uint16_t posi_mode, double speed,
                                            double ta, double s_time) {
    return models::q7216_arc_move_radius_unit1(card_no, crd, axis_num, axis_list, target, radius, arc_dir, turns,
                                               posi_mode, speed, ta, s_time);
}
// There is no arc_dir argument: three distinct points that are not on one line already fix the
// circle and the way round it. turns therefore follows middle directly.
MH_API uint16_t q7216_arc_move_3points_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* target, const double* middle,
                                             int32_t turns, uint16_t posi_mode, double speed, double ta,
                                             double s_time) {
    return models::q7216_arc_move_3points_unit1(card_no, crd, axis_num, axis_list, target, middle, turns, posi_mode,
                                                speed, ta, s_time);
}
// mark sits between posi_mode and speed, not at the end. The integer types convert silently, so
// exchanging posi_mode and mark would compile, and a mark of 70000 would be cut to 4464 as a
// uint16_t.
MH_API uint16_t q7216_conti_line_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* target, uint16_t posi_mode, int32_t mark, double speed, double ta,
                                       double s_time) {
    return models::q7216_conti_line_unit1(card_no, list, axis_num, axis_list, target, posi_mode, mark, speed, ta,
                                          s_time);
}
// Five integers and doubles meet here in a fixed order: arc_dir, turns, posi_mode, mark, then
// speed. Code moved over from the form without conti must insert mark, or the later values shift
// by one place.
MH_API uint16_t q7216_conti_arc_move_center_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* target, const double* centre,
                                                  uint16_t arc_dir, int32_t turns, uint16_t posi_mode, int32_t mark,
                                                  double speed, double ta, double s_time) {
    return models::q7216_conti_arc_move_center_unit1(card_no, list, axis_num, axis_list, target, centre, arc_dir, turns,
                                                     posi_mode, mark, speed, ta, s_time);
}
// speed, ta and s_time close the list as three plain doubles, so the compiler cannot notice if two
// of them change places. Keep this order in step with the back-end.
MH_API uint16_t q7216_conti_arc_move_radius_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* target, double radius,
                                                  uint16_t arc_dir, int32_t turns, uint16_t posi_mode, int32_t mark,
                                                  double speed, double ta, double s_time) {
    return models::q7216_conti_arc_move_radius_unit1(card_no, list, axis_num, axis_list, target, radius, arc_dir, turns,
                                                     posi_mode, mark, speed, ta, s_time);
}
// As in the crd form, the points stand in for a direction, so turns comes straight after middle.
// target precedes middle, which is not the order in which the arc passes through them.
MH_API uint16_t q7216_conti_arc_move_3points_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                   const uint16_t* axis_list, const double* target,
                                                   const double* middle, int32_t turns, uint16_t posi_mode,
                                                   int32_t mark, double speed, double ta, double s_time) {
    return models::q7216_conti_arc_move_3points_unit1(card_no, list, axis_num, axis_list, target, middle, turns,
                                                      posi_mode, mark, speed, ta, s_time);
}
