/*
 * Answers the simulated controller's requests for analog channels, PWM outputs, pulse trains,
 * laser and dispensing by storing what set commands carry and encoding it again for the get
 * commands. The constructor registers a table that routes each command id to a State handler. A
 * handler decodes the arguments, refuses a request whose length does not fit, and only then takes
 * the mutex, so a refused request changes nothing. The public methods reach the same maps under
 * the same mutex, which lets a test plant inputs and inspect outputs while requests are served. No
 * order of calls is needed: a value that was never set reads as a default.
 */
#include "controller/outputs_model.h"

#include <bit>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kCmdSetIoPwm = 150;
constexpr uint16_t kCmdClearIoPwm = 151;
constexpr uint16_t kCmdSetFollowOnOff = 152;
constexpr uint16_t kCmdGetFollowOnOff = 153;
constexpr uint16_t kCmdSetOnOffDuty = 154;
constexpr uint16_t kCmdGetOnOffDuty = 155;
constexpr uint16_t kCmdSetFollowSpeed = 178;
constexpr uint16_t kCmdGetFollowSpeed = 179;
constexpr uint16_t kCmdSetPwm = 180;
constexpr uint16_t kCmdGetPwm = 181;
constexpr uint16_t kCmdSetPwmNum = 215;
constexpr uint16_t kCmdForcePwmLevel = 217;
constexpr uint16_t kCmdGetPwmState = 218;
constexpr uint16_t kCmdLaserSet = 248;
constexpr uint16_t kCmdLaserGet = 249;
constexpr uint16_t kCmdGlueSet = 347;
constexpr uint16_t kCmdGlueGet = 348;
constexpr uint16_t kCmdGetAin = 349;
constexpr uint16_t kCmdSetAinAction = 350;
constexpr uint16_t kCmdGetAinAction = 351;
constexpr uint16_t kCmdGetAinState = 352;
constexpr uint16_t kCmdSetAinState = 353;
constexpr uint16_t kCmdSetDa = 515;
constexpr uint16_t kCmdGetDa = 516;
constexpr uint16_t kCmdSetFixHigh = 640;
constexpr uint16_t kCmdGetFixHigh = 641;
constexpr size_t kPwmUnitArgs = 19;              // argument bytes of commands 176 to 180
// 19 - 6 = 13 bytes, the part that set_follow stores and get_follow sends back.
constexpr size_t kPwmRecord = kPwmUnitArgs - 6;  // after the four reserved bytes, crd and pwm
constexpr size_t kGlueRecord = 42;               // command 347 from payload byte 11
constexpr size_t kAinActionRecord = 10;
}  // namespace

// Shared by the model and the registered handlers. The mutex is not recursive, so a handler must
// not call another handler or a public method of the model while it holds the lock.
struct ControllerOutputsModel::State {
    mutable std::mutex mutex;
    std::map<uint8_t, int32_t> ain;
    // What get_ain_state answers. Only the model's set_ain_state fills it; a state written by
    // command 353 goes to ain_state_written instead.
    std::map<uint8_t, uint8_t> ain_states;
    uint8_t ain_state_written = 0;
    std::map<uint8_t, std::vector<uint8_t>> ain_actions;
    std::map<uint16_t, int32_t> da;
    bool da_u16 = false;
    // Keyed by coordinate system and PWM number, as is follow.
    std::map<std::pair<uint8_t, uint8_t>, PwmOutputState> pwm;
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> follow;  // A, B, mode, MaxVel
    std::map<uint32_t, PulseTrain> trains;
    std::map<std::pair<uint16_t, uint32_t>, std::vector<uint32_t>> pairs;  // by command and PWM number
    // The state is 1 once command 215 has named the number; an entry made by a mere read stays 0,
    // 0.
    std::map<uint16_t, std::pair<uint16_t, uint16_t>> pwm_num;             // PwmNo -> num, state
    std::map<uint16_t, uint16_t> forced_level;
    std::map<uint8_t, std::vector<uint8_t>> fix_high;  // enable, f64 width
    std::map<uint8_t, std::vector<uint8_t>> glue;
    std::pair<uint32_t, uint32_t> laser{0, 0};

    static Reply refused() { return Reply::status(kRefused); }
    // Encodes each value little-endian in the same width, so a reply of mixed widths, such as the
    // longer one in get_da, has to be built by hand.
    static Reply words(std::initializer_list<uint64_t> values, size_t width) {
        std::vector<uint8_t> data;
        for (uint64_t v : values) put_le(data, v, width);
        return Reply::ok(std::move(data));
    }

