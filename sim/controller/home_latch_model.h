// Controller model: homing and latches. A home search (36) moves the axis to its home switch
// like a point move (the axis reads busy meanwhile); when it has arrived the home result (370)
// reads 1, the axis stands at the switch and the home latch holds the switch position with its
// flag set. The axis and EZ latches keep a flag and a value per axis that a test sets; the
// numbered hardware latches and the soft latches keep their mode records, sources per channel,
// capture counts and values, and the hardware latches a stop-axis list. The home profile
// (371/372) and home position (373/374) are given back as they were set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/axis_model.h"
#include "controller/controller_sim.h"

namespace mh::sim {

class HomeLatchModel {
public:
    // Installs the command handlers on `sim`; homing moves axes of `axes`.
    HomeLatchModel(ControllerSim& sim, ControllerAxisModel& axes);

    // Where the home switch of an axis stands (0 unless set).
    void set_home_switch(uint16_t axis, double position);
    // The axis (which 0) or EZ (which 1) latch of an axis: flag and value in user units.
    void set_latch(int which, uint16_t axis, uint16_t flag, double value);
    // What a hardware (soft false) latch channel has captured.
    void set_capture(bool hardware, uint16_t latch, uint16_t axis, int32_t number, float value);
    // The values an all-axes latch read answers with (6 unless set).
    void set_value_count(uint16_t count);
    std::vector<uint16_t> stop_axes(uint16_t latch) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
