// Program-side encoders that a row cannot express: the G-code line read as 32-bit words, the PLC
// registers by kind (a table of kinds with their widths and request lengths) and the counted
// word lists of the process profiles and the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "controller_commands/rows.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kGcodeGetLineWords = 5008;
inline constexpr uint16_t kPlcSetRegister = 5621;
inline constexpr uint16_t kPlcGetRegister = 5622;
inline constexpr uint16_t kRtcGetTime = 382;
inline constexpr uint16_t kRtcSetTime = 383;
inline constexpr uint16_t kGcodeSetStartPosition = 5028;
inline constexpr uint16_t kGcodeGetStartPosition = 5029;
inline constexpr uint16_t kGcodeSetSpeedProfile = 5030;
inline constexpr uint16_t kGcodeGetSpeedProfile = 5031;
inline constexpr uint16_t kGlueSetProcessProfile = 5100;
inline constexpr uint16_t kGlueGetProcessProfile = 5101;
inline constexpr uint16_t kGlueSetDropProfile = 5102;
inline constexpr uint16_t kGlueGetDropProfile = 5103;
inline constexpr uint16_t kGlueSetSpeedProfile = 5104;
inline constexpr uint16_t kGlueGetSpeedProfile = 5105;
inline constexpr uint16_t kSysSetJogProfile = 5200;
inline constexpr uint16_t kSysGetJogProfile = 5201;
}  // namespace cmd

// The process profiles and the clock: a 32-bit selector first (none for the clock), then the
// values in the order of the call's arguments, floating-point values as f32, integers as i32,
// 24-byte records as six words. The G-code speed profile carries only its first four values.
extern const RowCommand<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> QXTOB_Rtc_SetTime;
extern const RowCommand<int32_t(uint32_t selector, float, float, int32_t, int32_t)> QXTOB_Gcode_SetSpeedProfile;
extern const RowCommand<int32_t(uint32_t selector, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)>
    QXTOB_Gcode_SetStartPosition;
extern const RowCommand<int32_t(uint32_t selector, float, float, int32_t, int32_t, int32_t, int32_t, int32_t)>
    QXTOB_Glue_SetProcessProfile;
extern const RowCommand<int32_t(uint32_t selector, float, float, int32_t, int32_t, int32_t, int32_t)>
    QXTOB_Glue_SetSpeedProfile;
extern const RowCommand<int32_t(uint32_t selector, float, float, int32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                uint32_t, uint32_t)>
    QXTOB_Glue_SetDropProfile;
extern const RowCommand<int32_t(uint32_t selector, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, int32_t)>
    QXTOB_Sys_SetJogProfile;

// The most values each profile read accepts (more: 2).
inline constexpr uint32_t kRtcValues = 6;
inline constexpr uint32_t kGcodeSpeedValues = 6;
inline constexpr uint32_t kStartPositionValues = 6;
inline constexpr uint32_t kGlueProcessValues = 8;
inline constexpr uint32_t kGlueSpeedValues = 6;
inline constexpr uint32_t kGlueDropValues = 10;
inline constexpr uint32_t kJogValues = 13;

// Command 5008 {i32 line}: u32 count, then count words; a count above `capacity` gives 2, one the
// reply does not carry 18.
int32_t QXTOB_Gcode_GetLineWords(uint16_t connect_no, int32_t line, uint32_t* words, uint32_t capacity,
                                 uint32_t* count /* optional */);

