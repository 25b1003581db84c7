// Continuous-list segments: lines, the changeable line, arcs by centre, radius, three points
// and angle, and full circles. Each call takes one route: the pack buffer, the host FIFO (lines
// only; the arcs send what it holds first, so they keep their place), or a direct command in
// the number form the controller understands. Every successful line and arc but the angle arcs
// remembers its targets as the list positions of its axes.
#include <algorithm>
#include <cstdlib>

#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/list_codes.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

// The most axes a segment takes on any of its routes: the widest direct form, the host FIFO, a
// pack entry. Its item lines stop there: a larger count was refused, and its log stays short.
uint16_t widest(uint16_t (*slots)(ctrlcmd::ListForm)) {
    // The four forms are compared whatever form a connection uses, so the result is only an upper
    // bound. A count within it can still be too wide for the route taken, which is why the fit
    // checks run again later with the real form.
    return std::max({slots(ctrlcmd::ListForm::kMilli), slots(ctrlcmd::ListForm::kFloat8),
                     slots(ctrlcmd::ListForm::kFloat16), slots(ctrlcmd::ListForm::kDouble)});
}
// Used both to refuse a line's count and to bound its item log, so the two agree on which counts
// are too large.
uint16_t line_axes_max() {
    return std::max(
        {widest(ctrlcmd::line_slots), ctrlcmd::kFifoLineAxes, ctrlcmd::pack_entry_axes(ctrlcmd::pack_line_bytes)});
}
// The caller passes the size function of its own pack entry, because centre, radius and
// three-point arcs each have one. The host FIFO width is left out, as arcs are never queued there.
uint16_t arc_axes_max(size_t (*pack_bytes)(size_t)) {
    return std::max(widest(ctrlcmd::arc_slots), ctrlcmd::pack_entry_axes(pack_bytes));
}
// A count above the widest form was refused before the caller's arrays were read, and its log
// reads none either: the arrays may hold fewer entries than it says.
uint16_t logged_axes(uint16_t n, uint16_t most) { return n > most ? 0 : n; }

// The common checks of a segment: crd, a count its widest form takes (`most`; checked before
// any array is read, as the arrays may hold fewer entries than a larger count says), the arrays
// it needs and finite values in them.
bool segment_ok(uint16_t c, uint16_t Crd, uint16_t n, uint16_t most, const uint16_t* axes, const double* a,
                const double* b) {
    // Order matters: the connection number must already have been found valid, and the count is
    // bounded before anything indexes the arrays. A count equal to most still passes.
    if (!crd_ok(c, Crd) || n > most) return false;
    // With zero axes a null axis list is accepted. Calls that have a single value array pass it as
    // both a and b, so the second scan repeats the first and changes nothing.
    if (n != 0 && axes == nullptr) return false;
    return array_finite(n, a) && array_finite(n, b);
}

// The arc of a call: axes, the two arrays, its kind and scalar, and the common fields.
ctrlcmd::ArcSegment arc_of(uint16_t n, const uint16_t* axes, const double* a, const double* b, uint8_t kind, double s,
                           uint16_t direction, uint16_t posi_mode, int32_t mark, int32_t circle) {
    // The crd field is not filled here; direct_arc and angle_arc set it just before sending. The
    // scalar s holds the radius or the angle, and kinds that need neither get 0.0.
    ctrlcmd::ArcSegment arc;
    arc.n = n;
    arc.axes = axes;
    arc.a = a;
    arc.b = b;
    arc.kind = kind;
    arc.s = s;
    arc.direction = direction;
    arc.posi_mode = posi_mode;
    arc.mark = mark;
    arc.circle = circle;
    return arc;
}

// A direct arc: the milli form without the FIFO flush, every other form after it. An arc whose
// values its form cannot carry is refused (2) before the flush.
int32_t direct_arc(uint16_t c, uint16_t Crd, ctrlcmd::ArcSegment arc) {
    // The form is read once and used for the fit check, the flush decision and the send, so the
    // form that was checked is the one that goes out.
    const ctrlcmd::ListForm form = segment_form(c);
    // Leaving here keeps the queued lines untouched, so a refused arc has no side effect on the
    // list.
    if (!ctrlcmd::conti_arc_fits(form, arc)) return kBadArgument;
    if (form != ctrlcmd::ListForm::kMilli) fifo_flush_before(c, Crd);
    // The arc is a by-value parameter, so this write does not reach the caller's const copy.
    arc.crd = Crd;
    return ctrlcmd::QXTOB_Conti_Arc(c, form, arc);
}

