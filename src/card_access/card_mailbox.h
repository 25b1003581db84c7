// The mailbox exchange: every card command is one request packet and one reply packet moved
// through the mailbox in window 0 of the card (doorbell word at 0, request at 4, reply flag word
// R and the reply packet at R + 4), or relayed over the card's link when the card is attached
// over Ethernet. The channel moves bytes, detects a card that does not answer, and returns the
// card's status word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "card_access/card_context.h"

namespace mh::card {

// Room of a packet buffer: the largest request or reply any exchange moves.
inline constexpr uint32_t kCardPacketSize = 4096;

// Request: u16 length (header included), u16 command id, u16 sequence (chunk number of chunked
// transfers), parameters from byte 6, little-endian.
struct CardPacket {
    uint16_t m_wLength;
    uint16_t m_wCommandId;
    uint16_t m_wSequence;
    uint8_t m_abyParam[kCardPacketSize - 6];
};

// Reply: u16 length, the card's status at byte 8 (24 = unknown command), data from byte 12.
struct CardReply {
    uint16_t m_wLength;
    uint8_t m_abyHeader[6];  // not read by the channel
    uint32_t m_dwResult;
    uint8_t m_abyData[kCardPacketSize - 12];
};

static_assert(sizeof(CardPacket) == kCardPacketSize && offsetof(CardPacket, m_abyParam) == 6);
static_assert(sizeof(CardReply) == kCardPacketSize && offsetof(CardReply, m_dwResult) == 8 &&
              offsetof(CardReply, m_abyData) == 12);

inline constexpr uint32_t kDoorbellSet = 0xFEFE;  // low half of the doorbell and reply flag words
inline constexpr uint32_t kReplyHeaderLength = 12;

// The longest request (m_wLength) the mailbox of a 2 KB or 4 KB window takes. A request built to
// fit any card is held to it: a card attached over Ethernet is given no longer one either.
inline constexpr uint32_t kMailboxRequestLimit = 1252;

// Mailbox layout by window size.
struct MailboxLayout {
    uint32_t request_offset;
    uint32_t request_limit;  // longest m_wLength
    uint32_t reply_flag;     // R; the reply packet is at R + 4
};
MailboxLayout card_mailbox_layout(uint32_t window_size);

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR).
uint16_t card_crc16(const uint8_t* bytes, size_t length);
// Stores the CRC of the first `length` bytes after them, low byte first.
void card_append_crc(uint8_t* packet, size_t length);

// The four exchanges of the channel differ only in their buffers and waits.
enum class ExchangeVariant : uint8_t { kStandard, k2k, k4k, kLong };

struct ExchangeLimits {
    uint16_t request_bytes;  // longest request the variant's buffers take
    uint16_t reply_bytes;    // longest reply length the variant accepts
};

// The limits of each variant, written once: the channel enforces them and the request writer
// and the row validator are sized by them.
constexpr ExchangeLimits exchange_limits(ExchangeVariant v) {
    constexpr ExchangeLimits kLimits[] = {{1256, 1252}, {1256, 2044}, {4096, 4092}, {3600, 1252}};
    const auto i = static_cast<size_t>(v);
    return i < std::size(kLimits) ? kLimits[i] : kLimits[0];
}

// Exchanges: the card's status after a completed exchange, or 2 request too long, 3 no answer,
// 9 card not open, 10 request not verified or doorbell not accepted, 18 reply length invalid;
// for a card attached over Ethernet the link's statuses (9 link not open, 19 controller link).
// The caller's request is never changed.
uint16_t card_exchange(CardContext* ctx, const CardPacket* request, CardReply* reply);
uint16_t card_exchange_2k(CardContext* ctx, const CardPacket* request, CardReply* reply);
uint16_t card_exchange_4k(CardContext* ctx, const CardPacket* request, CardReply* reply);
uint16_t card_exchange_long(CardContext* ctx, const CardPacket* request, CardReply* reply);
// The exchange of variant v.
uint16_t card_exchange_as(ExchangeVariant v, CardContext* ctx, const CardPacket* request, CardReply* reply);
// What the exchange of variant v would answer a request of `length` bytes on this card before
// sending it, so that a call of several requests can find out before its first one: 0 when it
// fits, 2 beyond the card's mailbox or the variant's buffers, the link's 501 beyond the 2044
// bytes a card attached over Ethernet is sent in one frame.
uint16_t card_request_refusal(const CardContext* ctx, ExchangeVariant v, uint32_t length);

// Poll counts of the waits: the free-mailbox wait and the reply wait each give up after this
// many rounds, a round counting as at least a microsecond (the time of a read on the PCI bus).
struct MailboxPolls {
    uint32_t normal = 10000000;  // card_exchange, _2k and _4k
    uint32_t long_ = 200000000;  // card_exchange_long
};
void card_set_mailbox_polls(const MailboxPolls& polls);
MailboxPolls card_mailbox_polls();

}  // namespace mh::card
