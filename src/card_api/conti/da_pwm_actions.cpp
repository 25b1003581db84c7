// DA and PWM outputs inside a continuous list: a DA value or enable at a place of the list, DA
// and PWM outputs that follow the path speed, the encoder-following DA switch, PWM outputs by
// duty and frequency or by pulse width and count, and the run control of DA and PWM curves
// started or stopped relative to a segment. A bad card number gives 9 at once, without a line,
// except in the PWM curve controls, which log the failed call.
#include <cmath>
#include <cstdint>

#include "card_api/export_prelude.h"
#include "card_commands/conti_extension.h"
#include "card_commands/conti_settings.h"
#include "card_commands/io.h"
#include "card_commands/io_extended.h"
#include "card_commands/pack_records.h"
#include "card_commands/profile_settings.h"
#include "card_models/conti_pack.h"
#include "platform/numeric.h"

namespace {

using mh::models::conti_pack_append;

// The curve modes of the stop forms: ahead of the segment's end by time (2) or by distance (3).
constexpr uint16_t kCurveAheadByTime = 2;
constexpr uint16_t kCurveAheadByDistance = 3;
// The one failure code of the encoder-following DA read.
constexpr uint16_t kEncoderDaFollowReadFailed = 0xFFFF;

// Mode 0 becomes 2 and every other value becomes 3, so 1 and 7 both mean by distance. No value is
// refused here.
uint16_t curve_stop_mode(uint16_t ahead_mode) { return ahead_mode != 0 ? kCurveAheadByDistance : kCurveAheadByTime; }

// The DA value of the newer record: thousandths of a volt, truncated, in the 16-bit field (signed
// or unsigned); false when it does not fit.
bool da_thousandths(double vout, uint16_t* word) {
    // Worked values: 2.5 gives 2500 and 1.2345 gives 1234. The limits join the signed and unsigned
    // 16-bit ranges, so -32768 to 65535 pass: 40.0 fits as 40000, while 70.0 gives 70000 and is
    // refused. The range tests read v only after checked_trunc has succeeded.
    int32_t v = 0;
    if (!mh::platform::checked_trunc(vout * 1000.0, &v) || v < INT16_MIN || v > UINT16_MAX) return false;
    *word = mh::wire::low_bits<16>(v);  // a signed value as its 16-bit pattern
    // The word is written only on this path, so after false it still holds what the caller put
    // there. A negative value is stored as its two's complement pattern: -5.0 gives -5000, which
    // is 0xEC78.
    return true;
}

// Tells curve_control which of its two commands to call; the rest of the call is the same for DA
// and PWM.
enum class Curve : uint8_t { kDa, kPwm };

// One run-control record of a DA or PWM curve.
uint16_t curve_control(uint16_t card_no, Curve kind, uint16_t crd, uint16_t curve_no, uint16_t channel, uint16_t mode,
                       float value, int32_t mark) {
    // Start and stop forms both come through here and differ only in the mode number, so the mode
    // must be settled by the caller. The card lookup is inside with_card, and its failure comes
    // back as an ordinary status the caller can log.
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        // The value is already a float, so a plain finite test is enough; no separate check for
        // the f32 range is needed as with the double arguments elsewhere.
        if (!std::isfinite(value)) return kBadArgument;
        if (kind == Curve::kDa) return cardcmd::Io_DaCurveControl(&c, crd, curve_no, channel, mode, value, mark);
        return cardcmd::Conti_PwmCurveControl(&c, crd, curve_no, channel, mode, value, mark);
    });
}

}  // namespace

// ---- DA outputs ----

