// Coordinated moves in user units: lines, arcs and circles take one command where the card's
// line/arc feature word allows it, else a one-segment list of the card's command set (cards of
// the 0x9D14 family run the line and the centre arc as pulse moves); the three-point circle and
// the arc by angle always go through a one-segment list; the ellipse has a ladder of its own; the
// _unit1 forms compute the ramp of the segment on the host (older command set only).
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"
#include "card_api/motion/coordinated.h"
#include "card_commands/card_params.h"
#include "card_commands/conti_control.h"
#include "card_commands/conti_segments.h"
#include "card_commands/interp_older.h"
#include "card_commands/multi_axis.h"
#include "card_commands/param_ids.h"
#include "platform/numeric.h"

using mh::cardapi::arc_move_multicoor;
using mh::cardapi::axes_fit_card;
using mh::cardapi::axis_lines;
using mh::cardapi::first_of;
using mh::cardapi::line_multicoor;
using mh::cardapi::pulses_of;
using mh::cardapi::shown_centre;

namespace {

// Kinds of the one arc request, placed in its kind field by arc(). The kind decides how the other
// fields are read: the centres array holds the centre for 0, 3 and 4, the middle point for 1 and
// 7, and a copy of the target for 2.
constexpr uint8_t kArcCentre = 0, kArcPoints = 1, kArcRadius = 2, kArcAngle = 3, kCircleCentre = 4, kCirclePoints = 7;
// The conversion buffers have this fixed size while the exports take a 16-bit count, so each use
// has to bound the count before it converts.
constexpr size_t kAxisSlots = 256;  // every count an axis-count byte allows
// The pulse arc lies in a plane of two axes, so its bridge converts exactly two entries of each
// array.
constexpr uint16_t kPulseArcAxes = 2;

// What a route answered, and whether the export still writes its own line (a bridge into
// another export leaves the line to that export).
struct Routed {
    uint16_t status;
    // True asks the export to write its line; false says the line belongs to the function bridged
    // to, and writing one more would log the move twice.
    bool logged;
};

// One command, the list back-end of the newer set or the platform, the bridge of the 0x9D14
// family where the move has one, else the list back-end of the older set.
template <class One, class Newer, class Bridge, class Older>
Routed ladder(const CardContext& c, One&& one, Newer&& newer, Bridge&& bridge, Older&& older) {
    // The feature test comes first, so a card that takes the single command uses it whatever its
    // command set or family. The routes are passed as callables and only the chosen one runs, so
    // nothing is converted or sent for the others.
    if (feature_newer(c, mh::card::kFeatureWordLineArc)) return {one(), true};
    if (on_platform_7339(c) || newer_set(c)) return {newer(), true};
    // A bridge may decline by returning nullopt; the card then falls through to the older set's
    // list like any other older card.
    if (mh::card::card_type_host_pulse_family(c.m_dwCardType))
        if (const std::optional<Routed> r = bridge()) return *r;
    return {older(), true};
}
// For moves without a pulse form: it declines each time, so a 0x9D14 card takes the older list
// back-end.
inline std::optional<Routed> no_bridge() { return std::nullopt; }

cardcmd::ContiArcUnit arc(uint16_t crd, uint16_t n, const uint16_t* axes, uint8_t kind, uint16_t dir,
                          uint16_t posi_mode, double radius, int32_t turns, const double* ends, const double* centres) {
    // The fields are filled by position. The literal 0 stands between the axes and the kind, and
    // the radius comes before the turns, so two numbers swapped by a caller would convert silently
    // or fail only as a narrowing error.
    return {crd, n, axes, 0, kind, dir, posi_mode, radius, turns, ends, centres};
}

// Open, start, the segment, close; the first failing step ends it and leaves the list open.
template <class Segment>
uint16_t one_segment_list(uint16_t card_no, uint16_t crd, uint16_t n, const uint16_t* axes, Segment&& segment) {
    // Each step runs only when the one before gave kOk, and the status is that of the last step
    // that ran. After a success that is the close, so a failing close is reported as a failure of
    // the move. A caller that wants the list closed after a failure does it itself, as the
    // platform route of the ellipse does.
    uint16_t s = models::qxtob_conti_open_list(card_no, crd, n, axes);
    if (s == kOk) s = models::qxtob_conti_start_list(card_no, crd);
    if (s == kOk) s = segment();
    if (s == kOk) s = models::qxtob_conti_close_list(card_no, crd);
    return s;
}

// ---- log lines of the user-unit moves ----

void log_centre(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                const uint16_t* AxisList, const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                int32_t Circle, uint16_t posi_mode) {
    // The name is a parameter because the centre arc and the centre circle share these lines.
    KAR_LOG(status,
            "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Cen_Pos[0]:%f,Arc_Dir:%d,Circle:%d,"
            "posi_mode:%d",
            name, CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
            first_of(Cen_Pos, AxisNum), Arc_Dir, Circle, posi_mode);
    // Cen_Pos is left out of the arrays given to axis_lines, so a missing centre does not by
    // itself stop the axis lines; for the same reason it is read through shown_centre and not by
    // index.
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", name, i, AxisList[i],
                        Target_Pos[i], shown_centre(Cen_Pos, i));
}

