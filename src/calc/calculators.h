// The calculators as pure functions: arithmetic on the arguments only, no card record and no
// log. Each one is the calculation behind the export of the same name (motionhost/calc.h, where
// the contracts are written); the exports check the caller's pointers and gather what the
// calculation needs from the card before they call it.
#pragma once

#include <cstdint>

#include "calc/rotary_comp.h"

namespace mh::calc {

uint16_t ProcessProfile(double start_vel, double max_vel, double stop_vel, double tacc, double tdec, double dist,
                        double* reached_vel, double* tacc_used, double* tconst, double* tdec_used, int32_t intervals,
                        int32_t* count, int32_t* time_ms, double* position);
double GetTaccdec(double vel, double tacc, double dist);
uint16_t calc_arc(int32_t wanted_count, double total, double top_step, int32_t ramp_ticks, int32_t* count,
                  int32_t* ticks, double* values);
uint16_t q7216_caculate_tacc(double start_vel, double max_vel, double stop_vel, double acc, double dec, double dist,
                             double* tacc, double* tdec, double* tconst, double* reached_vel);
uint16_t kar_calculate_axis_plan_time(uint16_t card_no, double dist, double start_vel, double max_vel, double stop_vel,
                                      double tacc, double tdec, double delay, double* time_s);
uint16_t Arc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t end[2], const int32_t centre[2],
                       uint16_t dir, int32_t height, int32_t radius_growth, double turns, double resolution,
                       uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                       int32_t* count);
uint16_t Arc_Calculate_extern(double recorded_radius_change, const int32_t end[2], const int32_t centre[2],
                              uint16_t dir, int32_t height, int32_t radius_growth, double turns, double resolution,
                              double speed, int32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                              int32_t* count);
// Arc from the origin through `middle` to `end` in the plane, the radius growing by
// `radius_growth` over `turns` extra turns: Arc_Calculate about the circle's centre in whole
// pulses, in the sense that passes the middle point. A middle point on the segment to the end
// gives the straight two-point table {0, total_ms}; 2 for a middle point on the line beyond it
// (or an end at the start) and for a centre outside 32 bits. The tables hold
// MH_CALC_CURVE_TABLE_SIZE entries.
uint16_t PlaneArc3_Calculate(const int32_t middle[2], const int32_t end[2], int32_t radius_growth, double turns,
                             double resolution, uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x,
                             int32_t* y, int32_t* count);
uint16_t SpaceArc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t middle[3], const int32_t end[3],
                            int32_t lift, int32_t radius_growth, double turns, double resolution, uint32_t total_ms,
                            uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count);
uint16_t BSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                            uint32_t steps, uint32_t total_ms, uint32_t reserved, uint32_t* time_ms, int32_t* out_x,
                            int32_t* out_y, int32_t* count);
uint16_t QXTOBBSpline3_Calculate(const double* x, const double* y, uint32_t n, uint32_t steps, double* out_x,
                                 double* out_y, int32_t* count);
uint16_t Spline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                           uint32_t steps, double start_slope, double end_slope, uint32_t total_ms, uint32_t reserved,
                           uint32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count);
uint16_t QXTOBSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                uint32_t steps, double start_slope, double end_slope, uint32_t total_ms,
                                uint32_t reserved, uint32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count);
uint16_t Spline3_Calculate_Extern(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                  uint32_t steps, double start_slope, double end_slope, double speed, int32_t* time_ms,
                                  int32_t* out_x, int32_t* out_y, int32_t* count);
uint16_t Ellipse_Calculate0(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2], int32_t minor,
                            double start_angle, double end_angle, int16_t dir, double resolution, int32_t* x,
                            int32_t* y, int32_t* count);
uint16_t Ellipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[2], int32_t b[2], int32_t minor,
                           double start_angle, double end_angle, int16_t dir, uint32_t total_ms, uint32_t acc_ms,
                           double resolution, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* count);
uint16_t SpaceEllipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[3], int32_t b[3], int32_t minor,
                                double start_angle, double end_angle, int16_t dir, uint32_t total_ms, int32_t acc_ms,
                                double resolution, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                                int32_t* count);
uint16_t Sine_Calculate(uint16_t card_no, uint16_t axis_list, int32_t length, uint32_t amplitude, uint32_t wavelength,
                        uint32_t total_ms, int32_t reserved, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* count);
// The rotary-axis compensation on one table; the table's owner checks its number and serialises
// the calls (card_access/calc_card_state.h).
uint16_t kar_rAxis_comp_config(RotaryCompTable& table, int16_t mode, int32_t count, const double* angles,
                               const double* comp1, const double* comp2);
