// The continuous-list pack stream: while pack mode is on for a card, its list records are
// appended to a 1024-byte host buffer as compact records (a u16 opcode, then the fields,
// little-endian, unaligned) and the buffer goes to the card as one command 799 when a record no
// longer fits, when the application flushes, or when pack mode is switched off.
//
// Record layouts are one table of opcode rows (card_commands/conti_pack_ops.h): fixed fields, and
// for the segments an axis count, the axis list and one or two f64 per axis; the interface builds
// each record through its named function (card_commands/pack_records.h). One lock per card
// covers the append, the flush and the pack flag, so records of two threads never interleave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "card_commands/conti_pack_ops.h"
#include "card_commands/model_lists.h"
#include "card_commands/pack_records.h"

namespace mh::models {

inline constexpr size_t kContiBufferBytes = 1024;
inline constexpr uint32_t kContiSendMax = cardcmd::kContiStreamBytesMax;

using PackField = cardcmd::PackField;
using PackRow = cardcmd::PackRow;

// Every opcode row; an opcode absent from it is not used.
using cardcmd::pack_row;
using cardcmd::pack_rows;
// Record bytes (opcode included) for n axes.
using cardcmd::pack_record_bytes;

// What a packer takes: the scalars in table order (kU16, kI32 and kF64 each take the next one),
// the axis count and list, and the per-axis arrays in table order.
struct PackArgs {
    std::initializer_list<double> scalars;
    uint16_t n = 0;
    const uint16_t* axes = nullptr;
    std::initializer_list<const double*> per_axis = {};
};

// An integer argument as the scalar a record carries.
inline double pack_arg(int64_t v) { return static_cast<double>(v); }

// Appends one record for the card (0..15, checked by the caller): flushes first when it would
// not fit (275 and 277 above fill 992, 296 when fill + 18n exceeds 978); 0, or the status of a
// flush that failed (nothing appended). A record longer than the whole buffer, a missing array,
// a value that is not finite (NaN or an infinity, scalar or per axis), a scalar count that does not
// match the row, or an unknown opcode gives 2 and changes nothing.
uint16_t conti_pack_append(uint16_t card_no, uint16_t opcode, const PackArgs& args);
// The same for a record built by its named function.
uint16_t conti_pack_append(uint16_t card_no, const cardcmd::PackRecord& record);

// Fill 0 and the data zeroed; 0.
uint16_t conti_pack_reset(uint16_t card_no);
// Command 799 {u8 flag, u16 length, data}: 9 for a card above 15, 18 for a length above 1200,
// else the command's status.
uint16_t conti_pack_send(uint16_t card_no, uint8_t flag, uint32_t length, const uint8_t* data);
// Sends the buffered records (nothing when empty); on success the buffer is emptied, on failure
// kept. 9 for a card above 15.
uint16_t conti_pack_flush(uint16_t card_no);
// Bytes buffered for the card (0 above 15).
size_t conti_pack_fill(uint16_t card_no);

// The switches: 9 for a card above 15 or not opened. On: the buffer is emptied when pack mode
// was off. Off: flushes when on, then off in every case; the flush's status.
uint16_t conti_pack_on(uint16_t card_no);
uint16_t conti_pack_off(uint16_t card_no);

}  // namespace mh::models
