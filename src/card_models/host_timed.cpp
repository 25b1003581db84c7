// Single moves of the older command set whose ramp is fitted to the segment on the host: the
// path length from the start (the axes' positions in absolute mode, 0 in relative mode), an
// acceleration time short enough for that length, the list profile with it, and the move as a
// one-segment list with the S-curve time set once the list has started.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "calc/calculators.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/list_room.h"
#include "card_models/models.h"
#include "card_models/single_segment.h"
#include "wire/bytes.h"

namespace mh::models {
namespace {

constexpr uint16_t kStartAxes = 6;       // start positions are held for 6 axes
constexpr uint16_t kArcLengthAxes = 3;   // an arc's length looks at its first three axes
constexpr double kShortestRamp = 0.001;  // seconds
constexpr uint16_t kCalcOk = 0;

struct Start {
    double v[kStartAxes] = {};
};

// The start of each of the first `n` axes; nullopt when a position cannot be read.
std::optional<Start> start_of(uint16_t card_no, uint16_t n, const uint16_t* axes, uint16_t posi_mode) {
    Start s;
    if (posi_mode == 0) return s;
    for (uint16_t i = 0; i < n && i < kStartAxes; ++i)
        if (models::q7216_get_position_unit(card_no, axes[i], &s.v[i]) != kStatusOk) return std::nullopt;
    return s;
}

// The first three values of a caller's array of n (0 beyond n).
Start first_three(const double* v, uint16_t n) {
    Start s;
    for (uint16_t i = 0; i < n && i < kArcLengthAxes; ++i) s.v[i] = v[i];
    return s;
}

// The travel of the third axis, 0 for a plane arc.
double height(const Start& from, const Start& to, uint16_t n) {
    return n >= kArcLengthAxes ? to.v[2] - from.v[2] : 0.0;
}

std::optional<double> helical(uint16_t status, double arc_length, double h) {
    if (status != kCalcOk) return std::nullopt;
    return std::sqrt(h * h + arc_length * arc_length);
}

// The acceleration time of the segment: Ta as given when its length is unknown, else the
// shortened ramp, at least 1 ms.
double ramp_for(double speed, double ta, std::optional<double> length) {
    if (!length) return ta;
    return std::max(calc::GetTaccdec(speed, ta, *length), kShortestRamp);
}

// ---- segment lengths from a start ----

double line_length(const Start& from, const double* target, uint16_t n) {
    double sum = 0.0;
    for (uint16_t i = 0; i < n && i < kStartAxes; ++i) sum += (target[i] - from.v[i]) * (target[i] - from.v[i]);
    return std::sqrt(sum);
}

// nullopt for negative turns: such an arc keeps Ta.
std::optional<double> centre_arc_length(const Start& from, uint16_t n, const double* target, const double* centre,
                                        uint16_t dir, int32_t turns) {
    if (turns < 0) return std::nullopt;
    const Start end = first_three(target, n);
    double arc = 0.0, a0 = 0.0, sweep = 0.0;
    const uint16_t s = calc::Arc_Calculate_ArcLength(from.v, end.v, centre, dir, std::fabs(static_cast<double>(turns)),
                                                     &arc, &a0, &sweep);
    return helical(s, arc, height(from, end, n));
}

std::optional<double> radius_arc_length(const Start& from, uint16_t n, const double* target, double radius,
                                        uint16_t dir, int32_t turns) {
    const Start end = first_three(target, n);
    double arc = 0.0, a0 = 0.0, sweep = 0.0;
    const uint16_t s = calc::Arc_CalculateByRadius_ArcLength(from.v, end.v, radius, dir,
                                                             std::fabs(static_cast<double>(turns)), &arc, &a0, &sweep);
    return helical(s, arc, height(from, end, n));
}

std::optional<double> three_point_length(const Start& from, uint16_t n, const double* target, const double* middle,
                                         int32_t turns) {
    Start mid = first_three(middle, n);
    Start end = first_three(target, n);
    double h = 0.0, extra = 0.0;
    if (turns >= 0) {
        // The arc in the start's plane of the third axis; the third axis adds the height.
        h = height(from, end, n);
        mid.v[2] = from.v[2];
        end.v[2] = from.v[2];
        extra = turns;
    } else {
        extra = -static_cast<double>(turns) - 1.0;  // a full space arc, no height
    }
    double arc = 0.0, a0 = 0.0, sweep = 0.0;
    const uint16_t s = calc::SpaceArc_Calculate_ArcLength(from.v, mid.v, end.v, extra, &arc, &a0, &sweep);
    return helical(s, arc, h);
}

// The single move's length: from the axes' positions (absolute) or 0; nullopt when a position
// cannot be read or the length is unknown.
template <class FromStart>
std::optional<double> single_length(uint16_t card_no, uint16_t n, const uint16_t* axes, uint16_t posi_mode,
                                    uint16_t start_axes, FromStart from_start) {
    const auto start = start_of(card_no, std::min(n, start_axes), axes, posi_mode);
    if (!start) return std::nullopt;
    return from_start(*start);
}

// Whether the list profile and S-curve time can carry the speed (an f32), the acceleration time
// (whole milliseconds, 0 or more: the ramp fitted from it is no longer) and the S-curve time
// (whole milliseconds), and the arc's radius where it has one: checked before the first request.
bool timed_values_fit(uint16_t card_no, double speed, double ta, double s_time, const double* radius = nullptr) {
    const card::CardContext* c = card_of(card_no);
    if (c == nullptr) return true;  // the call's own card check answers
    int32_t ms = 0;
    return wire::finite_f32(speed) && ta >= 0.0 && time_ms(ta, 1, &ms) && time_ms(s_time, 0, &ms) &&
           (radius == nullptr || older_radius_fits(*c, *radius));
}

// The segments' range test of a caller's value: its thousandths not above 0xFFFFFFFF.
constexpr double kSegmentRangeTop = 4294967295.0;

// What the list's open and the segment would refuse of the caller's own values, asked before the
// first request: an axis given twice, a value of `arrays` that is not finite or whose thousandths
// lie above the segments' range, a direction beyond its byte, and with `on_card` (the single
// moves, whose list is opened for the given axes) an axis the card does not have. The integers the
// segment finally sends are taken against the list's origin, which the card's answer to the open
// (and, in relative mode, the positions read then) decides: the segment checks those itself.
bool caller_values_fit(uint16_t card_no, uint16_t n, const uint16_t* axes, std::initializer_list<const double*> arrays,
                       uint16_t arc_dir, bool on_card) {
    const card::CardContext* c = card_of(card_no);
    if (c == nullptr || n == 0) return true;  // the call's own checks answer
    if (!wire::fits_field<uint8_t>(arc_dir)) return false;
    for (uint16_t i = 0; i < n; ++i) {
        if (on_card && !axis_in(*c, axes[i])) return false;
        for (uint16_t k = 0; k < i; ++k)
            if (axes[k] == axes[i]) return false;
    }
    for (const double* a : arrays)
        for (uint16_t i = 0; i < n; ++i)
            if (!std::isfinite(a[i]) || std::trunc(a[i] * 1000.0) > kSegmentRangeTop) return false;
    return true;
}

// Checks, ramp, profile, then the one-segment list with the S-curve time after its start.
template <class Length, class Segment>
uint16_t host_timed_move(uint16_t card_no, uint16_t crd, uint16_t n, const uint16_t* axes, double speed, double ta,
                         double s_time, Length length, Segment segment, const double* radius = nullptr) {
    if (!timed_values_fit(card_no, speed, ta, s_time, radius)) return kStatusBadArgument;
    return older_list_move(
        card_no, crd, n, axes,
        [&](card::CardContext&, uint16_t) {
            return models::q7216_conti_set_profile(card_no, crd, 0.0, speed, ramp_for(speed, ta, length()), 0.0, 0.0);
        },
        [&](card::CardContext&, uint16_t) { return models::q7216_conti_set_s_profile(card_no, crd, 0, s_time); },
        segment);
}

// The arcs' common checks: the card, at least two axes and their arrays.
uint16_t arc_checks(uint16_t card_no, uint16_t n, const uint16_t* axes, const double* target, const void* other) {
    if (card_of(card_no) == nullptr) return kStatusNotOpen;
    // The count first, as for a line: arrays of a count the start positions cannot hold are not read.
    if (n < 2 || n > kStartAxes || axes == nullptr || target == nullptr || other == nullptr) return kStatusBadArgument;
    return kStatusOk;
}

// ---- list segments ----

constexpr uint16_t kHostLists = 2;  // lists 0 and 1 only
constexpr uint16_t kSegmentAxisMax = 254;

// The list calls' checks: the card, list 0 or 1, at most 6 axes and their arrays.
uint16_t list_checks(uint16_t card_no, uint16_t list, uint16_t n, const uint16_t* axes, const double* target,
                     const void* other) {
    if (card_of(card_no) == nullptr) return kStatusNotOpen;
    if (list >= kHostLists || n > kStartAxes) return kStatusBadArgument;
    if (n > 0 && (axes == nullptr || target == nullptr || other == nullptr)) return kStatusBadArgument;
    return kStatusOk;
}

// The segment's start on the list: the list's last target of each axis, found among the first
// `places` entries of the list's axis list (0 when it is not there); 0 in relative mode.
Start list_start_of(uint16_t card_no, uint16_t list, uint16_t n, const uint16_t* axes, uint16_t posi_mode,
                    uint16_t places) {
    Start s;
    const card::CardContext* c = card_of(card_no);
    if (posi_mode == 0 || c == nullptr) return s;
    const uint16_t k = map_legacy_crd(*c, list);
    if (k >= card::kMaxCrd) return s;
    const card::CrdAxisList& listed = c->m_wCrdAxisList[k];
    // not sent: a host-side count of table entries
    const uint16_t count = std::min<uint16_t>({listed.m_wCount, places, static_cast<uint16_t>(card::kContiSlots)});
    for (uint16_t i = 0; i < n && i < kStartAxes; ++i)
        for (uint16_t j = 0; j < count; ++j)
            if (listed[j] == axes[i]) {
                s.v[i] = c->m_dfContiTarget[k][j];
                break;
            }
    return s;
}

// The list segment's ramp: the fitted time unchanged (no floor), Ta when the length is unknown.
double list_ramp(double speed, double ta, std::optional<double> length) {
    return length ? calc::GetTaccdec(speed, ta, *length) : ta;
}

// Room before each step; the profile, the S-curve time, then the segment. Only the line stops at
// a refused profile; the arcs go on regardless.
template <class Segment>
uint16_t list_segment(uint16_t card_no, uint16_t list, double speed, double ramp, double s_time, bool line,
                      Segment segment) {
    const card::CardContext* c = card_of(card_no);
    const uint16_t wire = map_legacy_crd(*c, list);
    const StopToken caller;
    if (const uint16_t s = wait_list_room(card_no, wire, caller); s != kStatusOk) return s;
    const uint16_t profile = models::q7216_conti_set_profile(card_no, list, 0.0, speed, ramp, 0.0, 0.0);
    if (line && profile != kStatusOk) return profile;
    if (const uint16_t s = wait_list_room(card_no, wire, caller); s != kStatusOk) return s;
    if (const uint16_t s = models::q7216_conti_set_s_profile(card_no, list, 0, s_time); s != kStatusOk) return s;
    if (const uint16_t s = wait_list_room(card_no, wire, caller); s != kStatusOk) return s;
    return segment();
}

// An arc added to an open list: the checks (the segment's own too, `segment_checks`, which sends
// nothing), its start on the list, the ramp from its length. `other` is the centre or the middle
// point (for the radius arc the target again); `arc_dir` the direction the segment sends (0 where
// it has none).
template <class Length, class Segment, class SegmentChecks>
uint16_t list_arc(uint16_t card_no, uint16_t list, uint16_t n, const uint16_t* axes, const double* target,
                  const double* other, uint16_t arc_dir, uint16_t posi_mode, double speed, double ta, double s_time,
                  Length length, Segment segment, SegmentChecks segment_checks, const double* radius = nullptr) {
    if (const uint16_t s = list_checks(card_no, list, n, axes, target, other); s != kStatusOk) return s;
    if (!timed_values_fit(card_no, speed, ta, s_time, radius)) return kStatusBadArgument;
    // An arc lies in the plane of its first two axes: its length reads two entries of each array.
    if (n < 2 || !caller_values_fit(card_no, n, axes, {target, other}, arc_dir, false)) return kStatusBadArgument;
    if (const uint16_t s = segment_checks(); s != kStatusOk) return s;
    const Start from = list_start_of(card_no, list, n, axes, posi_mode, kArcLengthAxes);
    return list_segment(card_no, list, speed, list_ramp(speed, ta, length(from)), s_time, false, segment);
}

}  // namespace
}  // namespace mh::models

