// Leadscrew-correction index values of the older command set: one value per axis and index,
// which the card keeps in thousandths.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetLscIndexValue = 187;
inline constexpr uint16_t kCmdGetLscIndexValue = 188;

MH_CARD_LAYOUT(Axis_SetLscIndexValueRow, kCmdSetLscIndexValue, 20, kStandard, in(12, Wire::kU8, 0),
               in(13, Wire::kU8, 1), in(16, Wire::kI32, 2));
MH_CARD_LAYOUT(Axis_GetLscIndexValueRow, kCmdGetLscIndexValue, 20, kStandard, in(12, Wire::kU8, 0),
               in(16, Wire::kI32, 1), out(16, Wire::kI32, 0));

// Sends value x 1000; 2 when that does not fit the card's 32 bits (nothing is sent then).
uint16_t Axis_SetLscIndexValue(card::CardContext* ctx, uint16_t axis, int32_t index, int32_t value);
// The index travels whole as 32 bits; the card's thousandths divided by 1000, truncated toward
// zero; written only on success.
uint16_t Axis_GetLscIndexValue(card::CardContext* ctx, uint16_t axis, int32_t index, int32_t* value);

}  // namespace mh::cardcmd
