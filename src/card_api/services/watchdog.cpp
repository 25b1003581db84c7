// The card's supervision of its host: both generations of the watchdog (settings and feed; the
// enable with its period, action events, timer reset, trip status and the values written to the
// output ports on a trip), the IO check and the emergency lock.
//
// A card number above 15 answers 9; the setters of the output values and mask, the trip-status
// reader and the emergency-lock setter and unlock log that refusal like any failure, the other
// logged calls answer it at once without a line.
//
// The older watchdog's two settings are both sent whatever the first answered, and the first
// failure is reported. Kept as the card family has always done it: its feed reports 0 whatever
// the card answered, so a feed on a card that refuses it does not start failing; enabling the newer
// watchdog opens the whole output mask of ports 0 and 1, and the mask-enable call always sends the
// full mask 0xFFFF whatever its Enable argument holds.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_commands/card_params.h"
#include "card_commands/motion_extended.h"
#include "card_commands/multi_axis.h"
#include "card_commands/param_ids.h"
#include "card_commands/safety.h"

namespace {

namespace card = mh::card;

constexpr int32_t kFullOutportMask = 0xFFFF;
constexpr int32_t kMaskPortsOnEnable[] = {0, 1};
constexpr int16_t kUnreadable = -1;

// A parameter set to 0 at index 0: 9 for a bad card number.
uint16_t clear_param(uint16_t CardNo, uint16_t id) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return card::MSetting_SetParamU8(c, id, 0, 0);
}

}  // namespace

// ---- older watchdog ----
uint16_t kar_set_watchdog(uint16_t CardNo, uint16_t watchdog_arg1, uint16_t watchdog_arg2) {
    return models::q7216_set_watchdog(CardNo, watchdog_arg1, watchdog_arg2);
}

uint16_t kar_call_watchdog(uint16_t CardNo) { return models::q7216_call_watchdog(CardNo); }

namespace {

uint16_t set_write_outport_mask(uint16_t CardNo, int32_t PortNum, int32_t PortValue) {
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Safety_SetWatchdogOutportMask(&c, PortNum, PortValue); });
    KAR_LOG(status, "kar_set_watchdog_write_outport_mask:CardNo:%d,PortNum:%d,PortValue:%d", CardNo, PortNum,
            PortValue);
    return status;
}

// A per-port value read into a required out-value, then the call's own log line.
template <class Read, class Log>
uint16_t read_port_value(uint16_t CardNo, int32_t PortNum, int32_t* out, const Read& read, Log log) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (out == nullptr) return kBadArgument;
        return read(&c, PortNum, out);
    });
    log(status);
    return status;
}

uint16_t get_write_outport_mask(uint16_t CardNo, int32_t PortNum, int32_t* PortValue) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    return read_port_value(CardNo, PortNum, PortValue, cardcmd::Safety_GetWatchdogOutportMask, [&](uint16_t status) {
        KAR_LOG(status, "kar_get_watchdog_write_outport_mask:CardNo:%d,PortNum:%d,PortValue:%d", CardNo, PortNum,
                log_out(PortValue));
    });
}

uint16_t set_outport_mask_enable(uint16_t CardNo, int32_t PortNum, int32_t Enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Safety_SetWatchdogOutportMaskEnable(&c, PortNum, kFullOutportMask);
    });
    KAR_LOG(status, "kar_set_watchdog_outport_mask_enable:CardNo:%d,PortNum:%d,Enable:%d", CardNo, PortNum,
            kFullOutportMask);
    return status;
}

}  // namespace

// ---- newer watchdog ----
uint16_t kar_set_watchdog_enable(uint16_t CardNo, double timer_period, uint16_t enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!std::isfinite(timer_period) || enable > UINT8_MAX) return kBadArgument;
    const uint16_t status = cardcmd::Safety_SetWatchdogEnable(c, timer_period, enable);
    if (status == kOk && enable == 1)
        for (int32_t port : kMaskPortsOnEnable) set_outport_mask_enable(CardNo, port, 1);
    return status;
}

uint16_t kar_get_watchdog_enable(uint16_t CardNo, double* timer_period, uint8_t* enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (timer_period == nullptr || enable == nullptr) return kBadArgument;
    return cardcmd::Safety_GetWatchdogEnable(c, timer_period, enable);
}

uint16_t kar_set_watchdog_action_event(uint16_t CardNo, uint16_t event_mask) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (event_mask > UINT8_MAX) return kBadArgument;
    return card::MSetting_SetParamU8(c, cardcmd::param::kWatchdogEvents, 0, event_mask);
}

uint16_t kar_get_watchdog_action_event(uint16_t CardNo, int16_t* event_mask) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (event_mask == nullptr) return kBadArgument;
    uint8_t v = 0;
    const bool read = card::MSetting_ReadParamU8(c, cardcmd::param::kWatchdogEvents, 0, &v) == kOk;
    // not sent: an output handed to the caller
    *event_mask = read ? static_cast<int16_t>(static_cast<int8_t>(v)) : kUnreadable;
    return kOk;
}

uint16_t kar_reset_watchdog_timer(uint16_t CardNo) { return clear_param(CardNo, cardcmd::param::kWatchdogTimerReset); }

uint16_t kar_get_watchdog_trig_status(uint16_t CardNo, uint16_t* status) {
    const uint16_t result = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (status == nullptr) return kBadArgument;
        *status = 0;
        uint8_t v = 0;
        const uint16_t s = cardcmd::Safety_GetWatchdogTripStatus(&c, 0, &v);
        if (s == kOk) *status = v;
        return s;
    });
    KAR_LOG_ITEM_IF(log_rule_standard(result), "kar_get_watchdog_trig_status:CardNo:%d,status:%d", CardNo,
                    log_out(status));
    return result;
}

