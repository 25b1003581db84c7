/*
 * Writes and reads back a motion card's analog and PWM settings: speed-follow tables, value/time
 * curves, timed output steps, duty values and sampled positions. A setter checks its arguments,
 * places each field at a fixed byte offset of a request and hands it to card_transact. A getter
 * decodes the reply into a local struct first and copies to the caller only after decoding
 * succeeded, so a failed exchange or short reply leaves the outputs as they were. The file keeps
 * no state of its own; paired commands share the helpers below and differ in offsets, which must
 * match the card's layout byte for byte.
 */
#include "card_commands/analog_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/card_senders.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

// The second table starts where 64 four-byte floats end: 16 + 256 = 272 and 272 + 256 = 528 in the
// request, 20 + 256 = 276 in the reply. Changing the table length therefore moves the offsets
// after it.
constexpr size_t kFollowFirstAt = 16;
constexpr size_t kFollowSecondAt = 272;
constexpr size_t kFollowRequestBytes = 528;
constexpr size_t kFollowReplyFirstAt = 20;
constexpr size_t kFollowReplySecondAt = 276;
constexpr size_t kPointBytes = 8;

// How many entries of a counted reply the caller gets: min(count, capacity, maximum); `status`
// is 100 when the count is more than that (the places are filled all the same), else 0.
struct Take {
    uint32_t n;
    uint16_t status;
};
// With count 10, capacity 4 and maximum 64 this gives n 4 and status 100. With count 70 and
// capacity 100 it gives n 64 and status 100 too, so a larger buffer does not clear the status once
// the count passes the maximum.
Take take_of(uint32_t count, uint32_t capacity, uint32_t maximum) {
    const uint32_t room = std::min(capacity, maximum);
    return {std::min(count, room), count > room ? card::kCardBufferTooSmall : kCardOk};
}

