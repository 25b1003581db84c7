// Continuous-list pack mode per card. While it is on, the list records of the card's exports go
// to the card's pack buffer instead of being sent one by one; only the pack switch exports write
// it, every packable export reads it.
#pragma once

#include <atomic>
#include <cstdint>

#include "card_access/card_context.h"

namespace mh::card {

extern std::atomic<uint16_t> g_wContiPackMode[kCardCount];

// True when pack mode is on for the card (false for a number outside the table).
inline bool conti_pack_mode_on(uint32_t card_no) {
    return card_no_valid(card_no) && g_wContiPackMode[card_no].load(std::memory_order_relaxed) == 1;
}

}  // namespace mh::card
