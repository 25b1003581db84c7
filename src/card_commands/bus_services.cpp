/*
 * Runs three fieldbus service exchanges with the card: detailed bus state, the paged error history
 * and a UDP pass-through. Each builds a request, sends it with card_transact and unpacks the reply
 * into a local struct inside card::decode. The caller's outputs are filled from that struct only
 * after both the exchange status and the decode status are checked, so a short reply leaves no
 * half-written records. The two record readers share read_counted_records, and the history reader
 * repeats the whole cycle for each page.
 */
#include "card_commands/bus_services.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

// Where the records of a detail or state-record reply start.
constexpr size_t kDetailRecordsAt = 20;
constexpr size_t kDetailRecordBytes = 12;
constexpr size_t kUdpCountAt = 12;
constexpr size_t kUdpWordsAt = 14;
// Detail entries one ordinary reply can carry.
constexpr size_t kDetailRecordsMax =
    (card::exchange_limits(card::ExchangeVariant::kStandard).reply_bytes - kDetailRecordsAt) / kDetailRecordBytes;

// Holds one decoded reply until its status is known. `count` is kept as the card sent it,
// unclamped, so code that indexes the arrays has to bound it first.
struct DetailRecords {
    int32_t value;
    uint32_t count;
    std::array<int16_t, kDetailRecordsMax> f0, f1, f2;
    std::array<int32_t, kDetailRecordsMax> f3;
};

// One record in host form, filled field by field from fixed offsets; bytes 14 and 15, after
// slave_addr, are not read.
struct StateRecord {
    uint64_t time_stamp;
    int32_t err_index;
    uint16_t slave_addr;
    int32_t err_type;
    int32_t err_code;
    int32_t info[4];
};

struct StatePage {
    int32_t total;
    uint32_t count;
    std::array<StateRecord, kStateRecordsPerRead> records;
};

// The i32 at 12 and the u32 count at 16 of a record reply; `read_one(at, i)` reads each record the
// count names from 20 (`bytes` each), as far as `room` takes them. Records the reply does not
// carry mark it short.
template <class ReadOne>
std::pair<int32_t, uint32_t> read_counted_records(const card::Fields& r, size_t bytes, size_t room,
                                                  ReadOne&& read_one) {
    const int32_t head = r.i32(12);
    const uint32_t count = r.u32(16);
    // The full count goes through r.count before `room` is applied, so a reply that lacks named
    // records is marked short even when fewer were wanted. `room` then keeps `i` inside the
    // destination array.
    const size_t n = std::min<size_t>(r.count(count, kDetailRecordsAt, bytes), room);
    // Record 2 starts at 20 + 12 * 2 = 44 in a detail reply and at 20 + 40 * 2 = 100 in a state
    // page.
    for (size_t i = 0; i < n; ++i) read_one(kDetailRecordsAt + bytes * i, i);
    return {head, count};
}

struct UdpWords {
    uint16_t count;
    std::array<uint16_t, kUdpRecvWordsMax> words;
};

}  // namespace

uint16_t Bus_GetDetailStateInfo(CardContext* ctx, uint16_t channel, int32_t selector, int32_t* value, uint32_t* count,
                                int16_t* field0, int16_t* field1, int16_t* field2, int32_t* field3, uint32_t capacity) {
    card::Request<> request(kCmdGetDetailStateInfo, 12);
    request.u8(6, channel).i32(8, selector);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        DetailRecords d{};
        std::tie(d.value, d.count) =
            read_counted_records(r, kDetailRecordBytes, kDetailRecordsMax, [&](size_t at, size_t i) {
                d.f0[i] = r.i16(at);
                d.f1[i] = r.i16(at + 2);
                d.f2[i] = r.i16(at + 4);
                d.f3[i] = r.i32(at + 8);
            });
        return d;
    });
    if (s != kCardOk) return s;
    // The count, the caller's capacity and the local arrays each set a limit. With a count of 10
    // and a capacity of 4, four entries are copied, *count still gets 10 and the result is
    // kCardBufferTooSmall.
    const size_t n = std::min({size_t{v.count}, size_t{capacity}, kDetailRecordsMax});
    for (size_t i = 0; i < n; ++i) {
        put(field0, i, v.f0[i]);
        put(field1, i, v.f1[i]);
        put(field2, i, v.f2[i]);
        put(field3, i, v.f3[i]);
    }
    if (value != nullptr) *value = v.value;
    if (count != nullptr) *count = v.count;
    return v.count > capacity ? card::kCardBufferTooSmall : kCardOk;
}

