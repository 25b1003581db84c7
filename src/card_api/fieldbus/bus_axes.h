// The drive type of a bus axis (or of every bus axis for axis 255), as fex_get_axis_type reads
// it, its node address, and the drive enable, disable and run mode of fex_set_axis_enable,
// fex_set_axis_disable and fex_set_axis_run_mode (their call-log lines included): for the calls
// of the card front end that need them, never through the exports.
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t bus_axis_type(uint16_t CardNo, uint16_t axis, int16_t* AxisType);
uint16_t bus_axis_node_address(uint16_t CardNo, uint16_t axis, uint16_t* NodeAddress, uint16_t* NodeWord2);
uint16_t bus_axis_enable(uint16_t CardNo, uint16_t axis);
uint16_t bus_axis_disable(uint16_t CardNo, uint16_t axis);
uint16_t bus_axis_run_mode(uint16_t CardNo, uint16_t axis, uint16_t run_mode);

}  // namespace mh::cardapi
