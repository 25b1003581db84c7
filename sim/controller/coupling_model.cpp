/*
 * Answers the controller's gear, follow, grant-error, conflict and handwheel commands from memory:
 * a set command stores its bytes and the matching read command gives them back, with no motion
 * computed. The constructor registers a table of State methods with the simulator, and each
 * handler shares one State with the model's public accessors, through which a test can plant or
 * inspect values. Handlers that check arguments do so before they take State's mutex, so a refused
 * request changes nothing. Ellipse and pause-mode commands are judged by length alone and keep no
 * state.
 */
#include "controller/coupling_model.h"

#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

// These ids key the command table in the constructor, where a static_assert checks that none is
// listed twice.
constexpr uint16_t kCmdSetFollowProfile = 192;
constexpr uint16_t kCmdGetFollowProfile = 193;
constexpr uint16_t kCmdHandwheelSetAxes = 354;
constexpr uint16_t kCmdHandwheelGetAxes = 355;
constexpr uint16_t kCmdHandwheelSetRatios = 356;
constexpr uint16_t kCmdHandwheelGetRatios = 357;
constexpr uint16_t kCmdHandwheelSetMode = 358;
constexpr uint16_t kCmdHandwheelGetMode = 359;
constexpr uint16_t kCmdHandwheelSetIndex = 360;
constexpr uint16_t kCmdHandwheelGetIndex = 361;
constexpr uint16_t kCmdHandwheelStart = 362;
constexpr uint16_t kCmdHandwheelStop = 363;
constexpr uint16_t kCmdHandwheelInput = 368;
constexpr uint16_t kCmdEllipse = 437;
constexpr uint16_t kCmdSetGrantError = 453;
constexpr uint16_t kCmdGetGrantError = 454;
constexpr uint16_t kCmdPauseModeMove = 484;
constexpr uint16_t kCmdReturnPauseMode = 485;
constexpr uint16_t kCmdSetConflict = 486;
constexpr uint16_t kCmdGetConflict = 487;
constexpr uint16_t kCmdGearIn = 541;
constexpr uint16_t kCmdGearInRead = 542;
constexpr uint16_t kCmdGearScale = 543;
constexpr uint16_t kCmdGearInPos = 544;
constexpr uint16_t kCmdGearInPosRead = 545;
constexpr uint16_t kCmdGearState = 546;
constexpr uint16_t kCmdGearAborted = 547;
constexpr uint16_t kCmdGearOut = 548;

// Argument bytes of the gear records (the axis at argument byte 2) and the scale update.
constexpr size_t kGearInArgs = 44;
// Both sizes count the axis byte, while the stored records and the read replies leave it out: 44
// becomes 43 and 76 becomes 75.
constexpr size_t kGearInPosArgs = 76;
constexpr size_t kGearAxisByte = 2;
constexpr size_t kConflictArgs = 21;

// Everything kept for one axis. The two records are independent, so a 544 request leaves the 541
// record as it was, and an empty record means none was set yet.
struct Gear {
    std::vector<uint8_t> in_record;      // 541 arguments without the axis byte
    std::vector<uint8_t> in_pos_record;  // 544 arguments without the axis byte
    uint8_t in_gear = 0;
    // Changed only by set_gear_aborted; neither engaging nor releasing the gear touches it.
    uint8_t aborted = 0;
};

struct Follow {
    uint16_t master = 0;
    uint8_t enable = 0;
};

// The sixteen error bytes are kept as received and not interpreted. They start as zeros so that a
// read before any set still has its full length.
struct GrantError {
    uint8_t enable = 0;
    std::vector<uint8_t> errors = std::vector<uint8_t>(16, 0);
};

// Needs more than kGearAxisByte bytes, since erasing past the end is undefined; gear_set
// guarantees this by checking the exact length first.
std::vector<uint8_t> without_axis(std::span<const uint8_t> args) {
    std::vector<uint8_t> out(args.begin(), args.end());
    out.erase(out.begin() + kGearAxisByte);
    return out;
}

}  // namespace

// Held through a shared pointer by the model and by the registered handlers. The mutex is not
// recursive, so a method that holds it must not call another one that locks.
struct ControllerCouplingModel::State {
    mutable std::mutex mutex;
    std::map<uint8_t, Gear> gears;
    std::map<uint16_t, Follow> follow;
    std::map<uint8_t, GrantError> grant;
    std::vector<uint8_t> conflict = std::vector<uint8_t>(kConflictArgs, 0);
    std::map<uint8_t, std::vector<uint8_t>> axis_lists;
    // Keyed by handwheel index and slot. The slot is 16 bits wide because start plus offset in a
    // request can pass 255.
    std::map<std::pair<uint8_t, uint16_t>, int32_t> ratios;
    std::array<uint8_t, 2> mode{};
    std::array<uint8_t, 2> index{};
    // No command writes these bytes; they come from set_handwheel_input.
    std::array<uint8_t, 3> input{};
    // -1 means no axis is started, which a byte could not express beside axes 0 to 255.
    int handwheel_axis = -1;

