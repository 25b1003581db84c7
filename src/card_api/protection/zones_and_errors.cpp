// The card's rectangular zone limit, the interlock of two axis pairs, the following-error
// protection on stops (pulses on either command set, or units), the IO limit of an axis and the
// safety parameter, which stops the axis once written.
//
// The safety parameter's setter stops the axis after its two writes even when the card refused
// them, as the card family has always done it, and reports the first failure of the three.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_commands/safety.h"
#include "card_models/axis_common.h"

namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

// ---- rectangular zone and interlock ----
uint16_t kar_set_zone_limit_config(uint16_t CardNo, const uint16_t* AxisList, const uint16_t* SourceList,
                                   int32_t Limit1, int32_t Limit2, int32_t Limit3, int32_t Limit4, uint16_t StopMode) {
    return models::q7216_set_zone_limit_config(CardNo, AxisList, SourceList, Limit1, Limit2, Limit3, Limit4, StopMode);
}

uint16_t kar_get_zone_limit_config(uint16_t CardNo, uint16_t* AxisList, uint16_t* SourceList, int32_t* Limit1,
                                   int32_t* Limit2, int32_t* Limit3, int32_t* Limit4, uint16_t* StopMode) {
    return models::q7216_get_zone_limit_config(CardNo, AxisList, SourceList, Limit1, Limit2, Limit3, Limit4, StopMode);
}

uint16_t kar_set_zone_limit_enable(uint16_t CardNo, uint16_t enable) {
    return models::q7216_set_zone_limit_enable(CardNo, enable);
}

uint16_t kar_set_interlock_config(uint16_t CardNo, const uint16_t* AxisList, const uint16_t* SourceList,
                                  int32_t Distance, uint16_t StopMode) {
    return models::q7216_set_interlock_config(CardNo, AxisList, SourceList, Distance, StopMode);
}

uint16_t kar_get_interlock_config(uint16_t CardNo, uint16_t* AxisList, uint16_t* SourceList, int32_t* Distance,
                                  uint16_t* StopMode) {
    return models::q7216_get_interlock_config(CardNo, AxisList, SourceList, Distance, StopMode);
}

uint16_t kar_set_interlock_enable(uint16_t CardNo, uint16_t enable) {
    return models::q7216_set_interlock_enable(CardNo, enable);
}

// ---- following-error protection ----
uint16_t kar_set_grant_error_protect(uint16_t CardNo, uint16_t axis, uint16_t enable, int32_t dstp_error,
                                     int32_t emg_error) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return newer_set(c) ? models::q9623_set_grant_error_protect(CardNo, axis, enable, dstp_error, emg_error)
                            : models::q7216_set_grant_error_protect(CardNo, axis, enable, dstp_error, emg_error);
    });
    KAR_LOG(status, "kar_set_grant_error_protect:CardNo:%d,axis:%d,enable:%d,dstp_error:%d,emg_error:%d", CardNo, axis,
            enable, dstp_error, emg_error);
    return status;
}

uint16_t kar_get_grant_error_protect(uint16_t CardNo, uint16_t axis, uint8_t* enable, int32_t* dstp_error,
                                     int32_t* emg_error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return newer_set(*c) ? models::q9623_get_grant_error_protect(CardNo, axis, enable, dstp_error, emg_error)
                         : models::q7216_get_grant_error_protect(CardNo, axis, enable, dstp_error, emg_error);
}

uint16_t kar_set_grant_error_protect_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, double dstp_error,
                                          double emg_error) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (axis >= c.m_byAxisNum || enable > UINT8_MAX || !finite(dstp_error, emg_error)) return kBadArgument;
        return cardcmd::Safety_SetGrantErrorProtectUnit(&c, axis, enable, dstp_error, emg_error);
    });
    KAR_LOG(status, "kar_set_grant_error_protect_unit:CardNo:%d,axis:%d,enable:%d,dstp_error:%f,emg_error:%f", CardNo,
            axis, enable, dstp_error, emg_error);
    return status;
}

uint16_t kar_get_grant_error_protect_unit(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* dstp_error,
                                          double* emg_error) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (axis >= c.m_byAxisNum || !enable || !dstp_error || !emg_error) return kBadArgument;
        uint8_t on = 0;
        const uint16_t s = cardcmd::Safety_GetGrantErrorProtectUnit(&c, axis, &on, dstp_error, emg_error);
        if (s == kOk) *enable = on;
        return s;
    });
    KAR_LOG(status, "kar_get_grant_error_protect_unit:CardNo:%d,axis:%d,enable:%d,dstp_error:%f,emg_error:%f", CardNo,
            axis, log_out(enable), log_out(dstp_error), log_out(emg_error));
    return status;
}

// ---- IO limit and safety parameter ----
uint16_t kar_set_io_limit_config(uint16_t CardNo, uint16_t axis, uint16_t Setting1, uint16_t Setting2,
                                 uint16_t Setting3, uint16_t Setting4) {
    return models::q7216_set_io_limit_config(CardNo, axis, Setting1, Setting2, Setting3, Setting4);
}

uint16_t kar_get_io_limit_config(uint16_t CardNo, uint16_t axis, uint8_t* Setting1, uint8_t* Setting2,
                                 uint8_t* Setting3, uint8_t* Setting4) {
    return models::q7216_get_io_limit_config(CardNo, axis, Setting1, Setting2, Setting3, Setting4);
}

uint16_t kar_set_safety_param(uint16_t CardNo, uint16_t axis, uint16_t Mode, int32_t Value) {
    // An axis the stop would refuse (one the card does not have, 256 and above included) is
    // refused before the writes: nothing is written or stopped.
    if (const CardContext* c = card_ctx(CardNo); c != nullptr && !mh::models::axis_in(*c, axis)) return kBadArgument;
    bool sent = false;
    const uint16_t status = models::write_safety_param(CardNo, axis, Mode, Value, &sent);
    // A refused argument or card number wrote nothing, so nothing is stopped.
    if (!sent) return status;
    const uint16_t stop = models::q7216_imd_stop(CardNo, axis);
    return status != kOk ? status : stop;
}

uint16_t kar_get_safety_param(uint16_t CardNo, uint16_t axis, uint16_t* Mode, int32_t* Value) {
    return models::q7216_get_safety_param(CardNo, axis, Mode, Value);
}