namespace models = mh::models;
using models::kStatusBadArgument;
using models::kStatusOk;

MH_API uint16_t mh::models::q7216_line_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* target, uint16_t posi_mode,
                                             double speed, double ta, double s_time) {
    if (models::card_of(card_no) == nullptr) return models::kStatusNotOpen;
    if (axis_num > models::kStartAxes || (axis_num > 0 && (axis_list == nullptr || target == nullptr)))
        return kStatusBadArgument;
    if (!models::caller_values_fit(card_no, axis_num, axis_list, {target}, 0, true)) return kStatusBadArgument;
    const auto length = [&] {
        return models::single_length(card_no, axis_num, axis_list, posi_mode, models::kStartAxes,
                                     [&](const models::Start& from) -> std::optional<double> {
                                         return models::line_length(from, target, axis_num);
                                     });
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return models::q7216_conti_line_unit(card_no, crd, axis_num, axis_list, target, posi_mode, 0);
    });
}

MH_API uint16_t mh::models::q7216_arc_move_center_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* target,
                                                        const double* centre, uint16_t arc_dir, int32_t turns,
                                                        uint16_t posi_mode, double speed, double ta, double s_time) {
    if (const uint16_t s = models::arc_checks(card_no, axis_num, axis_list, target, centre); s != kStatusOk) return s;
    if (!models::caller_values_fit(card_no, axis_num, axis_list, {target, centre}, arc_dir, true))
        return kStatusBadArgument;
    const auto length = [&]() -> std::optional<double> {
        if (turns < 0) return std::nullopt;  // Ta as given, no position read
        return models::single_length(
            card_no, axis_num, axis_list, posi_mode, models::kArcLengthAxes, [&](const models::Start& from) {
                return models::centre_arc_length(from, axis_num, target, centre, arc_dir, turns);
            });
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return models::q7216_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, target, centre, arc_dir,
                                                        turns, posi_mode, 0);
    });
}

