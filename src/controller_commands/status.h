// Status codes that the controller command encoders produce themselves. Link statuses (9, 10,
// 258, 501, 502; from the raw Modbus requests also 503 and 520 + code) and the controller's own
// results pass through unchanged.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kBadArgument = 2;
inline constexpr int32_t kNotOpen = 9;             // number above 254 or record not open
inline constexpr int32_t kNameTooLong = 13;        // BASIC array name above 1024 characters
inline constexpr int32_t kNoRoom = 15;             // message text does not fit the caller's buffer
inline constexpr int32_t kUnknownCommand = 17;     // controller: command not supported
inline constexpr int32_t kBadReplyLength = 18;     // reply shorter than its header or its fields
inline constexpr int32_t kNotControllerLink = 19;  // the record is a card relay
inline constexpr int32_t kNotSupported = 24;       // controller or library: form not supported
inline constexpr int32_t kReplyTooLong = 100;      // reply data longer than the caller's buffer
inline constexpr int32_t kRequestTooLong = 501;    // the link refuses payloads above 2044 bytes

}  // namespace mh::ctrlcmd
