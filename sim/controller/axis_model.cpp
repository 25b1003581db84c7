/*
 * Simulates axes whose motion is computed from the clock when somebody looks, with no thread
 * advancing them. Commands and test calls record where a move starts, where it ends and when it
 * began; position() turns that into the place now and marks a move finished once its time is up.
 * Code that needs an up-to-date moving flag therefore has to call position() first. Encoder and
 * work positions are offsets on top of the command position. The state is shared with the
 * registered handlers and guarded by one non-recursive mutex, which the helpers that take an Axis
 * expect to be held already.
 */
#include "controller/axis_model.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <mutex>
#include <vector>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Command ids this model answers.
constexpr uint16_t kCmdCheckDone = 3;
constexpr uint16_t kCmdStopDecel = 4;
constexpr uint16_t kCmdStopImmediate = 5;
constexpr uint16_t kCmdGetStopReason = 8;
constexpr uint16_t kCmdClearStopReason = 9;
constexpr uint16_t kCmdGetWorkPosition = 10;
constexpr uint16_t kCmdGetPosition = 11;
constexpr uint16_t kCmdGetEncoder = 12;
constexpr uint16_t kCmdSetPosition = 13;
constexpr uint16_t kCmdSetEncoder = 14;
constexpr uint16_t kCmdGetTarget = 15;
constexpr uint16_t kCmdSetWorkPosition = 16;
constexpr uint16_t kCmdPreparePoint = 21;
constexpr uint16_t kCmdRelativeTarget = 22;
constexpr uint16_t kCmdAbsoluteTarget = 23;
constexpr uint16_t kCmdStartPoint = 26;
constexpr uint16_t kCmdPrepareVelocity = 29;
constexpr uint16_t kCmdStartVelocity = 30;
constexpr uint16_t kCmdVelocityMove = 32;
constexpr uint16_t kCmdIoRecord = 69;
constexpr uint16_t kCmdRunMode = 190;
constexpr uint16_t kCmdPointMoveDated = 256;
constexpr uint16_t kCmdPointMoveExtern = 448;
constexpr uint16_t kCmdPointMoveExternAcc = 449;
constexpr uint16_t kCmdPointAbsoluteUnit = 450;
constexpr uint16_t kCmdPointRelativeUnit = 451;
constexpr uint16_t kCmdVelocityMoveDir = 452;
constexpr uint16_t kCmdPointMoveThrough = 481;
constexpr uint16_t kCmdGetWorkPositionUnit = 870;
constexpr uint16_t kCmdGetPositionUnit = 871;
constexpr uint16_t kCmdGetEncoderUnit = 872;
constexpr uint16_t kCmdSetPositionUnit = 873;
constexpr uint16_t kCmdSetEncoderUnit = 874;
constexpr uint16_t kCmdGetTargetUnit = 875;
constexpr uint16_t kCmdSetWorkPositionUnit = 876;

// Size of the axis array and the bound valid() checks. How many axes an every-axis read answers is
// a separate number, `value_count`.
constexpr uint16_t kMaxAxes = 64;
constexpr uint8_t kAllAxes = 255;
constexpr uint8_t kEnableFlag = 0x80;
// The same bit as kEnableFlag, but in other commands: here it marks a coordinate system number,
// there it selects the enable record.
constexpr uint8_t kCoordFlag = 0x80;
constexpr int32_t kBadAxis = 2;
// Speed of a velocity move in units per second.
constexpr double kVelocity = 10.0;

struct Axis {
    // A move runs from `from` to `to` between `start` and `start + duration` (velocity moves
    // have no end and run at `dir` x kVelocity).
    double from = 0.0;
    // While the axis is idle this is its position, so setting a position has to write it.
    double to = 0.0;
    Clock::time_point start{};
    // Copied from `move_ms` when a move begins, so changing the move time later does not alter a
    // move under way.
    uint32_t duration_ms = 0;
    bool moving = false;
    bool velocity = false;
    int dir = 1;
    // Keeps a point move unfinished at its halfway point until a test releases it. Starting
    // another move does not clear it.
    bool held = false;
    // The encoder reads command position plus this offset; `work_offset` works the same way for
    // the work position.
    double encoder_offset = 0.0;
    double work_offset = 0.0;
    double prepared = 0.0;  // target of the oldest form between its set and start commands
    int32_t stop_reason = 0;
    uint8_t run_mode = 0;
    std::array<uint8_t, 17> signals{};
    std::array<uint8_t, 17> enables{};
};

}  // namespace

