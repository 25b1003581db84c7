// Card packets on the wire: a bounds-checked little-endian request writer over a zeroed buffer
// sized for its exchange variant, and a reply reader that reads zero past the reply's length.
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

#include "card_access/card_mailbox.h"
#include "card_access/card_status.h"

namespace mh::card {

// The four exchanges of the channel differ only in their buffers and waits.
enum class ExchangeVariant : uint8_t { kStandard, k2k, k4k, kLong };

struct ExchangeLimits {
    uint16_t request_bytes;  // longest request the variant's buffers take
    uint16_t reply_bytes;    // longest reply length the variant accepts
};

constexpr ExchangeLimits exchange_limits(ExchangeVariant v) {
    switch (v) {
        case ExchangeVariant::k2k: return {1256, 2044};
        case ExchangeVariant::k4k: return {4096, 4092};
        case ExchangeVariant::kLong: return {3600, 1252};
        case ExchangeVariant::kStandard: break;
    }
    return {1256, 1252};
}

inline constexpr size_t kRequestHeaderBytes = 6;
inline constexpr size_t kReplyStatusOffset = 8;
inline constexpr size_t kReplyDataOffset = 12;
inline constexpr uint16_t kLastChunk = 0xFFFF;

namespace wire {

template <class T>
inline void store(uint8_t* p, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        uint8_t raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        for (size_t i = 0; i < sizeof v; ++i) p[i] = raw[sizeof v - 1 - i];
    }
}

template <class T>
inline T load(const uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        uint8_t raw[sizeof v];
        for (size_t i = 0; i < sizeof v; ++i) raw[i] = p[sizeof v - 1 - i];
        std::memcpy(&v, raw, sizeof v);
    }
    return v;
}

}  // namespace wire

// Writes a request into a caller-owned buffer of `limit` bytes. A write or
// a length past the limit writes nothing and marks the request failed; the send then returns 2
// before anything reaches the card.
class PacketWriter {
public:
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    PacketWriter& u8(size_t off, uint8_t v) { return put(off, v); }
    PacketWriter& u16(size_t off, uint16_t v) { return put(off, v); }
    PacketWriter& i16(size_t off, int16_t v) { return put(off, v); }
    PacketWriter& u32(size_t off, uint32_t v) { return put(off, v); }
    PacketWriter& i32(size_t off, int32_t v) { return put(off, v); }
    PacketWriter& u64(size_t off, uint64_t v) { return put(off, v); }
    PacketWriter& i64(size_t off, int64_t v) { return put(off, v); }
    PacketWriter& f32(size_t off, float v) { return put(off, v); }
    PacketWriter& f64(size_t off, double v) { return put(off, v); }
    PacketWriter& bytes(size_t off, const void* src, size_t n) {
        if (!fits(off, n)) return fail();
        if (n != 0) std::memcpy(buf_ + off, src, n);
        return *this;
    }

    // Sets the packet length (header included); a length past the limit fails the request.
    PacketWriter& length(size_t n) {
        if (n > limit_ || n < kRequestHeaderBytes) return fail();
        return put<uint16_t>(0, static_cast<uint16_t>(n));
    }
    PacketWriter& command(uint16_t id) { return put<uint16_t>(2, id); }
    PacketWriter& chunk(uint16_t number) { return put<uint16_t>(4, number); }

    // Starts a new request in the same buffer: zeroes it and writes the header.
    PacketWriter& reset(uint16_t command_id, size_t len) {
        std::memset(buf_, 0, limit_);
        ok_ = true;
        command(command_id);
        return length(len);
    }

    bool ok() const { return ok_; }
    // 0 while every write fitted, else 2.
    uint16_t status() const { return ok_ ? kCardOk : kCardBadArgument; }
    uint16_t packet_length() const { return wire::load<uint16_t>(buf_); }
    uint16_t command_id() const { return wire::load<uint16_t>(buf_ + 2); }
    size_t limit() const { return limit_; }
    uint8_t* data() { return buf_; }
    const uint8_t* data() const { return buf_; }

protected:
    PacketWriter(uint8_t* buf, size_t limit) : buf_(buf), limit_(limit) {}

private:
    bool fits(size_t off, size_t n) const { return off <= limit_ && n <= limit_ - off; }
    PacketWriter& fail() {
        ok_ = false;
        return *this;
    }
    template <class T>
    PacketWriter& put(size_t off, T v) {
        if (!fits(off, sizeof v)) return fail();
        wire::store(buf_ + off, v);
        return *this;
    }

    uint8_t* buf_;
    size_t limit_;
    bool ok_ = true;
};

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

// Reads a reply held in a buffer of `capacity` bytes. The reply's length is its u16 at byte 0,
// clamped to the buffer; every read past it gives zero.
class ReplyReader {
public:
    ReplyReader(const uint8_t* buf, size_t capacity) : buf_(buf), capacity_(capacity) {}

    size_t length() const {
        if (capacity_ < 2) return 0;
        return std::min<size_t>(wire::load<uint16_t>(buf_), capacity_);
    }
    // The length word as the card sent it (may exceed what the buffer holds).
    uint16_t length_word() const { return capacity_ < 2 ? 0 : wire::load<uint16_t>(buf_); }
    uint32_t card_status() const { return u32(kReplyStatusOffset); }

    bool has(size_t off, size_t n) const {
        const size_t len = length();
        return off <= len && n <= len - off;
    }
    uint8_t u8(size_t off) const { return get<uint8_t>(off); }
    uint16_t u16(size_t off) const { return get<uint16_t>(off); }
    int16_t i16(size_t off) const { return get<int16_t>(off); }
    uint32_t u32(size_t off) const { return get<uint32_t>(off); }
    int32_t i32(size_t off) const { return get<int32_t>(off); }
    uint64_t u64(size_t off) const { return get<uint64_t>(off); }
    int64_t i64(size_t off) const { return get<int64_t>(off); }
    float f32(size_t off) const { return get<float>(off); }
    double f64(size_t off) const { return get<double>(off); }

    // Bytes of the reply from `off` on (0 when the reply ends before it).
    size_t room(size_t off) const {
        const size_t len = length();
        return off < len ? len - off : 0;
    }
    // Clamps a count of elements of `elem` bytes at `off` to what the reply carries, the
    // caller's capacity and the documented maximum.
    size_t clamp_count(size_t count, size_t off, size_t elem, size_t capacity, size_t maximum = SIZE_MAX) const {
        return std::min({count, room(off) / elem, capacity, maximum});
    }
    // Copies up to n bytes from `off`; bytes the reply does not carry are written as zero.
    // Returns the number of bytes taken from the reply.
    size_t copy(size_t off, void* dst, size_t n) const {
        const size_t take = std::min(n, room(off));
        if (take != 0) std::memcpy(dst, buf_ + off, take);
        if (n > take) std::memset(static_cast<uint8_t*>(dst) + take, 0, n - take);
        return take;
    }
    const uint8_t* data() const { return buf_; }

private:
    template <class T>
    T get(size_t off) const {
        if (!has(off, sizeof(T))) return T{};
        return wire::load<T>(buf_ + off);
    }

    const uint8_t* buf_;
    size_t capacity_;
};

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
    CardReply* get() { return &reply_; }
    size_t capacity() const { return kCapacity; }
    ReplyReader reader() const { return ReplyReader(reinterpret_cast<const uint8_t*>(&reply_), kCapacity); }

private:
    CardReply reply_{};
};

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
