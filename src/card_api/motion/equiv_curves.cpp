// The pulse equivalent that every _unit call converts with, the move curve of an axis or
// coordinate system, the count source of the position, and the axis's maximum interpolation
// speed with its switch.
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"
#include "link/log.h"
#include "platform/numeric.h"

using mh::cardapi::param_index_fits;
using mh::cardapi::set_equiv;

namespace {

// The host table holds an equivalent for 128 axes; which of them a card serves is the back-end's
// rule (the host-only cards serve every row, the others the card's own axes).
bool equiv_row(uint16_t axis) { return axis < mh::card::kMaxAxes; }

}  // namespace

// Picks the back-end by the card's command set and keeps the context's m_dfEquiv row in step with
// the card. An unknown card returns before the log line, while an axis outside the table keeps the
// initial kBadArgument and is still logged.
uint16_t mh::cardapi::set_equiv(uint16_t CardNo, uint16_t axis, double new_equiv) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    if (equiv_row(axis)) {
        status = newer_set(*c) ? models::q9623_set_equiv(CardNo, axis, new_equiv)
                               : models::q7216_set_equiv(CardNo, axis, new_equiv);
        // The host row changes only after the back-end reports kOk, so a refused equivalent leaves
        // the old factor in force. The index is in range only because equiv_row was checked: an
        // axis equal to kMaxAxes never gets here.
        if (status == kOk) c->m_dfEquiv[axis] = new_equiv;
    }
    KAR_LOG(status, "kar_set_equiv:CardNo:%d,axis:%d,new_equiv:%f", CardNo, axis, new_equiv);
    return status;
}

uint16_t kar_set_equiv(uint16_t CardNo, uint16_t axis, double new_equiv) { return set_equiv(CardNo, axis, new_equiv); }

uint16_t kar_get_equiv(uint16_t CardNo, uint16_t axis, double* equiv) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kBadArgument;
    // A null output falls through with kBadArgument instead of returning, so the call still
    // reaches the log line.
    if (equiv_row(axis) && equiv != nullptr) {
        status =
            newer_set(*c) ? models::q9623_get_equiv(CardNo, axis, equiv) : models::q7216_get_equiv(CardNo, axis, equiv);
        // Reading has a side effect: the value the card reports replaces the host row, so the two
        // agree after each successful read.
        if (status == kOk) c->m_dfEquiv[axis] = *equiv;
    }
    // log_out is given the pointer itself, because equiv may be null on this path and must not be
    // dereferenced here.
    KAR_LOG(status, "kar_get_equiv:CardNo:%d,axis:%d,equiv:%f", CardNo, axis, log_out(equiv));
    return status;
}

// ---- move curves (not logged) ----

uint16_t kar_set_move_curve(uint16_t CardNo, uint16_t axis, int32_t curve_type, double curve_time) {
    // The curve type arrives as int32_t but the back-end takes uint16_t. A plain cast would turn
    // 65537 into curve 1, so the value goes through checked_field first.
    const std::optional<uint16_t> mode = checked_field<uint16_t>(curve_type);
    // The card is looked up here only to order the errors: with both a bad card and a bad curve
    // type, the caller gets kBadCard. On the normal path the card number goes to the back-end
    // unchecked.
    if (!mode) return card_ctx(CardNo) == nullptr ? kBadCard : kBadArgument;
    return models::q7216_set_move_curve(CardNo, axis, *mode, curve_time);
}

// Card number, axis and both output pointers go to the back-end as they came; this layer checks
// none of them.
uint16_t kar_get_move_curve(uint16_t CardNo, uint16_t axis, int16_t* curve_type, double* curve_time) {
    return models::q7216_get_move_curve(CardNo, axis, curve_type, curve_time);
}

