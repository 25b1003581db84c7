#include "card/fieldbus_model.h"
#include "card/reply_bytes.h"

#include <algorithm>
#include <cstring>

#include "command_table.h"

namespace mh::sim {
namespace {

// The card's command ids, named here (the simulator's own view of the protocol).
constexpr uint16_t kCmdMasterOdSet = 101;
constexpr uint16_t kCmdMasterOdGet = 102;
constexpr uint16_t kCmdNodeOdSet = 103;
constexpr uint16_t kCmdNodeOdGet = 104;
constexpr uint16_t kCmdSynMove = 113;
constexpr uint16_t kCmdNodeOutbit = 222;
constexpr uint16_t kCmdNodeReadOutbit = 223;
constexpr uint16_t kCmdNodeReadInbit = 224;
constexpr uint16_t kCmdNodeDaSet = 225;
constexpr uint16_t kCmdNodeDaGet = 226;
constexpr uint16_t kCmdNodeAdGet = 227;
constexpr uint16_t kCmdNodeOutport = 270;
constexpr uint16_t kCmdNodeReadOutport = 271;
constexpr uint16_t kCmdNodeReadInport = 272;
constexpr uint16_t kCmdBusSyncPmove = 600;
constexpr uint16_t kCmdBusSyncVmove = 601;
constexpr uint16_t kCmdBusSyncPmoveExtern = 696;
constexpr uint16_t kCmdBufferEnter = 714;
constexpr uint16_t kCmdBufferStop = 715;
constexpr uint16_t kCmdBufferClear = 716;
constexpr uint16_t kCmdBufferRunState = 717;
constexpr uint16_t kCmdBufferStartMulti = 718;
constexpr uint16_t kCmdBufferPauseMulti = 719;
constexpr uint16_t kCmdBufferStopMulti = 720;
constexpr uint16_t kCmdBufferAdd = 721;
constexpr uint16_t kCmdBufferAddMulti = 722;
constexpr uint16_t kCmdCountMode = 978;
constexpr uint16_t kCmdCountModeGet = 980;
constexpr uint16_t kCmdCountValue = 981;
constexpr uint16_t kCmdCountValueGet = 982;
constexpr uint16_t kCmdRunMode = 1004;
constexpr uint16_t kCmdStatusWord = 1013;
constexpr uint16_t kCmdAxisEnable = 1015;
constexpr uint16_t kCmdAxisDisable = 1017;
constexpr uint16_t kCmdStartScan = 1028;
constexpr uint16_t kCmdStopScan = 1029;
constexpr uint16_t kCmdMasterState = 1033;
constexpr uint16_t kCmdPdoExtraWrite = 1034;
constexpr uint16_t kCmdPdoExtraReadRx = 1035;
constexpr uint16_t kCmdPdoExtraReadTx = 1036;
constexpr uint16_t kCmdConnect = 1037;
constexpr uint16_t kCmdTraceData = 1067;
constexpr uint16_t kCmdTraceNum = 1068;
constexpr uint16_t kCmdConnectEx = 1089;
constexpr uint16_t kCmdSlaveStateSet = 1090;
constexpr uint16_t kCmdSlaveStateGet = 1091;
constexpr uint16_t kCmdPdoWrite = 1098;
constexpr uint16_t kCmdPdoReadRx = 1099;
constexpr uint16_t kCmdPdoReadTx = 1100;
constexpr uint16_t kCmdMasterStateSet = 1110;
constexpr uint16_t kCmdPortStateGet = 1113;
constexpr uint16_t kCmdPortStateSet = 1114;

constexpr uint16_t kMasterNode = 0xFFFF;
constexpr uint16_t kObjControlWord = 0x6040;
constexpr uint16_t kObjStatusWord = 0x6041;
constexpr int32_t kFaultBit = 1 << 3;
constexpr int32_t kFaultReset = 0x80;
constexpr int32_t kStatusOperationEnabled = 0x0237;
constexpr uint16_t kPageEntries = 32;
constexpr uint16_t kAnalogInput = 0x8000;
constexpr int32_t kStatusBadRequest = 2;

template <class T>
T at(std::span<const uint8_t> b, size_t off) {
    T v{};
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}

class Out {
public:
    template <class T>
    Out& put(T v) {
        const size_t n = data_.size();
        data_.resize(n + sizeof v);
        std::memcpy(data_.data() + n, &v, sizeof v);
        return *this;
    }
    CardAnswer answer() const { return CardAnswer{0, data_}; }

private:
    std::vector<uint8_t> data_;
};

CardAnswer bad_request() { return CardAnswer{kStatusBadRequest, {}}; }

}  // namespace

void FieldbusModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdMasterOdSet, &FieldbusModel::master_od_set},
        {kCmdMasterOdGet, &FieldbusModel::master_od_get},
        {kCmdNodeOdSet, &FieldbusModel::node_od_set},
        {kCmdNodeOdGet, &FieldbusModel::node_od_get},
        {kCmdSynMove, &FieldbusModel::accept},
        {kCmdNodeOutbit, &FieldbusModel::write_outbit},
        {kCmdNodeReadOutbit, &FieldbusModel::read_outbit},
        {kCmdNodeReadInbit, &FieldbusModel::read_inbit},
        {kCmdNodeDaSet, &FieldbusModel::set_da},
        {kCmdNodeDaGet, &FieldbusModel::get_da},
        {kCmdNodeAdGet, &FieldbusModel::get_ad},
        {kCmdNodeOutport, &FieldbusModel::write_outport},
        {kCmdNodeReadOutport, &FieldbusModel::read_outport},
        {kCmdNodeReadInport, &FieldbusModel::read_inport},
        {kCmdBusSyncPmove, &FieldbusModel::accept},
        {kCmdBusSyncVmove, &FieldbusModel::accept},
        {kCmdBusSyncPmoveExtern, &FieldbusModel::accept},
        {kCmdBufferEnter, &FieldbusModel::accept},
        {kCmdBufferStop, &FieldbusModel::accept},
        {kCmdBufferClear, &FieldbusModel::buffer_clear},
        {kCmdBufferRunState, &FieldbusModel::buffer_run_state},
        {kCmdBufferStartMulti, &FieldbusModel::buffer_multi},
        {kCmdBufferPauseMulti, &FieldbusModel::buffer_multi},
        {kCmdBufferStopMulti, &FieldbusModel::buffer_multi},
        {kCmdBufferAdd, &FieldbusModel::buffer_add},
        {kCmdBufferAddMulti, &FieldbusModel::buffer_add_multi},
        {kCmdCountMode, &FieldbusModel::set_count_mode},
        {kCmdCountModeGet, &FieldbusModel::get_count_mode},
        {kCmdCountValue, &FieldbusModel::set_count_value},
        {kCmdCountValueGet, &FieldbusModel::get_count_value},
        {kCmdRunMode, &FieldbusModel::accept},
        {kCmdStatusWord, &FieldbusModel::status_word},
        {kCmdAxisEnable, &FieldbusModel::accept},
        {kCmdAxisDisable, &FieldbusModel::accept},
        {kCmdStartScan, &FieldbusModel::accept},
        {kCmdStopScan, &FieldbusModel::accept},
        {kCmdMasterState, &FieldbusModel::master_state},
        {kCmdPdoExtraWrite, &FieldbusModel::write_pdo_extra},
        {kCmdPdoExtraReadRx, &FieldbusModel::read_pdo_extra},
        {kCmdPdoExtraReadTx, &FieldbusModel::read_pdo_extra},
        {kCmdConnect, &FieldbusModel::scan},
        {kCmdTraceData, &FieldbusModel::trace_data},
        {kCmdTraceNum, &FieldbusModel::trace_num},
        {kCmdConnectEx, &FieldbusModel::scan},
        {kCmdSlaveStateSet, &FieldbusModel::set_slave_state},
        {kCmdSlaveStateGet, &FieldbusModel::slave_state},
        {kCmdPdoWrite, &FieldbusModel::write_pdo},
        {kCmdPdoReadRx, &FieldbusModel::read_pdo},
        {kCmdPdoReadTx, &FieldbusModel::read_pdo},
        {kCmdMasterStateSet, &FieldbusModel::set_master_state},
        {kCmdPortStateGet, &FieldbusModel::port_state},
        {kCmdPortStateSet, &FieldbusModel::set_port_state},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

