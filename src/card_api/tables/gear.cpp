// Gearing: the legacy gear profile tables, gear follow with its ratio (card parameter 405), and
// the single-axis gear engagement blocks.
#include "card_api/export_prelude.h"
#include "card_api/param_exports.h"
#include "card_api/tables/block_call.h"
#include "card_commands/card_params.h"
#include "card_commands/gear_cam.h"
#include "card_commands/io.h"
#include "card_commands/pack_records.h"
#include "card_commands/param_ids.h"
#include "card_models/axis_common.h"
#include "card_models/conti_pack.h"
#include "card_models/crd_common.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

using mh::cardapi::block_call;

namespace {

constexpr uint16_t kEnableWithRatio = 1;
constexpr uint16_t kGearAxisLimit = 255;
constexpr int32_t kGearPosiRelative = 0;

}  // namespace

// ---- legacy gear profiles (the back-ends test the card number) ----

uint16_t kar_SetGearProfile(uint16_t CardNo, uint8_t axis, uint8_t mode, uint8_t master, int32_t value1, int32_t value2,
                            int32_t value3) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_SetGearProfile(CardNo, axis, mode, master, value1, value2, value3);
}

uint16_t kar_GetGearProfile(uint16_t CardNo, uint8_t axis, uint16_t* mode, uint16_t* master, int32_t* value1,
                            int32_t* value2, int32_t* value3) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_GetGearProfile(CardNo, axis, mode, master, value1, value2, value3);
}

uint16_t kar_GearMove(uint16_t CardNo, uint16_t count, const uint16_t* axis_list) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    return models::q7216_GearMove(CardNo, count, axis_list);
}

// ---- gear follow ----

uint16_t kar_set_gear_follow_profile(uint16_t CardNo, uint16_t axis, uint16_t enable, uint16_t master_axis,
                                     double ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // A ratio the f32 field cannot carry is refused before the profile is sent, as a non-finite one;
    // a profile value beyond its field before the ratio is written.
    const bool profile_fits = cardcmd::Gear_GearFollowProfileFits(newer_set(*c), axis, enable, master_axis);
    if (!profile_fits || (enable == kEnableWithRatio && (!std::isfinite(ratio) || !mh::wire::fits_f32(ratio)))) {
        KAR_LOG(kBadArgument, "kar_set_gear_follow_profile:CardNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f", CardNo,
                axis, enable, master_axis, ratio);
        return kBadArgument;
    }
    uint16_t ratio_status = kOk;
    if (enable == kEnableWithRatio)
        ratio_status = mh::card::MSetting_SetParamF32(c, cardcmd::param::kGearFollowRatio, axis, ratio);
    // The ratio's status is only logged: the profile is sent whatever it was.
    KAR_LOG(ratio_status, "kar_set_gear_follow_profile0:CardNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f", CardNo,
            axis, enable, master_axis, ratio);
    const uint16_t status = newer_set(*c) ? models::q9623_set_gear_follow_profile(CardNo, axis, enable, master_axis)
                                          : models::q7216_set_gear_follow_profile(CardNo, axis, enable, master_axis);
    KAR_LOG(status, "kar_set_gear_follow_profile:CardNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f", CardNo, axis,
            enable, master_axis, ratio);
    return status;
}

uint16_t kar_get_gear_follow_profile(uint16_t CardNo, uint16_t axis, uint16_t* enable, uint16_t* master_axis,
                                     double* ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // An axis the profile's back-end refuses is refused before the ratio is read.
    if (enable == nullptr || master_axis == nullptr || ratio == nullptr ||
        !mh::models::gear_follow_axis_takes(*c, axis, newer_set(*c))) {
        KAR_LOG(kBadArgument, "kar_get_gear_follow_profile:CardNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f", CardNo,
                axis, log_out(enable), log_out(master_axis), log_out(ratio));
        return kBadArgument;
    }
    // The ratio is cleared first and written when its read succeeds; the profile is read into
    // locals and handed back only when both reads succeeded, so a failed call leaves enable and
    // master_axis as they were. The result is the first failure.
    *ratio = 0;
    const uint16_t ratio_status = mh::cardapi::param_get<double>(*c, cardcmd::param::kGearFollowRatio, axis, ratio);
    KAR_LOG(ratio_status, "kar_get_gear_follow_profile0:CardNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f", CardNo,
            axis, *enable, *master_axis, *ratio);
    uint16_t on = 0;
    uint16_t master = 0;
    const uint16_t profile_status = newer_set(*c) ? models::q9623_get_gear_follow_profile(CardNo, axis, &on, &master)
                                                  : models::q7216_get_gear_follow_profile(CardNo, axis, &on, &master);
    const uint16_t status = ratio_status != kOk ? ratio_status : profile_status;
    if (status == kOk) {
        *enable = on;
        *master_axis = master;
    }
    KAR_LOG(status, "kar_get_gear_follow_profile:CardNo:%d,axis:%d,enable:%d,master_axis:%d,ratio:%f", CardNo, axis,
            *enable, *master_axis, *ratio);
    return status;
}

