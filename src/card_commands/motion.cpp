/*
 * Implements the motion commands that need more than a fixed layout: the choice between the older
 * and newer value forms, and the handwheel settings and lists. The setters check and scale their
 * arguments first, then build a request and exchange it once, so a rejected value never reaches
 * the card. The list getters decode the whole reply into a local copy before they touch the
 * caller's arrays. The card context decides which form is used; nothing else is remembered between
 * calls.
 */
#include "card_commands/motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/command_set.h"
#include "link/log.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr uint16_t kCmdSetHandwheelInmode = 40;
constexpr uint16_t kCmdSetHandwheelInmodeDecimals = 253;
constexpr uint16_t kCmdSetHandwheelAxisList = 354;
constexpr uint16_t kCmdGetHandwheelAxisList = 355;
constexpr uint16_t kCmdSetHandwheelRatioList = 356;
constexpr uint16_t kCmdGetHandwheelRatioList = 357;
// This limit also sizes the local arrays of the two list getters, so their count checks keep the
// indexing in range.
constexpr uint32_t kListCountMax = 255;  // the count travels in one byte

bool fits_i32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// trunc(v x scale) as i32, or false when it does not fit (NaN included).
bool scaled_i32(double v, double scale, int32_t* out) {
    return platform::checked_scaled(v, scale, platform::ScaleRounding::kTruncate, out);
}

}  // namespace

// The newer form carries the full i64, so the range matters only on the older command set:
// 5000000000 passes on a newer card and is refused on an older one.
bool two_form_fits(const CardContext& ctx, int64_t value) {
    return card::card_newer_by_type_or_info(ctx) || fits_i32(value);
}

uint16_t send_two_form(CardContext* ctx, const Layout& older, const Layout& newer, uint16_t axis, int64_t value) {
    const bool newer_set = card::card_newer_by_type_or_info(*ctx);
    if (!two_form_fits(*ctx, value)) return kCardBadArgument;
    // The order is fixed by the layout rows, which refer to the axis as argument 0 and the value
    // as argument 1 in both forms.
    const Value args[] = {axis, value};
    return run_layout(ctx, newer_set ? newer : older, args, {});
}

uint16_t Motion_SetHandwheelInmode(CardContext* ctx, uint16_t axis, int32_t multiplier) {
    // Widening before the negation matters for the lowest int32_t, whose magnitude 2147483648 does
    // not fit in 32 bits.
    const int64_t magnitude = multiplier < 0 ? -int64_t{multiplier} : multiplier;
    if (magnitude > std::numeric_limits<uint16_t>::max()) return kCardBadArgument;
    card::Request<> request(kCmdSetHandwheelInmode, 10);
    // A multiplier of -300 travels as sign flag 1 and magnitude 300; 65535 is the largest
    // magnitude accepted.
    request.u8(6, axis).u8(7, multiplier < 0 ? 1 : 0).u16(8, magnitude);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_SetHandwheelInmodeDecimals(CardContext* ctx, uint16_t axis, double multiplier) {
    int32_t thousandths = 0;
    // The sign travels separately, so only the magnitude is scaled: -1.5 becomes flag 1 and 1500.
    // NaN stops here.
    if (!scaled_i32(std::fabs(multiplier), 1000.0, &thousandths)) return kCardBadArgument;
    card::Request<> request(kCmdSetHandwheelInmodeDecimals, 12);
    request.u8(6, axis).u8(7, multiplier < 0.0 ? 1 : 0).i32(8, thousandths);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_SetHandwheelAxisList(CardContext* ctx, uint16_t selection, uint32_t n, const uint16_t* axes) {
    if (n > kListCountMax || (n != 0 && axes == nullptr)) return kCardBadArgument;
    // The whole list is checked before the request is built, so one axis number above 255 refuses
    // all of it.
    for (uint32_t i = 0; i < n; ++i)
        if (axes[i] > std::numeric_limits<uint8_t>::max()) return kCardBadArgument;
    // The last term pads an odd count: three axes give 8 + 3 + 1 = 12 bytes, the same as four.
    card::Request<> request(kCmdSetHandwheelAxisList, 8 + n + (n % 2));
    request.u8(6, selection).u8(7, n);
    for (uint32_t i = 0; i < n; ++i) request.u8(8 + i, axes[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_GetHandwheelAxisList(CardContext* ctx, uint16_t selection, uint16_t* count, uint16_t* axes,
                                     uint32_t capacity) {
    // Byte 12 of the reply holds the count, so the axis bytes follow directly from 13.
    constexpr size_t kAxesAt = 13;
    if (count == nullptr || (capacity != 0 && axes == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdGetHandwheelAxisList, 8);
    request.u8(6, selection);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    struct Got {
        uint8_t n;
        std::array<uint16_t, kListCountMax> axes;
    };
    // The axes the count names must all be there.
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        g.n = r.u8(12);
        // Checks the card's own count against the reply, not against the caller's capacity, so a
        // truncated reply is refused even if the caller wanted fewer axes.
        r.count(g.n, kAxesAt, 1);
        for (size_t i = 0; i < g.n; ++i) g.axes[i] = r.u8(kAxesAt + i);
        return g;
    });
    if (read != kCardOk) return read;
    // With 5 axes reported and room for 3, three are copied and *count becomes 3, while the log
    // line below still shows 5. A capacity of 0 copies nothing, which is why axes may be null
    // then.
    const size_t take = std::min<size_t>(v.n, capacity);
    std::copy_n(v.axes.begin(), take, axes);
    // not sent: the count of axes copied to the caller, at most a byte
    *count = static_cast<uint16_t>(take);
    link::write_diag_log("getaxisnum%d\r\n", static_cast<int>(v.n));
    return kCardOk;
}

uint16_t Motion_SetHandwheelRatioList(CardContext* ctx, uint16_t start, uint16_t selector, uint32_t n,
                                      const double* ratios) {
    if (n > kListCountMax || (n != 0 && ratios == nullptr)) return kCardBadArgument;
    // Twelve bytes come before the ratios and each ratio takes four: n = 2 gives 20 bytes, with
    // ratios at 12 and 16.
    card::Request<> request(kCmdSetHandwheelRatioList, 4 * (n + 3));
    request.u8(6, start).u8(7, selector).u8(8, n);
    for (uint32_t i = 0; i < n; ++i) {
        int32_t hundredths = 0;
        // Ratios are converted while the request is being filled, but the exchange comes after the
        // loop, so a bad ratio at any position still sends nothing. 1.239 travels as 123.
        if (!scaled_i32(ratios[i], 100.0, &hundredths)) return kCardBadArgument;
        request.i32(12 + 4 * i, hundredths);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_GetHandwheelRatioList(CardContext* ctx, uint16_t start, uint16_t selector, uint32_t n, double* ratios) {
    if (n > kListCountMax || (n != 0 && ratios == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdGetHandwheelRatioList, 16);
    request.u8(6, start).u8(7, selector).u8(8, n);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [read, v] = card::decode(reply, [n](const card::Fields& r) {
        std::array<double, kListCountMax> d{};
        // Ratios start at 16 in the reply, not at 12 as in the set request. A raw 250 at byte 16
        // becomes ratios[0] = 2.5.
        for (size_t i = 0; i < n; ++i) d[i] = static_cast<double>(r.i32(16 + 4 * i)) / 100.0;
        return d;
    });
    // The caller's array is written only after every ratio has been decoded, so a short reply
    // leaves it as it was.
    if (read != kCardOk) return read;
    std::copy_n(v.begin(), n, ratios);
    return kCardOk;
}

}  // namespace mh::cardcmd
