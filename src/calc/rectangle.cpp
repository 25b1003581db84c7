/*
 * Turns three points into the corner points of a filling path and hands them to a callback as they
 * are computed. Coincident points are turned away first; then frame_of derives the corner F, the
 * signed height v and the step between passes, and the meander or one of two spirals walks from
 * those values. Emit carries the sink and its stop flag through the walkers, whose loops end on
 * that flag, and the result becomes kStopped. The start S is not handed out first: the sequence
 * opens at the far end of the first side.
 */
#include "calc/rectangle.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "calc/geometry.h"

namespace mh::calc {

namespace {

// The single-precision value of 1e-5, widened: the squared distance below which a point
// coincides with the start.
constexpr double kCoincident = 9.999999747378752e-6;
constexpr double kHalfPi = 1.5707963;
constexpr double kThreeHalfPi = 4.7123889000000005;

// Truncation toward zero to an integer (saturated), as the corner rules count whole units.
double trunc_int(double v) {
    // NaN is the one value unequal to itself. It counts as 0, which frame_of reads as a first side
    // along y and rotated_spiral as a side too short.
    if (!(v == v)) return 0.0;
    if (v >= 2147483647.0) return 2147483647.0;
    if (v <= -2147483648.0) return -2147483648.0;
    return std::trunc(v);
}

Point2 add(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 sub(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
Point2 scale(double s, Point2 a) { return {s * a.x, s * a.y}; }
double length(Point2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// (x, y) reflected across y = m x + c.
Point2 reflect(Point2 p, double m, double c) {
    // d is the vertical gap from point to line over m * m + 1. Across y = x, the point (2, 0)
    // gives d = 1 and lands on (0, 2).
    const double d = (m * p.x - p.y + c) / (m * m + 1.0);
    return {p.x - 2.0 * m * d, p.y + 2.0 * d};
}

// An angle moved into the turn the rotated spiral counts in.
double turned(double angle, bool above) {
    // An arctangent gives only the slope of a side; the flag picks the direction that leaves F.
    // With F above the other corner, 45 degrees becomes 225 and -45 becomes 315.
    if (above) return angle < 0.0 ? angle + 2.0 * kPi : angle + kPi;
    return angle < 0.0 ? angle + kPi : angle;
}

// Hands each point to the caller's sink until it asks to stop.
class Emit {
public:
    explicit Emit(const std::function<bool(Point2)>& sink) : sink_(sink) {}
    void operator()(Point2 p) {
        if (!stopped_ && !sink_(p)) stopped_ = true;
    }
    bool stopped() const { return stopped_; }

private:
    const std::function<bool(Point2)>& sink_;
    bool stopped_ = false;
};

struct Frame {
    double dx = 0.0;  // Mx - Sx truncated
    double k = 0.0, theta = 0.0, v = 0.0;
    Point2 F, step;
};

Frame frame_of(Point2 S, Point2 M, Point2 T, int32_t count) {
    Frame f;
    f.dx = trunc_int(M.x - S.x);
    const double n = static_cast<double>(count) - 1.0;
    if (f.dx != 0.0) {
        f.k = (M.y - S.y) / (M.x - S.x);
        f.theta = wire_atan(f.k);
        // Signed distance between T and the line through S and M, positive when T lies below it. S
        // (0, 0), M (10, 0), T (100, 40) and five passes give v = -40, F = (100, 0) and step = (0,
        // 10).
        f.v = (S.y - f.k * S.x + f.k * T.x - T.y) / std::sqrt(f.k * f.k + 1.0);
        f.F = {T.x - f.v * wire_sin(f.theta), T.y + f.v * wire_cos(f.theta)};
        if (n != 0.0) f.step = scale(f.v / n, {wire_sin(f.theta), -wire_cos(f.theta)});
    } else {
        f.v = T.x - S.x;
        f.F = {S.x, T.y};
        if (n != 0.0) f.step = {f.v / n, 0.0};
    }
    return f;
}

void meander(Point2 S, const Frame& f, int32_t count, Emit& out) {
    for (int32_t i = 0; i < count && !out.stopped(); ++i) {
        // Even passes end on the side through F, odd ones on the side through S. Three passes give
        // F, F + step, S + step, S + 2 * step and F + 2 * step, which is T.
        const Point2 B = i % 2 == 0 ? f.F : S;
        out(add(B, scale(i, f.step)));
        if (i != count - 1) out(add(B, scale(i + 1, f.step)));
    }
}

void parallel_spiral(Point2 S, Point2 T, const Frame& f, int32_t count, Emit& out) {
    double a = length(sub(f.F, S));
    double b = std::fabs(f.v);
    // b shrinks 2 * count - 1 times, so this divisor brings the shorter side down to about zero at
    // the end. Sides of 100 and 45 with two loops give a pitch of 15, and b runs 45, 30, 15, 0.
    const double pitch =
        std::min(std::fabs(trunc_int(a)), std::fabs(trunc_int(b))) / (static_cast<double>(count) - 0.5) * 0.5;
    const double xs = T.x < S.x && T.y != S.y ? -1.0 : 1.0;
    const double ys = T.y < S.y && T.x != S.x ? -1.0 : 1.0;
    const bool y_first = f.dx == 0.0;
    Point2 p = S;
    double& first = y_first ? p.y : p.x;
    double& second = y_first ? p.x : p.y;
    const double s1 = y_first ? ys : xs;
    const double s2 = y_first ? xs : ys;
    for (int32_t i = 0; i < count && !out.stopped(); ++i) {
        if (i > 0) a -= pitch;
        first += s1 * a;
        out(p);
        if (i > 0) b -= pitch;
        second += s2 * b;
        out(p);
        if (i > 0) a -= pitch;
        first -= s1 * a;
        out(p);
        b -= pitch;
        second -= s2 * b;
        out(p);
    }
}

bool rotated_spiral(Point2 S, Point2 T, const Frame& f, int32_t count, Emit& out) {
    const Point2 F = f.F;
    const double k = f.k;
    const double k2 = -1.0 / k;
    const double c1 = (T.y + F.y) / 2.0 - k * (T.x + F.x) / 2.0;
    const double c2 = (F.y + S.y) / 2.0 - k2 * (F.x + S.x) / 2.0;
    const double theta = turned(f.theta, F.y > S.y);
    // A second side straight along y has its direction as it is; any other is turned.
    const double phi =
        T.x == F.x ? (T.y > F.y ? kHalfPi : kThreeHalfPi) : turned(wire_atan((T.y - F.y) / (T.x - F.x)), F.y > T.y);
    // Half the sum of the two directions leaving F gives the bisector of that corner; P1 of each
    // loop lies on it.
    const double O = wire_tan((theta + phi) / 2.0);
    const double R = std::fabs(trunc_int(f.v));
    const double A = std::fabs(trunc_int(length(sub(F, S))));
    if (R == 0.0 || A == 0.0) return false;
    double U = R;
    const double n = static_cast<double>(count) - 0.5;
    for (int32_t i = 0; i < count && !out.stopped(); ++i) {
        double h, m;
        Point2 Q;
        // The inset h comes from the shorter side. Q moves i * h along that side from F, and the
        // line through Q parallel to the longer side cuts the bisector at P1.
        if (A > R) {
            h = R / n * 0.5;
            Q = add(F, scale(i * h / R, sub(T, F)));
            m = k;
        } else {
            h = A / n * 0.5;
            Q = add(F, scale(i * h / A, sub(S, F)));
            m = k2;
        }
        Point2 P1;
        P1.x = ((F.y - O * F.x) - (Q.y - m * Q.x)) / (m - O);
        P1.y = m * P1.x + (Q.y - m * Q.x);
        const Point2 P2 = reflect(P1, k, c1);
        const Point2 P3 = reflect(P2, k2, c2);
        const Point2 P3r = reflect(P3, k, c1);
        // P4 stops short of P3r, which leaves the loop open towards the next one. U is still at
        // least h whenever it divides here.
        const Point2 P4 = add(P3, scale((U - h) / U, sub(P3r, P3)));
        for (Point2 p : {P1, P2, P3, P4}) out(p);
        U -= i == 0 ? h : 2.0 * h;
    }
    return true;
}

bool coincident(Point2 S, Point2 M, Point2 T) {
    const Point2 sm = sub(S, M), ts = sub(T, S);
    return sm.x * sm.x + sm.y * sm.y < kCoincident || ts.x * ts.x + ts.y * ts.y < kCoincident;
}

RectangleResult spiral(Point2 S, Point2 M, Point2 T, int32_t count, Emit& out) {
    const Frame f = frame_of(S, M, T, count);
    if (f.dx == 0.0 || trunc_int(M.y - S.y) == 0.0) parallel_spiral(S, T, f, count, out);
    else if (!rotated_spiral(S, T, f, count, out)) return RectangleResult::kUndefined;
    return out.stopped() ? RectangleResult::kStopped : RectangleResult::kPoints;
}

}  // namespace

RectangleResult rectangle_path(Point2 S, Point2 M, Point2 T, int32_t count, uint16_t mode,
                               const std::function<bool(Point2)>& sink) {
    // Count and coincidence are tested before the mode, so an unknown mode with one pass gives
    // kSingle, not kBadMode.
    if (count < 2 || coincident(S, M, T)) return RectangleResult::kSingle;
    if (!rectangle_mode_known(mode)) return RectangleResult::kBadMode;
    Emit out(sink);
    if (mode == static_cast<uint16_t>(RectangleMode::kSpiral)) return spiral(S, M, T, count, out);
    meander(S, frame_of(S, M, T, count), count, out);
    return out.stopped() ? RectangleResult::kStopped : RectangleResult::kPoints;
}

RectangleResult rectangle_spiral_any_count(Point2 S, Point2 M, Point2 T, int32_t count,
                                           const std::function<bool(Point2)>& sink) {
    if (coincident(S, M, T)) return RectangleResult::kSingle;
    Emit out(sink);
    if (count < 1) return RectangleResult::kPoints;
    return spiral(S, M, T, count, out);
}

}  // namespace mh::calc