    // ---- analog inputs and outputs ----
    Reply get_ain(const Request& req) {
        ArgReader in(req.args());
        const uint8_t ch = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // operator[] creates a missing channel with 0, so an unset input reads 0 mV. The cast is
        // needed because a signed value in the braces would be a narrowing conversion; negative
        // millivolts travel as their two's complement bits.
        return words({static_cast<uint32_t>(ain[ch])}, 4);
    }
    Reply set_ain_action(const Request& req) {
        ArgReader in(req.args());
        // The four leading bytes are read only to step over them; their value is not checked. The
        // request is thus 4 + 1 + 10 = 15 bytes.
        in.le(4);
        const uint8_t ch = in.u8();
        const auto rec = in.bytes(kAinActionRecord);
        // One check after all reads covers both errors: a request that is too short fails ok(),
        // one that is too long leaves bytes over. It must come before rec is used.
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        ain_actions[ch].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply get_ain_action(const Request& req) {
        ArgReader in(req.args());
        const uint8_t ch = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data{ch};
        const auto& rec = ain_actions[ch];
        data.insert(data.end(), rec.begin(), rec.end());
        // A channel with no stored action has an empty record. Padding keeps the reply at 11
        // bytes, the channel and ten zeros.
        data.resize(1 + kAinActionRecord, 0);
        return Reply::ok(std::move(data));
    }
    Reply get_ain_state(const Request& req) {
        ArgReader in(req.args());
        const uint8_t ch = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        return Reply::ok({ain_states[ch]});
    }
    Reply set_ain_state(const Request& req) {
        ArgReader in(req.args());
        const uint8_t st = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // One value for the whole model, since the request carries no channel. The last write wins
        // and is read back through ain_state_set.
        ain_state_written = st;
        return Reply::ok();
    }
    Reply set_da(const Request& req) {
        ArgReader in(req.args());
        const uint16_t ch = in.u16();
        const int32_t mv = in.i32();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        da[ch] = mv;
        return Reply::ok();
    }
    Reply get_da(const Request& req) {
        ArgReader in(req.args());
        const uint16_t ch = in.u16();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // The full 32-bit value is stored and only the reply format differs. With da_u16 set,
        // -5000 mV goes out as 60536 in a 4-byte reply; otherwise as an i32 in a 6-byte reply.
        const int32_t mv = da[ch];
        // The older firmware answers the unsigned value and the channel; the newer an i32 first.
        if (da_u16) return words({static_cast<uint16_t>(mv), ch}, 2);
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint32_t>(mv), 4);
        put_le(data, ch, 2);
        return Reply::ok(std::move(data));
    }

