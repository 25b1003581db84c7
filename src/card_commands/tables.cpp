// Trajectory-table chunkers, the continuous-table read-back and the bulk cam table.
#include "card_commands/tables.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "card_access/card_transact.h"
#include "card_access/chunked.h"
#include "card_commands/card_senders.h"
#include "card_commands/table_chunks.h"
#include "platform/numeric.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

PtLastPoints g_PtLastPoint[card::kCardCount] = {};

namespace {

using card::ExchangeVariant;
using wire::Wire;

// A header integer (the axis or table, the point count) in its field: one beyond the field fails
// the request.
void put_integer(card::PacketWriter& w, size_t off, Wire wire, wire::WireInteger auto v) {
    switch (wire) {
        case Wire::kU8: w.u8(off, v); break;
        case Wire::kU16: w.u16(off, v); break;
        case Wire::kI32: w.i32(off, v); break;
        default: w.u32(off, v); break;
    }
}
// A value of a column or scalar: a float field takes it as it is (f32 fails the request when it
// does not fit); an integer field takes a whole number that fits it, else the request fails.
void put_value(card::PacketWriter& w, size_t off, Wire wire, double v) {
    if (wire == Wire::kF32) {
        w.f32(off, v);
    } else if (wire == Wire::kF64) {
        w.f64(off, v);
    } else if (int64_t i = 0; platform::checked_trunc(v, &i) && static_cast<double>(i) == v) {
        put_integer(w, off, wire, i);
    } else {
        w.writer().fail();
    }
}

// Element i of a delta column before it is put on the wire: the difference to the point before
// (element 0: to the base), in 64 bits.
int64_t delta_of(const ChunkColumn& c, size_t i) {
    const int64_t prev = i == 0 ? c.base : c.i32[i - 1];
    return int64_t{c.i32[i]} - prev;
}

// Every difference of a delta column fits its i32 field: a move between two points that does
// not would reach the card as another move (the difference wrapped), so nothing is sent.
bool deltas_fit(const ChunkColumn& c, uint32_t n) {
    if (!c.delta || c.i32 == nullptr) return true;
    for (uint32_t i = 0; i < n; ++i)
        if (!wire::fits_field<int32_t>(delta_of(c, i))) return false;
    return true;
}

// Element i of a column as the wire carries it (the delta rule on i32 columns, whose differences
// deltas_fit has checked).
int64_t i32_element(const ChunkColumn& c, size_t i) { return c.delta ? delta_of(c, i) : c.i32[i]; }

bool column_given(const ChunkColumn& c) { return c.i32 != nullptr || c.f64 != nullptr || c.u16 != nullptr; }

// Every value of a float column or scalar fits its field (finite, within the f32 range on an
// f32 field, and within the column's limit), so no chunk goes out before a later one would fail
// on a NaN at point 150.
bool float_fits(Wire w, double v) { return w == Wire::kF32 ? wire::fits_f32(v) : w != Wire::kF64 || wire::fits_f64(v); }
bool float_values_fit(uint32_t n, std::span<const ChunkColumn> columns, std::span<const ChunkScalar> scalars) {
    for (const ChunkScalar& s : scalars)
        if (!float_fits(s.wire, s.value)) return false;
    for (const ChunkColumn& c : columns) {
        if (c.f64 == nullptr) continue;
        for (uint32_t i = 0; i < n; ++i)
            if (!float_fits(c.wire, c.f64[i]) || !(c.f64[i] <= c.limit)) return false;
    }
    return true;
}

}  // namespace

