// On-the-fly changes of a running single-axis move: its speed, its target (absolute reset or
// relative update, also through an intermediate position), and a change of position and speed
// armed for a trigger (a position reached or an input bit).
#include <cmath>
#include <cstdint>

#include "card_access/card_status.h"
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "card_api/param_exports.h"
#include "card_commands/card_params.h"
#include "card_commands/motion.h"
#include "card_commands/motion_extended.h"
#include "card_commands/param_ids.h"
#include "link/log.h"
#include "platform/numeric.h"

using mh::cardapi::change_speed_unit;
using mh::cardapi::param_index_fits;
using mh::cardapi::update_target_position_unit;

namespace {

using mh::platform::all_finite;

// Alters a single-axis move that is already running: its speed, its target, or both when a trigger
// fires. Many calls pick a back-end by the card's route (platform, newer set, older set), and
// legacy_record splits the platform once more; the rest use one back-end or command for every
// card. The pulse forms of the speed and target changes hand over to the unit forms on some
// routes, so one call can then log two lines, the unit form's first. The plain speed changes keep
// a fixed order: values are tested, then the idle state, and only then is anything sent.
constexpr uint16_t kRefused = 22;
// The lowest axis number that kar_update_target_position_extern turns away by itself; 254 still
// goes on to axis_valid.
constexpr uint16_t kAxisOutOfRange = 255;

// The values of kar_change_speed as its route carries them: finite everywhere; the speed word and
// an f32 time of the older set and of the newer set's parameter pair (the older set by magnitude,
// its sign being the direction); the platform's f64 pair takes any finite value. Asked before the
// idle test, so a value no request can carry gives 2 with nothing sent.
bool change_carried(const CardContext& c, double vel, double taccdec) {
    // Has to come first, because the platform route below accepts whatever gets past this line.
    if (!all_finite({vel, taccdec})) return false;
    // The time is tested by magnitude on both card sets, but the speed keeps its sign on the newer
    // one. A speed of -5000 is tested as 5000 for the older set and as -5000 for the newer.
    switch (route_of(c)) {
        case Route::kPlatform: return true;
        case Route::kNewerSet: return mh::card::MSetting_ChangeSpeedFits(c, vel, std::fabs(taccdec));
        case Route::kOlderSet: return mh::card::MSetting_ChangeSpeedFits(c, std::fabs(vel), std::fabs(taccdec));
    }
    // Reached only if route_of gives a value outside the three cases; such a card is refused, not
    // guessed at.
    return false;
}

// A speed change is for a moving axis: an idle one gets 22 and the Err10 line, nothing sent.
bool idle_refused(uint16_t CardNo, uint16_t axis, double vel, double taccdec) {
    // Only a result of 1 counts as idle; any other value lets the change go ahead. The same
    // back-end is asked whatever the card's route.
    if (models::q7216_check_done(CardNo, axis) != 1) return false;
    // The name in the text is fixed, so refusals from kar_change_speed_acc also appear here as
    // kar_change_speed.
    mh::link::write_diag_log("Err10 kar_change_speed CardNo:%d axis:%d Curr_Vel:%f Taccdec:%f return:%d\r\n", CardNo,
                             axis, vel, taccdec, kRefused);
    return true;
}

// Separates the platform cards that take the legacy commands from those that take the unit forms.
// The platform test comes first, so legacy_record is asked only about platform cards.
bool platform_legacy(const CardContext& c) { return on_platform_7339(c) && legacy_record(c); }

}  // namespace

// ---- speed ----

uint16_t kar_change_speed(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The start value is the answer for an idle axis: when idle_refused returns true, neither
    // branch below assigns a status.
    uint16_t status = kRefused;
    // The order matters for the caller: an unusable value on an idle axis gives kBadArgument, not
    // 22, and the axis state isn't even read.
    if (!change_carried(*c, Curr_Vel, Taccdec)) {
        status = kBadArgument;
    } else if (!idle_refused(CardNo, axis, Curr_Vel, Taccdec)) {
        // The three callables stand for the platform, the newer set and the older set, in that
        // order. They are told apart only by position, so swapping two would compile and send a
        // card another family's command.
        status = by_route(
            route_of(*c),
            [&] {
                return legacy_record(*c) ? models::q7216_change_speed_new(CardNo, axis, Curr_Vel, Taccdec)
                                         : change_speed_unit(CardNo, axis, Curr_Vel, Taccdec);
            },
            [&] { return change_speed_unit(CardNo, axis, Curr_Vel, Taccdec); },
            [&] { return models::q7216_change_speed(CardNo, axis, Curr_Vel, Taccdec); });
    }
    KAR_LOG(status, "kar_change_speed:CardNo:%d,axis:%d,Curr_Vel=%f,Taccdec:%f", CardNo, axis, Curr_Vel, Taccdec);
    return status;
}

