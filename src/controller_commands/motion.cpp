/*
 * Encodes the single-axis, position and one-segment commands and decodes their replies. Commands
 * with a fixed layout are table rows that give the byte offset of each field, with arguments from
 * frame byte 6 and reply data from byte 10; those with variable lengths, checks or conversions
 * build a NetRequest and pass it to `ask` or `transact`. The position readers meet in
 * get_positions, and both axis IO words are built from the record of
 * QXTOB_Io_GetAxisIoStatusRecord. The hand-written readers decode into locals and write to the
 * caller's pointers once the status is kOk.
 */
#include "controller_commands/motion.h"

#include <algorithm>
#include <array>

#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"
#include "link/connect.h"
#include "link/log.h"

namespace mh::ctrlcmd {

namespace {

// The source path the encoders name in the diagnostic log.
constexpr char kCommandSource[] = "src\\Command";

// One position value of the reply at value slot `index`, in user units.
double position_at(const Fields& r, size_t index, bool f64) {
    // Both forms take 8 bytes per axis, so slot 2 starts at data byte 16 in either. An i64 of
    // -1500 there comes back as -1.5; an f64 is taken as it is.
    const size_t off = 8 * index;
    return f64 ? r.f64(off) : static_cast<double>(r.i64(off)) / 1000.0;
}

// The reader shared by every position query. One axis: one value; every axis: `all_count`
// values (at most 64). A reply that does not carry them all gives 18 and stores nothing.
int32_t get_positions(uint16_t connect_no, uint16_t axis, double* values, uint16_t command, uint16_t all_count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr) return kBadArgument;
    NetRequest request(command);
    request.args().u8(axis);
    // The command id alone decides how the reply is decoded, so an id passed in by a caller has to
    // be one that position_is_f64 sorts correctly.
    const bool f64 = position_is_f64(command);
    // `values` needs room for this many entries. With all_count 0 an all-axes query is still sent,
    // and on success it stores nothing.
    const size_t count = axis != kAllAxesByte ? 1 : std::min<size_t>(all_count, kMaxAxisValues);
    const auto [status, v] = ask(connect_no, request, [f64, count](const Fields& r) {
        // Sized for the largest count, which is why all_count is capped above: an uncapped count
        // would write past the array.
        std::array<double, kMaxAxisValues> got{};
        for (size_t i = 0; i < count; ++i) got[i] = position_at(r, i, f64);
        return got;
    });
    if (status != kOk) return status;
    std::copy_n(v.begin(), count, values);
    return kOk;
}

// The command ids of the position kinds: {thousandths, f64} for reading and for setting.
struct PositionIds {
    // Index 0 is the thousandths id and index 1 the f64 id. A 0 in `set` marks a kind that has no
    // setter.
    uint16_t get[2];
    uint16_t set[2];
};
constexpr PositionIds position_ids(PositionKind kind) {
    switch (kind) {
        case PositionKind::kWork:
            return {{cmd::kGetWorkPos, cmd::kGetWorkPosF64}, {cmd::kSetWorkPos, cmd::kSetWorkPosF64}};
        case PositionKind::kCommand:
            return {{cmd::kGetCommandPos, cmd::kGetCommandPosF64}, {cmd::kSetCommandPos, cmd::kSetCommandPosF64}};
        case PositionKind::kEncoder:
            return {{cmd::kGetEncoder, cmd::kGetEncoderF64}, {cmd::kSetEncoder, cmd::kSetEncoderF64}};
        // Falls to the return below, whose zero `set` ids make QXTOB_Motion_SetPosition refuse
        // this kind.
        case PositionKind::kTarget: break;
    }
    return {{cmd::kGetTargetPos, cmd::kGetTargetPosF64}, {0, 0}};
}
// Has to follow the order of the pairs in PositionIds; swapping one without the other would send
// the id of the wrong number form.
size_t form_index(PositionForm form) { return form == PositionForm::kF64 ? 1 : 0; }

}  // namespace

