// PWM outputs: enables, duty and frequency, on/off duties, pulse trains, start/stop and
// first-pulse modes, output delays, outputs that follow an axis's speed and duty curves.
#include "card_api/export_prelude.h"
#include "card_api/io/curve_points.h"
#include "card_api/param_exports.h"
#include "card_commands/analog_io.h"
#include "card_commands/card_params.h"
#include "card_commands/param_ids.h"

using mh::cardapi::curve_points;
using mh::cardapi::param_get_export;
using mh::cardapi::param_read_pair;
using mh::cardapi::param_set;
using mh::cardapi::param_set_export;
using mh::cardapi::param_set_pair;

namespace {

namespace io = mh::cardcmd;
namespace card = mh::card;

// The two forms of the on/off duty request, and the older set's parameters between them.
enum class DutyForm : uint8_t { kWide, kParameters, kNarrow };
// The feature test comes first, so a card that has the word-wide feature uses the wide request
// whatever legacy_record says; legacy_record only decides between the other two forms. The duty
// setter and getter both choose through this function, so a duty is read back by the same form
// that wrote it. A change here moves both directions together.
DutyForm duty_form(const CardContext& c) {
    if (feature_newer(c, mh::card::kFeatureWordWideValues)) return DutyForm::kWide;
    return legacy_record(c) ? DutyForm::kParameters : DutyForm::kNarrow;
}

}  // namespace

// The pin calls have nothing to send.
namespace {
// The pin choice the card keeps fixed: only the card number is checked; the reader answers the same.
uint16_t set_pwm_pin(uint16_t CardNo, uint16_t pwm_no, uint16_t pin) {
    // pwm_no and pin take no part in the answer: an existing card gives kOk for any values of the
    // two, and an unknown card gives kBadCard. No log line is written.
    return card_ctx(CardNo) == nullptr ? kBadCard : kOk;
}
}  // namespace
uint16_t kar_set_pwm_pin(uint16_t CardNo, uint16_t pwm_no, uint16_t pin) { return set_pwm_pin(CardNo, pwm_no, pin); }
// The 0 only fills the unused pin argument. The caller's pointer is not touched, so null is
// accepted and *pin keeps its value even when the call gives kOk.
uint16_t kar_get_pwm_pin(uint16_t CardNo, uint16_t pwm_no, uint16_t* pin) { return set_pwm_pin(CardNo, pwm_no, 0); }

uint16_t kar_set_pwm_enable(uint16_t CardNo, uint16_t enable) {
    // The lambda leaves the context unnamed because the model call takes the card number itself.
    // The result is held in status instead of being returned at once, so every outcome, a refused
    // card included, passes the log statement before it reaches the caller.
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_set_pwm_enable(CardNo, enable); });
    KAR_LOG(status, "kar_set_pwm_enable:CardNo:%d,enable:%d", CardNo, enable);
    return status;
}
uint16_t kar_get_pwm_enable(uint16_t CardNo, uint16_t* enable) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_get_pwm_enable(CardNo, enable); });
    // This statement is reached whatever the status, and enable has not been tested for null here,
    // so the pointer is handed to log_out instead of being dereferenced in place.
    KAR_LOG(status, "kar_get_pwm_enable:CardNo:%d,enable:%d", CardNo, log_out(enable));
    return status;
}
uint16_t kar_set_pwm_enable_extern(uint16_t CardNo, uint16_t channel, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // Only 0 and 1 go on to the model call; 2, for example, gives kBadArgument with nothing
        // sent. The test sits inside the lambda so that the refusal ends up in status and is
        // logged like any other result.
        if (enable > 1) return kBadArgument;
        return models::q7216_set_pwm_enable_extern(CardNo, channel, enable);
    });
    KAR_LOG(status, "kar_set_pwm_enable_extern:CardNo:%d,channel:%d,enable:%d", CardNo, channel, enable);
    return status;
}
uint16_t kar_get_pwm_enable_extern(uint16_t CardNo, uint16_t channel, uint16_t* enable) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_get_pwm_enable_extern(CardNo, channel, enable); });
    KAR_LOG(status, "kar_get_pwm_enable_extern:CardNo:%d,channel:%d,enable:%d", CardNo, channel, log_out(enable));
    return status;
}

