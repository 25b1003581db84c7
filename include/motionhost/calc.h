/* motionhost: trajectory and geometry calculators.
 *
 * Pure arithmetic on the caller's data: no card is needed and nothing is sent. Curve tables are
 * relative to the start point of the move (the origin); times are whole milliseconds from 0 and
 * positions whole pulses unless a declaration says otherwise. Angles use the controllers' own
 * value of pi, 3.1415926. Direction words: 0 clockwise, any other value counterclockwise.
 *
 * Status words: 0 success; 2 degenerate or out-of-range input (nothing is written); 9 card
 * number above 15; 0xFFFF end point off the circle (arcs) or no circle through the points. */
#ifndef MOTIONHOST_CALC_H
#define MOTIONHOST_CALC_H

#include "motionhost/export.h"

/* Entries of the point tables filled by the arc, ellipse and helix calculators: they write at
 * most 1011 points (1000 wanted points and a few ramp samples). */
#define MH_CALC_CURVE_TABLE_SIZE 1024
/* calc_arc writes at most its wanted count plus this many samples. */
#define MH_CALC_ARC_EXTRA_SAMPLES 16
/* Tables of Ellipse_Calculate0 and Sine_Calculate. */
#define MH_CALC_ELLIPSE0_TABLE_SIZE 1000
#define MH_CALC_SINE_TABLE_SIZE 701
/* Control point limits: the B-splines keep n + 4 control values in 700 slots; the interpolating
 * splines solve systems of at most 1001 rows. */
#define MH_CALC_BSPLINE_MAX_POINTS 696
#define MH_CALC_SPLINE_MAX_POINTS 1001
/* Points of a spline table: at most 16777216 (2^24). A table the caller sizes by the counts is
 * made up to that size, longer than any card or controller runs in one go; a longer one (or a
 * product of the counts beyond 64 bits) is refused with 2: its tables would take hundreds of
 * megabytes and more than seconds to write. */
#define MH_CALC_SPLINE_TABLE_MAX 16777216
/* Rotary compensation: 24 tables of at most 1023 rows. */
#define MH_CALC_ROTARY_TABLES 24
#define MH_CALC_ROTARY_MAX_ROWS 1023

/* ---- Speed profiles ------------------------------------------------------------------------
 * Times in seconds, speeds in units per second, tables in milliseconds. */

/* Trapezoid from start speed to top speed to stop speed fitted to a distance (the top speed is
 * lowered in whole units when the distance is too short, not below the start or stop speed) and
 * sampled into `intervals` steps of at least 1 ms. The tables hold `intervals` entries; the end
 * point itself is not in them. time_ms holds intervals entries. position holds intervals entries.
 * A move shorter than one 1 ms step (a distance of 0 among them), or intervals of 0, has no
 * sample: 0 with the reached speed and times, count 0 and nothing in the tables. 2 for a
 * negative distance or ramp time, a top speed of 0 or less, a short
 * move whose top speed is not above both the start and the stop speed or that cannot be fitted
 * (the fitted ramp times would turn negative), a top speed of 2^52 or more on a short move (no
 * whole unit can be stepped), negative intervals, non-finite input or a null pointer (nothing is
 * written then). */
MH_API uint16_t ProcessProfile(double start_vel, double max_vel, double stop_vel, double tacc, double tdec, double dist,
                               double* reached_vel, double* tacc_used, double* tconst, double* tdec_used,
                               int32_t intervals, int32_t* count, int32_t* time_ms, double* position);

/* Acceleration time for a segment of length `dist` at speed `vel`: `tacc` (0 taken as 0.001),
 * shortened so that the ramp ends by the middle of the segment; `tacc` as it is when `vel` is not
 * above 0 (a NaN included) or `dist` is negative. There is no status: a NaN or an infinity in
 * `tacc` comes back as it is (so do 0.001 and `tacc` for a NaN or infinite `dist`), and an
 * infinite `vel` gives 0. Pass finite values. */
MH_API double GetTaccdec(double vel, double tacc, double dist);

/* ProcessProfile over the host vector profile kept for the card, its speeds divided by
 * `speed_divisor`. time_ms holds intervals entries. position holds intervals entries. 9 for a card
 * number above 15; 2 for a null pointer, a divisor of 0 or ProcessProfile's 2. */
MH_API uint16_t calc_arc2(uint16_t card_no, int32_t intervals, double dist, double speed_divisor, double reserved,
                          int32_t* count, int32_t* time_ms, double* position);

