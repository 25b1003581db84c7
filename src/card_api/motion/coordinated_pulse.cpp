// Coordinated moves in pulses and the older set's one-segment arcs: the line and the centre arc
// bridge each kind of card to the back-end that runs them (unit forms on the platform and on the
// 0x9A14 family, the pulse forms elsewhere), the radius and three-point arcs and the chain of
// lines are one request each, the arcs and helices in user units forward to the older set's
// single arc, and the arc limit of a coordinate system.
#include <cmath>
#include <cstdint>

#include "card_api/conti/segment_frame.h"
#include "card_api/export_prelude.h"
#include "card_api/motion/coordinated.h"
#include "card_commands/conti_segments.h"
#include "card_commands/segment_lists.h"
#include "platform/numeric.h"

namespace mh::cardapi {

bool family_9a14(uint32_t type) { return type == 0x9A14 || type == 0x9B14 || type == 0x9053 || type == 0x9C14; }
bool family_9d14(uint32_t type) { return type == 0x9D14 || type == 0x9E14 || type == 0x9F14 || type == 0xA014; }

bool axes_fit_card(const CardContext& c, uint16_t n, const uint16_t* axes, const void* values) {
    return n <= c.m_byAxisNum && (n == 0 || (axes != nullptr && values != nullptr));
}

bool pulses_of(const CardContext& c, uint16_t n, const uint16_t* axes, const double* values, int32_t* out) {
    for (uint16_t i = 0; i < n; ++i) {
        const double equiv = axes[i] < mh::card::kMaxAxes ? c.m_dfEquiv[axes[i]] : 0.0;
        if (!platform::checked_trunc(values[i] * equiv, &out[i])) return false;
    }
    return true;
}

}  // namespace mh::cardapi

namespace {

constexpr uint16_t kTwoAxes = 2;
constexpr size_t kAxisSlots = 256;  // every count an axis-count byte allows
constexpr uint8_t kArcByRadius = 2;
constexpr uint8_t kArcByPoints = 1;
constexpr uint8_t kArcByCentre = 0;
constexpr uint8_t kUnitDecimals = 3;  // the older set's single arc takes thousandths
constexpr uint32_t kHostArcFirmware = 1616;

// Pulses as user units, one for one.
void as_units(uint16_t n, const int32_t* in, double* out) {
    for (uint16_t i = 0; i < n; ++i) out[i] = static_cast<double>(in[i]);
}

// The older arc is computed on the host up to firmware x1616 where the card asks for it.
bool host_arc_card(const CardContext& c) { return c.m_byArcMode == 1 && c.m_dwFirmwareVersion % 10000 <= kHostArcFirmware; }

}  // namespace

