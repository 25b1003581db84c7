/*
 * Downloads trajectory tables to the controller and starts them on several axes. Each Send
 * function picks a row of the layout table, gathers its arrays in a TableData and hands both to
 * send_table, which checks the pointers and fills one frame after another through
 * send_numbered_frames. The header command for the table is a separate call that none of the Send
 * functions makes. The layouts are checked at compile time, so the frame-filling code uses their
 * offsets without testing them again.
 */
#include "controller_commands/tables.h"

#include <array>

namespace mh::ctrlcmd {

// The fields follow the 6-byte header: the axis as one byte at 6 and the count as four bytes at 7,
// which makes the length 11. The last number of each field is the index of the parameter it takes.
MH_CTRL_ROW(QXTOB_Table_StartPvt, cmd::kTableStartPvt, 11, in(6, Wire::kU8, 0), in(7, Wire::kU32, 1));
MH_CTRL_ROW(QXTOB_Table_StartPtt, cmd::kTableStartPtt, 11, in(6, Wire::kU8, 0), in(7, Wire::kU32, 1));

namespace {

// Frame head: 6 u16 frame number, 8 u8 axis, 9 u8 n; the arrays follow from 10.
constexpr uint16_t kFrameNumberAt = 6;
constexpr uint16_t kAxisAt = 8;
constexpr uint16_t kCountAt = 9;
constexpr uint16_t kBodyAt = 10;

using K = TableKind;
using F = TableForm;
// Columns follow TableFrameLayout: kind, form, command, points, length, then the offsets of
// positions, times, per-point values and the velocity pair. A 0 in the last two means the kind
// lacks that array. PVT in thousandths: 15 positions from 10 to 70, 15 times to 130, 15 f64 to
// 250.
constexpr std::array<TableFrameLayout, 8> kLayouts{{
    {K::kPtt, F::kThousandths, cmd::kTablePtt, 30, 250, kBodyAt, 130, 0, 0},
    {K::kPtt, F::kDouble, cmd::kTablePtt, 30, 370, kBodyAt, 250, 0, 0},
    {K::kPvt, F::kThousandths, cmd::kTablePvt, 15, 250, kBodyAt, 70, 130, 0},
    {K::kPvt, F::kDouble, cmd::kTablePvt, 15, 310, kBodyAt, 130, 190, 0},
    {K::kPts, F::kThousandths, cmd::kTablePts, 15, 250, kBodyAt, 70, 130, 0},
    {K::kPts, F::kDouble, cmd::kTablePts, 15, 310, kBodyAt, 130, 190, 0},
    {K::kPvts, F::kThousandths, cmd::kTablePvts, 10, 106, kBodyAt, 50, 0, 90},
    {K::kPvts, F::kDouble, cmd::kTablePvts, 10, 146, kBodyAt, 90, 0, 130},
}};

// Each layout's arrays lie one after another behind the head and end exactly at its length.
constexpr bool layout_sound(const TableFrameLayout& l) {
    const size_t position_size = l.form == F::kDouble ? 8 : 4;
    if (l.position != kBodyAt || l.points == 0) return false;
    if (l.position + position_size * l.points != l.time) return false;
    // Times take four bytes in both forms; only the position width depends on the form.
    const size_t time_end = l.time + 4u * l.points;
    // Per-point values and the velocity pair exclude each other, and whichever is present starts
    // right where the times end. Two f64 velocities take 16 bytes: for PVTS in thousandths, 90 +
    // 16 = 106.
    if (l.per_point != 0 && (l.velocities != 0 || l.per_point != time_end || time_end + 8u * l.points != l.length))
        return false;
    if (l.velocities != 0 && (l.velocities != time_end || time_end + 16u != l.length)) return false;
    if (l.per_point == 0 && l.velocities == 0 && time_end != l.length) return false;
    return l.length <= kMaxNetPayload;
}
constexpr bool layouts_sound() {
    for (const auto& l : kLayouts)
        if (!layout_sound(l)) return false;
    return true;
}
// A changed offset, point count or length that breaks the packing stops the build instead of
// shifting fields on the wire.
static_assert(layouts_sound(), "a table frame layout does not fit its length");

// One table's arrays as the frames read them.
struct TableData {
    // The pointers are borrowed from the caller and must stay valid until the download returns.
    // The Send functions set one position pointer, the one matching the layout's form, and leave
    // the other null.
    const uint32_t* time;
    const int32_t* position_i32;
    const double* position_f64;
    const double* per_point;
    double start_velocity;
    double end_velocity;
};

// Shared by the eight Send functions. The layout decides which arrays are required and which are
// written, so a null per_point is accepted for PTT and PVTS.
int32_t send_table(uint16_t connect_no, const TableFrameLayout& l, uint16_t axis, uint32_t count, const TableData& t) {
    const bool f64 = l.form == F::kDouble;
    // Pointers are checked before the first frame goes out, and also for a count of 0.
    if (t.time == nullptr || (f64 ? t.position_f64 == nullptr : t.position_i32 == nullptr)) return kBadArgument;
    if (l.per_point != 0 && t.per_point == nullptr) return kBadArgument;
    // The lambda captures by reference, which holds because send_numbered_frames calls it only
    // while it runs. With 20 PVT points it is called with first 0, n 15, number 0 and then with
    // first 15, n 5, number 0xFFFF.
    return send_numbered_frames(connect_no, l.command, l.length, count, l.points,
                                [&](wire::ByteWriter& w, uint16_t number, uint32_t first, uint32_t n) {
                                    w.u16(kFrameNumberAt, number).u8(kAxisAt, axis).u8(kCountAt, n);
                                    for (uint32_t i = 0; i < n; ++i) {
                                        // k counts through the whole table, i only within this
                                        // frame, so point 15 of a PVT table lands in slot 0 of the
                                        // second frame. Slots from n up to the layout's points
                                        // keep the zeros of the payload.
                                        const uint32_t k = first + i;
                                        if (f64) w.f64(l.position + 8 * i, t.position_f64[k]);
                                        else w.i32(l.position + 4 * i, t.position_i32[k]);
                                        w.u32(l.time + 4 * i, t.time[k]);
                                        if (l.per_point != 0) w.f64(l.per_point + 8 * i, t.per_point[k]);
                                    }
                                    // The velocity pair belongs to the whole table, yet it is
                                    // repeated in every frame.
                                    if (l.velocities != 0)
                                        w.f64(l.velocities, t.start_velocity).f64(l.velocities + 8, t.end_velocity);
                                });
}

}  // namespace

// The eight rows cover each kind in both forms, so the fallback to the first row serves only
// values outside the enumerators. The reference points into a constant table and stays valid.
const TableFrameLayout& table_frame_layout(TableKind kind, TableForm form) {
    for (const auto& l : kLayouts)
        if (l.kind == kind && l.form == form) return l;
    return kLayouts[0];
}

uint32_t numbered_frame_count(uint32_t count, uint32_t per_frame) {
    if (count == 0 || per_frame == 0) return 0;
    // Rounds up by testing the remainder, because adding per_frame - 1 first could overflow near
    // the top of uint32_t. 31 points at 30 to a frame give 1 + 1 = 2 frames.
    const uint32_t frames = count / per_frame + (count % per_frame != 0 ? 1 : 0);
    // At most 65534 frames pass, which keeps the middle frames' numbers below 0xFFFF. For PTT that
    // is 65534 * 30 = 1966020 points.
    return frames >= kLastFrameNumber ? 0 : frames;
}

int32_t QXTOB_Table_SendPtt(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                            const int32_t* position) {
    return send_table(connect_no, table_frame_layout(K::kPtt, F::kThousandths), axis, count,
                      {time, position, nullptr, nullptr, 0.0, 0.0});
}
int32_t QXTOB_Table_SendPttDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                  const double* position) {
    return send_table(connect_no, table_frame_layout(K::kPtt, F::kDouble), axis, count,
                      {time, nullptr, position, nullptr, 0.0, 0.0});
}
int32_t QXTOB_Table_SendPvt(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                            const int32_t* position, const double* velocity) {
    return send_table(connect_no, table_frame_layout(K::kPvt, F::kThousandths), axis, count,
                      {time, position, nullptr, velocity, 0.0, 0.0});
}
int32_t QXTOB_Table_SendPvtDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                  const double* position, const double* velocity) {
    return send_table(connect_no, table_frame_layout(K::kPvt, F::kDouble), axis, count,
                      {time, nullptr, position, velocity, 0.0, 0.0});
}
// S values travel in the per_point slot that PVT uses for velocities; the two kinds differ in the
// command, not in the offsets.
int32_t QXTOB_Table_SendPts(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                            const int32_t* position, const double* s_values) {
    return send_table(connect_no, table_frame_layout(K::kPts, F::kThousandths), axis, count,
                      {time, position, nullptr, s_values, 0.0, 0.0});
}
int32_t QXTOB_Table_SendPtsDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                  const double* position, const double* s_values) {
    return send_table(connect_no, table_frame_layout(K::kPts, F::kDouble), axis, count,
                      {time, nullptr, position, s_values, 0.0, 0.0});
}
int32_t QXTOB_Table_SendPvts(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                             const int32_t* position, double start_velocity, double end_velocity) {
    return send_table(connect_no, table_frame_layout(K::kPvts, F::kThousandths), axis, count,
                      {time, position, nullptr, nullptr, start_velocity, end_velocity});
}
int32_t QXTOB_Table_SendPvtsDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                   const double* position, double start_velocity, double end_velocity) {
    return send_table(connect_no, table_frame_layout(K::kPvts, F::kDouble), axis, count,
                      {time, nullptr, position, nullptr, start_velocity, end_velocity});
}

// Zero axes are accepted, even with a null list, and send just a count byte of 0.
int32_t QXTOB_Table_PvtMove(uint16_t connect_no, uint16_t axis_num, const uint16_t* axis_list) {
    if (axis_num > kMaxPvtMoveAxes) return kBadArgument;
    if (axis_num != 0 && axis_list == nullptr) return kBadArgument;
    NetRequest request(cmd::kTablePvtMove);
    WireWriter& a = request.args();
    // Count and axes go out as single bytes: axes 1 and 3 become 02 01 03. The limit and the null
    // check above are what counted expects of its caller.
    a.counted<uint8_t, uint8_t>(axis_list, axis_num);
    return transact(connect_no, request);
}

}  // namespace mh::ctrlcmd
