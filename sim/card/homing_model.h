// The home search of a simulated card and the axis settings it keeps whole per axis.
//
// Home search: 36 starts it on an axis; the axis runs to its home switch (a point move of the
// axis model, so it reports busy and then done), the home result (370) reads 1 once the axis is
// done at home, and the home latch holds the switch position: flag 35 (cleared by 42), value 38
// (i32 pulses, or i64 on newer cards) and the f64 value 461 of the axis model's value store.
// The EZ latch answers 200 (flag), 201 (i32 pulses, or f64 units on the newest platform) and 202
// (reset) the same way; 201 and 462 of the axis model's value store follow its captures.
//
// Settings kept as the set command sent them and answered by their get command: the home profile
// (371/372, f64 or f32 form by the request's length), home position offset (373/374), finish map
// (642/643), encoder checks (651/652, 653/654), the encoder link (667/668) and the EZ and INP
// sources (552/553, 684/685), the return from a limit switch (442/443). The home search limits (956/957) are only
// stored. 650 answers the axis's done state and encoder. The axis types (1009) and node addresses (1022) of a bus-axis
// card are set by a test.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class AxisModel;

class HomingModel {
public:
    // Answers the commands of `firmware`; `axes` (optional) runs the home moves. Both must
    // outlive this model's use.
    void attach(CardFirmwareModel& firmware, AxisModel* axes = nullptr);

    // ---- test control ----
    // Where the axis meets its home switch, in pulses (0 unless set).
    void set_home_switch(uint16_t axis, double pulses);
    // The home latch value 38 as an i64 (newer cards) rather than an i32.
    void set_wide_latch(bool wide);
    void set_axis_type(uint16_t axis, uint16_t type);
    void set_node_address(uint16_t axis, uint16_t node);
    // The latch of the EZ signal at this position (pulses; the same number as units in 462).
    void capture_ez(uint16_t axis, double position);
    // 201 answers the EZ latch as f64 units (the newest platform) rather than i32 pulses.
    void set_ez_units(bool units);
    // The last request of a set command for an axis (empty when none).
    std::vector<uint8_t> stored(uint16_t set_command, uint16_t axis) const;
    // How many home searches were started on the axis.
    uint32_t home_moves(uint16_t axis) const;

private:
    struct Home {
        bool started = false;
        bool latched = false;
        uint32_t moves = 0;
        double home_switch = 0;
        bool ez_latched = false;
        double ez_value = 0;
    };
    CardAnswer home_move(std::span<const uint8_t> r);
    CardAnswer home_result(std::span<const uint8_t> r);
    CardAnswer latch_flag(std::span<const uint8_t> r);
    CardAnswer latch_value(std::span<const uint8_t> r);
    CardAnswer latch_reset(std::span<const uint8_t> r);
    CardAnswer ez_flag(std::span<const uint8_t> r);
    CardAnswer ez_value(std::span<const uint8_t> r);
    CardAnswer ez_reset(std::span<const uint8_t> r);
    CardAnswer encoder_done(std::span<const uint8_t> r);
    CardAnswer axis_type(std::span<const uint8_t> r);
    CardAnswer node_address(std::span<const uint8_t> r);
    CardAnswer el_return(std::span<const uint8_t> r);
    CardAnswer set(size_t row, std::span<const uint8_t> r);
    CardAnswer get(size_t row, std::span<const uint8_t> r);
    // True when the axis is done at the end of a home search (caller holds the lock).
    bool at_home(uint16_t axis) const;

    mutable std::mutex mutex_;
    AxisModel* axes_ = nullptr;
    bool wide_latch_ = false;
    bool ez_units_ = false;
    std::map<uint16_t, Home> homes_;
    std::map<uint16_t, uint16_t> types_;
    std::map<uint16_t, uint16_t> nodes_;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> stored_;
};

}  // namespace mh::sim
