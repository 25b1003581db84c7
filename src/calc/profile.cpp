// Speed profiles: the trapezoid fitted to a distance, the shortened ramp of short segments, the
// discrete tick profile of the host-generated curves, ramp times for given rates and the estimate
// of the card planner's move time.
#include "calc/profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/calculators.h"
#include "calc/convert.h"
#include "calc/status.h"
#include "motionhost/calc.h"

namespace mh::calc {

double trapezoid_position_at_tick(int32_t k, int32_t nA, int32_t nC, int32_t nD, double V, double a, double r) {
    const double kk = k;
    const double base = (nA * a + a) * (static_cast<double>(nA) - 1.0) / 2;
    if (k < nA) return ((kk + 1.0) * a + a) * kk / 2;
    if (static_cast<int64_t>(k) < static_cast<int64_t>(nA) + nC) return base + (kk - nA + 1.0) * V;
    if (static_cast<int64_t>(k) < static_cast<int64_t>(nA) + nC + nD) {
        const double l = kk - nA - nC + 1.0;
        return (2 * (V + r) - l * a) * l / 2 + base + nC * V;
    }
    return -1.0;
}

uint16_t sample_tick_profile(int32_t wanted, double total, double top_step, int32_t ramp_ticks, int32_t capacity,
                             int32_t* count, int32_t* ticks, double* values) {
    const double S = total;
    const double v = top_step;
    if (ramp_ticks <= 0 || wanted <= 0 || capacity <= 0) return kBadArgument;
    if (!(S > 0.0) || !(v > 0.0) || !std::isfinite(S) || !std::isfinite(v)) return kBadArgument;
    const double e = v / ramp_ticks;             // increment step per tick
    if (!std::isnormal(e)) return kBadArgument;  // so that v / e gives back at least one tick
    if (S / v + ramp_ticks + 2.0 > kMaxProfileTicks) return kBadArgument;

    int32_t f = saturating_trunc<int32_t>(v / e);  // ramp ticks, m or one less after rounding
    int32_t g = saturating_trunc<int32_t>(S / v);  // ticks at full speed
    int32_t nC = 0;
    int32_t L = 0;  // total ticks
    double V = v;
    double r = 0.0;
    if (g > f) {
        nC = g - f;
        L = g + f;
        const double q = S - g * v;
        if (q > 0.0) {
            const double o = (f + 1) * e - v;
            if (f * o >= q) {
                r = q / f;
            } else {
                r = (o + q) / (f + 1);
                ++L;
            }
        }
    } else {
        // Too short to reach the top increment: a triangle of F ramp ticks.
        const int32_t F = saturating_trunc<int32_t>(std::sqrt(S / e));
        if (F < 1) return kBadArgument;  // shorter than a single ramp step
        f = F - 1;
        V = F * e;
        g = saturating_trunc<int32_t>(S / V);
        nC = g - f;
        L = g + f;
        const double q = S - g * V;
        if (q > 0.0) {
            ++L;
            r = q / F;
        }
    }
    const int32_t nD = L - nC - f;

    const int32_t stride = saturating_trunc<int32_t>(static_cast<double>(L) / wanted + 1.0);
    int32_t ramp_stride = stride;
    if (f > 4 && f / stride < 4) {
        ramp_stride = saturating_trunc<int32_t>(f * 0.25 + 1.0);  // about four samples per ramp
    } else if (f < 4) {
        ramp_stride = 1;
    }

    int32_t n = 0;
    int32_t k = 0;
    while (k < L) {
        if (n == capacity) return kBadArgument;  // cannot happen for capacity >= wanted + 11
        ticks[n] = k;
        values[n] = trapezoid_position_at_tick(k, f, nC, nD, V, e, r);
        ++n;
        const int32_t previous = k;
        if (k < f) {
            k += ramp_stride;
            if (k > f && k < f + ramp_stride - 1) k = f - 1;  // sample the last ramp tick
        } else if (k < g) {
            k += stride;
            if (k >= g && k < g + stride - 1) k = g - 1;
        } else {
            k += ramp_stride;
            if (k >= L && k < L + ramp_stride - 1) k = L - 1;
        }
        // A stride longer than the phases left must still end on the last tick.
        if (k >= L && previous < L - 1) k = L - 1;
    }
    values[n - 1] = S;
    *count = n;
    return kOk;
}

namespace {

// Trapezoid with a lowered top speed: the ramp times shrink in proportion to the speed
// differences, so the ramp rates stay those of the full profile.
struct LoweredTop {
    double v, tacc, tdec;
};

}  // namespace

uint16_t ProcessProfile(double start_vel, double max_vel, double stop_vel, double tacc, double tdec, double dist,
                        double* reached_vel, double* tacc_used, double* tconst, double* tdec_used, int32_t intervals,
                        int32_t* count, int32_t* time_ms, double* position) {
    const double Vs = start_vel, Vm = max_vel, Ve = stop_vel, D = dist;
    if (!all_finite({Vs, Vm, Ve, tacc, tdec, D})) return kBadArgument;
    if (D < 0.0 || tacc < 0.0 || tdec < 0.0 || !(Vm > 0.0) || intervals < 0) return kBadArgument;

    const double full = (Vs + Vm) * tacc / 2 + (Vm + Ve) * tdec / 2;
    LoweredTop top{Vm, tacc, tdec};
    double Tc = 0.0;
    if (D >= full) {
        Tc = (D - full) / Vm;
    } else {
        // Lower the top speed one unit at a time until the trapezoid fits the distance, but not
        // below the start or stop speed.
        if (!(Vm > Vs && Vm > Ve)) return kBadArgument;
        // Whole units cannot be stepped where a unit is below the resolution of the speed: no
        // profile is fitted there (and a search would never end).
        if (!(Vm < kMaxSteppedSpeed)) return kBadArgument;
        const double floor_v = std::max(Vs, Ve);
        auto lowered = [&](double v) {
            return LoweredTop{v, (v - Vs) * tacc / (Vm - Vs), (v - Ve) * tdec / (Vm - Ve)};
        };
        auto fits = [&](const LoweredTop& t) { return 2 * D >= (t.v + Vs) * t.tacc + (t.v + Ve) * t.tdec; };
        // The distance grows with the square of the top speed: start a few units above the
        // closed-form answer and step as the unit-by-unit search would, so the result is the
        // same whole number of units below the top speed.
        const double alpha = tacc / (Vm - Vs);
        const double beta = tdec / (Vm - Ve);
        const double v_fit = std::sqrt(std::max(0.0, (2 * D + Vs * Vs * alpha + Ve * Ve * beta) / (alpha + beta)));
        const double last_step = std::ceil(Vm - floor_v);  // the step that reaches the floor
        double k = std::clamp(std::floor(Vm - v_fit) - 2.0, 1.0, last_step);
        while (k > 1.0 && fits(lowered(Vm - (k - 1.0)))) k -= 1.0;
        while (Vm - k > floor_v && !fits(lowered(Vm - k))) k += 1.0;
        top = Vm - k > floor_v ? lowered(Vm - k) : lowered(floor_v);
        if (!fits(top)) return kBadArgument;  // even the floor speed overruns the distance
    }

    const double T = top.tacc + Tc + top.tdec;
    if (!(T >= 0.0)) return kBadArgument;
    // A move shorter than one 1 ms step (a distance of 0 among them) has no sample: count 0; so
    // has a table of no intervals.
    const double step = intervals > 0 ? std::max(T / intervals, 0.001) : 0.0;
    const int32_t c = intervals > 0 ? std::min(saturating_trunc<int32_t>(T / step), intervals) : 0;
    const double dt = c > 0 ? T / c : 0.0;
    const double V = top.v, Ta = top.tacc, Td = top.tdec;
    for (int32_t i = 0; i < c; ++i) {
        const double t = i * dt;
        double p;
        if (t < Ta) {
            p = ((V - Vs) / Ta * dt * i + 2 * Vs) * t / 2;
        } else if (t < Ta + Tc) {
            p = (V + Vs) * Ta / 2 + (t - Ta) * V;
        } else if (Td > 0.0) {
            const double u = T - t;
            p = D - ((V - Ve) / Td * u + 2 * Ve) * u / 2;
        } else {
            p = D;
        }
        time_ms[i] = i == 0 ? 0 : round_half_up<int32_t>(t * 1000);
        position[i] = p;
    }
    *reached_vel = V;
    *tacc_used = Ta;
    *tconst = Tc;
    *tdec_used = Td;
    *count = c;
    return kOk;
}

double GetTaccdec(double vel, double tacc, double dist) {
    if (tacc == 0.0) tacc = 0.001;
    // Without a positive speed or distance there is no ramp to shorten.
    if (!(vel > 0.0) || dist < 0.0) return tacc;
    const double a = vel / tacc;
    const double s = std::sqrt(dist / a);  // time to reach the middle of the segment
    return tacc > s ? s : tacc;
}

uint16_t calc_arc(int32_t wanted_count, double total, double top_step, int32_t ramp_ticks, int32_t* count,
                  int32_t* ticks, double* values) {
    // No ramp ticks: there is no step per tick to build a profile from; nothing is written and
    // nothing else is looked at.
    if (ramp_ticks == 0) return kOk;
    if (!platform::all_finite({total, top_step})) return kBadArgument;
    const int64_t capacity = static_cast<int64_t>(wanted_count) + MH_CALC_ARC_EXTRA_SAMPLES;
    return sample_tick_profile(wanted_count, total, top_step, ramp_ticks,
                               static_cast<int32_t>(std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max())),
                               count, ticks, values);
}

