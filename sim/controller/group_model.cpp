/*
 * Answers the group commands from records in memory under one mutex; it keeps no clock and runs no
 * segment. The constructor registers a table of member functions that share one State with the
 * model's accessors. Opening a group resets what was recorded under its number, the segment
 * commands parse their fields and hand them to a common append step, and start reads the first
 * queued mark. A started group stays running until another command or set_run_state changes its
 * record.
 */
#include "controller/group_model.h"

#include <bit>
#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

constexpr uint16_t kCmdGroupOpen = 2015;
constexpr uint16_t kCmdGroupClose = 2016;
constexpr uint16_t kCmdGroupStart = 2017;
constexpr uint16_t kCmdGroupStop = 2019;
constexpr uint16_t kCmdGroupRunState = 2021;
constexpr uint16_t kCmdGroupProfile = 2022;
constexpr uint16_t kCmdGroupPause = 2023;
constexpr uint16_t kCmdGroupAxisSegment = 2027;
constexpr uint16_t kCmdGroupWaitEvent = 2028;
constexpr uint16_t kCmdGroupTrigger = 2029;
constexpr uint16_t kCmdGroupTimeDelay = 2030;

// Whole payload lengths of the segment commands and the profile.
constexpr size_t kAxisSegmentLength = 96;
// The handlers read 20 bytes of fields for a wait event, 18 for a trigger, 14 for a delay and 90
// for a profile, in each case 6 less than the payload length given here.
constexpr size_t kWaitEventLength = 26;
constexpr size_t kTriggerLength = 24;
constexpr size_t kTimeDelayLength = 20;
constexpr size_t kProfileLength = 96;
constexpr uint8_t kRunning = 1;
constexpr uint8_t kPaused = 2;
constexpr uint8_t kStopped = 4;

// Takes the eight little-endian bytes as the bit pattern of a double, not as an integer to
// convert: 0x3FF0000000000000 becomes 1.0.
double f64(ArgReader& in) { return std::bit_cast<double>(static_cast<uint64_t>(in.le(8))); }

struct Group {
    bool open = false;
    std::vector<uint16_t> axes;
    std::vector<GroupSegment> segments;
    std::vector<GroupProfile> profiles;
};

}  // namespace

struct ControllerGroupModel::State {
    mutable std::mutex mutex;
    std::map<uint8_t, Group> groups;                         // by the group's low byte
    std::map<uint16_t, std::vector<GroupSegment>> segments;  // by the 16-bit group of the segment commands
    std::map<uint16_t, std::vector<GroupProfile>> profiles;
    std::map<uint8_t, GroupRunRecord> run;

    // Reads everything first and judges it afterwards, so a refused request changes no map.
    // Numbers above 0xFF are refused because groups and run are keyed by one byte: 0x0101 would
    // land on group 1.
    Reply open(const Request& req) {
        ArgReader in(req.args());
        const uint16_t group = in.u16();
        const uint16_t n = in.u16();
        std::vector<uint16_t> axes;
        for (uint16_t i = 0; i < n; ++i) axes.push_back(in.u16());
        if (!in.ok() || in.remaining() != 0 || n == 0 || group > 0xFF) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        groups[static_cast<uint8_t>(group)] = Group{true, std::move(axes), {}, {}};
        // Lists from an earlier opening must go, or start would report the mark of an old segment.
        segments.erase(group);
        profiles.erase(group);
        run[static_cast<uint8_t>(group)] = GroupRunRecord{};
        return Reply::ok();
    }

    template <uint8_t Length>
    static bool group_byte(const Request& req, uint8_t* group) {
        if (req.args().size() != Length) return false;
        *group = req.args()[0];
        return true;
    }

    Reply close(const Request& req) {
        uint8_t g = 0;
        if (!group_byte<1>(req, &g)) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Closing an unknown group succeeds too. Segments and profiles stay readable until the
        // next open clears them.
        groups.erase(g);
        run[g] = GroupRunRecord{};
        return Reply::ok();
    }

    Reply start(const Request& req) {
        uint8_t g = 0;
        if (!group_byte<1>(req, &g)) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // The lookup creates a closed entry for an unknown number, which is then refused here and
        // still reads as not open.
        if (!groups[g].open) return Reply::status(kRefused);
        GroupRunRecord& r = run[g];
        r.state = kRunning;
        r.enable = 1;
        const auto& segs = segments[g];
        // With queued marks 7 and 8 this reports 7; an empty queue reports 0. Starting after a
        // pause goes back to the first mark too.
        r.mark = segs.empty() ? 0 : segs.front().mark;
        return Reply::ok();
    }

    Reply stop(const Request& req) {
        uint8_t g = 0;
        if (!group_byte<2>(req, &g)) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        GroupRunRecord& r = run[g];
        r.state = kStopped;
        r.enable = 0;
        r.stop_reason = req.args()[1];
        return Reply::ok();
    }

    Reply pause(const Request& req) {
        uint8_t g = 0;
        if (!group_byte<1>(req, &g)) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Enable and mark stay as they are, so a group paused after start still reports enable 1.
        run[g].state = kPaused;
        return Reply::ok();
    }

