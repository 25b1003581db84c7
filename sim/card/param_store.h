// The card's parameter store: values keyed by parameter id and index, read with command 1 and
// written with command 0 (2 when the card is attached over Ethernet).
//
// A 16-byte set stores one 32-bit value; a 20-byte set stores two (a pair, or a 64-bit value as
// low and high word). Like the firmware, the store knows which ids are pairs: their get reply
// carries the first value at 12 and 16 and the second at 20; any other id answers its low word
// at 12 and its high (second) word at 16. Ids above max_id, and ids removed, answer 24; id 154
// (the 16-bit home mode) answers 1954 until the store is told the firmware has it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "card/firmware_model.h"

namespace mh::sim {

inline constexpr int32_t kCardStatusNoHomeModeInt16 = 1954;
inline constexpr uint16_t kParamHomeModeInt16 = 154;
// Values the store holds at most (each id and index written counts once). A set of one more is
// answered with 2 and nothing is stored.
inline constexpr size_t kCardParamRoom = 65536;

class ParamStore {
public:
    struct Value {
        uint32_t first = 0;
        uint32_t second = 0;
    };

    // Answers commands 0, 1 and 2 of `firmware` from this store (which must outlive it).
    void attach(CardFirmwareModel& firmware);

    void set(uint16_t id, uint16_t index, uint32_t first, uint32_t second = 0);
    void set64(uint16_t id, uint16_t index, uint64_t value);
    // The value of a get with two indexes.
    void set2(uint16_t id, uint16_t first_index, uint32_t second_index, uint32_t value);
    Value get(uint16_t id, uint16_t index) const;
    uint32_t get2(uint16_t id, uint16_t first_index, uint32_t second_index) const;
    uint64_t get64(uint16_t id, uint16_t index) const;
    bool has(uint16_t id, uint16_t index) const;
    // Number of writes taken (any set command), for tests that check nothing was written.
    uint64_t writes() const;
    void clear();

    void declare_pair(uint16_t id);
    void remove_id(uint16_t id);
    void set_max_id(uint16_t max_id);
    void set_home_mode_int16_supported(bool supported);
    // The status firmware without the 16-bit home mode answers (1954 unless set).
    void set_home_mode_int16_refusal(int32_t status);
    // Every further request (get or set) answers this status; 0 switches it off.
    void fail_with(int32_t status);

    CardAnswer handle_get(std::span<const uint8_t> request);
    CardAnswer handle_set(std::span<const uint8_t> request);

private:
    // The status an id answers when the firmware does not have it; 0 when it does.
    int32_t refusal(uint16_t id) const;

    mutable std::mutex mutex_;
    std::map<std::pair<uint16_t, uint16_t>, Value> values_;
    std::map<std::tuple<uint16_t, uint16_t, uint32_t>, uint32_t> values2_;
    std::set<uint16_t> pairs_;
    std::set<uint16_t> removed_;
    uint16_t max_id_ = 1023;
    bool home_mode_int16_ = false;
    int32_t home_mode_int16_refusal_ = kCardStatusNoHomeModeInt16;
    int32_t fail_status_ = 0;
    uint64_t writes_ = 0;
};

}  // namespace mh::sim
