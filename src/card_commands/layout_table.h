// Every fixed-layout row of the card command encoders, for the table test and for tools.
#pragma once

#include <span>

#include "card_commands/layout.h"

namespace mh::cardcmd {

std::span<const Layout* const> card_layouts();

}  // namespace mh::cardcmd
