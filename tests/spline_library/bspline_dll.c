/* A stand-in for the outside spline library, with answers the tests can predict.
 *
 * Segment mode (0): one segment per pair of neighbouring points, A, B the first point and C, D
 * the second (x, y); v1 = smooth_para, v2 = the point count. Curve mode (1): each curve buffer
 * holds the points moved by smooth_para (z, or 0 without z), v1 = 100 + the point count.
 * Chosen smooth_para values: 7 fails with 7 (v1 = 0.5 already set), 31 answers 31 numbered
 * segments, 501 announces 501 segments (the arrays are written only up to their 500 entries), -1
 * announces -1 segments. A smooth_para that is not finite is smoothed like any other, with v1 = 0
 * (the values a library computes from it need not show it). */
#include "motionhost/bspline.h"

#include <stddef.h>

#define FAIL_PARA 7.0
#define NUMBERED_PARA 31.0
#define OVERSIZE_PARA 501.0
#define NEGATIVE_PARA -1.0

int32_t bspline_calc(uint16_t pos_num, const double* pos_x, const double* pos_y, const double* pos_z,
                     double smooth_para, int32_t* n, double* a, double* b, double* c, double* d, double* v1,
                     double* v2, uint16_t mode, double* curve_x, double* curve_y, double* curve_z) {
    int32_t i;
    if (smooth_para == FAIL_PARA) {
        *v1 = 0.5;
        return 7;
    }
    if (smooth_para == NEGATIVE_PARA && mode == 0) {
        *n = -1;
        return 0;
    }
    if (mode == 1) {
        for (i = 0; i < pos_num && i < MH_BSPLINE_SEGMENTS_MAX; ++i) {
            curve_x[i] = pos_x[i] + smooth_para;
            curve_y[i] = pos_y[i] + smooth_para;
            if (curve_z != NULL) curve_z[i] = (pos_z != NULL ? pos_z[i] : 0.0) + smooth_para;
        }
        *v1 = 100.0 + pos_num;
        return 0;
    }
    if (smooth_para == NUMBERED_PARA || smooth_para == OVERSIZE_PARA) {
        *n = (int32_t)smooth_para;
        for (i = 0; i < *n && i < MH_BSPLINE_SEGMENTS_MAX; ++i) {
            a[i] = i;
            b[i] = i + 0.25;
            c[i] = i + 0.5;
            d[i] = i + 0.75;
        }
    } else {
        *n = pos_num > 1 ? pos_num - 1 : 0;
        if (*n > MH_BSPLINE_SEGMENTS_MAX) *n = MH_BSPLINE_SEGMENTS_MAX;
        for (i = 0; i < *n; ++i) {
            a[i] = pos_x[i];
            b[i] = pos_y[i];
            c[i] = pos_x[i + 1];
            d[i] = pos_y[i + 1];
        }
    }
    *v1 = smooth_para - smooth_para == 0.0 ? smooth_para : 0.0;
    *v2 = pos_num;
    return 0;
}
