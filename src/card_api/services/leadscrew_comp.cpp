// Leadscrew compensation: the pitch error tables of an axis (positive and negative travel) in
// pulses through single requests or the card's table store, in units through blocks of 128 (or
// single requests on cards without the block commands), the table store switch, and the 2-D
// compensation grids by axis and by table index with their angles and enables. Where one call
// loads or reads both tables, a failure of the second is its status plus 10000. Also the 1-D
// enable, the in-position calibration, the older correction (LSC) settings and the interpolation
// compensation parameters. A card number above 15 is answered with 9 at once, without a line
// (the grid calls take the card mutex first and release it on that path too).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "card_access/card_status.h"
#include "card_api/export_prelude.h"
#include "card_commands/card_info.h"
#include "card_commands/card_params.h"
#include "card_commands/leadscrew_comp.h"
#include "card_commands/param_ids.h"
#include "platform/numeric.h"
#include "wire/bytes.h"
#include "wire/status.h"

namespace {

using mh::cardcmd::Comp_Get2dAngle;
using mh::cardcmd::Comp_Get2dAngleEx;
using mh::cardcmd::Comp_Get2dConfig;
using mh::cardcmd::Comp_Get2dConfigEx;
using mh::cardcmd::Comp_Get2dEnableEx;
using mh::cardcmd::Comp_Get2dTableBlock;
using mh::cardcmd::Comp_Get2dTableBlockEx;
using mh::cardcmd::Comp_GetLeadscrew2dEnable;
using mh::cardcmd::Comp_GetLeadscrewDatasheetEnable;
using mh::cardcmd::Comp_GetLeadscrewPulses;
using mh::cardcmd::Comp_GetLeadscrewUnits;
using mh::cardcmd::Comp_GetPosCalibrate;
using mh::cardcmd::Comp_ReadLeadscrewTableNegative;
using mh::cardcmd::Comp_ReadLeadscrewTablePositive;
using mh::cardcmd::Comp_Set2dAngle;
using mh::cardcmd::Comp_Set2dAngleEx;
using mh::cardcmd::Comp_Set2dConfig;
using mh::cardcmd::Comp_Set2dConfigEx;
using mh::cardcmd::Comp_Set2dEnableEx;
using mh::cardcmd::Comp_Set2dTableBlock;
using mh::cardcmd::Comp_Set2dTableBlockEx;
using mh::cardcmd::Comp_Set2dTableBlockExRefusal;
using mh::cardcmd::Comp_Set2dTableBlockRefusal;
using mh::cardcmd::Comp_SetLeadscrew2dEnable;
using mh::cardcmd::Comp_SetLeadscrewDatasheetEnable;
using mh::cardcmd::Comp_SetLeadscrewPulses;
using mh::cardcmd::Comp_SetLeadscrewUnits;
using mh::cardcmd::Comp_SetPosCalibrate;
using mh::cardcmd::Comp_WriteLeadscrewTableNegative;
using mh::cardcmd::Comp_WriteLeadscrewTablePositive;
using mh::cardcmd::Grid2dAngle;
using mh::cardcmd::Grid2dConfig;
using mh::cardcmd::kGrid2dBlock;
using mh::cardcmd::kGrid2dBlockEx;
using mh::cardcmd::LeadscrewSide;

constexpr uint16_t kSecondTable = 10000;
constexpr uint16_t kUnknownCommand = mh::card::kCardUnknownCommand;
constexpr uint32_t kGridReadBlock = 50;
// The grid a caller of the grid readers holds: a card that reports more values gives 18 before any
// value is read, and nothing is written.
constexpr uint64_t kGridHeld = 65536;
// A grid read is gathered in a buffer of its own; 6 when none can be had.
constexpr uint16_t kOutOfMemory = 6;
constexpr double kThousand = 1000.0;

// The positive table, then, when it went through, the negative one: its failure plus 10000.
template <class Positive, class Negative>
uint16_t both_tables(Positive&& positive, Negative&& negative) {
    const uint16_t status = positive();
    if (status != 0) return status;
    const uint16_t second = negative();
    return second == 0 ? 0 : mh::wire::offset_status(kSecondTable, second);
}

// The block commands, or on a card that does not know them (24) the single requests.
template <class BlockPositive, class BlockNegative, class SinglePositive, class SingleNegative>
uint16_t blocks_or_single(BlockPositive&& block_positive, BlockNegative&& block_negative,
                          SinglePositive&& single_positive, SingleNegative&& single_negative) {
    const uint16_t status = block_positive();
    if (status == kUnknownCommand) return both_tables(single_positive, single_negative);
    return both_tables([status] { return status; }, block_negative);
}

// One table read into buffers of its own: the outputs are written only once both tables were read.
template <class Head, class Value>
struct TableRead {
    uint16_t n = 0;
    Head startpos{};
    Head lenpos{};
    std::vector<Value> values = std::vector<Value>(65535);
    uint32_t filled = 0;            // the values a single request wrote, from 0 on
    bool beyond_reply = false;      // a single request: the card counts more values than its reply carries
    std::vector<uint16_t> carried;  // read in blocks: the values each block wrote
};

// A single-request table read: its status, with the 100 of a count beyond what one reply carries
// (`most`) taken as a read that went through, `filled` values from 0 on; the call reports it once
// both tables were read. A card that itself answers 100 has written nothing and fails as any status.
template <class Head, class Value>
uint16_t single_read(TableRead<Head, Value>& t, uint32_t most, uint16_t status) {
    if (status == mh::card::kCardBufferTooSmall && t.n > most) {
        t.beyond_reply = true;
        status = 0;
    }
    t.filled = std::min<uint32_t>(t.n, most);
    return status;
}

// The status of a read of both tables that went through: 100 when a single request's table was
// cut at what its reply carries.
template <class Head, class Value>
uint16_t tables_read(const TableRead<Head, Value>& pos, const TableRead<Head, Value>& neg) {
    return pos.beyond_reply || neg.beyond_reply ? mh::card::kCardBufferTooSmall : uint16_t{0};
}

// The values a table read wrote; a position no block carried keeps the caller's value.
template <class Head, class Value>
void copy_values(const TableRead<Head, Value>& t, Value* out) {
    if (t.carried.empty()) std::copy(t.values.begin(), t.values.begin() + t.filled, out);
    else mh::cardcmd::copy_carried(t.values.data(), t.carried, mh::cardcmd::kLeadscrewBlock, out);
}

// The outputs of a read of both tables: n, startpos and lenpos as the negative table gave them.
template <class Head, class Value>
void copy_tables(const TableRead<Head, Value>& pos, const TableRead<Head, Value>& neg, uint16_t* n, Head* startpos,
                 Head* lenpos, Value* positive, Value* negative) {
    *n = neg.n;
    *startpos = neg.startpos;
    *lenpos = neg.lenpos;
    copy_values(pos, positive);
    copy_values(neg, negative);
}

// Cards that keep their pulse tables in the table store.
bool reads_from_store(const CardContext& c) { return mh::card::card_type_host_pulse_family(c.m_dwCardType); }

// The pulse tables as two single requests, wide (i64 thousandths) on the newer command set.
uint16_t send_pulse_tables(CardContext& c, uint16_t axis, uint16_t n, int32_t startpos, int32_t lenpos,
                           const int32_t* positive, const int32_t* negative) {
    const bool wide = newer_set(c);
    return both_tables(
        [&] {
            return Comp_SetLeadscrewPulses(&c, LeadscrewSide::kPositive, wide, axis, n, startpos, lenpos, positive);
        },
        [&] {
            return Comp_SetLeadscrewPulses(&c, LeadscrewSide::kNegative, wide, axis, n, startpos, lenpos, negative);
        });
}

// Values of a grid: the product of its two counts.
uint64_t grid_total(const uint16_t* counts) { return uint64_t{counts[0]} * counts[1]; }

// The blocks of a grid of `total` values, both ways: full blocks while more than one block
// remains, then the rest; a grid without values is one empty block with last index 0xFFFFFFFF.
// `each(count, first, last)` moves one; the first failing block ends the transfer.
template <class Each>
uint16_t grid_blocks(uint64_t total, uint32_t block, Each&& each) {
    if (total == 0) return each(0, 0, 0xFFFFFFFFu);
    for (uint64_t first = 0; first < total; first += block) {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(block, total - first));
        const uint16_t status = each(count, static_cast<uint32_t>(first), static_cast<uint32_t>(first + count - 1));
        if (status != 0) return status;
    }
    return 0;
}