struct ControllerAxisModel::State {
    mutable std::mutex mutex;
    std::array<Axis, kMaxAxes> axes{};
    uint32_t move_ms = 200;
    // Axes answered by an every-axis read. Higher axes up to 63 can still be addressed one at a
    // time.
    uint16_t value_count = 6;
    CoordinateHandler coordinates;

    // A coordinate system's number (bit 7 set, not the every-axis byte) for the list model.
    std::optional<Reply> coordinate(uint16_t cmd, const Request& req) {
        ArgReader in(req.args());
        const uint8_t byte = in.u8();
        // Byte 255 also has bit 7 set, so it is ruled out first and stays an every-axis request.
        if (byte == kAllAxes || (byte & kCoordFlag) == 0) return std::nullopt;
        CoordinateHandler handler;
        {
            // The handler is copied under the lock and called without it, so it may call back into
            // this model without deadlocking.
            std::lock_guard lock(mutex);
            handler = coordinates;
        }
        // With no handler installed the caller goes on with the byte as an axis number: 0x83 is
        // 131, which is out of range and answers kBadAxis.
        if (!handler) return std::nullopt;
        // 0x83 reaches the handler as coordinate system 3.
        return handler(cmd, static_cast<uint8_t>(byte & ~kCoordFlag));
    }

    // Brings a finished move to its end; the position now.
    double position(Axis& a) {
        if (!a.moving) return a.to;
        const double elapsed = std::chrono::duration<double>(Clock::now() - a.start).count();
        // From 100 in the negative direction, 2.5 seconds give 100 - 10 x 2.5 = 75. A velocity
        // move has no end and is tested before `held`, so holding the axis does not freeze it.
        if (a.velocity) return a.from + a.dir * kVelocity * elapsed;
        // A move time of 0 ends here at once, so the division below is not reached with a zero
        // duration.
        if (!a.held && elapsed * 1000.0 >= a.duration_ms) {
            a.moving = false;
            return a.to;
        }
        // A held move from 0 to 50 reads 25 however long it is held.
        if (a.held) return a.from + (a.to - a.from) * 0.5;
        // Linear in time: 50 ms into a 200 ms move from 0 to 40 the position is 10.
        return a.from + (a.to - a.from) * (elapsed * 1000.0 / a.duration_ms);
    }

    void begin_move(Axis& a, double target) {
        // Must come before the other assignments, because position() still needs the old move to
        // tell where the axis is. A move given in mid-flight therefore starts from the place
        // reached so far.
        a.from = position(a);
        a.to = target;
        a.start = Clock::now();
        a.duration_ms = move_ms;
        a.velocity = false;
        a.moving = true;
        a.stop_reason = 0;
    }

    void begin_velocity(Axis& a, uint16_t dir) {
        a.from = position(a);
        // A velocity move has no target, so target reads give the position it started from.
        a.to = a.from;
        a.start = Clock::now();
        a.velocity = true;
        // Direction 0 runs negative and any other value positive.
        a.dir = dir == 0 ? -1 : 1;
        a.moving = true;
        a.stop_reason = 0;
    }

    void stop(Axis& a, int32_t reason) {
        // An axis not marked as moving keeps the stop reason it already has.
        if (!a.moving) return;
        // Read while `moving` is still set, since an idle axis would report its target. Stopping
        // 50 ms into a 200 ms move from 0 to 40 leaves the axis at 10, and target reads then give
        // 10 as well.
        a.to = position(a);
        a.moving = false;
        a.velocity = false;
        a.stop_reason = reason;
    }

    bool valid(uint16_t axis) const { return axis < kMaxAxes; }