uint16_t mh::cardapi::change_speed_unit(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // Neither the values nor the idle state are tested here; those tests belong to
    // kar_change_speed, which calls this after making them. A direct unit call relies on the
    // back-end's status instead.
    const uint16_t status = by_route(
        route_of(*c), [&] { return models::q7216_change_speed_unit_new(CardNo, axis, new_vel, Taccdec); },
        [&] { return models::q9623_change_speed_unit(CardNo, axis, new_vel, Taccdec); },
        [&] { return models::q7216_change_speed_unit(CardNo, axis, new_vel, Taccdec); });
    KAR_LOG(status, "kar_change_speed_unit:CardNo:%d,axis:%d,new_vel:%f,Taccdec:%f", CardNo, axis, new_vel, Taccdec);
    return status;
}

uint16_t kar_change_speed_unit(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec) {
    // The work and the log line are in the shared function, so this export must not log again.
    return change_speed_unit(CardNo, axis, new_vel, Taccdec);
}

uint16_t kar_change_speed_acc(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The f64 pair takes any finite value; one that is not gives 2 before the idle test.
    uint16_t status = kBadArgument;
    // There are three outcomes: kBadArgument for a value that isn't finite, 22 for an idle axis,
    // and otherwise the back-end's status. No route is consulted, so every card takes the same
    // back-end call.
    if (all_finite({Curr_Vel, Taccdec}))
        status = idle_refused(CardNo, axis, Curr_Vel, Taccdec)
                     ? kRefused
                     : models::q7216_change_speed_acc(CardNo, axis, Curr_Vel, Taccdec);
    // The text is the same as in kar_change_speed, so the log doesn't show which of the two was
    // called, nor that Taccdec was given to the acc form.
    KAR_LOG(status, "kar_change_speed:CardNo:%d,axis:%d,Curr_Vel=%f,Taccdec:%f", CardNo, axis, Curr_Vel, Taccdec);
    return status;
}

uint16_t kar_change_speed_unit_acc(uint16_t CardNo, uint16_t axis, double new_vel, double Taccdec) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Unlike kar_change_speed_acc, this makes no finite or idle test of its own. Its log line
    // carries the name of kar_change_speed_unit.
    const uint16_t status = models::q7216_change_speed_unit_acc(CardNo, axis, new_vel, Taccdec);
    KAR_LOG(status, "kar_change_speed_unit:CardNo:%d,axis:%d,new_vel:%f,Taccdec:%f", CardNo, axis, new_vel, Taccdec);
    return status;
}

uint16_t kar_change_speed_extend(uint16_t CardNo, uint16_t axis, double Curr_Vel, double Taccdec, uint16_t pin_num,
                                 uint16_t trig_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // Only the axis and the two doubles are tested; pin_num and trig_mode go to the command as
        // given.
        if (!axis_valid(c, axis) || !all_finite({Curr_Vel, Taccdec})) return kBadArgument;
        return cardcmd::Motion_ChangeSpeedExtend(&c, axis, Curr_Vel, Taccdec, pin_num, trig_mode);
    });
    // The double comma is the released line's.
    KAR_LOG(status, "kar_change_speed_extend:CardNo:%d,axis:%d,Curr_Vel:%f,,Taccdec:%f,pin_num:%d,trig_mode:%d", CardNo,
            axis, Curr_Vel, Taccdec, pin_num, trig_mode);
    return status;
}

// ---- target ----

uint16_t kar_reset_target_position(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // posi_mode reaches the card only through the legacy platform form and the older set's form;
    // the unit form has no such argument. Where the unit form is used, dist loses nothing on the
    // way, as a double holds every 32-bit integer exactly.
    const uint16_t status = by_route(
        route_of(*c),
        [&] {
            return legacy_record(*c) ? models::q7216_reset_target_position_new(CardNo, axis, dist, posi_mode)
                                     : models::q7216_reset_target_position_unit(CardNo, axis, dist);
        },
        [&] { return models::q7216_reset_target_position_unit(CardNo, axis, dist); },
        [&] { return models::q7216_reset_target_position(CardNo, axis, dist, posi_mode); });
    // posi_mode is logged on every route, so its presence in the line doesn't show that it was
    // sent.
    KAR_LOG(status, "kar_reset_target_position:CardNo:%d,axis:%d,dist=%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
    return status;
}

uint16_t kar_reset_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // One back-end call serves all routes here, the same one kar_reset_target_position falls back
    // on for cards that take units.
    const uint16_t status = models::q7216_reset_target_position_unit(CardNo, axis, new_pos);
    KAR_LOG(status, "kar_reset_target_position_unit:CardNo:%d,axis:%d,new_pos:%f", CardNo, axis, new_pos);
    return status;
}

