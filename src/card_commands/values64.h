// The 8-byte value commands of an axis, named by what they carry: a u16 index (an axis, or 255
// for all axes) and a run of f64 values. The kind picks the command inside the encoder; the
// id-taking forms the command layer shares (values64_by_id.h) stay below the exports.
//
//   write: length 8 + 8n, +6 u16 index, n values from +8
//   read:  length 8, +6 u16 index; n values from reply +12
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

// Values of one request: 8 + 8 x 155 = 1248 bytes, the last that fits an ordinary exchange.
inline constexpr uint32_t kValues64Max = 155;

// What an axis value command carries.
enum class AxisValue : uint8_t {
    kPosition,
    kEncoder,
    kSetPosition,
    kSetEncoderUnit,
    kTarget,
    kPositionExtern,
    kPositionEx,
    kEncoderEx,
    kPositionVirtual,
    kPositionExUnit,
    kEncoderExUnit,
    kSetPositionPlatform,
    kTargetPlatform,
    kEncoderPlatform,
    kSetEncoderPlatform,
    kSpeedExtern,
};

// Copies min(n, 155) values into `out` on success. A reply too short for them gives 18 and
// leaves `out` unchanged; a null `out` with n above 0 gives 2.
uint16_t Axis_ReadValues(card::CardContext* ctx, AxisValue which, uint16_t index, double* out, uint32_t n);
inline uint16_t Axis_ReadValue(card::CardContext* ctx, AxisValue which, uint16_t index, double* out) {
    return Axis_ReadValues(ctx, which, index, out, 1);
}
uint16_t Axis_WriteValue(card::CardContext* ctx, AxisValue which, uint16_t index, double value);

}  // namespace mh::cardcmd
