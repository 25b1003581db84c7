// Exports of the arc-geometry calculators and the rotary-axis compensation tables: the caller's
// pointers checked, then the pure calculation (the compensation on the table the card layer
// keeps, under its lock).
#include "calc/calculators.h"
#include "calc/status.h"
#include "calc_api/export_checks.h"
#include "card_access/calc_card_state.h"
#include "motionhost/calc.h"

using mh::calc::kBadArgument;
using mh::calc::kNotAnArc;
using mh::calcapi::all_given;

// card_no plays no part: the tables belong to the process, so a configuration made through one
// card is seen through every card. A bad table number is answered by with_rotary_comp_table before
// the lambda runs.
MH_API uint16_t kar_rAxis_comp_config(uint16_t card_no, int16_t table, int16_t mode, int32_t count,
                                      const double* angles, const double* comp1, const double* comp2) {
    (void)card_no;
    // The table number (24) and the count (1024) are judged before the arrays are looked at.
    return mh::card::with_rotary_comp_table(table, [&](mh::calc::RotaryCompTable& t) {
        // The arrays are required only for a count the calculator could use. With null arrays,
        // count 1 stops here with kBadArgument, while count 0 or MH_CALC_ROTARY_MAX_ROWS + 1 goes
        // on for the calculator to judge, which has to happen before it reads a row.
        if (count > 0 && count <= MH_CALC_ROTARY_MAX_ROWS && !all_given(angles, comp1, comp2)) return kBadArgument;
        return mh::calc::kar_rAxis_comp_config(t, mode, count, angles, comp1, comp2);
    });
}

MH_API uint16_t kar_rAxis_comp_loop(uint16_t card_no, int16_t table, int16_t sign, double angle, double pos1,
                                    double pos2, double* out_pos1, double* out_pos2) {
    (void)card_no;
    // Checked ahead of the table number, the reverse of the configuration's order, because the two
    // writes below go through these pointers before the table is looked up.
    if (!all_given(out_pos1, out_pos2)) return kBadArgument;
    // A refused table number leaves the positions as given.
    *out_pos1 = pos1;
    *out_pos2 = pos2;
    // The table is const here, yet the lock is still needed: without it a configuration on another
    // thread could change rows halfway through the calculation.
    return mh::card::with_rotary_comp_table(table, [&](const mh::calc::RotaryCompTable& t) {
        return mh::calc::kar_rAxis_comp_loop(t, sign, angle, pos1, pos2, out_pos1, out_pos2);
    });
}

MH_API uint16_t Arc_Calculate_ArcLength(const double start[2], const double end[2], const double centre[2],
                                        uint16_t dir, double turns, double* length, double* start_angle,
                                        double* sweep) {
    // Here centre is an input. No output is optional: a caller that wants only the length must
    // still supply start_angle and sweep.
    if (!all_given(start, end, centre, length, start_angle, sweep)) return kBadArgument;
    return mh::calc::Arc_Calculate_ArcLength(start, end, centre, dir, turns, length, start_angle, sweep);
}

MH_API uint16_t Arc_CalculateByRadius_ArcLength(const double start[2], const double end[2], double radius, uint16_t dir,
                                                double turns, double* length, double* start_angle, double* sweep) {
    // The radius is passed by value, so it reaches the calculator without being judged here.
    if (!all_given(start, end, length, start_angle, sweep)) return kBadArgument;
    return mh::calc::Arc_CalculateByRadius_ArcLength(start, end, radius, dir, turns, length, start_angle, sweep);
}

MH_API uint16_t ArcCenterCaculateByRadius(const double start[2], const double end[2], double radius, uint16_t dir,
                                          double centre[2]) {
    // Here centre is the output, so it is checked along with the two input points.
    if (!all_given(start, end, centre)) return kBadArgument;
    return mh::calc::ArcCenterCaculateByRadius(start, end, radius, dir, centre);
}

MH_API uint16_t Arc_Calculate_ArcCenter(const double p1[3], const double p2[3], const double p3[3], double centre[3]) {
    // A missing pointer gives kNotAnArc, not the kBadArgument of the planar exports above; callers
    // that compare codes depend on the difference.
    if (!all_given(p1, p2, p3, centre)) return kNotAnArc;
    return mh::calc::Arc_Calculate_ArcCenter(p1, p2, p3, centre);
}

MH_API uint16_t SpaceArc_Calculate_ArcLength(const double p1[3], const double p2[3], const double p3[3], double turns,
                                             double* length, double* start_angle, double* sweep) {
    // Answers a missing pointer with kNotAnArc, as Arc_Calculate_ArcCenter does.
    if (!all_given(p1, p2, p3, length, start_angle, sweep)) return kNotAnArc;
    return mh::calc::SpaceArc_Calculate_ArcLength(p1, p2, p3, turns, length, start_angle, sweep);
}

MH_API uint16_t SpaceVectorAngleCalculate(const double a[3], const double b[3], const double c[3], const double d[3],
                                          double* angle) {
    // The check sees only null: a [3] parameter is a plain pointer in C++, so each caller must
    // really provide three elements.
    if (!all_given(a, b, c, d, angle)) return kBadArgument;
    return mh::calc::SpaceVectorAngleCalculate(a, b, c, d, angle);
}

MH_API uint16_t ArcTangentVectorCaculate(const double point[2], const double centre[2], uint16_t dir, double lead[2]) {
    // This one works on two-element arrays, lead included, unlike the two tangent exports below,
    // which take three.
    if (!all_given(point, centre, lead)) return kBadArgument;
    return mh::calc::ArcTangentVectorCaculate(point, centre, dir, lead);
}

MH_API uint16_t ArcTangentPosCalculate3points(const double p1[3], const double p2[3], const double p3[3],
                                              double lead_start[3], double lead_end[3]) {
    // Both lead points are required, even when the caller needs just one of them.
    if (!all_given(p1, p2, p3, lead_start, lead_end)) return kBadArgument;
    return mh::calc::ArcTangentPosCalculate3points(p1, p2, p3, lead_start, lead_end);
}

MH_API uint16_t ArcTangentPosCalculateCenter(const double p1[3], const double centre[3], const double p3[3],
                                             uint16_t dir, double lead_start[3], double lead_end[3]) {
    // The middle argument is the centre rather than a point on the arc, which is why dir is passed
    // as well.
    if (!all_given(p1, centre, p3, lead_start, lead_end)) return kBadArgument;
    return mh::calc::ArcTangentPosCalculateCenter(p1, centre, p3, dir, lead_start, lead_end);
}
