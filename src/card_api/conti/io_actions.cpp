// Output actions of a continuous list: outputs and PWM outputs switched a time or distance after a
// segment starts, before it ends, after it ends, at an axis position, at once or reversed for a
// while, the clearing of pending actions and the DA value action; input waits and list pauses.
//
// On a card whose information record is of the older kind the actions go through the older list
// back-ends (narrow requests, mapped coordinate system, a PWM output as output pwmno + 70). Other
// cards take the record from here, in the narrow form (8-bit output number) below the newer
// form of feature word 13 and in the wide form (32-bit) from it, with the coordinate system as
// given. Times in seconds travel as whole milliseconds; a time that does not fit, a value outside
// the f32 range or a number the request cannot carry gives 2 and nothing is sent. A bad card
// number gives 9 at once, without a line, except in the input wait with an action, which logs it.
#include <cmath>

#include "card_api/conti/action_types.h"
#include "card_api/export_prelude.h"
#include "card_commands/conti_segments.h"
#include "card_commands/pack_records.h"
#include "card_models/conti_pack.h"
#include "card_models/crd_common.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace {

using mh::cardcmd::ContiIoAction;
using mh::models::conti_pack_append;

// The pack records of the forms that share a body: (crd, output, on_off, value, mode, reverse
// time) and (crd, output, on_off, reverse time).
using ModedRecord = cardcmd::PackRecord (*)(uint16_t, uint16_t, uint16_t, double, uint16_t, double);
using AtOnceRecord = cardcmd::PackRecord (*)(uint16_t, uint16_t, uint16_t, double);

// The action byte of the record.
namespace action = cardcmd::action_type;

// The older list back-ends address a PWM output as this digital output number plus the channel.
constexpr uint32_t kLegacyPwmOutputBase = 70;
constexpr double kMsPerSecond = 1000.0;

// The route of the output actions onto the older list back-ends: an information record of the
// older kind, whatever the card type (this is not the older-command-set test).
bool io_action_legacy_route(const CardContext& c) { return legacy_record(c); }
// The wide record (32-bit output number) from the newer form of feature word 13.
bool io_action_wide(const CardContext& c) { return feature_newer(c, mh::card::kFeatureWordIoAction); }

// Whole milliseconds of a time in seconds, truncated; false when they do not fit.
bool to_ms(double seconds, int32_t* ms) { return mh::platform::checked_trunc(seconds * kMsPerSecond, ms); }

enum class Output : uint8_t { kDigital, kPwm };

// Sends one action record in the card's form, with `crd` as the record's coordinate system.
uint16_t send_action(CardContext& c, Output kind, uint16_t crd, ContiIoAction a) {
    if (crd > UINT8_MAX || !mh::wire::finite_f32(a.value)) return kBadArgument;
    a.crd = crd;
    if (io_action_wide(c))
        return kind == Output::kPwm ? cardcmd::Conti_AddPwmActionWide(&c, a) : cardcmd::Conti_AddIoActionWide(&c, a);
    return kind == Output::kPwm ? cardcmd::Conti_AddPwmAction(&c, a) : cardcmd::Conti_AddIoAction(&c, a);
}

// An action whose time field is a time in seconds sent in milliseconds.
uint16_t timed_action(CardContext& c, Output kind, uint16_t crd, uint8_t type, uint32_t bit, uint16_t on_off,
                      double value, double reverse_s) {
    int32_t ms = 0;
    if (!to_ms(reverse_s, &ms)) return kBadArgument;
    return send_action(c, kind, crd, {0, type, bit, on_off, 0, 0, ms, value});
}

// The coordinate system of the path actions: the mapped number in the narrow record, the number
// as given in the wide one.
uint16_t path_crd(const CardContext& c, uint16_t crd) {
    return io_action_wide(c) ? crd : mh::models::map_legacy_crd(c, crd);
}

