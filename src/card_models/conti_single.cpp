// The single list of coordinate system 0 on the older command set, with segments in pulses. In
// mode 0 the host limits the speed at each corner (command 57 before the segment) from the
// direction of the previous segment and a curvature limit over runs of short bent segments; in
// mode 1 the segments pass straight to the card.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "card_commands/card_senders.h"
#include "card_commands/conti_control.h"
#include "card_commands/interp_older.h"
#include "card_commands/param_accessors.h"
#include "card_models/axis_common.h"
#include "card_models/conti_corner.h"
#include "card_models/models.h"
#include "wire/bytes.h"

namespace mh::models {

// Compares the previous direction a with the new segment b and writes the speed allowed at the
// corner between them. The answer is 0 when the corner was rated, -1 when a is zero, -2 when b is
// zero and 2 for a missing pointer. Two limits are combined: one from the angle between a and b,
// one from the bend against path.ref_vec over the run so far. Apart from the null case, *limit is
// set on each return and does not exceed vmax when corner_vel is not negative.
int conti_corner_speed_limit(const CornerParams& p, CornerPath path, const int32_t* a, const int32_t* b, double vmax,
                             double* limit) {
    constexpr double kReversal = 3.1241393575;  // 179 degrees
    constexpr double kDegree = 0.0174532925;
    constexpr double kCurvatureAngle = 0.13962634;  // 8 degrees
    if (a == nullptr || b == nullptr || limit == nullptr || path.ref_vec == nullptr || path.run_length == nullptr)
        return 2;
    // sa, sb and sr are squared lengths of a, b and the reference; dot and br are the products for
    // the two angles. The sums are in double because the square of an int32 pulse count soon
    // leaves 32 bits.
    double sa = 0, sb = 0, dot = 0, sr = 0, br = 0;
    for (int i = 0; i < kCornerAxes; ++i) {
        sa += static_cast<double>(a[i]) * a[i];
        sb += static_cast<double>(b[i]) * b[i];
        dot += static_cast<double>(a[i]) * b[i];
        sr += static_cast<double>(path.ref_vec[i]) * path.ref_vec[i];
        br += static_cast<double>(b[i]) * path.ref_vec[i];
    }
    // Starts a new run at b: the reference becomes b and the run length is b alone. Each path that
    // does not call it leaves the old reference in place and keeps the length added just below,
    // which is how several short segments build up one run.
    const auto store_reference = [&] {
        std::copy_n(b, kCornerAxes, path.ref_vec);
        *path.run_length = reply_i32(std::sqrt(sb));
    };
    *path.run_length = reply_i32(*path.run_length + std::sqrt(sb));
    // The components are whole pulses, so a squared length below 1 means that all of them are
    // zero. Without a previous direction there is no corner to rate, and the run starts at b.
    if (sa < 1.0) {
        *limit = vmax;
        store_reference();
        return -1;
    }
    // A zero b has no direction. The test also keeps sb out of the divisions below, and the
    // reference stays as it was.
    if (sb < 1.0) {
        *limit = vmax;
        return -2;
    }
    const double vc = p.corner_vel;
    const double cosine = dot / std::sqrt(sa * sb);
    if (cosine < std::cos(kReversal)) {
        // Turning back on itself: the corner formula at cos -1.
        *limit = std::min(vc, vmax);
        store_reference();
        return 0;
    }
    // Straight on, or a cosine rounded just past 1: no limit, and the run goes on with its old
    // reference.
    if (cosine >= 1.0) {
        *limit = vmax;
        return 0;
    }
    // Only a turn sharper than corner_angle is limited by this first stage; for gentler ones m
    // stays at vmax.
    const double ct = std::cos(p.corner_angle * kDegree);
    double m = vmax;
    if (cosine < ct) {
        // Up to a right angle and beyond, the factor on vc runs from 2 at cosine 0 down to 1 at
        // cosine -1. With vc 100 and corner_angle 60, ct is 0.5: cosine 0 gives 200, and cosine
        // 0.25 gives 1.25 * 18 * 100 / 1.5 + 200 = 1700. The second form is reached only with 0 <
        // cosine < ct, so its divisor is above 1.
        m = cosine <= 0.0 ? (cosine + 2.0) * vc : (cosine + 1.0) * 18.0 * vc / (ct + 1.0) + 2.0 * vc;
        m = std::min(m, vmax);
    }
    // An acceleration below 1 switches the curvature stage off, and a zero reference gives it
    // nothing to measure against. The corner limit alone is the result.
    if (p.corner_acc < 1.0 || sr < 1.0) {
        *limit = m;
        return 0;
    }
    // Clamped because rounding can push the quotient slightly past 1, which would make the square
    // root for s take a negative number.
    const double cos2 = std::clamp(br / std::sqrt(sb * sr), -1.0, 1.0);
    // Still within 8 degrees of the reference: the run is kept open, so its length goes on growing
    // until the bend is large enough to rate.
    if (cos2 >= std::cos(kCurvatureAngle)) {
        *limit = m;
        return 0;
    }
    // s is the sine of the angle turned since the reference. Run length over sine serves as a
    // radius, and v = sqrt(radius * acceleration). A run of 1000 pulses that turned 30 degrees
    // with corner_acc 50 gives sqrt(1000 / 0.5 * 50), about 316.
    const double s = std::sqrt(1.0 - cos2 * cos2);
    double v = s > 0.0 ? std::sqrt(std::fabs(*path.run_length / s) * p.corner_acc) : vmax;
    // The curvature limit never goes below the corner speed. Where vc itself is above vmax, m
    // still holds the final minimum to vmax.
    if (v < vc) v = vc;
    else if (v > vmax) v = vmax;
    *limit = std::min(m, v);
    // The bend has been rated, so the next run is measured from b.
    store_reference();
    return 0;
}

namespace {

using card::CardContext;

constexpr uint8_t kCrd0 = 0;
constexpr uint16_t kModeCorner = 0;
constexpr uint16_t kModePass = 1;
// Returned for a segment whose direction cannot be used, as opposed to the general bad argument
// status.
constexpr uint16_t kStatusCorner = 6;
constexpr uint8_t kListFlagNone = 0;
constexpr int kOpenAxesKept = 4;

using Vec = int32_t[kCornerAxes];

// Squared length of a vector of whole pulses. The callers' test against 0.1 therefore asks whether
// every component is zero.
double length2(const Vec& v) {
    double s = 0;
    for (int32_t x : v) s += static_cast<double>(x) * x;
    return s;
}

// The speed is cut to a whole number first, so 0.9 counts as not set.
bool vector_speed_set(CardContext* c) { return std::trunc(card::MSetting_GetVectorMaxVel(c, kCrd0)) != 0.0; }

// The card, the caller's arrays, the values the segment's request takes (`takes`, asked only
// once the arrays are there), the mode, then the vector speed of coordinate system 0: 9, 2, or 0.
// Everything the caller gave is checked before the vector speed is read.
template <class Takes>
uint16_t segment_gate(uint16_t card_no, bool arrays_given, Takes takes, CardContext** c) {
    *c = card_of(card_no);
    if (*c == nullptr) return kStatusNotOpen;
    // The order matters: takes() reads through the caller's arrays, so it may run only after
    // arrays_given. The mode is tested here because q7216_conti_set_mode stores whatever number it
    // is given.
    if (!arrays_given || !takes() || (*c)->m_wContiExtMode > kModePass) return kStatusBadArgument;
    if (!vector_speed_set(*c)) return kStatusBadArgument;
    return kStatusOk;
}

// A value that fits an i32 after the host's pulse arithmetic.
bool fits(int64_t v, int32_t* out) {
    // Callers compute in 64 bits and narrow here; out keeps its old value when the result is
    // refused.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The corner step of mode 0 before a segment (not the first): 6 when the routine refuses, else
// command 57 when the limit is below the host's maximum speed; `last` becomes `next_last`.
template <class Refused>
uint16_t corner_before(CardContext* c, const Vec& in, const Vec& next_last, Refused refused) {
    // The ceiling is the host profile's maximum from q7216_set_vector_profile, whereas
    // segment_gate looks at the vector speed parameter read through the card.
    const double vmax = c->m_dVecMaxVel;
    double limit = vmax;
    // The routine gets the context's own reference and run length and updates them in place, so it
    // must run exactly once per segment.
    const int answer = conti_corner_speed_limit(
        {c->m_dContiExtCornerVel, c->m_dContiExtCornerAngle, c->m_dContiExtCornerAcc},
        {c->m_aiContiExtRefVec, &c->m_nContiExtRunLength}, c->m_aiContiExtLastVec, in, vmax, &limit);
    if (refused(answer)) return kStatusCorner;
    // A limit equal to vmax needs no request. The limit has to go out before the segment it
    // applies to, which is why the caller sends its segment after this function.
    if (limit < vmax) {
        int32_t whole = 0;
        if (platform::checked_trunc(limit, &whole)) cardcmd::Conti_RestrainSpeed(c, whole, kCrd0);
    }
    // For an arc, the direction at its end differs from the one at its start, so the vector kept
    // for the next corner is passed separately from the one rated here.
    std::copy_n(next_last, kCornerAxes, c->m_aiContiExtLastVec);
    return kStatusOk;
}

// The first segment of a path: no corner, the reference and the last direction set.
void first_segment(CardContext* c, const Vec& in, const Vec& out) {
    // The run starts at length 0 with this segment's entry direction as reference; its own length
    // is not counted. The exit direction is what the next segment's corner is measured from.
    c->m_nContiExtRunLength = 0;
    std::copy_n(in, kCornerAxes, c->m_aiContiExtRefVec);
    std::copy_n(out, kCornerAxes, c->m_aiContiExtLastVec);
}

// A list length, or the failed query's status as the value (callers of this interface compare
// it with the status codes).
template <class Query>
double length_or_status(uint16_t card_no, Query query) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    double length = 0;
    const uint16_t s = query(c, &length);
    return s == kStatusOk ? length : s;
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

// Only the host's settings change and no request goes out; they apply from the next segment.
// Non-finite values are refused because the corner formulas would carry them into the limit.
// Targets and last direction are left alone, and only mode 0 segments advance them.
MH_API uint16_t mh::models::q7216_conti_set_mode(uint16_t card_no, uint16_t mode, double corner_vel,
                                                 double corner_angle, double corner_acc) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!std::isfinite(corner_vel) || !std::isfinite(corner_angle) || !std::isfinite(corner_acc))
        return kStatusBadArgument;
    c->m_wContiExtMode = mode;
    c->m_dContiExtCornerVel = corner_vel;
    c->m_dContiExtCornerAngle = corner_angle;
    c->m_dContiExtCornerAcc = corner_acc;
    return kStatusOk;
}

// Answers from the host's settings. All four pointers are required, and nothing is written when
// one is missing.
MH_API uint16_t mh::models::q7216_conti_get_mode(uint16_t card_no, uint16_t* mode, double* corner_vel,
                                                 double* corner_angle, double* corner_acc) {
    const CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (!all_given(mode, corner_vel, corner_angle, corner_acc)) return kStatusBadArgument;
    *mode = c->m_wContiExtMode;
    *corner_vel = c->m_dContiExtCornerVel;
    *corner_angle = c->m_dContiExtCornerAngle;
    *corner_acc = c->m_dContiExtCornerAcc;
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_open_list(uint16_t card_no, uint16_t count, const uint16_t* axis_list) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    // The count first: a list the request cannot carry is refused before its axes are read.
    if (count == 0 || count > cardcmd::kOpenListAxesMax || axis_list == nullptr) return kStatusBadArgument;
    // The axis numbers index the host's target and direction tables, so they are held below the
    // table size here.
    for (uint16_t i = 0; i < count; ++i)
        if (axis_list[i] >= models::kCornerAxes) return kStatusBadArgument;
    c->m_wContiListAxisNum = count;
    // The host keeps the first four axes at most and fills unused places with 0. Opening {2, 5}
    // leaves 2, 5, 0, 0.
    for (int i = 0; i < models::kOpenAxesKept; ++i) c->m_awContiListAxis[i] = i < count ? axis_list[i] : 0;
    // The answer is held until the host state below has been reset, which happens whether or not
    // the card accepted the list.
    const uint16_t s = cardcmd::Conti_OpenList(c, models::kCrd0, count, axis_list);
    // A new path: no previous direction, targets from the command positions.
    std::memset(c->m_aiContiExtLastVec, 0, sizeof c->m_aiContiExtLastVec);
    // The targets of all host axes are loaded, not only the listed ones. An absolute line later
    // subtracts its axis's target to get the displacement. The zeroed last direction makes the
    // next mode 0 segment take the first_segment path.
    for (uint16_t i = 0; i < models::kCornerAxes; ++i)
        c->m_aiContiExtTarget[i] = reply_i32(static_cast<double>(models::q7216_get_position(card_no, i)));
    return s;
}

MH_API uint16_t mh::models::q7216_conti_start_list(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    return c == nullptr ? kStatusNotOpen : cardcmd::Conti_StartList(c, models::kCrd0);
}

MH_API uint16_t mh::models::q7216_conti_pause_list(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    cardcmd::Conti_PauseList(c, models::kCrd0);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_close_list(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    cardcmd::Conti_CloseList(c, models::kCrd0);
    return kStatusOk;
}

// Here the stop request goes out before the helix stop flag is raised; the sudden stop below
// raises the flag first.
MH_API uint16_t mh::models::q7216_conti_decel_stop_list(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    cardcmd::Conti_DecelStopList(c, models::kCrd0);
    card::set_shared_byte(c->m_byHelixStop, 1);
    return kStatusOk;
}

MH_API uint16_t mh::models::q7216_conti_sudden_stop_list(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    card::set_shared_byte(c->m_byHelixStop, 1);
    cardcmd::Conti_ImdStopList(c, models::kCrd0);
    return kStatusOk;
}

// Reports no room while the helix or space arc flag is 1, so a caller that fills the list by this
// number holds back. The _sub variant asks the card regardless of those flags.
MH_API uint32_t mh::models::q7216_conti_check_remain_space(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr || c->m_byHelixRunning == 1 || c->m_bySpaceArcRunning == 1) return 0;
    return cardcmd::Conti_RemainSpace(c, models::kCrd0);
}

MH_API uint32_t mh::models::q7216_conti_check_remain_space_sub(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    return c == nullptr ? 0 : cardcmd::Conti_RemainSpace(c, models::kCrd0);
}

// The speed is cut to a whole number before it is sent, 1500.9 as 1500, and a value that does not
// convert is refused.
MH_API uint16_t mh::models::q7216_conti_restrain_speed(uint16_t card_no, double speed) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    int32_t whole = 0;
    if (!platform::checked_trunc(speed, &whole)) return kStatusBadArgument;
    cardcmd::Conti_RestrainSpeed(c, whole, models::kCrd0);
    return kStatusOk;
}

