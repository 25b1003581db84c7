// The card's stored speed profiles and fixed-layout setting pairs.
//
// Profile records (390 times, 392 rates, 700 times of the 0x7339 platform) are kept per axis in
// the width the firmware takes: f32 values, or f64 when the card is built for the wide form
// (feature word 15 at 0x1001 or more). The readers 391, 393 and 701 answer a count (5) at 12 and
// the stored values from 16 in the same width; a record never set reads as zeros.
//
// Setting pairs: a set command whose request carries a u16 key (axis or coordinate system) at 6
// and its fields from 8, and a get command that answers those bytes from reply byte 12. The store
// keeps the last set bytes per key and answers them (zeros for a key never set).
//
// Limits in units (800 axis, 802 coordinate system: u32 key at 8, three f64 from 12) answer
// through 801 and 803 (key as a byte at 6) with a word count (6) and the three values. Soft limits
// in units (477 and 479: u8 axis, enable, source, action at 6..9, f64 limits at 12 and 20) are one
// store per axis, answered by 478 and 480 from reply byte 13.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

class ProfileStore {
public:
    static constexpr size_t kAxes = 256;

    explicit ProfileStore(bool wide = false) : wide_(wide) {}
    void attach(CardFirmwareModel& firmware);

    // The five stored values of a record kind (by its set command id) of one axis.
    std::array<double, 5> record(uint16_t set_command, uint8_t axis) const;
    // The stored bytes of a setting pair (by its set command id) and key.
    std::vector<uint8_t> pair_bytes(uint16_t set_command, uint16_t key) const;
    // The three stored limits of a limit kind (by its set command id) and key.
    std::array<double, 3> limit(uint16_t set_command, uint8_t key) const;
    struct SoftLimit {
        uint8_t enable = 0;
        uint8_t source = 0;
        uint8_t action = 0;
        double negative = 0;
        double positive = 0;
    };
    SoftLimit softlimit(uint8_t axis) const;

private:
    CardAnswer set_record(uint16_t kind, std::span<const uint8_t> request);
    CardAnswer get_record(uint16_t kind, bool wide, std::span<const uint8_t> request);
    CardAnswer set_pair(uint16_t kind, std::span<const uint8_t> request);
    CardAnswer get_pair(uint16_t kind, std::span<const uint8_t> request);
    CardAnswer set_limit(uint16_t kind, std::span<const uint8_t> request);
    CardAnswer get_limit(uint16_t kind, std::span<const uint8_t> request);
    CardAnswer set_softlimit(std::span<const uint8_t> request);
    CardAnswer get_softlimit(std::span<const uint8_t> request);

    const bool wide_;
    mutable std::mutex mutex_;
    std::map<std::pair<uint16_t, uint8_t>, std::array<double, 5>> records_;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> pairs_;
    std::map<std::pair<uint16_t, uint8_t>, std::array<double, 3>> limits_;
    std::map<uint8_t, SoftLimit> softlimits_;
};

}  // namespace mh::sim