/* Discrete trapezoid of `ramp_ticks` ticks up and down and a top increment of `top_step` per tick
 * over `total`, sampled to about `wanted_count` points: tick table and value table, the last value
 * `total` exactly at the profile's last tick (a stride that would jump past the ramp down still
 * ends on that tick). ticks holds wanted_count + 16 entries. values holds wanted_count + 16 entries.
 * (16 is MH_CALC_ARC_EXTRA_SAMPLES.) A ramp of 0 ticks returns 0 at once and writes nothing,
 * before any check of the values it does not use: null pointers are not refused then, and total
 * and top_step pass NaN and infinities (they are not read). With ramp ticks a total or step that
 * is not finite gives 2 first; 2 for a negative ramp, a wanted count, total or step of 0 or less,
 * a total below one ramp step, a profile of more than 10^9 ticks or a null pointer. */
MH_API uint16_t calc_arc(int32_t wanted_count, double total, double top_step, int32_t ramp_ticks, int32_t* count,
                         int32_t* ticks, double* values);

/* Acceleration, deceleration and constant-speed times and the reached speed for given rates.
 * 2 for rates or a top speed of 0 or less, a negative distance, no real peak speed or a null
 * pointer. */
MH_API uint16_t q7216_caculate_tacc(double start_vel, double max_vel, double stop_vel, double acc, double dec,
                                    double dist, double* tacc, double* tdec, double* tconst, double* reached_vel);

/* Time in seconds that the card's 100 us planner takes for a single-axis move of `dist` pulses.
 * The card number is not used. A ramp time of 0 where the speed changes is a ramp of no planner
 * cycle; a ramp time of 0 with no speed change takes the rate as 0 (no ramp at all). 2 for a distance of 0 or less,
 * non-finite input or a null time_s. */
MH_API uint16_t kar_calculate_axis_plan_time(uint16_t card_no, double dist, double start_vel, double max_vel,
                                             double stop_vel, double tacc, double tdec, double delay, double* time_s);

/* ---- Plane and space arcs ------------------------------------------------------------------
 * Tables of MH_CALC_CURVE_TABLE_SIZE entries. The angle follows the tick profile of calc_arc:
 * `acc_ms` ticks of ramp, 1 tick = 1 ms. A resolution of 0 or less is taken as 1 degree; a
 * resolution or a number of turns that is not finite gives 2 with nothing written. Every pointer
 * must be given: a null one gives 2 with nothing written. */

/* Arc from the origin about `centre` to `end` ((0, 0) for a full circle), plus `turns` full turns,
 * the radius growing by `radius_growth` over the turns and a third axis rising by `height`.
 * time_ms holds 1024 entries. x holds 1024 entries. y holds 1024 entries. z holds 1024 entries. 2
 * when total_ms is not above acc_ms, for an acc_ms of 0, a total_ms above about 10^9 (the limit of
 * 10^9 ticks of calc_arc), a zero radius or a zero total angle, and for an arc with a point whose
 * position leaves 32 bits (nothing is written then); 0xFFFF when the end is not on the circle. */
MH_API uint16_t Arc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t end[2], const int32_t centre[2],
                              uint16_t dir, int32_t height, int32_t radius_growth, double turns, double resolution,
                              uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                              int32_t* count);

/* Arc_Calculate timed by a path speed (pulses/s) for the host-generated coordinated arc: it
 * accepts end points within 100 pulses of the circle and lets the radius follow the card's
 * recorded radius change. time_ms holds 1024 entries. x holds 1024 entries. y holds 1024 entries.
 * z holds 1024 entries. 9 for a card number above 15; 2 for a zero radius, speed or angle, an acc_ms
 * of 0 or less, a speed so low that the arc takes more than 10^9 ticks, or an arc with a point
 * whose position leaves 32 bits (nothing is written then); 0xFFFF when the end is not on the
 * circle. */
MH_API uint16_t Arc_Calculate_extern(uint16_t card_no, uint16_t axis_list, const int32_t end[2],
                                     const int32_t centre[2], uint16_t dir, int32_t height, int32_t radius_growth,
                                     double turns, double resolution, double speed, uint32_t reserved, int32_t acc_ms,
                                     int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count);

/* Arc from the origin through `middle` to `end` in space, lifted by `lift` along the plane's
 * normal, the radius growing by `radius_growth` per turn. Points on the segment from the origin to
 * `end` give a straight two-point table. time_ms holds 1024 entries. x holds 1024 entries.
 * y holds 1024 entries. z holds 1024 entries. 2 when total_ms is not above acc_ms, for collinear
 * points beyond the segment, or for an arc whose points leave 32 bits (nothing written); in a
 * coordinate plane the status of Arc_Calculate. */
