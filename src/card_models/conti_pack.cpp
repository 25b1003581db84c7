#include "card_models/conti_pack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "card_access/card_context.h"
#include "card_access/conti_pack_mode.h"
#include "card_commands/card_senders.h"
#include "card_commands/model_lists.h"
#include "card_models/axis_common.h"
#include "platform/sync.h"

namespace mh::models {
namespace {

using F = PackField;

constexpr size_t field_bytes(F f) {
    switch (f) {
        case F::kU16:
        case F::kCount: return 2;
        case F::kI32: return 4;
        case F::kF64: return 8;
        case F::kAxes:
        case F::kPerAxis: return 0;
    }
    return 0;
}
constexpr size_t per_axis_bytes(F f) { return f == F::kAxes ? 2 : f == F::kPerAxis ? 8 : 0; }

struct PackBuffer {
    std::array<uint8_t, kContiBufferBytes> data{};
    uint16_t fill = 0;
};

PackBuffer g_packBuffers[card::kCardCount];
platform::CriticalSection g_packLocks[card::kCardCount];

// The early flushes the row asks for, else the plain fit test.
bool needs_flush(const PackRow& row, size_t fill, size_t bytes, uint16_t n) {
    constexpr size_t kPwmFlushFill = 992;
    constexpr size_t kPointsSectionLimit = 978;
    switch (row.flush) {
        case cardcmd::PackFlush::kPwmTimed: return fill > kPwmFlushFill;
        case cardcmd::PackFlush::kPointsSection: return fill + 18 * static_cast<size_t>(n) > kPointsSectionLimit;
        case cardcmd::PackFlush::kWhenFull: break;
    }
    return fill + bytes > kContiBufferBytes;
}

uint16_t flush_locked(uint16_t card_no) {
    PackBuffer& b = g_packBuffers[card_no];
    if (b.fill == 0) return kStatusOk;
    const uint16_t s = conti_pack_send(card_no, 0, b.fill, b.data.data());
    if (s != kStatusOk) return s;
    b.data.fill(0);
    b.fill = 0;
    return kStatusOk;
}

template <class T>
void put(PackBuffer& b, T v) {
    std::memcpy(b.data.data() + b.fill, &v, sizeof v);
    b.fill = static_cast<uint16_t>(b.fill + sizeof v);
}

// A record's values as the append takes them, whichever way the caller gave them.
struct RecordArgs {
    std::span<const double> scalars;
    uint16_t n = 0;
    const uint16_t* axes = nullptr;
    std::span<const double* const> per_axis;
};

// The argument checks of a record: scalars and arrays as the row needs them.
bool args_fit(const PackRow& row, const RecordArgs& a) {
    size_t scalars = 0, arrays = 0;
    bool axes = false;
    for (F f : row.fields) {
        if (f == F::kU16 || f == F::kI32 || f == F::kF64) ++scalars;
        if (f == F::kPerAxis) ++arrays;
        if (f == F::kAxes) axes = true;
    }
    if (scalars != a.scalars.size() || arrays != a.per_axis.size()) return false;
    if (axes && a.n > 0 && a.axes == nullptr) return false;
    for (const double* p : a.per_axis)
        if (a.n > 0 && p == nullptr) return false;
    return true;
}

uint16_t append_record(uint16_t card_no, uint16_t opcode, const RecordArgs& args) {
    if (!card::card_no_valid(card_no)) return kStatusNotOpen;
    const PackRow* row = pack_row(opcode);
    if (row == nullptr || !args_fit(*row, args)) return kStatusBadArgument;
    const size_t bytes = pack_record_bytes(*row, args.n);
    // A record that could never fit is refused whole rather than sent cut.
    if (bytes > kContiBufferBytes) return kStatusBadArgument;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    PackBuffer& b = g_packBuffers[card_no];
    if (needs_flush(*row, b.fill, bytes, args.n) || b.fill + bytes > kContiBufferBytes)
        if (const uint16_t s = flush_locked(card_no); s != kStatusOk) return s;
    put<uint16_t>(b, opcode);
    auto scalar = args.scalars.begin();
    auto array = args.per_axis.begin();
    for (F f : row->fields) {
        switch (f) {
            case F::kU16: put(b, static_cast<uint16_t>(static_cast<int64_t>(*scalar++))); break;
            case F::kI32: put(b, static_cast<int32_t>(static_cast<int64_t>(*scalar++))); break;
            case F::kF64: put(b, *scalar++); break;
            case F::kCount: put(b, args.n); break;
            case F::kAxes:
                for (uint16_t i = 0; i < args.n; ++i) put(b, args.axes[i]);
                break;
            case F::kPerAxis: {
                const double* v = *array++;
                for (uint16_t i = 0; i < args.n; ++i) put(b, v[i]);
                break;
            }
        }
    }
    return kStatusOk;
}

}  // namespace

size_t pack_record_bytes(const PackRow& row, uint16_t n) {
    size_t bytes = 2;
    for (F f : row.fields) bytes += field_bytes(f) + per_axis_bytes(f) * n;
    return bytes;
}

uint16_t conti_pack_append(uint16_t card_no, uint16_t opcode, const PackArgs& args) {
    return append_record(card_no, opcode,
                         {{args.scalars.begin(), args.scalars.size()},
                          args.n,
                          args.axes,
                          {args.per_axis.begin(), args.per_axis.size()}});
}

uint16_t conti_pack_append(uint16_t card_no, const cardcmd::PackRecord& record) {
    return append_record(card_no, record.opcode, {record.scalar_list(), record.n, record.axes, record.array_list()});
}

uint16_t conti_pack_reset(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return kStatusNotOpen;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    g_packBuffers[card_no].data.fill(0);
    g_packBuffers[card_no].fill = 0;
    return kStatusOk;
}

uint16_t conti_pack_send(uint16_t card_no, uint8_t flag, uint32_t length, const uint8_t* data) {
    constexpr uint16_t kStatusTooLong = 18;
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (length > kContiSendMax) return kStatusTooLong;
    if (length > 0 && data == nullptr) return kStatusBadArgument;
    uint8_t block[3 + kContiSendMax] = {flag, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    if (length > 0) std::memcpy(block + 3, data, length);
    return cardcmd::Conti_SendPackStream(c, block, 3 + length);
}

uint16_t conti_pack_flush(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return kStatusNotOpen;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    return flush_locked(card_no);
}

size_t conti_pack_fill(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return 0;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    return g_packBuffers[card_no].fill;
}

uint16_t conti_pack_on(uint16_t card_no) {
    if (!card::card_no_valid(card_no) || card::g_aCardMain[card_no].m_dwCardType == 0) return kStatusNotOpen;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    if (card::g_wContiPackMode[card_no].load() != 1) {
        g_packBuffers[card_no].data.fill(0);
        g_packBuffers[card_no].fill = 0;
    }
    card::g_wContiPackMode[card_no] = 1;
    return kStatusOk;
}

uint16_t conti_pack_off(uint16_t card_no) {
    if (!card::card_no_valid(card_no) || card::g_aCardMain[card_no].m_dwCardType == 0) return kStatusNotOpen;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    const uint16_t s = card::g_wContiPackMode[card_no].load() == 1 ? flush_locked(card_no) : kStatusOk;
    card::g_wContiPackMode[card_no] = 0;
    return s;
}

}  // namespace mh::models
