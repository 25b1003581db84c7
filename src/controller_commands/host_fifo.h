// The records of the host FIFO of list commands (lines, IO actions, list gear moves and
// vector-profile changes): 34 bytes each, type and coordinate system in bytes 0 and 1, sent 50 at
// a time as one command (QXTOB_Conti_SendFifoBatch, lists.h). The
// FIFO itself (what is queued per connection) is the exports' state; the bytes are written here.
// Also the list stop with a stop velocity, a fixed layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

inline constexpr size_t kFifoRecordSize = 34;
// Records that go in one batch, and the axes of a FIFO line.
inline constexpr uint32_t kFifoBatchRecords = 50;
inline constexpr uint16_t kFifoLineAxes = 6;

using FifoRecord = std::array<uint8_t, kFifoRecordSize>;

// Each record, or none when a value does not fit its f32 field (the call gives 2, nothing queued).
// Type 1: the axis count, six axis bytes, six f32 positions (unused ones 0), then 1 for a
// relative line (posi_mode 0), else 0. At most kFifoLineAxes axes.
std::optional<FifoRecord> fifo_line_record(uint16_t Crd, uint16_t n, const uint16_t* axes, const double* positions,
                                           uint16_t posi_mode);
// Type 2: action, f32 value, IO number, on/off, i32 time (ms), axis, position source (all bytes
// but the value and the time).
std::optional<FifoRecord> fifo_io_record(uint16_t Crd, uint16_t action, double value, uint16_t bitno, uint16_t on_off,
                                         int32_t ms, uint16_t axis, uint16_t pos_source);
// Type 3: u16 axis, f64 distance, u16 follow mode, i32 mark.
FifoRecord fifo_gear_record(uint16_t Crd, uint16_t axis, double dist, uint16_t follow_mode, int32_t imark);
// Type 10: the form byte and five f32: minimum, maximum, stop velocity, then the two times.
std::optional<FifoRecord> fifo_profile_record(uint16_t Crd, uint16_t form, double min_vel, double max_vel, double tacc,
                                              double tdec, double stop_vel);

// Command 158: the coordinate-system byte, the stop mode and the f64 stop velocity.
extern const RowCommand<int32_t(uint16_t crd_byte, uint16_t stop_mode, double stop_vel)> QXTOB_Conti_StopByVel;

}  // namespace mh::ctrlcmd