uint16_t send_table_chunks(card::CardContext* ctx, const ChunkLayout& layout, uint16_t key, uint32_t n,
                           std::span<const ChunkColumn> columns, std::span<const ChunkScalar> scalars) {
    // An empty table reads no column: it goes out as one empty chunk numbered 0xFFFF.
    for (const ChunkColumn& c : columns)
        if (n > 0 && !column_given(c)) return card::kCardBadArgument;
    if (!float_values_fit(n, columns, scalars)) return card::kCardBadArgument;
    for (const ChunkColumn& c : columns)
        if (!deltas_fit(c, n)) return card::kCardBadArgument;
    const card::ChunkPlan plan{layout.command, 0, n, layout.per_chunk};
    card::Request<ExchangeVariant::kStandard> request(layout.command, layout.length);
    card::Reply<ExchangeVariant::kStandard> reply;
    bool refused = false;  // a value past a column's limit: the chunk is not sent
    const card::CardExchange<ExchangeVariant::kStandard> channel{ctx};
    auto exchange = [&](const uint8_t* req, uint8_t* rep) -> uint16_t {
        return refused ? card::kCardBadArgument : channel(req, rep);
    };
    return card::send_chunks(exchange, plan, request, reply, [&](card::PacketWriter& w, const card::ChunkInfo& info) {
        const ChunkHeader& h = layout.header;
        w.length(layout.length);
        if (h.number_at != 4) {
            w.u16(4, 0);
            w.u16(h.number_at, info.number);
        }
        put_integer(w, h.key_at, h.key_wire, key);
        put_integer(w, h.count_at, h.count_wire, info.item_count);
        for (const ChunkScalar& s : scalars) put_value(w, s.offset, s.wire, s.value);
        for (const ChunkColumn& c : columns) {
            const size_t elem = wire::wire_size(c.wire);
            for (size_t k = 0; k < info.item_count; ++k) {
                const size_t i = info.first_item + k;
                const size_t off = c.offset + k * elem;
                if (c.i32 != nullptr) {
                    w.i32(off, i32_element(c, i));
                } else if (c.u16 != nullptr) {
                    w.u16(off, c.u16[i]);
                } else {
                    const double v = c.f64[i];
                    if (!(v <= c.limit)) refused = true;
                    put_value(w, off, c.wire, v);
                }
            }
        }
    });
}