MH_API uint16_t kar_conti_set_da_output(uint16_t CardNo, uint16_t Crd, uint16_t channel, double Vout) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Pack mode is tested before the card's feature word, so it wins on old and new cards
        // alike. The record takes Vout in volts as given: the thousandths conversion and its range
        // check are not applied on this path.
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_set_da_output(Crd, channel, Vout));
        // Cards that do not pass this feature test take the back-end route, which gets Vout as a
        // double. Only the newer record below needs the 16-bit word.
        if (!feature_newer(c, mh::card::kFeatureWordWideValues))
            return models::q7216_conti_set_da_output(CardNo, Crd, channel, Vout);
        uint16_t word = 0;
        // The coordinate system and channel must each fit one byte: 255 passes, 256 gives
        // kBadArgument. The conversion comes last, and word is used only when all three tests
        // pass, so its starting zero is never sent for a bad voltage.
        if (Crd > UINT8_MAX || channel > UINT8_MAX || !da_thousandths(Vout, &word)) return kBadArgument;
        return cardcmd::Conti_SetDaOutput(&c, Crd, channel, word);
    });
    KAR_LOG(status, "kar_conti_set_da_output:CardNo:%d,Crd:%d,channel:%d,Vout:%f", CardNo, Crd, channel, Vout);
    return status;
}

MH_API uint16_t kar_conti_set_da_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable, uint16_t channel,
                                        int32_t mark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // In pack mode the record is appended to the card's pack instead of going to the back-end,
        // so a good status here means appended; conti_pack_flush is what sends the buffered
        // records.
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_set_da_enable(Crd, enable, channel, mark));
        return models::q7216_conti_set_da_enable(CardNo, Crd, enable, channel, mark);
    });
    KAR_LOG(status, "kar_conti_set_da_enable:CardNo:%d,Crd:%d,enable:%d,channel:%d,mark:%d", CardNo, Crd, enable,
            channel, mark);
    return status;
}

MH_API uint16_t kar_conti_set_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t da_no, double MaxVel,
                                              double MaxValue, double acc_offset, double dec_offset, double acc_time,
                                              double dec_time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // Both routes get the same six values in the same order, and neither is tested for finite
        // numbers in this function. A change to the argument list must be made on both routes.
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(
                CardNo, cardcmd::conti_pack_set_da_follow_speed(Crd, da_no, MaxVel, MaxValue, acc_offset, dec_offset,
                                                                acc_time, dec_time));
        return models::q7216_conti_set_da_follow_speed(CardNo, Crd, da_no, MaxVel, MaxValue, acc_offset, dec_offset,
                                                       acc_time, dec_time);
    });
    KAR_LOG(status,
            "kar_conti_set_da_follow_speed:CardNo:%d,Crd:%d,da_no:%d,MaxVel:%f,MaxValue:%f,acc_offset:%f,"
            "dec_offset:%f,acc_time:%f,dec_time:%f",
            CardNo, Crd, da_no, MaxVel, MaxValue, acc_offset, dec_offset, acc_time, dec_time);
    return status;
}

MH_API uint16_t kar_conti_get_da_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t da_no, double* MaxVel,
                                              double* MaxValue, double* acc_offset, double* dec_offset,
                                              double* acc_time, double* dec_time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) {
        // The read does not look at pack mode, unlike the setter. It asks the back-end at once, so
        // a setting that is still only a buffered record is not looked up here.
        return models::q7216_conti_get_da_follow_speed(CardNo, Crd, da_no, MaxVel, MaxValue, acc_offset, dec_offset,
                                                       acc_time, dec_time);
    });
    KAR_LOG(status,
            "kar_conti_get_da_follow_speed:CardNo:%d,Crd:%d,da_no:%d,MaxVel:%f,MaxValue:%f,acc_offset:%f,"
            "dec_offset:%f,acc_time:%f,dec_time:%f",
            CardNo, Crd, da_no, log_out(MaxVel), log_out(MaxValue), log_out(acc_offset), log_out(dec_offset),
            log_out(acc_time), log_out(dec_time));
    return status;
}

// The DA output that follows an encoder: card parameter of the coordinate system (its low byte).
MH_API uint16_t kar_conti_set_encoder_da_follow_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable,
                                                       uint16_t follow_source) {
    // There is no card check before with_card and no log macro after it: the status of the lookup,
    // the pack append or the command goes straight to the caller.
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo,
                                     cardcmd::conti_pack_set_encoder_da_follow_enable(Crd, enable, follow_source));
        return cardcmd::Conti_SetEncoderDaFollow(&c, Crd, enable, follow_source);
    });
}

