/*
 * Builds and sends the variable-length requests of the compare FIFOs: batches of positions for the
 * compare units, and line or arc segments that bring positions with them. Each sender checks its
 * counts and required arrays before sending, so a refused call returns kCardBadArgument and sends
 * nothing. A longer table has to be split by the caller, who gets the batch size for the one-axis
 * tables from Compare_HcmpFifoTablePacket. One-axis positions travel as f32, two-axis and segment
 * positions as f64.
 */
#include "card_commands/compare_fifo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#include "card_access/card_transact.h"
#include "card_commands/card_senders.h"
#include "card_commands/card_services.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;

namespace {

// A position as the bits of its f32: false for a value that is not finite or does not fit.
bool f32_bits(double v, int32_t* out) {
    // The word holds the float's bit pattern, not a converted integer: 1.0 gives 0x3F800000. On
    // failure *out stays untouched.
    const std::optional<float> f = wire::checked_f32(v);
    if (!f || !std::isfinite(*f)) return false;
    *out = std::bit_cast<int32_t>(*f);
    return true;
}

// The words of 293 / 569: hcmp, n, [dir,] the positions as f32.
uint16_t send_f32_points(CardContext* ctx, uint16_t command, int32_t hcmp, uint32_t n, const double* pos,
                         const int32_t* dir, uint32_t max) {
    // A null pos is accepted with n == 0; the request then holds only the leading words.
    if (n > max || (pos == nullptr && n != 0)) return kCardBadArgument;
    std::vector<int32_t> words{hcmp, static_cast<int32_t>(n)};
    if (dir != nullptr) words.push_back(*dir);
    for (uint32_t i = 0; i < n; ++i) {
        int32_t w = 0;
        // One bad position drops the whole packet, but packets sent earlier for the same table
        // stay sent, hence the separate check over a full table.
        if (!f32_bits(pos[i], &w)) return kCardBadArgument;
        words.push_back(w);
    }
    return card::card_send_id_i32s(ctx, command, words.data(), static_cast<uint32_t>(words.size()));
}

// The axis limit keeps the axis bytes clear of the mark: 19 line axes fill 9 to 27 before 28, 16
// arc axes fill 8 to 23 before 24.
bool segment_given(const CmpFifoSegment& s, uint32_t max_axes, uint32_t c, const double* positions) {
    return s.axis_num <= max_axes && c <= kCmpFifoPacketPoints && (s.axis_num == 0 || (s.axes && s.target)) &&
           (c == 0 || positions != nullptr);
}

}  // namespace

uint32_t Compare_HcmpFifoTablePacket(CardContext* ctx, bool newer_set) {
    constexpr uint32_t kPacketSmall = 100;
    char text[kVersionTextBytes] = {};
    uint32_t available = 0;
    // Only the unknown-command status matters; after any other result, failures included,
    // newer_set decides and the text goes unread.
    if (card::card_query_id_text(ctx, kCmdReleaseVersion, text, kVersionTextBytes, &available) ==
        card::kCardUnknownCommand)
        return kPacketSmall;
    return newer_set ? kPacketSmall : kHcmpFifoPacketMax;
}

bool Compare_HcmpFifoPositionsFit(const double* pos, uint32_t n) { return wire::all_fit_f32(pos, n); }

uint16_t Compare_AddHcmpFifoPoints(CardContext* ctx, int32_t hcmp, uint32_t n, const double* pos) {
    return send_f32_points(ctx, kCmdHcmpFifoPoints, hcmp, n, pos, nullptr, kHcmpFifoPacketMax);
}
uint16_t Compare_AddHcmpFifoPointsDir(CardContext* ctx, int32_t hcmp, uint32_t n, const double* pos, int32_t dir) {
    return send_f32_points(ctx, kCmdHcmpFifoPointsDir, hcmp, n, pos, &dir, kHcmpFifoDirPacketMax);
}

uint16_t Compare_AddHcmp2dFifoPoints(CardContext* ctx, int32_t hcmp, uint32_t n, const double* x, const double* y,
                                     const uint16_t* outbit) {
    constexpr size_t kPointsAt = 16;
    constexpr size_t kPointBytes = 20;
    if (n > kHcmp2dFifoPacketMax || (n != 0 && (x == nullptr || y == nullptr))) return kCardBadArgument;
    // n is already bounded here, so a full packet is 16 + 20 * 50 = 1016 bytes.
    card::Request<> r(kCmdHcmp2dFifoPoints, kPointsAt + kPointBytes * n);
    r.i32(8, hcmp).i32(12, static_cast<int32_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = kPointsAt + kPointBytes * i;
        r.f64(at, x[i]).f64(at + 8, y[i]).i32(at + 16, outbit != nullptr ? outbit[i] : 0);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, r, reply);
}

uint16_t Conti_AddLineCmpFifo(CardContext* ctx, const CmpFifoSegment& s, uint16_t sequence, uint32_t c,
                              const double* positions) {
    if (!segment_given(s, kCmpFifoLineAxesMax, c, positions)) return kCardBadArgument;
    const size_t n = s.axis_num;
    // With 2 axes and 3 positions this is 40 + 16 + 24 = 80 bytes, the positions starting at 56.
    card::Request<> r(kCmdContiLineCmpFifo, 40 + 8 * n + 8 * c);
    r.u8(6, s.crd).u8(7, s.posi_mode).u8(8, n).i32(28, s.mark).u16(34, sequence).u32(36, c);
    for (size_t i = 0; i < n; ++i) r.u8(9 + i, s.axes[i]).f64(40 + 8 * i, s.target[i]);
    for (size_t i = 0; i < c; ++i) r.f64(40 + 8 * n + 8 * i, positions[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, r, reply);
}

uint16_t Conti_AddArcCmpFifo(CardContext* ctx, const CmpFifoSegment& s, uint16_t sequence, uint32_t c,
                             const double* positions) {
    constexpr uint8_t kArcMarker = 3;
    // second is required for every arc_form once there are axes, because the copy below reads it
    // unconditionally.
    if (!segment_given(s, kCmpFifoArcAxesMax, c, positions) || (s.axis_num != 0 && s.second == nullptr))
        return kCardBadArgument;
    const size_t n = s.axis_num;
    card::Request<> r(kCmdContiArcCmpFifo, 56 + 16 * n + 8 * c);
    r.u8(6, s.crd).u8(7, n).i32(24, s.mark).u8(28, s.arc_form).u8(29, s.arc_dir);
    r.u8(30, s.posi_mode).u8(31, kArcMarker).f64(32, s.radius).i32(40, 0).i32(44, s.circle).u16(48, sequence);
    r.u32(52, c);
    for (size_t i = 0; i < n; ++i) r.u8(8 + i, s.axes[i]).f64(56 + 8 * i, s.target[i]);
    // The second point has room for n values but at most three are written. With n = 4 they fill
    // 88 to 111, and the positions still start at 120.
    for (size_t i = 0; i < std::min<size_t>(n, 3); ++i) r.f64(56 + 8 * n + 8 * i, s.second[i]);
    for (size_t i = 0; i < c; ++i) r.f64(56 + 16 * n + 8 * i, positions[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, r, reply);
}

}  // namespace mh::cardcmd
