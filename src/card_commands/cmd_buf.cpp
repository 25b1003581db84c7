/*
 * Encodes the requests that open a group's command buffer, add entries to it, set axis profiles
 * and exchange wait flags, and decodes the group's configuration and run state. The setters with
 * their own layout check counts and arrays, place values at fixed byte offsets and send once at
 * the end, so a refusal sends nothing. The getters write the caller's variables only after the
 * exchange succeeded. The three profile calls share one encoder driven by a table of offsets,
 * while the wait flags go through the generic u16 senders. A local refusal is mostly 18, the same
 * number as a short reply, so the status alone does not tell them apart.
 */
#include "card_commands/cmd_buf.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardOk;

namespace {

// 18: a count beyond the request's slots, or an array the request needs is missing.
constexpr uint16_t kRefused = card::kCardBadReplyLength;

// ---- the entry record ----
constexpr size_t kEntryLength = 172;
// The axis fields are packed back to back with room for two axes: list 16 + 2 * 2 = 20, target 20
// + 2 * 8 = 36, and so on up to the flags at 100. Raising kBufEntryAxes without moving these
// offsets would make one field overwrite the next.
constexpr size_t kAxesAt = 16, kTargetAt = 20, kSoftPosAt = 36, kSoftVelAt = 52, kSoftEndVelAt = 68, kSafePosAt = 84;
constexpr size_t kSoftFlagAt = 100, kPosModeAt = 102, kTrigKindAt = 104, kInStateAt = 105, kPosTypeAt = 110;
// The trigger fields have room for five inputs and three axes: input states 105 + 5 = 110, input
// list 126 + 5 * 2 = 136, trigger axes 120 + 3 * 2 = 126, positions 136 + 3 * 8 = 160.
constexpr size_t kTrigModeAt = 113, kInNumAt = 116, kTrigAxisNumAt = 118, kTrigAxesAt = 120, kInListAt = 126;
constexpr size_t kTrigPosAt = 136, kBitnoAt = 160, kTimeAt = 164, kOnOffAt = 168, kAuxAt = 169;

// Kinds 0 and 4 fill the axis block and kinds 1 and 2 the bitno and on/off fields. Any other kind
// sends neither, only the header, trigger, time and aux fields.
bool carries_axes(uint16_t kind) { return kind == 0 || kind == 4; }
bool carries_wait(uint16_t kind) { return kind == 1 || kind == 2; }

// All eight arrays are required even when axis_num is 0, unlike in set_profile, which accepts null
// arrays for a count of 0.
bool axis_arrays_given(const CmdBufEntry& e) {
    return e.axis_list && e.target_pos && e.softland_pos && e.softland_flag && e.softland_vel && e.softland_endvel &&
           e.pos_mode && e.safe_pos;
}

// ---- the profile records ----
struct ProfileForm {
    // One row describes one request form. Apart from the id, total length and axis limit, the
    // members are byte offsets of arrays, each with space for `slots` entries.
    uint16_t command;
    uint16_t length;
    uint32_t slots;
    size_t plan_mode, acc, dec, ja, jd, max_vel, start_vel, stop_vel;  // 0: not in the form
};
// Each double array takes 16 bytes, two axes, and the last one ends at 80 + 16 = 96, the request
// length.
constexpr ProfileForm kProfileTimes{kCmdCmdBufSetAxisProfile, 96, kBufProfileAxes, 0, 16, 32, 0, 0, 48, 64, 80};
// Only the command id differs from the row above. The acc and dec values are sent as the caller
// gave them, with no conversion between the two forms.
constexpr ProfileForm kProfileRates{kCmdCmdBufSetAxisProfileAcc, 96, kBufProfileAxes, 0, 16, 32, 0, 0, 48, 64, 80};
// Sixteen axes: the list runs from 10 to 42, the plan modes from 42 to 74, and each double array
// takes 128 bytes from 76, the last ending at 844 + 128 = 972.
constexpr ProfileForm kProfileExt{
    kCmdCmdBufSetAxisProfileExt, 972, kBufProfileExtAxes, 42, 76, 204, 332, 460, 588, 716, 844};

uint16_t set_profile(CardContext* ctx, const ProfileForm& f, const CmdBufProfile& p) {
    if (p.axis_num > f.slots) return kRefused;
    // Offset 0 holds the request's length word and can never be an array, so a non-zero plan_mode
    // offset marks the extended form.
    const bool ext = f.plan_mode != 0;
    // plan_mode, ja and jd are demanded only by the extended form, so callers of the two short
    // forms may leave them null.
    if (p.axis_num != 0 && (!p.axis_list || !p.start_vel || !p.max_vel || !p.stop_vel || !p.acc || !p.dec ||
                            (ext && (!p.plan_mode || !p.ja || !p.jd))))
        return kRefused;
    card::Request<> request(f.command, f.length);
    request.u16(6, p.group);
    put_u16s(request, 10, p.axis_list, p.axis_num);
    put_f64s(request, f.acc, p.acc, p.axis_num);
    put_f64s(request, f.dec, p.dec, p.axis_num);
    put_f64s(request, f.max_vel, p.max_vel, p.axis_num);
    put_f64s(request, f.start_vel, p.start_vel, p.axis_num);
    put_f64s(request, f.stop_vel, p.stop_vel, p.axis_num);
    if (ext) {
        put_u16s(request, f.plan_mode, p.plan_mode, p.axis_num);
        put_f64s(request, f.ja, p.ja, p.axis_num);
        put_f64s(request, f.jd, p.jd, p.axis_num);
    }
    request.u16(8, p.axis_num);
    return send_request(ctx, request);
}

}  // namespace