void log_points(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                const uint16_t* AxisList, const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                uint16_t posi_mode) {
    KAR_LOG(status,
            "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Mid_Pos[0]:%f,Circle:%d,posi_mode:%d", name,
            CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
            first_of(Mid_Pos, AxisNum), Circle, posi_mode);
    // Mid_Pos is treated as the centre is in log_centre: not among the arrays that bound the loop,
    // and read through shown_centre.
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f", name, i, AxisList[i],
                        Target_Pos[i], shown_centre(Mid_Pos, i));
}

void log_radius(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                uint16_t posi_mode) {
    KAR_LOG(status,
            "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Arc_Radius:%f,Arc_Dir:%d,Circle:%d,"
            "posi_mode:%d",
            name, CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum), Arc_Radius, Arc_Dir,
            Circle, posi_mode);
    // The radius is one value for the whole move, so it stands in the head line only and the axis
    // lines show just axis and target.
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", name, i, AxisList[i], Target_Pos[i]);
}

void log_line(const char* name, uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
              const uint16_t* AxisList, const double* Dist, uint16_t posi_mode) {
    // Serves kar_line_unit and the following line; the name given is printed as it is and need not
    // be that of the export.
    KAR_LOG(status, "%s:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Dist[0]:%f,posi_mode:%d", name, CardNo, Crd, AxisNum,
            first_of(AxisList, AxisNum), first_of(Dist, AxisNum), posi_mode);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Dist}); ++i)
        KAR_LOG_ITEM_IF(true, "%s:i:%d,AxisList[i]:%d,Dist[i]:%f", name, i, AxisList[i], Dist[i]);
}

