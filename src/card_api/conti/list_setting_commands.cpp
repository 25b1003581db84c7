// Settings of a continuous list sent as commands of their own: blend distance, speed ratio,
// the unit profile, wait mode, corner angles, coordinate and follow parameters and fairing. The
// speed ratios, the unit profile and the follow parameters give 9 for a bad card number at once,
// without a line; the others log the failed call.
#include "card_api/export_prelude.h"
#include "card_commands/conti_extension.h"
#include "card_commands/conti_settings.h"
#include "card_commands/motion_extended.h"
#include "card_commands/pack_records.h"
#include "card_commands/profile_settings.h"
#include "card_models/conti_pack.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace {

// Both limits are inclusive, and in this file they guard the blend distance alone: Crd 15 passes
// and 16 gives 2. The second is held against the card's own m_byCrdNum, so a context with a count
// of 17 is refused whatever the caller passes.
constexpr uint16_t kMaxListCrd = 15;
constexpr uint8_t kMaxCrdCount = 16;

using mh::platform::all_finite;

}  // namespace

MH_API uint16_t kar_conti_set_blend_distance(uint16_t CardNo, uint16_t Crd, uint16_t Enable, double BlendDistance) {
    // The card number is settled before the lambda runs, so a bad card gives 9 even when Crd or
    // the distance is bad as well. The lambda's refusals come back as a status and so still reach
    // the log call.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (Crd > kMaxListCrd || c.m_byCrdNum > kMaxCrdCount || !all_finite({BlendDistance})) return kBadArgument;
        return cardcmd::Conti_SetBlendDistance(&c, Crd, Enable, BlendDistance);
    });
    KAR_LOG(status, "kar_conti_set_blend_distance:CardNo:%d,Crd:%d,Enable:%d,BlendDistance:%f", CardNo, Crd, Enable,
            BlendDistance);
    return status;
}

// A negative ratio is refused (and logged) before the card number is looked at.
MH_API uint16_t kar_conti_change_speed_ratio(uint16_t CardNo, uint16_t Crd, double percent) {
    // The order of the two tests decides who answers. With 50 and a bad card the call ends here
    // with 9 and no line; with -5 the first test fails, card_ctx is skipped and the back-end's
    // status is logged. A NaN compares false too and takes the same way as -5.
    if (percent >= 0.0 && card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = models::q7216_conti_change_speed_ratio(CardNo, Crd, percent);
    KAR_LOG(status, "kar_conti_change_speed_ratio:CardNo:%d,Crd:%d,percent:%f", CardNo, Crd, percent);
    return status;
}

MH_API uint16_t kar_conti_change_speed_ratio_ex(uint16_t CardNo, uint16_t Crd, uint16_t Mode, double SpeedRatio) {
    // with_card would also give 9, but that status would run on into KAR_LOG. This early return is
    // what keeps a bad card number out of the log, so it cannot be dropped as a second lookup of
    // the same card.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // This refuses NaN and infinity and nothing else: a negative ratio passes on to the
        // command, unlike in kar_conti_change_speed_ratio.
        if (!all_finite({SpeedRatio})) return kBadArgument;
        return cardcmd::Conti_ChangeSpeedRatioEx(&c, Crd, Mode, SpeedRatio);
    });
    KAR_LOG(status, "kar_conti_change_speed_ratio_ex:CardNo:%d,Crd:%d,Mode:%d,SpeedRatio:%f", CardNo, Crd, Mode,
            SpeedRatio);
    return status;
}

MH_API uint16_t kar_conti_set_profile_unit(uint16_t CardNo, uint16_t Crd, double Min_Vel, double Max_vel, double Tacc,
                                           double Tdec, double Stop_Vel) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The test stands before the choice of route, so pack mode cannot buffer a profile that
        // the direct command would not be given. One bad value among the five refuses the whole
        // profile.
        if (!all_finite({Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel})) return kBadArgument;
        // In pack mode the profile becomes a buffered record that goes out with a flush, such as
        // the one in conti_start_list or conti_close_list. Otherwise the second lambda sends the
        // command at once, and only that route uses the context c.
        return packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(
                    CardNo, cardcmd::conti_pack_set_profile_unit(Crd, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel));
            },
            [&] { return cardcmd::Conti_SetProfileUnit(&c, Crd, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel); });
    });
    KAR_LOG(status, "kar_conti_set_profile_unit:CardNo:%d,Crd:%d,Min_Vel:%f,Max_vel:%f,Tacc:%f,Tdec:%f,Stop_Vel:%f",
            CardNo, Crd, Min_Vel, Max_vel, Tacc, Tdec, Stop_Vel);
    return status;
}

