// The _ex forms of the node calls: they read the CANopen connection state into their last
// argument first (its own status does not count), then behave as the plain form.
#pragma once

#include <cstdint>

#include "card_api/frame.h"
#include "card_api/status.h"
#include "card_models/models.h"

namespace mh::cardapi {

// `sendable` is false when a value the plain form would send does not fit its field, or a pointer
// it would use is null: the call then gives 2 before the state is read, so nothing is sent; so
// does a null state. The plain form's own range checks (a value that fits its field but is out
// of the range the call takes) come after the state read.
template <class Plain>
uint16_t after_connection_state(uint16_t card_no, uint16_t* state, bool sendable, Plain&& plain) {
    if (card_ctx(card_no) == nullptr) return kBadCard;
    if (!sendable || !all_given(state)) return kBadArgument;
    int16_t nodes = 0;
    (void)models::q7216_get_can_state(card_no, &nodes, state);
    return static_cast<uint16_t>(plain());  // not sent: the plain form's status
}

}  // namespace mh::cardapi
