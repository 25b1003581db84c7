// List settings of the older command set, kept on the card as parameters of the mapped
// coordinate system: blend, override, the list's profile and S-curve time, the pause output,
// look-ahead, command end, the speed ratio, the involute flag (host side) and the interpolation
// map. Reals that become integers on the card go through checked conversions: a value that does
// not fit gives 2 and nothing is written.
#include <cmath>
#include <limits>

#include "card_access/command_set.h"
#include "card_commands/card_params.h"
#include "card_commands/interp_older.h"
#include "card_commands/param_accessors.h"
#include "card_commands/param_ids.h"
#include "card_commands/param_widths.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"
#include "platform/sync.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

using card::kCardType9A1E;

// A real the card keeps as f32: finite and within the f32 range.
using wire::finite_f32;

// The getters of the value-returning accessors: status 0 after the crd checks, and the value
// read, or the accessor's failure value (255, -1, 4294967296.0) when the card did not answer.

// A thousandths parameter in units, signed as the setter writes it (a failed read's -1 gives
// -0.001).
double signed_thousandths(int32_t raw) { return raw / 1000.0; }

// The accessors that carry the list number in one byte: a number above 255 does not fit, 2.
constexpr uint16_t kByteIndexMax = 0xFF;

// Speed-ratio writes of the guarded cards, one at a time.
constinit platform::CriticalSection g_csContiSpeedRatio;

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::kStatusBadArgument;
using models::kStatusNotOpen;
using models::kStatusOk;

// The card and the mapped number of a list setting: 9 for a bad card, 2 when the masked check
// fails. The settings are card parameters indexed by the mapped number and touch no host table,
// so a mapped number of 16 or more (128 and 129 map below it) passes on to the card, up to the
// byte the card keeps of the index: one beyond it gives 2 before any of the settings is sent or
// read (a reader would otherwise hand back its failure values with 0).
#define MH_LIST_CARD(card_no, crd)                                  \
    CardContext* c = models::card_of(card_no);                      \
    if (c == nullptr) return kStatusNotOpen;                        \
    if (!models::crd_masked_ok(*c, crd)) return kStatusBadArgument; \
    const uint16_t k = models::map_legacy_crd(*c, crd);             \
    if (k > models::kByteIndexMax) return kStatusBadArgument

MH_API uint16_t mh::models::q7216_conti_set_blend(uint16_t card_no, uint16_t crd, uint16_t enable) {
    MH_LIST_CARD(card_no, crd);
    return card::MSetting_SetParamU8(c, cardcmd::param::kBlend, k, enable);
}

// A card parameter indexed by the mapped number in one byte: no host table is touched, so the
// number is not checked against the card's count; one beyond the byte gives 2.
MH_API uint16_t mh::models::q7216_conti_extendSpeed_valid(uint16_t card_no, uint16_t crd, uint16_t enable) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const uint16_t k = map_legacy_crd(*c, crd);
    return card::MSetting_SetContiExtendSpeedValid(c, k, enable != 0 ? 1 : 0);
}

