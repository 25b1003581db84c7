// Single interpolation segments of a coordinate system (lines, arcs by centre, radius, three
// points and angle, and full circles), each started by one call, and the controller's circle
// counter.
//
// Controllers with the segment feature take a segment as one command; older ones get a
// one-segment continuous list: open, start, the segment, close (the close always, its status
// not reported). Before the list, the 0x9xx controllers get their look-ahead switched to the
// single-segment setting for the calls that need it.
#include <algorithm>
#include <cstdlib>

#include "controller_api/axis_common.h"
#include "controller_api/call_template.h"
#include "controller_api/controller_info.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/lists/list_common.h"
#include "controller_commands/identity.h"
#include "controller_commands/list_codes.h"
#include "motionhost/tob.h"
#include "platform/numeric.h"

namespace mh::ctrlapi {

namespace {

// Parameter 119 of the coordinate system takes this before a one-segment list on 0x9xx types.
constexpr uint32_t kSingleSegmentLookahead = 2;
// Centre entries a log line shows; later ones are logged as 0.
constexpr uint16_t kLoggedCentres = 4;

// The checks every segment call shares: coordinate system, at most 16 axes (on both routes),
// the arrays it reads and finite values in them.
bool segment_args_ok(uint16_t c, uint16_t Crd, uint16_t n, const uint16_t* axes, const double* a, const double* b) {
    // The count is bounded before either array is looked at, because the later checks take `n` as
    // the length of the caller's arrays. With 17 axes the call is refused here and no entry is
    // read.
    if (!crd_ok(c, Crd) || n > ctrlcmd::kMaxSegmentAxes) return false;
    // A null axis list passes this line only together with a count of 0.
    if (n != 0 && axes == nullptr) return false;
    // Both arrays are checked over all `n` entries, so a caller must supply a full-length second
    // array. Callers with a single array pass it twice, which makes the second check a plain
    // repeat.
    return array_finite(n, a) && array_finite(n, b);
}

// The route of one segment: the command on controllers with the segment feature, else a list
// of one segment. `prepare_lookahead` marks the calls that write parameter 119 first.
template <class ListSegment, class Command>
uint16_t run_segment(uint16_t c, uint16_t Crd, uint16_t n, const uint16_t* axes, bool prepare_lookahead,
                     const ListSegment& list_segment, const Command& command) {
    // `c` must already have passed connect_no_valid: every caller tests it first and answers
    // kNotOpen without coming here.
    const ControllerInfo& info = controller_info(c);
    // Exactly one of the two callables runs. On this route no list function is called and
    // parameter 119 is not written, whatever `prepare_lookahead` says.
    if (feature_present(info.m_nSegmentLevel)) return to_status(command());
    // The parameter has to be written before the list is opened. Its result is not looked at, so a
    // failed write does not stop the segment.
    if (prepare_lookahead && ctrlcmd::type_in_family_9xx(info.m_nTypeId))
        set_param_u32(c, param::kLookaheadEnable, Crd, kSingleSegmentLookahead);
    // Each step runs only if the one before gave kOk, so `status` ends as that of the first step
    // that failed. If the open gives 2, for example, start and segment are skipped, the close
    // still runs and 2 is returned. These functions write their own call-log lines, so on this
    // route the log shows them ahead of the caller's line.
    uint16_t status = conti_open_list(c, Crd, n, axes);
    if (status == kOk) status = conti_start_list(c, Crd);
    // The segment goes into a list that has already been started, not the other way round. The
    // callable returns a finished status, so it needs no to_status as the command does.
    if (status == kOk) status = list_segment();
    conti_close_list(c, Crd);
    return status;
}

// The first elements a log line shows, 0 when the arrays are not there.
struct First {
    uint16_t axis = 0;
    double a = 0;
    // Stays 0 when there is no second array, either because the caller gave null or because the
    // log line has no field for it and nullptr was passed on purpose.
    double b = 0;
};
// Used after refused calls too, so it must cope with null pointers and a zero count.
First first_of(uint16_t n, const uint16_t* axes, const double* a, const double* b) {
    // A missing first array clears the axis as well, while a missing second one clears only `b`.
    // Axes {3, 4}, a {10.5, 2.0} and b null give {3, 10.5, 0}.
    if (n == 0 || axes == nullptr || a == nullptr) return {};
    return {axes[0], a[0], b != nullptr ? b[0] : 0.0};
}
// Guards the item loops, which run for refused calls as well and would otherwise index null
// arrays. It does not cover a second array; loops that print one test it themselves.
bool arrays_given(uint16_t n, const uint16_t* axes, const double* a) {
    return n != 0 && axes != nullptr && a != nullptr;
}
// Item lines for the axes a segment takes. A larger count was refused before the caller's arrays
// were read, and its log reads none either: the arrays may hold fewer entries than it says.
uint16_t logged_axes(uint16_t n) { return n > ctrlcmd::kMaxSegmentAxes ? 0 : n; }

// The centre arc and the circle share their steps; they differ in kind, list call and check.
template <bool kCircle>
uint16_t centre_segment(uint16_t c, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* Target_Pos,
                        const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode) {
    // The connection is judged before the arguments, so an invalid number together with null
    // arrays gives kNotOpen, not kBadArgument.
    if (!connect_no_valid(c)) return kNotOpen;
    // A full circle needs a `Circle` of at least 1. The centre arc hands the value on unchecked, 0
    // and negative numbers included.
    if (!segment_args_ok(c, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos) || (kCircle && Circle <= 0))
        return kBadArgument;
    // `!kCircle` is the look-ahead choice: the centre arc has parameter 119 written before its
    // list, the circle does not.
    return run_segment(
        c, Crd, AxisNum, AxisList, !kCircle,
        [&] {
            // The two list functions have the same signature, so one pointer can stand for either
            // and the argument list is written once.
            const auto list = kCircle ? conti_circle_move_center_unit : conti_arc_move_center_unit;
            // The closing 0 is the list's `mark`; the single-segment calls have no such parameter
            // and all pass 0.
            return list(c, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, 0);
        },
        [&] {
            // The 0.0 sits in the scalar slot that the radius call fills with its radius and the
            // angle calls with an angle. The arc kind beside it tells the command which form this
            // is.
            return ctrlcmd::QXTOB_Motion_Arc(c, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0,
                                             kCircle ? ctrlcmd::kArcCircle : ctrlcmd::kArcCentre, posi_mode, Circle);
        });
}

// Angle x 1000 truncated; false when it is 0 or does not fit.
bool angle_thousandths(double Angle, int32_t* a) {
    // 90.5 gives 90500 and -90.5 gives -90500. 0.0004 becomes 0.4, truncates to 0 and is refused,
    // so a caller that gets true may rely on the sign of `*a`. The angle calls make no other
    // finiteness check on `Angle`; the limit is roughly 2147483.6 either way.
    return platform::checked_trunc<int32_t>(Angle * 1000.0, a) && *a != 0;
}

}  // namespace

// --- segments ------------------------------------------------------------------------------------

MH_API uint16_t tob_line_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                              const double* Dist, uint16_t posi_mode) {
    uint16_t status;
    // Every branch sets `status` instead of returning, so that refused calls reach the log lines
    // below too. A line has one coordinate array, hence `Dist` in both places of the check.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!segment_args_ok(ConnectNo, Crd, AxisNum, AxisList, Dist, Dist)) status = kBadArgument;
    else
        status = run_segment(
            ConnectNo, Crd, AxisNum, AxisList, true,
            [&] { return conti_line_unit(ConnectNo, Crd, AxisNum, AxisList, Dist, posi_mode, 0); },
            [&] { return ctrlcmd::QXTOB_Motion_Line(ConnectNo, Crd, posi_mode, AxisNum, AxisList, Dist); });
    const First f = first_of(AxisNum, AxisList, Dist, nullptr);
    TOB_CALL_LOG(status, "tob_line_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Dist[0]:%f,posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, posi_mode);
    // The guard is part of the loop condition and is tested before the first entry is read. A
    // refused count of 17 gives no item lines, because logged_axes turns it into 0.
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Dist) && i < logged_axes(AxisNum); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_line_unit:i:%d,AxisList[i]:%d,Dist[i]:%f", i, AxisList[i], Dist[i]);
    return status;
}

