// Path segments of a continuous list: lines and arcs by centre, radius and three points, full
// circles, rapid (G0) segments, a line whose target may change while the list runs, section
// segments that switch an output at a distance along the path, the single arc by angle and the
// ellipse. The three-way segments go into the pack buffer in pack mode, else into the list of
// the card's command set; the others take one request on every card.
#include <cmath>

#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"
#include "card_commands/conti_segments.h"
#include "card_commands/pack_records.h"
#include "card_models/conti_pack.h"

using mh::cardapi::axis_lines;
using mh::cardapi::BadCardLog;
using mh::cardapi::first_of;
using mh::cardapi::log_centre_arc;
using mh::cardapi::log_line_segment;
using mh::cardapi::log_points_arc;
using mh::cardapi::log_radius_arc;
using mh::cardapi::segment_call;
using mh::cardapi::SegmentLock;
using mh::cardapi::shown_centre;
using mh::cardapi::three_way;

namespace {

using mh::models::conti_pack_append;

// Crd check of the section segments.
bool section_crd_ok(const CardContext& c, uint16_t crd) { return crd <= 15 && c.m_byCrdNum <= 16; }

// The section fields as the card takes them: the reverse time in whole milliseconds, the bit as
// its byte (a larger bit number gives false).
bool section_of(double dist, uint16_t bitno, uint16_t on_off, uint16_t io_mode, double time_dist_value,
                double reverse_time_s, cardcmd::ContiSection* out) {
    // Scaling comes before truncation so that the milliseconds survive: 0.25 s becomes 250, while
    // 0.0015 s becomes 1.5 and then 1.
    const double ms = reverse_time_s * 1000.0;
    int32_t whole_ms = 0;
    // Both tests run before *out is touched, so a false result leaves the caller's section as it
    // was. A reverse time of 3000000 s would be 3000000000 ms, more than a signed 32-bit number
    // holds, and is refused.
    if (bitno > cardcmd::kNarrowBitMax || !mh::platform::checked_trunc(ms, &whole_ms)) return false;
    *out = {dist, bitno, on_off, io_mode, whole_ms, time_dist_value};
    // In the section just filled, the whole milliseconds stand before time_dist_value, the reverse
    // of this function's parameter order.
    return true;
}

// An arc of the f64 axis-list layout (175, 814, 199, and the single move 60).
cardcmd::ContiArcUnit arc_of(uint16_t crd, uint16_t n, const uint16_t* axes, int32_t mark, uint8_t type, uint16_t dir,
                             uint16_t posi_mode, double radius, int32_t turns, const double* ends,
                             const double* centres) {
    // Filled by position in the parameters' own order, so a field moved in ContiArcUnit has to
    // move here too. Callers reuse slots by type: centres holds a centre, the middle points or,
    // for a radius arc, the targets again; radius is 0.0 for centre and three-point types and
    // holds the angle for kArcByAngle.
    return {crd, n, axes, mark, type, dir, posi_mode, radius, turns, ends, centres};
}

// A section arc: pack record or 199, after the crd and section checks.
uint16_t section_arc(CardContext& c, uint16_t card_no, const cardcmd::PackRecord& pack,
                     const cardcmd::ContiArcUnit& arc, double dist, uint16_t bitno, uint16_t on_off, uint16_t io_mode,
                     double time_dist_value, double reverse_time_s) {
    // Tested ahead of the route, so coordinate system 16 is refused in pack mode as well and no
    // record is appended for it.
    if (!section_crd_ok(c, arc.crd)) return kBadArgument;
    // In pack mode the first function runs and the record joins the buffer; otherwise the second
    // sends the arc at once. The caller has built both forms beforehand, and one of them goes
    // unused.
    return packed_or_sent(
        card_no, [&] { return conti_pack_append(card_no, pack); },
        [&] {
            // The conversion belongs to the sending route alone: the pack record was built from
            // the raw fields, with the reverse time still in seconds and no test by section_of.
            cardcmd::ContiSection section{};
            if (!section_of(dist, bitno, on_off, io_mode, time_dist_value, reverse_time_s, &section))
                return kBadArgument;
            // Reached with a section whose reverse time is in whole milliseconds and whose bit
            // number is within kNarrowBitMax.
            return cardcmd::Conti_AddArcSection(&c, arc, section);
        });
}

}  // namespace

// ---- three-way segments ----

