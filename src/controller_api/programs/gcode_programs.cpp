// G-code programs: the files the controller keeps (look up, list, select, create, save, copy,
// rename, delete, clear), their lines (insert, modify, delete, read), execution (start, pause,
// stop, single-step state) and the execution state and current line.
#include <cstring>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/log_text.h"
#include "controller_commands/basic.h"
#include "controller_commands/file_transfer.h"
#include "controller_commands/param.h"
#include "controller_commands/param_ids.h"
#include "controller_commands/program_control.h"
#include "controller_commands/programs.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

using ProgramOp = ctrlcmd::RowCommand<int32_t(uint16_t program)>;
using NameSend = int32_t (*)(uint16_t connect_no, const char* name, uint32_t n);
using LineWordsSend = int32_t (*)(uint16_t connect_no, uint32_t line, const uint32_t* words, uint32_t count);

// Current-line texts are copied into buffers of this many bytes (longer: 100).
constexpr uint32_t kLineTextSize = 256;

// A name and its terminator; 2 (n 0) when it does not fit `limit` bytes.
uint32_t with_terminator(const char* name, size_t limit) {
    // The scan stops after `limit` bytes, so a name without a terminator is not read past that
    // point. With a limit of 8, "abc" gives 4, a 7-character name gives 8 and just fits, and an
    // 8-character name gives 0. An empty name gives 1, its terminator alone, so 0 stands for "too
    // long" and nothing else.
    const size_t len = strnlen(name, limit);
    return len + 1 > limit ? 0 : static_cast<uint32_t>(len + 1);
}

// Start, pause and stop differ just in the `op` they pass; the program is fixed to kProgramGcode
// here. A connection number that fails the check returns kNotOpen before `op` is called, so
// nothing is sent.
uint16_t gcode_program_op(uint16_t connect_no, const ProgramOp& op) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(op(connect_no, ctrlcmd::kProgramGcode));
}

// 311 name lookups of 312: the name (256 bytes) and the number beside it.
uint16_t file_name(uint16_t connect_no, uint16_t selector, char* name, int32_t* number) {
    // The selector decides whether the first, next or current file is meant. `name` is handed on
    // without a size, so the caller's buffer has to hold the full 256 bytes even when short names
    // are expected.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Gcode_GetFileName(connect_no, selector, name, number));
}

// A name with its terminator, sent by `send` (a name too long for one request: 2).
uint16_t send_name(uint16_t connect_no, NameSend send, const char* name) {
    // The connection number is not checked here; callers do that first, so that a closed
    // connection gives kNotOpen rather than the result for a bad name.
    if (name == nullptr) return kBadArgument;
    const uint32_t n = with_terminator(name, ctrlcmd::kMaxNetPayload);
    if (n == 0) return kBadArgument;
    // The length sent includes the terminator: "abc" goes out as 4 bytes, and an empty name as 1.
    // A name over the limit is refused above rather than cut, because a shortened name could refer
    // to another file.
    return to_status(send(connect_no, name, n));
}

// The text size is fixed at kLineTextSize, so `text` has to be a buffer of at least 256 bytes; the
// exported calls built on this have no size parameter through which a caller could announce a
// smaller one.
uint16_t current_line(uint16_t connect_no, uint16_t selector, int32_t* line, char* text) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Basic_GetCurrentLine(connect_no, selector, line, text, kLineTextSize));
}

// {u32 line, count words}, logged under the call's name.
uint16_t line_words_logged(const char* call, uint16_t connect_no, LineWordsSend send, int32_t line, uint32_t count,
                           const uint32_t* words) {
    // The conditional keeps `send` from running on a connection number that fails the check, yet
    // both outcomes reach the log line below. The line number is reinterpreted as unsigned: 12
    // stays 12, while -1 becomes 4294967295.
    const uint16_t status = connect_no_valid(connect_no)
                                ? to_status(send(connect_no, static_cast<uint32_t>(line), words, count))
                                : kNotOpen;
    TOB_CALL_LOG(status, "%s:ConnectNo:%d", call, connect_no);
    return status;
}

}  // namespace

// --- files ------------------------------------------------------------------------------------------

MH_API uint16_t tob_gcode_check_file(uint16_t ConnectNo, const char* pfilename, uint8_t* pValid, int32_t* pfile_id) {
    // Pointers go on to the encoder as given, and the call is not logged, unlike the file
    // operations further down that change something.
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Gcode_CheckFile(ConnectNo, pfilename, pValid, pfile_id));
}

