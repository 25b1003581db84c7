/* A C program built against an installed motionhost: it needs only the headers, the library
 * and calls that work without a card or a controller. */
#include "hardware_free_calls.h"
#include "motionhost/calc.h"
#include "motionhost/kar.h"

int main(void) { return hardware_free_calls(kar_get_card_lib_version, GetTaccdec); }
