// Protection settings of a simulated card: fixed-layout records that a set command stores and
// its get command answers in the read layout.
//
// Record pairs (zone limit 238/239, interlock 240/241, grant protection 242/243, IO limit
// 211/212, camera/blow 251/252): the set request's bytes from 12 are kept, per axis where the
// record has one (the byte at 12), and the get command answers them from reply byte 12 (zeros
// for a record never set). The unit grant protection (453: u8 axis at 6, enable at 7, f64 at 8
// and 16) answers 454 with the axis at 12, the enable at 13 and the two values at 16 and 24. The
// LSC index values (187: u8 axis at 12, u8 index at 13, i32 at 16) answer 188 (axis at 12, i32
// index at 16) with the i32 at 16.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class SafetyModel {
public:
    void attach(CardFirmwareModel& firmware);
    // The stored bytes (from request byte 12) of a record by its set command and axis (0 for
    // records without one); empty when never set.
    std::vector<uint8_t> record(uint16_t set_command, uint8_t axis = 0) const;
    int32_t lsc_index_value(uint8_t axis, uint8_t index) const;

private:
    using Handler = CardAnswer (SafetyModel::*)(std::span<const uint8_t> request);
    CardAnswer set_record(std::span<const uint8_t> r);
    CardAnswer get_record(std::span<const uint8_t> r);
    CardAnswer set_unit_protect(std::span<const uint8_t> r);
    CardAnswer get_unit_protect(std::span<const uint8_t> r);
    CardAnswer set_lsc(std::span<const uint8_t> r);
    CardAnswer get_lsc(std::span<const uint8_t> r);

    mutable std::mutex mutex_;
    std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>> records_;
    std::map<std::pair<uint8_t, uint8_t>, int32_t> lsc_;
};

}  // namespace mh::sim
