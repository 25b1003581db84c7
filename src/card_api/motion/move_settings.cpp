// Settings and queries of single-axis point moves: the plan modes, the deceleration time of the
// two-stage moves, the planned-move times, the card-planned move and the linear move whose
// target can be changed.
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/line_segments.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"
#include "card_commands/planned_move.h"

using mh::cardapi::store_on_success;

namespace {

// The plan modes are 16-bit parameters by axis or coordinate system.
uint16_t set_mode_param(uint16_t card_no, uint16_t id, uint16_t index, uint16_t mode) {
    // The meaning of index follows from id: an axis for kCurveMode, a coordinate system for
    // kVectorPlanMode. Neither index nor mode is range-checked at this level.
    return with_card(card_no, [&](CardContext& c) { return mh::card::MSetting_SetParamU16(&c, id, index, mode); });
}
uint16_t read_mode_param(uint16_t card_no, uint16_t id, uint16_t index, uint16_t* mode) {
    // The lambda needs a resolved card, so an unknown card is reported ahead of a missing output
    // pointer.
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (!all_given(mode)) return kBadArgument;
        // The request fills the v that store_on_success supplies, not the caller's variable
        // directly, which leaves the decision to store in one place for the read exports.
        return store_on_success(mode, [&](uint16_t* v) { return mh::card::MSetting_ReadParamU16(&c, id, index, v); });
    });
}

}  // namespace

uint16_t kar_set_plan_mode(uint16_t CardNo, uint16_t axis, uint16_t mode) {
    // The status is held in a local so that the log call sees the outcome, a refusal included,
    // before it is returned.
    const uint16_t status = set_mode_param(CardNo, cardcmd::param::kCurveMode, axis, mode);
    KAR_LOG(status, "kar_set_plan_mode:CardNo:%d,axis:%d,mode:%d", CardNo, axis, mode);
    return status;
}

uint16_t kar_get_plan_mode(uint16_t CardNo, uint16_t axis, uint16_t* mode) {
    const uint16_t status = read_mode_param(CardNo, cardcmd::param::kCurveMode, axis, mode);
    KAR_LOG(status, "kar_get_plan_mode:CardNo:%d,axis:%d,mode:%d", CardNo, axis, log_out(mode));
    return status;
}

uint16_t kar_set_vector_plan_mode(uint16_t CardNo, uint16_t Crd, uint16_t mode) {
    // The same path as the axis plan mode with another parameter id, and Crd takes the place of
    // the axis as index. The two modes are separate parameters, so setting one does not write the
    // other.
    const uint16_t status = set_mode_param(CardNo, cardcmd::param::kVectorPlanMode, Crd, mode);
    KAR_LOG(status, "kar_set_vector_plan_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd, mode);
    return status;
}

uint16_t kar_get_vector_plan_mode(uint16_t CardNo, uint16_t Crd, uint16_t* mode) {
    const uint16_t status = read_mode_param(CardNo, cardcmd::param::kVectorPlanMode, Crd, mode);
    KAR_LOG(status, "kar_get_vector_plan_mode:CardNo:%d,Crd:%d,mode:%d", CardNo, Crd, log_out(mode));
    return status;
}

uint16_t kar_set_t_pmove_extern_dectime(uint16_t CardNo, uint16_t axis, int32_t dec_time) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // The time is a signed 32-bit parameter and therefore bypasses the 16-bit helper above. It
        // is handed on as given, with no conversion of its unit.
        return mh::card::MSetting_SetParamI32(&c, cardcmd::param::kTPmoveDecTime, axis, dec_time);
    });
    KAR_LOG(status, "kar_set_t_pmove_extern_dectime:CardNo:%d,axis:%d,dec_time:%d", CardNo, axis, dec_time);
    return status;
}

uint16_t kar_get_t_pmove_extern_dectime(uint16_t CardNo, uint16_t axis, int32_t* dec_time) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(dec_time)) return kBadArgument;
        // Cleared before the request so that a value left from an earlier call cannot be mistaken
        // for a fresh one. The pointer is tested again here, so the write does not depend on how
        // all_given judges it.
        if (dec_time != nullptr) *dec_time = 0;
        return store_on_success(dec_time, [&](int32_t* v) {
            return mh::card::MSetting_ReadParamI32(&c, cardcmd::param::kTPmoveDecTime, axis, v);
        });
    });
    KAR_LOG(status, "kar_get_t_pmove_extern_dectime:CardNo:%d,axis:%d,dec_time:%d", CardNo, axis, log_out(dec_time));
    return status;
}