// Sends a grid's values in blocks.
template <class SendBlock>
uint16_t send_grid(uint64_t total, uint32_t block, const double* values, SendBlock&& send_block) {
    return grid_blocks(total, block, [&](uint32_t count, uint32_t first, uint32_t last) {
        return send_block(count, first, last, values + first);
    });
}

// Reads a grid of `total` values in blocks into a buffer of its own and copies it to `values` only
// once every block was read (6 when no buffer can be had): a failed block leaves `values` as it was.
template <class ReadBlock>
uint16_t read_grid(uint64_t total, uint32_t block, double* values, ReadBlock&& read_block) {
    if (total > SIZE_MAX / sizeof(double)) return kOutOfMemory;
    const std::unique_ptr<double[]> read(new (std::nothrow) double[static_cast<size_t>(total)]);
    if (read == nullptr) return kOutOfMemory;
    const uint16_t status = grid_blocks(total, block, [&](uint32_t count, uint32_t first, uint32_t last) {
        return read_block(count, first, last, read.get() + first);
    });
    if (status != 0) return status;
    std::copy(read.get(), read.get() + total, values);
    return 0;
}

Grid2dConfig grid_config(const uint16_t* two, const double* starts, const double* lens, const uint16_t* counts) {
    return {{two[0], two[1]}, {counts[0], counts[1]}, {starts[0], starts[1]}, {lens[0], lens[1]}};
}