MH_API uint16_t mh::models::q7216_arc_move_radius_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                        const uint16_t* axis_list, const double* target, double radius,
                                                        uint16_t arc_dir, int32_t turns, uint16_t posi_mode,
                                                        double speed, double ta, double s_time) {
    if (const uint16_t s = models::arc_checks(card_no, axis_num, axis_list, target, target); s != kStatusOk) return s;
    if (!models::caller_values_fit(card_no, axis_num, axis_list, {target}, arc_dir, true)) return kStatusBadArgument;
    const auto length = [&] {
        return models::single_length(
            card_no, axis_num, axis_list, posi_mode, models::kArcLengthAxes, [&](const models::Start& from) {
                return models::radius_arc_length(from, axis_num, target, radius, arc_dir, turns);
            });
    };
    return models::host_timed_move(
        card_no, crd, axis_num, axis_list, speed, ta, s_time, length,
        [&] {
            return models::q7216_conti_arc_move_radius_unit(card_no, crd, axis_num, axis_list, target, radius, arc_dir,
                                                            turns, posi_mode, 0);
        },
        &radius);
}

MH_API uint16_t mh::models::q7216_arc_move_3points_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                                         const uint16_t* axis_list, const double* target,
                                                         const double* middle, int32_t turns, uint16_t posi_mode,
                                                         double speed, double ta, double s_time) {
    if (const uint16_t s = models::arc_checks(card_no, axis_num, axis_list, target, middle); s != kStatusOk) return s;
    if (!models::caller_values_fit(card_no, axis_num, axis_list, {target, middle}, 0, true)) return kStatusBadArgument;
    const auto length = [&] {
        return models::single_length(card_no, axis_num, axis_list, posi_mode, models::kArcLengthAxes,
                                     [&](const models::Start& from) {
                                         return models::three_point_length(from, axis_num, target, middle, turns);
                                     });
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return models::q7216_conti_arc_move_3points_unit(card_no, crd, axis_num, axis_list, target, middle, turns,
                                                         posi_mode, 0);
    });
}

