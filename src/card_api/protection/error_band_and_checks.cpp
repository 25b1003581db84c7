// The following-error band of an axis (pulses or user units), the peak guard, the ALM input's
// control function, and the card's check of the commanded pulses against the encoder count: its
// threshold, the check itself and what the card does when it trips.
//
// The checks answer the card's flag, not a status: any failure reads 10000 + its status, so a
// bad card number gives 10009 and a missing out-pointer 10002. Doubles must be finite (the unit
// threshold must also fit the card's f32), else 2 and nothing is sent.
// Kept as the card family has always done it: the threshold readers answer 0 once the card
// number has passed and leave 0xFFFF (pulses) or 4294967296.0 (units) when the card cannot be
// read.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/error_band.h"
#include "card_commands/leadscrew_comp.h"
#include "card_commands/param_ids.h"
#include "card_commands/profile_settings.h"
#include "wire/bytes.h"
#include "wire/status.h"

using mh::cardapi::param_get_export;
using mh::cardapi::param_index_fits;
using mh::cardapi::param_set;
using mh::cardapi::param_set_export;
using mh::cardapi::param_value;

namespace {

namespace card = mh::card;

// Failures and the card's own flag share one return value, so this offset is what lets a caller
// tell them apart: 1 can only be a flag, while 10009 is status 9 from a bad card number.
constexpr uint16_t kCheckFailed = 10000;

// ---- error band ----
template <class BandSetter>
uint16_t set_band(uint16_t CardNo, uint16_t axis, double err_band, uint16_t set_cycle, BandSetter setter) {
    // Shared by the pulse and unit setters, which differ only in the card command handed in as
    // setter. The axis and set_cycle go on as given; only the band itself is judged here.
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // NaN and infinity are stopped before the setter runs, so the band already on the card
        // stays as it was.
        if (!std::isfinite(err_band)) return kBadArgument;
        return setter(&c, axis, err_band, set_cycle);
    });
}

// The getter's type is a template parameter, so the pulse and unit commands can both be passed in
// directly.
template <class BandGetter>
uint16_t get_band(uint16_t CardNo, uint16_t axis, double* err_band, uint16_t* set_cycle, BandGetter getter) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both outputs are required even if the caller wants only one of them; a single null
        // pointer gives 2 before the card is asked.
        if (err_band == nullptr || set_cycle == nullptr) return kBadArgument;
        return getter(&c, axis, err_band, set_cycle);
    });
}

// ---- count-error check ----
// The card's flag, or 10000 + the status of whatever failed.
template <class V, class Check>
uint16_t check_count_error(uint16_t CardNo, uint16_t axis, V* Value1, V* Value2, Check check) {
    // The context is looked up here and not through with_card, because even a bad card number has
    // to come back with the offset added.
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kCheckFailed + kBadCard;
    // Tested after the card, so a call with a bad card number and a null pointer reads 10009 and
    // not 10002.
    if (Value1 == nullptr || Value2 == nullptr) return kCheckFailed + kBadArgument;
    uint16_t flag = 0;
    // The status and the flag come back separately: s tells whether the check could be made, flag
    // what the card found.
    const uint16_t s = check(c, axis, &flag, Value1, Value2);
    // The flag is passed on unchanged only when the check went through. A flag of 1 with status 0
    // returns 1, while status 2 returns 10002 and the flag is dropped.
    return s == kOk ? flag : mh::wire::offset_status(kCheckFailed, s);
}

}  // namespace

// ---- error band ----
uint16_t kar_set_axis_err_band(uint16_t CardNo, uint16_t axis, double err_band, uint16_t set_cycle) {
    // A bad card number leaves here, before the log call, so it answers 9 without a line. The
    // other logging exports of this group begin the same way.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_band(CardNo, axis, err_band, set_cycle, cardcmd::Axis_SetErrBand);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_axis_err_band:CardNo:%d,axis:%d,err_band:%f,set_cycle:%d", CardNo, axis,
                            err_band, set_cycle);
    return status;
}

