// Rectangle fills streamed into an open list as absolute two-axis lines: a raster of parallel
// passes or an inward spiral over the rectangle whose corner is the list's position S, whose
// first side runs towards the mark point M and whose opposite corner is T. The path itself is
// calculated (calc/rectangle.h); here each point waits for room in the list and goes out as a
// line of the card's command set.
//
// The older set starts at the list's stored targets, the newest platform at the axes' command
// positions read from the card. The whole path is worked out before the first room query: a
// point its line would refuse (beyond the line's position field) ends the call with that line's
// status before anything is added, so no part of a path is left in the list. A list that stops
// while the call waits for room ends it with 51, a room or run-state read that fails with that
// read's status, so a closed card or a lost link cannot hold the caller.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "calc/rectangle.h"
#include "card_commands/axis_read.h"
#include "card_commands/values64.h"
#include "card_models/axis_common.h"
#include "card_models/conti_newer.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

using calc::Point2;
using calc::RectangleResult;

constexpr uint16_t kRectangleAxes = 2;
constexpr int16_t kSpiral = 1;

using LineCall = uint16_t (*)(uint16_t, uint16_t, uint16_t, const uint16_t*, const double*, uint16_t, int32_t);
// The checks a line call makes before its request: (card, list, n, axes, point, posi_mode).
using LineCheck = uint16_t (*)(uint16_t, uint16_t, uint16_t, const uint16_t*, const double*, uint16_t);

// What a fill call works with once its checks have passed.
struct Fill {
    uint16_t card_no;
    uint16_t list;
    uint16_t n;
    const uint16_t* axes;
    card::CardContext* c;
    uint16_t mapped;
    int32_t mark;
    LineCall line;
    LineCheck check;
};

// Card, axis count (a rectangle takes two axes), arrays and list number; 2 for any of them. A
// list number the card does not have is refused before anything is read.
uint16_t fill_checks(uint16_t card_no, uint16_t list, uint16_t n, const uint16_t* axes, const double* T,
                     const double* M, Fill* f) {
    if (!card::card_no_valid(card_no) || n != kRectangleAxes) return kStatusBadArgument;
    if (axes == nullptr || T == nullptr || M == nullptr) return kStatusBadArgument;
    for (int i = 0; i < kRectangleAxes; ++i)
        if (!std::isfinite(T[i]) || !std::isfinite(M[i])) return kStatusBadArgument;
    f->card_no = card_no;
    f->list = list;
    f->n = n;
    f->axes = axes;
    f->c = card_of(card_no);
    if (!mapped_list_crd(*f->c, list, &f->mapped)) return kStatusBadArgument;
    return kStatusOk;
}

// One absolute line to p after room in the list.
uint16_t line_to(const Fill& f, Point2 p) {
    if (const uint16_t s = wait_list_room(f.c, f.mapped); s != kStatusOk) return s;
    const double point[kRectangleAxes] = {p.x, p.y};
    return f.line(f.card_no, f.list, f.n, f.axes, point, kAbsolute, f.mark);
}

// The status the line to p would give from its own checks, nothing sent.
uint16_t line_check(const Fill& f, Point2 p) {
    const double point[kRectangleAxes] = {p.x, p.y};
    return f.check(f.card_no, f.list, f.n, f.axes, point, kAbsolute);
}

// The smallest and largest coordinates of a path's points, and a point that is not a number when
// there is one. A line takes each coordinate that lies in a range of its own (finite, inside its
// field), so the whole path passes when these corners and that point do.
struct Extent {
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    Point2 lo{kInf, kInf};
    Point2 hi{-kInf, -kInf};
    bool any = false;
    std::optional<Point2> not_a_number;

    void add(Point2 p) {
        if (std::isnan(p.x) || std::isnan(p.y)) {
            if (!not_a_number) not_a_number = p;
            return;
        }
        any = true;
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
    }
    // 0 when every point added passes the line's checks, else the status of the line that would fail.
    uint16_t check(const Fill& f) const {
        if (not_a_number) return line_check(f, *not_a_number);
        if (!any) return kStatusOk;
        if (const uint16_t s = line_check(f, lo); s != kStatusOk) return s;
        return line_check(f, hi);
    }
};

// T and M as absolute points: as given in position mode 1, else relative to S.
void absolute_points(Point2 S, const double* T, const double* M, int16_t posi_mode, Point2* t, Point2* m) {
    *t = {T[0], T[1]};
    *m = {M[0], M[1]};
    if (posi_mode != kAbsolute) {
        *t = {S.x + t->x, S.y + t->y};
        *m = {S.x + m->x, S.y + m->y};
    }
}