namespace {

constexpr uint16_t kBig = 50;
constexpr uint16_t kSmall = 5;
constexpr uint16_t kSmall10 = 10;
constexpr uint16_t kContinuousPoints = 25;

ChunkColumn i32_col(uint16_t off, const int32_t* a) { return {off, Wire::kI32, a}; }
ChunkColumn f64_col(uint16_t off, const double* a) { return {off, Wire::kF64, nullptr, a}; }
ChunkColumn delta_col(uint16_t off, const int32_t* a, int32_t base) {
    ChunkColumn c = i32_col(off, a);
    c.delta = true;
    c.base = base;
    return c;
}

// Position, time, then a per-point f64 array (PVT and PTS).
uint16_t three_columns(card::CardContext* ctx, const ChunkLayout& l, uint16_t axis, uint32_t n, const int32_t* time,
                       const int32_t* position, const double* third, double limit = INFINITY) {
    const uint16_t c = l.per_chunk;
    ChunkColumn cols[] = {i32_col(l.header.number_at == 4 ? 8 : 12, position), {}, {}};
    const uint16_t base = cols[0].offset;
    // not sent: an offset in the chunk's layout
    cols[1] = i32_col(static_cast<uint16_t>(base + 4 * c), time);
    // not sent: an offset in the chunk's layout
    cols[2] = f64_col(static_cast<uint16_t>(base + 8 * c), third);
    cols[2].limit = limit;
    return send_table_chunks(ctx, l, axis, n, cols);
}
// The wide unit form: f64 position, i32 time, f64 per-point array.
uint16_t three_columns_wide(card::CardContext* ctx, const ChunkLayout& l, uint16_t axis, uint32_t n,
                            const int32_t* time, const double* position, const double* third) {
    const ChunkColumn cols[] = {f64_col(12, position), i32_col(412, time), f64_col(612, third)};
    return send_table_chunks(ctx, l, axis, n, cols);
}
// PVTS: position, time, and the two velocities repeated in every chunk after the arrays.
uint16_t pvts(card::CardContext* ctx, const ChunkLayout& l, uint16_t axis, uint32_t n, const ChunkColumn& position,
              const int32_t* time, double vel_begin, double vel_end) {
    const uint16_t c = l.per_chunk;
    // not sent: an offset in the chunk's layout
    const uint16_t time_at = static_cast<uint16_t>(position.offset + wire::wire_size(position.wire) * c);
    // not sent: an offset in the chunk's layout
    const uint16_t vel_at = static_cast<uint16_t>(time_at + 4 * c);
    const ChunkColumn cols[] = {position, i32_col(time_at, time)};
    const ChunkScalar scalars[] = {{vel_at, Wire::kF64, vel_begin},
                                   // not sent: an offset in the chunk's layout
                                   {static_cast<uint16_t>(vel_at + 8), Wire::kF64, vel_end}};
    return send_table_chunks(ctx, l, axis, n, cols, scalars);
}
// PT and PTT: position and time.
uint16_t two_columns(card::CardContext* ctx, const ChunkLayout& l, uint16_t axis, uint32_t n,
                     const ChunkColumn& position, const ChunkColumn& time) {
    const ChunkColumn cols[] = {position, time};
    return send_table_chunks(ctx, l, axis, n, cols);
}
uint16_t pt_deltas(card::CardContext* ctx, const ChunkLayout& l, uint16_t axis, uint32_t n, const int32_t* time,
                   const int32_t* position, PtBase base) {
    const uint16_t c = l.per_chunk;
    return two_columns(ctx, l, axis, n, delta_col(8, position, base.position),
                       // not sent: an offset in the chunk's layout
                       delta_col(static_cast<uint16_t>(8 + 4 * c), time, base.time));
}

constexpr ChunkLayout kPvtBig{kCmdPvtPoints, 808, kBig, kOlderChunkHeader};
constexpr ChunkLayout kPvtSmall{kCmdPvtPoints, 88, kSmall, kOlderChunkHeader};
constexpr ChunkLayout kPtsBig{kCmdPtsPoints, 808, kBig, kOlderChunkHeader};
constexpr ChunkLayout kPtsSmall{kCmdPtsPoints, 88, kSmall, kOlderChunkHeader};
constexpr ChunkLayout kPvtsBig{kCmdPvtsPoints, 424, kBig, kOlderChunkHeader};
constexpr ChunkLayout kPvtsSmall{kCmdPvtsPoints, 104, kSmall10, kOlderChunkHeader};
constexpr ChunkLayout kPtBig{kCmdPtPoints, 408, kBig, kOlderChunkHeader};
constexpr ChunkLayout kPtSmall{kCmdPtPoints, 88, kSmall10, kOlderChunkHeader};
constexpr ChunkLayout kPvtUnit{kCmdPvtPoints, 812, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPvtUnitWide{kCmdPvtPoints, 1012, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPtsUnit{kCmdPtsPoints, 812, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPtsUnitWide{kCmdPtsPoints, 1012, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPvtsUnit{kCmdPvtsPoints, 428, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPvtsUnitWide{kCmdPvtsPoints, 628, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPttUnit{kCmdPtPoints, 412, kBig, kUnitChunkHeader};
constexpr ChunkLayout kPttUnitWide{kCmdPtPoints, 612, kBig, kUnitChunkHeader};
constexpr ChunkLayout kContinuous{kCmdPvtContinuousPoints, 1212, kContinuousPoints, kUnitChunkHeader};
// Cam table chunks: number at 6, u16 slave axis at 8, u8 count at 10.
constexpr ChunkLayout kCamTable{kCmdCamTableChunk, 252, kCamTableChunkPoints,
                                ChunkHeader{6, 8, Wire::kU16, 10, Wire::kU8}};

}  // namespace

uint16_t Table_WritePvtPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position, const double* velocity) {
    return three_columns(ctx, kPvtBig, axis, n, time, position, velocity, kPvtVelocityLimit);
}
uint16_t Table_WritePvtPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, const double* velocity) {
    return three_columns(ctx, kPvtSmall, axis, n, time, position, velocity);
}
uint16_t Table_WritePtsPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position, const double* percent) {
    return three_columns(ctx, kPtsBig, axis, n, time, position, percent);
}
uint16_t Table_WritePtsPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, const double* percent) {
    return three_columns(ctx, kPtsSmall, axis, n, time, position, percent);
}
uint16_t Table_WritePvtsPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                               const int32_t* position, double vel_begin, double vel_end) {
    return pvts(ctx, kPvtsBig, axis, n, i32_col(8, position), time, vel_begin, vel_end);
}
uint16_t Table_WritePvtsPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                    const int32_t* position, double vel_begin, double vel_end) {
    return pvts(ctx, kPvtsSmall, axis, n, i32_col(8, position), time, vel_begin, vel_end);
}
uint16_t Table_WritePtPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                             const int32_t* position) {
    return pt_deltas(ctx, kPtBig, axis, n, time, position, {});
}
uint16_t Table_WritePtPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position) {
    return pt_deltas(ctx, kPtSmall, axis, n, time, position, {});
}
uint16_t Table_AppendPtPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                              const int32_t* position, PtBase last) {
    return pt_deltas(ctx, kPtBig, axis, n, time, position, last);
}
uint16_t Table_AppendPtPointsSmall(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, PtBase last) {
    return pt_deltas(ctx, kPtSmall, axis, n, time, position, last);
}
bool Table_PtDeltasFit(uint32_t n, const int32_t* time, const int32_t* position, PtBase base) {
    if (n == 0) return true;
    if (time == nullptr || position == nullptr) return false;
    return deltas_fit(delta_col(0, position, base.position), n) && deltas_fit(delta_col(0, time, base.time), n);
}

