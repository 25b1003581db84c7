// Codes that list and interpolation commands carry in their mode bytes: the arc forms of an arc
// segment (QXTOB_Motion_Arc, QXTOB_Conti_Arc), the action codes of the IO actions of command
// 172 (QXTOB_Conti_IoAction, QXTOB_Conti_IoActionWide, the host FIFO's IO record), the flag that
// makes an axis byte name a coordinate system, and the list run state of a stopped list.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

// The arc forms.
inline constexpr uint8_t kArcCentre = 0;
inline constexpr uint8_t kArcThreePoints = 1;
inline constexpr uint8_t kArcRadius = 2;
inline constexpr uint8_t kArcAngle = 3;
inline constexpr uint8_t kArcCircle = 4;

// IO action codes; the delay and ahead codes take their mode (0 or 1) added.
inline constexpr uint8_t kIoActionDelayToStart = 0;  // + delay_mode
inline constexpr uint8_t kIoActionAheadToStop = 2;   // + ahead_mode
inline constexpr uint8_t kIoActionDelayToStop = 4;
inline constexpr uint8_t kIoActionAccurate = 5;
inline constexpr uint8_t kIoActionWrite = 6;
inline constexpr uint8_t kIoActionClear = 7;
inline constexpr uint8_t kIoActionPathDelayToStart = 9;  // + delay_mode
inline constexpr uint8_t kIoActionPathAheadToStop = 11;  // + ahead_mode
inline constexpr uint8_t kIoActionPathDelayToStop = 13;

// An axis byte with this bit names coordinate system (byte & 0x0F) instead of an axis.
inline constexpr uint8_t kCrdAxisFlag = 0x80;
// The list run state (QXTOB_Conti_GetRunState) of a list that has stopped.
inline constexpr uint8_t kListRunStateStopped = 4;

}  // namespace mh::ctrlcmd