// ---- test-side state ----

void FieldbusModel::set_object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub, int32_t value) {
    std::lock_guard lock(mutex_);
    objects_[{port, node, index, sub}] = value;
}
int32_t FieldbusModel::object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub) const {
    std::lock_guard lock(mutex_);
    const auto it = objects_.find({port, node, index, sub});
    return it == objects_.end() ? 0 : it->second;
}
void FieldbusModel::raise_drive_fault(uint8_t port, uint16_t node) {
    std::lock_guard lock(mutex_);
    objects_[{port, node, kObjStatusWord, 0}] |= kFaultBit;
}
void FieldbusModel::set_slave_total(uint16_t total) {
    std::lock_guard lock(mutex_);
    slave_total_ = total;
}
void FieldbusModel::set_node_input(uint16_t node, uint16_t bit, uint8_t level) {
    std::lock_guard lock(mutex_);
    inputs_[{node, bit}] = level;
}
uint8_t FieldbusModel::node_output(uint16_t node, uint16_t bit) const {
    std::lock_guard lock(mutex_);
    const auto it = outputs_.find({node, bit});
    return it == outputs_.end() ? 0 : it->second;
}
uint32_t FieldbusModel::node_port(uint16_t node, uint16_t port) const {
    std::lock_guard lock(mutex_);
    const auto it = out_ports_.find({node, port});
    return it == out_ports_.end() ? 0 : it->second;
}
void FieldbusModel::set_node_analog(uint16_t node, uint16_t channel, int16_t thousandths) {
    std::lock_guard lock(mutex_);
    analog_[{node, static_cast<uint16_t>(channel | kAnalogInput)}] = thousandths;
}
int32_t FieldbusModel::node_da(uint16_t node, uint16_t channel) const {
    std::lock_guard lock(mutex_);
    const auto it = analog_.find({node, channel});
    return it == analog_.end() ? 0 : it->second;
}
std::vector<int32_t> FieldbusModel::pdo_buffer(uint16_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = buffers_.find(axis);
    return it == buffers_.end() ? std::vector<int32_t>{} : it->second;
}
uint64_t FieldbusModel::running_mask() const {
    std::lock_guard lock(mutex_);
    return running_;
}
void FieldbusModel::set_trace(uint32_t records, uint32_t record_size) {
    std::lock_guard lock(mutex_);
    trace_records_ = records;
    trace_record_size_ = record_size;
}

