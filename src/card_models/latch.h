// The host latch history, for the card interface's unit readers.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::models {

// Entry `index` of the axis's latch history after every capture waiting on the card was taken
// into it. False (and `out` untouched) for a bad card, an axis without host history or not on
// the card, an index outside the history, and a failed query of the waiting captures, whose
// status goes to `status` when it is given (0 otherwise).
bool latch_history_entry(uint16_t card_no, uint16_t axis, int32_t index, int32_t* out, uint16_t* status = nullptr);

// The axis rule of the home and EZ latches, the latch stop time and the LSC index values: any
// axis in bus-axis mode, else one below the axis count of a card with at most 128 axes.
bool latch_axis_ok(const card::CardContext& c, uint16_t axis);

}  // namespace mh::models