uint16_t kar_get_axis_plan_time_info(uint16_t CardNo, uint16_t axis, double* sum_time, double* remain_time) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(sum_time, remain_time)) return kBadArgument;
        // Both times are read into locals and copied out together only on kOk. After a failed read
        // the caller's two variables hold what they held before, never one new and one old value.
        double times[2] = {};
        const uint16_t read = cardcmd::Motion_GetPlanTimeInfo(&c, axis, &times[0], &times[1]);
        if (read == kOk) {
            if (sum_time != nullptr) *sum_time = times[0];
            if (remain_time != nullptr) *remain_time = times[1];
        }
        return read;
    });
    // Logged under the name of the point-move plan query.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_pmove_plan_time_info:CardNo:%d,axis:%d,sum_time:%f,remain_time:%f", CardNo,
                            axis, log_out(sum_time), log_out(remain_time));
    return status;
}

uint16_t kar_pmove_pro_unit(uint16_t CardNo, uint16_t axis, double pos, uint16_t pos_mode, uint16_t plan_mode,
                            const double* vel_param, double* plan_result) {
    // A plan mode the card does not define, or no parameters, is refused before anything is sent.
    const size_t n = mh::cardcmd::pmove_pro_param_count(plan_mode);
    // The count n is worked out ahead of the card lookup, but is judged inside it, so an unknown
    // card is reported before a bad plan mode. The same n later bounds the log loop over
    // vel_param.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (n == 0 || vel_param == nullptr) return kBadArgument;
        return mh::cardcmd::Motion_PmoveProUnit(&c, axis, pos, pos_mode, plan_mode, vel_param, plan_result);
    });
    // The rule is evaluated once for the call, so the item lines of both loops are either all
    // written or all left out.
    const bool logged = log_rule_standard(status);
    KAR_LOG(status, "kar_pmove_pro_unit:CardNo:%d,axis:%d,pos:%f,pos_mode:%d,plan_mode:%d", CardNo, axis, pos, pos_mode,
            plan_mode);
    // Reads exactly as many entries as the plan mode defines, which is all the caller has to
    // supply. With n at 4 the lines run from i 0 to 3; with an undefined plan mode n is 0 and the
    // array is not touched.
    for (size_t i = 0; vel_param != nullptr && i < n; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_pmove_pro_unit:i:%d,vel_param[i]:%f", static_cast<int>(i), vel_param[i]);
    // plan_result is not required by the argument check above, so the loop has to test it for null
    // itself. Its length is fixed and does not follow the plan mode.
    for (uint32_t i = 0; plan_result != nullptr && i < mh::cardcmd::kPmoveProResultCount; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_pmove_pro_unit:i:%d,plan_result[i]:%f", static_cast<int>(i), plan_result[i]);
    return status;
}

uint16_t kar_line_change_pos_unit(uint16_t CardNo, uint16_t Crd, uint16_t AxisNum, const uint16_t* AxisList,
                                  const double* TargetPos) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A count of zero succeeds without sending anything. It is tested first, so the two arrays
        // may be null in that case.
        if (AxisNum == 0) return kOk;
        // The request holds 19 axis bytes; a longer list is refused before anything is built.
        if (AxisNum > mh::cardcmd::kLineAxesMax) return kTooManyItems;
        // The null test comes after the limit, so 20 axes with null arrays give kTooManyItems,
        // while 3 axes with null arrays give kBadArgument.
        if (AxisList == nullptr || TargetPos == nullptr) return kBadArgument;
        return mh::cardcmd::Motion_MoveLineChangePos(&c, Crd, AxisNum, AxisList, TargetPos);
    });
    const bool logged = log_rule_standard(status);
    KAR_LOG(status, "kar_line_change_pos_unit:CardNo:%d,Crd:%d,AxisNum:%d", CardNo, Crd, AxisNum);
    // Element lines for the axes of a request that could carry them; a refused count reads none
    // (the caller's arrays may hold fewer entries than it says).
    const uint32_t items =
        (AxisList != nullptr && TargetPos != nullptr && AxisNum <= mh::cardcmd::kLineAxesMax) ? AxisNum : 0;
    // The number of lines depends on the arguments, not on the status: a request for 3 axes that
    // the card refuses can still list all three, while a count of 20 lists none.
    for (uint32_t i = 0; i < items; ++i)
        KAR_LOG_ITEM_IF(logged, "kar_line_change_pos_unit:i:%d,AxisList[i]:%d,TargetPos[i]:%f", static_cast<int>(i),
                        AxisList[i], TargetPos[i]);
    return status;
}
