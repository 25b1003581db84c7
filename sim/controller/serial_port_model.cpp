/*
 * Keeps a mode, a byte queue and a preset write answer for each port number, and serves the three
 * port commands from them. Written bytes join the end of the port's queue and later reads take
 * them from its front, so order is kept across requests. The reply to a write is the preset answer
 * and does not depend on what was written. One mutex guards all three maps.
 */
#include "controller/serial_port_model.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
// The answer to a request too short for what it says it carries.
}  // namespace

struct ControllerSerialModel::State {
    mutable std::mutex mutex;
    std::map<uint16_t, uint16_t> modes;
    std::map<uint16_t, std::vector<uint8_t>> queues;
    std::map<uint16_t, std::vector<uint8_t>> answers;

    Reply set_mode(const Request& r) {
        ArgReader in(r.args());
        const uint16_t com = in.u16();
        const uint16_t mode = in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        modes[com] = mode;
        return Reply::ok();
    }
    Reply read(const Request& r) {
        ArgReader in(r.args());
        const uint16_t com = in.u16();
        const uint16_t len = in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        auto& q = queues[com];
        // Asking for more than is queued is no error: with 5 bytes queued, a read of 3 returns 3
        // and a following read of 10 returns the last 2. An empty queue gives an empty successful
        // reply.
        const size_t n = std::min<size_t>(len, q.size());
        std::vector<uint8_t> out(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
        q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
        return Reply::ok(std::move(out));
    }
    Reply write(const Request& r) {
        ArgReader in(r.args());
        const uint16_t com = in.u16();
        const uint16_t len = in.u16();
        // With len 3 one byte must be left over, with len 4 none. The pad byte is not queued.
        const auto bytes = in.bytes(len);
        // The words carry an odd length padded to a whole word.
        if (!in.ok() || in.remaining() != len % 2u) return Reply::status(kBadRequest);
        auto& q = queues[com];
        q.insert(q.end(), bytes.begin(), bytes.end());
        // The answer stays set for later writes; a port without one gets an empty reply.
        return Reply::ok(answers[com]);
    }
};

ControllerSerialModel::ControllerSerialModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdComSetMode, &State::set_mode},
        {kCmdComRead, &State::read},
        {kCmdComWrite, &State::write},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        // The lock is taken here for the handlers, so they must not lock the mutex themselves or
        // call the public accessors, which do.
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

uint16_t ControllerSerialModel::mode(uint16_t com) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->modes.find(com);
    // A port whose mode was never set reads as 0, the same as one set to 0.
    return it == state_->modes.end() ? 0 : it->second;
}

std::vector<uint8_t> ControllerSerialModel::queued(uint16_t com) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->queues.find(com);
    return it == state_->queues.end() ? std::vector<uint8_t>{} : it->second;
}

void ControllerSerialModel::set_write_answer(uint16_t com, std::vector<uint8_t> answer) {
    std::lock_guard lock(state_->mutex);
    state_->answers[com] = std::move(answer);
}

}  // namespace mh::sim
