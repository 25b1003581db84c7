// The card's trajectory tables, gear, cam and motion blocks as the host loads and reads them.
//
// Tables: an assembler per axis takes a begin command (count announced) and the chunks of every
// layout, checks chunk numbers (0, 1, ..., 0xFFFF), counts and fixed lengths, rebuilds the PT
// deltas of the older command set (continuing the axis's last point when a table is extended
// without a begin command) and answers the used count (123). The table starts (128 and the
// continuous start 561) run each listed axis's table to its last point at once, through the mover
// the test gives. The continuous calculation (560) answers the computed values page by page.
//
// Blocks: setters of gear, cam and motion blocks are stored by command and key and acknowledged;
// getters and status readers answer a reply long enough for every field (zeros, status bytes
// from `block_status`). Cam points written in packets (672) are kept per table and read back in
// packets (673), with switchable faults; the bulk cam table (385, 386) is assembled like a table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

// How a table's positions came: i32 pulses (older), i32 thousandths (narrow unit form) or f64
// units (wide unit form). The mover gets pulses for the first and units for the other two.
enum class TableForm : uint8_t { kPulses, kThousandths, kUnits };

struct TablePoint {
    int32_t time = 0;
    double position = 0;  // pulses or units, by the table's form
    double extra = 0;     // velocity or percent
};

// Points the table of one axis holds at most (runs of chunks that extend a table included): a
// chunk that would pass it is refused with 2 and adds nothing.
inline constexpr size_t kCardTableRoom = 65536;

struct AxisTable {
    uint16_t kind = 0;       // the begin command (120, 124, 562), 0 before any
    uint32_t announced = 0;  // count of the begin command
    std::vector<TablePoint> points;
    TableForm form = TableForm::kPulses;
    bool complete = false;  // the 0xFFFF chunk arrived
    uint16_t next_chunk = 0;
    int32_t faults = 0;  // chunks refused
    double vel_begin = 0, vel_end = 0;
    std::vector<std::vector<double>> continuous;  // six values per point of a continuous table
    bool started = false;
};

struct CamPacketFaults {
    int32_t count_override = -1;  // every reply states this many points (e.g. 0 or 11)
    int32_t total_change = 0;     // replies after the first state the total plus this
};

class TableModel {
public:
    static constexpr uint32_t kAxes = 256;
    using Mover = std::function<void(uint32_t axis, double last_position, TableForm form)>;

    void attach(CardFirmwareModel& firmware);
    void set_mover(Mover mover);

    AxisTable table(uint32_t axis) const;
    // 123 answers this count instead of the points held (negative: the points held).
    void set_used_override(int32_t used);
    // 560 states this many values in every reply (negative: what is left, at most 150).
    void set_calc_announce(int32_t announced);
    void set_cam_faults(const CamPacketFaults& faults);
    // The cam points of a table as written: five f64 and the type per point.
    size_t cam_points(uint16_t table) const;
    // The bulk cam table of a slave axis (first and second arrays, as f32 were sent).
    std::vector<float> cam_table_first(uint16_t slave) const;
    // The last request stored under a block setter's command and key.
    std::vector<uint8_t> block(uint16_t command, uint16_t key) const;
    void set_block_status(std::vector<uint8_t> status_bytes, int32_t error_id);
    void reset();

private:
    struct CamTable {
        uint16_t total = 0;
        double first = 0, second = 0;
        std::vector<std::array<double, 5>> points;
        std::vector<uint16_t> types;
        uint16_t next_chunk = 0;
    };
    struct BulkCam {
        uint32_t announced = 0;
        std::vector<float> first, second;
        uint16_t next_chunk = 0;
    };

    CardAnswer begin(std::span<const uint8_t> request);
    CardAnswer chunk(std::span<const uint8_t> request);
    CardAnswer used(std::span<const uint8_t> request);
    CardAnswer start(std::span<const uint8_t> request);
    CardAnswer gear_start(std::span<const uint8_t> request);
    CardAnswer calc(std::span<const uint8_t> request);
    CardAnswer continuous_start(std::span<const uint8_t> request);
    CardAnswer run_index(std::span<const uint8_t> request);
    CardAnswer cam_table_begin(std::span<const uint8_t> request);
    CardAnswer cam_table_chunk(std::span<const uint8_t> request);
    CardAnswer cam_points_write(std::span<const uint8_t> request);
    CardAnswer cam_points_read(std::span<const uint8_t> request);
    CardAnswer store_block(std::span<const uint8_t> request);
    CardAnswer read_block(std::span<const uint8_t> request);
    // Checks a chunk number against the next one expected; advances it.
    static bool chunk_in_order(uint16_t number, uint16_t count, uint16_t per_chunk, uint16_t& next);

    mutable std::mutex mutex_;
    AxisTable axes_[kAxes];
    int32_t pt_last_position_[kAxes] = {};
    int32_t pt_last_time_[kAxes] = {};
    Mover mover_;
    int32_t used_override_ = -1;
    int32_t calc_announce_ = -1;
    CamPacketFaults cam_faults_;
    std::map<uint16_t, CamTable> cams_;
    std::map<uint16_t, BulkCam> bulk_cams_;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> blocks_;
    std::vector<uint8_t> block_status_ = {1, 0, 0, 0, 0, 0};
    int32_t block_error_ = 0;
};

}  // namespace mh::sim
