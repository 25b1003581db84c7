/*
 * Writes and reads leadscrew compensation tables, 2-D compensation grids and a few related
 * settings on a motion card. Each function checks its arguments, builds a request at fixed byte
 * offsets, exchanges it and copies the reply out only after the exchange succeeded. Long tables
 * travel either in one request, whose size limits the number of values, or in numbered blocks that
 * are checked against each other. The 2-D settings go through layout rows instead of hand-placed
 * offsets. The functions near the end choose a command id by table side and pass the work on to
 * the general ones. No state is kept between calls.
 */
#include "card_commands/leadscrew_comp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "card_access/card_status.h"
#include "card_access/card_transact.h"
#include "card_commands/array_fields.h"
#include "card_commands/card_senders.h"
#include "wire/bytes.h"

namespace mh::cardcmd {

using card::CardContext;
using card::ExchangeVariant;
using card::kCardBadArgument;
using card::kCardBadReplyLength;
using card::kCardOk;

namespace {

// f32 narrowing of a finite double that stays finite.
using wire::finite_f32;

uint16_t exchange(CardContext* ctx, card::PacketWriter& request, card::Reply<>& reply) {
    return card::card_transact(ctx, request, reply);
}

// One 917 / 918 transfer.
uint16_t write_blocks(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, double startpos, double lenpos,
                      const double* values) {
    // The whole table is checked before the first block goes out, so an unfit value cannot leave
    // the card with part of a new table. An exchange that fails midway still can: the blocks
    // before it have been sent and are not taken back.
    if (n != 0 && values == nullptr) return kCardBadArgument;
    for (uint32_t i = 0; i < n; ++i)
        if (!finite_f32(values[i])) return kCardBadArgument;
    uint16_t status = kCardOk;
    // With n = 0 the loop does not run, so nothing is sent and the result is kCardOk. Otherwise
    // each round sends one block, and the last one carries what remains.
    for (uint32_t block = 0; block * kLeadscrewBlock < n; ++block) {
        const uint32_t first = block * kLeadscrewBlock;
        const uint32_t c = std::min<uint32_t>(kLeadscrewBlock, n - first);
        // A full block keeps four reserved bytes after its values; a short one ends with them.
        const uint32_t length = c == kLeadscrewBlock ? 36 + 4 * kLeadscrewBlock : 36 + 4 * c;
        // The values start at 32 and the length leaves four bytes after the last of them. Three
        // values give a length of 36 + 12 = 48: they fill bytes 32 to 43, and 44 to 47 are the
        // reserved ones.
        card::Request<> request(id, length);
        request.u16(6, axis).u16(8, n).u16(10, block).u16(12, c);
        request.f64(16, startpos).f64(24, lenpos);
        for (uint32_t k = 0; k < c; ++k) request.f32(32 + 4 * k, values[first + k]);
        card::Reply<> reply;
        status = exchange(ctx, request, reply);
        if (status != kCardOk) return status;
    }
    return status;
}

// One 919 / 920 block as its reply carries it.
struct TableBlock {
    uint16_t total = 0;
    uint16_t index = 0;
    uint16_t count = 0;
    double startpos = 0;
    double lenpos = 0;
    std::vector<double> values;
};

// One 919 / 920 transfer. The blocks are gathered apart and reach the caller only when the
// whole table was read.
uint16_t read_blocks(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t* n, double* startpos, double* lenpos,
                     double* values, std::vector<uint16_t>* carried) {
    // A null `values` is not refused here, because an empty table needs no room for values. It is
    // refused below, once a block turns out to carry some.
    if (n == nullptr || startpos == nullptr || lenpos == nullptr) return kCardBadArgument;
    uint32_t total = 0;
    std::vector<TableBlock> blocks;
    // The number of blocks is unknown until the first reply gives the total, so the loop has no
    // condition of its own. It ends at the block that reaches the total or at the first error.
    for (uint32_t block = 0;; ++block) {
        card::Request<> request(id, 10);
        request.u16(6, axis).u16(8, block);
        const auto [status, b] = card::card_transact_read(ctx, request, [](const card::Fields& r) {
            TableBlock t;
            t.total = r.u16(14);
            t.index = r.u16(16);
            t.count = r.u16(18);
            t.startpos = r.f64(20);
            t.lenpos = r.f64(28);
            // Returning before the values are read keeps a wrong count from driving the loop
            // below; the count is still handed back, so the check after the exchange can see it.
            if (t.count > kLeadscrewBlock) return t;  // refused below
            r.count(t.count, 36, 4);
            for (uint32_t k = 0; k < t.count; ++k) t.values.push_back(static_cast<double>(r.f32(36 + 4 * k)));
            return t;
        });
        if (status != kCardOk) return status;
        // The first block fixes the total for the whole read. A later block that names another
        // total belongs to a different table state, and joining the two would give a mixed table.
        if (block == 0) {
            total = b.total;
        } else if (b.total != total) {
            return kCardBadReplyLength;
        }
        if (b.index != block) return kCardBadReplyLength;
        // `left` is what the total still allows from this block on, and the test before the
        // subtraction keeps it from wrapping. If the total is kLeadscrewBlock + 5, block 1 has 5
        // left, and a count of 6 is refused.
        const uint32_t first = block * kLeadscrewBlock;
        const uint32_t left = total > first ? total - first : 0;
        if (b.count > kLeadscrewBlock || b.count > left) return kCardBadReplyLength;
        if (b.count != 0 && values == nullptr) return kCardBadArgument;
        // A total of 0 makes block 0 the last one, and its count must then be 0 as well, so an
        // empty table is read with one exchange and succeeds with *n = 0.
        const bool last = first + kLeadscrewBlock >= total;
        blocks.push_back(std::move(b));
        if (!last) continue;
        // not sent: a word of the card's reply, handed to the caller
        *n = static_cast<uint16_t>(total);
        *startpos = blocks.back().startpos;
        *lenpos = blocks.back().lenpos;
        if (carried != nullptr) carried->clear();
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Each block goes to the place its index gives it, not behind the values before it. A
            // block that carried fewer values than its share therefore leaves a gap in `values`
            // that is not written; the counts in `carried` let the caller find it.
            std::copy(blocks[i].values.begin(), blocks[i].values.end(), values + i * kLeadscrewBlock);
            if (carried != nullptr) carried->push_back(blocks[i].count);
        }
        return kCardOk;
    }
}

}  // namespace

