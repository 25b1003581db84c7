// The card's command buffer as a running model: groups opened on a list of axes, the entries
// appended to them (the 172-byte entry decoded field by field, and the segment commands of their
// own), the axis profiles and allowed error of a group, start, pause, stop and close, a run that
// takes one entry per run-information query, the free room of a group and the wait flags.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "card/firmware_model.h"

namespace mh::sim {

// One queued entry: its command, mark and, for the 172-byte entry, its decoded fields.
struct CmdBufItem {
    uint16_t command = 0;
    int32_t mark = 0;
    uint8_t kind = 0;
    uint8_t process_mode = 0;
    std::vector<uint16_t> axes;
    std::vector<double> targets;
    uint8_t trig_kind = 0;
    std::vector<uint16_t> trig_axes;
    std::vector<uint16_t> trig_inputs;
    uint16_t bitno = 0;
    uint8_t on_off = 0;
    int32_t time_value = 0;
};

// Per-axis profile values as a group holds them (the request's own order of arrays).
struct CmdBufAxisProfile {
    uint16_t command = 0;  // the profile request that set it
    uint16_t plan_mode = 0;
    double tacc = 0, tdec = 0, max_vel = 0, start_vel = 0, stop_vel = 0, ja = 0, jd = 0;
};

struct CmdBufGroup {
    bool open = false;
    std::vector<uint16_t> axes;
    std::vector<CmdBufItem> items;
    size_t next = 0;
    uint8_t state = 0;  // 0 idle or done, 1 running, 2 paused
    int32_t mark = 0;   // mark of the entry reached
    int32_t stop_reason = 0;
    double allow_error = 0;
    std::map<uint16_t, CmdBufAxisProfile> profiles;
    std::optional<std::vector<uint16_t>> scripted_config;  // what 2020 reports instead of `axes`
};

class CmdBufModel {
public:
    static constexpr int32_t kCapacity = 998;

    void attach(CardFirmwareModel& firmware);

    CmdBufGroup group(uint16_t group) const;
    // Makes 2020 report these axes (any count) for the group.
    void script_config(uint16_t group, std::vector<uint16_t> axes);

    CardAnswer open(std::span<const uint8_t> r);
    CardAnswer close(std::span<const uint8_t> r);
    CardAnswer start(std::span<const uint8_t> r);
    CardAnswer add(std::span<const uint8_t> r);
    CardAnswer stop(std::span<const uint8_t> r);
    CardAnswer config(std::span<const uint8_t> r);
    CardAnswer run_info(std::span<const uint8_t> r);
    CardAnswer profile(std::span<const uint8_t> r);
    CardAnswer pause(std::span<const uint8_t> r);
    CardAnswer set_allow_error(std::span<const uint8_t> r);
    CardAnswer get_allow_error(std::span<const uint8_t> r);
    CardAnswer segment(std::span<const uint8_t> r);
    CardAnswer room(std::span<const uint8_t> r);
    CardAnswer set_wait_flag(std::span<const uint8_t> r);
    CardAnswer get_wait_flag(std::span<const uint8_t> r);

private:
    mutable std::mutex mutex_;
    std::map<uint16_t, CmdBufGroup> groups_;
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> wait_flags_;
};

}  // namespace mh::sim
