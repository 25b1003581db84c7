// Curves the host computes and the card runs as trajectory tables: arcs, spirals and helices in a
// plane or in space, sine and cosine paths, splines and ellipses on the older command set. Every
// curve takes one road: the card number, the export's own checks, the calculator, the busy test
// of its axes (where the curve has one), a complete table per axis in list order and one start of
// all the tables together. The first failure ends the road; tables already loaded for
// earlier axes stay on the card. No call log is written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/calculators.h"
#include "card_api/export_prelude.h"
#include "card_api/motion/motion_calls.h"
#include "link/log.h"
#include "motionhost/calc.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

using mh::cardapi::PlaneHelix_move;
using mh::cardapi::SpaceHelix_move;
using mh::cardapi::timed_arc_helix;

namespace {

constexpr uint16_t kPlaneAxes = 2;
constexpr uint16_t kSpaceAxes = 3;
constexpr int32_t kTablePoints = MH_CALC_CURVE_TABLE_SIZE;
constexpr double kLowestResolution = 0.001;  // degrees a point
constexpr uint64_t kBSplineMaxSpans = 700;
constexpr uint64_t kSplineMaxSpans = 1000;
constexpr uint64_t kSplineExternMaxSpans = 5000;
constexpr uint32_t kSplineMinPoints = 3;
constexpr uint32_t kBSplineMinPoints = 4;
constexpr uint16_t kSplineAsBSpline = 1;
constexpr int32_t kCosineSteps = 700;
constexpr double kCosinePi = 3.1415926;

// The point tables of one curve: times and one position table per axis.
struct PointTables {
    std::array<int32_t, kTablePoints> t{};
    std::array<int32_t, kTablePoints> x{};
    std::array<int32_t, kTablePoints> y{};
    std::array<int32_t, kTablePoints> z{};
    int32_t count = 0;

