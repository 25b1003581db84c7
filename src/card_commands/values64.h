// The generic 8-byte value commands: a caller-given command id, a u16 index (an axis, 255 for
// all axes, or a coordinate system) and a run of 8-byte values copied bit for bit (the caller
// packs f64 or i64). About fifty calls of the card interface and the model back-ends share
// these two encoders with ids of their own.
//
//   write: length 8 + 8n, +6 u16 index, n values from +8
//   read:  length 8, +6 u16 index; n values from reply +12
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

// Values of one request: 8 + 8 x 155 = 1248 bytes, the last that fits an ordinary exchange.
inline constexpr uint32_t kValues64Max = 155;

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

// The 8-byte value commands of an axis that the card interface names by what they carry (the
// value is the command id).
enum class AxisValue : uint16_t {
    kPosition = 11,
    kEncoder = 12,
    kSetPosition = 13,
    kSetEncoderUnit = 14,
    kTarget = 15,
    kPositionExtern = 17,
    kPositionEx = 274,
    kEncoderEx = 275,
    kPositionVirtual = 399,
    kPositionExUnit = 489,
    kEncoderExUnit = 490,
    kSetPositionPlatform = 709,
    kTargetPlatform = 711,
    kEncoderPlatform = 712,
    kSetEncoderPlatform = 713,
    kSpeedExtern = 748,
};

inline uint16_t Axis_ReadValues(card::CardContext* ctx, AxisValue which, uint16_t index, double* out, uint32_t n) {
    return Axis_ReadValues64(ctx, static_cast<uint16_t>(which), index, out, n);
}
inline uint16_t Axis_ReadValue(card::CardContext* ctx, AxisValue which, uint16_t index, double* out) {
    return Axis_ReadValues64(ctx, static_cast<uint16_t>(which), index, out, 1);
}
inline uint16_t Axis_WriteValue(card::CardContext* ctx, AxisValue which, uint16_t index, double value) {
    return Axis_WriteValues64(ctx, static_cast<uint16_t>(which), index, &value, 1);
}

}  // namespace mh::cardcmd
