// BASIC program encoders: variables and arrays by name (values are 8-byte 32.32 fixed point,
// copied unchanged), the type of a name, the BASIC limits record, the program's message output,
// break lines, the current line and the sub-program line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::ctrlcmd {

inline constexpr uint16_t kCmdMaxSpecs = 324;
inline constexpr uint16_t kCmdBasicMessage = 325;
inline constexpr uint16_t kCmdBreakInfo = 331;
inline constexpr uint16_t kCmdCurrentLine = 334;
inline constexpr uint16_t kCmdReadVar = 335;
inline constexpr uint16_t kCmdModifyVar = 336;
inline constexpr uint16_t kCmdStringType = 337;
inline constexpr uint16_t kCmdReadArray = 339;
inline constexpr uint16_t kCmdModifyArray = 340;
inline constexpr uint16_t kCmdWriteArray = 341;
inline constexpr uint16_t kCmdSubProgramLine = 5500;

// Values per chunk of a chunked array write: a serial chunk stays at 212 bytes, others at 2012.
inline constexpr uint32_t kArrayChunkSerial = 25;
inline constexpr uint32_t kArrayChunkOther = 250;
// Longest array name of a chunked write (longer gives 13).
inline constexpr size_t kMaxArrayName = 1024;
// A chunked write addresses its values by a 16-bit start index.
inline constexpr uint32_t kMaxArrayWrite = 0x10000;
// Most reply bytes of the sub-program line.
inline constexpr size_t kSubProgramLineMax = 200;

// The controller's BASIC and system limits, passed through as the controller sends them.
struct SysMaxInfo {
    uint16_t words_a[4];  // reply bytes 10-17
    uint32_t value_8;     // 18-21
    uint16_t words_b[6];  // 22-33
    uint32_t value_24;    // 34-37
    uint32_t value_28;    // 38-41
};
static_assert(sizeof(SysMaxInfo) == 32);

int32_t QXTOB_System_GetMaxSpecs(uint16_t connect_no, SysMaxInfo* info);

// Collects message text until the controller flags its end or the buffer could not take another
// full reply. A reply that says more text waits but brings none is asked again, at most 16 times
// in a row, then the text ends there. A reply without the end flag gives 18; a reply that does
// not fit the buffer gives 15 (nothing of it copied). Each reply's text is appended to `buffer`
// as it comes: a failure keeps the text of the replies before it there and leaves `count` as it
// was. No terminator is added; `count` (optional) gets the length on success.
int32_t QXTOB_Basic_ReadMessage(uint16_t connect_no, char* buffer, uint32_t capacity, uint32_t* count);

// At most 255 line numbers, each 0 to 65535 (a u16 field; another gives 2, nothing sent).
int32_t QXTOB_Basic_SetBreakInfo(uint16_t connect_no, const int32_t* lines, uint32_t count);

// The line of the program chosen by `selector` (0 BASIC, 1 and 2 G-code) and its text with its
// terminator; a text that does not fit `capacity` gives 100.
int32_t QXTOB_Basic_GetCurrentLine(uint16_t connect_no, uint16_t selector, int32_t* line, char* text,
                                   uint32_t capacity);

// The name-carrying requests below (335, 336, 337, 339) take a name of any length; one that
// carries its request past the 2044 bytes the link takes gets the link's 501, nothing sent.
// Variable values into `values` (room for `capacity` values) and their count. A count the reply
// does not carry (or a negative one) gives 18 with nothing stored; more values than `capacity`
// gives 100 with the `capacity` places filled and the controller's count stored.
int32_t QXTOB_Basic_ReadVar(uint16_t connect_no, const char* name, int64_t* values, uint32_t capacity, int32_t* count);
// Count 0 sends nothing and returns 0.
int32_t QXTOB_Basic_ModifyVar(uint16_t connect_no, const char* name, const int64_t* values, uint32_t count);
int32_t QXTOB_Basic_GetStringType(uint16_t connect_no, const char* name, int32_t* type, int32_t* second /* optional */);
int32_t QXTOB_Basic_ReadArray(uint16_t connect_no, const char* name, int32_t start, int64_t* values, uint32_t capacity,
                              int32_t* count);
int32_t QXTOB_Basic_ModifyArray(uint16_t connect_no, const char* name, int32_t start, const int64_t* values,
                                uint32_t count);
// Header (packet 0 with the name), then chunks of 25 (serial) or 250 values numbered 1, 2, ...
// and 0xFFFF for the last, each with the 16-bit index of its first value.
int32_t QXTOB_Basic_WriteArray(uint16_t connect_no, const char* name, const int64_t* values, uint32_t count);
// Up to 200 bytes of reply data into `out` (which holds 200), as many as the reply carries, no
// terminator added. `n` above 2044 gives 2; a request past what the link takes (6 + n above
// 2044) gets the link's 501; nothing is sent then.
int32_t QXTOB_Basic_GetSubProgramLine(uint16_t connect_no, const void* block, uint16_t n, uint8_t* out);

}  // namespace mh::ctrlcmd