// The output number of a PWM output on the older list back-ends; false when no output byte
// carries it.
bool legacy_pwm_output(uint16_t pwmno, uint16_t* out) {
    const std::optional<uint16_t> n = checked_field<uint16_t>(kLegacyPwmOutputBase + uint32_t{pwmno});
    if (!n || *n > cardcmd::kNarrowBitMax) return false;
    *out = *n;
    return true;
}

// ---- the shared bodies of the output and PWM forms ----

// The older back-end of the forms with a delay or ahead mode.
using LegacyModed = uint16_t (*)(uint16_t, uint16_t, uint16_t, uint16_t, double, uint16_t, double);

// The forms with a delay or ahead mode (types base + mode): the pack stream, the older back-end,
// or the mode check and the record.
uint16_t moded_action(uint16_t card_no, uint16_t crd, Output kind, ModedRecord record, uint8_t base, LegacyModed legacy,
                      uint16_t no, uint16_t on_off, double value, uint16_t mode, double reverse_time) {
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(card_no))
            return conti_pack_append(card_no, record(crd, no, on_off, value, mode, reverse_time));
        if (io_action_legacy_route(c)) {
            uint16_t out = no;
            if (kind == Output::kPwm && !legacy_pwm_output(no, &out)) return kBadArgument;
            return legacy(card_no, crd, out, on_off, value, mode, reverse_time);
        }
        const std::optional<uint8_t> type = mh::cardapi::moded_type(base, mode);
        if (!type) return kBadArgument;
        return timed_action(c, kind, crd, *type, no, on_off, value, reverse_time);
    });
}

uint16_t delay_to_start(uint16_t card_no, uint16_t crd, Output kind, ModedRecord record, uint16_t no, uint16_t on_off,
                        double delay_value, uint16_t delay_mode, double reverse_time) {
    return moded_action(card_no, crd, kind, record, action::kDelayFromStart, models::q7216_conti_delay_outbit_start, no,
                        on_off, delay_value, delay_mode, reverse_time);
}

uint16_t ahead_to_stop(uint16_t card_no, uint16_t crd, Output kind, ModedRecord record, uint16_t no, uint16_t on_off,
                       double ahead_value, uint16_t ahead_mode, double reverse_time) {
    return moded_action(card_no, crd, kind, record, action::kAheadOfEnd, models::q7216_conti_ahead_outbit_stop, no,
                        on_off, ahead_value, ahead_mode, reverse_time);
}

uint16_t write_at_once(uint16_t card_no, uint16_t crd, Output kind, AtOnceRecord record, uint16_t no, uint16_t on_off,
                       double reverse_time) {
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(card_no))
            return conti_pack_append(card_no, record(crd, no, on_off, reverse_time));
        if (io_action_legacy_route(c)) {
            uint16_t out = no;
            if (kind == Output::kPwm && !legacy_pwm_output(no, &out)) return kBadArgument;
            return models::q7216_conti_write_outbit(card_no, crd, out, on_off, reverse_time);
        }
        return timed_action(c, kind, crd, action::kAtOnce, no, on_off, 0.0, reverse_time);
    });
}

// The path forms: the coordinate-system check comes first, then the pack stream or the record
// (there is no older back-end for them).
template <class Send>
uint16_t path_action(uint16_t card_no, uint16_t crd, const cardcmd::PackRecord& record, Send&& send) {
    return with_card(card_no, [&](CardContext& c) -> uint16_t {
        if (!mh::models::crd_masked_ok(c, crd)) return kBadArgument;
        if (mh::card::conti_pack_mode_on(card_no)) return conti_pack_append(card_no, record);
        return send(c);
    });
}

// The path forms with a delay or ahead mode (types base + mode).
uint16_t path_moded(uint16_t card_no, uint16_t crd, ModedRecord record, uint8_t base, uint16_t bitno, uint16_t on_off,
                    double value, uint16_t mode, double reverse_time) {
    return path_action(
        card_no, crd, record(crd, bitno, on_off, value, mode, reverse_time), [&](CardContext& c) -> uint16_t {
            const std::optional<uint8_t> type = mh::cardapi::moded_type(base, mode);
            if (!type) return kBadArgument;
            return timed_action(c, Output::kDigital, path_crd(c, crd), *type, bitno, on_off, value, reverse_time);
        });
}

}  // namespace

