#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "calc/convert.h"
#include "calc/profile.h"
#include "card_access/card_context.h"
#include "motionhost/calc.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

constexpr double kPi = 3.1415926;

struct TickTable {
    int32_t count = -1;
    std::vector<int32_t> ticks;
    std::vector<double> values;
};

TickTable run_calc_arc(int32_t wanted, double total, double step, int32_t ramp) {
    TickTable t;
    t.ticks.assign(wanted + MH_CALC_ARC_EXTRA_SAMPLES, -7);
    t.values.assign(wanted + MH_CALC_ARC_EXTRA_SAMPLES, -7.0);
    EXPECT_EQ(calc_arc(wanted, total, step, ramp, &t.count, t.ticks.data(), t.values.data()), 0);
    t.ticks.resize(t.count);
    t.values.resize(t.count);
    return t;
}

// ---- calc_arc --------------------------------------------------------------------------

TEST(CalcArc, FullTurnWorkedExample) {
    const double S = 2 * kPi;
    const TickTable t = run_calc_arc(360, S, S / 900, 100);
    ASSERT_EQ(t.count, 335);
    EXPECT_EQ(t.ticks[0], 0);
    EXPECT_EQ(t.ticks[1], 3);
    EXPECT_EQ(t.ticks[2], 6);
    EXPECT_EQ(t.ticks[t.count - 2], 998);
    EXPECT_EQ(t.ticks[t.count - 1], 999);  // 1000 ticks end at tick 999
    for (int32_t i = 1; i < t.count; ++i) {
        EXPECT_GT(t.ticks[i], t.ticks[i - 1]);
        EXPECT_LE(t.ticks[i] - t.ticks[i - 1], 3);
    }
    EXPECT_EQ(t.values.back(), S);
}

// Shapes of profile: long and short moves, ramps below 4 ticks, strides that pull samples back.
struct ProfileCase {
    int32_t wanted;
    double total;
    double step;
    int32_t ramp;
};

class CalcArcShapes : public testing::TestWithParam<ProfileCase> {};