// Starts a walk through the stored files; tob_gcode_get_next_file continues it. No position is
// kept on this side: the two calls differ just in the selector they send.
MH_API uint16_t tob_gcode_get_first_file(uint16_t ConnectNo, char* pfilename, int32_t* pfile_id) {
    return file_name(ConnectNo, ctrlcmd::kGcodeFileFirst, pfilename, pfile_id);
}

// Takes no index or previous name, so the caller cannot say from which file to go on. `pfilename`
// needs room for 256 bytes, as in the first call of the walk.
MH_API uint16_t tob_gcode_get_next_file(uint16_t ConnectNo, char* pfilename, int32_t* pfile_id) {
    return file_name(ConnectNo, ctrlcmd::kGcodeFileNext, pfilename, pfile_id);
}

MH_API uint16_t tob_gcode_get_current_file(uint16_t ConnectNo, char* pfilename, int16_t* pfile_id) {
    // The lookup writes a 32-bit number while the caller's variable has 16 bits, so the reply goes
    // into a local first. Passing `pfile_id` straight through would let four bytes be written over
    // two.
    int32_t number = 0;
    const uint16_t status = file_name(ConnectNo, ctrlcmd::kGcodeFileCurrent, pfilename, &number);
    // not sent: a value read from the reply, handed to the caller
    if (status == kOk && pfile_id != nullptr) *pfile_id = static_cast<int16_t>(number);
    return status;
}

MH_API uint16_t tob_gcode_set_current_file(uint16_t ConnectNo, const char* pFileName) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (pFileName == nullptr) return kBadArgument;
    // The length here leaves out the terminator, unlike in send_name. The scan limit is one more
    // than kMaxNetPayload, so an overlong name arrives as kMaxNetPayload + 1 and can still be told
    // from one that exactly fills the payload.
    return to_status(ctrlcmd::QXTOB_Gcode_SetCurrentFile(
        ConnectNo, pFileName, static_cast<uint32_t>(strnlen(pFileName, ctrlcmd::kMaxNetPayload + 1))));
}

// Sent through the general program deletion, by name; tob_gcode_delete_fileid removes a file by
// its number instead. The name is measured as in tob_gcode_set_current_file, without its
// terminator.
MH_API uint16_t tob_gcode_delete_file(uint16_t ConnectNo, const char* pfilename) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (pfilename == nullptr) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Program_Delete(
        ConnectNo, pfilename, static_cast<uint32_t>(strnlen(pfilename, ctrlcmd::kMaxNetPayload + 1))));
}

MH_API uint16_t tob_gcode_clear_file(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Gcode_ClearFiles(ConnectNo));
}

MH_API uint16_t tob_gcode_check_file_id(uint16_t ConnectNo, uint16_t file_id, char* pFileName, int32_t* filesize,
                                        int32_t* total_line) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // kLineTextSize serves as the size of the name buffer here, so `pFileName` has to hold 256
    // bytes although it receives a file name and not a line.
    return to_status(ctrlcmd::QXTOB_Gcode_FileById(ConnectNo, file_id, pFileName, kLineTextSize, filesize, total_line));
}

MH_API uint16_t tob_gcode_check_file_name(uint16_t ConnectNo, const char* pFileName, int16_t* file_id,
                                          int32_t* filesize, int32_t* total_line) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A null name joins the failure path instead of returning at once, so the outputs below are
    // cleared for it too. The return for a closed connection comes earlier and leaves them as they
    // were.
    const uint16_t status =
        pFileName == nullptr
            ? kBadArgument
            : to_status(ctrlcmd::QXTOB_Gcode_FileByName(ConnectNo, pFileName, file_id, filesize, total_line));
    // A failed lookup reads 0 in all three.
    if (status != kOk) {
        if (file_id != nullptr) *file_id = 0;
        if (filesize != nullptr) *filesize = 0;
        if (total_line != nullptr) *total_line = 0;
    }
    return status;
}

