// Diagnostic records: one block of the motion data recorded by a PID auto-adjust run (145), the
// trace samples of an axis (191, in the older and the newer form), and the records the card keeps
// for diagnosis (axis debug state 557, list or cam state 208, planned-move records 9001, segment
// log 9002), which are also written as text to the diagnostic logs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"

namespace mh::cardcmd {

inline constexpr uint16_t kCmdMotionDataRecord = 145;
inline constexpr uint16_t kCmdTraceData = 191;
inline constexpr uint16_t kCmdAxisDebugState = 557;
inline constexpr uint16_t kCmdDiagnoseData = 208;
inline constexpr uint16_t kCmdDiagnosisRecord = 9001;
inline constexpr uint16_t kCmdDiagnosisLog = 9002;
// Bytes of the axis debug record: the reply from its first byte (header included) to byte 119.
inline constexpr size_t kAxisDebugRecordBytes = 120;
inline constexpr size_t kAxisDebugRecordFrom = 12;  // the record's first byte in the reply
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
uint16_t Diag_ReadTraceData(card::CardContext* ctx, uint16_t a, uint16_t b, int32_t* count, double* first,
                            double* second, int32_t* extra);

// 191, newer form (length 12: the byte at 6, the u32 capacity at 7): the sample count at 12, then
// 16-byte records (u32, f32, f32, f32) from 16 into four arrays of `capacity` entries (any may be
// null); min(count, capacity, what the reply carries) are copied and `count` gets the card's count.
uint16_t Diag_ReadTraceDataFloat(card::CardContext* ctx, uint16_t index, uint32_t capacity, double* word, double* first,
                                 double* second, double* third, int32_t* count);

// 557 (length 8: u8 axis at 6): the axis's motion-generator state. On success the record is
// written to the diagnostic log, then reply bytes 12 to 119 are copied to the same places of `record`
// (120 bytes; its bytes 0 to 11 are left as they were). A
// null `record` gives 2 and sends nothing; a reply short of the 120 bytes gives 18 (nothing
// logged or copied).
uint16_t Diag_GetAxisDebugState(card::CardContext* ctx, uint16_t axis, uint8_t* record);

// 208 in its list form (length 60): the state of the continuous list, written to the diagnostic
// log whatever the status, with an error line after it on failure. The record starts at byte 6,
// so the list's m_done is also the low half of the reply's status.
uint16_t Diag_ReadListDiagnoseData(card::CardContext* ctx);
// 208 in its cam form (length 44): eight i32 from 12, printed like the list record.
uint16_t Diag_ReadCamDiagnoseData(card::CardContext* ctx);

// 9001 (length 10: the record id at 6 and at 8): one planned-move record, written to the
// diagnosis log; a failure (a reply short of the 380-byte record gives 18) writes one error line
// to the diagnostic log instead.
uint16_t MSetting_Get_Diagnosis_Record_Data(card::CardContext* ctx, uint16_t record_id);

// Segment log (`command`, 9002; length 10: u8 coordinate system at 6, u16 data id at 8). Data id 0
// asks for the number of logged segments (the i32 at 16; `count` is written only on success; a
// reply without it gives 18).
uint16_t Diag_GetDiagnosisLogCount(card::CardContext* ctx, uint16_t command, uint16_t crd, int32_t* count);
// Data id 1 .. count: one segment record, written to the diagnosis log on success only (a reply
// short of the 168-byte record gives 18).
uint16_t Diag_PrintDiagnosisLogRecord(card::CardContext* ctx, uint16_t command, uint16_t crd, uint16_t data_id);
// The same through the diagnosis log command (9002).
inline uint16_t Diag_GetDiagnosisLogCount(card::CardContext* ctx, uint16_t crd, int32_t* count) {
    return Diag_GetDiagnosisLogCount(ctx, kCmdDiagnosisLog, crd, count);
}
inline uint16_t Diag_PrintDiagnosisLogRecord(card::CardContext* ctx, uint16_t crd, uint16_t data_id) {
    return Diag_PrintDiagnosisLogRecord(ctx, kCmdDiagnosisLog, crd, data_id);
}

}  // namespace mh::cardcmd
