// The handwheel of a simulated card.
//
// Older command set: the ratio per axis as a magnitude and a reverse flag, integer (40: u8 axis at
// 6, flag at 7, u16 at 8; 39 answers the u16 at 12 and the flag at 14) and in thousandths (253:
// i32 at 8; 254 answers the i32 at 12 and the flag at 16); 41 starts the handwheel with one byte.
// The input mode, the mask of driven axes (index 255), the channel and the filter are parameters
// 41, 91 and 228 of the parameter store; with a store given, writing an axis's ratio (axes 0 to 7)
// adds the axis to the mask, as the firmware then drives it from the handwheel.
//
// Newer command set: the mode (358 / 359, two bytes), the index (360 / 361), axis lists (354: list
// at 6, count at 7, one byte per axis from 8; 355 answers the count at 12 and the axes from 13),
// ratio lists in hundredths (356: list at 6, start at 7, count at 8, i32 from 12; 357 answers the
// i32 from 16; start 255 means the list's beginning), start (362, the axis at 6), stop (363), and
// the extra encoder input's mode (364: +6 the second value, +7 a flag, +8 the first; 365 answers
// the second value and the flag at 12 and 13 for the first value at 6).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"
#include "card/param_store.h"

namespace mh::sim {

class HandwheelModel {
public:
    void attach(CardFirmwareModel& firmware);
    // The parameter store whose handwheel mask the older ratio writes keep (it must outlive this).
    void use_params(ParamStore* params);

    struct OlderRatio {
        uint8_t reverse = 0;
        int32_t magnitude = 0;  // integer form or thousandths, as last written
    };
    OlderRatio older_ratio(uint8_t axis) const;
    std::vector<uint8_t> axis_list(uint8_t list) const;
    std::vector<int32_t> ratio_list(uint8_t list) const;  // hundredths
    std::pair<uint8_t, uint8_t> mode() const;
    bool running() const;
    // The byte of the last start command (41 or 362).
    uint8_t started_with() const;

private:
    using Handler = CardAnswer (HandwheelModel::*)(std::span<const uint8_t> request);
    CardAnswer set_integer(std::span<const uint8_t> r);
    CardAnswer get_integer(std::span<const uint8_t> r);
    CardAnswer set_thousandths(std::span<const uint8_t> r);
    CardAnswer get_thousandths(std::span<const uint8_t> r);
    CardAnswer start(std::span<const uint8_t> r);
    CardAnswer stop(std::span<const uint8_t> r);
    CardAnswer set_pair(std::span<const uint8_t> r);
    CardAnswer get_pair(std::span<const uint8_t> r);
    CardAnswer set_axes(std::span<const uint8_t> r);
    CardAnswer get_axes(std::span<const uint8_t> r);
    CardAnswer set_ratios(std::span<const uint8_t> r);
    CardAnswer get_ratios(std::span<const uint8_t> r);
    CardAnswer set_encode(std::span<const uint8_t> r);
    CardAnswer get_encode(std::span<const uint8_t> r);
    void drive(uint8_t axis);

    mutable std::mutex mutex_;
    std::map<uint8_t, OlderRatio> integer_;
    std::map<uint8_t, OlderRatio> thousandths_;
    // Two-byte records by their set command (358 mode, 360 index).
    std::map<uint16_t, std::pair<uint8_t, uint8_t>> pairs_;
    std::map<uint8_t, std::vector<uint8_t>> axis_lists_;
    std::map<uint8_t, std::vector<int32_t>> ratio_lists_;
    std::map<uint8_t, std::pair<uint8_t, uint8_t>> encode_;
    ParamStore* params_ = nullptr;
    bool running_ = false;
    uint8_t started_with_ = 0;
};

}  // namespace mh::sim