uint16_t kar_set_gear_follow_ratio(uint16_t CardNo, uint16_t axis, double ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = !std::isfinite(ratio)
                                ? kBadArgument
                                : mh::card::MSetting_SetParamF32(c, cardcmd::param::kGearFollowRatio, axis, ratio);
    KAR_LOG(status, "kar_set_gear_follow_ratio:CardNo:%d,axis:%d,ratio:%f", CardNo, axis, ratio);
    return status;
}

uint16_t kar_get_gear_follow_ratio(uint16_t CardNo, uint16_t axis, double* ratio) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    const uint16_t status = mh::cardapi::param_get<double>(*c, cardcmd::param::kGearFollowRatio, axis, ratio);
    KAR_LOG(status, "kar_get_gear_follow_ratio:CardNo:%d,axis:%d,ratio:%f", CardNo, axis, log_out(ratio));
    return status;
}

// ---- gear engagement blocks (key: the slave axis, a byte) ----

uint16_t kar_gear_in(uint16_t CardNo, uint8_t a2, uint8_t key, uint8_t a4, double f5, double f6, double f7, double f8,
                     double f9, uint8_t a10) {
    return block_call(CardNo, cardcmd::Gear_GearIn, a2, key, a4, f5, f6, f7, f8, f9, a10);
}

uint16_t kar_get_gear_in(uint16_t CardNo, uint8_t* a2, uint8_t key, uint8_t* a4, double* f5, double* f6, double* f7,
                         double* f8, double* f9, uint8_t* a10) {
    return block_call(
        CardNo, [](CardContext* c, uint8_t k, auto... outs) { return cardcmd::Gear_GetGearIn(c, k, outs...); }, key, a2,
        a4, f5, f6, f7, f8, f9, a10);
}

uint16_t kar_update_gear_scale(uint16_t CardNo, uint8_t key, double f3, double f4, double f5, double f6, double f7) {
    return block_call(CardNo, cardcmd::Gear_UpdateGearScale, key, f3, f4, f5, f6, f7);
}

uint16_t kar_gear_in_pos(uint16_t CardNo, uint8_t a2, uint8_t key, uint8_t a4, double f5, double f6, double f7,
                         double f8, double f9, double f10, double f11, double f12, double f13, uint8_t a14) {
    return block_call(CardNo, cardcmd::Gear_GearInPos, a2, key, a4, f5, f6, f7, f8, f9, f10, f11, f12, f13, a14);
}

uint16_t kar_get_gear_in_pos(uint16_t CardNo, uint8_t* a2, uint8_t key, uint8_t* a4, double* f5, double* f6, double* f7,
                             double* f8, double* f9, double* f10, double* f11, double* f12, double* f13, uint8_t* a14) {
    return block_call(
        CardNo, [](CardContext* c, uint8_t k, auto... outs) { return cardcmd::Gear_GetGearInPos(c, k, outs...); }, key,
        a2, a4, f5, f6, f7, f8, f9, f10, f11, f12, f13, a14);
}

uint16_t kar_get_in_gear_state(uint16_t CardNo, uint8_t key, uint16_t* state) {
    return block_call(CardNo, cardcmd::Gear_GetInGearState, key, state);
}

uint16_t kar_get_gear_aborted_state(uint16_t CardNo, uint8_t key, uint16_t* state) {
    return block_call(CardNo, cardcmd::Gear_GetGearAbortedState, key, state);
}

uint16_t kar_gear_out(uint16_t CardNo, uint8_t key) { return block_call(CardNo, cardcmd::Gear_GearOut, key); }

// ---- gear move in a continuous list ----

// The axis follows the list by `dist` user units (sent in thousandths). A distance whose
// thousandths do not fit 32 bits and a list number whose low four bits name no list give 2; the
// mode and the mapped list number travel in one byte each, and one beyond it gives 2 (the
// writer's check).
uint16_t kar_conti_gear_unit(uint16_t CardNo, uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode,
                             int32_t imark) {
    CardContext* const found = card_ctx(CardNo);
    if (found == nullptr) return kBadCard;
    CardContext& c = *found;
    const uint16_t status = [&]() -> uint16_t {
        int32_t thousandths = 0;
        if (axis >= kGearAxisLimit || !mh::models::crd_masked_ok(c, Crd) ||
            !mh::platform::checked_trunc(dist * 1000.0, &thousandths))
            return kBadArgument;
        return packed_or_sent(
            CardNo,
            [&] {
                return mh::models::conti_pack_append(
                    CardNo, cardcmd::conti_pack_gear_unit(Crd, axis, dist, follow_mode, imark));
            },
            [&] {
                return cardcmd::Conti_AddGearMove(&c, imark, mh::models::map_legacy_crd(c, Crd), axis, thousandths,
                                                  kGearPosiRelative, follow_mode);
            });
    }();
    KAR_LOG(status, "kar_conti_gear_unit:CardNo:%d,Crd:%d,axis:%d,dist:%f,follow_mode:%d,imark:%d", CardNo, Crd, axis,
            dist, follow_mode, imark);
    return status;
}
