// Coordinated moves in pulses and the older set's one-segment arcs: the line and the centre arc
// (shells over their bodies in coordinated_unit.cpp, beside the unit forms they bridge with), the
// radius and three-point arcs and the chain of lines are one request each, the arcs and helices in
// user units forward to the older set's single arc, and the arc limit of a coordinate system.
#include <cmath>
#include <cstdint>

#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"
#include "card_api/motion/coordinated.h"
#include "card_commands/conti_segments.h"
#include "card_commands/segment_lists.h"

using mh::cardapi::arc_move_multicoor;
using mh::cardapi::axis_lines;
using mh::cardapi::kTwoAxes;
using mh::cardapi::line_multicoor;
namespace {

// The arc kinds of the requests below: 0 centre, 1 three points, 2 radius, the same numbers
// kArcCentre, kArcPoints and kArcRadius carry for the unit moves. They go out as they are, so
// changing one changes the request.
constexpr uint8_t kArcByRadius = 2;
constexpr uint8_t kArcByPoints = 1;
constexpr uint8_t kArcByCentre = 0;
constexpr uint8_t kUnitDecimals = 3;  // the older set's single arc takes thousandths

}  // namespace

MH_API uint16_t kar_line_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* AxisList,
                                   const int32_t* Target_Pos, uint16_t posi_mode) {
    // The body looks up the card and picks the route. A check added here would not cover
    // kar_line_unit, whose bridge calls the body directly.
    return line_multicoor(CardNo, Crd, axisNum, AxisList, Target_Pos, posi_mode);
}

MH_API uint16_t kar_arc_move_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                       const int32_t* Target_Pos, const int32_t* Cen_Pos, uint16_t Arc_Dir,
                                       uint16_t posi_mode) {
    // As with the line, the unit centre arc reaches the same body through its bridge without
    // passing this export.
    return arc_move_multicoor(CardNo, Crd, AxisList, Target_Pos, Cen_Pos, Arc_Dir, posi_mode);
}

MH_API uint16_t kar_arc_move_radius_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                              const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                              int32_t Circle, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A missing array becomes a status instead of an early return, so the refusal still gets to
    // the log line; only an unknown card leaves without one. A radius arc has no centre, so
    // Target_Pos fills the centre slot as well.
    const uint16_t status =
        AxisList == nullptr || Target_Pos == nullptr
            ? kBadArgument
            : cardcmd::Motion_MoveArcMulticoor(c, {Crd, kTwoAxes, AxisList, 0, kArcByRadius, Arc_Dir, posi_mode,
                                                   Arc_Radius, Circle, Target_Pos, Target_Pos});
    KAR_LOG(status, "kar_arc_move_radius_multicoor:CardNo:%d,Crd:%d,Arc_Radius:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
            CardNo, Crd, Arc_Radius, Arc_Dir, Circle, posi_mode);
    // The body indexes both arrays without a test of its own, so the bound has to be 0 when one of
    // them is null; the arrays are handed to axis_lines along with the status for that.
    for (uint16_t i = 0; i < axis_lines(status, kTwoAxes, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_radius_multicoor:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                        Target_Pos[i]);
    return status;
}

