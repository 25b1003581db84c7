#include "card_access/card_mailbox.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <span>

#include "card_access/card_device.h"
#include "card_access/card_lock.h"
#include "card_access/card_status.h"
#include "card_access/card_window.h"
#include "link/connect.h"
#include "link/crc.h"
#include "link/modbus_master.h"
#include "link/status.h"
#include "platform/clock.h"
#include "platform/pci/virtual_bus.h"

namespace mh::card {

namespace {

std::atomic<uint32_t> g_nMailboxPolls{MailboxPolls{}.normal};
std::atomic<uint32_t> g_nMailboxPollsLong{MailboxPolls{}.long_};

// What sets the exchange variants apart.
struct Variant {
    uint32_t reply_limit;   // longest reply length word
    uint32_t request_room;  // request plus CRC bytes must fit the variant's buffers
    uint32_t read_room;     // capacity of the reply read
    uint32_t write_room;    // capacity of the request write and read-back
    uint32_t retries;       // verify, doorbell and reply-length retries
    bool long_polls;
    bool timeout_on_newer_only;
};

constexpr Variant variant_of(ExchangeVariant v, uint32_t read_room, uint32_t write_room, uint32_t retries,
                             bool long_polls) {
    const ExchangeLimits limits = exchange_limits(v);
    return {limits.reply_bytes, limits.request_bytes, read_room, write_room, retries, long_polls, long_polls};
}

// Indexed by ExchangeVariant.
constexpr Variant kVariants[] = {
    variant_of(ExchangeVariant::kStandard, kWindowBuffer, kWindowBuffer, 100, false),
    variant_of(ExchangeVariant::k2k, kWindowBuffer2K, kWindowBuffer, 100, false),
    variant_of(ExchangeVariant::k4k, kWindowBuffer4K, kWindowBuffer4K, 100, false),
    variant_of(ExchangeVariant::kLong, kWindowBufferLong, kWindowBufferLong, 2000, true),
};
static_assert(kVariants[static_cast<size_t>(ExchangeVariant::k4k)].request_room == kWindowBuffer4K);
static_assert(kVariants[static_cast<size_t>(ExchangeVariant::kLong)].request_room == kWindowBufferLong);

// A bounded busy wait on the card's memory. It gives up when the poll count is spent (a round
// counting as at least a microsecond, so the bound does not shrink on a fast bus) or, when a
// time-out applies, once more than that many milliseconds have passed. The clocks start at the
// first fruitless round: a wait that is over at its first look reads none.
class PollWait {
public:
    PollWait(uint32_t polls, uint32_t timeout_ms) : polls_(polls), timeout_ms_(timeout_ms) {}

    // Called after each fruitless round; false when the wait is over.
    bool next() {
        if (rounds_ == 0) {
            start_ns_ = platform::perf_counter_ns();
            start_tick_ = platform::tick_count();
        }
        if (++rounds_ >= polls_) return false;
        // The clocks are read every 64 rounds while spinning and on every round once the wait
        // gives the processor away (a round may then last long).
        if ((rounds_ & 63) == 0 || rounds_ >= kSpinRounds) {
            const uint64_t elapsed_us = (platform::perf_counter_ns() - start_ns_) / 1000;
            if (elapsed_us >= polls_) return false;
            if (timeout_ms_ != 0 && platform::ticks_since(start_tick_) > timeout_ms_) return false;
        }
        // Spin briefly, then leave the processor to the card's side between reads.
        if (rounds_ < kSpinRounds) platform::pci::spin_pause();
        else platform::pci::yield_processor();
        return true;
    }

private:
    static constexpr uint32_t kSpinRounds = 2048;