// The band is in user units and goes to the card command as it came; no scaling to pulses is done
// at this level.
uint16_t kar_set_axis_err_band_unit(uint16_t CardNo, uint16_t axis, double err_band, uint16_t set_cycle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = set_band(CardNo, axis, err_band, set_cycle, cardcmd::Axis_SetErrBandUnit);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_axis_err_band_unit:CardNo:%d,axis:%d,err_band:%f,set_cycle:%d", CardNo,
                            axis, err_band, set_cycle);
    return status;
}

uint16_t kar_get_axis_err_band(uint16_t CardNo, uint16_t axis, double* err_band, uint16_t* set_cycle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = get_band(CardNo, axis, err_band, set_cycle, cardcmd::Axis_GetErrBand);
    // This line is also reached after a null pointer was refused, so the outputs go through
    // log_out and must not be dereferenced here directly.
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_axis_err_band:CardNo:%d,axis:%d,err_band:%f,set_cycle:%d", CardNo, axis,
                            log_out(err_band), log_out(set_cycle));
    return status;
}

uint16_t kar_get_axis_err_band_unit(uint16_t CardNo, uint16_t axis, double* err_band, uint16_t* set_cycle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = get_band(CardNo, axis, err_band, set_cycle, cardcmd::Axis_GetErrBandUnit);
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_axis_err_band_unit:CardNo:%d,axis:%d,err_band:%f,set_cycle:%d", CardNo,
                            axis, log_out(err_band), log_out(set_cycle));
    return status;
}

// ---- peak guard ----
uint16_t kar_set_peak_config(uint16_t CardNo, uint16_t axis, uint16_t enable, double u_time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Only u_time can hold a value that is no number, so it is the one argument tested here;
        // axis and enable are left to the card command.
        if (!std::isfinite(u_time)) return kBadArgument;
        return cardcmd::Motion_SetPeakConfig(&c, axis, enable, u_time);
    });
    KAR_LOG(status, "kar_set_peak_config:CardNo:%d,axis:%d,enable:%d,u_time:%f", CardNo, axis, enable, u_time);
    return status;
}

uint16_t kar_get_peak_config(uint16_t CardNo, uint16_t axis, uint16_t* enable, double* u_time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Tested before the command, which gets the caller's pointers directly and writes its
        // results through them.
        if (enable == nullptr || u_time == nullptr) return kBadArgument;
        return cardcmd::Motion_GetPeakConfig(&c, axis, enable, u_time);
    });
    KAR_LOG(status, "kar_get_peak_config:CardNo:%d,axis:%d,enable:%d,u_time:%f", CardNo, axis, log_out(enable),
            log_out(u_time));
    return status;
}

// ---- ALM input ----
uint16_t kar_set_alm_control_function(uint16_t CardNo, uint16_t axis, uint16_t control_function) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The setter and the getter below use the same parameter id and the same 16-bit type, and must
    // change together, or a value written by one would not be read back by the other.
    return param_set_export<uint16_t>({"kar_set_alm_control_function", "axis", "control_function"},
                                      cardcmd::param::kAlmControl, CardNo, axis, control_function);
}

uint16_t kar_get_alm_control_function(uint16_t CardNo, uint16_t axis, uint16_t* control_function) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return param_get_export<uint16_t>({"kar_get_alm_control_function", "axis", "control_function"},
                                      cardcmd::param::kAlmControl, CardNo, axis, control_function);
}

// ---- pulse / encoder count error ----
uint16_t kar_set_pulse_encoder_count_error(uint16_t CardNo, uint16_t axis, uint16_t error) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Every 16-bit threshold is accepted, 65535 included, although the reader also leaves that
    // value when the card cannot be read.
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return param_set(c, cardcmd::param::kCountErrorPulses, axis, error); });
    // The line is written directly and not through KAR_LOG because its text has its own form, with
    // equals signs and a return field at the end.
    if (log_rule_standard(status))
        card::write_card_log("kar_set_pulse_encoder_count_error CardNo=%d,axis=%d,error=%d,return=%d\n", CardNo, axis,
                             error, log_status(status));
    return status;
}