// ---- segments added to an open list ----

MH_API uint16_t mh::models::q7216_conti_line_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                   const uint16_t* axis_list, const double* target, uint16_t posi_mode,
                                                   int32_t mark, double speed, double ta, double s_time) {
    if (const uint16_t s = models::list_checks(card_no, list, axis_num, axis_list, target, target); s != kStatusOk)
        return s;
    if (posi_mode != 0) {
        for (uint16_t i = 0; i < axis_num; ++i)
            if (axis_list[i] > models::kSegmentAxisMax) return kStatusBadArgument;
    }
    if (!models::timed_values_fit(card_no, speed, ta, s_time) ||
        !models::caller_values_fit(card_no, axis_num, axis_list, {target}, 0, false))
        return kStatusBadArgument;
    // The segment's own checks too, before the profile: nothing goes out for a line it refuses.
    if (const uint16_t s = models::conti_line_unit_checks(card_no, list, axis_num, axis_list, target, posi_mode);
        s != kStatusOk)
        return s;
    const models::Start from = models::list_start_of(card_no, list, axis_num, axis_list, posi_mode, models::kStartAxes);
    const double ramp = calc::GetTaccdec(speed, ta, models::line_length(from, target, axis_num));
    return models::list_segment(card_no, list, speed, ramp, s_time, true, [&] {
        return models::q7216_conti_line_unit(card_no, list, axis_num, axis_list, target, posi_mode, mark);
    });
}