uint16_t Comp_SetLeadscrewConfigLegacy(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, int32_t startpos,
                                       int32_t lenpos, const int32_t* values) {
    // The limit on n keeps the table within one request. n = 0 passes, even with null values, and
    // sends the 24-byte head alone.
    if (n > kLeadscrewLegacyMax || (n != 0 && values == nullptr)) return kCardBadArgument;
    card::Request<> request(id, 24 + 4 * static_cast<size_t>(n));
    request.u16(12, axis).u16(14, n).i32(16, startpos).i32(20, lenpos);
    put_i32s(request, 24, values, n);
    return send_request(ctx, request);
}

uint16_t Comp_SetLeadscrewConfig(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, int32_t startpos,
                                 int32_t lenpos, const int32_t* values) {
    if (n > kLeadscrewWideMax || (n != 0 && values == nullptr)) return kCardBadArgument;
    // Here every position and value takes 8 bytes instead of 4, so the head grows to 32 bytes. Two
    // values give 32 + 16 = 48 bytes, with the values at 32 and 40.
    card::Request<> request(id, 32 + 8 * static_cast<size_t>(n));
    request.u16(12, axis).u16(14, n);
    // An i32 times 1000 always fits an i64.
    request.i64(16, int64_t{startpos} * 1000).i64(24, int64_t{lenpos} * 1000);
    for (uint32_t i = 0; i < n; ++i) request.i64(32 + 8 * i, int64_t{values[i]} * 1000);
    return send_request(ctx, request);
}

