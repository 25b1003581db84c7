// Further settings of an axis's home search: the home input's logic and filter, the shift after
// homing (parameter 310), the soft limits of the search (231 positive, 232 negative), the return
// from a limit switch (240), the search limits and the finish map (the drive signal that ends
// the search).
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/homing/homing_calls.h"
#include "card_api/param_exports.h"
#include "card_commands/homing.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"

using mh::cardapi::param_index_fits;
using mh::cardapi::param_read;
using mh::cardapi::param_set;
using mh::cardapi::set_home_el_return;
using mh::cardapi::set_home_pin_logic;

namespace {}  // namespace

// The filter is whole milliseconds; a filter that is not a number or does not fit 16 bits gives 2.
uint16_t mh::cardapi::set_home_pin_logic(uint16_t CardNo, uint16_t axis, uint16_t org_logic, double filter) {
    // A filter the conversion refuses leaves the lambda before the model call, so nothing is set.
    // The lambda's result is kept in status instead of being returned at once, because the log
    // call below needs it and the refusal must get there too.
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        uint16_t ms = 0;
        if (!mh::platform::checked_trunc(filter, &ms)) return kBadArgument;
        return models::q7216_config_HOME_PIN_logic(CardNo, axis, org_logic, ms);
    });
    // The line carries the filter as the caller passed it, not the converted ms, so a value that
    // was refused can still be seen in it.
    KAR_LOG(status, "kar_set_home_pin_logic:CardNo:%d,axis:%d,org_logic:%d,filter:%f", CardNo, axis, org_logic, filter);
    return status;
}

uint16_t kar_set_home_pin_logic(uint16_t CardNo, uint16_t axis, uint16_t org_logic, double filter) {
    return set_home_pin_logic(CardNo, axis, org_logic, filter);
}
uint16_t kar_get_home_pin_logic(uint16_t CardNo, uint16_t axis, uint16_t* org_logic, double* filter) {
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // Both outputs are tested before the read, so a refused pointer costs no access to the
        // card.
        if (!all_given(org_logic, filter)) return kBadArgument;
        // The read delivers the filter as a 16-bit whole number while the caller holds a double,
        // so it lands in ms first and is widened afterwards: 5 becomes 5.0.
        uint16_t ms = 0;
        const uint16_t s = models::q7216_get_config_HOME_PIN_logic(CardNo, axis, org_logic, &ms);
        // The caller's filter changes on success alone; after a failed read it keeps its old
        // value. org_logic has no such buffer, as its pointer goes straight to the read.
        if (s == kOk && filter != nullptr) *filter = ms;
        return s;
    });
    // This line is also reached when a pointer was refused as null, so the outputs go through
    // log_out and must not be dereferenced here.
    KAR_LOG(status, "kar_get_home_pin_logic:CardNo:%d,axis:%d,org_logic:%d,filter:%f", CardNo, axis, log_out(org_logic),
            log_out(filter));
    return status;
}

uint16_t kar_set_home_shift_param(uint16_t CardNo, uint16_t axis, uint16_t shift_mode, double shift) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // NaN and both infinities are refused before the command is called. shift_mode is passed
        // on without a range check.
        if (!std::isfinite(shift)) return kBadArgument;
        return cardcmd::Motion_SetHomeShiftParam(&c, axis, shift_mode, shift);
    });
}
// Any failure of the read reads 0xFFFF.
uint16_t kar_get_home_shift_param(uint16_t CardNo, uint16_t axis, uint8_t* shift_mode, double* shift) {
    // The lambda names no return type, so both of its returns must keep the same type or the
    // deduction fails to compile.
    return with_card(CardNo, [&](CardContext& c) {
        if (!all_given(shift_mode, shift)) return kBadArgument;
        return cardcmd::Motion_GetHomeShiftParam(&c, axis, shift_mode, shift);
    });
}

// The negative limit first; when the card refuses it, the positive one is not written and the
// line names the failed step.
uint16_t kar_set_home_soft_limit(uint16_t CardNo, uint16_t axis, int32_t N_limit, int32_t P_limit) {
    CardContext* c = card_ctx(CardNo);
    // With no card this value falls through to the shared log line at the end and is returned from
    // there.
    uint16_t status = kBadCard;
    if (c != nullptr) {
        // The two limits are separate writes and the first is not taken back. If -1000 is accepted
        // and 1000 is then refused, the call fails although the negative limit has already been
        // sent.
        status = param_set(*c, cardcmd::param::kHomeSoftLimitNeg, axis, N_limit);
        if (status != kOk) {
            KAR_LOG(status, "kar_set_home_soft_limit_1:CardNo:%d,axis:%d,N_limit:%d,P_limit:%d", CardNo, axis, N_limit,
                    P_limit);
            return status;
        }
        // The first status is known to be kOk here, so overwriting it loses nothing and the value
        // returned speaks for both writes.
        status = param_set(*c, cardcmd::param::kHomeSoftLimitPos, axis, P_limit);
    }
    KAR_LOG(status, "kar_set_home_soft_limit:CardNo:%d,axis:%d,N_limit:%d,P_limit:%d", CardNo, axis, N_limit, P_limit);
    return status;
}
// A limit the card does not answer reads -1; the line has no return field.
uint16_t kar_get_home_soft_limit(uint16_t CardNo, uint16_t axis, int32_t* N_limit, int32_t* P_limit) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The axis has to be checked here for both parameters, because the results of the reads
        // below are not looked at and a bad index would otherwise come back as kOk.
        if (!all_given(N_limit, P_limit) ||
            !param_index_fits({cardcmd::param::kHomeSoftLimitNeg, cardcmd::param::kHomeSoftLimitPos}, axis))
            return kBadArgument;
        // The presets carry the failure case: a read that gets no answer leaves -1 in place and
        // the call still returns kOk. A stored limit of -1 looks the same to the caller.
        int32_t n = -1, p = -1;
        param_read(c, cardcmd::param::kHomeSoftLimitNeg, axis, &n);
        param_read(c, cardcmd::param::kHomeSoftLimitPos, axis, &p);
        if (N_limit != nullptr) *N_limit = n;
        if (P_limit != nullptr) *P_limit = p;
        return kOk;
    });
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_get_home_soft_limit:CardNo:%d,axis:%d,N_limit:%d,P_limit:%d",
                    CardNo, axis, log_out(N_limit), log_out(P_limit));
    return status;
}