    // Args is the exact argument length and InPos picks the record, so one body serves 541 and
    // 544. Either one marks the axis as in gear.
    template <size_t Args, bool InPos>
    Reply gear_set(const Request& req) {
        const auto args = req.args();
        if (args.size() != Args) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        Gear& g = gears[args[kGearAxisByte]];
        (InPos ? g.in_pos_record : g.in_record) = without_axis(args);
        g.in_gear = 1;
        return Reply::ok();
    }

    // Replies with the record without its axis byte, since the request already names the axis. An
    // axis that was never set gives Args - 1 zeros, so the reply length is the same either way.
    template <size_t Args, bool InPos>
    Reply gear_read(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        const auto& rec = InPos ? gears[axis].in_pos_record : gears[axis].in_record;
        if (rec.empty()) return Reply::ok(std::vector<uint8_t>(Args - 1, 0));
        return Reply::ok(rec);
    }

    // Ratio, denominator and profile of the gear in record, replaced in place.
    Reply gear_scale(const Request& req) {
        const auto args = req.args();
        if (args.size() != 41) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        Gear& g = gears[args[0]];
        // A scale update may arrive before any gear-in. The record must have its full 43 bytes
        // first, because the copies below write into existing elements and do not grow it.
        if (g.in_record.empty()) g.in_record.assign(kGearInArgs - 1, 0);
        // Record (without the axis): 0 mode, 1 master, 2 ratio_num, 10 src, 11 den, 19 acc, 27 dec, 35 jerk.
        std::copy_n(args.begin() + 1, 8, g.in_record.begin() + 2);
        // The 41 arguments are the axis, 8 ratio bytes and 32 bytes of denominator and profile.
        // The ratio fills record bytes 2 to 9 and the rest fills 11 to 42, the record's end; byte
        // 10 (src) is skipped and keeps its value.
        std::copy_n(args.begin() + 9, 32, g.in_record.begin() + 11);
        return Reply::ok();
    }

    // Unlike the gear-in commands, these requests carry the axis in argument byte 0. An axis not
    // seen before reads as 0.
    template <bool Aborted>
    Reply gear_state(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        return Reply::ok({Aborted ? gears[axis].aborted : gears[axis].in_gear});
    }

    Reply gear_out(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Only the flag is cleared. Both records stay, so a read after gear-out still returns the
        // last parameters.
        gears[axis].in_gear = 0;
        return Reply::ok();
    }

    Reply set_follow(const Request& req) {
        ArgReader in(req.args());
        // The first four argument bytes are stepped over and not stored. The master then sits at
        // bytes 4-5, the axis at 6-7 and the enable flag at 8.
        in.le(4);
        const uint16_t master = in.u16();
        const uint16_t axis = in.u16();
        const uint8_t enable = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        follow[axis] = Follow{master, enable};
        return Reply::ok();
    }

    Reply get_follow(const Request& req) {
        ArgReader in(req.args());
        // Skipping six bytes puts the axis at bytes 6-7, the same place as in the set request.
        in.le(6);
        const uint16_t axis = in.u16();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        const Follow f = follow[axis];
        std::vector<uint8_t> data;
        put_le(data, f.master, 2);
        // Two zero bytes separate master and enable, making five data bytes: master 3 with enable
        // 1 is sent as 3, 0, 0, 0, 1.
        put_le(data, 0, 2);
        data.push_back(f.enable);
        return Reply::ok(std::move(data));
    }

    Reply set_grant(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        const uint8_t enable = in.u8();
        const auto errors = in.bytes(16);
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        grant[axis] = GrantError{enable, std::vector<uint8_t>(errors.begin(), errors.end())};
        return Reply::ok();
    }

    Reply get_grant(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        const GrantError& g = grant[axis];
        // The reply is 18 bytes: a zero, the enable flag, then the sixteen error bytes.
        std::vector<uint8_t> data{0, g.enable};
        data.insert(data.end(), g.errors.begin(), g.errors.end());
        return Reply::ok(std::move(data));
    }

