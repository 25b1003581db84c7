/*
 * Handles the profile and setting commands that need more than a plain table row: speed limits,
 * remaining-distance parameters, the encoder-following switch and the collision zones. Setters
 * check counts and pointers where they have them, then pack one request. The getters that decode a
 * reply here gather it in a local struct or word buffer first and copy to the caller only after
 * each status is good, so a failed read leaves the outputs as they were.
 */
#include "card_commands/profile_settings.h"

#include <algorithm>
#include <array>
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

// The slots touch without gaps: three u16 axes fill 14 to 20, thirty f64 fill 20 to 260, and
// thirty more fill 260 to 500. Raising kCollisionAxesMax or kCollisionValuesMax would make one
// slot run into the next.
constexpr size_t kCollisionAxesAt = 14;
constexpr size_t kCollisionFirstAt = 20;
constexpr size_t kCollisionSecondAt = 260;
constexpr size_t kCollisionLength = 500;
// Where the reply of 603 carries the axes and the two arrays.
constexpr size_t kCollisionReplyAxesAt = 20;
// The reply is not the request shifted by a fixed amount: the axes end at 26, while the first
// array starts at 28 and runs to 268.
constexpr size_t kCollisionReplyFirstAt = 28;
constexpr size_t kCollisionReplySecondAt = 268;

// 801 / 803: the count-then-values answer of six 32-bit words, the three f64 in order.
uint16_t read_limits(CardContext* ctx, uint16_t id, uint16_t number, double* vel, double* acc, double* even_time) {
    // All three outputs are required here, unlike in Conti_GetRmdParamEx, where a null output is
    // skipped.
    if (vel == nullptr || acc == nullptr || even_time == nullptr) return kCardBadArgument;
    int32_t words[kProfileLimitWords] = {};
    const uint16_t status = card::card_query_id_u8_i32_record(ctx, id, number, words, kProfileLimitWords);
    if (status != kCardOk) return status;
    // Each f64 spans two neighbouring words, hence the indexes 0, 2 and 4. The copy keeps the
    // words in the order they were received, so on a little-endian host the first is the low half.
    std::memcpy(vel, &words[0], sizeof(double));
    std::memcpy(acc, &words[2], sizeof(double));
    std::memcpy(even_time, &words[4], sizeof(double));
    return kCardOk;
}

}  // namespace

uint16_t Motion_GetProfileLimitUnit(CardContext* ctx, uint16_t axis, double* vel, double* acc, double* even_time) {
    return read_limits(ctx, kCmdGetProfileLimitUnit, axis, vel, acc, even_time);
}

uint16_t Conti_GetVectorProfileLimitUnit(CardContext* ctx, uint16_t crd, double* vel, double* acc, double* even_time) {
    return read_limits(ctx, kCmdGetVectorProfileLimitUnit, crd, vel, acc, even_time);
}

uint16_t Conti_GetRmdParamEx(CardContext* ctx, uint16_t crd, double* rmdas, double* wait_flag, int32_t* rmdnts,
                             int32_t* rmdntm, int32_t* rmdnte) {
    card::Request<> request(kCmdGetRmdParamEx, 8);
    request.u16(6, crd);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // Filled by position below, so the member order must follow the reply offsets 8, 16, 24, 28,
    // 32. The three counts run rmdnte, rmdntm, rmdnts here, the reverse of the parameter list.
    struct Got {
        double rmdas, wait_flag;
        int32_t rmdnte, rmdntm, rmdnts;
    };
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        return Got{r.f64(8), r.f64(16), r.i32(24), r.i32(28), r.i32(32)};
    });
    // The exchange can succeed while the reply is still too short to decode, so this second status
    // is checked before any output is written.
    if (read != kCardOk) return read;
    if (rmdas != nullptr) *rmdas = v.rmdas;
    if (wait_flag != nullptr) *wait_flag = v.wait_flag;
    if (rmdnte != nullptr) *rmdnte = v.rmdnte;
    if (rmdntm != nullptr) *rmdntm = v.rmdntm;
    if (rmdnts != nullptr) *rmdnts = v.rmdnts;
    return kCardOk;
}