// ---- outputs ----

MH_API uint16_t kar_conti_delay_outbit_to_start(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                double delay_value, uint16_t delay_mode, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = delay_to_start(CardNo, Crd, Output::kDigital, cardcmd::conti_pack_delay_outbit_to_start,
                                           bitno, on_off, delay_value, delay_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_delay_outbit_to_start:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_value:%f,delay_mode:%d,"
            "ReverseTime:%f",
            CardNo, Crd, bitno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_delay_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double delay_time, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(
                CardNo, cardcmd::conti_pack_delay_outbit_to_stop(Crd, bitno, on_off, delay_time, ReverseTime));
        if (io_action_legacy_route(c))
            return models::q7216_conti_delay_outbit_stop(CardNo, Crd, bitno, on_off, delay_time, ReverseTime);
        return timed_action(c, Output::kDigital, Crd, action::kDelayAfterEnd, bitno, on_off, delay_time, ReverseTime);
    });
    KAR_LOG(status, "kar_conti_delay_outbit_to_stop:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_time:%f,ReverseTime:%f",
            CardNo, Crd, bitno, on_off, delay_time, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_ahead_outbit_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                               double ahead_value, uint16_t ahead_mode, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = ahead_to_stop(CardNo, Crd, Output::kDigital, cardcmd::conti_pack_ahead_outbit_to_stop,
                                          bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_ahead_outbit_to_stop:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,ahead_value:%f,ahead_mode:%d,"
            "ReverseTime:%f",
            CardNo, Crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_write_outbit(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        write_at_once(CardNo, Crd, Output::kDigital, cardcmd::conti_pack_write_outbit, bitno, on_off, ReverseTime);
    KAR_LOG(status, "kar_conti_write_outbit:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,ReverseTime:%f", CardNo, Crd, bitno,
            on_off, ReverseTime);
    return status;
}

// The delay is carried in milliseconds in the value field; the time field stays 0.
MH_API uint16_t kar_conti_delay_outbit(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                       double delay_time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_delay_outbit(Crd, bitno, on_off, delay_time));
        const double delay_ms = delay_time * kMsPerSecond;
        if (io_action_legacy_route(c)) return models::q7216_conti_delay_outbit(CardNo, Crd, bitno, on_off, delay_ms);
        return send_action(c, Output::kDigital, Crd, {0, action::kDelayAfterEnd, bitno, on_off, 0, 0, 0, delay_ms});
    });
    KAR_LOG(status, "kar_conti_delay_outbit:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_time:%f", CardNo, Crd, bitno,
            on_off, delay_time);
    return status;
}

// The compare output at an axis position; its time is taken as given, truncated. Cards without the
// wide record take the older back-end whatever their information record says.
MH_API uint16_t kar_conti_accurate_outbit_unit(uint16_t CardNo, uint16_t Crd, uint16_t cmp_no, uint16_t on_off,
                                               uint16_t axis, double delay_dist, uint16_t pos_source,
                                               double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_accurate_outbit_unit(
                                                 Crd, cmp_no, on_off, axis, delay_dist, pos_source, ReverseTime));
        if (!io_action_wide(c))
            return models::q7216_conti_accurate_outbit_unit(CardNo, Crd, cmp_no, on_off, axis, delay_dist, pos_source,
                                                            ReverseTime);
        int32_t reverse = 0;
        if (!mh::platform::checked_trunc(ReverseTime, &reverse) || axis > UINT8_MAX || pos_source > UINT8_MAX)
            return kBadArgument;
        return send_action(c, Output::kDigital, Crd,
                           {0, action::kAtPosition, cmp_no, on_off, axis, pos_source, reverse, delay_dist});
    });
    KAR_LOG(status,
            "kar_conti_accurate_outbit_unit:CardNo:%d,Crd:%d,cmp_no:%d,on_off:%d,axis:%d,delay_dist:%f,pos_source:%d,"
            "ReverseTime:%f",
            CardNo, Crd, cmp_no, on_off, axis, delay_dist, pos_source, ReverseTime);
    return status;
}

