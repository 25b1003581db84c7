#include "card_commands/bus_services.h"

#include <algorithm>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr uint16_t kDetailRecordsAt = 20;
constexpr uint16_t kDetailRecordBytes = 12;
constexpr uint16_t kPdoItemsAt = 16;
constexpr uint16_t kPdoReplyItemsAt = 20;
constexpr uint16_t kTraceDataAt = 16;
constexpr uint16_t kSlaveListAt = 14;
constexpr uint16_t kStateRecordsAt = 20;

uint16_t read_slave_list(const card::ReplyReader& r, uint16_t* slave_num, uint16_t* slave_list, uint32_t capacity) {
    if (!r.has(12, 2)) return card::kCardBadReplyLength;
    const size_t n = slave_list == nullptr ? 0 : r.clamp_count(r.u16(12), kSlaveListAt, 2, capacity);
    for (size_t i = 0; i < n; ++i) slave_list[i] = r.u16(kSlaveListAt + 2 * i);
    if (slave_num != nullptr) *slave_num = static_cast<uint16_t>(n);
    return kCardOk;
}

template <class T>
void put(T* array, size_t i, T v) {
    if (array != nullptr) array[i] = v;
}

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
    const size_t n = r.clamp_count(r.u32(16), kDetailRecordsAt, kDetailRecordBytes, capacity);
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

uint16_t Bus_StartPdoTrace(CardContext* ctx, uint8_t port, uint16_t slave, uint16_t n, int32_t setting,
                           const uint16_t* item_a, const uint16_t* item_b) {
    if (n > kPdoTraceObjectsMax || (n != 0 && (item_a == nullptr || item_b == nullptr))) return kCardBadArgument;
    card::Request<> request(kCmdStartPdoTrace, 16u + 4u * n);
    request.u8(6, port).u16(8, slave).u16(10, n).i32(12, setting);
    for (uint32_t i = 0; i < n; ++i) request.u16(kPdoItemsAt + 4 * i, item_a[i]).u16(kPdoItemsAt + 4 * i + 2, item_b[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Bus_GetPdoTrace(CardContext* ctx, uint8_t port, uint16_t slave, uint16_t* n, int32_t* setting,
                         uint16_t* item_a, uint16_t* item_b, uint32_t capacity) {
    card::Request<> request(kCmdGetPdoTrace, 10);
    request.u8(6, port).u16(8, slave);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(16, 4)) return card::kCardBadReplyLength;
    const size_t count = r.clamp_count(r.u16(12), kPdoReplyItemsAt, 4, capacity);
    for (size_t i = 0; i < count; ++i) {
        put(item_a, i, r.u16(kPdoReplyItemsAt + 4 * i));
        put(item_b, i, r.u16(kPdoReplyItemsAt + 4 * i + 2));
    }
    if (n != nullptr) *n = static_cast<uint16_t>(count);
    if (setting != nullptr) *setting = r.i32(16);
    return kCardOk;
}

uint16_t Bus_ReadPdoTraceData(CardContext* ctx, uint8_t port, uint16_t slave, int32_t first, int32_t n,
                              uint32_t* bytes, uint8_t* data, uint32_t capacity) {
    if (data == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdReadPdoTraceData, 20);
    request.u8(6, port).u16(8, slave).i32(12, first).i32(16, n);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(12, 4)) return card::kCardBadReplyLength;
    const size_t announced = r.u32(12);
    const size_t carried = std::min(announced, r.room(kTraceDataAt));
    if (carried > capacity) return card::kCardBufferTooSmall;
    r.copy(kTraceDataAt, data, carried);
    if (bytes != nullptr) *bytes = static_cast<uint32_t>(carried);
    return kCardOk;
}

uint16_t Bus_GetExcludeSlaveList(CardContext* ctx, uint16_t* slave_num, uint16_t* slave_list, uint32_t capacity) {
    card::Request<> request(kCmdGetExcludeSlaveList, 12);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    return status != kCardOk ? status : read_slave_list(reply.reader(), slave_num, slave_list, capacity);
}

uint16_t Bus_GetHotConnectGroupSlaves(CardContext* ctx, int32_t group_index, uint16_t* slave_num,
                                      uint16_t* slave_list, uint32_t capacity) {
    card::Request<> request(kCmdGetHotConnectGroupSlaves, 12);
    request.i32(8, group_index);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    return status != kCardOk ? status : read_slave_list(reply.reader(), slave_num, slave_list, capacity);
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
        if (status != kCardOk) break;
        const card::ReplyReader r = reply.reader();
        if (first && total != nullptr) *total = r.i32(12);
        first = false;
        const uint32_t got = static_cast<uint32_t>(std::min<size_t>(r.u32(16), ask));
        const size_t n = r.clamp_count(got, kStateRecordsAt, kStateRecordBytes, ask);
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
        index += static_cast<int32_t>(kStateRecordsPerRead);
        if (n < kStateRecordsPerRead) break;
    } while (wanted > 0);
    if (returned != nullptr) *returned = static_cast<uint16_t>(stored);
    return status;
}

}  // namespace mh::cardcmd