MH_API uint16_t mh::models::q7216_conti_get_blend(uint16_t card_no, uint16_t crd, uint16_t* enable) {
    MH_LIST_CARD(card_no, crd);
    if (enable == nullptr) return kStatusBadArgument;
    *enable = card::MSetting_GetParamU8(c, cardcmd::param::kBlend, k);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_override(uint16_t card_no, uint16_t crd, double percent) {
    MH_LIST_CARD(card_no, crd);
    if (!models::finite_f32(percent)) return kStatusBadArgument;
    return card::MSetting_SetParamF32(c, cardcmd::param::kOverride, k, percent);
}

MH_API uint16_t mh::models::q7216_conti_set_profile(uint16_t card_no, uint16_t crd, double min_vel, double max_vel,
                                                    double tacc, double tdec, double stop_vel) {
    MH_LIST_CARD(card_no, crd);
    int32_t acc_ms = 0, dec_ms = 0;
    if (!models::time_ms(tacc, 1, &acc_ms) || !models::time_ms(tdec, 1, &dec_ms) || !models::finite_f32(min_vel) ||
        !models::finite_f32(max_vel) || !models::finite_f32(stop_vel))
        return kStatusBadArgument;
    // Every parameter is written whatever the card answered the ones before; the first refusal is
    // the result, so a profile the card took only in part is not reported as set.
    models::FirstFailure first;
    first.take(card::MSetting_SetParamI32(c, cardcmd::param::kAccTime, k, acc_ms));
    // The 0x9A1E firmware keeps no separate deceleration, start and stop speed of a list.
    if (card::card_on_platform_7339(*c) || c->m_dwCardType != models::kCardType9A1E) {
        first.take(card::MSetting_SetParamI32(c, cardcmd::param::kDecTime, k, dec_ms));
        first.take(card::MSetting_SetParamF32(c, cardcmd::param::kStartVel, k, min_vel));
        first.take(card::MSetting_SetParamF32(c, cardcmd::param::kCrdStopVel, k, stop_vel));
    }
    first.take(card::MSetting_SetParamF32(c, cardcmd::param::kCrdMaxVel, k, max_vel));
    return first.status;
}

uint16_t mh::models::read_list_profile(card::CardContext* c, uint16_t k, double* min_vel, double* max_vel, double* tacc,
                                       double* tdec, double* stop_vel) {
    double vmin = 0, vmax = 0, vstop = 0;
    int32_t acc = 0, dec = 0;
    FirstFailure first;
    bool short_reply = false;
    auto take = [&](uint16_t s) {
        first.take(s);
        short_reply = short_reply || s == card::kCardBadReplyLength;
    };
    take(card::MSetting_ReadParamF32(c, cardcmd::param::kStartVel, k, &vmin));
    take(card::MSetting_ReadParamF32(c, cardcmd::param::kCrdMaxVel, k, &vmax));
    take(card::MSetting_ReadParamF32(c, cardcmd::param::kCrdStopVel, k, &vstop));
    take(card::MSetting_ReadParamI32(c, cardcmd::param::kAccTime, k, &acc));
    take(card::MSetting_ReadParamI32(c, cardcmd::param::kDecTime, k, &dec));
    if (short_reply) return card::kCardBadReplyLength;
    if (first.status != kStatusOk) return first.status;
    put(min_vel, vmin);
    put(max_vel, vmax);
    put(stop_vel, vstop);
    put(tacc, acc / 1000.0);
    put(tdec, dec / 1000.0);
    return first.status;
}

MH_API uint16_t mh::models::q7216_conti_get_profile(uint16_t card_no, uint16_t crd, double* min_vel, double* max_vel,
                                                    double* tacc, double* tdec, double* stop_vel) {
    MH_LIST_CARD(card_no, crd);
    if (!all_given(min_vel, max_vel, tacc, tdec, stop_vel)) return kStatusBadArgument;
    models::put(min_vel, card::MSetting_GetParamF32(c, cardcmd::param::kStartVel, k));
    models::put(max_vel, card::MSetting_GetParamF32(c, cardcmd::param::kCrdMaxVel, k));
    models::put(stop_vel, card::MSetting_GetParamF32(c, cardcmd::param::kCrdStopVel, k));
    models::put(tacc, card::MSetting_GetParamI32(c, cardcmd::param::kAccTime, k) / 1000.0);
    models::put(tdec, card::MSetting_GetParamI32(c, cardcmd::param::kDecTime, k) / 1000.0);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_set_taccdec(uint16_t card_no, uint16_t crd, double tacc) {
    MH_LIST_CARD(card_no, crd);
    int32_t ms = 0;
    if (!models::time_ms(tacc, 1, &ms)) return kStatusBadArgument;
    return card::MSetting_SetParamI32(c, cardcmd::param::kAccTime, k, ms);
}

MH_API uint16_t mh::models::q7216_conti_set_speed_unit(uint16_t card_no, uint16_t crd, double max_vel) {
    MH_LIST_CARD(card_no, crd);
    if (!models::finite_f32(max_vel)) return kStatusBadArgument;
    return card::MSetting_SetParamF32(c, cardcmd::param::kCrdMaxVel, k, max_vel);
}

MH_API uint16_t mh::models::q7216_conti_set_s_profile(uint16_t card_no, uint16_t crd, uint16_t, double s_para) {
    MH_LIST_CARD(card_no, crd);
    int32_t ms = 0;
    if (!models::time_ms(s_para, 0, &ms)) return kStatusBadArgument;
    return card::MSetting_SetParamI32(c, cardcmd::param::kCrdSmoothTime, k, ms);
}

MH_API uint16_t mh::models::q7216_conti_get_s_profile(uint16_t card_no, uint16_t crd, uint16_t*, double* s_para) {
    MH_LIST_CARD(card_no, crd);
    if (!all_given(s_para)) return kStatusBadArgument;
    models::put(s_para, card::MSetting_GetParamI32(c, cardcmd::param::kCrdSmoothTime, k) / 1000.0);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_set_pause_output(uint16_t card_no, uint16_t crd, uint16_t action, int32_t mask,
                                                         int32_t state) {
    MH_LIST_CARD(card_no, crd);
    // The first write the card refuses ends the sequence.
    if (const uint16_t s = card::MSetting_SetParamU8(c, cardcmd::param::kPauseAction, k, action); s != kStatusOk)
        return s;
    if (const uint16_t s = card::MSetting_SetParamI32(c, cardcmd::param::kPauseMask, k, mask); s != kStatusOk) return s;
    return card::MSetting_SetParamI32(c, cardcmd::param::kPauseState, k, state);
}

MH_API uint16_t mh::models::q7216_conti_get_pause_output(uint16_t card_no, uint16_t crd, uint16_t* action,
                                                         int32_t* mask, int32_t* state) {
    MH_LIST_CARD(card_no, crd);
    if (!all_given(action, mask, state)) return kStatusBadArgument;
    models::put(action, uint16_t{card::MSetting_GetParamU8(c, cardcmd::param::kPauseAction, k)});
    models::put(mask, card::MSetting_GetParamI32(c, cardcmd::param::kPauseMask, k));
    models::put(state, card::MSetting_GetParamI32(c, cardcmd::param::kPauseState, k));
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_set_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t enable,
                                                           int32_t segments, double path_error, double lookahead_acc) {
    MH_LIST_CARD(card_no, crd);
    const bool newer = card::card_newer_by_type_or_info(*c);
    const bool error_fits =
        newer ? models::finite_f32(path_error) : platform::fits_after_trunc<int32_t>(path_error * 1000.0);
    if (segments == std::numeric_limits<int32_t>::min() || !error_fits || !models::finite_f32(lookahead_acc))
        return kStatusBadArgument;
    // The first write the card refuses ends the sequence.
    if (const uint16_t s = card::MSetting_SetLookaheadEnable(c, k, enable); s != kStatusOk) return s;
    if (const uint16_t s = card::MSetting_SetLookaheadSegments(c, k, std::abs(segments)); s != kStatusOk) return s;
    if (const uint16_t s = card::MSetting_SetLookaheadPathError(c, k, path_error); s != kStatusOk) return s;
    return card::MSetting_SetLookaheadAcc(c, k, lookahead_acc);
}

MH_API uint16_t mh::models::q7216_conti_get_lookahead_mode(uint16_t card_no, uint16_t crd, uint16_t* enable,
                                                           int32_t* segments, double* path_error,
                                                           double* lookahead_acc) {
    MH_LIST_CARD(card_no, crd);
    if (!all_given(enable, segments, path_error, lookahead_acc)) return kStatusBadArgument;
    models::put(enable, uint16_t{card::MSetting_GetParamU8(c, cardcmd::param::kLookaheadEnable, k)});
    models::put(segments, card::MSetting_GetParamI32(c, cardcmd::param::kLookaheadSegments, k));
    models::put(path_error, card::card_newer_by_type_or_info(*c)
                                ? card::MSetting_GetParamF32(c, cardcmd::param::kLookaheadPathError, crd)
                                : models::signed_thousandths(
                                      card::MSetting_GetParamI32(c, cardcmd::param::kLookaheadPathError, k)));
    models::put(lookahead_acc, card::MSetting_GetParamF32(c, cardcmd::param::kLookaheadAcc, k));
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_set_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t acc) {
    MH_LIST_CARD(card_no, crd);
    // Parameter 96 is addressed by the number as given here.
    if (crd > models::kByteIndexMax) return kStatusBadArgument;
    return card::MSetting_SetLookaheadAcc(c, crd, std::fabs(static_cast<float>(acc)));
}

MH_API uint16_t mh::models::q7216_conti_get_lookahead_Acc(uint16_t card_no, uint16_t crd, int32_t* acc) {
    MH_LIST_CARD(card_no, crd);
    if (acc == nullptr) return kStatusBadArgument;
    double v = 0;
    const uint16_t s = card::MSetting_ReadParamF32(c, cardcmd::param::kLookaheadAcc, crd, &v);
    if (s == kStatusOk) *acc = reply_i32(v);
    return s;
}

MH_API uint16_t mh::models::q7216_conti_set_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, uint16_t flag) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return card::MSetting_SetParamU8(c, cardcmd::param::kLookaheadEndVelZero, models::map_legacy_crd(*c, crd), flag);
}

MH_API uint16_t mh::models::q7216_conti_get_lookahead_end_vel_zero(uint16_t card_no, uint16_t crd, int16_t* flag) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (flag == nullptr) return kStatusBadArgument;
    // A failed read is its status: -1 is also a flag the card may hold (the byte 0xFF).
    uint8_t v = 0;
    const uint16_t s =
        card::MSetting_ReadParamU8(c, cardcmd::param::kLookaheadEndVelZero, models::map_legacy_crd(*c, crd), &v);
    if (s == kStatusOk) *flag = static_cast<int16_t>(static_cast<int8_t>(v));  // not sent: read back
    return s;
}

