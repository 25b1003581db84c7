// Single-axis motion back-ends: stops, point moves in pulses and units (with their retry on the
// older command set), velocity moves, speed changes and target changes.
#include <cmath>

#include "card_access/card_registers.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/motion.h"
#include "card_commands/param_accessors.h"
#include "card_commands/values64.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "link/log.h"
#include "platform/clock.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

using card::CardContext;

constexpr uint16_t kAnswerRetry = 1;  // the older firmware's "try again"
constexpr uint16_t kNoSmoothing = 0;

// Sends one command of a point move; on the older command set an answer 1 is tried once more.
template <class Send>
uint16_t send_step(bool retry, Send send) {
    uint16_t s = send();
    // With retry false the first answer is final, even a 1. There is one second try at most, and
    // its answer is returned whatever it is, so a caller can still receive 1.
    if (retry && s == kAnswerRetry) {
        platform::sleep_ms(kRetryPauseMs);
        s = send();
    }
    return s;
}

// How a point move compares its distance with where the axis is.
enum class Compare : uint8_t { kLow32Pulses, kWholeUnits, kThousandths };

// The prepared point move (21, then 22 or 23 with `value`, then 26) after the done test, the
// log line and the nothing-to-do test.
uint16_t point_move(uint16_t card_no, CardContext& c, uint16_t axis, int32_t log_dist, int64_t dist, int64_t value,
                    uint16_t posi_mode, Compare compare) {
    const bool older = older_set(c);
    // The older set gets a second look after a short pause, while the newer set is refused at
    // once. axis_done also gives false when its query fails, so 4 can mean that the axis state
    // could not be read. Nothing of the move has been sent at this point.
    if (!axis_done(c, axis)) {
        if (!older) return kStatusAxisBusy;
        platform::sleep_ms(kRetryPauseMs);
        if (!axis_done(c, axis)) return kStatusAxisBusy;
    }
    if (output_enabled()) {
        card::write_card_log("%s,L:%u,q7216_pmove:CardNo:%d,axis:%d,Dist:%d,posi_mode:%d\r\n", card::kBackendLogSource,
                             __LINE__, card_no, axis, log_dist, posi_mode);
    }
    int64_t position = 0;
    read_position(c, axis, &position);
    int64_t here = position;
    // Pulse distances come from an int32_t, so only the low 32 bits of the position are compared,
    // read as signed: a position of 4294967295 becomes -1 and equals a distance of -1.
    if (compare == Compare::kLow32Pulses) here = static_cast<int32_t>(position);
    // The position counts thousandths while the distance is in whole units. The division truncates
    // toward zero, so 12345 compares as 12. kThousandths needs no step of its own, as both sides
    // already have the same scale.
    if (compare == Compare::kWholeUnits) here = position / 1000;
    // A relative distance of 0, or an absolute target equal to the present position, succeeds
    // without any move command. The log line above is written even then.
    if ((posi_mode == kRelative && dist == 0) || (posi_mode == kAbsolute && dist == here)) return kStatusOk;

    const uint16_t a = axis;
    // Prepare, target and start must go in this order, and the first failure ends the move, so the
    // axis is not started on a target the card refused. Each step has its own retry: a 1 answered
    // to the target repeats the target alone, not the prepare before it.
    if (const uint16_t s = send_step(older, [&] { return cardcmd::Motion_PmovePrepare(&c, a); }); s != kStatusOk)
        return s;
    if (posi_mode == kRelative || posi_mode == kAbsolute) {
        const uint16_t s = send_step(older, [&] {
            return posi_mode == kRelative ? cardcmd::Motion_PmoveRelative(&c, a, value)
                                          : cardcmd::Motion_SetAbsoluteTarget(&c, a, value);
        });
        if (s != kStatusOk) return s;
    }
    return send_step(older, [&] { return cardcmd::Motion_PmoveStart(&c, a); });
}

uint16_t pmove_pulses(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    // On the older set the logged, compared and sent distances are all the same pulse count.
    if (older_set(*c)) return point_move(card_no, *c, axis, dist, dist, dist, posi_mode, Compare::kLow32Pulses);
    // Newer cards take whole units here and thousandths on the wire.
    return point_move(card_no, *c, axis, dist, dist, int64_t{dist} * 1000, posi_mode, Compare::kWholeUnits);
}