namespace {
// The single-request unit table: a 28-byte head, then 4 bytes per value. A card in the PCI slot
// takes it through the mailbox's standard exchange, held to the request every mailbox takes; a
// card over Ethernet takes what one frame of its link carries, which the widest request buffers
// hold.
constexpr uint32_t kUnitTableHead = 28;
// Ten values take 28 + 40 = 68 bytes. The limit search and the sender both use this function, so
// the length that was tested is the length that is sent.
constexpr uint32_t unit_table_bytes(uint32_t n) { return kUnitTableHead + 4 * n; }
// A null card counts as not PCI and gets the wide variant, so the choice can be made without a
// card at hand.
ExchangeVariant unit_table_variant(const CardContext* ctx) {
    return ctx != nullptr && ctx->m_byConnectType == card::kConnectPci ? ExchangeVariant::kStandard
                                                                       : ExchangeVariant::k4k;
}

// The buffer size is a template argument, so each variant needs its own instance. Nothing is
// checked here: the caller must already have tested n against the card's limit and the values for
// their f32 range.
template <ExchangeVariant V>
uint16_t send_unit_table(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, double startpos, double lenpos,
                         const double* values) {
    card::Request<V> request(id, unit_table_bytes(n));
    request.u16(6, axis).u16(8, n).f64(12, startpos).f64(20, lenpos);
    for (uint32_t i = 0; i < n; ++i) request.f32(kUnitTableHead + 4 * i, values[i]);
    card::Reply<V> reply;
    return card::card_transact(ctx, request, reply);
}
}  // namespace

uint32_t Comp_SetLeadscrewUnitsMax(const CardContext* ctx) {
    const ExchangeVariant v = unit_table_variant(ctx);
    const uint32_t buffer =
        v == ExchangeVariant::kStandard ? card::kMailboxRequestLimit : card::exchange_limits(v).request_bytes;
    // The division drops any part of a value: a buffer of 1030 bytes would give (1030 - 28) / 4 =
    // 250. The loop then steps down until the card's own check accepts the request length. If it
    // accepts none, the result is 0.
    uint32_t n = (buffer - kUnitTableHead) / 4;
    while (n > 0 && card::card_request_refusal(ctx, v, unit_table_bytes(n)) != kCardOk) --n;
    return n;
}

uint16_t Comp_SetLeadscrewConfigUnit(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t n, double startpos,
                                     double lenpos, const double* values) {
    // The limit depends on the card's connection, so the same n may pass on one card and be
    // refused on another. The checks all come before the request is built, and n = 0 still sends
    // the head.
    if (n > Comp_SetLeadscrewUnitsMax(ctx) || (n != 0 && values == nullptr)) return kCardBadArgument;
    if (!std::isfinite(startpos) || !std::isfinite(lenpos)) return kCardBadArgument;
    for (uint32_t i = 0; i < n; ++i)
        if (!finite_f32(values[i])) return kCardBadArgument;
    // This must pick the same variant as the limit search did, or n would have been tested against
    // another buffer. Both ask unit_table_variant.
    return unit_table_variant(ctx) == ExchangeVariant::kStandard
               ? send_unit_table<ExchangeVariant::kStandard>(ctx, id, axis, n, startpos, lenpos, values)
               : send_unit_table<ExchangeVariant::k4k>(ctx, id, axis, n, startpos, lenpos, values);
}

uint16_t Comp_WriteLeadscrewTablePositive(CardContext* ctx, uint16_t axis, uint16_t n, double startpos, double lenpos,
                                          const double* values) {
    return write_blocks(ctx, kCmdLeadscrewBlockWritePositive, axis, n, startpos, lenpos, values);
}

uint16_t Comp_WriteLeadscrewTableNegative(CardContext* ctx, uint16_t axis, uint16_t n, double startpos, double lenpos,
                                          const double* values) {
    return write_blocks(ctx, kCmdLeadscrewBlockWriteNegative, axis, n, startpos, lenpos, values);
}

