// Helices built on the host from list segments: the chord helix of the single list (short lines
// whose chord deviates 0.01 pulse from the arc) and the plane spiral of half circles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "card_access/command_set.h"
#include "card_commands/conti_segments.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/list_room.h"
#include "card_models/models.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

constexpr uint16_t kNothingToDraw = 1;
constexpr double kPiAsWritten = 3.141592654;  // the sweep's full turn, as the generator has it
constexpr double kChordError = 0.01;          // pulses
constexpr double kTwoRootTwo = 2.8284;
constexpr uint8_t kSingleList = 0;
constexpr uint32_t kChordPollMs = 2;
constexpr uint16_t kHelixAxes[3] = {0, 1, 2};
constexpr uint16_t kMaxListAxes = 128;

struct Point3 {
    int32_t x = 0, y = 0, z = 0;
};

// The chords of a helix: m steps over sweep A from angle v. Pure; the last chord goes to the
// end itself.
struct ChordPlan {
    double r = 0, v = 0, sweep = 0;
    int64_t steps = 0;
    bool clockwise = true;
};

// 0 with a plan, 1 when nothing is to be drawn.
uint16_t plan_chords(const int32_t end[2], const int32_t centre[2], int16_t dir, ChordPlan* plan) {
    if (dir != 0 && dir != 1) return kNothingToDraw;
    const double cx = centre[0], cy = centre[1];
    const auto r = static_cast<float>(
        mh::platform::wire_hypot(static_cast<double>(end[0]) - cx, static_cast<double>(end[1]) - cy));
    if (!(r >= 1.0f)) return kNothingToDraw;  // no angle step for a radius below one pulse
    const double u = std::sqrt(kChordError * r) * kTwoRootTwo / r;
    // The start is the origin; the negation is whole-numbered, so a centre on an axis gives +0.
    const double v =
        mh::platform::wire_atan2(static_cast<double>(-int64_t{centre[1]}), static_cast<double>(-int64_t{centre[0]}));
    const double w = mh::platform::wire_atan2(end[1] - cy, end[0] - cx);
    double sweep = dir == 0 ? v - w : w - v;
    if (dir == 0 ? !(v > w) : !(w > v)) sweep += 2 * kPiAsWritten;
    const double steps = std::trunc(sweep / u);
    if (!(steps >= 1.0)) return kNothingToDraw;
    // not sent: the host's chord count, a few million at most for 32-bit positions
    *plan = ChordPlan{r, v, sweep, static_cast<int64_t>(steps), dir == 0};
    return 0;
}

Point3 chord_point(const ChordPlan& p, const int32_t centre[2], int32_t height, int64_t i) {
    const double step = static_cast<double>(i) * p.sweep / static_cast<double>(p.steps);
    const double phi = p.clockwise ? p.v - step : p.v + step;
    int32_t x = 0, y = 0, z = 0;
    truncated_i32(centre[0] + p.r * mh::platform::wire_cos(phi), &x);
    truncated_i32(centre[1] + p.r * mh::platform::wire_sin(phi), &y);
    truncated_i32(static_cast<double>(i) * height / static_cast<double>(p.steps), &z);
    return {x, y, z};
}

uint16_t line_to(uint16_t card_no, Point3& at, const Point3& to, int32_t mark) {
    const int32_t delta[3] = {static_cast<int32_t>(int64_t{to.x} - at.x), static_cast<int32_t>(int64_t{to.y} - at.y),
                              static_cast<int32_t>(int64_t{to.z} - at.z)};
    at = to;
    return models::q7216_conti_extern_lines(card_no, 3, kHelixAxes, delta, kRelative, mark);
}

// What every half circle of the plane spiral from start to end shares: 2 x max(turns, 1) - 1 of
// them, each a step l longer than the one before, along the direction g (its angle kept in single
// precision, the unit vector taken in double), about two centres.
struct Spiral {
    int64_t halves;
    double l, gx, gy;
    double mid[2];
};
Spiral spiral_of(const double* start, const double* end, int32_t turns) {
    const int64_t t = std::max(turns, 1);
    const double dx = end[0] - start[0], dy = end[1] - start[1];
    const double l = mh::platform::wire_hypot(dx, dy) / static_cast<double>(t);
    const double theta = static_cast<float>(mh::platform::wire_atan2(dy, dx));
    const double gx = mh::platform::wire_cos(theta), gy = mh::platform::wire_sin(theta);
    return {2 * t - 1, l, gx, gy, {start[0] + l / 2 * gx, start[1] + l / 2 * gy}};
}

