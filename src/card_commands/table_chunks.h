// The one chunk loop of the point tables: a layout (command, fixed length, points a chunk, where
// the header puts the chunk number, the axis or table and the count) and the table's columns
// (one array each at its offset, in its wire type) and repeated scalars. Every chunk is built in
// a zeroed request with its header rebuilt, so padding past the chunk's points is zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "card_access/card_context.h"
#include "wire/row.h"

namespace mh::cardcmd {

struct ChunkHeader {
    uint16_t number_at;  // u16 chunk number
    uint16_t key_at;     // the axis or table the chunk is for
    wire::Wire key_wire;
    uint16_t count_at;  // points in this chunk
    wire::Wire count_wire;
};
// Older command set: number at 4, u8 axis at 6, u8 count at 7.
inline constexpr ChunkHeader kOlderChunkHeader{4, 6, wire::Wire::kU8, 7, wire::Wire::kU8};
// Unit forms and the continuous table: number at 6, u8 axis at 8, u8 count at 9.
inline constexpr ChunkHeader kUnitChunkHeader{6, 8, wire::Wire::kU8, 9, wire::Wire::kU8};

struct ChunkLayout {
    uint16_t command;
    uint16_t length;     // every chunk, whatever its point count
    uint16_t per_chunk;  // C
    ChunkHeader header;
};

// One array of the table: n values from one of the caller's arrays, written at `offset` as
// `wire`, C slots reserved. A delta column sends element 0 minus `base` and then the
// differences to the point before. A column with `limit` refuses a value above it (or NaN) with 2
// before its chunk is sent.
struct ChunkColumn {
    uint16_t offset;
    wire::Wire wire;
    const int32_t* i32 = nullptr;
    const double* f64 = nullptr;
    const uint16_t* u16 = nullptr;
    bool delta = false;
    int32_t base = 0;
    double limit = std::numeric_limits<double>::infinity();
};
// A value repeated in every chunk.
struct ChunkScalar {
    uint16_t offset;
    wire::Wire wire;
    double value;
};

// Sends n points for `key` in chunks 0, 1, ..., 0xFFFF (0 points: one empty chunk 0xFFFF, with
// no array read). 2 for a missing array of a count above 0 or a count whose chunks would run into
// the end mark; else the first non-zero status, or 0.
uint16_t send_table_chunks(card::CardContext* ctx, const ChunkLayout& layout, uint16_t key, uint32_t n,
                           std::span<const ChunkColumn> columns, std::span<const ChunkScalar> scalars = {});

}  // namespace mh::cardcmd