    // Shared body of the position reads: `value` selects which position is computed, and `f64`
    // selects raw f64 bits or i64 thousandths.
    Reply positions(const Request& req, bool f64, double (State::*value)(Axis&)) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data;
        const auto put = [&](double v) {
            if (f64) put_le(data, std::bit_cast<uint64_t>(v), 8);
            else put_le(data, static_cast<uint64_t>(static_cast<int64_t>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))), 8);
        };
        if (axis == kAllAxes) {
            for (uint16_t i = 0; i < value_count && i < kMaxAxes; ++i) put((this->*value)(axes[i]));
        } else {
            if (!valid(axis)) return Reply::status(kBadAxis);
            put((this->*value)(axes[axis]));
        }
        return Reply::ok(std::move(data));
    }

    double command_pos(Axis& a) { return position(a); }
    double encoder_pos(Axis& a) { return position(a) + a.encoder_offset; }
    double work_pos(Axis& a) { return position(a) + a.work_offset; }
    double target_pos(Axis& a) {
        // Called to settle a finished move; it does not change `to`.
        position(a);
        return a.to;
    }

    // Sets one position of an axis: the value at argument 0 (i64 thousandths or f64), the axis at 8.
    Reply set_position(const Request& req, bool f64, int which) {
        ArgReader in(req.args());
        const uint64_t raw = in.le(8);
        const uint8_t axis = in.u8();
        if (!in.ok() || !valid(axis)) return Reply::status(kBadAxis);
        // The same eight bytes are f64 bits in one form and signed thousandths in the other, where
        // 12500 means 12.5.
        const double v = f64 ? f64_of(raw) : static_cast<int64_t>(raw) / 1000.0;
        std::lock_guard lock(mutex);
        Axis& a = axes[axis];
        // Taken before anything changes, because the new offsets are measured from the current
        // position.
        const double now = position(a);
        if (which == 0) {  // command position: the encoder and work positions keep their readings
            // With the axis at 10 and an encoder offset of 2 the encoder reads 12. Setting the
            // command position to 0 raises the offset to 12, so the encoder still reads 12.
            a.encoder_offset += now - v;
            a.work_offset += now - v;
            a.from = a.to = v;
            // Setting the command position ends a move under way without recording a stop reason.
            a.moving = false;
        } else if (which == 1) {
            // With the axis at 10, setting the encoder to 15 gives an offset of 5. A running move
            // goes on, and the encoder follows it at that distance.
            a.encoder_offset = v - now;
        } else {
            a.work_offset = v - now;
        }
        return Reply::ok();
    }

    // ---- command handlers (the table in the constructor names their ids) ----

    Reply check_done(const Request& req) {
        // Has to run before the lock below, because coordinate() takes the same mutex.
        if (auto r = coordinate(kCmdCheckDone, req)) return *r;
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (!valid(axis)) return Reply::status(kBadAxis);
        // Settles a move whose time is up; without this call it would go on answering busy until
        // something else read the position.
        position(axes[axis]);
        return Reply::ok({static_cast<uint8_t>(axes[axis].moving ? 0 : 1)});
    }

    template <int32_t Reason>
    Reply stop_axes(const Request& req) {
        // The list model gets the id of the stop command that was sent, worked out from the reason
        // this instance was built for.
        if (auto r = coordinate(Reason == kStopReasonDecel ? kCmdStopDecel : kCmdStopImmediate, req)) return *r;
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (axis == kAllAxes) {
            // Stops all 64 axes, not just the `value_count` that every-axis reads answer.
            for (Axis& a : axes) stop(a, Reason);
        } else {
            if (!valid(axis)) return Reply::status(kBadAxis);
            stop(axes[axis], Reason);
        }
        return Reply::ok();
    }

    Reply get_stop_reason(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (!valid(axis)) return Reply::status(kBadAxis);
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint32_t>(axes[axis].stop_reason), 4);
        return Reply::ok(std::move(data));
    }

    Reply clear_stop_reason(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (!valid(axis)) return Reply::status(kBadAxis);
        axes[axis].stop_reason = 0;
        return Reply::ok();
    }

    // Reads one position (i64 thousandths, or f64 when F64) of an axis or of every axis.
    template <bool F64, double (State::*Value)(Axis&)>
    Reply read_positions(const Request& req) {
        return positions(req, F64, Value);
    }

    // Sets the command (0), encoder (1) or work (2) position.
    template <bool F64, int Which>
    Reply write_position(const Request& req) {
        return set_position(req, F64, Which);
    }

    // The oldest point move: prepare (21), set a relative (22) or absolute (23) target, start (26).
    Reply prepare_point(const Request& req) {
        // Starts from the current position, so a start command with no target in between moves to
        // where the axis was when it was prepared.
        return with_axis(req, [this](Axis& a) { a.prepared = position(a); });
    }

    template <bool Relative>
    Reply set_target(const Request& req) {
        ArgReader in(req.args());
        const int64_t v = in.i64();
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (!in.ok() || !valid(axis)) return Reply::status(kBadAxis);
        Axis& a = axes[axis];
        // A relative target is fixed when it is set, not when the move starts: at position 5, a
        // value of 2500 prepares 7.5. The absolute form prepares 2.5.
        a.prepared = (Relative ? position(a) : 0.0) + v / 1000.0;
        return Reply::ok();
    }

    Reply start_prepared_point(const Request& req) {
        // The prepared target is kept, so a second start command heads for the same place.
        return with_axis(req, [this](Axis& a) { begin_move(a, a.prepared); });
    }

    // The oldest velocity move's preparation and start (the direction command moves at once).
    Reply accept_axis(const Request& req) {
        // Checks the axis and nothing else; no motion starts and no state changes.
        return with_axis(req, [](Axis&) {});
    }

    // Axis and direction as u8 (32) or u16 (452).
    template <bool Wide>
    Reply velocity_move(const Request& req) {
        ArgReader in(req.args());
        // The argument widths differ between the two commands, and the axis must be read before
        // the direction in both.
        const uint16_t axis = Wide ? in.u16() : in.u8();
        const uint16_t dir = Wide ? in.u16() : in.u8();
        std::lock_guard lock(mutex);
        if (!in.ok() || !valid(axis)) return Reply::status(kBadAxis);
        begin_velocity(axes[axis], dir);
        return Reply::ok();
    }

    // Takes a 4-byte axis, a 4-byte mode and an f64 distance. Like the other point moves it passes
    // its reader on, and move() refuses the request if a read failed.
    Reply point_move_dated(const Request& req) {
        ArgReader in(req.args());
        const auto axis = static_cast<uint16_t>(in.le(4));
        const auto mode = static_cast<uint32_t>(in.le(4));
        const double dist = f64_of(in.le(8));
        return move(in, axis, mode, dist);
    }

    template <uint32_t Mode>
    Reply point_move_f64(const Request& req) {
        // The mode is not in the request: command 450 is built with 1 (absolute) and 451 with 0
        // (relative).
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        const double dist = f64_of(in.le(8));
        return move(in, axis, Mode, dist);
    }

    Reply point_move_extended(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        const uint8_t mode = in.u8();
        const double target = f64_of(in.le(8));
        // The 48 bytes after the target are consumed but have no effect on the simulated move.
        in.bytes(48);
        return move(in, axis, mode, target);
    }

    Reply point_move_through(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        const uint8_t mode = in.u8();
        // Skipped to reach the target behind it; the simulated path runs straight to the target.
        in.le(8);  // middle position
        const double target = f64_of(in.le(8));
        in.bytes(48);
        return move(in, axis, mode, target);
    }

    Reply io_record(const Request& req) {
        ArgReader in(req.args());
        const uint8_t byte = in.u8();
        // Bit 7 selects the record and the remaining bits are the axis: 0x05 reads the signals of
        // axis 5 and 0x85 its enables.
        const uint8_t axis = byte & static_cast<uint8_t>(~kEnableFlag);
        std::lock_guard lock(mutex);
        if (!valid(axis)) return Reply::status(kBadAxis);
        const auto& rec = (byte & kEnableFlag) != 0 ? axes[axis].enables : axes[axis].signals;
        return Reply::ok(std::vector<uint8_t>(rec.begin(), rec.end()));
    }

    Reply run_mode(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (axis == kAllAxes) {
            std::vector<uint8_t> data;
            // One byte per axis, in axis order.
            for (uint16_t i = 0; i < value_count && i < kMaxAxes; ++i) data.push_back(axes[i].run_mode);
            return Reply::ok(std::move(data));
        }
        if (!valid(axis)) return Reply::status(kBadAxis);
        return Reply::ok({axes[axis].run_mode});
    }

    // Checks the axis at argument 0 and applies `change` to it under the lock.
    template <class Change>
    Reply with_axis(const Request& req, Change change) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        std::lock_guard lock(mutex);
        if (!valid(axis)) return Reply::status(kBadAxis);
        // `change` runs with the mutex held, so it must not lock it again or call coordinate().
        change(axes[axis]);
        return Reply::ok();
    }

    Reply move(const ArgReader& in, uint16_t axis, uint32_t mode, double value) {
        std::lock_guard lock(mutex);
        // The arguments were parsed before this check, so nothing may be done with them until it
        // has passed.
        if (!in.ok() || !valid(axis)) return Reply::status(kBadAxis);
        Axis& a = axes[axis];
        // At position 10, a value of 5 goes to 15 in mode 0 and to 5 in any other mode. In
        // mid-flight a relative move counts from the place reached so far, not from the old
        // target.
        begin_move(a, mode == 0 ? position(a) + value : value);
        return Reply::ok();
    }
};

