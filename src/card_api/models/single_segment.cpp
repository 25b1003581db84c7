// Exports of the card back-ends of card_models/single_segment.cpp: each forwards to its back-end.
#include "card_api/export_prelude.h"

// Starts single line, arc, circle and ellipse moves on a coordinate system chosen by crd, for the
// q9623 and q7216 families. The shared shapes have identical signatures in both; only q9623 has
// the ellipse and only q7216 the follow variant of the line. Position arrays are passed as const
// pointers without copying, and axis_num is the only size that goes with them. Each export returns
// the back-end's uint16_t result, so a caller learns of a refused move only by checking it.
MH_API uint16_t q9623_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode) {
    return models::q9623_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode);
}
// Target_Pos comes before Cen_Pos, and both are const double pointers, so a swapped pair compiles
// and describes a different arc.
MH_API uint16_t q9623_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode) {
    return models::q9623_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                                              posi_mode);
}
// Shares its argument list with q9623_arc_move_center_unit; only the function name separates the
// two kinds of move, so a copied call needs its name checked.
MH_API uint16_t q9623_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                              uint16_t posi_mode) {
    return models::q9623_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                 Circle, posi_mode);
}
// A single double replaces the centre array, passed by value in the same position. Giving an array
// there is a compile error, which guards against mixing up the two forms.
MH_API uint16_t q9623_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode) {
    return models::q9623_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius, Arc_Dir,
                                              Circle, posi_mode);
}
// Mid_Pos takes the place of the centre, and there is no Arc_Dir argument. Circle therefore
// follows directly after the point arrays, one place earlier than in the centre and radius forms.
MH_API uint16_t q9623_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* Target_Pos, const double* Mid_Pos,
                                            int32_t Circle, uint16_t posi_mode) {
    return models::q9623_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos, Circle,
                                               posi_mode);
}
// Takes both axis lengths by value after the two point arrays, and has dir but no Circle count.
// The two lengths are adjacent doubles, so their order, A before B, is not checked by the
// compiler.
MH_API uint16_t q9623_ellipse_move(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                   const double* target, const double* centre, double A_Axis_Len, double B_Axis_Len,
                                   uint16_t dir, uint16_t posi_mode) {
    return models::q9623_ellipse_move(card_no, crd, axis_num, axis_list, target, centre, A_Axis_Len, B_Axis_Len, dir,
                                      posi_mode);
}
// Uses the same arguments as q9623_line_unit. The export does not look at card_no to pick a
// family, so the caller must choose the name that suits the card.
MH_API uint16_t q7216_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos, uint16_t posi_mode) {
    return models::q7216_line_unit(card_no, crd, axis_num, axis_list, pos, posi_mode);
}
// Differs from q7216_line_unit in the back-end function it reaches, not in its arguments, so
// changing one signature does not update the other.
MH_API uint16_t q7216_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* pos, uint16_t posi_mode) {
    return models::q7216_line_unit_follow(card_no, crd, axis_num, axis_list, pos, posi_mode);
}
// Arc_Dir is unsigned while Circle is a signed 32-bit value, so a negative Circle reaches the
// back-end intact, but -1 given as Arc_Dir arrives as 65535.
MH_API uint16_t q7216_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode) {
    return models::q7216_arc_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                                              posi_mode);
}
// Keep the order Arc_Dir, Circle, posi_mode when editing: all three are integers, and a wrong
// order would still compile.
MH_API uint16_t q7216_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                              const uint16_t* axis_list, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                              uint16_t posi_mode) {
    return models::q7216_circle_move_center_unit(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir,
                                                 Circle, posi_mode);
}
// Arc_Radius is a signed double and is handed on with its sign; no range test happens at this
// level.
MH_API uint16_t q7216_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                           const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                           int32_t Circle, uint16_t posi_mode) {
    return models::q7216_arc_move_radius_unit(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius, Arc_Dir,
                                              Circle, posi_mode);
}
// Both point arrays are read-only inputs here, and axis_num is the one size given for them
// together with axis_list.
MH_API uint16_t q7216_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* Target_Pos, const double* Mid_Pos,
                                            int32_t Circle, uint16_t posi_mode) {
    return models::q7216_arc_move_3points_unit(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos, Circle,
                                               posi_mode);
}
