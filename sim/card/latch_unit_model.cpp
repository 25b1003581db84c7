/*
 * Keeps the settings and captures of hardware and software latch units and answers the commands
 * that write and read them. Both kinds share the same handlers: the command id in the request
 * selects a record layout or sets the soft flag, and that becomes part of the map key, so unit 0
 * of one kind never mixes with unit 0 of the other. Settings are stored and read back without
 * acting on captures, which come in through capture() and leave through value() or reset().
 */
#include "card/latch_unit_model.h"

#include <bit>
#include <tuple>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdSetMode = 400;
constexpr uint16_t kCmdGetMode = 401;
constexpr uint16_t kCmdSetSource = 402;
constexpr uint16_t kCmdGetSource = 403;
constexpr uint16_t kCmdReset = 404;
constexpr uint16_t kCmdNumber = 405;
constexpr uint16_t kCmdValue = 406;
constexpr uint16_t kCmdSetStopAxes = 407;
constexpr uint16_t kCmdGetStopAxes = 408;
constexpr uint16_t kCmdSoftSetMode = 410;
constexpr uint16_t kCmdSoftGetMode = 411;
constexpr uint16_t kCmdSoftSetSource = 412;
constexpr uint16_t kCmdSoftGetSource = 413;
constexpr uint16_t kCmdSoftReset = 414;
constexpr uint16_t kCmdSoftNumber = 415;
constexpr uint16_t kCmdSoftValue = 416;
constexpr uint16_t kCmdSetOutbit = 648;
constexpr uint16_t kCmdGetOutbit = 649;

constexpr uint16_t kSoftFirst = 410;

// Describes one set/get pair so that set_record() and get_record() need no code per command. The
// field range counts from the start of the set request.
struct RecordShape {
    uint16_t set;
    uint16_t get;
    size_t unit_width;  // the unit at 6: one byte or a word
    size_t fields_from;
    size_t fields_to;  // exclusive, within the set request
};
// 400: mode, source, filter at 7..12; 410: enable .. filter at 7..15; 648: enable .. out time at
// 8..29. Their reads answer the same bytes from 12.
constexpr RecordShape kRecords[] = {
    {kCmdSetMode, kCmdGetMode, 1, 7, 13},
    {kCmdSoftSetMode, kCmdSoftGetMode, 1, 7, 16},
    {kCmdSetOutbit, kCmdGetOutbit, 2, 8, 30},
};

// Finds the row by either id of the pair. The handlers dereference the result unchecked, which
// holds because attach() routes only ids from kRecords to them; a new record command needs a row
// here as well.
const RecordShape* shape_of(uint16_t command) {
    for (const RecordShape& s : kRecords)
        if (s.set == command || s.get == command) return &s;
    return nullptr;
}

// True for 410 up to 647, false for 400 to 408 and for the output record at 648 and 649.
bool soft(std::span<const uint8_t> r) { return command_of(r) >= kSoftFirst && command_of(r) < kCmdSetOutbit; }
uint16_t unit_of(const RecordShape& s, std::span<const uint8_t> r) {
    return s.unit_width == 1 ? load_at<uint8_t>(r, 6) : load_at<uint16_t>(r, 6);
}

CardAnswer one_value(int32_t v) {
    std::vector<uint8_t> data;
    append<uint32_t>(data, 1);
    append<int32_t>(data, v);
    return CardAnswer{0, data};
}

}  // namespace

void LatchUnitModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetMode, &LatchUnitModel::set_record},
        {kCmdGetMode, &LatchUnitModel::get_record},
        {kCmdSetSource, &LatchUnitModel::set_source},
        {kCmdGetSource, &LatchUnitModel::get_source},
        {kCmdReset, &LatchUnitModel::reset},
        {kCmdNumber, &LatchUnitModel::number},
        {kCmdValue, &LatchUnitModel::value},
        {kCmdSetStopAxes, &LatchUnitModel::set_stop_axes},
        {kCmdGetStopAxes, &LatchUnitModel::get_stop_axes},
        {kCmdSoftSetMode, &LatchUnitModel::set_record},
        {kCmdSoftGetMode, &LatchUnitModel::get_record},
        {kCmdSoftSetSource, &LatchUnitModel::set_source},
        {kCmdSoftGetSource, &LatchUnitModel::get_source},
        {kCmdSoftReset, &LatchUnitModel::reset},
        {kCmdSoftNumber, &LatchUnitModel::number},
        {kCmdSoftValue, &LatchUnitModel::value},
        {kCmdSetOutbit, &LatchUnitModel::set_record},
        {kCmdGetOutbit, &LatchUnitModel::get_record},
    };
    static_assert(command_ids_unique(kCommands));
    // Handlers run with mutex_ already held, so they must not call the public methods, which lock
    // it again.
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

