// The IO of a simulated card: one image of input and output ports behind the bit and port
// commands (the card's own bit numbers: bit n is bit n % 32 of port n / 32), the append
// extension ports, virtual inputs, the axis and virtual signal maps by (axis or 15, IoType or
// bit), the input filters, output pulses and input counters, the IO of bus and CAN nodes, the AD
// inputs and PWM outputs. Port 0xFFFFFFFF is port 0's shadow: a write there lands in port 0.
// Tests set inputs, AD words and counters, and read what the host wrote.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::platform::pci {
class CardPort;
}

namespace mh::sim {

class SimPciCard;

// Where a card keeps its IO ports in a window (offsets of port 0; 4 bytes per port).
struct IoRegisterMap {
    uint32_t space;  // 0 the mailbox window, 2 the register window
    uint32_t input, output_read, output_write;
    uint32_t ports;
};

class IoModel {
public:
    struct Map {
        uint8_t type = 0;
        uint16_t index = 0;
        int32_t filter = 0;
    };
    struct Pwm {
        float duty = 0;
        uint32_t frequency_milli = 0;
    };

    IoModel() = default;
    ~IoModel();
    IoModel(const IoModel&) = delete;
    IoModel& operator=(const IoModel&) = delete;

    // Answers the IO commands of `firmware` (this model must outlive it).
    void attach(CardFirmwareModel& firmware);
    // Keeps the card's port registers and the IO image one, as the firmware does: inputs go to
    // the input registers, outputs to the read-back registers, and a port the host wrote through
    // its write register becomes the image's (a port a command changed is written back there).
    void mirror_registers(SimPciCard& card, IoRegisterMap map);
    // One pass of the mirror now (the mirror thread makes one every millisecond).
    void sync_registers();
    void reset();

    // ---- test control ----
    void set_input_port(uint32_t port, uint32_t value);
    void set_input_bit(uint32_t bit, bool on);
    uint32_t output_port(uint32_t port) const;
    void set_output_port(uint32_t port, uint32_t value);
    void set_append_input_port(uint32_t port, uint32_t value);
    uint32_t append_output_port(uint32_t port) const;
    void set_virtual_input(uint32_t bit, bool on);
    // Whether the card knows the newer counter requests (807/808); refused with 24 when not.
    void set_newer_counters(bool known);
    void set_counter(uint8_t bit, int64_t value);
    int64_t counter(uint8_t bit) const;
    int64_t turn_out_delay(uint8_t bit) const;
    Map map(uint8_t axis, uint8_t type_or_bit) const;
    void set_map(uint8_t axis, uint8_t type_or_bit, Map m);
    int32_t filter(uint8_t bit) const;
    // The AD word of a channel: the raw reading of the older set or the signed millivolts of the
    // newer one (349 answers it as 32 bits; 483 the low 16 bits of each).
    void set_ad(uint8_t channel, int32_t value);
    int32_t da_millivolts(uint16_t channel) const;
    // The AD monitor result of a coordinate system: channel, AD value, positions.
    void set_ad_monitor_result(uint16_t crd, uint16_t ch, double ad, std::vector<double> positions);
    // Curves and follow tables as the host stored them (the raw requests).
    std::vector<uint8_t> stored(uint16_t command, uint32_t key) const;
    Pwm pwm(uint8_t channel) const;
    // IO count profiles: the raw 164-byte request last stored for a channel, and its count.
    std::vector<uint8_t> profile(uint16_t channel) const;
    void set_profile(uint16_t channel, std::vector<uint8_t> request);
    void set_profile_count(uint16_t channel, int32_t value);
    // Node bits and ports as the card holds them (levels as they travel on the wire).
    uint32_t node_output_port(uint16_t node, uint16_t port) const;
    void set_node_input_port(uint16_t node, uint16_t port, uint32_t value);
    // The appended AD inputs (905) in volts.
    void set_ad_append(uint16_t channel, float volts);
    // Counter flags by axis (97; 98 clears one) and the axes whose clear flag was reset (96).
    void set_counter_flag(uint8_t axis, uint8_t flag);
    // Axis pins addressed by signal kind (505 writes, 506 reads): the level of (kind, axis).
    void set_pin(uint8_t kind, uint8_t axis, uint8_t level);
    uint8_t pin(uint8_t kind, uint8_t axis) const;
    uint8_t counter_flag(uint8_t axis) const;
    bool clear_flag_reset(uint8_t axis) const;
    // The error record 106 answers for an index (an axis, or 255 for the CAN bus).
    struct ErrorRecord {
        uint16_t code = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };
    void set_errcode(uint8_t index, ErrorRecord e);

private:
    using Handler = CardAnswer (IoModel::*)(std::span<const uint8_t> request);