uint16_t kar_set_pwm_output(uint16_t CardNo, uint16_t PwmNo, double fDuty, double fFre) {
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_set_pwm_output(CardNo, PwmNo, fDuty, fFre); });
    KAR_LOG(status, "kar_set_pwm_output:CardNo:%d,PwmNo:%d,fDuty:%f,fFre:%f", CardNo, PwmNo, fDuty, fFre);
    return status;
}
uint16_t kar_get_pwm_output(uint16_t CardNo, uint16_t PwmNo, double* fDuty, double* fFre) {
    // Both pointers go straight to the model call. Nothing is cleared or copied at this level, so
    // what they hold after a failed read is up to that call.
    const uint16_t status =
        with_card(CardNo, [&](CardContext&) { return models::q7216_get_pwm_output(CardNo, PwmNo, fDuty, fFre); });
    KAR_LOG(status, "kar_get_pwm_output:CardNo:%d,PwmNo:%d,fDuty:%f,fFre:%f", CardNo, PwmNo, log_out(fDuty),
            log_out(fFre));
    return status;
}

uint16_t kar_set_pwm_onoff_duty(uint16_t CardNo, uint16_t PwmNo, double fOnDuty, double fOffDuty) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A NaN or an infinity in either duty refuses the whole call before a form is chosen, so
        // the rule is the same for all three forms: fOnDuty 0.5 with fOffDuty NaN gives
        // kBadArgument and sends neither.
        if (!all_finite({fOnDuty, fOffDuty})) return kBadArgument;
        switch (duty_form(c)) {
            case DutyForm::kWide: return io::Io_SetPwmOnOffDutyWide(&c, PwmNo, fOnDuty, fOffDuty);
            case DutyForm::kParameters: return models::q7216_set_pwm_onoff_duty(CardNo, PwmNo, fOnDuty, fOffDuty);
            // The narrow form leaves the switch and is sent by the return below it, which also
            // gives the lambda a return on every path. A form added to DutyForm without a case
            // here would end in the narrow request too.
            case DutyForm::kNarrow: break;
        }
        return io::Io_SetPwmOnOffDutyNarrow(&c, PwmNo, fOnDuty, fOffDuty);
    });
    KAR_LOG(status, "kar_set_pwm_onoff_duty:CardNo:%d,PwmNo:%d,fOnDuty:%f,fOffDuty:%f", CardNo, PwmNo, fOnDuty,
            fOffDuty);
    return status;
}
uint16_t kar_get_pwm_onoff_duty(uint16_t CardNo, uint16_t PwmNo, double* fOnDuty, double* fOffDuty) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The cases must mirror those of the setter: a card written through the parameters has to
        // be read through them, not through one of the two request forms.
        switch (duty_form(c)) {
            case DutyForm::kWide: return io::Io_GetPwmOnOffDutyWide(&c, PwmNo, fOnDuty, fOffDuty);
            case DutyForm::kParameters: return models::q7216_get_pwm_onoff_duty(CardNo, PwmNo, fOnDuty, fOffDuty);
            case DutyForm::kNarrow: break;
        }
        return io::Io_GetPwmOnOffDutyNarrow(&c, PwmNo, fOnDuty, fOffDuty);
    });
    KAR_LOG(status, "kar_get_pwm_onoff_duty:CardNo:%d,PwmNo:%d,fOnDuty:%f,fOffDuty:%f", CardNo, PwmNo, log_out(fOnDuty),
            log_out(fOffDuty));
    return status;
}

