// Latch commands: the home, axis and EZ latches of an axis (flags, values, resets), the
// numbered hardware latches with their sources, counts, values and stop-axis lists, and the soft
// latches on a general input bit. Positions of the axis latches travel as i64 thousandths and
// are delivered in user units; hardware and soft latch values and filters travel as f32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kHomeLatchFlag = 35;
inline constexpr uint16_t kHomeLatchValue = 38;
inline constexpr uint16_t kHomeLatchReset = 42;  // u8 axis
inline constexpr uint16_t kLatchValue = 92;
inline constexpr uint16_t kLatchFlag = 93;
inline constexpr uint16_t kLatchReset = 94;  // u8 axis
inline constexpr uint16_t kEzLatchFlag = 200;
inline constexpr uint16_t kEzLatchValue = 201;
inline constexpr uint16_t kEzLatchReset = 202;  // u8 axis
inline constexpr uint16_t kLtcSetMode = 400;
inline constexpr uint16_t kLtcGetMode = 401;
inline constexpr uint16_t kLtcSetSource = 402;
inline constexpr uint16_t kLtcGetSource = 403;
inline constexpr uint16_t kLtcReset = 404;  // u8 latch
inline constexpr uint16_t kLtcGetNumber = 405;
inline constexpr uint16_t kLtcGetValue = 406;
inline constexpr uint16_t kLtcSetStopAxes = 407;
inline constexpr uint16_t kLtcGetStopAxes = 408;
inline constexpr uint16_t kSoftLtcSetMode = 410;
inline constexpr uint16_t kSoftLtcGetMode = 411;
inline constexpr uint16_t kSoftLtcSetSource = 412;
inline constexpr uint16_t kSoftLtcGetSource = 413;
inline constexpr uint16_t kSoftLtcReset = 414;  // u8 latch
inline constexpr uint16_t kSoftLtcGetNumber = 415;
inline constexpr uint16_t kSoftLtcGetValue = 416;
}  // namespace cmd

// Axes a stop-axis list carries in a request, and in a reply.
inline constexpr uint32_t kMaxLatchStopAxes = 63;
inline constexpr uint32_t kLatchStopAxesCapacity = 64;

// --- axis, home and EZ latches -------------------------------------------------------------------

// The flag itself; 0 on any failure, so a failure reads as a flag that is not set.
uint8_t QXTOB_Home_GetLatchFlag(uint16_t connect_no, uint16_t axis);
uint16_t QXTOB_Latch_GetFlag(uint16_t connect_no, uint16_t axis);
uint8_t QXTOB_Latch_GetEzFlag(uint16_t connect_no, uint16_t axis);
// Latched positions in user units: one value for an axis; for axis 255 one per axis the link
// counted when it opened (at most 64), and 18 with nothing stored when the reply does not carry
// them all. values holds 64 entries for axis 255.
int32_t QXTOB_Home_GetLatchValue(uint16_t connect_no, uint16_t axis, double* values);
int32_t QXTOB_Latch_GetValue(uint16_t connect_no, uint16_t axis, double* values);
int32_t QXTOB_Latch_GetEzValue(uint16_t connect_no, uint16_t axis, double* values);

// --- hardware and soft latches -------------------------------------------------------------------

extern const RowCommand<int32_t(uint16_t latch, uint16_t ltc_mode, uint16_t ltc_source, double filter)>
    QXTOB_Latch_SetHwMode;
struct LtcMode {
    uint8_t mode = 0;
    uint8_t logic = 0;
    double filter = 0;
};
// Command 401: six bytes; a shorter reply gives 18, a longer one 100.
int32_t QXTOB_Latch_GetHwMode(uint16_t connect_no, uint16_t latch, LtcMode* mode);
extern const RowCommand<int32_t(uint16_t latch, uint16_t ltc_enable, uint16_t ltc_mode, uint16_t ltc_inbit,
                                uint16_t ltc_logic, double filter)>
    QXTOB_Latch_SetSoftMode;
struct SoftLtcMode {
    uint8_t enable = 0;
    uint8_t mode = 0;
    uint16_t inbit = 0;
    uint8_t logic = 0;
    double filter = 0;
};
// Command 411: nine bytes; a shorter reply gives 18, a longer one 100.
int32_t QXTOB_Latch_GetSoftMode(uint16_t connect_no, uint16_t latch, SoftLtcMode* mode);
// Commands 402 and 412 (`.as`).
extern const RowCommand<int32_t(uint32_t latch, uint32_t axis, uint32_t ltc_source)> QXTOB_Latch_SetSource;
// Commands 403, 405, 406 and 413, 415, 416: the one word of a latch channel, addressed as
// (latch << 16) | axis; a list of more than one word gives 2, an empty one 18 (`word` is
// written on success only).
int32_t QXTOB_Latch_GetChannelWord(uint16_t connect_no, uint16_t command, uint16_t latch, uint16_t axis,
                                   uint32_t* word);

// The hardware latches (402-406) and the soft latches (412-416) share their layouts; a bank
// names which of them a call addresses.
enum class LatchBank : uint8_t { kHardware, kSoft };
// 402 / 412: the source of a latch channel (the row of QXTOB_Latch_SetSource).
int32_t QXTOB_Latch_SetSourceIn(uint16_t connect_no, LatchBank bank, uint32_t latch, uint32_t axis,
                                uint32_t ltc_source);
// 403 / 413 the source, 405 / 415 the number of latched values: the channel word of
// QXTOB_Latch_GetChannelWord; 406 / 416 the last value, that word taken as f32.
int32_t QXTOB_Latch_GetSourceIn(uint16_t connect_no, LatchBank bank, uint16_t latch, uint16_t axis, uint32_t* word);
int32_t QXTOB_Latch_GetNumberIn(uint16_t connect_no, LatchBank bank, uint16_t latch, uint16_t axis, uint32_t* word);
int32_t QXTOB_Latch_GetValueIn(uint16_t connect_no, LatchBank bank, uint16_t latch, uint16_t axis, float* value);
// 404 / 414 {u8 latch}: clears a latch.
int32_t QXTOB_Latch_ResetIn(uint16_t connect_no, LatchBank bank, uint16_t latch);
// {u8 axis}: 42 clears the home latch flag, 94 the latch flag, 202 the EZ latch flag of an axis.
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Latch_ResetHomeFlag;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Latch_ResetFlag;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_Latch_ResetEzFlag;

// Command 407: {latch, num, axes...} as u16; num above 63 gives 2. axes holds num entries.
int32_t QXTOB_Latch_SetStopAxes(uint16_t connect_no, uint16_t latch, uint16_t num, const uint16_t* axes);
// Command 408: the u16 axis list into `axes` (64 entries); a longer list gives 100 and stores
// nothing. axes holds 64 entries.
int32_t QXTOB_Latch_GetStopAxes(uint16_t connect_no, uint16_t latch, uint16_t* axes, uint32_t* count);

}  // namespace mh::ctrlcmd