    CardAnswer write_outbit(std::span<const uint8_t> r);
    CardAnswer read_outbit(std::span<const uint8_t> r);
    CardAnswer read_outport(std::span<const uint8_t> r);
    CardAnswer read_inbit(std::span<const uint8_t> r);
    CardAnswer read_inport(std::span<const uint8_t> r);
    CardAnswer write_outport(std::span<const uint8_t> r);
    CardAnswer read_inport_append(std::span<const uint8_t> r);
    CardAnswer read_outport_append(std::span<const uint8_t> r);
    CardAnswer write_outport_append(std::span<const uint8_t> r);
    CardAnswer read_inbit_append(std::span<const uint8_t> r);
    CardAnswer write_outbit_append(std::span<const uint8_t> r);
    CardAnswer read_outbit_append(std::span<const uint8_t> r);
    CardAnswer read_pin_signal(std::span<const uint8_t> r);
    CardAnswer write_pin_signal(std::span<const uint8_t> r);
    CardAnswer set_map_or_filter(std::span<const uint8_t> r);
    CardAnswer get_map_or_filter(std::span<const uint8_t> r);
    CardAnswer set_turn_out_delay(std::span<const uint8_t> r);
    CardAnswer set_counter_value(std::span<const uint8_t> r);
    CardAnswer read_counter(std::span<const uint8_t> r);
    CardAnswer write_node_outbit(std::span<const uint8_t> r);
    CardAnswer read_node_outbit(std::span<const uint8_t> r);
    CardAnswer read_node_inbit(std::span<const uint8_t> r);
    CardAnswer write_node_outport(std::span<const uint8_t> r);
    CardAnswer read_node_outport(std::span<const uint8_t> r);
    CardAnswer read_node_inport(std::span<const uint8_t> r);
    CardAnswer get_ad(std::span<const uint8_t> r);
    CardAnswer get_ad_all(std::span<const uint8_t> r);
    CardAnswer set_pwm(std::span<const uint8_t> r);
    CardAnswer preset_counter(std::span<const uint8_t> r);
    CardAnswer set_da_mv(std::span<const uint8_t> r);
    CardAnswer get_da_mv(std::span<const uint8_t> r);
    CardAnswer store_request(std::span<const uint8_t> r);
    CardAnswer get_follow_table(std::span<const uint8_t> r);
    CardAnswer get_node_follow_table(std::span<const uint8_t> r);
    CardAnswer get_da_curve(std::span<const uint8_t> r);
    CardAnswer get_pwm_curve(std::span<const uint8_t> r);
    CardAnswer get_ad_monitor_config(std::span<const uint8_t> r);
    CardAnswer get_ad_monitor_result(std::span<const uint8_t> r);
    CardAnswer clear_ad_monitor_result(std::span<const uint8_t> r);
    static uint32_t store_key(uint16_t command, std::span<const uint8_t> r);
    std::vector<uint8_t> stored_locked(uint16_t command, uint32_t key) const;
    CardAnswer read_counter_newer(std::span<const uint8_t> r);
    CardAnswer set_profile_cmd(std::span<const uint8_t> r);
    CardAnswer get_profile(std::span<const uint8_t> r);
    CardAnswer set_profile_enable(std::span<const uint8_t> r);
    CardAnswer clear_profile_count(std::span<const uint8_t> r);
    CardAnswer get_profile_count(std::span<const uint8_t> r);
    CardAnswer get_pwm(std::span<const uint8_t> r);
    CardAnswer get_pwm_onoff(std::span<const uint8_t> r);
    CardAnswer get_axis_pwm_follow(std::span<const uint8_t> r);
    CardAnswer get_axis_da_follow(std::span<const uint8_t> r);
    CardAnswer get_ad_append(std::span<const uint8_t> r);
    CardAnswer get_counter_flag(std::span<const uint8_t> r);
    CardAnswer reset_counter_flag(std::span<const uint8_t> r);
    CardAnswer reset_clear_flag(std::span<const uint8_t> r);
    CardAnswer get_errcode(std::span<const uint8_t> r);

