// Compensation tables of a simulated card.
//
// Leadscrew tables: one per axis and direction, written and read in every form the card knows
// (single pulse requests narrow and wide, unit requests, blocks of 128, the table store's blocks
// of 300 written and 100 read) and kept as values, so a table written one way reads back another.
// A persona without block commands answers 24 to the block writes and reads; a card without the
// table store answers 24 to its query. Faults: a read block claiming more values than it has
// slots, a total that changes between blocks, a block reply shorter than it says.
//
// In-position calibration: settle time, enable and error band per axis (634 writes, 635 reads).
//
// 2-D grids: by axis and by table index, the header as written, the values by element index, the
// angle settings and the enables. A short-grid fault drops the last value of every block read.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

struct LeadscrewTable {
    uint32_t n = 0;
    double startpos = 0, lenpos = 0;
    std::vector<double> values;
};

struct CompensationFaults {
    bool over_slots = false;   // every read block states one value more than its slots
    int32_t total_change = 0;  // blocks after the first state the total plus this
    bool short_block = false;  // a read block carries one value less than it states
    bool short_grid = false;   // a grid block read carries one value less than asked
};

// Values one 2-D grid holds at most: a grid description whose counts multiply to more is
// refused with 2 and the grid kept as it was.
inline constexpr uint32_t kGridRoom = 65536;

struct Grid2d {
    std::vector<uint8_t> header;  // the set request from byte 8 on
    uint32_t total = 0;
    std::vector<double> values;
    std::vector<uint8_t> angle;  // the angle request from byte 8 on
    uint16_t mode = 0, enable = 0;
};

struct PosCalibration {
    int32_t settle_time = 0, enable = 0;
    double err_band = 0;
};

class CompensationModel {
public:
    void attach(CardFirmwareModel& firmware);

    // false: the block commands (917-920) answer 24.
    void set_block_commands(bool known);
    // The table store: absent (633 answers 24), or its enable and capacity for every axis.
    void set_datasheet(bool present, int32_t enable, int32_t capacity);
    void set_faults(const CompensationFaults& faults);

    LeadscrewTable table(uint16_t axis, bool negative) const;
    void put_table(uint16_t axis, bool negative, LeadscrewTable t);
    // The grid of an axis (ex false) or a table index (ex true).
    Grid2d grid(bool ex, uint16_t key) const;
    PosCalibration calibration(uint16_t axis) const;

private:
    using Handler = CardAnswer (CompensationModel::*)(std::span<const uint8_t> request);
    CardAnswer pulse_write(std::span<const uint8_t> r);
    CardAnswer pulse_read(std::span<const uint8_t> r);
    CardAnswer unit_write(std::span<const uint8_t> r);
    CardAnswer unit_read(std::span<const uint8_t> r);
    CardAnswer block_write(std::span<const uint8_t> r);
    CardAnswer block_read(std::span<const uint8_t> r);
    CardAnswer datasheet_enable_set(std::span<const uint8_t> r);
    CardAnswer datasheet_enable_get(std::span<const uint8_t> r);
    CardAnswer datasheet_write(std::span<const uint8_t> r);
    CardAnswer calibrate_set(std::span<const uint8_t> r);
    CardAnswer calibrate_get(std::span<const uint8_t> r);
    CardAnswer grid_header_set(std::span<const uint8_t> r);
    CardAnswer grid_header_get(std::span<const uint8_t> r);
    CardAnswer grid_block_set(std::span<const uint8_t> r);
    CardAnswer grid_block_get(std::span<const uint8_t> r);
    CardAnswer grid_angle_set(std::span<const uint8_t> r);
    CardAnswer grid_angle_get(std::span<const uint8_t> r);
    CardAnswer grid_enable_set(std::span<const uint8_t> r);
    CardAnswer grid_enable_get(std::span<const uint8_t> r);

    LeadscrewTable& slot(uint16_t axis, uint16_t command);
    Grid2d& grid_of(uint16_t command, std::span<const uint8_t> r);

    mutable std::mutex mutex_;
    std::map<std::pair<uint16_t, bool>, LeadscrewTable> tables_;
    std::map<std::pair<bool, uint16_t>, Grid2d> grids_;
    std::map<uint16_t, PosCalibration> calibrations_;
    bool blocks_known_ = true;
    bool datasheet_present_ = false;
    int32_t datasheet_enable_ = 0, datasheet_capacity_ = 0;
    CompensationFaults faults_;
};

}  // namespace mh::sim
