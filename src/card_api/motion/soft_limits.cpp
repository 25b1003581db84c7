// Software position limits of an axis: in pulses through the model back-ends (the newer cards
// keep thousandths), and in units as one request.
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_commands/multi_axis.h"
#include "platform/numeric.h"

using mh::cardapi::set_softlimit;
using mh::cardapi::set_softlimit_unit;

// Sets and reads the software limits of an axis in two forms: integer limits go to one of two
// model back-ends chosen by newer_set, double limits go to a single card command whatever the
// card. The two setters in mh::cardapi hold the work and the log line, and their exported twins
// only forward to them; the two readers do everything themselves. Every path looks the card up
// first and answers kBadCard without logging, then makes the call, logs its status with the values
// and returns that status unchanged.
uint16_t mh::cardapi::set_softlimit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                    uint16_t SL_action, int32_t N_limit, int32_t P_limit) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Neither the axis nor the limits are checked on this path, so any refusal comes from the
    // back-end's own status.
    const uint16_t status =
        newer_set(*c) ? models::q9623_config_softlimit(CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit)
                      : models::q7216_config_softlimit(CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
    KAR_LOG(status, "kar_set_softlimit:CardNo:%d,axis:%d,enable:%d,source_sel:%d,SL_action:%d,N_limit:%d,P_limit:%d",
            CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
    return status;
}

uint16_t kar_set_softlimit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                           int32_t N_limit, int32_t P_limit) {
    return set_softlimit(CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
}

uint16_t kar_get_softlimit(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel, uint16_t* SL_action,
                           int32_t* N_limit, int32_t* P_limit) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The choice must match the one in set_softlimit; otherwise the limits would be read through
    // the other back-end than the one that stored them.
    const uint16_t status =
        newer_set(*c)
            ? models::q9623_get_config_softlimit(CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit)
            : models::q7216_get_config_softlimit(CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
    KAR_LOG(status, "kar_get_softlimit:CardNo:%d,axis:%d,enable:%d,source_sel:%d,SL_action:%d,N_limit:%d,P_limit:%d",
            CardNo, axis, log_out(enable), log_out(source_sel), log_out(SL_action), log_out(N_limit), log_out(P_limit));
    return status;
}

uint16_t mh::cardapi::set_softlimit_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                         uint16_t SL_action, double N_limit, double P_limit) {
    // A bad card number is answered without a line; the other failures are logged.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both tests come before the request, so a NaN or infinite limit gives kBadArgument and
    // nothing is sent. An unlimited side therefore can't be asked for by passing infinity as
    // P_limit.
    const uint16_t status =
        axis_valid(*c, axis) && mh::platform::all_finite({N_limit, P_limit})
            ? cardcmd::Axis_SetSoftlimitUnitDirect(c, axis, enable, source_sel, SL_action, N_limit, P_limit)
            : kBadArgument;
    KAR_LOG(status,
            "kar_set_softlimit_unit:CardNo:%d,axis:%d,enable:%d,source_sel:%d,SL_action:%d,N_limit:%f,P_limit:%f",
            CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
    return status;
}

uint16_t kar_set_softlimit_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t source_sel,
                                uint16_t SL_action, double N_limit, double P_limit) {
    return set_softlimit_unit(CardNo, axis, enable, source_sel, SL_action, N_limit, P_limit);
}

// The three switches travel as one byte each.
uint16_t kar_get_softlimit_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                                uint16_t* SL_action, double* N_limit, double* P_limit) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // without a line, as the setter
    // Whatever the lambda returns becomes the status, so a refused argument and a failed request
    // both end in the one log line below.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(enable, source_sel, SL_action, N_limit, P_limit)) return kBadArgument;
        if (!axis_valid(c, axis)) return kBadArgument;
        // The reply lands in locals first: the command needs byte-wide targets for the switches
        // while the caller's are 16 bits wide, and a failed read must not leave the caller with
        // half of the values.
        uint8_t en = 0, src = 0, act = 0;
        double n = 0, p = 0;
        const uint16_t s = cardcmd::Axis_GetSoftlimitUnitDirect(&c, axis, &en, &src, &act, &n, &p);
        if (s != kOk) return s;
        if (enable != nullptr) *enable = en;
        if (source_sel != nullptr) *source_sel = src;
        if (SL_action != nullptr) *SL_action = act;
        if (N_limit != nullptr) *N_limit = n;
        if (P_limit != nullptr) *P_limit = p;
        return kOk;
    });
    // This is also reached after the pointers were refused, which is why they go through log_out
    // and aren't dereferenced here.
    KAR_LOG(status,
            "kar_get_softlimit_unit:CardNo:%d,axis:%d,enable:%d,source_sel:%d,SL_action:%d,N_limit:%f,P_limit:%f",
            CardNo, axis, log_out(enable), log_out(source_sel), log_out(SL_action), log_out(N_limit), log_out(P_limit));
    return status;
}