uint16_t Table_WritePvtPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position, const double* velocity) {
    return three_columns(ctx, kPvtUnit, axis, n, time, position, velocity);
}
uint16_t Table_WritePvtPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                      const double* position, const double* velocity) {
    return three_columns_wide(ctx, kPvtUnitWide, axis, n, time, position, velocity);
}
uint16_t Table_WritePtsPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position, const double* percent) {
    return three_columns(ctx, kPtsUnit, axis, n, time, position, percent);
}
uint16_t Table_WritePtsPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                      const double* position, const double* percent) {
    return three_columns_wide(ctx, kPtsUnitWide, axis, n, time, position, percent);
}
uint16_t Table_WritePvtsPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                   const int32_t* position, double vel_begin, double vel_end) {
    return pvts(ctx, kPvtsUnit, axis, n, i32_col(12, position), time, vel_begin, vel_end);
}
uint16_t Table_WritePvtsPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                       const double* position, double vel_begin, double vel_end) {
    return pvts(ctx, kPvtsUnitWide, axis, n, f64_col(12, position), time, vel_begin, vel_end);
}
uint16_t Table_WritePttPointsUnit(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                  const int32_t* position) {
    return two_columns(ctx, kPttUnit, axis, n, i32_col(12, position), i32_col(212, time));
}
uint16_t Table_WritePttPointsUnitWide(card::CardContext* ctx, uint16_t axis, uint32_t n, const int32_t* time,
                                      const double* position) {
    return two_columns(ctx, kPttUnitWide, axis, n, f64_col(12, position), i32_col(412, time));
}

uint16_t Table_WritePvtContinuousPoints(card::CardContext* ctx, uint16_t axis, uint32_t n, const double* pos,
                                        const double* vel, const double* percent, const double* vel_max,
                                        const double* acc, const double* dec) {
    const ChunkColumn cols[] = {f64_col(12, pos),      f64_col(212, vel), f64_col(412, percent),
                                f64_col(612, vel_max), f64_col(812, acc), f64_col(1012, dec)};
    return send_table_chunks(ctx, kContinuous, axis, n, cols);
}

uint16_t Cam_WriteTableChunk(card::CardContext* ctx, uint16_t slave_axis, uint32_t n, const double* first,
                             const double* second) {
    const ChunkColumn cols[] = {{12, Wire::kF32, nullptr, first}, {132, Wire::kF32, nullptr, second}};
    return send_table_chunks(ctx, kCamTable, slave_axis, n, cols);
}

namespace {
constexpr uint16_t kCalcRequestLength = 12;
constexpr size_t kCalcCountAt = 12;
constexpr size_t kCalcValuesAt = 16;
}  // namespace

