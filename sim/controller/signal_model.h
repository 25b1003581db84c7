// Controller model: the dedicated signals of the axes. Pin levels per axis and pin selector
// (command 506 reads them, 505 writes the outputs; a test sets the inputs), the axis IO map
// (133 in its byte-index and 16-bit-index forms, 134 answering in the form of the persona's
// IO-map level) and the exact-stop settings (260, 384) as they were last sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

struct AxisIoMapEntry {
    uint8_t code = 0;
    uint16_t index = 0;
    uint32_t filter = 0;  // thousandths of a second
};

class SignalModel {
public:
    explicit SignalModel(ControllerSim& sim);

    void set_pin(uint8_t axis, uint8_t selector, uint8_t level);
    uint8_t pin(uint8_t axis, uint8_t selector) const;
    // The map entry of a signal; absent until one was set.
    std::optional<AxisIoMapEntry> io_map(uint8_t axis, uint8_t IoType) const;
    void set_io_map(uint8_t axis, uint8_t IoType, AxisIoMapEntry entry);
    // The arguments of the last exact-stop command of an axis (260 or 384).
    std::vector<uint8_t> exact_stop(uint8_t axis) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
