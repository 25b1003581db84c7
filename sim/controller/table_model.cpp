/*
 * Answers the commands that load trajectory tables, cam tables and contour segments, and keeps
 * what was decoded so that a test can read it back. The constructor registers a handler per
 * command id. For a table or cam, the header handler replaces the record and its progress; a frame
 * handler checks the frame against that progress, then against the scripted refusals, and only
 * then stores points and moves the progress on. Handlers and accessors share one State under one
 * mutex, and the accessors return copies. Start and move commands are just recorded: no motion is
 * simulated here.
 */
#include "controller/table_model.h"

#include <bit>
#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

constexpr uint16_t kCmdStartPtt = 120;
constexpr uint16_t kCmdFramePtt = 121;
constexpr uint16_t kCmdStartTable = 124;
constexpr uint16_t kCmdFramePvt = 125;
constexpr uint16_t kCmdFramePts = 126;
constexpr uint16_t kCmdFramePvts = 127;
constexpr uint16_t kCmdStartTables = 128;
constexpr uint16_t kCmdSmoothContour = 214;
constexpr uint16_t kCmdCamHeader = 385;
constexpr uint16_t kCmdCamFrame = 386;
constexpr uint16_t kCmdCamMove = 387;
constexpr uint16_t kCmdCamMoveCycle = 388;

constexpr uint16_t kLastFrame = 0xFFFF;
constexpr size_t kCamPoints = 30;
// Two arrays of 30 floats follow an 11-byte start: master values at 11, slave values at 131, so
// the frame ends at 131 + 120 = 251, even when the last one carries fewer points.
constexpr size_t kCamLength = 251;

// What a frame kind looks like in its two forms (payload offsets).
struct FrameShape {
    uint16_t command;
    size_t points;
    size_t length[2];    // older, f64
    size_t time_at[2];   // the position array starts at 10
    size_t value_at[2];  // per-point f64 values, or the two PVTS velocities; 0 for none
    bool pvts;
};
// The offsets follow from the array sizes. Older PVTS: ten 4-byte positions from 10 end at 50, ten
// times end at 90, two f64 velocities end at 106. In the f64 form the positions take 80 bytes,
// which shifts the rest by 40, to 146.
constexpr FrameShape kShapes[] = {
    {kCmdFramePtt, 30, {250, 370}, {130, 250}, {0, 0}, false},
    {kCmdFramePvt, 15, {250, 310}, {70, 130}, {130, 190}, false},
    {kCmdFramePts, 15, {250, 310}, {70, 130}, {130, 190}, false},
    {kCmdFramePvts, 10, {106, 146}, {50, 90}, {90, 130}, true},
};

// Null for a command without a row. table_frame uses the result unchecked, which holds because the
// constructor routes just these four commands to it.
const FrameShape* shape_of(uint16_t command) {
    for (const auto& s : kShapes)
        if (s.command == command) return &s;
    return nullptr;
}

// Reads n little-endian bytes, at most 8. Bytes past the end count as 0, so the handlers can
// decode a short payload first and refuse it by its length afterwards. Bytes 10 27 give 0x2710 =
// 10000.
uint64_t le_at(std::span<const uint8_t> p, size_t at, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n && at + i < p.size(); ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
    return v;
}
double f64_at(std::span<const uint8_t> p, size_t at) { return std::bit_cast<double>(le_at(p, at, 8)); }
float f32_at(std::span<const uint8_t> p, size_t at) {
    return std::bit_cast<float>(static_cast<uint32_t>(le_at(p, at, 4)));
}

// One download in progress: the next frame's index and the points still to come.
struct Progress {
    // False by default, so the entry that operator[] makes for an axis without a header refuses
    // its frames.
    bool open = false;
    // The command that opened the download: 120 admits PTT frames, 124 the other three trajectory
    // kinds.
    uint16_t header = 0;
    uint32_t next = 0;
    uint32_t remaining = 0;
};

// A frame fits when it is the next one, has the fixed length and carries the right count.
bool frame_fits(Progress& p, uint16_t number, size_t n, size_t per_frame, size_t length, size_t fixed) {
    // A header with count 0 opens a download that no frame fits, since n must be at least 1 and at
    // most what remains.
    if (!p.open || length != fixed || n == 0 || n > per_frame || n > p.remaining) return false;
    const bool last = number == kLastFrame;
    // With 70 points at 30 a frame, frames 0 and 1 carry 30 and 0xFFFF carries 10. With 60, frame
    // 0 is followed by 0xFFFF with 30: a numbered frame that would use up the points is refused,
    // because the last one must say so.
    if (last ? n != p.remaining : (number != p.next || n != per_frame || n == p.remaining)) return false;
    return true;
}