MH_API uint16_t mh::models::q7216_conti_set_cmd_end(uint16_t card_no, uint16_t crd, uint16_t flag) {
    MH_LIST_CARD(card_no, crd);
    return card::MSetting_SetParamU8(c, cardcmd::param::kContiCmdEnd, k, flag);
}

MH_API uint16_t mh::models::q7216_conti_set_involute_mode(uint16_t card_no, uint16_t crd, uint16_t mode) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusBadArgument;
    uint16_t k = 0;
    if (models::mapped_list_crd(*c, crd, &k)) models::g_anContiInvoluteMode[k].store(mode != 0 ? 1 : 0);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_get_involute_mode(uint16_t card_no, uint16_t crd, uint16_t* mode) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(mode)) return kStatusBadArgument;
    uint16_t k = 0;
    if (models::mapped_list_crd(*c, crd, &k))
        *mode = static_cast<uint16_t>(models::g_anContiInvoluteMode[k].load());  // not sent: a host flag
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_get_interp_map(uint16_t card_no, uint16_t crd, uint8_t* axis_num,
                                                       uint16_t* axis_list, double* positions) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    const uint16_t mapped = models::map_legacy_crd(*c, crd);
    if (mapped >= card::kMaxCrd) return kStatusBadArgument;
    return cardcmd::Conti_GetInterpMap(c, mapped, axis_num, axis_list, positions);
}

