// Speed and acceleration limits of an axis or coordinate system: through the parameters (speed
// x 1000, acceleration, even time in ms), in units as one request, and the switches that make
// the limits apply per axis.
#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"
#include "card_commands/profile_settings.h"
#include "platform/numeric.h"

using mh::cardapi::param_get;
using mh::cardapi::store_on_success;

namespace {

using mh::platform::all_finite;

// The vector switch's own check: a bad card number gives 2 here, and so does a coordinate
// system the card does not have.
CardContext* vector_switch_card(uint16_t CardNo, uint16_t Crd) {
    CardContext* c = card_ctx(CardNo);
    // The card is tested first because the count is read from it. With m_byCrdNum at 6, Crd 0 to 5
    // pass and 6 gives null, the same answer as an unknown card.
    return c != nullptr && Crd < c->m_byCrdNum ? c : nullptr;
}

// The limits in units of an axis or a coordinate system through their rows; the setters log
// under `name`, the readers are not logged.
template <class Row>
uint16_t set_limits_in_units(const Row& row, const char* name, const char* id_name, uint16_t CardNo, uint16_t id,
                             double vel, double acc, double even_time) {
    // The lambda receives the card by reference and so has no null case; an unknown card number is
    // for with_card to answer. The return type is written out so that the constant and the row's
    // result both become uint16_t.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // One NaN or infinite value refuses the whole request before the row is called, so the
        // three limits are never sent in part. Sign and size are not tested here.
        if (!all_finite({vel, acc, even_time})) return kBadArgument;
        return row(&c, id, vel, acc, even_time);
    });
    // Placed after with_card so that refused calls reach the log as well, with their status.
    // id_name only labels the number in the text, as axis or Crd.
    KAR_LOG(status, "%s:CardNo:%d,%s:%d,Limit_Max_Vel:%f,Limit_Max_Acc:%f,EvenTime:%f", name, CardNo, id_name, id, vel,
            acc, even_time);
    return status;
}

// Passes the output pointers to the row unchanged and returns its status; no default is stored in
// them first.
template <class Row>
uint16_t get_limits_in_units(const Row& row, uint16_t CardNo, uint16_t id, double* vel, double* acc,
                             double* even_time) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t { return row(&c, id, vel, acc, even_time); });
}

}  // namespace

uint16_t kar_set_profile_limit(uint16_t CardNo, uint16_t axis, double Max_Vel, double Max_Acc, double EvenTime) {
    // The context is looked up only to reject a bad number, since the back-end takes CardNo
    // itself. Returning here also means that a bad card number leaves no log line.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_profile_limit(CardNo, axis, Max_Vel, Max_Acc, EvenTime);
    KAR_LOG(status, "kar_set_profile_limit:CardNo:%d,axis:%d,Max_Vel:%f,Max_Acc:%f,EvenTime:%f", CardNo, axis, Max_Vel,
            Max_Acc, EvenTime);
    return status;
}

// The card's fixed ceilings; EvenTime is left as it is. Logged under the back-end's name.
uint16_t kar_get_profile_limit(uint16_t CardNo, uint16_t axis, double* Max_Vel, double* Max_Acc, double* EvenTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_get_profile_limit(CardNo, axis, Max_Vel, Max_Acc);
    // The back-end was not given EvenTime, so the value in this line is the caller's own and says
    // nothing about the card.
    KAR_LOG(status, "q7216_get_profile_limit:CardNo:%d,axis:%d,Max_Vel:%f,Max_Acc:%f,EvenTime:%f", CardNo, axis,
            log_out(Max_Vel), log_out(Max_Acc), log_out(EvenTime));
    return status;
}

// Crd is not compared with the card's count here; it goes to the back-end as given.
uint16_t kar_set_vector_profile_limit(uint16_t CardNo, uint16_t Crd, double Max_Vel, double Max_Acc, double EvenTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_set_vector_profile_limit(CardNo, Crd, Max_Vel, Max_Acc, EvenTime);
    KAR_LOG(status, "kar_set_vector_profile_limit:CardNo:%d,Crd:%d,Max_Vel:%f,Max_Acc:%f,EvenTime:%f", CardNo, Crd,
            Max_Vel, Max_Acc, EvenTime);
    return status;
}

// A failure returns without a line; a success is written when OutputEnable is on.
uint16_t kar_get_vector_profile_limit(uint16_t CardNo, uint16_t Crd, double* Max_Vel, double* Max_Acc,
                                      double* EvenTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_get_vector_profile_limit(CardNo, Crd, Max_Vel, Max_Acc, EvenTime);
    // The outputs are read only by the log call below, so leaving here keeps values from a failed
    // read out of the log.
    if (status != kOk) return status;
    KAR_LOG_WHEN_ENABLED(status, "kar_get_vector_profile_limit:CardNo:%d,Crd:%d,Max_Vel:%f,Max_Acc:%f,EvenTime:%f",
                         CardNo, Crd, log_out(Max_Vel), log_out(Max_Acc), log_out(EvenTime));
    return status;
}

