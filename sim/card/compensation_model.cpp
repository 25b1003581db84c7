/*
 * Holds position correction data for a simulated card and answers the requests that write and read
 * it: value tables per axis and direction, 2-D grids, and calibration settings per axis. Once
 * attach has registered the handlers, each request runs under the model's lock, decodes fields at
 * fixed byte offsets and returns a result code with reply bytes. The leadscrew commands, whole or
 * in blocks, share the same tables, so a table written one way can be read another. Block writes
 * need block 0 first, and grid values need their header first. Fault settings distort block
 * replies and leave the stored data alone.
 */
#include "card/compensation_model.h"

#include <algorithm>
#include <cmath>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdPulsePos = 194;
constexpr uint16_t kCmdPulseNeg = 195;
constexpr uint16_t kCmdPulseReadPos = 455;  // 16-byte request: a table store block
constexpr uint16_t kCmdPulseReadNeg = 456;
constexpr uint16_t kCmdUnitPos = 457;
constexpr uint16_t kCmdUnitNeg = 458;
constexpr uint16_t kCmdUnitReadPos = 459;
constexpr uint16_t kCmdUnitReadNeg = 460;
constexpr uint16_t kCmdStoreEnableSet = 632;
constexpr uint16_t kCmdStoreEnableGet = 633;
constexpr uint16_t kCmdCalibrateSet = 634;
constexpr uint16_t kCmdCalibrateGet = 635;
constexpr uint16_t kCmdStorePos = 636;
constexpr uint16_t kCmdStoreNeg = 637;
constexpr uint16_t kCmdGridHeader = 890;
constexpr uint16_t kCmdGridBlock = 891;
constexpr uint16_t kCmdGridHeaderGet = 892;
constexpr uint16_t kCmdGridBlockGet = 893;
constexpr uint16_t kCmdGridAngle = 894;
constexpr uint16_t kCmdGridAngleGet = 895;
constexpr uint16_t kCmdGridEnable = 896;
constexpr uint16_t kCmdGridEnableGet = 897;
constexpr uint16_t kCmdBlockWritePos = 917;
constexpr uint16_t kCmdBlockWriteNeg = 918;
constexpr uint16_t kCmdBlockReadPos = 919;
constexpr uint16_t kCmdBlockReadNeg = 920;
constexpr uint16_t kCmdGridHeaderEx = 932;
constexpr uint16_t kCmdGridBlockEx = 933;
constexpr uint16_t kCmdGridHeaderGetEx = 934;
constexpr uint16_t kCmdGridBlockGetEx = 935;
constexpr uint16_t kCmdGridAngleEx = 936;
constexpr uint16_t kCmdGridAngleGetEx = 937;
constexpr uint16_t kCmdGridEnableEx = 938;
constexpr uint16_t kCmdGridEnableGetEx = 939;

constexpr int32_t kRefused = 2;
constexpr int32_t kUnknown = 24;
constexpr uint32_t kBlock = 128;
// Blocks are written and read in different sizes: a table of 700 values is written as 300, 300 and
// 100, and read back as seven blocks of 100.
constexpr uint32_t kStoreWriteBlock = 300;
constexpr uint32_t kStoreReadBlock = 100;
// With 12 bytes ahead of the i32 values, 307 of them make 12 + 4 * 307 = 1240 bytes of reply data.
constexpr uint32_t kPulseReadMax = 307;
constexpr uint32_t kUnitReadMax = 305;
constexpr uint32_t kGridBlock = 128;
constexpr uint32_t kGridBlockEx = 490;
// The last index of an empty grid: first 0 plus count 0 minus 1, wrapped in 32 bits.
constexpr uint32_t kNoIndex = 0xFFFFFFFF;