// The profile-cache forms: the deceleration and smoothing of the axis's last profile first.
enum class CachedProfile : uint8_t { kT, kS, kExT, kExS };

// Sends the deceleration and the smoothing of the cached profile, then hands over to q7216_pmove,
// which repeats the card, axis and done checks itself. All checks here come before the first
// parameter is sent, so a refused call leaves the card's settings as they were.
uint16_t pmove_cached(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode, CachedProfile form) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The axis indexes the host's profile arrays below, so it must lie under kProfileAxes as well
    // as exist on the card.
    if (!axis_in(*c, axis, card::kProfileAxes)) return kStatusBadArgument;
    const bool ex = form == CachedProfile::kExT || form == CachedProfile::kExS;
    // The plain forms use the cached acceleration as the deceleration too; the ex forms have a
    // deceleration of their own. The fraction is dropped before the range check, so the value
    // checked is the value sent: 1500.7 is checked and sent as 1500.
    const double dec = std::trunc(ex ? c->m_adPmvDec[axis] : c->m_adPmvAcc[axis]);
    // A cached deceleration the parameter cannot carry would leave the card's old one in force.
    uint32_t dec_wire = 0;
    if (!card::rate_param_wire(dec, &dec_wire)) return kStatusBadArgument;
    // Asked before the parameters go out, so that a running move does not have its deceleration or
    // smoothing changed under it. The position is read only for the log line of the two ex forms;
    // the plain forms return 4 silently.
    if (models::q7216_check_done(card_no, axis) == 0) {
        if (form == CachedProfile::kExT)
            link::write_diag_log("Err4 q7216_ex_t_pmove CurrentPos=%d",
                                 static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
        if (form == CachedProfile::kExS)
            link::write_diag_log("Err4 q7216_ex_s_pmove CurrentPos=%d",
                                 static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
        return kStatusAxisBusy;
    }
    const bool s_curve = form == CachedProfile::kS || form == CachedProfile::kExS;
    // The answers are not looked at: the move itself reports what the card thinks.
    card::MSetting_SetDec(c, axis, dec);
    // The T forms send 0 explicitly. Without it the smoothing set for an earlier S move would stay
    // in force on the card.
    card::MSetting_SetSmoothTime(c, axis, s_curve ? c->m_awPmvSPara[axis] : kNoSmoothing);
    return models::q7216_pmove(card_no, axis, dist, posi_mode);
}

uint16_t pmove_cached_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode, CachedProfile form) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis)) return kStatusBadArgument;
    int32_t pulses = 0;
    // Units become pulses by truncation: 1.2347 units at 1000 pulses per unit give 1234, where
    // q7216_pmove_unit would round to 1235. A product that is NaN or does not fit 32 bits gives 2,
    // and pmove_cached is not called.
    if (!truncated_i32(dist * equiv_as_repaired(*c, axis), &pulses)) return kStatusBadArgument;
    // The move is an argument, so it has run to its status before repair_unless_refused is
    // entered. The conversion above therefore relies on equiv_as_repaired rather than on a stored
    // repair.
    return repair_unless_refused(*c, axis, pmove_cached(card_no, axis, pulses, posi_mode, form));
}

// The 8-byte value encoders of the 0x7339 platform: (card, axis, value) and (card, axis, two values).
using F64Write = uint16_t (*)(card::CardContext*, uint16_t, double);
using F64PairWrite = uint16_t (*)(card::CardContext*, uint16_t, double, double);

// Point move of the 0x7339 platform: one f64 through the encoder of its mode.
uint16_t pmove_f64(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode, F64Write absolute,
                   F64Write relative) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The distance travels as a raw f64, with no integer conversion that would stop NaN or
    // infinity, so both are refused here. This path makes no done test on the host and applies no
    // scale.
    if (!axis_in(*c, axis) || !platform::all_finite({dist})) return kStatusBadArgument;
    // An unknown mode gets a status of its own before an encoder is picked; otherwise the choice
    // below would treat every mode but 1 as relative.
    if (posi_mode != kRelative && posi_mode != kAbsolute) return kStatusBadPosiMode;
    return (posi_mode == kAbsolute ? absolute : relative)(c, axis, dist);
}

