// PDO buffer encoders: the controller's per-axis buffers of 32-bit process-data words, their
// playback control for one axis or a 64-bit mask of axes, and their run state.
#pragma once

#include <cstdint>
#include <optional>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kPdoBufferEnter = 714;
inline constexpr uint16_t kPdoBufferStop = 715;
inline constexpr uint16_t kPdoBufferClear = 716;
inline constexpr uint16_t kPdoBufferRunState = 717;
inline constexpr uint16_t kPdoBufferStartMulti = 718;
inline constexpr uint16_t kPdoBufferPauseMulti = 719;
inline constexpr uint16_t kPdoBufferStopMulti = 720;
inline constexpr uint16_t kPdoBufferAddData = 721;
inline constexpr uint16_t kPdoBufferAddDataMulti = 722;
}  // namespace cmd

inline constexpr uint32_t kPdoBufferWordsMax = 256;       // data words of one single-axis add
inline constexpr uint32_t kPdoBufferMultiWordsMax = 506;  // data words of one multi-axis add
inline constexpr uint32_t kPdoBufferStatesMax = 4;        // run-state values of one axis

// The 64-bit mask of an axis list: bit (axis & 63) for each entry. axes holds n entries. The
// axes travel as bytes: an entry above 255 gives no mask, and the call 2 with nothing sent.
std::optional<uint64_t> pdo_axis_mask(const uint16_t* axes, uint32_t n);

// Command 717 {u32 axis}: u32 count n (above 4 gives 2, past the reply 18), then n u32 values
// into states[0..n).
int32_t QXTOB_PdoBuffer_RunState(uint16_t connect_no, uint32_t axis, uint32_t states[kPdoBufferStatesMax],
                                 uint32_t* count /* optional */);
// Command 721: word 0 = (n << 16) | axis, then the n words; n above 256 gives 2.
int32_t QXTOB_PdoBuffer_AddData(uint16_t connect_no, uint16_t axis, uint32_t n, const int32_t* words);
// Commands 718-720 {u64 mask}: the reply data, the little-endian result mask of 8 bytes (fewer:
// 18, more: 100); `result` is written only on success.
int32_t QXTOB_PdoBuffer_Control(uint16_t connect_no, uint16_t command, uint64_t mask, uint64_t* result);
// The three of that shape: 718 starts, 719 pauses, 720 stops the buffers of the masked axes.
int32_t QXTOB_PdoBuffer_StartMulti(uint16_t connect_no, uint64_t mask, uint64_t* result);
int32_t QXTOB_PdoBuffer_PauseMulti(uint16_t connect_no, uint64_t mask, uint64_t* result);
int32_t QXTOB_PdoBuffer_StopMulti(uint16_t connect_no, uint64_t mask, uint64_t* result);
// Commands 714, 715, 716 {u16 axis}: an axis's buffer mode entered, stopped, cleared.
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_PdoBuffer_Enter;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_PdoBuffer_Stop;
extern const RowCommand<int32_t(uint16_t axis)> QXTOB_PdoBuffer_Clear;
// Command 722 {u64 mask, u32 n, n words}; n above 506 gives 2.
int32_t QXTOB_PdoBuffer_AddDataMulti(uint16_t connect_no, uint64_t mask, uint32_t n, const int32_t* words);

}  // namespace mh::ctrlcmd