// ---- object dictionary ----

void FieldbusModel::write_object(const ObjectKey& key, int32_t value) {
    objects_[key] = value;
    const auto [port, node, index, sub] = key;
    if (index == kObjControlWord && value == kFaultReset) objects_[{port, node, kObjStatusWord, 0}] &= ~kFaultBit;
}

CardAnswer FieldbusModel::master_od_set(std::span<const uint8_t> r) {
    write_object({at<uint8_t>(r, 6), kMasterNode, at<uint16_t>(r, 8), at<uint8_t>(r, 10)}, at<int32_t>(r, 12));
    return {};
}
CardAnswer FieldbusModel::master_od_get(std::span<const uint8_t> r) {
    const auto it = objects_.find({at<uint8_t>(r, 6), kMasterNode, at<uint16_t>(r, 8), at<uint8_t>(r, 10)});
    return Out().put(it == objects_.end() ? 0 : it->second).answer();
}

// The narrow form (16 bytes) carries a byte node number, the wide form (20) 16 bits.
CardAnswer FieldbusModel::node_od_set(std::span<const uint8_t> r) {
    const uint8_t port = at<uint8_t>(r, 6);
    if (length_of(r) == 16)
        write_object({port, at<uint8_t>(r, 7), at<uint16_t>(r, 8), at<uint8_t>(r, 10)}, at<int32_t>(r, 12));
    else if (length_of(r) == 20)
        write_object({port, at<uint16_t>(r, 8), at<uint16_t>(r, 10), at<uint8_t>(r, 12)}, at<int32_t>(r, 16));
    else return bad_request();
    return {};
}
CardAnswer FieldbusModel::node_od_get(std::span<const uint8_t> r) {
    const uint8_t port = at<uint8_t>(r, 6);
    ObjectKey key;
    if (length_of(r) == 12) key = {port, at<uint8_t>(r, 7), at<uint16_t>(r, 8), at<uint8_t>(r, 10)};
    else if (length_of(r) == 14) key = {port, at<uint16_t>(r, 8), at<uint16_t>(r, 10), at<uint8_t>(r, 12)};
    else return bad_request();
    const auto it = objects_.find(key);
    return Out().put(it == objects_.end() ? 0 : it->second).answer();
}

