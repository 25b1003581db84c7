// The rectangle fill of a list: the newest platform and the older command set compute its lines
// on the host (a raster or an inward spiral); the newer command set has no such fill (24).
#include <algorithm>

#include "card_api/conti/conti_calls.h"
#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"

using mh::cardapi::conti_rectangle_move_unit;

namespace {

constexpr uint16_t kRectangleValues = 2;  // the target and mark arrays hold two values

}  // namespace

uint16_t mh::cardapi::conti_rectangle_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                                const uint16_t* AxisList, const double* Target_Pos,
                                                const double* Mark_Pos, int32_t Count, uint16_t rect_mode,
                                                uint16_t posi_mode, int32_t mark) {
    return segment_call(
        CardNo, BadCardLog::kSilent, SegmentLock::kNone,
        [&](CardContext& c) -> uint16_t {
            // The back-ends take the 16-bit words as signed ones; no bit is lost.
            const int16_t mode = *checked_field<int16_t>(rect_mode);
            const int16_t posi = *checked_field<int16_t>(posi_mode);
            return by_route(
                route_of(c),
                [&] {
                    return models::q7339_conti_rectangle_move_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mark_Pos,
                                                                   Count, mode, posi, mark);
                },
                [&] { return kNotSupported; },
                [&] {
                    return models::q7216_conti_rectangle_move_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mark_Pos,
                                                                   Count, mode, posi, mark);
                });
        },
        [&](uint16_t status) {
            KAR_LOG(status,
                    "kar_conti_rectangle_move_unit:CardNo:%d,Crd:%d,AxisNum:%d,AxisList[0]:%d,Target_Pos[0]:%f, "
                    "Mark_Pos[0]:%f,Count:%d,rect_mode:%d,posi_mode:%d,mark:%d",
                    CardNo, Crd, AxisNum, first_of(AxisList, AxisNum), first_of(Target_Pos, AxisNum),
                    first_of(Mark_Pos, AxisNum), Count, rect_mode, posi_mode, mark);
            // The arrays hold two values: no line reads past them.
            const uint16_t lines =
                std::min(axis_lines(status, AxisNum, {AxisList, Target_Pos, Mark_Pos}), kRectangleValues);
            for (uint16_t i = 0; i < lines; ++i)
                KAR_LOG_ITEM_IF(true, "kar_conti_rectangle_move_unit:i:%d,AxisList:%d,Target_Pos:%f,Mark_Pos:%f", i,
                                AxisList[i], Target_Pos[i], Mark_Pos[i]);
        });
}

MH_API uint16_t kar_conti_rectangle_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                              const double* Target_Pos, const double* Mark_Pos, int32_t Count,
                                              uint16_t rect_mode, uint16_t posi_mode, int32_t mark) {
    return conti_rectangle_move_unit(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mark_Pos, Count, rect_mode, posi_mode,
                                     mark);
}