// ---- outputs measured along the path ----

MH_API uint16_t kar_conti_delay_outbit_to_start_path(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                     double delay_value, uint16_t delay_mode, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        path_moded(CardNo, Crd, cardcmd::conti_pack_delay_outbit_to_start_path, action::kPathDelayFromStart, bitno,
                   on_off, delay_value, delay_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_delay_outbit_to_start_path:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_value:%f,delay_mode:%d,"
            "ReverseTime:%f",
            CardNo, Crd, bitno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_delay_outbit_to_stop_path(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double delay_time, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = path_action(
        CardNo, Crd, cardcmd::conti_pack_delay_outbit_to_stop_path(Crd, bitno, on_off, delay_time, ReverseTime),
        [&](CardContext& c) {
            return timed_action(c, Output::kDigital, path_crd(c, Crd), action::kPathDelayAfterEnd, bitno, on_off,
                                delay_time, ReverseTime);
        });
    KAR_LOG(status,
            "kar_conti_delay_outbit_to_stop_path:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,delay_time:%f,ReverseTime:%f",
            CardNo, Crd, bitno, on_off, delay_time, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_ahead_outbit_to_stop_path(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                                    double ahead_value, uint16_t ahead_mode, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = path_moded(CardNo, Crd, cardcmd::conti_pack_ahead_outbit_to_stop_path,
                                       action::kPathAheadOfEnd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_ahead_outbit_to_stop_path:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,ahead_value:%f,ahead_mode:%d,"
            "ReverseTime:%f",
            CardNo, Crd, bitno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

// ---- PWM outputs ----

MH_API uint16_t kar_conti_delay_pwm_to_start(uint16_t CardNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                             double delay_value, uint16_t delay_mode, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = delay_to_start(CardNo, Crd, Output::kPwm, cardcmd::conti_pack_delay_pwm_to_start, pwmno,
                                           on_off, delay_value, delay_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_delay_pwm_to_start:CardNo:%d,Crd:%d,pwmno:%d,on_off:%d,delay_value:%f,delay_mode:%d,"
            "ReverseTime:%f",
            CardNo, Crd, pwmno, on_off, delay_value, delay_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_ahead_pwm_to_stop(uint16_t CardNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                            double ahead_value, uint16_t ahead_mode, double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = ahead_to_stop(CardNo, Crd, Output::kPwm, cardcmd::conti_pack_ahead_pwm_to_stop, pwmno,
                                          on_off, ahead_value, ahead_mode, ReverseTime);
    KAR_LOG(status,
            "kar_conti_ahead_pwm_to_stop:CardNo:%d,Crd:%d,pwmno:%d,on_off:%d,ahead_value:%f,ahead_mode:%d,"
            "ReverseTime:%f",
            CardNo, Crd, pwmno, on_off, ahead_value, ahead_mode, ReverseTime);
    return status;
}

MH_API uint16_t kar_conti_write_pwm(uint16_t CardNo, uint16_t Crd, uint16_t pwmno, uint16_t on_off,
                                    double ReverseTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        write_at_once(CardNo, Crd, Output::kPwm, cardcmd::conti_pack_write_pwm, pwmno, on_off, ReverseTime);
    KAR_LOG(status, "kar_conti_write_pwm:CardNo:%d,Crd:%d,pwmno:%d,on_off:%d,ReverseTime:%f", CardNo, Crd, pwmno,
            on_off, ReverseTime);
    return status;
}

// ---- reversing, clearing and the DA value action ----

MH_API uint16_t kar_conti_reverse_outbit(uint16_t CardNo, uint16_t Crd, uint16_t bitno, double reverse_time) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_reverse_outbit(Crd, bitno, reverse_time));
        return models::q7216_conti_reverse_outbit(CardNo, Crd, bitno, 0, reverse_time * kMsPerSecond);
    });
    KAR_LOG(status, "kar_conti_reverse_outbit:CardNo:%d,Crd:%d,bitno:%d,reverse_time:%f", CardNo, Crd, bitno,
            reverse_time);
    return status;
}

MH_API uint16_t kar_conti_clear_io_action(uint16_t CardNo, uint16_t Crd, int32_t Io_Mask) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_clear_io_action(Crd, Io_Mask));
        return models::q7216_conti_clear_io_action(CardNo, Crd, Io_Mask);
    });
    KAR_LOG(status, "kar_conti_clear_io_action:CardNo:%d,Crd:%d,Io_Mask:%d", CardNo, Crd, Io_Mask);
    return status;
}

