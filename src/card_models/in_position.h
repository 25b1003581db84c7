// The host's in-position check: polls the position (or the encoder through the axis's factor)
// for a time window and compares it with the target within the axis's error band.
#pragma once

#include <cstdint>

namespace mh::models {

// The millisecond clock of the checks; tests may replace it.
using CheckClock = uint32_t (*)();
extern CheckClock g_checkDonePosClock;

}  // namespace mh::models
