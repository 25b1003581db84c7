// Diagnostic records the tuning back-ends read: one block of the motion data recorded by a PID
// auto-adjust run (145) and the trace samples of an axis (191, in the older and the newer form).
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdMotionDataRecord = 145;
inline constexpr uint16_t kCmdTraceData = 191;
// The block number of the last block.
inline constexpr uint16_t kLastMotionBlock = 0xFFFF;
// Samples of the older trace reply.
inline constexpr uint32_t kTraceSamplesOlder = 10;

// One recorded block as the card sends it: speeds and the position error in thousandths.
struct MotionDataBlock {
    uint16_t block_num;
    int32_t time;
    int32_t command_pos;
    int32_t command_vel;
    int32_t command_acc;
    int32_t fpga_pos;
    int32_t fpga_vel;
    int32_t encoder_pos;
    int32_t error_pos;
};

// 145 (request length 6): u16 BlockNum at 12, then eight i32 from 16. `out` is written only on
// success and a reply that carries the whole block.
uint16_t Diag_GetMotionDataRecord(card::CardContext* ctx, MotionDataBlock* out);

// 191, older form (length 8: the two bytes at 6 and 7): the sample count at 12 (at most 10 are
// copied), the i32 at 16 to `extra`, first values from 20 and second values from 60, as doubles,
// into `first` and `second` (each holding 10 entries; either may be null).
uint16_t Diag_ReadTraceData(card::CardContext* ctx, uint8_t a, uint8_t b, int32_t* count, double* first,
                            double* second, int32_t* extra);

// 191, newer form (length 12: the byte at 6, the u32 capacity at 7): the sample count at 12, then
// 16-byte records (u32, f32, f32, f32) from 16 into four arrays of `capacity` entries (any may be
// null); min(count, capacity, what the reply carries) are copied and `count` gets the card's count.
uint16_t Diag_ReadTraceDataFloat(card::CardContext* ctx, uint8_t index, uint32_t capacity, double* word,
                                 double* first, double* second, double* third, int32_t* count);

}  // namespace mh::cardcmd