void copy_grid_config(const Grid2dConfig& g, uint16_t* two, double* starts, double* lens, uint16_t* counts) {
    for (int i = 0; i < 2; ++i) {
        two[i] = g.ref_axis[i];
        starts[i] = g.first[i];
        lens[i] = g.second[i];
        counts[i] = g.count[i];
    }
}

// A grid's description and values, all finite: checked before its first request.
bool grid_finite(const double* starts, const double* lens, uint64_t total, const double* grid) {
    return all_finite(starts, 2) && all_finite(lens, 2) && (total == 0 || all_finite(grid, total));
}
// An angle setting's points and angle, all finite.
bool angle_finite(const double* a, const double* b, double angle) {
    return all_finite(a, 2) && all_finite(b, 2) && all_finite({angle});
}

Grid2dAngle grid_angle(const uint16_t* two, const double* a, const double* b, double angle) {
    return {{two[0], two[1]}, angle, {a[0], a[1]}, {b[0], b[1]}};
}

void copy_grid_angle(const Grid2dAngle& g, uint16_t* two, double* a, double* b, double* angle) {
    for (int i = 0; i < 2; ++i) {
        two[i] = g.ref_axis[i];
        a[i] = g.first[i];
        b[i] = g.second[i];
    }
    *angle = g.angle;
}

}  // namespace

// ---- one-dimensional tables ----