// --- axis state --------------------------------------------------------------------------------

uint8_t QXTOB_Motion_CheckDown(uint16_t connect_no, uint16_t axis) {
    NetRequest request(cmd::kCheckDone);
    request.args().u8(axis);
    const auto [status, done] = ask(connect_no, request, [](const Fields& r) { return r.u8(0); });
    // A failed query returns the same 0 as a state byte of 0. The log line records the failure; a
    // caller that must tell the two apart needs QXTOB_Motion_CheckDoneEx.
    if (status != kOk) {
        link::write_diag_log("%s,L:%u,%s:ConnectNo:%d,axis:%d,return:%d\r\n", kCommandSource,
                             static_cast<unsigned>(__LINE__), "QXTOB_Motion_CheckDown", connect_no, axis, status);
        return 0;
    }
    return done;
}

int32_t QXTOB_Motion_CheckDoneEx(uint16_t connect_no, uint16_t axis, uint8_t* done) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (done == nullptr) return kBadArgument;
    uint8_t state = 0;
    const int32_t status = QXTOB_System_GetU8ByU8(connect_no, cmd::kCheckDone, axis, &state);
    // Only a state of exactly 1 counts as done: a 2 gives 0 here, while QXTOB_Motion_CheckDown
    // would return the 2. On failure *done keeps its old value.
    if (status == kOk) *done = state == 1 ? 1 : 0;
    return status;
}

// Returns the reason itself and not a status, so a reason of 0 and a failed query look the same to
// the caller.
int32_t QXTOB_Motion_GetStopReason(uint16_t connect_no, uint16_t axis) {
    NetRequest request(cmd::kStopReason);
    request.args().u8(axis);
    // 0 for any failure, a reply short of the i32 included.
    const auto [status, reason] = ask(connect_no, request, [](const Fields& r) { return r.i32(0); });
    return status == kOk ? reason : 0;
}

// Rearranges the status reply into the record that axis_io_word indexes. Byte 12 keeps whatever
// the caller had there, so the record should be cleared before the call, as axis_io_word does.
int32_t QXTOB_Io_GetAxisIoStatusRecord(uint16_t connect_no, uint16_t axis_byte, uint8_t record[kAxisIoRecordSize]) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (record == nullptr) return kBadArgument;
    NetRequest request(cmd::kAxisIoStatus);
    request.args().u8(axis_byte);
    // The 17 data bytes of the reply, of which the record takes some.
    const auto [status, d] = ask(connect_no, request, [](const Fields& r) {
        std::array<uint8_t, 17> got{};
        r.copy(0, got.data(), got.size());
        return got;
    });
    if (status != kOk) return status;
    // Record byte <- reply data byte; byte 12 has no source.
    // not sent: the record's copy of the axis byte the request carried
    record[0] = static_cast<uint8_t>(axis_byte);
    for (size_t k = 0; k < 6; ++k) record[1 + k] = d[k];
    // From here the order is no longer a plain shift: data bytes 11 and 12 change places, and data
    // bytes 6 to 9 and 15 are not taken. kIoBitSource holds record positions, not reply positions,
    // so a change here also moves bits of the status words.
    record[7] = d[10];
    record[8] = d[12];
    record[9] = d[11];
    record[10] = d[13];
    record[11] = d[14];
    record[13] = d[16];
    return kOk;
}

// Each field of a row is its frame offset, its wire type and the index of the argument it carries.
// One axis byte at offset 6 makes a frame of 7 bytes.
MH_CTRL_ROW(QXTOB_Motion_DecelStop, cmd::kDecelStop, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Motion_ImmediateStop, cmd::kImmediateStop, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Motion_UserlibImdStop, cmd::kUserlibImdStop, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Motion_ClearStopReason, cmd::kClearStopReason, 7, in(6, Wire::kU8, 0));
// Sends the same command as QXTOB_Io_GetAxisIoStatusRecord but reads just the first two data
// bytes, as one u16.
MH_CTRL_ROW(QXTOB_Io_GetAxisIoStatusWord, cmd::kAxisIoStatus, 7, in(6, Wire::kU8, 0), out(10, Wire::kU16, 0));
// The one-axis form of the query; QXTOB_Motion_GetRunModes sends the same id with kAllAxesByte.
MH_CTRL_ROW(QXTOB_Motion_GetRunMode, cmd::kAxisRunMode, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));

