// The generic controller encoders: each takes its command id from the caller, sends one of a few
// argument shapes and unpacks one of a few reply shapes (most exports go through these). All
// follow the template of `transact`; outputs are written only on success.
//
// Capacities are the caller's buffer sizes (in bytes, or in values where named so). Where a
// capacity of 0 means "unlimited", the buffer must hold kMaxReplyData bytes, the most any reply
// carries. Out-parameters named optional may be null; a null required one gives 2 before
// anything is sent.
#pragma once

#include <array>
#include <cstdint>

#include "controller_commands/net_frame.h"
// The fixed commands read through these shapes are declared with their topics.
#include "controller_commands/motion.h"
#include "controller_commands/system.h"

namespace mh::ctrlcmd {

// --- commands without reply data ---------------------------------------------------------------
int32_t QXTOB_System_SendCmd(uint16_t connect_no, uint16_t cmd);
int32_t QXTOB_System_SendCmdU8(uint16_t connect_no, uint16_t cmd, uint16_t value);
int32_t QXTOB_System_SendCmdU16(uint16_t connect_no, uint16_t cmd, uint16_t value);
int32_t QXTOB_System_SendCmdU16Array(uint16_t connect_no, uint16_t cmd, const uint16_t* values, uint32_t n);
int32_t QXTOB_System_SendCmdI32(uint16_t connect_no, uint16_t cmd, int32_t value);
int32_t QXTOB_System_SendCmdI32Array(uint16_t connect_no, uint16_t cmd, const int32_t* values, uint32_t n);
// Byte blocks: n above 2044 gives 2 before anything is sent; a block the encoder takes whose
// payload passes 2044 bytes (n from 2039, or from 2035 behind the u32) is refused by the link (501).
int32_t QXTOB_System_SendCmdBytes(uint16_t connect_no, uint16_t cmd, const void* bytes, uint32_t n);
int32_t QXTOB_System_SendCmdI32Bytes(uint16_t connect_no, uint16_t cmd, uint32_t value, const void* bytes, uint32_t n);
int32_t QXTOB_System_SendCmdI32Dwords(uint16_t connect_no, uint16_t cmd, uint32_t value, const uint32_t* values,
                                      uint32_t n);
int32_t QXTOB_System_SendCmdU16Doubles(uint16_t connect_no, uint16_t cmd, uint16_t axis, const double* values,
                                       uint32_t n);

// --- single values -----------------------------------------------------------------------------
int32_t QXTOB_System_GetU8(uint16_t connect_no, uint16_t cmd, uint8_t* value /* optional */);
int32_t QXTOB_System_GetU8ByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint8_t* value /* optional */);
int32_t QXTOB_System_GetI16(uint16_t connect_no, uint16_t cmd, int16_t* value /* optional */);
int32_t QXTOB_System_GetU16ByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint16_t* value /* optional */);
int32_t QXTOB_System_GetU16ByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint16_t* value);
int32_t QXTOB_System_GetI32(uint16_t connect_no, uint16_t cmd, int32_t* value /* optional */);
int32_t QXTOB_System_GetI32ByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, int32_t* value /* optional */);
int32_t QXTOB_System_GetU32ByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint32_t* value);
int32_t QXTOB_System_GetDoubleByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, double* value);

// --- lists and byte blocks ---------------------------------------------------------------------
// All reply data as u16 values; more values than `capacity` gives 100 with nothing stored.
int32_t QXTOB_System_GetU16ArrayByU16(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint16_t* values,
                                      uint32_t capacity, uint32_t* count /* optional */);
// All reply data; more bytes than `capacity` gives 100 with nothing stored.
int32_t QXTOB_System_QueryBytesByU16Array(uint16_t connect_no, uint16_t cmd, const uint16_t* args, uint32_t n,
                                          uint8_t* out, uint32_t capacity, uint32_t* count /* optional */);
// u32 count, then that many 32-bit values: a count above `capacity` (values) gives 2 whatever
// the reply carries, a reply carrying fewer values than a count within it 18; nothing is stored
// either way.
int32_t QXTOB_System_GetDwordList(uint16_t connect_no, uint16_t cmd, uint32_t* values, uint32_t capacity,
                                  uint32_t* count /* optional */);
int32_t QXTOB_System_GetDwordListByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint32_t* values,
                                      uint32_t capacity, uint32_t* count /* optional */);
// The same with a u32 argument (length 10).
int32_t QXTOB_System_GetDwordListByU32(uint16_t connect_no, uint16_t cmd, uint32_t arg, uint32_t* values,
                                       uint32_t capacity, uint32_t* count /* optional */);
// Reply data longer than `capacity` gives 100 (always checked: capacity 0 takes no data).
int32_t QXTOB_System_GetBytes(uint16_t connect_no, uint16_t cmd, uint8_t* out, uint32_t capacity,
                              uint32_t* count /* optional */);
// Capacity 0 is unlimited (the buffer holds kMaxReplyData bytes); otherwise longer data gives 100.
int32_t QXTOB_System_GetBytesByU8(uint16_t connect_no, uint16_t cmd, uint16_t arg, uint8_t* out, uint32_t capacity,
                                  uint32_t* count /* optional */);
int32_t QXTOB_System_GetBytesByU16(uint16_t connect_no, uint16_t cmd, int64_t arg, uint8_t* out, uint32_t capacity,
                                   uint32_t* count /* optional */);
int32_t QXTOB_System_QueryBytesByI32Array(uint16_t connect_no, uint16_t cmd, const int32_t* args, uint32_t n,
                                          uint8_t* out, uint32_t capacity, uint32_t* count /* optional */);
// Capacity non-zero: data longer than it gives 100, else copied (a null buffer gives 2 before
// sending); capacity 0: nothing copied. The byte count is stored on every success.
int32_t QXTOB_System_QueryBytes(uint16_t connect_no, uint16_t cmd, const void* in, uint32_t n, uint8_t* out,
                                uint16_t capacity, uint32_t* count /* optional */);

}  // namespace mh::ctrlcmd