    const int32_t* axis(uint16_t i) const { return i == 0 ? x.data() : i == 1 ? y.data() : z.data(); }
};

// The timed arcs: the total time holds both ramps, and a point every thousandth of a degree at most.
bool arc_timing_ok(uint32_t total_ms, uint32_t acc_ms, double resolution) {
    return static_cast<uint64_t>(total_ms) >= 2 * static_cast<uint64_t>(acc_ms) && resolution >= kLowestResolution &&
           std::isfinite(resolution);
}

// The end lies on the circle about the centre through the start; taken in 64 bits, so no product
// wraps into a false 0.
bool end_on_circle(const int32_t end[2], const int32_t centre[2]) {
    const int64_t ex = end[0];
    const int64_t ey = end[1];
    return ex * (ex - 2 * static_cast<int64_t>(centre[0])) + ey * (ey - 2 * static_cast<int64_t>(centre[1])) == 0;
}

// The tables and their start carry each axis in a byte: an axis beyond it is refused before the
// first request (the busy test included).
bool axes_fit_bytes(uint16_t n, const uint16_t* axes) {
    for (uint16_t i = 0; i < n; ++i)
        if (!mh::wire::fits_field<uint8_t>(axes[i])) return false;
    return true;
}

bool axes_idle(uint16_t card_no, uint16_t n, const uint16_t* axes) {
    for (uint16_t i = 0; i < n; ++i)
        if (models::q7216_check_done(card_no, axes[i]) == 0) return false;
    return true;
}

// Each axis's table, then the start of all of them.
template <class Load>
uint16_t load_and_start(uint16_t card_no, uint16_t n, const uint16_t* axes, const PointTables& tables, Load&& load) {
    if (tables.count <= 0 || tables.count > kTablePoints) return kBadArgument;
    for (uint16_t i = 0; i < n; ++i) {
        if (const uint16_t s = load(axes[i], tables.axis(i)); s != kOk) return s;
    }
    return models::q7216_PvtMove(card_no, n, axes);
}

// The road of the curves: calculator, busy test (when the curve has one), complete tables, start.
// The curve is computed on the host before the busy test asks the card anything: every point
// the tables carry is judged by then (a point beyond its i32 field, geometry that makes no arc),
// so a refused curve sends nothing, whichever axes it names.
template <class Calc>
uint16_t run_curve(uint16_t card_no, uint16_t n, const uint16_t* axes, bool busy_test, Calc&& calc) {
    if (!axes_fit_bytes(n, axes)) return kBadArgument;
    PointTables tables;
    if (const uint16_t s = calc(tables); s != kOk) return s;
    if (busy_test && !axes_idle(card_no, n, axes)) return kAxisBusy;
    const auto count = static_cast<uint32_t>(tables.count);
    return load_and_start(card_no, n, axes, tables, [&](uint16_t axis, const int32_t* positions) {
        return models::q7216_PvtTableComplete(card_no, axis, count, tables.t.data(), positions, 0.0, 0.0);
    });
}

// The timed curves of two given point arrays and extra turns: the card number, the arrays, the
// turns and the timing, the curve's own geometry test, then the road with its busy test.
bool any_geometry(const int32_t*, const int32_t*) { return true; }

template <class Calc>
uint16_t timed_curve(uint16_t card_no, uint16_t n, const uint16_t* axes, const int32_t* p, const int32_t* q,
                     double turns, uint32_t total_ms, uint32_t acc_ms, double resolution, Calc&& calc,
                     bool (*geometry_ok)(const int32_t*, const int32_t*) = any_geometry) {
    if (card_ctx(card_no) == nullptr) return kBadCard;
    if (!all_given(axes, p, q) || !std::isfinite(turns) || !arc_timing_ok(total_ms, acc_ms, resolution) ||
        !geometry_ok(p, q))
        return kBadArgument;
    return run_curve(card_no, n, axes, true, calc);
}

// The B-spline keeps its control points, the ends tripled, in 700 slots, and its tables hold 1024
// points: 4 <= n <= 696 and (n + 1) x steps + 1 <= 1024.
bool bspline_fits(uint32_t n, uint32_t steps) {
    return n >= kBSplineMinPoints && n <= MH_CALC_BSPLINE_MAX_POINTS &&
           (static_cast<uint64_t>(n) + 1) * steps + 1 <= static_cast<uint64_t>(kTablePoints);
}
// steps x (n - 1) in 64 bits; a step count of 0 makes no table.
bool spans_fit(uint32_t n, uint32_t steps, uint64_t most) {
    return steps != 0 && static_cast<uint64_t>(steps) * (n > 0 ? n - 1 : 0) <= most;
}

// The splines time their points in unsigned milliseconds from 0 to a total time that is not
// negative, so the times fit the tables' signed ones.
template <class Calc>
uint16_t with_unsigned_times(PointTables& out, Calc&& calc) {
    std::array<uint32_t, kTablePoints> times{};
    if (const uint16_t s = calc(times.data()); s != kOk) return s;
    for (int32_t i = 0; i < out.count && i < kTablePoints; ++i) out.t[i] = static_cast<int32_t>(times[i]);
    return kOk;
}

uint16_t bspline_tables(const int32_t* x, const int32_t* y, uint32_t n, uint32_t steps, int32_t total_ms,
                        PointTables& out) {
    return with_unsigned_times(out, [&](uint32_t* times) {
        return mh::calc::BSpline3_Calculate(0, 0, x, y, n, steps, static_cast<uint32_t>(total_ms), 0, times,
                                            out.x.data(), out.y.data(), &out.count);
    });
}

uint16_t spline_tables(const int32_t* x, const int32_t* y, uint32_t n, uint32_t steps, double start_slope,
                       double end_slope, int32_t total_ms, PointTables& out) {
    return with_unsigned_times(out, [&](uint32_t* times) {
        return mh::calc::Spline3_Calculate(0, 0, x, y, n, steps, start_slope, end_slope,
                                           static_cast<uint32_t>(total_ms), 0, times, out.x.data(), out.y.data(),
                                           &out.count);
    });
}

// The cosine path about the axes' current positions p0 and p1: 700 steps and the end point, each
// value truncated toward zero; 2 when a value leaves 32 bits.
uint16_t cosine_tables(int32_t length, uint32_t amplitude, uint32_t period, uint32_t total_ms, int64_t p0, int64_t p1,
                       PointTables& out) {
    const double L = length;
    const double A = amplitude;
    const double P = period;
    const double T = total_ms;
    auto y_at = [&](double t) { return mh::platform::wire_cos(t * 2 * kCosinePi / P) * A - static_cast<double>(p1); };
    for (int32_t i = 0; i < kCosineSteps; ++i) {
        const double step = i;
        if (!mh::platform::checked_trunc(step * T / kCosineSteps, &out.t[i]) ||
            !mh::platform::checked_trunc(step * L / kCosineSteps - static_cast<double>(p0), &out.x[i]) ||
            !mh::platform::checked_trunc(y_at(out.t[i]), &out.y[i]))
            return kBadArgument;
    }
    if (!mh::platform::checked_trunc(T, &out.t[kCosineSteps]) ||
        !mh::platform::checked_trunc(L - static_cast<double>(p0), &out.x[kCosineSteps]) ||
        !mh::platform::checked_trunc(y_at(T), &out.y[kCosineSteps]))
        return kBadArgument;
    out.count = kCosineSteps + 1;
    return kOk;
}

}  // namespace