ControllerAxisModel::ControllerAxisModel(ControllerSim& sim, uint16_t axes) : state_(std::make_shared<State>()) {
    state_->value_count = axes;
    // Every signal inactive (1) and every enable off (0) until a test says otherwise.
    for (Axis& a : state_->axes) a.signals.fill(1);
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdCheckDone, &State::check_done},
        {kCmdStopDecel, &State::stop_axes<kStopReasonDecel>},
        {kCmdStopImmediate, &State::stop_axes<kStopReasonImmediate>},
        {kCmdGetStopReason, &State::get_stop_reason},
        {kCmdClearStopReason, &State::clear_stop_reason},
        {kCmdGetWorkPosition, &State::read_positions<false, &State::work_pos>},
        {kCmdGetWorkPositionUnit, &State::read_positions<true, &State::work_pos>},
        {kCmdGetPosition, &State::read_positions<false, &State::command_pos>},
        {kCmdGetPositionUnit, &State::read_positions<true, &State::command_pos>},
        {kCmdGetEncoder, &State::read_positions<false, &State::encoder_pos>},
        {kCmdGetEncoderUnit, &State::read_positions<true, &State::encoder_pos>},
        {kCmdGetTarget, &State::read_positions<false, &State::target_pos>},
        {kCmdGetTargetUnit, &State::read_positions<true, &State::target_pos>},
        {kCmdSetPosition, &State::write_position<false, 0>},
        {kCmdSetPositionUnit, &State::write_position<true, 0>},
        {kCmdSetEncoder, &State::write_position<false, 1>},
        {kCmdSetEncoderUnit, &State::write_position<true, 1>},
        {kCmdSetWorkPosition, &State::write_position<false, 2>},
        {kCmdSetWorkPositionUnit, &State::write_position<true, 2>},
        {kCmdPreparePoint, &State::prepare_point},
        {kCmdRelativeTarget, &State::set_target<true>},
        {kCmdAbsoluteTarget, &State::set_target<false>},
        {kCmdStartPoint, &State::start_prepared_point},
        {kCmdPrepareVelocity, &State::accept_axis},
        {kCmdStartVelocity, &State::accept_axis},
        {kCmdVelocityMove, &State::velocity_move<false>},
        {kCmdVelocityMoveDir, &State::velocity_move<true>},
        {kCmdPointMoveDated, &State::point_move_dated},
        {kCmdPointAbsoluteUnit, &State::point_move_f64<1>},
        {kCmdPointRelativeUnit, &State::point_move_f64<0>},
        {kCmdPointMoveExtern, &State::point_move_extended},
        {kCmdPointMoveExternAcc, &State::point_move_extended},
        {kCmdPointMoveThrough, &State::point_move_through},
        {kCmdIoRecord, &State::io_record},
        {kCmdRunMode, &State::run_mode},
    };
    static_assert(command_ids_unique(kCommands));
    // The callback keeps a share of the state, so the handlers do not depend on the lifetime of
    // the model object.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