// A PLC register kind: the kind number, the width of its value and the lengths of its requests.
// The kind travels as one byte in a write and as four bytes in a read.
struct PlcRegisterKind {
    uint8_t kind;
    uint8_t width;
    uint16_t write_length;
    uint16_t read_length;
};
inline constexpr PlcRegisterKind kPlcRegVB{1, 1, 12, 14};
inline constexpr PlcRegisterKind kPlcRegVW{2, 2, 13, 14};
inline constexpr PlcRegisterKind kPlcRegVD{3, 4, 15, 14};
inline constexpr PlcRegisterKind kPlcRegVR{4, 8, 19, 14};
inline constexpr PlcRegisterKind kPlcRegG{5, 1, 12, 14};
inline constexpr PlcRegisterKind kPlcRegF{6, 1, 12, 14};
inline constexpr PlcRegisterKind kPlcRegisterKinds[] = {kPlcRegVB, kPlcRegVW, kPlcRegVD, kPlcRegVR, kPlcRegG, kPlcRegF};

// 5621 {u8 kind, i32 index, the low `width` bytes of `raw`}.
int32_t QXTOB_Plc_SetRegister(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, uint64_t raw);
// 5622 {u32 kind, i32 index}: exactly `width` data bytes (more: 100, fewer: 18), read
// little-endian into `raw`.
int32_t QXTOB_Plc_GetRegister(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, uint64_t* raw);
// The same read handed up as the register's own type: the low sizeof(T) bytes of the value, as
// the controller keeps them. `value` (optional) is written on success only.
template <class T>
int32_t QXTOB_Plc_GetRegisterAs(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, T* value) {
    static_assert(sizeof(T) <= sizeof(uint64_t));
    uint64_t raw = 0;
    const int32_t status = QXTOB_Plc_GetRegister(connect_no, kind, index, &raw);
    if (status == 0 && value != nullptr) {
        uint8_t bytes[sizeof(uint64_t)] = {};
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = wire::low_bits<8>(raw >> (8 * i));
        std::memcpy(value, bytes, sizeof(T));
    }
    return status;
}

// A counted word list read: `cmd` with an optional i32 selector (length 10, else 6); u32 count,
// then count words. A count above `most` gives 2, one the reply does not carry 18; values is
// written only on success, and words past the count are left as they were (values holds `most`
// entries).
int32_t QXTOB_Profile_Get(uint16_t connect_no, uint16_t cmd, const int32_t* selector /* optional */, uint32_t* values,
                          uint32_t most, uint32_t* count /* optional */);

// 382, no arguments: the clock, a fixed record of six words behind its count. A count above six
// gives 2, one below six (or words the reply does not carry) 18; values is written only on
// success.
int32_t QXTOB_Rtc_GetTime(uint16_t connect_no, uint32_t values[kRtcValues]);
// The profile reads by the list rule, each into a list of its own size: 5029 the G-code start
// position, 5031 the G-code speed profile, 5101 the dispensing process, 5103 the drop profile,
// 5105 the dispensing speed profile, 5201 the jog profile.
int32_t QXTOB_Gcode_GetStartPosition(uint16_t connect_no, int32_t selector, uint32_t values[kStartPositionValues]);
// The speed profiles (5031, 5105) and the dispensing process (5101) are handed up typed: two
// f32, then the i32 values (four of a speed profile, five of the process, the eighth word of the
// process not handed up); a word past the reply's count reads as 0. `profile` is written only on
// success.
struct ProcessProfile {
    float a, b;
    int32_t ints[5];
};
inline constexpr size_t kSpeedProfileInts = 4;
inline constexpr size_t kGlueProcessInts = 5;
int32_t QXTOB_Gcode_GetSpeedProfile(uint16_t connect_no, int32_t selector, ProcessProfile* profile);
int32_t QXTOB_Glue_GetProcessProfile(uint16_t connect_no, int32_t selector, ProcessProfile* profile);
int32_t QXTOB_Glue_GetDropProfile(uint16_t connect_no, uint32_t values[kGlueDropValues]);
int32_t QXTOB_Glue_GetSpeedProfile(uint16_t connect_no, int32_t selector, ProcessProfile* profile);
int32_t QXTOB_Sys_GetJogProfile(uint16_t connect_no, int32_t selector, uint32_t values[kJogValues]);

}  // namespace mh::ctrlcmd