    Reply set_conflict(const Request& req) {
        const auto args = req.args();
        if (args.size() != kConflictArgs) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        conflict.assign(args.begin(), args.end());
        return Reply::ok();
    }

    // Before any set this returns 21 zeros, as the block is created at full size.
    Reply get_conflict(const Request&) {
        std::lock_guard lock(mutex);
        return Reply::ok(conflict);
    }

    Reply set_axes(const Request& req) {
        ArgReader in(req.args());
        const uint8_t index = in.u8();
        const uint8_t n = in.u8();
        const auto axes = in.bytes(n);
        // The count must match the bytes that follow exactly. Arguments 0, 3, 0, 1, 2 store axes
        // 0, 1, 2 for index 0, while a fourth axis byte would be refused.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Replaces the whole list, so a count of 0 empties it.
        axis_lists[index].assign(axes.begin(), axes.end());
        return Reply::ok();
    }

    Reply get_axes(const Request& req) {
        ArgReader in(req.args());
        const uint8_t index = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        const auto& list = axis_lists[index];
        std::vector<uint8_t> data{static_cast<uint8_t>(list.size())};
        data.insert(data.end(), list.begin(), list.end());
        return Reply::ok(std::move(data));
    }

    Reply set_ratios(const Request& req) {
        ArgReader in(req.args());
        const uint8_t index = in.u8();
        const uint8_t start = in.u8();
        const uint8_t n = in.u8();
        std::vector<int32_t> values;
        for (uint8_t i = 0; i < n; ++i) values.push_back(in.i32());
        // Checked only after all n values are read, so a short request stores none of them instead
        // of a part.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // The sum is not cut to a byte: start 250 with n 10 fills slots 250 to 259. Slots outside
        // the range keep their ratios.
        for (uint8_t i = 0; i < n; ++i) ratios[{index, static_cast<uint16_t>(start + i)}] = values[i];
        return Reply::ok();
    }

    Reply get_ratios(const Request& req) {
        ArgReader in(req.args());
        const uint8_t index = in.u8();
        const uint8_t start = in.u8();
        const uint8_t n = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        // Four zero bytes come ahead of the values, so asking for 3 ratios gives 4 + 3 * 4 = 16
        // bytes.
        std::vector<uint8_t> data(4, 0);
        for (uint8_t i = 0; i < n; ++i) {
            // A slot never set is sent as 0, and looking it up with find adds no entry to the map.
            auto it = ratios.find({index, static_cast<uint16_t>(start + i)});
            put_le(data, static_cast<uint32_t>(it == ratios.end() ? 0 : it->second), 4);
        }
        return Reply::ok(std::move(data));
    }

    // The member pointer selects which two-byte array is written, so the mode and index commands
    // share this body. The bytes are stored without a range check.
    template <std::array<uint8_t, 2> State::*Field>
    Reply set_pair(const Request& req) {
        ArgReader in(req.args());
        const uint8_t a = in.u8();
        const uint8_t b = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        this->*Field = {a, b};
        return Reply::ok();
    }

    template <std::array<uint8_t, 2> State::*Field>
    Reply get_pair(const Request&) {
        std::lock_guard lock(mutex);
        return Reply::ok({(this->*Field)[0], (this->*Field)[1]});
    }

