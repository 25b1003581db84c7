#include "card_commands/diag_records.h"

#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardOk;

namespace {

constexpr size_t kTraceFirstAt = 20;
constexpr size_t kTraceSecondAt = 60;
constexpr size_t kTraceRecordsAt = 16;
constexpr size_t kTraceRecordBytes = 16;

template <class T>
void put(T* array, size_t i, T v) {
    if (array != nullptr) array[i] = v;
}

}  // namespace

uint16_t Diag_GetMotionDataRecord(CardContext* ctx, MotionDataBlock* out) {
    card::Reply<> reply;
    const uint16_t status = card::card_transact_id(ctx, kCmdMotionDataRecord, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(44, 4)) return card::kCardBadReplyLength;
    *out = {r.u16(12), r.i32(16), r.i32(20), r.i32(24), r.i32(28), r.i32(32), r.i32(36), r.i32(40), r.i32(44)};
    return kCardOk;
}

uint16_t Diag_ReadTraceData(CardContext* ctx, uint8_t a, uint8_t b, int32_t* count, double* first, double* second,
                            int32_t* extra) {
    card::Request<> request(kCmdTraceData, 8);
    request.u8(6, a).u8(7, b);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(16, 4)) return card::kCardBadReplyLength;
    const int32_t announced = r.i32(12);
    const size_t n = announced > 0 ? r.clamp_count(static_cast<size_t>(announced), kTraceSecondAt, 4,
                                                   kTraceSamplesOlder)
                                   : 0;
    for (size_t i = 0; i < n; ++i) {
        put(first, i, static_cast<double>(r.i32(kTraceFirstAt + 4 * i)));
        put(second, i, static_cast<double>(r.i32(kTraceSecondAt + 4 * i)));
    }
    if (count != nullptr) *count = static_cast<int32_t>(n);
    if (extra != nullptr) *extra = r.i32(16);
    return kCardOk;
}

uint16_t Diag_ReadTraceDataFloat(CardContext* ctx, uint8_t index, uint32_t capacity, double* word, double* first,
                                 double* second, double* third, int32_t* count) {
    card::Request<> request(kCmdTraceData, 12);
    request.u8(6, index).u32(7, capacity);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(12, 4)) return card::kCardBadReplyLength;
    const int32_t announced = r.i32(12);
    const size_t n =
        announced > 0 ? r.clamp_count(static_cast<size_t>(announced), kTraceRecordsAt, kTraceRecordBytes, capacity)
                      : 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kTraceRecordsAt + kTraceRecordBytes * i;
        put(word, i, static_cast<double>(r.u32(at)));
        put(first, i, static_cast<double>(r.f32(at + 4)));
        put(second, i, static_cast<double>(r.f32(at + 8)));
        put(third, i, static_cast<double>(r.f32(at + 12)));
    }
    if (count != nullptr) *count = announced;
    return kCardOk;
}

}  // namespace mh::cardcmd