    Reply run_state(const Request& req) {
        uint8_t g = 0;
        if (!group_byte<1>(req, &g)) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // A group never touched gets a zero record here, so its reply is twelve zero bytes: 2 + 4
        // + 4 + 1 + 1.
        const GroupRunRecord r = run[g];
        std::vector<uint8_t> data;
        put_le(data, r.enable, 2);
        put_le(data, static_cast<uint32_t>(r.mark), 4);
        put_le(data, static_cast<uint32_t>(r.stop_reason), 4);
        data.push_back(r.trig_phase);
        data.push_back(r.state);
        return Reply::ok(std::move(data));
    }

    Reply profile(const Request& req) {
        if (req.payload().size() != kProfileLength) return Reply::status(kRefused);
        ArgReader in(req.args());
        const uint16_t group = in.u16();
        const uint16_t count = in.u16();
        GroupProfile p;
        p.axis = in.u16();
        // Four bytes are skipped here, and eight after each double below, so the five values start
        // 16 bytes apart.
        in.le(4);
        double* slots[] = {&p.tacc, &p.tdec, &p.max_vel, &p.start_vel, &p.stop_vel};
        for (double* s : slots) {
            *s = f64(in);
            in.le(8);
        }
        if (!in.ok() || count != 1) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Appends without replacing: two profiles for one axis are both kept, in order of arrival.
        profiles[group].push_back(p);
        return Reply::ok();
    }

    Reply add(const Request& req, size_t length, GroupSegment seg, uint16_t group) {
        // The callers parse before this test and do not ask the reader whether it ran short; the
        // length decides, and a wrong one discards what they parsed.
        if (req.payload().size() != length) return Reply::status(kRefused);
        // The different kinds share one record type, and the command id tells how to read its
        // fields.
        seg.command = req.cmd_id();
        std::lock_guard lock(mutex);
        segments[group].push_back(seg);
        return Reply::ok();
    }

    Reply axis_segment(const Request& req) {
        ArgReader in(req.args());
        GroupSegment s;
        const uint16_t group = in.u16();
        s.axis = in.u16();
        s.value = f64(in);
        s.mark = in.i32();
        return add(req, kAxisSegmentLength, s, group);
    }

    Reply wait_event(const Request& req) {
        ArgReader in(req.args());
        GroupSegment s;
        const uint16_t group = in.u16();
        s.axis = in.u16();
        s.num = in.u16();
        s.compare = in.u16();
        s.value = f64(in);
        s.mark = in.i32();
        return add(req, kWaitEventLength, s, group);
    }

    Reply trigger(const Request& req) {
        ArgReader in(req.args());
        GroupSegment s;
        const uint16_t group = in.u16();
        s.axis = in.u16();
        s.num = in.u16();
        s.value = f64(in);
        s.mark = in.i32();
        return add(req, kTriggerLength, s, group);
    }

    // Axis, num and compare keep their zeros, so axis 0 in a delay names no axis.
    Reply time_delay(const Request& req) {
        ArgReader in(req.args());
        GroupSegment s;
        const uint16_t group = in.u16();
        s.value = f64(in);
        s.mark = in.i32();
        return add(req, kTimeDelayLength, s, group);
    }
};

ControllerGroupModel::ControllerGroupModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdGroupOpen, &State::open},
        {kCmdGroupClose, &State::close},
        {kCmdGroupStart, &State::start},
        {kCmdGroupStop, &State::stop},
        {kCmdGroupRunState, &State::run_state},
        {kCmdGroupProfile, &State::profile},
        {kCmdGroupPause, &State::pause},
        {kCmdGroupAxisSegment, &State::axis_segment},
        {kCmdGroupWaitEvent, &State::wait_event},
        {kCmdGroupTrigger, &State::trigger},
        {kCmdGroupTimeDelay, &State::time_delay},
    };
    static_assert(command_ids_unique(kCommands));
    // The handlers hold their own reference to the state, so they stay valid if the model object
    // goes before the simulator.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

bool ControllerGroupModel::open(uint8_t group) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->groups.find(group);
    return it != state_->groups.end() && it->second.open;
}

std::vector<uint16_t> ControllerGroupModel::axes(uint8_t group) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->groups.find(group);
    return it == state_->groups.end() ? std::vector<uint16_t>{} : it->second.axes;
}

std::vector<GroupSegment> ControllerGroupModel::segments(uint16_t group) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->segments.find(group);
    return it == state_->segments.end() ? std::vector<GroupSegment>{} : it->second;
}

std::vector<GroupProfile> ControllerGroupModel::profiles(uint16_t group) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->profiles.find(group);
    return it == state_->profiles.end() ? std::vector<GroupProfile>{} : it->second;
}

GroupRunRecord ControllerGroupModel::run_state(uint8_t group) const {
    std::lock_guard lock(state_->mutex);
    // Adds a zero record for an unknown group; const covers the pointer, not the state behind it.
    return state_->run[group];
}

// Replaces the whole record, and is the way to give a nonzero trigger phase, which no command
// sets. A later start overwrites state, enable and mark but keeps the stop reason and the phase.
void ControllerGroupModel::set_run_state(uint8_t group, const GroupRunRecord& record) {
    std::lock_guard lock(state_->mutex);
    state_->run[group] = record;
}

}  // namespace mh::sim