uint16_t write_f64_pair(uint16_t card_no, uint16_t axis, F64PairWrite write, double first, double second) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // Both values must be finite, but their sign and size are not looked at: they reach the
    // encoder exactly as the caller gave them.
    if (!axis_in(*c, axis) || !platform::all_finite({first, second})) return kStatusBadArgument;
    return write(c, axis, first, second);
}

// A target reset of the 0x7339 platform (one f64 through `reset`), refused for an idle axis.
uint16_t reset_target_f64(uint16_t card_no, uint16_t axis, double value, F64Write reset) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({value})) return kStatusBadArgument;
    // Only an answer of 1 counts as idle and refuses the reset; any other answer lets the command
    // go out. The position is read just for the log line, so an accepted reset does not pay for
    // that read.
    if (models::q7216_check_done(card_no, axis) == 1) {
        link::write_diag_log("Err22 q7216_reset_target_position stop CardNo=%d,axis=%d,CurPos=%d\r\n", card_no, axis,
                             static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
        return kStatusTargetRefused;
    }
    return reset(c, axis, value);
}

}  // namespace

}  // namespace mh::models

namespace models = mh::models;
using models::axis_in;
using models::card_of;

// The third argument is not used. The answer to the stop command is not passed on either, so a 0
// says that the card was open and the axis exists, not that the card took the stop.
MH_API uint16_t mh::models::q7216_decel_stop(uint16_t card_no, uint16_t axis, double) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis, models::kAllAxes)) return models::kStatusBadArgument;
    cardcmd::Motion_DecelStop(c, axis);
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_imd_stop(uint16_t card_no, uint16_t axis) {
    constexpr uint16_t kHelixFreeAxis = 3;  // the axis the host helix generator never drives
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis, models::kAllAxes)) return models::kStatusBadArgument;
    // The host flag is raised before the stop command goes out and does not depend on its answer.
    // Stopping axis 3 leaves the flag alone.
    if (axis != kHelixFreeAxis) card::set_shared_byte(c->m_byHelixStop, 1);
    cardcmd::Motion_ImdStop(c, axis);
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_emg_stop(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // The stop is for the card as a whole, so there is no axis to check. Unlike the two
    // single-axis stops above, the card's answer is returned.
    return cardcmd::Motion_EmgStop(c);
}

MH_API uint16_t mh::models::q9623_emg_stop(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // The status is kept in a local so that the log line can show it; the log switch does not
    // change what is sent or returned.
    const uint16_t status = cardcmd::Motion_EmgStop(c);
    if (models::output_enabled())
        card::write_card_log("%s,L:%u,kar_emg_stop:ConnectNo:%d,return:%d\r\n", card::kBackendLogSource, __LINE__,
                             card_no, status);
    return status;
}

MH_API uint16_t mh::models::q7216_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::pmove_pulses(card_no, axis, dist, posi_mode);
}

// This wrapper and the three after it differ only in the profile form they pass, which decides the
// source of the deceleration, the smoothing and whether a busy axis is logged.
MH_API uint16_t mh::models::q7216_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::pmove_cached(card_no, axis, dist, posi_mode, models::CachedProfile::kT);
}
MH_API uint16_t mh::models::q7216_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::pmove_cached(card_no, axis, dist, posi_mode, models::CachedProfile::kS);
}
MH_API uint16_t mh::models::q7216_ex_t_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::pmove_cached(card_no, axis, dist, posi_mode, models::CachedProfile::kExT);
}
MH_API uint16_t mh::models::q7216_ex_s_pmove(uint16_t card_no, uint16_t axis, int32_t dist, uint16_t posi_mode) {
    return models::pmove_cached(card_no, axis, dist, posi_mode, models::CachedProfile::kExS);
}

MH_API uint16_t mh::models::q7216_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis)) return models::kStatusBadArgument;
    // Only the older set scales by this value. For a distance of 1.5 at an equivalent of 2000, the
    // older set moves 3000 pulses, while a newer card is sent 1500 thousandths whatever the
    // equivalent is.
    const double equiv = models::equiv_as_repaired(*c, axis);
    if (models::older_set(*c)) {
        int32_t pulses = 0;
        if (!models::rounded_i32(dist * equiv, &pulses)) return models::kStatusBadArgument;
        return models::repair_unless_refused(*c, axis, models::q7216_pmove(card_no, axis, pulses, posi_mode));
    }
    // Newer cards: the distance goes out once multiplied by 1000, as thousandths of a unit.
    int64_t thousandths = 0;
    int32_t whole = 0;
    if (!models::rounded_i64(dist * 1000.0, &thousandths)) return models::kStatusBadArgument;
    // The whole number is used only for the log line, so its result is not tested: a distance
    // beyond 32 bits is still a valid move as long as its thousandths fit 64 bits.
    models::truncated_i32(dist, &whole);
    return models::repair_unless_refused(*c, axis,
                                         models::point_move(card_no, *c, axis, whole, thousandths, thousandths,
                                                            posi_mode, models::Compare::kThousandths));
}

