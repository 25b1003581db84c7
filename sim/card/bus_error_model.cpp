/*
 * Plays the error side of a bus card: setters fill the state, and command handlers read it back as
 * packed reply data. attach ties each command id to a handler, and several ids share accept, which
 * answers success and changes nothing. Handlers that touch stored state hold the one mutex; those
 * that work from the request alone take no lock. Reading is not always passive, since a port error
 * query can use up a poll.
 */
#include "card/bus_error_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdLostHeartbeat = 108;
constexpr uint16_t kCmdEmergency = 109;
constexpr uint16_t kCmdNmt = 110;
constexpr uint16_t kCmdErrcodeEx = 970;
constexpr uint16_t kCmdStateRecords = 971;
constexpr uint16_t kCmdClearAlarm = 1003;
constexpr uint16_t kCmdBusErrcode = 1010;
constexpr uint16_t kCmdClearBusErrcode = 1011;
constexpr uint16_t kCmdAxisErrcode = 1031;
constexpr uint16_t kCmdClearAxisErrcode = 1032;
constexpr uint16_t kCmdAutoLog = 1048;
constexpr uint16_t kCmdStartLog = 1049;
constexpr uint16_t kCmdGetLog = 1050;
constexpr uint16_t kCmdLogState = 1053;
constexpr uint16_t kCmdCurrentState = 1059;
constexpr uint16_t kCmdDetailState = 1060;
constexpr uint16_t kCmdSetSwitch = 1070;
constexpr uint16_t kCmdGetSwitch = 1071;
constexpr uint16_t kCmdUdpConnect = 1092;
constexpr uint16_t kCmdUdpClose = 1093;
constexpr uint16_t kCmdUdpSend = 1094;

constexpr uint32_t kRecordsPerPage = 50;
constexpr size_t kReplyDataMax = 2044 - 12;
constexpr size_t kStandardDataMax = 1252 - 12;

}  // namespace

