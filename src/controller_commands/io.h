// Digital IO command encoders: single bits and 32-bit ports of the controller's own inputs and
// outputs, the input counters and the timed reversal of an output. Every one is a row; outputs
// are written only on success.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

// Command ids of this group.
namespace cmd {
inline constexpr uint16_t kWriteOutBit = 63;
inline constexpr uint16_t kReadOutBit = 64;
inline constexpr uint16_t kReadOutPort = 65;
inline constexpr uint16_t kReadInBit = 66;
inline constexpr uint16_t kReadInPort = 67;
inline constexpr uint16_t kWriteOutPort = 68;
inline constexpr uint16_t kReverseOutBit = 136;
inline constexpr uint16_t kSetCountValue = 137;
inline constexpr uint16_t kGetCountValue = 138;
}  // namespace cmd

extern const RowCommand<int32_t(uint16_t bit, uint16_t level)> QXTOB_Io_WriteOutBit;
extern const RowCommand<int32_t(uint16_t bit, uint8_t* state)> QXTOB_Io_ReadInBit;
extern const RowCommand<int32_t(uint16_t bit, uint8_t* state)> QXTOB_Io_ReadOutBit;
extern const RowCommand<int32_t(uint32_t port, uint32_t value)> QXTOB_Io_WriteOutPort;
extern const RowCommand<int32_t(uint32_t port, uint32_t* value)> QXTOB_Io_ReadInPort;
extern const RowCommand<int32_t(uint32_t port, uint32_t* value)> QXTOB_Io_ReadOutPort;
// The 32-bit time (ms) and count go out sign-extended into the 64-bit field the controller reads.
extern const RowCommand<int32_t(uint16_t bit, int32_t time_ms)> QXTOB_Io_ReverseOutBit;
extern const RowCommand<int32_t(uint16_t bit, int32_t count)> QXTOB_Io_SetCountValue;
extern const RowCommand<int32_t(uint16_t bit, int32_t* count)> QXTOB_Io_GetCountValue;

}  // namespace mh::ctrlcmd