MH_API uint16_t mh::models::q7216_conti_arc_move_center_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                              const uint16_t* axis_list, const double* target,
                                                              const double* centre, uint16_t arc_dir, int32_t turns,
                                                              uint16_t posi_mode, int32_t mark, double speed, double ta,
                                                              double s_time) {
    return models::list_arc(
        card_no, list, axis_num, axis_list, target, centre, arc_dir, posi_mode, speed, ta, s_time,
        [&](const models::Start& from) {
            return models::centre_arc_length(from, axis_num, target, centre, arc_dir, turns);
        },
        [&] {
            return models::q7216_conti_arc_move_center_unit(card_no, list, axis_num, axis_list, target, centre, arc_dir,
                                                            turns, posi_mode, mark);
        },
        [&] {
            return models::conti_arc_center_unit_checks(card_no, list, axis_num, axis_list, target, centre, arc_dir,
                                                        turns, posi_mode);
        });
}

MH_API uint16_t mh::models::q7216_conti_arc_move_radius_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                              const uint16_t* axis_list, const double* target,
                                                              double radius, uint16_t arc_dir, int32_t turns,
                                                              uint16_t posi_mode, int32_t mark, double speed, double ta,
                                                              double s_time) {
    return models::list_arc(
        card_no, list, axis_num, axis_list, target, target, arc_dir, posi_mode, speed, ta, s_time,
        [&](const models::Start& from) {
            return models::radius_arc_length(from, axis_num, target, radius, arc_dir, turns);
        },
        [&] {
            return models::q7216_conti_arc_move_radius_unit(card_no, list, axis_num, axis_list, target, radius, arc_dir,
                                                            turns, posi_mode, mark);
        },
        [&] {
            return models::conti_arc_radius_unit_checks(card_no, list, axis_num, axis_list, target, radius, arc_dir,
                                                        turns, posi_mode);
        },
        &radius);
}

MH_API uint16_t mh::models::q7216_conti_arc_move_3points_unit1(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                               const uint16_t* axis_list, const double* target,
                                                               const double* middle, int32_t turns, uint16_t posi_mode,
                                                               int32_t mark, double speed, double ta, double s_time) {
    return models::list_arc(
        card_no, list, axis_num, axis_list, target, middle, 0, posi_mode, speed, ta, s_time,
        [&](const models::Start& from) { return models::three_point_length(from, axis_num, target, middle, turns); },
        [&] {
            return models::q7216_conti_arc_move_3points_unit(card_no, list, axis_num, axis_list, target, middle, turns,
                                                             posi_mode, mark);
        },
        [&] {
            return models::conti_arc_3points_unit_checks(card_no, list, axis_num, axis_list, target, middle, turns,
                                                         posi_mode);
        });
}
