#include "card_commands/io_extended.h"

#include <algorithm>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_access/convert.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {




constexpr uint16_t kIoCountListAt = 10;
constexpr uint16_t kIoCountLength = 164;
constexpr uint16_t kNodeDaLength = 528;
constexpr uint16_t kNodeDaVelAt = 16;
constexpr uint16_t kNodeDaValueAt = 272;
constexpr uint16_t kNodeDaTimedLength = 58;

void put_points(card::PacketWriter& w, size_t at, const CurvePoint* points, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) w.f32(at + 8 * i, points[i].value).f32(at + 8 * i + 4, points[i].t_ms);
}

// Where a curve reply carries its mode, point count and points.
struct CurveReply {
    uint16_t command;
    size_t mode_at;
    size_t count_at;
    size_t points_at;
    uint32_t slots;
};
constexpr CurveReply kDaCurveReply{kCmdGetDaCurve, 12, 14, 16, kDaCurvePointsMax};
constexpr CurveReply kPwmCurveReply{kCmdGetPwmCurve, 14, 20, 24, kPwmCurvePointsMax};

// Reads one curve: the mode, and min(count, slots, what the reply carries, capacity) points.
uint16_t get_curve(CardContext* ctx, const CurveReply& f, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode,
                   uint16_t* n, CurvePoint* points, uint32_t capacity) {
    card::Request<> request(f.command, 12);
    request.u16(6, crd).u16(8, curve_no);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(f.count_at, 2)) return card::kCardBadReplyLength;
    const size_t count = points == nullptr ? 0 : r.clamp_count(r.u16(f.count_at), f.points_at, 8, capacity, f.slots);
    for (size_t i = 0; i < count; ++i) points[i] = {r.f32(f.points_at + 8 * i), r.f32(f.points_at + 8 * i + 4)};
    if (n != nullptr) *n = static_cast<uint16_t>(count);
    if (ctrl_mode != nullptr) *ctrl_mode = r.u16(f.mode_at);
    return kCardOk;
}

uint16_t query(CardContext* ctx, card::PacketWriter& request, card::Reply<>& reply) {
    return card::card_transact(ctx, request, reply);
}

}  // namespace

uint16_t Io_SetIoCountProfile(CardContext* ctx, uint16_t channel, uint32_t word_param, uint8_t byte_param,
                              double int_param, double long_param, const uint16_t* list, uint16_t list_len,
                              uint8_t flag_param) {
    if (list_len > kIoCountListMax || (list_len != 0 && list == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdSetIoCountProfile, kIoCountLength);
    request.u16(6, channel).u16(8, list_len);
    for (uint32_t i = 0; i < list_len; ++i) request.u16(kIoCountListAt + 2 * i, list[i]);
    request.u32(140, word_param).i64(144, card::truncate_to_i64(long_param)).u8(152, flag_param).u8(153, byte_param);
    request.i32(156, card::truncate_to_i32(int_param));
    card::Reply<> reply;
    return query(ctx, request, reply);
}

uint16_t Io_GetIoCountProfile(CardContext* ctx, uint16_t channel, uint16_t* word_param, uint16_t* byte_param,
                              double* int_param, double* long_param, uint16_t* list, uint32_t capacity,
                              uint16_t* list_len, uint16_t* flag_param) {
    card::Request<> request(kCmdGetIoCountProfile, 8);
    request.u16(6, channel);
    card::Reply<> reply;
    const uint16_t status = query(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(160, 4)) return card::kCardBadReplyLength;
    const size_t n = list == nullptr ? 0 : r.clamp_count(r.u16(14), 16, 2, capacity, kIoCountListMax);
    for (size_t i = 0; i < n; ++i) list[i] = r.u16(16 + 2 * i);
    if (list_len != nullptr) *list_len = static_cast<uint16_t>(n);
    if (word_param != nullptr) *word_param = r.u16(144);
    if (long_param != nullptr) *long_param = static_cast<double>(r.i64(148));
    if (flag_param != nullptr) *flag_param = r.u8(156);
    if (byte_param != nullptr) *byte_param = r.u8(157);
    if (int_param != nullptr) *int_param = static_cast<double>(r.u32(160));
    return kCardOk;
}

uint16_t Io_SetDaCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t ctrl_mode, uint16_t n,
                       const CurvePoint* points) {
    if (n > kDaCurvePointsMax || (n != 0 && points == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdSetDaCurve, 20u + 8u * n);
    request.u16(6, crd).u16(8, curve_no).u16(10, ctrl_mode).u16(12, n);
    put_points(request, 16, points, n);
    card::Reply<> reply;
    return query(ctx, request, reply);
}

uint16_t Io_GetDaCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                       CurvePoint* points, uint32_t capacity) {
    return get_curve(ctx, kDaCurveReply, crd, curve_no, ctrl_mode, n, points, capacity);
}