// `Circle` is not range-checked here, unlike in tob_circle_move_center_unit; otherwise the two
// calls run through the same template.
MH_API uint16_t tob_arc_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                         int32_t Circle, uint16_t posi_mode) {
    const uint16_t status =
        centre_segment<false>(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode);
    const First f = first_of(AxisNum, AxisList, Target_Pos, Cen_Pos);
    TOB_CALL_LOG(status,
                 "tob_arc_move_center_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                 "Cen_Pos[0]:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, f.b, Arc_Dir, Circle, posi_mode);
    // With `Cen_Pos` null there are no item lines at all, though the line above is still written
    // with a centre of 0. With six axes, entries 4 and 5 show a centre of 0.0 although the real
    // values were checked and passed on.
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Target_Pos) && Cen_Pos != nullptr && i < logged_axes(AxisNum);
         ++i)
        TOB_CALL_LOG_ITEM(status, "tob_arc_move_center_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                          AxisList[i], Target_Pos[i], i < kLoggedCentres ? Cen_Pos[i] : 0.0);
    return status;
}

// Refuses a `Circle` of 0 or less with kBadArgument, before anything is sent.
MH_API uint16_t tob_circle_move_center_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                            const uint16_t* AxisList, const double* Target_Pos, const double* Cen_Pos,
                                            uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode) {
    const uint16_t status =
        centre_segment<true>(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode);
    const First f = first_of(AxisNum, AxisList, Target_Pos, Cen_Pos);
    TOB_CALL_LOG(status,
                 "tob_circle_move_center_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                 "Cen_Pos[0]:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, f.b, Arc_Dir, Circle, posi_mode);
    // Unlike the centre arc's log, this one prints the real centre for every axis, without the
    // kLoggedCentres cut.
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Target_Pos) && Cen_Pos != nullptr && i < logged_axes(AxisNum);
         ++i)
        TOB_CALL_LOG_ITEM(status, "tob_circle_move_center_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                          AxisList[i], Target_Pos[i], Cen_Pos[i]);
    return status;
}

