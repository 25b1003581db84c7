// Home mode, speed, start and result of an axis's home search. The card runs the search; the host
// prepares the speed from the axis type, and on bus axes switches the drive to its homing mode
// before the start.
//
// Kept as the card interface has always done it: a bus-axis start goes on after a refused switch
// of the drive's run mode (firmware without that command still homes with the start command).
#include <cmath>

#include "card_api/export_prelude.h"
#include "card_api/fieldbus/bus_axes.h"
#include "card_api/homing/home_mode.h"
#include "card_api/io/io_map.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/motion.h"
#include "card_commands/param_ids.h"
#include "card_commands/safety.h"
#include "platform/clock.h"
#include "wire/bytes.h"

using mh::cardapi::bus_axis_run_mode;
using mh::cardapi::bus_axis_type;
using mh::cardapi::get_homemode;
using mh::cardapi::kAxisNumberMax;
using mh::cardapi::param_read_raw;
using mh::cardapi::param_set_raw;
using mh::cardapi::set_axis_io_map;
using mh::cardapi::set_homemode;

namespace {

constexpr double kHomeSpeedMax = 4294967.0;  // thousandths of it still fit the card's u32
constexpr double kThousand = 1000.0;
constexpr uint32_t kInfoKindWholeUnits = 2;  // the home speed passes unchanged
constexpr int16_t kAxisTypeUnitSpeed = 3;    // bus axes that take the speed in units
constexpr uint16_t kIoTypeOrg = 2;
constexpr uint16_t kNonBusAxesMax = 128;
constexpr uint16_t kRunModeHoming = 6;  // the drive's homing mode
constexpr uint32_t kRunModeSettleMs = 10;

// The speed the newer command set's back-end is given: vel_mode on cards that take whole units,
// vel_mode / 1000 on bus axes of type 3, else 1.0 (the back-end writes it x 1000).
double prepared_home_speed(uint16_t card_no, const CardContext& c, uint16_t axis, double vel_mode) {
    if (c.m_info[0] == kInfoKindWholeUnits) return vel_mode;
    int16_t types[mh::card::kMaxAxes] = {};
    if (bus_axis_type(card_no, axis, types) == kOk && types[0] == kAxisTypeUnitSpeed) return vel_mode / kThousand;
    return 1.0;
}

bool axis_in_range(const CardContext& c, uint16_t axis) { return axis <= kAxisNumberMax && axis_valid(c, axis); }

}  // namespace

namespace mh::cardapi {
// The home mode travels as mode + 1 (on the older command set only the modes below 13, else as
// given): in a byte on the older command set, in 16 bits on the newer one.
bool home_mode_fits(const CardContext& c, uint16_t mode) {
    return newer_set(c) ? mh::wire::fits_field<uint16_t>(uint32_t{mode} + 1) : mh::wire::fits_field<uint8_t>(mode);
}

// The home mode as written; the whole-setting names of home_profile.cpp call it too.
uint16_t set_homemode(uint16_t CardNo, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t mode,
                      uint16_t EZ_count) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_finite({vel_mode})) return kBadArgument;
        if (newer_set(c)) {
            // The mode, the position source and the axis are checked against their fields before
            // the axis type is asked for the speed; whether the card has the axis is checked after
            // it, as the back-end does.
            if (!home_mode_fits(c, mode) || !mh::wire::fits_field<uint8_t>(EZ_count) ||
                !mh::wire::fits_field<uint8_t>(axis))
                return kBadArgument;
            return models::q9623_config_home_mode(CardNo, axis, home_dir,
                                                  prepared_home_speed(CardNo, c, axis, vel_mode), mode, EZ_count);
        }
        return models::q7216_config_home_mode(CardNo, axis, home_dir, vel_mode, mode, EZ_count);
    });
    KAR_LOG(status, "kar_set_homemode:CardNo:%d,axis:%d,home_dir:%d,vel_mode:%f,mode:%d,EZ_count:%d", CardNo, axis,
            home_dir, vel_mode, mode, EZ_count);
    return status;
}
}  // namespace mh::cardapi
uint16_t kar_set_homemode(uint16_t CardNo, uint16_t axis, uint16_t home_dir, double vel_mode, uint16_t mode,
                          uint16_t EZ_count) {
    return set_homemode(CardNo, axis, home_dir, vel_mode, mode, EZ_count);
}

namespace mh::cardapi {
// The home mode as read; the whole-setting reader of home_profile.cpp calls it too.
uint16_t get_homemode(uint16_t CardNo, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                      uint16_t* EZ_count) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return newer_set(c) ? models::q9623_get_config_home_mode(CardNo, axis, home_dir, vel_mode, mode, EZ_count)
                            : models::config_home_mode(CardNo, axis, home_dir, vel_mode, mode, EZ_count);
    });
    KAR_LOG(status, "kar_get_homemode:CardNo:%d,axis:%d,home_dir:%d,vel_mode:%f,mode:%d,EZ_count:%d", CardNo, axis,
            log_out(home_dir), log_out(vel_mode), log_out(mode), log_out(EZ_count));
    return status;
}
}  // namespace mh::cardapi
uint16_t kar_get_homemode(uint16_t CardNo, uint16_t axis, uint16_t* home_dir, double* vel_mode, uint16_t* mode,
                          uint16_t* EZ_count) {
    const CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The newer command set fills the outputs given; the older one's back-end wants every one.
    if (!newer_set(*c) && !all_given(home_dir, vel_mode, mode, EZ_count)) return kBadArgument;
    return get_homemode(CardNo, axis, home_dir, vel_mode, mode, EZ_count);
}