CardAnswer FieldbusModel::status_word(std::span<const uint8_t> r) {
    const auto it = objects_.find({2, at<uint16_t>(r, 6), kObjStatusWord, 0});
    return Out().put(static_cast<uint16_t>(it == objects_.end() ? kStatusOperationEnabled : it->second)).answer();
}

// ---- scan and states ----

// 8 bytes: the whole list at once. 12 bytes: page 0 the total, page p the entries of page p.
CardAnswer FieldbusModel::scan(std::span<const uint8_t> r) {
    Out out;
    if (length_of(r) == 8) {
        out.put(slave_total_);
        for (uint16_t i = 1; i <= slave_total_; ++i) out.put(i);
        return out.answer();
    }
    const uint16_t page = at<uint16_t>(r, 8);
    if (page == 0) return out.put(slave_total_).answer();
    const uint32_t first = uint32_t{page - 1u} * kPageEntries;
    const uint32_t n = first >= slave_total_ ? 0 : std::min<uint32_t>(kPageEntries, slave_total_ - first);
    out.put(static_cast<uint16_t>(n)).put(uint16_t{0});
    for (uint32_t i = 0; i < n; ++i) out.put(static_cast<uint16_t>(first + i + 1));
    return out.answer();
}

CardAnswer FieldbusModel::master_state(std::span<const uint8_t>) { return Out().put(master_state_).answer(); }
CardAnswer FieldbusModel::set_master_state(std::span<const uint8_t> r) {
    master_state_ = at<uint32_t>(r, 8);
    return {};
}
CardAnswer FieldbusModel::slave_state(std::span<const uint8_t> r) {
    return Out().put(slave_states_[at<uint16_t>(r, 6)]).answer();
}
CardAnswer FieldbusModel::set_slave_state(std::span<const uint8_t> r) {
    slave_states_[at<uint16_t>(r, 6)] = at<uint16_t>(r, 8);
    return {};
}
CardAnswer FieldbusModel::port_state(std::span<const uint8_t> r) {
    return Out().put(port_states_[at<uint16_t>(r, 6)]).answer();
}
CardAnswer FieldbusModel::set_port_state(std::span<const uint8_t> r) {
    port_states_[at<uint16_t>(r, 6)] = at<uint16_t>(r, 12);
    return {};
}
CardAnswer FieldbusModel::accept(std::span<const uint8_t>) { return {}; }

// ---- node IO: physical levels; the plain bit forms (12 and 8 bytes) carry them inverted ----

CardAnswer FieldbusModel::write_outbit(std::span<const uint8_t> r) {
    if (length_of(r) == 12) outputs_[{at<uint8_t>(r, 6), at<uint8_t>(r, 7)}] = at<uint8_t>(r, 8) == 0 ? 1 : 0;
    else if (length_of(r) == 14) outputs_[{at<uint16_t>(r, 10), at<uint16_t>(r, 12)}] = at<uint8_t>(r, 8);
    else return bad_request();
    return {};
}

namespace {
template <class Map>
CardAnswer read_bit(Map& levels, std::span<const uint8_t> r) {
    const bool plain = length_of(r) == 8;
    const std::pair<uint16_t, uint16_t> key =
        plain ? std::pair<uint16_t, uint16_t>{at<uint8_t>(r, 6), at<uint8_t>(r, 7)}
              : std::pair<uint16_t, uint16_t>{at<uint16_t>(r, 10), at<uint16_t>(r, 12)};
    const uint8_t level = levels[key];
    return Out().put(static_cast<uint8_t>(plain ? (level == 0 ? 1 : 0) : level)).answer();
}
template <class Map>
CardAnswer read_port(Map& ports, std::span<const uint8_t> r) {
    const std::pair<uint16_t, uint16_t> key =
        length_of(r) == 10 ? std::pair<uint16_t, uint16_t>{at<uint8_t>(r, 6), at<uint16_t>(r, 8)}
                           : std::pair<uint16_t, uint16_t>{at<uint16_t>(r, 10), at<uint16_t>(r, 6)};
    return Out().put(ports[key]).answer();
}
}  // namespace