MH_API uint16_t kar_set_leadscrew_comp_config(uint16_t CardNo, uint16_t axis, uint16_t n, int32_t startpos,
                                              int32_t lenpos, const int32_t* positive, const int32_t* negative) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!arrays_given(n, positive, negative)) return kBadArgument;
    const auto hold = hold_card_mutex();
    int16_t enable = 0;
    int32_t capacity = 0;
    const uint16_t query = models::q7216_get_leadscrew_comp_datasheet_enable(CardNo, axis, &enable, &capacity);
    uint16_t status = 0;
    if (query == kUnknownCommand || enable == 0) {
        status = n == 0 ? kBadArgument : send_pulse_tables(*c, axis, n, startpos, lenpos, positive, negative);
    } else if (query != 0) {
        status = query;
    } else {
        status = n > capacity ? kBadArgument
                              : models::q7216_set_leadscrew_comp_config_buffer(CardNo, axis, n, startpos, lenpos,
                                                                               positive, negative);
    }
    if (log_rule_standard(status))
        mh::card::write_card_log(
            "kar_set_leadscrew_comp_config CardNo=%d,axis=%d,n=%d,startpos=%d,lenpos=%d,return=%d\n", CardNo, axis, n,
            startpos, lenpos, log_status(status));
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_config(uint16_t CardNo, uint16_t axis, uint16_t* n, int32_t* startpos,
                                              int32_t* lenpos, int32_t* positive, int32_t* negative) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_valid(*c, axis) || !all_given(n, startpos, lenpos, positive, negative)) return kBadArgument;
    if (reads_from_store(*c)) {
        const auto hold = hold_card_mutex();
        return models::q7216_get_leadscrew_comp_config_buffer(CardNo, axis, n, startpos, lenpos, positive, negative);
    }
    TableRead<int32_t, int32_t> pos;
    TableRead<int32_t, int32_t> neg;
    auto read = [&](LeadscrewSide side, TableRead<int32_t, int32_t>& t) {
        return single_read(t, mh::cardcmd::kLeadscrewReadMax,
                           Comp_GetLeadscrewPulses(c, side, axis, &t.n, &t.startpos, &t.lenpos, t.values.data()));
    };
    const uint16_t status = both_tables([&] { return read(LeadscrewSide::kPositive, pos); },
                                        [&] { return read(LeadscrewSide::kNegative, neg); });
    if (status != 0) return status;
    copy_tables(pos, neg, n, startpos, lenpos, positive, negative);
    return tables_read(pos, neg);
}

MH_API uint16_t kar_set_leadscrew_comp_config_unit(uint16_t CardNo, uint16_t axis, uint16_t n, double startpos,
                                                   double lenpos, const double* positive, const double* negative) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_valid(*c, axis) || n == 0 || !all_given(positive, negative)) return kBadArgument;
    // Both tables travel as f32: a value beyond that range is refused before the first is sent.
    // Every value is finite, checked before the first request (a NaN start sends nothing either).
    if (!mh::wire::all_fit_f32(positive, n) || !mh::wire::all_fit_f32(negative, n)) return kBadArgument;
    if (!all_finite({startpos, lenpos}) || !all_finite(positive, n) || !all_finite(negative, n)) return kBadArgument;
    return blocks_or_single(
        [&] { return Comp_WriteLeadscrewTablePositive(c, axis, n, startpos, lenpos, positive); },
        [&] { return Comp_WriteLeadscrewTableNegative(c, axis, n, startpos, lenpos, negative); },
        [&] {
            // A card without the block commands takes each table in one request, which this card's
            // link caps; a longer table stays with the card's own 24, and nothing more is sent.
            if (n > mh::cardcmd::Comp_SetLeadscrewUnitsMax(c)) return kUnknownCommand;
            return Comp_SetLeadscrewUnits(c, LeadscrewSide::kPositive, axis, n, startpos, lenpos, positive);
        },
        [&] { return Comp_SetLeadscrewUnits(c, LeadscrewSide::kNegative, axis, n, startpos, lenpos, negative); });
}

MH_API uint16_t kar_get_leadscrew_comp_config_unit(uint16_t CardNo, uint16_t axis, uint16_t* n, double* startpos,
                                                   double* lenpos, double* positive, double* negative) {
    CardContext* c = card_ctx(CardNo);
    if (c == nullptr) return kBadCard;
    if (!axis_valid(*c, axis) || !all_given(n, startpos, lenpos, positive, negative)) return kBadArgument;
    TableRead<double, double> pos;
    TableRead<double, double> neg;
    auto blocks = [&](TableRead<double, double>& t, bool positive_side) {
        return positive_side
                   ? Comp_ReadLeadscrewTablePositive(c, axis, &t.n, &t.startpos, &t.lenpos, t.values.data(), &t.carried)
                   : Comp_ReadLeadscrewTableNegative(c, axis, &t.n, &t.startpos, &t.lenpos, t.values.data(),
                                                     &t.carried);
    };
    auto single = [&](TableRead<double, double>& t, LeadscrewSide side) {
        return single_read(t, mh::cardcmd::kLeadscrewUnitReadMax,
                           Comp_GetLeadscrewUnits(c, side, axis, &t.n, &t.startpos, &t.lenpos, t.values.data()));
    };
    const uint16_t status = blocks_or_single([&] { return blocks(pos, true); }, [&] { return blocks(neg, false); },
                                             [&] { return single(pos, LeadscrewSide::kPositive); },
                                             [&] { return single(neg, LeadscrewSide::kNegative); });
    if (status != 0) return status;
    copy_tables(pos, neg, n, startpos, lenpos, positive, negative);
    return tables_read(pos, neg);
}