// Takes a fitting frame of n points: true when it was the last.
bool advance(Progress& p, uint16_t number, size_t n) {
    p.remaining -= static_cast<uint32_t>(n);
    ++p.next;
    if (number != kLastFrame) return false;
    p.open = false;
    return true;
}

}  // namespace

struct ControllerTableModel::State {
    mutable std::mutex mutex;
    std::map<uint8_t, TableDownload> tables;
    std::map<uint8_t, Progress> table_progress;
    std::map<uint16_t, CamDownload> cams;
    std::map<uint16_t, Progress> cam_progress;
    std::vector<ContourFrame> contour;
    // Keyed by frame position and shared by trajectories and cams: the first fitting frame at that
    // position, on whichever axis, takes the entry.
    std::map<uint32_t, int32_t> refusals;
    std::vector<uint8_t> started;
    std::vector<std::pair<uint16_t, bool>> cam_moves;

    // A scripted failure of the frame at this index, if any (used once).
    std::optional<int32_t> refusal(uint32_t index) {
        auto it = refusals.find(index);
        if (it == refusals.end()) return std::nullopt;
        const int32_t status = it->second;
        refusals.erase(it);
        return status;
    }

    // The answer to a frame that does not fit (the download closes) or is scripted to fail.
    std::optional<Reply> refuse(Progress& prog, bool fits) {
        // An unfit frame closes the download and leaves a scripted failure unused. A scripted
        // failure changes nothing in the progress, so the host can send the same frame again and
        // have it accepted.
        if (!fits) {
            prog.open = false;
            return Reply::status(kTableRefused);
        }
        if (auto status = refusal(prog.next)) return Reply::status(*status);
        return std::nullopt;
    }

    Reply table_header(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        const auto count = static_cast<uint32_t>(in.le(4));
        // 11 bytes are 6 before the arguments, 1 for the axis and 4 for the count. A refused
        // header returns before the maps are touched, so an earlier download on the axis goes on.
        if (!in.ok() || req.payload().size() != 11 || count > kTableRoom) return Reply::status(kTableRefused);
        std::lock_guard lock(mutex);
        tables[axis] = TableDownload{0, false, count, false, {}, {}};
        table_progress[axis] = Progress{true, req.cmd_id(), 0, count};
        return Reply::ok();
    }

    Reply table_frame(const Request& req) {
        const auto p = req.payload();
        const FrameShape* s = shape_of(req.cmd_id());
        const auto number = static_cast<uint16_t>(le_at(p, 6, 2));
        const auto axis = static_cast<uint8_t>(le_at(p, 8, 1));
        const size_t n = le_at(p, 9, 1);
        std::lock_guard lock(mutex);
        Progress& prog = table_progress[axis];
        // A length that matches neither form falls to index 0 and is then refused by the length
        // test in frame_fits.
        const int form = p.size() == s->length[1] ? 1 : 0;
        const uint16_t header = s->command == kCmdFramePtt ? kCmdStartPtt : kCmdStartTable;
        const bool fits = prog.header == header && frame_fits(prog, number, n, s->points, p.size(), s->length[form]);
        if (auto refused = refuse(prog, fits)) return *refused;
        TableDownload& t = tables[axis];
        t.frame_command = s->command;
        t.f64_form = form == 1;
        for (size_t i = 0; i < n; ++i) {
            TablePoint pt;
            // The cast to int32_t restores the sign before scaling: 0xFFFFFC18 is -1000
            // thousandths, so -1.0.
            pt.position = form == 1 ? f64_at(p, 10 + 8 * i) : static_cast<int32_t>(le_at(p, 10 + 4 * i, 4)) / 1000.0;
            pt.time_ms = static_cast<uint32_t>(le_at(p, s->time_at[form] + 4 * i, 4));
            if (!s->pvts && s->value_at[form] != 0) pt.value = f64_at(p, s->value_at[form] + 8 * i);
            t.points.push_back(pt);
        }
        // One pair per accepted PVTS frame, not per point.
        if (s->pvts) t.pvts_velocities.emplace_back(f64_at(p, s->value_at[form]), f64_at(p, s->value_at[form] + 8));
        if (advance(prog, number, n)) t.complete = true;
        return Reply::ok();
    }

