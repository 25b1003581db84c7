// The fieldbus of a simulated bus-axis card: an object dictionary per (port, node, index,
// sub-index) with CiA 402 drives (fault bit 3 of the status word 0x6041, cleared by writing 0x80
// to the control word 0x6040), the slaves a scan finds (32 per page, a settable total), master,
// slave and port states, node IO as the card keeps it (physical levels; the plain bit requests
// carry them inverted), node input counters, extra PDO words and mapped PDO objects, per-axis PDO
// buffers and a PDO trace store with a settable record size.
//
// The commands it answers are the rows of the table in `attach` (fieldbus_model.cpp). Scripted
// answers of the firmware model still come first, so a test can make any of them fail.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

// Values the PDO buffer of one axis holds at most: an add that would pass it is answered with 2
// and adds nothing.
inline constexpr size_t kPdoBufferRoom = 65536;

class FieldbusModel {
public:
    using ObjectKey = std::tuple<uint8_t, uint16_t, uint16_t, uint8_t>;  // port, node, index, sub-index

    // Answers the fieldbus commands of `firmware` (this model must outlive it).
    void attach(CardFirmwareModel& firmware);

    // ---- state a test sets or reads ----
    void set_object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub, int32_t value);
    int32_t object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub) const;
    // A CiA 402 drive at (port, node) showing the fault bit in its status word.
    void raise_drive_fault(uint8_t port, uint16_t node);
    void set_slave_total(uint16_t total);
    void set_node_input(uint16_t node, uint16_t bit, uint8_t level);
    uint8_t node_output(uint16_t node, uint16_t bit) const;
    uint32_t node_port(uint16_t node, uint16_t port) const;
    void set_node_analog(uint16_t node, uint16_t channel, int16_t thousandths);
    int32_t node_da(uint16_t node, uint16_t channel) const;
    std::vector<int32_t> pdo_buffer(uint16_t axis) const;
    uint64_t running_mask() const;
    // The trace store: `records` records of `record_size` bytes, byte j of record i = i + j.
    void set_trace(uint32_t records, uint32_t record_size);

private:
    using Handler = CardAnswer (FieldbusModel::*)(std::span<const uint8_t> request);

    CardAnswer master_od_set(std::span<const uint8_t> r);
    CardAnswer master_od_get(std::span<const uint8_t> r);
    CardAnswer node_od_set(std::span<const uint8_t> r);
    CardAnswer node_od_get(std::span<const uint8_t> r);
    CardAnswer scan(std::span<const uint8_t> r);
    CardAnswer master_state(std::span<const uint8_t> r);
    CardAnswer set_master_state(std::span<const uint8_t> r);
    CardAnswer slave_state(std::span<const uint8_t> r);
    CardAnswer set_slave_state(std::span<const uint8_t> r);
    CardAnswer port_state(std::span<const uint8_t> r);
    CardAnswer set_port_state(std::span<const uint8_t> r);
    CardAnswer accept(std::span<const uint8_t> r);
    CardAnswer write_outbit(std::span<const uint8_t> r);
    CardAnswer read_outbit(std::span<const uint8_t> r);
    CardAnswer read_inbit(std::span<const uint8_t> r);
    CardAnswer write_outport(std::span<const uint8_t> r);
    CardAnswer read_outport(std::span<const uint8_t> r);
    CardAnswer read_inport(std::span<const uint8_t> r);
    CardAnswer set_da(std::span<const uint8_t> r);
    CardAnswer get_da(std::span<const uint8_t> r);
    CardAnswer get_ad(std::span<const uint8_t> r);
    CardAnswer set_count_mode(std::span<const uint8_t> r);
    CardAnswer get_count_mode(std::span<const uint8_t> r);
    CardAnswer set_count_value(std::span<const uint8_t> r);
    CardAnswer get_count_value(std::span<const uint8_t> r);
    CardAnswer write_pdo_extra(std::span<const uint8_t> r);
    CardAnswer read_pdo_extra(std::span<const uint8_t> r);
    CardAnswer write_pdo(std::span<const uint8_t> r);
    CardAnswer read_pdo(std::span<const uint8_t> r);
    CardAnswer buffer_add(std::span<const uint8_t> r);
    CardAnswer buffer_add_multi(std::span<const uint8_t> r);
    CardAnswer buffer_run_state(std::span<const uint8_t> r);
    CardAnswer buffer_clear(std::span<const uint8_t> r);
    CardAnswer buffer_multi(std::span<const uint8_t> r);
    CardAnswer trace_num(std::span<const uint8_t> r);
    CardAnswer trace_data(std::span<const uint8_t> r);
    CardAnswer status_word(std::span<const uint8_t> r);

    void write_object(const ObjectKey& key, int32_t value);

    mutable std::mutex mutex_;
    std::map<ObjectKey, int32_t> objects_;
    uint16_t slave_total_ = 0;
    uint32_t master_state_ = 8;
    std::map<uint16_t, uint16_t> slave_states_;
    std::map<uint16_t, uint16_t> port_states_;
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> outputs_;  // physical levels
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> inputs_;
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> out_ports_;
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> in_ports_;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> analog_;
    std::map<std::tuple<uint16_t, uint16_t, uint16_t>, std::pair<uint16_t, uint16_t>> count_modes_;
    std::map<std::tuple<uint16_t, uint16_t, uint16_t>, uint16_t> counts_;
    std::map<std::pair<uint8_t, int32_t>, uint16_t> pdo_words_;
    std::map<std::tuple<uint16_t, uint16_t, uint16_t, uint8_t>, std::vector<uint8_t>> pdo_objects_;
    std::map<uint16_t, std::vector<int32_t>> buffers_;
    uint64_t running_ = 0;
    uint32_t trace_records_ = 0;
    uint32_t trace_record_size_ = 16;
};

}  // namespace mh::sim