uint16_t mh::cardapi::set_home_el_return(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    // enable goes on as the full 16-bit value without a range check, and the status of the write
    // is returned unchanged.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return param_set(c, cardcmd::param::kHomeElReturn, axis, enable); });
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_set_home_el_return:CardNo:%d,axis:%d,enable:%d", CardNo, axis,
                    enable);
    return status;
}

uint16_t kar_set_home_el_return(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    return set_home_el_return(CardNo, axis, enable);
}
// 255 when the card does not answer.
uint16_t kar_get_home_el_return(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(enable) || !param_index_fits({cardcmd::param::kHomeElReturn}, axis)) return kBadArgument;
        // The value is read as 8 bits and then widened, so a missing answer shows as 255 and not
        // as 65535. The status stays kOk in that case, so callers have to look at the value
        // itself.
        uint8_t v = mh::card::kParamFailU8;
        param_read(c, cardcmd::param::kHomeElReturn, axis, &v);
        if (enable != nullptr) *enable = v;
        return kOk;
    });
    KAR_LOG_WHEN_ENABLED(status, "kar_get_home_el_return:CardNo:%d,axis:%d,enable:%d", CardNo, axis, log_out(enable));
    return status;
}

uint16_t kar_set_home_search_limit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t stop_mode,
                                   int32_t limit_length, int32_t org_length, int32_t ez_length) {
    // The lengths are integers, so there is no non-finite value to refuse as in the unit variant
    // below; they go to the command as given.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Motion_SetHomeSearchLimit(&c, axis, enable, stop_mode, limit_length, org_length, ez_length);
    });
    KAR_LOG(status,
            "kar_set_home_search_limit:CardNo:%d,axis:%d,enable:%d,stop_mode:%d,limit_length:%d,"
            "org_length:%d,ez_length:%d",
            CardNo, axis, enable, stop_mode, limit_length, org_length, ez_length);
    return status;
}
uint16_t kar_set_home_search_limit_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t stop_mode,
                                        double limit_length, double org_length, double ez_length) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // One NaN or infinite length refuses the whole call before anything is sent. The test does
        // not look at enable, so the lengths must be finite even when enable is 0.
        if (!std::isfinite(limit_length) || !std::isfinite(org_length) || !std::isfinite(ez_length))
            return kBadArgument;
        return cardcmd::Motion_SetHomeSearchLimitUnit(&c, axis, enable, stop_mode, limit_length, org_length, ez_length);
    });
    KAR_LOG(status,
            "kar_set_home_search_limit_unit:CardNo:%d,axis:%d,enable:%d,stop_mode:%d,limit_length:%f,"
            "org_length:%f,ez_length:%f",
            CardNo, axis, enable, stop_mode, limit_length, org_length, ez_length);
    return status;
}

uint16_t kar_set_home_finish_map(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t mode, uint16_t index,
                                 uint16_t sub_index, uint16_t bit_index, uint16_t bit_logic) {
    // The order of the six settings, from enable to bit_logic, is the order in which the getter
    // below reads them back.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Home_SetFinishMap(&c, axis, enable, mode, index, sub_index, bit_index, bit_logic);
    });
    KAR_LOG(status,
            "kar_set_home_finish_map:CardNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d,"
            "bit_index:%d,bit_logic:%d",
            CardNo, axis, enable, mode, index, sub_index, bit_index, bit_logic);
    return status;
}
// Every output is needed: a null one gives 2 before anything is sent, no output is written and no
// line is logged.
uint16_t kar_get_home_finish_map(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* mode, uint16_t* index,
                                 uint16_t* sub_index, uint16_t* bit_index, uint16_t* bit_logic) {
    CardContext* c = card_ctx(CardNo);
    // A null output gives 2 without a line, before anything is sent.
    if (c != nullptr && !all_given(enable, mode, index, sub_index, bit_index, bit_logic)) return kBadArgument;
    uint16_t status = kBadCard;
    if (c != nullptr) {
        // The read fills this local array, so a failed read cannot leave the caller with a mix of
        // old and new values.
        uint16_t v[6] = {};
        status = cardcmd::Home_GetFinishMap(c, axis, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        // The order must match v: enable is slot 0 and bit_logic slot 5. All six have the same
        // type, so the compiler would not notice two entries changing places.
        uint16_t* const outs[6] = {enable, mode, index, sub_index, bit_index, bit_logic};
        // The pointers need no test here, since a null one has already left the function.
        if (status == kOk)
            for (size_t i = 0; i < 6; ++i) *outs[i] = v[i];
    }
    // With a missing card the pointers may still be null at this point, which is why they are
    // printed through log_out.
    KAR_LOG(status,
            "kar_get_home_finish_map:CardNo:%d,axis:%d,enable:%d,mode:%d,index:%d,sub_index:%d,"
            "bit_index:%d,bit_logic:%d",
            CardNo, axis, log_out(enable), log_out(mode), log_out(index), log_out(sub_index), log_out(bit_index),
            log_out(bit_logic));
    return status;
}
