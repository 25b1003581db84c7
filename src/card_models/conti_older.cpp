// Continuous lists on the older command set: the life cycle of a list (open with 261, or 161 on
// cards that do not know it), the host origins and targets per mapped coordinate system, the
// unit segments that send the list's whole target vector, the arcs and circles with their plane
// codes, the involute full circles and the concentric circles of a negative Circle, and the
// wait for list room between the requests of one call.
//
// Targets are worked out on a copy and stored once the card has taken the request that ends
// there: a segment refused by its checks or by the card leaves them as they were, and an arc sent
// as several requests (involute full circles, concentric rings) that stops part-way leaves them
// where the requests the card took end, so the next relative segment starts where the list does.
// A call releases the list state before it waits for room: the wait has no time limit, and a
// segment for another list of the card must not wait behind it.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "card_commands/card_senders.h"
#include "card_commands/conti_control.h"
#include "card_commands/conti_segments.h"
#include "card_commands/interp_older.h"
#include "card_commands/model_lists.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/list_room.h"
#include "card_models/models.h"
#include "link/log.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::models {

std::atomic<int32_t> g_anContiInvoluteMode[card::kMaxCrd] = {};

namespace {
std::recursive_mutex g_list_state_locks[card::kCardCount];
}  // namespace

std::unique_lock<std::recursive_mutex> lock_list_state(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return {};
    return std::unique_lock<std::recursive_mutex>(g_list_state_locks[card_no]);
}

uint16_t wait_list_room(card::CardContext* ctx, uint16_t crd) {
    constexpr uint32_t kRoomNeeded = 2;
    return wait_list_room(ctx, crd, StopToken{}, RoomWait{.room_needed = kRoomNeeded});
}

namespace {

using card::CardContext;
using card::kContiSlots;

constexpr uint16_t kArcSpanAxes = 3;  // the arc's own axes: the first three given, in slots 0..2
constexpr double kPi = 3.1415926;
constexpr double kOnLine = 1e-13;

// One segment call: the card, its mapped list, the list's axis count and the targets before
// and after the call (a copy until `commit`).
struct Segment {
    CardContext* c = nullptr;
    uint16_t crd = 0;
    uint16_t n = 0;
    uint8_t d = 0;
    double before[kContiSlots] = {};
    double after[kContiSlots] = {};
    std::unique_lock<std::recursive_mutex> hold;  // the list state, until the call waits for room

