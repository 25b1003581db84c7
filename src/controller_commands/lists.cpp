/*
 * Encodes the commands that fill and control a coordinate system's motion list: opening and
 * running it, line and arc segments, IO actions, waits, single-axis moves, DA outputs and path
 * features. Requests with a fixed layout are rows; the others check their arguments, write the
 * fields in wire order and hand the request to transact. Line and arc segments exist in several
 * number forms, whose differences are gathered in one layout record. The *_fits functions test
 * beforehand whether a segment's values can be encoded, so their rules have to change together
 * with the encoders they mirror.
 */
#include "controller_commands/lists.h"

#include <algorithm>
#include <cmath>

#include "controller_commands/convert.h"
#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "platform/numeric.h"

namespace mh::ctrlcmd {

namespace {

// What distinguishes the number forms of a segment: axis slots and the width and kind of each value.
struct FormLayout {
    // Slots are the axis bytes reserved in the request. They also cap the axis count, so a form
    // with 8 line slots refuses a line of 9 axes.
    uint8_t line_slots;
    uint8_t arc_slots;
    uint8_t value_width;  // 4 or 8
    bool thousandths;     // i32 x 1000 truncated (milli), else floating point of value_width
    bool every_b;         // arcs carry all n B entries (milli), else only the first three
    bool decimals_in_line;
};

// kDouble leaves the switch and takes the final return, which also serves as the layout for a
// value outside the enumeration.
constexpr FormLayout layout_of(ListForm form) {
    switch (form) {
        case ListForm::kMilli: return {8, 16, 4, true, true, true};
        case ListForm::kFloat8: return {8, 8, 4, false, false, false};
        case ListForm::kFloat16: return {16, 16, 4, false, false, false};
        case ListForm::kDouble: break;
    }
    return {16, 16, 8, false, false, false};
}

// The line and arc offsets the layout gives, checked against the command tables.
constexpr size_t line_values_at(const FormLayout& f) { return 9 + f.line_slots + 4 + 1; }
// The arc's axis bytes start at 8, after the coordinate system at 6 and the count at 7.
constexpr size_t arc_mark_at(const FormLayout& f) { return 8 + f.arc_slots; }
// After the slots come the mark and four single bytes (8), the value s, and two i32 (8). For
// kMilli that is 24 + 8 + 4 + 8 = 44.
constexpr size_t arc_values_at(const FormLayout& f) { return arc_mark_at(f) + 8 + f.value_width + 8; }
static_assert(line_values_at(layout_of(ListForm::kMilli)) == 22 && line_values_at(layout_of(ListForm::kDouble)) == 30);
static_assert(arc_values_at(layout_of(ListForm::kMilli)) == 44 && arc_values_at(layout_of(ListForm::kFloat8)) == 36);
static_assert(arc_values_at(layout_of(ListForm::kFloat16)) == 44 && arc_values_at(layout_of(ListForm::kDouble)) == 48);

// One value in the form's number kind; false when the milli form cannot carry it.
bool put_value(WireWriter& w, const FormLayout& f, double v) {
    // Only the thousandths branch can return false. An f32 out of range is not reported by this
    // result; value_fits is where fits_f32 tests for it.
    if (f.thousandths) {
        int32_t t = 0;
        if (!list_thousandths(v, &t)) return false;
        w.i32(t);
    } else if (f.value_width == 4) {
        w.f32(v);
    } else {
        w.f64(v);
    }
    return true;
}

// Whether put_value takes the value.
bool value_fits(const FormLayout& f, double v) {
    // Has to follow the same three cases as put_value. The f64 form takes every double, so only
    // the two 4-byte kinds are tested.
    int32_t t = 0;
    if (f.thousandths) return list_thousandths(v, &t);
    return f.value_width != 4 || fits_f32(v);
}

}  // namespace

uint16_t line_slots(ListForm form) { return layout_of(form).line_slots; }
uint16_t arc_slots(ListForm form) { return layout_of(form).arc_slots; }

bool list_scaled(double value, double factor, int32_t* out) {
    return platform::checked_trunc<int32_t>(value * factor, out);
}
bool list_thousandths(double value, int32_t* out) { return list_scaled(value, 1000.0, out); }

// --- list management ---------------------------------------------------------------------------

int32_t QXTOB_Conti_OpenList(uint16_t connect_no, uint16_t crd, uint16_t n, const uint16_t* axes) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // A null axis pointer is refused only when there are axes to read, so an empty list can still
    // be opened.
    if (n != 0 && axes == nullptr) return kBadArgument;
    NetRequest request(cmd::kContiOpenList);
    request.args().u8(crd).counted<uint8_t, uint8_t>(axes, n);
    return transact(connect_no, request);
}

