/*
 * Builds fieldbus requests for the motion card and unpacks its replies: synchronous moves, PDO
 * reads and writes, slave scans, identity tables, log records and PDO traces. A typical call
 * checks its counts and pointers, fills a request at fixed byte offsets and passes it to
 * card_transact; readers then decode into a local value and copy it to the caller only once
 * decoding succeeded. Calls that share a wire layout go through one helper and differ in the
 * command id, while parameter and single-value queries run a layout row under an id chosen by the
 * caller. Nothing is remembered between calls.
 */
#include "card_commands/fieldbus.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/scaled_values.h"
#include "platform/numeric.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardBadReplyLength;
using card::kCardBufferTooSmall;
using card::kCardOk;

namespace {

// Offsets count from the start of the whole packet, header included, so the reply fields below are
// absolute positions and not positions within the data.
constexpr size_t kData = card::kReplyDataOffset;
// Data bytes of the largest ordinary reply.
constexpr size_t kReplyDataMax = card::exchange_limits(card::ExchangeVariant::kStandard).reply_bytes - kData;

// ---- synchronous moves: one layout, three requests ----
constexpr uint16_t kSyncLength = 712;
// The extended form is the ordinary one with a block of 64 four-byte values added at its end: 712
// + 64 * 4 = 968.
constexpr uint16_t kSyncExternLength = 968;
// The blocks have fixed places whatever n is, each with 64 slots: 8 + 64 * 2 = 136 for the axes,
// 136 + 64 * 8 = 648 for the distances, 648 + 64 = 712 for the mode bytes. Moving or widening one
// block shifts those behind it and both lengths.
constexpr size_t kSyncAxes = 8;
constexpr size_t kSyncDistances = 136;
constexpr size_t kSyncModes = 648;
constexpr size_t kSyncExtra = 712;

// Header, axes and mode bytes; distances and the extra list when given.
uint16_t send_sync(CardContext* ctx, uint16_t id, uint16_t length, uint16_t n, const uint16_t* axes,
                   const double* distances, const double* extra, const uint16_t* modes) {
    // Null distances or extra are accepted here because they mean that the request has no such
    // list. A caller whose move needs them must refuse null itself before it gets here.
    if (n > kBusSyncAxesMax || (n != 0 && (axes == nullptr || modes == nullptr))) return kCardBadArgument;
    card::Request<> request(id, length);
    request.u16(6, n);
    for (uint32_t i = 0; i < n; ++i) {
        // Entry i of each list belongs to the same axis. For i = 2 the axis goes to 12, its mode
        // byte to 650, its distance to 152 and its extra value to 720.
        request.u16(kSyncAxes + 2 * i, axes[i]);
        request.u8(kSyncModes + i, modes[i]);
        // Distances travel as 64-bit integers with a scale of 1000, unlike the extra values, which
        // go as 32-bit floats.
        if (distances != nullptr) put_scaled<int64_t>(request, kSyncDistances + 8 * i, distances[i], 1000.0);
        if (extra != nullptr) request.f32(kSyncExtra + 4 * i, extra[i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// ---- counted lists: u16 count at 12, u16 entries from 14 ----
constexpr size_t kListCount = kData;
constexpr size_t kListEntries = 14;

// A slave list as the reply carries it: the count the card gives and that many entries.
template <size_t N>
struct CountedList {
    // The count is kept as the card sent it and can exceed N, so it must not be used to index
    // entries without a limit.
    uint16_t count;
    std::array<uint16_t, N> entries;
};

// The count at `count_at` and the entries it names from `entries_at`, as far as `room` (at most
// N) takes them; a reply short of the entries its count names, up to `carried_at_most` of them,
// is short.
template <size_t N>
CountedList<N> read_counted_list(const card::Fields& r, size_t count_at, size_t entries_at, size_t room,
                                 size_t carried_at_most) {
    // Zeroed first, so places beyond the entries read hold 0 and not stale stack contents.
    CountedList<N> list{};
    list.count = r.u16(count_at);
    const size_t n = std::min({size_t{list.count}, room, N});
    // The length check uses the card's count and not n: a page that names 7 entries must carry all
    // 7 even when only 4 are wanted. Passing n here would let a truncated page through.
    r.count(std::min(size_t{list.count}, carried_at_most), entries_at, sizeof(uint16_t));
    for (size_t i = 0; i < n; ++i) list.entries[i] = r.u16(entries_at + 2 * i);
    return list;
}

// The list of a reply, written out once it decoded: `count` gets the card's count and the
// entries go to `list`. N is what the largest reply of the exchange carries: a count above it is
// the card's true count of a list one reply cannot hold, so a reply with its first N entries
// fills the N places and gives 100; a reply short of min(count, N) entries is short.
template <class Reply, size_t N>
uint16_t take_counted_list(const Reply& reply, const std::integral_constant<size_t, N>&, uint16_t* count,
                           uint16_t* list) {
    // N is given as both room and carried_at_most, so a count above N demands just the N entries
    // that one reply can hold. The paged scan passes SIZE_MAX instead, which demands every entry
    // named.
    const auto [status, v] = card::decode(
        reply, [](const card::Fields& r) { return read_counted_list<N>(r, kListCount, kListEntries, N, N); });
    if (status != kCardOk) return status;
    const size_t n = std::min<size_t>(v.count, N);
    // The copy has no capacity argument to go by, so the caller's list must have N places. On
    // kCardBufferTooSmall the stored count is larger than the number of entries written, and a
    // caller's loop over the list must stop at N.
    std::copy_n(v.entries.begin(), n, list);
    *count = v.count;
    return v.count > N ? kCardBufferTooSmall : kCardOk;
}

// Sends a request the caller has already filled, so list queries with different arguments share
// the null checks and the decoding. The list must have room for kBusListEntriesMax entries.
uint16_t query_counted_list(CardContext* ctx, card::PacketWriter& request, uint16_t* count, uint16_t* list) {
    if (count == nullptr || list == nullptr) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    return take_counted_list(reply, std::integral_constant<size_t, kBusListEntriesMax>{}, count, list);
}

// ---- identity tables: u16 count at 12, bytes from 14 to the reply's end ----
constexpr size_t kInfoTableBytesMax =
    card::exchange_limits(card::ExchangeVariant::kStandard).reply_bytes - kListEntries;

struct InfoTable {
    // The card's count is only passed on; the size of the table comes from bytes, since the code
    // does not know how long one record is.
    uint16_t count;
    size_t bytes;
    std::array<uint8_t, kInfoTableBytesMax> data;
};

// Fetches one identity table as raw bytes, leaving the split into records to the caller. The data
// buffer must hold up to kInfoTableBytesMax bytes, because the amount written follows the reply's
// length and not the count.
uint16_t query_info_table(CardContext* ctx, uint16_t id, uint16_t port, uint8_t* data, int16_t* count) {
    if (data == nullptr || count == nullptr) return kCardBadArgument;
    card::Request<> request(id, 8);
    request.u16(6, port);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        InfoTable t{};
        t.count = r.u16(kListCount);
        // Takes what the reply has from 14 on, limited to the local array. A reply that ends right
        // after the count gives an empty table and still succeeds.
        t.bytes = std::min(r.room(kListEntries), kInfoTableBytesMax);
        r.copy(kListEntries, t.data.data(), t.bytes);
        return t;
    });
    // The count is handed out as a signed number, so one above 32767 arrives negative: 40000
    // becomes -25536.
    if (s != kCardOk) return s;
    // not sent: an output handed to the caller
    *count = static_cast<int16_t>(v.count);
    std::copy_n(v.data.begin(), v.bytes, data);
    return kCardOk;
}

// ---- the paged scan ----
constexpr size_t kPageCount = kData;
constexpr size_t kPageEntries = 16;

// Page 0 gives the total; each later page its own count and the entries, of which those still
// expected are kept. The pages are gathered here and handed out once all came: a failed page, a
// page short of its count, or pages that end before the total is filled leave `list` and `count`
// as they were (18 for the short ones).
uint16_t scan_paged(CardContext* ctx, uint16_t id, uint16_t port, uint16_t* list, uint16_t* count) {
    if (list == nullptr || count == nullptr) return kCardBadArgument;
    constexpr auto kVariant = card::ExchangeVariant::k4k;
    card::Request<kVariant> request(id, 12);
    // Word 8 selects the page. The same request object is used for the whole scan, and just this
    // word is rewritten between exchanges.
    request.u16(6, port).u16(8, 0);
    card::Reply<kVariant> reply;
    uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [head, total] = card::decode(reply, [](const card::Fields& r) { return r.u16(kPageCount); });
    if (head != kCardOk) return head;
    // Unlike the single-reply lists, a total that is too large ends the scan with nothing written,
    // neither entries nor count.
    if (total > kBusScanEntriesMax) return kCardBufferTooSmall;
    // Rounds up: one entry more than a full page needs a second page. A total of 0 gives no pages,
    // so the loop is skipped and the call succeeds with a count of 0.
    const uint32_t pages = (uint32_t{total} + kBusScanPageEntries - 1) / kBusScanPageEntries;
    uint32_t remaining = total;
    uint32_t filled = 0;
    std::array<uint16_t, kBusScanEntriesMax> gathered{};
    // After each pass filled + remaining equals total. The page limit keeps a card that sends
    // empty or short pages from holding the loop forever, and remaining ends it early when the
    // pages are fuller than expected.
    for (uint32_t k = 0; k < pages && remaining > 0; ++k) {
        request.u16(8, k + 1);  // pages count from 1
        status = card::card_transact(ctx, request, reply);
        if (status != kCardOk) return status;
        // The total from page 0 bounds all later copies, so gathered cannot overflow whatever
        // count a page claims.
        const uint32_t room = total - filled;
        const auto [s, v] = card::decode(reply, [room](const card::Fields& r) {
            // A page carries every entry its count names.
            return read_counted_list<kBusScanEntriesMax>(r, kPageCount, kPageEntries, room, SIZE_MAX);
        });
        if (s != kCardOk) return s;
        const uint32_t n = std::min<uint32_t>(v.count, room);
        std::copy_n(v.entries.begin(), n, gathered.begin() + filled);
        filled += n;
        // The comparison comes before the subtraction because the values are unsigned: with 4
        // still expected and a page of 7, a plain 4 - 7 would wrap to a huge number. Here 4
        // entries are kept and remaining becomes 0.
        remaining = v.count >= remaining ? 0 : remaining - v.count;
    }
    // A page below the usual size is not an error by itself, since later pages may make up for it;
    // only the sum counts.
    if (filled != total) return card::kCardBadReplyLength;
    std::copy_n(gathered.begin(), filled, list);
    *count = total;
    return kCardOk;
}

// ---- extra PDO words ----
// The words of the reply into `words`; after a failed exchange (the transport's error or the
// reply's status) zeros, the words of a block cleared before the request; `delivered` tells
// whether `words` was written. A reply short of the words (18) writes nothing.
uint16_t read_pdo_extra_words(CardContext* ctx, uint16_t id, uint16_t port, int32_t address, uint16_t data_len,
                              uint16_t* words, bool* delivered) {
    *delivered = false;
    // With data_len 0 a null pointer is allowed and the request is still sent, so the card's
    // status comes back without any data.
    if (data_len > kPdoExtraWordsMax || (data_len != 0 && words == nullptr)) return kCardBadArgument;
    card::Request<> request(id, 16);
    request.u8(6, port).i32(8, address).u16(12, data_len);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    // A reply of the wrong length is split off before the other failures: it leaves the words
    // alone and delivered false, whereas the other errors go on to the zero fill below.
    if (status == card::kCardBadReplyLength) return status;
    if (status != kCardOk) {
        // From here on delivered is true together with an error status, so it says only that the
        // words were written, not that they came from the card. Callers have to pass the status on
        // as well.
        std::fill_n(words, data_len, uint16_t{0});
        *delivered = true;
        return status;
    }
    const auto [s, v] = card::decode(reply, [data_len](const card::Fields& r) {
        std::array<uint16_t, kPdoExtraWordsMax> w{};
        for (size_t i = 0; i < data_len; ++i) w[i] = r.u16(kData + 2 * i);
        return w;
    });
    if (s != kCardOk) return s;
    std::copy_n(v.begin(), data_len, words);
    *delivered = true;
    return kCardOk;
}

// The copied count follows delivered and not the status: after a failed exchange that zeroed the
// words it is data_len too. It stays unchanged when nothing was written, so success must be judged
// by the return value.
uint16_t read_pdo_extra(CardContext* ctx, uint16_t id, uint16_t port, int32_t address, uint16_t data_len,
                        uint16_t* words, uint32_t* copied) {
    bool delivered = false;
    const uint16_t s = read_pdo_extra_words(ctx, id, port, address, data_len, words, &delivered);
    if (delivered && copied != nullptr) *copied = data_len;
    return s;
}

// One value of at most two words: one word sign-extended, two words low first.
uint16_t read_pdo_extra_i32(CardContext* ctx, uint16_t id, uint16_t port, int32_t address, uint16_t data_len,
                            int32_t* value) {
    // The limit of 2 protects the local array w; the check in read_pdo_extra_words allows up to
    // kPdoExtraWordsMax words and knows nothing of the array's size.
    if (data_len > 2 || (data_len != 0 && value == nullptr)) return kCardBadArgument;
    uint16_t w[2] = {};
    bool delivered = false;
    const uint16_t s = read_pdo_extra_words(ctx, id, port, address, data_len, w, &delivered);
    // Without delivered words w still holds its initial zeros, and storing them would overwrite
    // the caller's value after a refused or short reply. A data_len of 0 passes this point but
    // matches neither case below, so value is untouched.
    if (!delivered) return s;
    // not sent: a value read from the reply (zeros after a failed exchange)
    if (data_len == 1) *value = static_cast<int16_t>(w[0]);
    // Words 0x5678 and 0x1234 give 0x12345678. The high word is widened to unsigned before the
    // shift, because a 16-bit operand would be promoted to signed int and a set top bit shifted
    // into its sign. A single word of 0xFFFF gives -1 in the case above.
    if (data_len == 2) *value = static_cast<int32_t>(w[0] | uint32_t{w[1]} << 16);
    return s;
}

// The words' bytes, low byte of each word first.
uint16_t read_pdo_extra_bytes(CardContext* ctx, uint16_t id, uint16_t port, int32_t address, uint16_t data_len,
                              uint8_t* bytes) {
    // The null test has to be made here, since the inner read sees only the local array and could
    // not notice a missing output buffer.
    if (data_len > kPdoExtraWordsMax || (data_len != 0 && bytes == nullptr)) return kCardBadArgument;
    uint16_t w[kPdoExtraWordsMax] = {};
    bool delivered = false;
    const uint16_t s = read_pdo_extra_words(ctx, id, port, address, data_len, w, &delivered);
    if (!delivered) return s;
    for (size_t i = 0; i < data_len; ++i) {
        // The word 0x1234 becomes the bytes 0x34, 0x12, independent of the host's byte order. The
        // output takes 2 * data_len bytes, twice the number passed in.
        bytes[2 * i] = wire::low_bits<8>(w[i]);
        bytes[2 * i + 1] = wire::low_bits<8>(w[i] >> 8);
    }
    return s;
}

// Reads one PDO object of bit_length bits, which arrives as whole bytes. The caller's buffer must
// hold pdo_data_bytes(bit_length) bytes.
uint16_t read_pdo(CardContext* ctx, uint16_t id, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                  uint16_t bit_length, uint8_t* data) {
    // Has to come before the size is used: the array in the decoder is sized for kPdoBitLengthMax,
    // and this limit keeps the copy inside it.
    if (bit_length > kPdoBitLengthMax) return kCardBadArgument;
    const uint32_t bytes = pdo_data_bytes(bit_length);
    if (bytes != 0 && data == nullptr) return kCardBadArgument;
    card::Request<> request(id, 14);
    request.u16(6, port).u16(8, slave).u16(10, index).u8(12, subindex).u8(13, bit_length);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [s, v] = card::decode(reply, [bytes](const card::Fields& r) {
        std::array<uint8_t, pdo_data_bytes(kPdoBitLengthMax)> b{};
        r.copy(kData, b.data(), bytes);
        return b;
    });
    if (s != kCardOk) return s;
    std::copy_n(v.begin(), bytes, data);
    return kCardOk;
}

}  // namespace

uint16_t Motion_BusSyncPmove(CardContext* ctx, uint16_t n, const uint16_t* axes, const double* distances,
                             const uint16_t* modes) {
    // send_sync takes null distances as a request without any, so without this check a position
    // move would be sent with no targets instead of being refused.
    if (n != 0 && distances == nullptr) return kCardBadArgument;
    return send_sync(ctx, kCmdBusSyncPmove, kSyncLength, n, axes, distances, nullptr, modes);
}

uint16_t Motion_BusSyncPmoveExtern(CardContext* ctx, uint16_t n, const uint16_t* axes, const double* distances,
                                   const double* extra, const uint16_t* modes) {
    // Both lists are checked for the same reason: send_sync would just leave out the block that is
    // null.
    if (n != 0 && (distances == nullptr || extra == nullptr)) return kCardBadArgument;
    return send_sync(ctx, kCmdBusSyncPmoveExtern, kSyncExternLength, n, axes, distances, extra, modes);
}

uint16_t Motion_BusSyncVmove(CardContext* ctx, uint16_t n, const uint16_t* axes, const uint16_t* dirs) {
    // The directions travel in the mode bytes, one byte per axis, and no distances are written.
    // The request keeps its full length of 712 all the same.
    return send_sync(ctx, kCmdBusSyncVmove, kSyncLength, n, axes, nullptr, nullptr, dirs);
}

uint16_t Bus_SyncSetProfileUnit(CardContext* ctx, uint16_t n, const uint16_t* axes, const double* min_vel,
                                const double* max_vel, const double* t_acc, const double* t_dec,
                                const double* stop_vel) {
    if (n > kBusSyncProfileAxesMax) return kCardBadArgument;
    // The wire order differs from the parameter order: the stop velocity is third, ahead of the
    // two times. Each entry here pairs with the offset at the same index below, so the two arrays
    // must be changed together.
    const double* lists[] = {min_vel, max_vel, stop_vel, t_acc, t_dec};
    // Each block holds 32 four-byte floats, so the offsets are 128 apart. The axes take 8 to 71,
    // and the last block ends at 584 + 128 = 712, the request length.
    constexpr size_t kOffsets[] = {72, 200, 328, 456, 584};
    if (n != 0 && axes == nullptr) return kCardBadArgument;
    for (const double* l : lists)
        if (n != 0 && l == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdBusSyncSetProfile, 712);
    request.u16(6, n);
    for (uint32_t i = 0; i < n; ++i) {
        request.u16(8 + 2 * i, axes[i]);
        for (size_t k = 0; k < std::size(lists); ++k) request.f32(kOffsets[k] + 4 * i, lists[k][i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Bus_WriteRxPdoExtra(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, int64_t value) {
    // Only one or two words can be written through this form; longer blocks go through
    // Bus_WriteRxPdoExtraShort, which uses the same command.
    if (data_len != 1 && data_len != 2) return kCardBadArgument;
    // The words carry the value's two's-complement bits: it fits when it fits them as a signed or
    // as an unsigned number.
    const bool fits = data_len == 1 ? (wire::fits_field<int16_t>(value) || wire::fits_field<uint16_t>(value))
                                    : (wire::fits_field<int32_t>(value) || wire::fits_field<uint32_t>(value));
    // For one word both -1 and 65535 pass and are sent as 0xFFFF, while 70000 is refused here,
    // before its upper bits could be lost in the split below.
    if (!fits) return kCardBadArgument;
    // The words start at 14, so one ends at 16 and two end at 18, which is padded to 20 to keep
    // the length a multiple of 4.
    card::Request<> request(kCmdBusWriteRxPdoExtra, data_len == 1 ? 16 : 20);
    request.u8(6, port).i32(8, address).u16(12, data_len);
    request.u16(14, wire::low_bits<16>(value));
    // The low word goes first: 0x12345678 puts 0x5678 at 14 and 0x1234 at 16. This matches the
    // order in which read_pdo_extra_i32 joins them.
    if (data_len == 2) request.u16(16, wire::low_bits<16>(value >> 16));
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Bus_WriteRxPdoExtraShort(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len,
                                  const uint16_t* words) {
    if (data_len > kPdoExtraWordsMax || (data_len != 0 && words == nullptr)) return kCardBadArgument;
    // Rounds the end of the words up to a multiple of 4, with 16 as the shortest request. Three
    // words end at 14 + 6 = 20 and need no padding; four end at 22 and give 24.
    const size_t length = data_len < 2 ? 16 : (14 + 2 * size_t{data_len} + 3) / 4 * 4;
    card::Request<> request(kCmdBusWriteRxPdoExtra, length);
    request.u8(6, port).i32(8, address).u16(12, data_len);
    for (uint32_t i = 0; i < data_len; ++i) request.u16(14 + 2 * i, words[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// The Rx and Tx readers come in three forms each, as words, as one 32-bit value and as bytes. They
// differ between Rx and Tx only in the command id, so the rules of the shared helpers hold for
// both directions, including the zeros after a failed exchange.
uint16_t Bus_ReadRxPdoExtra(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, uint16_t* words,
                            uint32_t* copied) {
    return read_pdo_extra(ctx, kCmdBusReadRxPdoExtra, port, address, data_len, words, copied);
}

uint16_t Bus_ReadTxPdoExtra(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, uint16_t* words,
                            uint32_t* copied) {
    return read_pdo_extra(ctx, kCmdBusReadTxPdoExtra, port, address, data_len, words, copied);
}

uint16_t Bus_ReadRxPdoExtraI32(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, int32_t* value) {
    return read_pdo_extra_i32(ctx, kCmdBusReadRxPdoExtra, port, address, data_len, value);
}

uint16_t Bus_ReadTxPdoExtraI32(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, int32_t* value) {
    return read_pdo_extra_i32(ctx, kCmdBusReadTxPdoExtra, port, address, data_len, value);
}

uint16_t Bus_ReadRxPdoExtraBytes(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, uint8_t* bytes) {
    return read_pdo_extra_bytes(ctx, kCmdBusReadRxPdoExtra, port, address, data_len, bytes);
}

uint16_t Bus_ReadTxPdoExtraBytes(CardContext* ctx, uint16_t port, int32_t address, uint16_t data_len, uint8_t* bytes) {
    return read_pdo_extra_bytes(ctx, kCmdBusReadTxPdoExtra, port, address, data_len, bytes);
}

uint16_t Bus_WriteRxPdo(CardContext* ctx, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                        uint16_t bit_length, const uint8_t* data) {
    // The bit length is sent in a single byte at 13, and it also sets the number of data bytes and
    // the request length, so it is checked before either is worked out.
    if (bit_length > kPdoBitLengthMax) return kCardBadArgument;
    const uint32_t bytes = pdo_data_bytes(bit_length);
    if (bytes != 0 && data == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdBusWriteRxPdo, pdo_write_length(bit_length));
    request.u16(6, port).u16(8, slave).u16(10, index).u8(12, subindex).u8(13, bit_length);
    // The data follows the one-byte bit length directly. With a bit length that gives no bytes,
    // data may be null and nothing is copied from it.
    request.bytes(14, data, bytes);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Bus_ReadRxPdo(CardContext* ctx, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                       uint16_t bit_length, uint8_t* data) {
    return read_pdo(ctx, kCmdBusReadRxPdo, port, slave, index, subindex, bit_length, data);
}

uint16_t Bus_ReadTxPdo(CardContext* ctx, uint16_t port, uint16_t slave, uint16_t index, uint16_t subindex,
                       uint16_t bit_length, uint8_t* data) {
    return read_pdo(ctx, kCmdBusReadTxPdo, port, slave, index, subindex, bit_length, data);
}

// Gets the whole scan result in one 4k reply. The list must have kBusScanEntriesMax places,
// because it is filled as far as the card's count and that limit go.
uint16_t Bus_StartConnect(CardContext* ctx, uint16_t port, uint16_t* list, uint16_t* count) {
    if (list == nullptr || count == nullptr) return kCardBadArgument;
    card::Request<card::ExchangeVariant::k4k> request(kCmdBusStartConnect, 8);
    request.u16(6, port);
    card::Reply<card::ExchangeVariant::k4k> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    return take_counted_list(reply, std::integral_constant<size_t, kBusScanEntriesMax>{}, count, list);
}

// Uses the same command id as Bus_StartConnect but a 12-byte request that carries a page number,
// and hence another reply layout with entries from 16 instead of 14. The two decoders cannot be
// swapped.
uint16_t Bus_StartConnectPaged(CardContext* ctx, uint16_t port, uint16_t* list, uint16_t* count) {
    return scan_paged(ctx, kCmdBusStartConnect, port, list, count);
}

uint16_t Bus_StartConnectExPaged(CardContext* ctx, uint16_t port, uint16_t* list, uint16_t* count) {
    return scan_paged(ctx, kCmdBusStartConnectEx, port, list, count);
}

// The four identity queries share one request and reply form; each returns an undivided byte table
// whose record format is left to the caller.
uint16_t Bus_GetVendorInfo(CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count) {
    return query_info_table(ctx, kCmdBusVendorInfo, port, data, count);
}
uint16_t Bus_GetSlaveTypeInfo(CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count) {
    return query_info_table(ctx, kCmdBusSlaveTypeInfo, port, data, count);
}
uint16_t Bus_GetSlaveNameInfo(CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count) {
    return query_info_table(ctx, kCmdBusSlaveNameInfo, port, data, count);
}
uint16_t Bus_GetSlaveVersionInfo(CardContext* ctx, uint16_t port, uint8_t* data, int16_t* count) {
    return query_info_table(ctx, kCmdBusSlaveVersionInfo, port, data, count);
}

uint16_t Bus_GetSameAliasAddressSlaves(CardContext* ctx, uint16_t* count, uint16_t* list) {
    card::Request<> request(kCmdBusSameAliasSlaves, 8);
    return query_counted_list(ctx, request, count, list);
}

uint16_t Bus_GetExcludeSlaveList(CardContext* ctx, uint16_t* count, uint16_t* list) {
    card::Request<> request(kCmdBusExcludeSlaveList, 12);
    return query_counted_list(ctx, request, count, list);
}

uint16_t Bus_GetHotConnectGroupSlaves(CardContext* ctx, int32_t group, uint16_t* count, uint16_t* list) {
    card::Request<> request(kCmdBusHotConnectGroupSlaves, 12);
    // The group is a 32-bit value at 8, so the usual argument place at 6 is not filled in here.
    request.i32(8, group);
    return query_counted_list(ctx, request, count, list);
}

// Runs one layout row under the command given, so the value and the attributes of a parameter are
// read with the same three selectors and the same reply layout. The arguments must stay in the
// order the row numbers them.
uint16_t Bus_ReadParameter(CardContext* ctx, uint16_t command, uint16_t s1, uint16_t s2, uint16_t s3, int32_t* value) {
    const Value args[] = {s1, s2, s3};
    const OutRef outs[] = {value};
    return run_layout_as(ctx, Bus_ReadParameterRow_layout, command, args, outs);
}

uint16_t Bus_ReadParameterValue(CardContext* ctx, uint16_t s1, uint16_t s2, uint16_t s3, int32_t* value) {
    return Bus_ReadParameter(ctx, kCmdBusReadParameter, s1, s2, s3, value);
}

uint16_t Bus_ReadParameterAttributes(CardContext* ctx, uint16_t s1, uint16_t s2, uint16_t s3, int32_t* value) {
    return Bus_ReadParameter(ctx, kCmdBusReadParameterAttributes, s1, s2, s3, value);
}

uint16_t Bus_GetLog(CardContext* ctx, uint16_t first, uint16_t second, uint8_t* record) {
    card::Request<> request(kCmdBusGetLog, 12);
    request.u16(6, first).u16(8, second);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // Checked after the exchange, so a null record does not keep the request from being sent, and
    // an error of the exchange is reported ahead of the bad argument.
    if (record == nullptr) return kCardBadArgument;
    // A reply short of the whole record is a failure; the caller's record stays as it was.
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        std::array<uint8_t, kBusLogRecordBytes> b{};
        r.copy(kData, b.data(), b.size());
        return b;
    });
    if (s != kCardOk) return s;
    std::copy(v.begin(), v.end(), record);
    return kCardOk;
}

uint16_t Bus_StartPdoTrace(CardContext* ctx, uint16_t port, uint16_t slave, uint16_t count, int32_t setting,
                           const uint16_t* item_a, const uint16_t* item_b) {
    if (count > kPdoTraceItemsMax || (count != 0 && (item_a == nullptr || item_b == nullptr))) return kCardBadArgument;
    // Sixteen bytes come before the pairs and each pair takes four, so 3 items give (3 + 4) * 4 =
    // 28 bytes, with pairs at 16, 20 and 24.
    card::Request<> request(kCmdBusStartPdoTrace, (size_t{count} + 4) * 4);
    request.u8(6, port).u16(8, slave).u16(10, count).i32(12, setting);
    // The two lists are interleaved on the wire, item_a[i] directly followed by item_b[i],
    // although the caller keeps them in separate arrays.
    for (uint32_t i = 0; i < count; ++i) request.u16(16 + 4 * i, item_a[i]).u16(18 + 4 * i, item_b[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

namespace {

// The trace items of a reply: the count, the setting and the pairs the count names.
struct TraceItems {
    // The card's own count, which may exceed the places in a and b; both copying loops limit it
    // first.
    uint16_t count;
    int32_t setting;
    std::array<uint16_t, kPdoTraceItemsMax> a;
    std::array<uint16_t, kPdoTraceItemsMax> b;
};

// Pairs start four bytes later in the reply than in the start request, where they begin at 16,
// because the setting lies at 16 here and not at 12.
constexpr size_t kTracePairs = 20;
// These two belong to the trace data reply: a 32-bit byte count at 12 and the recorded bytes right
// behind it at 16.
constexpr size_t kTraceByteCount = 12;
constexpr size_t kTraceRecords = 16;

}  // namespace

uint16_t Bus_GetPdoTrace(CardContext* ctx, uint16_t port, uint16_t slave, uint16_t* count, int32_t* setting,
                         uint16_t* item_a, uint16_t* item_b) {
    // There is no capacity argument, so both item arrays must have room for kPdoTraceItemsMax
    // entries.
    if (count == nullptr || setting == nullptr || item_a == nullptr || item_b == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdBusGetPdoTrace, 10);
    request.u8(6, port).u16(8, slave);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        TraceItems t{};
        t.count = r.u16(kData);
        t.setting = r.i32(16);
        // The full count is given to the length check, unlike in take_counted_list, where the
        // demand stops at N. The limit applied afterwards keeps the loop inside the arrays.
        const size_t n = std::min<size_t>(r.count(t.count, kTracePairs, 4), kPdoTraceItemsMax);
        for (size_t i = 0; i < n; ++i) {
            t.a[i] = r.u16(kTracePairs + 4 * i);
            t.b[i] = r.u16(kTracePairs + 4 * i + 2);
        }
        return t;
    });
    if (s != kCardOk) return s;
    const size_t n = std::min<size_t>(v.count, kPdoTraceItemsMax);
    std::copy_n(v.a.begin(), n, item_a);
    std::copy_n(v.b.begin(), n, item_b);
    *count = v.count;
    *setting = v.setting;
    // Too many items still hand over the first kPdoTraceItemsMax pairs with the true count, so the
    // caller must not walk its arrays up to that count.
    return v.count > kPdoTraceItemsMax ? kCardBufferTooSmall : kCardOk;
}

uint16_t Bus_ReadPdoTraceData(CardContext* ctx, uint16_t port, uint16_t slave, int32_t first, int32_t n, uint8_t* out,
                              uint32_t capacity, uint32_t* copied) {
    // A capacity of 0 with a null buffer is accepted; the exchange then takes place and copied is
    // set to 0.
    if (capacity != 0 && out == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdBusReadPdoTraceData, 20);
    request.u8(6, port).u16(8, slave).i32(12, first).i32(16, n);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // The bytes the card counts (as far as `out` holds them), never the pad behind them.
    struct Piece {
        size_t bytes;
        std::array<uint8_t, kReplyDataMax> data;
    };
    const auto [s, v] = card::decode(reply, [capacity](const card::Fields& r) {
        Piece p{};
        const size_t counted = r.count(r.u32(kTraceByteCount), kTraceRecords, 1);
        // The smallest of three limits applies: with 100 bytes counted and a capacity of 64, 64
        // are copied and reported. The call still returns kCardOk, so a result equal to the
        // capacity can mean that the piece was cut.
        p.bytes = std::min({counted, size_t{capacity}, p.data.size()});
        r.copy(kTraceRecords, p.data.data(), p.bytes);
        return p;
    });
    if (s != kCardOk) return s;
    std::copy_n(v.data.begin(), v.bytes, out);
    if (copied != nullptr) *copied = static_cast<uint32_t>(v.bytes);
    return kCardOk;
}

namespace {
// The output type T must fit the row passed in, since the row decides how the reply is read and
// the pointer decides where it is stored. The two functions below pair the word row with uint16_t
// and the dword row with uint32_t.
template <class T>
uint16_t query_one_by_id(CardContext* ctx, const Layout& row, uint16_t id, uint16_t arg, T* out) {
    const Value args[] = {arg};
    const OutRef outs[] = {out};
    return run_layout_as(ctx, row, id, args, outs);
}
}  // namespace

// The id replaces the row's own command, so any query that takes one 16-bit argument and answers
// one word can go through here without a row of its own.
uint16_t card_query_id_u16_u16(CardContext* ctx, uint16_t id, uint16_t arg, uint16_t* out) {
    return query_one_by_id(ctx, Bus_QueryWordRow_layout, id, arg, out);
}

uint16_t card_query_id_u16_u32(CardContext* ctx, uint16_t id, uint16_t arg, uint32_t* out) {
    return query_one_by_id(ctx, Bus_QueryDwordRow_layout, id, arg, out);
}

}  // namespace mh::cardcmd
