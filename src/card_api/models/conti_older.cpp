// Exports of the card back-ends of card_models/conti_older.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Passes list control, progress queries and motion segments, addressed by card_no and crd, to the
// same-named functions in namespace models and returns their result unaltered. No state is kept
// and no argument is tested, so ranges, null pointers and call order are matters for the caller
// and the back-end. Arrays travel as bare pointers beside a separate axis_num, so a count that
// disagrees with its array goes unnoticed at this layer. The models:: prefix is essential: an
// unqualified call would find the export itself and recurse without end.
MH_API uint16_t q7216_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list) {
    return models::q7216_conti_open_list_extern(card_no, crd, axis_num, axis_list);
}
MH_API uint16_t q7216_conti_close_list_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_close_list_extern(card_no, crd);
}
// card_no and crd are both uint16_t, so exchanging them in the forward would still compile; keep
// their order identical in the signature and the call.
MH_API uint16_t q7216_conti_reset_list(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_reset_list(card_no, crd);
}
MH_API uint16_t q7216_conti_start_list_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_start_list_extern(card_no, crd);
}
MH_API uint16_t q7216_conti_pause_list_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_pause_list_extern(card_no, crd);
}
// stop_mode goes down as a raw 16-bit number. No value is refused or replaced by a default here,
// so the back-end settles which modes count.
MH_API uint16_t q7216_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    return models::q7216_conti_stop_list(card_no, crd, stop_mode);
}
// Takes no stop_mode, unlike q7216_conti_stop_list. The caller chooses the kind of stop by picking
// this function or q7216_ImdStop_multicoor_Continue, which has the same two arguments.
MH_API uint16_t q7216_DeclStop_multicoor_Continue(uint16_t card_no, uint16_t crd) {
    return models::q7216_DeclStop_multicoor_Continue(card_no, crd);
}
MH_API uint16_t q7216_ImdStop_multicoor_Continue(uint16_t card_no, uint16_t crd) {
    return models::q7216_ImdStop_multicoor_Continue(card_no, crd);
}
// The uint32_t is the whole answer, with no output pointer or second code beside it. A caller that
// stores it in the uint16_t used for control calls keeps the low 16 bits, so 70000 would become
// 4464.
MH_API uint32_t q7216_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_check_remain_space_extern(card_no, crd);
}
MH_API uint32_t q7216_conti_check_processed_remain_space(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_check_processed_remain_space(card_no, crd);
}
// The result is a signed 32-bit number, the same type as the mark argument of the segment
// functions below, so marks need no conversion between the two.
MH_API int32_t q7216_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_read_current_mark_extern(card_no, crd);
}
// Shares its signature with q7216_conti_read_current_mark_extern. The compiler cannot notice if
// the two forwards are crossed; the name after models:: is what keeps them apart.
MH_API int32_t q7216_conti_read_actual_current_mark_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_read_actual_current_mark_extern(card_no, crd);
}
// The state comes back as one byte instead of the 16-bit code of the control calls, and nothing
// separate tells the caller whether the query itself worked.
MH_API uint8_t q7216_conti_check_run_state(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_check_run_state(card_no, crd);
}
MH_API uint8_t q7216_conti_check_done(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_check_done(card_no, crd);
}
// axis_num is the single count in the call although two arrays are passed. Neither is measured
// against it, so axis_list and pos_list must both be as long as the back-end will read.
MH_API uint16_t q7216_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* pos_list, uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_line_unit(card_no, crd, axis_num, axis_list, pos_list, posi_mode, mark);
}
// The parameter list equals that of q7216_conti_line_unit: positions are still double and mark is
// still 32 bits, so the two can be exchanged at a call site without a compile error.
MH_API uint16_t q7216_conti_line_unit_64(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                         const double* pos_list, uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_line_unit_64(card_no, crd, axis_num, axis_list, pos_list, posi_mode, mark);
}
// Two extra arguments sit between posi_mode and mark. Numbers convert implicitly, so swapping
// extend_value and extend_mode would compile, and a value of 2.5 would arrive as mode 2.
MH_API uint16_t q7216_conti_line_unit_extend(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* pos_list, uint16_t posi_mode,
                                             double extend_value, int32_t extend_mode, int32_t mark) {
    return models::q7216_conti_line_unit_extend(card_no, crd, axis_num, axis_list, pos_list, posi_mode, extend_value,
                                                extend_mode, mark);
}
MH_API uint16_t q7216_conti_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* pos_list, uint16_t posi_mode,
                                             int32_t mark) {
    return models::q7216_conti_line_unit_follow(card_no, crd, axis_num, axis_list, pos_list, posi_mode, mark);
}
// Target_Pos and Cen_Pos have the same type, so exchanging them compiles silently. The target
// comes first here and in the centre-based arc functions below.
MH_API uint16_t q7216_conti_line_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* Target_Pos, const double* Cen_Pos,
                                             uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_line_unit_extern(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, posi_mode,
                                                mark);
}
// Has extra_value where q7216_conti_arc_move_center_unit has Arc_Dir and Circle, giving nine
// parameters against ten. A call moved from one to the other needs its arguments rearranged, not
// just a new name.
MH_API uint16_t q7216_conti_arc_move_center_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* Target_Pos,
                                                        const double* Cen_Pos, double extra_value, uint16_t posi_mode,
                                                        int32_t mark) {
    return models::q7216_conti_arc_move_center_unit_extern(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos,
                                                           extra_value, posi_mode, mark);
}
// Circle is signed 32-bit, while Arc_Dir and posi_mode on either side are unsigned 16-bit. A
// Circle of -1 reaches the back-end as -1, but -1 given for Arc_Dir has already become 65535 on
// entry.
MH_API uint16_t q7216_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos,
                                                 const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                 uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                    Circle, posi_mode, mark);
}
MH_API uint16_t q7216_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                    const uint16_t* axis_list, const double* Target_Pos,
                                                    const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                    uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                       Circle, posi_mode, mark);
}
// One double replaces the Cen_Pos array of the centre form. It is passed on with its sign, so a
// zero or negative radius is not turned away at this point.
MH_API uint16_t q7216_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                 const uint16_t* axis_list, const double* Target_Pos, double Arc_Radius,
                                                 uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return models::q7216_conti_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius, Arc_Dir,
                                                    Circle, posi_mode, mark);
}
// Needs no Arc_Dir, because a start, a middle point and an end already fix the direction of
// travel. Points lying on one straight line define no circle, and that case is not caught here.
MH_API uint16_t q7216_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* Target_Pos,
                                                  const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                  int32_t mark) {
    return models::q7216_conti_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos, Circle,
                                                     posi_mode, mark);
}