// `mode` is checked (0 or 1) but the record has no field for it.
MH_API uint16_t kar_conti_set_da_action(uint16_t CardNo, uint16_t Crd, uint16_t mode, uint16_t portno, double dvalue) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = path_action(CardNo, Crd, cardcmd::conti_pack_set_da_action(Crd, mode, portno, dvalue),
                                        [&](CardContext& c) -> uint16_t {
                                            if (!action::mode_valid(mode)) return kBadArgument;
                                            return send_action(c, Output::kDigital, path_crd(c, Crd),
                                                               {0, action::kDaValue, portno, 0, 0, 0, 0, dvalue});
                                        });
    KAR_LOG_ITEM_IF(log_rule_standard(status), "kar_conti_set_da_action:CardNo:%d,Crd:%d,mode:%d,portno:%d,dvalue:%f",
                    CardNo, Crd, mode, portno, dvalue);
    return status;
}

// ---- input waits and pauses ----

MH_API uint16_t kar_conti_wait_input(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off, double TimeOut,
                                     int32_t mark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_wait_input(Crd, bitno, on_off, TimeOut, mark));
        if (!io_action_wide(c)) return models::q7216_conti_wait_input(CardNo, Crd, bitno, on_off, TimeOut, mark);
        int32_t ms = 0;
        if (Crd > UINT8_MAX || !to_ms(TimeOut, &ms)) return kBadArgument;
        return cardcmd::Conti_AddWaitInputWide(&c, Crd, mark, bitno, on_off, ms);
    });
    KAR_LOG(status, "kar_conti_wait_input:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,TimeOut:%f,mark:%d", CardNo, Crd, bitno,
            on_off, TimeOut, mark);
    return status;
}

// The wait with an action on time-out; it has no pack record.
MH_API uint16_t kar_conti_wait_input_action(uint16_t CardNo, uint16_t Crd, uint16_t bitno, uint16_t on_off,
                                            double TimeOut, uint16_t action, int32_t mark) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t ms = 0;
        if (Crd > 15 || c.m_byCrdNum > mh::card::kMaxCrd || !to_ms(TimeOut, &ms)) return kBadArgument;
        return cardcmd::Conti_AddWaitInputAction(&c, Crd, bitno, on_off, ms, action, mark);
    });
    KAR_LOG(status, "kar_conti_wait_input_action:CardNo:%d,Crd:%d,bitno:%d,on_off:%d,TimeOut:%f,action:%d,mark:%d",
            CardNo, Crd, bitno, on_off, TimeOut, action, mark);
    return status;
}

MH_API uint16_t kar_conti_delay(uint16_t CardNo, uint16_t Crd, double delay_time, int32_t mark) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext&) -> uint16_t {
        if (mh::card::conti_pack_mode_on(CardNo))
            return conti_pack_append(CardNo, cardcmd::conti_pack_delay(Crd, delay_time, mark));
        return models::q7216_conti_delay(CardNo, Crd, delay_time * kMsPerSecond, mark);
    });
    KAR_LOG(status, "kar_conti_delay:CardNo:%d,Crd:%d,delay_time:%f,mark:%d", CardNo, Crd, delay_time, mark);
    return status;
}
