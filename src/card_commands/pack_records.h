// The bytes of one pack-mode record (conti_pack_ops.h): the u16 opcode, then the fields of its row
// in order, little-endian and unaligned: kU16 and kCount as u16, kI32 as i32, kF64 and each
// kPerAxis value as f64, kAxes as n u16. The host buffer that gathers records and sends them with
// 799 is the back-ends' (card_models/conti_pack.h); the layout is written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "card_commands/conti_pack_ops.h"

namespace mh::cardcmd {

// What one record carries: the scalars in row order (kU16, kI32 and kF64 each take the next
// one), the axis count and list, and the per-axis arrays in row order.
struct PackRecordValues {
    std::span<const double> scalars;
    uint16_t n = 0;
    const uint16_t* axes = nullptr;
    std::span<const double* const> per_axis;
};

// Record bytes (opcode included) for n axes.
size_t pack_record_bytes(const PackRow& row, uint16_t n);
// Writes the record at `out`, which has pack_record_bytes(row, v.n) bytes of room; the caller has
// checked that the values fit the row (as many scalars and arrays as it names, the arrays given).
void write_pack_record(uint8_t* out, const PackRow& row, const PackRecordValues& v);

}  // namespace mh::cardcmd