    int slot_of(uint16_t axis) const {
        for (uint16_t j = 0; j < n; ++j)
            if (c->m_wCrdAxisList[crd][j] == axis) return j;
        return -1;
    }
    // Stores the targets, under the list state again when a room wait released it.
    void commit() {
        const std::lock_guard<std::recursive_mutex> again(*hold.mutex());
        std::copy_n(after, n, c->m_dfContiTarget[crd]);
    }
};

// How a segment call's requests go: sent, or only checked (each request's values built and
// tested as the encoder would, nothing sent or stored, no wait for room).
enum class Deliver { kSend, kCheck };

// Waits for room in the list with the list state released (nothing to wait for in a check).
uint16_t room_for(Segment& s, Deliver how = Deliver::kSend) {
    if (how == Deliver::kCheck) return kStatusOk;
    if (s.hold.owns_lock()) s.hold.unlock();
    return wait_list_room(s.c, s.crd);
}

// The range test of the given positions: the unit segments refuse a value whose thousandths (or,
// for the 64-bit line, the value itself) lie above 0xFFFFFFFF; only that upper bound is tested.
// A few segment calls make no range test.
enum class RangeTest { kNone, kThousandths, kValue };

bool in_range(double v, RangeTest range) {
    constexpr double kRangeTop = 4294967295.0;
    switch (range) {
        case RangeTest::kThousandths: return !(std::trunc(v * 1000.0) > kRangeTop);
        case RangeTest::kValue: return !(std::trunc(v) > kRangeTop);
        case RangeTest::kNone: break;
    }
    return true;
}

// The checks every segment call makes before anything is touched: card, crd, a list of two to
// six axes (the host tables hold six slots), axis_num between 2 and the list's count, arrays
// present with finite values inside the call's range, and no axis given twice.
uint16_t begin_segment(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axes,
                       std::initializer_list<const double*> arrays, Segment* s, RangeTest range = RangeTest::kNone) {
    s->c = card_of(card_no);
    if (s->c == nullptr) return kStatusNotOpen;
    s->hold = lock_list_state(card_no);
    if (!mapped_list_crd(*s->c, crd, &s->crd)) return kStatusBadArgument;
    s->n = s->c->m_wCrdAxisList[s->crd].m_wCount;
    if (s->n < 2 || s->n > kContiSlots || axis_num > s->n || axis_num < 2 || axes == nullptr) return kStatusBadArgument;
    for (const double* a : arrays) {
        if (a == nullptr) return kStatusBadArgument;
        for (uint16_t i = 0; i < axis_num; ++i)
            if (!std::isfinite(a[i]) || !in_range(a[i], range)) return kStatusBadArgument;
    }
    for (uint16_t i = 0; i < axis_num; ++i)
        for (uint16_t k = 0; k < i; ++k)
            if (axes[k] == axes[i]) return kStatusBadArgument;
    s->d = s->c->m_byPosDecimals;
    std::copy_n(s->c->m_dfContiTarget[s->crd], s->n, s->before);
    std::copy_n(s->before, s->n, s->after);
    return kStatusOk;
}

// The slot's target moved to v (absolute) or by v.
void move_slot(Segment& s, int j, double v, uint16_t posi_mode) {
    s.after[j] = posi_mode == kAbsolute ? v : s.before[j] + v;
}

// The second vector of 177 and 230: zero except the named slots.
double second_value(const Segment& s, int j, double v, uint16_t posi_mode) {
    return posi_mode == kAbsolute ? v : s.before[j] + v;
}

// The checks of a line and its target vector: every given axis must be in the list.
// `second_in` (optional) gives the second vector.
uint16_t line_targets(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axes, const double* pos,
                      const double* second_in, uint16_t posi_mode, RangeTest range, Segment& s, double* second) {
    const uint16_t st = second_in != nullptr ? begin_segment(card_no, crd, axis_num, axes, {pos, second_in}, &s, range)
                                             : begin_segment(card_no, crd, axis_num, axes, {pos}, &s, range);
    if (st != kStatusOk) return st;
    for (uint16_t i = 0; i < axis_num; ++i) {
        const int j = s.slot_of(axes[i]);
        if (j < 0) return kStatusBadArgument;
        move_slot(s, j, pos[i], posi_mode);
        if (second_in != nullptr) second[j] = second_value(s, j, second_in[i], posi_mode);
    }
    return kStatusOk;
}

// Lines: the checks and targets of line_targets, then the request.
template <class Send>
uint16_t line_call(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axes, const double* pos,
                   const double* second_in, uint16_t posi_mode, Send send, RangeTest range = RangeTest::kNone) {
    Segment s;
    double second[kContiSlots] = {};
    if (const uint16_t st = line_targets(card_no, crd, axis_num, axes, pos, second_in, posi_mode, range, s, second);
        st != kStatusOk)
        return st;
    const uint16_t sent = send(s, second);
    if (sent == kStatusOk) s.commit();
    return sent;
}

// The slots of an arc's axes and its plane.
struct ArcAxes {
    int slot[kContiSlots] = {};
    uint16_t span = 0;  // arc axes: min(axis_num, 3)
    int32_t plane = 0;
    int pa = 0, pb = 1;  // the plane's two slots
};

// The arc axis rules: the first three given axes in the list's first three slots, further axes
// outside them (a further axis in a later slot moves linearly, when `linear_below` allows its
// slot; one found nowhere is ignored).
uint16_t arc_axes(Segment& s, uint16_t axis_num, const uint16_t* axes, const double* target, uint16_t posi_mode,
                  uint16_t linear_below, ArcAxes* a) {
    a->span = std::min<uint16_t>(axis_num, kArcSpanAxes);
    for (uint16_t i = 0; i < axis_num; ++i) {
        const int j = s.slot_of(axes[i]);
        a->slot[i] = j;
        if (i < a->span) {
            if (j < 0 || j >= kArcSpanAxes) return kStatusBadArgument;
        } else if (j >= 0 && j < kArcSpanAxes) {
            return kStatusBadArgument;
        } else if (j >= 0 && j < linear_below) {
            move_slot(s, j, target[i], posi_mode);
        }
    }
    a->pa = std::min(a->slot[0], a->slot[1]);
    a->pb = std::max(a->slot[0], a->slot[1]);
    a->plane = a->pa == 0 ? (a->pb == 1 ? 0 : 1) : 2;
    return kStatusOk;
}

uint16_t send_arc(const Segment& s, int32_t mark, uint8_t type, uint16_t dir, uint16_t posi_mode, double radius,
                  int32_t plane, int32_t turns, const double* ends, const double* centres,
                  Deliver how = Deliver::kSend) {
    const cardcmd::ContiArcInt arc{s.crd, s.n, mark, type, dir, posi_mode, s.d, radius, plane, turns, ends, centres};
    if (how == Deliver::kCheck) return cardcmd::Conti_AddArcIntFits(s.c, arc) ? kStatusOk : kStatusBadArgument;
    return cardcmd::Conti_AddArcInt(s.c, arc);
}

// A line of a concentric circle's ring to the segment's targets, sent or checked.
uint16_t send_line(const Segment& s, int32_t mark, Deliver how) {
    if (how == Deliver::kCheck)
        return cardcmd::Conti_AddLineIntFits(s.c, s.crd, kAbsolute, s.n, s.d, s.after) ? kStatusOk : kStatusBadArgument;
    return cardcmd::Conti_AddLineInt(s.c, s.crd, kAbsolute, s.n, mark, s.d, s.after);
}

// Centre arcs and circles (arc types 0 and 4). A check goes through the same steps and tests each
// request's values; of the concentric rings it tests the first and the last, whose positions
// bound those between (the radius steps evenly from one to the other).
uint16_t centre_arc(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axes, const double* target,
                    const double* centre, uint16_t dir, int32_t circle, uint16_t posi_mode, int32_t mark, uint8_t type,
                    Deliver how = Deliver::kSend) {
    Segment s;
    if (const uint16_t st = begin_segment(card_no, crd, axis_num, axes, {target, centre}, &s, RangeTest::kThousandths);
        st != kStatusOk)
        return st;
    ArcAxes a;
    if (const uint16_t st = arc_axes(s, axis_num, axes, target, posi_mode, axis_num, &a); st != kStatusOk) return st;
    double start_rel[kContiSlots] = {};  // S: centre relative to the start
    double end_rel[kContiSlots] = {};    // E: centre relative to the end
    double absolute[kContiSlots] = {};   // A: the centre
    for (uint16_t i = 0; i < a.span; ++i) {
        const int j = a.slot[i];
        const double t0 = s.before[j];
        if (posi_mode == kAbsolute) {
            start_rel[j] = centre[i] - t0;
            end_rel[j] = centre[i] - target[i];
            absolute[j] = centre[i];
        } else {
            start_rel[j] = centre[i];
            absolute[j] = t0 + centre[i];
            end_rel[j] = absolute[j] - (t0 + target[i]);
        }
        if (circle >= 0) move_slot(s, j, target[i], posi_mode);
    }
    const double r0 = mh::platform::wire_hypot(start_rel[a.pa], start_rel[a.pb]);
    const double r1 = circle == 0 ? r0 : mh::platform::wire_hypot(end_rel[a.pa], end_rel[a.pb]);
    const auto d8 = dir;
    const double zero[kContiSlots] = {};
    uint16_t st = kStatusOk;
    if (circle >= 0) {
        // The involute's full circles start and end where they began: only the arc moves the list.
        const bool involute = g_anContiInvoluteMode[s.crd].load() != 0;
        if (involute && r1 <= r0) {
            if ((st = room_for(s, how)) != kStatusOk) return st;
            if ((st = send_arc(s, mark, type, d8, kRelative, 0, a.plane, 0, zero, start_rel, how)) != kStatusOk)
                return st;
        }
        if ((st = send_arc(s, mark, type, d8, kAbsolute, 0, a.plane, circle, s.after, absolute, how)) != kStatusOk)
            return st;
        if (how == Deliver::kSend) s.commit();
        if (!(involute && r0 <= r1)) return kStatusOk;
        if ((st = room_for(s, how)) != kStatusOk) return st;
        return send_arc(s, mark, type, d8, kRelative, 0, a.plane, 0, zero, end_rel, how);
    }
    // Concentric circles: K rings from r0 to r1 on the start's own ray, each reached by a line.
    const int64_t rings = 1 - static_cast<int64_t>(circle);
    const double step = (r1 - r0) / static_cast<double>(rings - 1);
    const double dx = -start_rel[a.pa];
    const double dy = -start_rel[a.pb];
    double phi = 0.0;
    if (std::fabs(dy) < kOnLine) {
        phi = dx < 0.0 ? 180.0 : 0.0;
    } else {
        phi = mh::platform::wire_atan2(dy, dx) * 180.0 / kPi;
        if (phi < 0.0) phi += 360.0;
    }
    const double rad = phi * kPi / 180.0;
    for (int64_t k = 0; k < rings; k = how == Deliver::kCheck && k + 1 < rings - 1 ? rings - 1 : k + 1) {
        const double radius = r0 + static_cast<double>(k) * step;
        s.after[a.pa] = s.before[a.pa] + start_rel[a.pa] + radius * mh::platform::wire_cos(rad);
        s.after[a.pb] = s.before[a.pb] + start_rel[a.pb] + radius * mh::platform::wire_sin(rad);
        if ((st = room_for(s, how)) != kStatusOk) return st;
        if ((st = send_line(s, mark, how)) != kStatusOk) return st;
        if (how == Deliver::kSend) s.commit();  // the ring's circle ends where its line did
        if ((st = room_for(s, how)) != kStatusOk) return st;
        if ((st = send_arc(s, mark, type, d8, kAbsolute, 0, a.plane, 0, s.after, absolute, how)) != kStatusOk)
            return st;
    }
    return kStatusOk;
}

// Radius arcs (arc type 2), sent or checked.
uint16_t radius_arc(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                    const double* Target_Pos, double Arc_Radius, uint16_t Arc_Dir, int32_t Circle, uint16_t posi_mode,
                    int32_t mark, Deliver how) {
    Segment s;
    if (const uint16_t st = begin_segment(card_no, crd, axis_num, axis_list, {Target_Pos}, &s, RangeTest::kThousandths);
        st != kStatusOk)
        return st;
    ArcAxes a;
    if (const uint16_t st = arc_axes(s, axis_num, axis_list, Target_Pos, posi_mode, s.n, &a); st != kStatusOk)
        return st;
    for (uint16_t i = 0; i < a.span; ++i) move_slot(s, a.slot[i], Target_Pos[i], posi_mode);
    const uint16_t st = send_arc(s, mark, cardcmd::kArcByRadius, Arc_Dir, kAbsolute, Arc_Radius, a.plane, Circle,
                                 s.after, s.after, how);
    if (st == kStatusOk && how == Deliver::kSend) s.commit();
    return st;
}

// Arcs and circles through three points (arc type 1), sent or checked.
uint16_t three_point_arc(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                         const double* Target_Pos, const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                         int32_t mark, Deliver how) {
    Segment s;
    if (const uint16_t st =
            begin_segment(card_no, crd, axis_num, axis_list, {Target_Pos, Mid_Pos}, &s, RangeTest::kThousandths);
        st != kStatusOk)
        return st;
    ArcAxes a;
    if (const uint16_t st = arc_axes(s, axis_num, axis_list, Target_Pos, posi_mode, s.n, &a); st != kStatusOk)
        return st;
    double mid[kContiSlots] = {};
    for (uint16_t i = 0; i < a.span; ++i) {
        move_slot(s, a.slot[i], Target_Pos[i], posi_mode);
        mid[a.slot[i]] = second_value(s, a.slot[i], Mid_Pos[i], posi_mode);
    }
    constexpr int32_t kSpatialPlane = 3;
    const int32_t plane = Circle < 0 && a.span == kArcSpanAxes ? kSpatialPlane : a.plane;
    const int32_t turns = Circle < 0 ? -(Circle + 1) : Circle;
    const uint16_t st = send_arc(s, mark, cardcmd::kArcThreePoints, 0, kAbsolute, 0, plane, turns, s.after, mid, how);
    if (st == kStatusOk && how == Deliver::kSend) s.commit();
    return st;
}

// The life-cycle commands and readers touch no host table: the masked check alone decides, and
// the mapped number goes out in the request's byte as it is (17 as 17; one beyond a byte is
// refused by the request writer, 2).

// A list query of a checked, mapped crd; 0 for a bad card or crd.
template <class Query>
auto list_query(uint16_t card_no, uint16_t crd, Query query) -> decltype(query(nullptr, uint16_t{})) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || !crd_masked_ok(*c, crd)) return 0;
    return query(c, map_legacy_crd(*c, crd));
}

