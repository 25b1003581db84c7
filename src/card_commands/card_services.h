// Card service commands: the persistent (power-fail safe) register space, version texts, the CRC
// probe and the card's IP address. The exports send them through the generic senders.
#pragma once

#include <cstdint>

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

}  // namespace mh::cardcmd