namespace {

// One single-request table read: the reply's count at +14, the head up to `values_at`, then the
// values (f32 or i32 of 4 bytes each, min(count, `most`) of them); a reply that stops before the
// values its count promises gives 18 and writes nothing. `most` is what the largest reply carries:
// a count above it is the card's true count of a table one reply cannot hold, so its first `most`
// values are written with the count and the read gives 100.
template <class Head, class Value>
struct SingleTable {
    // The count as the card reports it; it may be larger than the number of values held below.
    uint16_t count = 0;
    Head startpos{};
    Head lenpos{};
    std::vector<Value> values;
};

// The callers must have tested all four pointers, since they are written here without a check.
// `values` must have room for `most` entries, because the card's count is not known before the
// read.
template <class Head, class Value>
uint16_t read_single_table(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t* n, Head* startpos, Head* lenpos,
                           Value* values, size_t values_at, uint32_t most) {
    card::Request<> request(id, 8);
    request.u16(6, axis);
    const auto [status, t] = card::card_transact_read(ctx, request, [&](const card::Fields& r) {
        SingleTable<Head, Value> t;
        t.count = r.u16(14);
        // The type of the head decides where the values begin: two doubles from 16 end at 32, two
        // i32 words end at 24. The `values_at` a caller passes has to match.
        if constexpr (std::is_same_v<Head, double>) {
            t.startpos = r.f64(16);
            t.lenpos = r.f64(24);
        } else {
            t.startpos = r.i32(16);
            t.lenpos = r.i32(20);
        }
        const uint32_t copied = std::min<uint32_t>(t.count, most);
        r.count(copied, values_at, 4);
        // Without this return a large count in a short reply would send the loop past the end of
        // the data.
        if (copied > r.room(values_at) / 4) return t;
        constexpr bool kUnits = std::is_same_v<Value, double>;  // f32 on the wire, widened
        for (size_t i = 0; i < copied; ++i)
            t.values.push_back(kUnits ? static_cast<Value>(r.f32(values_at + 4 * i))
                                      : static_cast<Value>(r.i32(values_at + 4 * i)));
        return t;
    });
    if (status != kCardOk) return status;
    *n = t.count;
    *startpos = t.startpos;
    *lenpos = t.lenpos;
    std::copy(t.values.begin(), t.values.end(), values);
    // This status comes with the outputs already written. *n can then exceed the number of values
    // delivered: a count of most + 5 stores `most` values, so the caller must not read n of them.
    return t.count > most ? card::kCardBufferTooSmall : kCardOk;
}

}  // namespace

uint16_t Comp_GetLeadscrewConfig(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t* n, int32_t* startpos,
                                 int32_t* lenpos, int32_t* values) {
    // Unlike in the block reads, `values` may not be null even if the table proves empty.
    if (n == nullptr || startpos == nullptr || lenpos == nullptr || values == nullptr) return kCardBadArgument;
    return read_single_table(ctx, id, axis, n, startpos, lenpos, values, 24, kLeadscrewReadMax);
}

uint16_t Comp_GetLeadscrewConfigUnit(CardContext* ctx, uint16_t id, uint16_t axis, uint16_t* n, double* startpos,
                                     double* lenpos, double* values) {
    if (n == nullptr || startpos == nullptr || lenpos == nullptr || values == nullptr) return kCardBadArgument;
    return read_single_table(ctx, id, axis, n, startpos, lenpos, values, 32, kLeadscrewUnitReadMax);
}

uint16_t Comp_ReadLeadscrewTablePositive(CardContext* ctx, uint16_t axis, uint16_t* n, double* startpos, double* lenpos,
                                         double* values, std::vector<uint16_t>* carried) {
    return read_blocks(ctx, kCmdLeadscrewBlockReadPositive, axis, n, startpos, lenpos, values, carried);
}

uint16_t Comp_ReadLeadscrewTableNegative(CardContext* ctx, uint16_t axis, uint16_t* n, double* startpos, double* lenpos,
                                         double* values, std::vector<uint16_t>* carried) {
    return read_blocks(ctx, kCmdLeadscrewBlockReadNegative, axis, n, startpos, lenpos, values, carried);
}

// ---- table store ----

uint16_t Comp_WriteLeadscrewDatasheetBlock(CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t n,
                                           uint16_t block, uint32_t c, int32_t startpos, int32_t lenpos,
                                           const int32_t* values) {
    const uint16_t id =
        side == LeadscrewSide::kPositive ? kCmdLeadscrewDatasheetPositive : kCmdLeadscrewDatasheetNegative;
    // The limit on c also guards the fixed array below, which has room for the head and
    // kDatasheetWriteBlock values.
    if (c > kDatasheetWriteBlock || (c != 0 && values == nullptr)) return kCardBadArgument;
    // The head takes the order axis, total, block number, count in this block, start and length.
    // Only the head and the c values that follow it are sent, not the unused end of the array.
    int32_t words[kDatasheetHeadWords + kDatasheetWriteBlock] = {axis,     n,     block, static_cast<int32_t>(c),
                                                                 startpos, lenpos};
    std::copy(values, values + c, words + kDatasheetHeadWords);
    return card::card_send_id_i32s(ctx, id, words, kDatasheetHeadWords + c);
}

