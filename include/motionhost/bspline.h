/* motionhost: the entry point of the outside spline library.
 *
 * The smoothed-contour calls load "bspline_dll.dll" (on Linux libbspline_dll.so, taken only from
 * the directory of the running program) at every call, call its entry point "bspline_calc" and
 * unload it again. motionhost does not contain this library; any shared library that exports
 * bspline_calc with this signature serves.
 *
 * Arguments: the point count and the x, y and z arrays of the points (z may be null), the
 * smoothing parameter; then the results: the segment count n, the four segment arrays (each
 * holds MH_BSPLINE_SEGMENTS_MAX entries), two values of the whole contour; then the mode and,
 * in mode 1, the three curve buffers of the caller (null in mode 0).
 * Mode 0: compute n segments (0 to MH_BSPLINE_SEGMENTS_MAX) for the controller, A[k] to D[k]
 * the four values of segment k, v1 and v2 two values of the contour.
 * Mode 1: fill the caller's curve buffers (each holds MH_BSPLINE_SEGMENTS_MAX entries) and v1.
 * Returns 0 on success; any other value is a failure that the calling export returns. */
#ifndef MOTIONHOST_BSPLINE_H
#define MOTIONHOST_BSPLINE_H

#include <stdint.h>

#define MH_BSPLINE_SEGMENTS_MAX 500

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*mh_bspline_calc_fn)(uint16_t pos_num, const double* pos_x, const double* pos_y, const double* pos_z,
                                      double smooth_para, int32_t* n, double* a, double* b, double* c, double* d,
                                      double* v1, double* v2, uint16_t mode, double* curve_x, double* curve_y,
                                      double* curve_z);

int32_t bspline_calc(uint16_t pos_num, const double* pos_x, const double* pos_y, const double* pos_z,
                     double smooth_para, int32_t* n, double* a, double* b, double* c, double* d, double* v1, double* v2,
                     uint16_t mode, double* curve_x, double* curve_y, double* curve_z);

#ifdef __cplusplus
}
#endif

#endif
