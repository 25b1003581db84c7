/*
 * Models homing and position latches from values set by its owner and by command. A home search
 * starts a move on the axis model towards that axis's switch; no callback reports its arrival, so
 * the result, flag, reset and value handlers first call settle, which asks the axis model and
 * turns a finished search into a result and a latch. The numbered latch commands work apart from
 * this on two banks, hardware and soft, through shared templates. One mutex guards the whole
 * State, which holds references to the simulator and the axis model, so both must outlive the
 * handlers' use of them.
 */
#include "controller/home_latch_model.h"

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdHomeLatchFlag = 35;
constexpr uint16_t kCmdHomeMove = 36;
constexpr uint16_t kCmdHomeLatchValue = 38;
constexpr uint16_t kCmdHomeLatchReset = 42;
constexpr uint16_t kCmdLatchValue = 92;
constexpr uint16_t kCmdLatchFlag = 93;
constexpr uint16_t kCmdLatchReset = 94;
constexpr uint16_t kCmdEzLatchFlag = 200;
constexpr uint16_t kCmdEzLatchValue = 201;
constexpr uint16_t kCmdEzLatchReset = 202;
constexpr uint16_t kCmdHomeResult = 370;
constexpr uint16_t kCmdSetHomeProfile = 371;
constexpr uint16_t kCmdGetHomeProfile = 372;
constexpr uint16_t kCmdSetHomePosition = 373;
constexpr uint16_t kCmdGetHomePosition = 374;
constexpr uint16_t kCmdLtcSetMode = 400;
constexpr uint16_t kCmdLtcGetMode = 401;
constexpr uint16_t kCmdLtcSetSource = 402;
constexpr uint16_t kCmdLtcGetSource = 403;
constexpr uint16_t kCmdLtcReset = 404;
constexpr uint16_t kCmdLtcGetNumber = 405;
constexpr uint16_t kCmdLtcGetValue = 406;
constexpr uint16_t kCmdLtcSetStopAxes = 407;
constexpr uint16_t kCmdLtcGetStopAxes = 408;
constexpr uint16_t kCmdSoftSetMode = 410;
constexpr uint16_t kCmdSoftGetMode = 411;
constexpr uint16_t kCmdSoftSetSource = 412;
constexpr uint16_t kCmdSoftGetSource = 413;
constexpr uint16_t kCmdSoftReset = 414;
constexpr uint16_t kCmdSoftGetNumber = 415;
constexpr uint16_t kCmdSoftGetValue = 416;

constexpr uint8_t kAllAxes = 255;
// Size of the per-axis arrays, so an axis number must be tested against it before it indexes one.
constexpr uint16_t kAxes = 64;
constexpr size_t kHwModeBytes = 6;
constexpr size_t kSoftModeBytes = 9;
constexpr size_t kMaxStopAxes = 63;

// The values index State::latches, and set_latch counts on the two settable kinds following kHome.
enum LatchKind { kHome = 0, kAxisLatch = 1, kEzLatch = 2 };

struct Latch {
    uint16_t flag = 0;
    double value = 0;
};

// A hardware or soft latch bank: mode records by latch, sources and captures by channel.
struct Bank {
    std::map<uint16_t, std::vector<uint8_t>> modes;
    std::map<uint32_t, uint32_t> sources;
    std::map<uint32_t, std::pair<int32_t, float>> captures;
};

// Latch 2 on axis 3 gives 0x00020003, the same word the channel readers receive, so they can look
// it up unsplit.
uint32_t channel(uint16_t latch, uint16_t axis) { return static_cast<uint32_t>(latch) << 16 | axis; }

Reply word_list(uint32_t word) {
    std::vector<uint8_t> data;
    put_le(data, 1, 4);
    put_le(data, word, 4);
    return Reply::ok(std::move(data));
}
}  // namespace

struct HomeLatchModel::State {
    State(ControllerSim& s, ControllerAxisModel& a) : sim(s), axes(a) {}

