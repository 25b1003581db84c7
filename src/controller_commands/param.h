// Controller parameter access: command 1 reads and command 2 writes one parameter, selected by
// a parameter id (param_ids.h) and a u16 index. Values are 4 or 8 raw bytes whose type (i32,
// u32, f32, i64 thousandths, f64) the caller chooses.
#pragma once

#include <cstdint>

namespace mh::ctrlcmd {

inline constexpr uint16_t kCmdParamRead = 1;
inline constexpr uint16_t kCmdParamWrite = 2;
// What QXTOB_Param_Get64 returns for any failure.
inline constexpr uint64_t kParam64Failure = 0x00000000FFFFFFFFull;

// Copies the 4 value bytes into `value4` on success.
int32_t QXTOB_Param_Get32(uint16_t connect_no, uint16_t id, uint16_t index, void* value4);
// The 4 value bytes as f32; a failed read gives the f32 of kParamF32FailureBits (a NaN).
inline constexpr uint32_t kParamF32FailureBits = 0xFFFFFFFFu;
float QXTOB_Param_GetF32(uint16_t connect_no, uint16_t id, uint16_t index);
// Returns the 8-byte value itself; every failure gives kParam64Failure.
uint64_t QXTOB_Param_Get64(uint16_t connect_no, uint16_t id, uint16_t index);
int32_t QXTOB_Param_Set32(uint16_t connect_no, uint16_t id, uint16_t index, const void* value4);
int32_t QXTOB_Param_Set64(uint16_t connect_no, uint16_t id, uint16_t index, const void* value8);
// An f32 parameter from a double (rounded to the nearest f32); a finite value beyond the f32
// range gives 2 and nothing is sent.
int32_t QXTOB_Param_SetF32(uint16_t connect_no, uint16_t id, uint16_t index, double value);
// Parameter 5 in its two-float form: the new speed and the change time, each rounded to f32
// (2, nothing sent, when either is beyond the f32 range).
int32_t QXTOB_Param_SetChangeSpeed(uint16_t connect_no, uint16_t axis, double speed, double time);

}  // namespace mh::ctrlcmd
