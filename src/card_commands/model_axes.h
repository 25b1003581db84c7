// Axis commands of the card back-ends that go through the shape senders: the run mode of an
// axis and the PID tuning run (start, state, the mode words).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdPidAdjustStart = 146;  // five i32 from 6
inline constexpr uint16_t kCmdPidAdjustState = 147;  // u8 at 12
inline constexpr uint16_t kCmdPidAdjustMode = 148;   // i32 words from 12
inline constexpr uint16_t kCmdRunMode = 190;         // u8 axis at 6, u8 mode at 12
inline constexpr uint32_t kPidAdjustStartValues = 5;
inline constexpr uint32_t kPidAdjustModeWords = 3;

uint16_t Axis_GetRunMode(card::CardContext* ctx, uint16_t axis, uint8_t* mode);
// 146: value, axis, count, fifth, fourth as five i32 (the fourth and fifth values travel swapped).
uint16_t Axis_PidAdjustStart(card::CardContext* ctx, int32_t value, int32_t axis, int32_t count, int32_t fourth,
                             int32_t fifth);
uint16_t Axis_PidAdjustState(card::CardContext* ctx, uint8_t* state);
// 148: the three mode words; a reply counting fewer gives 18 and writes nothing.
uint16_t Axis_PidAdjustMode(card::CardContext* ctx, int32_t (&words)[kPidAdjustModeWords]);

}  // namespace mh::cardcmd