uint16_t kar_set_pwm_output_extern(uint16_t CardNo, uint16_t pwm, uint16_t enable, double width_us, double frequency,
                                   int32_t number) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Only the two floating-point values are tested here; pwm, enable and number are passed to
        // the encoder as the caller gave them.
        if (!all_finite({width_us, frequency})) return kBadArgument;
        return io::Io_SetPwmOutputExtern(&c, pwm, enable, width_us, frequency, number);
    });
    KAR_LOG(status, "kar_set_pwm_output_extern:CardNo:%d,pwm:%d,enable:%d,width_us:%f,frequency:%f,number:%d", CardNo,
            pwm, enable, width_us, frequency, number);
    return status;
}

uint16_t kar_get_pwm_state(uint16_t CardNo, uint16_t channel, uint16_t* state) {
    // The braces hold the export's own name and the names of its index and value arguments, so
    // they have to follow a rename of either. The template argument is the width of the value, 16
    // bits here.
    return param_get_export<uint16_t>({"kar_get_pwm_state", "channel", "state"}, cardcmd::param::kPwmState, CardNo,
                                      channel, state);
}

uint16_t kar_set_pwm_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t startmode, uint16_t stopmode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // Both modes are written under one parameter id with pwm_no as the index, start before
        // stop. The reader below takes the pair in the same order; swapping it on one side would
        // exchange the two modes without any error.
        return param_set_pair(c, cardcmd::param::kPwmStartStopMode, pwm_no, startmode, stopmode);
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_set_pwm_mode:CardNo:%d,pwm_no:%d,startmode:%d,stopmode:%d", CardNo, pwm_no,
                            startmode, stopmode);
    return status;
}
uint16_t kar_get_pwm_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t* startmode, uint16_t* stopmode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Both pointers are required, so a caller who wants just one of the modes still has to
        // supply the other. The refusal comes before the card is asked.
        if (startmode == nullptr || stopmode == nullptr) return kBadArgument;
        // The pair is read into locals first, so a failed read leaves both caller values as they
        // were and the caller never sees one new mode beside one old one.
        uint16_t start = 0, stop = 0;
        const uint16_t s = param_read_pair(c, cardcmd::param::kPwmStartStopMode, pwm_no, &start, &stop);
        // The comma keeps both assignments under the one condition. With a semicolon in its place,
        // *stopmode would be stored after a failed read as well.
        if (s == kOk) *startmode = start, *stopmode = stop;
        return s;
    });
    KAR_LOG_ENABLED_OR_FAIL(status, "kar_get_pwm_mode:CardNo:%d,pwm_no:%d,startmode:%d,stopmode:%d", CardNo, pwm_no,
                            log_out(startmode), log_out(stopmode));
    return status;
}

uint16_t kar_set_pwm_first_pulse_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t enable) {
    // The parameter is handled as 8 bits although enable is a 16-bit argument. The reader below
    // names the same width, and the two have to change together.
    return param_set_export<uint8_t>({"kar_set_pwm_first_pulse_mode", "pwm_no", "enable"},
                                     cardcmd::param::kPwmFirstPulseMode, CardNo, pwm_no, enable);
}
uint16_t kar_get_pwm_first_pulse_mode(uint16_t CardNo, uint16_t pwm_no, uint16_t* enable) {
    return param_get_export<uint8_t>({"kar_get_pwm_first_pulse_mode", "pwm_no", "enable"},
                                     cardcmd::param::kPwmFirstPulseMode, CardNo, pwm_no, enable, true);
}
uint16_t kar_set_pwm_first_pulse_duty(uint16_t CardNo, uint16_t pwm_no, double duty) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // NaN and both infinities give kBadArgument before the parameter is written, and the
        // refusal is still logged below.
        if (!std::isfinite(duty)) return kBadArgument;
        return param_set(c, cardcmd::param::kPwmFirstPulseDuty, pwm_no, duty);
    });
    KAR_LOG(status, "kar_set_pwm_first_pulse_duty:CardNo:%d,pwm_no:%d,duty:%f", CardNo, pwm_no, duty);
    return status;
}
uint16_t kar_get_pwm_first_pulse_duty(uint16_t CardNo, uint16_t pwm_no, double* duty) {
    return param_get_export<double>({"kar_get_pwm_first_pulse_duty", "pwm_no", "duty"},
                                    cardcmd::param::kPwmFirstPulseDuty, CardNo, pwm_no, duty, true);
}