// ---- arcs and helices in a plane ----

MH_API uint16_t kar_arc_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos, const int32_t* CenPos,
                             uint16_t Dir, uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return timed_arc_helix(CardNo, AxisList, EndPos, CenPos, Dir, 0, 0.0, TotalTime, AccTime, Resolution);
}

uint16_t mh::cardapi::timed_arc_helix(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos,
                                      const int32_t* CenPos, uint16_t Dir, int32_t RadiusChange, double Turns,
                                      uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return timed_curve(
        CardNo, kPlaneAxes, AxisList, EndPos, CenPos, Turns, TotalTime, AccTime, Resolution,
        [&](PointTables& o) {
            return mh::calc::Arc_Calculate(CardNo, AxisList[0], EndPos, CenPos, Dir, 0, RadiusChange, Turns, Resolution,
                                           TotalTime, AccTime, o.t.data(), o.x.data(), o.y.data(), o.z.data(),
                                           &o.count);
        },
        end_on_circle);
}

MH_API uint16_t kar_helix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos, const int32_t* CenPos,
                               uint16_t Dir, int32_t RadiusChange, double Turns, uint32_t TotalTime, uint32_t AccTime,
                               double Resolution) {
    return timed_arc_helix(CardNo, AxisList, EndPos, CenPos, Dir, RadiusChange, Turns, TotalTime, AccTime, Resolution);
}

MH_API uint16_t kar_PlaneArc_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                  const int32_t* EndPos, uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return PlaneHelix_move(CardNo, AxisList, MidPos, EndPos, 0, 0.0, TotalTime, AccTime, Resolution);
}

uint16_t mh::cardapi::PlaneHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                      const int32_t* EndPos, int32_t RadiusChange, double Turns, uint32_t TotalTime,
                                      uint32_t AccTime, double Resolution) {
    return timed_curve(
        CardNo, kPlaneAxes, AxisList, MidPos, EndPos, Turns, TotalTime, AccTime, Resolution, [&](PointTables& o) {
            return mh::calc::PlaneArc3_Calculate(MidPos, EndPos, RadiusChange, Turns, Resolution, TotalTime, AccTime,
                                                 o.t.data(), o.x.data(), o.y.data(), &o.count);
        });
}

MH_API uint16_t kar_PlaneHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                    const int32_t* EndPos, int32_t RadiusChange, double Turns, uint32_t TotalTime,
                                    uint32_t AccTime, double Resolution) {
    return PlaneHelix_move(CardNo, AxisList, MidPos, EndPos, RadiusChange, Turns, TotalTime, AccTime, Resolution);
}

