/*
 * Serves the parameter read and write commands from a map keyed by id and index. The constructor
 * fills the set of known ids from the parameter table and installs two handlers that share
 * ownership of the state, so they outlive the store object. Both handlers judge a request in the
 * same order: arguments, refusal, known id, then the value. The methods called directly change the
 * same maps under the same mutex, so a change counts from the next request.
 */
#include "controller/param_store.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "controller/le_bytes.h"
#include "controller_commands/param_ids.h"

namespace mh::sim {

namespace {
constexpr int32_t kUnknownParam = 17;
constexpr int32_t kBadValue = 2;
}  // namespace

struct ControllerParamStore::State {
    std::mutex mutex;
    std::set<uint16_t> known;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> values;
    std::map<uint16_t, int32_t> refused;

    std::optional<Reply> refusal(uint16_t id) {
        auto it = refused.find(id);
        if (it == refused.end()) return std::nullopt;
        return Reply::status(it->second);
    }

    Reply read(const Request& req) {
        ArgReader in(req.args());
        const uint16_t id = in.u16();
        const uint16_t index = in.u16();
        if (!in.ok()) return Reply::status(kBadValue);
        std::lock_guard lock(mutex);
        // Refusals come before the known check, so a refused id answers its own status even when
        // it is also unknown.
        if (auto r = refusal(id)) return *r;
        if (!known.count(id)) return Reply::status(kUnknownParam);
        auto it = values.find({id, index});
        if (it != values.end()) return Reply::ok(it->second);
        const auto* row = ctrlcmd::param::find_param(id);
        // A value never written reads as zeros. It takes 8 bytes only if the table allows width 8
        // and not width 4; otherwise, or without a table row, it takes 4.
        const bool wide = row && (row->widths & ctrlcmd::param::kWidth8) && !(row->widths & ctrlcmd::param::kWidth4);
        return Reply::ok(std::vector<uint8_t>(wide ? 8 : 4, 0));
    }

    Reply write(const Request& req) {
        ArgReader in(req.args());
        const uint16_t id = in.u16();
        const uint16_t index = in.u16();
        const size_t n = in.remaining();
        if (!in.ok() || (n != 4 && n != 8)) return Reply::status(kBadValue);
        const auto bytes = in.bytes(n);
        std::lock_guard lock(mutex);
        if (auto r = refusal(id)) return *r;
        if (!known.count(id)) return Reply::status(kUnknownParam);
        // The limit stops new keys only: in a full store an existing (id, index) can still be
        // overwritten.
        if (values.size() >= kParamRoom && values.count({id, index}) == 0) return Reply::status(kBadValue);
        values[{id, index}] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return Reply::ok();
    }
};

ControllerParamStore::ControllerParamStore(ControllerSim& sim) : state_(std::make_shared<State>()) {
    for (const auto& row : ctrlcmd::param::kParamTable) state_->known.insert(row.id);
    auto s = state_;
    sim.on_command(kCmdParamRead, [s](const Request& r) { return s->read(r); });
    sim.on_command(kCmdParamWrite, [s](const Request& r) { return s->write(r); });
}

std::optional<std::vector<uint8_t>> ControllerParamStore::value(uint16_t id, uint16_t index) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->values.find({id, index});
    if (it == state_->values.end()) return std::nullopt;
    return it->second;
}

void ControllerParamStore::set_value(uint16_t id, uint16_t index, std::vector<uint8_t> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->values[{id, index}] = std::move(bytes);
}

void ControllerParamStore::define(uint16_t id) {
    std::lock_guard lock(state_->mutex);
    state_->known.insert(id);
}

void ControllerParamStore::forget(uint16_t id) {
    std::lock_guard lock(state_->mutex);
    // Stored values stay in the map: value() still returns them, and reads serve them again after
    // define().
    state_->known.erase(id);
}

void ControllerParamStore::refuse(uint16_t id, int32_t status) {
    std::lock_guard lock(state_->mutex);
    if (status == 0) state_->refused.erase(id);
    else state_->refused[id] = status;
}

}  // namespace mh::sim