// The handlers take the direction from the command id alone. A new negative-side command must be
// listed here, or its data lands in the positive table.
bool negative_of(uint16_t command) {
    switch (command) {
        case kCmdPulseNeg:
        case kCmdPulseReadNeg:
        case kCmdUnitNeg:
        case kCmdUnitReadNeg:
        case kCmdStoreNeg:
        case kCmdBlockWriteNeg:
        case kCmdBlockReadNeg: return true;
        default: return false;
    }
}

// Meant for grid commands only: the plain ids end at 897 and the Ex ids start at 932. Every id
// from 932 up counts as Ex, so a new command in that range would too.
bool is_ex(uint16_t command) { return command >= kCmdGridHeaderEx; }

}  // namespace

// Paired commands share one handler, which looks at the id in the request again to pick the
// direction or the grid family. The registered callback keeps a pointer to this model, so the
// model must outlive the firmware's use of it.
void CompensationModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdPulsePos, &CompensationModel::pulse_write},
        {kCmdPulseNeg, &CompensationModel::pulse_write},
        {kCmdPulseReadPos, &CompensationModel::pulse_read},
        {kCmdPulseReadNeg, &CompensationModel::pulse_read},
        {kCmdUnitPos, &CompensationModel::unit_write},
        {kCmdUnitNeg, &CompensationModel::unit_write},
        {kCmdUnitReadPos, &CompensationModel::unit_read},
        {kCmdUnitReadNeg, &CompensationModel::unit_read},
        {kCmdStoreEnableSet, &CompensationModel::datasheet_enable_set},
        {kCmdStoreEnableGet, &CompensationModel::datasheet_enable_get},
        {kCmdCalibrateSet, &CompensationModel::calibrate_set},
        {kCmdCalibrateGet, &CompensationModel::calibrate_get},
        {kCmdStorePos, &CompensationModel::datasheet_write},
        {kCmdStoreNeg, &CompensationModel::datasheet_write},
        {kCmdBlockWritePos, &CompensationModel::block_write},
        {kCmdBlockWriteNeg, &CompensationModel::block_write},
        {kCmdBlockReadPos, &CompensationModel::block_read},
        {kCmdBlockReadNeg, &CompensationModel::block_read},
        {kCmdGridHeader, &CompensationModel::grid_header_set},
        {kCmdGridHeaderEx, &CompensationModel::grid_header_set},
        {kCmdGridHeaderGet, &CompensationModel::grid_header_get},
        {kCmdGridHeaderGetEx, &CompensationModel::grid_header_get},
        {kCmdGridBlock, &CompensationModel::grid_block_set},
        {kCmdGridBlockEx, &CompensationModel::grid_block_set},
        {kCmdGridBlockGet, &CompensationModel::grid_block_get},
        {kCmdGridBlockGetEx, &CompensationModel::grid_block_get},
        {kCmdGridAngle, &CompensationModel::grid_angle_set},
        {kCmdGridAngleEx, &CompensationModel::grid_angle_set},
        {kCmdGridAngleGet, &CompensationModel::grid_angle_get},
        {kCmdGridAngleGetEx, &CompensationModel::grid_angle_get},
        {kCmdGridEnable, &CompensationModel::grid_enable_set},
        {kCmdGridEnableEx, &CompensationModel::grid_enable_set},
        {kCmdGridEnableGet, &CompensationModel::grid_enable_get},
        {kCmdGridEnableGetEx, &CompensationModel::grid_enable_get},
    };
    // A row copied without changing its id fails to build.
    static_assert(command_ids_unique(kCommands));
    // The lock covers the whole handler, so the handlers, slot and grid_of do not lock. A handler
    // must not call table, grid or calibration, which take the same mutex again.
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

// When not known, 917 to 920 answer 24 before anything else in the request is looked at.
void CompensationModel::set_block_commands(bool known) {
    std::lock_guard lock(mutex_);
    blocks_known_ = known;
}