MH_API uint16_t kar_PlaneHelix_move_extern(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos,
                                           const int32_t* CenPos, uint16_t Dir, double Turns, uint16_t RelativeMode,
                                           uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return timed_curve(CardNo, kPlaneAxes, AxisList, EndPos, CenPos, Turns, TotalTime, AccTime, Resolution,
                       [&](PointTables& o) {
                           int32_t end[2] = {EndPos[0], EndPos[1]};  // the calculator rewrites its points
                           int32_t centre[2] = {CenPos[0], CenPos[1]};
                           return mh::calc::PlaneHelix_Calculate(CardNo, AxisList[0], end, centre, Dir, 0, Resolution,
                                                                 Turns, RelativeMode, TotalTime, AccTime, o.t.data(),
                                                                 o.x.data(), o.y.data(), o.z.data(), &o.count);
                       });
}

// ---- arcs and helices in space ----

uint16_t mh::cardapi::SpaceHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                      const int32_t* EndPos, int32_t Lift, int32_t RadiusChange, double Turns,
                                      uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return timed_curve(CardNo, kSpaceAxes, AxisList, MidPos, EndPos, Turns, TotalTime, AccTime, Resolution,
                       [&](PointTables& o) {
                           return mh::calc::SpaceArc_Calculate(CardNo, AxisList[0], MidPos, EndPos, Lift, RadiusChange,
                                                               Turns, Resolution, TotalTime, AccTime, o.t.data(),
                                                               o.x.data(), o.y.data(), o.z.data(), &o.count);
                       });
}

MH_API uint16_t kar_SpaceHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                    const int32_t* EndPos, int32_t Lift, int32_t RadiusChange, double Turns,
                                    uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return SpaceHelix_move(CardNo, AxisList, MidPos, EndPos, Lift, RadiusChange, Turns, TotalTime, AccTime, Resolution);
}

MH_API uint16_t kar_SpaceArc_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                  const int32_t* EndPos, uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return SpaceHelix_move(CardNo, AxisList, MidPos, EndPos, 0, 0, 0.0, TotalTime, AccTime, Resolution);
}

MH_API uint16_t kar_CylinderHelix_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                       const int32_t* EndPos, int32_t Lift, double Turns, uint32_t TotalTime,
                                       uint32_t AccTime, double Resolution) {
    return SpaceHelix_move(CardNo, AxisList, MidPos, EndPos, Lift, 0, Turns, TotalTime, AccTime, Resolution);
}

MH_API uint16_t kar_SpaceHelix_move_extern(uint16_t CardNo, const uint16_t* AxisList, const int32_t* MidPos,
                                           const int32_t* EndPos, uint16_t DirFlag, int32_t Lift, double Turns,
                                           uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    return timed_curve(CardNo, kSpaceAxes, AxisList, MidPos, EndPos, Turns, TotalTime, AccTime, Resolution,
                       [&](PointTables& o) {
                           return mh::calc::SpaceHelix_Calculate(CardNo, AxisList[0], MidPos, EndPos, DirFlag, Lift, 0,
                                                                 Turns, Resolution, TotalTime, AccTime, o.t.data(),
                                                                 o.x.data(), o.y.data(), o.z.data(), &o.count);
                       });
}

// ---- sine and cosine paths ----

MH_API uint16_t kar_Sine_move(uint16_t CardNo, const uint16_t* AxisList, int32_t Length, uint32_t Amplitude,
                              uint32_t Wavelength, uint32_t TotalTime, int32_t Reserved) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(AxisList) || Wavelength == 0) return kBadArgument;
    return run_curve(CardNo, kPlaneAxes, AxisList, true, [&](PointTables& o) {
        return mh::calc::Sine_Calculate(CardNo, AxisList[0], Length, Amplitude, Wavelength, TotalTime, Reserved,
                                        o.t.data(), o.x.data(), o.y.data(), &o.count);
    });
}