MH_API uint16_t mh::models::q7216_conti_get_crd_errcode(uint16_t card_no, uint16_t crd, int16_t* errcode) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (errcode == nullptr) return kStatusBadArgument;
    const uint16_t k = models::map_legacy_crd(*c, crd);
    // A failed read hands back -1 with 0: a list number beyond the index is refused first.
    if (!cardcmd::param::index_fits(cardcmd::param::kErrcode, k)) return kStatusBadArgument;
    uint16_t v = 0;
    const uint16_t s = card::MSetting_ReadParamU16(c, cardcmd::param::kErrcode, k, &v);
    *errcode = static_cast<int16_t>(s == kStatusOk ? v : 0xFFFF);  // not sent: read back
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_change_speed_ratio(uint16_t card_no, uint16_t crd, double percent) {
    if (!(percent >= 0.0) || !models::finite_f32(percent)) return kStatusBadArgument;
    MH_LIST_CARD(card_no, crd);
    if (!models::card_keeps_list_state(*c)) return card::MSetting_SetSpeedRatio(c, k, percent);
    // A second caller waits for the first write instead of being dropped.
    platform::Guard<platform::CriticalSection> guard(models::g_csContiSpeedRatio);
    return card::MSetting_SetSpeedRatio(c, k, percent);
}

MH_API double mh::models::q7216_conti_get_current_speed_ratio(uint16_t card_no) {
    CardContext* c = models::card_of(card_no);
    return c == nullptr ? 0.0 : card::MSetting_GetSpeedRatio(c, 0);
}

#undef MH_LIST_CARD
