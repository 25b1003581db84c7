// Two-axis arcs of the older command set computed on the host: the arc as PVT tables on its two
// axes, started together, and the monitor that stops the partner axis as soon as one of them has
// stopped. Also the calls that only record a helix or space-arc request.
#include <cmath>
#include <cstdint>

#include "calc/calculators.h"
#include "card_commands/axis_read.h"
#include "card_models/axis_common.h"
#include "card_models/host_threads.h"
#include "card_models/models.h"
#include "motionhost/calc.h"
#include "platform/numeric.h"

namespace mh::models {
namespace {

using card::CardContext;
using card::set_shared_byte;
using card::shared_byte;

constexpr uint16_t kHostArcCrds = 2;           // busy marks exist for coordinate systems 0 and 1
constexpr double kSlowestVectorSpeed = 0.01;   // pulses/s
constexpr double kLargestRadiusDelta = 100.0;  // tenths of the radius difference: 1000 pulses
constexpr double kResolutionDeg = 0.1;
// Status of a request for which the monitor thread could not be started; it is returned before a
// table is calculated or loaded.
constexpr uint16_t kMonitorNotStarted = 0xFFFF;
constexpr uint32_t kMonitorPollMs = 1;

// Busy alone means a request has claimed the pair and is still preparing it. The monitor must skip
// that phase: the axes are still at rest, would count as done, and the pair would be freed under
// the request.
bool pair_running(const CardContext& c, uint16_t crd) {
    return shared_byte(c.m_abyCrdHostArcBusy[crd]) != 0 && shared_byte(c.m_abyCrdHostArcStarted[crd]) != 0;
}

// Looks at the busy marks without the started ones, so a pair still in preparation keeps the
// monitor alive.
bool any_pair_busy() {
    for (const CardContext& c : card::g_aCardMain)
        for (uint16_t crd = 0; crd < kHostArcCrds; ++crd)
            if (shared_byte(c.m_abyCrdHostArcBusy[crd]) != 0) return true;
    return false;
}

// Started is cleared first. Once busy is 0 another request may claim the pair, and a late clear
// could wipe out that request's started mark, leaving its arc unwatched.
void release_pair(CardContext& c, uint16_t crd) {
    set_shared_byte(c.m_abyCrdHostArcStarted[crd], 0);
    set_shared_byte(c.m_abyCrdHostArcBusy[crd], 0);
}

// One pass over every card's running pairs: once one axis of a pair is done, the other is
// stopped at once and the pair is free.
void watch_pairs_once() {
    for (uint16_t card_no = 0; card_no < card::kCardCount; ++card_no) {
        CardContext& c = card::g_aCardMain[card_no];
        for (uint16_t crd = 0; crd < kHostArcCrds; ++crd) {
            if (!pair_running(c, crd)) continue;
            const uint16_t axes[2] = {c.m_wCrdAxisList[crd][0], c.m_wCrdAxisList[crd][1]};
            const bool done[2] = {models::q7216_check_done(card_no, axes[0]) == 1,
                                  models::q7216_check_done(card_no, axes[1]) == 1};
            // A check result other than 1 counts as still moving. With results 1 and 0 the second
            // axis is stopped below; with 1 and 1 there is nothing to stop and the pair is just
            // freed.
            if (!done[0] && !done[1]) continue;
            for (int k = 0; k < 2; ++k)
                if (!done[k]) models::q7216_imd_stop(card_no, axes[k]);
            release_pair(c, crd);
        }
    }
}

void arc_monitor(const StopToken& token) {
    while (!token.stop_requested()) {
        watch_pairs_once();
        {
            // The last busy check and the end mark share one hold of the lock. A request claims
            // its pair under the same lock and asks for the monitor afterwards, so it cannot slip
            // in between and be left without one.
            const auto hold = lock_host_arcs();
            if (!any_pair_busy()) {
                end_arc_monitor_locked();
                return;
            }
        }
        token.sleep_ms(kMonitorPollMs);
    }
}

// end and centre relative to the start: the current positions subtracted in absolute mode. False
// when a result leaves the i32 range.
bool relative_to_start(uint16_t card_no, const uint16_t axes[2], uint16_t posi_mode, const int32_t* end_in,
                       const int32_t* centre_in, int32_t end[2], int32_t centre[2]) {
    for (int k = 0; k < 2; ++k) {
        // Any mode but kAbsolute is taken as relative, with the values passed through. In absolute
        // mode, position 1000 with end 5000 and centre 3000 gives 4000 and 2000.
        const int64_t p = posi_mode == kAbsolute ? models::q7216_get_position(card_no, axes[k]) : 0;
        // The difference is taken in 64 bits: 2000000000 less -2000000000 is 4000000000, which an
        // i32 cannot hold and the check below refuses.
        const int64_t e = int64_t{end_in[k]} - p;
        const int64_t m = int64_t{centre_in[k]} - p;
        if (e < INT32_MIN || e > INT32_MAX || m < INT32_MIN || m > INT32_MAX) return false;
        end[k] = static_cast<int32_t>(e);
        centre[k] = static_cast<int32_t>(m);
    }
    return true;
}

// Steps 3 to 8 of a request whose pair is marked busy; the pair stays busy only on success.
uint16_t run_host_arc(uint16_t card_no, CardContext& c, uint16_t crd, const uint16_t axes[2], const int32_t* end_in,
                      const int32_t* centre_in, uint16_t dir, uint16_t posi_mode) {
    const double speed = c.m_dfVectorMaxVel[crd];
    // The negated comparison also refuses NaN, for which every ordered comparison is false.
    if (!(speed > kSlowestVectorSpeed) || !std::isfinite(speed)) return kStatusBadArgument;
    if (models::q7216_check_done(card_no, axes[0]) == 0 || models::q7216_check_done(card_no, axes[1]) == 0)
        return kStatusAxisBusy;
    int32_t end[2] = {}, centre[2] = {};
    if (!relative_to_start(card_no, axes, posi_mode, end_in, centre_in, end, centre)) return kStatusBadArgument;
    const double ex = end[0] / 100.0, ey = end[1] / 100.0, cx = centre[0] / 100.0, cy = centre[1] / 100.0;
    // End radius less start radius, in tenths of the pulse difference. Relative end (2100, 0) and
    // centre (1000, 0) give radii 11 and 10, so delta is 10 for 100 pulses; it is negative when
    // the end lies nearer the centre than the start.
    const double delta = (mh::platform::wire_hypot(ex - cx, ey - cy) - mh::platform::wire_hypot(cx, cy)) * 10.0;
    // Recorded for the arc calculator before the limit is checked: a refused request leaves its
    // own difference there too.
    c.m_dfArcRadiusDelta = delta;
    if (std::fabs(delta) > kLargestRadiusDelta) return kStatusBadArgument;
    int32_t acc_ms = 0;
    if (!truncated_i32(c.m_dfVectorAcc[crd] * 1000.0, &acc_ms)) return kStatusBadArgument;
    {
        // The monitor is secured before anything moves, so a failure here needs no axis stopped.
        // The pair is already busy, which keeps the monitor from ending during the steps below.
        const auto hold = lock_host_arcs();
        if (!start_arc_monitor_locked(arc_monitor)) return kMonitorNotStarted;
    }
    reap_host_threads();
    int32_t t[MH_CALC_CURVE_TABLE_SIZE] = {}, x[MH_CALC_CURVE_TABLE_SIZE] = {}, y[MH_CALC_CURVE_TABLE_SIZE] = {},
            z[MH_CALC_CURVE_TABLE_SIZE] = {};
    int32_t count = 0;
    if (const uint16_t s = calc::Arc_Calculate_extern(delta, end, centre, dir, 0, 0, 0.0, kResolutionDeg, speed, acc_ms,
                                                      t, x, y, z, &count);
        s != kStatusOk)
        return s;
    const auto n = static_cast<uint32_t>(count);
    // Both axes get the same point count and the same times t, which keeps x and y in step along
    // the arc. The z table is filled for the calculator's sake and not loaded.
    if (const uint16_t s = models::q7216_PvtTableComplete(card_no, axes[0], n, t, x, 0.0, 0.0); s != kStatusOk)
        return s;
    if (const uint16_t s = models::q7216_PvtTableComplete(card_no, axes[1], n, t, y, 0.0, 0.0); s != kStatusOk)
        return s;
    return models::q7216_PvtMove(card_no, 2, axes);
}

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::card_of;
using models::kStatusBadArgument;
using models::kStatusNotOpen;
using models::kStatusOk;

// Claims the pair under the lock, prepares and starts the arc without it, then hands the pair to
// the monitor. Success means the motion was started, not that it has finished.
MH_API uint16_t mh::models::q7216_arc_move_multicoor(uint16_t card_no, uint16_t crd, const uint16_t* axis_list,
                                                     const int32_t* target_pos, const int32_t* cen_pos,
                                                     uint16_t arc_dir, uint16_t posi_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (axis_list == nullptr || target_pos == nullptr || cen_pos == nullptr) return kStatusBadArgument;
    // Both limits matter: the card may have more coordinate systems than there are busy marks.
    if (crd >= c->m_byCrdNum || crd >= models::kHostArcCrds) return kStatusBadArgument;
    const uint16_t axes[2] = {axis_list[0], axis_list[1]};
    if (axes[0] == axes[1] || !models::axis_in(*c, axes[0]) || !models::axis_in(*c, axes[1])) return kStatusBadArgument;
    {
        const auto hold = models::lock_host_arcs();
        // Test and claim under one lock, so two callers cannot both take the same pair.
        if (card::shared_byte(c->m_abyCrdHostArcBusy[crd]) != 0) return models::kStatusAxisBusy;
        card::set_shared_byte(c->m_abyCrdHostArcStarted[crd], 0);
        card::set_shared_byte(c->m_abyCrdHostArcBusy[crd], 1);
        c->m_wCrdAxisList[crd][0] = axes[0];
        c->m_wCrdAxisList[crd][1] = axes[1];
    }
    const uint16_t status = models::run_host_arc(card_no, *c, crd, axes, target_pos, cen_pos, arc_dir, posi_mode);
    if (status != kStatusOk) {
        // Without this a refused request would leave the pair busy, and later arcs on it would be
        // answered with kStatusAxisBusy.
        models::release_pair(*c, crd);
        return status;
    }
    c->m_byCrdContiMove[crd] = 0;
    // Set last, after the move was accepted: from here the monitor may read the axes, stop one and
    // free the pair.
    card::set_shared_byte(c->m_abyCrdHostArcStarted[crd], 1);
    return kStatusOk;
}

// Stores the request over any earlier one and sends nothing to the card, so kStatusOk means
// recorded, not moving.
MH_API uint16_t mh::models::q7216_rel_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre,
                                                 int32_t height, uint8_t dir, int32_t mark) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (end == nullptr || centre == nullptr) return kStatusBadArgument;
    c->m_byHelixDir = dir;
    for (int k = 0; k < 2; ++k) {
        c->m_anHelixEnd[k] = end[k];
        c->m_anHelixCentre[k] = centre[k];
    }
    c->m_nHelixHeight = height;
    c->m_nHelixMark = mark;
    c->m_byHelixRequestSet = 1;
    c->m_byHelixRunning = 1;
    card::set_shared_byte(c->m_byHelixStop, 0);
    return kStatusOk;
}

