// Home search settings kept by the card as commands: the home profile (371/372), the position
// offset taken at home (373/374) and the finish map, the drive signal that ends a home search
// (642/643). The start (36), the result (370), the search limits (956/957) and the home shift
// (parameter 310) are with the motion, safety and extended-motion commands.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetHomeProfile = 371;
inline constexpr uint16_t kCmdGetHomeProfile = 372;
inline constexpr uint16_t kCmdSetHomePosition = 373;
inline constexpr uint16_t kCmdGetHomePosition = 374;
inline constexpr uint16_t kCmdSetHomeFinishMap = 642;
inline constexpr uint16_t kCmdGetHomeFinishMap = 643;

// The profile read answers a u32 count of 32-bit words at 12 and the values from 16: four f64
// (8 words) where feature word 15 has the newer form, else four f32 (4 words).
inline constexpr uint32_t kHomeProfileWordsF64 = 8;
inline constexpr uint32_t kHomeProfileWordsF32 = 4;
// 372 with the axis as u8 at 6: the reply's words (a u32 count at 12, the words from 16) into
// `words`, exactly `capacity` of them (at most 8): a count above it gives 2, a reply with fewer
// words gives 18, and either copies nothing.
uint16_t Home_GetProfileWords(card::CardContext* ctx, uint16_t axis, int32_t* words, uint32_t capacity);
// The same read handed up as its four values (Low_Vel, High_Vel, Tacc, Tdec): f64 words where
// `f64_form`, else f32 words widened. `values` is written only with status 0.
uint16_t Home_GetProfile(card::CardContext* ctx, uint16_t axis, bool f64_form, double (&values)[4]);

// 371: (axis as i32 at 8, Low_Vel, High_Vel, Tacc, Tdec), f64 or f32.
MH_CARD_SETTER(Home_SetProfileF64, kCmdSetHomeProfile, 44, kStandard, (int32_t, double, double, double, double),
               in(8, Wire::kI32, 0), in(12, Wire::kF64, 1), in(20, Wire::kF64, 2), in(28, Wire::kF64, 3),
               in(36, Wire::kF64, 4));
MH_CARD_SETTER(Home_SetProfileF32, kCmdSetHomeProfile, 28, kStandard, (int32_t, double, double, double, double),
               in(8, Wire::kI32, 0), in(12, Wire::kF32, 1), in(16, Wire::kF32, 2), in(20, Wire::kF32, 3),
               in(24, Wire::kF32, 4));

// 373: (axis, enable, position); 374 answers the enable byte at 12 and the position at 13.
MH_CARD_SETTER(Home_SetPosition, kCmdSetHomePosition, 16, kStandard, (uint16_t, uint16_t, double), in(6, Wire::kU8, 0),
               in(7, Wire::kU8, 1), in(8, Wire::kF64, 2));
MH_CARD_QUERY(Home_GetPosition, kCmdGetHomePosition, 8, kStandard, (uint16_t), (uint16_t*, double*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 0), out(13, Wire::kF64, 1));

// 642: (axis, enable, mode, index, sub_index, bit_index, bit_logic); 643 answers the six settings.
MH_CARD_SETTER(Home_SetFinishMap, kCmdSetHomeFinishMap, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(6, Wire::kU16, 0),
               in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kU16, 3), in(14, Wire::kU16, 4),
               in(16, Wire::kU16, 5), in(18, Wire::kU16, 6));
MH_CARD_QUERY(Home_GetFinishMap, kCmdGetHomeFinishMap, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*), in(6, Wire::kU16, 0),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3),
              out(20, Wire::kU16, 4), out(22, Wire::kU16, 5));

}  // namespace mh::cardcmd
