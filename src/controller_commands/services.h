// Service command encoders: the scope-trace read, the watchdog enable settings and the IO check
// control. Fixed layouts are rows; the trace read, whose record count comes with the reply, is
// written out. Outputs are written only on success.
#pragma once

#include <cstdint>

#include "controller_commands/net_frame.h"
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
// Scope trace: start (a source list) or stop, and the source of the next start.
inline constexpr uint16_t kTraceSetup = 5300;
inline constexpr uint16_t kTraceSetSource = 5301;
// Object trace: configuration, objects, recording, state and data.
inline constexpr uint16_t kObjTraceSetConfig = 730;
inline constexpr uint16_t kObjTraceGetConfig = 731;
inline constexpr uint16_t kObjTraceResetObjects = 732;
inline constexpr uint16_t kObjTraceAddObject = 733;
inline constexpr uint16_t kObjTraceGetObject = 734;
inline constexpr uint16_t kObjTraceStart = 735;
inline constexpr uint16_t kObjTraceStop = 736;
inline constexpr uint16_t kObjTraceGetFlags = 737;
inline constexpr uint16_t kObjTraceGetState = 738;
inline constexpr uint16_t kObjTraceGetData = 739;
inline constexpr uint16_t kObjTraceResetLostFlag = 740;
inline constexpr uint16_t kObjTraceResetData = 741;
// Data acquisition reads, each with the caller's buffer size.
inline constexpr uint16_t kDaqGetData = 3000;
inline constexpr uint16_t kDaqGetDataSmaller = 3001;
}  // namespace cmd

// Most sources one scope-trace start takes: the constant, the count and the sources as one byte
// block of at most 2044 bytes (the link carries 1017 of them with the header).
inline constexpr uint32_t kTraceMaxSources = (kMaxNetPayload - 4) / 2;
// Words the object-trace readers take: the configuration, one object, the flags, the state.
// Each record is read whole: the configuration's first six words (five settings and the mask;
// the condition in words 6 and 7 is not handed back), all the words of the others.
inline constexpr uint32_t kObjTraceConfigWords = 8;
inline constexpr uint32_t kObjTraceConfigReadWords = 6;
inline constexpr uint32_t kObjTraceObjectWords = 5;
inline constexpr uint32_t kObjTraceFlagWords = 3;
inline constexpr uint32_t kObjTraceStateWords = 4;

// The object-trace word lists: u32 count, then that many words; a count above the list's size
// gives 2. 731 the configuration, 734 {u32 object index} one object, 737 the flags, 738 the state.
int32_t QXTOB_ObjTrace_GetConfig(uint16_t connect_no, uint32_t words[kObjTraceConfigWords], uint32_t* count);
int32_t QXTOB_ObjTrace_GetObject(uint16_t connect_no, uint32_t object_index, uint32_t words[kObjTraceObjectWords],
                                 uint32_t* count);
int32_t QXTOB_ObjTrace_GetFlags(uint16_t connect_no, uint32_t words[kObjTraceFlagWords], uint32_t* count);
int32_t QXTOB_ObjTrace_GetState(uint16_t connect_no, uint32_t words[kObjTraceStateWords], uint32_t* count);
// The object-trace commands without values: 732 drops the configured objects, 735 starts and 736
// stops the recording, 740 clears the lost flag, 741 drops the recorded data.
extern const RowCommand<int32_t()> QXTOB_ObjTrace_ResetObjects;
extern const RowCommand<int32_t()> QXTOB_ObjTrace_Start;
extern const RowCommand<int32_t()> QXTOB_ObjTrace_Stop;
extern const RowCommand<int32_t()> QXTOB_ObjTrace_ResetLostFlag;
extern const RowCommand<int32_t()> QXTOB_ObjTrace_ResetData;
// The byte reads that send the caller's buffer size: 739 the object-trace data, 3000 and 3001 the
// acquisition data. {u16 size}: at most `size` bytes into `data` (more: 100), their number into
// `count` (optional). A size of 0 takes any reply up to kMaxReplyData bytes.
int32_t QXTOB_ObjTrace_GetData(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count);
int32_t QXTOB_Daq_GetData(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count);
int32_t QXTOB_Daq_GetDataSmaller(uint16_t connect_no, uint16_t size, uint8_t* data, uint32_t* count);

// Bytes of one trace record: u32 time stamp and three f32 values.
inline constexpr size_t kTraceRecordSize = 16;

// Command 5300 {u16 1, u16 n, n u16 sources} as one byte block: n above kTraceMaxSources, or null
// sources with n above 0, gives 2 before anything is built; a block the link cannot carry with
// its header (n from 1018) is the link's refusal (501). Nothing is sent then.
int32_t QXTOB_Trace_Start(uint16_t connect_no, const uint16_t* sources, uint16_t n);

// Command 191: `asked` records of channel `channel`. The reply's record count goes to `count`
// (optional; the count the controller has, not the number stored); record i, for i below both
// that count and `asked`, goes to the four arrays as doubles. The arrays hold `asked` entries
// (null ones give 2 when records are asked). A reply that carries fewer records than its count
// gives 18 and nothing is stored, however few of them are asked.
int32_t QXTOB_Trace_ReadData(uint16_t connect_no, uint16_t channel, int32_t asked, int32_t* count, double* time,
                             double* value1, double* value2, double* value3);

extern const RowCommand<int32_t(double period, uint16_t enable)> QXTOB_Watchdog_SetEnable;
extern const RowCommand<int32_t(double* period, uint8_t* enable)> QXTOB_Watchdog_GetEnable;
extern const RowCommand<int32_t(uint16_t index, double period, uint16_t enable)> QXTOB_Watchdog_SetEnableExtern;
extern const RowCommand<int32_t(uint16_t index, double* period, uint8_t* enable)> QXTOB_Watchdog_GetEnableExtern;
// The six settings of the IO check, in wire order.
extern const RowCommand<int32_t(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f)>
    QXTOB_Io_SetCheckControl;
extern const RowCommand<int32_t(uint16_t* a, uint8_t* b, uint16_t* c, uint16_t* d, uint16_t* e, uint8_t* f)>
    QXTOB_Io_GetCheckControl;

// The object-trace configuration: five 16-bit settings sign-extended to 32-bit words, the mask,
// then the trigger condition as a 64-bit value (words 6 and 7).
extern const RowCommand<int32_t(int16_t trace_cycle, int16_t lost_handle, int16_t trace_type,
                                int16_t trigger_object_index, int16_t trigger_type, int32_t mask, int64_t condition)>
    QXTOB_Trace_SetConfig;
// One recorded object: type, index, sub-index, slave and size as 32-bit words.
extern const RowCommand<int32_t(int16_t data_type, int32_t data_index, int32_t data_sub_index, int16_t slave_id,
                                int16_t data_bytes)>
    QXTOB_Trace_AddConfigObject;
// The trace of controller values: setup (0 stops it) and the source.
extern const RowCommand<int32_t(uint16_t setup)> QXTOB_Trace_Setup;
extern const RowCommand<int32_t(uint16_t source)> QXTOB_Trace_SetSource;

}  // namespace mh::ctrlcmd