MH_API uint16_t tob_arc_move_radius_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                         uint16_t posi_mode) {
    uint16_t status;
    // The radius is a single value outside the arrays, so it needs its own finiteness check beside
    // the shared one.
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!segment_args_ok(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos) || !all_finite({Arc_Radius}))
        status = kBadArgument;
    else
        status = run_segment(
            ConnectNo, Crd, AxisNum, AxisList, true,
            [&] {
                return conti_arc_move_radius_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius, Arc_Dir,
                                                  Circle, posi_mode, 0);
            },
            [&] {
                // The radius form has no centre, so `Target_Pos` fills the second array slot as
                // well and the radius travels in the scalar slot.
                return ctrlcmd::QXTOB_Motion_Arc(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir,
                                                 Arc_Radius, ctrlcmd::kArcRadius, posi_mode, Circle);
            });
    const First f = first_of(AxisNum, AxisList, Target_Pos, nullptr);
    TOB_CALL_LOG(status,
                 "tob_arc_move_radius_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                 "Arc_Radius:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, Arc_Radius, Arc_Dir, Circle, posi_mode);
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Target_Pos) && i < logged_axes(AxisNum); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_arc_move_radius_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                          Target_Pos[i]);
    return status;
}

MH_API uint16_t tob_arc_move_3points_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                          uint16_t posi_mode) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) status = kNotOpen;
    else if (!segment_args_ok(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos)) status = kBadArgument;
    else
        status = run_segment(
            ConnectNo, Crd, AxisNum, AxisList, true,
            [&] {
                return conti_arc_move_3points_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle,
                                                   posi_mode, 0);
            },
            [&] {
                // The middle point travels in the slot the other forms use for the centre. This
                // call takes no direction and no scalar, so both are sent as 0.
                return ctrlcmd::QXTOB_Motion_Arc(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, 0, 0.0,
                                                 ctrlcmd::kArcThreePoints, posi_mode, Circle);
            });
    // Above three axes the summary line shows `Mid_Pos[0]` as 0, whatever the array holds. The
    // item lines below still print the real middle points.
    const First f = first_of(AxisNum, AxisList, Target_Pos, AxisNum > 3 ? nullptr : Mid_Pos);
    TOB_CALL_LOG(status,
                 "tob_arc_move_3points_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                 "Mid_Pos[0]:%f,Circle:%d,posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, f.b, Circle, posi_mode);
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Target_Pos) && Mid_Pos != nullptr && i < logged_axes(AxisNum);
         ++i)
        TOB_CALL_LOG_ITEM(status, "tob_arc_move_3points_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f", i,
                          AxisList[i], Target_Pos[i], Mid_Pos[i]);
    return status;
}

