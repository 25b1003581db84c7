// Controller model: electronic gearing, the gear follow profile, grant error protection, axis
// conflict protection and the handwheel. Stores answer with what was set: a gear record is
// read back without its axis byte, with an in-gear state (1 after gear in, 0 after gear out)
// and an aborted state a test sets; the handwheel keeps axis lists and ratio slots (i32
// hundredths) per list index, its mode, indexes and input bytes. Ellipse moves, pause-mode
// moves and handwheel start and stop are accepted and kept for the test.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

class ControllerCouplingModel {
public:
    explicit ControllerCouplingModel(ControllerSim& sim);

    void set_gear_aborted(uint8_t axis, uint8_t state);
    uint8_t gear_state(uint8_t axis) const;

    std::vector<uint8_t> handwheel_axis_list(uint8_t index) const;
    void set_handwheel_axis_list(uint8_t index, std::vector<uint8_t> axes);
    int32_t handwheel_ratio(uint8_t index, uint16_t slot) const;
    void set_handwheel_ratio(uint8_t index, uint16_t slot, int32_t hundredths);
    std::array<uint8_t, 2> handwheel_mode() const;
    void set_handwheel_input(std::array<uint8_t, 3> bytes);
    // Axis of the last handwheel start (362); -1 after a stop (363) or before any start.
    int handwheel_axis() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
