// Exports of the curve calculators (arcs, splines, ellipses, sine, helices): the caller's pointers
// checked, the card's recorded radius change gathered for the coordinated arc, the controller call
// log written for the floating-point B-spline, then the pure calculation.
#include <optional>

#include "calc/calculators.h"
#include "calc/status.h"
#include "calc_api/export_checks.h"
#include "card_access/calc_card_state.h"
#include "link/log.h"
#include "motionhost/calc.h"

using mh::calc::kBadArgument;
using mh::calc::kBadCardNumber;
using mh::calcapi::all_given;

// No card state is read here; card_no is only passed on. When all_given refuses a pointer, the
// export returns before the calculation, so that path leaves the caller's tables and count as they
// were.
MH_API uint16_t Arc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t end[2], const int32_t centre[2],
                              uint16_t dir, int32_t height, int32_t radius_growth, double turns, double resolution,
                              uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                              int32_t* count) {
    if (!all_given(end, centre, time_ms, x, y, z, count)) return kBadArgument;
    // The mh::calc qualifier is needed: inside this function the bare name finds the export
    // itself, which would then call itself without end.
    return mh::calc::Arc_Calculate(card_no, axis_list, end, centre, dir, height, radius_growth, turns, resolution,
                                   total_ms, acc_ms, time_ms, x, y, z, count);
}

MH_API uint16_t Arc_Calculate_extern(uint16_t card_no, uint16_t axis_list, const int32_t end[2],
                                     const int32_t centre[2], uint16_t dir, int32_t height, int32_t radius_growth,
                                     double turns, double resolution, double speed, uint32_t reserved, int32_t acc_ms,
                                     int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z, int32_t* count) {
    (void)axis_list;
    (void)reserved;
    // The optional keeps a refused card distinct from a recorded change of 0.0; the test below
    // asks whether a value is present, not whether it is zero.
    const std::optional<double> recorded = mh::card::recorded_arc_radius_change(card_no);
    // This comes before the pointer check, so a refused card number wins over a missing pointer in
    // the same call.
    if (!recorded) return kBadCardNumber;
    if (!all_given(end, centre, time_ms, x, y, z, count)) return kBadArgument;
    // The calculation gets the recorded value in place of card_no; axis_list and reserved go no
    // further than this export.
    return mh::calc::Arc_Calculate_extern(*recorded, end, centre, dir, height, radius_growth, turns, resolution, speed,
                                          acc_ms, time_ms, x, y, z, count);
}

// middle and end hold three coordinates each. lift and radius_growth are neighbours of one type,
// as are turns and resolution, so exchanging either pair in the call below would still compile.
MH_API uint16_t SpaceArc_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t middle[3], const int32_t end[3],
                                   int32_t lift, int32_t radius_growth, double turns, double resolution,
                                   uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y,
                                   int32_t* z, int32_t* count) {
    if (!all_given(middle, end, time_ms, x, y, z, count)) return kBadArgument;
    return mh::calc::SpaceArc_Calculate(card_no, axis_list, middle, end, lift, radius_growth, turns, resolution,
                                        total_ms, acc_ms, time_ms, x, y, z, count);
}

// Each output table needs (n + 1) * steps + 1 entries, and count receives that number: four
// control points with 10 steps give 51. With a total_ms of 1000 the entries are 20 ms apart. The
// last control point closes the table at exactly total_ms, and 0 steps leave only that entry.
MH_API uint16_t BSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                   uint32_t steps, uint32_t total_ms, uint32_t reserved, uint32_t* time_ms,
                                   int32_t* out_x, int32_t* out_y, int32_t* count) {
    if (!all_given(x, y, time_ms, out_x, out_y, count)) return kBadArgument;
    return mh::calc::BSpline3_Calculate(card_no, axis_list, x, y, n, steps, total_ms, reserved, time_ms, out_x, out_y,
                                        count);
}

