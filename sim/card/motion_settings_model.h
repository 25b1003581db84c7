// The card's stored motion settings that a set command writes and a get command answers: the
// collision guard, portal coordinates and lift and traverse values, tangent following, rotary-cut
// initialisation and cut-in, knife positioning, phasing, input-shaper compensation, feedforward,
// modulo, minimum travel time, acute angles, tool length, normal direction, gap compensation,
// displacement following and synchronous motion. Each set is kept whole under its key (axis,
// coordinate system, cutter id); the get answers the stored fields at its own reply offsets
// (zeros for a key never set). The states of the input shaper, tracking and U-moves follow
// their on and off commands.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class MotionSettingsModel {
public:
    void attach(CardFirmwareModel& firmware);

    // The last request of a set command under a key (empty when none).
    std::vector<uint8_t> stored(uint16_t set_command, uint32_t key) const;
    // Makes the displacement read (591) answer `count` but carry only `axes`.
    void script_displacement(uint16_t crd, uint16_t count, std::vector<uint16_t> axes);

private:
    CardAnswer set(size_t row, std::span<const uint8_t> r);
    CardAnswer get(size_t row, std::span<const uint8_t> r);
    CardAnswer state(uint16_t command, std::span<const uint8_t> r);
    CardAnswer displacement(std::span<const uint8_t> r);

    mutable std::mutex mutex_;
    std::map<std::pair<uint16_t, uint32_t>, std::vector<uint8_t>> stored_;
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> states_;  // (state read id, key) -> value
    std::map<uint16_t, std::pair<uint16_t, std::vector<uint16_t>>> scripted_displacement_;
};

}  // namespace mh::sim