void ControllerAxisModel::route_coordinates(CoordinateHandler handler) {
    std::lock_guard lock(state_->mutex);
    // An empty handler switches the routing off again.
    state_->coordinates = std::move(handler);
}

void ControllerAxisModel::set_move_time_ms(uint32_t ms) {
    std::lock_guard lock(state_->mutex);
    state_->move_ms = ms;
}

void ControllerAxisModel::hold(uint16_t axis, bool held) {
    std::lock_guard lock(state_->mutex);
    if (!state_->valid(axis)) return;
    Axis& a = state_->axes[axis];
    if (held && !a.moving) {
        // A held axis that was idle starts a move in place, so it reads busy.
        a.from = a.to;
        // The duration is left as it was, so after release the axis stays busy until that much
        // time has passed since this point.
        a.start = Clock::now();
        a.velocity = false;
        a.moving = true;
    }
    a.held = held;
    // The clock runs on during the hold. A 200 ms move released after one second ends here at
    // once, while one released after 50 ms goes on from a quarter of its way.
    if (!held) state_->position(a);
}

void ControllerAxisModel::set_value_count(uint16_t count) {
    std::lock_guard lock(state_->mutex);
    state_->value_count = count;
}

bool ControllerAxisModel::done(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    // An axis out of range counts as done, so a wait on it ends.
    if (!state_->valid(axis)) return true;
    // Settles the move first, as the check-done command does; the state sits behind a pointer, so
    // this const method can change it.
    state_->position(state_->axes[axis]);
    return !state_->axes[axis].moving;
}

