// List and coordinate-system commands of the card back-ends that take a counted block or one
// value: the coordinate system's axis list, the list's done query, reset and stop on the older
// command set, the list profile of the newer set and the pack-mode stream.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdListStopDecel = 6;       // u8 crd at 6
inline constexpr uint16_t kCmdListStopImmediate = 7;   // u8 crd at 6
inline constexpr uint16_t kCmdContiCheckDoneCrd = 19;  // u8 crd at 6, u8 done at 12
inline constexpr uint16_t kCmdListReset = 52;          // u8 crd at 6
inline constexpr uint16_t kCmdSetCrd = 140;            // crd, count, axis bytes from 6
inline constexpr uint16_t kCmdGetCrd = 141;            // u8 crd at 6; count and axis bytes from 12
inline constexpr uint16_t kCmdContiSetProfile = 394;   // i32 crd at 8, then the five values from 12
inline constexpr uint16_t kCmdContiGetProfile = 395;
inline constexpr uint16_t kCmdContiSetProfileAcc = 396;
inline constexpr uint16_t kCmdContiGetProfileAcc = 397;
inline constexpr uint16_t kCmdPackStream = 799;  // flag, u16 length, the stream bytes
// The 141 reply: the count and room for nine axis numbers.
inline constexpr uint32_t kGetCrdReplyBytes = 10;
inline constexpr uint16_t kGetCrdAxesMax = 9;
// Stream bytes of one 799 request.
inline constexpr uint32_t kContiStreamBytesMax = 1200;

// 140: crd, count, then the low byte of each axis; more than 128 axes, or a null list with axes,
// gives 2.
uint16_t Crd_SetAxes(card::CardContext* ctx, uint16_t crd, uint16_t count, const uint16_t* axes);
uint16_t Crd_GetAxes(card::CardContext* ctx, uint16_t crd, uint8_t (&reply)[kGetCrdReplyBytes], uint32_t* available);
uint16_t Conti_CheckDoneCrd(card::CardContext* ctx, uint16_t crd, uint8_t* done);
uint16_t Conti_ResetListOlder(card::CardContext* ctx, uint16_t crd);
// Stop mode 0 decelerates, any other stops at once.
uint16_t Conti_StopListOlder(card::CardContext* ctx, uint16_t crd, uint16_t stop_mode);
// 394 or 396 (`acc`): the crd as an i32 word, then the five values (start, maximum, the two ramp
// values, stop) as f64 (wide) or f32, bit for bit as given.
uint16_t Conti_SetProfileWide(card::CardContext* ctx, bool acc, uint16_t crd, const double (&values)[5]);
uint16_t Conti_SetProfileNarrow(card::CardContext* ctx, bool acc, uint16_t crd, const float (&values)[5]);
// 395 or 397 (`acc`): the five values of the profile, as f64 (`wide`, ten words) or f32 (five
// words) widened. `values` is written only with status 0.
uint16_t Conti_GetProfile(card::CardContext* ctx, bool acc, uint16_t crd, bool wide, double (&values)[5]);
// 799: the flag, the u16 length, then the stream bytes; more than 1200 bytes, or no data with a
// length, gives 2.
uint16_t Conti_SendPackStream(card::CardContext* ctx, uint16_t flag, const uint8_t* data, uint32_t length);

}  // namespace mh::cardcmd