// This form has no time table and does not round its points. It needs at least three control
// points, refuses values that are not finite, and fills (n + 1) * steps + 1 entries per table.
MH_API uint16_t QXTOBBSpline3_Calculate(const double* x, const double* y, uint32_t n, uint32_t steps, double* out_x,
                                        double* out_y, int32_t* count) {
    // The controller family's call log records every call of this export, whatever its result.
    mh::link::write_controller_log("%s,L:%u,1\r\n", "src\\tobxxx", 16483u);
    if (!all_given(x, y, out_x, out_y, count)) return kBadArgument;
    return mh::calc::QXTOBBSpline3_Calculate(x, y, n, steps, out_x, out_y, count);
}

// Needs at least three points, x strictly rising or strictly falling, and finite end slopes. Each
// table takes (n - 1) * steps + 1 entries, so four points with 10 steps give 31. A trial pass
// refuses a curve that leaves the 32-bit positions before anything is written.
MH_API uint16_t Spline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y, uint32_t n,
                                  uint32_t steps, double start_slope, double end_slope, uint32_t total_ms,
                                  uint32_t reserved, uint32_t* time_ms, int32_t* out_x, int32_t* out_y,
                                  int32_t* count) {
    if (!all_given(x, y, time_ms, out_x, out_y, count)) return kBadArgument;
    return mh::calc::Spline3_Calculate(card_no, axis_list, x, y, n, steps, start_slope, end_slope, total_ms, reserved,
                                       time_ms, out_x, out_y, count);
}

// The calculation behind this name forwards to the one behind Spline3_Calculate, so a change to
// that one changes the results of both exports.
MH_API uint16_t QXTOBSpline3_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y,
                                       uint32_t n, uint32_t steps, double start_slope, double end_slope,
                                       uint32_t total_ms, uint32_t reserved, uint32_t* time_ms, int32_t* out_x,
                                       int32_t* out_y, int32_t* count) {
    if (!all_given(x, y, time_ms, out_x, out_y, count)) return kBadArgument;
    return mh::calc::QXTOBSpline3_Calculate(card_no, axis_list, x, y, n, steps, start_slope, end_slope, total_ms,
                                            reserved, time_ms, out_x, out_y, count);
}

// Time follows from distance over speed, with at least 1 ms per entry: 500 units at a speed of
// 1000 take 500 ms. Each table needs (n - 1) * steps + 2 entries, one more than in
// Spline3_Calculate, because entry 0 is the origin at time 0. speed must be finite and above 1e-5.
MH_API uint16_t Spline3_Calculate_Extern(uint16_t card_no, uint16_t axis_list, const int32_t* x, const int32_t* y,
                                         uint32_t n, uint32_t steps, double start_slope, double end_slope, double speed,
                                         int32_t* time_ms, int32_t* out_x, int32_t* out_y, int32_t* count) {
    if (!all_given(x, y, time_ms, out_x, out_y, count)) return kBadArgument;
    return mh::calc::Spline3_Calculate_Extern(card_no, axis_list, x, y, n, steps, start_slope, end_slope, speed,
                                              time_ms, out_x, out_y, count);
}

// Only positions come back, so there is no time table among the checked pointers.
MH_API uint16_t Ellipse_Calculate0(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2],
                                   int32_t minor, double start_angle, double end_angle, int16_t dir, double resolution,
                                   int32_t* x, int32_t* y, int32_t* count) {
    if (!all_given(a, b, x, y, count)) return kBadArgument;
    return mh::calc::Ellipse_Calculate0(card_no, axis_list, a, b, minor, start_angle, end_angle, dir, resolution, x, y,
                                        count);
}

