// Whole single-axis profile records of the newer cards: (axis, start speed, maximum speed,
// acceleration time or rate, deceleration time or rate, stop speed) from byte 8. Cards whose
// feature word 15 is 0x1001 or more take the wide form (f64 values), the others the narrow one
// (f32). Setters: 390 times, 392 rates, 700 times on the 0x7339 platform (always narrow).
// Readers send the axis as a byte and answer a count at 12 and the five values from 16: 391
// times, 393 rates, 701 times on the 0x7339 platform.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetProfileTimes = 390;
inline constexpr uint16_t kCmdGetProfileTimes = 391;
inline constexpr uint16_t kCmdSetProfileRates = 392;
inline constexpr uint16_t kCmdGetProfileRates = 393;
inline constexpr uint16_t kCmdSetProfileNew = 700;
inline constexpr uint16_t kCmdGetProfileNew = 701;

MH_CARD_LAYOUT(Motion_ProfileRecordNarrow, kCmdSetProfileTimes, 32, kStandard, in(8, Wire::kI32, 0),
               in(12, Wire::kF32, 1), in(16, Wire::kF32, 2), in(20, Wire::kF32, 3), in(24, Wire::kF32, 4),
               in(28, Wire::kF32, 5));
MH_CARD_LAYOUT(Motion_ProfileRecordWide, kCmdSetProfileTimes, 52, kStandard, in(8, Wire::kI32, 0),
               in(12, Wire::kF64, 1), in(20, Wire::kF64, 2), in(28, Wire::kF64, 3), in(36, Wire::kF64, 4),
               in(44, Wire::kF64, 5));

// The five values of a record, in the order of the record.
struct ProfileValues {
    double start;
    double max;
    double acc;  // time (s) or rate
    double dec;
    double stop;
};

// The three records: ramps as times (390 / 391), as rates (392 / 393), and the 0x7339 platform's
// times (700 / 701).
enum class ProfileRecordForm : uint8_t { kTimes, kRates, kNew };

// Sends a record of the form in the given width.
uint16_t Motion_SetProfileRecord(card::CardContext* ctx, ProfileRecordForm form, bool wide, uint16_t axis,
                                 const ProfileValues& v);
// Reads a record of the form in the given width through the counted reader: the words the
// card counts at 12 (at most 5 narrow, 10 wide; more gives 2), the values it does not carry 0.
// `v` is written only on success.
uint16_t Motion_GetProfileRecord(card::CardContext* ctx, ProfileRecordForm form, bool wide, uint16_t axis,
                                 ProfileValues* v);

}  // namespace mh::cardcmd
