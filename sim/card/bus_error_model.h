// Fieldbus errors and state as a bus card keeps them: the current state of a channel, detailed
// state entries, a history of state records served in pages, error words per port and per axis
// (the error of one port can be set to clear after a number of polls, as a bus coming back after
// a reset does), the error switches, the CANopen node blocks, the bus log and a UDP port that
// echoes what it is sent.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

struct SimStateRecord {
    uint64_t time_stamp;
    int32_t err_index;
    uint16_t slave_addr;
    int32_t err_type;
    int32_t err_code;
    int32_t info[4];
};

class BusErrorModel {
public:
    void attach(CardFirmwareModel& firmware);

    // `n` records; record i has time stamp 1000 + i, index i, slave i % 7, type 2, code 0x100 + i
    // and info i, -i, 2i, 3i.
    void set_records(uint32_t n);
    // Pages answer up to this many records more than asked (a card that ignores the count).
    void set_page_excess(uint32_t extra);
    // A page never carries more than this many records (0: no cap besides the count asked).
    void set_page_cap(uint32_t cap);
    // The error word of a port; it reads `code` for the next `polls` queries, then 0.
    void set_port_error(uint8_t port, uint16_t code, uint32_t polls = UINT32_MAX);
    void set_axis_error(uint16_t axis, uint16_t code);
    // Axis-error clears seen, by axis number (255: all).
    std::vector<uint16_t> axis_clears() const;
    // The node blocks of commands 108 and 109 (their whole reply data).
    void set_node_block(uint16_t command, std::vector<uint8_t> data);
    void set_detail(int32_t value, uint32_t count);

private:
    using Handler = CardAnswer (BusErrorModel::*)(std::span<const uint8_t>);

    CardAnswer current_state(std::span<const uint8_t> r);
    CardAnswer detail_state(std::span<const uint8_t> r);
    CardAnswer records(std::span<const uint8_t> r);
    CardAnswer bus_errcode(std::span<const uint8_t> r);
    CardAnswer axis_errcode(std::span<const uint8_t> r);
    CardAnswer clear_axis_errcode(std::span<const uint8_t> r);
    CardAnswer set_switch(std::span<const uint8_t> r);
    CardAnswer get_switch(std::span<const uint8_t> r);
    CardAnswer errcode_ex(std::span<const uint8_t> r);
    CardAnswer lost_heartbeat(std::span<const uint8_t> r);
    CardAnswer emergency(std::span<const uint8_t> r);
    CardAnswer get_log(std::span<const uint8_t> r);
    CardAnswer log_state(std::span<const uint8_t> r);
    CardAnswer udp_send(std::span<const uint8_t> r);
    CardAnswer accept(std::span<const uint8_t> r);

    struct PortError {
        uint16_t code = 0;
        uint32_t polls = 0;
    };

    mutable std::mutex mutex_;
    std::vector<SimStateRecord> records_;
    uint32_t excess_ = 0;
    uint32_t cap_ = 0;
    std::map<uint8_t, PortError> ports_;
    std::map<uint16_t, uint16_t> axes_;
    std::vector<uint16_t> clears_;
    std::map<uint16_t, uint16_t> switches_;
    std::map<uint16_t, std::vector<uint8_t>> blocks_;
    int32_t detail_value_ = 0;
    uint32_t detail_count_ = 0;
};

}  // namespace mh::sim
