// BASIC programs and variables: variables and arrays by name, raw (8-byte 32.32 fixed point) or
// as doubles, the type of a name, program control, state, current line, message output, a
// command line, the sub-program line and the controller's BASIC limits.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "controller_api/call_template.h"
#include "controller_api/export_prelude.h"
#include "controller_api/internal_calls.h"
#include "controller_api/log_text.h"
#include "controller_commands/basic.h"
#include "controller_commands/convert.h"
#include "controller_commands/program_control.h"
#include "link/log.h"
#include "motionhost/tob.h"

namespace mh::ctrlapi {

namespace {

using ProgramOp = ctrlcmd::RowCommand<int32_t(uint16_t program)>;

// The _ex calls convert through a local list of this many values.
constexpr uint32_t kExValues = 1024;
// The most 8-byte values one reply carries: the plain reads' var must hold this many.
constexpr uint32_t kReplyValues = 254;
// Bounds the raw and the double form alike, and also sizes the local list in tob_modify_var_ex, so
// the range check there is what keeps the conversion inside that list.
constexpr int32_t kMaxModifyVar = 64;
// Shared by the raw and the double array writes. array_write_ex sizes its local list with it, so
// the check and the list change together.
constexpr int32_t kMaxArrayValues = 250;
// Counts characters without the terminator: the upper-case buffer in tob_get_stringtype is one
// larger, 100 bytes.
constexpr size_t kMaxTypeName = 99;
// Current-line texts are read into a scratch buffer and dropped.
constexpr uint32_t kLineScratch = 2048;

// get_max_specs copies one record over the other by size, so unequal sizes would overrun or half
// fill the caller's record. Only the sizes are compared here: fields must also be kept in the same
// order and of the same types in both.
static_assert(sizeof(TobSysMaxInfo) == sizeof(ctrlcmd::SysMaxInfo));

// A double as a BASIC number; false for NaN and magnitudes the format cannot hold.
bool to_fixed(double v, int64_t& out) { return ctrlcmd::basic_fixed_from_double(v, &out); }

// Converts `count` doubles (at most 1024) into `fixed`; 2 for a value the format cannot hold.
uint16_t convert_all(const double* values, uint32_t count, int64_t* fixed) {
    // Stops at the first value that does not fit. Entries before it are already written, so a
    // caller must not send the list unless the result is kOk.
    for (uint32_t i = 0; i < count; ++i)
        if (!to_fixed(values[i], fixed[i])) return kBadArgument;
    return kOk;
}

// Clamps a reported count to the local list before it is used as a loop bound: -1 gives 0, 254
// stays 254 and 1500 gives 1024. The sign is tested before the cast, since -1 as unsigned would
// otherwise count as too large and give 1024.
uint32_t converted_count(int32_t n) {
    return n < 0 ? 0 : (static_cast<uint32_t>(n) > kExValues ? kExValues : static_cast<uint32_t>(n));
}

// For commands that take a program selector: the selector is fixed to BASIC here, so the exported
// calls differ only in the command they pass.
uint16_t basic_program_op(uint16_t connect_no, const ProgramOp& op) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(op(connect_no, ctrlcmd::kProgramBasic));
}

// For commands that need nothing but the connection. The connection is checked before `send` runs,
// so a refused call sends nothing.
template <class Send>
uint16_t no_args(uint16_t connect_no, const Send& send) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    return to_status(send(connect_no));
}

// Backs both exported limit calls. The reply lands in a local record first, so a failed command
// leaves the caller's record as it was.
uint16_t get_max_specs(uint16_t connect_no, TobSysMaxInfo* info) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (info == nullptr) return kBadArgument;
    ctrlcmd::SysMaxInfo record{};
    const uint16_t status = to_status(ctrlcmd::QXTOB_System_GetMaxSpecs(connect_no, &record));
    // not a reply: the typed record copied whole into the caller's record
    if (status == kOk) std::memcpy(info, &record, sizeof record);
    return status;
}