uint16_t Bus_GetStateRecordInfo(CardContext* ctx, int32_t channel, int32_t read_num, int32_t read_index, int32_t* total,
                                uint16_t* returned, const StateRecords& records) {
    // The sign is tested before the cast, so a negative read_num becomes 0 and not a huge unsigned
    // number.
    uint32_t wanted = read_num > 0 ? std::min<uint32_t>(static_cast<uint32_t>(read_num), records.capacity) : 0;
    uint32_t stored = 0;
    int32_t index = read_index;
    bool first = true;
    // The body runs at least once: with nothing wanted it still sends a request for 0 records,
    // which is how a caller can fetch just the total. For 120 wanted from index 0, full pages lead
    // to requests of 50 at 0, 50 at 50 and 20 at 100.
    do {
        const uint32_t ask = std::min(wanted, kStateRecordsPerRead);
        card::Request<card::ExchangeVariant::k2k> request(kCmdGetStateRecordInfo, 20);
        request.i32(8, channel).i32(12, static_cast<int32_t>(ask)).i32(16, index);
        card::Reply<card::ExchangeVariant::k2k> reply;
        const uint16_t status = card::card_transact(ctx, request, reply);
        if (status != kCardOk) return status;  // the counts of a failed read are left as they were
        // A page without its total and count, or short of the records its count names, is a
        // failure like a failed exchange.
        const auto [s, v] = card::decode(reply, [ask](const card::Fields& r) {
            StatePage p{};
            std::tie(p.total, p.count) = read_counted_records(r, kStateRecordBytes, ask, [&](size_t at, size_t i) {
                StateRecord& e = p.records[i];
                e.time_stamp = r.u64(at);
                e.err_index = r.i32(at + 8);
                e.slave_addr = r.u16(at + 12);
                e.err_type = r.i32(at + 16);
                e.err_code = r.i32(at + 20);
                for (size_t j = 0; j < 4; ++j) e.info[j] = r.i32(at + 24 + 4 * j);
            });
            return p;
        });
        if (s != kCardOk) return s;
        // The card's total comes with the first page, also when a later page fails.
        if (first && total != nullptr) *total = v.total;
        first = false;
        // Bounding by `ask` matters when a page names more records than were requested: `stored`
        // then cannot pass the caller's capacity.
        const size_t n = std::min<size_t>(v.count, ask);
        for (size_t i = 0; i < n; ++i) {
            const StateRecord& e = v.records[i];
            const size_t k = stored + i;
            put(records.time_stamp, k, e.time_stamp);
            put(records.err_index, k, e.err_index);
            put(records.slave_addr, k, e.slave_addr);
            put(records.err_type, k, e.err_type);
            put(records.err_code, k, e.err_code);
            for (size_t j = 0; j < 4; ++j) put(records.info[j], k, e.info[j]);
        }
        stored += static_cast<uint32_t>(n);
        // Subtracts what was asked, not what came; `ask` is never above `wanted`, so this cannot
        // wrap below zero.
        wanted -= ask;
        // The next page's index as the 32-bit field carries it (wrapping, never overflowing).
        index = static_cast<int32_t>(static_cast<uint32_t>(index) + kStateRecordsPerRead);
        // A page that is not full ends the read, which also keeps the fixed index step of 50
        // valid. If 120 are wanted and 70 exist, the pages bring 50 and 20, and the loop stops
        // with 70 stored.
        if (n < kStateRecordsPerRead) break;
    } while (wanted > 0);
    // not sent: an output handed to the caller
    if (returned != nullptr) *returned = static_cast<uint16_t>(stored);
    return kCardOk;
}

// There is no capacity parameter for recv_data, so a non-null array needs room for
// kUdpRecvWordsMax words.
uint16_t Bus_UdpSendData(CardContext* ctx, uint16_t port, uint16_t send_len, const uint16_t* send_data,
                         uint16_t* recv_len, uint16_t* recv_data) {
    if (send_len != 0 && send_data == nullptr) return card::kCardBadArgument;
    // Ten bytes precede the words, so three words make a 16-byte request with data at 10, 12 and
    // 14.
    card::Request<> request(kCmdUdpSend, 10 + 2 * size_t{send_len});
    request.u16(6, port).u16(8, send_len);
    for (size_t i = 0; i < send_len; ++i) request.u16(10 + 2 * i, send_data[i]);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [s, v] = card::decode(reply, [](const card::Fields& r) {
        UdpWords u{};
        u.count = r.u16(kUdpCountAt);
        // As with the record replies, the whole count is checked against the reply first and only
        // then cut to the array size.
        const size_t n = std::min<size_t>(r.count(u.count, kUdpWordsAt, 2), kUdpRecvWordsMax);
        for (size_t i = 0; i < n; ++i) u.words[i] = r.u16(kUdpWordsAt + 2 * i);
        return u;
    });
    if (s != kCardOk) return s;
    const size_t n = std::min<size_t>(v.count, kUdpRecvWordsMax);
    for (size_t i = 0; i < n; ++i) put(recv_data, i, v.words[i]);
    // Gets the card's count, not the number copied: a count of 100 fills 99 words and reports 100,
    // so a caller must bound it before walking recv_data.
    if (recv_len != nullptr) *recv_len = v.count;
    return v.count > kUdpRecvWordsMax ? card::kCardBufferTooSmall : kCardOk;
}

}  // namespace mh::cardcmd