MH_CTRL_ROW(QXTOB_Conti_ReadRunState, cmd::kContiRunState, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));
MH_CTRL_ROW(QXTOB_Conti_ReadRemainSpace, cmd::kContiRemainSpace, 7, in(6, Wire::kU8, 0), out(10, Wire::kI32, 0));
MH_CTRL_ROW(QXTOB_Conti_ReadMark, cmd::kContiCurrentMark, 7, in(6, Wire::kU8, 0), out(10, Wire::kI32, 0));

namespace {
// The value of a reader row, 0 on any failure.
template <class T, class Read>
T value_or_zero(const Read& read, uint16_t connect_no, uint16_t crd) {
    // The row's status is dropped, so the zero set here is what a failed read returns. A caller
    // that must tell failure from a real 0 has to call the row itself.
    T value = 0;
    read(connect_no, crd, &value);
    return value;
}
}  // namespace

// A failed read gives 0, which differs from kListRunStateStopped (4), so a lost connection does
// not look like a stopped list.
uint8_t QXTOB_Conti_GetRunState(uint16_t connect_no, uint16_t crd) {
    return value_or_zero<uint8_t>(QXTOB_Conti_ReadRunState, connect_no, crd);
}
// A failed read looks the same as a list with no room left.
int32_t QXTOB_Conti_GetRemainSpace(uint16_t connect_no, uint16_t crd) {
    return value_or_zero<int32_t>(QXTOB_Conti_ReadRemainSpace, connect_no, crd);
}
int32_t QXTOB_Conti_ReadCurrentMark(uint16_t connect_no, uint16_t crd) {
    return value_or_zero<int32_t>(QXTOB_Conti_ReadMark, connect_no, crd);
}

MH_CTRL_ROW(QXTOB_Conti_Delay, cmd::kContiDelay, 15, in(6, Wire::kU8, 0), in(7, Wire::kI32, 1), in(11, Wire::kI32, 2));
// --- segments ----------------------------------------------------------------------------------

int32_t QXTOB_Conti_Line(uint16_t connect_no, ListForm form, uint16_t crd, uint16_t posi_mode, uint16_t n,
                         const uint16_t* axes, const double* targets, int32_t mark) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // A line without axes succeeds with nothing sent, and the pointers are not looked at. The
    // connection is still checked first.
    if (n == 0) return kOk;
    const FormLayout f = layout_of(form);
    if (n > f.line_slots || axes == nullptr || targets == nullptr) return kBadArgument;
    NetRequest request(cmd::kContiLine);
    WireWriter& w = request.args();
    w.u8(crd).u8(posi_mode).u8(n);
    // The axis bytes are padded to the form's slot count, which fixes the offsets of what follows.
    // With 8 slots the mark is at 17, the decimals byte at 21 and the values start at 22.
    w.slots<uint8_t>(axes, n, f.line_slots);
    w.i32(mark).u8(f.decimals_in_line ? kMilliDecimals : 0);
    // Unlike the axes, the targets are not padded: n values follow, so the request length varies
    // with n. A value that cannot be encoded returns before transact, and nothing is sent.
    for (uint16_t i = 0; i < n; ++i)
        if (!put_value(w, f, targets[i])) return kBadArgument;
    return transact(connect_no, request);
}

// Gives true for an empty line because QXTOB_Conti_Line accepts one, and false for the counts and
// null pointers it refuses.
bool conti_line_fits(ListForm form, uint16_t crd, uint16_t posi_mode, uint16_t n, const uint16_t* axes,
                     const double* targets) {
    if (n == 0) return true;
    const FormLayout f = layout_of(form);
    if (n > f.line_slots || axes == nullptr || targets == nullptr) return false;
    // These arguments are 16 bits wide but travel as bytes, so a coordinate system of 256 does not
    // fit. n needs no such test, being already limited by the slots.
    if (!wire::fits_field<uint8_t>(crd) || !wire::fits_field<uint8_t>(posi_mode)) return false;
    for (uint16_t i = 0; i < n; ++i)
        if (!wire::fits_field<uint8_t>(axes[i]) || !value_fits(f, targets[i])) return false;
    return true;
}