MH_API uint16_t kar_set_leadscrew_comp_datasheet_enable(uint16_t CardNo, uint16_t axis, uint16_t enable,
                                                        int32_t point_num) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(
        CardNo, [&](CardContext& c) { return Comp_SetLeadscrewDatasheetEnable(&c, axis, enable, point_num); });
    KAR_LOG(status, "kar_set_leadscrew_comp_datasheet_enable:CardNo:%d,axis:%d,enable:%d,point_num:%d", CardNo, axis,
            enable, point_num);
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_datasheet_enable(uint16_t CardNo, uint16_t axis, uint16_t* enable,
                                                        int32_t* point_num) {
    if (enable != nullptr) *enable = 0;
    if (point_num != nullptr) *point_num = 0;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(enable, point_num)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        mh::cardcmd::LeadscrewDatasheetEnable v;
        const uint16_t s = Comp_GetLeadscrewDatasheetEnable(&c, axis, &v);
        if (s != 0) return s;
        if (enable != nullptr) *enable = v.enable;
        if (point_num != nullptr) *point_num = v.point_num;
        return s;
    });
    // The read logs under the setter's name.
    KAR_LOG(status, "kar_set_leadscrew_comp_datasheet_enable:CardNo:%d,axis:%d,enable:%d,point_num:%d", CardNo, axis,
            log_out(enable), log_out(point_num));
    return status;
}

// ---- 2-D grids ----

MH_API uint16_t kar_set_leadscrew_comp_2D_config_unit(uint16_t CardNo, uint16_t axis, const uint16_t* two,
                                                      const double* starts, const double* lens, const uint16_t* counts,
                                                      const double* grid) {
    const auto hold = hold_card_mutex();
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(two, starts, lens, counts)) return kBadArgument;
        const uint64_t total = grid_total(counts);
        if (total != 0 && grid == nullptr) return kBadArgument;
        if (!grid_finite(starts, lens, total, grid)) return kBadArgument;
        // A block the card's exchange refuses would leave the card with a header and no grid.
        if (const uint16_t r = Comp_Set2dTableBlockRefusal(&c); r != 0) return r;
        const uint16_t s = Comp_Set2dConfig(&c, axis, grid_config(two, starts, lens, counts));
        if (s != 0) return s;
        return send_grid(total, kGrid2dBlock, grid, [&](uint32_t n, uint32_t first, uint32_t last, const double* v) {
            return Comp_Set2dTableBlock(&c, axis, n, first, last, v);
        });
    });
    KAR_LOG(status, "kar_set_leadscrew_comp_2D_config_unit:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_2D_config_unit(uint16_t CardNo, uint16_t axis, uint16_t* two, double* starts,
                                                      double* lens, uint16_t* counts, double* grid) {
    const auto hold = hold_card_mutex();
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(grid)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(two, starts, lens, counts)) return kBadArgument;
        Grid2dConfig g{};
        const uint16_t s = Comp_Get2dConfig(&c, axis, &g);
        if (s != 0) return s;
        const uint64_t total = grid_total(g.count);
        if (total != 0 && grid == nullptr) return kBadArgument;
        if (total > kGridHeld) return kShortReply;
        // The description follows the grid: a failed block leaves both as they were.
        const uint16_t r =
            read_grid(total, kGridReadBlock, grid, [&](uint32_t n, uint32_t first, uint32_t last, double* v) {
                return Comp_Get2dTableBlock(&c, axis, n, first, last, v);
            });
        if (r == 0) copy_grid_config(g, two, starts, lens, counts);
        return r;
    });
    KAR_LOG(status, "kar_get_leadscrew_comp_2D_config_unit:CardNo:%d,axis:%d", CardNo, axis);
    return status;
}

