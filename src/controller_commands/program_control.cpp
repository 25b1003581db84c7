/*
 * Turns calls on stored programs, the G-code file store, the user library and the processor load
 * into controller commands. Most functions fix a command id and hand their arguments to a generic
 * shape, while the MH_CTRL_ROW entries state their layout as byte offsets. The copy and rename
 * calls first join their two names into one block. The lookups of a file and of the load read the
 * reply into locals, check it, and then store the outputs, so a failure leaves those as they were.
 * No state is kept here between calls.
 */
#include "controller_commands/program_control.h"

#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {
namespace {

// The block a name pair travels in, and the most both names may take beside '>' and the terminator.
constexpr size_t kPairBlock = 100;
// Names of 60 and 38 bytes just fit: 98 bytes of text, the '>' and the terminator fill the block's
// 100.
constexpr size_t kPairMaxText = kPairBlock - 2;

// Joins the names into one text for copy and rename: "a.nc" and "b.nc" travel as "a.nc>b.nc" with
// its terminator, 4 + 4 + 2 = 10 bytes. Empty names are accepted, and a '>' inside a name is not
// looked for.
int32_t send_pair(uint16_t connect_no, uint16_t command, const char* source, const char* destination) {
    if (source == nullptr || destination == nullptr) return kBadArgument;
    // The scan stops at 99 bytes, one past the limit, so an overlong name is read no further and
    // still makes the sum below exceed 98.
    const size_t a = strnlen(source, kPairMaxText + 1);
    const size_t b = strnlen(destination, kPairMaxText + 1);
    if (a + b > kPairMaxText) return kBadArgument;
    // The zero fill supplies the terminator behind the second name; the copies below bring none.
    char block[kPairBlock] = {};
    std::memcpy(block, source, a);
    block[a] = '>';
    std::memcpy(block + a + 1, destination, b);
    return QXTOB_System_SendCmdBytes(connect_no, command, block, static_cast<uint32_t>(a + b + 2));
}

}  // namespace

int32_t QXTOB_Gcode_CopyFile(uint16_t connect_no, const char* source, const char* destination) {
    return send_pair(connect_no, cmd::kGcodeCopyFile, source, destination);
}

int32_t QXTOB_Gcode_RenameFile(uint16_t connect_no, const char* source, const char* destination) {
    return send_pair(connect_no, cmd::kGcodeRenameFile, source, destination);
}

int32_t QXTOB_Gcode_FileById(uint16_t connect_no, uint16_t file_id, char* name, size_t name_capacity, int32_t* size,
                             int32_t* lines) {
    // Two of the 100 words hold the size and the line count, which leaves 98 words, or 392 bytes,
    // for the name.
    uint32_t words[kGcodeFileByIdWords] = {};
    uint32_t n = 0;
    const int32_t status =
        QXTOB_System_GetDwordListByU8(connect_no, cmd::kGcodeFileById, file_id, words, kGcodeFileByIdWords, &n);
    if (status != kOk) return status;
    // A list short of the two values carries neither: nothing is stored.
    if (n < 2) return kBadReplyLength;
    // The name is checked before anything is stored: a refused name leaves every output as it was.
    const size_t avail = n > 2 ? (n - 2) * 4 : 0;
    const auto* text = reinterpret_cast<const char*>(words + 2);
    // The scan is bounded by the words received, because a name that fills its last word has no
    // terminator. A list of exactly two words gives length 0 and so an empty name.
    const size_t len = strnlen(text, avail);
    // The name needs len + 1 bytes: 8 characters are refused at a capacity of 8 and fit at 9. A
    // null name skips this check, so the size and line count can be read alone.
    if (name != nullptr && len >= name_capacity) return kReplyTooLong;
    if (size != nullptr) *size = static_cast<int32_t>(words[0]);
    if (lines != nullptr) *lines = static_cast<int32_t>(words[1]);
    if (name != nullptr) {
        std::memcpy(name, text, len);
        name[len] = 0;
    }
    return kOk;
}

