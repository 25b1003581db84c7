// List path feature commands beside the list encoders: fairing, the vector length readout, the
// bulk XYZ line buffers and G-code lines. They travel through the generic shapes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kReadVectorLength = 119;
inline constexpr uint16_t kSetFairing = 810;
inline constexpr uint16_t kGetFairing = 811;
inline constexpr uint16_t kXyzLineBuffInt = 638;
inline constexpr uint16_t kXyzLineBuffFloat = 639;
inline constexpr uint16_t kGcodeAddLine = 5000;
inline constexpr uint16_t kGcodeAddLineArray = 5001;
inline constexpr uint16_t kGcodeInsertLine = 5002;
}  // namespace cmd

// Records of the XYZ buffers: 90 of 16 bytes or 45 of 32 bytes after the crd and count bytes.
inline constexpr size_t kXyzIntRecordSize = 16;
inline constexpr uint16_t kMaxXyzIntRecords = 90;
inline constexpr size_t kXyzFloatRecordSize = 32;
inline constexpr uint16_t kMaxXyzFloatRecords = 45;
// Longest G-code line the add and insert commands take (the terminating zero follows): the byte
// block of at most 2044 bytes. The link carries less (behind the insert's u32 line, a text of
// more than 2033 characters), and refuses what passes it with 501.
inline constexpr size_t kMaxGcodeLine = 2043;
inline constexpr size_t kMaxGcodeInsertLine = 2043;

// Command 810: u16 crd, u16 enable, f64 length.
extern const RowCommand<int32_t(uint16_t crd, uint16_t enable, double length)> QXTOB_Conti_SetFairing;
// Command 811: u16 enable and f64 length at data bytes 0 and 2.
int32_t QXTOB_Conti_GetFairing(uint16_t connect_no, uint16_t crd, uint16_t* enable, double* length);
// Command 119: total and left length, f64 at data bytes 0 and 8.
int32_t QXTOB_Conti_ReadVectorLength(uint16_t connect_no, uint16_t crd, double* total, double* left);
// Commands 638 and 639: crd, count, then the records unchanged; a count beyond the slots gives 2.
int32_t QXTOB_Conti_XyzLineBuff(uint16_t connect_no, uint16_t command, uint16_t crd, const void* records,
                                uint16_t count);
// The two forms: 638 integer records, 639 floating-point records.
int32_t QXTOB_Conti_XyzLineBuffInt(uint16_t connect_no, uint16_t crd, const void* records, uint16_t count);
int32_t QXTOB_Conti_XyzLineBuffFloat(uint16_t connect_no, uint16_t crd, const void* records, uint16_t count);
// Command 5000 or 5002 (with the line number first): the text and its terminating zero; a text
// longer than the command carries gives 2.
int32_t QXTOB_Gcode_AddLine(uint16_t connect_no, const char* text);
int32_t QXTOB_Gcode_InsertLine(uint16_t connect_no, uint32_t line, const char* text);
// Command 5001: a line given as `count` i32 words.
int32_t QXTOB_Gcode_AddLineWords(uint16_t connect_no, const int32_t* words, uint32_t count);

}  // namespace mh::ctrlcmd
