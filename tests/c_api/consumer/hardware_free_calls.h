/* Calls that work without a card or a controller, made through the pointers given: a program
 * linked with the library passes the functions themselves, one that loads it at run time the
 * addresses it looked up. Returns 0 when both answer as documented (and prints the version). */
#ifndef MOTIONHOST_TEST_HARDWARE_FREE_CALLS_H
#define MOTIONHOST_TEST_HARDWARE_FREE_CALLS_H

#include <math.h>
#include <stdint.h>
#include <stdio.h>

typedef uint16_t (*mh_lib_version_fn)(int32_t* version);
typedef double (*mh_taccdec_fn)(double vel, double tacc, double dist);

static int hardware_free_calls(mh_lib_version_fn lib_version, mh_taccdec_fn taccdec) {
    int32_t version = 0;
    if (lib_version(&version) != 0 || version == 0) {
        fprintf(stderr, "kar_get_card_lib_version failed\n");
        return 1;
    }
    /* 1000 units/s reached in 0.5 s over 100 units: the ramp shrinks to sqrt(100 / 2000) s. */
    const double t = taccdec(1000.0, 0.5, 100.0);
    if (fabs(t - sqrt(0.05)) > 1e-12) {
        fprintf(stderr, "GetTaccdec gave %.15f\n", t);
        return 1;
    }
    printf("motionhost library version %d\n", (int)version);
    return 0;
}

#endif