MH_API uint16_t kar_conti_line_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* pPosList, uint16_t posi_mode, int32_t mark) {
    // The mutex is taken before the pack mode is looked at and released after the log lines, so
    // choosing the route, adding the segment and logging it form one step towards other calls that
    // take the same mutex.
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // The three functions are told apart by position: pack, newer, older. Pack mode is
            // looked at first, so while it is on the card's command set plays no part.
            return three_way(
                c, CardNo,
                [&] {
                    // Nothing goes through a back-end on this path: the status returned is that of
                    // appending the record to the buffer.
                    return conti_pack_append(
                        CardNo, cardcmd::conti_pack_line_unit(Crd, AxisNum, AxisList, pPosList, posi_mode, mark));
                },
                [&] {
                    // Also taken by the 0x7339 platform, because three_way sends every route other
                    // than the older set here.
                    return models::qxtob_conti_line_unit(CardNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
                },
                [&] {
                    // Reached when pack mode is off and the card is of the older set.
                    return models::q7216_conti_line_unit(CardNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark);
                });
        },
        [&](uint16_t status) {
            // Both names are the same here. kar_conti_line_unit_follow logs under this name too,
            // and kar_conti_line_unit_extend does so for its per-axis lines, so a log entry with
            // this name need not come from this export.
            log_line_segment("kar_conti_line_unit", "kar_conti_line_unit", status, CardNo, Crd, AxisNum, AxisList,
                             pPosList, posi_mode, mark);
        });
}

namespace {

// The record of a centre arc or circle.
using CentreRecord = cardcmd::PackRecord (*)(uint16_t, uint16_t, const uint16_t*, const double*, const double*,
                                             uint16_t, int32_t, uint16_t, int32_t);

// The centre arc and the centre circle: one frame, their own pack record, back-ends and name.
template <class Newer, class Older>
uint16_t centre_unit(const char* name, BadCardLog bad_card, CentreRecord record, Newer newer, Older older,
                     uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                     const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                     uint16_t posi_mode, int32_t mark) {
    // bad_card is handed through because the two callers differ in it: the arc stays silent on a
    // bad card number, the circle logs it.
    return segment_call(
        CardNo, bad_card, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // The record builder and both back-ends get the same nine segment arguments in the
            // same order; the back-ends have the card number in front. A new pair of back-ends has
            // to keep that order, since the arguments are matched by position.
            return three_way(
                c, CardNo,
                [&] {
                    return conti_pack_append(
                        CardNo, record(Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark));
                },
                [&] {
                    return newer(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark);
                },
                [&] {
                    return older(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark);
                });
        },
        [&](uint16_t status) {
            // One name serves the first line and the per-axis lines, so entries of the arc and the
            // circle stay distinct although they share this code.
            log_centre_arc(name, status, CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                           posi_mode, mark);
        });
}

}  // namespace

MH_API uint16_t kar_conti_arc_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos,
                                               const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                               uint16_t posi_mode, int32_t mark) {
    // Chooses the arc's parts for centre_unit. The record builder and the two back-ends have to
    // belong to the same kind of segment, or pack mode would store something else than the direct
    // routes send.
    return centre_unit("kar_conti_arc_move_center_unit", BadCardLog::kSilent, cardcmd::conti_pack_arc_move_center_unit,
                       models::qxtob_conti_arc_move_center_unit, models::q7216_conti_arc_move_center_unit, CardNo, Crd,
                       AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark);
}

// Follows the same path as the centre arc, with its own record and back-ends. With kLogged, a bad
// card number calls the log step before any card record exists and without the mutex, so that step
// can rely on nothing but the arguments.
MH_API uint16_t kar_conti_circle_move_center_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                  uint16_t posi_mode, int32_t mark) {
    return centre_unit("kar_conti_circle_move_center_unit", BadCardLog::kLogged,
                       cardcmd::conti_pack_circle_move_center_unit, models::qxtob_conti_circle_move_center_unit,
                       models::q7216_conti_circle_move_center_unit, CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                       Arc_Dir, Circle, posi_mode, mark);
}