uint16_t kar_set_pwm_output_delaytime(uint16_t CardNo, uint16_t pwm_no, int32_t delay_time) {
    // The delay is a signed 32-bit value in both directions and is not scaled on the way, so a
    // caller reads back the same unit it wrote.
    return param_set_export<int32_t>({"kar_set_pwm_output_delaytime", "pwm_no", "delay_time"},
                                     cardcmd::param::kPwmOutputDelay, CardNo, pwm_no, delay_time);
}
uint16_t kar_get_pwm_output_delaytime(uint16_t CardNo, uint16_t pwm_no, int32_t* delay_time) {
    return param_get_export<int32_t>({"kar_get_pwm_output_delaytime", "pwm_no", "delay_time"},
                                     cardcmd::param::kPwmOutputDelay, CardNo, pwm_no, delay_time);
}

uint16_t kar_set_axis_pwm_follow_speed(uint16_t CardNo, uint16_t pwm_no, uint16_t axis, uint16_t mode, double max_vel,
                                       double min_vel, double max_value, double out_value, double min_value,
                                       uint16_t min_ctl_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_finite({max_vel, min_vel, max_value, out_value, min_value})) return kBadArgument;
        // The encoder's argument order differs from the export's: min_ctl_mode moves up behind
        // mode, and max_value comes before max_vel. The five doubles share one type, so a swapped
        // pair would compile and send a speed as a value; compare each position with the encoder
        // when editing.
        return io::Io_SetAxisPwmFollowSpeed(&c, pwm_no, axis, mode, min_ctl_mode, max_value, max_vel, min_vel,
                                            out_value, min_value);
    });
    KAR_LOG(status,
            "kar_set_axis_pwm_follow_speed:CardNo:%d,pwm_no:%d,axis:%d,mode:%d,max_vel:%f,min_vel,%f,max_value:%f,"
            "out_value:%f,min_value:%f,min_ctl_mode:%d",
            CardNo, pwm_no, axis, mode, max_vel, min_vel, max_value, out_value, min_value, min_ctl_mode);
    return status;
}
uint16_t kar_get_axis_pwm_follow_speed(uint16_t CardNo, uint16_t pwm_no, uint16_t* axis, uint16_t* mode,
                                       double* max_vel, double* min_vel, double* max_value, double* out_value,
                                       double* min_value, uint16_t* min_ctl_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        // All eight outputs are required, and one null refuses the call before the request. The
        // lambda has no written return type, so both of its returns must keep the same type for it
        // to compile.
        if (!all_given(axis, mode, max_vel, min_vel, max_value, out_value, min_value, min_ctl_mode))
            return kBadArgument;
        // The outputs follow the same reordered sequence as in the setter, with min_ctl_mode
        // fourth from the index and max_value before max_vel.
        return io::Io_GetAxisPwmFollowSpeed(&c, pwm_no, axis, mode, min_ctl_mode, max_value, max_vel, min_vel,
                                            out_value, min_value);
    });
    KAR_LOG(status, "kar_get_axis_pwm_follow_speed:CardNo:%d,pwm_no:%d,axis:%d,mode:%d,max_vel:%f", CardNo, pwm_no,
            log_out(axis), log_out(mode), log_out(max_vel));
    return status;
}
uint16_t kar_set_axis_pwm_follow_speed_enable(uint16_t CardNo, uint16_t pwm_no, uint16_t enable) {
    // Following is switched by a parameter of its own, apart from the speed and value settings,
    // which travel in a separate request.
    return param_set_export<uint16_t>({"kar_set_axis_pwm_follow_speed_enable", "pwm_no", "enable"},
                                      cardcmd::param::kPwmFollowEnable, CardNo, pwm_no, enable);
}
uint16_t kar_get_axis_pwm_follow_speed_enable(uint16_t CardNo, uint16_t pwm_no, uint16_t* enable) {
    return param_get_export<uint16_t>({"kar_get_axis_pwm_follow_speed_enable", "pwm_no", "enable"},
                                      cardcmd::param::kPwmFollowEnable, CardNo, pwm_no, enable);
}

