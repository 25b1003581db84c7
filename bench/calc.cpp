// Timing of the heavier calculators: the fitted trapezoid, the tick-profile arc, the space arc
// through three points, and the B-spline and clamped spline tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "motionhost/calc.h"

namespace {

// Times one curve calculator per benchmark. Inputs and output buffers are built before the timed
// loop, so allocation and point generation stay out of the measurement, and each pass repeats the
// same call into the same buffers. Item throughput is iterations times the count left by the last
// call, so it reads as table entries per second rather than calls per second.
struct CurveTables {
    // The parentheses matter: braces around the size would make a vector holding that one number
    // instead of a table of that many zeros.
    std::vector<int32_t> t = std::vector<int32_t>(MH_CALC_CURVE_TABLE_SIZE);
    std::vector<int32_t> x = std::vector<int32_t>(MH_CALC_CURVE_TABLE_SIZE);
    std::vector<int32_t> y = std::vector<int32_t>(MH_CALC_CURVE_TABLE_SIZE);
    std::vector<int32_t> z = std::vector<int32_t>(MH_CALC_CURVE_TABLE_SIZE);
    int32_t count = 0;
};

void BM_ProcessProfile(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const double dist = static_cast<double>(state.range(1));
    // The same n sizes both buffers and is passed to the call, so the two must change together.
    std::vector<int32_t> t(n);
    std::vector<double> p(n);
    double v, ta, tc, td;
    int32_t count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ProcessProfile(0, 4000000, 0, 0.1, 0.1, dist, &v, &ta, &tc, &td, n, &count, t.data(), p.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// A long move keeps its top speed; a short one lowers it by about 3.99 million units.
BENCHMARK(BM_ProcessProfile)->Args({1000, 1000000})->Args({1000, 1000});

void BM_CalcArc(benchmark::State& state) {
    const int32_t wanted = static_cast<int32_t>(state.range(0));
    // Room beyond the requested number; the rate below uses the returned count, not wanted.
    std::vector<int32_t> ticks(wanted + MH_CALC_ARC_EXTRA_SAMPLES);
    std::vector<double> values(wanted + MH_CALC_ARC_EXTRA_SAMPLES);
    int32_t count = 0;
    // A full turn to seven decimals, 6.2831852, which falls just short of two pi; turn / 4900 is
    // then about 0.00128.
    const double turn = 2 * 3.1415926;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc_arc(wanted, turn, turn / 4900, 100, &count, ticks.data(), values.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CalcArc)->Arg(360)->Arg(1000);

void BM_ArcCalculate(benchmark::State& state) {
    // The end is the origin, about 11180 units from the centre (the root of 10000² + 5000²).
    const int32_t end[2] = {0, 0};
    const int32_t centre[2] = {10000, 5000};
    CurveTables tb;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Arc_Calculate(0, 0, end, centre, 1, 500, 0, 0.0, 0.36, 5000, 200, tb.t.data(),
                                               tb.x.data(), tb.y.data(), tb.z.data(), &tb.count));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tb.count);
}
BENCHMARK(BM_ArcCalculate);

void BM_SpaceArc(benchmark::State& state) {
    // These two points and the origin are not on one line, so together they fix a plane and a
    // circle.
    const int32_t mid[3] = {10000, 20000, 5000};
    const int32_t end[3] = {30000, 10000, 15000};
    CurveTables tb;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpaceArc_Calculate(0, 0, mid, end, 0, 0, 1.0, 0.5, 5000, 200, tb.t.data(), tb.x.data(),
                                                    tb.y.data(), tb.z.data(), &tb.count));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tb.count);
}
BENCHMARK(BM_SpaceArc);

void BM_BSpline(benchmark::State& state) {
    const uint32_t n = 100, m = 10;
    std::vector<int32_t> px(n), py(n);
    for (uint32_t i = 0; i < n; ++i) {
        px[i] = static_cast<int32_t>(i * 1000);
        // The cast drops the fraction: i = 1 gives 1477 from 1477.6. The wave repeats about every
        // 21 points.
        py[i] = static_cast<int32_t>(std::sin(i * 0.3) * 5000);
    }
    // For 100 points and m = 10 this is 101 * 10 + 1 = 1011 entries.
    std::vector<uint32_t> t((n + 1) * m + 1);
    std::vector<int32_t> x(t.size()), y(t.size());
    int32_t count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BSpline3_Calculate(0, 0, px.data(), py.data(), n, m, 10000, 0, t.data(), x.data(), y.data(), &count));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BSpline);

void BM_Spline3(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0)), m = 10;
    std::vector<int32_t> px(n), py(n);
    for (uint32_t i = 0; i < n; ++i) {
        px[i] = static_cast<int32_t>(i * 1000);
        py[i] = static_cast<int32_t>(std::sin(i * 0.3) * 5000);
    }
    // One segment fewer than points: 100 points give 99 * 10 + 1 = 991 entries, 1001 give 10001.
    // The arithmetic is unsigned, so an Arg of 0 would wrap to a huge size.
    std::vector<uint32_t> t((n - 1) * m + 1);
    std::vector<int32_t> x(t.size()), y(t.size());
    int32_t count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Spline3_Calculate(0, 0, px.data(), py.data(), n, m, 0.0, 0.0, 10000, 0, t.data(),
                                                   x.data(), y.data(), &count));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Spline3)->Arg(100)->Arg(1001);

}  // namespace