// The pulse line's own lines; the 0x9D14 family's unit line writes them too when it refuses a
// move on its way into the pulse line.
void log_line_multicoor(uint16_t status, uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* AxisList,
                        const int32_t* Target_Pos, uint16_t posi_mode) {
    // Target_Pos holds pulses here, hence %d where the unit lines have %f. AxisList may be null:
    // kar_line_unit passes null when one of its arrays was missing.
    KAR_LOG(status, "kar_line_multicoor:CardNo:%d,Crd:%d,axisNum:%d,AxisList[0]:%d,Target_Pos[0]:%d,posi_mode:%d",
            CardNo, Crd, axisNum, first_of(AxisList, axisNum), first_of(Target_Pos, axisNum), posi_mode);
    for (uint16_t i = 0; i < axis_lines(status, axisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_line_multicoor:i:%d,AxisList[i]:%d,Target_Pos[i]:%d", i, AxisList[i], Target_Pos[i]);
}

// The pulse centre arc's own lines (its three arrays given); the 0x9D14 family's unit centre arc
// writes them too when it refuses a move on its way into the pulse arc.
void log_arc_multicoor(uint16_t status, uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                       const int32_t* Target_Pos, const int32_t* Cen_Pos, uint16_t Arc_Dir, uint16_t posi_mode) {
    KAR_LOG(status,
            "kar_arc_move_multicoor:CardNo:%d,Crd:%d,AxisList[0]:%d,Target_Pos[0]:%d,Cen_Pos[0]:%d,Arc_Dir:%d,"
            "posi_mode:%d",
            CardNo, Crd, AxisList[0], Target_Pos[0], Cen_Pos[0], Arc_Dir, posi_mode);
    // The arrays are read directly, which is why callers must have checked them and why the list
    // given to axis_lines is empty. The format prints positions with %f, so the 32-bit pulses are
    // cast to double; passing them as integers would not match the format.
    for (uint16_t i = 0; i < axis_lines(status, kTwoAxes, {}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_multicoor:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                        AxisList[i], static_cast<double>(Target_Pos[i]), static_cast<double>(Cen_Pos[i]));
}

}  // namespace

// ---- the ladder of the line, arcs and centre circle ----

MH_API uint16_t kar_line_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                              const double* Dist, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The five arguments are the card and its four routes in the order ladder() tries them. The
    // lambdas capture by reference, which holds because ladder() calls them before it returns.
    const Routed r = ladder(
        *c, [&] { return cardcmd::Motion_MoveLine(c, Crd, posi_mode, AxisNum, AxisList, 0, Dist); },
        [&] { return models::q9623_line_unit(CardNo, Crd, AxisNum, AxisList, Dist, posi_mode); },
        [&]() -> std::optional<Routed> {
            // The line belongs to the pulse line here, a refusal's too: it shows the pulses as far
            // as they were converted (0 beyond).
            int32_t pulses[kAxisSlots] = {};
            // An empty move may come without arrays; with one axis or more both are needed.
            const bool given = AxisNum == 0 || (AxisList != nullptr && Dist != nullptr);
            // The order of the tests matters: the first keeps pulses_of from reading a null array,
            // the second from writing past the 256 slots. With an equivalent of 1000, a distance
            // of 1.5 becomes 1500 pulses.
            const bool converted = given && AxisNum <= kAxisSlots && pulses_of(*c, AxisNum, AxisList, Dist, pulses);
            // The card's axis count is tested after the conversion, so that a refusal for too many
            // axes can still show the converted pulses in its line.
            if (!converted || !axes_fit_card(*c, AxisNum, AxisList, Dist)) {
                // With an array missing, AxisList is logged as null even if it was the distances
                // that were missing; pulses is then still all 0.
                log_line_multicoor(kBadArgument, CardNo, Crd, AxisNum, given ? AxisList : nullptr, pulses, posi_mode);
                return Routed{kBadArgument, false};
            }
            // The pulse line looks up the card again and writes its own line, so the result is
            // marked as not to be logged here.
            return Routed{line_multicoor(CardNo, Crd, AxisNum, AxisList, pulses, posi_mode), false};
        },
        [&] { return models::q7216_line_unit(CardNo, Crd, AxisNum, AxisList, Dist, posi_mode); });
    // Skipped after the bridge, whose line carries the name kar_line_multicoor and pulses instead
    // of user units.
    if (r.logged) log_line("kar_line_unit", r.status, CardNo, Crd, AxisNum, AxisList, Dist, posi_mode);
    return r.status;
}

namespace {

using CentreBackEnd = uint16_t (*)(uint16_t, uint16_t, uint16_t, const uint16_t*, const double*, const double*,
                                   uint16_t, int32_t, uint16_t);

// The centre arc and the centre circle: one ladder, their own arc kind, back-ends and name; only
// the arc has the pulse bridge.
uint16_t centre_move(const char* name, uint8_t kind, bool bridged, CentreBackEnd newer, CentreBackEnd older,
                     uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                     const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                     uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The feature, newer and older routes take the caller's user units untouched; only the bridge
    // converts them to pulses.
    const Routed r = ladder(
        *c,
        [&] {
            // A centre fixes the radius, so the radius field is sent as 0.0.
            return cardcmd::Motion_MoveArc(
                c, arc(Crd, AxisNum, AxisList, kind, Arc_Dir, posi_mode, 0.0, Circle, Target_Pos, Cen_Pos));
        },
        [&] { return newer(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode); },
        [&]() -> std::optional<Routed> {
            // The circle has no pulse form, so on a 0x9D14 card it goes on to the older list
            // back-end.
            if (!bridged) return std::nullopt;
            // This refusal is marked for logging here, because log_arc_multicoor reads the first
            // entry of all three arrays and could not be called with one missing.
            if (AxisList == nullptr || Target_Pos == nullptr || Cen_Pos == nullptr) return Routed{kBadArgument, true};
            // The line belongs to the pulse arc here, a refusal's too: it shows the pulses as far as
            // they were converted (0 beyond).
            int32_t target[kPulseArcAxes] = {}, centre[kPulseArcAxes] = {};
            // The tests stop at the first failure, and so does pulses_of inside. If the second
            // target does not fit 32 bits, the line shows the first target converted, the second
            // as 0 and both centres as 0.
            if (!pulses_of(*c, kPulseArcAxes, AxisList, Target_Pos, target) ||
                !pulses_of(*c, kPulseArcAxes, AxisList, Cen_Pos, centre) ||
                !axes_fit_card(*c, kPulseArcAxes, AxisList, Target_Pos)) {
                log_arc_multicoor(kBadArgument, CardNo, Crd, AxisList, target, centre, Arc_Dir, posi_mode);
                return Routed{kBadArgument, false};
            }
            // The pulse arc has two fixed axes and no turn count, so AxisNum and Circle do not go
            // across. It writes its own line, or leaves it to the route it takes.
            return Routed{arc_move_multicoor(CardNo, Crd, AxisList, target, centre, Arc_Dir, posi_mode), false};
        },
        [&] { return older(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode); });
    if (r.logged)
        log_centre(name, r.status, CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode);
    return r.status;
}

}  // namespace

namespace {

uint16_t arc_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                         const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                         uint16_t posi_mode) {
    // The body of kar_arc_move_center_unit, kept apart from the export so that arc_move_multicoor
    // can run the same ladder; the true turns the pulse bridge on.
    return centre_move("kar_arc_move_center_unit", kArcCentre, true, models::q9623_arc_move_center_unit,
                       models::q7216_arc_move_center_unit, CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir,
                       Circle, posi_mode);
}

// Compared with the last four decimal digits of the firmware version, not with the whole number.
constexpr uint32_t kHostArcFirmware = 1616;

// Pulses as user units, one for one.
void as_units(uint16_t n, const int32_t* in, double* out) {
    // No pulse equivalent is applied: 1500 pulses become 1500.0. A double holds every 32-bit
    // integer exactly, so nothing is rounded. The output needs room for n values.
    for (uint16_t i = 0; i < n; ++i) out[i] = static_cast<double>(in[i]);
}

// The older arc is computed on the host up to firmware x1616 where the card asks for it.
bool host_arc_card(const CardContext& c) {
    // Both conditions are needed. With arc mode 1, a version of 51616 gives 1616 and takes the
    // host arc, while 51617 does not; the leading digits play no part, so 20500 counts as 500 and
    // takes it too.
    return c.m_byArcMode == 1 && c.m_dwFirmwareVersion % 10000 <= kHostArcFirmware;
}

}  // namespace