// The angle arcs know only the float8 and the double form, by the profile level.
int32_t angle_arc(uint16_t c, uint16_t Crd, ctrlcmd::ArcSegment arc) {
    // The usual segment_form is not consulted, so a connection that sends its other arcs in the
    // milli or float16 form still gets one of these two. The flush below therefore needs no
    // exception for milli.
    const ctrlcmd::ListForm form =
        feature_present(controller_info(c).m_nProfileLevel) ? ctrlcmd::ListForm::kDouble : ctrlcmd::ListForm::kFloat8;
    if (!ctrlcmd::conti_arc_fits(form, arc)) return kBadArgument;
    fifo_flush_before(c, Crd);
    arc.crd = Crd;
    return ctrlcmd::QXTOB_Conti_Arc(c, form, arc);
}

}  // namespace

// Gives code outside this unit the same bound that the line calls check against. It covers all
// routes together, so it does not promise that the route now active takes that many axes.
uint16_t conti_line_axes_max() { return line_axes_max(); }

// A dry run of conti_line_unit: the same checks and the same route order, with nothing sent or
// queued. Keep the two in step, or a line approved here could be refused there. The answer holds
// only while the connection's packing and FIFO state stay as they are.
bool conti_line_values_fit(uint16_t connect_no, uint16_t Crd, uint16_t n, const uint16_t* axes, const double* targets,
                           uint16_t posi_mode) {
    if (!connect_no_valid(connect_no) || !segment_ok(connect_no, Crd, n, line_axes_max(), axes, targets, targets))
        return false;
    // A pack entry carries f64 values, which segment_ok found finite.
    if (packing(connect_no)) return n <= ctrlcmd::pack_entry_axes(ctrlcmd::pack_line_bytes);
    // The record is built only to learn whether the values can be encoded, then dropped. The axis
    // count is tested first, so a line wider than a FIFO record is never handed to the builder.
    if (host_fifo_on(connect_no, Crd))
        return n <= ctrlcmd::kFifoLineAxes && ctrlcmd::fifo_line_record(Crd, n, axes, targets, posi_mode).has_value();
    // On the direct route the answer depends on the form, so the same targets can fit one
    // connection and not another.
    return ctrlcmd::conti_line_fits(segment_form(connect_no), Crd, posi_mode, n, axes, targets);
}

// The matching dry run for centre arcs. Unlike the line version it does not ask about the host
// FIFO, since arcs have no such route.
bool conti_centre_arc_values_fit(uint16_t connect_no, uint16_t Crd, uint16_t n, const uint16_t* axes,
                                 const double* targets, const double* centres, uint16_t Arc_Dir, uint16_t posi_mode) {
    if (!connect_no_valid(connect_no) ||
        !segment_ok(connect_no, Crd, n, arc_axes_max(ctrlcmd::pack_centre_arc_bytes), axes, targets, centres))
        return false;
    // A pack entry carries f64 values, which segment_ok found finite.
    if (packing(connect_no)) return true;
    // Mark and circle count go in as 0 because this check takes neither, so the answer speaks for
    // the axes, targets, centres, direction and posi_mode alone.
    return ctrlcmd::conti_arc_fits(segment_form(connect_no), arc_of(n, axes, targets, centres, ctrlcmd::kArcCentre, 0.0,
                                                                    Arc_Dir, posi_mode, 0, 0));
}

// --- lines ---------------------------------------------------------------------------------------

