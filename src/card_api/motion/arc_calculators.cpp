// Arc length, start angle and sweep of an arc given by its centre, its radius or three points,
// and the centre of the circle through three points: arithmetic on the caller's points, no card.
// The turn count is taken without its sign. The length and profile calls log under the card rule
// in three lines: the call with element 0 of each point, then elements 1 and 2.
#include <cmath>
#include <cstdint>

#include "calc/calculators.h"
#include "calc/status.h"
#include "card_api/export_prelude.h"
#include "motionhost/calc.h"

namespace {

// The calculator's answer for a finite turn count taken without its sign; the outputs are
// written on success only, the angles where the caller asks for them.
template <class Calc>
uint16_t arc_profile(double circle, double* length, double* start_angle, double* total_angle, Calc&& calc) {
    // This test comes before any calculator runs, so it settles the status first: a NaN or
    // infinite circle, or a null length, gives kBadArgument even when a point is null as well.
    if (!std::isfinite(circle) || length == nullptr) return kBadArgument;
    // The calculator writes into these locals, so whatever it leaves behind on failure never
    // reaches the caller's variables.
    double l = 0.0, s = 0.0, t = 0.0;
    // A circle of -2.5 and one of 2.5 both reach the calculator as 2.5. The sign therefore cannot
    // reverse the arc; where a direction is taken at all, it is arc_dir.
    const uint16_t status = calc(std::fabs(circle), &l, &s, &t);
    if (status != kOk) return status;
    *length = l;
    // The length-only exports pass null for both angles. The length itself needs no such test here
    // because a null one was refused at the top.
    if (start_angle != nullptr) *start_angle = s;
    if (total_angle != nullptr) *total_angle = t;
    return status;
}

// Serves both the length and the profile export, which differ only in whether they pass the angle
// pointers. arc_dir goes to the calculator as given, with no range test on the way.
uint16_t by_centre(const double* start_pos, const double* target_pos, const double* cen_pos, uint16_t arc_dir,
                   double circle, double* length, double* start_angle, double* total_angle) {
    // arc_profile calls the lambda before it returns, so capturing the parameters by reference is
    // enough; it must not be kept for later. Inside, turns is the unsigned count and is the value
    // to use, not circle.
    return arc_profile(circle, length, start_angle, total_angle, [&](double turns, double* l, double* s, double* t) {
        // The points are tested here because arc_profile never sees them. The lambda has no
        // written return type, so this constant and the calculator's result must have the same
        // type or the code will not compile.
        if (start_pos == nullptr || target_pos == nullptr || cen_pos == nullptr) return kBadArgument;
        return mh::calc::Arc_Calculate_ArcLength(start_pos, target_pos, cen_pos, arc_dir, turns, l, s, t);
    });
}

// Works like by_centre, but the circle is fixed by a radius and two points, so there is one
// pointer fewer to test and one number more.
uint16_t by_radius(const double* start_pos, const double* target_pos, double arc_radius, uint16_t arc_dir,
                   double circle, double* length, double* start_angle, double* total_angle) {
    // Only NaN and infinity are refused here. A zero or negative radius, or one too small to span
    // the two points, goes on to the calculator, whose status is returned.
    if (!std::isfinite(arc_radius)) return kBadArgument;
    return arc_profile(circle, length, start_angle, total_angle, [&](double turns, double* l, double* s, double* t) {
        if (start_pos == nullptr || target_pos == nullptr) return kBadArgument;
        return mh::calc::Arc_CalculateByRadius_ArcLength(start_pos, target_pos, arc_radius, arc_dir, turns, l, s, t);
    });
}

// Takes no arc_dir: only the three points and the turn count go to the calculator.
uint16_t by_3points(const double* start_pos, const double* mid_pos, const double* target_pos, double circle,
                    double* length, double* start_angle, double* total_angle) {
    return arc_profile(circle, length, start_angle, total_angle, [&](double turns, double* l, double* s, double* t) {
        // A null point gives kNotAnArc here, where the centre and radius forms give kBadArgument.
        // The tests in arc_profile still come first: a null mid_pos with circle 1 gives kNotAnArc,
        // but with a NaN circle it gives kBadArgument.
        if (start_pos == nullptr || mid_pos == nullptr || target_pos == nullptr) return mh::calc::kNotAnArc;
        return mh::calc::SpaceArc_Calculate_ArcLength(start_pos, mid_pos, target_pos, turns, l, s, t);
    });
}

// Used by the profile exports, which insist on both angle outputs although arc_profile would
// accept either one as null.
bool both(const double* a, const double* b) { return a != nullptr && b != nullptr; }

// The second and third lines of a call: elements 1 and 2 of its points.
void log_centre_points(uint16_t status, const double* start_pos, const double* target_pos, const double* cen_pos) {
    // Starts at 1 because the caller has already logged element 0. The index runs up to 2, so a
    // point that is given must hold three doubles.
    for (uint32_t i = 1; i <= 2; ++i)
        KAR_LOG_ITEM_CARDLESS_IF(log_rule_standard(status),
                                 "kar_calculate_arclength_center:start_pos[%u]:%f,target_pos[%u]:%f,"
                                 "cen_pos[%u]:%f",
                                 i, log_elem(start_pos, i), i, log_elem(target_pos, i), i, log_elem(cen_pos, i));
}
// The radius, direction and turn count are the same for every element, so they stand in the first
// line only and are not repeated here.
void log_radius_points(uint16_t status, const double* start_pos, const double* target_pos) {
    for (uint32_t i = 1; i <= 2; ++i)
        KAR_LOG_ITEM_CARDLESS_IF(log_rule_standard(status),
                                 "kar_calculate_arclength_radius:start_pos[%u]:%f,target_pos[%u]:%f", i,
                                 log_elem(start_pos, i), i, log_elem(target_pos, i));
}
// The status passed in is that of the whole calculation, so both lines follow the same logging
// decision.
void log_3points(uint16_t status, const double* start_pos, const double* mid_pos, const double* target_pos) {
    for (uint32_t i = 1; i <= 2; ++i)
        KAR_LOG_ITEM_CARDLESS_IF(log_rule_standard(status),
                                 "kar_calculate_arclength_3point:start_pos[%u]:%f,mid_pos[%u]:%f,"
                                 "target_pos[%u]:%f",
                                 i, log_elem(start_pos, i), i, log_elem(mid_pos, i), i, log_elem(target_pos, i));
}

}  // namespace