MH_API uint16_t kar_arc_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                         int32_t Circle, uint16_t posi_mode) {
    return arc_center_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode);
}

// ---- the pulse line and centre arc: they bridge to the unit forms above on the platform and
// the 0x9A14 family, as the 0x9D14 family bridges the unit forms to them ----

namespace mh::cardapi {

uint16_t line_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* AxisList,
                        const int32_t* Target_Pos, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Either condition sends the pulses to a unit back-end; which of the two is settled below by
    // asking for the platform again.
    const bool unit_route = on_platform_7339(*c) || mh::card::card_type_crd_unit_family(c->m_dwCardType);
    if (unit_route) {
        // The unit back-ends take the pulses as they are; a count the card cannot have is refused
        // before anything is converted.
        if (!axes_fit_card(*c, axisNum, AxisList, Target_Pos)) return kBadArgument;
        // The check above bounds axisNum by the card's axis count, which fits a byte, so the 256
        // slots suffice. With axisNum 0 the arrays may be null, and as_units then reads nothing.
        double targets[kAxisSlots] = {};
        as_units(axisNum, Target_Pos, targets);
        // The back-ends are called directly and not through kar_line_unit, so neither its ladder
        // nor its log line comes into play on this route.
        return on_platform_7339(*c) ? models::q9623_line_unit(CardNo, Crd, axisNum, AxisList, targets, posi_mode)
                                    : models::q7216_line_unit(CardNo, Crd, axisNum, AxisList, targets, posi_mode);
    }
    // Count and arrays go on as the caller gave them; the refusal of a count the card cannot have
    // belongs to the unit route above.
    const uint16_t status = models::q7216_line_multicoor(CardNo, Crd, axisNum, AxisList, Target_Pos, posi_mode);
    log_line_multicoor(status, CardNo, Crd, axisNum, AxisList, Target_Pos, posi_mode);
    return status;
}

uint16_t arc_move_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList, const int32_t* Target_Pos,
                            const int32_t* Cen_Pos, uint16_t Arc_Dir, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Has to stand before the conversions, which read two entries of each position array, and
    // before the log line, which reads the arrays directly.
    if (AxisList == nullptr || Target_Pos == nullptr || Cen_Pos == nullptr) return kBadArgument;
    double targets[kTwoAxes] = {}, centres[kTwoAxes] = {};
    // Converted once for the three routes that take doubles; the host arc further down takes the
    // integer arrays instead.
    as_units(kTwoAxes, Target_Pos, targets);
    as_units(kTwoAxes, Cen_Pos, centres);
    // This enters the full ladder of the unit arc, whose bridge leads back here for the 0x9D14
    // family. The family tested here and that family must therefore stay apart: a card type in
    // both, without the line/arc feature, would make the two functions call each other without
    // end. The 0 is the turn count, which the pulse arc does not have.
    if (on_platform_7339(*c) || mh::card::card_type_crd_unit_family(c->m_dwCardType))
        return arc_center_unit(CardNo, Crd, kTwoAxes, AxisList, targets, centres, Arc_Dir, 0, posi_mode);
    // Takes the same back-end as the last case below, but is settled before arc mode and firmware
    // are looked at, and returns without a line.
    if (mh::card::card_type_register_reader(c->m_dwCardType))
        return models::q7216_arc_move_multicoor_new(CardNo, Crd, kTwoAxes, AxisList, targets, centres, Arc_Dir,
                                                    posi_mode);
    // The oldest firmware asks for the arc computed on the host and run as two tables.
    const uint16_t status =
        host_arc_card(*c)
            ? models::q7216_arc_move_multicoor(CardNo, Crd, AxisList, Target_Pos, Cen_Pos, Arc_Dir, posi_mode)
            : models::q7216_arc_move_multicoor_new(CardNo, Crd, kTwoAxes, AxisList, targets, centres, Arc_Dir,
                                                   posi_mode);
    // Reached by the host arc and the last case alike; it shows the caller's integers, also where
    // the doubles were sent.
    log_arc_multicoor(status, CardNo, Crd, AxisList, Target_Pos, Cen_Pos, Arc_Dir, posi_mode);
    return status;
}

}  // namespace mh::cardapi

