// Card service commands: the persistent (power-fail safe) register space, version texts, the CRC
// probe and the card's IP address, the persistent parameter settings of an axis, the engineering
// version, the boot type and the card's user library. Each takes the card first and returns the
// exchange status.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdReleaseVersion = 210;
inline constexpr uint16_t kCmdCrcSupport = 267;
inline constexpr uint16_t kCmdPersistentSet = 380;
inline constexpr uint16_t kCmdPersistentGet = 381;
inline constexpr uint16_t kCmdSetIpAddr = 501;
inline constexpr uint16_t kCmdGetIpAddr = 502;
inline constexpr uint16_t kCmdTrajAlgorithmVersion = 958;
inline constexpr uint16_t kCmdSystemVersion = 1103;

// The persistent register space, in bytes: a byte area, then 32-bit integer and float areas of
// 1,024 values each.
inline constexpr int32_t kPersistentBytes = 4096;
inline constexpr int32_t kPersistentIntBase = 0x4000;
inline constexpr int32_t kPersistentFloatBase = 0x6000;
inline constexpr int32_t kPersistentWords = 1024;
// Longest transfer of one request, and of the area calls (bytes, words).
inline constexpr int32_t kPersistentTransferMax = 1024;
inline constexpr int32_t kPersistentByteCountMax = 256;
inline constexpr int32_t kPersistentWordCountMax = 128;
// Version texts and the IP address text, terminating zero included.
inline constexpr uint32_t kVersionTextBytes = 100;
inline constexpr uint32_t kIpAddrTextBytes = 16;

// Persistent parameter settings of an axis (i32 axis and item from byte 8), the engineering
// version (u32) and the boot type (u16), and the card's user library: load by name, set and get
// a parameter block by type, stop an axis at once.
inline constexpr uint16_t kCmdBootType = 366;
inline constexpr uint16_t kCmdPersistentParamSet = 378;
inline constexpr uint16_t kCmdPersistentParamGet = 379;
inline constexpr uint16_t kCmdEngineerVersion = 1199;
inline constexpr uint16_t kCmdUserLibLoad = 11000;
inline constexpr uint16_t kCmdUserLibSetParameter = 11001;
inline constexpr uint16_t kCmdUserLibGetParameter = 11002;
inline constexpr uint16_t kCmdUserLibImdStop = 11003;

// Longest byte block of one plain request, and of one request headed by an i32.
inline constexpr uint32_t kServiceBytesMax = 1252;
inline constexpr uint32_t kServiceI32BytesMax = 1248;

// 380: i32 start and length from 8, then the data padded to length / 4 + 1 words. A length
// outside 0 .. 1024 or missing data gives 2.
uint16_t Card_PersistentWrite(card::CardContext* ctx, int32_t start, int32_t length, const void* data);
// 381: start and length; the `length` bytes of the reply's block, a card answering more gives 100
// and one answering fewer 18 (the buffer is then left as it was). A length outside 1 .. 1024 or a
// null buffer gives 2.
uint16_t Card_PersistentRead(card::CardContext* ctx, int32_t start, int32_t length, void* data);
// A version text into `out` (kVersionTextBytes, terminated); `out` null gives 2, a reply with no
// text 18. A failed read leaves `out` as it was.
uint16_t Card_GetReleaseVersion(card::CardContext* ctx, char* out);
uint16_t Card_GetSystemVersion(card::CardContext* ctx, char* out);
uint16_t Card_GetTrajAlgorithmVersion(card::CardContext* ctx, char* out);
MH_CARD_QUERY(Card_GetCrcSupport, kCmdCrcSupport, 6, kStandard, (), (uint8_t*), out(12, Wire::kU8, 0));
// The address text and its terminator as a byte block; the reply text into kIpAddrTextBytes.
uint16_t Card_SetIpAddr(card::CardContext* ctx, const char* text, uint32_t bytes);
uint16_t Card_GetIpAddr(card::CardContext* ctx, char* text);

MH_CARD_SETTER(Card_SetPersistentParamConfig, kCmdPersistentParamSet, 16, kStandard, (uint16_t, int32_t),
               in(8, Wire::kI32, 0), in(12, Wire::kI32, 1));
// The i32 axis from 8; one i32 of the reply's block (18, the item untouched, when the block holds
// none; 100 when it holds more).
uint16_t Card_GetPersistentParamConfig(card::CardContext* ctx, uint16_t axis, int32_t* item);
MH_CARD_QUERY(Card_GetEngineerVersion, kCmdEngineerVersion, 6, kStandard, (), (uint32_t*), out(12, Wire::kU32, 0));
MH_CARD_QUERY(Card_GetBootType, kCmdBootType, 6, kStandard, (), (uint16_t*), out(12, Wire::kU16, 0));
// The library name and its terminator as a byte block (`bytes` of them).
uint16_t UserLib_Load(card::CardContext* ctx, const char* name, uint32_t bytes);
// i32 type at 6, then `length` parameter bytes.
uint16_t UserLib_SetParameter(card::CardContext* ctx, int32_t type, const uint8_t* data, uint32_t length);
// i32 type and length from 8; `length` bytes of the reply's block (a card answering more
// gives 100).
uint16_t UserLib_GetParameter(card::CardContext* ctx, int32_t type, uint8_t* data, int32_t length);
MH_CARD_SETTER(UserLib_ImdStop, kCmdUserLibImdStop, 8, kStandard, (uint16_t), in(6, Wire::kU8, 0));

}  // namespace mh::cardcmd