int32_t QXTOB_Conti_LineChangePos(uint16_t connect_no, uint16_t crd, uint16_t n, const uint16_t* axes,
                                  const double* targets, int32_t mark) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (n == 0) return kOk;
    if (n > kLineChangePosSlots || axes == nullptr || targets == nullptr) return kBadArgument;
    NetRequest request(cmd::kContiLineChangePos);
    WireWriter& w = request.args();
    // The mode byte is fixed at 1, where QXTOB_Conti_Line sends the caller's posi_mode. The byte
    // after the mark, the decimals byte of a line, is skipped so that the targets keep their
    // place.
    w.u8(crd).u8(1).u8(n);
    w.slots<uint8_t>(axes, n, kLineChangePosSlots);
    w.i32(mark).skip(1);
    w.list<double>(targets, n);
    return transact(connect_no, request);
}

bool conti_arc_fits(ListForm form, const ArcSegment& arc) {
    const FormLayout f = layout_of(form);
    // Tested ahead of the axis checks because QXTOB_Conti_Arc writes s even for an arc with no
    // axes.
    if (!value_fits(f, arc.s)) return false;
    // The coordinate system, the direction and the position mode travel in a byte each.
    if (!wire::fits_field<uint8_t>(arc.crd) || !wire::fits_field<uint8_t>(arc.direction) ||
        !wire::fits_field<uint8_t>(arc.posi_mode))
        return false;
    if (arc.n > f.arc_slots || arc.a == nullptr || arc.b == nullptr) return true;  // QXTOB_Conti_Arc refuses these
    if (arc.n != 0 && arc.axes == nullptr) return true;
    // Only the B values that are sent are tested. With 5 axes in a floating form, entries 3 and 4
    // of b may hold anything.
    const uint16_t b_count = f.every_b ? arc.n : std::min<uint16_t>(arc.n, 3);
    for (uint16_t i = 0; i < arc.n; ++i)
        if (!wire::fits_field<uint8_t>(arc.axes[i]) || !value_fits(f, arc.a[i]) ||
            (i < b_count && !value_fits(f, arc.b[i])))
            return false;
    return true;
}

int32_t QXTOB_Conti_Arc(uint16_t connect_no, ListForm form, const ArcSegment& arc) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    const FormLayout f = layout_of(form);
    const uint16_t n = arc.n;
    if (n > f.arc_slots) return kBadArgument;
    // With n at 0 the three arrays may be null and the arc is still sent, unlike a line, which
    // then sends nothing.
    if (n != 0 && (arc.axes == nullptr || arc.a == nullptr || arc.b == nullptr)) return kBadArgument;
    NetRequest request(cmd::kContiArc);
    WireWriter& w = request.args();
    w.u8(arc.crd).u8(n);
    w.slots<uint8_t>(arc.axes, n, f.arc_slots);
    // The decimals byte is written in every form here, while a line carries it only where
    // decimals_in_line is set.
    w.i32(arc.mark).u8(arc.kind).u8(arc.direction).u8(arc.posi_mode).u8(kMilliDecimals);
    if (!put_value(w, f, arc.s)) return kBadArgument;
    w.i32(0).i32(arc.circle);
    // All A values come first, then all B values; they are not interleaved by axis.
    for (uint16_t i = 0; i < n; ++i)
        if (!put_value(w, f, arc.a[i])) return kBadArgument;
    // For kFloat16 with 5 axes, A fills bytes 44 to 63, three B values fill 64 to 75, and 8 bytes
    // are skipped, giving 84 in all.
    const uint16_t b_count = f.every_b ? n : std::min<uint16_t>(n, 3);
    for (uint16_t i = 0; i < n; ++i) {
        // Skipping a whole value keeps the B block at n entries, so the request length depends
        // only on the form and n.
        if (i >= b_count) w.skip(f.value_width);
        else if (!put_value(w, f, arc.b[i])) return kBadArgument;
    }
    return transact(connect_no, request);
}

// --- in-path IO actions and waits --------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Conti_IoAction, cmd::kContiIoAction, 24, in(6, Wire::kU8, 0), in(7, Wire::kU8, 1),
            in(12, Wire::kU8, 2), in(13, Wire::kU8, 3), in(14, Wire::kU8, 4), in(15, Wire::kU8, 5),
            in(16, Wire::kI32, 6), in(20, Wire::kF32, 7));
