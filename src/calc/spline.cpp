// Cubic B-splines (integer and floating point) and the clamped interpolating cubic spline y(x),
// timed evenly or by a path speed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/calculators.h"
#include "calc/convert.h"
#include "calc/status.h"
#include "motionhost/calc.h"

namespace mh::calc {
namespace {

// Longer tables are refused: no caller holds them (hundreds of megabytes) and writing them would
// take more than seconds. The counts are taken in 64 bits, so no product of hostile counts wraps
// into a small table.
constexpr uint64_t kMaxTablePoints = MH_CALC_SPLINE_TABLE_MAX;
// First time in ms that a 32-bit time table cannot hold.
constexpr int64_t kTimeBeyondTable = int64_t{std::numeric_limits<int32_t>::max()} + 1;

// Points of a B-spline table over n control points: (n + 1) spans of `steps` points and the last
// control point. A steps of 0 counts as 1 for the limit, so the control points (read up to
// index n - 1) stay within it too.
bool bspline_table_fits(uint32_t n, uint32_t steps) {
    return (uint64_t{n} + 1) * std::max<uint64_t>(steps, 1) + 1 <= kMaxTablePoints;
}
// Points of an interpolating spline table: (n - 1) intervals of `steps` points, then `extra`
// (the last point; the start entry too in the speed-timed form). n >= 1.
bool spline_table_fits(uint32_t n, uint32_t steps, uint64_t extra) {
    return (uint64_t{n} - 1) * steps + extra <= kMaxTablePoints;
}

// Below this magnitude the B-spline's sums and forward differences of control values stay finite.
constexpr double kLargestSafeControlValue = 1e300;

// ---- Uniform cubic B-spline ---------------------------------------------------------------

// Control value k of the polygon with the first and last point tripled:
// p0, p0, p0, p1, ..., p(n-2), p(n-1), p(n-1), p(n-1).
template <class T>
double control_value(const T* p, uint32_t n, uint64_t k) {
    const uint64_t i = k < 2 ? 0 : k - 2;
    return static_cast<double>(p[i < n ? i : n - 1]);
}

// Forward differences of one axis over one span.
struct SpanStepper {
    double P, D, F, G;

