// Controller model: single interpolation segments (a line, 59, and an arc or circle, 60) that
// move the axes of the axis model straight to their targets, and the circle counter of each
// channel (start 924, flag 925, reset 926, value 927).
#pragma once

#include <cstdint>
#include <memory>

#include "controller/axis_model.h"
#include "controller/controller_sim.h"

namespace mh::sim {

class SegmentModel {
public:
    SegmentModel(ControllerSim& sim, ControllerAxisModel& axes);

    // The count a channel reports.
    void set_circle_count(uint8_t channel, uint16_t count);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
