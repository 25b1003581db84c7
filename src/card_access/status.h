// Status codes of the card layer. Every card call returns 0 on success, the card's own status
// word when the card refused the request, or one of the channel and argument codes below.
#pragma once

#include <cstdint>

namespace mh::card {

inline constexpr uint16_t kCardOk = 0;
// Bad argument, or a request that does not fit its packet (nothing is sent).
inline constexpr uint16_t kCardBadArgument = 2;
// The card did not take the request or did not answer in time.
inline constexpr uint16_t kCardNoAnswer = 3;
// No such card, or the card is not open.
inline constexpr uint16_t kCardNotOpen = 9;
// The request was not verified in the mailbox, or the doorbell was not accepted.
inline constexpr uint16_t kCardNotVerified = 10;
// The reply's length is invalid (above the limit, or shorter than the fields it must carry).
inline constexpr uint16_t kCardBadReplyLength = 18;
// The card's firmware does not know the command (the cue for an older form).
inline constexpr uint16_t kCardUnknownCommand = 24;
// The caller's buffer cannot take what the reply carries.
inline constexpr uint16_t kCardBufferTooSmall = 100;
// The card's answer to the 16-bit home-mode parameter on firmware that lacks it.
inline constexpr uint16_t kCardNoHomeModeInt16 = 1954;

}  // namespace mh::card
