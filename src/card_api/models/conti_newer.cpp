// Exports of the card back-ends of card_models/conti_newer.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Forwards list control, line, arc and ellipse moves, and speed profile calls to same-named
// functions in models. card_no and crd come first in each call and are the only link between them,
// since nothing is remembered here. Opening, filling, starting and closing a list are separate
// calls, and no order among them is enforced at this level. Some operations exist under both the
// qxtob and q9623 prefixes and reach different back-end functions, so the prefix is part of the
// choice.
MH_API uint16_t q9623_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list) {
    return models::q9623_conti_open_list_extern(card_no, crd, axis_num, axis_list);
}
// Takes the same arguments as q9623_conti_open_list_extern but reaches another back-end. axis_num
// is the only length given for axis_list, so the array must hold at least that many entries.
MH_API uint16_t qxtob_conti_open_list(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list) {
    return models::qxtob_conti_open_list(card_no, crd, axis_num, axis_list);
}
MH_API uint16_t qxtob_conti_start_list(uint16_t card_no, uint16_t crd) {
    return models::qxtob_conti_start_list(card_no, crd);
}
MH_API uint16_t q9623_conti_start_list_extern(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_start_list_extern(card_no, crd);
}
MH_API uint16_t q9623_conti_pause_list_extern(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_pause_list_extern(card_no, crd);
}
MH_API uint16_t qxtob_conti_close_list(uint16_t card_no, uint16_t crd) {
    return models::qxtob_conti_close_list(card_no, crd);
}
MH_API uint16_t q9623_conti_close_list_extern(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_close_list_extern(card_no, crd);
}
// Returns the 32-bit value directly, with no separate result code beside it.
MH_API uint32_t q9623_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_check_remain_space_extern(card_no, crd);
}
// The return type is signed, the same int32_t as the mark parameter of the line and arc calls, so
// a mark of any value fits without conversion.
MH_API int32_t q9623_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_read_current_mark_extern(card_no, crd);
}
// The state comes back as a single byte, not as the 16-bit result of the control calls, and is
// passed on without interpretation.
MH_API uint8_t q9623_conti_check_run_state(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_check_run_state(card_no, crd);
}
MH_API uint8_t q9623_conti_check_done(uint16_t card_no, uint16_t crd) {
    return models::q9623_conti_check_done(card_no, crd);
}
MH_API uint8_t qxtob_check_done_crd(uint16_t card_no, uint16_t crd) {
    return models::qxtob_check_done_crd(card_no, crd);
}
// Shares its signature with qxtob_check_done_crd but goes to a separate back-end function, so
// don't fold the two together on the strength of their looks.
MH_API uint8_t qxtob_check_done_multicoor(uint16_t card_no, uint16_t crd) {
    return models::qxtob_check_done_multicoor(card_no, crd);
}
MH_API uint16_t qxtob_stop_multicoor(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    return models::qxtob_stop_multicoor(card_no, crd, stop_mode);
}
// stop_mode is handed on without a range check here; which values are accepted is up to the
// back-end.
MH_API uint16_t q9623_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    return models::q9623_conti_stop_list(card_no, crd, stop_mode);
}
MH_API uint16_t qxtob_stop_crd(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    return models::qxtob_stop_crd(card_no, crd, stop_mode);
}
// axis_num is the only count passed for the two arrays, axis_list and pos, so a wrong count
// affects how both are read. Neither array is copied at this level.
MH_API uint16_t qxtob_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* pos, uint16_t posi_mode, int32_t mark) {
    return models::qxtob_conti_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode, mark);
}
// The parameter list equals that of qxtob_conti_line_unit; only the function name decides which
// back-end gets the move.
MH_API uint16_t qxtob_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode, int32_t mark) {
    return models::qxtob_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode, mark);
}
// Target_Pos and Cen_Pos are both const double pointers and adjacent, so exchanging them compiles
// and sends the centre as the target. Circle is signed, so a negative value reaches the back-end
// intact.
MH_API uint16_t qxtob_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos,
                                                 const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                 uint16_t posi_mode, int32_t mark) {
    return models::qxtob_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                    Circle, posi_mode, mark);
}
// Has exactly the parameters of qxtob_conti_arc_move_center_unit, so only the name separates an
// arc from a circle move.
MH_API uint16_t qxtob_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                    const uint16_t* axis_list, const double* Target_Pos,
                                                    const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                    uint16_t posi_mode, int32_t mark) {
    return models::qxtob_conti_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                       Circle, posi_mode, mark);
}
// Arc_Radius is one double passed by value, in the place where the centre variant takes an array.
MH_API uint16_t qxtob_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos, double Arc_Radius,
                                                 uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return models::qxtob_conti_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius, Arc_Dir,
                                                    Circle, posi_mode, mark);
}
// There is no Arc_Dir: a start, a middle and an end point that don't lie on one line already fix
// which way round the arc runs. Circle therefore follows Mid_Pos directly.
MH_API uint16_t qxtob_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* Target_Pos,
                                                  const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                  int32_t mark) {
    return models::qxtob_conti_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos, Circle,
                                                     posi_mode, mark);
}
// Takes two axis lengths after the centre and has no Circle argument, so dir is followed at once
// by posi_mode. Both lengths are doubles and are told apart only by order, A before B.
MH_API uint16_t qxtob_conti_ellipse_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* target, const double* centre,
                                              double A_Axis_Len, double B_Axis_Len, uint16_t dir, uint16_t posi_mode,
                                              int32_t mark) {
    return models::qxtob_conti_ellipse_move_unit(card_no, crd, axis_num, axis_list, target, centre, A_Axis_Len,
                                                 B_Axis_Len, dir, posi_mode, mark);
}
// Same arguments as the conti variant of this move, sent to its own back-end; a signature change
// in one isn't picked up by the other.
MH_API uint16_t qxtob_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return models::qxtob_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                                              posi_mode, mark);
}
MH_API uint16_t qxtob_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                              uint16_t posi_mode, int32_t mark) {
    return models::qxtob_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                 Circle, posi_mode, mark);
}
// As in the conti variant, the radius is a plain double between Target_Pos and Arc_Dir.
MH_API uint16_t qxtob_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return models::qxtob_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius, Arc_Dir,
                                              Circle, posi_mode, mark);
}
// Like its conti counterpart, this has no direction argument, so an argument list from the centre
// or radius variants doesn't fit.
MH_API uint16_t qxtob_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* Target_Pos, const double* Mid_Pos,
                                            int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return models::qxtob_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos, Circle,
                                               posi_mode, mark);
}
// enable is forwarded as a number, not reduced to 0 or 1.
MH_API uint16_t q9623_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable) {
    return models::q9623_conti_set_blend(card_no, crd, enable);
}
MH_API uint16_t q9623_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable) {
    return models::q9623_conti_get_blend(card_no, crd, enable);
}
// Acceleration and deceleration are given as tacc and tdec here, but as acc and dec in
// q9623_conti_set_profile_acc. All are doubles in the same places, so values meant for one call
// are accepted by the other without a compile error.
MH_API uint16_t q9623_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                        double tdec, double stop_vel) {
    return models::q9623_conti_set_profile(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q9623_conti_set_profile_acc(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double acc,
                                            double dec, double stop_vel) {
    return models::q9623_conti_set_profile_acc(card_no, crd, min_vel, max_vel, acc, dec, stop_vel);
}
// Matches the argument list of q9623_conti_set_profile, with stop_vel last and not beside the
// other velocities.
MH_API uint16_t q7158_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel, double tacc,
                                        double tdec, double stop_vel) {
    return models::q7158_conti_set_profile(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
// The five outputs follow the setter's order; read them back with this call if the profile was
// written with tacc and tdec, and with the _acc getter if it was written with acc and dec.
MH_API uint16_t q9623_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel, double* tacc,
                                        double* tdec, double* stop_vel) {
    return models::q9623_conti_get_profile(card_no, crd, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q9623_conti_get_profile_acc(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel,
                                            double* acc, double* dec, double* stop_vel) {
    return models::q9623_conti_get_profile_acc(card_no, crd, min_vel, max_vel, acc, dec, stop_vel);
}
// percent is not scaled on the way: 50 arrives at the back-end as 50.0, not as 0.5.
MH_API uint16_t q9623_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent) {
    return models::q9623_conti_change_speed_ratio(card_no, crd, percent);
}
