#include "card_commands/bus_services.h"

#include <algorithm>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr uint16_t kDetailRecordsAt = 20;
constexpr uint16_t kDetailRecordBytes = 12;
constexpr uint16_t kStateRecordsAt = 20;

}  // namespace

uint16_t Bus_GetDetailStateInfo(CardContext* ctx, uint8_t channel, int32_t selector, int32_t* value, uint32_t* count,
                                int16_t* field0, int16_t* field1, int16_t* field2, int32_t* field3,
                                uint32_t capacity) {
    card::Request<> request(kCmdGetDetailStateInfo, 12);
    request.u8(6, channel).i32(8, selector);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(16, 4)) return card::kCardBadReplyLength;
    // The records the count names (as far as the arrays hold them) or none.
    const size_t n = std::min<size_t>(r.u32(16), capacity);
    if (!r.has(kDetailRecordsAt, kDetailRecordBytes * n)) return card::kCardBadReplyLength;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kDetailRecordsAt + kDetailRecordBytes * i;
        put(field0, i, r.i16(at));
        put(field1, i, r.i16(at + 2));
        put(field2, i, r.i16(at + 4));
        put(field3, i, r.i32(at + 8));
    }
    if (value != nullptr) *value = r.i32(12);
    if (count != nullptr) *count = static_cast<uint32_t>(n);
    return kCardOk;
}

uint16_t Bus_GetStateRecordInfo(CardContext* ctx, int32_t channel, int32_t read_num, int32_t read_index,
                                int32_t* total, uint16_t* returned, const StateRecords& records) {
    uint32_t wanted = read_num > 0 ? std::min<uint32_t>(static_cast<uint32_t>(read_num), records.capacity) : 0;
    uint32_t stored = 0;
    int32_t index = read_index;
    bool first = true;
    uint16_t status = kCardOk;
    do {
        const uint32_t ask = std::min(wanted, kStateRecordsPerRead);
        card::Request<card::ExchangeVariant::k2k> request(kCmdGetStateRecordInfo, 20);
        request.i32(8, channel).i32(12, static_cast<int32_t>(ask)).i32(16, index);
        card::Reply<card::ExchangeVariant::k2k> reply;
        status = card::card_transact(ctx, request, reply);
        if (status != kCardOk) return status;  // the count of a failed read is left as it was
        const card::ReplyReader r = reply.reader();
        // A page without its total and count is short: a failure like a failed exchange.
        if (!r.has(12, 8)) return card::kCardBadReplyLength;
        if (first && total != nullptr) *total = r.i32(12);
        first = false;
        const size_t n = std::min<size_t>(r.u32(16), ask);
        // A page short of the records its count names is a failure like a failed exchange.
        if (!r.has(kStateRecordsAt, kStateRecordBytes * n)) return card::kCardBadReplyLength;
        for (size_t i = 0; i < n; ++i) {
            const size_t at = kStateRecordsAt + kStateRecordBytes * i;
            const size_t k = stored + i;
            put(records.time_stamp, k, r.u64(at));
            put(records.err_index, k, r.i32(at + 8));
            put(records.slave_addr, k, r.u16(at + 12));
            put(records.err_type, k, r.i32(at + 16));
            put(records.err_code, k, r.i32(at + 20));
            for (size_t j = 0; j < 4; ++j) put(records.info[j], k, r.i32(at + 24 + 4 * j));
        }
        stored += static_cast<uint32_t>(n);
        wanted -= ask;
        // The next page's index as the 32-bit field carries it (wrapping, never overflowing).
        index = static_cast<int32_t>(static_cast<uint32_t>(index) + kStateRecordsPerRead);
        if (n < kStateRecordsPerRead) break;
    } while (wanted > 0);
    if (returned != nullptr) *returned = static_cast<uint16_t>(stored);
    return status;
}

uint16_t Bus_UdpSendData(CardContext* ctx, uint16_t port, uint16_t send_len, const uint16_t* send_data,
                         uint16_t* recv_len, uint16_t* recv_data) {
    if (send_len != 0 && send_data == nullptr) return card::kCardBadArgument;
    card::Request<> request(kCmdUdpSend, 10 + 2 * size_t{send_len});
    request.u16(6, port).u16(8, send_len);
    for (size_t i = 0; i < send_len; ++i) request.u16(10 + 2 * i, send_data[i]);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(12, 2)) return card::kCardBadReplyLength;  // no word count: short
    const size_t n = r.clamp_count(r.u16(12), 14, 2, kUdpRecvWordsMax);
    for (size_t i = 0; i < n; ++i) put(recv_data, i, r.u16(14 + 2 * i));
    if (recv_len != nullptr) *recv_len = static_cast<uint16_t>(n);
    return kCardOk;
}

}  // namespace mh::cardcmd
