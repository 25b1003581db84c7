// The state of the card's continuous-interpolation lists as the host queries it: free room
// (167), the mark of the running segment (168), the run state (169; 4 = stopped) and the room
// left after the processed segments (185), per coordinate system.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "card/firmware_model.h"

namespace mh::sim {

struct ListState {
    uint32_t remain_space = 5000;
    uint32_t current_mark = 0;
    uint8_t run_state = 4;
    uint32_t processed_remain_space = 5000;
};

class ListStateCommands {
public:
    static constexpr size_t kCrdCount = 16;

    void attach(CardFirmwareModel& firmware);
    void set(uint8_t crd, const ListState& state);
    ListState get(uint8_t crd) const;

private:
    // Answers one field of the state of the request's coordinate system.
    CardAnswer answer(uint32_t (*field)(const ListState& state), std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    std::array<ListState, kCrdCount> lists_{};
};

}  // namespace mh::sim