uint16_t Comp_ReadLeadscrewDatasheetBlock(CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t block,
                                          int32_t* words, uint32_t* carried) {
    // These ids also serve Comp_GetLeadscrewPulses. The request tells the two reads apart: 16
    // bytes with an i32 axis at 8 and a block number here, 8 bytes with a u16 axis at 6 there.
    const uint16_t id = side == LeadscrewSide::kPositive ? kCmdLeadscrewReadPositive : kCmdLeadscrewReadNegative;
    if (words == nullptr || carried == nullptr) return kCardBadArgument;
    constexpr size_t kWordsAt = 16;
    // The count is the fourth head word, the same place it has in a block that is written.
    constexpr size_t kCountWord = 3;
    card::Request<> request(id, 16);
    request.i32(8, axis).i32(12, block);
    const auto [status, got] = card::card_transact_read(ctx, request, [](const card::Fields& r) {
        std::vector<int32_t> w;
        for (size_t i = 0; i < kDatasheetHeadWords; ++i) w.push_back(r.i32(kWordsAt + 4 * i));
        // The block's own count names the values that follow the head; one out of the block's
        // range is left to the caller to refuse.
        const int32_t c = w[kCountWord];
        // Only the head is returned in this case, and the call can still succeed. The caller has
        // to look at word 3 before trusting that values follow.
        if (c < 0 || c > static_cast<int32_t>(kDatasheetReadBlock)) return w;
        const size_t values_at = kWordsAt + 4 * kDatasheetHeadWords;
        r.count(static_cast<size_t>(c), values_at, 4);
        for (size_t i = 0; i < static_cast<size_t>(c); ++i) w.push_back(r.i32(values_at + 4 * i));
        return w;
    });
    if (status != kCardOk) return status;
    // `words` must have room for the head and kDatasheetReadBlock values. `carried` counts both: a
    // block of 3 values gives kDatasheetHeadWords + 3.
    std::copy(got.begin(), got.end(), words);
    *carried = static_cast<uint32_t>(got.size());
    return status;
}

// ---- 2-D grids ----

uint16_t Comp_Set2dConfig(CardContext* ctx, uint16_t axis, const Grid2dConfig& g) {
    // The position in this list is the slot number the row's fields refer to. These lists do not
    // pass through Setter or Query, which compare a row with its arguments, so their order and
    // number must be kept in step with the row by hand.
    const Value v[] = {Value(axis),       Value(g.ref_axis[0]), Value(g.ref_axis[1]),
                       Value(g.count[0]), Value(g.count[1]),    Value(g.first[0]),
                       Value(g.first[1]), Value(g.second[0]),   Value(g.second[1])};
    return run_layout(ctx, Comp_Set2dConfig_layout, v, {});
}

uint16_t Comp_Get2dConfig(CardContext* ctx, uint16_t axis, Grid2dConfig* g) {
    // The test must come before the out-list, which takes addresses inside the struct. On a failed
    // exchange or a short reply the struct keeps its former contents.
    if (g == nullptr) return kCardBadArgument;
    const Value v[] = {Value(axis)};
    const OutRef o[] = {OutRef(&g->ref_axis[0]), OutRef(&g->ref_axis[1]), OutRef(&g->count[0]),  OutRef(&g->count[1]),
                        OutRef(&g->first[0]),    OutRef(&g->first[1]),    OutRef(&g->second[0]), OutRef(&g->second[1])};
    return run_layout(ctx, Comp_Get2dConfig_layout, v, o);
}

uint16_t Comp_Set2dConfigEx(CardContext* ctx, uint16_t table_index, uint16_t axis, const Grid2dConfig& g) {
    // The table index takes slot 0 here, which moves the axis and all that follows one slot on
    // from the plain form.
    const Value v[] = {Value(table_index), Value(axis),       Value(g.ref_axis[0]), Value(g.ref_axis[1]),
                       Value(g.count[0]),  Value(g.count[1]), Value(g.first[0]),    Value(g.first[1]),
                       Value(g.second[0]), Value(g.second[1])};
    return run_layout(ctx, Comp_Set2dConfigEx_layout, v, {});
}

uint16_t Comp_Get2dConfigEx(CardContext* ctx, uint16_t table_index, uint16_t* axis, Grid2dConfig* g) {
    if (axis == nullptr || g == nullptr) return kCardBadArgument;
    const Value v[] = {Value(table_index)};
    // The axis is an answer in this form, not an argument: the request names only the table, and
    // the axis comes back in out-slot 0.
    const OutRef o[] = {OutRef(axis),         OutRef(&g->ref_axis[0]), OutRef(&g->ref_axis[1]),
                        OutRef(&g->count[0]), OutRef(&g->count[1]),    OutRef(&g->first[0]),
                        OutRef(&g->first[1]), OutRef(&g->second[0]),   OutRef(&g->second[1])};
    return run_layout(ctx, Comp_Get2dConfigEx_layout, v, o);
}

