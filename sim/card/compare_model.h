// Position compare of a simulated card. Per axis (and for the card-wide two-axis list, axis 255)
// a queue of compare points that the axes consume as they pass them: a point fires when its axis
// stands at or beyond the position in the point's direction (dir 1 upwards, 0 downwards; a
// two-axis point when both have), and the output-bit actions switch the IO image (1 on, 2 off,
// 3 toggle, on the card's bit actpara). Positions are kept in the width of the card's command
// set: i32 pulses, i64 thousandths of a unit, or f64 units.
//
// Besides the lists: the multi-point compare, the high-speed compare units kept over the
// parameter store (a position written to parameter 75 replaces the unit's points, or is added
// in modes 4 and 6 of parameter 78), their table (135) and linear runs (629), whose chunks are
// checked as they come (numbering, lengths, counts) and stored when the last one arrives, the
// FIFOs with their free space, and the two-axis compare stores.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "card/axis_model.h"
#include "card/firmware_model.h"

namespace mh::sim {

class IoModel;
class ParamStore;

class CompareModel {
public:
    struct Point {
        uint8_t axis[2] = {};
        double pos[2] = {};  // in the card's units (pulses or units)
        uint8_t dir[2] = {};
        uint8_t action = 0;
        int32_t actpara = 0;
        bool two_axis = false;
    };
    struct LinearRun {
        double start = 0;
        double increment = 0;
        int32_t count = 0;
    };

    // Answers the compare commands of `firmware`; the parameter set commands go through here to
    // `params` first, so the model sees the compare positions of the units. All three must
    // outlive the firmware's users; `io` and `axes` may be null.
    void attach(CardFirmwareModel& firmware, ParamStore& params, AxisModel* axes, IoModel* io);
    void set_width(AxisWidth width);
    // Whether the card knows 377 (24 when not).
    void set_knows_hcmp_clear(bool known);
    // The free space the FIFO free-space commands report.
    void set_fifo_free(uint32_t free);

    // Called with the command id at the start of every request this model answers, on the
    // card's thread (a test looks at the host's state while a request is in flight).
    void set_observer(std::function<void(uint16_t command)> observer);

    // ---- test view ----
    std::vector<Point> points(uint8_t axis) const;
    uint32_t done(uint8_t axis) const;
    std::vector<double> hcmp_points(uint8_t hcmp) const;
    std::vector<int32_t> hcmp_table(uint8_t hcmp) const;
    std::vector<LinearRun> linear_runs(int32_t hcmp) const;
    // Compare positions of list segments (579/580) stored once their last packet came, by crd.
    std::vector<double> fifo_positions(uint8_t crd) const;
    uint32_t segments(uint8_t crd) const;
    // A failure the next assembly step reports (the chunk that broke the rule), 0 when none.
    int32_t last_assembly_fault() const;

private:
    using Handler = CardAnswer (CompareModel::*)(std::span<const uint8_t> request);

    double pos_at(std::span<const uint8_t> r, size_t off, bool wide) const;
    void append_pos(std::vector<uint8_t>& out, double pos, bool wide) const;
    bool wide() const { return width_ != AxisWidth::kPulses32; }
    // Fires the points whose axes have passed them (the lock is held).
    void consume_locked();
    double axis_position(uint8_t axis) const;
    void fire(const Point& p);