// Written out instead of going through centre_unit because a radius takes the place of the centre
// array, which gives the record builder and the back-ends another signature.
MH_API uint16_t kar_conti_arc_move_radius_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                               uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // Each of the three ways gets Arc_Radius as the caller's double; it is not cut to a
            // whole number as in the coordinate system's list exports.
            return three_way(
                c, CardNo,
                [&] {
                    return conti_pack_append(
                        CardNo, cardcmd::conti_pack_arc_move_radius_unit(Crd, AxisNum, AxisList, Target_Pos, Arc_Radius,
                                                                         Arc_Dir, Circle, posi_mode, mark));
                },
                [&] {
                    return models::qxtob_conti_arc_move_radius_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos,
                                                                    Arc_Radius, Arc_Dir, Circle, posi_mode, mark);
                },
                [&] {
                    return models::q7216_conti_arc_move_radius_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos,
                                                                    Arc_Radius, Arc_Dir, Circle, posi_mode, mark);
                });
        },
        [&](uint16_t status) {
            // Prints the radius once in the first line; the per-axis lines show axis and target,
            // there being no second array.
            log_radius_arc("kar_conti_arc_move_radius_unit", status, CardNo, Crd, AxisNum, AxisList, Target_Pos,
                           Arc_Radius, Arc_Dir, Circle, posi_mode, mark);
        });
}

// Takes no direction argument, so neither the record nor the back-ends are given one. The frame is
// that of the other three-way arcs: silent on a bad card number and under the mutex.
MH_API uint16_t kar_conti_arc_move_3points_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            return three_way(
                c, CardNo,
                [&] {
                    // Target_Pos goes ahead of Mid_Pos here and in both back-ends. Both are
                    // pointers to double, so a swap would compile and exchange the end and the
                    // middle of the arc.
                    return conti_pack_append(
                        CardNo, cardcmd::conti_pack_arc_move_3points_unit(Crd, AxisNum, AxisList, Target_Pos, Mid_Pos,
                                                                          Circle, posi_mode, mark));
                },
                [&] {
                    return models::qxtob_conti_arc_move_3points_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos,
                                                                     Mid_Pos, Circle, posi_mode, mark);
                },
                [&] {
                    return models::q7216_conti_arc_move_3points_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos,
                                                                     Mid_Pos, Circle, posi_mode, mark);
                });
        },
        [&](uint16_t status) {
            // log_points_arc wants Mid_Pos present as well: a null one drops the per-axis lines,
            // whereas a null centre in the centre arcs is shown as 0.0.
            log_points_arc("kar_conti_arc_move_3points_unit", status, CardNo, Crd, AxisNum, AxisList, Target_Pos,
                           Mid_Pos, Circle, posi_mode, mark);
        });
}

// ---- one request on every card ----

MH_API uint16_t kar_conti_circle_move_3point_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                  int32_t mark) {
    // A bad card number is logged here, unlike in kar_conti_arc_move_3points_unit.
    return segment_call(
        CardNo, BadCardLog::kLogged, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // There are two ways instead of three: the record in pack mode, else one request
            // whatever the command set, so packed_or_sent is used without three_way.
            return packed_or_sent(
                CardNo,
                [&] {
                    return conti_pack_append(
                        CardNo, cardcmd::conti_pack_circle_move_3point_unit(Crd, AxisNum, AxisList, Target_Pos, Mid_Pos,
                                                                            Circle, posi_mode, mark));
                },
                [&] {
                    // The middle points go into the centres slot, and kCircleThreePoints says how
                    // to read them. Direction 0 and radius 0.0 fill slots this kind of circle has
                    // no argument for.
                    return cardcmd::Conti_AddArcUnitF64(
                        &c, arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kCircleThreePoints, 0, posi_mode, 0.0, Circle,
                                   Target_Pos, Mid_Pos));
                });
        },
        [&](uint16_t status) {
            log_points_arc("kar_conti_circle_move_3point_unit", status, CardNo, Crd, AxisNum, AxisList, Target_Pos,
                           Mid_Pos, Circle, posi_mode, mark);
        });
}

// Hands the line straight to one request: this export neither looks at the pack mode nor chooses
// by command set.
MH_API uint16_t kar_conti_line_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* pPosList, uint16_t posi_mode, int32_t mark) {
    // In the request below posi_mode comes before the axis count and the mark before the
    // positions, which is not the order of the export's own parameters.
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) { return cardcmd::Conti_AddLineG0(&c, Crd, posi_mode, AxisNum, AxisList, mark, pPosList); },
        [&](uint16_t status) {
            log_line_segment("kar_conti_line_unit_G0", "kar_conti_line_unit_G0", status, CardNo, Crd, AxisNum, AxisList,
                             pPosList, posi_mode, mark);
        });
}

