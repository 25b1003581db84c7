// Segments of the older command set's lists: the lines and the centre arc whose targets the host
// keeps (a card of the newer set answers 24 where the command set is tested), the scaled lines,
// arcs and helices of a coordinate system's list, and the line that carries an output action.
#include <cmath>

#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"
#include "card_commands/conti_segments.h"
#include "card_models/crd_common.h"

using mh::cardapi::axis_lines;
using mh::cardapi::BadCardLog;
using mh::cardapi::first_of;
using mh::cardapi::log_line_segment;
using mh::cardapi::older_set_only;
using mh::cardapi::segment_call;
using mh::cardapi::SegmentLock;
using mh::cardapi::shown_centre;

// Holds the card mutex from the card check until the log lines are written. A card of the newer
// set gets 24 before the back-end is called, and that refusal still reaches the log step, since it
// is an ordinary body status; a bad card number returns 9 with no log line.
MH_API uint16_t kar_conti_line_unit_extend(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* pPosList, uint16_t posi_mode, double extend_speed,
                                           int32_t extend_mode, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            return older_set_only(c, [&] {
                return models::q7216_conti_line_unit_extend(CardNo, Crd, AxisNum, AxisList, pPosList, posi_mode,
                                                            extend_speed, extend_mode, mark);
            });
        },
        [&](uint16_t status) {
            // The first line carries this export's name, the per-axis lines the plain line's: a
            // logged call with two axes writes one kar_conti_line_unit_extend line and two
            // kar_conti_line_unit lines. extend_speed and extend_mode are not passed on, so the
            // log does not show them.
            log_line_segment("kar_conti_line_unit_extend", "kar_conti_line_unit", status, CardNo, Crd, AxisNum,
                             AxisList, pPosList, posi_mode, mark);
        });
}

// Takes no mutex in the frame and does not test the command set, unlike
// kar_conti_line_unit_extend: a card that has a record goes straight to the q7216 back-end, whose
// status the caller gets.
MH_API uint16_t kar_conti_line_unit_follow(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* pPosList, uint16_t posi_mode, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext&) {
            return models::q7216_conti_line_unit_follow(CardNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
        },
        [&](uint16_t status) {
            // Written under the plain line's name.
            log_line_segment("kar_conti_line_unit", "kar_conti_line_unit", status, CardNo, Crd, AxisNum, AxisList,
                             pPosList, posi_mode, mark);
        });
}

MH_API uint16_t kar_conti_line_unit_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_Pos, const double* Cen_Pos, uint16_t posi_mode,
                                           int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) {
            // The command set is tested first, so on a newer card the back-end is not called at
            // all; the log step below still runs with status 24.
            return older_set_only(c, [&] {
                return models::q7216_conti_line_unit_extern(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                                                            posi_mode, mark);
            });
        },
        [&](uint16_t status) {
            // first_of prints 0 for a null array or an axis count of 0, so this line needs none of
            // the three arrays to be present.
            KAR_LOG(status,
                    "kar_conti_line_unit_extern:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                    "Cen_Pos[0]:%f,posi_mode:%d,mark:%d",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                    first_of(Cen_Pos, AxisNum), posi_mode, mark);
            // Cen_Pos is left out of the presence list because shown_centre copes with null. A
            // call with six axes, if the card limit allows them, shows centre entries 0 to 3 and
            // then 0.0 for axes 4 and 5; a null AxisList or Target_Pos drops the per-axis lines
            // altogether.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_line_unit_extern:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f",
                                i, AxisList[i], Target_Pos[i], shown_centre(Cen_Pos, i));
        });
}

// Forwarded on every card, not logged.
MH_API uint16_t kar_conti_arc_move_center_unit_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                      const uint16_t* AxisList, const double* Target_Pos,
                                                      const double* Cen_Pos, double extern_value, int32_t posi_mode,
                                                      int32_t mark) {
    // The caller's 32-bit mode has to fit the back-end's 16-bit one: 70000 is refused here, where
    // a plain cast would pass on 4464.
    const std::optional<uint16_t> mode = checked_field<uint16_t>(posi_mode);
    // A bad card number outranks a bad mode, the order the segment_call exports keep too. With a
    // mode that fits, the card number goes to the back-end untested.
    if (!mode) return card_ctx(CardNo) == nullptr ? kBadCard : kBadArgument;
    return models::q7216_conti_arc_move_center_unit_extern(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                                                           extern_value, *mode, mark);
}

// ---- scaled segments of a coordinate system's list (mark 0, three decimals) ----