uint16_t Comp_Set2dAngle(CardContext* ctx, uint16_t axis, const Grid2dAngle& a) {
    // An angle takes slot 3, where the grid form has the first of its two counts, so the two lists
    // are not interchangeable.
    const Value v[] = {Value(axis),       Value(a.ref_axis[0]), Value(a.ref_axis[1]), Value(a.angle),
                       Value(a.first[0]), Value(a.first[1]),    Value(a.second[0]),   Value(a.second[1])};
    return run_layout(ctx, Comp_Set2dAngle_layout, v, {});
}

uint16_t Comp_Get2dAngle(CardContext* ctx, uint16_t axis, Grid2dAngle* a) {
    if (a == nullptr) return kCardBadArgument;
    const Value v[] = {Value(axis)};
    const OutRef o[] = {OutRef(&a->ref_axis[0]), OutRef(&a->ref_axis[1]), OutRef(&a->angle),    OutRef(&a->first[0]),
                        OutRef(&a->first[1]),    OutRef(&a->second[0]),   OutRef(&a->second[1])};
    return run_layout(ctx, Comp_Get2dAngle_layout, v, o);
}

uint16_t Comp_Set2dAngleEx(CardContext* ctx, uint16_t table_index, uint16_t comp_axis, const Grid2dAngle& a) {
    const Value v[] = {Value(table_index),   Value(comp_axis),   Value(a.ref_axis[0]),
                       Value(a.ref_axis[1]), Value(a.angle),     Value(a.first[0]),
                       Value(a.first[1]),    Value(a.second[0]), Value(a.second[1])};
    return run_layout(ctx, Comp_Set2dAngleEx_layout, v, {});
}

uint16_t Comp_Get2dAngleEx(CardContext* ctx, uint16_t table_index, uint16_t* comp_axis, Grid2dAngle* a) {
    if (comp_axis == nullptr || a == nullptr) return kCardBadArgument;
    const Value v[] = {Value(table_index)};
    // As in the grid form, the request names the table alone and the compensated axis is the first
    // value to come back.
    const OutRef o[] = {OutRef(comp_axis),    OutRef(&a->ref_axis[0]), OutRef(&a->ref_axis[1]), OutRef(&a->angle),
                        OutRef(&a->first[0]), OutRef(&a->first[1]),    OutRef(&a->second[0]),   OutRef(&a->second[1])};
    return run_layout(ctx, Comp_Get2dAngleEx_layout, v, o);
}

namespace {

template <ExchangeVariant V>
uint16_t set_grid_block(CardContext* ctx, uint16_t id, uint16_t length, uint32_t block, uint16_t key, uint32_t count,
                        uint32_t first, uint32_t last, const double* values) {
    // `block` is the number of doubles the fixed-length request has room for, so this test keeps
    // the copy below inside the packet.
    if (count > block || (count != 0 && values == nullptr)) return kCardBadArgument;
    // The length stays that of a full block however few values are given. With 2 values, bytes 16
    // to 31 are filled and the rest of the block is not set here.
    card::Request<V> request(id, length);
    request.u16(6, key).u32(8, first).u32(12, last);
    if (count != 0) request.bytes(16, values, 8 * static_cast<size_t>(count));
    card::Reply<V> reply;
    return card::card_transact(ctx, request, reply);
}

template <ExchangeVariant V>
constexpr uint32_t grid_read_max() {
    // What remains after the reply header is divided into 8-byte doubles, dropping any remainder.
    // A reply limit of 1024 with data from 12 would give 1012 / 8 = 126.
    return (card::exchange_limits(V).reply_bytes - card::kReplyDataOffset) / 8;
}

template <ExchangeVariant V>
uint16_t get_grid_block(CardContext* ctx, uint16_t id, uint16_t key, uint32_t count, uint32_t first, uint32_t last,
                        double* values) {
    // The caller's count decides how much is read; no count is taken from the reply. It must
    // therefore agree with the range given by `first` and `last`.
    if (count > grid_read_max<V>() || (count != 0 && values == nullptr)) return kCardBadArgument;
    card::Request<V> request(id, 16);
    request.u16(6, key).u32(8, first).u32(12, last);
    // The values are gathered in a vector first, so that a failed read leaves the caller's array
    // as it was.
    const auto [status, got] = card::card_transact_read(ctx, request, [count](const card::Fields& r) {
        std::vector<double> v(r.has(card::kReplyDataOffset, 8 * static_cast<size_t>(count)) ? count : 0);
        r.copy(card::kReplyDataOffset, v.data(), 8 * static_cast<size_t>(count));
        return v;
    });
    if (status != kCardOk) return status;
    std::copy(got.begin(), got.end(), values);
    return status;
}

}  // namespace

