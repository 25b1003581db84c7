/* A C program built against an installed motionhost: it needs only the headers, the library
 * and calls that work without a card or a controller. */
#include <math.h>
#include <stdio.h>

#include "motionhost/calc.h"
#include "motionhost/kar.h"

int main(void) {
    int32_t version = 0;
    if (kar_get_card_lib_version(&version) != 0 || version == 0) {
        fprintf(stderr, "kar_get_card_lib_version failed\n");
        return 1;
    }
    /* 1000 units/s reached in 0.5 s over 100 units: the ramp shrinks to sqrt(100 / 2000) s. */
    const double t = GetTaccdec(1000.0, 0.5, 100.0);
    if (fabs(t - sqrt(0.05)) > 1e-12) {
        fprintf(stderr, "GetTaccdec gave %.15f\n", t);
        return 1;
    }
    printf("motionhost library version %d\n", (int)version);
    return 0;
}
