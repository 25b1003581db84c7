// Status codes of the card access layer (the card's own status words pass through unchanged).
#pragma once

#include <cstdint>

namespace mh::card {

inline constexpr uint16_t kCardOk = 0;
inline constexpr uint16_t kCardWriteNotOpen = 1;  // a window write on a card that is not open
inline constexpr uint16_t kCardBadArgument = 2;   // also: request too long, access beyond a buffer or window
inline constexpr uint16_t kCardNoReply = 3;       // mailbox busy or no reply in time
inline constexpr uint16_t kCardNotOpen = 9;       // card number out of range or card not open
inline constexpr uint16_t kCardNotVerified = 10;  // read-back never equal, doorbell not accepted, register not latched
inline constexpr uint16_t kCardBadReplyLength = 18;
inline constexpr uint16_t kCardWrongFamily = 19;        // a controller link used for a card
inline constexpr uint16_t kCardUnknownCommand = 24;     // the card's answer to a command it does not know
inline constexpr uint16_t kCardBufferTooSmall = 100;    // the caller's buffer cannot take what the reply carries
inline constexpr uint16_t kCardNoHomeModeInt16 = 1954;  // the card's answer to the 16-bit home mode it lacks
// A card status word above 0xFFFF: the calls return 16-bit statuses, and such a word must read
// neither as success (0x10000) nor as another status (0x20018 as 24).
inline constexpr uint16_t kCardStatusBeyondWord = 0xFFFF;

// The status a call returns for the card's 32-bit status word.
constexpr uint16_t card_status_of(uint32_t word) {
    return word > 0xFFFFu ? kCardStatusBeyondWord : static_cast<uint16_t>(word);
}

}  // namespace mh::card
