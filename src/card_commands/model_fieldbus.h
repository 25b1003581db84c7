// Fieldbus commands of the card back-ends that take a counted block or one value: the control
// word query of a bus axis, the error clears, the enable block, the CANopen node lists, the NMT
// command and the alias-address switch.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/bus_services.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdEnableAxis = 105;        // the enable block, kEnableBlockBytes from 6
inline constexpr uint16_t kCmdClearErrcode = 107;      // u8 axis at 6
inline constexpr uint16_t kCmdNmt = 110;               // three bytes from 6
inline constexpr uint16_t kCmdClearBusErrcode = 1011;  // u8 port at 6
inline constexpr uint16_t kCmdGetControlWord = 1012;   // u16 axis at 6, the word at 12
inline constexpr uint16_t kCmdAliasEnable = 1101;      // one u16 from 6
inline constexpr uint32_t kEnableBlockBytes = 8;
// The node lists (108, 109) answer with a block of exactly this many bytes.
inline constexpr uint32_t kNodeBlockBytes = 256;

uint16_t Bus_GetControlWord(card::CardContext* ctx, uint16_t axis, uint16_t* value);
uint16_t Bus_ClearErrcode(card::CardContext* ctx, uint16_t axis);
uint16_t Bus_ClearBusErrcode(card::CardContext* ctx, uint16_t port);
uint16_t Bus_EnableAxis(card::CardContext* ctx, const uint8_t* block);
// The node block of 108 (lost heartbeats) or 109 (emergency codes) of a port: 100 unless the byte
// query counts exactly a full block (a reply length of 264, whose last four block bytes lie past
// the reply and read as 0).
uint16_t Bus_LostHeartbeatNodes(card::CardContext* ctx, uint16_t port, uint8_t (&block)[kNodeBlockBytes]);
// The emergency block is handed up as its codes (kEmergencyCodeBytes each).
inline constexpr uint32_t kEmergencyBlockCodes = kNodeBlockBytes / kEmergencyCodeBytes;
uint16_t Bus_EmergencyNodes(card::CardContext* ctx, uint16_t port, uint32_t (&codes)[kEmergencyBlockCodes]);
uint16_t Bus_SendNmt(card::CardContext* ctx, uint16_t first, uint16_t second, uint16_t third);
uint16_t Bus_SetAliasEnable(card::CardContext* ctx, uint16_t enable);

}  // namespace mh::cardcmd