    CardAnswer clear_points(std::span<const uint8_t> r);
    CardAnswer add_point(std::span<const uint8_t> r);
    CardAnswer current_point(std::span<const uint8_t> r);
    CardAnswer points_done(std::span<const uint8_t> r);
    CardAnswer points_left(std::span<const uint8_t> r);
    CardAnswer set_config(std::span<const uint8_t> r);
    CardAnswer get_config(std::span<const uint8_t> r);
    CardAnswer add_point_extern(std::span<const uint8_t> r);
    CardAnswer add_point_unit(std::span<const uint8_t> r);
    CardAnswer add_point_extern_unit(std::span<const uint8_t> r);
    CardAnswer add_point_cycle(std::span<const uint8_t> r);
    CardAnswer add_point_extend(std::span<const uint8_t> r);
    CardAnswer current_point_unit(std::span<const uint8_t> r);
    CardAnswer current_point_extern_unit(std::span<const uint8_t> r);
    CardAnswer set_multi(std::span<const uint8_t> r);
    CardAnswer get_multi(std::span<const uint8_t> r);
    CardAnswer add_multi(std::span<const uint8_t> r);
    CardAnswer add_multi_unit(std::span<const uint8_t> r);
    CardAnswer clear_multi_or_cycle_2d(std::span<const uint8_t> r);
    CardAnswer current_multi(std::span<const uint8_t> r);
    CardAnswer multi_done(std::span<const uint8_t> r);
    CardAnswer set_param(std::span<const uint8_t> r);
    CardAnswer hcmp_clear(std::span<const uint8_t> r);
    CardAnswer hcmp_state(std::span<const uint8_t> r);
    CardAnswer hcmp_table_chunk(std::span<const uint8_t> r);
    CardAnswer hcmp_linear_chunk(std::span<const uint8_t> r);
    CardAnswer hcmp_add_unit(std::span<const uint8_t> r);
    CardAnswer hcmp_set_liner_unit(std::span<const uint8_t> r);
    CardAnswer hcmp_get_liner_unit(std::span<const uint8_t> r);
    CardAnswer hcmp_state_unit(std::span<const uint8_t> r);
    CardAnswer store_2d(std::span<const uint8_t> r);
    CardAnswer get_2d_config(std::span<const uint8_t> r);
    CardAnswer get_2d_config_f64(std::span<const uint8_t> r);
    CardAnswer add_2d_point(std::span<const uint8_t> r);
    CardAnswer state_2d(std::span<const uint8_t> r);
    CardAnswer state_2d_f64(std::span<const uint8_t> r);
    CardAnswer clear_2d(std::span<const uint8_t> r);
    CardAnswer get_2d_pwm(std::span<const uint8_t> r);
    CardAnswer fifo_free(std::span<const uint8_t> r);
    CardAnswer fifo_ok(std::span<const uint8_t> r);
    CardAnswer fifo_get_config(std::span<const uint8_t> r);
    CardAnswer fifo_line(std::span<const uint8_t> r);
    CardAnswer fifo_arc(std::span<const uint8_t> r);
    CardAnswer fifo_count(std::span<const uint8_t> r);
    CardAnswer hcmp_fifo_points(std::span<const uint8_t> r);
    CardAnswer hcmp_fifo_mode(std::span<const uint8_t> r);
    CardAnswer hcmp_fifo_get_mode(std::span<const uint8_t> r);
    CardAnswer hcmp_2d_fifo_points(std::span<const uint8_t> r);
    // One packet of a list segment carrying compare points (sequence and count at their
    // offsets, positions from `positions_at`).
    CardAnswer segment_packet(std::span<const uint8_t> r, size_t seq_at, size_t count_at, size_t positions_at,
                              uint32_t fixed_length);

    mutable std::mutex mutex_;
    ParamStore* params_ = nullptr;
    AxisModel* axes_ = nullptr;
    IoModel* io_ = nullptr;
    AxisWidth width_ = AxisWidth::kPulses32;
    bool knows_377_ = true;
    uint32_t fifo_free_ = 1000;
    std::map<uint8_t, std::deque<Point>> lists_;
    std::map<uint8_t, uint32_t> done_;
    std::map<uint8_t, std::pair<uint8_t, uint8_t>> config_;  // axis -> enable, source
    std::map<uint8_t, std::deque<Point>> multi_;
    std::map<uint8_t, uint32_t> multi_done_;
    std::map<uint8_t, std::vector<uint8_t>> multi_config_;
    std::map<uint8_t, std::vector<double>> hcmp_points_;
    std::map<uint8_t, double> hcmp_increment_;
    std::map<uint8_t, std::vector<int32_t>> hcmp_tables_;
    std::vector<int32_t> table_pending_;
    uint16_t table_next_ = 0;
    std::map<int32_t, std::vector<LinearRun>> linear_runs_;
    std::vector<LinearRun> linear_pending_;
    int32_t linear_total_ = -1;
    std::map<uint16_t, std::vector<uint8_t>> stored_;  // (command << 8 | unit) -> request
    std::map<uint8_t, std::deque<Point>> points_2d_;
    std::map<uint8_t, uint32_t> done_2d_;
    std::map<uint8_t, std::vector<double>> fifo_positions_;
    std::map<uint8_t, uint32_t> segments_;
    std::vector<double> segment_pending_;
    uint16_t segment_next_ = 0;
    std::vector<uint8_t> segment_head_;  // the segment of the packets so far (must repeat)
    std::map<uint8_t, uint8_t> fifo_modes_;
    std::map<uint8_t, std::vector<double>> hcmp_fifo_;
    int32_t fault_ = 0;
    std::function<void(uint16_t)> observer_;
};

}  // namespace mh::sim
