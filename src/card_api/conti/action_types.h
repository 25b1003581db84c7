// The action type of a list output or node action with a delay or ahead mode: the type's base
// plus the mode (0 or 1); none for another mode, and the call gives 2 before anything is sent.
#pragma once

#include <cstdint>
#include <optional>

#include "card_commands/conti_segments.h"
#include "wire/bytes.h"

namespace mh::cardapi {

inline std::optional<uint8_t> moded_type(uint8_t base, uint16_t mode) {
    if (!cardcmd::action_type::mode_valid(mode)) return std::nullopt;
    return wire::checked_field<uint8_t>(base + mode);
}

}  // namespace mh::cardapi
