// The drive type of a bus axis (or of every bus axis for axis 255), as fex_get_axis_type reads
// it: for the calls of the card front end that need it, never through the export.
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t bus_axis_type(uint16_t CardNo, uint16_t axis, int16_t* AxisType);

}  // namespace mh::cardapi
