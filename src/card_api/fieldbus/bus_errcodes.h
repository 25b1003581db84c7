// The error word of a bus port and the clearing of axis error words, as fex_get_errcode and
// fex_clear_axis_errcode do them: for the calls of the card front end that need them (the
// recovery after a bus card's reset), never through the exports.
#pragma once

#include <cstdint>

namespace mh::cardapi {

uint16_t bus_port_errcode(uint16_t CardNo, uint16_t PortNum, int16_t* Errcode);
uint16_t clear_axis_errcode(uint16_t CardNo, uint16_t axis);

}  // namespace mh::cardapi