uint16_t q7216_caculate_tacc(double start_vel, double max_vel, double stop_vel, double acc, double dec, double dist,
                             double* tacc, double* tdec, double* tconst, double* reached_vel) {
    const double Vs = start_vel, Vm = max_vel, Ve = stop_vel, A = acc, Dr = dec, D = dist;
    if (!all_finite({Vs, Vm, Ve, A, Dr, D})) return kBadArgument;
    if (!(A > 0.0) || !(Dr > 0.0) || !(Vm > 0.0) || D < 0.0) return kBadArgument;

    double Ta = (Vm - Vs) / A;
    double Td = (Vm - Ve) / Dr;
    const double H = (Vm + Ve) * Td / 2 + (Vs + Vm) * Ta / 2;
    if (D >= H) {
        *tacc = Ta;
        *tdec = Td;
        *tconst = (D - H) / Vm;
        *reached_vel = Vm;
        return kOk;
    }
    // Triangle: the peak speed from a quadratic in the acceleration time.
    const double k = A / Dr;
    const double l = (Vs - Ve) / Dr;
    const double alpha = k * Dr * k + A;
    const double beta = 2 * (k * Ve + Vs + k * (Vs - Ve));
    const double gamma = 2 * Ve * l + l * l * Dr - 2 * D;
    const double disc = beta * beta - 4 * alpha * gamma;
    if (disc < 0.0) return kBadArgument;  // no real peak speed: the stop speed cannot be met
    Ta = (-beta + std::sqrt(disc)) / (2 * alpha);
    Td = k * Ta + l;
    *tacc = Ta;
    *tdec = Td;
    *tconst = 0.0;
    *reached_vel = A * Ta + Vs;
    return kOk;
}

