// Controller model: the axes of a controller. Each axis has a command position that moves,
// an encoder and a work position that follow it with their own offsets, a target, a done flag,
// a stop reason, a run mode and its signal and enable records. A point-to-point move clears the
// done flag for the move time (or until it is released, for a held axis) and ends on its
// target; a velocity move runs until it is stopped. Every command form of the library is
// understood: the oldest sequences (21/22/23/26, 29/32/30), the dated forms (256, 452), the f64
// forms (450, 451, 448, 449, 481) and positions as i64 thousandths or f64.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "controller/controller_sim.h"

namespace mh::sim {

// Stop reasons the model reports after a stop command.
inline constexpr int32_t kStopReasonDecel = 1;
inline constexpr int32_t kStopReasonImmediate = 2;

class ControllerAxisModel {
public:
    // `axes` values answer an all-axes read (axis 255).
    explicit ControllerAxisModel(ControllerSim& sim, uint16_t axes = 6);

    // How long a point-to-point move takes (ms); 200 unless changed.
    void set_move_time_ms(uint32_t ms);
    // A held axis keeps moving (done 0) until released; its move then ends at once.
    void hold(uint16_t axis, bool held);
    // The number of values an all-axes read answers with.
    void set_value_count(uint16_t count);

    bool done(uint16_t axis) const;
    double command_position(uint16_t axis) const;
    double target(uint16_t axis) const;
    void set_command_position(uint16_t axis, double pos);
    void set_encoder_offset(uint16_t axis, double offset);
    int32_t stop_reason(uint16_t axis) const;
    // The 17 data bytes command 69 answers with (signal states, or enable states with bit 7).
    void set_io_record(uint16_t axis, const std::array<uint8_t, 17>& signals, const std::array<uint8_t, 17>& enables);
    void set_run_mode(uint16_t axis, uint8_t mode);

    // Check done (3) and the stops (4, 5) address a coordinate system by its number with bit 7
    // set; such requests go to this handler (command id, coordinate system), the list model's.
    using CoordinateHandler = std::function<Reply(uint16_t cmd, uint8_t crd)>;
    void route_coordinates(CoordinateHandler handler);

    // Starts a point-to-point move of `axis` to `target` as a move command would (a home search
    // runs this way).
    void start_move(uint16_t axis, double target);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