int32_t QXTOB_Motion_GetRunModes(uint16_t connect_no, uint8_t* modes, uint32_t capacity) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (modes == nullptr) return kBadArgument;
    // Through the capacity reader: a mode for every axis asked for, one byte each; more data than
    // that gives 100 (capacity 0 takes any), fewer 18, and neither stores anything.
    std::array<uint8_t, kMaxReplyData> got{};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetBytesByU8(connect_no, cmd::kAxisRunMode, kAllAxesByte, got.data(), capacity, &n);
    if (status != kOk) return status;
    // The capacity reader limits the count from above, this test from below. With capacity 8, a
    // reply of 6 modes ends here before `modes` is touched.
    if (n < capacity) return kBadReplyLength;
    // The bound by got.size() keeps the copy inside the local array whatever capacity the caller
    // names.
    std::copy_n(got.begin(), std::min<size_t>(capacity, got.size()), modes);
    return kOk;
}

// --- positions ---------------------------------------------------------------------------------

int32_t QXTOB_Motion_GetPositions(uint16_t connect_no, PositionKind kind, PositionForm form, uint16_t axis,
                                  double* values, uint16_t all_count) {
    const uint16_t command = position_ids(kind).get[form_index(form)];
    // For these two kinds the caller's all_count is ignored and the link's own axis count is used,
    // so for an all-axes read `values` must hold link_axis_count entries.
    if (kind == PositionKind::kEncoder || kind == PositionKind::kTarget) all_count = link_axis_count(connect_no);
    return get_positions(connect_no, axis, values, command, all_count);
}

// Picks the id by kind and form, then the overload of QXTOB_Motion_SetPositionValue by the type of
// the value: a double travels as f64, an int64_t as thousandths. Id and type must stay in the same
// form.
int32_t QXTOB_Motion_SetPosition(uint16_t connect_no, PositionKind kind, PositionForm form, uint16_t axis,
                                 double units) {
    const uint16_t command = position_ids(kind).set[form_index(form)];
    // Reached for the target kind, whose ids are 0. It comes before the connection is looked at,
    // so this kind gives kBadArgument even on a bad connection number.
    if (command == 0) return kBadArgument;
    if (form == PositionForm::kF64) return QXTOB_Motion_SetPositionValue(connect_no, axis, units, command);
    int64_t thousandths = 0;
    // A value that cannot be turned into i64 thousandths is refused here, so nothing is sent for
    // it.
    if (!thousandths_truncated(units, &thousandths)) return kBadArgument;
    return QXTOB_Motion_SetPositionValue(connect_no, axis, thousandths, command);
}

// Number of axes an all-axes read expects on this link, at most kMaxAxisValues. A bad connection
// number gives 0, and get_positions then reports kNotOpen itself.
uint16_t link_axis_count(uint16_t connect_no) {
    if (!connect_no_valid(connect_no)) return 0;
    // The count is an atomic read on its own; relaxed order is enough for the value but orders no
    // other field of the link.
    const uint8_t n = link::g_aModbusMConnect[connect_no].m_byCtrlAxisNum.load(std::memory_order_relaxed);
    return std::min<uint16_t>(n, kMaxAxisValues);
}

int32_t QXTOB_Motion_GetPositionValues(uint16_t connect_no, uint16_t axis, double* values, uint16_t command,
                                       uint16_t all_count) {
    // Here the caller supplies both the id and the count, unlike the encoder and target readers
    // below, which take the count from the link.
    return get_positions(connect_no, axis, values, command, all_count);
}

