#include "card_commands/analog_io.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "card_commands/card_senders.h"
#include "card_access/card_status.h"
#include "card_access/card_transact.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr size_t kFollowFirstAt = 16;
constexpr size_t kFollowSecondAt = 272;
constexpr size_t kFollowRequestBytes = 528;
constexpr size_t kFollowReplyFirstAt = 20;
constexpr size_t kFollowReplySecondAt = 276;
constexpr size_t kPointBytes = 8;

// A double as the f32 a table carries; false when it is not finite or does not fit.
bool to_f32(double v, float* out) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    *out = static_cast<float>(v);
    return true;
}

// The elements a reply's count asks for, bounded by the caller's room and the maximum: 18 when
// the reply does not carry them, 100 when the count is more than can be copied, else 0.
// `take` gets the number to copy (0 after 18).
uint16_t counted(const card::ReplyReader& r, uint32_t count, size_t at, size_t elem, uint32_t capacity,
                 uint32_t maximum, uint32_t* take) {
    const uint32_t room = std::min(capacity, maximum);
    *take = std::min(count, room);
    if (r.length() < at || !r.has(at, size_t{*take} * elem)) {
        *take = 0;
        return card::kCardBadReplyLength;
    }
    return count > room ? card::kCardBufferTooSmall : kCardOk;
}

uint16_t send_follow_table(CardContext* ctx, uint16_t command, const uint16_t (&head)[5], size_t head_words,
                           uint16_t segment, const double* first, const double* second) {
    if (segment > kFollowSegmentsMax || (segment != 0 && (first == nullptr || second == nullptr)))
        return kCardBadArgument;
    card::Request<> request(command, kFollowRequestBytes);
    for (size_t i = 0; i < head_words; ++i) request.u16(6 + 2 * i, head[i]);
    for (uint16_t i = 0; i < segment; ++i) {
        float a = 0, b = 0;
        if (!to_f32(first[i], &a) || !to_f32(second[i], &b)) return kCardBadArgument;
        request.f32(kFollowFirstAt + 4 * size_t{i}, a).f32(kFollowSecondAt + 4 * size_t{i}, b);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// The reply of 792 / 836: axis 12, mode 14, segment 16, tables at 20 and 276; `swap` gives the
// first reply table to the caller's second table (792 only).
uint16_t read_follow_table(CardContext* ctx, card::PacketWriter& request, FollowTable* t, double* first,
                           double* second, uint32_t capacity, bool swap) {
    if (t == nullptr || (capacity != 0 && (first == nullptr || second == nullptr))) return kCardBadArgument;
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    const card::ReplyReader r = reply.reader();
    uint32_t take = 0;
    const uint16_t c = counted(r, r.u16(16), kFollowReplySecondAt, 4, capacity, kFollowSegmentsMax, &take);
    if (c == card::kCardBadReplyLength) return c;
    t->axis = r.u16(12);
    t->mode = r.u16(14);
    t->segment = r.u16(16);
    double* at20 = swap ? second : first;
    double* at276 = swap ? first : second;
    for (uint32_t i = 0; i < take; ++i) {
        at20[i] = r.f32(kFollowReplyFirstAt + 4 * size_t{i});
        at276[i] = r.f32(kFollowReplySecondAt + 4 * size_t{i});
    }
    return c;
}

uint16_t send_curve(CardContext* ctx, card::PacketWriter& request, size_t points_at, uint32_t n,
                    const CurvePoint* points) {
    for (uint32_t i = 0; i < n; ++i)
        request.f32(points_at + kPointBytes * i, points[i].value).f32(points_at + kPointBytes * i + 4, points[i].t_ms);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

// Where a curve reply keeps its fields.
struct CurveReply {
    uint16_t command;
    size_t mode_at, count_at, points_at;
};

// Reads a curve's control mode, count and points; the caller's points are written only when
// all is well.
template <class Mode>
uint16_t read_curve(CardContext* ctx, const CurveReply& at, uint16_t crd, uint16_t curve_no, Mode* ctrl_mode,
                    uint16_t* n, CurvePoint* points, uint32_t capacity) {
    if (ctrl_mode == nullptr || n == nullptr || (points == nullptr && capacity != 0)) return kCardBadArgument;
    card::Request<> request(at.command, 12);
    request.u16(6, crd).u16(8, curve_no);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    const card::ReplyReader r = reply.reader();
    uint32_t take = 0;
    const uint16_t c = counted(r, r.u16(at.count_at), at.points_at, kPointBytes, capacity, kCurvePointsMax, &take);
    if (c == card::kCardBadReplyLength) return c;
    *n = r.u16(at.count_at);
    *ctrl_mode = static_cast<Mode>(r.u16(at.mode_at));
    if (c != kCardOk) return c;
    for (uint32_t i = 0; i < take; ++i)
        points[i] = CurvePoint{r.f32(at.points_at + kPointBytes * i), r.f32(at.points_at + kPointBytes * i + 4)};
    return kCardOk;
}

}  // namespace

uint16_t Io_GetPwmOnOffDutyWide(CardContext* ctx, int32_t pwm, double* on, double* off) {
    int32_t w[kPwmDutyWideWords] = {};
    const uint16_t s = card::card_query_id_u16_i32_i32s(ctx, kCmdGetPwmOnOffDuty, pwm, w, kPwmDutyWideWords, nullptr);
    if (s != kCardOk) return s;
    double d[2] = {};
    std::memcpy(d, w, sizeof d);
    if (on != nullptr) *on = d[0];
    if (off != nullptr) *off = d[1];
    return kCardOk;
}

uint16_t Io_GetPwmOnOffDutyNarrow(CardContext* ctx, int32_t pwm, double* on, double* off) {
    int32_t w[kPwmDutyNarrowWords] = {};
    const uint16_t s =
        card::card_query_id_u16_i32_i32s(ctx, kCmdGetPwmOnOffDuty, pwm, w, kPwmDutyNarrowWords, nullptr);
    if (s != kCardOk) return s;
    float d[2] = {};
    std::memcpy(d, w, sizeof d);
    if (on != nullptr) *on = d[0];
    if (off != nullptr) *off = d[1];
    return kCardOk;
}

uint16_t Io_SetAxisDaFollowSpeedExtern(CardContext* ctx, uint16_t da_channel, const FollowTable& t,
                                       const double* first, const double* second) {
    const uint16_t head[5] = {da_channel, t.axis, t.mode, t.segment, 0};
    return send_follow_table(ctx, kCmdSetAxisDaFollowSpeedExtern, head, 4, t.segment, first, second);
}

uint16_t Io_GetAxisDaFollowSpeedExtern(CardContext* ctx, uint16_t da_channel, FollowTable* t, double* first,
                                       double* second, uint32_t capacity) {
    card::Request<> request(kCmdGetAxisDaFollowSpeedExtern, 8);
    request.u16(6, da_channel);
    return read_follow_table(ctx, request, t, first, second, capacity, true);
}

uint16_t Io_SetNodeDaFollowSpeedExtern(CardContext* ctx, uint16_t node_id, uint16_t da_channel, const FollowTable& t,
                                       const double* first, const double* second) {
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
    if (n > kCurvePointsMax || (points == nullptr && n != 0)) return kCardBadArgument;
    card::Request<> request(kCmdSetDaCurve, kPointsAt + 4 + kPointBytes * n);
    request.u16(6, crd).u16(8, curve_no).u16(10, ctrl_mode).u16(12, static_cast<uint16_t>(n));
    return send_curve(ctx, request, kPointsAt, n, points);
}

uint16_t Io_GetDaCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, int16_t* ctrl_mode, uint16_t* n,
                       CurvePoint* points, uint32_t capacity) {
    return read_curve(ctx, {kCmdGetDaCurve, 12, 14, 16}, crd, curve_no, ctrl_mode, n, points, capacity);
}

uint16_t Io_SetPwmCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t fl_mode, uint16_t ctrl_mode,
                        float const_ctrl_value, uint32_t n, const CurvePoint* points) {
    constexpr size_t kPointsAt = 24;
    if (n > kCurvePointsMax || (points == nullptr && n != 0)) return kCardBadArgument;
    card::Request<> request(kCmdSetPwmCurve, kPointsAt + 4 + kPointBytes * n);
    request.u16(6, crd).u16(8, curve_no).u16(10, fl_mode).u16(12, ctrl_mode).f32(16, const_ctrl_value);
    request.u16(20, static_cast<uint16_t>(n));
    return send_curve(ctx, request, kPointsAt, n, points);
}

