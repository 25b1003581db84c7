/*
 * Keeps a queue of command entries per group and plays it back by polling, not by time. open
 * replaces a group with a fresh one, add and segment append entries, start sets state 1, and each
 * run_info then takes one entry and reports its mark until none is left. pause gives state 2 and
 * stop state 0; neither moves next, so another start goes on where the run left off. One mutex
 * guards the groups and the wait flags.
 */
#include "card/cmd_buf_model.h"

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdOpen = 2015;
constexpr uint16_t kCmdClose = 2016;
constexpr uint16_t kCmdStart = 2017;
constexpr uint16_t kCmdAdd = 2018;
constexpr uint16_t kCmdStop = 2019;
constexpr uint16_t kCmdConfig = 2020;
constexpr uint16_t kCmdRunInfo = 2021;
constexpr uint16_t kCmdProfile = 2022;
constexpr uint16_t kCmdPause = 2023;
constexpr uint16_t kCmdSetAllowError = 2024;
constexpr uint16_t kCmdGetAllowError = 2025;
constexpr uint16_t kCmdAxisSegment = 2027;
constexpr uint16_t kCmdWaitEvent = 2028;
constexpr uint16_t kCmdTrigger = 2029;
constexpr uint16_t kCmdTimeDelay = 2030;
constexpr uint16_t kCmdAxisSegments = 2031;
constexpr uint16_t kCmdProfileRates = 2032;
constexpr uint16_t kCmdProfileExt = 2033;
constexpr uint16_t kCmdLineSegment = 2034;
constexpr uint16_t kCmdRoom = 998;
constexpr uint16_t kCmdSetWaitFlag = 817;
constexpr uint16_t kCmdGetWaitFlag = 818;

constexpr int32_t kBadRequest = 2;

using CmdBufModelHandler = CardAnswer (CmdBufModel::*)(std::span<const uint8_t>);

CardAnswer ok() { return CardAnswer{0, {}}; }

// Where the mark of a segment command stands.
size_t mark_offset(uint16_t command) {
    // Each layout keeps its mark elsewhere, and run_info later reports that mark, so a wrong
    // offset here would surface as a wrong mark in its answers.
    switch (command) {
        case kCmdAxisSegment:
        case kCmdTrigger: return 20;
        case kCmdWaitEvent: return 24;
        case kCmdTimeDelay: return 16;
        default: return 172;  // 2031 (the first axis's mark) and 2034
    }
}

}  // namespace