uint16_t kar_update_target_position(uint16_t CardNo, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    uint16_t status = kOk;
    // Has to be tested before the route: a legacy platform card isn't on the older route either,
    // so with the branches swapped it would get the unit form.
    if (platform_legacy(*c)) {
        // The command is called directly here, without a model back-end, so the axis is checked
        // first. The other two branches leave that check to the function they call.
        status = axis_valid(*c, axis) ? cardcmd::Motion_UpdateTargetNew(c, axis, dist) : kBadArgument;
    } else if (route_of(*c) != Route::kOlderSet) {
        // Writes its own log line under the unit name before the one below.
        status = update_target_position_unit(CardNo, axis, dist);
    } else {
        status = models::q7216_update_target_position(CardNo, axis, dist, posi_mode);
    }
    KAR_LOG(status, "kar_update_target_position:CardNo:%d,axis:%d,dist=%d,posi_mode:%d", CardNo, axis, dist, posi_mode);
    return status;
}

uint16_t mh::cardapi::update_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // Also reached from kar_update_target_position for cards off the older route that don't take
    // the legacy form, so a change here affects the pulse export too.
    const uint16_t status = models::q7216_update_target_position_unit(CardNo, axis, new_pos);
    KAR_LOG(status, "kar_update_target_position_unit:CardNo:%d,axis:%d,new_pos:%f", CardNo, axis, new_pos);
    return status;
}

uint16_t kar_update_target_position_unit(uint16_t CardNo, uint16_t axis, double new_pos) {
    return update_target_position_unit(CardNo, axis, new_pos);
}

uint16_t kar_update_target_position_extern(uint16_t CardNo, uint16_t axis, double mid_pos, double aim_pos, double vel,
                                           uint16_t posi_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (axis >= kAxisOutOfRange || !axis_valid(c, axis) || !all_finite({mid_pos, aim_pos, vel}))
            return kBadArgument;
        // The platform takes the three values as doubles, so the truncation and the 32-bit limits
        // below don't apply to it.
        if (on_platform_7339(c)) {
            return cardcmd::Motion_UpdateTargetExternF64(&c, axis, mid_pos, aim_pos, vel);
        }
        int32_t mid = 0, aim = 0, speed = 0;
        // Positions lose their fraction and the speed is sent in thousandths: mid_pos 1500.9
        // becomes 1500 and vel 12.3456 becomes 12345. Scaling also lowers the top speed, as
        // anything from about 2147484 upward no longer fits 32 bits. One value that doesn't fit
        // refuses the whole call before anything is sent.
        if (!mh::platform::checked_trunc(mid_pos, &mid) || !mh::platform::checked_trunc(aim_pos, &aim) ||
            !mh::platform::checked_trunc(vel * 1000.0, &speed))
            return kBadArgument;
        return cardcmd::Motion_UpdateTargetExtern(&c, axis, mid, aim, speed);
    });
    // posi_mode appears only in this line; neither command above receives it.
    KAR_LOG(status, "kar_update_target_position_extern:CardNo:%d,axis:%d,mid_pos:%f,aim_pos:%f,vel:%f,posi_mode:%d",
            CardNo, axis, mid_pos, aim_pos, vel, posi_mode);
    return status;
}

uint16_t kar_update_target_position_extern_unit(uint16_t CardNo, uint16_t axis, double mid_pos, double aim_pos,
                                                double vel, uint16_t posi_mode) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The values stay doubles on every card, so there is no truncation here and a large speed
        // isn't refused for its size at this level.
        if (!axis_valid(c, axis) || !all_finite({mid_pos, aim_pos, vel})) return kBadArgument;
        return cardcmd::Motion_UpdateTargetExternUnit(&c, axis, mid_pos, aim_pos, vel);
    });
    KAR_LOG(status,
            "kar_update_target_position_extern_unit:CardNo:%d,axis:%d,mid_pos:%f,aim_pos:%f,vel:%f,posi_mode:%d",
            CardNo, axis, mid_pos, aim_pos, vel, posi_mode);
    return status;
}

// ---- change of position and speed at a trigger ----

uint16_t kar_pmove_change_pos_speed_config(uint16_t CardNo, uint16_t axis, double tar_vel, double tar_rel_pos,
                                           uint16_t trig_mode, uint16_t source) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_finite({tar_vel, tar_rel_pos})) return kBadArgument;
        // The command takes the position before the speed, the reverse of this export's order.
        // Both are doubles, so a swap would compile and arm the trigger with the two exchanged.
        return cardcmd::Motion_SetPmoveChangePosSpeed(&c, axis, tar_rel_pos, tar_vel, trig_mode, source);
    });
    KAR_LOG(status,
            "kar_pmove_change_pos_speed_config:CardNo:%d,axis:%d,tar_vel:%f,tar_rel_pos:%f,trig_mode:%d,"
            "source:%d",
            CardNo, axis, tar_vel, tar_rel_pos, trig_mode, source);
    return status;
}