TEST_P(CalcArcShapes, ValuesRiseToTheTotalExactly) {
    const ProfileCase c = GetParam();
    const TickTable t = run_calc_arc(c.wanted, c.total, c.step, c.ramp);
    ASSERT_GE(t.count, 1);
    EXPECT_LE(t.count, c.wanted + 11);
    EXPECT_EQ(t.ticks[0], 0);
    EXPECT_EQ(t.values[0], t.count == 1 ? c.total : 0.0);
    EXPECT_EQ(t.values.back(), c.total);
    for (int32_t i = 1; i < t.count; ++i) {
        EXPECT_GT(t.ticks[i], t.ticks[i - 1]) << i;
        EXPECT_GE(t.values[i], t.values[i - 1]) << i;
        // No sample moves further in one tick than the top increment.
        EXPECT_LE(t.values[i] - t.values[i - 1], (t.ticks[i] - t.ticks[i - 1]) * c.step * (1 + 1e-9) + c.step) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, CalcArcShapes,
                         testing::Values(ProfileCase{360, 2 * kPi, 2 * kPi / 900, 100},
                                         ProfileCase{1000, 2 * kPi, 2 * kPi / 900, 100},
                                         ProfileCase{10, 2 * kPi, 2 * kPi / 900, 100},
                                         ProfileCase{100, 1.0, 1.0 / 40, 50},  // short: no top speed
                                         ProfileCase{100, 0.5, 0.01, 3},       // ramp below 4 ticks
                                         ProfileCase{20, 1000.0, 1.0, 4},      // ramp of exactly 4
                                         ProfileCase{10, 7.3, 0.013, 1},       // single-tick ramp
                                         ProfileCase{1000, 12.0, 0.003, 400},  // ramp sampled 4 times
                                         ProfileCase{50, 3.0, 2.5, 7},         // top increment above the total
                                         ProfileCase{10, 1e-3, 1e-3, 1}));     // one tick

TEST(CalcArc, RampsBelowFourTicksSampleEveryTick) {
    const TickTable t = run_calc_arc(10, 2.0, 0.01, 3);
    ASSERT_GT(t.count, 6);
    EXPECT_EQ(t.ticks[1], 1);
    EXPECT_EQ(t.ticks[2], 2);
    EXPECT_EQ(t.ticks[3], 3);
}

TEST(CalcArc, AStrideLongerThanTheRampDownStillEndsOnTheLastTick) {
    // 200 ticks at full speed, 3-tick ramps and a stride of 21: the stride from the last
    // constant tick passes the whole ramp-down.
    const double step = 1.0 / 64;
    const TickTable t = run_calc_arc(10, 200 * step, step, 3);
    EXPECT_EQ(t.ticks.back(), 202);  // 203 ticks: 3 up, 197 constant, 3 down
    EXPECT_EQ(t.values.back(), 200 * step);
}

TEST(CalcArc, RampDownMirrorsRampUp) {
    // An exact number of top-speed ticks leaves no remainder: the ramps are mirror images.
    const int32_t ramp = 10;
    const double step = 0.5;
    const double total = 100 * step;
    const TickTable t = run_calc_arc(1000, total, step, ramp);
    ASSERT_EQ(t.count, 110);  // every tick sampled
    // The step into tick k on the way up equals the step into tick L-1-k on the way down.
    for (int32_t k = 1; k < ramp; ++k) {
        const double up = t.values[k] - t.values[k - 1];
        const double down = t.values[t.count - 1 - k] - t.values[t.count - 2 - k];
        EXPECT_NEAR(up, down, 1e-12) << k;
    }
}

TEST(CalcArc, TickPositionPastTheEndIsMinusOne) {
    using mh::calc::trapezoid_position_at_tick;
    EXPECT_EQ(trapezoid_position_at_tick(30, 10, 10, 10, 1.0, 0.1, 0.0), -1.0);
    EXPECT_EQ(trapezoid_position_at_tick(31, 10, 10, 10, 1.0, 0.1, 0.0), -1.0);
    EXPECT_GE(trapezoid_position_at_tick(29, 10, 10, 10, 1.0, 0.1, 0.0), 0.0);
}

// ---- ProcessProfile --------------------------------------------------------------------

struct ProfileOut {
    uint16_t status = 0xEEEE;
    double v = -1, ta = -1, tc = -1, td = -1;
    int32_t count = -1;
    std::vector<int32_t> t;
    std::vector<double> p;
};

ProfileOut process(double vs, double vm, double ve, double ta, double td, double d, int32_t n) {
    ProfileOut o;
    o.t.assign(n > 0 ? n : 1, -7);
    o.p.assign(n > 0 ? n : 1, -7.0);
    o.status = ProcessProfile(vs, vm, ve, ta, td, d, &o.v, &o.ta, &o.tc, &o.td, n, &o.count, o.t.data(), o.p.data());
    return o;
}

// Position of the continuous trapezoid at time t (the table's own definition of the motion).
double trapezoid_at(const ProfileOut& o, double vs, double ve, double d, double t) {
    const double T = o.ta + o.tc + o.td;
    if (t < o.ta) return vs * t + (o.v - vs) / o.ta * t * t / 2;
    if (t < o.ta + o.tc) return (o.v + vs) * o.ta / 2 + (t - o.ta) * o.v;
    const double u = T - t;
    return d - (ve * u + (o.v - ve) / o.td * u * u / 2);
}

TEST(ProcessProfile, LongMoveKeepsTopSpeedAndEndsAtTheDistance) {
    const ProfileOut o = process(100, 1000, 50, 0.2, 0.1, 5000, 100);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.v, 1000);
    EXPECT_EQ(o.ta, 0.2);
    EXPECT_EQ(o.td, 0.1);
    const double T = o.ta + o.tc + o.td;
    // The trapezoid covers the distance exactly at T.
    EXPECT_NEAR(trapezoid_at(o, 100, 50, 5000, T), 5000, 1e-9);
    EXPECT_NEAR((100 + 1000) * 0.2 / 2 + o.tc * 1000 + (1000 + 50) * 0.1 / 2, 5000, 1e-9);
    ASSERT_EQ(o.count, 100);
    EXPECT_EQ(o.t[0], 0);
    EXPECT_EQ(o.p[0], 0.0);
    EXPECT_LT(o.t[o.count - 1], T * 1000);  // the end point is not in the table
    for (int32_t i = 1; i < o.count; ++i) {
        EXPECT_GT(o.p[i], o.p[i - 1]);
        EXPECT_GE(o.t[i], o.t[i - 1]);
        const double t = i * T / o.count;
        EXPECT_EQ(o.t[i], static_cast<int32_t>(t * 1000 + 0.5));
        EXPECT_NEAR(o.p[i], trapezoid_at(o, 100, 50, 5000, t), 1e-6) << i;
    }
}