void LatchUnitModel::capture(bool is_soft, uint16_t unit, float position) {
    std::lock_guard lock(mutex_);
    captures_[{is_soft, unit}].push_back(position);
}

uint32_t LatchUnitModel::waiting(bool is_soft, uint16_t unit) const {
    std::lock_guard lock(mutex_);
    const auto it = captures_.find({is_soft, unit});
    return it == captures_.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

std::vector<uint16_t> LatchUnitModel::stop_axes(uint16_t unit) const {
    std::lock_guard lock(mutex_);
    const auto it = stop_axes_.find(unit);
    return it == stop_axes_.end() ? std::vector<uint16_t>{} : it->second;
}

CardAnswer LatchUnitModel::set_record(std::span<const uint8_t> r) {
    const RecordShape& s = *shape_of(command_of(r));
    // The size comes from the shape: 6 bytes for 400, 9 for 410 and 22 for 648.
    std::vector<uint8_t> fields(s.fields_to - s.fields_from, 0);
    for (size_t i = 0; i < fields.size(); ++i) fields[i] = load_at<uint8_t>(r, s.fields_from + i);
    // Keyed by the set id even when read, so 401 finds what 400 stored. A second set for the same
    // unit replaces the first.
    records_[{s.set, unit_of(s, r)}] = fields;
    return CardAnswer{0, {}};
}

CardAnswer LatchUnitModel::get_record(std::span<const uint8_t> r) {
    const RecordShape& s = *shape_of(command_of(r));
    const auto it = records_.find({s.set, unit_of(s, r)});
    // A unit that was never set answers zeros of the same width, so the reply length does not
    // depend on what was written before.
    return CardAnswer{0, it != records_.end() ? it->second : std::vector<uint8_t>(s.fields_to - s.fields_from, 0)};
}

CardAnswer LatchUnitModel::set_source(std::span<const uint8_t> r) {
    // The request carries i32 values, but the key holds 16 bits, the width in which get_source()
    // reads unit and axis.
    const auto unit = static_cast<uint16_t>(load_at<int32_t>(r, 8));
    const auto axis = static_cast<uint16_t>(load_at<int32_t>(r, 12));
    sources_[{soft(r), unit, axis}] = load_at<int32_t>(r, 16);
    return CardAnswer{0, {}};
}

CardAnswer LatchUnitModel::get_source(std::span<const uint8_t> r) {
    // The read request has the axis before the unit, so the offsets run 10 then 8 to match the key
    // order of unit, then axis.
    const auto it = sources_.find({soft(r), load_at<uint16_t>(r, 10), load_at<uint16_t>(r, 8)});
    return one_value(it == sources_.end() ? 0 : it->second);
}

CardAnswer LatchUnitModel::reset(std::span<const uint8_t> r) {
    // The unit is a single byte at 6 here, while number() and value() read a word at 10. Resetting
    // a unit without captures changes nothing.
    captures_.erase({soft(r), load_at<uint8_t>(r, 6)});
    return CardAnswer{0, {}};
}

CardAnswer LatchUnitModel::number(std::span<const uint8_t> r) {
    const auto it = captures_.find({soft(r), load_at<uint16_t>(r, 10)});
    return one_value(it == captures_.end() ? 0 : static_cast<int32_t>(it->second.size()));
}

CardAnswer LatchUnitModel::value(std::span<const uint8_t> r) {
    auto& q = captures_[{soft(r), load_at<uint16_t>(r, 10)}];
    float v = 0;
    if (!q.empty()) {
        v = q.front();
        q.pop_front();
    }
    // The float travels as its bit pattern, not as a rounded integer: 1.0 goes out as 0x3F800000.
    // An empty queue gives 0.
    return one_value(std::bit_cast<int32_t>(v));
}

CardAnswer LatchUnitModel::set_stop_axes(std::span<const uint8_t> r) {
    const uint16_t unit = load_at<uint16_t>(r, 6);
    const uint16_t n = load_at<uint16_t>(r, 8);
    std::vector<uint16_t> axes;
    // Axis words follow the count without gaps: a count of 3 reads offsets 10, 12 and 14. The new
    // list replaces the old one, and a count of 0 leaves it empty.
    for (size_t i = 0; i < n; ++i) axes.push_back(load_at<uint16_t>(r, 10 + 2 * i));
    stop_axes_[unit] = axes;
    return CardAnswer{0, {}};
}

CardAnswer LatchUnitModel::get_stop_axes(std::span<const uint8_t> r) {
    std::vector<uint8_t> data;
    const auto it = stop_axes_.find(load_at<uint16_t>(r, 6));
    // A unit without a list answers just the two trailing bytes; a list of two axes answers six
    // bytes.
    if (it != stop_axes_.end())
        for (uint16_t a : it->second) append<uint16_t>(data, a);
    append<uint16_t>(data, 0);  // the block's trailing bytes
    return CardAnswer{0, data};
}

}  // namespace mh::sim