CardAnswer FieldbusModel::read_outbit(std::span<const uint8_t> r) { return read_bit(outputs_, r); }
CardAnswer FieldbusModel::read_inbit(std::span<const uint8_t> r) { return read_bit(inputs_, r); }

CardAnswer FieldbusModel::write_outport(std::span<const uint8_t> r) {
    if (length_of(r) == 16) out_ports_[{at<uint8_t>(r, 6), at<uint16_t>(r, 8)}] = at<uint32_t>(r, 12);
    else if (length_of(r) == 20) out_ports_[{at<uint16_t>(r, 16), at<uint16_t>(r, 6)}] = at<uint32_t>(r, 12);
    else return bad_request();
    return {};
}
CardAnswer FieldbusModel::read_outport(std::span<const uint8_t> r) { return read_port(out_ports_, r); }
CardAnswer FieldbusModel::read_inport(std::span<const uint8_t> r) { return read_port(in_ports_, r); }

CardAnswer FieldbusModel::set_da(std::span<const uint8_t> r) {
    analog_[{at<uint8_t>(r, 6), at<uint8_t>(r, 7)}] = at<int32_t>(r, 8);
    return {};
}
CardAnswer FieldbusModel::get_da(std::span<const uint8_t> r) {
    return Out().put(static_cast<int16_t>(analog_[{at<uint8_t>(r, 6), at<uint8_t>(r, 7)}])).answer();
}
CardAnswer FieldbusModel::get_ad(std::span<const uint8_t> r) {
    const auto key =
        std::pair<uint16_t, uint16_t>{at<uint8_t>(r, 6), static_cast<uint16_t>(at<uint8_t>(r, 7) | kAnalogInput)};
    return Out().put(static_cast<int16_t>(analog_[key])).answer();
}

// ---- node counters ----

CardAnswer FieldbusModel::set_count_mode(std::span<const uint8_t> r) {
    count_modes_[{at<uint16_t>(r, 6), at<uint16_t>(r, 8), at<uint16_t>(r, 10)}] = {at<uint16_t>(r, 12),
                                                                                   at<uint16_t>(r, 14)};
    return {};
}
CardAnswer FieldbusModel::get_count_mode(std::span<const uint8_t> r) {
    const auto m = count_modes_[{at<uint16_t>(r, 6), at<uint16_t>(r, 8), at<uint16_t>(r, 10)}];
    return Out().put(m.first).put(m.second).answer();
}
CardAnswer FieldbusModel::set_count_value(std::span<const uint8_t> r) {
    counts_[{at<uint16_t>(r, 6), at<uint16_t>(r, 8), at<uint16_t>(r, 10)}] = at<uint16_t>(r, 12);
    return {};
}
CardAnswer FieldbusModel::get_count_value(std::span<const uint8_t> r) {
    return Out().put(counts_[{at<uint16_t>(r, 6), at<uint16_t>(r, 8), at<uint16_t>(r, 10)}]).answer();
}

// ---- PDO words and objects ----

CardAnswer FieldbusModel::write_pdo_extra(std::span<const uint8_t> r) {
    const uint8_t port = at<uint8_t>(r, 6);
    const int32_t address = at<int32_t>(r, 8);
    const uint16_t n = at<uint16_t>(r, 12);
    if (14 + 2 * size_t{n} > r.size()) return bad_request();
    for (uint16_t i = 0; i < n; ++i) pdo_words_[{port, address + i}] = at<uint16_t>(r, 14 + 2 * size_t{i});
    return {};
}
CardAnswer FieldbusModel::read_pdo_extra(std::span<const uint8_t> r) {
    const uint8_t port = at<uint8_t>(r, 6);
    const int32_t address = at<int32_t>(r, 8);
    Out out;
    for (uint16_t i = 0; i < at<uint16_t>(r, 12); ++i) out.put(pdo_words_[{port, address + i}]);
    return out.answer();
}
CardAnswer FieldbusModel::write_pdo(std::span<const uint8_t> r) {
    const size_t bytes = (size_t{at<uint8_t>(r, 13)} + 7) / 8;
    if (14 + bytes > r.size()) return bad_request();
    pdo_objects_[{at<uint16_t>(r, 6), at<uint16_t>(r, 8), at<uint16_t>(r, 10), at<uint8_t>(r, 12)}] =
        std::vector<uint8_t>(r.begin() + 14, r.begin() + 14 + static_cast<ptrdiff_t>(bytes));
    return {};
}
CardAnswer FieldbusModel::read_pdo(std::span<const uint8_t> r) {
    return CardAnswer{0,
                      pdo_objects_[{at<uint16_t>(r, 6), at<uint16_t>(r, 8), at<uint16_t>(r, 10), at<uint8_t>(r, 12)}]};
}