uint16_t Io_PwmCurveControl(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t pwm_channel, uint16_t mode,
                            float value, int32_t mark, uint16_t command) {
    const Value values[] = {crd, curve_no, pwm_channel, mode, value, mark};
    return run_layout_as(ctx, Io_DaCurveControl_layout, command, values, {});
}

uint16_t Io_SetPwmCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t fl_mode, uint16_t ctrl_mode,
                        float const_ctrl_value, uint16_t n, const CurvePoint* points) {
    if (n > kPwmCurvePointsMax || (n != 0 && points == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdSetPwmCurve, 28u + 8u * n);
    request.u16(6, crd).u16(8, curve_no).u16(10, fl_mode).u16(12, ctrl_mode).f32(16, const_ctrl_value).u16(20, n);
    put_points(request, 24, points, n);
    card::Reply<> reply;
    return query(ctx, request, reply);
}

uint16_t Io_GetPwmCurve(CardContext* ctx, uint16_t crd, uint16_t curve_no, uint16_t* ctrl_mode, uint16_t* n,
                        CurvePoint* points, uint32_t capacity) {
    return get_curve(ctx, kPwmCurveReply, crd, curve_no, ctrl_mode, n, points, capacity);
}

uint16_t Io_SetNodeDaFollowSpeedExtern(CardContext* ctx, uint16_t node_id, uint16_t da_channel, uint16_t axis,
                                       uint16_t mode, uint16_t n, const double* vel, const double* value) {
    if (n > kNodeDaSegmentsMax || (n != 0 && (vel == nullptr || value == nullptr))) return kCardBadArgument;
    card::Request<> request(kCmdSetNodeDaFollowSpeedExtern, kNodeDaLength);
    request.u16(6, node_id).u16(8, da_channel).u16(10, axis).u16(12, mode).u16(14, n);
    for (uint32_t i = 0; i < n; ++i) {
        request.f32(kNodeDaVelAt + 4 * i, static_cast<float>(vel[i]));
        request.f32(kNodeDaValueAt + 4 * i, static_cast<float>(value[i]));
    }
    card::Reply<> reply;
    return query(ctx, request, reply);
}

uint16_t Io_GetNodeDaFollowSpeedExtern(CardContext* ctx, uint16_t node_id, uint16_t da_channel, uint16_t* axis,
                                       uint16_t* mode, uint16_t* n, double* vel, double* value, uint32_t capacity) {
    card::Request<> request(kCmdGetNodeDaFollowSpeedExtern, 10);
    request.u16(6, node_id).u16(8, da_channel);
    card::Reply<> reply;
    const uint16_t status = query(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(16, 2)) return card::kCardBadReplyLength;
    size_t count = (vel == nullptr || value == nullptr) ? 0 : r.u16(16);
    count = r.clamp_count(count, kNodeDaVelAt + 4, 4, capacity, kNodeDaSegmentsMax);
    count = r.clamp_count(count, kNodeDaValueAt + 4, 4, capacity, kNodeDaSegmentsMax);
    for (size_t i = 0; i < count; ++i) {
        vel[i] = r.f32(kNodeDaVelAt + 4 + 4 * i);
        value[i] = r.f32(kNodeDaValueAt + 4 + 4 * i);
    }
    if (axis != nullptr) *axis = r.u16(12);
    if (mode != nullptr) *mode = r.u16(14);
    if (n != nullptr) *n = static_cast<uint16_t>(count);
    return kCardOk;
}

uint16_t Io_SetNodeDaTimedOutput(CardContext* ctx, uint16_t port, uint16_t node, uint16_t group,
                                 const uint16_t* target_time, const uint16_t* target_voltage) {
    if (target_time == nullptr || target_voltage == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdSetNodeDaTimedOutput, kNodeDaTimedLength);
    request.u16(6, port).u16(8, node).u16(10, group);
    for (uint32_t i = 0; i < kNodeDaTimedPoints; ++i)
        request.u16(12 + 2 * i, target_time[i]).u16(32 + 2 * i, target_voltage[i]);
    card::Reply<> reply;
    return query(ctx, request, reply);
}

}  // namespace mh::cardcmd