MH_API uint16_t kar_arc_move_3points_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                               const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                               uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The middle point travels in the slot that holds the centre of a centre arc. Three points
    // already fix direction and radius, so both go out as 0 and the export has no parameter for
    // them.
    const uint16_t status = AxisList == nullptr || Target_Pos == nullptr || Mid_Pos == nullptr
                                ? kBadArgument
                                : cardcmd::Motion_MoveArcMulticoor(c, {Crd, kTwoAxes, AxisList, 0, kArcByPoints, 0,
                                                                       posi_mode, 0.0, Circle, Target_Pos, Mid_Pos});
    KAR_LOG(status, "kar_arc_move_3points_multicoor:CardNo:%d,Crd:%d,Circle:%d,posi_mode:%d", CardNo, Crd, Circle,
            posi_mode);
    // Mid_Pos is among the arrays given to axis_lines because the body reads Mid_Pos[i] directly,
    // whereas log_points leaves it out and reads it through shown_centre.
    for (uint16_t i = 0; i < axis_lines(status, kTwoAxes, {AxisList, Target_Pos, Mid_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_3points_multicoor:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f", i,
                        AxisList[i], Target_Pos[i], Mid_Pos[i]);
    return status;
}

MH_API uint16_t kar_line_mutli_line(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    uint16_t PointNum, const double* PosList, uint16_t wait_mark, uint16_t wait_enable,
                                    uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    using Point = const double(*)[cardcmd::kMultiLineAxesMax];
    // A null array is accepted as long as its count is 0: AxisNum 2 with a null AxisList is
    // refused, PointNum 0 with a null PosList goes on to the command.
    const bool given = (AxisNum == 0 || AxisList != nullptr) && (PointNum == 0 || PosList != nullptr);
    // The flat list is read as rows of kMultiLineAxesMax doubles: axis a of point p is PosList[p *
    // kMultiLineAxesMax + a], whatever AxisNum is. A caller with fewer axes still has to leave the
    // unused places in each row.
    const uint16_t status = given ? cardcmd::Motion_LineMultiLine(c, Crd, posi_mode, AxisNum, AxisList, PointNum,
                                                                  reinterpret_cast<Point>(PosList))
                                  : kBadArgument;
    KAR_LOG(status,
            "kar_line_mutli_line:CardNo:%d,Crd:%d,AxisNum:%d,PointNum:%d,wait_mark:%d,wait_enable:%d,posi_mode:%d",
            CardNo, Crd, AxisNum, PointNum, wait_mark, wait_enable, posi_mode);
    return status;
}

// ---- one-segment arcs and helices of the older command set ----

namespace {

uint16_t older_arc(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* Target_Pos,
                   const double* centre, uint16_t Arc_Dir, double radius, int32_t kind, uint16_t posi_mode,
                   int32_t turns, uint8_t helix) {
    // The arc and helix exports below all end here, and the only value added is kUnitDecimals.
    // This level has no card lookup, array test or log line; the status is what the called
    // function gives. For a kind without a centre, the centre argument carries the target or the
    // middle point.
    return models::arc_move_multicoor_extern(CardNo, Crd, AxisNum, AxisList, Target_Pos, centre, Arc_Dir, radius, kind,
                                             posi_mode, turns, helix, kUnitDecimals);
}

}  // namespace

MH_API uint16_t kar_arc_move_multicoor_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                              double Arc_Radius, int32_t arc_mode, uint16_t posi_mode) {
    // arc_mode goes through as the kind, so callers use the numbers 0, 1 and 2 of the constants
    // above, and Cen_Pos has to hold what that kind takes there, for instance the middle point for
    // 1. Turns and helix flag are 0: a plain arc.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Arc_Radius, arc_mode, posi_mode, 0,
                     0);
}

MH_API uint16_t kar_arc_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                    uint16_t posi_mode) {
    // With the kind fixed to centre, the radius is only a filler of 0.0.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0, kArcByCentre, posi_mode, 0, 0);
}

MH_API uint16_t kar_arc_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, uint16_t posi_mode) {
    // Target_Pos is passed a second time in the centre's place, as in
    // kar_arc_move_radius_multicoor; the kind makes Arc_Radius the value that counts.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir, Arc_Radius, kArcByRadius,
                     posi_mode, 0, 0);
}

MH_API uint16_t kar_arc_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Target_Pos, const double* Mid_Pos, uint16_t posi_mode) {
    // Direction and radius are filled with 0, since the target and the middle point describe the
    // arc.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, 0, 0.0, kArcByPoints, posi_mode, 0, 0);
}

MH_API uint16_t kar_helix_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                      const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                      uint16_t posi_mode) {
    // Differs from kar_arc_move_center only in the last two values: Circle becomes the turn count
    // and the helix flag is 1. The flag does not depend on Circle, so 0 turns are still sent as a
    // helix.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0, kArcByCentre, posi_mode, Circle,
                     1);
}

MH_API uint16_t kar_helix_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                      const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                      uint16_t posi_mode) {
    // The radius arc with turns and the helix flag added; the target again stands in for the
    // centre.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir, Arc_Radius, kArcByRadius,
                     posi_mode, Circle, 1);
}

MH_API uint16_t kar_helix_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                       uint16_t posi_mode) {
    // The three-point arc with turns and the helix flag added; the middle point stays in the
    // centre's place.
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, 0, 0.0, kArcByPoints, posi_mode, Circle, 1);
}

// ---- arc limits ----

MH_API uint16_t kar_set_arc_limit(uint16_t CardNo, uint16_t axis, uint16_t enable, double MaxCenAcc,
                                  double MaxArcError) {
    const uint16_t status = models::q7216_set_arc_limit(CardNo, axis, enable);
    KAR_LOG(status, "kar_set_arc_limit:CardNo:%d,axis:%d,enable:%d,MaxCenAcc:%f,MaxArcError:%f", CardNo, axis, enable,
            MaxCenAcc, MaxArcError);
    return status;
}

MH_API uint16_t kar_get_arc_limit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* MaxCenAcc,
                                  double* MaxArcError) {
    const uint16_t status = models::q7216_get_arc_limit(CardNo, axis, enable, MaxCenAcc, MaxArcError);
    // Written after the call, so the line shows the values read back. The pointers go to log_out
    // as they are and are not dereferenced here.
    KAR_LOG(status, "kar_get_arc_limit:CardNo:%d,axis:%d,enable:%d,MaxCenAcc:%f,MaxArcError:%f", CardNo, axis,
            log_out(enable), log_out(MaxCenAcc), log_out(MaxArcError));
    return status;
}