// An unknown card or a non-finite limit still reaches the log call here, because the shared helper
// logs whatever with_card returned. kar_set_profile_limit differs: it leaves before its log call
// when the card is unknown.
uint16_t kar_set_profile_limit_unit(uint16_t CardNo, uint16_t axis, double Limit_Max_Vel, double Limit_Max_Acc,
                                    double EvenTime) {
    // Logged under the released library's name.
    return set_limits_in_units(cardcmd::Motion_SetProfileLimitUnit, "kar_set_limit_profile_unit", "axis", CardNo, axis,
                               Limit_Max_Vel, Limit_Max_Acc, EvenTime);
}

// Uses the reader helper, so neither success nor failure is logged.
uint16_t kar_get_profile_limit_unit(uint16_t CardNo, uint16_t axis, double* Limit_Max_Vel, double* Limit_Max_Acc,
                                    double* EvenTime) {
    return get_limits_in_units(cardcmd::Motion_GetProfileLimitUnit, CardNo, axis, Limit_Max_Vel, Limit_Max_Acc,
                               EvenTime);
}

// The same path as the axis form with another row and label. The row and the label must change
// together, or the log would name a coordinate system as an axis.
uint16_t kar_set_vector_profile_limit_unit(uint16_t CardNo, uint16_t Crd, double Limit_Max_Vel, double Limit_Max_Acc,
                                           double EvenTime) {
    return set_limits_in_units(cardcmd::Conti_SetVectorProfileLimitUnit, "kar_set_vector_profile_limit_unit", "Crd",
                               CardNo, Crd, Limit_Max_Vel, Limit_Max_Acc, EvenTime);
}

uint16_t kar_get_vector_profile_limit_unit(uint16_t CardNo, uint16_t Crd, double* Limit_Max_Vel, double* Limit_Max_Acc,
                                           double* EvenTime) {
    return get_limits_in_units(cardcmd::Conti_GetVectorProfileLimitUnit, CardNo, Crd, Limit_Max_Vel, Limit_Max_Acc,
                               EvenTime);
}

// The by-axis switch answers a bad card number without a line.
uint16_t kar_set_profile_limit_by_axis(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // Tested ahead of with_card because a bad number answered there would go on to the log call
    // below.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // enable is passed on as given, so a value other than 0 or 1 is not reduced to a flag
        // here.
        return mh::card::MSetting_SetParamU16(&c, cardcmd::param::kLimitByAxis, axis, enable);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_profile_limit_by_axis:CardNo:%d,axis:%d,enable:%d", CardNo, axis, enable);
    return status;
}

uint16_t kar_get_profile_limit_by_axis(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Tested inside the lambda, not with an early return, so that a null output still passes
        // through the log call.
        if (enable == nullptr) return kBadArgument;
        return param_get<uint16_t>(c, cardcmd::param::kLimitByAxis, axis, enable);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_profile_limit_by_axis:CardNo:%d,axis:%d,enable:%d", CardNo, axis,
                            log_out(enable));
    return status;
}

uint16_t kar_set_vector_profile_limit_by_axis(uint16_t CardNo, uint16_t Crd, uint16_t Enable) {
    CardContext* c = vector_switch_card(CardNo, Crd);
    // One null stands for both an unknown card and a Crd out of range, so the caller gets
    // kBadArgument for either, where the axis switch gives kBadCard for the card. This refusal is
    // logged too.
    const uint16_t status = c != nullptr
                                ? mh::card::MSetting_SetParamU16(c, cardcmd::param::kVectorLimitByAxis, Crd, Enable)
                                : kBadArgument;
    KAR_LOG(status, "kar_set_vector_profile_limit_by_axis:CardNo:%d,Crd:%d,Enable:%d", CardNo, Crd, Enable);
    return status;
}

uint16_t kar_get_vector_profile_limit_by_axis(uint16_t CardNo, uint16_t Crd, uint16_t* Enable) {
    CardContext* c = vector_switch_card(CardNo, Crd);
    // Starts as the refusal, so a bad card, a bad Crd and a null Enable share one status and one
    // log call.
    uint16_t status = kBadArgument;
    if (c != nullptr && Enable != nullptr) {
        *Enable = 0;
        // Enable has just been set to 0, so a read that stores nothing leaves 0 and not the
        // caller's old value. When the call is refused before this block, Enable is not touched.
        status = store_on_success(Enable, [&](uint16_t* v) {
            return mh::card::MSetting_ReadParamU16(c, cardcmd::param::kVectorLimitByAxis, Crd, v);
        });
    }
    KAR_LOG(status, "kar_get_vector_profile_limit_by_axis:CardNo:%d,Crd:%d,Enable:%d", CardNo, Crd, log_out(Enable));
    return status;
}
