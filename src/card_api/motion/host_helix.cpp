// The helix of half circles as a single move: a list of its own, built on the host.
#include "card_api/conti/conti_calls.h"
#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"

using mh::cardapi::axis_lines;
using mh::cardapi::BadCardLog;
using mh::cardapi::conti_close_list;
using mh::cardapi::conti_open_list;
using mh::cardapi::conti_start_list;
using mh::cardapi::first_of;
using mh::cardapi::segment_call;
using mh::cardapi::SegmentLock;
using mh::cardapi::shown_centre;

MH_API uint16_t kar_helix_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* StartPos, const double* TargetPos, uint16_t Arc_Dir, int32_t Circle,
                                    uint16_t mode) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) -> uint16_t {
            if (Crd > 15 || c.m_byCrdNum > 16) return kBadArgument;
            // A direction beyond its byte is refused before the list is opened.
            if (!checked_field<uint8_t>(Arc_Dir)) return kBadArgument;
            uint16_t s = conti_open_list(CardNo, Crd, AxisNum, AxisList);
            if (s == 0)
                s = models::qxtob_conti_helix_move_unit(CardNo, Crd, AxisNum, AxisList, StartPos, TargetPos, Arc_Dir,
                                                        Circle, mode, 0);
            if (s == 0) s = conti_start_list(CardNo, Crd);
            if (s == 0) s = conti_close_list(CardNo, Crd);
            return s;
        },
        [&](uint16_t status) {
            KAR_LOG(status,
                    "kar_helix_move_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,TargetPos[0]:%f,StartPos[0]:%f,"
                    "Arc_Dir:%d,Circle:%d",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(TargetPos, AxisNum),
                    first_of(StartPos, AxisNum), Arc_Dir, Circle);
            // The start is shown for the first four axes, as a centre is.
            for (uint16_t i = 0; i < axis_lines(status, AxisNum, {AxisList, TargetPos}); ++i)
                KAR_LOG_ITEM_IF(true, "kar_helix_move_unit:i:%d,AxisList[i]:%d,TargetPos[i]:%f,StartPos[i]:%f", i,
                                AxisList[i], TargetPos[i], shown_centre(StartPos, i));
        });
}