// For an all-axes read the buffer must hold link_axis_count entries; the caller is not told here
// how many were stored.
int32_t QXTOB_Motion_GetEncoderValues(uint16_t connect_no, uint16_t axis, double* values, uint16_t command) {
    return get_positions(connect_no, axis, values, command, link_axis_count(connect_no));
}

int32_t QXTOB_Motion_GetTargetPositionValues(uint16_t connect_no, uint16_t axis, double* values, uint16_t command) {
    return get_positions(connect_no, axis, values, command, link_axis_count(connect_no));
}

// `as` sends the row's layout under another command id, so a change to the
// QXTOB_Motion_SetRelativeDistance row changes every position set in thousandths too.
int32_t QXTOB_Motion_SetPositionValue(uint16_t connect_no, uint16_t axis, int64_t thousandths, uint16_t command) {
    // The position setters share the layout of the relative distance: i64 at 6, the axis at 14.
    return QXTOB_Motion_SetRelativeDistance.as(command, connect_no, axis, thousandths);
}

// The f64 twin of the overload above, with the value at byte 6 and the axis at 14 as well. An int
// argument would be ambiguous between the two, so callers pass exactly int64_t or double.
int32_t QXTOB_Motion_SetPositionValue(uint16_t connect_no, uint16_t axis, double units, uint16_t command) {
    NetRequest request(command);
    request.args().f64(units).u8(axis);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_GetDistanceToStart(uint16_t connect_no, uint16_t axis, double* first, double* second,
                                        uint32_t mode) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (first == nullptr || second == nullptr) return kBadArgument;
    NetRequest request(cmd::kDistanceToStart);
    // The skipped bytes hold the later fields in place: the axis lands at frame byte 10, the mode
    // at 11 to 14, and 8 more bytes close the frame.
    request.args().skip(4).u8(axis).u32(mode).skip(8);
    // Reply bytes 15 and 19 are data bytes 5 and 9.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) { return std::pair{r.i32(5), r.i32(9)}; });
    // Both outputs are written together or not at all. The i32 values are thousandths, so 2500
    // becomes 2.5.
    if (status != kOk) return status;
    *first = v.first / 1000.0;
    *second = v.second / 1000.0;
    return kOk;
}

// --- point-to-point and velocity moves ---------------------------------------------------------

// i64 thousandths at 6, the axis at 14.
MH_CTRL_ROW(QXTOB_Motion_SetRelativeDistance, cmd::kSetRelativeDistance, 15, in(14, Wire::kU8, 0),
            in(6, Wire::kI64, 1));
// The axis is the first argument but sits last in the frame, after the 8 bytes of the value; the
// argument index, not the order of the fields, ties the two together.
MH_CTRL_ROW(QXTOB_Motion_SetAbsoluteTarget, cmd::kSetAbsoluteTarget, 15, in(14, Wire::kU8, 0), in(6, Wire::kI64, 1));
MH_CTRL_ROW(QXTOB_Motion_UpdateTarget, cmd::kUpdateTarget, 15, in(14, Wire::kU8, 0), in(6, Wire::kI64, 1));
MH_CTRL_ROW(QXTOB_Motion_Vmove, cmd::kVmove, 8, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1));

// Sends the 64-byte layout of QXTOB_Motion_PmoveExternTime under the caller's id. The id must
// belong to a command of that layout; QXTOB_Motion_PmoveExternMid has one f64 more and does not
// qualify.
int32_t QXTOB_Motion_PmoveExtern(uint16_t connect_no, uint16_t axis, uint16_t command, double TargetPos, double Min_Vel,
                                 double Max_Vel, double stop_Vel, double acc, double dec, double smooth_time,
                                 uint16_t posi_mode) {
    return QXTOB_Motion_PmoveExternTime.as(command, connect_no, axis, TargetPos, Min_Vel, Max_Vel, stop_Vel, acc, dec,
                                           smooth_time, posi_mode);
}