MH_API uint16_t kar_set_leadscrew_comp_2D_config_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t axis,
                                                         const uint16_t* two, const double* starts, const double* lens,
                                                         const uint16_t* counts, const double* grid) {
    const auto hold = hold_card_mutex();
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(two, starts, lens, counts)) return kBadArgument;
        const uint64_t total = grid_total(counts);
        if (total != 0 && grid == nullptr) return kBadArgument;
        if (!grid_finite(starts, lens, total, grid)) return kBadArgument;
        // A block the card's exchange refuses would leave the card with a header and no grid.
        if (const uint16_t r = Comp_Set2dTableBlockExRefusal(&c); r != 0) return r;
        const uint16_t s = Comp_Set2dConfigEx(&c, table_index, axis, grid_config(two, starts, lens, counts));
        if (s != 0) return s;
        return send_grid(total, kGrid2dBlockEx, grid, [&](uint32_t n, uint32_t first, uint32_t last, const double* v) {
            return Comp_Set2dTableBlockEx(&c, table_index, n, first, last, v);
        });
    });
    KAR_LOG(status, "kar_set_leadscrew_comp_2D_config_unit_ex:CardNo:%d,table_index:%d,axis:%d", CardNo, table_index,
            axis);
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_2D_config_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t* axis,
                                                         uint16_t* two, double* starts, double* lens, uint16_t* counts,
                                                         double* grid) {
    const auto hold = hold_card_mutex();
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(grid)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(axis, two, starts, lens, counts)) return kBadArgument;
        Grid2dConfig g{};
        uint16_t grid_axis = 0;
        const uint16_t s = Comp_Get2dConfigEx(&c, table_index, &grid_axis, &g);
        if (s != 0) return s;
        const uint64_t total = grid_total(g.count);
        if (total != 0 && grid == nullptr) return kBadArgument;
        if (total > kGridHeld) return kShortReply;
        // The description follows the grid: a failed block leaves both as they were.
        const uint16_t r =
            read_grid(total, kGrid2dBlockEx, grid, [&](uint32_t n, uint32_t first, uint32_t last, double* v) {
                return Comp_Get2dTableBlockEx(&c, table_index, n, first, last, v);
            });
        if (r != 0) return r;
        *axis = grid_axis;
        copy_grid_config(g, two, starts, lens, counts);
        return r;
    });
    KAR_LOG(status, "kar_get_leadscrew_comp_2D_config_unit_ex:CardNo:%d,table_index:%d,axis:%d", CardNo, table_index,
            log_out(axis));
    return status;
}

MH_API uint16_t kar_set_leadscrew_comp_2D_angle_unit(uint16_t CardNo, uint16_t axis, const uint16_t* two,
                                                     const double* first, const double* second, double angle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(two, first, second) || !angle_finite(first, second, angle)) return kBadArgument;
        return Comp_Set2dAngle(&c, axis, grid_angle(two, first, second, angle));
    });
    KAR_LOG(status, "kar_set_leadscrew_comp_2D_angle_unit:CardNo:%d,axis:%d, angle:%d", CardNo, axis, log_int(angle));
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_2D_angle_unit(uint16_t CardNo, uint16_t axis, uint16_t* two, double* first,
                                                     double* second, double* angle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(two, first, second, angle)) return kBadArgument;
        Grid2dAngle g{};
        const uint16_t s = Comp_Get2dAngle(&c, axis, &g);
        if (s == 0) copy_grid_angle(g, two, first, second, angle);
        return s;
    });
    KAR_LOG(status, "kar_get_leadscrew_comp_2D_angle_unit:CardNo:%d,axis:%d, angle:%d", CardNo, axis,
            log_int(log_out(angle)));
    return status;
}