// A list command of a checked, mapped crd.
template <class Send>
uint16_t list_send(uint16_t card_no, uint16_t crd, Send send) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!crd_masked_ok(*c, crd)) return kStatusBadArgument;
    return send(c, map_legacy_crd(*c, crd));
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
using models::Segment;

MH_API uint16_t mh::models::q7216_conti_open_list_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                         const uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    uint16_t k = 0;
    if (!models::mapped_list_crd(*c, crd, &k)) return kStatusBadArgument;
    // The host's axis tables bound the list.
    if (axis_num > card::kMaxAxes || !models::list_axes_ok(*c, axis_num, axis_list)) return kStatusBadArgument;
    const auto hold = models::lock_list_state(card_no);
    uint16_t s = cardcmd::Conti_OpenListEx(c, k, axis_num, axis_list);
    bool absolute = true;
    if (s == models::kStatusUnsupported) {
        s = cardcmd::Conti_OpenListExtern(c, k, axis_num, axis_list);
        absolute = false;
    }
    if (s != kStatusOk) return s;
    if (!models::card_keeps_list_state(*c)) return kStatusOk;
    // The whole axis list is kept; origins and targets exist for the first six slots.
    card::CrdAxisList& list = c->m_wCrdAxisList[k];
    for (uint16_t i = 0; i < axis_num; ++i) {
        list[i] = axis_list[i];
        if (i >= card::kContiSlots) continue;
        double pos = 0.0;
        models::q7216_get_position_unit(card_no, axis_list[i], &pos);
        c->m_dfContiOrigin[k][i] = absolute ? 0.0 : pos;
        c->m_dfContiTarget[k][i] = pos;
    }
    list.m_wCount = axis_num;
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_close_list_extern(uint16_t card_no, uint16_t crd) {
    return models::list_send(card_no, crd, cardcmd::Conti_CloseList);
}

