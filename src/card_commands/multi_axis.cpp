/*
 * Builds and sends the requests for multi-axis moves, ellipse moves and unit soft limits, and
 * reads the matching configurations back. The hand-written calls check their arguments first, fill
 * a request at fixed byte offsets and pass it to card_transact; the getters then decode the reply
 * into a local value and write the caller's outputs only once decoding has succeeded. The wide and
 * narrow move calls share one sender and one reader, told apart by an offset table, and both
 * ellipse calls share another sender. The soft limit calls instead hand their arguments to layout
 * rows declared in the header.
 */
#include "card_commands/multi_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/scaled_values.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

// Where one form of the m_move request puts its arrays (the reply of 2006 has them 6 further on).
struct MMoveForm {
    // Total request length in bytes, which is also where the third value array ends.
    uint16_t length;
    // Entries each array has room for, and so the bound on n when sending and on what is copied
    // when reading.
    uint32_t slots;
    // Byte offset of the first 16-bit axis number.
    uint16_t axes;
    // Byte offsets of the three arrays of 8-byte values.
    uint16_t values[3];
};
// The arrays lie back to back, so slots and offsets must change together. Here 32 axis words from
// 12 end at 76, and three blocks of 32 x 8 = 256 bytes start at 76, 332 and 588 and end at 844.
constexpr MMoveForm kMMoveWide{844, kMMoveAxesWide, 12, {76, 332, 588}};
// Same packing with 8 slots: the axes end at 12 + 16 = 28, and blocks of 64 bytes start at 28, 92
// and 156 and end at 220.
constexpr MMoveForm kMMoveNarrow{220, kMMoveAxesNarrow, 12, {28, 92, 156}};
// Lets one MMoveForm serve both directions: axes sent at 12 are read at 18, and the first wide
// value array, sent at 76, is read at 82.
constexpr size_t kReplyShift = card::kReplyDataOffset - card::kRequestHeaderBytes;