uint16_t CmdBuf_Open(CardContext* ctx, uint16_t group, uint16_t axis_num, const uint16_t* axis_list) {
    if (axis_num == 0 || axis_num > kBufOpenAxesMax || axis_list == nullptr) return kRefused;
    // The group travels in a 16-bit field that the card reads as a byte: a group beyond a byte
    // is refused, never cut to another group.
    const auto group_byte = wire::checked_field<uint8_t>(group);
    // Group 256 ends here with 2. Cut to a byte it would have opened group 0.
    if (!group_byte) return card::kCardBadArgument;
    // The request grows with the axis list: three axes give 10 + 2 * 3 = 16 bytes.
    card::Request<> request(kCmdCmdBufOpen, 10 + 2 * static_cast<size_t>(axis_num));
    request.u16(6, *group_byte).u16(8, axis_num);
    put_u16s(request, 10, axis_list, axis_num);
    return send_request(ctx, request);
}

// `values` needs room for kBufConfigAxesMax entries, since that many may be written whatever the
// caller expects.
uint16_t CmdBuf_GetGroupConfig(CardContext* ctx, uint16_t group, uint16_t* first, uint16_t* count, uint16_t* values) {
    if (first == nullptr || count == nullptr || values == nullptr) return kRefused;
    card::Request<> request(kCmdCmdBufGetGroupConfig, 8);
    request.u8(6, group);
    struct Config {
        uint16_t first = 0;
        uint16_t reported = 0;
        std::vector<uint16_t> values;
    };
    // The values copied must all be in the reply: one short of them is a failure, nothing stored.
    const auto [status, got] = card::card_transact_read(ctx, request, [](const card::Fields& r) {
        Config g;
        g.first = r.u16(12);
        g.reported = r.u16(14);
        // Only the copy is capped. `count` later receives the number the card reported, which can
        // exceed the entries stored, so a caller must not use it unchecked as the length of
        // `values`.
        const size_t n = std::min<size_t>(g.reported, kBufConfigAxesMax);
        // The check uses the capped number, so a reply need not carry the values beyond the cap.
        r.count(n, 16, 2);
        for (size_t i = 0; i < n; ++i) g.values.push_back(r.u16(16 + 2 * i));
        return g;
    });
    if (status == card::kCardBadReplyLength) return kRefused;
    if (status != kCardOk) return status;
    *first = got.first;
    *count = got.reported;
    std::copy(got.values.begin(), got.values.end(), values);
    return kCardOk;
}

uint16_t CmdBuf_GetGroupRunInfo(CardContext* ctx, uint16_t group, uint16_t* state, int32_t* value1, int32_t* value2,
                                uint16_t* byte1, uint16_t* byte2) {
    if (!state || !value1 || !value2 || !byte1 || !byte2) return kRefused;
    card::Request<> request(kCmdCmdBufGetGroupRunInfo, 8);
    request.u8(6, group);
    const auto [status, got] = card::card_transact_read(ctx, request, [](const card::Fields& r) {
        // The order here must match the std::tie below. value1 and value2 share a type, as do the
        // two bytes, so a swap would still compile.
        return std::tuple{r.u16(12), r.i32(16), r.i32(20), r.u8(24), r.u8(25)};
    });
    if (status == card::kCardBadReplyLength) return kRefused;
    if (status != kCardOk) return status;
    std::tie(*state, *value1, *value2, *byte1, *byte2) = got;
    return kCardOk;
}

