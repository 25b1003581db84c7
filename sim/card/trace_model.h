// The card's trace objects and message buffers.
//
// 730 keeps the eight configuration slots (from byte 8) and 731 answers them as a counted i32
// list (count at 12, values from 16). 733 appends one object (five slots from 8), 732 clears
// them, 734 answers object i (the i32 at 8) as five values, or 2 for an object it does not have.
// 737 answers the three flags, 738 the four state values (valid = the recorded bytes waiting).
// 739 and 747 answer the recorded bytes (the pattern 0, 1, 2, ... of the length a test sets);
// the reply carries three bytes after the data, as the card sends it. 1088 answers the three
// consumed times 11, -12, 13.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class TraceModel {
public:
    void attach(CardFirmwareModel& firmware);

    // Bytes the trace data and message-buffer reads answer.
    void set_recorded_bytes(uint32_t n);
    void set_flags(int32_t start, int32_t triggered, int32_t lost);
    std::array<int32_t, 8> config() const;

private:
    CardAnswer set_config(std::span<const uint8_t> request);
    CardAnswer get_config(std::span<const uint8_t> request);
    CardAnswer reset_objects(std::span<const uint8_t> request);
    CardAnswer add_object(std::span<const uint8_t> request);
    CardAnswer get_object(std::span<const uint8_t> request);
    CardAnswer flags(std::span<const uint8_t> request);
    CardAnswer state(std::span<const uint8_t> request);
    CardAnswer data(std::span<const uint8_t> request);
    CardAnswer consumed_time(std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    std::array<int32_t, 8> config_{};
    std::vector<std::array<int32_t, 5>> objects_;
    std::array<int32_t, 3> flags_{};
    uint32_t recorded_ = 0;
};

}  // namespace mh::sim