MH_API uint16_t kar_line_multicoor(uint16_t CardNo, uint16_t Crd, uint16_t axisNum, const uint16_t* AxisList,
                                   const int32_t* Target_Pos, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const bool unit_route = on_platform_7339(*c) || family_9a14(c->m_dwCardType);
    if (unit_route) {
        // The unit back-ends take the pulses as they are; a count the card cannot have is refused
        // before anything is converted.
        if (!axes_fit_card(*c, axisNum, AxisList, Target_Pos)) return kBadArgument;
        double targets[kAxisSlots] = {};
        as_units(axisNum, Target_Pos, targets);
        return on_platform_7339(*c) ? models::q9623_line_unit(CardNo, Crd, axisNum, AxisList, targets, posi_mode)
                                    : models::q7216_line_unit(CardNo, Crd, axisNum, AxisList, targets, posi_mode);
    }
    const uint16_t status = models::q7216_line_multicoor(CardNo, Crd, axisNum, AxisList, Target_Pos, posi_mode);
    KAR_LOG(status, "kar_line_multicoor:CardNo:%d,Crd:%d,axisNum:%d,AxisList[0]:%d,Target_Pos[0]:%d,posi_mode:%d",
            CardNo, Crd, axisNum, first_of(AxisList, axisNum), first_of(Target_Pos, axisNum), posi_mode);
    for (uint16_t i = 0; i < axis_lines(status, axisNum, {AxisList, Target_Pos}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_line_multicoor:i:%d,AxisList[i]:%d,Target_Pos[i]:%d", i, AxisList[i], Target_Pos[i]);
    return status;
}

MH_API uint16_t kar_arc_move_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                       const int32_t* Target_Pos, const int32_t* Cen_Pos, uint16_t Arc_Dir,
                                       uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (AxisList == nullptr || Target_Pos == nullptr || Cen_Pos == nullptr) return kBadArgument;
    double targets[kTwoAxes] = {}, centres[kTwoAxes] = {};
    as_units(kTwoAxes, Target_Pos, targets);
    as_units(kTwoAxes, Cen_Pos, centres);
    if (on_platform_7339(*c) || family_9a14(c->m_dwCardType))
        return kar_arc_move_center_unit(CardNo, Crd, kTwoAxes, AxisList, targets, centres, Arc_Dir, 0, posi_mode);
    if (c->m_dwCardType == 0x8153)
        return models::q7216_arc_move_multicoor_new(CardNo, Crd, kTwoAxes, AxisList, targets, centres, Arc_Dir, posi_mode);
    // The oldest firmware asks for the arc computed on the host and run as two tables.
    const uint16_t status = host_arc_card(*c) ? models::q7216_arc_move_multicoor(CardNo, Crd, AxisList, Target_Pos, Cen_Pos,
                                                                         Arc_Dir, posi_mode)
                                              : models::q7216_arc_move_multicoor_new(CardNo, Crd, kTwoAxes, AxisList, targets,
                                                                             centres, Arc_Dir, posi_mode);
    KAR_LOG(status,
            "kar_arc_move_multicoor:CardNo:%d,Crd:%d,AxisList[0]:%d,Target_Pos[0]:%d,Cen_Pos[0]:%d,Arc_Dir:%d,"
            "posi_mode:%d",
            CardNo, Crd, AxisList[0], Target_Pos[0], Cen_Pos[0], Arc_Dir, posi_mode);
    for (uint16_t i = 0; i < axis_lines(status, kTwoAxes, {}); ++i)
        KAR_LOG_ITEM_IF(true, "kar_arc_move_multicoor:i:%d,AxisList[i]:%d,Target_Pos[i]:%f,Cen_Pos[i]:%f", i,
                        AxisList[i], targets[i], centres[i]);
    return status;
}

MH_API uint16_t kar_arc_move_radius_multicoor(uint16_t CardNo, uint16_t Crd, const uint16_t* AxisList,
                                              const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                              int32_t Circle, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status =
        AxisList == nullptr || Target_Pos == nullptr
            ? kBadArgument
            : cardcmd::Motion_MoveArcMulticoor(c, {static_cast<uint8_t>(Crd), kTwoAxes, AxisList, 0, kArcByRadius,
                                                   static_cast<uint8_t>(Arc_Dir), static_cast<uint8_t>(posi_mode),
                                                   Arc_Radius, Circle, Target_Pos, Target_Pos});
    KAR_LOG(status, "kar_arc_move_radius_multicoor:CardNo:%d,Crd:%d,Arc_Radius:%f,Arc_Dir:%d,Circle:%d,posi_mode:%d",
            CardNo, Crd, Arc_Radius, Arc_Dir, Circle, posi_mode);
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
    const uint16_t status =
        AxisList == nullptr || Target_Pos == nullptr || Mid_Pos == nullptr
            ? kBadArgument
            : cardcmd::Motion_MoveArcMulticoor(c, {static_cast<uint8_t>(Crd), kTwoAxes, AxisList, 0, kArcByPoints, 0,
                                                   static_cast<uint8_t>(posi_mode), 0.0, Circle, Target_Pos, Mid_Pos});
    KAR_LOG(status, "kar_arc_move_3points_multicoor:CardNo:%d,Crd:%d,Circle:%d,posi_mode:%d", CardNo, Crd, Circle,
            posi_mode);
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
    const bool given = (AxisNum == 0 || AxisList != nullptr) && (PointNum == 0 || PosList != nullptr);
    const uint16_t status = given ? cardcmd::Motion_LineMultiLine(c, Crd, posi_mode, AxisNum, AxisList, PointNum,
                                                                  reinterpret_cast<Point>(PosList))
                                  : kBadArgument;
    KAR_LOG(status, "kar_line_mutli_line:CardNo:%d,Crd:%d,AxisNum:%d,PointNum:%d,wait_mark:%d,wait_enable:%d,posi_mode:%d",
            CardNo, Crd, AxisNum, PointNum, wait_mark, wait_enable, posi_mode);
    return status;
}

// ---- one-segment arcs and helices of the older command set ----

namespace {

uint16_t older_arc(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList, const double* Target_Pos,
                   const double* centre, uint16_t Arc_Dir, double radius, uint8_t kind, uint16_t posi_mode,
                   int32_t turns, uint8_t helix) {
    return models::q7216_arc_move_multicoor_extern(CardNo, Crd, AxisNum, AxisList, Target_Pos, centre, Arc_Dir, radius, kind,
                                           posi_mode, turns, helix, kUnitDecimals);
}

}  // namespace

MH_API uint16_t kar_arc_move_multicoor_extern(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum,
                                              const uint16_t* AxisList, const double* Target_Pos,
                                              const double* Cen_Pos, uint16_t Arc_Dir, double Arc_Radius,
                                              int32_t arc_mode, uint16_t posi_mode) {
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, Arc_Radius,
                     static_cast<uint8_t>(arc_mode), posi_mode, 0, 0);
}

MH_API uint16_t kar_arc_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                    uint16_t posi_mode) {
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0, kArcByCentre, posi_mode, 0, 0);
}

MH_API uint16_t kar_arc_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir,
                                    uint16_t posi_mode) {
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir, Arc_Radius, kArcByRadius,
                     posi_mode, 0, 0);
}

MH_API uint16_t kar_arc_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                     const double* Target_Pos, const double* Mid_Pos, uint16_t posi_mode) {
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Mid_Pos, 0, 0.0, kArcByPoints, posi_mode, 0, 0);
}

MH_API uint16_t kar_helix_move_center(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                      const double* Target_Pos, const double* Cen_Pos, uint16_t Arc_Dir,
                                      int32_t Circle, uint16_t posi_mode) {
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Cen_Pos, Arc_Dir, 0.0, kArcByCentre, posi_mode,
                     Circle, 1);
}

MH_API uint16_t kar_helix_move_radius(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                      const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                      uint16_t posi_mode) {
    return older_arc(CardNo, Crd, AxisNum, AxisList, Target_Pos, Target_Pos, Arc_Dir, Arc_Radius, kArcByRadius,
                     posi_mode, Circle, 1);
}

MH_API uint16_t kar_helix_move_3points(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                       const double* Target_Pos, const double* Mid_Pos, int32_t Circle,
                                       uint16_t posi_mode) {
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
    KAR_LOG(status, "kar_get_arc_limit:CardNo:%d,axis:%d,enable:%d,MaxCenAcc:%f,MaxArcError:%f", CardNo, axis,
            log_out(enable), log_out(MaxCenAcc), log_out(MaxArcError));
    return status;
}
