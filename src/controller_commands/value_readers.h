// Readers whose result is the value itself: a count or a flag that reads 0 when the command
// fails in any way, so a failure looks like no points or a flag that is not set.
#pragma once

#include <cstdint>

#include "controller_commands/status.h"

namespace mh::ctrlcmd {

// `get(connect_no, command, arg, &value)` is one of the generic single-value readers.
template <class T, class Get>
T value_or_zero(Get get, uint16_t connect_no, uint16_t command, uint8_t arg) {
    T value = 0;
    return get(connect_no, command, arg, &value) == kOk ? value : T{0};
}

}  // namespace mh::ctrlcmd