namespace {

// Shared by kar_conti_line and crd_arc, so a change here moves the lines and the arcs of a list
// together.
constexpr uint8_t kCrdListDecimals = 3;
// Values of crd_arc's helix argument. The plain arc exports pair kPlainArc with 0 turns, the helix
// exports pair kHelix with the caller's Circle.
enum : uint8_t { kPlainArc = 0, kHelix = 1 };

// One arc or helix of the coordinate system's list; a radius that is not a finite number or whose whole
// part does not fit 32 bits gives 2.
uint16_t crd_arc(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* ends,
                 const double* centres, uint16_t dir, double radius, uint8_t kind, uint16_t posi_mode, int32_t turns,
                 uint8_t helix) {
    ToIntegers to;
    // Drops the fraction, so 12.9 is sent as 12. ok() has to be asked after this step, as it
    // reports how the conversion went. Exports without a radius hand in 0.0, which passes.
    const int32_t whole_radius = to.trunc(radius);
    if (!to.ok()) return kBadArgument;
    // The 0 before the decimals is the mark. Of the geometry, just the radius is turned into an
    // integer on this side; ends and centres go on as doubles.
    return models::conti_arc_move_multicoor_extern(CardNo, Crd, AxisNum, AxisList, ends, centres, dir, whole_radius,
                                                   kind, posi_mode, turns, helix, 0, kCrdListDecimals);
}

}  // namespace

// Calls the back-end directly: no mutex, card check or log line here, and the caller sees the
// back-end's status as it is.
MH_API uint16_t kar_conti_line(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                               const double* Target_Pos, uint16_t posi_mode) {
    return models::q7216_conti_line_extern(CardNo, Crd, AxisNum, AxisList, Target_Pos, posi_mode, 0, kCrdListDecimals);
}

MH_API uint16_t kar_conti_arc_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                          uint16_t posi_mode) {
    // The radius of 0.0 and the 0 turns are fillers for an arc that is given by its centre.
    return crd_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0, cardcmd::kArcByCentre, posi_mode,
                   0, kPlainArc);
}

// The targets stand in the centre slots as well.
MH_API uint16_t kar_conti_arc_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                          uint16_t posi_mode) {
    return crd_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir, Arc_Radius, cardcmd::kArcByRadius,
                   posi_mode, 0, kPlainArc);
}

// The middle points travel in the centres argument, and kArcThreePoints is what sets them apart
// from a centre. The direction is a fixed 0 because the export takes none.
MH_API uint16_t kar_conti_arc_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_Pos, const double* Mid_Pos, uint16_t posi_mode) {
    return crd_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, 0, 0.0, cardcmd::kArcThreePoints, posi_mode, 0,
                   kPlainArc);
}

// Differs from kar_conti_arc_move_center in passing Circle as the turns and kHelix as the flag.
// Circle is not range-checked here, so a negative count reaches the back-end.
MH_API uint16_t kar_conti_helix_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                            int32_t Circle, uint16_t posi_mode) {
    return crd_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0, cardcmd::kArcByCentre, posi_mode,
                   Circle, kHelix);
}

// Target_Pos fills the centres argument too, as in kar_conti_arc_move_radius, and Arc_Radius loses
// its fraction in crd_arc: 25.8 goes out as 25.
MH_API uint16_t kar_conti_helix_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                            int32_t Circle, uint16_t posi_mode) {
    return crd_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir, Arc_Radius, cardcmd::kArcByRadius,
                   posi_mode, Circle, kHelix);
}

MH_API uint16_t kar_conti_helix_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                             const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                             uint16_t posi_mode) {
    // crd_arc takes posi_mode before the turns, while this export lists Circle first; both are
    // integers, so swapping them would still compile.
    return crd_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, 0, 0.0, cardcmd::kArcThreePoints, posi_mode,
                   Circle, kHelix);
}

// ---- the line with an output action ----

MH_API uint16_t kar_conti_line_io_union(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* pPosList, uint16_t posi_mode, uint16_t io_bitno,
                                        uint16_t io_on_off, double io_value, uint16_t io_type, uint16_t io_axis,
                                        uint16_t io_pos_source, double io_reverse_time, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext&) -> uint16_t {
            // These four words go into byte fields. A value such as 300 is refused instead of
            // being cut to 44; io_bitno keeps its 16 bits and needs no such check.
            const std::optional<uint8_t> type = checked_field<uint8_t>(io_type);
            const std::optional<uint8_t> on_off = checked_field<uint8_t>(io_on_off);
            const std::optional<uint8_t> axis = checked_field<uint8_t>(io_axis);
            const std::optional<uint8_t> source = checked_field<uint8_t>(io_pos_source);
            // One misfit refuses the whole segment before the back-end is called; the status still
            // passes through the log step.
            if (!type || !on_off || !axis || !source) return kBadArgument;
            // Filled by position, in another order than the export's parameters: the type comes
            // first, and io_value and io_reverse_time, both unconverted doubles, stand at the end.
            const mh::models::ContiLineIo io{*type, io_bitno, *on_off, *axis, *source, io_value, io_reverse_time};
            return mh::models::conti_line_io_union(CardNo, Crd, AxisNum, AxisList, pPosList, posi_mode, io, mark);
        },
        [&](uint16_t status) {
            // Logs the geometry and the mark; the io_ arguments do not appear.
            log_line_segment("kar_conti_line_io_union", "kar_conti_line_io_union", status, CardNo, Crd, AxisNum,
                             AxisList, pPosList, posi_mode, mark);
        });
}