MH_API uint16_t mh::models::q7216_conti_reset_list(uint16_t card_no, uint16_t crd) {
    return models::list_send(card_no, crd,
                             [crd](CardContext* c, uint16_t) { return cardcmd::Conti_ResetListOlder(c, crd); });
}

MH_API uint16_t mh::models::q7216_conti_start_list_extern(uint16_t card_no, uint16_t crd) {
    return models::list_send(card_no, crd, cardcmd::Conti_StartList);
}

MH_API uint16_t mh::models::q7216_conti_pause_list_extern(uint16_t card_no, uint16_t crd) {
    return models::list_send(card_no, crd, cardcmd::Conti_PauseList);
}

MH_API uint16_t mh::models::q7216_conti_stop_list(uint16_t card_no, uint16_t crd, uint16_t stop_mode) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (crd >= card::kMaxCrd || stop_mode > 1) return kStatusBadArgument;
    return cardcmd::Conti_StopListOlder(c, crd, stop_mode);
}

MH_API uint16_t mh::models::q7216_DeclStop_multicoor_Continue(uint16_t card_no, uint16_t crd) {
    return models::list_send(card_no, crd, cardcmd::Conti_DecelStopList);
}

MH_API uint16_t mh::models::q7216_ImdStop_multicoor_Continue(uint16_t card_no, uint16_t crd) {
    return models::list_send(card_no, crd, cardcmd::Conti_ImdStopList);
}

