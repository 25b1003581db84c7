// Card-side protections: the two-axis zone limit, the interlock between two axis pairs, the
// following-error protection on decelerating and emergency stops (narrow, wide and unit forms),
// the IO limit of an axis, the camera/blow record of sorting machines and the home result. The
// card interprets every value; the library only places them.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_commands/layout.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdSetIoLimitConfig = 211;
inline constexpr uint16_t kCmdGetIoLimitConfig = 212;
inline constexpr uint16_t kCmdSetZoneLimitConfig = 238;
inline constexpr uint16_t kCmdGetZoneLimitConfig = 239;
inline constexpr uint16_t kCmdSetInterlockConfig = 240;
inline constexpr uint16_t kCmdGetInterlockConfig = 241;
inline constexpr uint16_t kCmdSetGrantErrorProtect = 242;
inline constexpr uint16_t kCmdGetGrantErrorProtect = 243;
inline constexpr uint16_t kCmdSetCameraBlowConfig = 251;
inline constexpr uint16_t kCmdGetCameraBlowConfig = 252;
inline constexpr uint16_t kCmdGetHomeResult = 370;
inline constexpr uint16_t kCmdSetGrantErrorProtectUnit = 453;
inline constexpr uint16_t kCmdGetGrantErrorProtectUnit = 454;

// Two axis pairs, four limits and a mode byte.
MH_CARD_SETTER(Safety_SetZoneLimitConfig, kCmdSetZoneLimitConfig, 40, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, int32_t, int32_t, int32_t, int32_t, uint16_t),
               in(12, Wire::kU16, 0), in(14, Wire::kU16, 1), in(16, Wire::kU16, 2), in(18, Wire::kU16, 3),
               in(20, Wire::kI32, 4), in(24, Wire::kI32, 5), in(28, Wire::kI32, 6), in(32, Wire::kI32, 7),
               in(36, Wire::kU8, 8));
MH_CARD_QUERY(Safety_GetZoneLimitConfig, kCmdGetZoneLimitConfig, 40, kStandard, (),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t*, int32_t*, int32_t*, int32_t*, uint8_t*),
              out(12, Wire::kU16, 0), out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3),
              out(20, Wire::kI32, 4), out(24, Wire::kI32, 5), out(28, Wire::kI32, 6), out(32, Wire::kI32, 7),
              out(36, Wire::kU8, 8));

MH_CARD_SETTER(Safety_SetInterlockConfig, kCmdSetInterlockConfig, 28, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, int32_t, uint16_t), in(12, Wire::kU16, 0),
               in(14, Wire::kU16, 1), in(16, Wire::kU16, 2), in(18, Wire::kU16, 3), in(20, Wire::kI32, 4),
               in(24, Wire::kU8, 5));
MH_CARD_QUERY(Safety_GetInterlockConfig, kCmdGetInterlockConfig, 28, kStandard, (),
              (uint16_t*, uint16_t*, uint16_t*, uint16_t*, int32_t*, uint8_t*), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kU16, 3), out(20, Wire::kI32, 4),
              out(24, Wire::kU8, 5));

// Following-error protection: axis, enable, the limit on a decelerating stop and the one on an
// emergency stop, in pulses. The wide form (newer cards) takes a 16-bit axis, which moves the
// enable from 13 to 14; both are 24 bytes.
MH_CARD_SETTER(Safety_SetGrantErrorProtect, kCmdSetGrantErrorProtect, 24, kStandard,
               (uint16_t, uint16_t, int32_t, int32_t), in(12, Wire::kU8, 0), in(13, Wire::kU8, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kI32, 3));
MH_CARD_SETTER(Safety_SetGrantErrorProtectWide, kCmdSetGrantErrorProtect, 24, kStandard,
               (uint16_t, uint16_t, int32_t, int32_t), in(12, Wire::kU16, 0), in(14, Wire::kU8, 1),
               in(16, Wire::kI32, 2), in(20, Wire::kI32, 3));
MH_CARD_QUERY(Safety_GetGrantErrorProtect, kCmdGetGrantErrorProtect, 24, kStandard, (uint16_t),
              (uint8_t*, int32_t*, int32_t*), in(12, Wire::kU8, 0), out(13, Wire::kU8, 0), out(16, Wire::kI32, 1),
              out(20, Wire::kI32, 2));
MH_CARD_QUERY(Safety_GetGrantErrorProtectWide, kCmdGetGrantErrorProtect, 24, kStandard, (uint16_t),
              (uint8_t*, int32_t*, int32_t*), in(12, Wire::kU16, 0), out(14, Wire::kU8, 0), out(16, Wire::kI32, 1),
              out(20, Wire::kI32, 2));
// The same in units.
MH_CARD_SETTER(Safety_SetGrantErrorProtectUnit, kCmdSetGrantErrorProtectUnit, 24, kStandard,
               (uint16_t, uint16_t, double, double), in(6, Wire::kU8, 0), in(7, Wire::kU8, 1), in(8, Wire::kF64, 2),
               in(16, Wire::kF64, 3));
