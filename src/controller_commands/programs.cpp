/*
 * Sends profile, clock and register commands to the controller and turns the replies into caller
 * values. The writes are fixed-offset rows, except the register write, whose length follows the
 * register's width. The reads are functions, because their replies hold a counted word list or a
 * value of varying width. The list reads for the profiles go through QXTOB_Profile_Get, which
 * builds the request, runs one exchange and decodes only when the status is kOk. Reads that
 * contain floats add get_process_profile on top, which converts the raw words.
 */
#include "controller_commands/programs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "controller_commands/net_frame.h"
#include "controller_commands/value_readers.h"

namespace mh::ctrlcmd {

// With no selector in front, argument 0 is already a value; six i32 after the 6-byte header make 6
// + 6 * 4 = 30.
MH_CTRL_ROW(QXTOB_Rtc_SetTime, cmd::kRtcSetTime, 30, in(6, Wire::kI32, 0), in(10, Wire::kI32, 1), in(14, Wire::kI32, 2),
            in(18, Wire::kI32, 3), in(22, Wire::kI32, 4), in(26, Wire::kI32, 5));
// The request ends after the first two integers: the controller takes 26 bytes for this profile.
MH_CTRL_ROW(QXTOB_Gcode_SetSpeedProfile, cmd::kGcodeSetSpeedProfile, 26, in(6, Wire::kU32, 0), in(10, Wire::kF32, 1),
            in(14, Wire::kF32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4));
MH_CTRL_ROW(QXTOB_Gcode_SetStartPosition, cmd::kGcodeSetStartPosition, 34, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kU32, 2), in(18, Wire::kU32, 3), in(22, Wire::kU32, 4), in(26, Wire::kU32, 5),
            in(30, Wire::kU32, 6));
// The selector and seven values make 6 + 8 * 4 = 38 bytes, while the matching read accepts up to
// eight words.
MH_CTRL_ROW(QXTOB_Glue_SetProcessProfile, cmd::kGlueSetProcessProfile, 38, in(6, Wire::kU32, 0), in(10, Wire::kF32, 1),
            in(14, Wire::kF32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4), in(26, Wire::kI32, 5),
            in(30, Wire::kI32, 6), in(34, Wire::kI32, 7));
MH_CTRL_ROW(QXTOB_Glue_SetSpeedProfile, cmd::kGlueSetSpeedProfile, 34, in(6, Wire::kU32, 0), in(10, Wire::kF32, 1),
            in(14, Wire::kF32, 2), in(18, Wire::kI32, 3), in(22, Wire::kI32, 4), in(26, Wire::kI32, 5),
            in(30, Wire::kI32, 6));
// This write starts with a selector, but the read of the same profile sends none.
MH_CTRL_ROW(QXTOB_Glue_SetDropProfile, cmd::kGlueSetDropProfile, 46, in(6, Wire::kU32, 0), in(10, Wire::kF32, 1),
            in(14, Wire::kF32, 2), in(18, Wire::kI32, 3), in(22, Wire::kU32, 4), in(26, Wire::kU32, 5),
            in(30, Wire::kU32, 6), in(34, Wire::kU32, 7), in(38, Wire::kU32, 8), in(42, Wire::kU32, 9));
// Argument 13 is the one signed field; the jog read hands all its words up as uint32_t.
MH_CTRL_ROW(QXTOB_Sys_SetJogProfile, cmd::kSysSetJogProfile, 62, in(6, Wire::kU32, 0), in(10, Wire::kU32, 1),
            in(14, Wire::kU32, 2), in(18, Wire::kU32, 3), in(22, Wire::kU32, 4), in(26, Wire::kU32, 5),
            in(30, Wire::kU32, 6), in(34, Wire::kU32, 7), in(38, Wire::kU32, 8), in(42, Wire::kU32, 9),
            in(46, Wire::kU32, 10), in(50, Wire::kU32, 11), in(54, Wire::kU32, 12), in(58, Wire::kI32, 13));

int32_t QXTOB_Gcode_GetLineWords(uint16_t connect_no, int32_t line, uint32_t* words, uint32_t capacity,
                                 uint32_t* count) {
    // The connection is tested before the pointer, so a bad connection number with null `words`
    // gives kNotOpen, not kBadArgument.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (words == nullptr) return kBadArgument;
    NetRequest request(cmd::kGcodeGetLineWords);
    request.args().i32(line);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return read_word_list(reply, words, capacity, count);
}

int32_t QXTOB_Plc_SetRegister(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, uint64_t raw) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kPlcSetRegister);
    // The kind is one byte here, so a width of 2 makes a request of 6 + 1 + 4 + 2 = 13 bytes.
    request.args().u8(kind.kind).i32(index);
    // Low byte first: raw 0x1234 with width 2 sends 0x34, then 0x12. Bits above the width are
    // dropped without an error. The width must not exceed 8, or the shift would reach the full 64
    // bits of `raw`.
    for (uint8_t i = 0; i < kind.width; ++i) request.args().u8(wire::low_bits<8>(raw >> (8 * i)));
    return transact(connect_no, request);
}