MH_API uint16_t kar_cosine_move(uint16_t CardNo, const uint16_t* AxisList, int32_t Length, uint32_t Amplitude,
                                uint32_t Period, uint32_t TotalTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(AxisList) || Period == 0 || !axes_fit_bytes(kPlaneAxes, AxisList)) return kBadArgument;
    const int64_t p0 = models::q7216_get_position(CardNo, AxisList[0]);
    const int64_t p1 = models::q7216_get_position(CardNo, AxisList[1]);
    return run_curve(CardNo, kPlaneAxes, AxisList, true,
                     [&](PointTables& o) { return cosine_tables(Length, Amplitude, Period, TotalTime, p0, p1, o); });
}

// ---- splines ----

MH_API uint16_t kar_BSpline3_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* XPos, const int32_t* YPos,
                                  uint32_t Num, uint32_t Steps, int32_t TotalTime, uint32_t Reserved) {
    (void)Reserved;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(AxisList, XPos, YPos) || TotalTime < 0 || !spans_fit(Num, Steps, kBSplineMaxSpans) ||
        !bspline_fits(Num, Steps))
        return kBadArgument;
    return run_curve(CardNo, kPlaneAxes, AxisList, false,
                     [&](PointTables& o) { return bspline_tables(XPos, YPos, Num, Steps, TotalTime, o); });
}

MH_API uint16_t kar_Spline3_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* XPos, const int32_t* YPos,
                                 uint32_t Num, uint32_t Steps, uint16_t Mode, double StartSlope, double EndSlope,
                                 int32_t TotalTime) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const bool as_bspline = Mode == kSplineAsBSpline;
    if (!all_given(AxisList, XPos, YPos) || TotalTime < 0 || !spans_fit(Num, Steps, kSplineMaxSpans) ||
        (as_bspline ? !bspline_fits(Num, Steps) : Num < kSplineMinPoints))
        return kBadArgument;
    return run_curve(CardNo, kPlaneAxes, AxisList, false, [&](PointTables& o) {
        return as_bspline ? bspline_tables(XPos, YPos, Num, Steps, TotalTime, o)
                          : spline_tables(XPos, YPos, Num, Steps, StartSlope, EndSlope, TotalTime, o);
    });
}

// The points come in units of one pulse as doubles: they are rounded to whole pulses for the
// calculator (a value beyond 32 bits gives 2). The tables carry the speed as the first velocity.
MH_API uint16_t kar_Spline3_move_Extern(uint16_t CardNo, const uint16_t* AxisList, const double* XPos,
                                        const double* YPos, uint32_t Num, uint32_t Steps, double StartSlope,
                                        double EndSlope, double Speed) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    // The calculator takes one point an interval whatever the step count, so a count of 0 is no
    // refusal here.
    const uint64_t spans = static_cast<uint64_t>(Steps) * (Num > 0 ? Num - 1 : 0);
    if (!all_given(AxisList, XPos, YPos) || Num < kSplineMinPoints || spans > kSplineExternMaxSpans ||
        Num > MH_CALC_SPLINE_MAX_POINTS || !axes_fit_bytes(kPlaneAxes, AxisList))
        return kBadArgument;
    std::array<int32_t, MH_CALC_SPLINE_MAX_POINTS> x{};
    std::array<int32_t, MH_CALC_SPLINE_MAX_POINTS> y{};
    for (uint32_t i = 0; i < Num; ++i) {
        if (!mh::platform::checked_round_half_away(XPos[i], &x[i]) ||
            !mh::platform::checked_round_half_away(YPos[i], &y[i]))
            return kBadArgument;
    }
    PointTables tables;
    const uint16_t s =
        mh::calc::Spline3_Calculate_Extern(CardNo, AxisList[0], x.data(), y.data(), Num, 1, StartSlope, EndSlope, Speed,
                                           tables.t.data(), tables.x.data(), tables.y.data(), &tables.count);
    if (s != kOk) return s;
    std::array<double, kTablePoints> velocity{};
    velocity[0] = Speed;
    return load_and_start(CardNo, kPlaneAxes, AxisList, tables, [&](uint16_t axis, const int32_t* positions) {
        return models::q7216_PvtTable(CardNo, axis, static_cast<uint32_t>(tables.count), tables.t.data(), positions,
                                      velocity.data());
    });
}

