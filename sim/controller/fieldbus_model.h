// Controller model: a fieldbus master with its nodes. Object dictionaries per port and node (the
// CiA 402 status word 6041h carries a fault bit that the fault reset 0x80 in 6040h clears), byte
// objects, node IO and analog channels, error codes per port and per axis, node lists, the bus
// scan (whole and in packets of 32) with the slave information texts, the PDO trace, the PDO
// extra words, slave registers, PDO bit offsets, drive-word reads of bus axes and the per-axis
// PDO buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

// One slave of a scan as the master reports it.
struct ScannedSlave {
    uint32_t vendor_id = 0;
    uint32_t product_code = 0;
    uint32_t revision = 0;
    uint16_t station = 0;  // the raw station address of the record
};

// A PDO buffer of one axis as the model holds it.
struct PdoBufferState {
    bool entered = false;
    uint32_t run = 0;  // 0 idle, 1 running, 2 paused
    std::vector<int32_t> words;
};

class ControllerFieldbusModel {
public:
    explicit ControllerFieldbusModel(ControllerSim& sim);

    // Object dictionary of a node (port, node, index, sub-index); 0 until written.
    uint32_t node_object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub) const;
    void set_node_object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub, uint32_t value);
    std::vector<uint8_t> node_bytes(uint8_t port, uint32_t node, uint16_t index, uint8_t sub) const;
    void set_node_bytes(uint8_t port, uint32_t node, uint16_t index, uint8_t sub, std::vector<uint8_t> bytes);
    // Node inputs (bit or whole port) and analog inputs the model answers.
    void set_node_input(uint8_t port, uint16_t node, uint16_t number, bool whole_port, uint32_t value);
    uint32_t node_output(uint8_t port, uint16_t node, uint16_t number, bool whole_port) const;
    void set_analog_input(uint8_t port, uint16_t node, uint8_t channel, uint16_t value);
    uint32_t analog_output(uint8_t port, uint16_t node, uint8_t channel) const;
    // Analog counts of command 228 by node byte (0 the controller, 255 the bus).
    void set_analog_counts(uint8_t node, uint8_t adc, uint8_t dac);

    // Error codes: of a port (1010; 255 the controller) and of an axis (1031). When the axis
    // command is unknown (a controller of older firmware), 1031 answers 17 and 106 gives the
    // first code of the axis (argument an axis) or of port 255 (argument 255).
    void set_port_errcode(uint8_t port, int32_t code);
    void set_axis_errcodes(uint16_t axis, std::vector<uint32_t> codes);
    void set_axis_errcode_known(bool known);
    void set_node_lists(std::vector<uint8_t> lost_heartbeat, std::vector<uint8_t> emergency);

    // Bus scan and the texts of 1039-1042 (u16 count and bytes).
    void set_slaves(std::vector<ScannedSlave> slaves);
    void set_info_text(uint16_t cmd, uint16_t count, std::string bytes);

    // PDO trace: records held and record size; record i byte j is (i * 7 + j) & 0xFF.
    void set_trace(uint32_t records, uint32_t record_size);
    static uint8_t trace_byte(uint32_t record, uint32_t byte);

    // PDO extra words by address, slave registers by slave, bit offsets by object.
    uint16_t pdo_extra(uint32_t address) const;
    void set_pdo_extra(uint32_t address, uint16_t word);
    std::vector<uint8_t> registers(uint16_t slave, uint16_t offset, uint16_t len) const;
    // Bit offset answered to 1080: set explicitly, else station * 16 + sub-index (+ 8 for inputs).
    void set_bit_offset(uint16_t station, uint16_t index, uint16_t sub, uint16_t type, uint32_t offset);

    // Bus axes: CiA 402 status word by axis, per-axis information words (1007, 1009, 1022).
    void set_axis_count(uint16_t axes);
    bool axis_enabled(uint16_t axis) const;
    void set_status_word(uint16_t axis, uint16_t word);
    PdoBufferState pdo_buffer(uint16_t axis) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