// An _ex array write: the checks, the doubles as BASIC numbers, then `send(fixed, num)`.
template <class Send>
uint16_t array_write_ex(uint16_t connect_no, const char* name, const double* var, int32_t num, Send&& send) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // num is checked before it is cast to unsigned and used as a length; 0 and 251 are both
    // refused, 1 and 250 are accepted.
    if (name == nullptr || var == nullptr || num < 1 || num > kMaxArrayValues) return kBadArgument;
    int64_t fixed[kMaxArrayValues] = {};
    // The whole list is converted before anything is sent. If the third of five values is NaN, the
    // call returns kBadArgument and the controller gets none of them.
    const uint16_t status = convert_all(var, static_cast<uint32_t>(num), fixed);
    if (status != kOk) return status;
    return to_status(send(fixed, static_cast<uint32_t>(num)));
}

// An array read as raw values (straight into var, which holds a whole reply; num is required
// and keeps its value after a failure) or as doubles (through a local list of 1024; num is
// optional and receives the number converted, 0 after a failed read, which leaves var alone),
// logged with num (0 after a failure).
template <class Out>
uint16_t read_array_logged(const char* call, uint16_t connect_no, const char* name, int32_t index, Out* var,
                           int32_t* num) {
    // Out selects the form at compile time. The `if constexpr` below drops the other branch, which
    // is needed because a double pointer could not be passed to the command as the raw value list.
    constexpr bool kRaw = std::is_same_v<Out, int64_t>;
    uint16_t status;
    int32_t shown_num = 0;
    if (!connect_no_valid(connect_no)) {
        status = kNotOpen;
    } else if (name == nullptr || var == nullptr || (kRaw && num == nullptr)) {
        status = kBadArgument;
    } else if constexpr (kRaw) {
        status = to_status(ctrlcmd::QXTOB_Basic_ReadArray(connect_no, name, index, var, kReplyValues, num));
    } else {
        int64_t fixed[kExValues] = {};
        int32_t n = 0;
        // The count goes to a local, so num may be null here and the reported figure is clamped
        // before it bounds the loop.
        status = to_status(ctrlcmd::QXTOB_Basic_ReadArray(connect_no, name, index, fixed, kExValues, &n));
        // A failed read converts no value: num gets 0.
        const uint32_t count = status == kOk ? converted_count(n) : 0;
        // No argument gives the size of var, so the caller must have room for every value
        // returned: a reply with 254 values writes 254 doubles.
        for (uint32_t i = 0; i < count; ++i) var[i] = ctrlcmd::basic_fixed_to_double(fixed[i]);
        if (num != nullptr) *num = static_cast<int32_t>(count);
        shown_num = static_cast<int32_t>(count);
    }
    if (kRaw && num != nullptr) shown_num = *num;
    const std::string shown = log_text(name, 256);
    // All branches meet here instead of returning early, so refused calls reach the log statement
    // as well as sent ones.
    TOB_CALL_LOG(status, "%s:ConnectNo:%d,name:%s,index:%d,num:%d", call, connect_no, shown.c_str(), index, shown_num);
    return status;
}

}  // namespace

// --- variables and arrays ---------------------------------------------------------------------------

MH_API uint16_t tob_read_var(uint16_t ConnectNo, const char* name, int64_t* var, int32_t* num) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (name == nullptr || var == nullptr || num == nullptr) return kBadArgument;
    // num is only an output: the capacity passed is the full reply size whatever num holds on
    // entry.
    return to_status(ctrlcmd::QXTOB_Basic_ReadVar(ConnectNo, name, var, kReplyValues, num));
}

// Unlike the helpers above, this has external linkage, so other sources can call it without going
// through the exported name. num is optional here, while tob_read_var requires it.
uint16_t read_var_ex(uint16_t ConnectNo, const char* name, double* var, uint32_t* num) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (name == nullptr || var == nullptr) return kBadArgument;
    int64_t fixed[kExValues] = {};
    int32_t n = 0;
    const uint16_t status = to_status(ctrlcmd::QXTOB_Basic_ReadVar(ConnectNo, name, fixed, kExValues, &n));
    // A failed read converts no value: num gets 0.
    const uint32_t count = status == kOk ? converted_count(n) : 0;
    for (uint32_t i = 0; i < count; ++i) var[i] = ctrlcmd::basic_fixed_to_double(fixed[i]);
    // Written after a failed read too, but a call refused by the checks above returns earlier and
    // leaves num untouched.
    if (num != nullptr) *num = count;
    return status;
}