// Checks every line of a computed path, then streams it (with a last line back to S when
// `closing`); a path that is no rectangle (too small, or a rotated spiral narrower than one unit)
// becomes the one segment to T with the caller's position mode.
template <class Path>
uint16_t stream(const Fill& f, const double* T, int16_t posi_mode, Path path, bool closing, Point2 S) {
    // The first point is checked at once: a line refused whatever its point (a list not open on
    // these axes) ends the call before the rest of the path is worked out.
    Extent extent;
    uint16_t first = kStatusOk;
    bool started = false;
    switch (path([&](Point2 p) {
        if (!started) {
            started = true;
            if ((first = line_check(f, p)) != kStatusOk) return false;
        }
        extent.add(p);
        return true;
    })) {
        case RectangleResult::kSingle:
        case RectangleResult::kUndefined:
            // not a reply: the caller's mode passed on as its bits
            return f.line(f.card_no, f.list, f.n, f.axes, T, std::bit_cast<uint16_t>(posi_mode), f.mark);
        case RectangleResult::kBadMode: return kStatusBadArgument;
        case RectangleResult::kPoints:
        case RectangleResult::kStopped: break;
    }
    if (first != kStatusOk) return first;
    if (closing) extent.add(S);
    if (const uint16_t s = extent.check(f); s != kStatusOk) return s;
    uint16_t status = kStatusOk;
    const RectangleResult r = path([&](Point2 p) {
        status = line_to(f, p);
        return status == kStatusOk;
    });
    if (r != RectangleResult::kPoints || status != kStatusOk) return status;
    return closing ? line_to(f, S) : kStatusOk;
}

// The arguments of a fill call as the caller gave them.
struct FillArgs {
    uint16_t card_no, list, n;
    const uint16_t* axes;
    const double* T;
    const double* M;
    int32_t count;
    int16_t mode, posi_mode;
    int32_t mark;
};

// Checks, the start S (by `start`), then the path. With `closing_spiral`, a spiral of one loop
// (or none) ends with a line back to S.
template <class Start>
uint16_t fill(const FillArgs& a, LineCall line, LineCheck check, bool closing_spiral, Start start) {
    Fill f{};
    if (const uint16_t s = fill_checks(a.card_no, a.list, a.n, a.axes, a.T, a.M, &f); s != kStatusOk) return s;
    f.mark = a.mark;
    f.line = line;
    f.check = check;
    Point2 S;
    if (const uint16_t s = start(f, &S); s != kStatusOk) return s;
    Point2 T, M;
    absolute_points(S, a.T, a.M, a.posi_mode, &T, &M);
    if (!closing_spiral || a.count >= 2 || a.mode != kSpiral)
        return stream(
            f, a.T, a.posi_mode,
            [&](const auto& sink) {
                // not a reply: the caller's mode passed on as its bits
                return calc::rectangle_path(S, M, T, a.count, std::bit_cast<uint16_t>(a.mode), sink);
            },
            false, S);
    return stream(
        f, a.T, a.posi_mode, [&](const auto& sink) { return calc::rectangle_spiral_any_count(S, M, T, a.count, sink); },
        true, S);
}

}  // namespace
}  // namespace mh::models

namespace models = mh::models;
using models::kStatusOk;

MH_API uint16_t mh::models::q7216_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                            const uint16_t* axis_list, const double* Target_Pos,
                                                            const double* Mark_Pos, int32_t count, int16_t mode,
                                                            int16_t posi_mode, int32_t mark) {
    const models::FillArgs a{card_no, list, axis_num, axis_list, Target_Pos, Mark_Pos, count, mode, posi_mode, mark};
    // The start: the list's stored targets of its first two axes.
    return models::fill(a, &q7216_conti_line_unit, &models::conti_line_unit_checks, false,
                        [&](const models::Fill& f, calc::Point2* S) {
                            const auto hold = models::lock_list_state(card_no);
                            const double* targets = f.c->m_dfContiTarget[f.mapped];
                            *S = {targets[0], targets[1]};
                            return kStatusOk;
                        });
}

MH_API uint16_t mh::models::q7339_conti_rectangle_move_unit(uint16_t card_no, uint16_t list, uint16_t axis_num,
                                                            const uint16_t* axis_list, const double* Target_Pos,
                                                            const double* Mark_Pos, int32_t count, int16_t mode,
                                                            int16_t posi_mode, int32_t mark) {
    const models::FillArgs a{card_no, list, axis_num, axis_list, Target_Pos, Mark_Pos, count, mode, posi_mode, mark};
    // The start: the command positions of the two axes; a failed read is the call's status.
    return models::fill(
        a, &qxtob_conti_line_unit, &models::newer_line_checks, true, [&](const models::Fill& f, calc::Point2* S) {
            double start[models::kRectangleAxes] = {};
            for (uint16_t i = 0; i < models::kRectangleAxes; ++i)
                if (const uint16_t s =
                        cardcmd::Axis_ReadValue(f.c, cardcmd::AxisValue::kPosition, axis_list[i], &start[i]);
                    s != kStatusOk)
                    return s;
            *S = {start[0], start[1]};
            return kStatusOk;
        });
}