uint16_t send_mmove(CardContext* ctx, const MMoveForm& form, uint16_t crd, uint16_t n, const uint16_t* axes,
                    const double* first, const double* second, const double* third, uint16_t mode) {
    // Must come before the loop: on the narrow form a ninth axis would land at 12 + 16 = 28, on
    // top of the first value array.
    if (n > form.slots) return kCardBadArgument;
    // With n of 0 the arrays are never touched, so null is accepted and the request still goes out
    // with a count of 0.
    if (n != 0 && (axes == nullptr || first == nullptr || second == nullptr || third == nullptr))
        return kCardBadArgument;
    card::Request<> request(kCmdMMoveUnit, form.length);
    request.u16(6, crd).u16(8, n).u16(10, mode);
    const double* arrays[3] = {first, second, third};
    for (uint32_t i = 0; i < n; ++i) {
        request.u16(form.axes + 2 * i, axes[i]);
        // Entry i of all three arrays is written in one pass, each at its own base plus 8 bytes
        // per entry. A value of 1.5 goes out as 1500.
        for (int k = 0; k < 3; ++k) put_scaled<int64_t>(request, form.values[k] + 8 * i, arrays[k][i], 1000.0);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t get_mmove(CardContext* ctx, const MMoveForm& form, uint16_t crd, uint16_t* n, uint16_t* mode, uint16_t* axes,
                   double* first, double* second, double* third) {
    if (n == nullptr || mode == nullptr || axes == nullptr || first == nullptr || second == nullptr || third == nullptr)
        return kCardBadArgument;
    card::Request<> request(kCmdMMoveGetConfig, form.length);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // Decoding fills this local copy instead of the caller's arrays, so a reply that proves too
    // short halfway leaves no partial output.
    struct Entry {
        uint16_t axis;
        std::array<double, 3> values;
    };
    struct Got {
        uint16_t count, mode;
        size_t take;
        // Sized for the wide form, which also covers the narrow one's 8 entries.
        std::array<Entry, kMMoveAxesWide> entries;
    };
    const auto [read, v] = card::decode(reply, [&form](const card::Fields& r) {
        Got g{};
        g.count = r.u16(14);
        g.mode = r.u16(16);
        // The entries the count names, as far as the form's slots go, must all be there.
        g.take = std::min<size_t>(g.count, form.slots);
        // A count of 40 on the wide form gives a take of 32, so the reply must hold 32 axis words
        // from 18 and 32 values from each of 82, 338 and 594.
        r.count(g.take, form.axes + kReplyShift, 2);
        for (uint16_t off : form.values) r.count(g.take, off + kReplyShift, 8);
        for (size_t i = 0; i < g.take; ++i) {
            g.entries[i].axis = r.u16(form.axes + kReplyShift + 2 * i);
            for (int k = 0; k < 3; ++k)
                g.entries[i].values[k] = static_cast<double>(r.i64(form.values[k] + kReplyShift + 8 * i)) / 1000.0;
        }
        return g;
    });
    // No output has been written up to here; from this point on all of them are.
    if (read != kCardOk) return read;
    *n = v.count;
    *mode = v.mode;
    double* arrays[3] = {first, second, third};
    for (size_t i = 0; i < v.take; ++i) {
        axes[i] = v.entries[i].axis;
        for (int k = 0; k < 3; ++k) arrays[k][i] = v.entries[i].values[k];
    }
    // A count of 10 on the narrow form copies 8 entries, reports 10 through n and returns the
    // too-small status, so the outputs are filled even though the status is not kCardOk.
    return v.take < v.count ? card::kCardBufferTooSmall : kCardOk;
}

// Shared by the single move and the list segment, which differ only in length and in whether a
// mark is given. A non-null mark needs length 84, since it takes bytes 80 to 83.
uint16_t send_ellipse(CardContext* ctx, uint16_t length, uint16_t crd, uint16_t n, const uint16_t* axes,
                      const double* target, const double* centre, double a_len, double b_len, uint16_t dir,
                      uint16_t pos_mode, const int32_t* mark) {
    // Runs before the values are narrowed to bytes below, and keeps n to 3: a fourth centre would
    // start at 32 + 24 = 56, where the targets begin.
    if (!Motion_EllipseFits(crd, n, axes, target, centre, a_len, b_len, dir, pos_mode)) return kCardBadArgument;
    card::Request<> request(kCmdEllipseMove, length);
    request.u8(6, crd).u8(7, pos_mode).u8(8, dir).u8(9, n);
    request.f64(16, a_len).f64(24, b_len);
    // Three slots each: axis bytes from 10, centres from 32 to 55, targets from 56 to 79.
    for (uint32_t i = 0; i < n; ++i) {
        request.u8(10 + i, axes[i]);
        request.f64(32 + 8 * i, centre[i]);
        request.f64(56 + 8 * i, target[i]);
    }
    if (mark != nullptr) request.i32(80, *mark);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

}  // namespace

uint16_t Motion_MMoveUnit(CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, const double* first,
                          const double* second, const double* third, uint16_t mode) {
    // The form is fixed by which function is called; neither variant looks at the card's type, so
    // choosing the right one is up to the caller.
    return send_mmove(ctx, kMMoveWide, crd, n, axes, first, second, third, mode);
}

uint16_t Motion_MMoveUnitLegacy(CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, const double* first,
                                const double* second, const double* third, uint16_t mode) {
    return send_mmove(ctx, kMMoveNarrow, crd, n, axes, first, second, third, mode);
}

uint16_t Motion_GetMMoveConfig(CardContext* ctx, uint16_t crd, uint16_t* n, uint16_t* mode, uint16_t* axes,
                               double* first, double* second, double* third) {
    return get_mmove(ctx, kMMoveWide, crd, n, mode, axes, first, second, third);
}

uint16_t Motion_GetMMoveConfigLegacy(CardContext* ctx, uint16_t crd, uint16_t* n, uint16_t* mode, uint16_t* axes,
                                     double* first, double* second, double* third) {
    return get_mmove(ctx, kMMoveNarrow, crd, n, mode, axes, first, second, third);
}

uint16_t Motion_MMoveSetCoordinate(CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* list, int32_t value,
                                   uint16_t flag, uint16_t setting) {
    // Unlike the other calls here, too many entries gives the reply-length status and not
    // kCardBadArgument. The bound also keeps the list, 12 + 2 x 12 = 36, from running into the
    // value at 36.
    if (n > kMMoveCoordinateSlots) return card::kCardBadReplyLength;
    if (n != 0 && list == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdMMoveSetCoordinate, 44);
    request.u16(6, crd).u16(8, n).u16(10, setting);
    for (uint32_t i = 0; i < n; ++i) request.u16(12 + 2 * i, list[i]);
    request.i32(36, value).u8(40, flag);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_MMoveGetCoordinatePara(CardContext* ctx, uint16_t crd, uint16_t* n, uint16_t* list, int32_t* value,
                                       uint8_t* flag, uint8_t* setting) {
    constexpr size_t kListAt = 18;
    if (n == nullptr || list == nullptr || value == nullptr || flag == nullptr || setting == nullptr)
        return kCardBadArgument;
    card::Request<> request(kCmdMMoveGetCoordinate, 8);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    struct Got {
        uint16_t count;
        uint8_t setting, flag;
        int32_t value;
        std::array<uint16_t, kMMoveCoordinateSlots> list;
    };
    // The reply is not the set request moved by one fixed distance: the list goes from 12 to 18,
    // but the value from 36 to 44 and the flag from 40 to 48. kReplyShift therefore does not apply
    // here.
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        g.count = r.u16(14);
        g.setting = r.u8(16);
        // The list has its twelve slots in the reply, whatever the count.
        for (size_t i = 0; i < kMMoveCoordinateSlots; ++i) g.list[i] = r.u16(kListAt + 2 * i);
        g.value = r.i32(44);
        g.flag = r.u8(48);
        return g;
    });
    if (read != kCardOk) return read;
    // The card's count may exceed the 12 slots; a count of 15 copies 12, reports 15 and returns
    // the too-small status.
    const size_t take = std::min<size_t>(v.count, kMMoveCoordinateSlots);
    std::copy_n(v.list.begin(), take, list);
    *n = v.count;
    *setting = v.setting;
    *value = v.value;
    *flag = v.flag;
    return take < v.count ? card::kCardBufferTooSmall : kCardOk;
}

uint16_t Motion_MMoveSetXyPara(CardContext* ctx, uint16_t crd, double first, double second, double third,
                               const double* table, uint32_t count) {
    // Twelve table values from 32 end exactly at the request's 128 bytes, so a larger count has no
    // room.
    if (count > kMMoveXyTableSlots || (count != 0 && table == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdMMoveSetXyPara, 128);
    request.u16(6, crd).f64(8, first).f64(16, second).f64(24, third);
    for (uint32_t i = 0; i < count; ++i) request.f64(32 + 8 * i, table[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_MMoveGetXyPara(CardContext* ctx, uint16_t crd, double* first, double* second, double* third,
                               double* table) {
    if (first == nullptr || second == nullptr || third == nullptr || table == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdMMoveGetXyPara, 8);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        std::array<double, 3 + kMMoveXyTableSlots> d{};
        // Fifteen consecutive doubles from 16: the three single values first, then the table from
        // 40, the last one starting at 128.
        for (size_t i = 0; i < d.size(); ++i) d[i] = r.f64(16 + 8 * i);
        return d;
    });
    if (read != kCardOk) return read;
    *first = v[0];
    *second = v[1];
    *third = v[2];
    // Writes all 12 table entries, however few were given when the table was set.
    std::copy(v.begin() + 3, v.end(), table);
    return kCardOk;
}

bool Motion_EllipseFits(uint16_t crd, uint16_t n, const uint16_t* axes, const double* target, const double* centre,
                        double a_len, double b_len, uint16_t dir, uint16_t pos_mode) {
    if (n > kEllipseAxesMax) return false;
    if (n != 0 && (axes == nullptr || target == nullptr || centre == nullptr)) return false;
    // These arrive as 16-bit values but travel as single bytes, so 256 is refused here and never
    // reaches the narrowing.
    if (!wire::fits_field<uint8_t>(crd) || !wire::fits_field<uint8_t>(dir) || !wire::fits_field<uint8_t>(pos_mode))
        return false;
    if (!std::isfinite(a_len) || !std::isfinite(b_len)) return false;
    // Relies on the checks above: n is at most 3 and the arrays are non-null whenever the loop
    // runs.
    for (uint16_t i = 0; i < n; ++i)
        if (!wire::fits_field<uint8_t>(axes[i]) || !std::isfinite(target[i]) || !std::isfinite(centre[i])) return false;
    return true;
}

uint16_t Motion_EllipseMove(CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                            const double* centre, double a_len, double b_len, uint16_t dir, uint16_t pos_mode) {
    // Length 80 ends right after the targets, so there is no room for a mark and null is passed.
    return send_ellipse(ctx, 80, crd, n, axes, target, centre, a_len, b_len, dir, pos_mode, nullptr);
}

uint16_t Conti_EllipseMoveUnit(CardContext* ctx, uint16_t crd, uint16_t n, const uint16_t* axes, const double* target,
                               const double* centre, double a_len, double b_len, uint16_t dir, uint16_t pos_mode,
                               int32_t mark) {
    return send_ellipse(ctx, 84, crd, n, axes, target, centre, a_len, b_len, dir, pos_mode, &mark);
}

uint16_t Axis_SetSoftlimitUnit(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t enable, uint16_t source_sel,
                               uint16_t sl_action, double n_limit, double p_limit) {
    // Order matters: the row's in() entries pick arguments by index, so axis goes to byte 6,
    // enable to 7, source_sel to 8, sl_action to 9, n_limit to 12 and p_limit to 20.
    const Value args[] = {axis, enable, source_sel, sl_action, n_limit, p_limit};
    return run_layout_as(ctx, Axis_SetSoftlimitUnit_layout, id, args, {});
}

uint16_t Axis_GetSoftlimitUnit(CardContext* ctx, uint16_t id, uint16_t axis, uint8_t* enable, uint8_t* source_sel,
                               uint8_t* sl_action, double* n_limit, double* p_limit) {
    const Value args[] = {axis};
    // Outputs are matched by index as well: enable from reply byte 13, source_sel from 14,
    // sl_action from 15, n_limit from 16 and p_limit from 24.
    const OutRef outs[] = {enable, source_sel, sl_action, n_limit, p_limit};
    return run_layout_as(ctx, Axis_GetSoftlimitUnit_layout, id, args, outs);
}

}  // namespace mh::cardcmd
