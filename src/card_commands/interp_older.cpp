/*
 * Packs multi-axis line and arc moves and list-open commands into request packets, and reads back
 * a list's run state and interpolation map. Each move is a pair: a Fits function that checks the
 * arguments without sending, and a sender that runs the same check before it packs anything, so a
 * caller can test a move first and get the same answer. Coordinates given as doubles are scaled to
 * integers on the way out; the map read does the reverse and adds the origin kept in the context.
 */
#include "card_commands/interp_older.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"
#include "card_commands/card_senders.h"
#include "card_commands/scaled_values.h"
#include "wire/bytes.h"

namespace mh::cardcmd {
namespace {

using card::kCardBadArgument;
using card::kCardOk;

// Line packets grow with the axis count, so they are measured against this limit before a request
// is built.
constexpr size_t kRequestLimit = card::exchange_limits(card::ExchangeVariant::kStandard).request_bytes;

// Each 16-bit axis number goes into a single byte, which is why the move functions run axes_fit
// beforehand.
void put_axes(card::PacketWriter& w, size_t off, const uint16_t* axes, size_t n) {
    for (size_t i = 0; i < n; ++i) w.u8(off + i, axes[i]);
}

// The one-byte fields of a request, and its axis bytes.
bool bytes_fit(std::initializer_list<int64_t> values) {
    // Values arrive as int64_t, so a 16-bit 256 is still seen as 256 and refused instead of being
    // narrowed to 0 first.
    return std::all_of(values.begin(), values.end(), [](int64_t v) { return wire::fits_field<uint8_t>(v); });
}
bool axes_fit(const uint16_t* axes, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!wire::fits_field<uint8_t>(axes[i])) return false;
    return true;
}

// Shared body of the three list-open commands, which differ in id and axis limit. The packet is 9
// bytes plus one per axis: three axes give 12 bytes, with the axes at 8 to 10. Zero axes is
// accepted, even with a null pointer, and still sends a packet.
uint16_t open_list(card::CardContext* ctx, uint16_t command, uint16_t max_axes, uint16_t crd, uint16_t n,
                   const uint16_t* axes) {
    if (n > max_axes || (n > 0 && axes == nullptr)) return kCardBadArgument;
    card::Request<> r(command, 9 + static_cast<size_t>(n));
    r.u8(6, crd).u8(7, n);
    put_axes(r, 8, axes, n);
    return send_checked(ctx, r);
}

}  // namespace

bool Motion_LineMulticoorFits(uint16_t crd, uint16_t relative, uint16_t n, uint16_t list_flag, const int32_t* values,
                              const uint16_t* axes) {
    // No axes means nothing to check, so null arrays pass; the sender likewise returns kCardOk
    // without an exchange.
    if (n == 0) return true;
    // Each axis adds five bytes, a 4-byte value and a 1-byte axis number. With n = 3 the length is
    // 34: values fill 16 to 27 and axes 28 to 30.
    const size_t length = 19 + 5 * static_cast<size_t>(n);
    if (length > kRequestLimit || n > UINT8_MAX || values == nullptr || axes == nullptr) return false;
    return bytes_fit({crd, relative, list_flag}) && axes_fit(axes, n);
}

uint16_t Motion_LineMulticoor(card::CardContext* ctx, uint16_t crd, uint16_t relative, uint16_t n, uint16_t list_flag,
                              int32_t mark, const int32_t* values, const uint16_t* axes) {
    if (n == 0) return kCardOk;
    if (!Motion_LineMulticoorFits(crd, relative, n, list_flag, values, axes)) return kCardBadArgument;
    const size_t length = 19 + 5 * static_cast<size_t>(n);
    // The scaled line move uses the same command id with a different layout: there d is at byte 10
    // and the values start at 20 instead of 16.
    card::Request<> r(kCmdLineMulticoor, length);
    r.u8(6, crd).u8(7, relative).u8(8, n).u8(9, list_flag).i32(12, mark);
    put_values(r, 16, values, n);
    put_axes(r, 16 + 4 * static_cast<size_t>(n), axes, n);
    return send_checked(ctx, r);
}

bool Motion_LineMulticoorScaledFits(uint16_t crd, uint16_t relative, uint16_t n, uint16_t list_flag, uint16_t d,
                                    const double* values, const uint16_t* axes) {
    if (n == 0) return true;
    const size_t length = 23 + 5 * static_cast<size_t>(n);
    if (length > kRequestLimit || n > UINT8_MAX || values == nullptr || axes == nullptr) return false;
    if (!bytes_fit({crd, relative, list_flag, d}) || !axes_fit(axes, n)) return false;
    // Only the success of each conversion matters here; the converted number is dropped and the
    // sender computes it again.
    int32_t v = 0;
    const double scale = decimal_scale(d);
    for (uint16_t i = 0; i < n; ++i)
        if (!scale_value(values[i], 0.0, scale, Rounding::kTruncated, &v)) return false;
    return true;
}