int32_t QXTOB_Gcode_FileByName(uint16_t connect_no, const char* name, int16_t* file_id, int32_t* size, int32_t* lines) {
    if (name == nullptr) return kBadArgument;
    // The scan stops at 2040 bytes, and a name that reaches it is refused below, so the longest
    // accepted has 2039 bytes plus its terminator.
    const size_t len = strnlen(name, kGcodeNameMax);
    if (len + 1 > kGcodeNameMax) return kBadArgument;
    NetRequest request(cmd::kGcodeFileByName);
    // The length leaves out the terminator, so it is appended as a separate zero byte.
    request.args().bytes(name, len).u8(0);
    struct File {
        int16_t id;
        int32_t size;
        int32_t lines;
        size_t bytes;
    };
    // The reply's length is carried out with the values, as the reply can be read only inside this
    // reader. Bytes 2 and 3, between the id and the size, are skipped.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        // not sent: the file number read from the reply
        return File{static_cast<int16_t>(r.u16(0)), r.i32(4), r.i32(8), r.size()};
    });
    if (status != kOk) return status;
    // A reply too short for the values has already failed in the status above, so just the longer
    // case is left to test.
    if (v.bytes > kGcodeFileByNameBytes) return kReplyTooLong;
    if (file_id != nullptr) *file_id = v.id;
    if (size != nullptr) *size = v.size;
    if (lines != nullptr) *lines = v.lines;
    return kOk;
}

int32_t QXTOB_System_GetCpuMemState(uint16_t connect_no, float* cpu_used, int32_t* mem_used) {
    NetRequest request(cmd::kCpuMemState);
    // Both values or neither: a reply short of the eight bytes, or longer than them, stores nothing.
    struct Load {
        float cpu;
        int32_t mem;
        size_t bytes;
    };
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) {
        return Load{r.f32(0), r.i32(4), r.size()};
    });
    if (status != kOk) return status;
    if (v.bytes > kCpuMemStateBytes) return kReplyTooLong;
    if (cpu_used != nullptr) *cpu_used = v.cpu;
    if (mem_used != nullptr) *mem_used = v.mem;
    return kOk;
}

// The request length of 7 is the argument's offset 6 plus its one byte.
MH_CTRL_ROW(QXTOB_Program_Pause, cmd::kProgramPause, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Program_Stop, cmd::kProgramStop, 7, in(6, Wire::kU8, 0));

MH_CTRL_ROW(QXTOB_Program_Continue, cmd::kProgramContinue, 7, in(6, Wire::kU8, 0));

// Inputs and outputs are numbered separately: the program is input 0 and the state pointer output
// 0.
MH_CTRL_ROW(QXTOB_Program_GetState, cmd::kProgramState, 7, in(6, Wire::kU8, 0), out(10, Wire::kU8, 0));

int32_t QXTOB_Program_Delete(uint16_t connect_no, const char* name, uint32_t n) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kProgramDelete, name, n);
}

int32_t QXTOB_Basic_Run(uint16_t connect_no) {
    const uint8_t zero = 0;
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kBasicRun, &zero, 1);
}

MH_CTRL_ROW(QXTOB_Basic_StepOver, cmd::kBasicStepOver, 6);

MH_CTRL_ROW(QXTOB_Basic_StepRun, cmd::kBasicStepRun, 6);

// The response length is not handed back to the caller.
int32_t QXTOB_Basic_Command(uint16_t connect_no, const char* command, uint32_t n, char* response, uint16_t capacity) {
    return QXTOB_System_QueryBytes(connect_no, cmd::kBasicCommand, command, n, reinterpret_cast<uint8_t*>(response),
                                   capacity, nullptr);
}

int32_t QXTOB_Gcode_SetCurrentFile(uint16_t connect_no, const char* name, uint32_t n) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kGcodeSetCurrentFile, name, n);
}