// mark is 16 bits wide here, against 32 in the plain centre arc; arc_of and the log function both
// widen it without changing its value.
MH_API uint16_t kar_conti_arc_move_center_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos,
                                                  const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                  uint16_t posi_mode, uint16_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // The radius slot is 0.0 because the centre defines this arc. No pack record is built
            // for a G0 arc here; the request is made directly.
            return cardcmd::Conti_AddArcG0(&c, arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kArcByCentre, Arc_Dir,
                                                      posi_mode, 0.0, Circle, Target_Pos, Cen_Pos));
        },
        [&](uint16_t status) {
            log_centre_arc("kar_conti_arc_move_center_unit_G0", status, CardNo, Crd, AxisNum, AxisList, Target_Pos,
                           Cen_Pos, Arc_Dir, Circle, posi_mode, mark);
        });
}

// Puts the same request to use as the centre form, with kArcByRadius as the type and Arc_Radius in
// the slot the other two G0 arcs leave at 0.0.
MH_API uint16_t kar_conti_arc_move_radius_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                  const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                                  uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, uint16_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // The targets stand in the centre slots as well.
            return cardcmd::Conti_AddArcG0(&c, arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kArcByRadius, Arc_Dir,
                                                      posi_mode, Arc_Radius, Circle, Target_Pos, Target_Pos));
        },
        [&](uint16_t status) {
            // The log shows the targets once, although the request carried them twice.
            log_radius_arc("kar_conti_arc_move_radius_unit_G0", status, CardNo, Crd, AxisNum, AxisList, Target_Pos,
                           Arc_Radius, Arc_Dir, Circle, posi_mode, mark);
        });
}

// Shares Conti_AddArcG0 with the centre and radius forms; the type value is what tells the three
// apart.
MH_API uint16_t kar_conti_arc_move_3points_unit_G0(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                   const uint16_t* AxisList, const double* Target_Pos,
                                                   const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                   uint16_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // Mid_Pos stands in the centres slot, and the direction is 0 since the caller gives
            // none.
            return cardcmd::Conti_AddArcG0(&c, arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kArcThreePoints, 0,
                                                      posi_mode, 0.0, Circle, Target_Pos, Mid_Pos));
        },
        [&](uint16_t status) {
            log_points_arc("kar_conti_arc_move_3points_unit_G0", status, CardNo, Crd, AxisNum, AxisList, Target_Pos,
                           Mid_Pos, Circle, posi_mode, mark);
        });
}

MH_API uint16_t kar_conti_line_change_pos_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                               const uint16_t* AxisList, const double* TargetPos, int32_t mark) {
    // The export has no posi_mode argument: the request below gets this fixed value, so a caller
    // cannot ask for another mode.
    constexpr uint8_t kAbsolute = 1;
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext& c) {
            // No pack mode or command set is looked at here; the request is the same for each card
            // number that has a record.
            return cardcmd::Conti_AddLineChangePos(&c, Crd, kAbsolute, AxisNum, AxisList, mark, TargetPos);
        },
        [&](uint16_t status) {
            // Unlike the other lines, this one prints no first array entries, so it reads neither
            // AxisList nor TargetPos.
            KAR_LOG(status, "kar_conti_line_change_pos_unit:CardNo:%d,Crd:%d,AxisNum:%d,mark:%d", CardNo, Crd, AxisNum,
                    mark);
            // A null array or an axis count above the card limit gives zero rounds, and the line
            // above then stands alone in the log.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, TargetPos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_line_change_pos_unit:i:%d,AxisList[i]:%d,TargetPos[i]:%f", i,
                                AxisList[i], TargetPos[i]);
        });
}

// ---- section segments ----

