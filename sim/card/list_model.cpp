/*
 * Simulates the motion lists of a card. A request goes through the command table to a handler;
 * motion and output commands are decoded into a ListItem and appended to one of kListCount lists,
 * while control commands change that list's run state. No clock runs: a started list advances when
 * its run state is queried, or its room if so configured, and it stops once the last item is
 * taken. Items stay in the record after being taken, with `next` marking the first one still
 * waiting. Handlers that touch the lists lock mutex_ themselves.
 */
#include "card/list_model.h"
#include "card/reply_bytes.h"

#include <algorithm>
#include <cstring>

#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdSetCrd = 140;
constexpr uint16_t kCmdGetCrd = 141;
constexpr uint16_t kCmdOpenList = 43;
constexpr uint16_t kCmdOpenListExtern = 161;
constexpr uint16_t kCmdOpenListEx = 261;
constexpr uint16_t kCmdStart = 46, kCmdStartExt = 162;
constexpr uint16_t kCmdPause = 47, kCmdPauseExt = 163;
constexpr uint16_t kCmdRunState = 48, kCmdRunStateExt = 169;
constexpr uint16_t kCmdDecelStop = 50, kCmdDecelStopExt = 164;
constexpr uint16_t kCmdImdStop = 51, kCmdImdStopExt = 165;
constexpr uint16_t kCmdReset = 52;
constexpr uint16_t kCmdClose = 53, kCmdCloseExt = 166;
constexpr uint16_t kCmdStopCrd0 = 6, kCmdStopCrd1 = 7;
constexpr uint16_t kCmdRoom = 167, kCmdMark = 168, kCmdProcessedRoom = 185;
constexpr uint16_t kCmdRemainLength = 116, kCmdTotalLength = 117;
// Items.
constexpr uint16_t kCmdRestrainSpeed = 57;
constexpr uint16_t kCmdLine = 59, kCmdArc = 60;
constexpr uint16_t kCmdDelayOutbitLegacy = 143, kCmdPwmAction = 159, kCmdDelay = 171, kCmdIoAction = 172;
constexpr uint16_t kCmdWaitInput = 173, kCmdLineInt = 174, kCmdArcInt = 175, kCmdPwmOutput = 176;
constexpr uint16_t kCmdLineExtern = 177, kCmdPwmFollow = 178, kCmdAxisMove = 182, kCmdLineInt64 = 196;
constexpr uint16_t kCmdArcCenterExtern = 230, kCmdLineFollow = 244, kCmdAxisGearMove = 245;
constexpr uint16_t kCmdLineExtend = 278, kCmdLineIoUnion = 279;
constexpr uint16_t kCmdLineG0 = 813, kCmdArcG0 = 814, kCmdLineChangePos = 645;
constexpr uint16_t kCmdLineSection = 198, kCmdArcSection = 199, kCmdEllipse = 437;
constexpr uint16_t kCmdSafePause = 787, kCmdForcePosition = 790, kCmdClearMark = 589, kCmdRemaining = 878;
constexpr uint16_t kCmdSetWaitFlag = 669, kCmdGetWaitFlag = 670, kCmdCrdState = 682;
constexpr uint16_t kCmdDaOutput = 521, kCmdDaFollowSpeed = 524, kCmdDaEnable = 531;
constexpr uint16_t kCmdGetDaFollowSpeed = 525;
constexpr uint16_t kCmdWaitInputAction = 160, kCmdNodeWaitInput = 585, kCmdNodeIoAction = 586;
constexpr uint16_t kCmdNodeDaEnable = 793, kCmdNodeDaOutput = 794, kCmdNodeDaFollowSpeed = 827;
constexpr uint16_t kCmdDaCurve = 838, kCmdPwmCurve = 842, kCmdNodeOd = 908, kCmdPwmOutputExtern = 921;
constexpr uint16_t kCmdNodeDaFollowStart = 940, kCmdNodeDaFollowStop = 941, kCmdRxPdoExtra = 996;
constexpr uint16_t kCmdClearIoTable = 229;
constexpr uint16_t kCmdPmoveExtern = 923, kCmdVmove = 491, kCmdVmoveStop = 492, kCmdStopAxis = 498;
constexpr uint16_t kCmdPmovePauseMode = 484, kCmdReturnPauseMode = 485, kCmdSmoothContour = 214;

// The run-state byte that a query reports; consume() advances a list only while it is kRunning.
constexpr uint8_t kRunning = 1, kPaused = 2, kStopped = 4;

