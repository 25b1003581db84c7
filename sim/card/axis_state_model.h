// The state words of the card's axes that the host reads directly: the stop reason of an axis
// (8) and its clearing (9), the IO status word of the newer firmware (812; a card may be set up
// not to know it and answer 24), the planner state of an axis (488) and the card's link state
// byte (139).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

#include "card/firmware_model.h"

namespace mh::sim {

struct AxisStateWords {
    int32_t stop_reason = 0;
    uint32_t io_status = 0;
    uint8_t plan_state = 0;
    uint8_t fpga_busy = 0;
    int32_t pulse_errors = 0;
};

class AxisStateModel {
public:
    static constexpr size_t kAxes = 128;

    void attach(CardFirmwareModel& firmware);
    void set(uint8_t axis, const AxisStateWords& words);
    AxisStateWords get(uint8_t axis) const;
    void set_link_state(uint8_t state);
    // Whether the firmware knows the IO status word request (812).
    void set_knows_status_word(bool knows);

    CardAnswer stop_reason(std::span<const uint8_t> r);
    CardAnswer clear_stop_reason(std::span<const uint8_t> r);
    CardAnswer io_status_word(std::span<const uint8_t> r);
    CardAnswer status_advance(std::span<const uint8_t> r);
    CardAnswer link_state(std::span<const uint8_t> r);

private:
    mutable std::mutex mutex_;
    std::array<AxisStateWords, kAxes> axes_{};
    uint8_t link_state_ = 0;
    bool knows_status_word_ = true;
};

}  // namespace mh::sim