// ---- PDO buffers ----

CardAnswer FieldbusModel::buffer_add(std::span<const uint8_t> r) {
    const uint16_t axis = at<uint16_t>(r, 8);
    const uint16_t n = at<uint16_t>(r, 10);
    if (12 + 4 * size_t{n} > r.size()) return bad_request();
    auto& b = buffers_[axis];
    if (b.size() + n > kPdoBufferRoom) return bad_request();
    for (uint16_t i = 0; i < n; ++i) b.push_back(at<int32_t>(r, 12 + 4 * size_t{i}));
    return {};
}
CardAnswer FieldbusModel::buffer_add_multi(std::span<const uint8_t> r) {
    const uint64_t mask = at<uint64_t>(r, 8);
    const auto n = static_cast<uint32_t>(at<int32_t>(r, 16));
    if (20 + 4 * size_t{n} > r.size()) return bad_request();
    for (uint16_t axis = 0; axis < 64; ++axis)
        if (((mask >> axis) & 1) && buffers_[axis].size() + n > kPdoBufferRoom) return bad_request();
    for (uint16_t axis = 0; axis < 64; ++axis)
        if ((mask >> axis) & 1)
            for (uint32_t i = 0; i < n; ++i) buffers_[axis].push_back(at<int32_t>(r, 20 + 4 * size_t{i}));
    return {};
}
CardAnswer FieldbusModel::buffer_run_state(std::span<const uint8_t> r) {
    const auto axis = static_cast<uint16_t>(at<int32_t>(r, 8));
    const auto size = static_cast<int32_t>(buffers_[axis].size());
    const int32_t running = static_cast<int32_t>((running_ >> (axis & 63)) & 1);
    return Out().put(uint32_t{4}).put(running).put(size).put(size).put(int32_t{0}).answer();
}
CardAnswer FieldbusModel::buffer_clear(std::span<const uint8_t> r) {
    buffers_.erase(at<uint16_t>(r, 6));
    return {};
}
// Start, pause and stop by mask: the answer is the mask of the buffers that took the command
// (the reply block carries three trailing bytes, as the card sends it).
CardAnswer FieldbusModel::buffer_multi(std::span<const uint8_t> r) {
    const uint64_t mask = at<uint64_t>(r, 8);
    if (at<uint16_t>(r, 2) == kCmdBufferStartMulti) running_ |= mask;
    else running_ &= ~mask;
    return Out().put(mask).put(uint8_t{0}).put(uint8_t{0}).put(uint8_t{0}).answer();
}

// ---- PDO trace ----

CardAnswer FieldbusModel::trace_num(std::span<const uint8_t>) {
    return Out().put(int32_t{0}).put(static_cast<int32_t>(trace_records_)).put(trace_record_size_).answer();
}
CardAnswer FieldbusModel::trace_data(std::span<const uint8_t> r) {
    const auto first = static_cast<uint32_t>(at<int32_t>(r, 12));
    const auto n = static_cast<uint32_t>(at<int32_t>(r, 16));
    Out out;
    const uint32_t end = std::min(first + n, trace_records_);
    out.put(static_cast<uint32_t>(first < end ? (end - first) * trace_record_size_ : 0));
    for (uint32_t i = first; i < end; ++i)
        for (uint32_t j = 0; j < trace_record_size_; ++j) out.put(static_cast<uint8_t>(i + j));
    return out.answer();
}

}  // namespace mh::sim