    Reply start(const Request& req) {
        ArgReader in(req.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        std::lock_guard lock(mutex);
        handwheel_axis = axis;
        return Reply::ok();
    }

    // Takes no axis: whichever one was started is forgotten, and stopping with none started also
    // succeeds.
    Reply stop(const Request&) {
        std::lock_guard lock(mutex);
        handwheel_axis = -1;
        return Reply::ok();
    }

    Reply get_input(const Request&) {
        std::lock_guard lock(mutex);
        return Reply::ok(std::vector<uint8_t>(input.begin(), input.end()));
    }

    // Ellipse (77 or 81 bytes) and pause-mode moves: accepted when their length is one of theirs.
    Reply ellipse(const Request& req) {
        // The payload length includes the 6 bytes ahead of the arguments, so these sizes mean 71
        // or 75 argument bytes.
        const size_t n = req.payload().size();
        return n == 77 || n == 81 ? Reply::ok() : Reply::status(kRefused);
    }
    // 64 payload bytes are 58 argument bytes after the 6-byte header. The content is not looked
    // at.
    Reply pause_mode_move(const Request& req) {
        return req.payload().size() == 64 ? Reply::ok() : Reply::status(kRefused);
    }
    // The return from pause mode: coordinate system and value bytes.
    Reply return_pause_mode(const Request& req) {
        return req.args().size() == 2 ? Reply::ok() : Reply::status(kRefused);
    }
};

// Builds the state and registers the handlers at once, so the simulator answers these commands as
// soon as the model exists.
ControllerCouplingModel::ControllerCouplingModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    // A new command needs its id above, a State method with the Handler signature and a row here.
    // Template arguments make one method serve several rows.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetFollowProfile, &State::set_follow},
        {kCmdGetFollowProfile, &State::get_follow},
        {kCmdHandwheelSetAxes, &State::set_axes},
        {kCmdHandwheelGetAxes, &State::get_axes},
        {kCmdHandwheelSetRatios, &State::set_ratios},
        {kCmdHandwheelGetRatios, &State::get_ratios},
        {kCmdHandwheelSetMode, &State::set_pair<&State::mode>},
        {kCmdHandwheelGetMode, &State::get_pair<&State::mode>},
        {kCmdHandwheelSetIndex, &State::set_pair<&State::index>},
        {kCmdHandwheelGetIndex, &State::get_pair<&State::index>},
        {kCmdHandwheelStart, &State::start},
        {kCmdHandwheelStop, &State::stop},
        {kCmdHandwheelInput, &State::get_input},
        {kCmdEllipse, &State::ellipse},
        {kCmdSetGrantError, &State::set_grant},
        {kCmdGetGrantError, &State::get_grant},
        {kCmdPauseModeMove, &State::pause_mode_move},
        {kCmdReturnPauseMode, &State::return_pause_mode},
        {kCmdSetConflict, &State::set_conflict},
        {kCmdGetConflict, &State::get_conflict},
        {kCmdGearIn, &State::gear_set<kGearInArgs, false>},
        {kCmdGearInRead, &State::gear_read<kGearInArgs, false>},
        {kCmdGearScale, &State::gear_scale},
        {kCmdGearInPos, &State::gear_set<kGearInPosArgs, true>},
        {kCmdGearInPosRead, &State::gear_read<kGearInPosArgs, true>},
        {kCmdGearState, &State::gear_state<false>},
        {kCmdGearAborted, &State::gear_state<true>},
        {kCmdGearOut, &State::gear_out},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    // The lambda holds the shared pointer and not the model, so the state stays valid for as long
    // as a handler exists, even after the model is destroyed.
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

// Plants the value that command 547 reports for this axis. It may be called before any gear-in, as
// the entry is created when needed.
void ControllerCouplingModel::set_gear_aborted(uint8_t axis, uint8_t state) {
    std::lock_guard lock(state_->mutex);
    state_->gears[axis].aborted = state;
}

// Gives 1 after a gear-in of either kind and 0 after gear-out or for an axis never used.
uint8_t ControllerCouplingModel::gear_state(uint8_t axis) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->gears.find(axis);
    return it == state_->gears.end() ? 0 : it->second.in_gear;
}

std::vector<uint8_t> ControllerCouplingModel::handwheel_axis_list(uint8_t index) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->axis_lists.find(index);
    return it == state_->axis_lists.end() ? std::vector<uint8_t>{} : it->second;
}

// Keep the list to 255 entries, because get_axes sends its size in a single byte.
void ControllerCouplingModel::set_handwheel_axis_list(uint8_t index, std::vector<uint8_t> axes) {
    std::lock_guard lock(state_->mutex);
    state_->axis_lists[index] = std::move(axes);
}

int32_t ControllerCouplingModel::handwheel_ratio(uint8_t index, uint16_t slot) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->ratios.find({index, slot});
    return it == state_->ratios.end() ? 0 : it->second;
}

// Writes the same map as the ratio command, so the value is what a ratio read returns for this
// index and slot.
void ControllerCouplingModel::set_handwheel_ratio(uint8_t index, uint16_t slot, int32_t hundredths) {
    std::lock_guard lock(state_->mutex);
    state_->ratios[{index, slot}] = hundredths;
}

std::array<uint8_t, 2> ControllerCouplingModel::handwheel_mode() const {
    std::lock_guard lock(state_->mutex);
    return state_->mode;
}

// Replaces all three bytes under one lock, so a read of the input never mixes old and new ones.
void ControllerCouplingModel::set_handwheel_input(std::array<uint8_t, 3> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->input = bytes;
}

// Gives the axis of the last start command, or -1 before any start and after a stop.
int ControllerCouplingModel::handwheel_axis() const {
    std::lock_guard lock(state_->mutex);
    return state_->handwheel_axis;
}

}  // namespace mh::sim
