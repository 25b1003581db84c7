// The card's diagnosis records, each field a value a test can predict.
//
// 557 answers the debug state of the axis at byte 6: field k (1-based, in byte order from 12) holds
// 100 * axis + k, negated for the two signed bytes. 208 answers the list state for a request of
// length 60 (field k of the record from byte 12 holds 10 k; m_done goes out as the reply's status,
// since the record starts at byte 6) and the cam state otherwise (eight i32 from 12: 11 .. 18).
// 9001 answers the planned-move record of the id at byte 6 (values derived from the id; see the
// source). 9002 answers the segment count for data id 0 (i32 at 16) and segment records for ids 1
// to the count; a chosen id can be made to fail.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "card/firmware_model.h"

namespace mh::sim {

class DiagModel {
public:
    void attach(CardFirmwareModel& firmware);

    void set_list_done(int16_t done);
    void set_segment_count(int32_t count);
    // Segment record `data_id` (or the planned-move record `data_id`) is answered with `status`.
    void fail_record(uint16_t data_id, int32_t status);

private:
    CardAnswer debug_state(std::span<const uint8_t> request);
    CardAnswer diagnose(std::span<const uint8_t> request);
    CardAnswer plan_record(std::span<const uint8_t> request);
    CardAnswer segment(std::span<const uint8_t> request);
    std::optional<int32_t> failure_for(uint16_t id) const;

    mutable std::mutex mutex_;
    int16_t list_done_ = 0;
    int32_t segments_ = 0;
    std::optional<std::pair<uint16_t, int32_t>> failing_;
};

}  // namespace mh::sim
