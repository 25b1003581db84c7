/*
 * Sends the fairing, XYZ buffer and G-code commands and reads back fairing and vector length.
 * Requests built here append their fields in wire order, so the order of the chained writer calls
 * is the frame layout. Those functions and the two text senders test the connection number before
 * the arguments, so a call wrong in both ways reports kNotOpen. The integer and float XYZ calls
 * meet in one function that picks record size and limit by command.
 */
#include "controller_commands/path_features.h"

#include <cstring>

#include "controller_commands/generic.h"
#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

// The f64 at byte 10 ends the frame at 18; `enable` takes a full u16 here, as it does in the reply
// of the getter.
MH_CTRL_ROW(QXTOB_Conti_SetFairing, cmd::kSetFairing, 18, in(6, Wire::kU16, 0), in(8, Wire::kU16, 1),
            in(10, Wire::kF64, 2));

int32_t QXTOB_Conti_GetFairing(uint16_t connect_no, uint16_t crd, uint16_t* enable, double* length) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (enable == nullptr || length == nullptr) return kBadArgument;
    NetRequest request(cmd::kGetFairing);
    request.args().u16(crd);
    // u16 enable, f64 length; a longer reply is read as far as these.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) { return std::pair{r.u16(0), r.f64(2)}; });
    // The decoded pair counts only once the status is kOk, so both outputs are written together or
    // not at all.
    if (status != kOk) return status;
    *enable = v.first;
    *length = v.second;
    return kOk;
}

int32_t QXTOB_Conti_ReadVectorLength(uint16_t connect_no, uint16_t crd, double* total, double* left) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (total == nullptr || left == nullptr) return kBadArgument;
    NetRequest request(cmd::kReadVectorLength);
    request.args().u16(crd);
    // f64 total, f64 left; a longer reply is read as far as these.
    const auto [status, v] = ask(connect_no, request, [](const Fields& r) { return std::pair{r.f64(0), r.f64(8)}; });
    if (status != kOk) return status;
    *total = v.first;
    *left = v.second;
    return kOk;
}

int32_t QXTOB_Conti_XyzLineBuff(uint16_t connect_no, uint16_t command, uint16_t crd, const void* records,
                                uint16_t count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // Any command other than kXyzLineBuffInt is handled as the float form, so a further record
    // type needs its own case here.
    const bool ints = command == cmd::kXyzLineBuffInt;
    const size_t size = ints ? kXyzIntRecordSize : kXyzFloatRecordSize;
    // Both limits fill the same room: 90 * 16 and 45 * 32 are each 1440 bytes. They also keep
    // `count` within the single byte it is sent in.
    if (count > (ints ? kMaxXyzIntRecords : kMaxXyzFloatRecords) || (count != 0 && records == nullptr))
        return kBadArgument;
    NetRequest request(command);
    // The records are copied as raw bytes, so the caller must already have them in wire layout.
    // With the crd and count bytes, a full buffer is 1442 bytes of arguments.
    request.args().u8(crd).u8(count).bytes(records, size * count);
    return transact(connect_no, request);
}

int32_t QXTOB_Gcode_AddLine(uint16_t connect_no, const char* text) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (text == nullptr) return kBadArgument;
    // Looking one character past the limit is enough to tell a text of exactly 2043 characters
    // from a longer one, without scanning the rest of it.
    const size_t n = strnlen(text, kMaxGcodeLine + 1);
    if (n > kMaxGcodeLine) return kBadArgument;
    // The + 1 sends the terminating zero too: "G1" goes out as 3 bytes, and the longest text as
    // 2044.
    return QXTOB_System_SendCmdBytes(connect_no, cmd::kGcodeAddLine, text, static_cast<uint32_t>(n + 1));
}

int32_t QXTOB_Gcode_InsertLine(uint16_t connect_no, uint32_t line, const char* text) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (text == nullptr) return kBadArgument;
    const size_t n = strnlen(text, kMaxGcodeInsertLine + 1);
    if (n > kMaxGcodeInsertLine) return kBadArgument;
    // The text is measured as in QXTOB_Gcode_AddLine; the line number travels ahead of it and is
    // not part of the length passed.
    return QXTOB_System_SendCmdI32Bytes(connect_no, cmd::kGcodeInsertLine, line, text, static_cast<uint32_t>(n + 1));
}

int32_t QXTOB_Conti_XyzLineBuffInt(uint16_t connect_no, uint16_t crd, const void* records, uint16_t count) {
    return QXTOB_Conti_XyzLineBuff(connect_no, cmd::kXyzLineBuffInt, crd, records, count);
}

int32_t QXTOB_Conti_XyzLineBuffFloat(uint16_t connect_no, uint16_t crd, const void* records, uint16_t count) {
    return QXTOB_Conti_XyzLineBuff(connect_no, cmd::kXyzLineBuffFloat, crd, records, count);
}

// Nothing is checked here; the status of the array sender is returned as it is.
int32_t QXTOB_Gcode_AddLineWords(uint16_t connect_no, const int32_t* words, uint32_t count) {
    return QXTOB_System_SendCmdI32Array(connect_no, cmd::kGcodeAddLineArray, words, count);
}
}  // namespace mh::ctrlcmd
