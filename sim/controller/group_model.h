// Controller model: multi-axis segment lists (groups). A group is opened on a list of axes,
// takes a profile per axis and a queue of segments (single-axis moves, waits, triggers, delays),
// each with its mark; start, pause, stop and close change its run-state record, which the
// run-state command reports: enable, mark, stop reason, trigger phase, state (1 running,
// 2 paused, 4 stopped, 0 otherwise). A started group reports the mark of its first segment.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/controller_sim.h"

namespace mh::sim {

struct GroupSegment {
    uint16_t command = 0;  // the command it came with
    uint16_t axis = 0;     // axis, event or trigger mode
    uint16_t num = 0;
    uint16_t compare = 0;
    double value = 0.0;  // target position, target value or delay
    int32_t mark = 0;
};

struct GroupProfile {
    uint16_t axis = 0;
    double tacc = 0, tdec = 0, max_vel = 0, start_vel = 0, stop_vel = 0;
};

struct GroupRunRecord {
    uint16_t enable = 0;
    int32_t mark = 0;
    int32_t stop_reason = 0;
    uint8_t trig_phase = 0;
    uint8_t state = 0;
};

class ControllerGroupModel {
public:
    explicit ControllerGroupModel(ControllerSim& sim);

    bool open(uint8_t group) const;
    std::vector<uint16_t> axes(uint8_t group) const;
    std::vector<GroupSegment> segments(uint16_t group) const;
    std::vector<GroupProfile> profiles(uint16_t group) const;
    GroupRunRecord run_state(uint8_t group) const;
    void set_run_state(uint8_t group, const GroupRunRecord& record);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mh::sim