// The record is 172 bytes for every kind, and the fields used depend on `kind` and `trig_kind`.
// Kind 1 with trig_kind 0, for example, sets the header, bitno at 160, on/off at 168, time and
// aux.
uint16_t CmdBuf_AddCmd(CardContext* ctx, const CmdBufEntry& e) {
    // Checked for every kind, because axis_num goes into the header even when no axis arrays
    // follow.
    if (e.axis_num > kBufEntryAxes) return kRefused;
    card::Request<> request(kCmdCmdBufAddCmd, kEntryLength);
    request.u16(6, e.group).i32(8, e.mark).u8(12, e.kind).u8(13, e.process_mode).u16(14, e.axis_num);
    if (carries_axes(e.kind)) {
        if (!axis_arrays_given(e)) return kRefused;
        put_u16s(request, kAxesAt, e.axis_list, e.axis_num);
        put_f64s(request, kTargetAt, e.target_pos, e.axis_num);
        put_f64s(request, kSoftPosAt, e.softland_pos, e.axis_num);
        put_f64s(request, kSoftVelAt, e.softland_vel, e.axis_num);
        put_f64s(request, kSoftEndVelAt, e.softland_endvel, e.axis_num);
        put_f64s(request, kSafePosAt, e.safe_pos, e.axis_num);
        put_u8s(request, kSoftFlagAt, e.softland_flag, e.axis_num);
        put_u8s(request, kPosModeAt, e.pos_mode, e.axis_num);
    }
    request.u8(kTrigKindAt, e.trig_kind);
    // A non-zero trigger kind needs both the input arrays and the axis arrays, even if one of the
    // counts is 0. A caller using inputs alone must still pass non-null axis arrays.
    if (e.trig_kind != 0) {
        if (!e.trig_in_list || !e.trig_in_state || e.trig_in_num > kBufEntryInputs) return kRefused;
        request.u16(kInNumAt, e.trig_in_num);
        put_u16s(request, kInListAt, e.trig_in_list, e.trig_in_num);
        put_u8s(request, kInStateAt, e.trig_in_state, e.trig_in_num);
        if (!e.trig_axis_list || !e.trig_pos || !e.trig_mode || !e.trig_pos_type ||
            e.trig_axis_num > kBufEntryTriggerAxes)
            return kRefused;
        request.u16(kTrigAxisNumAt, e.trig_axis_num);
        put_u16s(request, kTrigAxesAt, e.trig_axis_list, e.trig_axis_num);
        put_u8s(request, kPosTypeAt, e.trig_pos_type, e.trig_axis_num);
        put_u8s(request, kTrigModeAt, e.trig_mode, e.trig_axis_num);
        put_f64s(request, kTrigPosAt, e.trig_pos, e.trig_axis_num);
    }
    if (carries_wait(e.kind)) request.u16(kBitnoAt, e.bitno).u8(kOnOffAt, e.on_off);
    request.i32(kTimeAt, e.time_value).u8(kAuxAt, e.aux_byte);
    return send_request(ctx, request);
}

uint16_t CmdBuf_SetAxisProfile(CardContext* ctx, const CmdBufProfile& p) { return set_profile(ctx, kProfileTimes, p); }
uint16_t CmdBuf_SetAxisProfileAcc(CardContext* ctx, const CmdBufProfile& p) {
    return set_profile(ctx, kProfileRates, p);
}
uint16_t CmdBuf_SetAxisProfileExt(CardContext* ctx, const CmdBufProfile& p) { return set_profile(ctx, kProfileExt, p); }

// Describes one pair of axes, so both arrays must hold two entries. They are packed as bytes at
// 6-7 and 8-9, and the two distances fill 12 to 28. A null array gives 2 here, not the 18 of the
// buffer calls.
uint16_t Axis_SetConflictConfig(CardContext* ctx, const uint16_t* axis_list, const uint16_t* depart_dir,
                                double home_dist, double conflict_dist, uint16_t stop_mode) {
    if (axis_list == nullptr || depart_dir == nullptr) return card::kCardBadArgument;
    card::Request<> request(kCmdSetConflictConfig, 28);
    put_u8s(request, 6, axis_list, 2);
    put_u8s(request, 8, depart_dir, 2);
    request.u8(10, stop_mode).f64(12, home_dist).f64(20, conflict_dist);
    return send_request(ctx, request);
}

uint16_t Axis_GetConflictConfig(CardContext* ctx, uint16_t* axis_list, uint16_t* depart_dir, double* home_dist,
                                double* conflict_dist, uint16_t* stop_mode) {
    if (!axis_list || !depart_dir || !home_dist || !conflict_dist || !stop_mode) return card::kCardBadArgument;
    // The row form takes the pair as separate pointers and stop_mode ahead of the distances,
    // unlike this signature. Both distances are double pointers, so the compiler would not catch
    // them being exchanged.
    return Axis_GetConflictConfigRow(ctx, &axis_list[0], &axis_list[1], &depart_dir[0], &depart_dir[1], stop_mode,
                                     home_dist, conflict_dist);
}

uint16_t CmdBuf_SetWaitFlag(CardContext* ctx, uint16_t group, uint16_t flag_no, uint16_t wait_flag) {
    // The words land at bytes 6, 8 and 10, making a 12-byte request, so their order here is the
    // wire order.
    const uint16_t words[3] = {group, flag_no, wait_flag};
    return card::card_send_id_u16s(ctx, kCmdCmdBufSetWaitFlag, words, 3);
}

uint16_t CmdBuf_GetWaitFlag(CardContext* ctx, uint16_t group, uint16_t flag_no, uint16_t* wait_flag) {
    if (wait_flag == nullptr) return kRefused;
    const uint16_t words[2] = {group, flag_no};
    // The reply is read into a local so that `wait_flag` keeps its old value when the exchange
    // fails.
    uint16_t value = 0;
    uint32_t bytes = 0;
    const uint16_t status = card::card_query_id_u16s_bytes(ctx, kCmdCmdBufGetWaitFlag, words, 2, &value, 1, &bytes);
    if (status == kCardOk) *wait_flag = value;
    return status;
}

}  // namespace mh::cardcmd