MH_API uint16_t kar_conti_line_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* pPosList, double Section_Dist, uint16_t Bitno,
                                            uint16_t On_Off, uint16_t Io_Mode, double Time_Dist_Value,
                                            double ReverseTime, uint16_t posi_mode, uint16_t mark) {
    // Bad card numbers are logged, and the frame takes no card mutex, as for the three section
    // arcs further down.
    return segment_call(
        CardNo, BadCardLog::kLogged, SegmentLock::kNone,
        [&](CardContext& c) -> uint16_t {
            // Comes before the choice of route, so a coordinate system above 15 gets kBadArgument
            // whether or not pack mode is on. section_arc makes the same test for the arcs.
            if (!section_crd_ok(c, Crd)) return kBadArgument;
            return packed_or_sent(
                CardNo,
                [&] {
                    // The record gets the raw section fields: ReverseTime in seconds, after
                    // Time_Dist_Value. The request below uses a ContiSection, where the reverse
                    // time is in milliseconds and comes first.
                    return conti_pack_append(
                        CardNo,
                        cardcmd::conti_pack_line_section_unit(
                            Crd, AxisNum, AxisList, pPosList,
                            {Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime}, posi_mode, mark));
                },
                [&] {
                    cardcmd::ContiSection section{};
                    // A bit number above kNarrowBitMax, or a reverse time whose milliseconds do
                    // not fit, ends the call here with nothing sent. Pack mode does not pass this
                    // test.
                    if (!section_of(Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime, &section))
                        return kBadArgument;
                    // Receives the converted section, not the caller's values: a ReverseTime of
                    // 0.5 arrives as 500.
                    return cardcmd::Conti_AddLineSection(&c, Crd, posi_mode, AxisNum, AxisList, mark, section,
                                                         pPosList);
                });
        },
        [&](uint16_t status) {
            // Shows the section arguments as the caller gave them, so ReverseTime is in seconds
            // here even when the card was sent milliseconds.
            KAR_LOG(
                status,
                "kar_conti_line_section_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,pPosList[0]:%f,posi_mode:%d,"
                "mark:%d,Section_Dist:%f,Bitno:%d,On_Off:%d,Io_Mode:%d,Time_Dist_Value:%f,ReverseTime:%f",
                CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(pPosList, AxisNum), posi_mode, mark,
                Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime);
            // Section fields apply to the whole line, so they are not repeated per axis; these
            // lines show just the axis number and its target.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, pPosList}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_line_section_unit:i:%d,AxisList[i]:%d,pPosList[i]:%f", i, AxisList[i],
                                pPosList[i]);
        });
}

// Circle and mark are 16-bit here, where the plain centre arc has 32-bit ones; the values widen
// unchanged when they go into the arc.
MH_API uint16_t kar_conti_arc_move_center_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                       const uint16_t* AxisList, const double* Target_Pos,
                                                       const double* Cen_Pos, uint16_t Arc_Dir, uint16_t Circle,
                                                       double Section_Dist, uint16_t Bitno, uint16_t On_Off,
                                                       uint16_t Io_Mode, double Time_Dist_Value, double ReverseTime,
                                                       uint16_t posi_mode, uint16_t mark) {
    return segment_call(
        CardNo, BadCardLog::kLogged, SegmentLock::kNone,
        [&](CardContext& c) {
            // The record and the arc describe the same segment and are both built before
            // section_arc tests Crd or picks a route. A change to one form has to be made in the
            // other, or the segment would differ with the pack mode.
            return section_arc(
                c, CardNo,
                cardcmd::conti_pack_arc_move_center_section_unit(
                    Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Circle,
                    {Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime}, posi_mode, mark),
                arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kArcByCentre, Arc_Dir, posi_mode, 0.0, Circle, Target_Pos,
                       Cen_Pos),
                Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime);
        },
        [&](uint16_t status) {
            // Written out here because log_centre_arc has no place for the section fields. It also
            // runs for a bad card number, so it uses the caller's arguments and no card data.
            KAR_LOG(
                status,
                "kar_conti_arc_move_center_section_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                "Cen_Pos[0]:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d,Section_Dist:%f,Bitno:%d,On_Off:%d,"
                "Io_Mode:%d,Time_Dist_Value:%f,ReverseTime:%f",
                CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                first_of(Cen_Pos, AxisNum), Arc_Dir, Circle, posi_mode, mark, Section_Dist, Bitno, On_Off, Io_Mode,
                Time_Dist_Value, ReverseTime);
            // Cen_Pos is not in the presence list: when it is null the lines still appear, with
            // 0.0 as the centre.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(
                    true, "kar_conti_arc_move_center_section_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f",
                    i, AxisList[i], Target_Pos[i], shown_centre(Cen_Pos, i));
        });
}

