// Program control of the BASIC and G-code programs (run, pause, stop, continue, single steps,
// state, deletion), the G-code file store (files by name, id and index, lines, create, save,
// copy, rename), the user library the controller loads and the controller's processor and
// memory load. Most of these go through the generic shapes (generic.h) under the ids below; the
// name pair of a copy or rename is written here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controller_commands/rows.h"

namespace mh::ctrlcmd {

namespace cmd {
// Program control; the program is a u8 (kProgramBasic, kProgramGcode).
inline constexpr uint16_t kProgramState = 300;
inline constexpr uint16_t kBasicRun = 305;
inline constexpr uint16_t kProgramPause = 307;
inline constexpr uint16_t kProgramStop = 308;
inline constexpr uint16_t kProgramContinue = 310;  // starts a G-code program
inline constexpr uint16_t kProgramDelete = 313;
inline constexpr uint16_t kGcodeClearFiles = 314;
inline constexpr uint16_t kBasicCommand = 316;
inline constexpr uint16_t kBasicStepOver = 332;
inline constexpr uint16_t kBasicStepRun = 333;
// The G-code file store.
inline constexpr uint16_t kGcodeSetCurrentFile = 345;
inline constexpr uint16_t kGcodeFileProfile = 346;
inline constexpr uint16_t kGcodeInsertLineWords = 5003;
inline constexpr uint16_t kGcodeModifyLineText = 5004;
inline constexpr uint16_t kGcodeModifyLineWords = 5005;
inline constexpr uint16_t kGcodeDeleteLine = 5006;
inline constexpr uint16_t kGcodeGetLine = 5007;
inline constexpr uint16_t kGcodeCreateFile = 5020;
inline constexpr uint16_t kGcodeSaveFile = 5021;
inline constexpr uint16_t kGcodeCopyFile = 5022;
inline constexpr uint16_t kGcodeDeleteFileId = 5023;
inline constexpr uint16_t kGcodeFileAtIndex = 5024;
inline constexpr uint16_t kGcodeFileById = 5025;
inline constexpr uint16_t kGcodeFileByName = 5026;
inline constexpr uint16_t kGcodeRenameFile = 5027;
// The user library and its parameter blocks; the processor and memory load.
inline constexpr uint16_t kUserlibLoad = 11000;
inline constexpr uint16_t kUserlibSetParameter = 11001;
inline constexpr uint16_t kUserlibGetParameter = 11002;
inline constexpr uint16_t kCpuMemState = 5420;
}  // namespace cmd

// The program a control command or the state read names. The state read of program 2 is the
// G-code single-step state.
inline constexpr uint8_t kProgramBasic = 0;
inline constexpr uint8_t kProgramGcode = 1;
inline constexpr uint8_t kProgramGcodeStep = 2;
// The current-line read's selector (QXTOB_Basic_GetCurrentLine): BASIC, G-code, G-code text.
inline constexpr uint8_t kCurrentLineBasic = 0;
inline constexpr uint8_t kCurrentLineGcode = 1;
inline constexpr uint8_t kCurrentLineGcodeText = 2;
// The file-name lookup's selector (QXTOB_Gcode_GetFileName); other values are file numbers.
inline constexpr uint16_t kGcodeFileFirst = 0;
inline constexpr uint16_t kGcodeFileNext = 0xFFFF;
inline constexpr uint16_t kGcodeFileCurrent = 0xFFFE;

// A BASIC command line with its terminator.
inline constexpr size_t kBasicCommandMax = 2040;
// A G-code file name with its terminator, in a lookup by name.
inline constexpr size_t kGcodeNameMax = 2040;
// G-code lines and file-store listings read raw into this many bytes; line word lists hold this
// many words, and so does the reply of a file by id (size, lines, then the name).
inline constexpr uint32_t kGcodeRawLineSize = 100;
inline constexpr uint32_t kGcodeLineWords = 100;
inline constexpr uint32_t kGcodeFileByIdWords = 100;
// The file-store profile: three 32-bit values (most files, largest file, files saved).
inline constexpr uint32_t kGcodeFileProfileValues = 3;

// 307, 308, 310 {u8 program}: pause, stop, continue (a G-code program starts with continue).
extern const RowCommand<int32_t(uint16_t program)> QXTOB_Program_Pause;
extern const RowCommand<int32_t(uint16_t program)> QXTOB_Program_Stop;
extern const RowCommand<int32_t(uint16_t program)> QXTOB_Program_Continue;
// 300 {u8 program}: u8 state (optional).
extern const RowCommand<int32_t(uint16_t program, uint8_t* state)> QXTOB_Program_GetState;
// 313 {the n bytes of a name}: deletes the program file of that name (a lone 0: the BASIC file).
int32_t QXTOB_Program_Delete(uint16_t connect_no, const char* name, uint32_t n);

// 305 {u8 0}: runs the BASIC program.
int32_t QXTOB_Basic_Run(uint16_t connect_no);
// 332, 333 {}: a BASIC single step over a call, into it.
extern const RowCommand<int32_t()> QXTOB_Basic_StepOver;
extern const RowCommand<int32_t()> QXTOB_Basic_StepRun;
// 316 {the command line, n bytes with its terminator}: the response text into `response` as
// QXTOB_System_QueryBytes copies it (capacity 0: nothing copied).
int32_t QXTOB_Basic_Command(uint16_t connect_no, const char* command, uint32_t n, char* response, uint16_t capacity);

// 345 {the n bytes of a name}: makes that file the current one.
int32_t QXTOB_Gcode_SetCurrentFile(uint16_t connect_no, const char* name, uint32_t n);
// 314 {u8 1}: clears the file store.
int32_t QXTOB_Gcode_ClearFiles(uint16_t connect_no);
// 346 {}: u32 count, then that many of the kGcodeFileProfileValues values (more: 2).
int32_t QXTOB_Gcode_GetFileProfile(uint16_t connect_no, uint32_t values[kGcodeFileProfileValues], uint32_t* count);
// 5007 {u16 line}: the line's text, at most kGcodeRawLineSize bytes (more: 100), into `text`.
int32_t QXTOB_Gcode_GetLineText(uint16_t connect_no, int32_t line, char* text);
// 5003, 5005 {u32 line, count u32 words}: inserts or replaces a line given as words.
int32_t QXTOB_Gcode_InsertLineWords(uint16_t connect_no, uint32_t line, const uint32_t* words, uint32_t count);
int32_t QXTOB_Gcode_ModifyLineWords(uint16_t connect_no, uint32_t line, const uint32_t* words, uint32_t count);
// 5004 {u32 line, the text, n bytes with its terminator}.
int32_t QXTOB_Gcode_ModifyLineText(uint16_t connect_no, uint32_t line, const char* text, uint32_t n);
// 5006 {i32 line}.
extern const RowCommand<int32_t(int32_t line)> QXTOB_Gcode_DeleteLine;
// 5020, 5021 {the name, n bytes with its terminator}: creates, saves the file of that name.
int32_t QXTOB_Gcode_CreateFile(uint16_t connect_no, const char* name, uint32_t n);
int32_t QXTOB_Gcode_SaveFile(uint16_t connect_no, const char* name, uint32_t n);
// 5023 {i32 file id}.
extern const RowCommand<int32_t(int32_t file_id)> QXTOB_Gcode_DeleteFileId;
// 5024 {u16 index}: the store's entry at the index, at most kGcodeRawLineSize bytes (more: 100),
// into `data`; its length into `count` (optional).
int32_t QXTOB_Gcode_FileAtIndex(uint16_t connect_no, int32_t index, char* data, uint32_t* count);

// 11000 {the library name, n bytes with its terminator}: loads the user library.
int32_t QXTOB_Userlib_Load(uint16_t connect_no, const char* name, uint32_t n);
// 11001 {u32 type, n bytes}: a parameter block to the library.
int32_t QXTOB_Userlib_SetParameter(uint16_t connect_no, uint32_t type, const uint8_t* block, uint32_t n);
// 11002 {i32 type, i32 length}: the library's block of that type into `block`; a block longer
// than `capacity` gives 100 (capacity 0: the block holds kMaxReplyData bytes).
int32_t QXTOB_Userlib_GetParameter(uint16_t connect_no, int32_t type, int32_t length, uint8_t* block,
                                   uint16_t capacity);

// 5022 and 5027: "source>destination" and its terminator, in a block of 100 bytes. Null names or
// both names longer than 98 bytes together give 2 before anything is sent.
int32_t QXTOB_Gcode_CopyFile(uint16_t connect_no, const char* source, const char* destination);
int32_t QXTOB_Gcode_RenameFile(uint16_t connect_no, const char* source, const char* destination);

// 5025 {u8 id}: u32 count, then the file size, the line count and the name as 32-bit words (at
// most kGcodeFileByIdWords). A list of fewer than two words gives 18, a name of `name_capacity`
// bytes or more 100, both with nothing stored; otherwise the values and the name (terminated) go to the outputs, each
// optional.
int32_t QXTOB_Gcode_FileById(uint16_t connect_no, uint16_t file_id, char* name, size_t name_capacity, int32_t* size,
                             int32_t* lines);
// 5026 {the name, 0}: u16 id, then i32 size at byte 4 and i32 line count at byte 8, exactly
// kGcodeFileByNameBytes data bytes (fewer: 18; more: 100). A null name or one of 2040 bytes or
// more gives 2 before anything is sent. The outputs (each optional) are written only on success;
// a failure leaves them as they were.
inline constexpr size_t kGcodeFileByNameBytes = 12;
int32_t QXTOB_Gcode_FileByName(uint16_t connect_no, const char* name, int16_t* file_id, int32_t* size, int32_t* lines);

// 5420 {}: the processor load (f32) and the memory in use (i32), exactly 8 data bytes; a shorter
// reply gives 18, a longer one 100 (the reply passes the 8-byte capacity). The values (each
// optional) are stored on success.
inline constexpr size_t kCpuMemStateBytes = 8;
int32_t QXTOB_System_GetCpuMemState(uint16_t connect_no, float* cpu_used, int32_t* mem_used);

}  // namespace mh::ctrlcmd
