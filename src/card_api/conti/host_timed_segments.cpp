// Segments whose ramp the host fits to their length (older command set; 24 on the newer set),
// and the host-built helix of half circles on every card.
#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"

using mh::cardapi::axis_lines;
using mh::cardapi::BadCardLog;
using mh::cardapi::first_of;
using mh::cardapi::older_set_only;
using mh::cardapi::segment_call;
using mh::cardapi::SegmentLock;
using mh::cardapi::shown_centre;

// Queues a straight segment through three steps that the other exports here share. segment_call
// gets the card number and two callables: the first does the work and returns a status, the second
// receives that status and writes the log. Both capture by reference, so they read the caller's
// arguments and arrays in place and must not outlive this call.
MH_API uint16_t kar_conti_line_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* pPosList, uint16_t posi_mode, int32_t mark, double MaxVel,
                                     double Taccdec, double Tspara) {
    // All five exports here pass the same kSilent and kNone policies, so a change to one of them
    // makes that call differ from its siblings in how it treats a bad card number or locking.
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) {
            // The back-end call is wrapped in a lambda so that older_set_only can decide from the
            // card context whether it runs at all. Calling the back-end directly would bypass that
            // gate.
            return older_set_only(c, [&] {
                // The arguments go on unchanged, with no range or pointer check at this level; the
                // status that comes back is the one the log callable sees.
                return models::q7216_conti_line_unit1(CardNo, Crd, AxisNum, AxisList, pPosList, posi_mode, mark, MaxVel,
                                                      Taccdec, Tspara);
            });
        },
        [&](uint16_t status) {
            // first_of takes the axis count along with the pointer, where a plain AxisList[0]
            // would read through a null or empty array. The arguments must keep the order and
            // types of the format text: %d for the integers, %f for the doubles.
            KAR_LOG(status,
                    "kar_conti_line_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,pPosList[0]:%f,posi_mode:%d,"
                    "mark:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(pPosList, AxisNum), posi_mode, mark,
                    MaxVel, Taccdec, Tspara);
            // The limit from axis_lines decides whether any item lines appear, since the macro's
            // own condition is a constant true. It is given every array the body indexes directly,
            // so a further array indexed here belongs in that list too. With a limit of 3 the
            // lines cover i = 0, 1 and 2; with 0 there are none.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, pPosList}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_line_unit1:i:%d,AxisList[i]:%d,pPosList[i]:%f", i, AxisList[i],
                                pPosList[i]);
        });
}

// Arc given by its end point and centre. Direction and the signed Circle count are separate
// arguments, because a centre and an end point alone do not say which way round to go or how
// often.
MH_API uint16_t kar_conti_arc_move_center_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                uint16_t posi_mode, int32_t mark, double MaxVel, double Taccdec,
                                                double Tspara) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) {
            // The context is used only for this gate; the back-end itself is addressed by CardNo,
            // not by the context.
            return older_set_only(c, [&] {
                return models::q7216_conti_arc_move_center_unit1(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos,
                                                                 Arc_Dir, Circle, posi_mode, mark, MaxVel, Taccdec,
                                                                 Tspara);
            });
        },
        [&](uint16_t status) {
            KAR_LOG(status,
                    "kar_conti_arc_move_center_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                    "Cen_Pos[0]:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                    first_of(Cen_Pos, AxisNum), Arc_Dir, Circle, posi_mode, mark, MaxVel, Taccdec, Tspara);
            // Cen_Pos is left out of the axis_lines list, so a limit above 0 says nothing about
            // it. That is why it is read through shown_centre and not as Cen_Pos[i].
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(true,
                                "kar_conti_arc_move_center_unit1:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                                AxisList[i], Target_Pos[i], shown_centre(Cen_Pos, i));
        });
}

