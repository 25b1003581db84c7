// Home search back-ends: the mode, direction, speed, index count and position source of an axis's
// home search (card parameters), the start of the search, its result and the stop reason.
//
// The card counts home modes from 1: the caller's mode + 1 is stored. Newer firmware keeps the
// mode in a 16-bit parameter; firmware without it answers one of several refusals, and the
// 8-bit parameter takes the mode instead.
#include "card_commands/card_params.h"
#include "card_commands/motion.h"
#include "card_commands/param_ids.h"
#include "card_commands/safety.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

constexpr uint16_t kModesCountedFromOne = 13;  // modes below this are stored + 1
constexpr uint32_t kInfoKindWholeUnits = 2;    // home speed in whole units, not thousandths
// The mode a failed read of the 16-bit parameter gives (its failure value 0xFFFF, less 1); the
// 8-bit parameter's failed read gives the same.
constexpr uint16_t kFailedHomeMode = card::kParamFailU16 - 1;

// The answers of firmware that has no 16-bit home mode.
bool no_wide_home_mode(uint16_t status) { return status == 17 || status == 24 || status == 1954 || status == 21510; }

bool whole_unit_speed(const CardContext& c) { return c.m_info[0] == kInfoKindWholeUnits; }

// The newer setters' checks: 9, 2, or 0 with nothing to do (a bus axis the card does not list).
enum class AxisUse { kUse, kSkip };
uint16_t newer_checks(uint16_t card_no, uint16_t axis, CardContext** out, AxisUse* use) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    *use = AxisUse::kUse;
    if (c->m_byBusAxisMode == 0) {
        if (axis >= kNonBusAxesMax || !axis_in(*c, axis) || c->m_byAxisNum > kNonBusAxesMax) return kStatusBadArgument;
    } else if (!axis_in(*c, axis)) {
        *use = AxisUse::kSkip;
    }
    *out = c;
    return kStatusOk;
}

// The card's form of the home speed, or false when vel_mode does not give one.
bool speed_value(const CardContext& c, double vel_mode, int32_t* out) {
    return truncated_i32(whole_unit_speed(c) ? vel_mode : vel_mode * kThousand, out);
}

uint16_t config_newer(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode, int32_t home_mode,
                      uint16_t pos_source, bool byte_fallback) {
    CardContext* c = nullptr;
    AxisUse use = AxisUse::kUse;
    uint16_t s = newer_checks(card_no, axis, &c, &use);
    if (s != kStatusOk || use == AxisUse::kSkip) return s;
    int32_t speed = 0;
    // Every value is checked before the first parameter goes out.
    const int32_t mode = home_mode + 1;
    if (!speed_value(*c, vel_mode, &speed) || !wire::fits_field<uint16_t>(mode) ||
        !wire::fits_field<uint8_t>(pos_source))
        return kStatusBadArgument;
    s = card::MSetting_SetParamU16(c, cardcmd::param::kHomeModeWide, axis, mode);
    if (byte_fallback && no_wide_home_mode(s)) s = card::MSetting_SetParamU8(c, cardcmd::param::kHomeMode, axis, mode);
    if (s == kStatusOk) s = card::MSetting_SetParamU8(c, cardcmd::param::kHomeDir, axis, home_dir != 0 ? 1 : 0);
    if (s == kStatusOk) s = card::MSetting_SetParamI32(c, cardcmd::param::kHomeSpeed, axis, speed);
    if (s == kStatusOk) s = card::MSetting_SetParamU8(c, cardcmd::param::kHomePosSource, axis, pos_source);
    return s;
}

struct NewerConfig {
    uint16_t home_dir = 0;
    double vel_mode = 0;
    uint16_t home_mode = 0;
    uint16_t pos_source = 0;
};