MH_API double mh::models::q7216_conti_get_total_length(uint16_t card_no) {
    return models::length_or_status(card_no, cardcmd::Conti_TotalLength);
}

// The lambda gives the query the two-argument form that length_or_status calls.
MH_API double mh::models::q7216_conti_get_remain_length(uint16_t card_no) {
    return models::length_or_status(
        card_no, [](CardContext* c, double* out) { return cardcmd::Conti_QueryRemainLength(c, out); });
}

MH_API uint16_t mh::models::q7216_conti_add_outbit(uint16_t card_no) {
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    double dropped = 0;
    return cardcmd::Conti_TotalLength(c, &dropped);
}

MH_API uint16_t mh::models::q7216_conti_clear_all_outbit(uint16_t card_no) {
    constexpr uint8_t kClearAll = 254;
    CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    return cardcmd::Compare_SetConfig(c, kClearAll, 1, 0);
}

// Adds one line to the open list. In mode 0 the values become a displacement per axis, the host
// targets move with it and the corner step runs before the request. In mode 1 the checked values
// are sent straight on, and the host's targets and directions stay as they are.
MH_API uint16_t mh::models::q7216_conti_extern_lines(uint16_t card_no, uint16_t count, const uint16_t* axis_list,
                                                     const int32_t* values, uint16_t posi_mode, int32_t mark) {
    CardContext* c = nullptr;
    // The request's flag is the reverse of posi_mode: 0 from the caller means relative and is sent
    // as 1.
    const uint8_t relative = posi_mode == 0 ? 1 : 0;
    // A line of no axes, an axis beyond the host's tables or a line its request cannot carry.
    const auto takes = [&] {
        if (count == 0 || !cardcmd::Motion_LineMulticoorFits(models::kCrd0, relative, count, models::kListFlagNone,
                                                             values, axis_list))
            return false;
        return std::all_of(axis_list, axis_list + count, [](uint16_t a) { return a < models::kCornerAxes; });
    };
    if (const uint16_t s = models::segment_gate(card_no, all_given(axis_list, values), takes, &c); s != kStatusOk)
        return s;
    // The card's refusals are folded into the bad argument status; the first-segment path further
    // down returns the card's answer unchanged.
    const auto send = [&] {
        return cardcmd::Motion_LineMulticoor(c, models::kCrd0, relative, count, models::kListFlagNone, mark, values,
                                             axis_list) == kStatusOk
                   ? kStatusOk
                   : kStatusBadArgument;
    };
    if (c->m_wContiExtMode == models::kModePass) return send();

    // The displacement per axis, on copies of the targets until every value fits.
    models::Vec d = {};
    int32_t target[models::kCornerAxes];
    std::copy_n(c->m_aiContiExtTarget, models::kCornerAxes, target);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t axis = axis_list[i];
        // With a target of 1000, an absolute 1500 and a relative 500 both give a step of 500 and a
        // new target of 1500. The sums are in 64 bits, so fits sees an overflow before it can
        // wrap.
        const int64_t step = relative ? values[i] : static_cast<int64_t>(values[i]) - target[axis];
        if (!models::fits(step, &d[axis]) || !models::fits(target[axis] + step, &target[axis]))
            return kStatusBadArgument;
    }
    std::copy_n(target, models::kCornerAxes, c->m_aiContiExtTarget);
    // No last direction yet, so there is no corner to rate. A first line of zero length leaves the
    // last direction zero, and the line after it is treated as first again.
    if (models::length2(c->m_aiContiExtLastVec) < 0.1) {
        models::first_segment(c, d, d);
        return cardcmd::Motion_LineMulticoor(c, models::kCrd0, relative, count, models::kListFlagNone, mark, values,
                                             axis_list);
    }
    if (models::length2(d) < 0.1) return models::kStatusCorner;
    // Both vectors are known to be non-zero by now, so the corner routine does not reach its -1 or
    // -2 answers from here.
    if (const uint16_t s = models::corner_before(c, d, d, [](int r) { return r == 2 || r == -2; }); s != kStatusOk)
        return s;
    return send();
}

