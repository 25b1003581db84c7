/*
 * Builds the card's commands and queries in a small set of message shapes, with the command id
 * supplied by the caller. A function lays its arguments into a request and hands it to a shared
 * helper: one that only sends, or one that reads a scalar, a counted list, a block of known size
 * or a block sized by the reply. The helpers copy to the caller's buffers after the exchange and
 * its checks have succeeded. The axis, error-code and release functions at the end are built on
 * these shapes, and the last two only choose a command number.
 */
#include "card_commands/card_senders.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "card_commands/card_services.h"
#include "card_commands/fieldbus.h"
#include "card_commands/latch.h"
#include "link/log.h"
#include "wire/bytes.h"

namespace mh::card {
namespace {

// Byte offsets shared by the shapes below. Narrow arguments start at 6; lists of 32-bit arguments
// start at 8, so bytes 6 and 7 carry none of the caller's data. In a counted reply the count fills
// 12 to 15 and the values follow directly at 16.
constexpr size_t kArgOffset = 6;
constexpr size_t kWideArgOffset = 8;
constexpr size_t kCountOffset = 12;
constexpr size_t kValuesOffset = 16;

// One field of type T at `off`.
template <class T>
T field_as(const Fields& r, size_t off) {
    if constexpr (std::is_same_v<T, uint8_t>) return r.u8(off);
    else if constexpr (std::is_same_v<T, uint16_t>) return r.u16(off);
    else if constexpr (std::is_same_v<T, uint32_t>) return r.u32(off);
    else if constexpr (std::is_same_v<T, int32_t>) return r.i32(off);
    else {
        // A type without a branch above stops the build here instead of being read with the wrong
        // width.
        static_assert(std::is_same_v<T, float>);
        return r.f32(off);
    }
}

// Exchanges and reads one scalar at `off`; a reply too short for it gives 18.
template <class T>
uint16_t query_scalar(CardContext* ctx, Request<>& request, size_t off, T* out) {
    // The type of `out` decides how many bytes are read and how they are interpreted, so changing
    // a caller's pointer type changes what is taken from the reply.
    const auto [status, v] = card_transact_read(ctx, request, [off](const Fields& r) { return field_as<T>(r, off); });
    if (status == kCardOk && out != nullptr) *out = v;
    return status;
}

// u32 count at 12, values from 16: a count above the capacity gives 2; a reply without its count,
// or with fewer values than its count, gives 18. Either way nothing is copied. `note_overflow`
// writes the diagnostic line of a count above the capacity (the plain list query does).
// `required` is the number of values the caller reads whatever the count: a count below it
// gives 18 and copies nothing (a fixed record read through a counted reply).
uint16_t query_counted(CardContext* ctx, Request<>& request, int32_t* values, uint32_t capacity, uint32_t* count,
                       bool note_overflow = false, uint32_t required = 0) {
    // A null list is accepted with a capacity of 0: then any count but 0 is over the capacity, and
    // the copy below has nothing to write.
    if (values == nullptr && capacity != 0) return kCardBadArgument;
    // The count is tested against the capacity before any value is looked at.
    const auto [status, got] = card_transact_read(ctx, request, [capacity](const Fields& r) {
        return wire::read_counted_words(r, kCountOffset, kValuesOffset, capacity);
    });
    if (status != kCardOk) return status;
    if (got.over) {
        if (note_overflow)
            link::write_diag_log("pack->m_Length %d over sendlength %d err\r\n", static_cast<int32_t>(got.count),
                                 static_cast<int32_t>(capacity));
        return kCardBadArgument;
    }
    // Tested after the capacity, and before the copy, so a record that is too short never reaches
    // the caller in part.
    if (got.count < required) return kCardBadReplyLength;
    // not sent: the card's 32-bit words handed to the caller as the signed values they are
    std::transform(got.words.begin(), got.words.end(), values, [](uint32_t w) { return static_cast<int32_t>(w); });
    // Written on success alone; after a refusal the caller's count keeps its old content and must
    // not be used.
    if (count != nullptr) *count = got.count;
    return kCardOk;
}

// `n` bytes of the reply from `off`, copied into a buffer of the reader's own.
std::vector<uint8_t> bytes_at(const Fields& r, size_t off, size_t n) {
    // Storage is made only if the reply holds the whole span, so a short reply yields an empty
    // vector. The copy is still asked for all `n` bytes, so this depends on it writing nothing for
    // a span the reply lacks.
    std::vector<uint8_t> out(r.has(off, n) ? n : 0);
    r.copy(off, out.data(), n);
    return out;
}

// Reads exactly `n` bytes from `off` (the caller names the amount): a short reply gives 18.
uint16_t query_fixed_block(CardContext* ctx, Request<>& request, size_t off, void* out, size_t n) {
    if (out == nullptr && n != 0) return kCardBadArgument;
    const auto [status, bytes] =
        card_transact_read(ctx, request, [off, n](const Fields& r) { return bytes_at(r, off, n); });
    if (status != kCardOk) return status;
    // `out` may be null when `n` is 0, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (n != 0) std::memcpy(out, bytes.data(), n);
    return kCardOk;
}

// What a byte form read: the count it reports, whether the caller's capacity refuses it, and
// the bytes to copy.
struct ByteBlock {
    size_t available = 0;
    bool too_small = false;
    std::vector<uint8_t> bytes;
};

// A byte form's result: its status, 100 for a refused capacity, else the bytes and the count.
uint16_t hand_over(uint16_t status, const ByteBlock& got, void* out, uint32_t* available) {
    // The status comes first, because the block means nothing after a failed exchange. A refused
    // capacity returns before `available` is stored, so the caller does not learn from it how much
    // room was needed.
    if (status != kCardOk) return status;
    if (got.too_small) return kCardBufferTooSmall;
    if (!got.bytes.empty()) std::memcpy(out, got.bytes.data(), got.bytes.size());
    if (available != nullptr) *available = static_cast<uint32_t>(got.available);
    return kCardOk;
}

// The byte forms whose reply names the amount: available = reply length - `overhead`.
enum class CapacityRule { kAtMostAvailable, kAtLeastAvailable };
// The rule decides what `capacity` means. With kAtMostAvailable it is the amount wanted: a 52-byte
// reply with overhead 12 has 40 available, so 30 copies 30 and 50 gives 100. With
// kAtLeastAvailable it is the room: 50 copies all 40 and 30 gives 100. A capacity of 0 states no
// limit, so the buffer must then hold up to kCardReplyDataMax bytes.
uint16_t query_available_block(CardContext* ctx, Request<>& request, size_t overhead, CapacityRule rule, void* out,
                               uint32_t capacity, uint32_t* available) {
    if (out == nullptr) return kCardBadArgument;
    const auto [status, got] = card_transact_read(ctx, request, [&](const Fields& r) {
        ByteBlock b;
        r.require(r.size() >= overhead);  // a reply without its trailing bytes is short
        // The comparison keeps the unsigned subtraction from wrapping to a huge size when the
        // reply is shorter than the overhead.
        b.available = r.size() > overhead ? r.size() - overhead : 0;
        size_t take = b.available;
        // Without a capacity the buffer takes a whole mailbox reply, and no more.
        if (capacity == 0) b.too_small = take > kCardReplyDataMax;
        if (capacity != 0) {
            if (rule == CapacityRule::kAtMostAvailable) {
                // A reply that carries none of the bytes asked for is short, not too small.
                r.require(b.available != 0);
                b.too_small = capacity > b.available;
                // Only the amount asked for is copied, while `available` still reports everything
                // the reply held: 30 taken out of 40 reports 40.
                take = capacity;
            } else {
                b.too_small = capacity < b.available;
            }
        }
        if (!b.too_small) b.bytes = bytes_at(r, kReplyDataOffset, take);
        return b;
    });
    return hand_over(status, got, out, available);
}

// For commands whose answer matters only as a status; the reply's content is dropped.
uint16_t send(CardContext* ctx, Request<>& request) {
    Reply<> reply;
    return card_transact(ctx, request, reply);
}

}  // namespace

// ---- generic senders ----

uint16_t card_send_id(CardContext* ctx, uint16_t id) {
    Request<> r(id, kRequestHeaderBytes);
    return send(ctx, r);
}

uint16_t card_send_id_u8(CardContext* ctx, uint16_t id, uint16_t value) {
    Request<> r(id, 8);
    // The argument is 16 bits wide in the signature but its field is the single byte at 6, so axis
    // numbers and the like must fit a byte.
    r.u8(kArgOffset, value);
    return send(ctx, r);
}

uint16_t card_send_id_u16(CardContext* ctx, uint16_t id, uint16_t value) {
    Request<> r(id, 8);
    r.u16(kArgOffset, value);
    return send(ctx, r);
}

// No 16-bit field is filled in, whatever the name suggests: the value sits at 8 to 11, which gives
// the length of 12.
uint16_t card_send_id_u16_i32(CardContext* ctx, uint16_t id, int32_t value) {
    Request<> r(id, 12);
    r.i32(kWideArgOffset, value);
    return send(ctx, r);
}

uint16_t card_send_id_bytes(CardContext* ctx, uint16_t id, const void* block, uint32_t n) {
    if (n > kSendBytesMax || (block == nullptr && n != 0)) return kCardBadArgument;
    // Rounds the request up to an even length of at least 8. Three bytes end at 9 and give 10,
    // with one zero byte behind them; four give exactly 10; none gives 8.
    const size_t length = std::max<size_t>(8, (kArgOffset + n + 1) & ~size_t{1});
    // The longest blocks make a request beyond the mailbox's buffers, which a card in the PCI slot
    // refuses (2, nothing sent); a card over Ethernet takes the request whole.
    if (length > exchange_limits(ExchangeVariant::kStandard).request_bytes && ctx != nullptr &&
        ctx->m_byConnectType != kConnectPci) {
        Request<ExchangeVariant::k4k> r(id, length);
        r.bytes(kArgOffset, block, n);
        Reply<ExchangeVariant::k4k> reply;
        return card_transact(ctx, r, reply);
    }
    Request<> r(id, length);
    r.bytes(kArgOffset, block, n);  // the byte after the block stays zero
    return send(ctx, r);
}

uint16_t card_send_id_i32_bytes(CardContext* ctx, uint16_t id, int32_t value, const void* block, uint32_t n) {
    if (n > kSendI32BytesMax || (block == nullptr && n != 0)) return kCardBadArgument;
    // The 32-bit value sits at 6 here, not at 8, so the block starts at 10. The length leaves one
    // byte after the block and is not rounded: 5 bytes fill 10 to 14 of a 16-byte request.
    Request<> r(id, size_t{n} + 11);
    r.i32(kArgOffset, value).bytes(10, block, n);
    return send(ctx, r);
}

uint16_t card_send_id_i32s(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n) {
    if (n > kSendValuesMax || (values == nullptr && n != 0)) return kCardBadArgument;
    // Three values give 8 + 12 = 20 bytes; an empty list still sends the first 8.
    Request<> r(id, kWideArgOffset + 4 * size_t{n});
    for (uint32_t i = 0; i < n; ++i) r.i32(kWideArgOffset + 4 * size_t{i}, values[i]);
    return send(ctx, r);
}

uint16_t card_send_id_u16s(CardContext* ctx, uint16_t id, const uint16_t* values, uint32_t n) {
    if (n > kSendValuesMax || (values == nullptr && n != 0)) return kCardBadArgument;
    // The minimum of 8 matters for an empty list, which would otherwise be 6 bytes; one value
    // needs 8 anyway, and three give 12.
    Request<> r(id, n < 2 ? 8 : kArgOffset + 2 * size_t{n});
    for (uint32_t i = 0; i < n; ++i) r.u16(kArgOffset + 2 * size_t{i}, values[i]);
    return send(ctx, r);
}

// ---- generic scalar queries ----

uint16_t card_query_id_u8(CardContext* ctx, uint16_t id, uint8_t* out) {
    Request<> r(id, kRequestHeaderBytes);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

// In these names the argument's type comes first and the reply's second: this one sends a byte and
// reads a byte.
uint16_t card_query_id_u8_u8(CardContext* ctx, uint16_t id, uint16_t arg, uint8_t* out) {
    Request<> r(id, 8);
    r.u8(kArgOffset, arg);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

uint16_t card_query_id_u16(CardContext* ctx, uint16_t id, uint16_t* out) {
    Request<> r(id, kRequestHeaderBytes);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

uint16_t card_query_id_u8_u16(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* out) {
    Request<> r(id, 8);
    r.u8(kArgOffset, arg);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

uint16_t card_query_id_u32(CardContext* ctx, uint16_t id, uint32_t* out) {
    Request<> r(id, kRequestHeaderBytes);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

uint16_t card_query_id_u8_u32(CardContext* ctx, uint16_t id, uint16_t arg, uint32_t* out) {
    Request<> r(id, 8);
    r.u8(kArgOffset, arg);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

uint16_t card_query_id_i32_u16(CardContext* ctx, uint16_t id, int32_t arg, uint16_t* out) {
    Request<> r(id, 12);
    r.i32(kWideArgOffset, arg);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

uint16_t card_query_id_u16_i32at16(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* out) {
    Request<> r(id, 8);
    r.u16(kArgOffset, arg);
    // The value is read from 16, where a counted reply has its first entry, and the count at 12 is
    // not looked at.
    return query_scalar(ctx, r, kValuesOffset, out);
}

uint16_t card_query_id_f32(CardContext* ctx, uint16_t id, float* out) {
    Request<> r(id, kRequestHeaderBytes);
    return query_scalar(ctx, r, kReplyDataOffset, out);
}

// ---- counted arrays ----

uint16_t card_query_id_u8_i32s(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, uint32_t capacity,
                               uint32_t* count) {
    Request<> r(id, 8);
    r.u8(kArgOffset, arg);
    return query_counted(ctx, r, values, capacity, count);
}

uint16_t card_query_id_u16_i32s(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, uint32_t capacity,
                                uint32_t* count) {
    Request<> r(id, 8);
    r.u16(kArgOffset, arg);
    return query_counted(ctx, r, values, capacity, count);
}

uint16_t card_query_id_u16_i32_i32s(CardContext* ctx, uint16_t id, int32_t arg, int32_t* values, uint32_t capacity,
                                    uint32_t* count) {
    // Only the 32-bit argument at 8 is written; bytes 6 and 7 carry no caller value.
    Request<> r(id, 12);
    r.i32(kWideArgOffset, arg);
    return query_counted(ctx, r, values, capacity, count);
}

uint16_t card_query_id_i32s(CardContext* ctx, uint16_t id, int32_t* values, uint32_t capacity, uint32_t* count) {
    Request<> r(id, kRequestHeaderBytes);
    // The last argument turns on the log line for a count above the capacity; the other list
    // queries refuse it silently.
    return query_counted(ctx, r, values, capacity, count, true);
}

// ---- fixed records through the counted replies ----

uint16_t card_query_id_u8_i32_record(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, RecordWords n) {
    Request<> r(id, 8);
    r.u8(kArgOffset, arg);
    // `capacity` is the room and `read` the least the caller needs. With 10 and 6, a count of 5
    // gives 18, 8 copies all 8, and 11 gives 2. The count is not handed back, so callers can rely
    // on the first `read` values and no more.
    return query_counted(ctx, r, values, n.capacity, nullptr, false, n.read);
}

uint16_t card_query_id_u16_i32_record(CardContext* ctx, uint16_t id, uint16_t arg, int32_t* values, RecordWords n) {
    Request<> r(id, 8);
    r.u16(kArgOffset, arg);
    return query_counted(ctx, r, values, n.capacity, nullptr, false, n.read);
}

uint16_t card_query_id_u16_i32_i32_record(CardContext* ctx, uint16_t id, int32_t arg, int32_t* values, RecordWords n) {
    Request<> r(id, 12);
    r.i32(kWideArgOffset, arg);
    return query_counted(ctx, r, values, n.capacity, nullptr, false, n.read);
}

uint16_t card_query_id_i32_record(CardContext* ctx, uint16_t id, int32_t* values, RecordWords n) {
    Request<> r(id, kRequestHeaderBytes);
    return query_counted(ctx, r, values, n.capacity, nullptr, true, n.read);
}

// ---- blocks ----

uint16_t card_query_id_u16_words(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* words, uint32_t capacity_words,
                                 uint32_t* word_count, uint16_t short_status) {
    // The reply's length tells the number of words: 20 bytes less the overhead of 14 leave 6,
    // which is 3 words. A capacity of 2 words is then refused with 100 and nothing is copied.
    if (words == nullptr && capacity_words != 0) return kCardBadArgument;
    constexpr size_t kWordsOverhead = 14;
    Request<> request(id, 8);
    request.u16(kArgOffset, arg);
    struct Words {
        bool unknown = false;  // shorter than the form's own overhead: short
        bool too_small = false;
        std::vector<uint8_t> bytes;
    };
    const auto [status, got] = card_transact_read(ctx, request, [capacity_words](const Fields& r) {
        Words w;
        // A reply below the overhead is flagged rather than failed, so the caller's own
        // `short_status` can be returned for it. Leaving at once also keeps the subtraction below
        // from wrapping.
        w.unknown = r.size() < kWordsOverhead;
        if (w.unknown) return w;
        const size_t n = r.size() - kWordsOverhead;
        w.too_small = n > size_t{capacity_words} * 2;
        if (!w.too_small) w.bytes = bytes_at(r, kReplyDataOffset, n);
        return w;
    });
    if (status != kCardOk) return status;
    if (got.unknown) return short_status;
    if (got.too_small) return kCardBufferTooSmall;
    if (!got.bytes.empty()) std::memcpy(words, got.bytes.data(), got.bytes.size());
    if (word_count != nullptr) *word_count = static_cast<uint32_t>(got.bytes.size() / 2);
    return kCardOk;
}

uint16_t card_query_id_u16_axis_words(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* words,
                                      uint32_t capacity_words, uint32_t* byte_count) {
    // The context's axis count, held to kMaxAxes, fixes the amount read, so the context must not
    // be null. The card has to answer with two bytes for each of those axes.
    const size_t count = std::min<size_t>(ctx->m_byAxisMapCount, kMaxAxes);
    // A missing buffer gives 100 here, the same as one that is too small, and not the bad-argument
    // status the other block queries use.
    if (count > capacity_words || (words == nullptr && count != 0)) return kCardBufferTooSmall;
    Request<> request(id, 8);
    request.u16(kArgOffset, arg);
    const uint16_t status = query_fixed_block(ctx, request, kReplyDataOffset, words, count * 2);
    // This count is in bytes, unlike the capacity: 8 axes report 16.
    if (status == kCardOk && byte_count != nullptr) *byte_count = static_cast<uint32_t>(count * 2);
    return status;
}

// `b` is an exact amount, not a capacity: a reply with fewer bytes gives 18, and bytes beyond it
// are ignored. The request ends one byte after the block, so 4 bytes make 11.
uint16_t card_query_id_bytes_bytes(CardContext* ctx, uint16_t id, const void* block, uint32_t a, void* out, uint32_t b,
                                   uint32_t* out_count) {
    if (block == nullptr && a != 0) return kCardBadArgument;
    Request<> request(id, size_t{a} + 7);
    request.bytes(kArgOffset, block, a);
    const uint16_t status = query_fixed_block(ctx, request, kReplyDataOffset, out, b);
    if (status == kCardOk && out_count != nullptr) *out_count = b;
    return status;
}

uint16_t card_query_id_u16s_bytes(CardContext* ctx, uint16_t id, const uint16_t* values, uint32_t n, uint16_t* out,
                                  uint32_t m, uint32_t* out_bytes) {
    if (values == nullptr && n != 0) return kCardBadArgument;
    Request<> request(id, kArgOffset + 2 * size_t{n});
    for (uint32_t i = 0; i < n; ++i) request.u16(kArgOffset + 2 * size_t{i}, values[i]);
    // `m` counts 16-bit words, but the amount handed back is in bytes: 5 words report 10.
    const uint16_t status = query_fixed_block(ctx, request, kReplyDataOffset, out, 2 * size_t{m});
    if (status == kCardOk && out_bytes != nullptr) *out_bytes = 2 * m;
    return status;
}

uint16_t card_query_id_i32s_i32s(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, int32_t* out,
                                 uint32_t m, uint32_t* out_m) {
    if (values == nullptr && n != 0) return kCardBadArgument;
    Request<> request(id, kWideArgOffset + 4 * size_t{n});
    for (uint32_t i = 0; i < n; ++i) request.i32(kWideArgOffset + 4 * size_t{i}, values[i]);
    // Request and reply differ in layout: arguments start at 8, results at 16. No count is read
    // from the reply; the caller's `m` alone sets the amount.
    const uint16_t status = query_fixed_block(ctx, request, kValuesOffset, out, 4 * size_t{m});
    if (status == kCardOk && out_m != nullptr) *out_m = m;
    return status;
}

uint16_t card_query_id_u8_bytes(CardContext* ctx, uint16_t id, uint16_t arg, void* out, uint32_t capacity,
                                uint32_t* available) {
    if (out == nullptr) return kCardBadArgument;
    Request<> request(id, 8);
    request.u8(kArgOffset, arg);
    const auto [status, got] = card_transact_read(ctx, request, [capacity](const Fields& r) {
        ByteBlock b;
        // A reply no longer than the overhead counts as 0 bytes available, not as a short reply.
        // With a capacity that ends in 100; without one it succeeds and reports 0.
        b.available = r.size() > kByteQueryOverhead ? r.size() - kByteQueryOverhead : 0;
        const size_t take = capacity != 0 ? capacity : b.available;
        b.too_small = capacity != 0 ? capacity > b.available : take > kByteQueryDataMax;
        if (b.too_small) return b;
        // The count takes four bytes past the reply's end: they stay 0.
        b.bytes.assign(take, 0);
        // Copying is limited to what the reply really holds past the data offset; asking for the
        // full amount would run over its end.
        r.copy(kReplyDataOffset, b.bytes.data(), std::min(take, r.room(kReplyDataOffset)));
        return b;
    });
    return hand_over(status, got, out, available);
}

namespace {
// The overhead is the one difference between the two public forms below: a 59-byte reply has 44
// bytes available with 15 and 40 with 19. `capacity` is the room in `out`, and a larger block is
// refused whole.
uint16_t query_i32s_block(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, void* out,
                          uint32_t capacity, uint32_t* available, size_t overhead) {
    if (values == nullptr && n != 0) return kCardBadArgument;
    Request<> request(id, kWideArgOffset + 4 * size_t{n});
    for (uint32_t i = 0; i < n; ++i) request.i32(kWideArgOffset + 4 * size_t{i}, values[i]);
    return query_available_block(ctx, request, overhead, CapacityRule::kAtLeastAvailable, out, capacity, available);
}
}  // namespace

uint16_t card_query_id_i32s_block(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, void* out,
                                  uint32_t capacity, uint32_t* available) {
    return query_i32s_block(ctx, id, values, n, out, capacity, available, 15);
}

uint16_t card_query_id_i32s_block19(CardContext* ctx, uint16_t id, const int32_t* values, uint32_t n, void* out,
                                    uint32_t capacity, uint32_t* available) {
    return query_i32s_block(ctx, id, values, n, out, capacity, available, 19);
}

uint16_t card_query_id_u16_bytes(CardContext* ctx, uint16_t id, uint16_t arg, void* out, uint32_t capacity,
                                 uint32_t* available) {
    Request<> request(id, 8);
    request.u16(kArgOffset, arg);
    return query_available_block(ctx, request, 15, CapacityRule::kAtLeastAvailable, out, capacity, available);
}

uint16_t card_query_id_text(CardContext* ctx, uint16_t id, char* out, uint32_t capacity, uint32_t* available) {
    Request<> request(id, kRequestHeaderBytes);
    // The kind of card changes what `capacity` means. For a 50-byte reply and a capacity of 100, a
    // newer card has 38 bytes available and the call gives 100, because 100 were asked for; an
    // older one has 36, which fit. No terminator is added to the text in either case.
    if (card_newer_by_type_or_info(*ctx)) {
        return query_available_block(ctx, request, 12, CapacityRule::kAtMostAvailable, out, capacity, available);
    }
    return query_available_block(ctx, request, 14, CapacityRule::kAtLeastAvailable, out, capacity, available);
}

// ---- identity ----

// ---- axis and list commands ----

uint16_t card_query_errcode(CardContext* ctx, uint16_t axis) {
    uint16_t v = 0;
    // A failed query is folded into kErrcodeUnknown, so the caller gets no exchange status.
    return card_query_id_u8_u16(ctx, cardcmd::kCmdBusCanErrcode, axis, &v) == kCardOk ? v : kErrcodeUnknown;
}

uint16_t card_query_bus_errcode(CardContext* ctx, uint16_t port, uint16_t* out) {
    uint16_t v = 0;
    const uint16_t status = card_query_id_u8_u16(ctx, cardcmd::kCmdBusErrcode, port, &v);
    // The caller's variable is set to 0 on failure, so a 0 means no error only when the returned
    // status is kCardOk.
    if (out != nullptr) *out = status == kCardOk ? v : 0;
    return status;
}

uint16_t card_query_axis_errcode(CardContext* ctx, uint16_t axis) {
    // Built by hand because this command takes the axis as 16 bits and answers at 16, a pairing
    // the generic queries above do not offer.
    Request<> r(cardcmd::kCmdBusAxisErrcode, 8);
    r.u16(kArgOffset, axis);
    uint16_t v = 0;
    return query_scalar(ctx, r, kValuesOffset, &v) == kCardOk ? v : kErrcodeUnknown;
}

uint16_t card_send_clear_axis_errcode(CardContext* ctx, uint16_t axis) {
    return card_send_id_u16(ctx, cardcmd::kCmdBusClearAxisErrcode, axis);
}

uint8_t card_query_counter_flag(CardContext* ctx, uint16_t axis) {
    uint8_t v = 0;
    // A failed exchange reads as a flag that is not set; callers cannot tell the two apart.
    return card_query_id_u8_u8(ctx, cardcmd::kCmdCounterFlag, axis, &v) == kCardOk ? v : 0;
}
uint16_t card_send_reset_clear_flag(CardContext* ctx, uint16_t axis) {
    // The axis goes out as one byte for both counter resets, while the error-code clear above
    // sends 16 bits.
    return card_send_id_u8(ctx, cardcmd::kCmdResetClearFlag, axis);
}
uint16_t card_send_reset_counter_flag(CardContext* ctx, uint16_t axis) {
    return card_send_id_u8(ctx, cardcmd::kCmdResetCounterFlag, axis);
}

namespace {
// One count byte and 6 bytes per axis: 256 bytes have room for 42 entries (1 + 42 x 6 = 253).
// kSynMoveAxesMax must not go past that unless this grows too.
constexpr size_t kSynMoveBlockSize = 256;
constexpr size_t kSynMoveEntry = 6;

// An entry is the axis byte, the mode byte and a distance in the remaining 4 bytes, so Distance
// has to be a 4-byte type; the callers use int32_t and float.
template <class Distance>
uint16_t send_syn_move(CardContext* ctx, uint32_t count, const uint8_t* axes, const uint8_t* modes,
                       const Distance* distances) {
    if (count > kSynMoveAxesMax) return kCardBadArgument;
    if (count != 0 && (axes == nullptr || modes == nullptr || distances == nullptr)) return kCardBadArgument;
    // One bit for every value a byte can have, so no axis number falls outside it. An axis named
    // twice refuses the whole move before anything is sent.
    std::bitset<256> seen;
    uint8_t block[kSynMoveBlockSize] = {};
    block[0] = wire::low_bits<8>(count);  // at most kSynMoveAxesMax, checked above
    for (uint32_t i = 0; i < count; ++i) {
        if (seen.test(axes[i])) return kCardBadArgument;
        seen.set(axes[i]);
        // Entry i starts at 1 + 6i: the third one fills bytes 13 to 18.
        uint8_t* entry = block + 1 + kSynMoveEntry * i;
        entry[0] = axes[i];
        entry[1] = modes[i];
        wire::store(entry + 2, distances[i]);
    }
    // Only the used part is sent: two axes make 13 bytes, which card_send_id_bytes turns into a
    // 20-byte request. A count of 0 is still sent, as the count byte alone.
    return card_send_id_bytes(ctx, cardcmd::kCmdSynMove, block, static_cast<uint32_t>(1 + kSynMoveEntry * count));
}
}  // namespace

uint16_t card_send_syn_move(CardContext* ctx, uint32_t count, const uint8_t* axes, const uint8_t* modes,
                            const int32_t* distances) {
    return send_syn_move(ctx, count, axes, modes, distances);
}

uint16_t card_send_syn_move_unit(CardContext* ctx, uint32_t count, const uint8_t* axes, const uint8_t* modes,
                                 const double* distances) {
    // The count is tested here as well as in send_syn_move, because the loop fills a fixed array
    // before that function is reached.
    if (count > kSynMoveAxesMax || (count != 0 && distances == nullptr)) return kCardBadArgument;
    float f32[kSynMoveAxesMax] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const std::optional<float> f = wire::checked_f32(distances[i]);
        // All distances are converted before the send, so one that does not fit as f32 stops the
        // move for every axis.
        if (!f) return kCardBadArgument;
        f32[i] = *f;
    }
    return send_syn_move(ctx, count, axes, modes, f32);
}

// Gives 2 when the release text contains "_P_" and -1 otherwise; a failed query also gives -1.
int32_t card_release_has_p_tag(CardContext* ctx) {
    constexpr uint32_t kTextSize = 100;
    // Tied to the text size: in 100 characters a 3-character tag can start at 97 at the latest,
    // which is below 98. Enlarge the text alone and later tags would be missed.
    constexpr size_t kTagWindow = 98;
    char text[kTextSize] = {};
    uint32_t available = 0;
    if (card_query_id_text(ctx, cardcmd::kCmdReleaseVersion, text, kTextSize, &available) != kCardOk) return -1;
    // The text may fill the buffer without a terminator, so its length is bounded by the buffer
    // size.
    const std::string_view release(text, strnlen(text, kTextSize));
    const size_t at = release.find("_P_");
    return at != std::string_view::npos && at < kTagWindow ? 2 : -1;
}

// ---- list commands ----

uint16_t card_list_command(const CardContext& c, uint16_t crd, uint16_t older, uint16_t newer) {
    // Sends nothing: it picks which of two command ids the caller should use, going by the card
    // and `crd` together.
    return card_uses_older_list_commands(c, crd) ? older : newer;
}

// Stop commands have a test of their own, so the choice made for the other list commands must not
// be reused for them.
uint16_t card_stop_list_command(const CardContext& c, uint16_t crd, uint16_t base, uint16_t list) {
    return card_uses_base_stop_commands(c, crd) ? base : list;
}

}  // namespace mh::card
