/* A library in the spline library's place that lacks its entry point. */
#include <stdint.h>

int32_t bspline_other(void);
int32_t bspline_other(void) { return 0; }
