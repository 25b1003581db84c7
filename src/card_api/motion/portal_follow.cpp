// Portal moves of a coordinate system (lift, traverse, lower: their settings, the move, its run
// phase and its stop), tangent following of a coordinate system's path and an axis following the
// vector speed of others. The card runs them; the host checks a few arguments and sends.
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_commands/conti_control.h"
#include "card_commands/multi_axis.h"
#include "card_commands/special_motion.h"

namespace {

// Axis counts at or above this are refused before the command set is looked at.
constexpr uint16_t kPortalAxesLimit = 128;
constexpr uint16_t kTangentAxisLimit = 255;

// A coordinate system is tested on its low four bits against the card's count.
bool crd_in_range(const CardContext& c, uint16_t crd) { return c.m_byCrdNum <= 16 && (crd & 0xF) < c.m_byCrdNum; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Portal moves

uint16_t kar_m_move_set_coodinate(uint16_t CardNo, uint16_t Crd, uint16_t axis_num, const uint16_t* axis_list,
                                  int32_t coord_value, uint8_t coord_byte, uint8_t coord_flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Motion_MMoveSetCoordinate(c, Crd, axis_num, axis_list, coord_value, coord_byte, coord_flag);
}

uint16_t kar_m_move_get_coodinate_para(uint16_t CardNo, uint16_t Crd, uint16_t* axis_num, uint16_t* axis_list,
                                       int32_t* coord_value, uint8_t* coord_byte, uint8_t* coord_flag) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_num || !axis_list || !coord_value || !coord_byte || !coord_flag) return kTooManyItems;
    return cardcmd::Motion_MMoveGetCoordinatePara(c, Crd, axis_num, axis_list, coord_value, coord_byte, coord_flag);
}

uint16_t kar_m_move_set_z_para(uint16_t CardNo, uint16_t Crd, double z_param1, double z_param2, double z_param3,
                               double z_param4) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Motion_MMoveSetZPara(c, Crd, z_param1, z_param2, z_param3, z_param4);
}

uint16_t kar_m_move_get_z_para(uint16_t CardNo, uint16_t Crd, double* z_param1, double* z_param2, double* z_param3,
                               double* z_param4) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!z_param1 || !z_param2 || !z_param3 || !z_param4) return kTooManyItems;
    return cardcmd::Motion_MMoveGetZPara(c, Crd, z_param1, z_param2, z_param3, z_param4);
}

uint16_t kar_m_move_set_xy_para(uint16_t CardNo, uint16_t Crd, double xy_param1, double xy_param2, double xy_param3,
                                uint16_t count, const double* xy_values) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Motion_MMoveSetXyPara(c, Crd, xy_param1, xy_param2, xy_param3, xy_values, count);
}

uint16_t kar_m_move_get_xy_para(uint16_t CardNo, uint16_t Crd, double* xy_param1, double* xy_param2, double* xy_param3,
                                uint16_t count, double* xy_values) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!xy_param1 || !xy_param2 || !xy_param3 || !xy_values) return kTooManyItems;
    if (count > mh::cardcmd::kMMoveXyTableSlots) return kBadArgument;
    double table[mh::cardcmd::kMMoveXyTableSlots] = {};
    const uint16_t status = cardcmd::Motion_MMoveGetXyPara(c, Crd, xy_param1, xy_param2, xy_param3, table);
    if (status != kOk) return status;
    for (uint32_t i = 0; i < count; ++i) xy_values[i] = table[i];
    return status;
}

uint16_t kar_m_move_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis_num, const uint16_t* axis_list,
                         const double* value_list1, const double* value_list2, const double* value_list3,
                         uint16_t mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (axis_num >= kPortalAxesLimit || !crd_in_range(*c, Crd)) return kBadArgument;
    if (newer_set(*c))
        return cardcmd::Motion_MMoveUnit(c, Crd, axis_num, axis_list, value_list1, value_list2, value_list3, mode);
    return cardcmd::Motion_MMoveUnitLegacy(c, Crd, axis_num, axis_list, value_list1, value_list2, value_list3, mode);
}

