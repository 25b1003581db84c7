// Two-axis high-speed compare of the card interface: the pulse forms through the back-ends, the
// unit forms and the PWM output in the card's own form (f64 on the 0x7339 platform, f32 or
// integer words elsewhere), and the forced output.
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/compare.h"
#include "card_commands/param_ids.h"
#include "wire/bytes.h"

using mh::cardapi::param_set;
using mh::cardapi::param_set_as;

namespace {

namespace cc = mh::cardcmd;

// A value the card takes as f32 must stay a finite number there.
using mh::wire::finite_f32;

// Writes one read-back value unless the caller passed null for it, so the unit getters below let a
// caller leave out values it does not need. The cast converts to the caller's type without a range
// check, so the source must already fit.
template <class T, class V>
void put(T* out, V v) {
    if (out != nullptr) *out = static_cast<T>(v);
}

}  // namespace

MH_API uint16_t kar_hcmp_2d_set_enable(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_enable) {
    // This pulse form looks up no card itself: the number goes straight to the back-end, whose
    // status is both logged and returned. An unknown card therefore still reaches the log macro,
    // unlike in the unit forms.
    const uint16_t status = models::q7216_hcmp_set_enable_extern(CardNo, hcmp, cmp_enable);
    KAR_LOG(status, "kar_hcmp_2d_set_enable:CardNo:%d,hcmp:%d,cmp_enable:%d", CardNo, hcmp, cmp_enable);
    return status;
}
MH_API uint16_t kar_hcmp_2d_get_enable(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_enable) {
    const uint16_t status = models::q7216_hcmp_get_enable_extern(CardNo, hcmp, cmp_enable);
    // The macro is handed the pointer through log_out, not a plain dereference, because the value
    // is known only after the back-end call.
    KAR_LOG(status, "kar_hcmp_2d_get_enable:CardNo:%d,hcmp:%d,cmp_enable:%d", CardNo, hcmp, log_out(cmp_enable));
    return status;
}
MH_API uint16_t kar_hcmp_2d_set_config(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                       uint16_t x_cmp_source, uint16_t y_axis, uint16_t y_cmp_source, int32_t error,
                                       uint16_t cmp_logic, int32_t time, uint16_t p1, double p2, int32_t p3,
                                       uint16_t p4, uint16_t p5) {
    // The lambda's return becomes the status, so a refusal inside it still runs on to the log
    // macro below. A return placed outside the lambda would skip that line.
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // p2 is the one floating-point argument, so it alone needs the test; the integers pass on
        // unchecked. NaN, infinity and a double too large for f32, such as 1e39 against a limit
        // near 3.4e38, give kBadArgument before the back-end is called.
        if (!finite_f32(p2)) return kBadArgument;
        return models::q7216_hcmp_set_config_extern(CardNo, hcmp, cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source,
                                                    error, cmp_logic, time, p1, p2, p3, p4, p5);
    });
    // The line ends at time: p1 to p5 are not printed here, while the get form prints them. To see
    // what was stored for them, read the configuration back.
    KAR_LOG(status,
            "kar_hcmp_2d_set_config:CardNo:%d,hcmp:%d,cmp_mode:%d,x_axis:%d,x_cmp_source:%d,y_axis:%d,"
            "y_cmp_source:%d,error:%d,cmp_logic:%d,time:%d",
            CardNo, hcmp, cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source, error, cmp_logic, time);
    return status;
}
MH_API uint16_t kar_hcmp_2d_get_config(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                       uint16_t* x_cmp_source, uint16_t* y_axis, uint16_t* y_cmp_source, int32_t* error,
                                       uint16_t* cmp_logic, int32_t* time, uint16_t* p1, double* p2, int32_t* p3,
                                       uint16_t* p4, uint16_t* p5) {
    // The caller's pointers go to the back-end as they are, with no local copy between. What they
    // hold after a failure is decided there, not here, which differs from the unit getter.
    const uint16_t status = models::q7216_hcmp_get_config_extern(
        CardNo, hcmp, cmp_mode, x_axis, x_cmp_source, y_axis, y_cmp_source, error, cmp_logic, time, p1, p2, p3, p4, p5);
    KAR_LOG(status,
            "kar_hcmp_2d_get_config:CardNo:%d,hcmp:%d,cmp_mode:%d,x_axis:%d,x_cmp_source:%d,y_axis:%d,y_cmp_source:%d,"
            "error:%d,cmp_logic:%d,time:%d,p1:%d,p2:%f,p3:%d,p4:%d,p5:%d",
            CardNo, hcmp, log_out(cmp_mode), log_out(x_axis), log_out(x_cmp_source), log_out(y_axis),
            log_out(y_cmp_source), log_out(error), log_out(cmp_logic), log_out(time), log_out(p1), log_out(p2),
            log_out(p3), log_out(p4), log_out(p5));
    return status;
}
MH_API uint16_t kar_hcmp_2d_add_point(uint16_t CardNo, uint16_t hcmp, int32_t x_cmp_pos, int32_t y_cmp_pos) {
    // Positions are 32-bit integers in this form, so there is no finite test as in the unit form,
    // and no output bit goes with the point.
    const uint16_t status = models::q7216_hcmp_add_point_extern(CardNo, hcmp, x_cmp_pos, y_cmp_pos);
    KAR_LOG(status, "kar_hcmp_2d_add_point:CardNo:%d,hcmp:%d,x_cmp_pos:%d,y_cmp_pos:%d", CardNo, hcmp, x_cmp_pos,
            y_cmp_pos);
    return status;
}
MH_API uint16_t kar_hcmp_2d_get_current_state(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                              int32_t* x_current_point, int32_t* y_current_point,
                                              int32_t* runned_points, uint16_t* current_state) {
    const uint16_t status = models::q7216_hcmp_get_current_state_extern(CardNo, hcmp, remained_points, x_current_point,
                                                                        y_current_point, runned_points, current_state);
    KAR_LOG(status,
            "kar_hcmp_2d_get_current_state:CardNo:%d,hcmp:%d,remained_points:%d,x_current_point:%d,"
            "y_current_point:%d,runned_points:%d,current_state:%d",
            CardNo, hcmp, log_out(remained_points), log_out(x_current_point), log_out(y_current_point),
            log_out(runned_points), log_out(current_state));
    return status;
}
MH_API uint16_t kar_hcmp_2d_clear_points(uint16_t CardNo, uint16_t hcmp) {
    const uint16_t status = models::q7216_hcmp_clear_points_extern(CardNo, hcmp);
    KAR_LOG(status, "kar_hcmp_2d_clear_points:CardNo:%d,hcmp:%d", CardNo, hcmp);
    return status;
}
MH_API uint16_t kar_hcmp_2d_force_output(uint16_t CardNo, uint16_t hcmp, uint16_t outbit) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The uint8_t template argument selects an 8-bit value for the parameter, although outbit
    // arrives as 16 bits; hcmp is the index the parameter is set for. The result is returned
    // directly, so this call writes no log line here, whether it succeeds or fails.
    return param_set_as<uint8_t>(*c, cardcmd::param::kForceOutput, hcmp, outbit);
}

