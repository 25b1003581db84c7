#include "card_commands/profile_settings.h"

#include <algorithm>
#include <cstring>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/card_params.h"
#include "card_commands/card_senders.h"
#include "card_commands/param_form.h"
#include "card_commands/param_ids.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

constexpr size_t kCollisionAxesAt = 14;
constexpr size_t kCollisionFirstAt = 20;
constexpr size_t kCollisionSecondAt = 260;
constexpr size_t kCollisionLength = 500;
// Where the reply of 603 carries the axes and the two arrays.
constexpr size_t kCollisionReplyAxesAt = 20;
constexpr size_t kCollisionReplyFirstAt = 28;
constexpr size_t kCollisionReplySecondAt = 268;

// 801 / 803: the count-then-values answer of six 32-bit words, the three f64 in order.
uint16_t read_limits(CardContext* ctx, uint16_t id, uint8_t number, double* vel, double* acc, double* even_time) {
    if (vel == nullptr || acc == nullptr || even_time == nullptr) return kCardBadArgument;
    int32_t words[kProfileLimitWords] = {};
    uint32_t count = 0;
    const uint16_t status = card::card_query_id_u8_i32s(ctx, id, number, words, kProfileLimitWords, &count);
    if (status != kCardOk) return status;
    if (count < kProfileLimitWords) return card::kCardBadReplyLength;
    std::memcpy(vel, &words[0], sizeof(double));
    std::memcpy(acc, &words[2], sizeof(double));
    std::memcpy(even_time, &words[4], sizeof(double));
    return kCardOk;
}

}  // namespace

uint16_t Motion_GetProfileLimitUnit(CardContext* ctx, uint8_t axis, double* vel, double* acc, double* even_time) {
    return read_limits(ctx, kCmdGetProfileLimitUnit, axis, vel, acc, even_time);
}

uint16_t Conti_GetVectorProfileLimitUnit(CardContext* ctx, uint8_t crd, double* vel, double* acc,
                                         double* even_time) {
    return read_limits(ctx, kCmdGetVectorProfileLimitUnit, crd, vel, acc, even_time);
}

uint16_t Conti_GetRmdParamEx(CardContext* ctx, uint16_t crd, double* rmdas, double* wait_flag, int32_t* rmdnts,
                             int32_t* rmdntm, int32_t* rmdnte) {
    card::Request<> request(kCmdGetRmdParamEx, 8);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(32, 4)) return card::kCardBadReplyLength;
    if (rmdas != nullptr) *rmdas = r.f64(8);
    if (wait_flag != nullptr) *wait_flag = r.f64(16);
    if (rmdnte != nullptr) *rmdnte = r.i32(24);
    if (rmdntm != nullptr) *rmdntm = r.i32(28);
    if (rmdnts != nullptr) *rmdnts = r.i32(32);
    return kCardOk;
}

uint16_t Conti_SetEncoderDaFollow(CardContext* ctx, uint8_t index, uint16_t enable, uint8_t source) {
    const Value values[] = {cardcmd::param::kEncoderDaFollow, index, enable, source};
    return run_param_form_set(ctx, Conti_EncoderDaFollowSetRow_layout, values);
}

uint16_t Conti_GetEncoderDaFollow(CardContext* ctx, uint8_t index, int16_t* enable, uint8_t* source) {
    const Value values[] = {cardcmd::param::kEncoderDaFollow, index};
    const OutRef outs[] = {enable, source};
    return run_param_form_get(ctx, Conti_EncoderDaFollowGetRow_layout, values, outs);
}

uint16_t Safety_SetSpaceCollisionZone(CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                      uint16_t zone_num, const double* pos_a, const double* pos_b,
                                      uint16_t stop_mode, uint16_t pos_source) {
    const uint32_t values = uint32_t{axis_num} * zone_num;
    if (axis_num > kCollisionAxesMax || values > kCollisionValuesMax) return kCardBadArgument;
    if ((axis_num != 0 && axis_list == nullptr) || (values != 0 && (pos_a == nullptr || pos_b == nullptr)))
        return kCardBadArgument;
    card::Request<> request(kCmdSetSpaceCollisionZone, kCollisionLength);
    request.u16(6, axis_num).u16(8, zone_num).u16(10, stop_mode).u16(12, pos_source);
    for (uint32_t i = 0; i < axis_num; ++i) request.u16(kCollisionAxesAt + 2 * i, axis_list[i]);
    for (uint32_t i = 0; i < values; ++i) {
        request.f64(kCollisionFirstAt + 8 * i, pos_a[i]);
        request.f64(kCollisionSecondAt + 8 * i, pos_b[i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Safety_GetSpaceCollisionZone(CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list,
                                      uint32_t axis_capacity, uint16_t* zone_num, double* pos_a, double* pos_b,
                                      uint32_t value_capacity, uint16_t* stop_mode, uint16_t* pos_source) {
    card::Request<> request(kCmdGetSpaceCollisionZone, 8);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    const card::ReplyReader r = reply.reader();
    if (!r.has(18, 2)) return card::kCardBadReplyLength;
    const uint16_t axes = r.u16(12);
    const uint16_t zones = r.u16(14);
    // A reply that stops before the axes or values its counts name (as far as the request's slots
    // go) is short: nothing is written.
    const size_t axes_named = std::min<size_t>(axes, kCollisionAxesMax);
    const size_t values_named = std::min<size_t>(size_t{axes} * zones, kCollisionValuesMax);
    if ((axes_named != 0 && !r.has(kCollisionReplyAxesAt, 2 * axes_named)) ||
        (values_named != 0 && !r.has(kCollisionReplySecondAt, 8 * values_named)))
        return card::kCardBadReplyLength;
    if (axis_num != nullptr) *axis_num = axes;
    if (zone_num != nullptr) *zone_num = zones;
    if (stop_mode != nullptr) *stop_mode = r.u16(16);
    if (pos_source != nullptr) *pos_source = r.u16(18);
    if (axis_list != nullptr) {
        const size_t n = r.clamp_count(axes, kCollisionReplyAxesAt, 2, axis_capacity, kCollisionAxesMax);
        for (size_t i = 0; i < n; ++i) axis_list[i] = r.u16(kCollisionReplyAxesAt + 2 * i);
    }
    const size_t announced = size_t{axes} * zones;
    if (pos_a != nullptr) {
        const size_t n =
            r.clamp_count(announced, kCollisionReplyFirstAt, 8, value_capacity, kCollisionValuesMax);
        for (size_t i = 0; i < n; ++i) pos_a[i] = r.f64(kCollisionReplyFirstAt + 8 * i);
    }
    if (pos_b != nullptr) {
        const size_t n =
            r.clamp_count(announced, kCollisionReplySecondAt, 8, value_capacity, kCollisionValuesMax);
        for (size_t i = 0; i < n; ++i) pos_b[i] = r.f64(kCollisionReplySecondAt + 8 * i);
    }
    return kCardOk;
}

}  // namespace mh::cardcmd