// Reads the outputs asked for (null: not read); the status is that of the checks.
uint16_t get_newer(uint16_t card_no, uint16_t axis, bool byte_fallback, bool want_dir, bool want_speed, bool want_mode,
                   bool want_source, NewerConfig* out) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (c->m_byBusAxisMode == 0 && (axis >= kNonBusAxesMax || !axis_in(*c, axis) || c->m_byAxisNum > kNonBusAxesMax))
        return kStatusBadArgument;
    if (want_mode) {
        uint16_t wide = 0;
        const uint16_t s = card::MSetting_ReadParamU16(c, cardcmd::param::kHomeModeWide, axis, &wide);
        if (byte_fallback && no_wide_home_mode(s)) {
            // A failed read of the byte gives the 16-bit mode's failure value (0xFFFF - 1), not the
            // byte's 255 - 1, which a stored mode 253 would give too.
            uint8_t byte = 0;
            if (card::MSetting_ReadParamU8(c, cardcmd::param::kHomeMode, axis, &byte) == kStatusOk)
                out->home_mode = static_cast<uint16_t>(byte - 1);  // not sent: read back into the caller's output
            else out->home_mode = kFailedHomeMode;
        } else {
            out->home_mode = static_cast<uint16_t>(wide - 1);  // not sent: read back as above
        }
    }
    if (want_dir) out->home_dir = card::MSetting_GetParamU8(c, cardcmd::param::kHomeDir, axis) != 0 ? 1 : 0;
    if (want_speed) {
        const auto raw = static_cast<uint32_t>(card::MSetting_GetParamI32(c, cardcmd::param::kHomeSpeed, axis));
        out->vel_mode = whole_unit_speed(*c) ? raw : raw / kThousand;
    }
    if (want_source) out->pos_source = card::MSetting_GetParamU8(c, cardcmd::param::kHomePosSource, axis);
    return kStatusOk;
}

// The newer setters with their log line; the mode is shown in the caller's own type.
template <class Mode>
uint16_t config_logged(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode, Mode home_mode,
                       uint16_t pos_source, bool byte_fallback) {
    const uint16_t s = config_newer(card_no, axis, home_dir, vel_mode, int32_t{home_mode}, pos_source, byte_fallback);
    if (output_enabled()) {
        card::write_card_log(
            "%s,L:%u,kar_set_homemode:ConnectNo:%d,axis:%d,home_dir:%d,vel_mode:%f,home_mode:%d,pos_source:%d,"
            "return:%d\r\n",
            card::kBackendLogSource, __LINE__, card_no, axis, home_dir, vel_mode, static_cast<int>(home_mode),
            pos_source, s);
    }
    return s;
}

// The newer getters: the outputs given are filled; the line shows 0 for those not asked for.
template <class T>
uint16_t get_logged(uint16_t card_no, uint16_t axis, bool byte_fallback, T* home_dir, double* vel_mode, T* home_mode,
                    T* pos_source) {
    NewerConfig v;
    const uint16_t s = get_newer(card_no, axis, byte_fallback, home_dir != nullptr, vel_mode != nullptr,
                                 home_mode != nullptr, pos_source != nullptr, &v);
    if (s == kStatusOk) {
        if (home_dir != nullptr) *home_dir = static_cast<T>(v.home_dir);
        if (vel_mode != nullptr) *vel_mode = v.vel_mode;
        if (home_mode != nullptr) *home_mode = static_cast<T>(v.home_mode);
        if (pos_source != nullptr) *pos_source = static_cast<T>(v.pos_source);
    }
    if (output_enabled()) {
        card::write_card_log(
            "%s,L:%u,kar_get_homemode:ConnectNo:%d,axis:%d,home_dir:%d,vel_mode:%f,mode:%d,pos_source:%d,return:%d\r\n",
            card::kBackendLogSource, __LINE__, card_no, axis, v.home_dir, v.vel_mode,
            static_cast<int>(static_cast<T>(v.home_mode)), v.pos_source, s);
    }
    return s;
}

}  // namespace
}  // namespace mh::models

using mh::card::CardContext;