// The mode travels in one byte: one above 255 gives 2, in pack mode too.
MH_API uint16_t kar_conti_set_wait_mode(uint16_t CardNo, uint16_t Crd, uint16_t wait_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // wait_mode is still a full 16-bit word here, which is what makes the test work: 255
        // passes and 256 gives 2. Narrowed to a byte first, 256 would have become 0 and gone out
        // as a valid mode.
        if (!mh::wire::fits_field<uint8_t>(wait_mode)) return kBadArgument;
        return packed_or_sent(
            CardNo,
            [&] { return mh::models::conti_pack_append(CardNo, cardcmd::conti_pack_set_wait_mode(Crd, wait_mode)); },
            [&] { return cardcmd::Conti_SetWaitMode(&c, Crd, wait_mode); });
    });
    KAR_LOG(status, "kar_conti_set_wait_mode:CardNo:%d,Crd:%d,wait_mode:%d", CardNo, Crd, wait_mode);
    return status;
}

MH_API uint16_t kar_conti_get_wait_mode(uint16_t CardNo, uint16_t Crd, uint16_t* wait_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (wait_mode == nullptr) return kBadArgument;
        *wait_mode = 0;
        // The command fills a byte while the caller holds 16 bits, so the answer goes through a
        // local. It starts at 0 and is copied out whatever the status, so a failed read that
        // leaves v alone gives the caller 0.
        uint8_t v = 0;
        const uint16_t s = cardcmd::Conti_GetWaitMode(&c, Crd, &v);
        *wait_mode = v;
        return s;
    });
    KAR_LOG(status, "kar_conti_get_wait_mode:CardNo:%d,Crd:%d,wait_mode:%d", CardNo, Crd, log_out(wait_mode));
    return status;
}

MH_API uint16_t kar_conti_set_corner_angle_param(uint16_t CardNo, uint16_t Crd, double dec_angle, double stop_angle,
                                                 uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_finite({dec_angle, stop_angle})) return kBadArgument;
        return cardcmd::Conti_SetCornerAngleParam(&c, Crd, dec_angle, stop_angle, enable);
    });
    KAR_LOG(status, "kar_conti_set_corner_angle_param:CardNo:%d,Crd:%d, dec_angle:%f, stop_angle:%f, enable:%d", CardNo,
            Crd, dec_angle, stop_angle, enable);
    return status;
}

MH_API uint16_t kar_conti_get_corner_angle_param(uint16_t CardNo, uint16_t Crd, double* dec_angle, double* stop_angle,
                                                 uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(dec_angle, stop_angle, enable)) return kBadArgument;
        if (enable != nullptr) *enable = 0;
        // The switch comes back as a byte and is widened without sign, so 200 stays 200. The two
        // angles are written by the command straight into the caller's doubles and, unlike enable,
        // are not preset here.
        uint8_t e = 0;
        const uint16_t s = cardcmd::Conti_GetCornerAngleParam(&c, Crd, dec_angle, stop_angle, &e);
        if (enable != nullptr) *enable = e;
        return s;
    });
    KAR_LOG(status, "kar_conti_get_corner_angle_param:CardNo:%d,Crd:%d, dec_angle:%f, stop_angle:%f, enable:%d", CardNo,
            Crd, log_out(dec_angle), log_out(stop_angle), log_out(enable));
    return status;
}

MH_API uint16_t kar_conti_set_coordinate_params(uint16_t CardNo, uint16_t Crd, double T, double radius,
                                                double limit_vel) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The three values are refused or sent together, so one NaN leaves the other two unsent as
        // well.
        if (!all_finite({T, radius, limit_vel})) return kBadArgument;
        return cardcmd::Conti_SetCoordinateParams(&c, Crd, T, radius, limit_vel);
    });
    KAR_LOG(status, "kar_conti_set_coordinate_params:CardNo:%d,Crd:%d, T:%f, radius:%f, limit_vel:%f", CardNo, Crd, T,
            radius, limit_vel);
    return status;
}

