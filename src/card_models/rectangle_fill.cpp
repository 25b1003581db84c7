// Rectangle fills streamed into an open list as absolute two-axis lines: a raster of parallel
// passes or an inward spiral over the rectangle whose corner is the list's position S, whose
// first side runs towards the mark point M and whose opposite corner is T. The path itself is
// calculated (calc/rectangle.h); here each point waits for room in the list and goes out as a
// line of the card's command set.
//
// The older set starts at the list's stored targets, the newest platform at the axes' command
// positions read from the card. A list that stops while the call waits for room ends it with
// 51, a room or run-state read that fails with that read's status, so a closed card or a lost
// link cannot hold the caller.
#include <bit>
#include <cmath>
#include <cstdint>

#include "calc/rectangle.h"
#include "card_commands/axis_read.h"
#include "card_commands/values64.h"
#include "card_models/axis_common.h"
#include "card_models/crd_common.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

using calc::Point2;
using calc::RectangleResult;

constexpr uint16_t kRectangleAxes = 2;
constexpr int16_t kSpiral = 1;

using LineCall = uint16_t (*)(uint16_t, uint16_t, uint16_t, const uint16_t*, const double*, uint16_t, int32_t);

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
};

// Card, axis count, arrays and list number; 2 for any of them. A list number the card does not
// have is refused before anything is read.
uint16_t fill_checks(uint16_t card_no, uint16_t list, uint16_t n, const uint16_t* axes, const double* T,
                     const double* M, Fill* f) {
    if (!card::card_no_valid(card_no) || n > kRectangleAxes) return kStatusBadArgument;
    if ((n > 0 && axes == nullptr) || T == nullptr || M == nullptr) return kStatusBadArgument;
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

// T and M as absolute points: as given in position mode 1, else relative to S.
void absolute_points(Point2 S, const double* T, const double* M, int16_t posi_mode, Point2* t, Point2* m) {
    *t = {T[0], T[1]};
    *m = {M[0], M[1]};
    if (posi_mode != kAbsolute) {
        *t = {S.x + t->x, S.y + t->y};
        *m = {S.x + m->x, S.y + m->y};
    }
}

// Streams a computed path; a path that is no rectangle (too small, or a rotated spiral narrower
// than one unit) becomes the one segment to T with the caller's position mode.
template <class Path>
uint16_t stream(const Fill& f, const double* T, int16_t posi_mode, Path path) {
    uint16_t status = kStatusOk;
    const RectangleResult r = path([&](Point2 p) {
        status = line_to(f, p);
        return status == kStatusOk;
    });
    switch (r) {
        case RectangleResult::kSingle:
        case RectangleResult::kUndefined:
            // not a reply: the caller's mode passed on as its bits
            return f.line(f.card_no, f.list, f.n, f.axes, T, std::bit_cast<uint16_t>(posi_mode), f.mark);
        case RectangleResult::kBadMode: return kStatusBadArgument;
        case RectangleResult::kPoints:
        case RectangleResult::kStopped: break;
    }
    return status;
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
uint16_t fill(const FillArgs& a, LineCall line, bool closing_spiral, Start start) {
    Fill f{};
    if (const uint16_t s = fill_checks(a.card_no, a.list, a.n, a.axes, a.T, a.M, &f); s != kStatusOk) return s;
    f.mark = a.mark;
    f.line = line;
    Point2 S;
    if (const uint16_t s = start(f, &S); s != kStatusOk) return s;
    Point2 T, M;
    absolute_points(S, a.T, a.M, a.posi_mode, &T, &M);
    if (!closing_spiral || a.count >= 2 || a.mode != kSpiral)
        return stream(f, a.T, a.posi_mode, [&](const auto& sink) {
            // not a reply: the caller's mode passed on as its bits
            return calc::rectangle_path(S, M, T, a.count, std::bit_cast<uint16_t>(a.mode), sink);
        });
    bool closing = false;
    const uint16_t s = stream(f, a.T, a.posi_mode, [&](const auto& sink) {
        const RectangleResult r = calc::rectangle_spiral_any_count(S, M, T, a.count, sink);
        closing = r == RectangleResult::kPoints;
        return r;
    });
    return s != kStatusOk || !closing ? s : line_to(f, S);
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
    return models::fill(a, &q7216_conti_line_unit, false, [&](const models::Fill& f, calc::Point2* S) {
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
    // The start: the command positions of the given axes (0 for an axis not given); a failed
    // read is the call's status.
    return models::fill(a, &qxtob_conti_line_unit, true, [&](const models::Fill& f, calc::Point2* S) {
        double start[models::kRectangleAxes] = {};
        for (uint16_t i = 0; i < axis_num; ++i)
            if (const uint16_t s = cardcmd::Axis_ReadValue(f.c, cardcmd::AxisValue::kPosition, axis_list[i], &start[i]);
                s != kStatusOk)
                return s;
        *S = {start[0], start[1]};
        return kStatusOk;
    });
}
