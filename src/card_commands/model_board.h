// Start-up and reset commands of the card back-ends: the resets by command, the restore-mode
// switch, and the queries the start-up asks every card (bus-axis count and mode, word 699, the
// release version text).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdHardwareTest = 77;
inline constexpr uint16_t kCmdSoftReset = 80;
inline constexpr uint16_t kCmdCoolReset = 82;
inline constexpr uint16_t kCmdOriginalReset = 115;
inline constexpr uint16_t kCmdOriginalResetMode = 482;  // u8 mode at 6
inline constexpr uint16_t kCmdBusAxisCount = 1000;      // the count in the first reply bytes
inline constexpr uint16_t kCmdBusAxisMode = 1102;       // u16 0 at 6; words from 12
inline constexpr uint16_t kCmdWord699 = 699;            // u32 at 12
// Words of the 1102 reply the start-up reads: a whole reply's worth.
inline constexpr uint32_t kBusAxisModeWords = 626;

uint16_t Card_HardwareTest(card::CardContext* ctx);
uint16_t Card_SoftReset(card::CardContext* ctx);
uint16_t Card_CoolReset(card::CardContext* ctx);
uint16_t Card_OriginalReset(card::CardContext* ctx);
uint16_t Card_SetOriginalResetMode(card::CardContext* ctx, uint16_t mode);
uint16_t Card_GetBusAxisCount(card::CardContext* ctx, char* out, uint32_t capacity, uint32_t* available);
// The bus-axis query of the start-up: 24 for a card that does not know it, and for a reply too
// short to carry any word (the start-up reads both as a card without bus-axis mode).
uint16_t Card_GetBusAxisMode(card::CardContext* ctx, uint16_t (&words)[kBusAxisModeWords], uint32_t* count);
uint16_t Card_GetWord699(card::CardContext* ctx, uint32_t* value);
// The release version text (210), at most `capacity` characters.
uint16_t Card_GetReleaseVersion(card::CardContext* ctx, char* out, uint32_t capacity, uint32_t* available);

}  // namespace mh::cardcmd