using ListModelHandler = CardAnswer (ListModel::*)(std::span<const uint8_t>);
// Several ids share one handler, which reads the id from the request again where it matters. A new
// item command needs a row here, and also a case in decode() if its list number is not at byte 6
// or its fields should be visible.
constexpr CommandRow<ListModelHandler> kListModelCommands[] = {
    {kCmdSetCrd, &ListModel::set_crd},
    {kCmdGetCrd, &ListModel::get_crd},
    {kCmdOpenList, &ListModel::open},
    {kCmdOpenListExtern, &ListModel::open},
    {kCmdOpenListEx, &ListModel::open_ex},
    {kCmdStart, &ListModel::start},
    {kCmdStartExt, &ListModel::start},
    {kCmdPause, &ListModel::pause},
    {kCmdPauseExt, &ListModel::pause},
    {kCmdRunState, &ListModel::run_state},
    {kCmdRunStateExt, &ListModel::run_state},
    {kCmdDecelStop, &ListModel::stop},
    {kCmdDecelStopExt, &ListModel::stop},
    {kCmdImdStop, &ListModel::stop},
    {kCmdImdStopExt, &ListModel::stop},
    {kCmdStopCrd0, &ListModel::stop},
    {kCmdStopCrd1, &ListModel::stop},
    {kCmdReset, &ListModel::reset},
    {kCmdClose, &ListModel::close},
    {kCmdCloseExt, &ListModel::close},
    {kCmdRoom, &ListModel::room},
    {kCmdProcessedRoom, &ListModel::room},
    {kCmdMark, &ListModel::mark},
    {kCmdRemainLength, &ListModel::remain_length},
    {kCmdTotalLength, &ListModel::total_length},
    {kCmdRestrainSpeed, &ListModel::item},
    {kCmdLine, &ListModel::item},
    {kCmdArc, &ListModel::item},
    {kCmdDelayOutbitLegacy, &ListModel::item},
    {kCmdPwmAction, &ListModel::item},
    {kCmdDelay, &ListModel::item},
    {kCmdIoAction, &ListModel::item},
    {kCmdWaitInput, &ListModel::item},
    {kCmdLineInt, &ListModel::item},
    {kCmdArcInt, &ListModel::item},
    {kCmdPwmOutput, &ListModel::item},
    {kCmdLineExtern, &ListModel::item},
    {kCmdPwmFollow, &ListModel::item},
    {kCmdAxisMove, &ListModel::item},
    {kCmdLineInt64, &ListModel::item},
    {kCmdArcCenterExtern, &ListModel::item},
    {kCmdLineFollow, &ListModel::item},
    {kCmdAxisGearMove, &ListModel::item},
    {kCmdLineExtend, &ListModel::item},
    {kCmdLineIoUnion, &ListModel::item},
    {kCmdDaOutput, &ListModel::item},
    {kCmdDaFollowSpeed, &ListModel::item},
    {kCmdDaEnable, &ListModel::item},
    {kCmdLineG0, &ListModel::item},
    {kCmdArcG0, &ListModel::item},
    {kCmdLineChangePos, &ListModel::item},
    {kCmdLineSection, &ListModel::item},
    {kCmdArcSection, &ListModel::item},
    {kCmdEllipse, &ListModel::item},
    {kCmdSafePause, &ListModel::safe_pause},
    {kCmdForcePosition, &ListModel::force_position},
    {kCmdClearMark, &ListModel::clear_mark},
    {kCmdRemaining, &ListModel::remaining},
    {kCmdSetWaitFlag, &ListModel::set_wait_flag},
    {kCmdGetWaitFlag, &ListModel::get_wait_flag},
    {kCmdCrdState, &ListModel::crd_state},
    {kCmdGetDaFollowSpeed, &ListModel::da_follow_speed},
    {kCmdWaitInputAction, &ListModel::item},
    {kCmdNodeWaitInput, &ListModel::item},
    {kCmdNodeIoAction, &ListModel::item},
    {kCmdNodeDaEnable, &ListModel::item},
    {kCmdNodeDaOutput, &ListModel::item},
    {kCmdNodeDaFollowSpeed, &ListModel::item},
    {kCmdDaCurve, &ListModel::item},
    {kCmdPwmCurve, &ListModel::item},
    {kCmdNodeOd, &ListModel::item},
    {kCmdPwmOutputExtern, &ListModel::item},
    {kCmdNodeDaFollowStart, &ListModel::item},
    {kCmdNodeDaFollowStop, &ListModel::item},
    {kCmdRxPdoExtra, &ListModel::item},
    {kCmdClearIoTable, &ListModel::clear_io_table},
    {kCmdPmoveExtern, &ListModel::item},
    {kCmdVmove, &ListModel::item},
    {kCmdVmoveStop, &ListModel::item},
    {kCmdStopAxis, &ListModel::item},
    {kCmdSmoothContour, &ListModel::contour_frame},
    {kCmdPmovePauseMode, &ListModel::pause_mode},
    {kCmdReturnPauseMode, &ListModel::pause_mode},
};
static_assert(command_ids_unique(kListModelCommands));