// ---- ellipses ----

MH_API uint16_t kar_PlaneEllipse_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* AxisEnd1,
                                      const int32_t* AxisEnd2, int32_t MinorAxis, double StartAngle, double EndAngle,
                                      uint16_t Dir, uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(AxisList, AxisEnd1, AxisEnd2) || !mh::platform::all_finite({StartAngle, EndAngle, Resolution}))
        return kBadArgument;
    return run_curve(CardNo, kPlaneAxes, AxisList, false, [&](PointTables& o) {
        int32_t a[2] = {AxisEnd1[0], AxisEnd1[1]};  // the calculator rewrites its points
        int32_t b[2] = {AxisEnd2[0], AxisEnd2[1]};
        return mh::calc::Ellipse_Calculate(CardNo, AxisList[0], a, b, MinorAxis, StartAngle, EndAngle, Dir, TotalTime,
                                           AccTime, Resolution, o.t.data(), o.x.data(), o.y.data(), &o.count);
    });
}

MH_API uint16_t kar_SpaceEllipse_move(uint16_t CardNo, const uint16_t* AxisList, const int32_t* AxisEnd1,
                                      const int32_t* AxisEnd2, int32_t MinorAxis, double StartAngle, double EndAngle,
                                      uint16_t Dir, uint32_t TotalTime, uint32_t AccTime, double Resolution) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(AxisList, AxisEnd1, AxisEnd2) || !mh::platform::all_finite({StartAngle, EndAngle, Resolution}) ||
        !(Resolution > 0.0) || AccTime > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return kBadArgument;
    return run_curve(CardNo, kSpaceAxes, AxisList, false, [&](PointTables& o) {
        int32_t a[3] = {AxisEnd1[0], AxisEnd1[1], AxisEnd1[2]};
        int32_t b[3] = {AxisEnd2[0], AxisEnd2[1], AxisEnd2[2]};
        return mh::calc::SpaceEllipse_Calculate(CardNo, AxisList[0], a, b, MinorAxis, StartAngle, EndAngle, Dir,
                                                TotalTime, static_cast<int32_t>(AccTime), Resolution, o.t.data(),
                                                o.x.data(), o.y.data(), o.z.data(), &o.count);
    });
}

// ---- the arc's dry run ----

// The arc with no time to run in: the calculator refuses equal total and ramp times, so on idle
// axes the answer is 2 and nothing is loaded; busy axes are reported first.
MH_API uint16_t kar_arc_move_test(uint16_t CardNo, const uint16_t* AxisList, const int32_t* EndPos,
                                  const int32_t* CenPos, uint16_t Dir, uint32_t Resolution, int32_t* PointCount) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(AxisList, EndPos, CenPos, PointCount) || !axes_fit_bytes(kPlaneAxes, AxisList)) return kBadArgument;
    if (!axes_idle(CardNo, kPlaneAxes, AxisList)) {
        const int64_t pos = models::q7216_get_position(CardNo, AxisList[0]);
        mh::link::write_diag_log("Err4  kar_arc_move_test Pos=%d",
                                 static_cast<int>(std::clamp<int64_t>(pos, INT32_MIN, INT32_MAX)));
        return kAxisBusy;
    }
    return run_curve(CardNo, kPlaneAxes, AxisList, false, [&](PointTables& o) {
        const uint16_t s = mh::calc::Arc_Calculate(CardNo, AxisList[0], EndPos, CenPos, Dir, 0, 0, 0.0, Resolution, 0,
                                                   0, o.t.data(), o.x.data(), o.y.data(), o.z.data(), &o.count);
        if (s == kOk) *PointCount = o.count;
        return s;
    });
}
