// Position latches of a simulated card: per axis a queue of captured positions that a test (or
// a moving axis's input edge) adds to; 93 reports how many wait, 92 hands out the oldest (the
// queue keeps it when empty and reports 0), 94 clears the queue of an axis.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>

#include "card/firmware_model.h"

namespace mh::sim {

class LatchModel {
public:
    void attach(CardFirmwareModel& firmware);
    // A capture on the axis's latch input at this position.
    void capture(uint8_t axis, int64_t position);
    uint32_t waiting(uint8_t axis) const;
    // Newer cards answer 92 with i64 thousandths, and axis 255 with one value per axis of the
    // card (`axes`); older cards with an i32 of the axis.
    void set_wide(bool wide, uint8_t axes = 8);

private:
    using Handler = CardAnswer (LatchModel::*)(std::span<const uint8_t> request);
    CardAnswer latch_count(std::span<const uint8_t> r);
    CardAnswer latch_value(std::span<const uint8_t> r);
    CardAnswer reset_latch(std::span<const uint8_t> r);

    mutable std::mutex mutex_;
    std::map<uint8_t, std::deque<int64_t>> queues_;
    bool wide_ = false;
    uint8_t axes_ = 8;
};

}  // namespace mh::sim