MH_API uint16_t tob_gcode_get_file_profile(uint16_t ConnectNo, int32_t* maxfilenum, int32_t* maxfilesize,
                                           int32_t* savedfilenum) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // All three outputs are required, and this is tested before the request, so a call that could
    // not deliver its result causes no traffic.
    if (maxfilenum == nullptr || maxfilesize == nullptr || savedfilenum == nullptr) return kBadArgument;
    uint32_t values[ctrlcmd::kGcodeFileProfileValues] = {};
    uint32_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Gcode_GetFileProfile(ConnectNo, values, &n));
    if (status != kOk) return status;
    // The reply has to carry exactly three values; another count gives kBadArgument even though
    // the caller's arguments were fine. The outputs are written after this test, so the caller
    // gets all three or none.
    if (n != 3) return kBadArgument;
    *maxfilenum = static_cast<int32_t>(values[0]);
    *maxfilesize = static_cast<int32_t>(values[1]);
    *savedfilenum = static_cast<int32_t>(values[2]);
    return kOk;
}

// --- execution ------------------------------------------------------------------------------------------

MH_API uint16_t tob_gcode_start(uint16_t ConnectNo) {
    // Starting is sent as the continue operation; no separate start request exists among these
    // calls.
    return gcode_program_op(ConnectNo, ctrlcmd::QXTOB_Program_Continue);
}
MH_API uint16_t tob_gcode_pause(uint16_t ConnectNo) {
    return gcode_program_op(ConnectNo, ctrlcmd::QXTOB_Program_Pause);
}
MH_API uint16_t tob_gcode_stop(uint16_t ConnectNo) { return gcode_program_op(ConnectNo, ctrlcmd::QXTOB_Program_Stop); }

MH_API uint16_t tob_gcode_state(uint16_t ConnectNo, int16_t* state) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A null `state` is refused before anything is sent, whereas tob_gcode_get_step_state accepts
    // null and still makes the request.
    if (state == nullptr) return kBadArgument;
    uint8_t value = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Program_GetState(ConnectNo, ctrlcmd::kProgramGcode, &value));
    // The reply is one unsigned byte widened to 16 bits, so the caller sees 0 to 255 and no
    // negative state. On failure `*state` keeps its former value.
    if (status == kOk) *state = value;
    return status;
}

MH_API uint16_t tob_gcode_get_step_state(uint16_t ConnectNo, int16_t* state) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    uint8_t value = 0;
    // The same query as in tob_gcode_state, with kProgramGcodeStep as the program: the single-step
    // state is read as if it belonged to a program of its own, but is set through a parameter.
    const uint16_t status = to_status(ctrlcmd::QXTOB_Program_GetState(ConnectNo, ctrlcmd::kProgramGcodeStep, &value));
    if (status == kOk && state != nullptr) *state = value;
    return status;
}

MH_API uint16_t tob_gcode_set_step_state(uint16_t ConnectNo, uint16_t state) {
    // kNotOpen is the starting value and stays in place when the connection check fails, so that
    // case also reaches the log line at the end.
    uint16_t status = kNotOpen;
    if (connect_no_valid(ConnectNo)) {
        // The state is the value's low byte; the other three bytes are 0 (a state beyond the
        // byte gives 2).
        if (state > 0xFF) {
            status = kBadArgument;
        } else {
            const uint8_t value[4] = {wire::low_bits<8>(state), 0, 0, 0};
            status = to_status(ctrlcmd::QXTOB_Param_Set32(ConnectNo, ctrlcmd::param::kGcodeStepState, 0, value));
        }
    }
    TOB_CALL_LOG(status, "tob_gcode_set_step_state:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_current_line(uint16_t ConnectNo, int32_t* line, char* pCurLine) {
    const uint16_t status = current_line(ConnectNo, ctrlcmd::kCurrentLineGcode, line, pCurLine);
    // The buffer is turned into log text after a successful call alone; on failure it may not have
    // been filled, so the log gets an empty text.
    const std::string text = status == kOk ? log_text(pCurLine, kLineTextSize) : "";
    TOB_CALL_LOG(status, "tob_gcode_current_line:ConnectNo:%d,line:%d,pCurLine\xA3\xBA%s", ConnectNo,
                 line != nullptr ? *line : 0, text.c_str());
    return status;
}

// Uses a different selector from tob_gcode_current_line and writes no log entry; the buffer rule
// of 256 bytes is the same.
MH_API uint16_t tob_gcode_get_current_line(uint16_t ConnectNo, int32_t* line, char* pCurLine) {
    return current_line(ConnectNo, ctrlcmd::kCurrentLineGcodeText, line, pCurLine);
}

MH_API uint16_t tob_gcode_get_line(uint16_t ConnectNo, int32_t line, char* pLineData) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Gcode_GetLineText(ConnectNo, line, pLineData));
}

MH_API uint16_t tob_gcode_stop_reason(uint16_t ConnectNo) {
    TOB_CALL_LOG(kOk, "tob_gcode_stop_reason:ConnectNo:%d", ConnectNo);
    return kOk;
}