uint16_t conti_line_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                         const double* pPosList, uint16_t posi_mode, int32_t mark) {
    // One branch below sets the status and control then falls through to the logging, so refused
    // calls are logged as well as sent ones. An early return would lose that log line.
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        // The number is tested first because segment_ok, packing and host_fifo_on all take it as
        // given.
        status = kNotOpen;
    } else if (!segment_ok(ConnectNo, Crd, AxisNum, line_axes_max(), AxisList, pPosList, pPosList)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        // Packing is asked before the FIFO, so an open pack takes the line even when the host FIFO
        // is on. Swapping the two branches would send lines out of the pack.
        status = to_status(ctrlcmd::QXTOB_Pack_Line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark));
    } else if (host_fifo_on(ConnectNo, Crd)) {
        // fifo_add_line already yields the 16-bit status, so no to_status is needed here. It takes
        // no form either, as the FIFO has its own record layout.
        status = fifo_add_line(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode);
    } else {
        status = to_status(ctrlcmd::QXTOB_Conti_Line(ConnectNo, segment_form(ConnectNo), Crd, posi_mode, AxisNum,
                                                     AxisList, pPosList, mark));
        // Stored only after success, so a refused or failed line leaves the remembered list
        // positions as they were.
        if (status == kOk) store_list_positions(ConnectNo, Crd, AxisNum, AxisList, pPosList);
    }
    // Guards every array read in the logging below. With zero axes or a null array the first
    // entries are printed as 0 and 0.0, and no item lines follow.
    const bool arrays = AxisNum != 0 && AxisList != nullptr && pPosList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_line_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,pPosList[0]:%f,"
                 "posi_mode:%d,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? pPosList[0] : 0.0, posi_mode, mark);
    // The bound must be the one segment_ok was given. If it were 8, a count of 8 would log eight
    // items and a count of 9 none, because logged_axes turns a refused count into 0.
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, line_axes_max()); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_line_unit:i:%d,AxisList[i]:%d,pPosList[i]:%f", i, AxisList[i],
                          pPosList[i]);
    return status;
}

// Only forwards. The log line is written inside conti_line_unit, so code in the library that calls
// that function directly is logged under this exported name too.
MH_API uint16_t tob_conti_line_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* pPosList, uint16_t posi_mode, int32_t mark) {
    return conti_line_unit(ConnectNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
}

// Unlike the plain line, this function asks for no pack, FIFO or form: there is a single command,
// with a fixed number of axis slots.
MH_API uint16_t tob_conti_line_change_pos_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* pPosList, int32_t mark) {
    uint16_t status;
    // The limit is the slot count of this one command, not line_axes_max, so a count that is fine
    // for a plain line may be refused here.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!segment_ok(ConnectNo, Crd, AxisNum, ctrlcmd::kLineChangePosSlots, AxisList, pPosList, pPosList))
        status = kBadArgument;
    else status = to_status(ctrlcmd::QXTOB_Conti_LineChangePos(ConnectNo, Crd, AxisNum, AxisList, pPosList, mark));
    const bool arrays = AxisNum != 0 && AxisList != nullptr && pPosList != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_line_change_pos_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,"
                 "pPosList[0]:%f,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? pPosList[0] : 0.0, mark);
    // Uses the same slot limit as the check above; the wider line limit would let a refused count
    // through to the item lines.
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, ctrlcmd::kLineChangePosSlots); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_line_change_pos_unit:i:%d,AxisList[i]:%d,pPosList[i]:%f", i, AxisList[i],
                          pPosList[i]);
    return status;
}

// --- arcs and circles ----------------------------------------------------------------------------

namespace {

// The centre arc and the circle differ in their kind, their pack entry and the circle check.
template <bool kCircle>
uint16_t centre_arc(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* Target_Pos,
                    const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    // Returning early is fine in this helper because the logging is done by its callers, after the
    // status is known.
    if (!connect_no_valid(c)) return kNotOpen;
    // Arc and circle share one pack size function, so both accept the same number of axes.
    const uint16_t most = arc_axes_max(ctrlcmd::pack_centre_arc_bytes);
    // A circle needs a count of at least 1, while an arc passes any count on unchanged. With
    // Circle at 0 the arc call proceeds and the circle call gives kBadArgument. Testing kCircle
    // first keeps the count out of the arc's checks.
    if (!segment_ok(c, Crd, AxisNum, most, AxisList, Target_Pos, Cen_Pos) || (kCircle && Circle <= 0))
        return kBadArgument;
    if (packing(c)) {
        // Both pack functions have the same signature, so the choice is just a function pointer
        // and the argument list is written once.
        const auto pack = kCircle ? ctrlcmd::QXTOB_Pack_CircleCenter : ctrlcmd::QXTOB_Pack_ArcCenter;
        return to_status(pack(c, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark));
    }
    const ctrlcmd::ArcSegment arc =
        arc_of(AxisNum, AxisList, Target_Pos, Cen_Pos, kCircle ? ctrlcmd::kArcCircle : ctrlcmd::kArcCentre, 0.0,
               Arc_Dir, posi_mode, mark, Circle);
    // A refusal by direct_arc, when the values do not fit the form, comes back through to_status
    // like a failure of the command itself.
    const uint16_t status = to_status(direct_arc(c, Crd, arc));
    // The targets are remembered, not the centres, because they are where the segment ends.
    if (status == kOk) store_list_positions(c, Crd, AxisNum, AxisList, Target_Pos);
    return status;
}

}  // namespace