    uint32_t polls_;
    uint32_t timeout_ms_;
    uint64_t start_ns_ = 0;
    uint32_t start_tick_ = 0;
    uint32_t rounds_ = 0;
};

uint32_t read_word(CardContext* ctx, uint32_t offset) {
    return card_dev_read_dword(ctx->m_pDevice, kSpaceMailbox, offset);
}

void write_word(CardContext* ctx, uint32_t offset, uint32_t value) {
    card_dev_write_dword(ctx->m_pDevice, kSpaceMailbox, offset, value);
}

bool is_set(uint32_t word) { return (word & 0xFFFF) == kDoorbellSet; }

uint16_t relay_exchange(CardContext* ctx, const CardPacket* request, CardReply* reply);

// The request and its CRC bytes fit the mailbox of the card's window class and the variant's
// buffers.
bool fits_mailbox(const Variant& v, const CardContext* ctx, uint32_t length) {
    const uint32_t sent = length + (ctx->m_byCrcMode == 1 ? 2 : 0);
    return length <= card_mailbox_layout(ctx->m_dwWindowSize).request_limit && sent <= v.request_room &&
           sent <= v.write_room;
}

// A request in CRC mode: the packet with its CRC behind it and the length word counting the two
// CRC bytes. The caller's packet is not changed (a caller that sends it again sends the same
// bytes): its whole words go out from where they are, and only the first word (the length) and
// the last bytes with the CRC are put together here.
void place_with_crc(CardContext* ctx, uint32_t at, const uint8_t* bytes, uint32_t length, uint32_t room) {
    const uint32_t sent = length + 2;
    const uint16_t crc = card_crc16(bytes, length);
    const uint32_t whole = length / 4 * 4;  // words of the packet that go out as they are
    uint8_t tail[8] = {};                   // the bytes after them, the CRC and zero padding
    std::memcpy(tail, bytes + whole, length - whole);
    tail[length - whole] = static_cast<uint8_t>(crc);
    tail[length - whole + 1] = static_cast<uint8_t>(crc >> 8);
    uint8_t head[4];
    std::memcpy(head, bytes, sizeof head);  // a packet buffer is never shorter
    uint8_t* length_word = whole > 0 ? head : tail;
    length_word[0] = static_cast<uint8_t>(sent);
    length_word[1] = static_cast<uint8_t>(sent >> 8);
    if (whole > 0) {
        card_window_write(ctx, kSpaceMailbox, at, head, 4, room);
        card_window_write(ctx, kSpaceMailbox, at + 4, bytes + 4, whole - 4, room);
    }
    card_window_write(ctx, kSpaceMailbox, at + whole, tail, sent - whole, room);
}

uint16_t exchange(const Variant& v, CardContext* ctx, const CardPacket* request, CardReply* reply) {
    if (!ctx || !request || !reply) return kCardBadArgument;
    // 1. A card attached over Ethernet: the link carries the packet.
    if (ctx->m_byConnectType != kConnectPci) return relay_exchange(ctx, request, reply);
    // 2.
    if (!ctx->m_pDevice) return kCardNotOpen;
    // 3. Layout and limits; nothing is sent for a request that does not fit.
    const MailboxLayout layout = card_mailbox_layout(ctx->m_dwWindowSize);
    const bool crc_mode = ctx->m_byCrcMode == 1;
    const uint32_t length = request->m_wLength;
    if (!fits_mailbox(v, ctx, length)) return kCardBadArgument;

    const uint32_t polls = v.long_polls ? g_nMailboxPollsLong.load() : g_nMailboxPolls.load();
    const bool timeout_applies =
        ctx->m_dwTimeoutMs != 0 &&
        (!v.timeout_on_newer_only || ctx->m_dwCardType == kCardType9647 || ctx->m_info[0] != kInfoKindLegacy);
    const uint32_t timeout_ms = timeout_applies ? ctx->m_dwTimeoutMs : 0;

    // 4. A card closed by another thread while this one waited for the lock is not open.
    CardCommandLock lock;
    if (!ctx->m_pDevice) return kCardNotOpen;

    // 5. Wait for a free mailbox.
    for (PollWait wait(polls, timeout_ms); is_set(read_word(ctx, 0));)
        if (!wait.next()) return kCardNoReply;

    // 6.
    write_word(ctx, layout.reply_flag, 0);

    // 7. Place the request: straight from the caller's packet into the window (the window
    // write ends with the fence that keeps it before the doorbell).
    const auto* bytes = reinterpret_cast<const uint8_t*>(request);
    if (crc_mode) {
        place_with_crc(ctx, layout.request_offset, bytes, length, v.write_room);
    } else {
        // Read back and compared in the same pass; a window that never holds it is not rung.
        bool verified = false;
        for (uint32_t attempt = 0; attempt < v.retries && !verified; ++attempt) {
            card_window_write(ctx, kSpaceMailbox, layout.request_offset, bytes, length, v.write_room);
            verified = card_window_holds(ctx, kSpaceMailbox, layout.request_offset, bytes, length, v.write_room);
        }
        if (!verified) return kCardNotVerified;
    }

    // 8. Ring; the card may already have taken the request (0) by the time it is read back.
    bool accepted = false;
    for (uint32_t attempt = 0; attempt < v.retries && !accepted; ++attempt) {
        write_word(ctx, 0, kDoorbellSet);
        for (int r = 0; r < 2 && !accepted; ++r) {
            const uint32_t low = read_word(ctx, 0) & 0xFFFF;
            accepted = low == kDoorbellSet || low == 0;
        }
    }
    if (!accepted) {
        write_word(ctx, 0, 0);
        return kCardNotVerified;
    }

    // 9. Wait for the reply flag.
    for (PollWait wait(polls, timeout_ms);
         !is_set(read_word(ctx, layout.reply_flag)) && !is_set(read_word(ctx, layout.reply_flag));)
        if (!wait.next()) return kCardNoReply;

    // 10. The reply length must hold the header, stay within the variant's limit and within the
    // window behind the flag word.
    const uint32_t packet_at = layout.reply_flag + 4;
    const uint64_t window = card_dev_space_size(ctx->m_pDevice, kSpaceMailbox);
    const uint64_t room = window > packet_at ? window - packet_at : 0;
    uint32_t reply_length = 0;
    bool length_ok = false;
    for (uint32_t attempt = 0; attempt < v.retries && !length_ok; ++attempt) {
        reply_length = read_word(ctx, packet_at) & 0xFFFF;
        length_ok = reply_length >= kReplyHeaderLength && reply_length <= v.reply_limit && reply_length <= room;
    }
    if (!length_ok) return kCardBadReplyLength;

    // 11.
    if (card_window_read(ctx, kSpaceMailbox, packet_at, reply, reply_length, v.read_room) != kCardOk)
        return kCardBadReplyLength;
    return card_status_of(reply->m_dwResult);
}

// The link sends the packet as a function-70 payload on the connection numbered like the card
// and hands the whole reply packet back; its own lock stands in for the command lock. The
// card's status is read here, from a reply long enough to carry it.
uint16_t relay_exchange(CardContext* ctx, const CardPacket* request, CardReply* reply) {
    const uint16_t st = link::ModbusMConnect_CardTransact(
        ctx->m_wCardNo, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(request), sizeof(CardPacket)),
        std::span<uint8_t>(reinterpret_cast<uint8_t*>(reply), sizeof(CardReply)));
    if (st != kCardOk) return st;
    if (reply->m_wLength < kReplyHeaderLength) return kCardBadReplyLength;
    return card_status_of(reply->m_dwResult);
}

}  // namespace

