// The bit number of the older command set, which numbers its bits from 1: bitno + 1, and none
// for bit 0xFFFF (bit 65536 has no 16-bit number on the wire), so the call gives 2 before
// anything is sent instead of driving bit 0.
#pragma once

#include <cstdint>
#include <optional>

#include "card_commands/io.h"
#include "wire/bytes.h"

namespace mh::cardapi {

inline std::optional<uint16_t> older_card_bit(uint16_t bitno) {
    return wire::checked_field<uint16_t>(bitno + cardcmd::kOlderBitBase);
}

}  // namespace mh::cardapi