uint16_t Motion_LineMulticoorScaled(card::CardContext* ctx, uint16_t crd, uint16_t relative, uint16_t n,
                                    uint16_t list_flag, uint16_t d, int32_t mark, const double* values,
                                    const uint16_t* axes) {
    if (n == 0) return kCardOk;
    if (!Motion_LineMulticoorScaledFits(crd, relative, n, list_flag, d, values, axes)) return kCardBadArgument;
    // Four bytes longer than the unscaled packet. With n = 3 the length is 38: values fill 20 to
    // 31 and axes 32 to 34.
    const size_t length = 23 + 5 * static_cast<size_t>(n);
    card::Request<> r(kCmdLineMulticoor, length);
    r.u8(6, crd).u8(7, relative).u8(8, n).u8(9, list_flag).u8(10, d).i32(12, mark);
    const double scale = decimal_scale(d);
    for (uint16_t i = 0; i < n; ++i) {
        int32_t v = 0;
        // Nothing has been sent at this point, so returning here leaves the card without a partial
        // move.
        if (!scale_value(values[i], 0.0, scale, Rounding::kTruncated, &v)) return kCardBadArgument;
        r.i32(20 + 4 * static_cast<size_t>(i), v);
    }
    put_axes(r, 20 + 4 * static_cast<size_t>(n), axes, n);
    return send_checked(ctx, r);
}

bool Motion_ArcMoveMulticoorScaledFits(const ArcMulticoorScaled& a) {
    // This must come before the conversions, because ends has kArcScaledAxesMax elements and is
    // filled with a.n of them.
    if (a.n > kArcScaledAxesMax) return false;
    if (a.n > 0 && (a.axes == nullptr || a.ends == nullptr || a.centres == nullptr)) return false;
    if (!bytes_fit({a.crd, a.n, a.helix, a.arc_type, a.arc_dir, a.posi_mode, a.d}) || !axes_fit(a.axes, a.n))
        return false;
    const double scale = decimal_scale(a.d);
    int32_t ends[kArcScaledAxesMax] = {};
    int32_t centres[kArcNewAxesMax] = {};
    int32_t radius = 0;
    return scale_values(a.ends, a.n, nullptr, scale, Rounding::kTruncated, ends) &&
           scale_values(a.centres, std::min<size_t>(a.n, kArcNewAxesMax), nullptr, scale, Rounding::kTruncated,
                        centres) &&
           scale_value(static_cast<double>(a.radius), 0.0, scale, Rounding::kTruncated, &radius);
}

// Unlike the line moves, a.n == 0 does not return early: the packet still goes out, with no axes,
// ends or centres filled in.
uint16_t Motion_ArcMoveMulticoorScaled(card::CardContext* ctx, const ArcMulticoorScaled& a) {
    if (!Motion_ArcMoveMulticoorScaledFits(a)) return kCardBadArgument;
    const double scale = decimal_scale(a.d);
    int32_t ends[kArcScaledAxesMax] = {};
    int32_t centres[kArcNewAxesMax] = {};
    int32_t radius = 0;
    // Centres stop at kArcNewAxesMax even when there are more axes; further entries of a.centres
    // are neither checked nor sent.
    const size_t n_centres = std::min<size_t>(a.n, kArcNewAxesMax);
    if (!scale_values(a.ends, a.n, nullptr, scale, Rounding::kTruncated, ends) ||
        !scale_values(a.centres, n_centres, nullptr, scale, Rounding::kTruncated, centres) ||
        !scale_value(static_cast<double>(a.radius), 0.0, scale, Rounding::kTruncated, &radius))
        return kCardBadArgument;
    // The length is fixed, so fields keep their offsets whatever a.n is. Bytes 8 to 15 have room
    // for eight axes, 24 to 55 for eight 4-byte ends and 56 to 67 for three centres, just before
    // the radius at 68.
    card::Request<> r(kCmdArcMove, 84);
    r.u8(6, a.crd).u8(7, a.n).i32(16, a.mark).u8(20, a.helix).u8(21, a.arc_type);
    r.u8(22, a.arc_dir).u8(23, a.posi_mode).i32(68, radius).i32(72, a.turns).u8(76, a.d);
    put_axes(r, 8, a.axes, a.n);
    put_values(r, 24, ends, a.n);
    put_values(r, 56, centres, n_centres);
    return send_checked(ctx, r);
}

bool Motion_ArcMoveMulticoorNewFits(uint16_t crd, uint16_t posi_mode, uint16_t arc_dir, uint16_t n,
                                    const uint16_t* axes, const double* centres, const double* ends, uint16_t d) {
    if (n > kArcNewAxesMax || (n > 0 && (axes == nullptr || centres == nullptr || ends == nullptr))) return false;
    // d is left out of the byte check because this packet doesn't carry it; it only sets the
    // scale.
    if (!bytes_fit({crd, posi_mode, arc_dir, n}) || !axes_fit(axes, n)) return false;
    const double scale = decimal_scale(d);
    int64_t c[kArcNewAxesMax] = {};
    int64_t e[kArcNewAxesMax] = {};
    return scale_values(centres, n, nullptr, scale, Rounding::kTruncated, c) &&
           scale_values(ends, n, nullptr, scale, Rounding::kTruncated, e);
}