    Reply cam_header(const Request& req) {
        ArgReader in(req.args());
        const uint16_t master = in.u16();
        const uint16_t slave = in.u16();
        const uint8_t src = in.u8();
        const auto count = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || req.payload().size() != 15 || count > kTableRoom) return Reply::status(kTableRefused);
        std::lock_guard lock(mutex);
        cams[slave] = CamDownload{master, src, count, false, {}, {}};
        cam_progress[slave] = Progress{true, kCmdCamHeader, 0, count};
        return Reply::ok();
    }

    Reply cam_frame(const Request& req) {
        const auto p = req.payload();
        const auto number = static_cast<uint16_t>(le_at(p, 6, 2));
        const auto slave = static_cast<uint16_t>(le_at(p, 8, 2));
        const size_t n = le_at(p, 10, 1);
        std::lock_guard lock(mutex);
        Progress& prog = cam_progress[slave];
        if (auto refused = refuse(prog, frame_fits(prog, number, n, kCamPoints, p.size(), kCamLength))) return *refused;
        CamDownload& c = cams[slave];
        for (size_t i = 0; i < n; ++i) {
            c.master.push_back(f32_at(p, 11 + 4 * i));
            c.slave.push_back(f32_at(p, 131 + 4 * i));
        }
        if (advance(prog, number, n)) c.complete = true;
        return Reply::ok();
    }

    Reply contour_frame(const Request& req) {
        const auto p = req.payload();
        ContourFrame f;
        f.mark = static_cast<uint8_t>(le_at(p, 6, 1));
        f.total = static_cast<uint32_t>(le_at(p, 26, 4));
        f.n = static_cast<uint32_t>(le_at(p, 30, 4));
        // Testing n first keeps 32 * n too small to wrap. A segment has four f64 values: n = 2
        // needs 58 + 64 = 122 bytes.
        if (f.n > 30 || p.size() != 58 + 32 * f.n) return Reply::status(kTableRefused);
        for (size_t i = 0; i < 4 * f.n; ++i) f.values.push_back(f64_at(p, 58 + 8 * i));
        std::lock_guard lock(mutex);
        contour.push_back(std::move(f));
        return Reply::ok();
    }

    Reply start_tables(const Request& req) {
        ArgReader in(req.args());
        const uint8_t n = in.u8();
        const auto axes = in.bytes(n);
        if (!in.ok()) return Reply::status(kTableRefused);
        std::lock_guard lock(mutex);
        started.insert(started.end(), axes.begin(), axes.end());
        return Reply::ok();
    }

    // The flag is a template parameter so that 387 and 388 get handlers of the same signature and
    // can share the command table.
    template <bool Cyclic>
    Reply cam_move(const Request& req) {
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        if (!in.ok()) return Reply::status(kTableRefused);
        std::lock_guard lock(mutex);
        cam_moves.emplace_back(axis, Cyclic);
        return Reply::ok();
    }
};

ControllerTableModel::ControllerTableModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdStartPtt, &State::table_header},    {kCmdStartTable, &State::table_header},
        {kCmdFramePtt, &State::table_frame},     {kCmdFramePvt, &State::table_frame},
        {kCmdFramePts, &State::table_frame},     {kCmdFramePvts, &State::table_frame},
        {kCmdStartTables, &State::start_tables}, {kCmdSmoothContour, &State::contour_frame},
        {kCmdCamHeader, &State::cam_header},     {kCmdCamFrame, &State::cam_frame},
        {kCmdCamMove, &State::cam_move<false>},  {kCmdCamMoveCycle, &State::cam_move<true>},
    };
    static_assert(command_ids_unique(kCommands));
    // The handler holds its own reference, so the state outlives this model for as long as the
    // simulator keeps the handler.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

// Copies under the lock, so the result does not change while further frames arrive; a download
// still in progress shows the points so far.
std::optional<TableDownload> ControllerTableModel::table(uint8_t axis) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->tables.find(axis);
    if (it == state_->tables.end()) return std::nullopt;
    return it->second;
}

std::optional<CamDownload> ControllerTableModel::cam(uint16_t slave_axis) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->cams.find(slave_axis);
    if (it == state_->cams.end()) return std::nullopt;
    return it->second;
}

std::vector<ContourFrame> ControllerTableModel::contour_frames() const {
    std::lock_guard lock(state_->mutex);
    return state_->contour;
}

void ControllerTableModel::refuse_frame(uint32_t index, int32_t status) {
    std::lock_guard lock(state_->mutex);
    // A second call for the same index replaces the status still waiting there.
    state_->refusals[index] = status;
}

std::vector<uint8_t> ControllerTableModel::started_axes() const {
    std::lock_guard lock(state_->mutex);
    return state_->started;
}

std::vector<std::pair<uint16_t, bool>> ControllerTableModel::cam_moves() const {
    std::lock_guard lock(state_->mutex);
    return state_->cam_moves;
}

}  // namespace mh::sim