MH_API uint16_t kar_circle_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                            int32_t Circle, uint16_t posi_mode) {
    // The same body as the centre arc with another kind and other back-ends. The false switches
    // the bridge off, since the pulse arc has no kind for a full circle.
    return centre_move("kar_circle_move_center_unit", kCircleCentre, false, models::q9623_circle_move_center_unit,
                       models::q7216_circle_move_center_unit, CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                       Arc_Dir, Circle, posi_mode);
}

MH_API uint16_t kar_arc_move_radius_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                         const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                         uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The same order of routes as the centre arc, with no pulse form for the 0x9D14 family.
    const Routed r = ladder(
        *c,
        [&] {
            // The target is sent in the centre's place too, so the request has both arrays filled;
            // the kind makes Arc_Radius count.
            return cardcmd::Motion_MoveArc(c, arc(Crd, AxisNum, AxisList, kArcRadius, Arc_Dir, posi_mode, Arc_Radius,
                                                  Circle, Target_Pos, Target_Pos));
        },
        [&] {
            return models::q9623_arc_move_radius_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius, Arc_Dir,
                                                      Circle, posi_mode);
        },
        no_bridge,
        [&] {
            return models::q7216_arc_move_radius_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius, Arc_Dir,
                                                      Circle, posi_mode);
        });
    // There is no test of r.logged, because without a bridge every route of ladder() leaves the
    // line to the export. Adding a bridge here would need the test as well.
    log_radius("kar_arc_move_radius_unit", r.status, CardNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius, Arc_Dir,
               Circle, posi_mode);
    return r.status;
}

MH_API uint16_t kar_arc_move_3points_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                          uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The ladder again without a bridge, so each route is given the points in user units.
    const Routed r = ladder(
        *c,
        [&] {
            // Direction and radius are 0, since the three points determine them; the middle point
            // goes into the centres field.
            return cardcmd::Motion_MoveArc(
                c, arc(Crd, AxisNum, AxisList, kArcPoints, 0, posi_mode, 0.0, Circle, Target_Pos, Mid_Pos));
        },
        [&] {
            return models::q9623_arc_move_3points_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle,
                                                       posi_mode);
        },
        no_bridge,
        [&] {
            return models::q7216_arc_move_3points_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle,
                                                       posi_mode);
        });
    // Written on every route, as for the radius arc: no_bridge means no other function owns the
    // line.
    log_points("kar_arc_move_3points_unit", r.status, CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle,
               posi_mode);
    return r.status;
}

// ---- one-segment lists on every card ----

MH_API uint16_t kar_circle_move_3point_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                            uint16_t posi_mode) {
    // The refusals inside the lambda come back as a status, so they pass through the log line
    // below, unlike those of an unknown card in the ladder moves above.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Stands before the segment is checked, since the check is handed the arrays through the
        // segment.
        if (!all_given(AxisList, Target_Pos, Mid_Pos)) return kBadArgument;
        const cardcmd::ContiArcUnit segment =
            arc(Crd, AxisNum, AxisList, kCirclePoints, 0, posi_mode, 0.0, Circle, Target_Pos, Mid_Pos);
        // A coordinate system the list's open refuses, or a segment value that does not fit its
        // field, sends nothing, not even the look-ahead setting.
        if (Crd >= mh::card::kMaxCrd || c.m_byCrdNum > mh::card::kMaxCrd || !cardcmd::Conti_ArcUnitFits(segment, false))
            return kBadArgument;
        // Writes 0 to the look-ahead switch of this coordinate system before its list is opened.
        // It stays off after the move, as nothing here writes it back.
        mh::card::MSetting_SetParamU8(&c, cardcmd::param::kLookaheadEnable, Crd, 0);  // its answer is not used
        // The same Motion_MoveArc that is a whole move on feature cards serves here as the segment
        // between start and close, so the feature word is not asked.
        return one_segment_list(CardNo, Crd, AxisNum, AxisList, [&] { return cardcmd::Motion_MoveArc(&c, segment); });
    });
    log_points("kar_circle_move_3point_unit", status, CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle,
               posi_mode);
    return status;
}