uint16_t Io_GetPwmCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                        CurvePoint* points, uint32_t capacity) {
    return read_curve(ctx, {kCmdGetPwmCurve, 14, 20, 24}, crd, curve_no, ctrl_mode, n, points, capacity);
}

uint16_t Io_SetNodeDaTimedOutput(CardContext* ctx, uint16_t port, uint16_t node, uint16_t group,
                                 const uint16_t* times, const uint16_t* voltages) {
    if (times == nullptr || voltages == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdSetNodeDaTimedOutput, 58);
    request.u16(6, port).u16(8, node).u16(10, group);
    for (uint32_t i = 0; i < kNodeDaSteps; ++i) request.u16(12 + 2 * i, times[i]).u16(32 + 2 * i, voltages[i]);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Io_GetAdMonitorResult(CardContext* ctx, uint16_t crd, uint16_t* ch, double* ad_ret, uint16_t* num,
                               double* positions, uint32_t capacity) {
    constexpr size_t kPositionsAt = 24;
    if (ch == nullptr || ad_ret == nullptr || num == nullptr || (positions == nullptr && capacity != 0))
        return kCardBadArgument;
    card::Request<> request(kCmdGetAdMonitorResult, 8);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t s = card::card_transact(ctx, request, reply);
    if (s != kCardOk) return s;
    const card::ReplyReader r = reply.reader();
    uint32_t take = 0;
    const uint16_t c = counted(r, r.u16(14), kPositionsAt, 8, capacity, kAdMonitorPositionsMax, &take);
    if (c == card::kCardBadReplyLength) return c;
    *ch = r.u16(12);
    *num = r.u16(14);
    *ad_ret = r.f64(16);
    for (uint32_t i = 0; i < take; ++i) positions[i] = r.f64(kPositionsAt + 8 * size_t{i});
    return c;
}

}  // namespace mh::cardcmd
