// The generic 8-byte value commands under a command id of the command layer's own: a u16 index
// (an axis, 255 for all axes, or a coordinate system) and a run of 8-byte values copied bit for
// bit (the caller packs f64 or i64). About fifty encoders of src/card_commands share these with
// ids of their own; above this layer only the named forms of values64.h are called
// (tests/source_rules refuses these names there).
//
//   write: length 8 + 8n, +6 u16 index, n values from +8
//   read:  length 8, +6 u16 index; n values from reply +12
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/values64.h"

namespace mh::cardcmd {

// n above 155, or a null array with n above 0, gives 2 before anything is sent; the channel
// refuses a length beyond the card's mailbox with 2 as well.
uint16_t Axis_WriteValues64(card::CardContext* ctx, uint16_t id, uint16_t index, const void* values, uint32_t n);
// Copies min(n, 155) values into `out` on success. A reply too short for them gives 18 and
// leaves `out` unchanged; a null `out` with n above 0 gives 2.
uint16_t Axis_ReadValues64(card::CardContext* ctx, uint16_t id, uint16_t index, void* out, uint32_t n);

// One or two doubles, the common cases.
inline uint16_t Axis_WriteF64(card::CardContext* ctx, uint16_t id, uint16_t index, double value) {
    return Axis_WriteValues64(ctx, id, index, &value, 1);
}
inline uint16_t Axis_WriteF64Pair(card::CardContext* ctx, uint16_t id, uint16_t index, double first, double second) {
    const double values[2] = {first, second};
    return Axis_WriteValues64(ctx, id, index, values, 2);
}
inline uint16_t Axis_ReadF64(card::CardContext* ctx, uint16_t id, uint16_t index, double* out) {
    return Axis_ReadValues64(ctx, id, index, out, 1);
}

}  // namespace mh::cardcmd