    ControllerSim& sim;
    ControllerAxisModel& axes;
    mutable std::mutex mutex;
    std::array<std::array<Latch, kAxes>, 3> latches{};
    std::array<double, kAxes> home_switch{};
    std::array<bool, kAxes> searching{};
    std::array<uint8_t, kAxes> result{};
    std::map<uint8_t, std::vector<uint8_t>> home_profile;   // 371 arguments from byte 4
    std::map<uint8_t, std::vector<uint8_t>> home_position;  // 373 arguments from byte 1
    std::array<Bank, 2> banks{};                            // hardware, soft
    std::map<uint16_t, std::vector<uint16_t>> stop_lists;
    uint16_t value_count = 6;

    // A search that has arrived ends: result 1 and the home latch at the switch. Locked.
    void settle(uint8_t axis) {
        // The mutex is not recursive, so the caller holds it and this function does not take it.
        // Nothing changes while the move is still under way.
        if (!searching[axis] || !axes.done(axis)) return;
        // Ends the search once: left true, the next call would raise the flag again after a reset.
        searching[axis] = false;
        result[axis] = 1;
        latches[kHome][axis] = Latch{1, home_switch[axis]};
    }

    Reply home_move(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || axis >= kAxes) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // Called with the mutex held, so the axis model must not call back into this one.
        axes.start_move(axis, home_switch[axis]);
        searching[axis] = true;
        result[axis] = 0;
        latches[kHome][axis].flag = 0;
        return Reply::ok();
    }

    Reply home_result(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || axis >= kAxes) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // Polling is what notices the arrival: the answer is 0 while the search runs and 1 from
        // the first request after the move is done.
        settle(axis);
        return Reply::ok({result[axis]});
    }

    template <LatchKind Kind, size_t Width>
    Reply flag(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || axis >= kAxes) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        settle(axis);
        std::vector<uint8_t> data;
        // Width is the reply size of the command: 2 bytes for the axis latch, 1 for home and EZ.
        put_le(data, latches[Kind][axis].flag, Width);
        return Reply::ok(std::move(data));
    }

    template <LatchKind Kind>
    Reply reset(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok() || axis >= kAxes) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // Settled before clearing: a search that has arrived unseen would otherwise raise the flag
        // just after this reset.
        settle(axis);
        latches[Kind][axis].flag = 0;
        return Reply::ok();
    }

    // One i64 thousandths value, or one per axis for axis 255.
    template <LatchKind Kind>
    Reply value(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        // An axis the controller does not have latched nothing.
        if (axis >= kAxes && axis != kAllAxes) return Reply::ok(std::vector<uint8_t>(8, 0));
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data;
        // Axis 5 gives the range 5 to 6, end excluded, and an 8-byte reply; axis 255 with the
        // initial count of 6 gives 0 to 6 and 48 bytes.
        const uint16_t first = axis == kAllAxes ? 0 : axis;
        const uint16_t end = axis == kAllAxes ? std::min(value_count, kAxes) : static_cast<uint16_t>(axis + 1);
        for (uint16_t a = first; a < end; ++a) {
            settle(static_cast<uint8_t>(a));
            // Rounded, not cut: 12.3456 goes out as 12346. The flag is not looked at, so a value
            // can still be read after a reset.
            put_le(data, static_cast<uint64_t>(std::llround(latches[Kind][a].value * 1000.0)), 8);
        }
        return Reply::ok(std::move(data));
    }

    // Settings given back from byte `From` of the setter's arguments, keyed by their first byte.
    template <std::map<uint8_t, std::vector<uint8_t>> State::*Store, size_t From>
    Reply store(const Request& r) {
        const auto a = r.args();
        // At least one byte must remain after From, so a stored record is never empty and the
        // readers can take empty as never set. From is 1 or more in the command table, which also
        // makes a[0] valid.
        if (a.size() <= From) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        (this->*Store)[a[0]].assign(a.begin() + From, a.end());
        return Reply::ok();
    }
    // The home profile answers as a word list: a u32 count, then the words.
    Reply get_home_profile(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        const bool f64 = profiles_are_f64(sim.persona());
        std::lock_guard lock(mutex);
        // A copy, so the zeros below are not stored and their form follows the persona at each
        // read.
        std::vector<uint8_t> words = home_profile[axis];
        // A profile never set reads as the controller's own: four zero values in its form.
        if (words.empty()) words.assign(f64 ? 4 * 8 : 4 * 4, 0);
        std::vector<uint8_t> data;
        // Counts 4-byte words, so four f64 zeros are announced as 8 and four 4-byte ones as 4.
        put_le(data, words.size() / 4, 4);
        data.insert(data.end(), words.begin(), words.end());
        return Reply::ok(std::move(data));
    }
    Reply get_home_position(const Request& r) {
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        auto& rec = home_position[axis];
        // Nine zero bytes stand for a position never set and are stored; unlike the profile, no
        // count goes in front.
        if (rec.empty()) rec.assign(9, 0);
        return Reply::ok(rec);
    }

    // --- hardware (Bank 0) and soft (Bank 1) latches ---

    template <size_t B, size_t Bytes>
    Reply set_mode(const Request& r) {
        ArgReader in(r.args());
        const uint8_t latch = in.u8();
        const auto rest = in.bytes(Bytes);
        // Needs exactly the latch byte and Bytes more; a refused request leaves the old record as
        // it was.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        banks[B].modes[latch].assign(rest.begin(), rest.end());
        return Reply::ok();
    }
    template <size_t B, size_t Bytes>
    Reply get_mode(const Request& r) {
        ArgReader in(r.args());
        const uint8_t latch = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        auto it = banks[B].modes.find(latch);
        return Reply::ok(it == banks[B].modes.end() ? std::vector<uint8_t>(Bytes, 0) : it->second);
    }
    template <size_t B>
    Reply set_source(const Request& r) {
        ArgReader in(r.args());
        const uint32_t latch = static_cast<uint32_t>(in.i32());
        const uint32_t axis = static_cast<uint32_t>(in.i32());
        const uint32_t source = static_cast<uint32_t>(in.i32());
        if (!in.ok() || in.remaining() != 0) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // Both numbers are cut to 16 bits before they are joined, so latch 0x10001 is stored as
        // latch 1.
        banks[B].sources[channel(static_cast<uint16_t>(latch), static_cast<uint16_t>(axis))] = source;
        return Reply::ok();
    }
    // The channel word (latch << 16 | axis) of the channel readers.
    static bool channel_of(const Request& r, uint32_t* ch) {
        ArgReader in(r.args());
        *ch = static_cast<uint32_t>(in.i32());
        // The output is written before this test, so callers use it only after true. Exactly four
        // argument bytes are accepted.
        return in.ok() && in.remaining() == 0;
    }
    template <size_t B>
    Reply get_source(const Request& r) {
        uint32_t ch = 0;
        if (!channel_of(r, &ch)) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        return word_list(banks[B].sources[ch]);
    }
    template <size_t B>
    Reply get_number(const Request& r) {
        uint32_t ch = 0;
        if (!channel_of(r, &ch)) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        return word_list(static_cast<uint32_t>(banks[B].captures[ch].first));
    }
    template <size_t B>
    Reply get_value(const Request& r) {
        uint32_t ch = 0;
        if (!channel_of(r, &ch)) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // The float travels as its bit pattern, so 1.5 is sent as 0x3FC00000.
        return word_list(std::bit_cast<uint32_t>(banks[B].captures[ch].second));
    }
    template <size_t B>
    Reply reset_latch(const Request& r) {
        ArgReader in(r.args());
        const uint8_t latch = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        // The latch is the upper half of the key, so this clears its captures on all axes; for
        // latch 1 those are keys 0x00010000 to 0x0001FFFF. Mode and sources stay.
        for (auto& [ch, capture] : banks[B].captures)
            if (ch >> 16 == latch) capture = {0, 0.0f};
        return Reply::ok();
    }
    Reply set_stop_axes(const Request& r) {
        ArgReader in(r.args());
        const uint16_t latch = in.u16();
        const uint16_t n = in.u16();
        std::vector<uint16_t> list;
        // The second condition stops after 64 reads when a large count is announced; the next line
        // refuses such a count. 63 axes pass, and a count of 0 stores an empty list.
        for (uint16_t i = 0; i < n && i <= kMaxStopAxes; ++i) list.push_back(in.u16());
        if (!in.ok() || n > kMaxStopAxes || in.remaining() != 0) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        stop_lists[latch] = std::move(list);
        return Reply::ok();
    }
    Reply get_stop_axes(const Request& r) {
        ArgReader in(r.args());
        const uint16_t latch = in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data;
        // No count goes in front: three axes make 6 bytes, and a latch without a list makes an
        // empty reply.
        for (uint16_t a : stop_lists[latch]) put_le(data, a, 2);
        return Reply::ok(std::move(data));
    }
};