void BusErrorModel::attach(CardFirmwareModel& firmware) {
    // The table sits inside the member function because Handler and the methods it names are
    // private.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdLostHeartbeat, &BusErrorModel::lost_heartbeat},
        {kCmdEmergency, &BusErrorModel::emergency},
        {kCmdNmt, &BusErrorModel::accept},
        {kCmdErrcodeEx, &BusErrorModel::errcode_ex},
        {kCmdStateRecords, &BusErrorModel::records},
        {kCmdClearAlarm, &BusErrorModel::accept},
        {kCmdBusErrcode, &BusErrorModel::bus_errcode},
        {kCmdClearBusErrcode, &BusErrorModel::accept},
        {kCmdAxisErrcode, &BusErrorModel::axis_errcode},
        {kCmdClearAxisErrcode, &BusErrorModel::clear_axis_errcode},
        {kCmdAutoLog, &BusErrorModel::accept},
        {kCmdStartLog, &BusErrorModel::accept},
        {kCmdGetLog, &BusErrorModel::get_log},
        {kCmdLogState, &BusErrorModel::log_state},
        {kCmdCurrentState, &BusErrorModel::current_state},
        {kCmdDetailState, &BusErrorModel::detail_state},
        {kCmdSetSwitch, &BusErrorModel::set_switch},
        {kCmdGetSwitch, &BusErrorModel::get_switch},
        {kCmdUdpConnect, &BusErrorModel::accept},
        {kCmdUdpClose, &BusErrorModel::accept},
        {kCmdUdpSend, &BusErrorModel::udp_send},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

void BusErrorModel::set_records(uint32_t n) {
    std::lock_guard lock(mutex_);
    // Replaces the earlier history instead of adding to it. Record 9, for example, gets time stamp
    // 1009, slave 2, code 0x109 and info 9, -9, 18, 27.
    records_.clear();
    for (uint32_t i = 0; i < n; ++i) {
        const auto k = static_cast<int32_t>(i);
        records_.push_back({1000u + i, k, static_cast<uint16_t>(i % 7), 2, 0x100 + k, {k, -k, 2 * k, 3 * k}});
    }
}

void BusErrorModel::set_page_excess(uint32_t extra) {
    std::lock_guard lock(mutex_);
    excess_ = extra;
}

void BusErrorModel::set_page_cap(uint32_t cap) {
    std::lock_guard lock(mutex_);
    cap_ = cap;
}

void BusErrorModel::set_port_error(uint8_t port, uint16_t code, uint32_t polls) {
    std::lock_guard lock(mutex_);
    // Overwrites an earlier error along with its remaining polls; with polls 0 the port reads 0 at
    // once.
    ports_[port] = PortError{code, polls};
}

void BusErrorModel::set_axis_error(uint16_t axis, uint16_t code) {
    std::lock_guard lock(mutex_);
    // Stays until clear_axis_errcode removes it; unlike a port error, it does not wear off by
    // being read.
    axes_[axis] = code;
}

std::vector<uint16_t> BusErrorModel::axis_clears() const {
    std::lock_guard lock(mutex_);
    return clears_;
}

void BusErrorModel::set_node_block(uint16_t command, std::vector<uint8_t> data) {
    std::lock_guard lock(mutex_);
    blocks_[command] = std::move(data);
}

void BusErrorModel::set_detail(int32_t value, uint32_t count) {
    std::lock_guard lock(mutex_);
    detail_value_ = value;
    detail_count_ = count;
}

// 1059: axis, type, slave address and code of the channel's present error.
CardAnswer BusErrorModel::current_state(std::span<const uint8_t> r) {
    const uint8_t channel = load_at<uint8_t>(r, 6);
    std::vector<uint8_t> d;
    // Derived from the request, so channel 2 answers axis 5; the values after it are fixed.
    append<uint16_t>(d, static_cast<uint16_t>(channel + 3));
    append<uint16_t>(d, 7);
    append<uint16_t>(d, 1001);
    // Fills the three words up to 8 bytes, so the 32-bit code starts at offset 8.
    append<uint16_t>(d, 0);
    append<int32_t>(d, -0x7000);
    return {0, d};
}

// 1060: the value, the count, then the entries (i, -i, 2i, spare, 1000 + i) as far as they fit.
CardAnswer BusErrorModel::detail_state(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> d;
    // The request's own word is added to the stored value: 100 stored and 5 sent give 105.
    append<int32_t>(d, detail_value_ + load_at<int32_t>(r, 8));
    append<uint32_t>(d, detail_count_);
    // Stops at the count or at the last whole entry: 8 + 102 * 12 = 1232 bytes fit into 1240, one
    // more would not. The count already written stays the full one.
    for (uint32_t i = 0; i < detail_count_ && d.size() + 12 <= kStandardDataMax; ++i) {
        append<int16_t>(d, static_cast<int16_t>(i));
        // Made signed before the minus because i is unsigned; entry 3 reads 3, -3, 6, 0, 1003.
        append<int16_t>(d, static_cast<int16_t>(-static_cast<int32_t>(i)));
        append<int16_t>(d, static_cast<int16_t>(2 * i));
        append<uint16_t>(d, 0);
        append<int32_t>(d, static_cast<int32_t>(1000 + i));
    }
    return {0, d};
}

// 971: the total, then min(asked (+ excess), what is left from the first index, the page cap)
// records of 40 bytes.
CardAnswer BusErrorModel::records(std::span<const uint8_t> r) {
    const int32_t asked = load_at<int32_t>(r, 12);
    const int32_t first = load_at<int32_t>(r, 16);
    std::lock_guard lock(mutex_);
    // Negative numbers have to be refused before the casts below, which would turn them into huge
    // sizes.
    if (asked < 0 || first < 0) return {kCardStatusBadRequest, {}};
    // Clamping the start keeps the subtraction below from wrapping; a first index past the end
    // gives an empty page that still carries the total.
    const size_t from = std::min<size_t>(static_cast<size_t>(first), records_.size());
    // With 12 records, first 4, asked 10 and excess 5, this is min(15, 8) = 8.
    size_t n = std::min<size_t>(static_cast<size_t>(asked) + excess_, records_.size() - from);
    if (cap_ != 0) n = std::min<size_t>(n, cap_);
    // The last limit holds whatever was asked or set: (2032 - 8) / 40 gives 50 whole records.
    n = std::min<size_t>(n, (kReplyDataMax - 8) / 40);
    std::vector<uint8_t> d;
    append<int32_t>(d, static_cast<int32_t>(records_.size()));
    append<uint32_t>(d, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const SimStateRecord& s = records_[from + i];
        append(d, s.time_stamp);
        append(d, s.err_index);
        append(d, s.slave_addr);
        // This zero word completes the record: 8 + 4 + 2 + 2 + 4 + 4 + 16 makes the 40 bytes that
        // the limit above counts with.
        append<uint16_t>(d, 0);
        append(d, s.err_type);
        append(d, s.err_code);
        for (int32_t v : s.info) append(d, v);
    }
    return {0, d};
}

// 1010: the error word of a port as a u32.
CardAnswer BusErrorModel::bus_errcode(std::span<const uint8_t> r) {
    const uint8_t port = load_at<uint8_t>(r, 6);
    std::lock_guard lock(mutex_);
    uint32_t code = 0;
    // Each query spends one poll, so a code set with polls 2 is read twice and then gives 0. A
    // port never set reads 0 too.
    if (auto it = ports_.find(port); it != ports_.end() && it->second.polls > 0) {
        code = it->second.code;
        // UINT32_MAX stands for no end and is therefore not counted down.
        if (it->second.polls != UINT32_MAX) --it->second.polls;
    }
    std::vector<uint8_t> d;
    append<uint32_t>(d, code);
    return {0, d};
}

// 1031: the error word of an axis at reply byte 16.
CardAnswer BusErrorModel::axis_errcode(std::span<const uint8_t> r) {
    const uint16_t axis = load_at<uint16_t>(r, 6);
    std::lock_guard lock(mutex_);
    // Four zero bytes in front put the error word at data offset 4.
    std::vector<uint8_t> d(4, 0);
    const auto it = axes_.find(axis);
    append<uint32_t>(d, it != axes_.end() ? it->second : 0);
    return {0, d};
}

CardAnswer BusErrorModel::clear_axis_errcode(std::span<const uint8_t> r) {
    const uint16_t axis = load_at<uint16_t>(r, 6);
    std::lock_guard lock(mutex_);
    // Logged whether or not the axis has an error, in order of arrival and with repeats.
    clears_.push_back(axis);
    if (axis == 255) axes_.clear();
    else axes_.erase(axis);
    return {0, {}};
}

CardAnswer BusErrorModel::set_switch(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    switches_[load_at<uint16_t>(r, 6)] = load_at<uint16_t>(r, 8);
    return {0, {}};
}

CardAnswer BusErrorModel::get_switch(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> d;
    // Indexing creates a missing switch with value 0, so one never set reads 0.
    append<uint16_t>(d, switches_[load_at<uint16_t>(r, 6)]);
    return {0, d};
}

// 970: a count of 2, the type and the code of the channel.
CardAnswer BusErrorModel::errcode_ex(std::span<const uint8_t> r) {
    const uint8_t channel = load_at<uint8_t>(r, 6);
    std::vector<uint8_t> d;
    append<uint32_t>(d, 2);
    append<int32_t>(d, 10 + channel);
    append<int32_t>(d, -20);
    return {0, d};
}

CardAnswer BusErrorModel::lost_heartbeat(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    // A block never set is created empty here, so the answer is a success without data.
    return {0, blocks_[kCmdLostHeartbeat]};
}

CardAnswer BusErrorModel::emergency(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return {0, blocks_[kCmdEmergency]};
}

// 1050: 32 bytes, byte i = first + second + i.
CardAnswer BusErrorModel::get_log(std::span<const uint8_t> r) {
    // The sum is cut to one byte: 250 + 10 gives 4, and the answer then runs from 4 to 35.
    const auto base = static_cast<uint8_t>(load_at<uint16_t>(r, 6) + load_at<uint16_t>(r, 8));
    std::vector<uint8_t> d(32);
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(base + i);
    return {0, d};
}

CardAnswer BusErrorModel::log_state(std::span<const uint8_t> r) {
    std::vector<uint8_t> d;
    // Byte 6 of the request lands in the low byte: 5 gives 0xA0000005.
    append<uint32_t>(d, 0xA0000000u + load_at<uint8_t>(r, 6));
    return {0, d};
}

// 1094: the words sent, echoed behind their count.
CardAnswer BusErrorModel::udp_send(std::span<const uint8_t> r) {
    const uint16_t n = load_at<uint16_t>(r, 8);
    std::vector<uint8_t> d;
    // The count goes first, so two words sent make an answer of 6 bytes.
    append<uint16_t>(d, n);
    for (size_t i = 0; i < n; ++i) append<uint16_t>(d, load_at<uint16_t>(r, 10 + 2 * i));
    return {0, d};
}

// Commands bound here leave the model as it is. kCmdClearBusErrcode is one of them, so a port
// error ends only through its polls or a new set_port_error.
CardAnswer BusErrorModel::accept(std::span<const uint8_t>) { return {0, {}}; }

}  // namespace mh::sim