MH_API uint16_t SpaceArc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t middle[3], const int32_t end[3],
                                   int32_t lift, int32_t radius_growth, double turns, double resolution,
                                   uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y,
                                   int32_t* z, int32_t* count);

/* ---- Cubic splines and B-splines -----------------------------------------------------------
 * The tables' length depends on two arguments (points and steps); every pointer must be given:
 * a null one gives 2 with nothing written. */

/* Uniform cubic B-spline over n control points (ends tripled), `steps` points per span:
 * (n + 1) * steps + 1 points, times spread over total_ms.
 * time_ms holds (n + 1) * steps + 1 entries. out_x holds (n + 1) * steps + 1 entries.
 * out_y holds (n + 1) * steps + 1 entries. 2 for n of 0 or above 696, or a table of more than
 * MH_CALC_SPLINE_TABLE_MAX points. x and y hold n entries. */
MH_API uint16_t BSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                   uint32_t steps, uint32_t total_ms, uint32_t reserved, uint32_t* time_ms,
                                   int32_t* out_x, int32_t* out_y, int32_t* count);

/* The same B-spline in floating point, without times. Writes a line to the controller call log.
 * out_x holds (n + 1) * steps + 1 entries. out_y holds (n + 1) * steps + 1 entries. 2 for n below
 * 3 or a table of more than MH_CALC_SPLINE_TABLE_MAX points (for a steps of 0 as if it were 1,
 * so n stays below that limit too), for a control value that is not finite, and for control
 * values so near the double limit that a curve point does not come out finite (nothing is
 * written then). x and y hold n entries. */
MH_API uint16_t QXTOBBSpline3_Calculate(const double* x, const double* y, uint32_t n, uint32_t steps, double* out_x,
                                        double* out_y, int32_t* count);

/* Interpolating cubic spline y(x) with end slopes (dy/dx), `steps` points per interval, timed
 * evenly over total_ms: (n - 1) * steps + 1 points. The x values run strictly up or strictly down;
 * two equal x values (an interval of no width) or a change of direction give 2. time_ms holds
 * (n - 1) * steps + 1 entries. out_x holds (n - 1) * steps + 1 entries. out_y holds
 * (n - 1) * steps + 1 entries. 2 for n outside 3..1001, a table of more than
 * MH_CALC_SPLINE_TABLE_MAX points, x values neither strictly rising nor strictly falling or a
 * non-finite slope. The system is solved in single precision: a slope whose end condition
 * (6 x its difference from the first or last interval's slope / that interval's width) is beyond
 * it, or a curve point whose position leaves 32 bits, gives 2 with nothing written. x and y hold
 * n entries. */
MH_API uint16_t Spline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                  uint32_t steps, double start_slope, double end_slope, uint32_t total_ms,
                                  uint32_t reserved, uint32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count);
/* Spline3_Calculate under the controllers' name. time_ms holds (n - 1) * steps + 1 entries.
 * out_x holds (n - 1) * steps + 1 entries. out_y holds (n - 1) * steps + 1 entries. x and y hold n entries. */
MH_API uint16_t QXTOBSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y,
                                       uint32_t n, uint32_t steps, double start_slope, double end_slope,
                                       uint32_t total_ms, uint32_t reserved, uint32_t* time_ms, int32_t* out_x,
                                       int32_t* out_y, int32_t* count);

/* The interpolating spline timed by a path speed (pulses/s), at least 1 ms per point, starting
 * with (0, 0, 0): (n - 1) * steps + 2 points. time_ms holds (n - 1) * steps + 2 entries.
 * out_x holds (n - 1) * steps + 2 entries. out_y holds (n - 1) * steps + 2 entries. 2 as
 * Spline3_Calculate (a table of more than MH_CALC_SPLINE_TABLE_MAX points, a slope beyond the
 * single-precision system and a point beyond 32 bits among them), for a speed of 1e-5 or less, or
 * times beyond 2^31 - 1 ms; a refused call writes nothing, not even
 * the (0, 0, 0) first entry. x and y hold n entries. */
MH_API uint16_t Spline3_Calculate_Extern(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y,
                                         uint32_t n, uint32_t steps, double start_slope, double end_slope, double speed,
                                         int32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count);

/* ---- Ellipses and sine paths ---------------------------------------------------------------
 * The ellipse runs through parameter angles (degrees) from `start_angle` to `end_angle`; its
 * major axis goes from a to b, its semi-minor length is `minor`. Equal angles give a whole turn.
 * A resolution of 0 or less is taken as 1 degree; an angle or a resolution that is not finite
 * gives 2 with nothing written. Every pointer must be given: a null one gives 2 with nothing
 * written. */