MH_API uint32_t mh::models::q7216_conti_check_remain_space_extern(uint16_t card_no, uint16_t crd) {
    return models::list_query(card_no, crd, cardcmd::Conti_RemainSpace);
}

MH_API uint32_t mh::models::q7216_conti_check_processed_remain_space(uint16_t card_no, uint16_t crd) {
    return models::list_query(card_no, crd, cardcmd::Conti_ProcessedRemainSpace);
}

MH_API int32_t mh::models::q7216_conti_read_current_mark_extern(uint16_t card_no, uint16_t crd) {
    return static_cast<int32_t>(models::list_query(card_no, crd, cardcmd::Conti_CurrentMark));
}

MH_API int32_t mh::models::q7216_conti_read_actual_current_mark_extern(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_read_current_mark_extern(card_no, crd);
}

MH_API uint8_t mh::models::q7216_conti_check_run_state(uint16_t card_no, uint16_t crd) {
    return models::list_query(card_no, crd, cardcmd::Conti_RunState);
}

MH_API uint8_t mh::models::q7216_conti_check_done(uint16_t card_no, uint16_t crd) {
    return models::q7216_conti_check_run_state(card_no, crd) == kRunStateStopped ? 1 : 0;
}

MH_API uint16_t mh::models::q7216_conti_line_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                  const uint16_t* axis_list, const double* pos_list, uint16_t posi_mode,
                                                  int32_t mark) {
    return models::line_call(
        card_no, crd, axis_num, axis_list, pos_list, nullptr, posi_mode,
        [&](const Segment& s, const double*) {
            return cardcmd::Conti_AddLineInt(s.c, s.crd, models::kAbsolute, s.n, mark, s.d, s.after);
        },
        models::RangeTest::kThousandths);
}