// The const table means a lookup cannot alter the configuration through this reference, while
// kar_rAxis_comp_config takes the same type writable.
uint16_t kar_rAxis_comp_loop(const RotaryCompTable& table, int16_t sign, double angle, double pos1, double pos2,
                             double* out_pos1, double* out_pos2);
// A non-zero dir runs counterclockwise with a positive sweep; zero gives a negative sweep and a
// start angle lowered by 360. Angles are in degrees. Start and end within 1e-4 on both coordinates
// count as a full circle: start (0, 10) about (0, 0) with no extra turns gives start angle 90 and
// sweep 360, or -270 and -360 for dir 0. The end's radius may differ from the start's by up to 2,
// beyond which the result is kNotAnArc; the length uses the start's radius. Outputs are written
// only on kOk.
uint16_t Arc_Calculate_ArcLength(const double start[2], const double end[2], const double centre[2], uint16_t dir,
                                 double turns, double* length, double* start_angle, double* sweep);
// Finds the centre with ArcCenterCaculateByRadius, then measures with Arc_Calculate_ArcLength, so
// the sign of radius and dir must mean the same in both. A failed centre step returns its own
// status and leaves the outputs untouched. Identical ends are refused, because a radius alone does
// not fix the centre of a full circle.
uint16_t Arc_CalculateByRadius_ArcLength(const double start[2], const double end[2], double radius, uint16_t dir,
                                         double turns, double* length, double* start_angle, double* sweep);
// Intersects the chord's perpendicular bisector with the circle of this radius about the start,
// then picks one of the two solutions from dir, the sign of radius and the direction of the chord.
// From (0, 0) to (10, 10) with dir 1, radius 10 gives centre (0, 10), a quarter turn, and radius
// -10 gives (10, 0), three quarters. A chord with dx of zero has its own branch, since the general
// one divides by dx. A radius under half the chord is kBadArgument.
uint16_t ArcCenterCaculateByRadius(const double start[2], const double end[2], double radius, uint16_t dir,
                                   double centre[2]);
// Tests its own pointers and answers kNotAnArc for a null one, the same status as for collinear
// points; non-finite input is kBadArgument. The circle is solved relative to p1, with offsets
// under 1e-5 cut to zero, and p1 is added back at the end.
uint16_t Arc_Calculate_ArcCenter(const double p1[3], const double p2[3], const double p3[3], double centre[3]);
// A middle point on the segment makes a straight move: only length is written, so start_angle and
// sweep keep whatever the caller put there. In a coordinate plane the sweep is signed by the sense
// through p2. Elsewhere start_angle is 0 and the angle comes from the half chord: radius 10 and
// chord 14.142 give 90 degrees, or 270 when p3 lies past the half turn. An end on the start is
// kBadArgument.
uint16_t SpaceArc_Calculate_ArcLength(const double p1[3], const double p2[3], const double p3[3], double turns,
                                      double* length, double* start_angle, double* sweep);
// The angle between b - a and d - c, in radians and without a sign, so swapping the two vectors
// changes nothing. A vector of zero length has no direction and gives kBadArgument.
uint16_t SpaceVectorAngleCalculate(const double a[3], const double b[3], const double c[3], const double d[3],
                                   double* angle);
// On a sloping tangent the 100 units are counted along x, so the lead point lies farther away:
// point (3, 4) about (0, 0) with dir 1 gives (-97, 79), 125 units off. Tangents parallel to an
// axis get exactly 100.
uint16_t ArcTangentVectorCaculate(const double point[2], const double centre[2], uint16_t dir, double lead[2]);
// The middle point sets the sense of travel, so no dir is needed. On a straight move the leads are
// simply p2 and p3.
uint16_t ArcTangentPosCalculate3points(const double p1[3], const double p2[3], const double p3[3], double lead_start[3],
                                       double lead_end[3]);
// Both radii must agree within 1e-4 and the ends must be at least that far apart. dir counts only
// in a coordinate plane; elsewhere the shorter arc is taken and dir is ignored.
uint16_t ArcTangentPosCalculateCenter(const double p1[3], const double centre[3], const double p3[3], uint16_t dir,
                                      double lead_start[3], double lead_end[3]);
uint16_t Helix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2], int16_t dir,
                         int32_t height, int32_t reserved, double turns, double resolution, uint32_t total_ms,
                         uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count);
uint16_t PlaneHelix_Calculate(uint16_t card_no, uint16_t axis_list, int32_t p[2], int32_t q[2], int16_t dir,
                              int32_t height, double resolution, double turns, int16_t mode, uint32_t total_ms,
                              uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count);
uint16_t SpaceHelix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[3], const int32_t b[3], int16_t dir,
                              int32_t lift, int32_t reserved, double turns, double resolution, uint32_t total_ms,
                              uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count);

}  // namespace mh::calc
