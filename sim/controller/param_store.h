// Controller model: the parameter space of commands 1 (read) and 2 (write), by id and index.
// Every id that the library's interface uses is known; values are kept as the 4 or 8 bytes
// last written (zero until then). An unknown id answers 17 as a controller does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdParamRead = 1;
inline constexpr uint16_t kCmdParamWrite = 2;
// Values the store holds at most (each id and index written counts once). A write of one more
// is answered with 2, the controller's answer to a bad value, and nothing is stored.
inline constexpr size_t kParamRoom = 65536;

class ControllerParamStore {
public:
    // Installs the command handlers on `sim`; they stay valid after this object is gone.
    explicit ControllerParamStore(ControllerSim& sim);

    // The bytes stored for (id, index), absent when never written.
    std::optional<std::vector<uint8_t>> value(uint16_t id, uint16_t index) const;
    void set_value(uint16_t id, uint16_t index, std::vector<uint8_t> bytes);
    // Makes an id known or unknown to the controller.
    void define(uint16_t id);
    void forget(uint16_t id);
    // Every read and write of `id` answers `status` (0: served again), as a controller that
    // knows the setting under another id does.
    void refuse(uint16_t id, int32_t status);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