MH_API uint16_t mh::models::q7216_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                                   uint16_t mode, int32_t ez_count) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::axis_in(*c, axis)) return models::kStatusBadArgument;
    int32_t speed = 0;
    const bool counted = mode < models::kModesCountedFromOne && c->m_dwCardType != card::kCardTypeC7A1;
    const int32_t card_mode = counted ? mode + 1 : mode;
    // Every value is checked before the first parameter goes out.
    if (!models::truncated_i32(vel_mode, &speed) || !wire::fits_field<uint8_t>(card_mode) ||
        !wire::fits_field<uint16_t>(ez_count))
        return models::kStatusBadArgument;
    // Firmware variants refuse single parameters off the newest platform; there the rest still goes.
    // The first failure is the status either way.
    const bool stop_on_failure = card::card_on_platform_7339(*c);
    models::FirstFailure first;
    first.take(card::MSetting_SetParamU8(c, cardcmd::param::kHomeMode, axis, card_mode));
    if (stop_on_failure && first.status != models::kStatusOk) return first.status;
    first.take(card::MSetting_SetParamU8(c, cardcmd::param::kHomeDir, axis, home_dir <= 1 ? home_dir : 1));
    if (stop_on_failure && first.status != models::kStatusOk) return first.status;
    first.take(card::MSetting_SetParamI32(c, cardcmd::param::kHomeSpeed, axis, speed));
    if (stop_on_failure && first.status != models::kStatusOk) return first.status;
    first.take(card::MSetting_SetParamU16(c, cardcmd::param::kHomeEzCount, axis, ez_count));
    return first.status;
}

uint16_t mh::models::config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir, double* vel_mode,
                                      uint16_t* mode, uint16_t* ez_count) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::axis_in(*c, axis)) return models::kStatusBadArgument;
    const uint8_t m = card::MSetting_GetParamU8(c, cardcmd::param::kHomeMode, axis);
    if (mode != nullptr) *mode = m >= 1 && m <= models::kModesCountedFromOne ? m - 1 : m;
    if (home_dir != nullptr) *home_dir = card::MSetting_GetParamU8(c, cardcmd::param::kHomeDir, axis) == 1 ? 1 : 0;
    if (vel_mode != nullptr) *vel_mode = card::MSetting_GetParamI32(c, cardcmd::param::kHomeSpeed, axis) & 1;
    if (ez_count != nullptr) *ez_count = card::MSetting_GetParamU16(c, cardcmd::param::kHomeEzCount, axis);
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir,
                                                       double* vel_mode, uint16_t* mode, uint16_t* ez_count) {
    if (models::card_of(card_no) != nullptr && !models::all_given(home_dir, vel_mode, mode, ez_count))
        return models::kStatusBadArgument;
    return models::config_home_mode(card_no, axis, home_dir, vel_mode, mode, ez_count);
}

MH_API uint16_t mh::models::q9623_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t home_dir, double vel_mode,
                                                   uint16_t home_mode, uint16_t pos_source) {
    return models::config_logged(card_no, axis, home_dir, vel_mode, home_mode, pos_source, true);
}

MH_API uint16_t mh::models::q9623_config_home_mode_int16(uint16_t card_no, uint16_t axis, uint16_t home_dir,
                                                         double vel_mode, int16_t home_mode, uint16_t pos_source) {
    return models::config_logged(card_no, axis, home_dir, vel_mode, home_mode, pos_source, false);
}

MH_API uint16_t mh::models::q9623_get_config_home_mode(uint16_t card_no, uint16_t axis, uint16_t* home_dir,
                                                       double* vel_mode, uint16_t* home_mode, uint16_t* pos_source) {
    return models::get_logged(card_no, axis, true, home_dir, vel_mode, home_mode, pos_source);
}

MH_API uint16_t mh::models::q9623_get_config_home_mode_int16(uint16_t card_no, uint16_t axis, int16_t* home_dir,
                                                             double* vel_mode, int16_t* home_mode,
                                                             int16_t* pos_source) {
    return models::get_logged(card_no, axis, false, home_dir, vel_mode, home_mode, pos_source);
}

MH_API uint16_t mh::models::q7216_home_move(uint16_t card_no, uint16_t axis) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::axis_in(*c, axis)) return models::kStatusBadArgument;
    return cardcmd::card_send_home_move(c, axis);
}

MH_API uint16_t mh::models::q7216_get_home_result(uint16_t card_no, uint16_t axis, int16_t* result) {
    CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::axis_in(*c, axis) || result == nullptr) return models::kStatusBadArgument;
    uint8_t byte = 0;
    const uint16_t s = cardcmd::Axis_GetHomeResult(c, axis, &byte);
    // A failed read gives result 0 with its status; a reply short of the byte leaves it as it was.
    if (s == models::kStatusOk) *result = byte;
    else if (s != card::kCardBadReplyLength) *result = 0;
    return s;
}
