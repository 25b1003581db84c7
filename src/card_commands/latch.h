// Latch commands: the home latch, the EZ latch and the position latch of an axis, their flags
// and the counter flag. All take the axis as a u8 at 6 in an 8-byte request. The readers that
// return a value instead of a status give 0 when the exchange fails; the latched positions are
// i64 on the newer layout (type 0x9647 or an information record that is not legacy) and i32
// sign-extended on the older one. The latch count (93) is with the start-up queries.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"
#include "card_commands/values64_by_id.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdHomeLatchFlag = 35;
inline constexpr uint16_t kCmdHomeLatchValue = 38;
inline constexpr uint16_t kCmdResetHomeLatchFlag = 42;
inline constexpr uint16_t kCmdLatchValue = 92;
inline constexpr uint16_t kCmdResetLatchFlag = 94;
inline constexpr uint16_t kCmdResetClearFlag = 96;
inline constexpr uint16_t kCmdCounterFlag = 97;
inline constexpr uint16_t kCmdResetCounterFlag = 98;
inline constexpr uint16_t kCmdEzLatchFlag = 200;
inline constexpr uint16_t kCmdEzLatchValue = 201;
inline constexpr uint16_t kCmdResetEzLatchFlag = 202;
inline constexpr uint16_t kCmdHomeLatchValueUnit = 461;
inline constexpr uint16_t kCmdEzLatchValueUnit = 462;
inline constexpr uint16_t kCmdLatchValueF64 = 463;

inline constexpr uint8_t kLatchAllAxes = 255;

MH_CARD_QUERY(Latch_QueryFlag, kCmdHomeLatchFlag, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU8, 0));
MH_CARD_LAYOUT(Latch_ValueNewer, kCmdHomeLatchValue, 8, kStandard, in(6, Wire::kU8, 0), out(12, Wire::kI64, 0));
MH_CARD_LAYOUT(Latch_ValueOlder, kCmdHomeLatchValue, 8, kStandard, in(6, Wire::kU8, 0), out(12, Wire::kI32, 0));
MH_CARD_LAYOUT(Latch_ValueI32, kCmdLatchValue, 8, kStandard, in(6, Wire::kU8, 0), out(12, Wire::kI32, 0));

MH_CARD_SETTER(Latch_ResetHomeLatchFlag, kCmdResetHomeLatchFlag, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Latch_ResetLatchFlag, kCmdResetLatchFlag, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Latch_ResetClearFlag, kCmdResetClearFlag, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));
MH_CARD_SETTER(Latch_ResetEzLatchFlag, kCmdResetEzLatchFlag, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

// The flag byte at 12 as the result; 0 when the exchange fails.
uint8_t Latch_GetHomeLatchFlag(card::CardContext* ctx, uint16_t axis);
uint8_t Latch_GetEzLatchFlag(card::CardContext* ctx, uint16_t axis);
uint8_t Latch_GetCounterFlag(card::CardContext* ctx, uint16_t axis);
// The latched position as the result; 0 when the exchange fails.
int64_t Latch_GetHomeLatchValue(card::CardContext* ctx, uint16_t axis);
int64_t Latch_GetEzLatchValue(card::CardContext* ctx, uint16_t axis);
int32_t Latch_GetLatchValue(card::CardContext* ctx, uint16_t axis);
// The latched i32 position with the status; `out` is written on success only.
uint16_t Latch_ReadLatchValue(card::CardContext* ctx, uint16_t axis, int32_t* out);
// The latched position(s) with the status. Axis 255: `count` i64 from 12, one per axis the
// caller asks for (at most 128); any other axis: the i64 at 12 into values[0]. A reply shorter
// than the values asked for gives 18 and writes nothing. A null array, a count of 0 or one above
// 128 gives 2, nothing sent.
inline constexpr uint32_t kLatchAllAxesMax = 128;
uint16_t Latch_GetLatchValueWide(card::CardContext* ctx, uint16_t axis, int64_t* values, uint32_t count);

// ---- latched values as 8-byte values (values64_by_id.h) ----
// The home latch (461) and the EZ latch (462) in units, the position latch of the platform (463),
// and the EZ latch value the platform answers as an f64 (201): each (card, axis, out) -> status.
template <uint16_t Command>
inline constexpr auto latch_f64_read =
    [](card::CardContext* ctx, uint16_t axis, double* pos) { return Axis_ReadF64(ctx, Command, axis, pos); };
inline constexpr auto Latch_GetHomeLatchValueUnit = latch_f64_read<kCmdHomeLatchValueUnit>;
inline constexpr auto Latch_GetEzLatchValueUnit = latch_f64_read<kCmdEzLatchValueUnit>;
inline constexpr auto Latch_GetLatchValueF64 = latch_f64_read<kCmdLatchValueF64>;
inline constexpr auto Latch_GetEzLatchValueF64 = latch_f64_read<kCmdEzLatchValue>;

}  // namespace mh::cardcmd