/* Positions only, one point per `resolution` degrees, relative to the first point (at most
 * MH_CALC_ELLIPSE0_TABLE_SIZE points). x holds 1000 entries. y holds 1000 entries. 2 for a
 * zero-length major axis. */
MH_API uint16_t Ellipse_Calculate0(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2],
                                   int32_t minor, double start_angle, double end_angle, int16_t dir, double resolution,
                                   int32_t* x, int32_t* y, int32_t* count);

/* Timed plane ellipse; on return a and b hold the ends of the major axis relative to the first
 * point. a holds 2 entries. b holds 2 entries. time_ms holds 1024 entries. x holds 1024 entries.
 * y holds 1024 entries. 2 when total_ms is not above acc_ms, for a zero-length major axis or a
 * zero sweep. */
MH_API uint16_t Ellipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[2], int32_t b[2], int32_t minor,
                                  double start_angle, double end_angle, int16_t dir, uint32_t total_ms, uint32_t acc_ms,
                                  double resolution, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* count);

/* Ellipse in the plane of the origin, a and b. a holds 3 entries. b holds 3 entries.
 * time_ms holds 1024 entries. x holds 1024 entries. y holds 1024 entries. z holds 1024 entries. 2
 * when a lies on the segment from the origin to b, for collinear points outside a coordinate
 * plane, a zero total time and the plane case's 2. */
MH_API uint16_t SpaceEllipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[3], int32_t b[3], int32_t minor,
                                       double start_angle, double end_angle, int16_t dir, uint32_t total_ms,
                                       int32_t acc_ms, double resolution, int32_t* time_ms, int32_t* x, int32_t* y,
                                       int32_t* z, int32_t* count);

/* Sine wave along x over `length`, sampled every 2 ms (at most 700 points) plus the end point.
 * time_ms holds 701 entries. x holds 701 entries. y holds 701 entries. 2 for a zero wavelength,
 * a total time beyond 2^31 - 1 ms, or a y whose position leaves 32 bits (an amplitude above
 * 2^31 - 1 whose samples reach past it); nothing is written then. */
MH_API uint16_t Sine_Calculate(uint16_t card_no, uint16_t axis_list, int32_t length, uint32_t amplitude,
                               uint32_t wavelength, uint32_t total_ms, int32_t reserved, int32_t* time_ms, int32_t* x,
                               int32_t* y, int32_t* count);

/* ---- Rotary-axis compensation tables (process-wide, shared by all cards) ----------------- */

/* Loads table 0..23 with `count` rows of ascending angles and two compensations; mode above 0
 * enables it. 24 for a bad table number; 1024 for a count of 1024 or more; 2 for a negative count,
 * angles out of order, an angle or a compensation that is not finite, or a null array with a count
 * above 0 (the table is left as it was then). angles, comp1 and comp2 hold count entries. */
MH_API uint16_t kar_rAxis_comp_config(uint16_t card_no, int16_t table, int16_t mode, int32_t count,
                                      const double* angles, const double* comp1, const double* comp2);

/* Positions compensated for `angle` by linear interpolation between rows: added when `sign` is
 * above 0, subtracted otherwise. The outputs start as the inputs; 24 for a bad table number; 2
 * for a null output (nothing written) or an angle or position that is not finite (the outputs
 * keep the inputs). */
MH_API uint16_t kar_rAxis_comp_loop(uint16_t card_no, int16_t table, int16_t sign, double angle, double pos1,
                                    double pos2, double* out_pos1, double* out_pos2);

/* ---- Arc geometry ---------------------------------------------------------------------------
 * Points are doubles: [2] in a plane, [3] in space. Angles in degrees unless stated. A null
 * pointer gives 2 (0xFFFF where stated) with nothing written. */

/* Length, start angle and signed sweep of the arc from start about centre to end (start = end:
 * a full circle) plus turns. 0xFFFF when the radii differ by more than 2; 2 for a zero radius. */
MH_API uint16_t Arc_Calculate_ArcLength(const double start[2], const double end[2], const double centre[2],
                                        uint16_t dir, double turns, double* length, double* start_angle, double* sweep);
/* The same for an arc given by its radius (negative: the arc longer than a half turn). */
MH_API uint16_t Arc_CalculateByRadius_ArcLength(const double start[2], const double end[2], double radius, uint16_t dir,
                                                double turns, double* length, double* start_angle, double* sweep);