// Same narrowing and same error order as the axis form, with a coordinate system as the index.
uint16_t kar_set_move_vector_curve(uint16_t CardNo, uint16_t Crd, int32_t curve_type, double curve_time) {
    const std::optional<uint16_t> mode = checked_field<uint16_t>(curve_type);
    if (!mode) return card_ctx(CardNo) == nullptr ? kBadCard : kBadArgument;
    return models::q7216_set_move_vector_curve(CardNo, Crd, *mode, curve_time);
}

uint16_t kar_get_move_vector_curve(uint16_t CardNo, uint16_t Crd, int16_t* curve_type, double* curve_time) {
    return models::q7216_get_move_vector_curve(CardNo, Crd, curve_type, curve_time);
}

// ---- count source ----

uint16_t kar_set_count_source(uint16_t CardNo, uint16_t axis, uint16_t CountSource) {
    // This early return keeps an unknown card out of the log; any later outcome reaches the log
    // statement.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_count_source(CardNo, axis, CountSource);
    KAR_LOG(status, "kar_set_count_source:CardNo:%d,axis:%d,CountSource:%d", CardNo, axis, CountSource);
    return status;
}

uint16_t kar_get_count_source(uint16_t CardNo, uint16_t axis, uint16_t* CountSource) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_get_count_source(CardNo, axis, CountSource);
    // CountSource has not been checked here, so the log takes it through log_out.
    KAR_LOG(status, "kar_get_count_source:CardNo:%d,axis:%d,CountSource:%d", CardNo, axis, log_out(CountSource));
    return status;
}

// ---- maximum interpolation speed ----

uint16_t kar_set_axis_max_interpo_speed(uint16_t CardNo, uint16_t axis, double max_speed) {
    // There is no early return around with_card, so its own failures reach the log statement just
    // as the lambda's do.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // NaN and infinities are refused before the motion command is called.
        if (!mh::platform::all_finite({max_speed})) return kBadArgument;
        return cardcmd::Motion_SetMaxInterpoSpeed(&c, axis, max_speed);
    });
    // Logged under the name the released library writes.
    KAR_LOG_ENABLED_OR_FAIL(status, "_set_axis_max_interpo_speed:CardNo:%d,axis:%d,max_speed:%f", CardNo, axis,
                            max_speed);
    return status;
}

uint16_t kar_get_axis_max_interpo_speed(uint16_t CardNo, uint16_t axis, double* max_speed) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Checked inside the lambda, so a null output is also logged.
        if (max_speed == nullptr) return kBadArgument;
        return cardcmd::Motion_GetMaxInterpoSpeed(&c, axis, max_speed);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_axis_max_interpo_speed:CardNo:%d,axis:%d,max_speed:%f", CardNo, axis,
                            log_out(max_speed));
    return status;
}

uint16_t kar_set_axis_max_interpo_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The same byte parameter is read back by the getter, whose index argument is called Crd
        // here instead of axis.
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kMaxInterpoSpeedEnable, axis, enable);
    });
    KAR_DIAG_LOG(status, "kar_set_axis_max_interpo_speed_enable CardNo=%d,axis=%d,enable=%d,return=%d\n", CardNo, axis,
                 enable, log_status(status));
    return status;
}

// Returns 0 once the card number is good; the switch reads 255 when the card does not answer.
uint16_t kar_get_axis_max_interpo_speed_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The index has to be checked beforehand because MSetting_GetParamU8 returns the value
        // itself, which leaves no status to report a bad index with.
        if (enable == nullptr || !param_index_fits({cardcmd::param::kMaxInterpoSpeedEnable}, Crd)) return kBadArgument;
        *enable = mh::card::MSetting_GetParamU8(&c, cardcmd::param::kMaxInterpoSpeedEnable, Crd);
        return kOk;
    });
    KAR_DIAG_LOG(status, "kar_get_axis_max_interpo_speed_enable CardNo=%d,Crd=%d,enable=%d,return=%d\n", CardNo, Crd,
                 log_out(enable), log_status(status));
    return status;
}
