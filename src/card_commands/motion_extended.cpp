/*
 * Sends motion and safety commands to the card and turns the replies into caller values. Some
 * functions build a request at fixed byte offsets, pass it to card_transact and decode the reply;
 * others hand values to a layout row declared in the header, or ask a count-checked query helper
 * for a block of integers or words. Nothing is kept between calls: the card context goes through
 * each function to the exchange. Getters that decode or reassemble a reply here do so in local
 * storage first, so a failed status leaves the caller's outputs as they were.
 */
#include "card_commands/motion_extended.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/axis_state.h"
#include "card_commands/card_senders.h"
#include "card_commands/io.h"
#include "card_commands/param_form.h"
#include "card_commands/param_ids.h"
#include "card_commands/scaled_values.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardBadArgument;
using card::kCardOk;

namespace {

// Where one form of the arc-zone request and reply puts its fields.
struct ArcZoneForm {
    uint16_t set_id;
    uint16_t get_id;
    // Used for the set request only; the get request is 8 bytes in both forms.
    uint16_t length;
    bool wide;        // f64 values and radius; else i32 (truncated)
    uint16_t radius;  // request offsets
    // First of six consecutive bytes: three axis numbers, then axis count at +3, source at +4 and
    // stop mode at +5. get_axes marks the same run in the reply.
    uint16_t axes;
    uint16_t get_radius;  // reply offsets
    uint16_t get_axes;
};
constexpr uint16_t kArcValuesAt = 8;
constexpr uint16_t kArcReplyValuesAt = 12;
// With i32 values the request holds them at 8, 12 and 16, the radius at 20 and the byte run at 24
// to 29, inside 32 bytes. In the reply everything sits 4 bytes later, so the radius is at 24 and
// the run at 28.
constexpr ArcZoneForm kArcZone{280, 281, 32, false, 20, 24, 24, 28};
// With f64 values the request holds them at 8, 16 and 24, the radius at 32 and the byte run at 40
// to 45, inside 48 bytes. The reply again shifts each field by 4.
constexpr ArcZoneForm kArcZoneUnit{282, 283, 48, true, 32, 40, 36, 44};

uint16_t set_arc_zone(CardContext* ctx, const ArcZoneForm& f, uint16_t axis_num, const uint16_t* axis_list,
                      const double* values, double radius, uint16_t source, uint16_t stop_mode) {
    // Bounds the loop to the three slots; a fourth i32 value would land on the radius, and a
    // fourth axis byte on the count.
    const uint32_t n = std::min<uint32_t>(axis_num, kArcZoneAxesMax);
    // Null arrays are accepted only when there is no axis to read, so a call with axis_num 0 still
    // sends its radius, source and stop mode.
    if (n != 0 && (axis_list == nullptr || values == nullptr)) return kCardBadArgument;
    card::Request<> request(f.set_id, f.length);
    for (uint32_t i = 0; i < n; ++i) {
        if (f.wide) {
            request.f64(kArcValuesAt + 8 * i, values[i]);
        } else {
            put_scaled<int32_t>(request, kArcValuesAt + 4 * i, values[i], 1.0);
        }
        request.u8(f.axes + i, axis_list[i]);
    }
    if (f.wide) {
        request.f64(f.radius, radius);
    } else {
        put_scaled<int32_t>(request, f.radius, radius, 1.0);
    }
    // The count byte comes from the caller's axis_num, not from the limited n: for 5, three axes
    // are filled in and the count written is 5.
    request.u8(f.axes + 3, axis_num).u8(f.axes + 4, source).u8(f.axes + 5, stop_mode);
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t get_arc_zone(CardContext* ctx, const ArcZoneForm& f, uint16_t* axis_num, uint16_t* axis_list, double* values,
                      double* radius, uint16_t* source, uint16_t* stop_mode) {
    card::Request<> request(f.get_id, 8);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    struct Got {
        std::array<double, kArcZoneAxesMax> values;
        std::array<uint16_t, kArcZoneAxesMax> axes;
        double radius;
        uint16_t axis_num, source, stop_mode;
    };
    // Reads all three slots whatever count the reply states, and gathers them in one struct so
    // that the read status can be checked before any output is touched.
    const auto [read, v] = card::decode(reply, [&f](const card::Fields& r) {
        Got g{};
        for (uint32_t i = 0; i < kArcZoneAxesMax; ++i) {
            g.values[i] =
                f.wide ? r.f64(kArcReplyValuesAt + 8 * i) : static_cast<double>(r.i32(kArcReplyValuesAt + 4 * i));
            g.axes[i] = r.u8(f.get_axes + i);
        }
        g.radius = f.wide ? r.f64(f.get_radius) : static_cast<double>(r.u32(f.get_radius));
        g.axis_num = r.u8(f.get_axes + 3);
        g.source = r.u8(f.get_axes + 4);
        g.stop_mode = r.u8(f.get_axes + 5);
        return g;
    });
    if (read != kCardOk) return read;
    // Each output is optional, and a null pointer just skips that field.
    if (values != nullptr) std::copy(v.values.begin(), v.values.end(), values);
    if (axis_list != nullptr) std::copy(v.axes.begin(), v.axes.end(), axis_list);
    if (radius != nullptr) *radius = v.radius;
    if (axis_num != nullptr) *axis_num = v.axis_num;
    if (source != nullptr) *source = v.source;
    if (stop_mode != nullptr) *stop_mode = v.stop_mode;
    return kCardOk;
}

constexpr uint16_t kLineSegAxesAt = 10;
// Sixteen u16 axes from 10 end at 42, and the targets start at 44. Sixteen f64 targets then end at
// 172, where the mark begins, and its 4 bytes complete the 176. Raising kLineSegAxesMax means
// moving all of these offsets.
constexpr uint16_t kLineSegTargetsAt = 44;
constexpr uint16_t kLineSegMarkAt = 172;
constexpr uint16_t kLineSegLength = 176;

}  // namespace

uint16_t Motion_PtSoftLandCommand(CardContext* ctx, uint16_t axis, uint16_t run_mode, uint16_t command) {
    // The order must match the value indexes of the layout row: 0 is the axis, 1 the run mode. The
    // command is passed separately, so one row serves all four ids.
    const Value values[] = {axis, run_mode};
    return run_layout_as(ctx, Motion_PtSoftLandCommandRow_layout, command, values, {});
}

uint16_t Safety_SetArcZoneLimit(CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list, const double* values,
                                double radius, uint16_t source, uint16_t stop_mode) {
    return set_arc_zone(ctx, kArcZone, axis_num, axis_list, values, radius, source, stop_mode);
}

uint16_t Safety_SetArcZoneLimitUnit(CardContext* ctx, uint16_t axis_num, const uint16_t* axis_list,
                                    const double* values, double radius, uint16_t source, uint16_t stop_mode) {
    return set_arc_zone(ctx, kArcZoneUnit, axis_num, axis_list, values, radius, source, stop_mode);
}

uint16_t Safety_GetArcZoneLimit(CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list, double* values,
                                double* radius, uint16_t* source, uint16_t* stop_mode) {
    return get_arc_zone(ctx, kArcZone, axis_num, axis_list, values, radius, source, stop_mode);
}

uint16_t Safety_GetArcZoneLimitUnit(CardContext* ctx, uint16_t* axis_num, uint16_t* axis_list, double* values,
                                    double* radius, uint16_t* source, uint16_t* stop_mode) {
    return get_arc_zone(ctx, kArcZoneUnit, axis_num, axis_list, values, radius, source, stop_mode);
}

uint16_t Axis_GetEncoderSpeed(CardContext* ctx, uint16_t axis, double* speed) {
    if (speed == nullptr) return kCardBadArgument;
    card::Request<> request(kCmdGetEncoderSpeed, 8);
    request.u16(6, axis);
    card::Reply<> reply;
    const uint16_t status = card::card_transact(ctx, request, reply);
    if (status != kCardOk) return status;
    // One speed, or one per axis for all axes: a reply short of the card's axes leaves every
    // entry as it was.
    const size_t n = axis != kAllAxesWord ? 1 : std::min<size_t>(ctx->m_byAxisNum, kEncoderSpeedAxesMax);
    // Only n values are read, so a single-axis query does not need a reply sized for the whole
    // card. On an 8-axis card, axis 255 reads eight f64 values, 64 bytes from the data offset.
    const auto [read, v] = card::decode(reply, [n](const card::Fields& r) {
        std::array<double, kEncoderSpeedAxesMax> d{};
        for (size_t i = 0; i < n; ++i) d[i] = r.f64(card::kReplyDataOffset + 8 * i);
        return d;
    });
    if (read != kCardOk) return read;
    std::copy_n(v.begin(), n, speed);
    return kCardOk;
}

uint16_t Motion_MMoveAddLineSegMulti(CardContext* ctx, uint16_t group, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* target_pos, int32_t mark) {
    // Tested before the pointers, so 17 axes with null arrays gives the length status and not the
    // bad-argument one.
    if (axis_num > kLineSegAxesMax) return card::kCardBadReplyLength;
    if (axis_num != 0 && (axis_list == nullptr || target_pos == nullptr)) return kCardBadArgument;
    card::Request<> request(kCmdMMoveAddLineSegMulti, kLineSegLength);
    request.u16(6, group).u16(8, axis_num).i32(kLineSegMarkAt, mark);
    // The request keeps its full length for any count. The last possible index, 15, puts its axis
    // at 40 and its target at 164, just below the mark.
    for (uint32_t i = 0; i < axis_num; ++i) {
        request.u16(kLineSegAxesAt + 2 * i, axis_list[i]);
        request.f64(kLineSegTargetsAt + 8 * i, target_pos[i]);
    }
    card::Reply<> reply;
    return card::card_transact(ctx, request, reply);
}

uint16_t Motion_SetHomeShiftParam(CardContext* ctx, uint16_t axis, uint16_t mode, double value) {
    // The parameter id comes first because index 0 of the row is the field at byte 6. The row
    // narrows mode to one byte and value to f32, so a value may come back slightly rounded.
    const Value values[] = {cardcmd::param::kHomeShift, axis, mode, value};
    return run_param_form_set(ctx, Motion_HomeShiftSetRow_layout, values);
}

uint16_t Motion_GetHomeShiftParam(CardContext* ctx, uint16_t axis, uint8_t* mode, double* value) {
    const Value values[] = {cardcmd::param::kHomeShift, axis};
    const OutRef outs[] = {mode, value};
    return run_param_form_get(ctx, Motion_HomeShiftGetRow_layout, values, outs);
}

// The parameters take inbit before enable, while the reply has enable first, hence the crossed
// indexes below. Either pointer may be null.
uint16_t Motion_GetChangePosSpeedInbit(CardContext* ctx, uint16_t axis, uint16_t* inbit, uint16_t* enable) {
    int32_t values[2] = {};
    // Both values or neither: a reply that counts fewer is refused.
    const uint16_t s = card::card_query_id_u16_i32_record(ctx, kCmdGetChangePosSpeedInbit, axis, values, 2);
    if (s != kCardOk) return s;
    // not sent: reply words handed to the caller
    if (enable != nullptr) *enable = static_cast<uint16_t>(values[0]);
    // not sent: reply words handed to the caller
    if (inbit != nullptr) *inbit = static_cast<uint16_t>(values[1]);
    return kCardOk;
}

namespace {

// A block of exactly n words from reply byte 12: a longer block gives 100, a shorter one 18 (it
// would leave part of a value unread).
uint16_t query_words(CardContext* ctx, uint16_t id, uint16_t index, uint16_t* words, uint32_t n) {
    uint32_t count = 0;
    // n is the room offered to the query and count what it delivered. Asking for 5 and getting 4
    // therefore passes the status test but fails the count test.
    const uint16_t s = card::card_query_id_u16_words(ctx, id, index, words, n, &count);
    if (s != kCardOk) return s;
    return count < n ? card::kCardBadReplyLength : kCardOk;
}

}  // namespace

uint16_t Motion_GetChangePosSpeedState(CardContext* ctx, uint16_t axis, uint16_t* trig_num, double* trig_pos) {
    uint16_t words[5] = {};
    if (const uint16_t s = query_words(ctx, kCmdChangePosSpeedState, axis, words, 5); s != kCardOk) return s;
    if (trig_num != nullptr) *trig_num = words[0];
    // The f64 fills words 1 to 4, which are only guaranteed 2-byte alignment, so its bytes are
    // copied instead of read through a double pointer.
    if (trig_pos != nullptr) std::memcpy(trig_pos, &words[1], sizeof(double));
    return kCardOk;
}

uint16_t Motion_ReadVectorLength(CardContext* ctx, uint16_t crd, double* total_length, double* left_length) {
    // Both lengths or neither.
    uint16_t words[8] = {};
    if (const uint16_t s = query_words(ctx, kCmdVectorLength, crd, words, 8); s != kCardOk) return s;
    // Words 0 to 3 form the total and words 4 to 7 the remaining length. Both pointers must be
    // valid, as neither is tested for null.
    std::memcpy(total_length, &words[0], sizeof(double));
    std::memcpy(left_length, &words[4], sizeof(double));
    return kCardOk;
}

uint16_t Motion_GetCrdState(CardContext* ctx, uint16_t crd, CrdState* state) {
    int32_t got[kCrdStateValues] = {};
    // All the values or none: a reply that counts fewer is refused.
    const uint16_t s = card::card_query_id_u16_i32_record(ctx, kCmdGetCrdState, crd, got, kCrdStateValues);
    if (s != kCardOk) return s;
    state->state = got[0];
    state->stop_reason = got[1];
    // Ties the record to the values left after state and stop reason: sixteen i32 are 64 bytes,
    // the same as eight doubles. Changing kCrdStateValues to an odd number would stop the build
    // here.
    static_assert(sizeof state->record == sizeof got - 2 * sizeof got[0]);
    std::memcpy(state->record, got + 2, sizeof state->record);
    return kCardOk;
}

uint16_t Io_ReadAllAxisIoStatus(CardContext* ctx, int32_t* words, uint32_t* count) {
    // This query carries the axis as a single byte, so it has its own u8 constant beside the
    // 16-bit kAllAxesWord.
    constexpr uint8_t kAllAxes = 255;
    return card::card_query_id_u8_i32s(ctx, kCmdReadIoStatus, kAllAxes, words, card::kMaxAxes, count);
}

}  // namespace mh::cardcmd