    // ---- PWM ----
    Reply set_pwm(const Request& req) {
        ArgReader in(req.args());
        in.le(4);
        const uint8_t crd = in.u8();
        const uint8_t no = in.u8();
        PwmOutputState st;
        // The wire carries the bits of a float, so they are reinterpreted, not converted; get_pwm
        // does the reverse and returns the same bits.
        st.duty = std::bit_cast<float>(static_cast<uint32_t>(in.le(4)));
        st.frequency_milli = static_cast<uint32_t>(in.le(4));
        // Steps over the tail that completes the 19 bytes: 4 + 1 + 1 + 4 + 4 + 5. Without it, the
        // remaining() check would refuse every well-formed request.
        in.bytes(5);
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        pwm[{crd, no}] = st;
        return Reply::ok();
    }
    Reply get_pwm(const Request& req) {
        ArgReader in(req.args());
        const uint8_t no = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // The request names only the PWM number, so the answer comes from coordinate system 0. An
        // output set under another one is visible through pwm() but not here.
        const PwmOutputState st = pwm[{0, no}];
        std::vector<uint8_t> data{0, no};
        put_le(data, std::bit_cast<uint32_t>(st.duty), 4);
        put_le(data, st.frequency_milli, 4);
        return Reply::ok(std::move(data));
    }
    Reply set_follow(const Request& req) {
        // The length is checked up front because the record below takes whatever remains; this is
        // what fixes it at kPwmRecord bytes.
        if (req.args().size() != kPwmUnitArgs) return refused();
        ArgReader in(req.args());
        in.le(4);
        const uint8_t crd = in.u8();
        const uint8_t no = in.u8();
        const auto rec = in.bytes(in.remaining());
        std::lock_guard lock(mutex);
        follow[{crd, no}].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply get_follow(const Request& req) {
        // The read request has the same 19-byte form as the write, though only the coordinate
        // system and PWM number in it are used.
        if (req.args().size() != kPwmUnitArgs) return refused();
        ArgReader in(req.args());
        in.le(4);
        const uint8_t crd = in.u8();
        const uint8_t no = in.u8();
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data{crd, no};
        // A copy, so the padding below does not alter the stored record.
        auto rec = follow[{crd, no}];
        rec.resize(kPwmRecord, 0);
        data.insert(data.end(), rec.begin(), rec.end());
        return Reply::ok(std::move(data));
    }
    Reply set_io_pwm(const Request& req) {
        ArgReader in(req.args());
        const uint32_t bit = static_cast<uint32_t>(in.le(4));
        PulseTrain t;
        t.time1 = std::bit_cast<float>(static_cast<uint32_t>(in.le(4)));
        t.time2 = std::bit_cast<float>(static_cast<uint32_t>(in.le(4)));
        t.counts = in.i32();
        t.active = true;
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        trains[bit] = t;
        return Reply::ok();
    }
    Reply clear_io_pwm(const Request& req) {
        ArgReader in(req.args());
        const uint32_t bit = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // Only the flag changes: times and count stay readable after the clear. Clearing a bit
        // that never had a train creates an inactive entry and still succeeds.
        trains[bit].active = false;
        return Reply::ok();
    }
    // Commands 152 and 154: the PWM number and two 32-bit values; 153 and 155 answer them counted.
    template <uint16_t Get>
    Reply set_pair(const Request& req) {
        // Get is the id of the reading command, not of the one being handled, so that the set and
        // get handlers of a pair meet at the same key: 152 stores under 153, and 154 under 155.
        ArgReader in(req.args());
        const uint32_t no = static_cast<uint32_t>(in.le(4));
        const uint32_t first = static_cast<uint32_t>(in.le(4));
        const uint32_t second = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // Stored as the reply will be sent, with the count 2 in front. The values stay raw 32-bit
        // words and are not interpreted.
        pairs[{Get, no}] = {2, first, second};
        return Reply::ok();
    }
    template <uint16_t Get>
    Reply get_pair(const Request& req) {
        ArgReader in(req.args());
        const uint32_t no = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        auto it = pairs.find({Get, no});
        // A number never set answers a count of 2 and two zeros, 12 bytes like a normal reply. A
        // list planted by set_pwm_pair_reply may have another length and is sent as it is.
        const std::vector<uint32_t> w = it == pairs.end() ? std::vector<uint32_t>{2, 0, 0} : it->second;
        std::vector<uint8_t> data;
        for (uint32_t v : w) put_le(data, v, 4);
        return Reply::ok(std::move(data));
    }
    Reply set_pwm_num(const Request& req) {
        ArgReader in(req.args());
        const uint16_t no = in.u16();
        const uint16_t num = in.u16();
        // Eight further argument bytes are required but not kept.
        in.le(8);
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        pwm_num[no] = {num, 1};
        return Reply::ok();
    }
    Reply force_level(const Request& req) {
        ArgReader in(req.args());
        const uint16_t no = in.u16();
        const uint16_t level = in.u16();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        forced_level[no] = level;
        return Reply::ok();
    }
    Reply get_pwm_state(const Request& req) {
        ArgReader in(req.args());
        const uint16_t no = in.u16();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        // Copies the pair. An unknown number gives 0 for both parts.
        const auto [num, state] = pwm_num[no];
        // The first word packs the state in the high byte and the low byte of the forced level
        // below it: state 1 and level 1 give 0x0101, or 257. A level above 255 loses its high byte
        // here, though it is stored whole. The cast is needed because the shift yields an int.
        return words({static_cast<uint16_t>(state << 8 | (forced_level[no] & 0xFF)), num}, 2);
    }
    Reply set_fix_high(const Request& req) {
        ArgReader in(req.args());
        const uint8_t no = in.u8();
        const auto rec = in.bytes(9);
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        fix_high[no].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply get_fix_high(const Request& req) {
        ArgReader in(req.args());
        const uint8_t no = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        auto rec = fix_high[no];
        // Nine zero bytes when nothing was set. Unlike the glue and analog action replies, this
        // one does not repeat the index.
        rec.resize(9, 0);
        return Reply::ok(std::move(rec));
    }

    // ---- laser and dispensing ----
    Reply laser_set(const Request& req) {
        ArgReader in(req.args());
        const uint32_t enable = static_cast<uint32_t>(in.le(4));
        const uint32_t width = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        laser = {enable, width};
        return Reply::ok();
    }
    Reply laser_get(const Request& req) {
        if (!req.args().empty()) return refused();
        std::lock_guard lock(mutex);
        // A leading 2 and then the two values, the same shape as the replies of get_pair.
        return words({2, laser.first, laser.second}, 4);
    }
    Reply glue_set(const Request& req) {
        ArgReader in(req.args());
        in.le(4);
        const uint8_t index = in.u8();
        const auto rec = in.bytes(kGlueRecord);
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        glue[index].assign(rec.begin(), rec.end());
        return Reply::ok();
    }
    Reply glue_get(const Request& req) {
        ArgReader in(req.args());
        const uint8_t index = in.u8();
        if (!in.ok() || in.remaining() != 0) return refused();
        std::lock_guard lock(mutex);
        std::vector<uint8_t> data{index};
        auto rec = glue[index];
        // An index never written answers 42 zero bytes after the index, so the reply is 43 bytes
        // either way.
        rec.resize(kGlueRecord, 0);
        data.insert(data.end(), rec.begin(), rec.end());
        return Reply::ok(std::move(data));
    }
};

// Binds the handlers to the simulator. A new command needs an id constant, a State method with the
// Handler signature and a row in this table.
ControllerOutputsModel::ControllerOutputsModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetIoPwm, &State::set_io_pwm},
        {kCmdClearIoPwm, &State::clear_io_pwm},
        {kCmdSetFollowOnOff, &State::set_pair<kCmdGetFollowOnOff>},
        {kCmdGetFollowOnOff, &State::get_pair<kCmdGetFollowOnOff>},
        {kCmdSetOnOffDuty, &State::set_pair<kCmdGetOnOffDuty>},
        {kCmdGetOnOffDuty, &State::get_pair<kCmdGetOnOffDuty>},
        {kCmdSetFollowSpeed, &State::set_follow},
        {kCmdGetFollowSpeed, &State::get_follow},
        {kCmdSetPwm, &State::set_pwm},
        {kCmdGetPwm, &State::get_pwm},
        {kCmdSetPwmNum, &State::set_pwm_num},
        {kCmdForcePwmLevel, &State::force_level},
        {kCmdGetPwmState, &State::get_pwm_state},
        {kCmdLaserSet, &State::laser_set},
        {kCmdLaserGet, &State::laser_get},
        {kCmdGlueSet, &State::glue_set},
        {kCmdGlueGet, &State::glue_get},
        {kCmdGetAin, &State::get_ain},
        {kCmdSetAinAction, &State::set_ain_action},
        {kCmdGetAinAction, &State::get_ain_action},
        {kCmdGetAinState, &State::get_ain_state},
        {kCmdSetAinState, &State::set_ain_state},
        {kCmdSetDa, &State::set_da},
        {kCmdGetDa, &State::get_da},
        {kCmdSetFixHigh, &State::set_fix_high},
        {kCmdGetFixHigh, &State::get_fix_high},
    };
    // Two rows with the same id stop the build, so no command can end up with two handlers.
    static_assert(command_ids_unique(kCommands));
    // The handlers hold their own shared pointer, so State outlives this model for as long as the
    // simulator keeps them.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