uint16_t kar_reset_watchdog_trig_status(uint16_t CardNo) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = clear_param(CardNo, cardcmd::param::kWatchdogTripReset);
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_reset_watchdog_trig_status:CardNo:%d", CardNo);
    return status;
}

// ---- values written to the output ports on a trip ----
uint16_t kar_set_watchdog_write_outport_mask(uint16_t CardNo, int32_t PortNum, int32_t PortValue) {
    return set_write_outport_mask(CardNo, PortNum, PortValue);
}

uint16_t kar_get_watchdog_write_outport_mask(uint16_t CardNo, int32_t PortNum, int32_t* PortValue) {
    return get_write_outport_mask(CardNo, PortNum, PortValue);
}

// The _ex forms state the levels in the opposite sense: the complement goes both ways.
uint16_t kar_set_watchdog_write_outport_mask_ex(uint16_t CardNo, int32_t PortNum, int32_t PortValue) {
    return set_write_outport_mask(CardNo, PortNum, ~PortValue);
}

uint16_t kar_get_watchdog_write_outport_mask_ex(uint16_t CardNo, int32_t PortNum, int32_t* PortValue) {
    const uint16_t status = get_write_outport_mask(CardNo, PortNum, PortValue);
    if (status == kOk && PortValue != nullptr) *PortValue = ~*PortValue;
    return status;
}

uint16_t kar_set_watchdog_outport_mask_enable(uint16_t CardNo, int32_t PortNum, int32_t Enable) {
    return set_outport_mask_enable(CardNo, PortNum, Enable);
}

uint16_t kar_get_watchdog_outport_mask_enable(uint16_t CardNo, int32_t PortNum, int32_t* Enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return read_port_value(CardNo, PortNum, Enable, cardcmd::Safety_GetWatchdogOutportMaskEnable, [&](uint16_t status) {
        KAR_LOG(status, "kar_get_watchdog_outport_mask_enable:CardNo:%d,PortNum:%d,Enable:%d", CardNo, PortNum,
                log_out(Enable));
    });
}

// ---- IO check ----
uint16_t kar_set_io_check_control(uint16_t CardNo, uint16_t check1, uint8_t check2, uint16_t check3, uint16_t check4,
                                  uint16_t check5, uint8_t check6) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    return cardcmd::Io_SetIoCheckControl(c, check1, check2, check3, check4, check5, check6);
}

uint16_t kar_get_io_check_control(uint16_t CardNo, uint16_t* check1, uint8_t* check2, uint16_t* check3,
                                  uint16_t* check4, uint16_t* check5, uint8_t* check6) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!check1 || !check2 || !check3 || !check4 || !check5 || !check6) return kBadArgument;
    return cardcmd::Io_GetIoCheckControl(c, check1, check2, check3, check4, check5, check6);
}

uint16_t kar_stop_io_check_control(uint16_t CardNo) { return clear_param(CardNo, cardcmd::param::kIoCheckStop); }

// ---- emergency lock ----
uint16_t kar_set_emg_lock(uint16_t CardNo, uint16_t enable, uint16_t bit_no, uint16_t level, int32_t out_mark,
                          int32_t out_level) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return cardcmd::Safety_SetEmgLock(&c, enable, bit_no, level, out_mark, out_level);
    });
    KAR_LOG(status, "kar_set_emg_lock:CardNo:%d,enable:%d,bit_no:%d,level:%d,out_mark:%d,out_level:%d", CardNo, enable,
            bit_no, level, out_mark, out_level);
    return status;
}

uint16_t kar_get_emg_lock(uint16_t CardNo, uint16_t* enable, uint16_t* bit_no, uint16_t* level, int32_t* out_mark,
                          int32_t* out_level) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!enable || !bit_no || !level || !out_mark || !out_level) return kBadArgument;
    // Read into locals: a failed read hands back 0 in every output.
    uint16_t e = 0, bit = 0, lvl = 0;
    int32_t mark = 0, out = 0;
    const uint16_t status = cardcmd::Safety_GetEmgLock(c, 0, &e, &bit, &lvl, &mark, &out);
    const bool read = status == kOk;
    *enable = read ? e : 0;
    *bit_no = read ? bit : 0;
    *level = read ? lvl : 0;
    *out_mark = read ? mark : 0;
    *out_level = read ? out : 0;
    KAR_LOG(status, "kar_get_emg_lock:CardNo:%d,enable:%d,bit_no:%d,level:%d,out_mark:%d,out_level:%d", CardNo, *enable,
            *bit_no, *level, *out_mark, *out_level);
    return status;
}

uint16_t kar_emg_unlock(uint16_t CardNo) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) { return cardcmd::Safety_EmgUnlock(&c, 0); });
    KAR_LOG(status, "kar_emg_unlock:CardNo:%d", CardNo);
    return status;
}

uint16_t kar_emg_lock_status(uint16_t CardNo, uint16_t* lock_status, uint16_t* lock_type) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (lock_status == nullptr || lock_type == nullptr) return kBadArgument;
    const uint16_t status = cardcmd::Safety_GetEmgLockStatus(c, 0, lock_status, lock_type);
    KAR_LOG(status, "kar_emg_lock_status:CardNo:%d,lock_status:%d,lock_type:%d", CardNo, *lock_status, *lock_type);
    return status;
}
