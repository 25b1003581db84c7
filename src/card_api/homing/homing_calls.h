// The bodies of the homing exports that other parts of the card interface use as well (the axis
// parameter file loader among them): each export is a one-line shell over its body, so no export
// calls another by its C name (the body keeps the export's log line). The home mode itself is in
// home_mode.h.
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t set_home_pin_logic(uint16_t CardNo, uint16_t axis, uint16_t org_logic, double filter);
uint16_t set_home_el_return(uint16_t CardNo, uint16_t axis, uint16_t enable);
uint16_t set_home_profile_unit(uint16_t CardNo, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                               double Tdec);
uint16_t set_home_position_unit(uint16_t CardNo, uint16_t axis, uint16_t enable, double position);

}  // namespace mh::cardapi