    SpanStepper(double p0, double p1, double p2, double p3, double s) {
        const double a3 = (p1 - p2) / 2 - (p0 - p3) / 6;
        const double a2 = (p0 + p2) / 2 - p1;
        const double a1 = (p2 - p0) / 2;
        const double a0 = 2.0 / 3.0 * p1 + (p0 + p2) / 6;
        const double s2 = s * s;
        const double s3 = s * s * s;
        P = a0;
        D = a3 * s3 + a2 * s2 + a1 * s;
        F = 2 * a2 * s2 + 6 * a3 * s3;
        G = 6 * a3 * s3;
    }
    double step() {
        P += D;
        D += F;
        F += G;
        return P;
    }
};

// Calls emit(j, x, y) for the (n + 1) * steps points of the spline: each span is stepped from
// just past its start to its end.
template <class T, class Emit>
void bspline_points(const T* x, const T* y, uint32_t n, uint32_t steps, Emit emit) {
    if (steps == 0) return;
    const double s = 1.0 / steps;
    int64_t j = 0;
    for (uint64_t i = 0; i <= n; ++i) {
        SpanStepper sx(control_value(x, n, i), control_value(x, n, i + 1), control_value(x, n, i + 2),
                       control_value(x, n, i + 3), s);
        SpanStepper sy(control_value(y, n, i), control_value(y, n, i + 1), control_value(y, n, i + 2),
                       control_value(y, n, i + 3), s);
        for (uint32_t k = 0; k < steps; ++k, ++j) {
            const double px = sx.step();
            const double py = sy.step();
            emit(j, px, py);
        }
    }
}

// ---- Clamped cubic spline ----------------------------------------------------------------

// Moments of the clamped spline through n points (3 <= n <= 1001), in single precision as the
// controllers compute them. h[i] and d[i] belong to the interval from point i - 1 to point i.
struct ClampedSpline {
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> h;
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> d;
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> M;
};

// x strictly rising or strictly falling (n >= 2). The moments and the evaluation hold for
// negative widths as they are, so a falling x gives the same curve y(x) walked the other way.
bool strictly_monotonic(const int32_t* x, uint32_t n) {
    const bool rising = x[1] > x[0];
    for (uint32_t i = 1; i < n; ++i) {
        if (x[i] == x[i - 1] || (x[i] > x[i - 1]) != rising) return false;
    }
    return true;
}

// The end row of a slope, 6 (difference - slope) / width, as the single-precision system takes
// it; false when it is beyond single precision (a slope too steep for the system).
bool end_row(double difference, double slope, float width, bool start, float* out) {
    const double v = start ? 6 * (difference - slope) / width : 6 * (slope - difference) / width;
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
    *out = static_cast<float>(v);
    return true;
}

// False when an end slope is too steep for the single-precision system.
bool solve_moments(const int32_t* x, const int32_t* y, uint32_t n, double start_slope, double end_slope,
                   ClampedSpline& sp) {
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> mu;
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> lambda;
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> r;
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> beta;
    std::array<float, MH_CALC_SPLINE_MAX_POINTS> z;
    auto& h = sp.h;
    auto& d = sp.d;
    for (uint32_t i = 1; i < n; ++i) {
        h[i] = static_cast<float>(static_cast<int64_t>(x[i]) - x[i - 1]);
        d[i] = static_cast<float>(static_cast<int64_t>(y[i]) - y[i - 1]) / h[i];
    }
    // End rows carry the slopes; interior rows the continuity of the second derivative.
    mu[0] = 0.0f;
    lambda[0] = 1.0f;
    if (!end_row(d[1], start_slope, h[1], true, &r[0])) return false;
    for (uint32_t i = 1; i + 1 < n; ++i) {
        const float w = h[i] + h[i + 1];
        mu[i] = h[i] / w;
        lambda[i] = h[i + 1] / w;
        r[i] = 6.0f * (d[i + 1] - d[i]) / w;
    }
    mu[n - 1] = 1.0f;
    lambda[n - 1] = 0.0f;
    if (!end_row(d[n - 1], end_slope, h[n - 1], false, &r[n - 1])) return false;

    // Tridiagonal elimination with a diagonal of 2; the system is diagonally dominant, so no
    // pivot is ever below 1.
    beta[0] = 0.5f;
    z[0] = r[0] / 2.0f;
    for (uint32_t i = 1; i < n; ++i) {
        const float pivot = 2.0f - mu[i] * beta[i - 1];
        beta[i] = lambda[i] / pivot;
        z[i] = (r[i] - mu[i] * z[i - 1]) / pivot;
    }
    sp.M[n - 1] = z[n - 1];
    for (uint32_t i = n - 1; i-- > 0;) sp.M[i] = z[i] - beta[i] * sp.M[i + 1];
    return true;
}

// Calls emit(j, X, Y) for the steps points of each interval i = 1 .. n-1 (k = 0 .. steps-1,
// j = (i - 1) * steps + k), in single precision.
template <class Emit>
void spline_points(const int32_t* x, const int32_t* y, uint32_t n, uint32_t steps, const ClampedSpline& sp, Emit emit) {
    int64_t j = 0;
    for (uint32_t i = 1; i < n; ++i) {
        const float h = sp.h[i];
        const float x0 = static_cast<float>(x[i - 1]);
        const float x1 = static_cast<float>(x[i]);
        const float y0 = static_cast<float>(y[i - 1]);
        const float y1 = static_cast<float>(y[i]);
        const float m0 = sp.M[i - 1];
        const float m1 = sp.M[i];
        for (uint32_t k = 0; k < steps; ++k, ++j) {
            const float X = x0 + h / static_cast<float>(steps) * static_cast<float>(k);
            const float a = x1 - X;
            const float b = X - x0;
            const float Y = m0 / (6.0f * h) * a * a * a + (y0 - h * h * m0 / 6.0f) / h * a +
                            m1 / (6.0f * h) * b * b * b + (y1 - h * h * m1 / 6.0f) / h * b;
            emit(j, X, Y);
        }
    }
}

// A pulse table timed evenly: entry j of `points` at total_ms * j / points, rounded; the closing
// entry (index `points`) is the last given point, at total_ms exactly.
struct EvenlyTimedTable {
    uint32_t total_ms;
    int64_t points;
    uint32_t* time_ms;
    int32_t* x;
    int32_t* y;

