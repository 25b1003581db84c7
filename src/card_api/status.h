// Status codes the card front end produces itself; codes of the back-ends, encoders, channel
// and card pass through unchanged.
#pragma once

#include <cstdint>

namespace mh::cardapi {

inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kBadArgument = 2;      // axis, coordinate system, pointer or count out of range
inline constexpr uint16_t kAxisBusy = 4;         // a move or position setting refused while the axis moves
inline constexpr uint16_t kBadCard = 9;          // card number above 15
inline constexpr uint16_t kTooManyItems = 18;    // a count above what the request holds
inline constexpr uint16_t kShortReply = 18;      // a reply without all the data asked for
inline constexpr uint16_t kRefusedInState = 22;  // refused in the axis's present state
inline constexpr uint16_t kNotSupported = 24;    // not on this card, command set or platform
inline constexpr uint16_t kListRunning = 53;     // a continuous list of the coordinate system still runs
inline constexpr uint16_t kNoIdleCrd = 0xFFFF;
// What a byte reader gives when its read failed.
inline constexpr uint8_t kReadFailedByte = 255;

}  // namespace mh::cardapi