MH_API uint16_t kar_set_leadscrew_comp_2D_angle_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t comp_axis,
                                                        const uint16_t* two, const double* first, const double* second,
                                                        double angle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(two, first, second) || !angle_finite(first, second, angle)) return kBadArgument;
        return Comp_Set2dAngleEx(&c, table_index, comp_axis, grid_angle(two, first, second, angle));
    });
    KAR_LOG(status, "kar_set_leadscrew_comp_2D_angle_unit_ex:CardNo:%d,table_index:%d,comp_axis:%d, angle:%d", CardNo,
            table_index, comp_axis, log_int(angle));
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_2D_angle_unit_ex(uint16_t CardNo, uint16_t table_index, uint16_t* comp_axis,
                                                        uint16_t* two, double* first, double* second, double* angle) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(comp_axis, two, first, second, angle)) return kBadArgument;
        Grid2dAngle g{};
        const uint16_t s = Comp_Get2dAngleEx(&c, table_index, comp_axis, &g);
        if (s == 0) copy_grid_angle(g, two, first, second, angle);
        return s;
    });
    KAR_LOG(status, "kar_get_leadscrew_comp_2D_angle_unit_ex:CardNo:%d,table_index:%d,axis:%d, angle:%d", CardNo,
            table_index, log_out(comp_axis), log_int(log_out(angle)));
    return status;
}

// The host keeps a copy of the 2-D enable of axes 0..127; the request goes whatever the axis.
MH_API uint16_t kar_set_leadscrew_comp_2D_enable(uint16_t CardNo, uint16_t axis, uint16_t mode, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        const uint16_t s = Comp_SetLeadscrew2dEnable(&c, axis, mode, enable);
        if (s == 0 && axis < mh::card::kMaxAxes) c.m_wLeadscrew2DEnable[axis] = enable;
        return s;
    });
    KAR_LOG(status, "kar_set_leadscrew_comp_2D_enable:CardNo:%d,axis:%d, mode:%d, enable:%d", CardNo, axis, mode,
            enable);
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_2D_enable(uint16_t CardNo, uint16_t axis, uint16_t* mode, uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(mode, enable)) return kBadArgument;
        const uint16_t s = Comp_GetLeadscrew2dEnable(&c, axis, mode, enable);
        if (s == 0 && axis < mh::card::kMaxAxes) c.m_wLeadscrew2DEnable[axis] = *enable;
        return s;
    });
    KAR_LOG(status, "kar_get_leadscrew_comp_2D_enable:CardNo:%d,axis:%d, mode:%d, enable:%d", CardNo, axis,
            log_out(mode), log_out(enable));
    return status;
}

MH_API uint16_t kar_set_leadscrew_comp_2D_enable_ex(uint16_t CardNo, uint16_t axis, uint16_t mode, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status =
        with_card(CardNo, [&](CardContext& c) { return Comp_Set2dEnableEx(&c, axis, mode, enable); });
    KAR_LOG(status, "kar_set_leadscrew_comp_2D_enable_ex:CardNo:%d,axis:%d, mode:%d, enable:%d", CardNo, axis, mode,
            enable);
    return status;
}

MH_API uint16_t kar_get_leadscrew_comp_2D_enable_ex(uint16_t CardNo, uint16_t table_index, uint16_t* mode,
                                                    uint16_t* enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(mode, enable)) return kBadArgument;
        return Comp_Get2dEnableEx(&c, table_index, mode, enable);
    });
    KAR_LOG(status, "kar_get_leadscrew_comp_2D_enable_ex:CardNo:%d,table_index:%d, mode:%d, enable:%d", CardNo,
            table_index, log_out(mode), log_out(enable));
    return status;
}

// ---- 1-D enable, in-position calibration ----

MH_API uint16_t kar_enable_leadscrew_comp(uint16_t CardNo, uint16_t axis, uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        // The card keeps a byte: a larger value would silently switch it to something else.
        if (enable > 0xFF) return kBadArgument;
        return mh::card::MSetting_SetParamU8(&c, cardcmd::param::kLeadscrewEnable, axis, enable);
    });
    if (log_rule_standard(status))
        mh::card::write_card_log("kar_enable_leadscrew_comp CardNo=%d,axis=%d,enable=%d,return=%d\n", CardNo, axis,
                                 enable, log_status(status));
    return status;
}