MailboxLayout card_mailbox_layout(uint32_t window_size) {
    switch (window_size) {
        case kWindow2K:
        case kWindow4K: return {4, kMailboxRequestLimit, 1500};
        case kWindow16K:
        case kWindow4M: return {4, 3996, 8192};
        default: return {4, 446, 512};
    }
}

uint16_t card_crc16(const uint8_t* bytes, size_t length) { return link::crc16_xmodem(bytes, length); }

void card_append_crc(uint8_t* packet, size_t length) {
    const uint16_t crc = card_crc16(packet, length);
    packet[length] = static_cast<uint8_t>(crc);
    packet[length + 1] = static_cast<uint8_t>(crc >> 8);
}

uint16_t card_exchange_as(ExchangeVariant v, CardContext* ctx, const CardPacket* request, CardReply* reply) {
    const auto i = static_cast<size_t>(v);
    return exchange(kVariants[i < std::size(kVariants) ? i : 0], ctx, request, reply);
}
uint16_t card_request_refusal(const CardContext* ctx, ExchangeVariant v, uint32_t length) {
    if (ctx == nullptr) return kCardBadArgument;
    if (ctx->m_byConnectType != kConnectPci) {
        if (length > kCardPacketSize) return kCardBadArgument;
        return length > link::kNetCommandMax ? link::status::kRequestTooLong : kCardOk;
    }
    const auto i = static_cast<size_t>(v);
    return fits_mailbox(kVariants[i < std::size(kVariants) ? i : 0], ctx, length) ? kCardOk : kCardBadArgument;
}

uint16_t card_exchange(CardContext* ctx, const CardPacket* request, CardReply* reply) {
    return card_exchange_as(ExchangeVariant::kStandard, ctx, request, reply);
}
uint16_t card_exchange_2k(CardContext* ctx, const CardPacket* request, CardReply* reply) {
    return card_exchange_as(ExchangeVariant::k2k, ctx, request, reply);
}
uint16_t card_exchange_4k(CardContext* ctx, const CardPacket* request, CardReply* reply) {
    return card_exchange_as(ExchangeVariant::k4k, ctx, request, reply);
}
uint16_t card_exchange_long(CardContext* ctx, const CardPacket* request, CardReply* reply) {
    return card_exchange_as(ExchangeVariant::kLong, ctx, request, reply);
}

void card_set_mailbox_polls(const MailboxPolls& polls) {
    g_nMailboxPolls.store(polls.normal);
    g_nMailboxPollsLong.store(polls.long_);
}

MailboxPolls card_mailbox_polls() { return MailboxPolls{g_nMailboxPolls.load(), g_nMailboxPollsLong.load()}; }

}  // namespace mh::card