MH_API uint16_t tob_read_var_ex(uint16_t ConnectNo, const char* name, double* var, uint32_t* num) {
    return read_var_ex(ConnectNo, name, var, num);
}

MH_API uint16_t tob_modify_var(uint16_t ConnectNo, const char* varstring, const int64_t* var, int32_t varnum) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (varstring == nullptr || var == nullptr || varnum > kMaxModifyVar) return kBadArgument;
    // Nothing to write counts as success and sends nothing, though null pointers and a bad
    // connection are refused first. It also protects the cast below: -1 would become 4294967295.
    if (varnum <= 0) return kOk;
    return to_status(ctrlcmd::QXTOB_Basic_ModifyVar(ConnectNo, varstring, var, static_cast<uint32_t>(varnum)));
}

// Follows the same checks in the same order as tob_modify_var, but as one chain with a single exit
// so that each outcome reaches the log statement.
MH_API uint16_t tob_modify_var_ex(uint16_t ConnectNo, const char* varstring, const double* var, int32_t varnum) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (varstring == nullptr || var == nullptr || varnum > kMaxModifyVar) {
        status = kBadArgument;
    } else if (varnum <= 0) {
        status = kOk;
    } else {
        int64_t fixed[kMaxModifyVar] = {};
        status = convert_all(var, static_cast<uint32_t>(varnum), fixed);
        // A failed conversion leaves the list partly filled, so it is sent only when every value
        // fitted.
        if (status == kOk)
            status =
                to_status(ctrlcmd::QXTOB_Basic_ModifyVar(ConnectNo, varstring, fixed, static_cast<uint32_t>(varnum)));
    }
    const std::string name = log_text(varstring, 256);
    // Logs the first value as the caller gave it, not its converted form. The condition avoids
    // reading var when it is null or the count is zero or negative, since refused calls arrive
    // here too.
    TOB_CALL_LOG(status, "tob_modify_var_ex:ConnectNo:%d,varstring:%s,var[0]:%f,varnum:%d", ConnectNo, name.c_str(),
                 var != nullptr && varnum > 0 ? var[0] : 0.0, varnum);
    return status;
}

// The type of var picks the raw form of the shared reader; the text is only the prefix of the log
// line.
MH_API uint16_t tob_read_array(uint16_t ConnectNo, const char* name, int32_t index, int64_t* var, int32_t* num) {
    return read_array_logged("tob_read_array", ConnectNo, name, index, var, num);
}

MH_API uint16_t tob_read_array_ex(uint16_t ConnectNo, const char* name, int32_t index, double* var, int32_t* num) {
    return read_array_logged("tob_read_array_ex", ConnectNo, name, index, var, num);
}

MH_API uint16_t tob_modify_array(uint16_t ConnectNo, const char* name, int32_t index, const int64_t* var, int32_t num) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // A count of 0 is an error here, whereas tob_modify_var accepts it as success. index is passed
    // on without a range check.
    if (name == nullptr || var == nullptr || num < 1 || num > kMaxArrayValues) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Basic_ModifyArray(ConnectNo, name, index, var, static_cast<uint32_t>(num)));
}

MH_API uint16_t tob_modify_array_ex(uint16_t ConnectNo, const char* name, int32_t index, const double* var,
                                    int32_t num) {
    // index travels in the lambda because the shared helper does not know it. Capturing by
    // reference is sound as the helper calls the lambda before it returns.
    return array_write_ex(ConnectNo, name, var, num, [&](const int64_t* fixed, uint32_t n) {
        return ctrlcmd::QXTOB_Basic_ModifyArray(ConnectNo, name, index, fixed, n);
    });
}

