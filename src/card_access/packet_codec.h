// Card packets on the wire: a bounds-checked little-endian request writer over a zeroed buffer
// sized for its exchange variant, and the one way a reply is read (decode: 18 for a reply that
// carries less than its reader reads).
//
// Request: u16 length (header included) at 0, u16 command id at 2, u16 chunk number at 4,
// parameters from byte 6. Reply: u16 length at 0, u32 card status at 8, data from byte 12.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"
#include "wire/bytes.h"

namespace mh::card {

inline constexpr size_t kRequestHeaderBytes = 6;
inline constexpr size_t kReplyStatusOffset = 8;
inline constexpr size_t kReplyDataOffset = 12;
inline constexpr uint16_t kLastChunk = 0xFFFF;

// The shared little-endian store and load (wire/bytes.h), under the card layer's old name.
namespace wire = ::mh::wire;

// Writes a request into a caller-owned buffer of `limit` bytes through the shared byte writer. A
// write or a length past the limit writes nothing and marks the request failed; the send then
// returns 2 before anything reaches the card.
class PacketWriter {
public:
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    PacketWriter& u8(size_t off, wire::WireInteger auto v) { return done(w_.u8(off, v)); }
    PacketWriter& u16(size_t off, wire::WireInteger auto v) { return done(w_.u16(off, v)); }
    PacketWriter& i16(size_t off, wire::WireInteger auto v) { return done(w_.i16(off, v)); }
    PacketWriter& u32(size_t off, wire::WireInteger auto v) { return done(w_.u32(off, v)); }
    PacketWriter& i32(size_t off, wire::WireInteger auto v) { return done(w_.i32(off, v)); }
    PacketWriter& u64(size_t off, wire::WireInteger auto v) { return done(w_.u64(off, v)); }
    PacketWriter& i64(size_t off, wire::WireInteger auto v) { return done(w_.i64(off, v)); }
    PacketWriter& f32(size_t off, double v) { return done(w_.f32(off, v)); }
    PacketWriter& f64(size_t off, double v) { return done(w_.f64(off, v)); }
    PacketWriter& bytes(size_t off, const void* src, size_t n) { return done(w_.bytes(off, src, n)); }

    // Sets the packet length (header included); a length past the limit fails the request.
    PacketWriter& length(size_t n) {
        if (n > w_.limit() || n < kRequestHeaderBytes) return done(w_.fail());
        return u16(0, static_cast<uint16_t>(n));
    }
    PacketWriter& command(uint16_t id) { return u16(2, id); }
    PacketWriter& chunk(uint16_t number) { return u16(4, number); }

    // Starts a new request in the same buffer: zeroes it and writes the header.
    PacketWriter& reset(uint16_t command_id, size_t len) {
        w_.restart();
        command(command_id);
        return length(len);
    }

    bool ok() const { return w_.ok(); }
    // 0 while every write fitted, else 2.
    uint16_t status() const { return ok() ? kCardOk : kCardBadArgument; }
    uint16_t packet_length() const { return wire::load<uint16_t>(w_.data()); }
    uint16_t command_id() const { return wire::load<uint16_t>(w_.data() + 2); }
    size_t limit() const { return w_.limit(); }
    uint8_t* data() { return w_.data(); }
    const uint8_t* data() const { return w_.data(); }
    // The byte writer underneath, for the row packer.
    wire::ByteWriter& writer() { return w_; }

protected:
    PacketWriter(uint8_t* buf, size_t limit) : w_(buf, limit) {}

private:
    PacketWriter& done(wire::ByteWriter&) { return *this; }

    wire::ByteWriter w_;
};

// Calls f(std::integral_constant<ExchangeVariant, V>{}) for the variant v: the one place where
// a row's run-time variant becomes the compile-time one of Request<V> and Reply<V>.
template <class F>
decltype(auto) with_variant(ExchangeVariant v, F&& f) {
    using enum ExchangeVariant;
    switch (v) {
        case k2k: return f(std::integral_constant<ExchangeVariant, k2k>{});
        case k4k: return f(std::integral_constant<ExchangeVariant, k4k>{});
        case kLong: return f(std::integral_constant<ExchangeVariant, kLong>{});
        case kStandard: break;
    }
    return f(std::integral_constant<ExchangeVariant, kStandard>{});
}

namespace detail {
// Base-from-member: the packet is zeroed before the writer over it is built.
struct PacketStorage {
    CardPacket packet_{};
};
}  // namespace detail

// A request with its own zeroed packet; its writer is limited to the exchange variant V.
template <ExchangeVariant V = ExchangeVariant::kStandard>
class Request final : private detail::PacketStorage, public PacketWriter {
    // The channel appends the CRC in its own copy of the packet, so the limit is the whole buffer.
    static_assert(exchange_limits(V).request_bytes <= sizeof(CardPacket));

public:
    static constexpr ExchangeVariant kVariant = V;

    Request(uint16_t command_id, size_t len)
        : PacketWriter(reinterpret_cast<uint8_t*>(&packet_), exchange_limits(V).request_bytes) {
        command(command_id);
        length(len);
    }
};

// The packet under a writer of a Request.
inline const CardPacket* packet_of(const PacketWriter& w) { return reinterpret_cast<const CardPacket*>(w.data()); }

// A zeroed reply packet; clear() zeroes it again before a resend. The variant V only names the
// exchange it is meant for: the buffer takes any reply the channel or the link can deliver.
template <ExchangeVariant V = ExchangeVariant::kStandard>
class Reply final {
public:
    static constexpr size_t kCapacity = sizeof(CardReply);

    Reply() = default;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    void clear() { std::memset(&reply_, 0, sizeof reply_); }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(&reply_); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(&reply_); }
    // The reply's own length word, clamped to the buffer: what decode reads within.
    size_t length() const { return std::min<size_t>(wire::load<uint16_t>(bytes()), kCapacity); }
    CardReply* get() { return &reply_; }
    size_t capacity() const { return kCapacity; }

private:
    CardReply reply_{};
};

// The reader of a card reply's fields (absolute offsets: length at 0, status at 8, data from 12).
using Fields = wire::FieldReader;

// The one way to read a card reply: runs `read(const Fields&)` over the reply's own length and
// gives wire::Decoded{status, value}, status 18 when a field or a count passed the reply. The
// caller writes its outputs from the value only when the status is 0.
template <ExchangeVariant V, class F>
auto decode(const Reply<V>& reply, F&& read) {
    return wire::decode(reply.bytes(), reply.length(), std::forward<F>(read));
}

// Runs one exchange through `exchange(request_bytes, reply_bytes)`: a request that failed to
// build gives 2 and is not sent; the reply is zeroed first, so nothing stale is ever read.
template <class ExchangeFn, ExchangeVariant V>
uint16_t transact_with(ExchangeFn&& exchange, PacketWriter& request, Reply<V>& reply) {
    if (!request.ok()) return kCardBadArgument;
    if (request.limit() > exchange_limits(V).request_bytes) return kCardBadArgument;
    reply.clear();
    return static_cast<uint16_t>(exchange(request.data(), reply.data()));
}

}  // namespace mh::card