uint16_t send_follow_table(CardContext* ctx, uint16_t command, const uint16_t (&head)[5], size_t head_words,
                           uint16_t segment, const double* first, const double* second) {
    // Null tables are accepted when segment is 0; the request then carries just the head words.
    if (segment > kFollowSegmentsMax || (segment != 0 && (first == nullptr || second == nullptr)))
        return kCardBadArgument;
    card::Request<> request(command, kFollowRequestBytes);
    // Head words sit at 6, 8, 10, 12 and 14, so five of them end exactly where the first table
    // begins at 16.
    for (size_t i = 0; i < head_words; ++i) request.u16(6 + 2 * i, head[i]);
    for (uint16_t i = 0; i < segment; ++i) {
        // The check comes before the exchange, so one unusable entry rejects the whole table and
        // the card receives nothing.
        if (!wire::finite_f32(first[i]) || !wire::finite_f32(second[i])) return kCardBadArgument;
        request.f32(kFollowFirstAt + 4 * size_t{i}, first[i]).f32(kFollowSecondAt + 4 * size_t{i}, second[i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// The reply of 792 / 836: axis 12, mode 14, segment 16, tables at 20 and 276; `swap` gives the
// first reply table to the caller's second table (792 only). The segments the count names (at
// most 64) must all be in the reply.
uint16_t read_follow_table(CardContext* ctx, card::PacketWriter& request, FollowTable* t, double* first, double* second,
                           uint32_t capacity, bool swap) {
    if (t == nullptr || (capacity != 0 && (first == nullptr || second == nullptr))) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    struct Got {
        FollowTable head;
        std::array<double, kFollowSegmentsMax> at20, at276;
    };
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        g.head = {r.u16(12), r.u16(14), r.u16(16)};
        // The count is tested against the later table at 276, which covers the earlier one as
        // well: 3 segments need the reply to reach 276 + 12 = 288. Clamping to 64 first keeps an
        // oversized count from reading outside the tables.
        const size_t n = r.count(std::min<size_t>(g.head.segment, kFollowSegmentsMax), kFollowReplySecondAt, 4);
        for (size_t i = 0; i < n && i < kFollowSegmentsMax; ++i) {
            g.at20[i] = r.f32(kFollowReplyFirstAt + 4 * i);
            g.at276[i] = r.f32(kFollowReplySecondAt + 4 * i);
        }
        return g;
    });
    if (read != kCardOk) return read;
    // The head handed back keeps the card's own segment count, which can exceed the number of
    // entries copied; status 100 tells the caller so.
    const Take take = take_of(v.head.segment, capacity, kFollowSegmentsMax);
    *t = v.head;
    // With capacity 0 the table pointers may be null, and take.n is then 0, so neither copy
    // touches them.
    std::copy_n(v.at20.begin(), take.n, swap ? second : first);
    std::copy_n(v.at276.begin(), take.n, swap ? first : second);
    return take.status;
}

// The caller must already have bounded n and sized the request for it. Each point is two floats,
// value then time: with points_at 16, point 2 has its value at 32 and its time at 36.
uint16_t send_curve(CardContext* ctx, card::PacketWriter& request, size_t points_at, uint32_t n,
                    const CurvePoint* points) {
    for (uint32_t i = 0; i < n; ++i)
        request.f32(points_at + kPointBytes * i, points[i].value).f32(points_at + kPointBytes * i + 4, points[i].t_ms);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// Where a curve reply keeps its fields.
struct CurveReply {
    // The order of mode and count is not assumed, since the DA and PWM curve replies place them at
    // different offsets.
    uint16_t command;
    size_t mode_at, count_at, points_at;
};

// Reads a curve's control mode, count and points (the points the count names, at most 28, must
// all be in the reply); the caller's outputs are written only when the reply carried them.
template <class Mode>
uint16_t read_curve(CardContext* ctx, const CurveReply& at, uint16_t crd, uint16_t curve_no, Mode* ctrl_mode,
                    uint16_t* n, CurvePoint* points, uint32_t capacity) {
    // All three pointers are checked before the exchange, so a bad call costs no traffic; points
    // may be null only with capacity 0, which asks for just the mode and count.
    if (ctrl_mode == nullptr || n == nullptr || (points == nullptr && capacity != 0)) return kCardBadArgument;
    card::Request<> request(at.command, 12);
    request.u16(6, crd).u16(8, curve_no);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    struct Got {
        uint16_t count, mode;
        std::array<CurvePoint, kCurvePointsMax> points;
    };
    const auto [read, v] = card::decode(reply, [&at](const card::Fields& r) {
        Got g{};
        g.count = r.u16(at.count_at);
        g.mode = r.u16(at.mode_at);
        const size_t carried = r.count(std::min<size_t>(g.count, kCurvePointsMax), at.points_at, kPointBytes);
        for (size_t i = 0; i < carried && i < kCurvePointsMax; ++i)
            g.points[i] = CurvePoint{r.f32(at.points_at + kPointBytes * i), r.f32(at.points_at + kPointBytes * i + 4)};
        return g;
    });
    if (read != kCardOk) return read;
    // The caller's n receives the card's count, not the number copied. For a count of 20 and
    // capacity 8, eight points are written, n is 20 and the result is 100, so the caller can learn
    // the size it needs.
    const Take take = take_of(v.count, capacity, kCurvePointsMax);
    *n = v.count;
    *ctrl_mode = static_cast<Mode>(v.mode);
    std::copy_n(v.points.begin(), take.n, points);
    return take.status;
}

}  // namespace

// Takes the answer's words as two 64-bit doubles. Unlike the table and curve getters, either
// output may be null and is then skipped.
uint16_t Io_GetPwmOnOffDutyWide(CardContext* ctx, int32_t pwm, double* on, double* off) {
    int32_t w[kPwmDutyWideWords] = {};
    const uint16_t s = card::card_query_id_u16_i32_i32_record(ctx, kCmdGetPwmOnOffDuty, pwm, w, kPwmDutyWideWords);
    if (s != kCardOk) return s;
    double d[2] = {};
    // The bytes are copied rather than the pointer cast, because an int32 array has neither the
    // type nor necessarily the alignment of a double.
    std::memcpy(d, w, sizeof d);
    if (on != nullptr) *on = d[0];
    if (off != nullptr) *off = d[1];
    return kCardOk;
}

// Sends the same command as the wide form but takes the answer as two 32-bit floats, widened on
// assignment. The forms are not interchangeable: the bytes of one read as the other give
// meaningless numbers.
uint16_t Io_GetPwmOnOffDutyNarrow(CardContext* ctx, int32_t pwm, double* on, double* off) {
    int32_t w[kPwmDutyNarrowWords] = {};
    const uint16_t s = card::card_query_id_u16_i32_i32_record(ctx, kCmdGetPwmOnOffDuty, pwm, w, kPwmDutyNarrowWords);
    if (s != kCardOk) return s;
    float d[2] = {};
    std::memcpy(d, w, sizeof d);
    if (on != nullptr) *on = d[0];
    if (off != nullptr) *off = d[1];
    return kCardOk;
}

uint16_t Io_SetAxisDaFollowSpeedExtern(CardContext* ctx, uint16_t da_channel, const FollowTable& t, const double* first,
                                       const double* second) {
    // The last entry only fills the array; a head_words of 4 keeps it out of the request, which
    // leaves segment at offset 12.
    const uint16_t head[5] = {da_channel, t.axis, t.mode, t.segment, 0};
    return send_follow_table(ctx, kCmdSetAxisDaFollowSpeedExtern, head, 4, t.segment, first, second);
}

uint16_t Io_GetAxisDaFollowSpeedExtern(CardContext* ctx, uint16_t da_channel, FollowTable* t, double* first,
                                       double* second, uint32_t capacity) {
    card::Request<> request(kCmdGetAxisDaFollowSpeedExtern, 8);
    request.u16(6, da_channel);
    // The swap undoes the reply's table order, so the caller gets first and second in the same
    // roles as in the setter.
    return read_follow_table(ctx, request, t, first, second, capacity, true);
}

uint16_t Io_SetNodeDaFollowSpeedExtern(CardContext* ctx, uint16_t node_id, uint16_t da_channel, const FollowTable& t,
                                       const double* first, const double* second) {
    // The node id takes offset 6 and pushes the other words back by two bytes, so segment lands at
    // 14 here.
    const uint16_t head[5] = {node_id, da_channel, t.axis, t.mode, t.segment};
    return send_follow_table(ctx, kCmdSetNodeDaFollowSpeedExtern, head, 5, t.segment, first, second);
}

uint16_t Io_GetNodeDaFollowSpeedExtern(CardContext* ctx, uint16_t node_id, uint16_t da_channel, FollowTable* t,
                                       double* first, double* second, uint32_t capacity) {
    card::Request<> request(kCmdGetNodeDaFollowSpeedExtern, 10);
    request.u16(6, node_id).u16(8, da_channel);
    return read_follow_table(ctx, request, t, first, second, capacity, false);
}

uint16_t Io_SetDaCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t ctrl_mode, uint32_t n,
                       const CurvePoint* points) {
    constexpr size_t kPointsAt = 16;
    // This bound must precede the request, whose size grows with n: 2 points give 16 + 4 + 16 = 36
    // bytes, 28 give 244. It also ensures that n fits the 16-bit count field.
    if (n > kCurvePointsMax || (points == nullptr && n != 0)) return kCardBadArgument;
    card::Request<> request(kCmdSetDaCurve, kPointsAt + 4 + kPointBytes * n);
    request.u16(6, crd).u16(8, curve_no).u16(10, ctrl_mode).u16(12, n);
    return send_curve(ctx, request, kPointsAt, n, points);
}

uint16_t Io_GetDaCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, int16_t* ctrl_mode, uint16_t* n,
                       CurvePoint* points, uint32_t capacity) {
    // The mode is delivered as a signed value here, so a word of 0xFFFF reaches the caller as -1.
    return read_curve(ctx, {kCmdGetDaCurve, 12, 14, 16}, crd, curve_no, ctrl_mode, n, points, capacity);
}