TEST(ProcessProfile, DistanceEqualToTheFullTrapezoidHasNoConstantPhase) {
    const double d = (0 + 1000) * 0.5 / 2 + (1000 + 0) * 0.5 / 2;
    const ProfileOut o = process(0, 1000, 0, 0.5, 0.5, d, 10);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.v, 1000);
    EXPECT_EQ(o.tc, 0.0);
}

TEST(ProcessProfile, ShortMoveLowersTopSpeedInWholeUnitsKeepingRampRates) {
    const double vs = 10, vm = 1000, ve = 20, ta = 0.5, td = 0.25, d = 100;
    const ProfileOut o = process(vs, vm, ve, ta, td, d, 50);
    ASSERT_EQ(o.status, 0);
    EXPECT_LT(o.v, vm);
    EXPECT_EQ(o.v, std::floor(o.v));  // a whole number of units below 1000
    EXPECT_EQ(o.tc, 0.0);
    // The rates of the full profile are kept.
    EXPECT_NEAR((o.v - vs) / o.ta, (vm - vs) / ta, 1e-9);
    EXPECT_NEAR((o.v - ve) / o.td, (vm - ve) / td, 1e-9);
    // The speed is the highest whole-unit speed whose trapezoid fits the distance.
    auto dist_at = [&](double v) {
        return (v + vs) * (v - vs) * ta / (vm - vs) / 2 + (v + ve) * (v - ve) * td / (vm - ve) / 2;
    };
    EXPECT_LE(dist_at(o.v), d);
    EXPECT_GT(dist_at(o.v + 1), d);
}

TEST(ProcessProfile, LoweringMatchesTheUnitByUnitSearch) {
    // The top speed is found without walking down unit by unit: compare with the walk.
    struct Case {
        double vs, vm, ve, ta, td, d;
    };
    for (const Case c : {Case{0, 4000000, 0, 0.1, 0.1, 1000}, Case{5.5, 1000.25, 3, 1, 2, 17},
                         Case{100, 200, 150, 1, 1, 160}, Case{0, 50000, 0, 0.01, 0.3, 9.5}}) {
        double v = c.vm, ta = 0, td = 0;
        do {
            v = v - 1;
            td = (v - c.ve) * c.td / (c.vm - c.ve);
            ta = (v - c.vs) * c.ta / (c.vm - c.vs);
        } while (!(2 * c.d >= (v + c.vs) * ta + (v + c.ve) * td));
        const ProfileOut o = process(c.vs, c.vm, c.ve, c.ta, c.td, c.d, 20);
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(o.v, v);
        EXPECT_EQ(o.ta, ta);
        EXPECT_EQ(o.td, td);
    }
}

TEST(ProcessProfile, IntervalsBeyondOneMillisecondUseMillisecondSteps) {
    const ProfileOut o = process(0, 100, 0, 0.01, 0.01, 5, 100000);
    ASSERT_EQ(o.status, 0);
    const double T = o.ta + o.tc + o.td;  // 0.06 s
    EXPECT_EQ(o.count, static_cast<int32_t>(T / 0.001));
    EXPECT_EQ(o.t[0], 0);
    EXPECT_EQ(o.t[1], 1);
    EXPECT_LT(o.t[o.count - 1], T * 1000);
}

