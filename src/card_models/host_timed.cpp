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
#include "card_models/single_segment.h"
#include "motionhost/card_models.h"

namespace mh::models {
namespace {

constexpr uint16_t kStartAxes = 6;        // start positions are held for 6 axes
constexpr uint16_t kArcLengthAxes = 3;    // an arc's length looks at its first three axes
constexpr double kShortestRamp = 0.001;   // seconds
constexpr uint16_t kCalcOk = 0;

struct Start {
    double v[kStartAxes] = {};
};

// The start of each of the first `n` axes; nullopt when a position cannot be read.
std::optional<Start> start_of(uint16_t card_no, uint16_t n, const uint16_t* axes, uint16_t posi_mode) {
    Start s;
    if (posi_mode == 0) return s;
    for (uint16_t i = 0; i < n && i < kStartAxes; ++i)
        if (q7216_get_position_unit(card_no, axes[i], &s.v[i]) != kStatusOk) return std::nullopt;
    return s;
}

// The first three values of a caller's array of n (0 beyond n).
Start first_three(const double* v, uint16_t n) {
    Start s;
    for (uint16_t i = 0; i < n && i < kArcLengthAxes; ++i) s.v[i] = v[i];
    return s;
}

// The travel of the third axis, 0 for a plane arc.
double height(const Start& from, const Start& to, uint16_t n) { return n >= kArcLengthAxes ? to.v[2] - from.v[2] : 0.0; }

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

// Checks, ramp, profile, then the one-segment list with the S-curve time after its start.
template <class Length, class Segment>
uint16_t host_timed_move(uint16_t card_no, uint16_t crd, uint16_t n, const uint16_t* axes, double speed, double ta,
                         double s_time, Length length, Segment segment) {
    return older_list_move(
        card_no, crd, n, axes,
        [&](card::CardContext&, uint8_t) {
            return q7216_conti_set_profile(card_no, crd, 0.0, speed, ramp_for(speed, ta, length()), 0.0, 0.0);
        },
        [&](card::CardContext&, uint8_t) { return q7216_conti_set_s_profile(card_no, crd, 0, s_time); }, segment);
}

// The arcs' common checks: the card, at least two axes and their arrays.
uint16_t arc_checks(uint16_t card_no, uint16_t n, const uint16_t* axes, const double* target, const void* other) {
    if (card_of(card_no) == nullptr) return kStatusNotOpen;
    if (n < 2 || axes == nullptr || target == nullptr || other == nullptr) return kStatusBadArgument;
    return kStatusOk;
}

}  // namespace
}  // namespace mh::models

using namespace mh;
using models::kStatusBadArgument;
using models::kStatusOk;

MH_API uint16_t q7216_line_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                 const double* target, uint16_t posi_mode, double speed, double ta, double s_time) {
    if (models::card_of(card_no) == nullptr) return models::kStatusNotOpen;
    if (axis_num > models::kStartAxes || (axis_num > 0 && (axis_list == nullptr || target == nullptr)))
        return kStatusBadArgument;
    const auto length = [&]() -> std::optional<double> {
        const auto start = models::start_of(card_no, axis_num, axis_list, posi_mode);
        if (!start) return std::nullopt;
        double sum = 0.0;
        for (uint16_t i = 0; i < axis_num; ++i) sum += (target[i] - start->v[i]) * (target[i] - start->v[i]);
        return std::sqrt(sum);
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return q7216_conti_line_unit(card_no, crd, axis_num, axis_list, target, posi_mode, 0);
    });
}

MH_API uint16_t q7216_arc_move_center_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, const double* centre,
                                            uint16_t arc_dir, int32_t turns, uint16_t posi_mode, double speed,
                                            double ta, double s_time) {
    if (const uint16_t s = models::arc_checks(card_no, axis_num, axis_list, target, centre); s != kStatusOk) return s;
    const auto length = [&]() -> std::optional<double> {
        if (turns < 0) return std::nullopt;  // Ta as given
        const auto start = models::start_of(card_no, std::min(axis_num, models::kArcLengthAxes), axis_list, posi_mode);
        if (!start) return std::nullopt;
        const models::Start end = models::first_three(target, axis_num);
        double arc = 0.0, a0 = 0.0, sweep = 0.0;
        const uint16_t s = calc::Arc_Calculate_ArcLength(start->v, end.v, centre, arc_dir, std::fabs(static_cast<double>(turns)), &arc, &a0,
                                                         &sweep);
        return models::helical(s, arc, models::height(*start, end, axis_num));
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return q7216_conti_arc_move_center_unit(card_no, crd, axis_num, axis_list, target, centre, arc_dir, turns,
                                                posi_mode, 0);
    });
}

MH_API uint16_t q7216_arc_move_radius_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                            const uint16_t* axis_list, const double* target, double radius,
                                            uint16_t arc_dir, int32_t turns, uint16_t posi_mode, double speed,
                                            double ta, double s_time) {
    if (const uint16_t s = models::arc_checks(card_no, axis_num, axis_list, target, target); s != kStatusOk) return s;
    const auto length = [&]() -> std::optional<double> {
        const auto start = models::start_of(card_no, std::min(axis_num, models::kArcLengthAxes), axis_list, posi_mode);
        if (!start) return std::nullopt;
        const models::Start end = models::first_three(target, axis_num);
        double arc = 0.0, a0 = 0.0, sweep = 0.0;
        const uint16_t s = calc::Arc_CalculateByRadius_ArcLength(start->v, end.v, radius, arc_dir, std::fabs(static_cast<double>(turns)),
                                                                 &arc, &a0, &sweep);
        return models::helical(s, arc, models::height(*start, end, axis_num));
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return q7216_conti_arc_move_radius_unit(card_no, crd, axis_num, axis_list, target, radius, arc_dir, turns,
                                                posi_mode, 0);
    });
}

MH_API uint16_t q7216_arc_move_3points_unit1(uint16_t card_no, uint16_t crd, uint16_t axis_num,
                                             const uint16_t* axis_list, const double* target, const double* middle,
                                             int32_t turns, uint16_t posi_mode, double speed, double ta,
                                             double s_time) {
    if (const uint16_t s = models::arc_checks(card_no, axis_num, axis_list, target, middle); s != kStatusOk) return s;
    const auto length = [&]() -> std::optional<double> {
        const auto start = models::start_of(card_no, std::min(axis_num, models::kArcLengthAxes), axis_list, posi_mode);
        if (!start) return std::nullopt;
        models::Start mid = models::first_three(middle, axis_num);
        models::Start end = models::first_three(target, axis_num);
        double h = 0.0, extra = 0.0;
        if (turns >= 0) {
            // The arc in the start's plane of the third axis; the third axis adds the height.
            h = models::height(*start, end, axis_num);
            mid.v[2] = start->v[2];
            end.v[2] = start->v[2];
            extra = turns;
        } else {
            extra = -static_cast<double>(turns) - 1.0;  // a full space arc, no height
        }
        double arc = 0.0, a0 = 0.0, sweep = 0.0;
        const uint16_t s = calc::SpaceArc_Calculate_ArcLength(start->v, mid.v, end.v, extra, &arc, &a0, &sweep);
        return models::helical(s, arc, h);
    };
    return models::host_timed_move(card_no, crd, axis_num, axis_list, speed, ta, s_time, length, [&] {
        return q7216_conti_arc_move_3points_unit(card_no, crd, axis_num, axis_list, target, middle, turns, posi_mode,
                                                 0);
    });
}
