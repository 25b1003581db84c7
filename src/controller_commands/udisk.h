// The USB storage device attached to the controller: its state, a file's size, the listing (first
// and next file) and a copy between the device and the controller. Names travel in 100-byte
// blocks: a name with its kind byte and terminator, or the copy text with its terminator, must fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kUdiskCheckFile = 5400;
inline constexpr uint16_t kUdiskFirstFile = 5401;
inline constexpr uint16_t kUdiskNextFile = 5402;
inline constexpr uint16_t kUdiskCopy = 5403;
// {}: the state as one byte (the generic QXTOB_System_GetU8).
inline constexpr uint16_t kUdiskState = 5404;
}  // namespace cmd

// The most text one block carries beside the kind byte and the terminator.
inline constexpr size_t kUdiskMaxText = 98;

// 5404 {}: the state of the USB storage device (u8; optional).
extern const RowCommand<int32_t(uint8_t* state)> QXTOB_Udisk_GetState;

// 5400 {u8 kind, the name, 0}: up to 4 data bytes, little-endian, the bytes the reply does not
// carry 0 (so `34 12` gives 0x1234, no data 0), to `filesize` (optional; written on success
// only); more than 4 data bytes give 100. A null name or one longer than 98 bytes gives 2 before
// anything is sent.
int32_t QXTOB_Udisk_CheckFile(uint16_t connect_no, const char* filename, uint16_t filetype, int32_t* filesize);

// 5401 and 5402 {u8 kind}: two i32 values and, from byte 8, a name up to its terminator or the end
// of the reply (at most 100 bytes, more: 100; fewer than 8: 18). The outputs (each optional)
// are written only on success; a failure leaves them as they were. `filename` holds 93 bytes.
int32_t QXTOB_Udisk_GetFirstFile(uint16_t connect_no, uint16_t filetype, char* filename, int32_t* filesize,
                                 int32_t* fileid);
int32_t QXTOB_Udisk_GetNextFile(uint16_t connect_no, uint16_t filetype, char* filename, int32_t* filesize,
                                int32_t* fileid);

// 5403 {u8 kind, u8 mode, "source>destination", 0}. Null names or both names longer than 98 bytes
// together give 2 before anything is sent.
int32_t QXTOB_Udisk_CopyFile(uint16_t connect_no, const char* source, const char* destination, uint16_t filetype,
                             uint16_t mode);

}  // namespace mh::ctrlcmd
