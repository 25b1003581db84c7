#include "card_commands/values64.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {

using card::kCardBadArgument;
using card::kCardOk;

namespace {
constexpr size_t kIndexOffset = 6;
constexpr size_t kValuesOffset = 8;
constexpr size_t kValueBytes = 8;
}  // namespace

uint16_t Axis_WriteValues64(card::CardContext* ctx, uint16_t id, uint16_t index, const void* values, uint32_t n) {
    if (n > kValues64Max || (n != 0 && values == nullptr)) return kCardBadArgument;
    card::Request<> request(id, kValuesOffset + kValueBytes * n);
    request.u16(kIndexOffset, index);
    request.bytes(kValuesOffset, values, kValueBytes * n);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Axis_ReadValues64(card::CardContext* ctx, uint16_t id, uint16_t index, void* out, uint32_t n) {
    if (n != 0 && out == nullptr) return kCardBadArgument;
    const size_t count = std::min<size_t>(n, kValues64Max);
    card::Request<> request(id, kValuesOffset);
    request.u16(kIndexOffset, index);
    const size_t bytes = kValueBytes * count;
    const auto [status, got] = card::card_transact_read(ctx, request, [bytes](const card::Fields& r) {
        std::vector<uint8_t> v(r.has(card::kReplyDataOffset, bytes) ? bytes : 0);
        r.copy(card::kReplyDataOffset, v.data(), bytes);
        return v;
    });
    if (status != kCardOk) return status;
    if (bytes != 0) std::memcpy(out, got.data(), bytes);
    return kCardOk;
}

}  // namespace mh::cardcmd