MH_API uint16_t mh::models::q7216_conti_line_unit_64(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                     const uint16_t* axis_list, const double* pos_list,
                                                     uint16_t posi_mode, int32_t mark) {
    return models::line_call(
        card_no, crd, axis_num, axis_list, pos_list, nullptr, posi_mode,
        [&](const Segment& s, const double*) {
            return cardcmd::Conti_AddLineInt64(s.c, s.crd, models::kAbsolute, s.n, mark, s.d, s.after);
        },
        models::RangeTest::kValue);
}

MH_API uint16_t mh::models::q7216_conti_line_unit_extend(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                         const uint16_t* axis_list, const double* pos_list,
                                                         uint16_t posi_mode, double extend_value, int32_t extend_mode,
                                                         int32_t mark) {
    return models::line_call(
        card_no, crd, axis_num, axis_list, pos_list, nullptr, posi_mode,
        [&](const Segment& s, const double*) {
            return cardcmd::Conti_AddLineExtend(s.c, s.crd, models::kAbsolute, s.n, mark, extend_mode, extend_value,
                                                s.d, s.after);
        },
        models::RangeTest::kThousandths);
}

MH_API uint16_t mh::models::q7216_conti_line_unit_follow(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                         const uint16_t* axis_list, const double* pos_list,
                                                         uint16_t posi_mode, int32_t mark) {
    return models::line_call(
        card_no, crd, axis_num, axis_list, pos_list, nullptr, posi_mode, [&](const Segment& s, const double*) {
            if (posi_mode != models::kAbsolute)
                for (uint16_t i = 0; i < axis_num; ++i)
                    link::write_diag_log("Err4  kar_linee_test pPosList=%f\r\n", pos_list[i]);
            return cardcmd::Conti_AddLineFollow(s.c, s.crd, models::kAbsolute, s.n, mark, s.d, s.after);
        });
}

MH_API uint16_t mh::models::q7216_conti_line_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                         const uint16_t* axis_list, const double* Target_Pos,
                                                         const double* Cen_Pos, uint16_t posi_mode, int32_t mark) {
    return models::line_call(
        card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, posi_mode, [&](const Segment& s, const double* second) {
            return cardcmd::Conti_AddLineExtern(s.c, s.crd, models::kAbsolute, s.n, mark, s.d, s.after, second);
        });
}

MH_API uint16_t mh::models::q7216_conti_arc_move_center_unit_extern(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                                    const uint16_t* axis_list, const double* Target_Pos,
                                                                    const double* Cen_Pos, double extra_value,
                                                                    uint16_t posi_mode, int32_t mark) {
    return models::line_call(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, posi_mode,
                             [&](const Segment& s, const double* second) {
                                 return cardcmd::Conti_AddArcCenterExtern(s.c, s.crd, s.n, mark, models::kAbsolute, s.d,
                                                                          extra_value, s.after, second);
                             });
}