MH_API uint16_t kar_conti_get_coordinate_params(uint16_t CardNo, uint16_t Crd, double* T, double* radius,
                                                double* limit_vel) {
    // This lambda names no return type, so both returns must have exactly the same type, uint16_t.
    // A further return of a plain int would not compile unless the type is spelled out as in the
    // neighbouring calls.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(T, radius, limit_vel)) return kBadArgument;
        return cardcmd::Conti_GetCoordinateParams(&c, Crd, T, radius, limit_vel);
    });
    KAR_LOG(status, "kar_conti_get_coordinate_params:CardNo:%d,Crd:%d, T:%f, radius:%f, limit_vel:%f", CardNo, Crd,
            log_out(T), log_out(radius), log_out(limit_vel));
    return status;
}

MH_API uint16_t kar_conti_set_follow_params(uint16_t CardNo, uint16_t Crd, uint16_t Follow_type, uint16_t Master,
                                            uint16_t Slave) {
    // Needed for the silent 9, since the status of with_card is logged below. Slave is unsigned
    // here and signed in the getter: the bit pattern 0xFFFF is 65535 in this call and -1 in that
    // one.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Conti_SetFollowParams(&c, Crd, Follow_type, Master, Slave); });
    KAR_LOG(status, "kar_conti_set_follow_params:CardNo:%d,Crd:%d,Follow_type:%d,Master:%d,Slave:%d", CardNo, Crd,
            Follow_type, Master, Slave);
    return status;
}

MH_API uint16_t kar_conti_get_follow_params(uint16_t CardNo, uint16_t Crd, uint16_t* Follow_type, uint16_t* Master,
                                            int16_t* Slave) {
    // This comes before the test of the outputs, so a bad card with a missing output gives 9
    // without a line, while a good card with a missing output gives 2 and reaches the log call.
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // A missing output is refused with nothing sent, and logged like any failure.
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(Follow_type, Master, Slave)) return kBadArgument;
        return cardcmd::Conti_GetFollowParams(&c, Crd, Follow_type, Master, Slave);
    });
    KAR_LOG(status, "kar_conti_get_follow_params:CardNo:%d,Crd:%d,Follow_type:%d,Master:%d,Slave:%d", CardNo, Crd,
            log_out(Follow_type), log_out(Master), log_out(Slave));
    return status;
}

// The length travels as the four words of its eight bytes after the crd and the switch.
MH_API uint16_t kar_conti_set_fairing_enable(uint16_t CardNo, uint16_t Crd, uint16_t enable, double fairing_length) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_finite({fairing_length})) return kBadArgument;
        return cardcmd::Conti_SetFairingEnable(&c, Crd, enable, fairing_length);
    });
    // The format prints the length with %d, so the double has to go through log_int; passed as it
    // is, it would not match the format. The getter prints the same quantity with %f.
    KAR_LOG(status, "kar_conti_set_fairing_enable:CardNo:%d,Crd:%d,enable:%d,fairing_length:%d", CardNo, Crd, enable,
            log_int(fairing_length));
    return status;
}

MH_API uint16_t kar_conti_get_fairing_enable(uint16_t CardNo, uint16_t Crd, uint16_t* enable, double* fairing_length) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Neither output is cleared here, so on this refusal the one that was given keeps the
        // caller's value.
        if (enable == nullptr || fairing_length == nullptr) return kBadArgument;
        return cardcmd::Conti_GetFairingEnable(&c, Crd, enable, fairing_length);
    });
    // The format has %f for enable, so the 16-bit value is cast to double and a 1 prints as
    // 1.000000. The cast and the format text must change together.
    KAR_LOG(status, "kar_conti_get_fairing_enable:CardNo:%d,Crd:%d,enable:%f,fairing_length:%f", CardNo, Crd,
            static_cast<double>(log_out(enable)), log_out(fairing_length));
    return status;
}

// Kept for callers of the extended coordinate parameters: the card takes them through the
// dedicated calls above, so nothing is sent.
MH_API uint16_t kar_conti_set_crd_param_ex(uint16_t CardNo, uint16_t Crd, uint16_t ParamNo, double Value) {
    (void)CardNo;
    (void)Crd;
    (void)ParamNo;
    (void)Value;
    // The card number is not looked up either, so a bad one gives kOk as well, and no line is
    // logged.
    return kOk;
}