uint16_t Comp_Set2dTableBlock(CardContext* ctx, uint16_t axis, uint32_t count, uint32_t first, uint32_t last,
                              const double* values) {
    // The plain form is addressed by axis and uses the standard exchange; the Ex form below is
    // addressed by table index and uses the 4k one with its own block size.
    return set_grid_block<ExchangeVariant::kStandard>(ctx, kCmdGrid2dBlockSet, 16 + 8 * kGrid2dBlock, kGrid2dBlock,
                                                      axis, count, first, last, values);
}

uint16_t Comp_Set2dTableBlockEx(CardContext* ctx, uint16_t table_index, uint32_t count, uint32_t first, uint32_t last,
                                const double* values) {
    return set_grid_block<ExchangeVariant::k4k>(ctx, kCmdGrid2dBlockSetEx, 16 + 8 * kGrid2dBlockEx, kGrid2dBlockEx,
                                                table_index, count, first, last, values);
}

uint16_t Comp_Set2dTableBlockRefusal(const CardContext* ctx) {
    // Asks whether a block write would be accepted without sending one. The variant and length
    // must stay equal to those in Comp_Set2dTableBlock, or the answer is about another request.
    return card::card_request_refusal(ctx, ExchangeVariant::kStandard, 16 + 8 * kGrid2dBlock);
}

uint16_t Comp_Set2dTableBlockExRefusal(const CardContext* ctx) {
    return card::card_request_refusal(ctx, ExchangeVariant::k4k, 16 + 8 * kGrid2dBlockEx);
}

uint16_t Comp_Get2dTableBlock(CardContext* ctx, uint16_t axis, uint32_t count, uint32_t first, uint32_t last,
                              double* values) {
    return get_grid_block<ExchangeVariant::kStandard>(ctx, kCmdGrid2dBlockGet, axis, count, first, last, values);
}

uint16_t Comp_Get2dTableBlockEx(CardContext* ctx, uint16_t table_index, uint32_t count, uint32_t first, uint32_t last,
                                double* values) {
    return get_grid_block<ExchangeVariant::k4k>(ctx, kCmdGrid2dBlockGetEx, table_index, count, first, last, values);
}

// The most values one read accepts, for callers that split a grid into reads. It follows from the
// reply size and need not equal the block size used for writing.
uint32_t Comp_Get2dTableBlockMax() { return grid_read_max<ExchangeVariant::kStandard>(); }
uint32_t Comp_Get2dTableBlockExMax() { return grid_read_max<ExchangeVariant::k4k>(); }

// ---- by table side ----

namespace {
constexpr bool positive(LeadscrewSide side) { return side == LeadscrewSide::kPositive; }
}  // namespace

uint16_t Comp_SetLeadscrewPulses(CardContext* ctx, LeadscrewSide side, bool wide, uint16_t axis, uint16_t n,
                                 int32_t startpos, int32_t lenpos, const int32_t* values) {
    // Both forms go out under the same id; `wide` chooses between 4-byte values and 8-byte values
    // scaled by 1000. The limit on n changes with it.
    const uint16_t id = positive(side) ? kCmdLeadscrewPositive : kCmdLeadscrewNegative;
    return wide ? Comp_SetLeadscrewConfig(ctx, id, axis, n, startpos, lenpos, values)
                : Comp_SetLeadscrewConfigLegacy(ctx, id, axis, n, startpos, lenpos, values);
}

uint16_t Comp_GetLeadscrewPulses(CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t* n, int32_t* startpos,
                                 int32_t* lenpos, int32_t* values) {
    // There is no wide form to choose for reading: the values come back as 4-byte words.
    const uint16_t id = positive(side) ? kCmdLeadscrewReadPositive : kCmdLeadscrewReadNegative;
    return Comp_GetLeadscrewConfig(ctx, id, axis, n, startpos, lenpos, values);
}