HomeLatchModel::HomeLatchModel(ControllerSim& sim, ControllerAxisModel& axes)
    : state_(std::make_shared<State>(sim, axes)) {
    using Handler = Reply (State::*)(const Request&);
    // Template arguments fix the kind, reply width, record length or bank for an id. A mode setter
    // and its getter must name the same bank and length, or the zeros for an unset latch would
    // differ in size from a stored record.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdHomeMove, &State::home_move},
        {kCmdHomeResult, &State::home_result},
        {kCmdHomeLatchFlag, &State::flag<kHome, 1>},
        {kCmdHomeLatchValue, &State::value<kHome>},
        {kCmdHomeLatchReset, &State::reset<kHome>},
        {kCmdLatchFlag, &State::flag<kAxisLatch, 2>},
        {kCmdLatchValue, &State::value<kAxisLatch>},
        {kCmdLatchReset, &State::reset<kAxisLatch>},
        {kCmdEzLatchFlag, &State::flag<kEzLatch, 1>},
        {kCmdEzLatchValue, &State::value<kEzLatch>},
        {kCmdEzLatchReset, &State::reset<kEzLatch>},
        {kCmdSetHomeProfile, &State::store<&State::home_profile, 4>},
        {kCmdGetHomeProfile, &State::get_home_profile},
        {kCmdSetHomePosition, &State::store<&State::home_position, 1>},
        {kCmdGetHomePosition, &State::get_home_position},
        {kCmdLtcSetMode, &State::set_mode<0, kHwModeBytes>},
        {kCmdLtcGetMode, &State::get_mode<0, kHwModeBytes>},
        {kCmdLtcSetSource, &State::set_source<0>},
        {kCmdLtcGetSource, &State::get_source<0>},
        {kCmdLtcReset, &State::reset_latch<0>},
        {kCmdLtcGetNumber, &State::get_number<0>},
        {kCmdLtcGetValue, &State::get_value<0>},
        {kCmdLtcSetStopAxes, &State::set_stop_axes},
        {kCmdLtcGetStopAxes, &State::get_stop_axes},
        {kCmdSoftSetMode, &State::set_mode<1, kSoftModeBytes>},
        {kCmdSoftGetMode, &State::get_mode<1, kSoftModeBytes>},
        {kCmdSoftSetSource, &State::set_source<1>},
        {kCmdSoftGetSource, &State::get_source<1>},
        {kCmdSoftReset, &State::reset_latch<1>},
        {kCmdSoftGetNumber, &State::get_number<1>},
        {kCmdSoftGetValue, &State::get_value<1>},
    };
    static_assert(command_ids_unique(kCommands));
    // The copy in the handlers keeps State alive without the model object, but not the axis model
    // it refers to.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