// Sets what command 349 answers for the channel from now on.
void ControllerOutputsModel::set_ain(uint8_t channel, int32_t millivolts) {
    std::lock_guard lock(state_->mutex);
    state_->ain[channel] = millivolts;
}

// Sets what command 352 answers for the channel. It does not affect ain_state_set.
void ControllerOutputsModel::set_ain_state(uint8_t channel, uint8_t state) {
    std::lock_guard lock(state_->mutex);
    state_->ain_states[channel] = state;
}

// The last state received with command 353, or 0 before the first.
uint8_t ControllerOutputsModel::ain_state_set() const {
    std::lock_guard lock(state_->mutex);
    return state_->ain_state_written;
}

// The last value received with command 515, signed and in full whatever reply form is chosen; 0
// for a channel never set. The lookup uses find, so asking adds no entry.
int32_t ControllerOutputsModel::da_millivolts(uint16_t channel) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->da.find(channel);
    return it == state_->da.end() ? 0 : it->second;
}

// Switches the form of later command 516 replies: true for two 16-bit words, false for the i32 and
// the channel. Stored values are untouched.
void ControllerOutputsModel::set_da_reply_u16(bool u16) {
    std::lock_guard lock(state_->mutex);
    state_->da_u16 = u16;
}

// Returns a copy taken under the lock, or a default state if that output was never set.
PwmOutputState ControllerOutputsModel::pwm(uint8_t crd, uint8_t no) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->pwm.find({crd, no});
    return it == state_->pwm.end() ? PwmOutputState{} : it->second;
}

// Returns a copy; after command 151 it still has the times and the count, with active false.
PulseTrain ControllerOutputsModel::pulse_train(uint32_t outbit) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->trains.find(outbit);
    return it == state_->trains.end() ? PulseTrain{} : it->second;
}

// Plants a raw reply for a pair read. cmd must be the reading id, 153 or 155, as nothing looks up
// other keys. The words go out unchanged, so the caller supplies the count too: {1, 7} is answered
// as eight bytes. A later 152 or 154 for the same number replaces it.
void ControllerOutputsModel::set_pwm_pair_reply(uint16_t cmd, uint32_t no, std::vector<uint32_t> words) {
    std::lock_guard lock(state_->mutex);
    state_->pairs[{cmd, no}] = std::move(words);
}

}  // namespace mh::sim