int32_t QXTOB_Plc_GetRegister(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, uint64_t* raw) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kPlcGetRegister);
    // The kind takes four bytes here, so the request is 6 + 4 + 4 = 14 bytes whatever the width.
    request.args().u32(kind.kind).i32(index);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    // The register's width in bytes, low first; a longer reply gives 100, a shorter one 18.
    const uint8_t width = kind.width;
    // The lambda returns the size of the data along with the value, so that surplus bytes can be
    // detected after decoding.
    const auto [read, v] = decode(reply, [width](const Fields& r) {
        uint64_t value = 0;
        // Each byte is widened before the shift, because the last byte of an 8-byte register moves
        // up by 56 bits.
        for (size_t i = 0; i < width; ++i) value |= uint64_t{r.u8(i)} << (8 * i);
        return std::pair{r.size(), value};
    });
    if (read != kOk) return read;
    if (v.first > width) return kReplyTooLong;
    // `raw` is reached only after every check, so a failed read leaves it untouched; a null `raw`
    // still runs the whole exchange.
    if (raw != nullptr) *raw = v.second;
    return kOk;
}

int32_t QXTOB_Profile_Get(uint16_t connect_no, uint16_t cmd, const int32_t* selector, uint32_t* values, uint32_t most,
                          uint32_t* count) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    if (values == nullptr) return kBadArgument;
    NetRequest request(cmd);
    // A null selector adds no bytes at all, which differs from sending a selector of 0.
    if (selector != nullptr) request.args().i32(*selector);
    NetReplyBuffer reply;
    const int32_t status = transact(connect_no, request, reply);
    if (status != kOk) return status;
    return read_word_list(reply, values, most, count);
}

int32_t QXTOB_Rtc_GetTime(uint16_t connect_no, uint32_t values[kRtcValues]) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    NetRequest request(cmd::kRtcGetTime);
    return ask_word_record(connect_no, request, values, kRtcValues);
}

int32_t QXTOB_Gcode_GetStartPosition(uint16_t connect_no, int32_t selector, uint32_t values[kStartPositionValues]) {
    return QXTOB_Profile_Get(connect_no, cmd::kGcodeGetStartPosition, &selector, values, kStartPositionValues, nullptr);
}

namespace {
// A profile of `cmd`, a list of at most `words` words: the two f32, then `ints` i32.
int32_t get_process_profile(uint16_t connect_no, uint16_t cmd, int32_t selector, uint32_t words, size_t ints,
                            ProcessProfile* profile) {
    // The buffer below is sized by kGlueProcessValues, so that constant must cover the longest
    // list requested and the highest index read, v[6]. Raising another count past it stops the
    // build here instead of overrunning the stack.
    static_assert(kGlueProcessValues >= 2 + kGlueProcessInts && kGlueProcessValues >= kGlueSpeedValues &&
                  kGlueProcessValues >= kGcodeSpeedValues);
    // This test precedes the connection test inside QXTOB_Profile_Get, so a null profile gives
    // kBadArgument even on a bad connection.
    if (profile == nullptr) return kBadArgument;
    // Zeroing matters because a short list leaves the remaining words as they were.
    uint32_t v[kGlueProcessValues] = {};
    const int32_t status = QXTOB_Profile_Get(connect_no, cmd, &selector, v, words, nullptr);
    if (status != kOk) return status;
    // The words carry float bits, so 0x3F800000 must become 1.0f; a numeric cast would give
    // 1065353216.
    ProcessProfile got{std::bit_cast<float>(v[0]), std::bit_cast<float>(v[1]), {}};
    // With four integers, v[2] to v[5] are used and ints[4] stays 0. `ints` must not exceed the
    // five elements of the array.
    for (size_t i = 0; i < ints; ++i) got.ints[i] = static_cast<int32_t>(v[2 + i]);
    *profile = got;
    return kOk;
}
}  // namespace

int32_t QXTOB_Gcode_GetSpeedProfile(uint16_t connect_no, int32_t selector, ProcessProfile* profile) {
    return get_process_profile(connect_no, cmd::kGcodeGetSpeedProfile, selector, kGcodeSpeedValues, kSpeedProfileInts,
                               profile);
}

int32_t QXTOB_Glue_GetProcessProfile(uint16_t connect_no, int32_t selector, ProcessProfile* profile) {
    return get_process_profile(connect_no, cmd::kGlueGetProcessProfile, selector, kGlueProcessValues, kGlueProcessInts,
                               profile);
}

int32_t QXTOB_Glue_GetDropProfile(uint16_t connect_no, uint32_t values[kGlueDropValues]) {
    // The null selector makes this a bare 6-byte request.
    return QXTOB_Profile_Get(connect_no, cmd::kGlueGetDropProfile, nullptr, values, kGlueDropValues, nullptr);
}

int32_t QXTOB_Glue_GetSpeedProfile(uint16_t connect_no, int32_t selector, ProcessProfile* profile) {
    return get_process_profile(connect_no, cmd::kGlueGetSpeedProfile, selector, kGlueSpeedValues, kSpeedProfileInts,
                               profile);
}

int32_t QXTOB_Sys_GetJogProfile(uint16_t connect_no, int32_t selector, uint32_t values[kJogValues]) {
    return QXTOB_Profile_Get(connect_no, cmd::kSysGetJogProfile, &selector, values, kJogValues, nullptr);
}

}  // namespace mh::ctrlcmd