// The third parameter is ignored: the write command takes no index, so a caller who needs a start
// position has to use tob_modify_array.
MH_API uint16_t tob_write_array(uint16_t ConnectNo, const char* name, int32_t /*unused*/, const int64_t* var,
                                int32_t num) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (name == nullptr || var == nullptr || num < 1 || num > kMaxArrayValues) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Basic_WriteArray(ConnectNo, name, var, static_cast<uint32_t>(num)));
}

MH_API uint16_t tob_write_array_ex(uint16_t ConnectNo, const char* name, int32_t /*unused*/, const double* var,
                                   int32_t num) {
    // Shares checks and conversion with tob_modify_array_ex; only the command in the lambda
    // differs, and it takes no index.
    return array_write_ex(ConnectNo, name, var, num, [&](const int64_t* fixed, uint32_t n) {
        return ctrlcmd::QXTOB_Basic_WriteArray(ConnectNo, name, fixed, n);
    });
}

MH_API uint16_t tob_get_stringtype(uint16_t ConnectNo, const char* name, int32_t* type, int32_t* second) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (name == nullptr || type == nullptr) return kBadArgument;
    // Looks at no more than 100 characters, so an unterminated name is not scanned further. A
    // result of 100 means too long; 99 is the longest accepted.
    const size_t len = strnlen(name, kMaxTypeName + 1);
    if (len > kMaxTypeName) return kBadArgument;
    // Zero filled, so the copy is terminated without a separate step: at most 99 characters are
    // written into 100 bytes.
    char upper[kMaxTypeName + 1] = {};
    // Changes only ASCII letters, independent of locale: 'a' (97) becomes 'A' (65), and "Total2"
    // is looked up as "TOTAL2". The caller's string is not altered.
    for (size_t i = 0; i < len; ++i)
        upper[i] = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
    return to_status(ctrlcmd::QXTOB_Basic_GetStringType(ConnectNo, upper, type, second));
}

// --- program control ----------------------------------------------------------------------------------

MH_API uint16_t tob_basic_run(uint16_t ConnectNo) { return no_args(ConnectNo, ctrlcmd::QXTOB_Basic_Run); }
// Pause, stop and continue are general program commands that need the BASIC selector; run and the
// two step calls use BASIC commands of their own, which take only the connection.
MH_API uint16_t tob_basic_pause(uint16_t ConnectNo) {
    return basic_program_op(ConnectNo, ctrlcmd::QXTOB_Program_Pause);
}
MH_API uint16_t tob_basic_stop(uint16_t ConnectNo) { return basic_program_op(ConnectNo, ctrlcmd::QXTOB_Program_Stop); }
MH_API uint16_t tob_basic_continue_run(uint16_t ConnectNo) {
    return basic_program_op(ConnectNo, ctrlcmd::QXTOB_Program_Continue);
}
MH_API uint16_t tob_basic_step_over(uint16_t ConnectNo) { return no_args(ConnectNo, ctrlcmd::QXTOB_Basic_StepOver); }
MH_API uint16_t tob_basic_step_run(uint16_t ConnectNo) { return no_args(ConnectNo, ctrlcmd::QXTOB_Basic_StepRun); }

MH_API uint16_t tob_basic_delete_file(uint16_t ConnectNo) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    const char empty_name = 0;
    return to_status(ctrlcmd::QXTOB_Program_Delete(ConnectNo, &empty_name, 1));
}

// Only the connection is checked here; line and count go to the command as given.
MH_API uint16_t tob_basic_break_info(uint16_t ConnectNo, const int32_t* line, uint32_t count) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    return to_status(ctrlcmd::QXTOB_Basic_SetBreakInfo(ConnectNo, line, count));
}

