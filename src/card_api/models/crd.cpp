// Exports of the card back-ends of card_models/crd.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Covers axis-group setup, vector speed profiles, lines, arcs, stops and done queries by relaying
// them to the same-named functions in models. Some calls address a group through crd, while others
// have card_no alone or name their axes directly. Positions come as int32_t in some move calls and
// as double in others, so the chosen function fixes the number format. No group or profile is
// stored here, so whether q7216_set_crd must come before a move is up to the back-end.
MH_API uint16_t q7216_set_crd(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list) {
    return models::q7216_set_crd(card_no, crd, count, axis_list);
}
// axis_list is an output without a stated capacity, so the caller must provide room for the
// largest group. count comes back through its own pointer and is not used here to limit what is
// written.
MH_API uint16_t q7216_get_crd(uint16_t card_no, uint16_t crd, uint16_t* count, uint16_t* axis_list) {
    return models::q7216_get_crd(card_no, crd, count, axis_list);
}
MH_API uint16_t q7216_reset_crd(uint16_t card_no, uint16_t crd) { return models::q7216_reset_crd(card_no, crd); }
MH_API uint16_t q7216_set_vector_profile(uint16_t card_no, double min_vel, double max_vel, double tacc, double tdec,
                                         double stop_vel) {
    return models::q7216_set_vector_profile(card_no, min_vel, max_vel, tacc, tdec, stop_vel);
}
MH_API uint16_t q7216_get_vector_profile(uint16_t card_no, double* min_vel, double* max_vel, double* tacc, double* tdec,
                                         double* stop_vel) {
    return models::q7216_get_vector_profile(card_no, min_vel, max_vel, tacc, tdec, stop_vel);
}
// The argument named unused is still passed on, so the caller has to supply it and its position
// must stay. Dropping it would shift max_vel and tacc by one place.
MH_API uint16_t q7216_get_vector_profile_multicoor(uint16_t card_no, uint16_t crd, double* unused, double* max_vel,
                                                   double* tacc) {
    return models::q7216_get_vector_profile_multicoor(card_no, crd, unused, max_vel, tacc);
}
// Differs from q7216_get_vector_profile_multicoor in its last output, acc in place of tacc. Both
// are double*, so the compiler cannot tell a caller that the wrong quantity was requested.
MH_API uint16_t q7216_get_vector_profile_multicoor_acc(uint16_t card_no, uint16_t crd, double* unused, double* max_vel,
                                                       double* acc) {
    return models::q7216_get_vector_profile_multicoor_acc(card_no, crd, unused, max_vel, acc);
}
MH_API double q7216_read_vector_speed(uint16_t card_no) { return models::q7216_read_vector_speed(card_no); }
// Selects by card_no alone, where q7216_conti_read_current_mark_extern also takes crd. The two go
// to separate back-ends.
MH_API int32_t q7216_conti_read_current_mark(uint16_t card_no) {
    return models::q7216_conti_read_current_mark(card_no);
}
// With no output pointer, the uint16_t return is the one answer a caller gets, so status and
// failure share the same number range.
MH_API uint16_t q7216_prebuff_status(uint16_t card_no, uint16_t axis) {
    return models::q7216_prebuff_status(card_no, axis);
}
MH_API uint16_t q7216_set_arc_limit(uint16_t card_no, uint16_t crd, uint16_t enable) {
    return models::q7216_set_arc_limit(card_no, crd, enable);
}
// Returns more than q7216_set_arc_limit accepts: the setter takes enable alone, while this also
// has limit_a and limit_b as outputs. The caller supplies three pointers, and null is not
// intercepted here.
MH_API uint16_t q7216_get_arc_limit(uint16_t card_no, uint16_t crd, uint16_t* enable, double* limit_a,
                                    double* limit_b) {
    return models::q7216_get_arc_limit(card_no, crd, enable, limit_a, limit_b);
}
// Axis and distance alternate. Grouping them as axis1, axis2, dist1, dist2 would still compile,
// and a distance of 70000 landing in a 16-bit axis slot would become axis 4464.
MH_API uint16_t q7216_line2(uint16_t card_no, uint16_t axis1, int32_t dist1, uint16_t axis2, int32_t dist2,
                            uint16_t posi_mode) {
    return models::q7216_line2(card_no, axis1, dist1, axis2, dist2, posi_mode);
}
// Axes come as an array but distances as three separate values. No count goes with axis, so an
// array that is too short cannot be detected here.
MH_API uint16_t q7216_line3(uint16_t card_no, const uint16_t* axis, int32_t dist1, int32_t dist2, int32_t dist3,
                            uint16_t posi_mode) {
    return models::q7216_line3(card_no, axis, dist1, dist2, dist3, posi_mode);
}
// Has no axis argument, unlike q7216_line2 and q7216_line3, so the back-end decides which axes
// dist1 to dist4 apply to.
MH_API uint16_t q7216_line4(uint16_t card_no, int32_t dist1, int32_t dist2, int32_t dist3, int32_t dist4,
                            uint16_t posi_mode) {
    return models::q7216_line4(card_no, dist1, dist2, dist3, dist4, posi_mode);
}
// There is no posi_mode here. q7216_rel_arc_move takes exactly the same arguments, so the choice
// between the two forms is made by name.
MH_API uint16_t q7216_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                               uint16_t arc_dir) {
    return models::q7216_arc_move(card_no, axis, end, centre, arc_dir);
}
MH_API uint16_t q7216_rel_arc_move(uint16_t card_no, const uint16_t* axis, const int32_t* end, const int32_t* centre,
                                   uint16_t arc_dir) {
    return models::q7216_rel_arc_move(card_no, axis, end, centre, arc_dir);
}
// dist has 4-byte integer entries, while q7216_line_multicoor_extern reads 8-byte doubles. Casting
// the pointer would not convert the data; values must be copied one by one to switch between them.
MH_API uint16_t q7216_line_multicoor(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                     const int32_t* dist, uint16_t posi_mode) {
    return models::q7216_line_multicoor(card_no, crd, count, axis_list, dist, posi_mode);
}
MH_API uint16_t q7216_arc_move_multicoor_new(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                             const double* end, const double* centre, uint16_t arc_dir,
                                             uint16_t posi_mode) {
    return models::q7216_arc_move_multicoor_new(card_no, crd, count, axis_list, end, centre, arc_dir, posi_mode);
}
// decimals is a uint8_t, so a larger number wraps before the forward: 256 arrives as 0. How it
// affects end is decided by the back-end.
MH_API uint16_t q7216_line_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                            const double* end, uint16_t posi_mode, uint8_t decimals) {
    return models::q7216_line_multicoor_extern(card_no, crd, count, axis_list, end, posi_mode, decimals);
}
// centre, radius and arc_type are sent down together; nothing here picks one description of the
// arc over another. Many of the thirteen arguments convert silently between number types, so any
// change must be made at the same position in the signature and the forward.
MH_API uint16_t q7216_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                const uint16_t* axis_list, const double* end, const double* centre,
                                                uint16_t arc_dir, double radius, uint8_t arc_type, uint16_t posi_mode,
                                                int32_t turns, uint8_t helix, uint8_t decimals) {
    return models::q7216_arc_move_multicoor_extern(card_no, crd, count, axis_list, end, centre, arc_dir, radius,
                                                   arc_type, posi_mode, turns, helix, decimals);
}
// mark stands before decimals. Reversing them would compile, and a mark of 300 would arrive in the
// 8-bit decimals as 44.
MH_API uint16_t q7216_conti_line_extern(uint16_t card_no, uint16_t crd, uint16_t count, const uint16_t* axis_list,
                                        const double* end, uint16_t posi_mode, int32_t mark, uint8_t decimals) {
    return models::q7216_conti_line_extern(card_no, crd, count, axis_list, end, posi_mode, mark, decimals);
}
// radius is int32_t here but double in q7216_arc_move_multicoor_extern, so a caller's 12.5 becomes
// 12 on entry. As in q7216_conti_line_extern, mark comes before decimals.
MH_API uint16_t q7216_conti_arc_move_multicoor_extern(uint16_t card_no, uint16_t crd, uint16_t count,
                                                      const uint16_t* axis_list, const double* end,
                                                      const double* centre, uint16_t arc_dir, int32_t radius,
                                                      uint8_t arc_type, uint16_t posi_mode, int32_t turns,
                                                      uint8_t helix, int32_t mark, uint8_t decimals) {
    return models::q7216_conti_arc_move_multicoor_extern(card_no, crd, count, axis_list, end, centre, arc_dir, radius,
                                                         arc_type, posi_mode, turns, helix, mark, decimals);
}
// This layer adds no waiting after the stop request. A caller that needs to know whether motion
// has ended can ask through q7216_check_done_multicoor.
MH_API uint16_t q7216_DeclStop_multicoor(uint16_t card_no, uint16_t crd) {
    return models::q7216_DeclStop_multicoor(card_no, crd);
}
MH_API uint16_t q7216_ImdStop_multicoor(uint16_t card_no, uint16_t crd) {
    return models::q7216_ImdStop_multicoor(card_no, crd);
}
MH_API uint8_t q7216_check_done_multicoor(uint16_t card_no, uint16_t crd) {
    return models::q7216_check_done_multicoor(card_no, crd);
}
// Matches q7216_check_done_multicoor in arguments and return type but asks its own back-end;
// neither answer is derived from the other here.
MH_API uint8_t q7216_conti_check_done_crd(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_check_done_crd(card_no, crd);
}
