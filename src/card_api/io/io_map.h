// The IO map of an axis as the export kar_set_axis_io_map writes it (io_maps.cpp defines it, with
// the export's log line); the home search selects the home signal through it.
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t set_axis_io_map(uint16_t CardNo, uint16_t axis, uint16_t IoType, uint16_t MapIoType, uint16_t MapIoIndex,
                         double Filter);

}  // namespace mh::cardapi
