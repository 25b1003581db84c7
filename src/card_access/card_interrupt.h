// Handler tables of the card interrupts, by card number. The interrupt front end fills them
// before it enables a card's interrupt; the interrupt callback of the device layer reads them.
#pragma once

#include "card_access/card_context.h"

namespace mh::card {

using CardIntHandler = void (*)(void* user_data);

extern CardIntHandler g_pfnCardIntHandler[kCardCount];
extern void* g_pCardIntUserData[kCardCount];

}  // namespace mh::card