// `Cen_Pos` comes before `Target_Pos` in this signature and in the list function's, but after it
// in the check and in the command. Both are `const double*`, so the compiler will not notice a
// swap.
MH_API uint16_t tob_arc_move_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Cen_Pos, double Angle, const double* Target_Pos,
                                        uint16_t posi_mode) {
    uint16_t status;
    int32_t a = 0;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!segment_args_ok(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos) ||
               !angle_thousandths(Angle, &a)) {
        status = kBadArgument;
    } else {
        // The angle reduced to one turn, the further whole turns, the direction from its sign.
        const int64_t m = std::llabs(a);
        // `m` is 64 bits wide because the magnitude of the lowest int32_t does not fit in 32. If
        // `a` is -(kTurn + 500), the remainder is 500 and `value` is 0.5; an exact multiple of
        // kTurn gives 0.0.
        const double value = static_cast<double>(m % kTurn) / 1000.0;
        // Taken from the same magnitude as `value`, so the sign of the angle affects only the
        // direction.
        const int32_t turns = static_cast<int32_t>(extra_turns(m));
        status = run_segment(
            ConnectNo, Crd, AxisNum, AxisList, false,
            [&] {
                // The list function gets the caller's `Angle` untouched, with its sign and whole
                // turns; the split above serves the command alone.
                return conti_arc_move_angle_unit(ConnectNo, Crd, AxisNum, AxisList, Cen_Pos, Angle, Target_Pos,
                                                 posi_mode, 0);
            },
            [&] {
                // `a` cannot be 0 here, so the test separates positive from negative: -90.5 is
                // sent as direction 0 with a positive `value`.
                return ctrlcmd::QXTOB_Motion_Arc(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, a > 0 ? 1 : 0,
                                                 value, ctrlcmd::kArcAngle, posi_mode, turns);
            });
    }
    // The log has no field for the centre, so a null `Cen_Pos` does not suppress the item lines.
    const First f = first_of(AxisNum, AxisList, Target_Pos, nullptr);
    TOB_CALL_LOG(status,
                 "tob_arc_move_angle_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Angle:%f,"
                 "posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, Angle, posi_mode);
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Target_Pos) && i < logged_axes(AxisNum); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_arc_move_angle_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                          Target_Pos[i]);
    return status;
}