int32_t QXTOB_Gcode_ClearFiles(uint16_t connect_no) {
    return QXTOB_System_SendCmdU8(connect_no, cmd::kGcodeClearFiles, 1);
}

int32_t QXTOB_Gcode_GetFileProfile(uint16_t connect_no, uint32_t values[kGcodeFileProfileValues], uint32_t* count) {
    return QXTOB_System_GetDwordList(connect_no, cmd::kGcodeFileProfile, values, kGcodeFileProfileValues, count);
}

// The text buffer must hold kGcodeRawLineSize bytes whatever the line's length, since the caller
// passes no capacity. The length is not reported, and no terminator is added here.
int32_t QXTOB_Gcode_GetLineText(uint16_t connect_no, int32_t line, char* text) {
    return QXTOB_System_GetBytesByU16(connect_no, cmd::kGcodeGetLine, line, reinterpret_cast<uint8_t*>(text),
                                      kGcodeRawLineSize, nullptr);
}

int32_t QXTOB_Gcode_InsertLineWords(uint16_t connect_no, uint32_t line, const uint32_t* words, uint32_t count) {
    return QXTOB_System_SendCmdI32Dwords(connect_no, cmd::kGcodeInsertLineWords, line, words, count);
}

int32_t QXTOB_Gcode_ModifyLineWords(uint16_t connect_no, uint32_t line, const uint32_t* words, uint32_t count) {
    return QXTOB_System_SendCmdI32Dwords(connect_no, cmd::kGcodeModifyLineWords, line, words, count);
}

int32_t QXTOB_Gcode_ModifyLineText(uint16_t connect_no, uint32_t line, const char* text, uint32_t n) {
    return QXTOB_System_SendCmdI32Bytes(connect_no, cmd::kGcodeModifyLineText, line, text, n);
}

MH_CTRL_ROW(QXTOB_Gcode_DeleteLine, cmd::kGcodeDeleteLine, 10, in(6, Wire::kI32, 0));

// The count must include the terminator, as none is added here: "p.nc" is passed with n = 5.
int32_t QXTOB_Gcode_CreateFile(uint16_t connect_no, const char* name, uint32_t n) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kGcodeCreateFile, name, n);
}

int32_t QXTOB_Gcode_SaveFile(uint16_t connect_no, const char* name, uint32_t n) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kGcodeSaveFile, name, n);
}

MH_CTRL_ROW(QXTOB_Gcode_DeleteFileId, cmd::kGcodeDeleteFileId, 10, in(6, Wire::kI32, 0));

// Unlike the line read, this one can report the length, which a caller needs to find the end of an
// entry without a terminator.
int32_t QXTOB_Gcode_FileAtIndex(uint16_t connect_no, int32_t index, char* data, uint32_t* count) {
    return QXTOB_System_GetBytesByU16(connect_no, cmd::kGcodeFileAtIndex, index, reinterpret_cast<uint8_t*>(data),
                                      kGcodeRawLineSize, count);
}

int32_t QXTOB_Userlib_Load(uint16_t connect_no, const char* name, uint32_t n) {
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kUserlibLoad, name, n);
}

int32_t QXTOB_Userlib_SetParameter(uint16_t connect_no, uint32_t type, const uint8_t* block, uint32_t n) {
    return QXTOB_System_SendCmdI32Bytes(connect_no, cmd::kUserlibSetParameter, type, block, n);
}

// The length is only sent to the controller and is not compared with the capacity here, so the
// caller has to keep the two consistent.
int32_t QXTOB_Userlib_GetParameter(uint16_t connect_no, int32_t type, int32_t length, uint8_t* block,
                                   uint16_t capacity) {
    const int32_t args[2] = {type, length};
    return QXTOB_System_QueryBytesByI32Array(connect_no, cmd::kUserlibGetParameter, args, 2, block, capacity, nullptr);
}

}  // namespace mh::ctrlcmd