// Follows the same steps as the centre section arc: section_arc tests Crd, then appends the record
// or converts the section and sends the arc.
MH_API uint16_t kar_conti_arc_move_radius_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                       const uint16_t* AxisList, const double* Target_Pos,
                                                       double Arc_Radius, uint16_t Arc_Dir, uint16_t Circle,
                                                       double Section_Dist, uint16_t Bitno, uint16_t On_Off,
                                                       uint16_t Io_Mode, double Time_Dist_Value, double ReverseTime,
                                                       uint16_t posi_mode, uint16_t mark) {
    return segment_call(
        CardNo, BadCardLog::kLogged, SegmentLock::kNone,
        [&](CardContext& c) {
            // The two forms differ in shape: the record takes the targets once and the radius,
            // while the arc repeats Target_Pos in the centres slot and is marked kArcByRadius.
            return section_arc(
                c, CardNo,
                cardcmd::conti_pack_arc_move_radius_section_unit(
                    Crd, AxisNum, AxisList, Target_Pos, Arc_Radius, Arc_Dir, Circle,
                    {Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime}, posi_mode, mark),
                arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kArcByRadius, Arc_Dir, posi_mode, Arc_Radius, Circle,
                       Target_Pos, Target_Pos),
                Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime);
        },
        [&](uint16_t status) {
            // The radius is logged as given, next to the section values in the caller's units.
            KAR_LOG(
                status,
                "kar_conti_arc_move_radius_section_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                "Arc_Radius:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d,Section_Dist:%f,Bitno:%d,On_Off:%d,"
                "Io_Mode:%d,Time_Dist_Value:%f,ReverseTime:%f",
                CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum), Arc_Radius, Arc_Dir,
                Circle, posi_mode, mark, Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime);
            // Two arrays are enough for these lines, as the radius has already been printed above.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_arc_move_radius_section_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i,
                                AxisList[i], Target_Pos[i]);
        });
}

// Has no direction parameter: the record builder is not given one, and the arc gets 0 in that
// slot.
MH_API uint16_t kar_conti_arc_move_3points_section_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                        const uint16_t* AxisList, const double* Target_Pos,
                                                        const double* Mid_Pos, uint16_t Circle, double Section_Dist,
                                                        uint16_t Bitno, uint16_t On_Off, uint16_t Io_Mode,
                                                        double Time_Dist_Value, double ReverseTime, uint16_t posi_mode,
                                                        uint16_t mark) {
    return segment_call(
        CardNo, BadCardLog::kLogged, SegmentLock::kNone,
        [&](CardContext& c) {
            // Mid_Pos fills the slot that holds the centre in the centre form; kArcThreePoints
            // marks the difference. The radius slot is 0.0.
            return section_arc(
                c, CardNo,
                cardcmd::conti_pack_arc_move_3points_section_unit(
                    Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, Circle,
                    {Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime}, posi_mode, mark),
                arc_of(Crd, AxisNum, AxisList, mark, cardcmd::kArcThreePoints, 0, posi_mode, 0.0, Circle, Target_Pos,
                       Mid_Pos),
                Section_Dist, Bitno, On_Off, Io_Mode, Time_Dist_Value, ReverseTime);
        },
        [&](uint16_t status) {
            // first_of covers null arrays and an axis count of 0, so a refused call can be logged
            // too.
            KAR_LOG(status,
                    "kar_conti_arc_move_3points_section_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,"
                    "Target_Pos[0]:%f,Mid_Pos[0]:%f,Circle:%d,posi_mode:%d,mark:%d,Section_Dist:%f,Bitno:%d,On_Off:%d,"
                    "Io_Mode:%d,Time_Dist_Value:%f,ReverseTime:%f",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                    first_of(Mid_Pos, AxisNum), Circle, posi_mode, mark, Section_Dist, Bitno, On_Off, Io_Mode,
                    Time_Dist_Value, ReverseTime);
            // All three arrays have to be present, since Mid_Pos[i] is read directly for each axis
            // and not through shown_centre.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos, Mid_Pos}); ++i)
                KAR_LOG_ITEM_IF(true,
                                "kar_conti_arc_move_3points_section_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,"
                                "Mid_Pos[i]:%f",
                                i, AxisList[i], Target_Pos[i], Mid_Pos[i]);
        });
}

// ---- the single arc by angle and the ellipse ----