// Unlike in Ellipse_Calculate0, a and b are writable, and they are passed on without a copy: the
// calculation works on the caller's own arrays.
MH_API uint16_t Ellipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[2], int32_t b[2], int32_t minor,
                                  double start_angle, double end_angle, int16_t dir, uint32_t total_ms, uint32_t acc_ms,
                                  double resolution, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* count) {
    if (!all_given(a, b, time_ms, x, y, count)) return kBadArgument;
    return mh::calc::Ellipse_Calculate(card_no, axis_list, a, b, minor, start_angle, end_angle, dir, total_ms, acc_ms,
                                       resolution, time_ms, x, y, count);
}

// acc_ms is signed here but unsigned in Ellipse_Calculate: a caller's -1 stays -1 here and becomes
// 4294967295 there.
MH_API uint16_t SpaceEllipse_Calculate(uint16_t card_no, uint16_t axis_list, int32_t a[3], int32_t b[3], int32_t minor,
                                       double start_angle, double end_angle, int16_t dir, uint32_t total_ms,
                                       int32_t acc_ms, double resolution, int32_t* time_ms, int32_t* x, int32_t* y,
                                       int32_t* z, int32_t* count) {
    if (!all_given(a, b, time_ms, x, y, z, count)) return kBadArgument;
    return mh::calc::SpaceEllipse_Calculate(card_no, axis_list, a, b, minor, start_angle, end_angle, dir, total_ms,
                                            acc_ms, resolution, time_ms, x, y, z, count);
}

MH_API uint16_t Sine_Calculate(uint16_t card_no, uint16_t axis_list, int32_t length, uint32_t amplitude,
                               uint32_t wavelength, uint32_t total_ms, int32_t reserved, int32_t* time_ms, int32_t* x,
                               int32_t* y, int32_t* count) {
    // The curve is described by plain numbers alone, so only the output pointers need checking.
    if (!all_given(time_ms, x, y, count)) return kBadArgument;
    return mh::calc::Sine_Calculate(card_no, axis_list, length, amplitude, wavelength, total_ms, reserved, time_ms, x,
                                    y, count);
}

// turns comes before resolution here, the reverse of PlaneHelix_Calculate. Both are double, so a
// call with the two exchanged would still compile.
MH_API uint16_t Helix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[2], const int32_t b[2],
                                int16_t dir, int32_t height, int32_t reserved, double turns, double resolution,
                                uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y,
                                int32_t* z, int32_t* count) {
    if (!all_given(a, b, time_ms, x, y, z, count)) return kBadArgument;
    return mh::calc::Helix_Calculate(card_no, axis_list, a, b, dir, height, reserved, turns, resolution, total_ms,
                                     acc_ms, time_ms, x, y, z, count);
}

// mode stands between turns and total_ms, and the calculation takes the arguments in this same
// order.
MH_API uint16_t PlaneHelix_Calculate(uint16_t card_no, uint16_t axis_list, int32_t p[2], int32_t q[2], int16_t dir,
                                     int32_t height, double resolution, double turns, int16_t mode, uint32_t total_ms,
                                     uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y, int32_t* z,
                                     int32_t* count) {
    if (!all_given(p, q, time_ms, x, y, z, count)) return kBadArgument;
    return mh::calc::PlaneHelix_Calculate(card_no, axis_list, p, q, dir, height, resolution, turns, mode, total_ms,
                                          acc_ms, time_ms, x, y, z, count);
}

// a and b hold three coordinates each, and lift takes the place that height has in
// Helix_Calculate.
MH_API uint16_t SpaceHelix_Calculate(uint16_t card_no, uint16_t axis_list, const int32_t a[3], const int32_t b[3],
                                     int16_t dir, int32_t lift, int32_t reserved, double turns, double resolution,
                                     uint32_t total_ms, uint32_t acc_ms, int32_t* time_ms, int32_t* x, int32_t* y,
                                     int32_t* z, int32_t* count) {
    if (!all_given(a, b, time_ms, x, y, z, count)) return kBadArgument;
    return mh::calc::SpaceHelix_Calculate(card_no, axis_list, a, b, dir, lift, reserved, turns, resolution, total_ms,
                                          acc_ms, time_ms, x, y, z, count);
}
