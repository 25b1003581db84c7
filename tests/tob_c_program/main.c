/* Uses the controller interface from C through its header alone. */
#include <stdio.h>

#include "motionhost/tob.h"

/* Calls a few interface functions and compares their answers with fixed values; a failed check is
   printed and counted without stopping the run, and any failure makes the exit code 1. */
static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

int main(void) {
    /* Exponent field 127 and fraction 0.5 make these bits 1.5f. */
    int32_t bits = 0x3FC00000;
    float value = 0.0f;
    uint16_t regs[2] = {0, 0};
    expect(convert_to_float(&bits, &value) == 0 && value == 1.5f, "convert_to_float");
    expect(tob_set_backlash(0, 1, 5) == 24, "not-supported name answers 24");
    expect(tob_read_current_speed(0, 1) == 24.0, "not-supported speed reader answers 24.0");
    expect(tob_get_modbus_4x(255, 0, 2, regs) == 9, "connection number above 254");
    expect(tob_set_persistent_reg(0, 0, 4, (const uint8_t*)&bits) == 9, "closed connection");
    return failures == 0 ? 0 : 1;
}
