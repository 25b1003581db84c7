// Program-side encoders that a row cannot express: the G-code line read as 32-bit words, the PLC
// registers by kind (a table of kinds with their widths and request lengths) and the counted
// word lists of the process profiles and the clock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::ctrlcmd {

namespace cmd {
inline constexpr uint16_t kGcodeGetLineWords = 5008;
inline constexpr uint16_t kPlcSetRegister = 5621;
inline constexpr uint16_t kPlcGetRegister = 5622;
}  // namespace cmd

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
// 5622 {u32 kind, i32 index}: at most `width` data bytes (more: 100), read little-endian into
// `raw` (filled up with zeros).
int32_t QXTOB_Plc_GetRegister(uint16_t connect_no, const PlcRegisterKind& kind, int32_t index, uint64_t* raw);

// A counted word list read: `cmd` with an optional i32 selector (length 10, else 6); u32 count,
// then count words. A count above `most` gives 2, one the reply does not carry 18. Words past the
// count are set to 0 (values holds `most` entries).
int32_t QXTOB_Profile_Get(uint16_t connect_no, uint16_t cmd, const int32_t* selector /* optional */, uint32_t* values,
                          uint32_t most, uint32_t* count /* optional */);

}  // namespace mh::ctrlcmd
