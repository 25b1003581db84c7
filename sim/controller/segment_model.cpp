/*
 * Answers segment commands by writing axis positions at once, and keeps a circle count and a flag
 * for each of 256 channels. A line or arc request is checked for length, then its axis slots and
 * targets go through one shared routine into the axis model, with no path or timing simulated.
 * Counter requests share a wrapper that locks, reads the channel and runs a small action. The
 * mutex guards the counters; the segment handlers leave them alone and do not take it.
 */
#include "controller/segment_model.h"

#include <array>
#include <bit>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdLine = 59;
constexpr uint16_t kCmdArc = 60;
constexpr uint16_t kCmdCountStart = 924;
constexpr uint16_t kCmdCountFlag = 925;
constexpr uint16_t kCmdCountReset = 926;
constexpr uint16_t kCmdCountValue = 927;
constexpr size_t kAxisSlots = 16;

double f64_at(std::span<const uint8_t> a, size_t at) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(a[at + i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

}  // namespace

struct SegmentModel::State {
    explicit State(ControllerAxisModel& a) : axes(a) {}

    // Held by reference, so the axis model must outlive this State, which the registered handler
    // keeps alive through its own shared pointer.
    ControllerAxisModel& axes;
    std::mutex mutex;
    std::array<uint16_t, 256> counts{};
    std::array<uint8_t, 256> flags{};

    // Moves `n` axes (slot bytes from `axes_at`) to the f64 targets from `targets_at`.
    Reply move(std::span<const uint8_t> a, uint8_t n, size_t axes_at, size_t targets_at, bool absolute) {
        // Both checks come before the first axis is touched, so a refused request moves nothing.
        // The limit of 16 keeps the slot reads inside the slot list; n of 0 succeeds without
        // moving anything.
        if (n > kAxisSlots || a.size() < targets_at + 8 * static_cast<size_t>(n)) return Reply::status(kBadRequest);
        for (uint8_t i = 0; i < n; ++i) {
            const uint8_t axis = a[axes_at + i];
            const double t = f64_at(a, targets_at + 8 * static_cast<size_t>(i));
            // A relative target is added to the current command position: at 10.0, a target of 2.5
            // gives 12.5. An axis listed twice in a relative move therefore gets both offsets.
            axes.set_command_position(axis, absolute ? t : axes.command_position(axis) + t);
        }
        return Reply::ok();
    }

    // 59: crd, posi_mode, n, 16 axis slots, i32, u8, then n f64.
    Reply line(const Request& r) {
        const auto a = r.args();
        // The fixed part must be complete before a[1] and a[2] are read; two axes then need 24 +
        // 16 = 40 bytes.
        if (a.size() < 24) return Reply::status(kBadRequest);
        return move(a, a[2], 3, 24, a[1] != 0);
    }
    // 60: crd, n, 16 axis slots, i32, kind, direction, posi_mode, u8, f64 value, two i32, then
    // n f64 targets and the second list.
    Reply arc(const Request& r) {
        const auto a = r.args();
        if (a.size() < 42) return Reply::status(kBadRequest);
        // Kind, direction and the second list do not affect the result; the axes simply end on the
        // targets.
        return move(a, a[1], 2, 42, a[24] != 0);
    }

    Reply count_start(const Request& r) {
        return with_channel(r, [&](uint8_t c) {
            flags[c] = 1;
            return Reply::ok();
        });
    }
    Reply count_reset(const Request& r) {
        return with_channel(r, [&](uint8_t c) {
            counts[c] = 0;
            flags[c] = 0;
            return Reply::ok();
        });
    }
    Reply count_flag(const Request& r) {
        return with_channel(r, [&](uint8_t c) { return Reply::ok({flags[c]}); });
    }
    Reply count_value(const Request& r) {
        return with_channel(r, [&](uint8_t c) {
            std::vector<uint8_t> d;
            put_le(d, counts[c], 2);
            return Reply::ok(std::move(d));
        });
    }

    template <class F>
    Reply with_channel(const Request& r, F f) {
        // The action runs with the mutex held, so it must not lock it again. The channel is one
        // byte and cannot index past the 256 entries.
        std::lock_guard lock(mutex);
        ArgReader in(r.args());
        const uint8_t c = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        return f(c);
    }
};

SegmentModel::SegmentModel(ControllerSim& sim, ControllerAxisModel& axes) : state_(std::make_shared<State>(axes)) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdLine, &State::line},
        {kCmdArc, &State::arc},
        {kCmdCountStart, &State::count_start},
        {kCmdCountFlag, &State::count_flag},
        {kCmdCountReset, &State::count_reset},
        {kCmdCountValue, &State::count_value},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

void SegmentModel::set_circle_count(uint8_t channel, uint16_t count) {
    std::lock_guard lock(state_->mutex);
    state_->counts[channel] = count;
}

}  // namespace mh::sim