namespace {

// The angle the card takes: thousandths of a degree kept, the sign dropped (the direction says
// it) and whole turns removed. kNoFit for an angle whose thousandths are not finite or beyond
// 32 bits, kTooSmall for one below a thousandth.
enum class AngleRule : uint8_t { kTaken, kNoFit, kTooSmall };
// Writes sent only when it gives kTaken; on the other two results the caller's value stays as it
// was.
AngleRule reduced_angle(double degrees, double* sent) {
    // One turn in thousandths of a degree. The remainder is taken on integers, so whole turns drop
    // out without rounding: -450.1239 degrees gives -450123, then 450123, then 90123, and 90.123
    // is sent. The 64-bit absolute value is needed because the most negative 32-bit number has no
    // positive 32-bit counterpart.
    constexpr int64_t kTurn = 360000;
    int32_t t = 0;
    if (!mh::platform::checked_trunc(degrees * 1000.0, &t)) return AngleRule::kNoFit;
    // Tested before the turns are removed, so only a truly tiny angle such as 0.0009 is too small.
    // Exactly 360 degrees is taken and sent as 0.0.
    if (t == 0) return AngleRule::kTooSmall;
    *sent = static_cast<double>(std::llabs(static_cast<int64_t>(t)) % kTurn) / 1000.0;
    return AngleRule::kTaken;
}

}  // namespace

MH_API uint16_t kar_arc_move_angle_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                        const double* Cen_Pos, double Angle, const double* Target_Pos, uint16_t arc_dir,
                                        int32_t circle, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Returns without a log line, unlike the refusals further down.
    if (!all_given(AxisList, Cen_Pos, Target_Pos)) return kBadArgument;
    double sent = 0.0;
    const AngleRule angle = reduced_angle(Angle, &sent);
    // Built before the angle's verdict is looked at, because the field check needs it. For a
    // refused angle it holds 0.0, and it is not sent then.
    const cardcmd::ContiArcUnit segment =
        arc(Crd, AxisNum, AxisList, kArcAngle, arc_dir, posi_mode, sent, circle, Target_Pos, Cen_Pos);
    // An angle or a segment value that does not fit its field sends nothing, not even the close.
    uint16_t status = kOk;
    // Two grades of refusal: what fails here sends nothing at all, what fails in the else branch
    // still sends the close.
    if (angle == AngleRule::kNoFit || !cardcmd::Conti_ArcUnitFits(segment, false)) {
        status = kBadArgument;
    } else {
        // An angle of 0.0005 ends here: the status becomes kBadArgument, open, start and segment
        // are skipped, and only the close goes out.
        if (Crd >= mh::card::kMaxCrd || c->m_byCrdNum > mh::card::kMaxCrd || angle == AngleRule::kTooSmall)
            status = kBadArgument;
        // Written out instead of using one_segment_list, because here the close has to follow a
        // failed step too and must not replace the status.
        if (status == kOk) status = models::qxtob_conti_open_list(CardNo, Crd, AxisNum, AxisList);
        if (status == kOk) status = models::qxtob_conti_start_list(CardNo, Crd);
        if (status == kOk) status = cardcmd::Motion_MoveArc(c, segment);
        // The status stays that of the open, start or segment, so a failing close does not turn a
        // sent arc into an error.
        models::qxtob_conti_close_list(CardNo, Crd);  // on every other path; its answer is not used
    }
    // Shows the angle as the caller gave it, with sign and whole turns, not the reduced one that
    // was sent.
    KAR_LOG(status, "kar_arc_move_angle_unit:CardNo:%d,Crd:%d,AxisNum:%d,Angle:%f,arc_dir:%d,circle:%d,posi_mode:%d",
            CardNo, Crd, AxisNum, Angle, arc_dir, circle, posi_mode);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_angle_unit:i:%d,AxisList[i]:%d,Cen_Pos[i]:%f,Target_Pos[i]:%f", i,
                        AxisList[i], shown_centre(Cen_Pos, i), Target_Pos[i]);
    return status;
}

// ---- the ellipse ----

namespace {

// The part of Crd that numbers the coordinate system; the ellipse accepts further bits above it.
constexpr uint8_t kCrdLowBits = 0x0F;

// Fewer than 3 axes, each on the card and none twice.
bool ellipse_axes_ok(const CardContext& c, uint16_t n, const uint16_t* axes) {
    // The limit itself is refused here, while the single command in kar_ellipse_move accepts a
    // count equal to kEllipseAxesMax. No axes at all is fine, also with a null list.
    if (n >= cardcmd::kEllipseAxesMax || (n > 0 && axes == nullptr)) return false;
    // Each axis is compared with those before it, so {1, 1} fails at the second entry. The range
    // is tested first, against the axis count of this card.
    for (uint16_t i = 0; i < n; ++i) {
        if (axes[i] >= c.m_byAxisNum) return false;
        for (uint16_t j = 0; j < i; ++j)
            if (axes[j] == axes[i]) return false;
    }
    return true;
}

}  // namespace