MH_API uint16_t mh::models::q7216_conti_arc_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                             const uint16_t* axis_list, const double* Target_Pos,
                                                             const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                             uint16_t posi_mode, int32_t mark) {
    return models::centre_arc(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark,
                              cardcmd::kArcByCentre);
}

MH_API uint16_t mh::models::q7216_conti_circle_move_center_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                                const uint16_t* axis_list, const double* Target_Pos,
                                                                const double* Cen_Pos, uint16_t Arc_Dir, int32_t Circle,
                                                                uint16_t posi_mode, int32_t mark) {
    return models::centre_arc(card_no, crd, axis_num, axis_list, Target_Pos, Cen_Pos, Arc_Dir, Circle, posi_mode, mark,
                              cardcmd::kCircleByCentre);
}

MH_API uint16_t mh::models::q7216_conti_arc_move_radius_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                             const uint16_t* axis_list, const double* Target_Pos,
                                                             double Arc_Radius, uint16_t Arc_Dir, int32_t Circle,
                                                             uint16_t posi_mode, int32_t mark) {
    return models::radius_arc(card_no, crd, axis_num, axis_list, Target_Pos, Arc_Radius, Arc_Dir, Circle, posi_mode,
                              mark, models::Deliver::kSend);
}

MH_API uint16_t mh::models::q7216_conti_arc_move_3points_unit(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                              const uint16_t* axis_list, const double* Target_Pos,
                                                              const double* Mid_Pos, int32_t Circle, uint16_t posi_mode,
                                                              int32_t mark) {
    return models::three_point_arc(card_no, crd, axis_num, axis_list, Target_Pos, Mid_Pos, Circle, posi_mode, mark,
                                   models::Deliver::kSend);
}

namespace mh::models {

uint16_t conti_line_io_union(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                             const double* pos_list, uint16_t posi_mode, const ContiLineIo& io, int32_t mark) {
    // The action's values are checked with the targets, before anything is sent or stored.
    int32_t reverse_ms = 0;
    if (!wire::finite_f32(io.value) || !platform::checked_trunc(io.reverse_time_s * 1000.0, &reverse_ms))
        return kStatusBadArgument;
    return line_call(card_no, crd, axis_num, axis_list, pos_list, nullptr, posi_mode,
                     [&](const Segment& s, const double*) {
                         const cardcmd::ContiIoAction action{s.crd,   io.type,       io.bitno,   io.on_off,
                                                             io.axis, io.pos_source, reverse_ms, io.value};
                         return cardcmd::Conti_AddLineIoUnion(s.c, action, mark, kAbsolute, s.n, s.d, s.after);
                     });
}

uint16_t conti_arc_center_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* target, const double* centre, uint16_t arc_dir, int32_t circle,
                                      uint16_t posi_mode) {
    return centre_arc(card_no, crd, axis_num, axis_list, target, centre, arc_dir, circle, posi_mode, 0,
                      cardcmd::kArcByCentre, Deliver::kCheck);
}

uint16_t conti_arc_radius_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                      const double* target, double radius, uint16_t arc_dir, int32_t circle,
                                      uint16_t posi_mode) {
    return radius_arc(card_no, crd, axis_num, axis_list, target, radius, arc_dir, circle, posi_mode, 0,
                      Deliver::kCheck);
}

uint16_t conti_arc_3points_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                       const double* target, const double* middle, int32_t circle, uint16_t posi_mode) {
    return three_point_arc(card_no, crd, axis_num, axis_list, target, middle, circle, posi_mode, 0, Deliver::kCheck);
}

uint16_t conti_line_unit_checks(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                const double* pos_list, uint16_t posi_mode) {
    Segment s;
    double second[kContiSlots] = {};
    if (const uint16_t st = line_targets(card_no, crd, axis_num, axis_list, pos_list, nullptr, posi_mode,
                                         RangeTest::kThousandths, s, second);
        st != kStatusOk)
        return st;
    return cardcmd::Conti_AddLineIntFits(s.c, s.crd, kAbsolute, s.n, s.d, s.after) ? kStatusOk : kStatusBadArgument;
}

}  // namespace mh::models
