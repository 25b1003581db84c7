// Controller model: the retained memory of commands 380 (write) and 381 (read), addressed by
// byte: bytes 0-0x7FFF, floats from 0x8000, ints from 0x10000, shorts from 0x18000 to 0x1FFFF.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

inline constexpr uint16_t kCmdPersistentWrite = 380;
inline constexpr uint16_t kCmdPersistentRead = 381;
inline constexpr uint32_t kPersistentSize = 0x20000;

class PersistentMemory {
public:
    explicit PersistentMemory(ControllerSim& sim);

    std::vector<uint8_t> read(uint32_t start, uint32_t len) const;
    void write(uint32_t start, const std::vector<uint8_t>& bytes);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