MH_API uint16_t mh::models::q7216_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::pmove_cached_unit(card_no, axis, dist, posi_mode, models::CachedProfile::kT);
}
MH_API uint16_t mh::models::q7216_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::pmove_cached_unit(card_no, axis, dist, posi_mode, models::CachedProfile::kS);
}
MH_API uint16_t mh::models::q7216_ex_t_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::pmove_cached_unit(card_no, axis, dist, posi_mode, models::CachedProfile::kExT);
}
MH_API uint16_t mh::models::q7216_ex_s_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    return models::pmove_cached_unit(card_no, axis, dist, posi_mode, models::CachedProfile::kExS);
}

MH_API uint16_t mh::models::q9623_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis)) return models::kStatusBadArgument;
    int64_t thousandths = 0;
    if (!models::rounded_i64(dist * 1000.0, &thousandths)) return models::kStatusBadArgument;
    // The done test comes after the range check and before the mode is looked at, so a wrong
    // posi_mode on a busy axis gives 4, not 1. Each mode is then a single command, without the
    // prepare and start steps of point_move.
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    const uint16_t a = axis;
    if (posi_mode == models::kRelative) return cardcmd::Motion_PmoveRelativeUnit(c, a, thousandths);
    if (posi_mode == models::kAbsolute) return cardcmd::Motion_PmoveAbsoluteUnit(c, a, thousandths);
    return models::kStatusBadPosiMode;
}

MH_API uint16_t mh::models::q7339_pmove_unit(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    // The absolute encoder goes first and the relative one second. Both have the same function
    // type, so swapping them would compile and silently exchange the two modes.
    return models::pmove_f64(card_no, axis, dist, posi_mode, cardcmd::Motion_PmoveAbsoluteUnitF64,
                             cardcmd::Motion_PmoveRelativeUnitF64);
}

MH_API uint16_t mh::models::q7339_pmove_new(uint16_t card_no, uint16_t axis, double dist, uint16_t posi_mode) {
    // Same checks and same encoder order as q7339_pmove_unit; only the pair of commands differs.
    return models::pmove_f64(card_no, axis, dist, posi_mode, cardcmd::Motion_PmoveNewAbsolute,
                             cardcmd::Motion_PmoveNewRelative);
}

MH_API uint16_t mh::models::q7216_vmove(uint16_t card_no, uint16_t axis, uint16_t dir) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // The direction travels in a byte: one beyond it is refused before the done test.
    if (!axis_in(*c, axis) || !wire::fits_field<uint8_t>(dir)) return models::kStatusBadArgument;
    if (models::q7216_check_done(card_no, axis) == 0) return models::kStatusAxisBusy;
    const uint16_t a = axis;
    // Prepare, direction and start go in this order, each only after the one before gave 0. There
    // is no second try here: an answer of 1 ends the call even on the older set.
    if (const uint16_t s = cardcmd::Motion_VmovePrepare(c, a); s != models::kStatusOk) return s;
    // A move whose direction the card did not take is not started: it would run the old way.
    if (const uint16_t s = cardcmd::Motion_Vmove(c, a, dir); s != models::kStatusOk) return s;
    return cardcmd::Motion_VmoveStart(c, a);
}

MH_API uint16_t mh::models::q9623_vmove(uint16_t card_no, uint16_t axis, uint16_t dir) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis) || !wire::fits_field<uint8_t>(dir)) return models::kStatusBadArgument;
    // The position is read only to fill the log line of a refused call.
    if (models::q7216_check_done(card_no, axis) == 0) {
        link::write_diag_log("Err4 q7216_vmove run CurPos=%d",
                             static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
        return models::kStatusAxisBusy;
    }
    // One command carries the axis and direction, in place of the three steps of q7216_vmove, so
    // there is no state between steps to guard.
    return cardcmd::Motion_VmoveNew(c, axis, dir);
}