    static uint32_t port_key(uint32_t port);
    static bool bit_of(const std::map<uint32_t, uint32_t>& ports, uint32_t bit);
    static void put_bit(std::map<uint32_t, uint32_t>& ports, uint32_t bit, bool on);
    static uint32_t port_of(const std::map<uint32_t, uint32_t>& ports, uint32_t port);

    void sync_locked();
    // A test control's write and read of one keyed value, under the model's lock.
    template <class Map, class Key, class Value>
    void store_locked_value(Map& m, const Key& key, Value v) {
        std::lock_guard lock(mutex_);
        m[key] = std::move(v);
    }
    template <class Map, class Key>
    typename Map::mapped_type load_locked_value(const Map& m, const Key& key) const {
        std::lock_guard lock(mutex_);
        const auto it = m.find(key);
        return it == m.end() ? typename Map::mapped_type{} : it->second;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<platform::pci::CardPort> port_;
    std::shared_ptr<std::mutex> window_mutex_;
    IoRegisterMap map_{};
    std::vector<uint32_t> last_written_;  // what each write register held at the last pass
    std::thread mirror_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<uint32_t, uint32_t> inputs_, outputs_, append_inputs_, append_outputs_, virtual_inputs_;
    std::map<uint8_t, int64_t> counters_, delays_;
    std::map<std::pair<uint8_t, uint8_t>, Map> maps_;
    std::map<uint8_t, int32_t> filters_;
    std::map<uint8_t, int32_t> ad_;
    std::map<uint16_t, int32_t> da_mv_;
    // (set command, key) -> the request; the key is what the matching get names.
    std::map<std::pair<uint16_t, uint32_t>, std::vector<uint8_t>> stored_;
    struct AdResult {
        uint16_t ch = 0;
        double ad = 0;
        std::vector<double> positions;
    };
    std::map<uint16_t, AdResult> ad_results_;
    std::map<uint8_t, Pwm> pwm_;
    bool newer_counters_ = true;
    std::map<uint16_t, int64_t> wide_counters_;  // 807/808 by 16-bit bit number
    std::map<uint16_t, std::vector<uint8_t>> profiles_;
    std::map<uint16_t, int32_t> profile_counts_;
    std::map<uint16_t, uint16_t> profile_enable_;
    // (node, port) -> value; node bits b live in port b / 32 of the node.
    std::map<std::pair<uint16_t, uint32_t>, uint32_t> node_outputs_, node_inputs_;
    std::map<uint16_t, float> ad_append_;
    std::map<uint8_t, uint8_t> counter_flags_;
    std::map<std::pair<uint8_t, uint8_t>, uint8_t> pins_;
    std::map<uint8_t, bool> clear_flags_;  // axes whose clear flag was reset
    std::map<uint8_t, ErrorRecord> errcodes_;
};

}  // namespace mh::sim