MH_API uint16_t kar_conti_arc_move_angle_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              const double* Target_Pos, const double* Cen_Pos, double Angle,
                                              uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode) {
    // Works apart from the list segments above: the request is Motion_MoveArc, there is no mark
    // argument, and the pack mode is not looked at. A bad card number is logged, and the frame
    // takes no mutex.
    return segment_call(
        CardNo, BadCardLog::kLogged, SegmentLock::kNone,
        [&](CardContext& c) -> uint16_t {
            // Written as !(Angle >= 0.0) so that a NaN is refused along with negative angles;
            // Angle < 0.0 would let it through. Crd may run from 0 to 15.
            if (Crd >= 16 || c.m_byCrdNum > 16 || !(Angle >= 0.0) || Circle < 0) return kBadArgument;
            int32_t a = 0;
            // The angle is counted in thousandths of a degree. Zero is refused, and so is 0.0004,
            // which becomes 0.4 and then 0; an angle whose thousandths do not fit 32 bits is
            // refused as well.
            if (!mh::platform::checked_trunc(Angle * 1000.0, &a) || a == 0) return kBadArgument;
            // An angle beyond one turn adds the whole turns it starts beyond the first.
            constexpr int32_t kTurn = 360000;
            // Rounds up to whole turns and takes one off, so an exact turn adds nothing. 90 gives
            // 449999 / 360000 = 1, extra 0; 360 gives 719999 / 360000 = 1, extra 0; 450 gives
            // 809999 / 360000 = 2, extra 1; 720.001 gives 1080000 / 360000 = 3, extra 2.
            if (const int32_t extra = (a + kTurn - 1) / kTurn - 1; extra >= 0) Circle += extra;
            // The angle travels in the radius slot, as the caller gave it: it is neither scaled by
            // 1000 nor reduced to one turn. The 0 after the axis list is the mark.
            return cardcmd::Motion_MoveArc(&c, arc_of(Crd, AxisNum, AxisList, 0, cardcmd::kArcByAngle, Arc_Dir,
                                                      posi_mode, Angle, Circle, Target_Pos, Cen_Pos));
        },
        [&](uint16_t status) {
            // Circle is captured by reference and the body has already run, so an accepted call
            // logs the raised count: Angle 450 with Circle 0 is logged as Circle 1. A call refused
            // by the checks shows the caller's own value.
            KAR_LOG(
                status,
                "kar_conti_arc_move_angle_unit:CardNo:%d,Crd:%d,AxisNum:%d,Angle:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
                CardNo, Crd, AxisNum, Angle, Arc_Dir, Circle, posi_mode);
            // These lines print the centre before the target, the other way round from the centre
            // arcs, so the arguments follow that order.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(true,
                                "kar_conti_arc_move_angle_unit:i:%d,AxisList[i]:%d,Cen_Pos[i]:%f,Target_Pos[i]:%f", i,
                                AxisList[i], shown_centre(Cen_Pos, i), Target_Pos[i]);
        });
}

// One back-end serves each card here: neither the command set nor the pack mode is tested in this
// export. It holds the card mutex during the call and the logging, and a bad card number returns
// without a log line.
MH_API uint16_t kar_conti_ellipse_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                            const double* Target_Pos, const double* Cen_Pos, double A_Axis_Len,
                                            double B_Axis_Len, uint16_t Dir, uint16_t posi_mode, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kCardMutex,
        [&](CardContext&) {
            // The axis lengths and Dir are passed on unchecked, and the back-end's status goes
            // back to the caller as it is.
            return models::qxtob_conti_ellipse_move_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                                                         A_Axis_Len, B_Axis_Len, Dir, posi_mode, mark);
        },
        [&](uint16_t status) {
            // Both axis lengths belong to the ellipse as a whole, so they are printed here once
            // and left out of the per-axis lines.
            KAR_LOG(status,
                    "kar_conti_ellipse_move_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                    "Cen_Pos[0]:%f,A_Axis_Len:%f,B_Axis_Len:%f,Dir:%d,posi_mode:%d,mark:%d",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                    first_of(Cen_Pos, AxisNum), A_Axis_Len, B_Axis_Len, Dir, posi_mode, mark);
            // Needs AxisList and Target_Pos; a missing centre, or an axis after the fourth, is
            // shown as 0.0, which in the log looks the same as a real centre of 0.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_ellipse_move_unit:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f",
                                i, AxisList[i], Target_Pos[i], shown_centre(Cen_Pos, i));
        });
}