// The centre arc and the circle log the same fields under their own names; the name is part
// of each literal format.
#define MH_CENTRE_ARC_CALL(kCircle, name)                                                                              \
    const uint16_t status =                                                                                            \
        centre_arc<kCircle>(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark); \
    const bool arrays = AxisNum != 0 && AxisList != nullptr && Target_Pos != nullptr && Cen_Pos != nullptr;            \
    TOB_CALL_LOG(status,                                                                                               \
                 name                                                                                                  \
                 ":ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Cen_Pos[0]:%f,"                      \
                 "Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d",                                                          \
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? Target_Pos[0] : 0.0,                      \
                 arrays ? Cen_Pos[0] : 0.0, Arc_Dir, Circle, posi_mode, mark);                                         \
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, arc_axes_max(ctrlcmd::pack_centre_arc_bytes)); ++i)        \
        TOB_CALL_LOG_ITEM(status, name ":i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i, AxisList[i],          \
                          Target_Pos[i], Cen_Pos[i]);                                                                  \
    return status

uint16_t conti_arc_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode, int32_t mark) {
    // The macro supplies the whole body, including the return, and reads the parameters by name.
    // Renaming one here, or changing the order of centre_arc's arguments, means changing the macro
    // as well.
    MH_CENTRE_ARC_CALL(false, "tob_conti_arc_move_center_unit");
}

MH_API uint16_t tob_conti_arc_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos,
                                               const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                               uint16_t posi_mode, int32_t mark) {
    return conti_arc_move_center_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                                      posi_mode, mark);
}

uint16_t conti_circle_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                       int32_t Circle, uint16_t posi_mode, int32_t mark) {
    // With true as the template argument, a Circle of 0 or less is refused before any route is
    // chosen.
    MH_CENTRE_ARC_CALL(true, "tob_conti_circle_move_center_unit");
}

MH_API uint16_t tob_conti_circle_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                  uint16_t posi_mode, int32_t mark) {
    return conti_circle_move_center_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                                         posi_mode, mark);
}

#undef MH_CENTRE_ARC_CALL

uint16_t conti_arc_move_radius_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t posi_mode, int32_t mark) {
    uint16_t status;
    // The radius is tested for being finite and nothing more; its sign and size go on unchanged to
    // the pack entry or the direct command.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!segment_ok(ConnectNo, Crd, AxisNum, arc_axes_max(ctrlcmd::pack_arc_radius_bytes), AxisList, Target_Pos,
                           Target_Pos) ||
               !finite_value(Arc_Radius)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Pack_ArcRadius(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius,
                                                         Arc_Dir, Circle, posi_mode, mark));
    } else {
        // A radius arc has one value array but the segment has two, so the targets fill both. The
        // radius itself travels in the scalar.
        const ctrlcmd::ArcSegment arc = arc_of(AxisNum, AxisList, Target_Pos, Target_Pos, ctrlcmd::kArcRadius,
                                               Arc_Radius, Arc_Dir, posi_mode, mark, Circle);
        status = to_status(direct_arc(ConnectNo, Crd, arc));
        // Runs only on the direct route and only after success, so a radius arc that did not fit
        // its form leaves the stored positions alone.
        if (status == kOk) store_list_positions(ConnectNo, Crd, AxisNum, AxisList, Target_Pos);
    }
    const bool arrays = AxisNum != 0 && AxisList != nullptr && Target_Pos != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_arc_move_radius_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,"
                 "Target_Pos[0]:%f,Arc_Radius:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? Target_Pos[0] : 0.0, Arc_Radius, Arc_Dir,
                 Circle, posi_mode, mark);
    // The limit comes from the radius pack entry, as in the check above. Using another arc's size
    // function here could make the check and the log disagree.
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, arc_axes_max(ctrlcmd::pack_arc_radius_bytes)); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_arc_move_radius_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                          Target_Pos[i]);
    return status;
}