MH_API uint16_t kar_hcmp_2d_set_config_unit(uint16_t CardNo, uint16_t hcmp, uint16_t cmp_mode, uint16_t x_axis,
                                            uint16_t x_cmp_source, double x_cmp_error, uint16_t y_axis,
                                            uint16_t y_cmp_source, double y_cmp_error, uint16_t cmp_logic,
                                            int32_t time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The braces fill the struct by position, so this order must follow the fields of
        // Hcmp2dUnitConfig. Several neighbours share the type uint16_t, and swapping two of them,
        // such as x_axis and x_cmp_source, would still compile and send a wrong configuration.
        const cc::Hcmp2dUnitConfig cfg{cmp_mode,     x_axis,      x_cmp_source, x_cmp_error, y_axis,
                                       y_cmp_source, y_cmp_error, cmp_logic,    time};
        // The platform picks both the range test and the command, and the two must stay paired. An
        // error of 1e39 passes the f64 test here, but is refused on the other path, where it would
        // not stay finite as f32.
        if (on_platform_7339(c)) {
            if (!mh::platform::all_finite({x_cmp_error, y_cmp_error})) return kBadArgument;
            return cc::Compare_SetHcmp2dConfigUnitF64(&c, hcmp, cfg);
        }
        if (!finite_f32(x_cmp_error) || !finite_f32(y_cmp_error)) return kBadArgument;
        return cc::Compare_SetHcmp2dConfigUnit(&c, hcmp, cfg);
    });
    KAR_LOG(status,
            "kar_hcmp_2d_set_config_unit:CardNo:%d,hcmp:%d,cmp_mode:%d,x_axis:%d,x_cmp_source:%d,x_cmp_error:%f,"
            "y_axis:%d,y_cmp_source:%d,y_cmp_error:%f,cmp_logic:%d,time:%d",
            CardNo, hcmp, cmp_mode, x_axis, x_cmp_source, x_cmp_error, y_axis, y_cmp_source, y_cmp_error, cmp_logic,
            time);
    return status;
}
MH_API uint16_t kar_hcmp_2d_get_config_unit(uint16_t CardNo, uint16_t hcmp, uint16_t* cmp_mode, uint16_t* x_axis,
                                            uint16_t* x_cmp_source, double* x_cmp_error, uint16_t* y_axis,
                                            uint16_t* y_cmp_source, double* y_cmp_error, uint16_t* cmp_logic,
                                            int32_t* time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The command fills this local struct, not the caller's variables. Both platform forms use
        // the same struct, so the copying below is written once and does not depend on the
        // platform.
        cc::Hcmp2dUnitConfig v{};
        const uint16_t s = on_platform_7339(c) ? cc::Compare_GetHcmp2dConfigUnitF64(&c, hcmp, &v)
                                               : cc::Compare_GetHcmp2dConfigUnit(&c, hcmp, &v);
        // Leaving before the first put keeps the caller's variables as they were when the read
        // fails; there is no partly filled result.
        if (s != kOk) return s;
        put(cmp_mode, v.cmp_mode);
        put(x_axis, v.x_axis);
        put(x_cmp_source, v.x_cmp_source);
        put(x_cmp_error, v.x_cmp_error);
        put(y_axis, v.y_axis);
        put(y_cmp_source, v.y_cmp_source);
        put(y_cmp_error, v.y_cmp_error);
        put(cmp_logic, v.cmp_logic);
        put(time, v.time);
        return s;
    });
    KAR_LOG(status,
            "kar_hcmp_2d_get_config_unit:CardNo:%d,hcmp:%d,cmp_mode:%d,x_axis:%d,x_cmp_source:%d,x_cmp_error:%f,"
            "y_axis:%d,y_cmp_source:%d,y_cmp_error:%f,cmp_logic:%d,time:%d",
            CardNo, hcmp, log_out(cmp_mode), log_out(x_axis), log_out(x_cmp_source), log_out(x_cmp_error),
            log_out(y_axis), log_out(y_cmp_source), log_out(y_cmp_error), log_out(cmp_logic), log_out(time));
    return status;
}
MH_API uint16_t kar_hcmp_2d_add_point_unit(uint16_t CardNo, uint16_t hcmp, double x_cmp_pos, double y_cmp_pos,
                                           uint16_t cmp_outbit) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // As with the configuration, a position is tested against the form it is sent in: finite
        // as f64 here, finite as f32 below. Both positions are tested before the command, so a
        // point with one bad coordinate is not sent.
        if (on_platform_7339(c)) {
            if (!mh::platform::all_finite({x_cmp_pos, y_cmp_pos})) return kBadArgument;
            return cc::Compare_AddHcmp2dPointUnitF64(&c, hcmp, x_cmp_pos, y_cmp_pos, cmp_outbit);
        }
        if (!finite_f32(x_cmp_pos) || !finite_f32(y_cmp_pos)) return kBadArgument;
        return cc::Compare_AddHcmp2dPointUnit(&c, hcmp, x_cmp_pos, y_cmp_pos, cmp_outbit);
    });
    KAR_LOG(status, "kar_hcmp_2d_add_point_unit:CardNo:%d,hcmp:%d,x_cmp_pos:%f,y_cmp_pos:%f,cmp_outbit:%d", CardNo,
            hcmp, x_cmp_pos, y_cmp_pos, cmp_outbit);
    return status;
}
MH_API uint16_t kar_hcmp_2d_get_current_state_unit(uint16_t CardNo, uint16_t hcmp, int32_t* remained_points,
                                                   double* x_current_point, double* y_current_point,
                                                   int32_t* runned_points, uint16_t* current_state,
                                                   uint16_t* current_outbit) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t remained = 0, runned = 0;
        double x = 0, y = 0;
        uint16_t state = 0, outbit = 0;
        uint16_t s = 0;
        // The two commands return different types, so each branch reads into its own temporaries
        // and then widens them to the common locals. The status is tested once after the branches,
        // which is why s is declared outside them.
        if (on_platform_7339(c)) {
            // The F64 command writes an 8-bit state. It needs a real uint8_t to point at; the
            // assignment below then widens it to the 16 bits the caller expects.
            uint8_t state8 = 0;
            s = cc::Compare_GetHcmp2dStateUnitF64(&c, hcmp, &remained, &x, &y, &runned, &state8, &outbit);
            state = state8;
        } else {
            // This path reads positions as 32-bit integers, and the conversion to double is exact:
            // 1500 becomes 1500.0. No scaling is applied here, so a caller sees whole numbers on
            // these cards, while the F64 path can give fractions.
            int32_t xi = 0, yi = 0;
            s = cc::Compare_GetHcmp2dStateWords(&c, hcmp, &remained, &xi, &yi, &runned, &state, &outbit);
            x = xi;
            y = yi;
        }
        // The locals are copied out only after a good status, so a failed read leaves the caller's
        // variables untouched instead of storing the zeros set above.
        if (s != kOk) return s;
        put(remained_points, remained);
        put(x_current_point, x);
        put(y_current_point, y);
        put(runned_points, runned);
        put(current_state, state);
        put(current_outbit, outbit);
        return s;
    });
    KAR_LOG(status,
            "kar_hcmp_2d_get_current_state_unit:CardNo:%d,hcmp:%d,remained_points:%d,x_current_point:%f,"
            "y_current_point:%f,runned_points:%d,current_state:%d,current_outbit:%d",
            CardNo, hcmp, log_out(remained_points), log_out(x_current_point), log_out(y_current_point),
            log_out(runned_points), log_out(current_state), log_out(current_outbit));
    return status;
}
MH_API uint16_t kar_hcmp_2d_set_pwmoutput(uint16_t CardNo, uint16_t hcmp, uint16_t pwm_enable, double duty, double freq,
                                          uint16_t pwm_number) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Duty and frequency pass through as given, with no limit on their size or sign in this
        // function beyond being finite. The two commands take the same arguments in the same order
        // and differ in the form sent to the card.
        if (on_platform_7339(c)) {
            if (!mh::platform::all_finite({duty, freq})) return kBadArgument;
            return cc::Compare_SetHcmp2dPwmOutput(&c, hcmp, pwm_enable, duty, freq, pwm_number);
        }
        // Both values must stay finite as f32 on this path; one bad value refuses the whole call,
        // and the enable is not sent either.
        if (!finite_f32(duty) || !finite_f32(freq)) return kBadArgument;
        return cc::Compare_SetHcmp2dPwmWords(&c, hcmp, pwm_enable, duty, freq, pwm_number);
    });
    KAR_LOG(status, "kar_hcmp_2d_set_pwmoutput:CardNo:%d,hcmp:%d,pwm_enable:%d,duty:%f,freq:%f,pwm_number:%d", CardNo,
            hcmp, pwm_enable, duty, freq, pwm_number);
    return status;
}
MH_API uint16_t kar_hcmp_2d_get_pwmoutput(uint16_t CardNo, uint16_t hcmp, uint16_t* pwm_enable, double* duty,
                                          double* freq, uint16_t* pwm_number) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;  // at once, without a line
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        uint16_t enable = 0, number = 0;
        double d = 0, f = 0;
        uint16_t s = 0;
        if (on_platform_7339(c)) {
            // The enable comes back as 8 bits from this command and as 16 bits from the one below,
            // so it is read into its own byte and widened. Duty, frequency and number share their
            // locals between both paths.
            uint8_t enable8 = 0;
            s = cc::Compare_GetHcmp2dPwmOutput(&c, hcmp, &enable8, &d, &f, &number);
            enable = enable8;
        } else {
            s = cc::Compare_GetHcmp2dPwmWords(&c, hcmp, &enable, &d, &f, &number);
        }
        // Success is required before any put, so the four values are delivered together or not at
        // all; null pointers among them are skipped.
        if (s != kOk) return s;
        put(pwm_enable, enable);
        put(duty, d);
        put(freq, f);
        put(pwm_number, number);
        return s;
    });
    KAR_LOG(status, "kar_hcmp_2d_get_pwmoutput:CardNo:%d,hcmp:%d,pwm_enable:%d,duty:%f,freq:%f,pwm_number:%d", CardNo,
            hcmp, log_out(pwm_enable), log_out(duty), log_out(freq), log_out(pwm_number));
    return status;
}