// --- lines and file operations (logged) --------------------------------------------------------------------

MH_API uint16_t tob_gcode_insert_line_array(uint16_t ConnectNo, int32_t line, uint32_t count, const uint32_t* words) {
    return line_words_logged("tob_gcode_insert_line_array", ConnectNo, ctrlcmd::QXTOB_Gcode_InsertLineWords, line,
                             count, words);
}

MH_API uint16_t tob_gcode_modify_line_array(uint16_t ConnectNo, int32_t line, uint32_t count, const uint32_t* words) {
    return line_words_logged("tob_gcode_modify_line_array", ConnectNo, ctrlcmd::QXTOB_Gcode_ModifyLineWords, line,
                             count, words);
}

MH_API uint16_t tob_gcode_modify_line(uint16_t ConnectNo, int32_t line, const char* pLineData) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (pLineData == nullptr) {
        status = kBadArgument;
    } else {
        // The text is sent with its terminator and has to fit one request: a line of
        // kMaxNetPayload characters is already one byte too long and is refused, not shortened.
        const uint32_t n = with_terminator(pLineData, ctrlcmd::kMaxNetPayload);
        status =
            n == 0
                ? kBadArgument
                : to_status(ctrlcmd::QXTOB_Gcode_ModifyLineText(ConnectNo, static_cast<uint32_t>(line), pLineData, n));
    }
    TOB_CALL_LOG(status, "tob_gcode_modify_line:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_delete_line(uint16_t ConnectNo, int32_t line) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Gcode_DeleteLine(ConnectNo, line)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_delete_line:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_get_line_array(uint16_t ConnectNo, int32_t line, uint32_t* count, uint32_t* words) {
    const uint16_t status =
        connect_no_valid(ConnectNo)
            ? to_status(ctrlcmd::QXTOB_Gcode_GetLineWords(ConnectNo, line, words, ctrlcmd::kGcodeLineWords, count))
            : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_get_line_array:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_create_file(uint16_t ConnectNo, const char* pfilename) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? send_name(ConnectNo, ctrlcmd::QXTOB_Gcode_CreateFile, pfilename) : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_create_file:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_save_file(uint16_t ConnectNo, const char* pfilename) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? send_name(ConnectNo, ctrlcmd::QXTOB_Gcode_SaveFile, pfilename) : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_save_file:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_copy_file(uint16_t ConnectNo, const char* pSrcFileName, const char* pDstFileName) {
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Gcode_CopyFile(ConnectNo, pSrcFileName, pDstFileName))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_copy_file:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_rename_file(uint16_t ConnectNo, const char* pSrcFileName, const char* pDstFileName) {
    const uint16_t status = connect_no_valid(ConnectNo)
                                ? to_status(ctrlcmd::QXTOB_Gcode_RenameFile(ConnectNo, pSrcFileName, pDstFileName))
                                : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_rename_file:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_delete_fileid(uint16_t ConnectNo, int32_t file_id) {
    const uint16_t status =
        connect_no_valid(ConnectNo) ? to_status(ctrlcmd::QXTOB_Gcode_DeleteFileId(ConnectNo, file_id)) : kNotOpen;
    TOB_CALL_LOG(status, "tob_gcode_delete_fileid:ConnectNo:%d", ConnectNo);
    return status;
}

MH_API uint16_t tob_gcode_get_fileid(uint16_t ConnectNo, int32_t index, char* pData, uint16_t* count) {
    uint16_t status = kNotOpen;
    // A missing `pData` is refused before the request, but a null `count` is allowed: the caller
    // then gets the data without its count.
    if (connect_no_valid(ConnectNo) && !all_given(pData)) {
        status = kBadArgument;
    } else if (connect_no_valid(ConnectNo)) {
        // The encoder reports a 32-bit count and the caller takes 16 bits, so a local receives it
        // first and is narrowed after success; on failure `*count` is untouched.
        uint32_t n = 0;
        status = to_status(ctrlcmd::QXTOB_Gcode_FileAtIndex(ConnectNo, index, pData, &n));
        // not sent: a value read from the reply, handed to the caller
        if (status == kOk && count != nullptr) *count = static_cast<uint16_t>(n);
    }
    TOB_CALL_LOG(status, "tob_gcode_get_file:ConnectNo:%d", ConnectNo);
    return status;
}

}  // namespace mh::ctrlapi