// Turns absolute coordinates into relative ones using the target positions of axes 0, 1 and 2, the
// last for the height. Targets 100, 200 and 50 with end (1100, 200) and height 550 record end
// (1000, 0) and height 500.
MH_API uint16_t mh::models::q7216_helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre,
                                             int32_t height, uint8_t dir, int32_t mark) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (end == nullptr || centre == nullptr) return kStatusBadArgument;
    int64_t p[3] = {};
    for (uint8_t axis = 0; axis < 3; ++axis) p[axis] = cardcmd::Axis_GetTargetPositionLegacy(c, axis);
    // Wrapping differences: the record is kept as the card would have taken it.
    const int32_t rel_end[2] = {static_cast<int32_t>(end[0] - p[0]), static_cast<int32_t>(end[1] - p[1])};
    const int32_t rel_centre[2] = {static_cast<int32_t>(centre[0] - p[0]), static_cast<int32_t>(centre[1] - p[1])};
    return models::q7216_rel_helix_move(card_no, rel_end, rel_centre, static_cast<int32_t>(height - p[2]), dir, mark);
}

MH_API uint16_t mh::models::q7216_SpaceArc_move(uint16_t card_no, const int32_t* p1, const int32_t* p2,
                                                const int32_t* p3) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr) return kStatusBadArgument;
    // The points lie one after another, three values each: p2[1] goes to index 4 and p3[2] to
    // index 8.
    for (int k = 0; k < 3; ++k) {
        c->m_anSpaceArcPoints[k] = p1[k];
        c->m_anSpaceArcPoints[3 + k] = p2[k];
        c->m_anSpaceArcPoints[6 + k] = p3[k];
    }
    c->m_nSpaceArcExtra = 0;
    c->m_bySpaceArcRunning = 1;
    return kStatusOk;
}
