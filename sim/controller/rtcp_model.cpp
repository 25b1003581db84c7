/*
 * Answers the kinematics commands of the simulated controller from maps held in memory. The
 * constructor binds command ids to handlers of State, and the simulator calls them through one
 * lambda that holds the mutex while a handler runs. A handler decodes its arguments with
 * ArgReader, refuses a request that is too short or has bytes left over with kBadRequest, and only
 * then touches a map or builds a reply. The public methods read or adjust the same State under the
 * same mutex, so a caller can inspect what the commands stored.
 */
#include "controller/rtcp_model.h"

#include <bit>
#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

// Sizes the direction list, the 40-byte offset block (five 8-byte values) and the conversion
// input, so changing it changes the length of those requests and replies.
constexpr size_t kJoints = 5;

// The settings stored as bytes: set command, get command, bytes after Crd.
struct Setting {
    uint16_t set;
    uint16_t get;
    size_t size;
};
// Must hold a row for each id the constructor routes to store or fetch, because both use the
// result of setting_of without a null check.
constexpr Setting kSettings[] = {
    {2100, 2101, 2},  {2102, 2103, 2}, {2104, 2105, 24}, {2106, 2107, 24}, {2108, 2109, 24},
    {2110, 2111, 24}, {2114, 2115, 8}, {2118, 2119, 2},  {2122, 2123, 16}, {2124, 2125, 4},
};

// Matches either id of a pair, so 2104 and 2105 both lead to the row with 24 bytes and share one
// stored value.
const Setting* setting_of(uint16_t cmd) {
    for (const auto& s : kSettings)
        if (s.set == cmd || s.get == cmd) return &s;
    return nullptr;
}

}  // namespace

struct ControllerRtcpModel::State {
    mutable std::mutex mutex;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> settings;  // (crd, set cmd)
    std::map<uint16_t, std::vector<int32_t>> dirs;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> offsets;  // (crd, index)
    // Length of the get_dirs reply only; the stored lists keep kJoints entries whatever this says.
    uint32_t direction_count = kJoints;

    // The request must be exactly Crd plus the size in the row: for 2114 that is 2 + 8 = 10 bytes.
    // The check comes before the write, so a refused request leaves the earlier value in place.
    Reply store(const Request& r) {
        const Setting* s = setting_of(r.cmd_id());
        ArgReader in(r.args());
        const uint16_t crd = in.u16();
        const auto bytes = in.bytes(s->size);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        settings[{crd, s->set}] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return Reply::ok();
    }
    Reply fetch(const Request& r) {
        const Setting* s = setting_of(r.cmd_id());
        ArgReader in(r.args());
        const uint16_t crd = in.u16();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        // Looked up by the set id even though a get command arrived, since store files the bytes
        // under that id.
        const auto it = settings.find({crd, s->set});
        // A setting never stored answers zeros of its full size, so the reply has the same length
        // before and after the first set.
        return Reply::ok(it == settings.end() ? std::vector<uint8_t>(s->size, 0) : it->second);
    }
    Reply set_dirs(const Request& r) {
        ArgReader in(r.args());
        // Crd takes four bytes in this command but one byte in get_dirs, so the two argument
        // layouts can't share a decoder. A full request is 4 + 5 * 4 = 24 bytes.
        const auto crd = static_cast<uint16_t>(in.i32());
        std::vector<int32_t> d(kJoints);
        for (auto& v : d) v = in.i32();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        dirs[crd] = d;
        return Reply::ok();
    }
    Reply get_dirs(const Request& r) {
        ArgReader in(r.args());
        const uint8_t crd = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        std::vector<int32_t> d = dirs.count(crd) ? dirs[crd] : std::vector<int32_t>(kJoints, 0);
        // Works on a copy, so the stored list survives. With a count of 3 the last two directions
        // are cut off; with 7 two zeros are appended. The leading count word is taken after this
        // step and so matches the values sent.
        d.resize(direction_count, 0);
        std::vector<uint8_t> out;
        put_le(out, static_cast<uint32_t>(d.size()), 4);
        for (int32_t v : d) put_le(out, static_cast<uint32_t>(v), 4);
        return Reply::ok(out);
    }
    // The key is the pair of Crd and index, so offsets of different indices in one coordinate
    // system don't overwrite each other. The block is kept as raw bytes and its values are not
    // interpreted.
    Reply set_offset(const Request& r) {
        ArgReader in(r.args());
        const uint16_t crd = in.u16();
        const uint16_t index = in.u16();
        const auto bytes = in.bytes(8 * kJoints);
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        offsets[{crd, index}] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return Reply::ok();
    }
    Reply get_offset(const Request& r) {
        ArgReader in(r.args());
        const uint16_t crd = in.u16();
        const uint16_t index = in.u16();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        const auto it = offsets.find({crd, index});
        return Reply::ok(it == offsets.end() ? std::vector<uint8_t>(8 * kJoints, 0) : it->second);
    }
    // Keeps nothing: the reply depends only on the command id, Crd and the five inputs. With Crd 2
    // and an input of 1.5, forward gives 5, the second form gives 6.5 and inverse gives -0.25.
    Reply convert(const Request& r) {
        ArgReader in(r.args());
        const uint16_t crd = in.u16();
        double x[kJoints];
        // Doubles travel as their 64-bit patterns, so they are read as integers and reinterpreted;
        // a numeric cast would change the value.
        for (auto& v : x) v = std::bit_cast<double>(static_cast<uint64_t>(in.i64()));
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        std::vector<uint8_t> out;
        for (double v : x) {
            double y = 0;
            switch (r.cmd_id()) {
                case kCmdRtcpForward: y = 2 * v + crd; break;
                case kCmdRtcpForwardSecond: y = 3 * v + crd; break;
                // Serves kCmdRtcpInverse, the one other command routed here. It undoes
                // kCmdRtcpForward, (5 - 2) / 2 = 1.5, but not the second form. A new conversion id
                // needs its own case or it would get this formula.
                default: y = (v - crd) / 2; break;
            }
            put_le(out, std::bit_cast<uint64_t>(y), 8);
        }
        return Reply::ok(out);
    }
};