MH_API uint16_t tob_basic_command(uint16_t ConnectNo, const char* pszCommand, char* psResponse,
                                  uint32_t uiResponseLength) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (pszCommand == nullptr) return kBadArgument;
    // The bounded scan returns the limit itself when no terminator is found, and the next test
    // then refuses the text. The longest command accepted is therefore one character below the
    // limit.
    const size_t len = strnlen(pszCommand, ctrlcmd::kBasicCommandMax);
    if (len + 1 > ctrlcmd::kBasicCommandMax) return kBadArgument;
    // No reply carries more than 2034 bytes: a larger capacity never limits it.
    const uint16_t capacity =
        wire::low_bits<16>(uiResponseLength > ctrlcmd::kMaxReplyData ? ctrlcmd::kMaxReplyData : uiResponseLength);
    // The length sent includes the terminator, so a 5-character command goes out as 6 bytes. The
    // capacity was clamped before being narrowed to 16 bits; otherwise 65536 would have turned
    // into 0.
    return to_status(
        ctrlcmd::QXTOB_Basic_Command(ConnectNo, pszCommand, static_cast<uint32_t>(len + 1), psResponse, capacity));
}

// --- state and information ------------------------------------------------------------------------------

MH_API uint16_t tob_basic_state(uint16_t ConnectNo, uint16_t* State) {
    uint16_t status;
    if (!connect_no_valid(ConnectNo)) {
        status = kNotOpen;
    } else if (State == nullptr) {
        status = kBadArgument;
    } else {
        // The command delivers one byte while State is 16 bits wide, so the byte is received
        // locally and widened. State is assigned only on success.
        uint8_t value = 0;
        status = to_status(ctrlcmd::QXTOB_Program_GetState(ConnectNo, ctrlcmd::kProgramBasic, &value));
        if (status == kOk) *State = value;
    }
    // Failures are logged whatever the log mode; a success never is.
    if (status != kOk)
        link::write_controller_log("%s,L:%u,tob_basic_state:ConnectNo:%d,State:%d,return:%d\r\n", kCallLogSource,
                                   static_cast<unsigned>(__LINE__), ConnectNo, State != nullptr ? *State : 0, status);
    return status;
}

MH_API uint16_t tob_basic_current_line(uint16_t ConnectNo, int32_t* line) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (line == nullptr) return kBadArgument;
    // The command needs somewhere to put the line text, but only the line number is returned to
    // the caller. Left uninitialised because nothing here reads it.
    char scratch[kLineScratch];
    return to_status(
        ctrlcmd::QXTOB_Basic_GetCurrentLine(ConnectNo, ctrlcmd::kCurrentLineBasic, line, scratch, kLineScratch));
}

MH_API uint16_t tob_basic_message(uint16_t ConnectNo, char* pbuff, uint32_t uimax, uint32_t* puiread) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    // Only the read count is required at this level; pbuff and uimax are handed to the command
    // unchecked.
    if (!all_given(puiread)) return kBadArgument;
    return to_status(ctrlcmd::QXTOB_Basic_ReadMessage(ConnectNo, pbuff, uimax, puiread));
}

// Same behaviour as tob_get_sys_max_info under a second exported name, so a change to the shared
// helper affects both.
MH_API uint16_t tob_basic_get_maxspecs(uint16_t ConnectNo, TobSysMaxInfo* info) {
    return get_max_specs(ConnectNo, info);
}
MH_API uint16_t tob_get_sys_max_info(uint16_t ConnectNo, TobSysMaxInfo* info) { return get_max_specs(ConnectNo, info); }

MH_API uint16_t tob_basic_get_sub_program_line(uint16_t ConnectNo, const char* text, uint8_t* out) {
    if (!connect_no_valid(ConnectNo)) return kNotOpen;
    if (text == nullptr || out == nullptr) return kBadArgument;
    const size_t len = strnlen(text, ctrlcmd::kMaxNetPayload);
    // Room is kept for the terminator, which is sent with the text: a text that fills the whole
    // payload without one is refused.
    if (len + 1 > ctrlcmd::kMaxNetPayload) return kBadArgument;
    // out comes without a size, so the caller must provide enough room for what the command
    // writes.
    return to_status(ctrlcmd::QXTOB_Basic_GetSubProgramLine(ConnectNo, text, wire::low_bits<16>(len + 1), out));
}

}  // namespace mh::ctrlapi