MH_API uint16_t tob_conti_arc_move_radius_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                               uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return conti_arc_move_radius_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius, Arc_Dir, Circle,
                                      posi_mode, mark);
}

uint16_t conti_arc_move_3points_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                     uint16_t posi_mode, int32_t mark) {
    uint16_t status;
    // Target_Pos and Mid_Pos are both scanned for finite values, over the same AxisNum entries, so
    // each must hold that many.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!segment_ok(ConnectNo, Crd, AxisNum, arc_axes_max(ctrlcmd::pack_arc_3points_bytes), AxisList, Target_Pos,
                           Mid_Pos)) {
        status = kBadArgument;
    } else if (packing(ConnectNo)) {
        status = to_status(ctrlcmd::QXTOB_Pack_Arc3Points(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos,
                                                          Circle, posi_mode, mark));
    } else {
        // The direction is passed as 0 because the call has no such parameter: the start, middle
        // and end points already settle which way the arc runs. The middle points take the second
        // array, where a centre arc keeps its centres.
        const ctrlcmd::ArcSegment arc =
            arc_of(AxisNum, AxisList, Target_Pos, Mid_Pos, ctrlcmd::kArcThreePoints, 0.0, 0, posi_mode, mark, Circle);
        status = to_status(direct_arc(ConnectNo, Crd, arc));
        if (status == kOk) store_list_positions(ConnectNo, Crd, AxisNum, AxisList, Target_Pos);
    }
    // Mid_Pos is part of the guard because the summary and the item lines both read it.
    const bool arrays = AxisNum != 0 && AxisList != nullptr && Target_Pos != nullptr && Mid_Pos != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_arc_move_3points_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,"
                 "Target_Pos[0]:%f,Mid_Pos[0]:%f,Circle:%d,posi_mode:%d,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? Target_Pos[0] : 0.0,
                 arrays ? Mid_Pos[0] : 0.0, Circle, posi_mode, mark);
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, arc_axes_max(ctrlcmd::pack_arc_3points_bytes)); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_arc_move_3points_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f",
                          i, AxisList[i], Target_Pos[i], Mid_Pos[i]);
    return status;
}

MH_API uint16_t tob_conti_arc_move_3points_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                int32_t mark) {
    return conti_arc_move_3points_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle, posi_mode, mark);
}

// --- arcs by angle -------------------------------------------------------------------------------

uint16_t conti_arc_move_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                   const double* Cen_Pos, double Angle, const double* Target_Pos, uint16_t posi_mode,
                                   int32_t mark) {
    uint16_t status;
    // Receives the angle in thousandths. The check below reads it only after the conversion has
    // succeeded, so the initial 0 is never mistaken for a converted angle.
    int32_t b = 0;
    // The axis limit is the widest direct form alone, since angle arcs have no pack entry. An
    // angle that converts to 0 thousandths is refused, as it has neither a sweep nor a direction.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!segment_ok(ConnectNo, Crd, AxisNum, widest(ctrlcmd::arc_slots), AxisList, Target_Pos, Cen_Pos) ||
               !ctrlcmd::list_thousandths(Angle, &b) || b == 0) {
        status = kBadArgument;
    } else {
        // The sign gives the direction; whole turns beyond the first become the circle count.
        const int64_t m = std::abs(static_cast<int64_t>(b));
        // An Angle of -90 gives b = -90000 and m = 90000; while that is below kTurn, the scalar is
        // 90.0 and the direction 0. With m at kTurn + 90000 the scalar is 90.0 again, and the
        // whole turn is left to extra_turns.
        const ctrlcmd::ArcSegment arc =
            arc_of(AxisNum, AxisList, Target_Pos, Cen_Pos, ctrlcmd::kArcAngle, static_cast<double>(m % kTurn) / 1000.0,
                   b > 0 ? 1 : 0, posi_mode, mark, static_cast<int32_t>(extra_turns(m)));
        status = to_status(angle_arc(ConnectNo, Crd, arc));
    }
    const bool arrays = AxisNum != 0 && AxisList != nullptr && Target_Pos != nullptr && Cen_Pos != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_arc_move_angle_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,"
                 "Cen_Pos[0]:%f,Angle:%f,Target_Pos[0]:%f,posi_mode:%d,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? Cen_Pos[0] : 0.0, Angle,
                 arrays ? Target_Pos[0] : 0.0, posi_mode, mark);
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, widest(ctrlcmd::arc_slots)); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_conti_arc_move_angle_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                          Target_Pos[i]);
    return status;
}