    void put(int64_t j, double px, double py) const {
        x[j] = round_half_up<int32_t>(px);
        y[j] = round_half_up<int32_t>(py);
        time_ms[j] = round_half_up<uint32_t>(static_cast<double>(total_ms) * static_cast<double>(j) /
                                             static_cast<double>(points));
    }
    uint16_t close(int32_t last_x, int32_t last_y, int32_t* count) const {
        x[points] = last_x;
        y[points] = last_y;
        time_ms[points] = total_ms;
        *count = static_cast<int32_t>(points + 1);
        return kOk;
    }
};

// A single-precision curve value as a 32-bit table position, rounded half up (trunc(v + 0.5)) or
// truncated. The largest position comes out of single precision as 2^31, the float nearest to it,
// and is taken as that position; false beyond it, or for a value that is not a number.
constexpr float kFloatOfLargestPosition = 2147483648.0f;
bool position_of(float v, bool half_up, int32_t* out) {
    if (v == kFloatOfLargestPosition) {
        *out = std::numeric_limits<int32_t>::max();
        return true;
    }
    return checked_trunc(half_up ? double{v} + 0.5 : double{v}, out);
}
bool half_up_fits(float v) {
    int32_t ignored = 0;
    return position_of(v, true, &ignored);
}

// The counts first, so a hostile count is refused before any point is looked at.
bool spline_input_ok(const int32_t* x, uint32_t n, uint32_t steps, uint64_t extra, double start_slope,
                     double end_slope) {
    if (n < 3 || n > MH_CALC_SPLINE_MAX_POINTS || !spline_table_fits(n, steps, extra)) return false;
    if (!std::isfinite(start_slope) || !std::isfinite(end_slope)) return false;
    return strictly_monotonic(x, n);
}

}  // namespace

uint16_t BSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                            uint32_t steps, uint32_t total_ms, uint32_t reserved, uint32_t* time_ms, int32_t* out_x,
                            int32_t* out_y, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    (void)reserved;
    if (n == 0 || n > MH_CALC_BSPLINE_MAX_POINTS || !bspline_table_fits(n, steps)) return kBadArgument;
    const int64_t points = (static_cast<int64_t>(n) + 1) * steps;

    const EvenlyTimedTable table{total_ms, points, time_ms, out_x, out_y};
    bspline_points(x, y, n, steps, [&](int64_t j, double px, double py) { table.put(j, px, py); });
    return table.close(x[n - 1], y[n - 1], count);
}

uint16_t QXTOBBSpline3_Calculate(const double* x, const double* y, uint32_t n, uint32_t steps, double* out_x,
                                 double* out_y, int32_t* count) {
    if (n < 3 || !bspline_table_fits(n, steps)) return kBadArgument;
    const int64_t points = (static_cast<int64_t>(n) + 1) * steps;
    // Control values that are not numbers give no curve; values so large that the curve's sums
    // overflow give none either (a dry run finds those before anything is written).
    double largest = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return kBadArgument;
        largest = std::max({largest, std::fabs(x[i]), std::fabs(y[i])});
    }
    if (largest > kLargestSafeControlValue) {
        bool finite = true;
        bspline_points(x, y, n, steps, [&](int64_t, double px, double py) {
            finite = finite && std::isfinite(px) && std::isfinite(py);
        });
        if (!finite) return kBadArgument;
    }

    bspline_points(x, y, n, steps, [&](int64_t j, double px, double py) {
        out_x[j] = px;
        out_y[j] = py;
    });
    out_x[points] = x[n - 1];
    out_y[points] = y[n - 1];
    *count = static_cast<int32_t>(points + 1);
    return kOk;
}