MH_CARD_QUERY(Safety_GetGrantErrorProtectUnit, kCmdGetGrantErrorProtectUnit, 24, kStandard, (uint16_t),
              (uint8_t*, double*, double*), in(6, Wire::kU8, 0), out(13, Wire::kU8, 0), out(16, Wire::kF64, 1),
              out(24, Wire::kF64, 2));

// IO limit of an axis: four setting bytes.
MH_CARD_SETTER(Safety_SetIoLimitConfig, kCmdSetIoLimitConfig, 20, kStandard,
               (uint16_t, uint16_t, uint16_t, uint16_t, uint16_t), in(12, Wire::kU8, 0), in(13, Wire::kU8, 1),
               in(14, Wire::kU8, 2), in(15, Wire::kU8, 3), in(16, Wire::kU8, 4));
MH_CARD_QUERY(Safety_GetIoLimitConfig, kCmdGetIoLimitConfig, 20, kStandard, (uint16_t),
              (uint8_t*, uint8_t*, uint8_t*, uint8_t*), in(12, Wire::kU8, 0), out(13, Wire::kU8, 0),
              out(14, Wire::kU8, 1), out(15, Wire::kU8, 2), out(16, Wire::kU8, 3));

// Camera/blow record of sorting machines, in the order of the exported call.
MH_CARD_SETTER(Sorting_SetCameraBlowConfig, kCmdSetCameraBlowConfig, 36, kStandard,
               (uint16_t, int32_t, uint16_t, int32_t, uint16_t, int32_t), in(12, Wire::kU8, 0), in(16, Wire::kI32, 1),
               in(20, Wire::kU16, 2), in(24, Wire::kI32, 3), in(28, Wire::kU8, 4), in(32, Wire::kI32, 5));
MH_CARD_QUERY(Sorting_GetCameraBlowConfig, kCmdGetCameraBlowConfig, 36, kStandard, (),
              (uint8_t*, int32_t*, uint16_t*, int32_t*, uint8_t*, int32_t*), out(12, Wire::kU8, 0),
              out(16, Wire::kI32, 1), out(20, Wire::kU16, 2), out(24, Wire::kI32, 3), out(28, Wire::kU8, 4),
              out(32, Wire::kI32, 5));

// The home result state of an axis.
MH_CARD_QUERY(Axis_GetHomeResult, kCmdGetHomeResult, 8, kStandard, (uint16_t), (uint8_t*), in(6, Wire::kU8, 0),
              out(12, Wire::kU8, 0));

// Emergency lock: the enable, the input bit and its level, then the output mark and level the
// card sets while locked (two words each, low first). The reader and the status take a zero word.
inline constexpr uint16_t kCmdWatchdogTripStatus = 554;
inline constexpr uint16_t kCmdSetEmgLock = 676;
inline constexpr uint16_t kCmdGetEmgLock = 677;
inline constexpr uint16_t kCmdEmgUnlock = 678;
inline constexpr uint16_t kCmdEmgLockStatus = 679;

// The watchdog's trip state: a zero byte at 6, the state byte at 12.
MH_CARD_QUERY(Safety_GetWatchdogTripStatus, kCmdWatchdogTripStatus, 8, kStandard, (uint16_t), (uint8_t*),
              in(6, Wire::kU8, 0), out(12, Wire::kU8, 0));

MH_CARD_SETTER(Safety_SetEmgLock, kCmdSetEmgLock, 20, kStandard, (uint16_t, uint16_t, uint16_t, int32_t, int32_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1), in(10, Wire::kU16, 2), in(12, Wire::kI32, 3),
               in(16, Wire::kI32, 4));
MH_CARD_QUERY(Safety_GetEmgLock, kCmdGetEmgLock, 8, kStandard, (uint16_t),
              (uint16_t*, uint16_t*, uint16_t*, int32_t*, int32_t*), in(6, Wire::kU16, 0), out(12, Wire::kU16, 0),
              out(14, Wire::kU16, 1), out(16, Wire::kU16, 2), out(18, Wire::kI32, 3), out(22, Wire::kI32, 4));
MH_CARD_SETTER(Safety_EmgUnlock, kCmdEmgUnlock, 8, kStandard, (uint16_t), in(6, Wire::kU16, 0));
MH_CARD_QUERY(Safety_GetEmgLockStatus, kCmdEmgLockStatus, 8, kStandard, (uint16_t), (uint16_t*, uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0), out(14, Wire::kU16, 1));

// Axis conflict enable of one coordinate system: 986 sends the words (Crd, enable); 987 (Crd)
// answers the enable word.
inline constexpr uint16_t kCmdSetAxisConflictEnableEx = 986;
inline constexpr uint16_t kCmdGetAxisConflictEnableEx = 987;
MH_CARD_SETTER(Safety_SetAxisConflictEnableEx, kCmdSetAxisConflictEnableEx, 10, kStandard, (uint16_t, uint16_t),
               in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
MH_CARD_QUERY(Safety_GetAxisConflictEnableEx, kCmdGetAxisConflictEnableEx, 8, kStandard, (uint16_t), (uint16_t*),
              in(6, Wire::kU16, 0), out(12, Wire::kU16, 0));

}  // namespace mh::cardcmd