// Set this before a home move, which takes its target from here at once; settle reads the position
// again when it latches.
void HomeLatchModel::set_home_switch(uint16_t axis, double position) {
    std::lock_guard lock(state_->mutex);
    if (axis < kAxes) state_->home_switch[axis] = position;
}

void HomeLatchModel::set_latch(int which, uint16_t axis, uint16_t flag, double value) {
    std::lock_guard lock(state_->mutex);
    // Kinds 0 and 1 become kAxisLatch and kEzLatch; the home latch cannot be set here, since its
    // value comes from settle. Other kinds and axes of 64 or more are ignored.
    if (axis < kAxes && (which == 0 || which == 1)) state_->latches[which + 1][axis] = Latch{flag, value};
}

void HomeLatchModel::set_capture(bool hardware, uint16_t latch, uint16_t axis, int32_t number, float value) {
    std::lock_guard lock(state_->mutex);
    state_->banks[hardware ? 0 : 1].captures[channel(latch, axis)] = {number, value};
}

// Matters for axis 255 alone; 0 makes that reply empty, and counts above 64 are capped when it is
// built.
void HomeLatchModel::set_value_count(uint16_t count) {
    std::lock_guard lock(state_->mutex);
    state_->value_count = count;
}

std::vector<uint16_t> HomeLatchModel::stop_axes(uint16_t latch) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->stop_lists.find(latch);
    return it == state_->stop_lists.end() ? std::vector<uint16_t>{} : it->second;
}

}  // namespace mh::sim
