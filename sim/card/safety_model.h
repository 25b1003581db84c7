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
//
// Supervision: the watchdog enable (438: f64 at 8, u8 at 16; 439 answers them at 12 and 20), the
// IO check (440 fields 6..17, answered by 441 from 12), the value and mask written to an output
// port on a trip (974 / 976: i32 port at 8, i32 at 12; 975 / 977 answer it at 16), the emergency
// lock (676 fields 6..19, answered by 677 from 12; 678 unlocks; 679 answers status and type) and
// the trip status byte (554), which a test sets.
//
// Zones and conflict guards (arc zones 280/281 and 282/283, collision zones 602/603, the axis
// conflict 486/487 and per coordinate system 984/985 with its enable 986/987): the set request is
// kept and the get command answers its fields in the read layout; 985 gives the words of 984 back
// as bytes.
//
// Error band (598 pulses, 622 units: u16 axis at 6, f64 at 8, u16 cycles at 16) answered by 599 /
// 623 per axis with the band at 12 and the cycles at 20; the count-error actions (263: two bytes
// at 6) answered by 264 at 12. The count check (258 / 259) answers what a test set for the axis
// (flag and two counts; zeros otherwise), and the abnormal-state clears (627 axis, 628 coordinate
// system) are kept by the word at 6 (record(627 or 628, key) gives the request).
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
    // The stored field bytes of a record by its set command and key (axis or port; 0 for records
    // without one); empty when never set.
    std::vector<uint8_t> record(uint16_t set_command, int32_t key = 0) const;
    int32_t lsc_index_value(uint8_t axis, uint8_t index) const;
    void set_trip_status(uint8_t status);
    void set_emg_lock_status(uint16_t status, uint16_t type);
    // What the count check of an axis answers: its flag and two counts (truncated for 258).
    void set_count_check(uint16_t axis, uint16_t flag, double first, double second);

private:
    using Handler = CardAnswer (SafetyModel::*)(std::span<const uint8_t> request);
    CardAnswer set_record(std::span<const uint8_t> r);
    CardAnswer get_record(std::span<const uint8_t> r);
    CardAnswer set_unit_protect(std::span<const uint8_t> r);
    CardAnswer get_unit_protect(std::span<const uint8_t> r);
    CardAnswer set_lsc(std::span<const uint8_t> r);
    CardAnswer get_lsc(std::span<const uint8_t> r);
    CardAnswer trip_status(std::span<const uint8_t> r);
    CardAnswer emg_unlock(std::span<const uint8_t> r);
    CardAnswer emg_lock_status(std::span<const uint8_t> r);
    CardAnswer set_pieces(std::span<const uint8_t> r);
    CardAnswer get_pieces(std::span<const uint8_t> r);
    CardAnswer count_check(std::span<const uint8_t> r);
    CardAnswer clear_abnormal(std::span<const uint8_t> r);

    struct CountCheck {
        uint16_t flag = 0;
        double first = 0;
        double second = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<uint16_t, int32_t>, std::vector<uint8_t>> records_;
    uint8_t trip_status_ = 0;
    uint16_t lock_status_ = 0;
    uint16_t lock_type_ = 0;
    std::map<std::pair<uint8_t, uint8_t>, int32_t> lsc_;
    std::map<uint16_t, CountCheck> count_checks_;
};

}  // namespace mh::sim