// Arc given by its end point and one radius. In a plane, two points and a radius generally fit two
// circles, so Arc_Dir matters here as well as the radius itself.
MH_API uint16_t kar_conti_arc_move_radius_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos, double Arc_Radius,
                                                uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode, int32_t mark,
                                                double MaxVel, double Taccdec, double Tspara) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) {
            return older_set_only(c, [&] {
                return models::q7216_conti_arc_move_radius_unit1(CardNo, Crd, AxisNum, AxisList, Target_Pos, Arc_Radius,
                                                                 Arc_Dir, Circle, posi_mode, mark, MaxVel, Taccdec,
                                                                 Tspara);
            });
        },
        [&](uint16_t status) {
            // Arc_Radius is a single value for the whole arc, so it is printed in this line only
            // and the per-axis lines leave it out.
            KAR_LOG(status,
                    "kar_conti_arc_move_radius_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                    "Arc_Radius:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d,mark:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum), Arc_Radius,
                    Arc_Dir, Circle, posi_mode, mark, MaxVel, Taccdec, Tspara);
            // Only AxisList and Target_Pos have an element per axis here, and both are in the list
            // that sets the limit.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_arc_move_radius_unit1:i:%d,AxisList[i]:%d,Target_Pos[i]:%f", i,
                                AxisList[i], Target_Pos[i]);
        });
}

// Arc through a middle point to the end point. There is no direction argument, unlike the centre
// and radius forms: the order of start, middle and end already fixes which way the arc runs.
MH_API uint16_t kar_conti_arc_move_3points_unit1(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                 const uint16_t* AxisList, const double* Target_Pos,
                                                 const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                 int32_t mark, double MaxVel, double Taccdec, double Tspara) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) {
            return older_set_only(c, [&] {
                // Target_Pos comes before Mid_Pos. Both are const double*, so swapping them would
                // compile without a warning and describe a different arc.
                return models::q7216_conti_arc_move_3points_unit1(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos,
                                                                  Circle, posi_mode, mark, MaxVel, Taccdec, Tspara);
            });
        },
        [&](uint16_t status) {
            KAR_LOG(status,
                    "kar_conti_arc_move_3points_unit1:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f,"
                    "Mid_Pos[0]:%f,Circle:%d,posi_mode:%d,mark:%d,MaxVel:%f,Taccdec:%f,Tspara:%f",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                    first_of(Mid_Pos, AxisNum), Circle, posi_mode, mark, MaxVel, Taccdec, Tspara);
            // The per-axis lines carry the single move's name.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, Target_Pos, Mid_Pos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_arc_move_3points_unit1:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Mid_Pos[i]:%f",
                                i, AxisList[i], Target_Pos[i], Mid_Pos[i]);
        });
}

// Unlike the four calls above, this one has no speed or time arguments and is not limited by
// older_set_only, so its context parameter is unnamed.
MH_API uint16_t kar_conti_helix_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                          const double* StratPos, const double* TargetPos, uint16_t Arc_Dir,
                                          int32_t Circle, uint16_t helix_mode, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext&) {
            // StratPos precedes TargetPos here, while the log prints the target first. The two
            // share a type, so the compiler will not catch a mix-up when either list is edited.
            return models::qxtob_conti_helix_move_unit(CardNo, Crd, AxisNum, AxisList, StratPos, TargetPos, Arc_Dir,
                                                       Circle, helix_mode, mark);
        },
        [&](uint16_t status) {
            KAR_LOG(status,
                    "kar_conti_helix_move_unit:ConnectNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,TargetPos[0]:%f,"
                    "StratPos[0]:%f,Arc_Dir:%d,Circle:%d,mark:%d",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(TargetPos, AxisNum),
                    first_of(StratPos, AxisNum), Arc_Dir, Circle, mark);
            // StratPos is handled like the centre of the arc call: it does not take part in the
            // limit and is read through shown_centre, whereas AxisList and TargetPos are indexed
            // directly and must be in the list.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, TargetPos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_helix_move_unit:i:%d,AxisList[i]:%d,TargetPos[i]:%f,StratPos[i]:%f", i,
                                AxisList[i], TargetPos[i], shown_centre(StratPos, i));
        });
}