// The axis and the position mode, then the f64 values from byte 8.
MH_CTRL_ROW(QXTOB_Motion_PmoveExternMid, cmd::kPmoveExternMid, 72, in(6, Wire::kU8, 0), in(7, Wire::kU8, 9),
            in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4),
            in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7), in(64, Wire::kF64, 8));

MH_CTRL_ROW(QXTOB_Motion_PmovePrepare, cmd::kPmovePrepare, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Motion_PmoveStart, cmd::kPmoveStart, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Motion_VmoveBefore, cmd::kVmoveBefore, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Motion_VmoveAfter, cmd::kVmoveAfter, 7, in(6, Wire::kU8, 0));
// The axis takes two bytes here, which puts the f64 at byte 8; the frame is 16 bytes.
MH_CTRL_ROW(QXTOB_Motion_PmoveRelative, cmd::kPmoveRel, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));
MH_CTRL_ROW(QXTOB_Motion_PmoveAbsolute, cmd::kPmoveAbs, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));
// Two 32-bit words come first, so the f64 starts at byte 14 and the frame ends at 22.
MH_CTRL_ROW(QXTOB_Motion_PmoveDist, cmd::kPmoveDist, 22, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kF64, 2));
MH_CTRL_ROW(QXTOB_Motion_VmoveDir, cmd::kVmoveDir, 10, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1));
// The axis and the position mode, then the f64 values from byte 8.
MH_CTRL_ROW(QXTOB_Motion_PmoveExternTime, cmd::kPmoveExtern, 64, in(6, Wire::kU8, 0), in(7, Wire::kU8, 8),
            in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4),
            in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7));
// Field for field the layout of the row above under a different id; the mode is argument 8 but
// travels at byte 7, ahead of the seven f64 values.
MH_CTRL_ROW(QXTOB_Motion_PmoveExternAcc, cmd::kPmoveExternAcc, 64, in(6, Wire::kU8, 0), in(7, Wire::kU8, 8),
            in(8, Wire::kF64, 1), in(16, Wire::kF64, 2), in(24, Wire::kF64, 3), in(32, Wire::kF64, 4),
            in(40, Wire::kF64, 5), in(48, Wire::kF64, 6), in(56, Wire::kF64, 7));
MH_CTRL_ROW(QXTOB_Motion_UpdateTargetMid, cmd::kUpdateTargetMid, 32, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2), in(24, Wire::kF64, 3));

// --- sinusoidal oscillation and vector-speed following ----------------------------------------

MH_CTRL_ROW(QXTOB_Motion_SineOscillateCurrent, cmd::kSineOscillate, 24, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1),
            in(16, Wire::kF64, 2));
// The stop carries the axis as a u16 as well, so the frame is 8 bytes and not the 7 of the
// one-byte axis commands.
MH_CTRL_ROW(QXTOB_Motion_SineOscillateStopCurrent, cmd::kSineOscillateStop, 8, in(6, Wire::kU16, 0));
MH_CTRL_ROW(QXTOB_Motion_SineSetAmplitudeTacc, cmd::kSineAmplitudeTacc, 16, in(6, Wire::kU16, 0), in(8, Wire::kF64, 1));

// Tries the current id first and repeats the same values under the old id when the controller
// answers that it does not know the command.
int32_t QXTOB_Motion_SineOscillate(uint16_t connect_no, uint16_t axis, double amplitude, double frequency) {
    const int32_t status = QXTOB_Motion_SineOscillateCurrent(connect_no, axis, amplitude, frequency);
    // Only an unknown command leads to the second send. Any other failure is returned at once, so
    // a command that may already have been carried out is not sent twice.
    if (status != kUnknownCommand) return status;
    return QXTOB_Motion_SineOscillateCurrent.as(cmd::kSineOscillateOld, connect_no, axis, amplitude, frequency);
}