uint16_t Motion_ArcMoveMulticoorNew(card::CardContext* ctx, uint16_t crd, uint16_t posi_mode, uint16_t arc_dir,
                                    uint16_t n, const uint16_t* axes, const double* centres, const double* ends,
                                    uint16_t d) {
    if (!Motion_ArcMoveMulticoorNewFits(crd, posi_mode, arc_dir, n, axes, centres, ends, d)) return kCardBadArgument;
    const double scale = decimal_scale(d);
    int64_t c[kArcNewAxesMax] = {};
    int64_t e[kArcNewAxesMax] = {};
    if (!scale_values(centres, n, nullptr, scale, Rounding::kTruncated, c) ||
        !scale_values(ends, n, nullptr, scale, Rounding::kTruncated, e))
        return kCardBadArgument;
    // Same command id as the scaled arc but another layout, with 64-bit coordinates: three centres
    // fill 16 to 39 and three ends 40 to 63, the end of the packet.
    card::Request<> r(kCmdArcMove, 64);
    r.u8(6, crd).u8(7, posi_mode).u8(8, arc_dir).u8(9, n);
    put_axes(r, 10, axes, n);
    put_values(r, 16, c, n);
    put_values(r, 40, e, n);
    return send_checked(ctx, r);
}

uint16_t Conti_OpenList(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes) {
    return open_list(ctx, kCmdContiOpenList, kOpenListAxesMax, crd, n, axes);
}
uint16_t Conti_OpenListExtern(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes) {
    return open_list(ctx, kCmdContiOpenListExtern, kOpenListExternAxesMax, crd, n, axes);
}
// Same packet and axis limit as Conti_OpenListExtern; only the command id differs.
uint16_t Conti_OpenListEx(card::CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes) {
    return open_list(ctx, kCmdContiOpenListEx, kOpenListExternAxesMax, crd, n, axes);
}

uint16_t Conti_QueryRunState(card::CardContext* ctx, uint16_t crd, uint8_t* state) {
    const Value values[] = {crd};
    const OutRef outs[] = {OutRef(state)};
    // Both run-state ids share one request and reply layout, so only the id is chosen here, from
    // the context and crd.
    const uint16_t id = card::card_list_command(*ctx, crd, kCmdContiRunStateOlder, kCmdContiRunState);
    return run_layout_as(ctx, Conti_QueryRunStateRow_layout, id, values, outs);
}

}  // namespace mh::cardcmd

namespace mh::cardcmd {

// axis_list and positions need room for up to card::kContiSlots entries. The outputs are written
// only after the exchange succeeds.
uint16_t Conti_GetInterpMap(card::CardContext* ctx, uint16_t crd, uint8_t* axis_num, uint16_t* axis_list,
                            double* positions) {
    constexpr double kMapScale = 100000.0;
    // crd later indexes m_dfContiOrigin, so it is bounded before use.
    if (crd >= card::kMaxCrd || axis_num == nullptr || axis_list == nullptr || positions == nullptr)
        return kCardBadArgument;
    card::Request<> r(kCmdContiGetInterpMap, 64);
    r.u8(12, crd);
    struct Map {
        uint8_t n = 0;
        std::array<uint16_t, card::kContiSlots> axes{};
        std::array<int32_t, card::kContiSlots> positions{};
    };
    const auto [status, got] = card::card_transact_read(ctx, r, [](const card::Fields& in) {
        Map m;
        // The count comes from the card; capping it keeps both loops inside the fixed arrays, and
        // entries beyond the cap are dropped.
        m.n = std::min<uint8_t>(in.u8(13), card::kContiSlots);
        for (size_t i = 0; i < m.n; ++i) {
            // Axes are two bytes apart from 48 and positions four bytes apart from 16, so entry 1
            // is read from 50 and 20.
            m.axes[i] = in.u16(48 + 2 * i);
            m.positions[i] = in.i32(16 + 4 * i);
        }
        return m;
    });
    if (status != kCardOk) return status;
    for (uint8_t i = 0; i < got.n; ++i) {
        axis_list[i] = got.axes[i];
        // Converts the card's integer to a position and shifts it by this slot's origin: 250000
        // with an origin of 1.5 gives 2.5 + 1.5 = 4.0.
        positions[i] = got.positions[i] / kMapScale + ctx->m_dfContiOrigin[crd][i];
    }
    *axis_num = got.n;
    return kCardOk;
}

}  // namespace mh::cardcmd
