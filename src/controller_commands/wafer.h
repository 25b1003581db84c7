// Wafer measurement commands: the compare configuration of the measuring axis, its point list
// (a count of points from a start position at a fixed interval) and the batched read of the
// measured positions and values.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kWaferCompareConfig = 928;
inline constexpr uint16_t kWaferClearPoints = 929;
inline constexpr uint16_t kWaferAddPoint = 930;
inline constexpr uint16_t kWaferGetValue = 931;
}  // namespace cmd

// Entries one read carries at the most.
inline constexpr uint16_t kWaferMaxEntries = 100;

extern const RowCommand<int32_t(uint16_t enable, uint16_t axis, uint16_t source, uint16_t mode)>
    QXTOB_Wafer_CompareConfig;
extern const RowCommand<int32_t()> QXTOB_Wafer_ClearPoints;
extern const RowCommand<int32_t(uint16_t count, double start_pos, double interval)> QXTOB_Wafer_AddPoint;
// Command 931: the batch count, the entry count n and the first n positions (i64) and values
// (i32). An n above 100 or beyond the reply's bytes gives 18 and stores nothing; null tables
// give 2 before sending. positions and values hold 100 entries.
int32_t QXTOB_Wafer_GetValue(uint16_t connect_no, uint16_t* batch, uint16_t* n, int64_t* positions, int32_t* values);

}  // namespace mh::ctrlcmd