uint16_t kar_set_pwm_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, uint16_t fl_mode, uint16_t ctrl_mode,
                           float const_ctrl_value, uint16_t ctrl_point_num, const KarCtrlPoint* ctrl_points) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // A null array is refused even when ctrl_point_num is 0, so a caller with no points still
        // has to pass a valid pointer.
        if (ctrl_points == nullptr || !all_finite({const_ctrl_value})) return kBadArgument;
        // curve_points only casts the pointer and copies nothing, so the encoder works on the
        // caller's own array. That array must hold ctrl_point_num entries and stay alive for the
        // whole call, since the log loop below reads it again.
        return io::Io_SetPwmCurve(&c, Crd, curve_no, fl_mode, ctrl_mode, const_ctrl_value, ctrl_point_num,
                                  curve_points(ctrl_points));
    });
    KAR_LOG(status,
            "kar_set_pwm_curve:CardNo:%d,Crd:%d,curve_no:%d,fl_mode:%d,ctrl_mode:%d,const_ctrl_value:%f,"
            "ctrl_point_num:%d",
            CardNo, Crd, curve_no, fl_mode, ctrl_mode, static_cast<double>(const_ctrl_value), ctrl_point_num);
    // A count above the curve's points was refused, and its points are not read for the log.
    const bool points_logged =
        log_rule_standard(status) && ctrl_points != nullptr && ctrl_point_num <= io::kCurvePointsMax;
    // points_logged is worked out once, ahead of the loop, and stops it before the first pass when
    // false, so a null array is never indexed. A count of 3 logs points 0, 1 and 2; a count of 0
    // logs none.
    for (uint16_t i = 0; points_logged && i < ctrl_point_num; ++i)
        KAR_LOG_ITEM_IF(true, "kar_set_pwm_curve:CardNo:%d,ctrl_point[%d]:vol_value:%f,t_ms:%f", CardNo, i,
                        static_cast<double>(ctrl_points[i].vol_value), static_cast<double>(ctrl_points[i].t_ms));
    return status;
}
uint16_t kar_get_pwm_curve(uint16_t CardNo, uint16_t Crd, uint16_t curve_no, uint16_t* fl_mode, uint16_t* ctrl_mode,
                           float* const_ctrl_value, uint16_t* ctrl_point_num, KarCtrlPoint* ctrl_points) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The three pointers tested are the ones the request below is given to fill.
        if (!all_given(ctrl_points, ctrl_mode, ctrl_point_num)) return kBadArgument;
        // The caller does not state the size of its array; the limit handed to the request is
        // kCurvePointsMax. ctrl_points therefore needs room for that many entries, even if the
        // curve is expected to be shorter.
        return io::Io_GetPwmCurve(&c, Crd, curve_no, ctrl_mode, ctrl_point_num, curve_points(ctrl_points),
                                  io::kCurvePointsMax);
    });
    KAR_LOG(status, "kar_get_pwm_curve:CardNo:%d,Crd:%d,curve_no:%d,ctrl_mode:%d,ctrl_point_num:%d", CardNo, Crd,
            curve_no, log_out(ctrl_mode), log_out(ctrl_point_num));
    return status;
}