namespace {

// Ramp cycle counts of the card planner are 16-bit: trunc(x + 1) kept as a signed 16-bit value
// (longer ramps wrap as they do on the card).
int16_t planner_cycles(double x) { return static_cast<int16_t>(saturating_trunc<int32_t>(x + 1)); }

// Rate of a speed change dv over `time` seconds; no change has rate 0. A change in no time (or
// in one so short that the rate overflows) has an infinite rate: a ramp of no cycles.
double ramp_rate(double dv, double time) {
    if (dv == 0.0) return 0.0;
    if (time == 0.0) return std::numeric_limits<double>::infinity();
    return std::fabs(dv / time);
}

// Peak per-cycle speed where a ramp up from o at rate a meets a ramp down to t at rate d over D.
// An infinite rate is a ramp of no cycles, so the other ramp alone covers the distance.
double triangle_peak(double a, double d, double o, double t, double D) {
    if (std::isinf(a)) return std::sqrt(t * t + 2 * d * D);
    if (std::isinf(d)) return std::sqrt(o * o + 2 * a * D);
    return std::sqrt((a * t * t + d * o * o + 2 * a * d * D) / (d + a));
}

// Distance covered during a ramp of X cycles that changes the squared per-cycle speed by 2P
// (none when the ramp takes no cycle).
double ramp_distance(double X, double P, double dv) { return X == 0.0 ? 0.0 : planner_cycles(X) * P / dv; }

}  // namespace