uint16_t kar_set_pulse_encoder_count_error_unit(uint16_t CardNo, uint16_t axis, double error) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A plain finite test would not be enough: 1e39 is finite as a double but lies beyond the
        // largest f32, about 3.4e38, so it is refused with 2.
        if (!mh::wire::finite_f32(error)) return kBadArgument;
        return param_set(c, cardcmd::param::kCountErrorUnits, axis, error);
    });
    if (log_rule_standard(status))
        card::write_card_log("kar_set_pulse_encoder_count_error_unit CardNo=%d,axis=%d,error=%f,return=%d\n", CardNo,
                             axis, error, log_status(status));
    return status;
}

uint16_t kar_get_pulse_encoder_count_error(uint16_t CardNo, uint16_t axis, uint16_t* error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The axis has to be checked before the read, because param_value hands back only a value and
    // has no status with which to report a bad index.
    if (error == nullptr || !param_index_fits({cardcmd::param::kCountErrorPulses}, axis)) return kBadArgument;
    *error = param_value<uint16_t>(*c, cardcmd::param::kCountErrorPulses, axis);
    // Success here means the arguments were good, not that the card answered. A caller that gets
    // 65535 cannot tell a real threshold from a failed read.
    return kOk;
}

uint16_t kar_get_pulse_encoder_count_error_unit(uint16_t CardNo, uint16_t axis, double* error) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The index is tested against the unit parameter's own id, not the pulse one, so each reader
    // follows the range of the parameter it reads.
    if (error == nullptr || !param_index_fits({cardcmd::param::kCountErrorUnits}, axis)) return kBadArgument;
    *error = param_value<double>(*c, cardcmd::param::kCountErrorUnits, axis);
    return kOk;
}

// Value1 and Value2 are filled by the card command. No line is logged here or in the helper,
// whatever the outcome.
uint16_t kar_check_pulse_encoder_count_error(uint16_t CardNo, uint16_t axis, int32_t* Value1, int32_t* Value2) {
    return check_count_error(CardNo, axis, Value1, Value2, cardcmd::Axis_CheckPulseEncoderCountError);
}

uint16_t kar_check_pulse_encoder_count_error_unit(uint16_t CardNo, uint16_t axis, double* Value1, double* Value2) {
    return check_count_error(CardNo, axis, Value1, Value2, cardcmd::Axis_CheckPulseEncoderCountErrorUnit);
}

uint16_t kar_set_encoder_count_error_action_config(uint16_t CardNo, uint16_t Arg1, uint16_t Arg2) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Both values are kept as bytes, as the reader below shows. Without this test 256 would be cut
    // to 0 and a different setting stored.
    if (Arg1 > UINT8_MAX || Arg2 > UINT8_MAX) return kBadArgument;
    return cardcmd::Axis_SetCountErrorActionConfig(c, Arg1, Arg2);
}

uint16_t kar_get_encoder_count_error_action_config(uint16_t CardNo, uint16_t* Arg1, uint16_t* Arg2) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (Arg1 == nullptr || Arg2 == nullptr) return kBadArgument;
    // The command writes single bytes while the caller's outputs are 16 bits wide. Passing the
    // caller's pointers would set only half of each, so bytes are read here and widened
    // afterwards.
    uint8_t first = 0, second = 0;
    const uint16_t s = cardcmd::Axis_GetCountErrorActionConfig(c, &first, &second);
    // Leaving before the two assignments keeps the caller's values untouched when the read fails.
    if (s != kOk) return s;
    *Arg1 = first;
    *Arg2 = second;
    return kOk;
}
