// Service command encoders: the scope-trace read, the watchdog enable settings and the IO check
// control. Fixed layouts are rows; the trace read, whose record count comes with the reply, is
// written out. Outputs are written only on success.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kTraceReadData = 191;
inline constexpr uint16_t kWatchdogSetEnableExtern = 418;
inline constexpr uint16_t kWatchdogGetEnableExtern = 419;
inline constexpr uint16_t kWatchdogSetEnable = 438;
inline constexpr uint16_t kWatchdogGetEnable = 439;
inline constexpr uint16_t kIoSetCheckControl = 440;
inline constexpr uint16_t kIoGetCheckControl = 441;
}  // namespace cmd

// Bytes of one trace record: u32 time stamp and three f32 values.
inline constexpr size_t kTraceRecordSize = 16;

// Command 191: `asked` records of channel `channel`. The reply's record count goes to `count`
// (optional; the count the controller has, not the number stored); record i, for i below both
// that count and `asked`, goes to the four arrays as doubles. The arrays hold `asked` entries
// (null ones give 2 when records are asked). Records to be stored that the reply does not carry
// give 18 and nothing is stored.
int32_t QXTOB_Trace_ReadData(uint16_t connect_no, uint8_t channel, int32_t asked, int32_t* count, double* time,
                             double* value1, double* value2, double* value3);

extern const RowCommand<int32_t(double period, uint8_t enable)> QXTOB_Watchdog_SetEnable;
extern const RowCommand<int32_t(double* period, uint8_t* enable)> QXTOB_Watchdog_GetEnable;
extern const RowCommand<int32_t(uint16_t index, double period, uint8_t enable)> QXTOB_Watchdog_SetEnableExtern;
extern const RowCommand<int32_t(uint16_t index, double* period, uint8_t* enable)> QXTOB_Watchdog_GetEnableExtern;
// The six settings of the IO check, in wire order.
extern const RowCommand<int32_t(uint16_t a, uint8_t b, uint16_t c, uint16_t d, uint16_t e, uint8_t f)>
    QXTOB_Io_SetCheckControl;
extern const RowCommand<int32_t(uint16_t* a, uint8_t* b, uint16_t* c, uint16_t* d, uint16_t* e, uint8_t* f)>
    QXTOB_Io_GetCheckControl;

}  // namespace mh::ctrlcmd