// Every failure reads 0xFFFF, and the out-values are left as they were.
MH_API uint16_t kar_conti_get_encoder_da_follow_enable(uint16_t CardNo, uint16_t Crd, int16_t* enable,
                                                       uint8_t* follow_source) {
    CardContext* c = card_ctx(CardNo);
    // The null tests come before the command, so nothing is asked of the card when there is
    // nowhere to put the answer. Both pointers are required here; one cannot be left out.
    if (c == nullptr || enable == nullptr || follow_source == nullptr) return kEncoderDaFollowReadFailed;
    int16_t e = 0;
    uint8_t source = 0;
    // The command's own status is dropped and replaced by the single failure code, so a caller
    // cannot tell a bad card from a failed read. The locals above keep a failed read away from the
    // caller's variables.
    if (cardcmd::Conti_GetEncoderDaFollow(c, Crd, &e, &source) != kOk) return kEncoderDaFollowReadFailed;
    *enable = e;
    *follow_source = source;
    return kOk;
}

MH_API uint16_t kar_conti_da_curve_control_to_start(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                    uint16_t da_channel, uint16_t delay_mode, float delay_value,
                                                    int32_t mark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // delay_mode is passed on as given, with no mapping and no range test here; only the stop form
    // translates its mode.
    const uint16_t status = curve_control(CardNo, Curve::kDa, Crd, curve_no, da_channel, delay_mode, delay_value, mark);
    KAR_LOG(status,
            "kar_conti_da_curve_control_to_start:CardNo:%d,Crd:%d,curve_no:%d,da_channel:%d,delay_mode:%d,"
            "delay_value:%f,mark:%d",
            CardNo, Crd, curve_no, da_channel, delay_mode, static_cast<double>(delay_value), mark);
    return status;
}

MH_API uint16_t kar_conti_da_curve_control_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                   uint16_t da_channel, uint16_t ahead_mode, float ahead_value,
                                                   int32_t mark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The mapping is done before the call because the start form uses the same command: the mode
    // number is what marks this as a stop.
    const uint16_t mode = curve_stop_mode(ahead_mode);
    const uint16_t status = curve_control(CardNo, Curve::kDa, Crd, curve_no, da_channel, mode, ahead_value, mark);
    // The line prints the mapped mode under the name ahead_mode, so a caller's 0 appears as 2 and
    // a caller's 1 as 3. Keep this in mind when comparing a log with the calling program.
    KAR_LOG(status,
            "kar_conti_da_curve_control_to_stop:CardNo:%d,Crd:%d,curve_no:%d,da_channel:%d,ahead_mode:%d,"
            "ahead_value:%f,mark:%d",
            CardNo, Crd, curve_no, da_channel, mode, static_cast<double>(ahead_value), mark);
    return status;
}

// ---- PWM outputs ----

MH_API uint16_t kar_conti_set_pwm_output(uint16_t CardNo, uint16_t Crd, uint16_t PwmNo, double fDuty, double fFre) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // Duty and frequency take the same two routes as the DA settings: a pack record in pack
        // mode, otherwise the back-end. Neither value is tested in this function.
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_set_pwm_output(Crd, PwmNo, fDuty, fFre));
        return models::q7216_conti_set_pwm_output(CardNo, Crd, PwmNo, fDuty, fFre);
    });
    KAR_LOG(status, "kar_conti_set_pwm_output:CardNo:%d,Crd:%d,PwmNo:%d,fDuty:%f,fFre:%f", CardNo, Crd, PwmNo, fDuty,
            fFre);
    return status;
}

MH_API uint16_t kar_conti_set_pwm_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t pwm_no, uint16_t mode,
                                               double MaxVel, double MaxValue, double OutValue) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        // The mode is copied unchanged to either route, so both must understand the same
        // numbering.
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(
                CardNo, cardcmd::conti_pack_set_pwm_follow_speed(Crd, pwm_no, mode, MaxVel, MaxValue, OutValue));
        return models::q7216_conti_set_pwm_follow_speed(CardNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
    });
    KAR_LOG(status,
            "kar_conti_set_pwm_follow_speed:CardNo:%d,Crd:%d,pwm_no:%d,mode:%d,MaxVel:%f,MaxValue:%f,OutValue:%f",
            CardNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
    return status;
}