MH_API uint16_t kar_ellipse_move(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* Axis_List,
                                 const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len, double B_Axis_Len,
                                 uint16_t Dir, uint16_t Pos_Mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Only the low four bits are compared with the card's count: 0x12 counts as system 2 and
    // passes on a card with three. The whole value is passed on, so later uses of Crd as an index
    // need their own bound.
    if ((Crd & kCrdLowBits) >= c->m_byCrdNum || c->m_byCrdNum > mh::card::kMaxCrd) return kBadArgument;
    const auto crd = Crd;
    // Shared by two routes: on feature cards it is the whole move, on older cards the segment of
    // an open list.
    const auto send = [&] {
        return cardcmd::Motion_EllipseMove(c, crd, axisNum, Axis_List, Target_Pos, Cen_Pos, A_Axis_Len, B_Axis_Len, Dir,
                                           Pos_Mode);
    };
    uint16_t status = kOk;
    // The ladder of the other moves does not fit here: this one has checks that differ by route,
    // no bridge, and a platform route that leaves without a line.
    if (feature_newer(*c, mh::card::kFeatureWordLineArc)) {
        // The request has three target and three centre slots.
        if (axisNum > cardcmd::kEllipseAxesMax || (axisNum > 0 && Axis_List == nullptr)) return kBadArgument;
        status = send();
    } else {
        // These checks cover the three list routes alike, so a bad axis or value is refused before
        // a list is opened.
        if (!ellipse_axes_ok(*c, axisNum, Axis_List)) return kBadArgument;
        // Every value of the ellipse fits its field before a list is opened for it.
        if (!cardcmd::Motion_EllipseFits(Crd, axisNum, Axis_List, Target_Pos, Cen_Pos, A_Axis_Len, B_Axis_Len, Dir,
                                         Pos_Mode))
            return kBadArgument;
        // Asked before the platform, so a card that answers to both takes this back-end.
        if (newer_set(*c)) {
            status = models::q9623_ellipse_move(CardNo, Crd, axisNum, Axis_List, Target_Pos, Cen_Pos, A_Axis_Len,
                                                B_Axis_Len, Dir, Pos_Mode);
            // Clears the mark of this coordinate system whatever the status was. The bound is
            // needed because Crd may carry bits above the low four: 0x12 is 18 as an index.
            if (Crd < mh::card::kMaxCrd) c->m_byCrdContiMove[Crd] = 0;
        } else if (on_platform_7339(*c)) {
            status = one_segment_list(CardNo, Crd, axisNum, Axis_List, [&] {
                return models::qxtob_conti_ellipse_move_unit(CardNo, Crd, axisNum, Axis_List, Target_Pos, Cen_Pos,
                                                             A_Axis_Len, B_Axis_Len, Dir, Pos_Mode, 0);
            });
            // one_segment_list leaves the list open after a failure, so it is closed here, also
            // when the open itself failed. The first error is kept as the answer.
            if (status != kOk) models::qxtob_conti_close_list(CardNo, Crd);
            return status;  // this route writes no line
        } else {
            // On the older set the ellipse is put into the list before the list is started, the
            // reverse of one_segment_list. A failing step returns at once, so the mark is left
            // alone and no line is written.
            if (const uint16_t s = cardcmd::Conti_OpenList(c, crd, axisNum, Axis_List); s != kOk) return s;
            if (const uint16_t s = send(); s != kOk) return s;
            if (const uint16_t s = cardcmd::Conti_StartList(c, crd); s != kOk) return s;
            // Reached only after open, segment and start all gave kOk, while the newer route
            // clears the mark after a failure too.
            if (Crd < mh::card::kMaxCrd) c->m_byCrdContiMove[Crd] = 0;
        }
    }
    // Reached by the single command and the newer set with any status, and by the older set only
    // after a success.
    KAR_LOG(status,
            "kar_ellipse_move:CardNo:%d,Crd:%d,axisNum:%d,Axis_List[0]:%d,Target_Pos[0]:%f,Cen_Pos[0]:%f,"
            "A_Axis_Len:%f,B_Axis_Len:%f,Dir:%d,Pos_Mode:%d",
            CardNo, Crd, axisNum, first_of(Axis_List, axisNum), first_of(Target_Pos, axisNum),
            first_of(Cen_Pos, axisNum), A_Axis_Len, B_Axis_Len, Dir, Pos_Mode);
    for (uint16_t i = 0; i < axis_lines(status, axisNum, {Axis_List, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_ellipse_move:i:%d,Axis_List[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i, Axis_List[i],
                        Target_Pos[i], shown_centre(Cen_Pos, i));
    return status;
}

// ---- the following line ----

MH_API uint16_t kar_line_unit_follow(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Dist, uint16_t posi_mode) {
    // The card is looked up only to refuse an unknown number. There is no ladder: every known card
    // goes to the same back-end.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_line_unit_follow(CardNo, Crd, AxisNum, AxisList, Dist, posi_mode);
    // The line carries the name of the back-end, not of the export, so that is the name to look
    // for in a log.
    log_line("q7216_line_unit_follow", status, CardNo, Crd, AxisNum, AxisList, Dist, posi_mode);
    return status;
}

// ---- host-timed forms (older command set) ----

MH_API uint16_t kar_line_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                               const double* Dist, uint16_t posi_mode, double MaxVel, double Taccdec, double Tspara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Stands before anything is sent or logged, so a card of the newer set gets kNotSupported and
    // leaves no line.
    if (newer_set(*c)) return kNotSupported;
    // MaxVel, Taccdec and Tspara come with the call and are handed on unchecked; that is what sets
    // this form apart from kar_line_unit, and there is no choice of route.
    const uint16_t status =
        models::q7216_line_unit1(CardNo, Crd, AxisNum, AxisList, Dist, posi_mode, MaxVel, Taccdec, Tspara);
    KAR_LOG(status,
            "kar_line_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Dist[0]:%f,posi_mode:%d,MaxVel:%f,Taccdec:%f,"
            "Tspara:%f",
            CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Dist, AxisNum), posi_mode, MaxVel, Taccdec,
            Tspara);
    // The head line has already shown the three ramp values, which hold for the whole move; these
    // lines add only axis and distance.
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Dist}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_line_unit1:i:%d,AxisList[i]:%d,Dist[i]:%f", i, AxisList[i], Dist[i]);
    return status;
}