uint16_t Conti_SetEncoderDaFollow(CardContext* ctx, uint16_t index, uint16_t enable, uint16_t source) {
    const Value values[] = {cardcmd::param::kEncoderDaFollow, index, enable, source};
    return run_param_form_set(ctx, Conti_EncoderDaFollowSetRow_layout, values);
}

uint16_t Conti_GetEncoderDaFollow(CardContext* ctx, uint16_t index, int16_t* enable, uint8_t* source) {
    const Value values[] = {cardcmd::param::kEncoderDaFollow, index};
    // The layout numbers reply slots separately from request slots: enable is output 0 and source
    // is output 1, whatever values holds.
    const OutRef outs[] = {enable, source};
    return run_param_form_get(ctx, Conti_EncoderDaFollowGetRow_layout, values, outs);
}

uint16_t Safety_SetSpaceCollisionZone(CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list, uint16_t zone_num,
                                      const double* pos_a, const double* pos_b, uint16_t stop_mode,
                                      uint16_t pos_source) {
    // Widening first keeps the product exact: even 65535 * 65535 fits in 32 unsigned bits, so the
    // limit check below cannot be passed by wraparound.
    const uint32_t values = uint32_t{axis_num} * zone_num;
    if (axis_num > kCollisionAxesMax || values > kCollisionValuesMax) return kCardBadArgument;
    // Arrays may be null when nothing would be read from them. With axis_num 0 the product is 0
    // too, so all three can be.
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

uint16_t Safety_GetSpaceCollisionZone(CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list, uint32_t axis_capacity,
                                      uint16_t* zone_num, double* pos_a, double* pos_b, uint32_t value_capacity,
                                      uint16_t* stop_mode, uint16_t* pos_source) {
    card::Request<> request(kCmdGetSpaceCollisionZone, 8);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    struct Got {
        uint16_t axes, zones, stop_mode, pos_source;
        size_t axes_named, values_named;
        std::array<uint16_t, kCollisionAxesMax> list;
        std::array<double, kCollisionValuesMax> a, b;
    };
    const auto [read, v] = card::decode(reply, [](const card::Fields& r) {
        Got g{};
        g.axes = r.u16(12);
        g.zones = r.u16(14);
        g.stop_mode = r.u16(16);
        g.pos_source = r.u16(18);
        // The axes and values the counts name (as far as the request's slots go) must be there.
        g.axes_named = std::min<size_t>(g.axes, kCollisionAxesMax);
        // The size_t widening avoids int overflow on large counts. If the card announces 5 axes
        // and 8 zones, 3 axes and min(40, 30) = 30 values are decoded.
        g.values_named = std::min<size_t>(size_t{g.axes} * g.zones, kCollisionValuesMax);
        r.count(g.axes_named, kCollisionReplyAxesAt, 2);
        // Checking the second array covers the first as well, since at most 30 values from 28 end
        // no later than 268, where the second begins.
        r.count(g.values_named, kCollisionReplySecondAt, 8);
        for (size_t i = 0; i < g.axes_named; ++i) g.list[i] = r.u16(kCollisionReplyAxesAt + 2 * i);
        for (size_t i = 0; i < g.values_named; ++i) {
            g.a[i] = r.f64(kCollisionReplyFirstAt + 8 * i);
            g.b[i] = r.f64(kCollisionReplySecondAt + 8 * i);
        }
        return g;
    });
    if (read != kCardOk) return read;
    if (axis_num != nullptr) *axis_num = v.axes;
    if (zone_num != nullptr) *zone_num = v.zones;
    if (stop_mode != nullptr) *stop_mode = v.stop_mode;
    if (pos_source != nullptr) *pos_source = v.pos_source;
    if (axis_list != nullptr) std::copy_n(v.list.begin(), std::min<size_t>(v.axes_named, axis_capacity), axis_list);
    // Truncation to the capacity is not reported as an error. With 2 axes, 4 zones and a capacity
    // of 5, five of the eight values are copied; the caller can see this by comparing axis_num *
    // zone_num with its capacity.
    const size_t values = std::min<size_t>(v.values_named, value_capacity);
    if (pos_a != nullptr) std::copy_n(v.a.begin(), values, pos_a);
    if (pos_b != nullptr) std::copy_n(v.b.begin(), values, pos_b);
    return kCardOk;
}

}  // namespace mh::cardcmd