// No intervals: the fitted profile without a sample. 500 over a full trapezoid of
// (0 + 1000) * 0.1 / 2 + (1000 + 0) * 0.1 / 2 = 100 runs 0.4 s at the top speed.
TEST(ProcessProfile, NoIntervalsGiveTheProfileWithoutSamples) {
    const ProfileOut o = process(0, 1000, 0, 0.1, 0.1, 500, 0);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.count, 0);
    EXPECT_EQ(o.v, 1000);
    EXPECT_EQ(o.ta, 0.1);
    EXPECT_EQ(o.tc, 0.4);
    EXPECT_EQ(o.td, 0.1);
    EXPECT_EQ(o.t[0], -7);
    EXPECT_EQ(o.p[0], -7.0);
}

TEST(GetTaccdec, KeepsTheRampInsideHalfTheSegment) {
    EXPECT_EQ(GetTaccdec(100, 0.1, 1000), 0.1);  // long segment: unchanged
    EXPECT_DOUBLE_EQ(GetTaccdec(100, 0.1, 0.25), std::sqrt(0.25 / 1000));
    EXPECT_EQ(GetTaccdec(100, 0, 1e6), 0.001);  // 0 means 1 ms
    EXPECT_DOUBLE_EQ(GetTaccdec(100, 0, 1e-6), std::sqrt(1e-6 / 1e5));
}

// ---- q7216_caculate_tacc ---------------------------------------------------------------

struct Tacc {
    uint16_t status;
    double ta, td, tc, v;
};

Tacc tacc(double vs, double vm, double ve, double a, double d, double dist) {
    Tacc r{0xEEEE, -1, -1, -1, -1};
    r.status = q7216_caculate_tacc(vs, vm, ve, a, d, dist, &r.ta, &r.td, &r.tc, &r.v);
    return r;
}

TEST(CaculateTacc, TopSpeedReached) {
    const Tacc r = tacc(100, 1000, 200, 5000, 4000, 10000);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.v, 1000);
    EXPECT_DOUBLE_EQ(r.ta * 5000, 1000 - 100);
    EXPECT_DOUBLE_EQ(r.td * 4000, 1000 - 200);
    EXPECT_GT(r.tc, 0);
    EXPECT_NEAR((100 + 1000) / 2.0 * r.ta + 1000 * r.tc + (1000 + 200) / 2.0 * r.td, 10000, 1e-9);
}

TEST(CaculateTacc, PeakBelowTopSpeed) {
    const Tacc r = tacc(100, 1000, 200, 5000, 4000, 50);
    ASSERT_EQ(r.status, 0);
    EXPECT_LT(r.v, 1000);
    EXPECT_EQ(r.tc, 0.0);
    EXPECT_NEAR(r.v, 5000 * r.ta + 100, 1e-9);
    EXPECT_NEAR(r.td * 4000, r.v - 200, 1e-9);
    EXPECT_NEAR((100 + r.v) / 2 * r.ta + (r.v + 200) / 2 * r.td, 50, 1e-9);
}

// ---- kar_calculate_axis_plan_time --------------------------------------------------------

double plan(double dist, double vs, double vm, double ve, double ta, double td, double delay) {
    double t = -1;
    EXPECT_EQ(kar_calculate_axis_plan_time(0, dist, vs, vm, ve, ta, td, delay, &t), 0);
    return t;
}

TEST(AxisPlanTime, TrapezoidTimeWithPlannerMargins) {
    // 0 -> 10000 pulses/s in 0.1 s, 10000 pulses: about 0.05 + 0.9 + 0.05 + 0.1 s.
    const double t = plan(10000, 0, 10000, 0, 0.1, 0.1, 0);
    EXPECT_NEAR(t, 1.1, 0.02);
    EXPECT_NEAR(plan(10000, 0, 10000, 0, 0.1, 0.1, 0.5) - t, 0.5, 1e-9);  // the delay adds on
}