MH_CTRL_ROW(QXTOB_Conti_WaitInput, cmd::kContiWaitInput, 17, in(6, Wire::kU8, 0), in(7, Wire::kI32, 1),
            in(11, Wire::kU8, 2), in(12, Wire::kU8, 3), in(13, Wire::kI32, 4));

// The wide forms share their command id with the narrow rows, so they are written out here.
int32_t QXTOB_Conti_IoActionWide(uint16_t connect_no, uint16_t crd, uint16_t code, uint32_t bitno, uint16_t on_off,
                                 int32_t time_or_mask, double value) {
    // With bitno widened to bytes 12 to 15, the on/off byte is at 16, the time or mask at 19 and
    // the value at 23. The request is 27 bytes, against 24 for the narrow row.
    NetRequest request(cmd::kContiIoAction);
    request.args().u8(crd).u8(code).skip(4).u32(bitno).u8(on_off).u16(0).i32(time_or_mask).f32(value);
    return transact(connect_no, request);
}

int32_t QXTOB_Conti_WaitInputWide(uint16_t connect_no, uint16_t crd, int32_t mark, uint32_t bitno, uint16_t on_off,
                                  int32_t timeout_ms) {
    NetRequest request(cmd::kContiWaitInput);
    // The u32 bitno at byte 11 moves the on/off byte to 15 and the timeout to 16, so the request
    // has 20 bytes where the narrow row has 17.
    request.args().u8(crd).i32(mark).u32(bitno).u8(on_off).i32(timeout_ms);
    return transact(connect_no, request);
}

int32_t QXTOB_Conti_WaitInputAction(uint16_t connect_no, int32_t crd, int32_t bitno, int32_t on_off, int32_t timeout_ms,
                                    int32_t action, int32_t mark) {
    // Here every field is an i32 and the mark goes last, while the two other wait commands send it
    // straight after the coordinate system.
    const int32_t values[] = {crd, bitno, on_off, timeout_ms, action, mark};
    return QXTOB_System_SendCmdI32Array(connect_no, cmd::kContiWaitInputAction, values, 6);
}

// --- single-axis elements ----------------------------------------------------------------------

bool conti_axis_move_fits(uint16_t crd, uint16_t axis, double dist, uint32_t posi_mode, uint16_t mode,
                          int32_t profile_level) {
    if (!wire::fits_field<uint8_t>(crd) || !wire::fits_field<uint8_t>(axis) || !wire::fits_field<uint8_t>(posi_mode) ||
        !wire::fits_field<uint8_t>(mode))
        return false;
    int32_t t = 0;
    // The profile level picks the number kind of the distance exactly as QXTOB_Conti_AxisMove
    // does: i32 thousandths from kAxisMoveThousandthsLevel upward, f32 below it.
    return profile_level >= kAxisMoveThousandthsLevel ? list_thousandths(dist, &t) : fits_f32(dist);
}

int32_t QXTOB_Conti_AxisMove(uint16_t connect_no, uint16_t command, uint16_t crd, uint16_t axis, double dist,
                             uint32_t posi_mode, uint16_t mode, int32_t mark, int32_t profile_level) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(command);
    WireWriter& w = request.args();
    // The mark lands at byte 10, the coordinate system at 14 and the axis at 15, after four
    // skipped bytes.
    w.skip(4).i32(mark).u8(crd).u8(axis);
    // Both kinds of distance take four bytes at offset 16, so the position mode stays at 20 and
    // the mode at 24 whatever the level. Only the meaning of those four bytes changes, so a wrong
    // level would send a wrong distance in a well-formed request.
    if (profile_level >= kAxisMoveThousandthsLevel) {
        int32_t t = 0;
        if (!list_thousandths(dist, &t)) return kBadArgument;
        w.i32(t);
    } else {
        w.f32(dist);
    }
    // The position mode is one byte in a u32 (a larger one gives 2).
    if (!wire::fits_field<uint8_t>(posi_mode)) return kBadArgument;
    w.u32(posi_mode).u8(mode);
    return transact(connect_no, request);
}

// Fields are listed in argument order, not wire order: the mark, argument 5, comes first at byte
// 6, and argument 3 at 12 precedes argument 2 at 20.
MH_CTRL_ROW(QXTOB_Conti_Vmove, cmd::kContiVmove, 29, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1), in(20, Wire::kF64, 2),
            in(12, Wire::kF64, 3), in(28, Wire::kU8, 4), in(6, Wire::kI32, 5));
