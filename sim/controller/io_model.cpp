/*
 * Holds 4096 input bits, 4096 output bits and a map of counters behind one mutex, and answers the
 * commands that read and change them. Handlers parse their arguments first and refuse a short,
 * overlong or out-of-range request before they touch the state. A timed reversal needs no timer:
 * the flip back is stored as a due time and carried out by the next call that settles the outputs
 * under the lock. The test-side methods work on the same state, so they and the command handlers
 * see each other's changes.
 */
#include "controller/io_model.h"

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdWriteOutBit = 63;
constexpr uint16_t kCmdReadOutBit = 64;
constexpr uint16_t kCmdReadOutPort = 65;
constexpr uint16_t kCmdReadInBit = 66;
constexpr uint16_t kCmdReadInPort = 67;
constexpr uint16_t kCmdWriteOutPort = 68;
constexpr uint16_t kCmdReverseOutBit = 136;
constexpr uint16_t kCmdSetCountValue = 137;
constexpr uint16_t kCmdGetCountValue = 138;
constexpr size_t kBits = 4096;
// 4096 / 32 gives 128 ports, so the valid port numbers are 0 to 127.
constexpr size_t kPorts = kBits / 32;
using Clock = std::chrono::steady_clock;
}  // namespace

struct ControllerIoModel::State {
    explicit State(ControllerSim& s) : sim(&s) {}

    ControllerSim* sim;
    mutable std::mutex mutex;
    std::array<uint8_t, kBits> inputs{};
    std::array<uint8_t, kBits> outputs{};
    // Sparse: a bit without an entry counts as 0.
    std::map<uint16_t, int32_t> counts;
    std::map<uint16_t, Clock::time_point> reversal_ends;  // output bit -> when it flips back

    // Reversals whose time has passed flip their output back (the caller holds the lock).
    void settle() {
        // One time stamp serves the whole pass, so all entries are judged against the same moment.
        const auto now = Clock::now();
        for (auto it = reversal_ends.begin(); it != reversal_ends.end();) {
            if (now < it->second) {
                ++it;
                continue;
            }
            // The flip back inverts whatever level the output has now; the level from before the
            // reversal is not stored.
            outputs[it->first] ^= 1;
            it = reversal_ends.erase(it);
        }
    }
    // Bit i of the result is entry 32 * port + i, lowest first: port 2 covers bits 64 to 95, and
    // bit 65 alone gives the value 2.
    static uint32_t port_of(const std::array<uint8_t, kBits>& bits, uint32_t port) {
        uint32_t v = 0;
        for (uint32_t i = 0; i < 32; ++i) v |= static_cast<uint32_t>(bits[32 * port + i] & 1) << i;
        return v;
    }
    static Reply u32_reply(uint32_t v) {
        std::vector<uint8_t> data;
        put_le(data, v, 4);
        return Reply::ok(std::move(data));
    }

    Reply write_outbit(const Request& req) {
        ArgReader in(req.args());
        const uint16_t bit = in.u16();
        const uint8_t level = in.u8();
        if (!in.ok() || in.remaining() != 0 || bit >= kBits) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        settle();
        outputs[bit] = level != 0;
        // An explicit write cancels a pending reversal; otherwise the level just written would
        // flip when the old time ran out.
        reversal_ends.erase(bit);
        return Reply::ok();
    }
    // The member pointer picks the inputs or the outputs at compile time, so one body serves both
    // read commands.
    template <std::array<uint8_t, kBits> State::*Bits>
    Reply read_bit(const Request& req) {
        ArgReader in(req.args());
        const uint16_t bit = in.u16();
        if (!in.ok() || in.remaining() != 0 || bit >= kBits) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        settle();
        return Reply::ok({(this->*Bits)[bit]});
    }
    template <std::array<uint8_t, kBits> State::*Bits>
    Reply read_port(const Request& req) {
        ArgReader in(req.args());
        const uint32_t port = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0 || port >= kPorts) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        settle();
        return u32_reply(port_of(this->*Bits, port));
    }
    Reply write_outport(const Request& req) {
        ArgReader in(req.args());
        const uint32_t port = static_cast<uint32_t>(in.le(4));
        const uint32_t value = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0 || port >= kPorts) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        settle();
        for (uint32_t i = 0; i < 32; ++i) outputs[32 * port + i] = (value >> i) & 1;
        return Reply::ok();
    }
    Reply reverse_outbit(const Request& req) {
        ArgReader in(req.args());
        const int64_t ms = in.i64();
        // The bit number is one byte here, so it cannot exceed 255 and needs no check against the
        // 4096 entries.
        const uint8_t bit = in.u8();
        if (!in.ok() || in.remaining() != 0 || ms < 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Settling comes first, because a reversal that is already due must flip back before its
        // entry is overwritten below.
        settle();
        outputs[bit] ^= 1;
        // With 0 ms the output flips now and flips back at the next settle.
        reversal_ends[bit] = Clock::now() + std::chrono::milliseconds(ms);
        return Reply::ok();
    }
    Reply set_count(const Request& req) {
        ArgReader in(req.args());
        const int64_t value = in.i64();
        const uint8_t bit = in.u8();
        // The field is 64 bits wide; the counter itself holds 32.
        if (!in.ok() || in.remaining() != 0 || value != static_cast<int32_t>(value)) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        counts[bit] = static_cast<int32_t>(value);
        return Reply::ok();
    }
    Reply get_count(const Request& req) {
        ArgReader in(req.args());
        const uint8_t bit = in.u8();
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Indexing the map creates a missing counter with value 0, so a counter that was not set
        // reads as 0.
        return u32_reply(static_cast<uint32_t>(counts[bit]));
    }
};

ControllerIoModel::ControllerIoModel(ControllerSim& sim) : state_(std::make_shared<State>(sim)) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdWriteOutBit, &State::write_outbit},
        {kCmdReadOutBit, &State::read_bit<&State::outputs>},
        {kCmdReadOutPort, &State::read_port<&State::outputs>},
        {kCmdReadInBit, &State::read_bit<&State::inputs>},
        {kCmdReadInPort, &State::read_port<&State::inputs>},
        {kCmdWriteOutPort, &State::write_outport},
        {kCmdReverseOutBit, &State::reverse_outbit},
        {kCmdSetCountValue, &State::set_count},
        {kCmdGetCountValue, &State::get_count},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    // Each handler shares ownership of the state, so it stays usable after the model object is
    // destroyed.
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

void ControllerIoModel::set_input(uint16_t bit, bool on) {
    std::lock_guard lock(state_->mutex);
    if (bit < kBits) state_->inputs[bit] = on;
}

bool ControllerIoModel::output(uint16_t bit) const {
    std::lock_guard lock(state_->mutex);
    // Settle before reading, or a reversal whose time has passed would still show the flipped
    // level.
    state_->settle();
    return bit < kBits && state_->outputs[bit] != 0;
}

void ControllerIoModel::set_output(uint16_t bit, bool on) {
    std::lock_guard lock(state_->mutex);
    if (bit < kBits) state_->outputs[bit] = on;
}

int32_t ControllerIoModel::count_value(uint16_t bit) const {
    std::lock_guard lock(state_->mutex);
    // Looks the counter up without inserting, unlike the command handler; the result for an unset
    // counter is 0 in both.
    auto it = state_->counts.find(bit);
    return it == state_->counts.end() ? 0 : it->second;
}

void ControllerIoModel::set_count_value(uint16_t bit, int32_t value) {
    std::lock_guard lock(state_->mutex);
    state_->counts[bit] = value;
}

}  // namespace mh::sim
