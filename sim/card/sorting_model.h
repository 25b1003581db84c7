// The sorting modules of a simulated card: the line configuration as written (plain form: module
// 0), start and stop, trigger counts per camera and valve (a triggered valve counts one), valve
// enables, piece settings and the device counters of valve commands.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

struct SortingModule {
    std::vector<uint8_t> line;  // the 184-byte configuration request
    bool running = false;
    std::array<int32_t, 18> camera_counts{};
    std::array<int32_t, 18> blow_counts{};
    std::array<uint8_t, 14> blow_enable{};
    std::array<int32_t, 4> pieces{};
};

class SortingModel {
public:
    void attach(CardFirmwareModel& firmware);
    SortingModule module(uint8_t number) const;

private:
    using Handler = CardAnswer (SortingModel::*)(std::span<const uint8_t> request);
    CardAnswer start(std::span<const uint8_t> r);
    CardAnswer close(std::span<const uint8_t> r);
    CardAnswer init(std::span<const uint8_t> r);
    CardAnswer set_count(std::span<const uint8_t> r);
    CardAnswer get_count(std::span<const uint8_t> r);
    CardAnswer unit_config(std::span<const uint8_t> r);
    CardAnswer blow_status(std::span<const uint8_t> r);
    CardAnswer trig_blow(std::span<const uint8_t> r);
    CardAnswer blow_enable(std::span<const uint8_t> r);
    CardAnswer piece_config(std::span<const uint8_t> r);
    CardAnswer piece_status(std::span<const uint8_t> r);
    CardAnswer device_counts(std::span<const uint8_t> r);
    CardAnswer queue_status(std::span<const uint8_t> r);

    mutable std::mutex mutex_;
    std::map<uint8_t, SortingModule> modules_;
    std::array<int32_t, 14> blow_commands_{};
};

}  // namespace mh::sim
