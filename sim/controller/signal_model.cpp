/*
 * Stores axis pin levels, the IO map of each axis and type, and the last exact-stop request of
 * each axis, and answers the matching commands. Host requests and the public methods work on the
 * same maps, so a level set through either is seen by the other. Stored settings have no effect on
 * one another: mapping a signal does not change a pin. Unlike a dispatcher that locks once, the
 * handlers here take the mutex themselves, after decoding the request.
 */
#include "controller/signal_model.h"

#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdSetIoMap = 133;
constexpr uint16_t kCmdGetIoMap = 134;
constexpr uint16_t kCmdExactStop = 260;
constexpr uint16_t kCmdExactStopEx = 384;
constexpr uint16_t kCmdWritePin = 505;
constexpr uint16_t kCmdReadPin = 506;
constexpr int32_t kWideMapLevel = 0x1001;
constexpr size_t kNarrowMapArgs = 13;  // 4 reserved, axis, 0, IoType, code, index, filter
constexpr size_t kWideMapArgs = 14;
constexpr size_t kExactStopExArgs = 101;
}  // namespace

struct SignalModel::State {
    explicit State(ControllerSim& s) : sim(s) {}

    // Needed after construction because get_map asks for the persona on each request; the
    // simulator must therefore outlive this State.
    ControllerSim& sim;
    mutable std::mutex mutex;
    // Keyed by axis, then selector, although the pin requests carry the selector first.
    std::map<std::pair<uint8_t, uint8_t>, uint8_t> pins;
    std::map<std::pair<uint8_t, uint8_t>, AxisIoMapEntry> maps;
    std::map<uint8_t, std::vector<uint8_t>> exact_stops;

    Reply read_pin(const Request& r) {
        ArgReader in(r.args());
        const uint8_t selector = in.u8();
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // A pin that was never set reads as level 0.
        return Reply::ok({pins[{axis, selector}]});
    }
    Reply write_pin(const Request& r) {
        ArgReader in(r.args());
        const uint8_t selector = in.u8();
        const uint8_t axis = in.u8();
        const uint8_t level = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        pins[{axis, selector}] = level;
        return Reply::ok();
    }
    Reply set_map(const Request& r) {
        const size_t n = r.args().size();
        // The exact length decides the layout, and it also guarantees that the reads below stay
        // inside the request, so no later check is needed.
        if (n != kNarrowMapArgs && n != kWideMapArgs) return Reply::status(kBadRequest);
        ArgReader in(r.args());
        in.bytes(4);
        const uint8_t axis = in.u8();
        in.u8();
        const uint8_t type = in.u8();
        AxisIoMapEntry e;
        e.code = in.u8();
        // The extra byte of the wide form widens the index: 4 + 1 + 1 + 1 + 1 + 1 + 4 = 13 bytes
        // with a one-byte index, 14 with a two-byte one.
        e.index = n == kWideMapArgs ? in.u16() : in.u8();
        e.filter = static_cast<uint32_t>(in.i32());
        std::lock_guard lock(mutex);
        maps[{axis, type}] = e;
        return Reply::ok();
    }
    Reply get_map(const Request& r) {
        ArgReader in(r.args());
        in.bytes(4);
        const uint8_t axis = in.u8();
        in.u8();
        const uint8_t type = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        // The reply width follows the persona's first feature level, not the form in which the
        // entry was set. The reply is 10 bytes when wide and 9 otherwise. A pair without an entry
        // answers with a default one.
        const bool wide = sim.persona().feature_levels[0] >= kWideMapLevel;
        std::lock_guard lock(mutex);
        const AxisIoMapEntry e = maps[{axis, type}];
        std::vector<uint8_t> data{axis, 0, type, e.code};
        put_le(data, e.index, wide ? 2 : 1);
        put_le(data, e.filter, 4);
        return Reply::ok(std::move(data));
    }
    Reply exact_stop(const Request& r) {
        const auto a = r.args();
        // The first two bytes must exist before the length rule below reads a[1].
        if (a.size() < 2) return Reply::status(kBadRequest);
        const bool ex = r.cmd_id() == kCmdExactStopEx;
        // The extended command has a fixed length, while the plain one states its variable part in
        // the second byte: a value of 4 there requires 10 bytes in all.
        if (ex ? a.size() != kExactStopExArgs : a.size() != 6u + a[1]) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // Both commands share one slot per axis, so the later request replaces the earlier one
        // whichever form it had. The whole argument block is kept, axis byte included.
        exact_stops[a[0]].assign(a.begin(), a.end());
        return Reply::ok();
    }
};

SignalModel::SignalModel(ControllerSim& sim) : state_(std::make_shared<State>(sim)) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdReadPin, &State::read_pin}, {kCmdWritePin, &State::write_pin},   {kCmdSetIoMap, &State::set_map},
        {kCmdGetIoMap, &State::get_map}, {kCmdExactStop, &State::exact_stop}, {kCmdExactStopEx, &State::exact_stop},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    // No lock is taken here; adding one would deadlock, since the handlers lock the same mutex.
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

void SignalModel::set_pin(uint8_t axis, uint8_t selector, uint8_t level) {
    std::lock_guard lock(state_->mutex);
    state_->pins[{axis, selector}] = level;
}

uint8_t SignalModel::pin(uint8_t axis, uint8_t selector) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->pins.find({axis, selector});
    return it == state_->pins.end() ? 0 : it->second;
}

std::optional<AxisIoMapEntry> SignalModel::io_map(uint8_t axis, uint8_t IoType) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->maps.find({axis, IoType});
    // An empty result tells a missing entry apart from one whose fields are all zero.
    if (it == state_->maps.end()) return std::nullopt;
    return it->second;
}

void SignalModel::set_io_map(uint8_t axis, uint8_t IoType, AxisIoMapEntry entry) {
    std::lock_guard lock(state_->mutex);
    state_->maps[{axis, IoType}] = entry;
}

std::vector<uint8_t> SignalModel::exact_stop(uint8_t axis) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->exact_stops.find(axis);
    // An axis with no stored request gives an empty vector, which cannot be mistaken for a stored
    // one because accepted requests have at least 6 bytes.
    return it == state_->exact_stops.end() ? std::vector<uint8_t>{} : it->second;
}

}  // namespace mh::sim