MH_CTRL_ROW(QXTOB_Conti_VmoveStop, cmd::kContiVmoveStop, 20, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1),
            in(12, Wire::kF64, 2), in(6, Wire::kI32, 3));
MH_CTRL_ROW(QXTOB_Conti_StopAxis, cmd::kContiStopAxis, 20, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1),
            in(12, Wire::kF64, 2), in(6, Wire::kI32, 3));

// --- list DA outputs -----------------------------------------------------------------------------

MH_CTRL_ROW(QXTOB_Conti_SetDaEnable, cmd::kContiDaEnable, 17, in(14, Wire::kU8, 0), in(16, Wire::kU8, 1),
            in(15, Wire::kU8, 2), in(10, Wire::kI32, 3));
MH_CTRL_ROW(QXTOB_Conti_SetDaOutput, cmd::kContiDaOutput, 14, in(10, Wire::kU8, 0), in(11, Wire::kU8, 1),
            in(12, Wire::kI16, 2));

int32_t QXTOB_Conti_SetDaFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t da_no, double MaxVel, double MaxValue,
                                     double acc_offset, double dec_offset, double acc_time, double dec_time) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // All six values are converted before the request is built, in the order of the wire, which
    // puts MaxValue ahead of MaxVel. The maximum speed and the two times lose their sign, so -2.5
    // goes out as 2500, while the offsets and MaxValue keep theirs.
    int32_t v[6] = {};
    if (!list_thousandths(MaxValue, &v[0]) || !list_thousandths(std::fabs(MaxVel), &v[1]) ||
        !list_thousandths(acc_offset, &v[2]) || !list_thousandths(dec_offset, &v[3]) ||
        !list_thousandths(std::fabs(acc_time), &v[4]) || !list_thousandths(std::fabs(dec_time), &v[5]))
        return kBadArgument;
    NetRequest request(cmd::kContiDaFollowSet);
    WireWriter& w = request.args();
    // A DA value travels as i16 thousandths (one beyond it gives 2).
    w.skip(4).u8(crd).u8(da_no).i16(v[0]);
    // Starts at 1 because v[0] has already gone out as the i16; sending it again would shift the
    // other five fields.
    for (size_t i = 1; i < 6; ++i) w.i32(v[i]);
    return transact(connect_no, request);
}

int32_t QXTOB_Conti_GetDaFollowSpeed(uint16_t connect_no, uint16_t crd, uint16_t da_no, DaFollowSpeed* out) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (out == nullptr) return kBadArgument;
    NetRequest request(cmd::kContiDaFollowGet);
    // The 22 skipped bytes stand where the set request has its values, 2 + 5 * 4, so both requests
    // are 34 bytes long.
    request.args().skip(4).u8(crd).u8(da_no).skip(22);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // Offsets are those of the set request counted from its coordinate-system byte at 10: MaxValue
    // at 12 - 10 = 2, MaxVel at 14 - 10 = 4. The fields sent as magnitudes are read unsigned, the
    // offsets signed.
    const auto [short_reply, got] = decode(reply, [](const Fields& r) {
        DaFollowSpeed v{};
        v.MaxValue = r.i16(2) / 1000.0;
        v.MaxVel = r.u32(4) / 1000.0;
        v.acc_offset = r.i32(8) / 1000.0;
        v.dec_offset = r.i32(12) / 1000.0;
        v.acc_time = r.u32(16) / 1000.0;
        v.dec_time = r.u32(20) / 1000.0;
        return v;
    });
    // The result is copied out only after the whole reply has decoded, so the caller's record is
    // unchanged on any failure.
    if (short_reply != kOk) return short_reply;
    *out = got;
    return kOk;
}

// --- path features -------------------------------------------------------------------------------

int32_t QXTOB_Motion_SetArcZoneLimit(uint16_t connect_no, const uint16_t* AxisList, uint16_t AxisNum,
                                     const double* Center, double Radius, uint16_t Source, uint16_t StopMode) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (AxisNum > kArcZoneSlots || (AxisNum != 0 && (AxisList == nullptr || Center == nullptr))) return kBadArgument;
    NetRequest request(cmd::kArcZoneLimitSet);
    WireWriter& w = request.args();
    // Centres and axes are padded to their slots, so the radius and the trailing bytes do not move
    // when fewer axes are given.
    w.slots<double>(Center, AxisNum, kArcZoneSlots);
    w.f64(Radius);
    w.slots<uint8_t>(AxisList, AxisNum, kArcZoneSlots);
    w.u8(AxisNum).u8(Source).u8(StopMode);
    return transact(connect_no, request);
}

