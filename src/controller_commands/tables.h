// Trajectory table download: a header command names the axis and the point count (124 for PVT,
// PTS and PVTS tables, 120 for PTT tables), then the points follow in numbered frames of one
// fixed length per kind and number form (positions as i32 thousandths or as f64 user units).
// Frames are numbered 0, 1, 2, ... and the last one 0xFFFF; each frame is one transaction
// and the first failure ends the download (frames already accepted stay on the controller).
// The same numbering serves the cam table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/net_frame.h"
#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kTableStartPtt = 120;
inline constexpr uint16_t kTablePtt = 121;
inline constexpr uint16_t kTableStartPvt = 124;
inline constexpr uint16_t kTablePvt = 125;
inline constexpr uint16_t kTablePts = 126;
inline constexpr uint16_t kTablePvts = 127;
inline constexpr uint16_t kTablePvtMove = 128;
}  // namespace cmd

// The number of the last frame of a download.
inline constexpr uint16_t kLastFrameNumber = 0xFFFF;
// Axes one table start (command 128) names at most.
inline constexpr uint16_t kMaxPvtMoveAxes = 9;

// Header of a PVT, PTS or PVTS table (124) and of a PTT table (120): axis byte, point count.
extern const RowCommand<int32_t(uint16_t axis, uint32_t count)> QXTOB_Table_StartPvt;
extern const RowCommand<int32_t(uint16_t axis, uint32_t count)> QXTOB_Table_StartPtt;

enum class TableKind : uint8_t { kPtt, kPvt, kPts, kPvts };
enum class TableForm : uint8_t { kThousandths, kDouble };

// Where one kind and form puts its fields in a frame. Offsets count from the payload start.
struct TableFrameLayout {
    TableKind kind;
    TableForm form;
    uint16_t command;
    uint8_t points;       // P, the points a frame has room for
    uint16_t length;      // every frame's length, also a short last one
    uint16_t position;    // P positions: i32 thousandths or f64
    uint16_t time;        // P u32 milliseconds
    uint16_t per_point;   // P f64 velocities or S values (PVT, PTS); 0 when the kind has none
    uint16_t velocities;  // f64 start and end velocity (PVTS); 0 when the kind has none
};
const TableFrameLayout& table_frame_layout(TableKind kind, TableForm form);

// Frames of a download: count points, per_frame to a frame. 0 when the count cannot be sent
// (no points, or so many that a middle frame would carry the last frame's number).
uint32_t numbered_frame_count(uint32_t count, uint32_t per_frame);
// The number frame `index` of `frames` carries.
constexpr uint16_t numbered_frame_number(uint32_t index, uint32_t frames) {
    return index + 1 == frames ? kLastFrameNumber : wire::low_bits<16>(index);
}

// Sends `count` points in numbered frames of `length` bytes with command `command`:
// fill(writer, frame_number, first, n) writes one frame's fields from byte 6 into a zeroed
// payload of `length` bytes (the writer is offset-addressed from the payload start).
// Returns 2 before anything is sent when the count cannot be sent, else 0 or the status of
// the first frame that failed.
template <class Fill>
int32_t send_numbered_frames(uint16_t connect_no, uint16_t command, uint16_t length, uint32_t count, uint32_t per_frame,
                             Fill&& fill) {
    const uint32_t frames = numbered_frame_count(count, per_frame);
    if (frames == 0) return kBadArgument;
    uint32_t first = 0;
    for (uint32_t index = 0; index < frames; ++index) {
        const uint32_t n = count - first > per_frame ? per_frame : count - first;
        NetRequest request(command);
        request.args().skip(length - kNetHeaderSize);
        wire::ByteWriter& bytes = request.args().bytes_writer();
        wire::ByteWriter frame(bytes.data(), length);
        fill(frame, numbered_frame_number(index, frames), first, n);
        if (!frame.ok()) bytes.fail();
        const int32_t status = transact(connect_no, request);
        if (status != kOk) return status;
        first += n;
    }
    return kOk;
}

// The frames of the four kinds. Arrays hold `count` values each (times in ms, positions in
// thousandths or user units, velocities or S values as given). A null array or a count that
// cannot be sent gives 2 before anything is sent.
int32_t QXTOB_Table_SendPtt(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                            const int32_t* position);
int32_t QXTOB_Table_SendPttDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                  const double* position);
int32_t QXTOB_Table_SendPvt(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                            const int32_t* position, const double* velocity);
int32_t QXTOB_Table_SendPvtDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                  const double* position, const double* velocity);
int32_t QXTOB_Table_SendPts(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                            const int32_t* position, const double* s_values);
int32_t QXTOB_Table_SendPtsDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                  const double* position, const double* s_values);
int32_t QXTOB_Table_SendPvts(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                             const int32_t* position, double start_velocity, double end_velocity);
int32_t QXTOB_Table_SendPvtsDouble(uint16_t connect_no, uint16_t axis, uint32_t count, const uint32_t* time,
                                   const double* position, double start_velocity, double end_velocity);

// Command 128: starts the loaded tables of `axis_num` axes (at most 9, else 2) together.
int32_t QXTOB_Table_PvtMove(uint16_t connect_no, uint16_t axis_num, const uint16_t* axis_list);

}  // namespace mh::ctrlcmd