void CmdBufModel::attach(CardFirmwareModel& firmware) {
    // Six ids share segment and three share profile; those two read the id again from byte 2 of
    // the request to tell the layouts apart.
    static constexpr CommandRow<CmdBufModelHandler> kCommands[] = {
        {kCmdOpen, &CmdBufModel::open},
        {kCmdClose, &CmdBufModel::close},
        {kCmdStart, &CmdBufModel::start},
        {kCmdAdd, &CmdBufModel::add},
        {kCmdStop, &CmdBufModel::stop},
        {kCmdConfig, &CmdBufModel::config},
        {kCmdRunInfo, &CmdBufModel::run_info},
        {kCmdProfile, &CmdBufModel::profile},
        {kCmdProfileRates, &CmdBufModel::profile},
        {kCmdProfileExt, &CmdBufModel::profile},
        {kCmdPause, &CmdBufModel::pause},
        {kCmdSetAllowError, &CmdBufModel::set_allow_error},
        {kCmdGetAllowError, &CmdBufModel::get_allow_error},
        {kCmdAxisSegment, &CmdBufModel::segment},
        {kCmdWaitEvent, &CmdBufModel::segment},
        {kCmdTrigger, &CmdBufModel::segment},
        {kCmdTimeDelay, &CmdBufModel::segment},
        {kCmdAxisSegments, &CmdBufModel::segment},
        {kCmdLineSegment, &CmdBufModel::segment},
        {kCmdRoom, &CmdBufModel::room},
        {kCmdSetWaitFlag, &CmdBufModel::set_wait_flag},
        {kCmdGetWaitFlag, &CmdBufModel::get_wait_flag},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands,
                      [this](CmdBufModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

CmdBufGroup CmdBufModel::group(uint16_t group) const {
    std::lock_guard lock(mutex_);
    // Looks up without creating the group, and hands out a copy that later requests do not change.
    const auto it = groups_.find(group);
    return it == groups_.end() ? CmdBufGroup{} : it->second;
}

void CmdBufModel::script_config(uint16_t group, std::vector<uint16_t> axes) {
    std::lock_guard lock(mutex_);
    // open overwrites the whole group entry, this list included, so a script has to be set after
    // it.
    groups_[group].scripted_config = std::move(axes);
}

CardAnswer CmdBufModel::open(std::span<const uint8_t> r) {
    const uint16_t n = load_at<uint16_t>(r, 8);
    // Takes 1 to 16 axes and needs 10 + 2n bytes, so 3 axes need 16. Refusing before the group is
    // touched leaves an earlier group of that number as it was.
    if (n == 0 || n > 16 || r.size() < 10 + 2 * static_cast<size_t>(n)) return CardAnswer{kBadRequest, {}};
    std::lock_guard lock(mutex_);
    CmdBufGroup& g = groups_[load_at<uint16_t>(r, 6)];
    // Drops the queue, position and profiles left from an earlier use of the group.
    g = CmdBufGroup{};
    g.open = true;
    for (size_t i = 0; i < n; ++i) g.axes.push_back(load_at<uint16_t>(r, 10 + 2 * i));
    return ok();
}

CardAnswer CmdBufModel::close(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Only the flag falls; the queue, state and profiles stay until the next open.
    groups_[load_at<uint8_t>(r, 6)].open = false;
    return ok();
}

CardAnswer CmdBufModel::start(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    CmdBufGroup& g = groups_[load_at<uint8_t>(r, 6)];
    // Runs only if entries are left past next, so starting an empty or finished queue gives state
    // 0. A paused group resumes this way too.
    g.state = g.next < g.items.size() ? 1 : 0;
    return ok();
}

CardAnswer CmdBufModel::add(std::span<const uint8_t> r) {
    // The exact size guarantees that the fixed offsets below lie inside the request.
    if (r.size() != 172) return CardAnswer{kBadRequest, {}};
    CmdBufItem item;
    item.command = kCmdAdd;
    item.mark = load_at<int32_t>(r, 8);
    item.kind = load_at<uint8_t>(r, 12);
    item.process_mode = load_at<uint8_t>(r, 13);
    const uint16_t n = load_at<uint16_t>(r, 14);
    // Two axis words fill bytes 16 to 19, right up to the targets at 20; a larger count would read
    // targets as axes.
    if (n > 2) return CardAnswer{kBadRequest, {}};
    for (size_t i = 0; i < n; ++i) {
        item.axes.push_back(load_at<uint16_t>(r, 16 + 2 * i));
        item.targets.push_back(load_at<double>(r, 20 + 8 * i));
    }
    item.trig_kind = load_at<uint8_t>(r, 104);
    const uint16_t inputs = load_at<uint16_t>(r, 116), trig_axes = load_at<uint16_t>(r, 118);
    // Three trigger axes likewise fill bytes 120 to 125, and the inputs start at 126.
    if (inputs > 5 || trig_axes > 3) return CardAnswer{kBadRequest, {}};
    for (size_t i = 0; i < inputs; ++i) item.trig_inputs.push_back(load_at<uint16_t>(r, 126 + 2 * i));
    for (size_t i = 0; i < trig_axes; ++i) item.trig_axes.push_back(load_at<uint16_t>(r, 120 + 2 * i));
    item.bitno = load_at<uint16_t>(r, 160);
    item.time_value = load_at<int32_t>(r, 164);
    item.on_off = load_at<uint8_t>(r, 168);
    // Parsing needs no lock, and a refused request has returned before this point with nothing
    // queued.
    std::lock_guard lock(mutex_);
    groups_[load_at<uint16_t>(r, 6)].items.push_back(std::move(item));
    return ok();
}

CardAnswer CmdBufModel::segment(std::span<const uint8_t> r) {
    CmdBufItem item;
    // Only the id and the mark are taken from the request; the other item fields keep their
    // defaults.
    item.command = load_at<uint16_t>(r, 2);
    item.mark = load_at<int32_t>(r, mark_offset(item.command));
    std::lock_guard lock(mutex_);
    groups_[load_at<uint16_t>(r, 6)].items.push_back(std::move(item));
    return ok();
}

CardAnswer CmdBufModel::stop(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    CmdBufGroup& g = groups_[load_at<uint8_t>(r, 6)];
    g.state = 0;
    // Byte 7 is the reason, so the group number is byte 6 alone.
    g.stop_reason = load_at<uint8_t>(r, 7);
    return ok();
}

CardAnswer CmdBufModel::pause(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    CmdBufGroup& g = groups_[load_at<uint8_t>(r, 6)];
    // Only a running group can be paused; an idle one keeps state 0.
    if (g.state == 1) g.state = 2;
    return ok();
}

CardAnswer CmdBufModel::config(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const CmdBufGroup& g = groups_[load_at<uint8_t>(r, 6)];
    // A scripted list replaces the opened axes in this answer only; g.axes itself is not changed.
    const std::vector<uint16_t>& axes = g.scripted_config ? *g.scripted_config : g.axes;
    CardAnswer a{0, {}};
    append<uint16_t>(a.data, g.open ? 1 : 0);
    append<uint16_t>(a.data, static_cast<uint16_t>(axes.size()));
    for (uint16_t axis : axes) append(a.data, axis);
    return a;
}

// Each query while running takes one entry; the run ends after the last one.
CardAnswer CmdBufModel::run_info(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    CmdBufGroup& g = groups_[load_at<uint8_t>(r, 6)];
    if (g.state == 1) {
        if (g.next < g.items.size()) g.mark = g.items[g.next++].mark;
        // Checked after the take, so the query that reports the last mark already reports state 0.
        // Marks 10, 20 and 30 need three queries, and the third answers 30 and idle.
        if (g.next >= g.items.size()) g.state = 0;
    }
    CardAnswer a{0, {}};
    append<uint16_t>(a.data, g.open ? 1 : 0);
    append<uint16_t>(a.data, 0);
    append<int32_t>(a.data, g.mark);
    append<int32_t>(a.data, g.stop_reason);
    // This byte is 1 while entries wait and the group is running or paused.
    append<uint8_t>(a.data, g.next < g.items.size() && g.state != 0 ? 1 : 0);
    append<uint8_t>(a.data, g.state);
    return a;
}

CardAnswer CmdBufModel::profile(std::span<const uint8_t> r) {
    const uint16_t command = load_at<uint16_t>(r, 2);
    const bool ext = command == kCmdProfileExt;
    // The sizes follow from the arrays: 16 + 5 * 2 * 8 = 96 and, extended, 76 + 7 * 16 * 8 = 972.
    if (r.size() != (ext ? 972u : 96u)) return CardAnswer{kBadRequest, {}};
    const uint16_t n = load_at<uint16_t>(r, 8);
    if (n > (ext ? 16 : 2)) return CardAnswer{kBadRequest, {}};
    const size_t slots = ext ? 16 : 2;
    // Array offsets: (tacc, tdec, max_vel, start_vel, stop_vel) and, extended, ja and jd.
    const size_t base = ext ? 76 : 16;
    std::lock_guard lock(mutex_);
    CmdBufGroup& g = groups_[load_at<uint16_t>(r, 6)];
    for (size_t i = 0; i < n; ++i) {
        CmdBufAxisProfile p;
        p.command = command;
        // Values are grouped by field with a slot for each possible axis, used or not. arr(2) of
        // the second axis is at 16 + 32 + 8 = 56, or extended at 76 + 256 + 8 = 340.
        auto arr = [&](size_t k) { return load_at<double>(r, base + 8 * slots * k + 8 * i); };
        p.tacc = arr(0);
        p.tdec = arr(1);
        if (ext) {
            p.plan_mode = load_at<uint16_t>(r, 42 + 2 * i);
            // ja and jd stand between tdec and the velocities, which moves the velocities from
            // arrays 2 to 4 up to 4 to 6.
            p.ja = arr(2);
            p.jd = arr(3);
            p.max_vel = arr(4);
            p.start_vel = arr(5);
            p.stop_vel = arr(6);
        } else {
            p.max_vel = arr(2);
            p.start_vel = arr(3);
            p.stop_vel = arr(4);
        }
        // Stored by axis number, so a new profile replaces the earlier one of that axis while
        // other axes keep theirs.
        g.profiles[load_at<uint16_t>(r, 10 + 2 * i)] = p;
    }
    return ok();
}

CardAnswer CmdBufModel::set_allow_error(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    groups_[load_at<uint16_t>(r, 6)].allow_error = load_at<double>(r, 8);
    return ok();
}

CardAnswer CmdBufModel::get_allow_error(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    CardAnswer a{0, {}};
    append(a.data, groups_[load_at<uint16_t>(r, 6)].allow_error);
    return a;
}

CardAnswer CmdBufModel::room(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const CmdBufGroup& g = groups_[load_at<uint8_t>(r, 6)];
    CardAnswer a{0, {}};
    // Entries already taken stay in items but no longer use up room: 5 queued and 2 taken leave
    // kCapacity - 3.
    append<int32_t>(a.data, kCapacity - static_cast<int32_t>(g.items.size() - g.next));
    return a;
}

CardAnswer CmdBufModel::set_wait_flag(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Keyed by both words together and kept outside the groups, so open and close leave the flags
    // alone.
    wait_flags_[{load_at<uint16_t>(r, 6), load_at<uint16_t>(r, 8)}] = load_at<uint16_t>(r, 10);
    return ok();
}

CardAnswer CmdBufModel::get_wait_flag(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // A flag never set answers 0, and asking for it does not create it.
    const auto it = wait_flags_.find({load_at<uint16_t>(r, 6), load_at<uint16_t>(r, 8)});
    CardAnswer a{0, {}};
    append<uint16_t>(a.data, it == wait_flags_.end() ? 0 : it->second);
    return a;
}

}  // namespace mh::sim