ControllerRtcpModel::ControllerRtcpModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {2100, &State::store},
        {2101, &State::fetch},
        {2102, &State::store},
        {2103, &State::fetch},
        {2104, &State::store},
        {2105, &State::fetch},
        {2106, &State::store},
        {2107, &State::fetch},
        {2108, &State::store},
        {2109, &State::fetch},
        {2110, &State::store},
        {2111, &State::fetch},
        {kCmdRtcpSetJointsDirection, &State::set_dirs},
        {kCmdRtcpGetJointsDirection, &State::get_dirs},
        {2114, &State::store},
        {2115, &State::fetch},
        {2118, &State::store},
        {2119, &State::fetch},
        {kCmdRtcpForward, &State::convert},
        {kCmdRtcpInverse, &State::convert},
        {2122, &State::store},
        {2123, &State::fetch},
        {2124, &State::store},
        {2125, &State::fetch},
        {kCmdRtcpSetWorkpieceOffset, &State::set_offset},
        {kCmdRtcpGetWorkpieceOffset, &State::get_offset},
        {kCmdRtcpForwardSecond, &State::convert},
    };
    // An id listed twice stops the build.
    static_assert(command_ids_unique(kCommands));
    // The lambda keeps its own shared pointer, so the state stays alive for the registered
    // handlers even if this model object is destroyed first.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        // Handlers run with the lock held and must not lock again, as std::mutex is not recursive.
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

// Gives an empty vector when nothing was stored, where the get command would answer zeros, so a
// caller can tell the two cases apart. Pass the set id; a get id finds nothing.
std::vector<uint8_t> ControllerRtcpModel::stored(uint16_t crd, uint16_t set_cmd) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->settings.find({crd, set_cmd});
    return it == state_->settings.end() ? std::vector<uint8_t>{} : it->second;
}

// Returns the list as it was set, without the cut or padding of set_direction_count, and empty if
// no directions were set.
std::vector<int32_t> ControllerRtcpModel::directions(uint16_t crd) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->dirs.find(crd);
    return it == state_->dirs.end() ? std::vector<int32_t>{} : it->second;
}

void ControllerRtcpModel::set_direction_count(uint32_t count) {
    std::lock_guard lock(state_->mutex);
    state_->direction_count = count;
}

}  // namespace mh::sim