uint16_t kar_calculate_axis_plan_time(uint16_t card_no, double dist, double start_vel, double max_vel, double stop_vel,
                                      double tacc, double tdec, double delay, double* time_s) {
    (void)card_no;
    const double D = dist;
    if (!all_finite({D, start_vel, max_vel, stop_vel, tacc, tdec, delay})) return kBadArgument;
    if (!(D > 0.0)) return kBadArgument;  // no distance, no cycles to count

    const double M = std::clamp(max_vel, 1.0, 4000000.0);
    double S0 = std::min(start_vel, M);
    double S1 = std::min(stop_vel, M);
    const double Ra = ramp_rate(M - S0, tacc);
    const double Rd = ramp_rate(M - S1, tdec);
    if (Ra < 1) S0 = M;
    if (Rd < 1) S1 = M;

    // Per-cycle quantities of the 100 us planner, start and stop speeds with a 10 % margin.
    double l = M * 1e-4;
    double o = S0 * 1.1 * 1e-4;
    double t = S1 * 1.1 * 1e-4;
    const double a = Ra * 1.1 / 1e8;
    const double d = Rd * 1.1 / 1e8;
    const double C = delay * 10000;
    if (l == 0.0) return kBadArgument;
    if (o > D) o = l = t = D;

    double B = 0.0;
    if ((std::fabs(l - o) <= 0.001 && std::fabs(l - t) <= 1e-4) || (std::fabs(l - o) <= 1e-4 && d <= 1e-8) ||
        (std::fabs(l - t) <= 1e-4 && a <= 1e-8) || (a <= 1e-8 && d <= 1e-8)) {
        B = D / l + 1;  // constant speed
        if (B == 0.0) return kBadArgument;
        l = o = t = D / B;
    }

    // Cycles per unit of per-cycle speed; a ramp of rate 0 is no ramp: it starts (or ends) at
    // the top speed.
    double Ea = 0.0;
    double Ed = 0.0;
    auto ramp_factors = [&] {
        if (a == 0.0) {
            Ea = 0.0;
            o = l;
        } else {
            Ea = 1 / a;
        }
        if (d == 0.0) {
            Ed = 0.0;
            t = l;
        } else {
            Ed = 1 / d;
        }
    };

    double X = 0.0;
    double Y = 0.0;
    if (o > l) {
        // Start speed above the top: the move ramps down to it.
        t = std::min(t, l);
        ramp_factors();
        const double P = l * l - t * t;
        const double Q = l * l - o * o;
        if (D > std::fabs(P) / 2 * Ed + std::fabs(Q) / 2 * Ea) {
            X = Ea * std::fabs(l - o);
            const double Sa = ramp_distance(X, Q / 2, std::fabs(l - o));
            Y = Ed * std::fabs(l - t);
            const double Sd = ramp_distance(Y, P / 2, std::fabs(l - t));
            B = (D - Sa - Sd) / l;
        }
    } else {
        if (o > t && o * o - t * t > 2 * d * D) {
            o = std::sqrt(2 * d * D + t * t);
        } else if (t > o && t * t - o * o > 2 * a * D) {
            t = std::sqrt(2 * a * D + o * o);
        }
        ramp_factors();
        const double Pa = (l * l - o * o) / 2;
        const double Pd = (l * l - t * t) / 2;
        if (D >= Pa * Ea + Pd * Ed) {
            X = Ea * std::fabs(l - o);
            const double Sa = ramp_distance(X, Pa, std::fabs(l - o));
            Y = Ed * std::fabs(l - t);
            const double Sd = ramp_distance(Y, Pd, std::fabs(l - t));
            B = (D - Sa - Sd) / l;
        } else {
            // Triangle: the peak per-cycle speed where the two ramps meet (a + d > 0 here, as
            // two missing ramps always reach the top).
            const double J = triangle_peak(a, d, o, t, D);
            if (!(J > 0.0)) return kBadArgument;
            X = std::fabs(J - o) * Ea;
            const double Sa = ramp_distance(X, (J * J - o * o) / 2, std::fabs(J - o));
            Y = std::fabs(J - t) * Ed;
            const double Sd = ramp_distance(Y, (J * J - t * t) / 2, std::fabs(J - t));
            B = (D - Sa - Sd) / J;
        }
    }
    const double time = (X + B + Y + C) * 1e-4;
    if (!std::isfinite(time)) return kBadArgument;
    *time_s = time;
    return kOk;
}

}  // namespace mh::calc