MH_API uint16_t kar_conti_get_pwm_follow_speed(uint16_t CardNo, uint16_t Crd, uint16_t pwm_no, uint16_t* mode,
                                               double* MaxVel, double* MaxValue, double* OutValue) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) {
        // As with the DA read, pack mode is not consulted, and the caller's pointers go directly
        // to the back-end without local copies.
        return models::q7216_conti_get_pwm_follow_speed(CardNo, Crd, pwm_no, mode, MaxVel, MaxValue, OutValue);
    });
    KAR_LOG(status,
            "kar_conti_get_pwm_follow_speed:CardNo:%d,Crd:%d,pwm_no:%d,mode:%d,MaxVel:%f,MaxValue:%f,OutValue:%f",
            CardNo, Crd, pwm_no, log_out(mode), log_out(MaxVel), log_out(MaxValue), log_out(OutValue));
    return status;
}

// A PWM output by pulse width and count; it has no pack record.
MH_API uint16_t kar_conti_set_pwm_output_extern(uint16_t CardNo, uint16_t Crd, uint16_t pwm_no, uint16_t enable,
                                                double width_us, double frequency, int32_t number) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The width and the frequency are tested as doubles, so NaN and infinity are refused but
        // large finite values pass on to the command. The count is an integer and goes through
        // unchecked.
        if (!mh::platform::all_finite({width_us, frequency})) return kBadArgument;
        return cardcmd::Conti_SetPwmOutputExtern(&c, Crd, pwm_no, enable, width_us, frequency, number);
    });
    KAR_LOG_ENABLED_OR_FAIL(status,
                            "kar_conti_set_pwm_output_extern:CardNo:%d,Crd:%d,pwm_no:%d,enable:%d,width_us:%f,"
                            "frequency:%f,number:%d",
                            CardNo, Crd, pwm_no, enable, width_us, frequency, number);
    return status;
}

MH_API uint16_t kar_conti_pwm_curve_control_to_start(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                     uint16_t pwm_channel, uint16_t delay_mode, float delay_value,
                                                     int32_t mark) {
    // No card lookup comes first, unlike in the DA form, so a bad card number turns into a status
    // from curve_control and the log macro below still runs. Adding an early return here would
    // lose that line.
    const uint16_t status =
        curve_control(CardNo, Curve::kPwm, Crd, curve_no, pwm_channel, delay_mode, delay_value, mark);
    KAR_LOG(status,
            "kar_conti_pwm_curve_control_to_start:CardNo:%d,Crd:%d,curve_no:%d,pwm_channel:%d,delay_mode:%d,"
            "delay_value:%f,mark:%d",
            CardNo, Crd, curve_no, pwm_channel, delay_mode, static_cast<double>(delay_value), mark);
    return status;
}

MH_API uint16_t kar_conti_pwm_curve_control_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t curve_no,
                                                    uint16_t pwm_channel, uint16_t ahead_mode, float ahead_value,
                                                    int32_t mark) {
    // The same mapping as for DA curves, 0 to 2 and anything else to 3, and the line below again
    // prints the mapped number, not the caller's.
    const uint16_t mode = curve_stop_mode(ahead_mode);
    const uint16_t status = curve_control(CardNo, Curve::kPwm, Crd, curve_no, pwm_channel, mode, ahead_value, mark);
    KAR_LOG(status,
            "kar_conti_pwm_curve_control_to_stop:CardNo:%d,Crd:%d,curve_no:%d,pwm_channel:%d,ahead_mode:%d,"
            "ahead_value:%f,mark:%d",
            CardNo, Crd, curve_no, pwm_channel, mode, static_cast<double>(ahead_value), mark);
    return status;
}
