// Controller model: the digital IO of a controller. Inputs are set by the test and read by bit
// and by 32-bit port; outputs are written and read back the same way. An input counter per
// input bit, the timed reversal of an output (it flips now and flips back once its time has
// passed), the IO map of an axis or of the virtual inputs (axis 255) in the narrow and the wide
// form, the virtual input states the pin read answers with selector 255, and the levels of the
// other pins (the compare outputs, selector 12) as the pin write set them.
#pragma once

#include <cstdint>
#include <memory>

#include "controller/controller_sim.h"

namespace mh::sim {

struct IoMapEntry {
    uint8_t code = 0;
    uint16_t index = 0;
    uint32_t filter = 0;  // thousandths
};

class ControllerIoModel {
public:
    explicit ControllerIoModel(ControllerSim& sim);

    void set_input(uint16_t bit, bool on);
    bool output(uint16_t bit) const;
    void set_output(uint16_t bit, bool on);
    int32_t count_value(uint16_t bit) const;
    void set_count_value(uint16_t bit, int32_t value);
    void set_virtual_input(uint16_t bit, uint8_t state);
    IoMapEntry io_map(uint8_t axis, uint8_t bit) const;
    void set_io_map(uint8_t axis, uint8_t bit, IoMapEntry entry);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