MH_API uint16_t kar_set_pos_calibrate_config(uint16_t CardNo, uint16_t axis, uint16_t settle_time, double err_band,
                                             uint16_t enable) {
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!std::isfinite(err_band)) return kBadArgument;
        return Comp_SetPosCalibrate(&c, axis, settle_time, err_band, enable);
    });
    KAR_LOG(status, "kar_set_pos_calibrate_config:CardNo:%d,axis:%d,settle_time:%d,err_band:%f,enable:%d", CardNo, axis,
            settle_time, err_band, enable);
    return status;
}

MH_API uint16_t kar_get_pos_calibrate_config(uint16_t CardNo, uint16_t axis, uint16_t* settle_time, double* err_band,
                                             uint16_t* enable) {
    if (settle_time != nullptr) *settle_time = 0;
    if (err_band != nullptr) *err_band = 0;
    if (enable != nullptr) *enable = 0;
    if (card_ctx(CardNo) == nullptr) return kBadCard;
    if (!all_given(settle_time, err_band, enable)) return kBadArgument;
    const uint16_t status = with_card(CardNo, [&](CardContext& c) -> uint16_t {
        mh::cardcmd::PosCalibrate v;
        const uint16_t s = Comp_GetPosCalibrate(&c, axis, &v);
        if (s != 0) return s;
        // Only what the reply carries is taken.
        if (settle_time != nullptr && v.settle_time) *settle_time = *v.settle_time;
        if (enable != nullptr && v.enable) *enable = *v.enable;
        if (err_band != nullptr && v.err_band) *err_band = *v.err_band;
        return s;
    });
    KAR_LOG(status, "kar_get_pos_calibrate_config:CardNo:%d,axis:%d,settle_time:%d,err_band:%f,enable:%d", CardNo, axis,
            log_out(settle_time), log_out(err_band), log_out(enable));
    return status;
}

// ---- older correction settings: the card-model back-ends test the card number ----

MH_API uint16_t kar_set_lsc_index_value(uint16_t CardNo, uint16_t axis, int32_t index, int32_t value) {
    return models::q7216_set_LSC_Index_Value(CardNo, axis, index, value);
}

MH_API uint16_t kar_get_lsc_index_value(uint16_t CardNo, uint16_t axis, int32_t index, int32_t* value) {
    return models::q7216_get_LSC_Index_Value(CardNo, axis, index, value);
}

MH_API uint16_t kar_set_lsc_config(uint16_t CardNo, uint16_t axis, uint16_t value1, int32_t value2, int32_t value3,
                                   int32_t value4, double value5) {
    return models::q7216_set_LSC_config(CardNo, axis, value1, value2, value3, value4, value5);
}

MH_API uint16_t kar_get_lsc_config(uint16_t CardNo, uint16_t axis, uint16_t* value1, int32_t* value2, int32_t* value3,
                                   int32_t* value4, double* value5) {
    return models::q7216_get_LSC_config(CardNo, axis, value1, value2, value3, value4, value5);
}

// ---- interpolation compensation: two parameters in thousandths ----

MH_API uint16_t kar_set_interp_compensation(uint16_t CardNo, uint16_t index, double value1, double value2) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        int32_t first = 0, second = 0;
        if (!mh::platform::checked_trunc(value1 * kThousand, &first) ||
            !mh::platform::checked_trunc(value2 * kThousand, &second))
            return kBadArgument;
        const uint16_t s = mh::card::MSetting_SetParamI32(&c, cardcmd::param::kInterpCompFirst, index, first);
        if (s != 0) return s;
        return mh::card::MSetting_SetParamI32(&c, cardcmd::param::kInterpCompSecond, index, second);
    });
}

MH_API uint16_t kar_get_interp_compensation(uint16_t CardNo, uint16_t index, double* value1, double* value2) {
    return with_card(CardNo, [&](CardContext& c) -> uint16_t {
        if (!all_given(value1, value2)) return kBadArgument;
        // A failed read leaves the failure word, all ones, in the value.
        const auto read = [&](uint16_t id) {
            return static_cast<double>(static_cast<uint32_t>(mh::card::MSetting_GetParamI32(&c, id, index))) /
                   kThousand;
        };
        *value1 = read(cardcmd::param::kInterpCompFirst);
        *value2 = read(cardcmd::param::kInterpCompSecond);
        return 0;
    });
}