MH_API uint16_t tob_arc_move_center_angle_unit(uint16_t ConnectNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos,
                                               const double* Cen_Pos, double Angle, uint16_t Arc_Dir, int32_t Circle,
                                               uint16_t posi_mode) {
    uint16_t status;
    int32_t a = 0;
    // The negated `!(Angle >= 0)` also refuses a NaN, which `Angle < 0` would let through. An
    // angle of 0 passes that test but is refused by angle_thousandths. The direction comes from
    // `Arc_Dir`, so a negative angle has no meaning here.
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (!segment_args_ok(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos) || !(Angle >= 0) ||
               Circle < 0 || !angle_thousandths(Angle, &a) || Circle + extra_turns(a) > INT32_MAX) {
        status = kBadArgument;
    } else {
        // The condition above has already refused sums beyond INT32_MAX, so the cast keeps the
        // value. A `Circle` of 3 with 2 extra turns in the angle gives 5.
        const int32_t turns = static_cast<int32_t>(Circle + extra_turns(a));
        status = run_segment(
            ConnectNo, Crd, AxisNum, AxisList, false,
            [&] {
                // Here `Circle` goes on as the caller gave it; the sum in `turns` is for the
                // command route only.
                return conti_arc_move_center_angle_unit(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Angle,
                                                        Arc_Dir, Circle, posi_mode, 0);
            },
            [&] {
                return ctrlcmd::QXTOB_Motion_Arc(ConnectNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Angle,
                                                 ctrlcmd::kArcAngle, posi_mode, turns);
            });
    }
    const First f = first_of(AxisNum, AxisList, Target_Pos, nullptr);
    TOB_CALL_LOG(status,
                 "tob_arc_move_center_angle_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                 "Angle:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
                 ConnectNo, Crd, AxisNum, f.axis, f.a, Angle, Arc_Dir, Circle, posi_mode);
    for (uint16_t i = 0; arrays_given(AxisNum, AxisList, Target_Pos) && i < logged_axes(AxisNum); ++i)
        TOB_CALL_LOG_ITEM(status, "tob_arc_move_center_angle_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                          Target_Pos[i]);
    return status;
}

// --- circle counter --------------------------------------------------------------------------------

MH_API uint16_t tob_cir_count_start(uint16_t CardNo, uint16_t channel) {
    // With an invalid connection number no command is sent. The channel is not checked here but
    // handed on as it is.
    const uint16_t status =
        connect_no_valid(CardNo) ? to_status(ctrlcmd::QXTOB_Counter_Start(CardNo, channel)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_cir_count_start:CardNo:%d,Channel%d", CardNo, channel);
    return status;
}

MH_API uint16_t tob_cir_count_reset(uint16_t CardNo, uint16_t channel) {
    const uint16_t status =
        connect_no_valid(CardNo) ? to_status(ctrlcmd::QXTOB_Counter_Reset(CardNo, channel)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_cir_count_reset:CardNo:%d,Channel%d", CardNo, channel);
    return status;
}

MH_API uint16_t tob_get_cir_count_value(uint16_t CardNo, uint16_t channel, int16_t* value) {
    // This value stands when neither branch below is taken, so an invalid connection gives
    // kNotOpen even if `value` is null.
    uint16_t status = kNotOpen;
    if (connect_no_valid(CardNo) && !all_given(value)) {
        status = kBadArgument;
    } else if (connect_no_valid(CardNo)) {
        // The reply lands in a local first, so a failed read leaves the caller's variable as it
        // was. The 16 bits are then taken as signed: 65535 is handed over as -1.
        uint16_t v = 0;
        status = to_status(ctrlcmd::QXTOB_Counter_GetValue(CardNo, channel, &v));
        // not sent: a value read from the reply, handed to the caller
        if (status == kOk) *value = static_cast<int16_t>(v);
    }
    TOB_CALL_LOG(status, "tob_get_cir_count_value:CardNo:%d,Channel%d,,Flag:%d", CardNo, channel,
                 value != nullptr ? *value : 0);
    return status;
}

MH_API uint16_t tob_get_cir_count_flag(uint16_t CardNo, uint16_t channel, int16_t* flag) {
    uint16_t status = kNotOpen;
    if (connect_no_valid(CardNo) && !all_given(flag)) {
        status = kBadArgument;
    } else if (connect_no_valid(CardNo)) {
        uint8_t f = 0;
        status = to_status(ctrlcmd::QXTOB_Counter_GetFlag(CardNo, channel, &f));
        // The flag is one unsigned byte, so the caller sees 0 to 255 and never a negative number.
        // After a failed read `*flag` is left alone.
        if (status == kOk) *flag = f;
    }
    TOB_CALL_LOG(status, "tob_get_cir_count_flag:CardNo:%d,Channel%d,Flag:%d", CardNo, channel,
                 flag != nullptr ? *flag : 0);
    return status;
}

}  // namespace mh::ctrlapi