uint16_t kar_get_m_move_config(uint16_t CardNo, uint16_t Crd, uint16_t* axis_num, uint16_t* axis_list,
                               double* value_list1, double* value_list2, double* value_list3, int16_t* mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!crd_in_range(*c, Crd)) return kBadArgument;
    if (!axis_num || !axis_list || !value_list1 || !value_list2 || !value_list3 || !mode) return kTooManyItems;
    // The mode as the caller holds it, so that a card answering 100 itself leaves it as it was.
    uint16_t m = static_cast<uint16_t>(*mode);  // not sent: the caller's value kept
    const uint16_t status = newer_set(*c) ? cardcmd::Motion_GetMMoveConfig(c, Crd, axis_num, &m, axis_list, value_list1,
                                                                           value_list2, value_list3)
                                          : cardcmd::Motion_GetMMoveConfigLegacy(c, Crd, axis_num, &m, axis_list,
                                                                                 value_list1, value_list2, value_list3);
    // A count above the arrays' slots fills them and gives 100, the mode with them.
    // not sent: the card's answer handed back
    if (status == kOk || status == mh::card::kCardBufferTooSmall) *mode = static_cast<int16_t>(m);
    return status;
}

uint16_t kar_m_move_axes(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Motion_MMoveAxes(c, Crd);
}

uint16_t kar_m_move_get_run_phase(uint16_t CardNo, uint16_t Crd, int16_t* phase) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (phase == nullptr) return kTooManyItems;
    uint16_t p = 0;
    const uint16_t status = cardcmd::Motion_MMoveGetRunPhase(c, Crd, &p);
    if (status == kOk) *phase = static_cast<int16_t>(p);  // not sent: the card's answer handed back
    return status;
}

// The stop's status is reduced to accepted (0) or not (1), as callers of this stop expect.
uint16_t kar_m_move_stop(uint16_t CardNo, uint16_t Crd, uint16_t stop_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const auto crd = Crd;
    uint16_t status = kOk;
    if (stop_mode == 0) status = cardcmd::Conti_DecelStopList(c, crd);
    if (stop_mode == 1) status = cardcmd::Conti_ImdStopList(c, crd);
    return status == kOk ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Tangent and vector-speed following

uint16_t kar_set_tangent_follow(uint16_t CardNo, uint16_t Crd, uint16_t axis, uint16_t follow_param1,
                                uint16_t follow_param2, double follow_value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (axis >= kTangentAxisLimit || !crd_in_range(*c, Crd)) return kBadArgument;
    return cardcmd::Motion_SetTangentFollow(c, Crd, axis, follow_param1, follow_param2, follow_value);
}

uint16_t kar_get_tangent_follow_param(uint16_t CardNo, uint16_t Crd, uint16_t* axis, uint16_t* follow_param1,
                                      uint16_t* follow_param2, double* follow_value) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!crd_in_range(*c, Crd)) return kBadArgument;
    if (!axis || !follow_param1 || !follow_param2 || !follow_value) return kTooManyItems;
    return cardcmd::Motion_GetTangentFollowParam(c, Crd, axis, follow_param1, follow_param2, follow_value);
}

uint16_t kar_disable_follow_move(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Motion_DisableFollowMove(c, Crd);
}

uint16_t kar_follow_vector_speed_move(uint16_t CardNo, uint16_t Axis, uint16_t FollowAxisNum,
                                      const uint16_t* FollowAxisList, double ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = cardcmd::Motion_FollowVectorSpeedMove(c, Axis, ratio, FollowAxisNum, FollowAxisList);
    // The line shows the first two axes; entries the caller did not give print 0, and a refused
    // count reads none (the list may hold fewer entries than it says).
    const bool counted = FollowAxisNum <= cardcmd::Motion_FollowVectorSpeedAxesMax();
    const uint16_t first = counted && FollowAxisNum > 0 ? log_elem(FollowAxisList, 0) : 0;
    const uint16_t second = counted && FollowAxisNum > 1 ? log_elem(FollowAxisList, 1) : 0;
    KAR_LOG_ENABLED_OR_FAIL(status,
                            "kar_follow_vector_speed_move:CardNo:%d,Axis:%d,FollowAxisNum:%d,FollowAxisList:%d %d,"
                            "ratio:%f",
                            CardNo, Axis, FollowAxisNum, first, second, ratio);
    return status;
}
