// Controller model: the controller's serial ports as the host passes bytes through them. Command
// 4000 sets a port's mode, 4002 queues the bytes it carries on the port (they come back from
// 4001, as if a loop-back plug were fitted) and answers with the port's set answer, and 4001
// hands out at most the asked number of queued bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdComSetMode = 4000;
inline constexpr uint16_t kCmdComRead = 4001;
inline constexpr uint16_t kCmdComWrite = 4002;

class ControllerSerialModel {
public:
    explicit ControllerSerialModel(ControllerSim& sim);

    uint16_t mode(uint16_t com) const;
    std::vector<uint8_t> queued(uint16_t com) const;
    // The data every later write on `com` is answered with.
    void set_write_answer(uint16_t com, std::vector<uint8_t> answer);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