MH_API uint16_t kar_calculate_arclength_center(const double* start_pos, const double* target_pos, const double* cen_pos,
                                               uint16_t arc_dir, double circle, double* ArcLength) {
    // The two nulls tell arc_profile to drop the angles; the calculator still works them out.
    const uint16_t status = by_centre(start_pos, target_pos, cen_pos, arc_dir, circle, ArcLength, nullptr, nullptr);
    // Logged after the calculation so that ArcLength is the new result on success. After a failure
    // it is still whatever the caller had there.
    KAR_LOG_CARDLESS(
        status,
        "kar_calculate_arclength_center:start_pos[0]:%f,target_pos[0]:%f,cen_pos[0]:%f,arc_dir:%d,circle:%f,"
        "ArcLength:%f",
        log_elem(start_pos, 0), log_elem(target_pos, 0), log_elem(cen_pos, 0), arc_dir, circle, log_out(ArcLength));
    log_centre_points(status, start_pos, target_pos, cen_pos);
    return status;
}

MH_API uint16_t kar_calculate_arcprofile_center(const double* start_pos, const double* target_pos,
                                                const double* cen_pos, uint16_t arc_dir, double circle,
                                                double* ArcLength, double* StartAngle, double* TotalAngle) {
    // A missing angle output is refused before by_centre runs, so ArcLength is not written either.
    // A caller wanting the length alone uses kar_calculate_arclength_center.
    const uint16_t status = both(StartAngle, TotalAngle) ? by_centre(start_pos, target_pos, cen_pos, arc_dir, circle,
                                                                     ArcLength, StartAngle, TotalAngle)
                                                         : kBadArgument;
    // The line carries the name of the length call. Only the added StartAngle and TotalAngle
    // fields show that it came from the profile call.
    KAR_LOG_CARDLESS(
        status,
        "kar_calculate_arclength_center:start_pos[0]:%f,target_pos[0]:%f,cen_pos[0]:%f,arc_dir:%d,circle:%f,"
        "ArcLength:%f,StartAngle:%f,TotalAngle:%f",
        log_elem(start_pos, 0), log_elem(target_pos, 0), log_elem(cen_pos, 0), arc_dir, circle, log_out(ArcLength),
        log_out(StartAngle), log_out(TotalAngle));
    log_centre_points(status, start_pos, target_pos, cen_pos);
    return status;
}