MH_API uint16_t kar_arc_move_center_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t posi_mode, double MaxVel, double Taccdec,
                                          double Tspara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // As in kar_line_unit1, the newer set is refused before the arrays are looked at, so even a
    // call with null arrays gets kNotSupported there.
    if (newer_set(*c)) return kNotSupported;
    // Goes straight to the older back-end: no feature word and no pulse bridge, so a 0x9D14 card
    // also keeps its user units here.
    const uint16_t status = models::q7216_arc_move_center_unit1(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                                                                Arc_Dir, Circle, posi_mode, MaxVel, Taccdec, Tspara);
    KAR_LOG(status,
            "kar_arc_move_center_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Cen_Pos[0]:%f,"
            "Arc_Dir:%d,Circle:%d,posi_mode:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
            CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
            first_of(Cen_Pos, AxisNum), Arc_Dir, Circle, posi_mode, MaxVel, Taccdec, Tspara);
    // The bound does not depend on Cen_Pos, which is why the centre is read through shown_centre.
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_center_unit1:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                        AxisList[i], Target_Pos[i], shown_centre(Cen_Pos, i));
    return status;
}

MH_API uint16_t kar_arc_move_radius_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                          uint16_t posi_mode, double MaxVel, double Taccdec, double Tspara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The same refusal as in the other host-timed forms, after the card lookup because it needs
    // the card's command set.
    if (newer_set(*c)) return kNotSupported;
    // The back-end has a radius parameter of its own, so the target is not doubled as it is in the
    // arc request.
    const uint16_t status = models::q7216_arc_move_radius_unit1(CardNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius,
                                                                Arc_Dir, Circle, posi_mode, MaxVel, Taccdec, Tspara);
    KAR_LOG(status,
            "kar_arc_move_radius_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Arc_Radius:%f,"
            "Arc_Dir:%d,Circle:%d,posi_mode:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
            CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum), Arc_Radius, Arc_Dir,
            Circle, posi_mode, MaxVel, Taccdec, Tspara);
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_radius_unit1:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i, AxisList[i],
                        Target_Pos[i]);
    return status;
}

MH_API uint16_t kar_arc_move_3points_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                           const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                           uint16_t posi_mode, double MaxVel, double Taccdec, double Tspara) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Refused without a line; a caller that needs the move on such a card has
    // kar_arc_move_3points_unit, which has a route for the newer set.
    if (newer_set(*c)) return kNotSupported;
    // No direction is passed, as the middle point already tells which way the arc runs.
    const uint16_t status = models::q7216_arc_move_3points_unit1(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos,
                                                                 Circle, posi_mode, MaxVel, Taccdec, Tspara);
    KAR_LOG(status,
            "kar_arc_move_3points_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,Mid_Pos[0]:%f,"
            "Circle:%d,posi_mode:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
            CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
            first_of(Mid_Pos, AxisNum), Circle, posi_mode, MaxVel, Taccdec, Tspara);
    // The middle point is optional for these lines, as the centre is in the centre form.
    for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_3points_unit1:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f", i,
                        AxisList[i], Target_Pos[i], shown_centre(Mid_Pos, i));
    return status;
}
