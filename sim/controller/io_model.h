// Controller model: the digital IO of a controller. Inputs are set by the test and read by bit
// and by 32-bit port; outputs are written and read back the same way. An input counter per
// input bit and the timed reversal of an output (it flips now and flips back once its time has
// passed). The virtual IO map (axis 255) and the virtual inputs and compare outputs (pin
// selectors 255 and 12) are the signal model's maps and pins.
#pragma once

#include <cstdint>
#include <memory>

#include "controller/controller_sim.h"

namespace mh::sim {

class ControllerIoModel {
public:
    explicit ControllerIoModel(ControllerSim& sim);

    void set_input(uint16_t bit, bool on);
    bool output(uint16_t bit) const;
    void set_output(uint16_t bit, bool on);
    int32_t count_value(uint16_t bit) const;
    void set_count_value(uint16_t bit, int32_t value);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