// The ORG input of the axis taken from a limit input: type 0 the negative, 1 the positive, 2 the
// axis's own home input (the IO map's input kinds 2, 0, 1). Another type changes nothing.
uint16_t kar_set_el_home(uint16_t CardNo, uint16_t axis, uint16_t type) {
    constexpr uint16_t kMapKind[] = {2, 0, 1};
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (type >= std::size(kMapKind)) return kOk;
    return set_axis_io_map(CardNo, axis, kIoTypeOrg, kMapKind[type], axis, 0.0);
}

namespace {
// The newer command set's home search start (q9623_home_move).
uint16_t newer_home_move(uint16_t CardNo, uint16_t axis) {
    uint16_t status = kOk;
    if (CardContext* c = card_ctx(CardNo); c == nullptr) {
        status = kBadCard;
    } else if (c->m_byBusAxisMode == 0 &&
               (axis >= kNonBusAxesMax || !axis_valid(*c, axis) || c->m_byAxisNum > kNonBusAxesMax)) {
        status = kBadArgument;
    } else if (models::q7216_check_done(CardNo, axis) == 0) {
        status = kAxisBusy;
    } else if (axis_valid(*c, axis)) {
        bus_axis_run_mode(CardNo, axis, kRunModeHoming);
        mh::platform::sleep_ms(kRunModeSettleMs);
        status = cardcmd::card_send_home_move(c, axis);
    }
    if (log_rule_enabled())
        mh::card::write_card_log("%s,L:%u,kar_home_move:ConnectNo:%d,axis:%d,return:%d\r\n",
                                 mh::card::kBackendLogSource, static_cast<unsigned>(__LINE__), CardNo, axis,
                                 log_status(status));
    return status;
}

// The home search start; the fieldbus name starts it the same way.
uint16_t home_move(uint16_t CardNo, uint16_t axis) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        return newer_set(c) ? newer_home_move(CardNo, axis) : models::q7216_home_move(CardNo, axis);
    });
    KAR_LOG(status, "kar_home_move:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}
}  // namespace
uint16_t q9623_home_move(uint16_t CardNo, uint16_t axis) { return newer_home_move(CardNo, axis); }
uint16_t kar_home_move(uint16_t CardNo, uint16_t axis) { return home_move(CardNo, axis); }
uint16_t fex_home_move(uint16_t CardNo, uint16_t axis) { return home_move(CardNo, axis); }

// Home speed in units, kept by the card in thousandths (u32): 0 < home_speed <= 4294967.
uint16_t kar_set_homespeed_unit(uint16_t CardNo, uint16_t axis, double home_speed) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_in_range(c, axis)) return kBadArgument;
        if (std::isnan(home_speed) || home_speed <= 0.0 || home_speed > kHomeSpeedMax) return kBadArgument;
        uint32_t thousandths = 0;
        if (!mh::platform::checked_trunc(home_speed * kThousand, &thousandths)) return kBadArgument;
        return param_set_raw(c, cardcmd::param::kHomeSpeed, axis, thousandths);
    });
    KAR_LOG(status, "kar_set_homespeed_unit:CardNo:%d,axis:%d,home_speed:%f", CardNo, axis, home_speed);
    return status;
}

// Whole units: the thousandths are divided in whole numbers (12.5 reads back as 12). A failed
// read is reported and leaves the caller's value as it was.
uint16_t kar_get_homespeed_unit(uint16_t CardNo, uint16_t axis, double* home_speed) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_in_range(c, axis)) return kBadArgument;
        if (home_speed == nullptr) return kOk;
        uint32_t thousandths = 0;
        const uint16_t s = param_read_raw(c, cardcmd::param::kHomeSpeed, axis, &thousandths);
        if (s == kOk) *home_speed = static_cast<double>(thousandths / 1000U);
        return s;
    });
    KAR_LOG(status, "kar_get_homespeed_unit:CardNo:%d,axis:%d,home_speed:%f", CardNo, axis, log_out(home_speed));
    return status;
}

uint16_t kar_get_home_result(uint16_t CardNo, uint16_t axis, uint16_t* state) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!axis_in_range(c, axis) || state == nullptr) return kBadArgument;
        uint8_t byte = 0;
        const uint16_t s = cardcmd::Axis_GetHomeResult(&c, axis, &byte);
        if (s == kOk) *state = byte;
        return s;
    });
    KAR_LOG(status, "kar_get_home_result:CardNo:%d,axis:%d,state:%d", CardNo, axis, log_out(state));
    return status;
}