uint16_t Comp_SetLeadscrewUnits(CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t n, double startpos,
                                double lenpos, const double* values) {
    const uint16_t id = positive(side) ? kCmdLeadscrewUnitPositive : kCmdLeadscrewUnitNegative;
    return Comp_SetLeadscrewConfigUnit(ctx, id, axis, n, startpos, lenpos, values);
}

uint16_t Comp_GetLeadscrewUnits(CardContext* ctx, LeadscrewSide side, uint16_t axis, uint16_t* n, double* startpos,
                                double* lenpos, double* values) {
    const uint16_t id = positive(side) ? kCmdLeadscrewUnitReadPositive : kCmdLeadscrewUnitReadNegative;
    return Comp_GetLeadscrewConfigUnit(ctx, id, axis, n, startpos, lenpos, values);
}

namespace {

// The counted i32 lists of 633 and 635: the i32 axis at 8; the count at 12, the words from 16.
constexpr size_t kListAxisAt = 8;
// The count sits where a plain reply would begin its data, so the words start four bytes later.
constexpr size_t kListCountAt = 12;
constexpr size_t kListWordsAt = 16;

// The count and the reader's value; a count above `most` is read no further.
template <class T>
struct CompWords {
    uint32_t count = 0;
    bool over = false;
    T value{};
};

// `most` is the largest list the reader `words` understands. `words` is called with the actual
// count, which may be smaller, and has to leave the missing fields at their defaults.
template <class T, class F>
uint16_t read_comp_words(CardContext* ctx, uint16_t id, uint16_t axis, uint32_t most, T* out, F&& words) {
    if (out == nullptr) return kCardBadArgument;
    card::Request<> request(id, 12);
    request.i32(kListAxisAt, axis);
    // The count is tested against `most` before any word is looked at (above it: 2, whatever the
    // reply carries); the words it names must be there.
    const auto [status, got] = card::card_transact_read(ctx, request, [&](const card::Fields& r) {
        CompWords<T> c;
        const wire::CountedWords counted = wire::read_counted_words(r, kListCountAt, kListWordsAt, most);
        c.count = counted.count;
        c.over = counted.over;
        if (!c.over) c.value = words(r, c.count);  // a short reply reads zeros and is refused
        return c;
    });
    if (status != kCardOk) return status;
    // A list longer than expected is refused as a whole and not cut down, and `out` stays
    // untouched.
    if (got.over) return kCardBadArgument;
    *out = got.value;
    return kCardOk;
}

}  // namespace

uint16_t Comp_GetLeadscrewDatasheetEnable(CardContext* ctx, uint16_t axis, LeadscrewDatasheetEnable* out) {
    return read_comp_words(ctx, kCmdLeadscrewDatasheetEnableGet, axis, 2, out,
                           [](const card::Fields& r, uint32_t count) {
                               LeadscrewDatasheetEnable v;
                               // not sent: a word of the card's reply, handed to the caller
                               if (count >= 1) v.enable = static_cast<uint16_t>(r.i32(kListWordsAt));
                               // Each word is tested on its own, so a reply with one word fills
                               // `enable` alone. The second word lies at 16 + 4 = 20.
                               if (count >= 2) v.point_num = r.i32(kListWordsAt + 4);
                               return v;
                           });
}

uint16_t Comp_GetPosCalibrate(CardContext* ctx, uint16_t axis, PosCalibrate* out) {
    return read_comp_words(ctx, kCmdPosCalibrateGet, axis, 4, out, [](const card::Fields& r, uint32_t count) {
        PosCalibrate v;
        // not sent: a word of the card's reply, handed to the caller
        if (count >= 1) v.settle_time = static_cast<uint16_t>(r.i32(kListWordsAt));
        // not sent: a word of the card's reply, handed to the caller
        if (count >= 2) v.enable = static_cast<uint16_t>(r.i32(kListWordsAt + 4));
        // The f64 covers words 2 and 3, bytes 24 to 31, so it needs a count of 4. With a count of
        // 3 only half of it is there, and the field keeps its default.
        if (count >= 4) v.err_band = r.f64(kListWordsAt + 8);
        return v;
    });
}

}  // namespace mh::cardcmd