// Half circle i's target and centre from its plane point (px, py); the last ends at `end`, the
// other axes moving in proportion.
void spiral_arc(const Spiral& sp, uint16_t axis_num, const double* start, const double* end, int64_t i, double px,
                double py, double* target, double* centre) {
    const bool last = i == sp.halves - 1;
    target[0] = last ? end[0] : px;
    target[1] = last ? end[1] : py;
    centre[0] = i % 2 == 0 ? sp.mid[0] : start[0];
    centre[1] = i % 2 == 0 ? sp.mid[1] : start[1];
    for (uint16_t k = 2; k < axis_num; ++k) {
        target[k] = last ? end[k]
                         : start[k] + (end[k] - start[k]) * static_cast<double>(i + 1) / static_cast<double>(sp.halves);
        centre[k] = target[k];
    }
}

// The half circles in turn, to sink(target, centre, last) until it returns false.
template <class Sink>
void spiral_arcs(uint16_t axis_num, const double* start, const double* end, int32_t turns, Sink sink) {
    const Spiral sp = spiral_of(start, end, turns);
    std::vector<double> target(start, start + axis_num), centre(start, start + axis_num);
    double px = start[0], py = start[1];
    for (int64_t i = 0; i < sp.halves; ++i) {
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        const auto step = static_cast<double>(i + 1) * sp.l * sign;
        px += step * sp.gx;
        py += step * sp.gy;
        spiral_arc(sp, axis_num, start, end, i, px, py, target.data(), centre.data());
        if (!sink(target.data(), centre.data(), i == sp.halves - 1)) return;
    }
}

// The last two half circles without the ones before them (the plane point as start + k l g, k =
// -(turns - 1) for the one before the last; spiral_arcs sums the steps, which may differ in the
// last bits), to sink(target, centre). The spiral's points lie on one line and reach furthest
// there, so these and the first two bound every half circle's values.
template <class Sink>
void spiral_outer_arcs(uint16_t axis_num, const double* start, const double* end, int32_t turns, Sink sink) {
    const Spiral sp = spiral_of(start, end, turns);
    std::vector<double> target(start, start + axis_num), centre(start, start + axis_num);
    for (int64_t i = std::max<int64_t>(2, sp.halves - 2); i < sp.halves; ++i) {
        const double k = i % 2 == 0 ? static_cast<double>(i / 2 + 1) : -static_cast<double>((i + 1) / 2);
        spiral_arc(sp, axis_num, start, end, i, start[0] + k * sp.l * sp.gx, start[1] + k * sp.l * sp.gy, target.data(),
                   centre.data());
        if (!sink(target.data(), centre.data())) return;
    }
}

// The newer commands serve type 0x9647 and the newer information kinds.
bool spiral_on_newer(const card::CardContext& c) { return card::card_newer_by_type_or_info(c); }

}  // namespace
}  // namespace mh::models

namespace card = mh::card;
namespace models = mh::models;
using card::CardContext;
using models::card_of;
using models::kStatusBadArgument;
using models::kStatusNotOpen;
using models::kStatusOk;

MH_API uint16_t mh::models::helix_move(uint16_t card_no, const int32_t* end, const int32_t* centre, int32_t height,
                                       int16_t dir, int32_t mark) {
    if (card_of(card_no) == nullptr) return kStatusNotOpen;
    if (end == nullptr || centre == nullptr) return kStatusBadArgument;
    models::ChordPlan plan;
    if (const uint16_t s = models::plan_chords(end, centre, dir, &plan); s != kStatusOk) return s;
    const models::StopToken caller;
    const models::RoomWait chords{models::kChordPollMs, true};
    models::Point3 at;
    for (int64_t i = 1; i < plan.steps; ++i) {
        const models::Point3 next = models::chord_point(plan, centre, height, i);
        if (const uint16_t s = models::wait_list_room(card_no, models::kSingleList, caller, chords); s != kStatusOk)
            return s;
        if (const uint16_t s = models::line_to(card_no, at, next, mark); s != kStatusOk) return s;
    }
    // The last line goes to the end point itself; its wait does not look at the stop request, so
    // a helix without chords still reaches its end after a list stop.
    if (const uint16_t s = models::wait_list_room(card_no, models::kSingleList, caller, {1, false}); s != kStatusOk)
        return s;
    return models::line_to(card_no, at, {end[0], end[1], height}, mark);
}