// Here the centres come before the targets, the reverse of the other arc calls. Both are pointers
// to double, so the compiler will not notice if they are swapped.
MH_API uint16_t tob_conti_arc_move_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* Cen_Pos, double Angle,
                                              const double* Target_Pos, uint16_t posi_mode, int32_t mark) {
    return conti_arc_move_angle_unit(ConnectNo, Crd, AxisNum, AxisList, Cen_Pos, Angle, Target_Pos, posi_mode, mark);
}

uint16_t conti_arc_move_center_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Cen_Pos, double Angle,
                                          uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    uint16_t status;
    // Unlike the signed variant, this one needs no absolute value: a negative angle is refused
    // before the conversion fills m.
    int32_t m = 0;
    // Writing the angle test as a negated >= also refuses NaN, for which every comparison is
    // false. The conversion has to stay ahead of the tests that read m. The sum of turns must be
    // formed in a type wider than int32_t, or it would overflow before it could be compared.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!segment_ok(ConnectNo, Crd, AxisNum, widest(ctrlcmd::arc_slots), AxisList, Target_Pos, Cen_Pos) ||
               !(Angle >= 0) || Circle < 0 || !ctrlcmd::list_thousandths(Angle, &m) || m == 0 ||
               Circle + extra_turns(m) > INT32_MAX) {
        status = kBadArgument;
    } else {
        // The direction comes from Arc_Dir rather than from a sign. The caller's circles and the
        // turns within the angle are added: a Circle of 2 with one extra turn sends 3. The cast
        // cannot cut the sum, since larger ones were refused above.
        const ctrlcmd::ArcSegment arc = arc_of(AxisNum, AxisList, Target_Pos, Cen_Pos, ctrlcmd::kArcAngle, Angle,
                                               Arc_Dir, posi_mode, mark, static_cast<int32_t>(Circle + extra_turns(m)));
        status = to_status(angle_arc(ConnectNo, Crd, arc));
    }
    const bool arrays = AxisNum != 0 && AxisList != nullptr && Target_Pos != nullptr && Cen_Pos != nullptr;
    TOB_CALL_LOG(status,
                 "tob_conti_arc_move_center_angle_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,"
                 "Target_Pos[0]:%f,Cen_Pos[0]:%f,Angle:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d",
                 ConnectNo, Crd, AxisNum, arrays ? AxisList[0] : 0, arrays ? Target_Pos[0] : 0.0,
                 arrays ? Cen_Pos[0] : 0.0, Angle, Arc_Dir, Circle, posi_mode, mark);
    // The bound matches the direct-only limit of the check, as this call has no pack entry to
    // widen it.
    for (uint16_t i = 0; arrays && i < logged_axes(AxisNum, widest(ctrlcmd::arc_slots)); ++i)
        TOB_CALL_LOG_ITEM(status,
                          "tob_conti_arc_move_center_angle_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                          AxisList[i], Target_Pos[i], Cen_Pos[i]);
    return status;
}

MH_API uint16_t tob_conti_arc_move_center_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                                     const uint16_t* AxisList, const double* Target_Pos,
                                                     const double* Cen_Pos, double Angle, uint16_t Arc_Dir,
                                                     int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return conti_arc_move_center_angle_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Angle, Arc_Dir,
                                            Circle, posi_mode, mark);
}

}  // namespace mh::ctrlapi