// Adds one arc to the open list. It follows the same path as the line, except that the entry
// direction is rated against the previous segment and the exit direction is kept for the next one.
MH_API uint16_t mh::models::q7216_conti_extern_arc(uint16_t card_no, const uint16_t* axis, const int32_t* end,
                                                   const int32_t* centre, uint16_t arc_dir, uint16_t posi_mode,
                                                   int32_t mark) {
    CardContext* c = nullptr;
    // Both axes inside the host's tables, the direction in its byte.
    const auto takes = [&] {
        return axis[0] < models::kCornerAxes && axis[1] < models::kCornerAxes && wire::fits_field<uint8_t>(arc_dir);
    };
    if (const uint16_t s = models::segment_gate(card_no, all_given(axis, end, centre), takes, &c); s != kStatusOk)
        return s;
    const uint8_t relative = posi_mode == 0 ? 1 : 0;
    const auto send = [&] {
        return cardcmd::Motion_ArcMove(c, models::kCrd0, relative, axis[0], axis[1], mark, end[0], end[1], centre[0],
                                       centre[1], arc_dir, 0);
    };
    if (c->m_wContiExtMode == models::kModePass) return send() == kStatusOk ? kStatusOk : kStatusBadArgument;

    // Start and end directions: the radius vectors turned a quarter turn, (x, y) -> (y, -x).
    const int64_t px = relative ? 0 : c->m_aiContiExtTarget[axis[0]];
    // Relative end and centre are offsets from the start, so the start counts as 0; absolute ones
    // are measured from the host's target.
    const int64_t py = relative ? 0 : c->m_aiContiExtTarget[axis[1]];
    // Direction 1 flips both tangents. Take a relative arc with centre (100, 0) and end (100,
    // 100): direction 0 gives vin (0, 100) and vout (100, 0), direction 1 gives (0, -100) and
    // (-100, 0). The entry vector is as long as the start radius, and that length is what the
    // corner routine adds to the run.
    const int64_t sign = arc_dir == 1 ? -1 : 1;
    models::Vec vin = {}, vout = {};
    int32_t tx = 0, ty = 0;
    // All six values must fit before the targets change, so a refusal here leaves the host state
    // as it was.
    if (!models::fits(sign * (py - centre[1]), &vin[axis[0]]) ||
        !models::fits(-sign * (px - centre[0]), &vin[axis[1]]) ||
        !models::fits(sign * (static_cast<int64_t>(end[1]) - centre[1]), &vout[axis[0]]) ||
        !models::fits(-sign * (static_cast<int64_t>(end[0]) - centre[0]), &vout[axis[1]]) ||
        !models::fits(relative ? c->m_aiContiExtTarget[axis[0]] + static_cast<int64_t>(end[0]) : end[0], &tx) ||
        !models::fits(relative ? c->m_aiContiExtTarget[axis[1]] + static_cast<int64_t>(end[1]) : end[1], &ty))
        return kStatusBadArgument;
    c->m_aiContiExtTarget[axis[0]] = tx;
    c->m_aiContiExtTarget[axis[1]] = ty;
    if (models::length2(c->m_aiContiExtLastVec) < 0.1) {
        models::first_segment(c, vin, vout);
        return send();
    }
    // The start lies on the centre: there is no radius and so no direction to rate.
    if (models::length2(vin) < 0.1) return models::kStatusCorner;
    if (const uint16_t s = models::corner_before(c, vin, vout, [](int r) { return r != 0; }); s != kStatusOk) return s;
    return send() == kStatusOk ? kStatusOk : kStatusBadArgument;
}
