// Latch units of a simulated newer card: hardware units (400-408), software units (410-416) and
// the output pulsed on a capture (648/649).
//
// The mode records (400/410) and the output record (648) keep the request's field bytes and the
// read commands (401/411, 649) answer them from reply byte 12 in the read layout. The sources
// (402/412: i32 unit at 8, axis at 12, source at 16) answer 403/413 (u16 axis at 8, unit at 10)
// as a u32 count of 1 at 12 and the value at 16. Captures, which a test adds, wait per unit:
// 405/415 answer their number, 406/416 hand out the oldest as an f32 (0 when none waits), and
// 404/414 clear them. The stop-axis list (407: u16 unit, count, axes) answers 408 with the axes
// as words and the two trailing bytes the card adds to a word block.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class LatchUnitModel {
public:
    void attach(CardFirmwareModel& firmware);
    // A capture of the unit (software unit when `soft`) at this position.
    void capture(bool soft, uint16_t unit, float position);
    uint32_t waiting(bool soft, uint16_t unit) const;
    std::vector<uint16_t> stop_axes(uint16_t unit) const;

private:
    using Handler = CardAnswer (LatchUnitModel::*)(std::span<const uint8_t> request);
    CardAnswer set_record(std::span<const uint8_t> r);
    CardAnswer get_record(std::span<const uint8_t> r);
    CardAnswer set_source(std::span<const uint8_t> r);
    CardAnswer get_source(std::span<const uint8_t> r);
    CardAnswer reset(std::span<const uint8_t> r);
    CardAnswer number(std::span<const uint8_t> r);
    CardAnswer value(std::span<const uint8_t> r);
    CardAnswer set_stop_axes(std::span<const uint8_t> r);
    CardAnswer get_stop_axes(std::span<const uint8_t> r);

    mutable std::mutex mutex_;
    // By set command and unit.
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> records_;
    // By (soft, unit, axis).
    std::map<std::tuple<bool, uint16_t, uint16_t>, int32_t> sources_;
    std::map<std::pair<bool, uint16_t>, std::deque<float>> captures_;
    std::map<uint16_t, std::vector<uint16_t>> stop_axes_;
};

}  // namespace mh::sim