int32_t QXTOB_Motion_SineOscillateStop(uint16_t connect_no, uint16_t axis) {
    const int32_t status = QXTOB_Motion_SineOscillateStopCurrent(connect_no, axis);
    // The same fallback as for the start; each call tries the current id anew, as nothing is
    // remembered about which one the controller took.
    if (status != kUnknownCommand) return status;
    return QXTOB_Motion_SineOscillateStopCurrent.as(cmd::kSineOscillateStopOld, connect_no, axis);
}

int32_t QXTOB_Motion_FollowVectorSpeed(uint16_t connect_no, uint16_t axis, double ratio, uint16_t count,
                                       const uint16_t* axes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // The limit is checked before anything is built. A count of 0 is allowed, with or without a
    // list, and is still sent.
    if (count > kMaxFollowAxes || (count != 0 && axes == nullptr)) return kBadArgument;
    NetRequest request(cmd::kFollowVectorSpeed);
    // The frame grows with the list: axis, ratio, then the count and that many u16 axis numbers.
    request.args().u16(axis).f64(ratio).counted<uint16_t, uint16_t>(axes, count);
    return transact(connect_no, request);
}

// --- speed change at a position --------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Motion_SetChangePosSpeedConfig, cmd::kChangePosSpeedConfig, 25, in(6, Wire::kU8, 0),
            in(7, Wire::kU8, 4), in(8, Wire::kU8, 3), in(9, Wire::kF64, 2), in(17, Wire::kF64, 1));
// The axis's low byte in a u16 argument.
MH_CTRL_ROW(QXTOB_Motion_GetChangePosSpeedConfig, cmd::kGetChangePosSpeedConfig, 8, in(6, Wire::kU8, 0),
            out(11, Wire::kU8, 0), out(12, Wire::kU8, 1), out(13, Wire::kF64, 2), out(21, Wire::kF64, 3));
// Three 32-bit words: axis, input bit, enable.
MH_CTRL_ROW(QXTOB_Motion_SetChangePosSpeedInbit, cmd::kSetChangePosSpeedInbit, 18, in(6, Wire::kU32, 0),
            in(10, Wire::kU32, 1), in(14, Wire::kU32, 2));
int32_t QXTOB_Motion_GetChangePosSpeedState(uint16_t connect_no, uint16_t axis, uint16_t* trig_num, double* trig_pos) {
    NetRequest request(cmd::kGetChangePosSpeedState);
    request.args().u16(axis);
    // Five u16 words: the trigger count, then the f64 trigger position.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        // Two bytes of count and eight of position make the ten required. Checking the whole
        // length first rejects a short reply before either field is used.
        r.require(r.size() >= 2 * kChangePosSpeedStateWords);
        return std::pair{r.u16(0), r.f64(2)};
    });
    if (status != kOk) return status;
    *trig_num = v.first;
    *trig_pos = v.second;
    return kOk;
}

// --- single interpolation segments ---------------------------------------------------------------

int32_t QXTOB_Motion_Line(uint16_t connect_no, uint16_t crd, uint16_t posi_mode, uint16_t axis_count,
                          const uint16_t* axis_list, const double* positions) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // An empty line counts as done without a send, and before the arrays are checked, so null
    // arrays are fine with a count of 0.
    if (axis_count == 0) return kOk;
    if (axis_count > kMaxSegmentAxes || axis_list == nullptr || positions == nullptr) return kBadArgument;
    NetRequest request(cmd::kLine);
    WireWriter& a = request.args();
    a.u8(crd).u8(posi_mode).u8(axis_count);
    // The axis bytes fill a block of kMaxSegmentAxes slots whatever the count, which keeps the
    // fields after it at fixed offsets.
    a.slots<uint8_t>(axis_list, axis_count, kMaxSegmentAxes);
    a.u32(0).skip(1);
    // Only the used positions travel, so the frame length depends on the count: two axes add 16
    // bytes here.
    a.list<double>(positions, axis_count);
    return transact(connect_no, request);
}