uint16_t Table_CalcPvtContinuous(card::CardContext* ctx, uint16_t axis, double* values, uint32_t capacity,
                                 uint32_t* received) {
    if (values == nullptr) return card::kCardBadArgument;
    // The values are gathered apart and reach the caller when the card has sent them all, or with
    // 100 once the table is full; any other failure leaves the table as it was.
    std::vector<double> got;
    uint16_t result = card::kCardOk;
    for (;;) {
        card::Request<> request(kCmdPvtContinuousCalc, kCalcRequestLength);
        request.u8(6, axis).u16(8, std::min<size_t>(got.size(), 0xFFFF)).u16(10, kPvtContinuousValuesPerRequest);
        const size_t room = capacity - got.size();
        struct Calc {
            uint16_t announced = 0;
            std::vector<double> values;
        };
        const auto [status, c] = card::card_transact_read(ctx, request, [room](const card::Fields& r) {
            Calc c;
            // Every value the reply announces must be in it, also those past the table's end.
            // not sent: the reply's own count, checked against the reply
            c.announced = static_cast<uint16_t>(r.count(r.u16(kCalcCountAt), kCalcValuesAt, sizeof(double)));
            const size_t take = std::min<size_t>(c.announced, room);
            if (take > r.room(kCalcValuesAt) / sizeof(double)) return c;
            for (size_t i = 0; i < take; ++i) c.values.push_back(r.f64(kCalcValuesAt + 8 * i));
            return c;
        });
        if (status != card::kCardOk) return status;
        got.insert(got.end(), c.values.begin(), c.values.end());
        if (c.announced > room) {
            result = card::kCardBufferTooSmall;
            break;
        }
        if (c.announced <= kPvtContinuousValuesPerRequest) break;
    }
    std::copy(got.begin(), got.end(), values);
    if (received != nullptr) *received = static_cast<uint32_t>(got.size());
    return result;
}

// ---- starting tables ----

namespace {
// The count, then each axis in a byte, as a byte block; more than `max` axes, or an axis the byte
// cannot carry, gives 2.
uint16_t send_axis_block(card::CardContext* ctx, uint16_t command, uint16_t n, const uint16_t* axes, uint16_t max) {
    if (n > max || (n > 0 && axes == nullptr)) return card::kCardBadArgument;
    uint8_t block[1 + kTableMoveMaxAxes] = {};
    wire::ByteWriter w(block, sizeof block);
    w.u8(0, n);
    for (uint16_t i = 0; i < n; ++i) w.u8(1 + i, axes[i]);
    if (!w.ok()) return card::kCardBadArgument;
    return card::card_send_id_bytes(ctx, command, block, n + 1u);
}
}  // namespace

uint16_t Table_Move(card::CardContext* ctx, uint16_t n, const uint16_t* axes) {
    return send_axis_block(ctx, kCmdTableMove, n, axes, kTableMoveMaxAxes);
}
uint16_t Table_MoveLegacy(card::CardContext* ctx, uint16_t n, const uint16_t* axes) {
    return send_axis_block(ctx, kCmdTableMove, n, axes, kTableMoveLegacyMaxAxes);
}
uint16_t Table_GearMove(card::CardContext* ctx, uint16_t n, const uint16_t* axes) {
    return send_axis_block(ctx, kCmdGearMove, n, axes, kGearMoveMaxAxes);
}

uint16_t Table_StartPvtContinuous(card::CardContext* ctx, uint16_t n, const uint16_t* axes, const double* delays) {
    if (n > kContinuousStartMaxAxes || (n > 0 && (axes == nullptr || delays == nullptr))) return card::kCardBadArgument;
    // [u16 n][u16 axes[n]][f64 delays[n]]
    std::vector<uint8_t> block(2 + 10u * n);
    wire::store<uint16_t>(block.data(), n);
    for (uint16_t i = 0; i < n; ++i) {
        wire::store<uint16_t>(block.data() + 2 + 2u * i, axes[i]);
        wire::store<double>(block.data() + 2 + 2u * n + 8u * i, delays[i]);
    }
    return card::card_send_id_bytes(ctx, kCmdPvtContinuousStart, block.data(), static_cast<uint32_t>(block.size()));
}

}  // namespace mh::cardcmd