uint16_t Io_SetPwmCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t fl_mode, uint16_t ctrl_mode,
                        double const_ctrl_value, uint32_t n, const CurvePoint* points) {
    constexpr size_t kPointsAt = 24;
    if (n > kCurvePointsMax || (points == nullptr && n != 0)) return kCardBadArgument;
    card::Request<> request(kCmdSetPwmCurve, kPointsAt + 4 + kPointBytes * n);
    // The constant value is a four-byte float at 16 to 19, which puts the count at 20 and the
    // points at 24.
    request.u16(6, crd).u16(8, curve_no).u16(10, fl_mode).u16(12, ctrl_mode).f32(16, const_ctrl_value);
    request.u16(20, n);
    return send_curve(ctx, request, kPointsAt, n, points);
}

uint16_t Io_GetPwmCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                        CurvePoint* points, uint32_t capacity) {
    // The reply has the control mode at 14, whereas the set request has it at 12, so the offsets
    // cannot be shared between the two.
    return read_curve(ctx, {kCmdGetPwmCurve, 14, 20, 24}, crd, curve_no, ctrl_mode, n, points, capacity);
}

uint16_t Io_SetNodeDaTimedOutput(CardContext* ctx, uint16_t port, uint16_t node, uint16_t group, const uint16_t* times,
                                 const uint16_t* voltages) {
    // No length is passed, so both arrays must hold at least kNodeDaSteps entries.
    if (times == nullptr || voltages == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdSetNodeDaTimedOutput, 58);
    request.u16(6, port).u16(8, node).u16(10, group);
    // Times and voltages form two separate runs, not pairs: step 3 puts its time at 18 and its
    // voltage at 38. The 20 bytes between the runs hold at most ten times.
    for (uint32_t i = 0; i < kNodeDaSteps; ++i) request.u16(12 + 2 * i, times[i]).u16(32 + 2 * i, voltages[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Io_GetAdMonitorResult(CardContext* ctx, uint16_t crd, uint16_t* ch, double* ad_ret, uint16_t* num,
                               double* positions, uint32_t capacity) {
    constexpr size_t kPositionsAt = 24;
    // The channel, value and count outputs are required; positions may be null only when capacity
    // is 0.
    if (ch == nullptr || ad_ret == nullptr || num == nullptr || (positions == nullptr && capacity != 0))
        return kCardBadArgument;
    card::Request<> request(kCmdGetAdMonitorResult, 8);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    struct Got {
        uint16_t ch, num;
        double ad_ret;
        std::array<double, kAdMonitorPositionsMax> positions;
    };
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        g.ch = r.u16(12);
        g.num = r.u16(14);
        g.ad_ret = r.f64(16);
        // The positions the count names (at most one reply's 153) must all be there.
        const size_t carried = r.count(std::min<size_t>(g.num, kAdMonitorPositionsMax), kPositionsAt, 8);
        // Positions are full eight-byte doubles, unlike the floats of the tables and curves, so
        // position 2 is read at 24 + 16 = 40.
        for (size_t i = 0; i < carried && i < kAdMonitorPositionsMax; ++i) g.positions[i] = r.f64(kPositionsAt + 8 * i);
        return g;
    });
    if (read != kCardOk) return read;
    // For 10 positions and room for 4, the first four are copied, num still says 10 and the result
    // is 100.
    const Take take = take_of(v.num, capacity, kAdMonitorPositionsMax);
    *ch = v.ch;
    *num = v.num;
    *ad_ret = v.ad_ret;
    std::copy_n(v.positions.begin(), take.n, positions);
    return take.status;
}

}  // namespace mh::cardcmd