uint16_t Spline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                           uint32_t steps, double start_slope, double end_slope, uint32_t total_ms, uint32_t reserved,
                           uint32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    (void)reserved;
    if (!spline_input_ok(x, n, steps, 1, start_slope, end_slope)) return kBadArgument;
    const int64_t points = static_cast<int64_t>(n - 1) * steps;

    ClampedSpline sp;
    if (!solve_moments(x, y, n, start_slope, end_slope, sp)) return kBadArgument;
    // A curve that leaves the 32-bit positions (steep slopes swell the moments) is refused before
    // anything is written.
    bool fits = true;
    spline_points(x, y, n, steps, sp,
                  [&](int64_t, float X, float Y) { fits = fits && half_up_fits(X) && half_up_fits(Y); });
    if (!fits) return kBadArgument;
    const EvenlyTimedTable table{total_ms, points, time_ms, out_x, out_y};
    spline_points(x, y, n, steps, sp, [&](int64_t j, float X, float Y) { table.put(j, X, Y); });
    return table.close(x[n - 1], y[n - 1], count);
}

uint16_t QXTOBSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                uint32_t steps, double start_slope, double end_slope, uint32_t total_ms,
                                uint32_t reserved, uint32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count) {
    return Spline3_Calculate(card_no, axis_list, x, y, n, steps, start_slope, end_slope, total_ms, reserved, time_ms,
                             out_x, out_y, count);
}

uint16_t Spline3_Calculate_Extern(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                  uint32_t steps, double start_slope, double end_slope, double speed, int32_t* time_ms,
                                  int32_t* out_x, int32_t* out_y, int32_t* count) {
    (void)card_no;
    (void)axis_list;
    if (!spline_input_ok(x, n, steps, 2, start_slope, end_slope) || !(speed > 1e-5) || !std::isfinite(speed)) {
        return kBadArgument;
    }
    const int64_t points = static_cast<int64_t>(n - 1) * steps;

    ClampedSpline sp;
    if (!solve_moments(x, y, n, start_slope, end_slope, sp)) return kBadArgument;
    // Each point is timed by its distance from the one written before, at least 1 ms. A first
    // pass only adds up the time and checks the positions, so a table that would run past
    // 2^31 - 1 ms or leave the 32-bit positions is refused before anything is written.
    bool fits = true;
    auto timed_points = [&](auto put) {
        int64_t t = 0;
        int64_t px = 0;
        int64_t py = 0;
        auto next = [&](int64_t j, int32_t X, int32_t Y) {
            const double dx = static_cast<double>(px - X);
            const double dy = static_cast<double>(py - Y);
            const int64_t dt = round_half_up<int32_t>(std::sqrt(dy * dy + dx * dx) / speed * 1000);
            t = std::min<int64_t>(t + (dt <= 1 ? 1 : dt), kTimeBeyondTable);
            px = X;
            py = Y;
            put(j, t, X, Y);
        };
        put(0, 0, 0, 0);
        spline_points(x, y, n, steps, sp, [&](int64_t j, float X, float Y) {
            int32_t xi = 0, yi = 0;
            if (!position_of(X, false, &xi) || !position_of(Y, false, &yi)) {
                fits = false;
                return;
            }
            next(j + 1, xi, yi);
        });
        next(points + 1, x[n - 1], y[n - 1]);
        return t;
    };
    if (timed_points([](int64_t, int64_t, int32_t, int32_t) {}) >= kTimeBeyondTable || !fits) return kBadArgument;
    timed_points([&](int64_t j, int64_t t, int32_t X, int32_t Y) {
        time_ms[j] = static_cast<int32_t>(t);
        out_x[j] = X;
        out_y[j] = Y;
    });
    *count = static_cast<int32_t>(points + 2);
    return kOk;
}

}  // namespace mh::calc