MH_API uint16_t mh::models::q7216_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // The fit is tested on the magnitudes because those are what is sent. It has to come before
    // the direction command: otherwise a speed that cannot be carried would be refused only after
    // the direction had already changed.
    if (!axis_in(*c, axis) || !platform::all_finite({new_speed, change_time}) ||
        !card::MSetting_ChangeSpeedFits(*c, std::fabs(new_speed), std::fabs(change_time)))
        return models::kStatusBadArgument;
    // A direction the card did not take ends the call: the new speed would run the old way. The
    // speed change's own answer does not change the result.
    if (const uint16_t s = cardcmd::Motion_Vmove(c, axis, new_speed >= 0.0 ? 1 : 0); s != models::kStatusOk) return s;
    // The sign has already gone out as the direction, so only magnitudes follow: -500 sends
    // direction 0 and then 500, while a speed of 0 sends direction 1.
    card::MSetting_SetChangeSpeed(c, axis, std::fabs(new_speed), std::fabs(change_time));
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q9623_change_speed(uint16_t card_no, uint16_t axis, double new_speed, double change_time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({new_speed, change_time})) return models::kStatusBadArgument;
    // The speed keeps its sign here and no direction command is sent before it; only the time is
    // made positive. The card's answer is the result, unlike in q7216_change_speed.
    return card::MSetting_SetChangeSpeed(c, axis, new_speed, std::fabs(change_time));
}

MH_API uint16_t mh::models::q7216_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed,
                                                    double change_time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis)) return models::kStatusBadArgument;
    // Only the speed is scaled: 10 units at an equivalent of 1000 go on as 10000, and the time is
    // passed unchanged. A product that overflows to infinity, or a NaN, is caught by the finite
    // check of q7216_change_speed.
    return models::repair_unless_refused(
        *c, axis,
        models::q7216_change_speed(card_no, axis, new_speed * models::equiv_as_repaired(*c, axis), change_time));
}

MH_API uint16_t mh::models::q9623_change_speed_unit(uint16_t card_no, uint16_t axis, double new_speed,
                                                    double change_time) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis)) return models::kStatusBadArgument;
    // The speed is handed on without scaling, although the caller gives it in units; the
    // equivalent plays no part in the value sent.
    return models::repair_unless_refused(*c, axis, models::q9623_change_speed(card_no, axis, new_speed, change_time));
}

MH_API uint16_t mh::models::q7216_change_speed_unit_new(uint16_t card_no, uint16_t axis, double new_speed,
                                                        double change_time) {
    // The signed speed and the time go out together in one command, so there is no separate
    // direction step that could succeed while the speed change fails.
    return models::write_f64_pair(card_no, axis, cardcmd::Motion_ChangeSpeedUnitNew, new_speed, change_time);
}
MH_API uint16_t mh::models::q7216_change_speed_new(uint16_t card_no, uint16_t axis, double new_speed,
                                                   double change_time) {
    return models::write_f64_pair(card_no, axis, cardcmd::Motion_ChangeSpeedNew, new_speed, change_time);
}
MH_API uint16_t mh::models::q7216_change_speed_unit_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc) {
    // The second value of the pair is an acceleration in this form and the next, not a time. The
    // encoders share one type, so the compiler would not notice a time form passed here by
    // mistake.
    return models::write_f64_pair(card_no, axis, cardcmd::Motion_ChangeSpeedUnitAcc, new_speed, acc);
}
MH_API uint16_t mh::models::q7216_change_speed_acc(uint16_t card_no, uint16_t axis, double new_speed, double acc) {
    return models::write_f64_pair(card_no, axis, cardcmd::Motion_ChangeSpeedAcc, new_speed, acc);
}

MH_API uint16_t mh::models::q7216_update_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis)) return models::kStatusBadArgument;
    // A target the card's field cannot hold is the caller's, not a refusal of the card.
    if (!cardcmd::two_form_fits(*c, value)) return models::kStatusBadArgument;
    // Any failure of the command is reported as 22, and the card's own status is neither returned
    // nor logged. There is no idle test before it, unlike in the reset functions below.
    if (cardcmd::Motion_UpdateTarget(c, axis, value) == models::kStatusOk) return models::kStatusOk;
    link::write_diag_log("q7216_update_target_position ERR  CardNo=%d,axis=%d,CurPos=%d\r\n", card_no, axis,
                         static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
    return models::kStatusTargetRefused;
}