uint16_t kar_get_pmove_change_pos_speed_config(uint16_t CardNo, uint16_t axis, double* tar_vel, double* tar_rel_pos,
                                               uint16_t* trig_mode, uint16_t* source) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(tar_vel, tar_rel_pos, trig_mode, source)) return kBadArgument;
        uint16_t mode = 0, src = 0;
        // Position again comes before speed. These two pointers go straight to the command, so the
        // protection given to the mode and source by the locals doesn't cover them.
        const uint16_t s = cardcmd::Motion_GetPmoveChangePosSpeed(&c, axis, tar_rel_pos, tar_vel, &mode, &src);
        // The trigger mode and source are written only when the read succeeded.
        if (s != 0) return s;
        if (trig_mode != nullptr) *trig_mode = mode;
        if (source != nullptr) *source = src;
        return s;
    });
    KAR_LOG(status,
            "kar_get_pmove_change_pos_speed_config:CardNo:%d,axis:%d,tar_vel:%f,tar_rel_pos:%f,trig_mode:%d,"
            "source:%d",
            CardNo, axis, log_out(tar_vel), log_out(tar_rel_pos), log_out(trig_mode), log_out(source));
    return status;
}

uint16_t kar_pmove_change_pos_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The switch is a card parameter indexed by axis. It isn't part of what
        // kar_pmove_change_pos_speed_config sends, so a caller sets the two separately.
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kChangePosSpeedEnable, axis, enable);
    });
    KAR_LOG(status, "kar_pmove_change_pos_speed_enable:CardNo:%d,axis:%d,enable:%d", CardNo, axis, enable);
    return status;
}

uint16_t kar_get_pmove_change_pos_speed_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    // The index must be tested here because the read below returns a bare value with no status: an
    // axis that doesn't fit could not be told from an ordinary answer.
    if (!all_given(enable) || !param_index_fits({cardcmd::param::kChangePosSpeedEnable}, axis)) return kBadArgument;
    // The card's failure reads as 255; the status stays 0.
    const uint8_t v = mh::card::MSetting_GetParamU8(c, cardcmd::param::kChangePosSpeedEnable, axis);
    if (enable != nullptr) *enable = v;
    KAR_LOG_WHEN_ENABLED(kOk, "kar_get_pmove_change_pos_speed_enable:CardNo:%d,axis:%d,enable:%d", CardNo, axis,
                         log_out(enable));
    return kOk;
}

uint16_t kar_pmove_change_pos_speed_inbit(uint16_t CardNo, uint16_t axis, uint16_t inbit, uint16_t enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The command takes enable before inbit, the other way round from this export. Both are
        // uint16_t, so only the order here keeps a bit number from being taken as the switch.
        return cardcmd::Motion_SetChangePosSpeedInbit(&c, axis, enable, inbit);
    });
    KAR_LOG(status, "kar_pmove_change_pos_speed_inbit:CardNo:%d,axis:%d,inbit:%d,enable:%d", CardNo, axis, inbit,
            enable);
    return status;
}

uint16_t kar_get_pmove_change_pos_speed_inbit(uint16_t CardNo, uint16_t axis, uint16_t* inbit, uint16_t* enable) {
    const uint16_t status = with_card(CardNo, [&](CardContext& c) {
        if (!all_given(inbit, enable)) return kBadArgument;
        // The reader takes inbit first, unlike the setter's command, so the two argument lists
        // must not be made alike.
        return cardcmd::Motion_GetChangePosSpeedInbit(&c, axis, inbit, enable);
    });
    KAR_LOG(status, "kar_get_pmove_change_pos_speed_inbit:CardNo:%d,axis:%d,inbit:%d,enable:%d", CardNo, axis,
            log_out(inbit), log_out(enable));
    return status;
}

uint16_t kar_get_pmove_change_pos_speed_state(uint16_t CardNo, uint16_t axis, uint16_t* trig_num, double* trig_pos) {
    // The caller's pointers go to the command as they are, and log_out then shows what they hold
    // after the call.
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return cardcmd::Motion_GetChangePosSpeedState(&c, axis, trig_num, trig_pos); });
    KAR_LOG(status, "kar_get_pmove_change_pos_speed_state:CardNo:%d,axis:%d,trig_num:%d,trig_pos:%f", CardNo, axis,
            log_out(trig_num), log_out(trig_pos));
    return status;
}
