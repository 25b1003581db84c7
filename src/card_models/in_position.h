// The host's in-position check: polls the position (or the encoder through the axis's factor)
// for a time window and compares it with the target within the axis's error band. The check
// reads the target, position and encoder through the readers its caller hands it: the card
// interface's own readers, so a check takes the fast reads and the routes of each card as the
// reader calls do.
#pragma once

#include <cstdint>

namespace mh::models {

// The millisecond clock of the checks; tests may replace it.
using CheckClock = uint32_t (*)();
extern CheckClock g_checkDonePosClock;

// The readers of the pulse check: integer pulses by card and axis.
struct PulseCheckReaders {
    int32_t (*target)(uint16_t card_no, uint16_t axis);
    int32_t (*position)(uint16_t card_no, uint16_t axis);
    int32_t (*encoder)(uint16_t card_no, uint16_t axis);
};

// The readers of the unit check: user units into the output, a status returned.
struct UnitCheckReaders {
    uint16_t (*target)(uint16_t card_no, uint16_t axis, double* value);
    uint16_t (*position)(uint16_t card_no, uint16_t axis, double* value);
    uint16_t (*encoder)(uint16_t card_no, uint16_t axis, double* value);
};

}  // namespace mh::models