// Without the store, 632, 633, 636, 637 and the 16-byte form of 455 and 456 answer 24; the
// calibration commands 634 and 635 still work. The enable and capacity given here are only
// starting values, as command 632 overwrites both.
void CompensationModel::set_datasheet(bool present, int32_t enable, int32_t capacity) {
    std::lock_guard lock(mutex_);
    datasheet_present_ = present;
    datasheet_enable_ = enable;
    datasheet_capacity_ = capacity;
}

// Used by the block reads alone: the 16-byte form of pulse_read, block_read and grid_block_get.
void CompensationModel::set_faults(const CompensationFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

// Returns a copy, so the caller can look at it without the lock. An axis never written gives an
// empty table, and the lookup adds no entry.
LeadscrewTable CompensationModel::table(uint16_t axis, bool negative) const {
    std::lock_guard lock(mutex_);
    const auto it = tables_.find({axis, negative});
    return it == tables_.end() ? LeadscrewTable{} : it->second;
}

void CompensationModel::put_table(uint16_t axis, bool negative, LeadscrewTable t) {
    std::lock_guard lock(mutex_);
    // The read handlers index values up to n, so the vector must hold exactly n entries: missing
    // ones become 0, surplus ones are dropped.
    t.values.resize(t.n);
    tables_[{axis, negative}] = std::move(t);
}

Grid2d CompensationModel::grid(bool ex, uint16_t key) const {
    std::lock_guard lock(mutex_);
    const auto it = grids_.find({ex, key});
    return it == grids_.end() ? Grid2d{} : it->second;
}

// Creates an empty table on first use, even for a read, so reading an unwritten axis answers a
// count of 0. The reference stays valid while other entries are added, as map nodes do not move.
LeadscrewTable& CompensationModel::slot(uint16_t axis, uint16_t command) {
    return tables_[{axis, negative_of(command)}];
}

// The key joins the command family with the word at offset 6, so a plain and an Ex grid with the
// same word are separate grids. Like slot, it creates an empty grid on first use.
Grid2d& CompensationModel::grid_of(uint16_t command, std::span<const uint8_t> r) {
    return grids_[{is_ex(command), load_at<uint16_t>(r, 6)}];
}

// ---- single requests ----

CardAnswer CompensationModel::pulse_write(std::span<const uint8_t> r) {
    const uint16_t axis = load_at<uint16_t>(r, 12);
    const uint32_t n = load_at<uint16_t>(r, 14);
    LeadscrewTable t;
    t.n = n;
    // The request length alone tells the two layouts apart. They cannot be confused, since 32 + 8n
    // is larger than 24 + 4n for every n: three values take 56 bytes in i64 and 36 in i32.
    if (length_of(r) == 32 + 8 * size_t{n}) {  // i64 thousandths
        t.startpos = static_cast<double>(load_at<int64_t>(r, 16)) / 1000;
        t.lenpos = static_cast<double>(load_at<int64_t>(r, 24)) / 1000;
        for (uint32_t i = 0; i < n; ++i)
            t.values.push_back(static_cast<double>(load_at<int64_t>(r, 32 + 8 * i)) / 1000);
    } else if (length_of(r) == 24 + 4 * size_t{n}) {  // i32 as given
        t.startpos = load_at<int32_t>(r, 16);
        t.lenpos = load_at<int32_t>(r, 20);
        for (uint32_t i = 0; i < n; ++i) t.values.push_back(load_at<int32_t>(r, 24 + 4 * i));
    } else {
        return {kRefused, {}};  // the count does not match the values sent
    }
    // Stored only after the whole request has been decoded, so a refused one leaves the previous
    // table in place.
    slot(axis, command_of(r)) = std::move(t);
    return {0, {}};
}

CardAnswer CompensationModel::pulse_read(std::span<const uint8_t> r) {
    // The length selects the form: 16 bytes ask for one block of the table store, any other length
    // for the whole table.
    if (length_of(r) == 16) {  // a table store block: words axis, block index from +8
        if (!datasheet_present_) return {kUnknown, {}};
        const uint16_t axis = static_cast<uint16_t>(load_at<int32_t>(r, 8));
        const uint32_t block = static_cast<uint32_t>(load_at<int32_t>(r, 12));
        const LeadscrewTable& t = slot(axis, command_of(r));
        const uint32_t first = block * kStoreReadBlock;
        // A block past the end is answered with no values rather than refused. With 250 values,
        // block 2 starts at 200 and carries 50, and block 3 carries none.
        const uint32_t c = first < t.n ? std::min(kStoreReadBlock, t.n - first) : 0;
        uint32_t stated = c;
        uint32_t carried = c;
        // The order of the two faults matters: over_slots first raises both numbers to 101, then
        // short_block takes one value off what is carried but not off what is stated. With both
        // set, the reply states 101 and carries 100.
        if (faults_.over_slots) stated = carried = kStoreReadBlock + 1;
        if (faults_.short_block && carried > 0) --carried;
        // The total is altered from block 1 on, so a reader sees it change between blocks of the
        // same table.
        const int32_t total = static_cast<int32_t>(t.n) + (block > 0 ? faults_.total_change : 0);
        std::vector<uint8_t> d(4, 0);
        for (int32_t w : {static_cast<int32_t>(axis), total, static_cast<int32_t>(block), static_cast<int32_t>(stated),
                          static_cast<int32_t>(t.startpos), static_cast<int32_t>(t.lenpos)})
            append(d, w);
        // Slots beyond the end of the table, which only over_slots asks for, are filled with 7.
        // The casts to i32 cut off fractions: a value written as 1500 thousandths is held as 1.5
        // and read here as 1.
        for (uint32_t k = 0; k < carried; ++k)
            append(d, first + k < t.n ? static_cast<int32_t>(t.values[first + k]) : int32_t{7});
        return {0, d};
    }
    const LeadscrewTable& t = slot(load_at<uint16_t>(r, 6), command_of(r));
    std::vector<uint8_t> d(2, 0);
    // States the full count even when the loop below stops at 307 values, so a reader can tell
    // that a longer table was cut.
    append(d, static_cast<uint16_t>(t.n));
    append(d, static_cast<int32_t>(t.startpos));
    append(d, static_cast<int32_t>(t.lenpos));
    for (uint32_t i = 0; i < std::min(t.n, kPulseReadMax); ++i) append(d, static_cast<int32_t>(t.values[i]));
    return {0, d};
}

CardAnswer CompensationModel::unit_write(std::span<const uint8_t> r) {
    const uint32_t n = load_at<uint16_t>(r, 8);
    // The floats start at byte 28, behind two f64 fields, and the length must match the count
    // exactly: 10 values need 68 bytes.
    if (length_of(r) != 28 + 4 * size_t{n}) return {kRefused, {}};
    LeadscrewTable t;
    t.n = n;
    t.startpos = load_at<double>(r, 12);
    t.lenpos = load_at<double>(r, 20);
    for (uint32_t i = 0; i < n; ++i) t.values.push_back(load_at<float>(r, 28 + 4 * i));
    slot(load_at<uint16_t>(r, 6), command_of(r)) = std::move(t);
    return {0, {}};
}

CardAnswer CompensationModel::unit_read(std::span<const uint8_t> r) {
    const LeadscrewTable& t = slot(load_at<uint16_t>(r, 6), command_of(r));
    std::vector<uint8_t> d(2, 0);
    append(d, static_cast<uint16_t>(t.n));
    append(d, t.startpos);
    append(d, t.lenpos);
    // Values go out as floats, so a table written with finer numbers comes back rounded to float
    // precision. Only the first 305 are carried, though the count above is the full one.
    for (uint32_t i = 0; i < std::min(t.n, kUnitReadMax); ++i) append(d, static_cast<float>(t.values[i]));
    return {0, d};
}

// ---- blocks of 128 ----

CardAnswer CompensationModel::block_write(std::span<const uint8_t> r) {
    if (!blocks_known_) return {kUnknown, {}};
    const uint16_t axis = load_at<uint16_t>(r, 6);
    const uint32_t n = load_at<uint16_t>(r, 8);
    const uint32_t block = load_at<uint16_t>(r, 10);
    const uint32_t c = load_at<uint16_t>(r, 12);
    // The values start at byte 32, and the length includes 4 more bytes behind them that are not
    // read here: a full block is 36 + 4 * 128 = 548 bytes.
    const size_t expected = c == kBlock ? 36 + 4 * kBlock : 36 + 4 * size_t{c};
    // The block must also end within the stated total. For n = 300, block 2 may carry up to 44
    // values, since 2 * 128 + 44 = 300.
    if (c > kBlock || length_of(r) != expected || block * kBlock + c > n) return {kRefused, {}};
    LeadscrewTable& t = slot(axis, command_of(r));
    // Block 0 starts the table anew with n zeros, so the old table is gone even if the later
    // blocks never arrive. Without this, values could not be written by index below.
    if (block == 0) t = LeadscrewTable{n, 0, 0, std::vector<double>(n)};
    // Later blocks must state the same total as block 0. This also refuses a later block for an
    // axis that has no table yet, whose count is 0.
    if (t.n != n) return {kRefused, {}};
    // Start and length are taken from every block, so the last block received decides them.
    t.startpos = load_at<double>(r, 16);
    t.lenpos = load_at<double>(r, 24);
    for (uint32_t k = 0; k < c; ++k) t.values[block * kBlock + k] = load_at<float>(r, 32 + 4 * k);
    return {0, {}};
}

CardAnswer CompensationModel::block_read(std::span<const uint8_t> r) {
    if (!blocks_known_) return {kUnknown, {}};
    const uint32_t block = load_at<uint16_t>(r, 8);
    const LeadscrewTable& t = slot(load_at<uint16_t>(r, 6), command_of(r));
    const uint32_t first = block * kBlock;
    // As in the table store read, a block past the end yields no values, here in steps of 128.
    const uint32_t c = first < t.n ? std::min(kBlock, t.n - first) : 0;
    uint32_t stated = c;
    uint32_t carried = c;
    // Stating 129 values exceeds the block size. In a longer table the extra slot holds the next
    // real value; beyond the table's end it holds 7.
    if (faults_.over_slots) stated = carried = kBlock + 1;
    if (faults_.short_block && carried > 0) --carried;
    std::vector<uint8_t> d(2, 0);
    append(d, static_cast<uint16_t>(static_cast<int32_t>(t.n) + (block > 0 ? faults_.total_change : 0)));
    append(d, static_cast<uint16_t>(block));
    append(d, static_cast<uint16_t>(stated));
    append(d, t.startpos);
    append(d, t.lenpos);
    for (uint32_t k = 0; k < carried; ++k) append(d, first + k < t.n ? static_cast<float>(t.values[first + k]) : 7.0f);
    return {0, d};
}

// ---- the table store ----

CardAnswer CompensationModel::datasheet_enable_set(std::span<const uint8_t> r) {
    // Sets the capacity that datasheet_write checks later tables against; tables already stored
    // are not checked again.
    if (!datasheet_present_) return {kUnknown, {}};
    datasheet_enable_ = load_at<int32_t>(r, 12);
    datasheet_capacity_ = load_at<int32_t>(r, 16);
    return {0, {}};
}

CardAnswer CompensationModel::datasheet_enable_get(std::span<const uint8_t>) {
    if (!datasheet_present_) return {kUnknown, {}};
    std::vector<uint8_t> d;
    append(d, uint32_t{2});
    append(d, datasheet_enable_);
    append(d, datasheet_capacity_);
    return {0, d};
}

CardAnswer CompensationModel::calibrate_set(std::span<const uint8_t> r) {
    if (length_of(r) != 28) return {kRefused, {}};
    // Creates the axis entry on its first write, and every write replaces all three fields.
    PosCalibration& p = calibrations_[static_cast<uint16_t>(load_at<int32_t>(r, 8))];
    p.settle_time = load_at<int32_t>(r, 12);
    p.enable = load_at<int32_t>(r, 16);
    p.err_band = load_at<double>(r, 20);
    return {0, {}};
}

CardAnswer CompensationModel::calibrate_get(std::span<const uint8_t> r) {
    // Uses find rather than indexing, so asking for an axis that was never set answers the
    // defaults without adding an entry.
    const auto it = calibrations_.find(static_cast<uint16_t>(load_at<int32_t>(r, 8)));
    const PosCalibration p = it == calibrations_.end() ? PosCalibration{} : it->second;
    std::vector<uint8_t> d;
    append(d, uint32_t{4});
    append(d, p.settle_time);
    append(d, p.enable);
    append(d, p.err_band);
    return {0, d};
}

PosCalibration CompensationModel::calibration(uint16_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = calibrations_.find(axis);
    return it == calibrations_.end() ? PosCalibration{} : it->second;
}

CardAnswer CompensationModel::datasheet_write(std::span<const uint8_t> r) {
    if (!datasheet_present_) return {kUnknown, {}};
    const uint16_t axis = static_cast<uint16_t>(load_at<int32_t>(r, 8));
    const uint32_t n = static_cast<uint32_t>(load_at<int32_t>(r, 12));
    const uint32_t block = static_cast<uint32_t>(load_at<int32_t>(r, 16));
    const uint32_t c = static_cast<uint32_t>(load_at<int32_t>(r, 20));
    // The length is 8 bytes plus six header words and the values, so they start at byte 32. The
    // total must fit the capacity in force now, and the block must end within the total.
    if (c > kStoreWriteBlock || length_of(r) != 8 + 4 * (6 + size_t{c}) || block * kStoreWriteBlock + c > n ||
        n > static_cast<uint32_t>(datasheet_capacity_))
        return {kRefused, {}};
    LeadscrewTable& t = slot(axis, command_of(r));
    // The same rule as in block_write: block 0 replaces the whole table with zeros, and later
    // blocks must repeat its total.
    if (block == 0) t = LeadscrewTable{n, 0, 0, std::vector<double>(n)};
    if (t.n != n) return {kRefused, {}};
    t.startpos = load_at<int32_t>(r, 24);
    t.lenpos = load_at<int32_t>(r, 28);
    for (uint32_t k = 0; k < c; ++k) t.values[block * kStoreWriteBlock + k] = load_at<int32_t>(r, 32 + 4 * k);
    return {0, {}};
}

// ---- 2-D grids: the getters answer the setters' bytes from 8 on at reply byte 12 ----

CardAnswer CompensationModel::grid_header_set(std::span<const uint8_t> r) {
    const uint16_t command = command_of(r);
    // The Ex header has its two counts one word later, at 14 and 16 instead of 12 and 14.
    const size_t counts_at = is_ex(command) ? 14 : 12;
    // Widened before multiplying, because two 16-bit counts would be multiplied as int and can
    // overflow it.
    const uint64_t total = uint64_t{load_at<uint16_t>(r, counts_at)} * load_at<uint16_t>(r, counts_at + 2);
    // Checked before grid_of, so a header that is too large neither creates a grid nor touches the
    // stored one.
    if (total > kGridRoom) return {kRefused, {}};
    Grid2d& g = grid_of(command, r);
    g.header.assign(r.begin() + 8, r.begin() + static_cast<ptrdiff_t>(std::min<size_t>(r.size(), length_of(r))));
    g.total = static_cast<uint32_t>(total);
    // A new header clears the values to zeros, even if the counts are unchanged; the angle, mode
    // and enable stay.
    g.values.assign(g.total, 0.0);
    return {0, {}};
}

CardAnswer CompensationModel::grid_header_get(std::span<const uint8_t> r) {
    const Grid2d& g = grid_of(command_of(r), r);
    return {0, g.header};
}

CardAnswer CompensationModel::grid_block_set(std::span<const uint8_t> r) {
    const uint16_t command = command_of(r);
    Grid2d& g = grid_of(command, r);
    const uint32_t first = load_at<uint32_t>(r, 8);
    const uint32_t last = load_at<uint32_t>(r, 12);
    // Values need a header first, as it sets the total and makes room for them.
    if (g.header.empty()) return {kRefused, {}};
    // A grid with a count of 0 is still written with one block, whose last index has wrapped to
    // 0xFFFFFFFF. It must be accepted before the range check, which would refuse it.
    if (g.total == 0 && first == 0 && last == kNoIndex) return {0, {}};
    const uint32_t block = is_ex(command) ? kGridBlockEx : kGridBlock;
    // Both indexes are inclusive. A grid of 10 by 20 has 200 values, written in the plain set as 0
    // to 127 and 128 to 199. Testing last < first at the front keeps the subtraction from
    // wrapping.
    if (last < first || last >= g.total || last - first + 1 > block) return {kRefused, {}};
    for (uint32_t i = first; i <= last; ++i) g.values[i] = load_at<double>(r, 16 + 8 * size_t{i - first});
    return {0, {}};
}

CardAnswer CompensationModel::grid_block_get(std::span<const uint8_t> r) {
    const uint16_t command = command_of(r);
    const Grid2d& g = grid_of(command, r);
    const uint32_t first = load_at<uint32_t>(r, 8);
    const uint32_t last = load_at<uint32_t>(r, 12);
    // A grid without values is read as it is written: one empty block, last index 0xFFFFFFFF.
    if (!g.header.empty() && g.total == 0 && first == 0 && last == kNoIndex) return {0, {}};
    const uint32_t block = is_ex(command) ? kGridBlockEx : kGridBlock;
    if (last < first || last >= g.total || last - first + 1 > block) return {kRefused, {}};
    std::vector<uint8_t> d;
    // The short_grid fault leaves out the last value asked for: 0 to 127 then answers 127 values
    // instead of 128.
    const uint32_t end = faults_.short_grid ? last : last + 1;
    for (uint32_t i = first; i < end; ++i) append(d, g.values[i]);
    return {0, d};
}

CardAnswer CompensationModel::grid_angle_set(std::span<const uint8_t> r) {
    Grid2d& g = grid_of(command_of(r), r);
    // Kept as raw bytes and needs no header before it; setting an angle on a new key creates the
    // grid entry.
    g.angle.assign(r.begin() + 8, r.begin() + static_cast<ptrdiff_t>(std::min<size_t>(r.size(), length_of(r))));
    return {0, {}};
}

CardAnswer CompensationModel::grid_angle_get(std::span<const uint8_t> r) {
    const Grid2d& g = grid_of(command_of(r), r);
    std::vector<uint8_t> d = g.angle;
    // The reply has a fixed 48 bytes: shorter data is padded with zeros, longer data is cut, and
    // an angle never set reads as 48 zeros.
    d.resize(48, 0);
    return {0, d};
}

CardAnswer CompensationModel::grid_enable_set(std::span<const uint8_t> r) {
    Grid2d& g = grid_of(command_of(r), r);
    // Only stored for the getter and the test view; the block handlers accept values whatever the
    // mode and enable are.
    g.mode = load_at<uint16_t>(r, 8);
    g.enable = load_at<uint16_t>(r, 10);
    return {0, {}};
}

CardAnswer CompensationModel::grid_enable_get(std::span<const uint8_t> r) {
    const Grid2d& g = grid_of(command_of(r), r);
    std::vector<uint8_t> d;
    append(d, g.mode);
    append(d, g.enable);
    return {0, d};
}

}  // namespace mh::sim