/* Centre of the arc of given radius from start to end. centre holds 2 entries. 2 for a zero chord
 * or radius, or a radius shorter than half the chord. */
MH_API uint16_t ArcCenterCaculateByRadius(const double start[2], const double end[2], double radius, uint16_t dir,
                                          double centre[2]);
/* Centre of the circle through three points. centre holds 3 entries. 0xFFFF for a null pointer or
 * collinear points. */
MH_API uint16_t Arc_Calculate_ArcCenter(const double p1[3], const double p2[3], const double p3[3], double centre[3]);
/* Length, start angle and sweep of the arc from p1 through p2 to p3. 0xFFFF for a null pointer;
 * 2 for collinear points with p2 beyond the segment or coinciding points (an end p3 on the start
 * p1, whatever p2), with nothing written. */
MH_API uint16_t SpaceArc_Calculate_ArcLength(const double p1[3], const double p2[3], const double p3[3], double turns,
                                             double* length, double* start_angle, double* sweep);
/* Angle in radians between the vectors b - a and d - c. 2 for a zero-length vector. */
MH_API uint16_t SpaceVectorAngleCalculate(const double a[3], const double b[3], const double c[3], const double d[3],
                                          double* angle);
/* A point on the tangent at `point` of the circle about `centre`, 100 units away in the direction
 * of travel. lead holds 2 entries. 2 for a point or centre that is not finite, or a lead point
 * beyond the range of a double (nothing is written then). */
MH_API uint16_t ArcTangentVectorCaculate(const double point[2], const double centre[2], uint16_t dir, double lead[2]);
/* Tangent lead points at the start and the end of the arc p1, p2, p3. lead_start holds 3 entries.
 * lead_end holds 3 entries. 2 for collinear points with p2 beyond the segment. */
MH_API uint16_t ArcTangentPosCalculate3points(const double p1[3], const double p2[3], const double p3[3],
                                              double lead_start[3], double lead_end[3]);
/* Tangent lead points of the arc from p1 about centre to p3. lead_start holds 3 entries.
 * lead_end holds 3 entries. 2 when the points form no arc. */
MH_API uint16_t ArcTangentPosCalculateCenter(const double p1[3], const double centre[3], const double p3[3],
                                             uint16_t dir, double lead_start[3], double lead_end[3]);

/* ---- Spirals and helices -------------------------------------------------------------------
 * Tables of MH_CALC_CURVE_TABLE_SIZE entries; the radius and the third axis grow linearly with
 * the point index. A resolution of 0 or less is taken as 1 degree; a resolution or a number of
 * turns that is not finite gives 2 with nothing written. Every pointer must be given: a null one
 * gives 2 with nothing written. */

/* Spiral from the origin, leaving towards `a`, out to the end point `b`, with a third axis rising
 * by `height`. time_ms holds 1024 entries. x holds 1024 entries. y holds 1024 entries.
 * z holds 1024 entries. 2 when total_ms is not above acc_ms or for a zero total angle. */
MH_API uint16_t Helix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2],
                                int16_t dir, int32_t height, int32_t reserved, double turns, double resolution,
                                uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y,
                                int32_t* z, int32_t* count);

/* Spiral outward from the origin (mode 0) or inward to the centre q (other modes; then p and q are
 * rewritten as p - q and -q on success). p holds 2 entries. q holds 2 entries.
 * time_ms holds 1024 entries. x holds 1024 entries. y holds 1024 entries. z holds 1024 entries. 2
 * when total_ms is not above acc_ms, for a zero radius or a zero total angle. */
MH_API uint16_t PlaneHelix_Calculate(uint16_t card_no, uint16_t axis_list, int32_t p[2], int32_t q[2], int16_t dir,
                                     int32_t height, double resolution, double turns, int16_t mode, uint32_t total_ms,
                                     uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                                     int32_t* count);

/* Spiral in the plane of the origin, a and b, lifted along its normal. 2 when total_ms is not
 * above acc_ms, a lies on the segment from the origin to b, or the points are collinear. In a
 * coordinate plane it is Helix_Calculate over total_ms - acc_ms and gives its status (so also 2
 * when total_ms - acc_ms is not above acc_ms).
 * time_ms holds 1024 entries. x holds 1024 entries. y holds 1024 entries. z holds 1024 entries. */
MH_API uint16_t SpaceHelix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[3], const int32_t b[3],
                                     int16_t dir, int32_t lift, int32_t reserved, double turns, double resolution,
                                     uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y,
                                     int32_t* z, int32_t* count);

#endif
