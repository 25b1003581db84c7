// The controller's own serial port as a pass-through: its mode, and raw bytes written to it and
// read from it through the controller.
#pragma once

#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kComSetMode = 4000;
inline constexpr uint16_t kComRead = 4001;
inline constexpr uint16_t kComWrite = 4002;
}  // namespace cmd

// Most bytes one read or write moves.
inline constexpr uint16_t kComMaxBytes = 512;

extern const RowCommand<int32_t(uint16_t com, uint16_t mode)> QXTOB_Com_SetMode;

// 4001 {u16 com, u16 len}: at most `len` bytes into `buf` (more: 100); their number to `count`.
int32_t QXTOB_Com_Read(uint16_t connect_no, uint16_t com, uint16_t len, uint8_t* buf, uint32_t* count);

// 4002 {u16 com, u16 len, the bytes two to a word (low byte first), an odd one padded with 0}:
// the answer (at most 512 bytes) into `answer`, which holds 512, and its length to `count`. A
// `len` above 512 gives 2 before anything is sent.
int32_t QXTOB_Com_Write(uint16_t connect_no, uint16_t com, uint16_t len, const uint8_t* data, uint8_t* answer,
                        uint32_t* count);

}  // namespace mh::ctrlcmd