double ControllerAxisModel::command_position(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    return state_->valid(axis) ? state_->position(state_->axes[axis]) : 0.0;
}

double ControllerAxisModel::target(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    // Needs no settling, because position() leaves `to` unchanged.
    return state_->valid(axis) ? state_->axes[axis].to : 0.0;
}

void ControllerAxisModel::set_command_position(uint16_t axis, double pos) {
    std::lock_guard lock(state_->mutex);
    if (!state_->valid(axis)) return;
    Axis& a = state_->axes[axis];
    // Unlike the set-position command this leaves the offsets alone, so encoder and work readings
    // shift together with the command position.
    a.from = a.to = pos;
    a.moving = false;
}

void ControllerAxisModel::set_encoder_offset(uint16_t axis, double offset) {
    std::lock_guard lock(state_->mutex);
    // Stores the offset itself, not a reading: at position 10 an offset of 2 makes the encoder
    // read 12.
    if (state_->valid(axis)) state_->axes[axis].encoder_offset = offset;
}

int32_t ControllerAxisModel::stop_reason(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    return state_->valid(axis) ? state_->axes[axis].stop_reason : 0;
}

void ControllerAxisModel::set_io_record(uint16_t axis, const std::array<uint8_t, 17>& signals,
                                        const std::array<uint8_t, 17>& enables) {
    std::lock_guard lock(state_->mutex);
    // An axis out of range is ignored, and both records are replaced under one lock, so a read
    // does not see one new and one old.
    if (!state_->valid(axis)) return;
    state_->axes[axis].signals = signals;
    state_->axes[axis].enables = enables;
}

void ControllerAxisModel::set_run_mode(uint16_t axis, uint8_t mode) {
    std::lock_guard lock(state_->mutex);
    if (state_->valid(axis)) state_->axes[axis].run_mode = mode;
}

void ControllerAxisModel::start_move(uint16_t axis, double target) {
    std::lock_guard lock(state_->mutex);
    // The target is absolute. The move takes the configured time and clears the stop reason, just
    // like a commanded one.
    if (state_->valid(axis)) state_->begin_move(state_->axes[axis], target);
}

}  // namespace mh::sim