// Reading past the end yields 0, and the wider readers below build on this, so a short request
// decodes to zeros instead of reading outside the span.
uint8_t at8(std::span<const uint8_t> r, size_t off) { return off < r.size() ? r[off] : 0; }
int32_t at32(std::span<const uint8_t> r, size_t off) {
    uint32_t v = 0;
    // Assembles little-endian bytes in an unsigned value, so a high byte is not sign-extended: 10
    // 27 00 00 (hex) gives 10000, and four FF bytes give -1 after the final cast.
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at8(r, off + i)) << (8 * i);
    return static_cast<int32_t>(v);
}
int64_t at64(std::span<const uint8_t> r, size_t off) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(at8(r, off + i)) << (8 * i);
    return static_cast<int64_t>(v);
}
uint16_t at16(std::span<const uint8_t> r, size_t off) {
    return static_cast<uint16_t>(at8(r, off) | (at8(r, off + 1) << 8));
}

std::vector<uint8_t> le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

void i32s(ListItem& item, std::span<const uint8_t> r, size_t off, size_t n) {
    for (size_t i = 0; i < n; ++i) item.values.push_back(at32(r, off + 4 * i));
}

float atf32(std::span<const uint8_t> r, size_t off) {
    const uint32_t bits = static_cast<uint32_t>(at32(r, off));
    float v = 0;
    // Copies the bit pattern; a plain cast would convert the integer's numeric value instead.
    // 0x3F800000 becomes 1.0.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
double atf64(std::span<const uint8_t> r, size_t off) {
    const uint64_t bits = static_cast<uint64_t>(at64(r, off));
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// m values in units from `off`, f64 or f32.
void reals(ListItem& item, std::span<const uint8_t> r, size_t off, size_t m, bool f64) {
    for (size_t i = 0; i < m; ++i)
        item.reals.push_back(f64 ? atf64(r, off + 8 * i) : static_cast<double>(atf32(r, off + 4 * i)));
}

// An axis-list line (174, 813, 645, 59, 198): crd 6, posi_mode 7, n 8, axes from 9, mark 28,
// values from `values_at`.
uint8_t axis_line(std::span<const uint8_t> r, ListItem& item, size_t values_at, bool f64) {
    // The count sets both how many axis bytes are read and how many reals follow. Callers have
    // already matched it against the request length, so the values lie inside the stated length.
    const size_t n = at8(r, 8);
    item.kind = at8(r, 7);
    item.mark = at32(r, 28);
    for (size_t i = 0; i < n; ++i) item.axes.push_back(at8(r, 9 + i));
    reals(item, r, values_at, n, f64);
    return at8(r, 6);
}
// An axis-list arc (175, 814, 60, 199): crd 6, n 7, axes from 8, mark 24, type 28, dir 29,
// posi_mode 30, radius 32, turns at 40 (f32) or 44 (f64), ends then centre slots from
// `values_at`; values {type, dir, posi_mode, turns}.
uint8_t axis_arc(std::span<const uint8_t> r, ListItem& item, size_t values_at, bool f64) {
    const size_t n = at8(r, 7);
    item.kind = at8(r, 28);
    item.mark = at32(r, 24);
    item.values = {at8(r, 28), at8(r, 29), at8(r, 30), at32(r, f64 ? 44 : 40)};
    for (size_t i = 0; i < n; ++i) item.axes.push_back(at8(r, 8 + i));
    // With n axes the reals hold n ends, n centre slots and then the radius, so the radius is at
    // index 2n: index 4 for two axes.
    reals(item, r, values_at, 2 * n, f64);
    item.reals.push_back(f64 ? atf64(r, 32) : static_cast<double>(atf32(r, 32)));  // the radius last
    return at8(r, 6);
}

// The list an item goes to and its decoded fields.
uint8_t decode(uint16_t command, std::span<const uint8_t> r, ListItem& item) {
    item.command = command;
    // The whole request is kept beside the decoded fields. da_follow_speed() answers from these
    // bytes, and commands with few decoded fields can still be inspected through them.
    item.bytes.assign(r.begin(), r.end());
    const uint16_t len = length_of(r);
    // Lines carry the axis count at byte 8 and arcs at byte 7. Both are read up front because the
    // length tests below need them before the layout is known.
    const size_t line_n = at8(r, 8), arc_n = at8(r, 7);
    // The axis-list forms, told from the older layouts by their lengths.
    if (command == kCmdLineInt || command == kCmdLineG0 || command == kCmdLineChangePos || command == kCmdLine) {
        // With two axes, command 174 is the f64 form at 52 bytes and the f32 form at 44, while 28
        // bytes is the older integer form handled in the switch. For the same count these lengths
        // never coincide, so the order of the tests is not critical.
        if (len == 36 + 8 * line_n) return axis_line(r, item, 36, true);
        if (command == kCmdLineInt && len == 36 + 4 * line_n) return axis_line(r, item, 36, false);
    }
    if (command == kCmdLineSection && len == 60 + 8 * line_n) return axis_line(r, item, 60, true);
    if (command == kCmdArcInt || command == kCmdArcG0 || command == kCmdArc) {
        // With two axes an arc of 80 bytes is the f64 form, and for command 175 one of 60 bytes is
        // the f32 form. Any other length falls through to the switch.
        if (len == 48 + 16 * arc_n) return axis_arc(r, item, 48, true);
        if (command == kCmdArcInt && len == 44 + 8 * arc_n) return axis_arc(r, item, 44, false);
    }
    if (command == kCmdArcSection && len == 72 + 16 * arc_n) return axis_arc(r, item, 72, true);
    if (command == kCmdEllipse) {
        // The mark occupies bytes 80 to 83, so it is read only from a request of at least 84
        // bytes; a shorter one gets mark 0. No other field of the ellipse is decoded.
        item.mark = len >= 84 ? at32(r, 80) : 0;
        return at8(r, 6);
    }
    switch (command) {
        case kCmdLineInt:
        case kCmdLineFollow:
        case kCmdLineInt64: {
            const size_t n = at8(r, 8);
            item.mark = at32(r, 12);
            item.kind = at8(r, 7);
            if (command == kCmdLineInt64) {
                // The 64-bit form steps by 8 bytes and takes its values without a length test; the
                // 32-bit forms take theirs only if the length is exactly 20 + 4n. Otherwise the
                // item is still queued, with mark and kind but no values.
                for (size_t i = 0; i < n; ++i) item.values.push_back(at64(r, 20 + 8 * i));
            } else if (len == 20 + 4 * n) {
                i32s(item, r, 20, n);
            }
            return at8(r, 6);
        }
        case kCmdLineExtend:
            item.mark = at32(r, 12);
            item.kind = at8(r, 7);
            i32s(item, r, 28, at8(r, 8));
            return at8(r, 6);
        case kCmdLineIoUnion:
            item.mark = at32(r, 8);
            item.kind = at8(r, 24);
            i32s(item, r, 28, at8(r, 25));
            return at8(r, 6);
        case kCmdLineExtern:
            item.mark = at32(r, 12);
            item.kind = at8(r, 7);
            // Two i32 per axis are stored here, so the values of a three-axis request number six.
            i32s(item, r, 20, 2 * static_cast<size_t>(at8(r, 8)));
            return at8(r, 6);
        case kCmdArcCenterExtern:
            item.mark = at32(r, 8);
            item.kind = at8(r, 12);
            i32s(item, r, 20, 2 * static_cast<size_t>(at8(r, 7)));
            return at8(r, 6);
        case kCmdArcInt: {
            const size_t n = at8(r, 7);
            item.mark = at32(r, 8);
            item.kind = at8(r, 12);
            if (len == 28 + 8 * n) {
                // type, direction, posi_mode, radius, plane, turns, then ends and centres
                item.values = {at8(r, 13), at8(r, 14), at32(r, 16), at32(r, 20), at32(r, 24)};
                i32s(item, r, 28, 2 * n);
            }
            return at8(r, 6);
        }
        case kCmdLine: {
            const size_t n = at8(r, 8);
            item.mark = at32(r, 12);
            item.kind = at8(r, 7);
            // Two older layouts differ by four bytes ahead of the values. With two axes, 29 bytes
            // means values from 16 and 33 bytes means values from 20; at any other length the
            // values stay empty.
            if (len == 19 + 5 * n) i32s(item, r, 16, n);
            else if (len == 23 + 5 * n) i32s(item, r, 20, n);
            return at8(r, 6);
        }
        case kCmdArc:
            item.mark = at32(r, 12);
            item.kind = at8(r, 7);
            if (len == 36) i32s(item, r, 16, 4);
            return at8(r, 6);
        // The list number is at byte 12 here, after the speed value at 8.
        case kCmdRestrainSpeed: item.values = {at32(r, 8)}; return at8(r, 12);
        case kCmdDelay:
            item.mark = at32(r, 8);
            item.values = {at32(r, 12)};
            return at8(r, 6);
        case kCmdWaitInput:
            // {input, on_off, time-out in ms}: the narrow form (20 bytes) or the wide one (24).
            item.mark = at32(r, 8);
            // Widening the input number from one byte to four moves every later field, so the
            // length has to choose the offsets. Anything other than 24 bytes is read as the narrow
            // form.
            if (len == 24) item.values = {at32(r, 12), at8(r, 16), at32(r, 20)};
            else item.values = {at8(r, 12), at8(r, 13), at32(r, 16)};
            return at8(r, 6);
        case kCmdWaitInputAction:
            // {input, on_off, time-out in ms, action}
            item.mark = at32(r, 28);
            item.values = {at32(r, 12), at32(r, 16), at32(r, 20), at32(r, 24)};
            return static_cast<uint8_t>(at32(r, 8));
        case kCmdNodeWaitInput:
        case kCmdNodeIoAction:
            // {node, input or output (the mask of type 7), on_off}; reals {time in s, value}
            item.kind = at8(r, 7);
            item.values = {at16(r, 12), at32(r, 16), at8(r, 20)};
            item.reals = {atf64(r, 24), atf64(r, 32)};
            return at8(r, 6);
        case kCmdNodeOd:
            // {node, index, sub-index, length, value}
            item.values = {at16(r, 8), at16(r, 10), at8(r, 12), at8(r, 13), at32(r, 16)};
            return at8(r, 6);
        case kCmdRxPdoExtra:
            // {address, length, mode, mode value, value}
            item.values = {at32(r, 8), at16(r, 12), at16(r, 14), at16(r, 16), at16(r, 18)};
            return at8(r, 6);
        case kCmdDaCurve:
        case kCmdPwmCurve:
            // {curve, channel, mode}; reals {value}
            item.mark = at32(r, 20);
            item.values = {at16(r, 8), at16(r, 10), at16(r, 12)};
            item.reals = {static_cast<double>(atf32(r, 16))};
            return static_cast<uint8_t>(at16(r, 6));
        case kCmdNodeDaEnable:
        case kCmdNodeDaOutput:
        case kCmdPwmOutputExtern:
        case kCmdNodeDaFollowStart:
        case kCmdNodeDaFollowStop:
            item.values = {at16(r, 8), at16(r, 10), at16(r, 12)};
            return static_cast<uint8_t>(at16(r, 6));
        case kCmdPmoveExtern:
            // {axis, posi_mode, mode}; reals {dist, min, max, tacc, tdec, stop}
            item.mark = at32(r, 16);
            item.values = {at16(r, 8), at16(r, 10), at16(r, 12)};
            for (size_t i = 0; i < 6; ++i) item.reals.push_back(atf64(r, 20 + 8 * i));
            return static_cast<uint8_t>(at16(r, 6));
        case kCmdVmove:
            // {axis, dir}; reals {vel, acc}
            item.mark = at32(r, 8);
            item.values = {at8(r, 13), at8(r, 32)};
            // The order is swapped against the request: the value at 24 is stored first and the
            // one at 16 second.
            item.reals = {atf64(r, 24), atf64(r, 16)};
            return at8(r, 12);
        case kCmdVmoveStop:
        case kCmdStopAxis:
            // {axis}; reals {dec}
            item.mark = at32(r, 8);
            item.values = {at8(r, 13)};
            item.reals = {atf64(r, 16)};
            return at8(r, 12);
        case kCmdSmoothContour: {
            // kind: 0 or 0xFF (last frame); {total, k}; the axes; reals: the k samples' four values
            const size_t n = std::min<size_t>(at8(r, 8), 15);
            // A negative sample count becomes 0 before the conversion to size_t, where it would
            // otherwise turn into a huge number.
            const size_t k = static_cast<size_t>(std::max(0, at32(r, 36)));
            item.kind = at8(r, 6);
            item.mark = at32(r, 24);
            item.values = {at32(r, 32), at32(r, 36)};
            for (size_t i = 0; i < n; ++i) item.axes.push_back(at8(r, 9 + i));
            // Each sample takes 32 bytes, four f64. They are read only if the length covers all k
            // of them; contour_frame() has already demanded an exact match.
            if (len >= 64 + 32 * k) reals(item, r, 64, 4 * k, true);
            return at8(r, 7);
        }
        case kCmdNodeDaFollowSpeed: item.values = {at16(r, 10), at16(r, 12)}; return static_cast<uint8_t>(at16(r, 8));
        // Bytes 6 and 7 hold values in this old layout, so the list number comes from byte 8.
        case kCmdDelayOutbitLegacy: item.values = {at8(r, 6), at8(r, 7), at32(r, 16)}; return at8(r, 8);
        case kCmdIoAction:
        case kCmdPwmAction:
            // {output, on_off, axis, position source, time}; reals {value}: the narrow form (24
            // bytes, one-byte output) or the wide one (28).
            item.kind = at8(r, 7);
            if (len == 28) {
                // The cast to unsigned keeps an output number or mask with the top bit set
                // positive: 0x80000000 is stored as 2147483648, not as a negative value.
                item.values = {static_cast<uint32_t>(at32(r, 12)), at8(r, 16), at8(r, 17), at8(r, 18), at32(r, 20)};
                item.reals = {static_cast<double>(atf32(r, 24))};
            } else {
                item.values = {at8(r, 12), at8(r, 13), at8(r, 14), at8(r, 15), at32(r, 16)};
                item.reals = {static_cast<double>(atf32(r, 20))};
            }
            return at8(r, 6);
        case kCmdPwmOutput:
        // Only the list number is decoded; the settings remain available in item.bytes.
        case kCmdPwmFollow: return at8(r, 12);
        case kCmdAxisMove:
        case kCmdAxisGearMove:
            item.mark = at32(r, 12);
            item.values = {at8(r, 17), at32(r, 20)};
            return at8(r, 16);
        case kCmdDaOutput:
            item.values = {at8(r, 13), static_cast<uint16_t>(at8(r, 14) | (at8(r, 15) << 8))};
            return at8(r, 12);
        case kCmdDaFollowSpeed: item.values = {at8(r, 13)}; return at8(r, 12);
        case kCmdDaEnable:
            item.mark = at32(r, 12);
            item.values = {at8(r, 17), at8(r, 18)};
            return at8(r, 16);
        // Also reached by axis-list commands such as 813 or 198 whose length matched no known
        // form. They are queued with just the command and the raw bytes.
        default: return at8(r, 6);
    }
}

}  // namespace

void ListModel::attach(CardFirmwareModel& firmware) {
    // Unlike a dispatcher that locks for its handlers, this one takes no lock. Adding one here
    // would make the handlers lock the same non-recursive mutex twice.
    register_commands(firmware, kListModelCommands,
                      [this](ListModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

// Returns a copy made under the lock, so the caller can examine it while requests go on changing
// the list. A number out of range gives a default record.
ListRecord ListModel::list(uint8_t crd) const {
    std::lock_guard lock(mutex_);
    return crd < kListCount ? lists_[crd] : ListRecord{};
}

std::vector<uint8_t> ListModel::crd_axes(uint8_t crd) const {
    std::lock_guard lock(mutex_);
    return crd < kListCount ? crd_axes_[crd] : std::vector<uint8_t>{};
}

// A set value replaces the computed room from then on; an empty optional returns to computing it
// from the queue.
void ListModel::set_room(uint8_t crd, std::optional<uint32_t> room) {
    std::lock_guard lock(mutex_);
    if (crd < kListCount) lists_[crd].room = room;
}

void ListModel::set_lengths(uint8_t crd, float total, float remain) {
    std::lock_guard lock(mutex_);
    if (crd < kListCount) {
        lists_[crd].total_length = total;
        lists_[crd].remain_length = remain;
    }
}

void ListModel::set_crd_axes(uint8_t crd, std::vector<uint8_t> axes) {
    std::lock_guard lock(mutex_);
    if (crd < kListCount) crd_axes_[crd] = std::move(axes);
}

// The caller must hold mutex_. A fixed room wins; otherwise it is the capacity less the items not
// yet taken. With a capacity of 100, 30 items and next at 10, 20 are waiting and 80 are free. A
// queue at or over capacity gives 0, which avoids unsigned wrap-around.
uint32_t ListModel::room_of(const ListRecord& l) const {
    if (l.room) return *l.room;
    const size_t queued = l.items.size() - l.next;
    return queued >= config_.capacity ? 0 : static_cast<uint32_t>(config_.capacity - queued);
}

// Opens a handler that has its list number at byte 6: it declares crd and l, and keeps mutex_
// locked until the handler returns. It can return from the handler itself, so it has to come
// before any change of state, and the names crd, lock and l are taken. Reading crd before the size
// test is fine because at8() gives 0 past the end.
#define MH_LIST_OF(r)                                                                    \
    const uint8_t crd = at8(r, 6);                                                       \
    if (r.size() < 8 || crd >= kListCount) return CardAnswer{kCardStatusBadRequest, {}}; \
    std::lock_guard lock(mutex_);                                                        \
    ListRecord& l = lists_[crd]

CardAnswer ListModel::open(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    const size_t n = at8(r, 7);
    // The axis bytes are copied by iterator below, not through at8(), so the request must really
    // contain all n of them.
    if (r.size() < 8 + n) return CardAnswer{kCardStatusBadRequest, {}};
    const std::optional<uint32_t> room = l.room;
    // Opening discards everything from the previous use: items, marks, contours and lengths. Only
    // a fixed room is carried over, so a value given through set_room() before the open still
    // applies.
    l = ListRecord{};
    l.room = room;
    l.open = true;
    l.open_command = static_cast<uint16_t>(at8(r, 2) | (at8(r, 3) << 8));
    // Only 261 marks the list absolute; 43 and 161 share this handler and leave it false.
    l.absolute = l.open_command == kCmdOpenListEx;
    l.axes.assign(r.begin() + 8, r.begin() + 8 + static_cast<std::ptrdiff_t>(n));
    return {};
}

CardAnswer ListModel::open_ex(std::span<const uint8_t> r) {
    // With knows_261 off the model answers like a card that lacks the command, and the list is
    // left untouched.
    if (!config_.knows_261) return CardAnswer{kCardStatusUnknownCommand, {}};
    return open(r);
}

CardAnswer ListModel::start(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // A list with nothing waiting goes straight to stopped. Starting after a pause or stop
    // continues at l.next, since neither of them moves it. Items added after the list ran out wait
    // for another start, because item() does not change the run state.
    l.run_state = l.next < l.items.size() ? kRunning : kStopped;
    return {};
}

CardAnswer ListModel::pause(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // Only a running list can be paused; a stopped one keeps its state.
    if (l.run_state == kRunning) l.run_state = kPaused;
    return {};
}

CardAnswer ListModel::close(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    l.closed = true;
    return {};
}

CardAnswer ListModel::reset(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // Unlike stop(), this drops the items and rewinds next with them; the two must change
    // together, as next is an index into items. The current mark stays.
    l.items.clear();
    l.next = 0;
    l.run_state = kStopped;
    return {};
}

CardAnswer ListModel::stop(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    l.run_state = kStopped;
    return {};
}

// Takes up to count items from a running list; the caller must hold mutex_. With marks 10, 20 and
// 30, taking 2 leaves mark 20, next at 2 and the list running; one more gives mark 30 and stops it
// in the same step. A list forced to running while empty is stopped by the first pass.
void ListModel::consume(ListRecord& l, uint32_t count) {
    for (uint32_t i = 0; i < count && l.run_state == kRunning; ++i) {
        if (l.next < l.items.size()) l.current_mark = l.items[l.next++].mark;
        if (l.next >= l.items.size()) l.run_state = kStopped;
    }
}

// Sets the state directly, without the check for waiting items that start() makes.
void ListModel::set_run_state(uint8_t crd, uint8_t state) {
    std::lock_guard lock(mutex_);
    if (crd < kListCount) lists_[crd].run_state = state;
}

void ListModel::set_consume_per_room_query(uint32_t items) {
    std::lock_guard lock(mutex_);
    consume_per_room_query_ = items;
}

CardAnswer ListModel::run_state(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // A running list takes one item per query; it stops once it ran out.
    consume(l, 1);
    return CardAnswer{0, {l.run_state}};
}

CardAnswer ListModel::room(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // Items are taken before the room is worked out, so the answer already includes the space they
    // free. A fixed room is not raised by this.
    consume(l, consume_per_room_query_);
    return CardAnswer{0, le32(room_of(l))};
}

CardAnswer ListModel::mark(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    return CardAnswer{0, le32(static_cast<uint32_t>(l.current_mark))};
}

// The request is not examined: the answer is list 0's length, sent as the bit pattern of a float.
CardAnswer ListModel::total_length(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    uint32_t bits = 0;
    std::memcpy(&bits, &lists_[0].total_length, sizeof bits);
    return CardAnswer{0, le32(bits)};
}

CardAnswer ListModel::remain_length(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    uint32_t bits = 0;
    std::memcpy(&bits, &lists_[0].remain_length, sizeof bits);
    return CardAnswer{0, le32(bits)};
}

CardAnswer ListModel::set_crd(std::span<const uint8_t> r) {
    const uint8_t crd = at8(r, 6);
    const size_t n = at8(r, 7);
    if (crd >= kListCount || r.size() < 8 + n) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    crd_axes_[crd].assign(r.begin() + 8, r.begin() + 8 + static_cast<std::ptrdiff_t>(n));
    return {};
}

CardAnswer ListModel::get_crd(std::span<const uint8_t> r) {
    const uint8_t crd = at8(r, 6);
    if (crd >= kListCount) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data{static_cast<uint8_t>(crd_axes_[crd].size())};
    data.insert(data.end(), crd_axes_[crd].begin(), crd_axes_[crd].end());
    // The reply has a fixed size whatever was stored. Axes 0, 1, 2 give 3, 0, 1, 2 and six zeros;
    // a longer axis list is cut after nine, though the count byte still states its full size.
    data.resize(10, 0);  // count and nine axis bytes
    return CardAnswer{0, data};
}

CardAnswer ListModel::item(std::span<const uint8_t> r) {
    ListItem item;
    // Decoding works on a local item, so the lock is taken only once the list number is known to
    // be valid.
    const uint8_t crd = decode(static_cast<uint16_t>(at8(r, 2) | (at8(r, 3) << 8)), r, item);
    if (crd >= kListCount) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    ListRecord& l = lists_[crd];
    // A fixed room counts down with each item and stays at 0, which prevents unsigned wrap-around.
    if (l.room && *l.room > 0) --*l.room;
    l.items.push_back(std::move(item));
    return {};
}

// A contour frame joins the list like any item; the frames in order make the curve, and the frame
// marked 0xFF ends it. A frame whose count disagrees with its length, or whose total does not
// match the curve it continues, is refused with 2.
CardAnswer ListModel::contour_frame(std::span<const uint8_t> r) {
    const size_t k = static_cast<size_t>(std::max(0, at32(r, 36)));
    // Thirty samples make the largest frame, 64 + 32 * 30 = 1024 bytes.
    if (length_of(r) != 64 + 32 * k || k > 30) return CardAnswer{kCardStatusBadRequest, {}};
    ListItem frame;
    const uint8_t crd = decode(kCmdSmoothContour, r, frame);
    if (crd >= kListCount) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    ListRecord& l = lists_[crd];
    const auto total = static_cast<size_t>(std::max(0, at32(r, 32)));
    // Sizes are compared in reals, four per sample. For a total of 50, a frame of 30 brings 120
    // and a last one of 20 reaches exactly 200; a frame that would pass 200 is refused before
    // anything is added.
    if (l.contour_pending.size() + 4 * k > 4 * total) return CardAnswer{kCardStatusBadRequest, {}};
    l.contour_pending.insert(l.contour_pending.end(), frame.reals.begin(), frame.reals.end());
    if (frame.kind == 0xFF) {
        if (l.contour_pending.size() != 4 * total) {
            // An incomplete curve is dropped at its last frame, so the next curve does not start
            // with leftover samples.
            l.contour_pending.clear();
            return CardAnswer{kCardStatusBadRequest, {}};
        }
        l.contours.push_back(std::move(l.contour_pending));
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // next curve uses it.
        l.contour_pending.clear();
    }
    if (l.room && *l.room > 0) --*l.room;
    l.items.push_back(std::move(frame));
    return {};
}

// The pause-mode point move and the return of the paused list are taken as done.
CardAnswer ListModel::pause_mode(std::span<const uint8_t>) { return {}; }

// The output action tables live outside the lists; clearing one is taken as done.
CardAnswer ListModel::clear_io_table(std::span<const uint8_t>) { return {}; }

CardAnswer ListModel::safe_pause(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // The raw request is kept for inspection; the pause itself follows the same rule as pause().
    l.safe_pause.assign(r.begin(), r.end());
    if (l.run_state == kRunning) l.run_state = kPaused;
    return {};
}

CardAnswer ListModel::force_position(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // The request is only recorded; items and run state do not change.
    l.forced_positions.assign(r.begin(), r.end());
    return {};
}

CardAnswer ListModel::clear_mark(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    l.current_mark = 0;
    return {};
}

CardAnswer ListModel::remaining(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // From reply byte 12: 4 bytes that complete the remaining length begun by the status word,
    // the wait flag as f64 at 16, then three i32 (end, middle and start segment counts) at 24.
    const size_t queued = l.items.size() - l.next;
    // Index 0 here is reply byte 12, so each offset below is the reply offset less 12: the flag at
    // 16 goes to 4 and the counts at 24 go to 12.
    std::vector<uint8_t> data(24, 0);
    const double wait = l.wait_flag;
    std::memcpy(data.data() + 4, &wait, sizeof wait);
    // Waiting, taken and total items: with 5 items and 2 taken this gives 3, 2 and 5.
    const int32_t counts[] = {static_cast<int32_t>(queued), static_cast<int32_t>(l.next),
                              static_cast<int32_t>(l.items.size())};
    std::memcpy(data.data() + 12, counts, sizeof counts);
    return CardAnswer{0, data};
}

CardAnswer ListModel::set_wait_flag(std::span<const uint8_t> r) {
    // Three i32 from byte 8: crd, mark, flag.
    const int32_t crd = at32(r, 8);
    // The last of the three values ends at byte 20. The list number is a signed i32 here, so a
    // negative one has to be refused before it is used as an index.
    if (length_of(r) < 20 || crd < 0 || crd >= static_cast<int32_t>(kListCount))
        return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    lists_[static_cast<size_t>(crd)].wait_mark = at32(r, 12);
    lists_[static_cast<size_t>(crd)].wait_flag = static_cast<uint16_t>(at32(r, 16));
    return {};
}

namespace {
// A counted i32 answer: u32 count at 12, the values from 16.
CardAnswer counted(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> data = le32(static_cast<uint32_t>(values.size()));
    for (int32_t v : values) {
        const auto b = le32(static_cast<uint32_t>(v));
        data.insert(data.end(), b.begin(), b.end());
    }
    return CardAnswer{0, data};
}
}  // namespace

CardAnswer ListModel::get_wait_flag(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    return counted({l.wait_mark, l.wait_flag});
}

CardAnswer ListModel::crd_state(std::span<const uint8_t> r) {
    MH_LIST_OF(r);
    // State, stop reason, then the record: the queued items and the current mark as 8-byte values,
    // six more zero.
    const auto queued = static_cast<int32_t>(l.items.size() - l.next);
    // The zeros after queued and the mark are the upper halves of their 8-byte values, low word
    // first. The order is the reply layout and must stay as it is.
    return counted({l.state, l.stop_reason, queued, 0, l.current_mark, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// These two values are reported by crd_state() only; the run state that drives consume() is
// separate.
void ListModel::set_crd_state(uint8_t crd, uint16_t state, int32_t stop_reason) {
    std::lock_guard lock(mutex_);
    if (crd < kListCount) {
        lists_[crd].state = state;
        lists_[crd].stop_reason = stop_reason;
    }
}

CardAnswer ListModel::da_follow_speed(std::span<const uint8_t> r) {
    // This request has the list at 12 and the output at 13, so the common macro, which reads the
    // list from byte 6, does not fit.
    const uint8_t crd = at8(r, 12), da_no = at8(r, 13);
    if (r.size() < 14 || crd >= kListCount) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    // The last follow setting of this output in the list, as it was written (bytes 12 to 35).
    const std::vector<ListItem>& items = lists_[crd].items;
    // Searches from the newest item back, so the latest setting wins. Items already taken are
    // included, because consume() moves next without removing them.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->command == kCmdDaFollowSpeed && it->bytes.size() >= 36 && it->bytes[13] == da_no)
            return CardAnswer{0, std::vector<uint8_t>(it->bytes.begin() + 12, it->bytes.begin() + 36)};
    }
    // Without a setting for this output the reply has the same 24 bytes, zero except for the list
    // and output numbers at the front.
    std::vector<uint8_t> none(24, 0);
    none[0] = crd;
    none[1] = da_no;
    return CardAnswer{0, none};
}

#undef MH_LIST_OF

}  // namespace mh::sim