TEST(AxisPlanTime, ConstantSpeedMoveIsDistanceOverSpeed) {
    // Start and stop at the top speed: one cycle more than distance over speed.
    EXPECT_NEAR(plan(5000, 1000, 1000, 1000, 0.1, 0.1, 0), 5.0001, 1e-9);
}

TEST(AxisPlanTime, TopSpeedClampedAndStartSpeedCut) {
    EXPECT_EQ(plan(1e7, 0, 9e6, 0, 0.5, 0.5, 0), plan(1e7, 0, 4e6, 0, 0.5, 0.5, 0));
    EXPECT_EQ(plan(1e5, 5e4, 2e4, 0, 0.5, 0.5, 0), plan(1e5, 2e4, 2e4, 0, 0.5, 0.5, 0));
}

TEST(AxisPlanTime, ShortMoveIsATriangle) {
    const double t = plan(100, 0, 10000, 0, 0.1, 0.1, 0);
    // Peak far below the top speed: about 2 * sqrt(d / a) with a = 1e5 pulses/s^2.
    EXPECT_NEAR(t, 2 * std::sqrt(100 / 1e5), 0.01);
}

// ---- calc_arc2 -------------------------------------------------------------------------

TEST(CalcArc2, SamplesTheCardsVectorProfileOverTheDivisor) {
    auto& card = mh::card::g_aCardMain[3];
    card.m_dVecMinVel = 200;
    card.m_dVecMaxVel = 2000;
    card.m_dVecStopVel = 100;
    card.m_dVecTacc = 0.2;
    card.m_dVecTdec = 0.3;
    int32_t count = -1;
    std::vector<int32_t> t(50);
    std::vector<double> p(50);
    ASSERT_EQ(calc_arc2(3, 50, 400, 2.0, 0.0, &count, t.data(), p.data()), 0);

    const ProfileOut o = process(100, 1000, 50, 0.2, 0.3, 400, 50);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(count, o.count);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(t[i], o.t[i]);
        EXPECT_EQ(p[i], o.p[i]);
    }
    std::memset(&card, 0, sizeof card);
}

// ---- conversions -----------------------------------------------------------------------

TEST(SaturatingTrunc, NanAndOutOfRangeValuesAreDefined) {
    using mh::calc::round_half_away;
    using mh::calc::round_half_up;
    using mh::calc::saturating_trunc;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(saturating_trunc<int32_t>(std::nan("")), 0);
    EXPECT_EQ(saturating_trunc<int32_t>(inf), INT32_MAX);
    EXPECT_EQ(saturating_trunc<int32_t>(-inf), INT32_MIN);
    EXPECT_EQ(saturating_trunc<int32_t>(2147483647.9), INT32_MAX);
    EXPECT_EQ(saturating_trunc<int32_t>(2147483648.0), INT32_MAX);
    EXPECT_EQ(saturating_trunc<int32_t>(-2147483648.9), INT32_MIN);
    EXPECT_EQ(saturating_trunc<int32_t>(-2.7), -2);
    EXPECT_EQ(saturating_trunc<uint32_t>(-0.5), 0u);
    EXPECT_EQ(saturating_trunc<uint32_t>(-5.0), 0u);
    EXPECT_EQ(saturating_trunc<uint32_t>(4294967295.5), 4294967295u);
    EXPECT_EQ(saturating_trunc<int16_t>(40000.0), 32767);
    EXPECT_EQ(round_half_up<int32_t>(2.5), 3);
    EXPECT_EQ(round_half_up<int32_t>(-2.5), -2);
    EXPECT_EQ(round_half_away<int32_t>(-2.5), -3);
    EXPECT_EQ(round_half_away<int32_t>(2.4999), 2);
}

}  // namespace MH_TEST_UNIT
}  // namespace