MH_API uint16_t mh::models::qxtob_conti_helix_move_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* start,
                                                        const double* end, uint16_t arc_dir, int32_t turns,
                                                        uint16_t unused, int32_t mark) {
    (void)unused;
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (crd >= card::kMaxCrd || c->m_byCrdNum > card::kMaxCrd) return kStatusBadArgument;
    if (c->m_byBusAxisMode == 0 && axis_num > models::kMaxListAxes) return kStatusBadArgument;
    if (axis_num < 2 || axis_list == nullptr || start == nullptr || end == nullptr) return kStatusBadArgument;
    for (uint16_t k = 0; k < axis_num; ++k)
        if (!std::isfinite(start[k]) || !std::isfinite(end[k]) || !wire::fits_field<uint8_t>(axis_list[k]))
            return kStatusBadArgument;
    // The direction travels in a byte of every half circle: checked before the room query.
    if (!wire::fits_field<uint8_t>(arc_dir)) return kStatusBadArgument;
    const bool newer = models::spiral_on_newer(*c);
    const bool platform = card::card_on_platform_7339(*c);
    // The half circle as its segment call takes it: the f64 arc of the 7339 platform, or the
    // older unit arc in i32 thousandths against the list's origin.
    const auto arc = [&](const double* target, const double* centre) {
        return platform ? models::qxtob_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, target, centre,
                                                                   arc_dir, 0, models::kAbsolute, mark)
                        : models::q7216_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, target, centre,
                                                                   arc_dir, 0, models::kAbsolute, mark);
    };
    const auto arc_fits = [&](const double* target, const double* centre) -> uint16_t {
        if (!platform)
            return models::conti_arc_center_unit_checks(card_no, crd, axis_num, axis_list, target, centre, arc_dir, 0,
                                                        models::kAbsolute);
        const cardcmd::ContiArcUnit u{
            crd, axis_num, axis_list, mark, cardcmd::kArcByCentre, arc_dir, models::kAbsolute, 0.0, 0, target, centre};
        return cardcmd::Conti_ArcUnitFits(u, false) ? kStatusOk : kStatusBadArgument;
    };
    // Points far enough apart overflow in the spiral's radius and step, which every half circle
    // shares: the first two half circles, and the last two that reach furthest, are checked
    // against their segment's fields before the room is asked.
    constexpr int kArcsLooked = 2;
    int looked = 0;
    uint16_t checked = kStatusOk;
    models::spiral_arcs(axis_num, start, end, turns, [&](const double* target, const double* centre, bool) {
        checked = arc_fits(target, centre);
        return checked == kStatusOk && ++looked < kArcsLooked;
    });
    if (checked == kStatusOk)
        models::spiral_outer_arcs(axis_num, start, end, turns, [&](const double* target, const double* centre) {
            checked = arc_fits(target, centre);
            return checked == kStatusOk;
        });
    if (checked != kStatusOk) return checked;
    const auto room = [&] {
        return static_cast<int64_t>(newer ? models::q9623_conti_check_remain_space_extern(card_no, crd)
                                          : models::q7216_conti_check_remain_space_extern(card_no, crd));
    };
    int64_t free_room = room();
    uint16_t status = kStatusOk;
    models::spiral_arcs(axis_num, start, end, turns, [&](const double* target, const double* centre, bool last) {
        if ((status = arc(target, centre)) != kStatusOk) return false;
        if (--free_room >= 0) return true;
        // The list is full: start it if it has not run yet (after the last half circle too), then
        // wait for room as it runs.
        const uint8_t state = newer ? models::q9623_conti_check_run_state(card_no, crd)
                                    : models::q7216_conti_check_run_state(card_no, crd);
        if (state == models::kRunStateStopped) {
            const uint16_t started = platform ? models::qxtob_conti_start_list(card_no, crd)
                                              : models::q7216_conti_start_list_extern(card_no, crd);
            if (started != kStatusOk) {
                status = started;
                return false;
            }
        }
        if (last) return false;
        const uint16_t wire = models::map_legacy_crd(*c, crd);
        if ((status = models::wait_list_room(card_no, wire, models::StopToken{})) != kStatusOk) return false;
        free_room = room();
        return true;
    });
    return status;
}