MH_API uint16_t kar_calculate_arclength_radius(const double* start_pos, const double* target_pos, double arc_radius,
                                               uint16_t arc_dir, double circle, double* ArcLength) {
    // A NaN or infinite arc_radius comes back as kBadArgument and is still passed to the log calls
    // below.
    const uint16_t status = by_radius(start_pos, target_pos, arc_radius, arc_dir, circle, ArcLength, nullptr, nullptr);
    KAR_LOG_CARDLESS(
        status,
        "kar_calculate_arclength_radius:start_pos[0]:%f,target_pos[0]:%f,arc_radius:%f,arc_dir:%d,circle:%f,"
        "ArcLength:%f",
        log_elem(start_pos, 0), log_elem(target_pos, 0), arc_radius, arc_dir, circle, log_out(ArcLength));
    log_radius_points(status, start_pos, target_pos);
    return status;
}

MH_API uint16_t kar_calculate_arcprofile_radius(const double* start_pos, const double* target_pos, double arc_radius,
                                                uint16_t arc_dir, double circle, double* ArcLength, double* StartAngle,
                                                double* TotalAngle) {
    // With either angle pointer null, by_radius is not called and all the outputs stay as they
    // were.
    const uint16_t status = both(StartAngle, TotalAngle) ? by_radius(start_pos, target_pos, arc_radius, arc_dir, circle,
                                                                     ArcLength, StartAngle, TotalAngle)
                                                         : kBadArgument;
    // As in the centre form, the text uses the length call's name, so a search of the log for the
    // profile name finds nothing.
    KAR_LOG_CARDLESS(
        status,
        "kar_calculate_arclength_radius:start_pos[0]:%f,target_pos[0]:%f,arc_radius:%f,arc_dir:%d,circle:%f,"
        "ArcLength:%f,StartAngle:%f,TotalAngle:%f",
        log_elem(start_pos, 0), log_elem(target_pos, 0), arc_radius, arc_dir, circle, log_out(ArcLength),
        log_out(StartAngle), log_out(TotalAngle));
    log_radius_points(status, start_pos, target_pos);
    return status;
}

MH_API uint16_t kar_calculate_arclength_3point(const double* start_pos, const double* mid_pos, const double* target_pos,
                                               double circle, double* ArcLength) {
    const uint16_t status = by_3points(start_pos, mid_pos, target_pos, circle, ArcLength, nullptr, nullptr);
    KAR_LOG_CARDLESS(
        status, "kar_calculate_arclength_3point:start_pos[0]:%f,mid_pos[0]:%f,target_pos[0]:%f,circle:%f,ArcLength:%f",
        log_elem(start_pos, 0), log_elem(mid_pos, 0), log_elem(target_pos, 0), circle, log_out(ArcLength));
    log_3points(status, start_pos, mid_pos, target_pos);
    return status;
}

MH_API uint16_t kar_calculate_arcprofile_3point(const double* start_pos, const double* mid_pos,
                                                const double* target_pos, double circle, double* ArcLength,
                                                double* StartAngle, double* TotalAngle) {
    // The angle test comes ahead of the point tests, so a null StartAngle together with a null
    // mid_pos gives kBadArgument, not the kNotAnArc that the null point alone would give.
    const uint16_t status = both(StartAngle, TotalAngle)
                                ? by_3points(start_pos, mid_pos, target_pos, circle, ArcLength, StartAngle, TotalAngle)
                                : kBadArgument;
    KAR_LOG_CARDLESS(
        status,
        "kar_calculate_arclength_3point:start_pos[0]:%f,mid_pos[0]:%f,target_pos[0]:%f,circle:%f,ArcLength:%f,"
        "StartAngle:%f,TotalAngle:%f",
        log_elem(start_pos, 0), log_elem(mid_pos, 0), log_elem(target_pos, 0), circle, log_out(ArcLength),
        log_out(StartAngle), log_out(TotalAngle));
    log_3points(status, start_pos, mid_pos, target_pos);
    return status;
}

// Every null pointer, the output included, gives kNotAnArc. Unlike the calls above, this one
// writes no log line and hands the caller's centre straight to the calculator, with no locals in
// between.
MH_API uint16_t kar_calculate_arccenter_3point(const double* p1, const double* p2, const double* p3, double* centre) {
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr || centre == nullptr) return mh::calc::kNotAnArc;
    return mh::calc::Arc_Calculate_ArcCenter(p1, p2, p3, centre);
}