int32_t QXTOB_Motion_GetArcZoneLimit(uint16_t connect_no, ArcZoneLimit* out) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (out == nullptr) return kBadArgument;
    NetRequest request(cmd::kArcZoneLimitGet);
    request.args().skip(2);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    const auto [short_reply, got] = decode(reply, [](const Fields& r) {
        // The controller's count may exceed the three slots it sends: the slots are filled and
        // the count is handed up as the controller gave it.
        const uint16_t count = r.u8(35);
        // A count of 5 fills 3 slots and is still reported as 5, so callers must not use AxisNum
        // unchecked as the bound of a loop over the arrays. Slots past the count stay zero.
        const uint16_t n = std::min<uint16_t>(count, kArcZoneSlots);
        ArcZoneLimit v{};
        for (uint16_t i = 0; i < n; ++i) {
            v.Center[i] = r.f64(8 * i);
            v.AxisList[i] = r.u8(32 + i);
        }
        v.Radius = r.f64(24);
        v.AxisNum = count;
        v.Source = r.u8(36);
        v.StopMode = r.u8(37);
        // The full 38-byte record is demanded whatever the count says; a shorter reply fails
        // instead of giving a partly filled limit.
        r.require(r.has(0, 38));
        return v;
    });
    if (short_reply != kOk) return short_reply;
    *out = got;
    return kOk;
}

int32_t QXTOB_Conti_ForceSetPosition(uint16_t connect_no, uint16_t crd, uint16_t axis_num, const uint16_t* axis_list,
                                     const double* position) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (axis_num > kForcePositionSlots || (axis_num != 0 && (axis_list == nullptr || position == nullptr)))
        return kBadArgument;
    NetRequest request(cmd::kContiForcePosition);
    WireWriter& w = request.args();
    // The coordinate system, the count and the axes are u16 here, not bytes as in the segment
    // commands. Both arrays are padded, so the positions start at the same offset for any axis
    // count.
    w.u16(crd).u16(axis_num);
    w.slots<uint16_t>(axis_list, axis_num, kForcePositionSlots);
    w.slots<double>(position, axis_num, kForcePositionSlots);
    return transact(connect_no, request);
}

// The last argument is the byte at 8, ahead of the two f64 at 9 and 17; 17 + 8 gives length 25.
MH_CTRL_ROW(QXTOB_Conti_SetAcuteAngleConfig, cmd::kAcuteAngleSet, 25, in(6, Wire::kU16, 0), in(9, Wire::kF64, 1),
            in(17, Wire::kF64, 2), in(8, Wire::kU8, 3));
MH_CTRL_ROW(QXTOB_Conti_GetAcuteAngleConfig, cmd::kAcuteAngleGet, 8, in(6, Wire::kU16, 0), out(10, Wire::kU8, 0),
            out(11, Wire::kF64, 1), out(19, Wire::kF64, 2));

MH_CTRL_ROW(QXTOB_Conti_StartList, cmd::kContiStartList, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Conti_PauseList, cmd::kContiPauseList, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Conti_CloseList, cmd::kContiCloseList, 7, in(6, Wire::kU8, 0));

// n goes unscaled to the byte sender, so it counts bytes, not records: a full batch of 50 records
// is 50 * 34 = 1700.
int32_t QXTOB_Conti_SendFifoBatch(uint16_t connect_no, const void* records, uint32_t n) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kContiFifoBatch, records, n);
}

int32_t QXTOB_Conti_Pmove(uint16_t connect_no, uint16_t crd, uint16_t axis, double dist, uint32_t posi_mode,
                          uint16_t mode, int32_t mark, int32_t profile_level) {
    return QXTOB_Conti_AxisMove(connect_no, cmd::kContiPmove, crd, axis, dist, posi_mode, mode, mark, profile_level);
}

// Uses the layout of QXTOB_Conti_Pmove with the position mode fixed at 0, and the follow mode
// travels in the mode byte.
int32_t QXTOB_Conti_GearMove(uint16_t connect_no, uint16_t crd, uint16_t axis, double dist, uint16_t follow_mode,
                             int32_t mark, int32_t profile_level) {
    return QXTOB_Conti_AxisMove(connect_no, cmd::kContiGearMove, crd, axis, dist, 0, follow_mode, mark, profile_level);
}
}  // namespace mh::ctrlcmd
