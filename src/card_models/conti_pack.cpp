/*
 * Collects list records per card in host memory and hands them to the card in batches. Both append
 * overloads end in one routine that checks the record against its opcode row, sends the buffered
 * batch first if the new record needs the room, then writes the record at the fill mark. Explicit
 * flushes and switching pack mode off go through the same locked flush. Appending does not look at
 * the pack mode, so callers decide when records belong here.
 */
#include "card_models/conti_pack.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "card_access/card_context.h"
#include "card_access/conti_pack_mode.h"
#include "card_commands/card_senders.h"
#include "card_commands/model_lists.h"
#include "card_models/axis_common.h"
#include "platform/numeric.h"
#include "platform/sync.h"

namespace mh::models {
namespace {

using F = PackField;

struct PackBuffer {
    std::array<uint8_t, kContiBufferBytes> data{};
    // Bytes of whole records from the start of data, never above kContiBufferBytes; the next
    // record is written at this offset.
    uint16_t fill = 0;
};

PackBuffer g_packBuffers[card::kCardCount];
// Indexed like the buffers, so a card number must pass card_no_valid before either array is
// touched.
platform::CriticalSection g_packLocks[card::kCardCount];

// The early flushes the row asks for, else the plain fit test.
bool needs_flush(const PackRow& row, size_t fill, size_t bytes, uint16_t n) {
    constexpr size_t kPwmFlushFill = 992;
    constexpr size_t kPointsSectionLimit = 978;
    switch (row.flush) {
        case cardcmd::PackFlush::kPwmTimed: return fill > kPwmFlushFill;
        // With n = 2 the section counts 36 bytes, so a fill of 942 still passes and 943 flushes.
        case cardcmd::PackFlush::kPointsSection: return fill + 18 * static_cast<size_t>(n) > kPointsSectionLimit;
        case cardcmd::PackFlush::kWhenFull: break;
    }
    return fill + bytes > kContiBufferBytes;
}

// The caller holds the card's lock. An empty buffer sends nothing and succeeds; a refused send
// leaves data and fill as they were, so a later flush sends the same records again.
uint16_t flush_locked(uint16_t card_no) {
    PackBuffer& b = g_packBuffers[card_no];
    if (b.fill == 0) return kStatusOk;
    const uint16_t s = conti_pack_send(card_no, 0, b.fill, b.data.data());
    if (s != kStatusOk) return s;
    b.data.fill(0);
    b.fill = 0;
    return kStatusOk;
}

// The argument checks of a record: scalars and arrays as the row needs them.
bool args_fit(const PackRow& row, const cardcmd::PackRecordValues& a) {
    size_t scalars = 0, arrays = 0;
    bool axes = false;
    for (F f : row.fields) {
        if (f == F::kU16 || f == F::kI32 || f == F::kF64) ++scalars;
        if (f == F::kPerAxis) ++arrays;
        if (f == F::kAxes) axes = true;
    }
    if (scalars != a.scalars.size() || arrays != a.per_axis.size()) return false;
    // With n = 0 no axis is read, so a null list is accepted. Only pointers and list counts can be
    // checked; the caller must supply n elements behind each pointer.
    if (axes && a.n > 0 && a.axes == nullptr) return false;
    for (const double* p : a.per_axis)
        if (a.n > 0 && p == nullptr) return false;
    return true;
}

// No value of a record that fits (args_fit, and its size checked, so no array is read past the
// count a record can hold) is a NaN or an infinity, as the sending route refuses them.
bool values_finite(const cardcmd::PackRecordValues& a) {
    if (!platform::all_finite(a.scalars.data(), a.scalars.size())) return false;
    for (const double* p : a.per_axis)
        if (a.n > 0 && !platform::all_finite(p, a.n)) return false;
    return true;
}

uint16_t append_record(uint16_t card_no, uint16_t opcode, const cardcmd::PackRecordValues& args) {
    if (!card::card_no_valid(card_no)) return kStatusNotOpen;
    const PackRow* row = pack_row(opcode);
    if (row == nullptr || !args_fit(*row, args)) return kStatusBadArgument;
    const size_t bytes = cardcmd::pack_record_bytes(*row, args.n);
    // A record that could never fit is refused whole rather than sent cut.
    if (bytes > kContiBufferBytes || !values_finite(args)) return kStatusBadArgument;
    // Taken after the argument checks, so a refused record neither waits for the lock nor causes a
    // flush.
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    PackBuffer& b = g_packBuffers[card_no];
    // The second test backs up the early-flush rows, whose own limits do not look at this record's
    // size. At fill 1000 a 30-byte record would end at 1030, so the buffer is sent and the record
    // starts at 0. If that send fails, nothing is written.
    if (needs_flush(*row, b.fill, bytes, args.n) || b.fill + bytes > kContiBufferBytes)
        if (const uint16_t s = flush_locked(card_no); s != kStatusOk) return s;
    cardcmd::write_pack_record(b.data.data() + b.fill, *row, args);
    b.fill = static_cast<uint16_t>(b.fill + bytes);  // not sent: the host buffer's fill, within its size
    return kStatusOk;
}

}  // namespace

uint16_t conti_pack_append(uint16_t card_no, uint16_t opcode, const PackArgs& args) {
    // The initializer lists live only until the caller's full expression ends, which suffices
    // because the record is written before this returns.
    return append_record(card_no, opcode,
                         {{args.scalars.begin(), args.scalars.size()},
                          args.n,
                          args.axes,
                          {args.per_axis.begin(), args.per_axis.size()}});
}

uint16_t conti_pack_append(uint16_t card_no, const cardcmd::PackRecord& record) {
    return append_record(card_no, record.opcode, {record.scalar_list(), record.n, record.axes, record.array_list()});
}

// Drops buffered records without sending them.
uint16_t conti_pack_reset(uint16_t card_no) {
    if (!card::card_no_valid(card_no)) return kStatusNotOpen;
    platform::Guard<platform::CriticalSection> guard(g_packLocks[card_no]);
    g_packBuffers[card_no].data.fill(0);
    g_packBuffers[card_no].fill = 0;
    return kStatusOk;
}

// Takes no pack lock and leaves the buffer alone, which lets flush_locked call it while holding
// the lock.
uint16_t conti_pack_send(uint16_t card_no, uint8_t flag, uint32_t length, const uint8_t* data) {
    constexpr uint16_t kStatusTooLong = 18;
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return kStatusNotOpen;
    if (length > kContiSendMax) return kStatusTooLong;
    if (length > 0 && data == nullptr) return kStatusBadArgument;
    return cardcmd::Conti_SendPackStream(c, flag, data, length);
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
    // Switching on again while already on keeps the records waiting in the buffer.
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
    // The flush comes before the mode is cleared, under one lock, so no append slips in between.
    // If it fails, the mode still goes off and the records stay buffered until a later flush, a
    // reset or the next switch-on, which clears them.
    const uint16_t s = card::g_wContiPackMode[card_no].load() == 1 ? flush_locked(card_no) : kStatusOk;
    card::g_wContiPackMode[card_no] = 0;
    return s;
}

}  // namespace mh::models
