// Controller model: axis configuration settings that a controller keeps per axis or coordinate
// system and gives back as it was set (leadscrew tables, profiles and their limits, tangent
// follow, retract deviation, EZ and home-finish maps, in-position and error bands, encoder
// checks, the extra encoder, fairing, the acute-angle rule and the arc zone limit), the current
// and vector speeds, and a persona switch for the
// older controllers that answer 17 to the profile commands (the host then writes parameters).
#pragma once

#include <cstdint>
#include <memory>

#include "controller/controller_sim.h"

namespace mh::sim {

class AxisConfigModel {
public:
    // Installs the command handlers on `sim`; they stay valid after this object is gone.
    explicit AxisConfigModel(ControllerSim& sim);

    // True: every profile command (390 to 397) answers 17, as on a controller without them.
    void refuse_profile_commands(bool refuse);
    // The raw 32-bit speed word of an axis (thousandths or f32 bits, as the persona keeps them),
    // and the vector speed of a coordinate system.
    void set_speed_word(uint8_t axis, uint32_t word);
    void set_vector_speed(uint8_t crd, double speed);
    // What the count-error check (259) of an axis answers: the state word and two values.
    void set_count_error(uint16_t axis, uint16_t state, double first, double second);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