// Unlike QXTOB_Motion_Line, an arc with no axes is still sent, and then the arrays may be null.
// With axes, all three arrays are required, whatever the kind.
int32_t QXTOB_Motion_Arc(uint16_t connect_no, uint16_t crd, uint16_t axis_count, const uint16_t* axis_list,
                         const double* targets, const double* second, uint16_t arc_dir, double value, uint16_t kind,
                         uint16_t posi_mode, int32_t circle) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (axis_count > kMaxSegmentAxes) return kBadArgument;
    if (axis_count != 0 && (axis_list == nullptr || targets == nullptr || second == nullptr)) return kBadArgument;
    NetRequest request(cmd::kArc);
    WireWriter& a = request.args();
    a.u8(crd).u8(axis_count);
    a.slots<uint8_t>(axis_list, axis_count, kMaxSegmentAxes);
    a.u32(0).u8(kind).u8(arc_dir).u8(posi_mode).u8(3).f64(value).u32(0).i32(circle);
    // Targets come as one block of axis_count values, followed by an equally long block for
    // `second`.
    a.list<double>(targets, axis_count);
    // At most the first three entries of `second` are read. With 5 axes, three f64 values are
    // written and the other two places are skipped, 16 bytes, so the block keeps its full length.
    const uint16_t second_count = std::min<uint16_t>(axis_count, 3);
    for (uint16_t i = 0; i < axis_count; ++i) {
        if (i < second_count) a.f64(second[i]);
        else a.skip(8);
    }
    return transact(connect_no, request);
}

// --- circle counter ------------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Counter_Start, cmd::kCounterStart, 7, in(6, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Counter_Reset, cmd::kCounterReset, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Counter_GetFlag, cmd::kCounterGetFlag, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));

// The value is read as a u16 from the first two data bytes, so it cannot exceed 65535.
MH_CTRL_ROW(QXTOB_Counter_GetValue, cmd::kCounterGetValue, 7, in(6, Wire::kU8, 0), out(10, Wire::kU16, 0));

namespace {

// Record byte of each of the 12 bits of the axis IO status word.
constexpr size_t kIoBitSource[12] = {2, 6, 5, 7, 1, 3, 11, 10, 4, 8, 9, 13};

// The 12-bit word of the record of `axis_byte` whose bits are 1 where their byte holds `set`.
int32_t axis_io_word(uint16_t connect_no, uint16_t axis_byte, uint16_t set, uint32_t* word) {
    if (word == nullptr) return kBadArgument;
    // Cleared because the record reader leaves byte 12 alone. kIoBitSource names neither byte 12
    // nor byte 0, the axis byte, so neither can turn into a bit.
    uint8_t record[kAxisIoRecordSize] = {};
    const int32_t status = QXTOB_Io_GetAxisIoStatusRecord(connect_no, axis_byte, record);
    if (status != kOk) return status;
    uint32_t bits = 0;
    // Bit k comes from record byte kIoBitSource[k]: bit 0 tests record byte 2, which is data byte
    // 1, and bit 11 tests record byte 13, data byte 16.
    for (size_t bit = 0; bit < 12; ++bit)
        if (record[kIoBitSource[bit]] == set) bits |= 1u << bit;
    *word = bits;
    return kOk;
}

}  // namespace

// The sense is inverted: a byte of 0 gives a 1 bit, and any other value gives a 0 bit.
int32_t QXTOB_Io_GetAxisSignalWord(uint16_t connect_no, uint16_t axis, uint32_t* word) {
    return axis_io_word(connect_no, axis, 0, word);
}

// The flag in the axis byte selects the enable form of the same query, and here a byte of exactly
// 1 sets its bit. A byte of 2 would leave the bit clear in this word and in the signal word.
int32_t QXTOB_Io_GetAxisEnableWord(uint16_t connect_no, uint16_t axis, uint32_t* word) {
    return axis_io_word(connect_no, axis | kAxisIoEnableFlag, 1, word);
}
}  // namespace mh::ctrlcmd