MH_API uint16_t mh::models::q7216_update_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({new_pos})) return models::kStatusBadArgument;
    const double equiv = models::equiv_as_repaired(*c, axis);
    // This platform takes the target as an f64 in the caller's units, so neither the equivalent
    // nor the factor 1000 is applied and no integer range limits it.
    if (card::card_on_platform_7339(*c))
        return models::repair_unless_refused(*c, axis, cardcmd::Motion_UpdateTargetF64(c, axis, new_pos));
    int64_t value = 0;
    // The older set counts pulses and the newer one thousandths: 2.5 units at an equivalent of 400
    // become 1000 for the first and 2500 for the second. The fraction left after scaling is
    // dropped.
    if (!models::truncated_i64(new_pos * (models::older_set(*c) ? equiv : 1000.0), &value))
        return models::kStatusBadArgument;
    // The 64-bit value may still be too large for the card's field; the called function tests that
    // and gives 2.
    return models::repair_unless_refused(*c, axis, models::q7216_update_target_position(card_no, axis, value, 0));
}

MH_API uint16_t mh::models::q7216_reset_target_position(uint16_t card_no, uint16_t axis, int64_t value, uint16_t) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    // A target the card's field cannot hold is refused before the idle test asks anything.
    if (!axis_in(*c, axis) || !cardcmd::two_form_fits(*c, value)) return models::kStatusBadArgument;
    // A reset is meant for a move under way, so an idle axis is refused with 22 and the command is
    // not sent.
    if (models::q7216_check_done(card_no, axis) == 1) {
        link::write_diag_log("Err22 q7216_reset_target_position stop CardNo=%d,axis=%d,CurPos=%d\r\n", card_no, axis,
                             static_cast<int32_t>(models::q7216_get_position(card_no, axis)));
        return models::kStatusTargetRefused;
    }
    // This is the target command of an absolute point move, sent alone: no prepare or start
    // surrounds it. The card's status is returned as it is, not turned into 22.
    return cardcmd::Motion_SetAbsoluteTarget(c, axis, value);
}

MH_API uint16_t mh::models::q7216_reset_target_position_unit(uint16_t card_no, uint16_t axis, double new_pos) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!axis_in(*c, axis) || !platform::all_finite({new_pos})) return models::kStatusBadArgument;
    if (card::card_on_platform_7339(*c)) {
        const uint16_t s = cardcmd::Motion_ResetTargetUnit(c, axis, new_pos);
        // Only 24 leads on to the other command; success and any other failure are final. The
        // first command goes out without an idle test on the host, while the fallback makes one
        // and can give 22.
        if (s != models::kStatusUnsupported) return s;
        return models::q7216_reset_target_position_unit_new(card_no, axis, new_pos, 0);
    }
    const double equiv = models::equiv_as_repaired(*c, axis);
    int64_t value = 0;
    // Scaled as in q7216_update_target_position_unit. A product outside 64 bits, possible even for
    // a finite position, is refused before the axis is asked whether it is idle.
    if (!models::truncated_i64(new_pos * (models::older_set(*c) ? equiv : 1000.0), &value))
        return models::kStatusBadArgument;
    return models::repair_unless_refused(*c, axis, models::q7216_reset_target_position(card_no, axis, value, 0));
}

MH_API uint16_t mh::models::q7216_reset_target_position_new(uint16_t card_no, uint16_t axis, double value, uint16_t) {
    // The value goes out as an f64 without scaling, and the last argument is not used.
    return models::reset_target_f64(card_no, axis, value, cardcmd::Motion_ResetTargetNew);
}

MH_API uint16_t mh::models::q7216_reset_target_position_unit_new(uint16_t card_no, uint16_t axis, double value,
                                                                 uint16_t) {
    // Also the fallback of q7216_reset_target_position_unit, so a change to its checks or statuses
    // shows there too. The last argument is not used.
    return models::reset_target_f64(card_no, axis, value, cardcmd::Motion_SetAbsoluteTargetF64);
}
