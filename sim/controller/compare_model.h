// Controller model: position compare. A queue of points per axis and one for the axis pair
// (axis 255), run down as the simulated axes pass their points (looked at whenever the host asks
// for a count or the current point); the 1-D comparators' state, the 2-D comparators with their
// configuration, PWM settings and points; the FIFOs of both kinds with a capacity, their modes
// and the free room they report; the position ratios; and a wafer measurement whose samples are
// answered in batches of up to 100 pairs. Compare pins (selector 12) are the IO model's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/axis_model.h"
#include "controller/controller_sim.h"

namespace mh::sim {

class ControllerCompareModel {
public:
    ControllerCompareModel(ControllerSim& sim, ControllerAxisModel& axes);

    // Points still queued for an axis (255: the pair) and passed so far.
    size_t queued(uint8_t axis) const;
    int32_t runned(uint8_t axis) const;
    // The answer of command 114 for a 1-D comparator: position (thousandths), remained, runned.
    void set_hcmp_state(uint8_t hcmp, int64_t position, int32_t remained, int32_t runned);
    // Points a FIFO holds at the most (1000 unless changed); 1-D and 2-D alike.
    void set_fifo_capacity(uint32_t points);
    std::vector<float> hcmp_fifo(uint8_t hcmp) const;
    size_t hcmp2d_fifo_size(uint8_t hcmp) const;
    size_t hcmp2d_points(uint8_t hcmp) const;
    // The value sampled at point i is value_base + i.
    void set_wafer_value_base(int32_t base);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
