/*
 * Defines the pack-mode table; zero-initialized, so every card starts off.
 */
#include "card_access/conti_pack_mode.h"

namespace mh::card {

std::atomic<uint16_t> g_wContiPackMode[kCardCount];

}  // namespace mh::card
