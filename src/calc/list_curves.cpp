/*
 * Turns control points into B-spline points, and a start and target into half-circle arcs, handing
 * results one at a time to a callback that ends the run by returning false. The spline pads its
 * control points, builds one cubic per four neighbouring entries and walks it by repeated
 * addition. The arc functions share one geometry step, so an arc can come in sequence or straight
 * from its index. No state is kept between calls.
 */
#include "calc/list_curves.h"

#include <cmath>

namespace mh::calc {

namespace {
constexpr double kSixth = 0.16666666666666666;
constexpr double kTwoThirds = 0.6666666666666666;

struct Cubic {
    double a0, a1, a2, a3;
};
// Coefficients in t from 0 to 1, read from four entries at p. For 0, 6, 12, 18 they are a0 = a1 =
// 6 and a2 = a3 = 0, so the piece runs from 6 to 12.
Cubic window(const double* p) {
    return {(p[2] + p[0]) * kSixth + p[1] * kTwoThirds, (p[0] - p[2]) * (-0.5), (p[2] + p[0]) * 0.5 - p[1],
            (p[1] - p[2]) * 0.5 - (p[0] - p[3]) * kSixth};
}
void tripled(uint32_t n, const double* p, double* out) {
    out[0] = out[1] = out[2] = p[0];
    for (uint32_t i = 1; i < n; ++i) out[2 + i] = p[i];
    out[n + 2] = out[n + 3] = p[n - 1];
}
}  // namespace

bool bspline_points(uint32_t count, const double* px, const double* py, uint32_t insert_num, double* x3, double* y3,
                    const std::function<bool(double, double)>& sink) {
    if (count < 3) return true;
    tripled(count, px, x3);
    tripled(count, py, y3);
    if (insert_num == 0) return true;
    const double h = 1.0 / static_cast<double>(insert_num);
    const double h2 = h * h, h3 = h2 * h;
    // The last window covers entries count to count + 3, the end of the padded arrays.
    for (uint64_t j = 0; j <= count; ++j) {
        const Cubic cx = window(x3 + j), cy = window(y3 + j);
        double x = cx.a0, y = cy.a0;
        double dx1 = cx.a3 * h3 + cx.a2 * h2 + cx.a1 * h, dy1 = cy.a3 * h3 + cy.a2 * h2 + cy.a1 * h;
        double dx2 = 2.0 * cx.a2 * h2 + 6.0 * cx.a3 * h3, dy2 = 2.0 * cy.a2 * h2 + 6.0 * cy.a3 * h3;
        const double dx3 = 6.0 * cx.a3 * h3, dy3 = 6.0 * cy.a3 * h3;
        for (uint32_t s = 0; s < insert_num; ++s) {
            x += dx1;
            y += dy1;
            // x and y advance before the call, so t = 0 is not sent; for later windows it is the
            // point the previous one ended on.
            if (!sink(x, y)) return false;
            // Each difference takes the old value of the next higher one, so this order must stay.
            dx1 += dx2;
            dy1 += dy2;
            dx2 += dx3;
            dy2 += dy3;
        }
    }
    return true;
}

namespace {
// What every half circle of a helix shares: the step l, the direction u (its angle in single
// precision), the two centres and the number of arcs.
struct Helix {
    double l, ux, uy;
    double C[2], S[2];
    int64_t arcs;
};
// For (0, 0) to (30, 0) with circle 3, l is 10, the centres are (5, 0) and (0, 0), and there are 5
// arcs.
Helix helix_of(const double* start, const double* target, int32_t circle) {
    const int64_t c = circle > 0 ? circle : 1;
    const double dx = target[0] - start[0], dy = target[1] - start[1];
    const double d = std::sqrt(dx * dx + dy * dy);
    const double l = d / static_cast<double>(c);
    const double alpha = static_cast<double>(std::atan2(static_cast<float>(dy), static_cast<float>(dx)));
    const double ux = std::cos(alpha), uy = std::sin(alpha);
    return {l, ux, uy, {start[0] + l / 2.0 * ux, start[1] + l / 2.0 * uy}, {start[0], start[1]}, 2 * c - 1};
}
// The further axes of arc f: they rise linearly from the start to the target.
void further_axes(uint16_t n, const double* start, const double* target, const Helix& h, int64_t f, double* point) {
    const double I = static_cast<double>(f + 1);
    for (uint16_t k = 2; k < n; ++k) point[k] = start[k] + (target[k] - start[k]) * I / static_cast<double>(h.arcs);
}
}  // namespace

void helix_arcs(uint16_t n, const double* start, const double* target, int32_t circle, double* point,
                const std::function<bool(const double*, const double*)>& sink) {
    const Helix h = helix_of(start, target, circle);
    double px = start[0], py = start[1];
    for (int64_t f = 0; f < h.arcs; ++f) {
        const double I = static_cast<double>(f + 1);
        // Steps alternate in sign and grow by l: with l = 10 from 0 the ends are 10, -10, 20, -20,
        // 30.
        const double step = (f % 2 == 0 ? I : -I) * h.l;
        px += step * h.ux;
        py += step * h.uy;
        point[0] = px;
        point[1] = py;
        // The same buffer is refilled for each arc, so a sink that keeps a point must copy it.
        further_axes(n, start, target, h, f, point);
        if (!sink(point, f % 2 == 0 ? h.C : h.S)) return;
    }
}

int64_t helix_arc_count(int32_t circle) { return 2 * static_cast<int64_t>(circle > 0 ? circle : 1) - 1; }

void helix_arc_at(uint16_t n, const double* start, const double* target, int32_t circle, int64_t f, double* point,
                  double* centre) {
    const Helix h = helix_of(start, target, circle);
    // After arc f the plane point has moved by +1, -1, +2, -2, ... steps of l along u.
    const double k = f % 2 == 0 ? static_cast<double>(f / 2 + 1) : -static_cast<double>((f + 1) / 2);
    point[0] = start[0] + k * h.l * h.ux;
    point[1] = start[1] + k * h.l * h.uy;
    further_axes(n, start, target, h, f, point);
    const double* c = f % 2 == 0 ? h.C : h.S;
    centre[0] = c[0];
    centre[1] = c[1];
}

}  // namespace mh::calc
