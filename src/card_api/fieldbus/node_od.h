// The 32-bit object-dictionary access of a bus node, as fex_set_node_od and fex_get_node_od do it
// (the wide request on the newer command set, the narrow one on the older, and their call-log
// lines): the node calls of this folder use these, never the exports.
#pragma once

#include <cstdint>

namespace mh::cardapi {

// The bit width of a 32-bit object-dictionary entry.
inline constexpr uint16_t kBits32 = 32;

// True when a node number fits the request node_od_set and node_od_get send for the card: a
// byte on the older command set, 16 bits on the newer (a bad card number passes: the call
// refuses it itself).
bool node_od_sendable(uint16_t CardNo, uint16_t nodenum);
uint16_t node_od_set(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                     uint16_t valuelength, int32_t value);
uint16_t node_od_get(uint16_t CardNo, uint16_t PortNum, uint16_t nodenum, uint16_t index, uint16_t subindex,
                     uint16_t valuelength, int32_t* value);

}  // namespace mh::cardapi
