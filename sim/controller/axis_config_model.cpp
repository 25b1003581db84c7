/*
 * Keeps controller settings as the raw argument bytes of their set command and hands them back in
 * the form the matching get command uses. One table pairs the two commands and describes the
 * answer, so a single setter and a single getter serve all of these settings. Speeds, count-error
 * records and extra encoder values have their own storage and handlers. The state is shared
 * between the model object and the registered handlers, and one mutex guards what tests and
 * requests both touch.
 */
#include "controller/axis_config_model.h"

#include <array>
#include <bit>
#include <map>
#include <mutex>
#include <vector>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdCurrentSpeed = 18;
constexpr uint16_t kCmdVectorSpeed = 56;
constexpr uint16_t kCmdEncoderCheck = 259;
constexpr uint16_t kCmdSetCountAction = 263;
constexpr uint16_t kCmdGetCountAction = 264;
constexpr uint16_t kCmdSetProfile = 390;
constexpr uint16_t kCmdGetProfile = 391;
constexpr uint16_t kCmdSetProfileAcc = 392;
constexpr uint16_t kCmdGetProfileAcc = 393;
constexpr uint16_t kCmdSetVectorProfile = 394;
constexpr uint16_t kCmdGetVectorProfile = 395;
constexpr uint16_t kCmdSetVectorProfileAcc = 396;
constexpr uint16_t kCmdGetVectorProfileAcc = 397;
constexpr uint16_t kCmdSetTangent = 434;
constexpr uint16_t kCmdGetTangent = 435;
constexpr uint16_t kCmdSetRetract = 442;
constexpr uint16_t kCmdGetRetract = 443;
constexpr uint16_t kCmdSetScrewPositive = 457;
constexpr uint16_t kCmdSetScrewNegative = 458;
constexpr uint16_t kCmdGetScrewPositive = 459;
constexpr uint16_t kCmdGetScrewNegative = 460;
constexpr uint16_t kCmdSetEzMap = 552;
constexpr uint16_t kCmdGetEzMap = 553;
constexpr uint16_t kCmdSetInPosition = 620;
constexpr uint16_t kCmdGetInPosition = 621;
constexpr uint16_t kCmdSetErrBand = 622;
constexpr uint16_t kCmdGetErrBand = 623;
constexpr uint16_t kCmdSetFinishMap = 642;
constexpr uint16_t kCmdGetFinishMap = 643;
constexpr uint16_t kCmdSetLimit = 800;
constexpr uint16_t kCmdGetLimit = 801;
constexpr uint16_t kCmdSetVectorLimit = 802;
constexpr uint16_t kCmdGetVectorLimit = 803;
constexpr uint16_t kCmdSetModulo = 804;
constexpr uint16_t kCmdGetModulo = 805;
constexpr uint16_t kCmdSetArcZone = 282;
constexpr uint16_t kCmdGetArcZone = 283;
constexpr uint16_t kCmdSetAcuteAngle = 284;
constexpr uint16_t kCmdGetAcuteAngle = 285;
constexpr uint16_t kCmdSetFairing = 810;
constexpr uint16_t kCmdGetFairing = 811;
constexpr uint16_t kCmdGetExtraEncoder = 1026;
constexpr uint16_t kCmdSetExtraEncoder = 1027;
constexpr int32_t kUnknownCommand = 17;

// How a getter answers what its setter stored.
enum class Answer : uint8_t {
    kEcho,     // the setter's arguments from `from` on
    // The count is in 32-bit words even when the values are f64, so five f64 values count as 10.
    kCounted,  // u32 count of 32-bit words, then the setter's arguments from byte 4 on
};

// Describes one setting: the command that stores it, the command that reads it, and how the stored
// bytes become the answer.
struct Pair {
    uint16_t set;
    uint16_t get;
    Answer answer;
    // Leading argument bytes left out of the answer. With 2 the axis byte and the byte after it
    // are dropped; with 0 the axis byte is echoed too.
    uint8_t from;
    bool keyed = true;  // one setting per axis or coordinate system (the first argument byte)
};
// The set and get handlers look their command up here and use the row without a null test, so an
// id routed to either of them in the constructor needs a row in this table.
constexpr Pair kPairs[] = {
    {kCmdSetCountAction, kCmdGetCountAction, Answer::kEcho, 0, false},
    {kCmdSetArcZone, kCmdGetArcZone, Answer::kEcho, 0, false},
    {kCmdSetAcuteAngle, kCmdGetAcuteAngle, Answer::kEcho, 2},
    {kCmdSetFairing, kCmdGetFairing, Answer::kEcho, 2},
    {kCmdSetProfile, kCmdGetProfile, Answer::kCounted, 4},
    {kCmdSetProfileAcc, kCmdGetProfileAcc, Answer::kCounted, 4},
    {kCmdSetVectorProfile, kCmdGetVectorProfile, Answer::kCounted, 4},
    {kCmdSetVectorProfileAcc, kCmdGetVectorProfileAcc, Answer::kCounted, 4},
    {kCmdSetTangent, kCmdGetTangent, Answer::kEcho, 1},
    {kCmdSetRetract, kCmdGetRetract, Answer::kEcho, 0},
    {kCmdSetScrewPositive, kCmdGetScrewPositive, Answer::kEcho, 0},
    {kCmdSetScrewNegative, kCmdGetScrewNegative, Answer::kEcho, 0},
    {kCmdSetEzMap, kCmdGetEzMap, Answer::kEcho, 2},
    {kCmdSetInPosition, kCmdGetInPosition, Answer::kEcho, 2},
    {kCmdSetErrBand, kCmdGetErrBand, Answer::kEcho, 2},
    {kCmdSetFinishMap, kCmdGetFinishMap, Answer::kEcho, 2},
    {kCmdSetLimit, kCmdGetLimit, Answer::kCounted, 4},
    {kCmdSetVectorLimit, kCmdGetVectorLimit, Answer::kCounted, 4},
    {kCmdSetModulo, kCmdGetModulo, Answer::kCounted, 4},
};

// Relies on the eight profile ids being contiguous, 390 to 397, set and get alike.
bool is_profile_command(uint16_t id) { return id >= kCmdSetProfile && id <= kCmdGetVectorProfileAcc; }

}  // namespace

struct AxisConfigModel::State {
    explicit State(ControllerSim& s) : sim(s) {}

    // A reference, not ownership: the simulator has to be alive whenever a handler runs.
    ControllerSim& sim;
    std::mutex mutex;
    bool refuse_profiles = false;
    // (getter id, axis or coordinate system) -> the setter's arguments.
    std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>> stored;
    // 256 entries, so that any u8 axis is a valid index without a range check.
    std::array<uint32_t, 256> speed_words{};
    std::array<double, 16> vector_speeds{};
    std::map<uint8_t, int64_t> extra_encoder;

    // Matches either id of a pair, which lets the setter and the getter find the same row.
    static const Pair* pair_of(uint16_t id) {
        for (const Pair& p : kPairs)
            if (p.set == id || p.get == id) return &p;
        return nullptr;
    }
    // The axis or coordinate system a request addresses: its first byte, for the keyed pairs.
    static uint8_t key_of(const Pair& p, const Request& r) {
        const auto a = r.args();
        // Settings without a key, and requests without arguments, share slot 0.
        return !p.keyed || a.empty() ? 0 : a[0];
    }

    // Stores the arguments whole, whatever their length, and replaces what the same axis or
    // coordinate system had before. The bytes are not interpreted until a get command shapes them.
    Reply set(const Request& r) {
        std::lock_guard lock(mutex);
        // A refused setting is not stored, and values stored earlier stay and can be read again
        // once the switch is turned off.
        if (refuse_profiles && is_profile_command(r.cmd_id())) return Reply::status(kUnknownCommand);
        const Pair* p = pair_of(r.cmd_id());
        const auto a = r.args();
        // Filed under the getter's id, which is the key get() searches with.
        stored[{p->get, key_of(*p, r)}] = std::vector<uint8_t>(a.begin(), a.end());
        return Reply::ok();
    }

    // Rebuilds the answer from the stored arguments. A setting that was never stored gives an
    // empty body in the echo form and a count of 0 in the counted form, except for profiles, which
    // get zero values.
    Reply get(const Request& r) {
        std::lock_guard lock(mutex);
        if (refuse_profiles && is_profile_command(r.cmd_id())) return Reply::status(kUnknownCommand);
        const Pair* p = pair_of(r.cmd_id());
        const auto it = stored.find({p->get, key_of(*p, r)});
        // Works on a copy, so the zero filling below does not turn an unset profile into a stored
        // one.
        std::vector<uint8_t> args = it == stored.end() ? std::vector<uint8_t>{} : it->second;
        // A profile never set reads as the controller's own: five zero values in its form.
        if (it == stored.end() && is_profile_command(r.cmd_id()))
            args.assign(p->from + (profiles_are_f64(sim.persona()) ? 5 * 8 : 5 * 4), 0);
        std::vector<uint8_t> data;
        if (p->answer == Answer::kCounted) {
            // A set request of 4 leading bytes and five 4-byte values is 24 bytes long: the body
            // is 20 bytes and the count 5. Arguments no longer than `from` give a count of 0
            // instead of wrapping around.
            const size_t body = args.size() > p->from ? args.size() - p->from : 0;
            put_le(data, body / 4, 4);
        }
        // The length test also keeps the start iterator from passing the end when the stored
        // arguments are shorter than `from`.
        if (args.size() > p->from) data.insert(data.end(), args.begin() + p->from, args.end());
        return Reply::ok(std::move(data));
    }

    // One axis answers one word. Axis 255 answers the first `count_all` words in axis order, which
    // is 24 bytes for six axes.
    Reply current_speed(const Request& r) {
        std::lock_guard lock(mutex);
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::vector<uint8_t> data;
        if (axis != 255) {
            put_le(data, speed_words[axis], 4);
        } else {
            for (uint16_t i = 0; i < 255; ++i)
                if (i < count_all) put_le(data, speed_words[i], 4);
        }
        return Reply::ok(std::move(data));
    }

    Reply vector_speed(const Request& r) {
        std::lock_guard lock(mutex);
        ArgReader in(r.args());
        const uint8_t crd = in.u8();
        // Coordinate systems 0 to 15 exist here; a higher number is refused before it is used as
        // an index.
        if (!in.ok() || crd >= vector_speeds.size()) return Reply::status(kBadRequest);
        std::vector<uint8_t> data;
        // Sends the f64 bit pattern unchanged, so the value arrives without rounding.
        put_le(data, std::bit_cast<uint64_t>(vector_speeds[crd]), 8);
        return Reply::ok(std::move(data));
    }

    // Count-error state per axis: the 20 reply bytes (two reserved, the state, two f64).
    std::map<uint16_t, std::vector<uint8_t>> count_errors;

    // The axis is a u16 that follows four bytes this handler does not use. An axis without a
    // stored record answers 20 zero bytes, so the reply has the same length either way.
    Reply encoder_check(const Request& r) {
        ArgReader in(r.args());
        in.bytes(4);
        const uint16_t axis = in.u16();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::lock_guard lock(mutex);
        auto it = count_errors.find(axis);
        return Reply::ok(it == count_errors.end() ? std::vector<uint8_t>(20, 0) : it->second);
    }

    Reply set_extra_encoder(const Request& r) {
        std::lock_guard lock(mutex);
        ArgReader in(r.args());
        // The value comes before the axis in this request, so the two reads must stay in this
        // order.
        const int64_t value = in.i64();
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        extra_encoder[axis] = value;
        return Reply::ok();
    }

    Reply get_extra_encoder(const Request& r) {
        std::lock_guard lock(mutex);
        ArgReader in(r.args());
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kBadRequest);
        std::vector<uint8_t> data;
        // An axis that was never set gets an entry of 0 here and reads as 0. The cast keeps the
        // bits of a negative value.
        put_le(data, static_cast<uint64_t>(extra_encoder[axis]), 8);
        return Reply::ok(std::move(data));
    }

    // Values an all-axes speed read answers with.
    uint16_t count_all = 6;
};

AxisConfigModel::AxisConfigModel(ControllerSim& sim) : state_(std::make_shared<State>(sim)) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdCurrentSpeed, &State::current_speed},
        {kCmdVectorSpeed, &State::vector_speed},
        {kCmdEncoderCheck, &State::encoder_check},
        {kCmdSetCountAction, &State::set},
        {kCmdGetCountAction, &State::get},
        {kCmdSetProfile, &State::set},
        {kCmdGetProfile, &State::get},
        {kCmdSetProfileAcc, &State::set},
        {kCmdGetProfileAcc, &State::get},
        {kCmdSetVectorProfile, &State::set},
        {kCmdGetVectorProfile, &State::get},
        {kCmdSetVectorProfileAcc, &State::set},
        {kCmdGetVectorProfileAcc, &State::get},
        {kCmdSetTangent, &State::set},
        {kCmdGetTangent, &State::get},
        {kCmdSetRetract, &State::set},
        {kCmdGetRetract, &State::get},
        {kCmdSetScrewPositive, &State::set},
        {kCmdSetScrewNegative, &State::set},
        {kCmdGetScrewPositive, &State::get},
        {kCmdGetScrewNegative, &State::get},
        {kCmdSetEzMap, &State::set},
        {kCmdGetEzMap, &State::get},
        {kCmdSetInPosition, &State::set},
        {kCmdGetInPosition, &State::get},
        {kCmdSetErrBand, &State::set},
        {kCmdGetErrBand, &State::get},
        {kCmdSetFinishMap, &State::set},
        {kCmdGetFinishMap, &State::get},
        {kCmdSetLimit, &State::set},
        {kCmdGetLimit, &State::get},
        {kCmdSetVectorLimit, &State::set},
        {kCmdGetVectorLimit, &State::get},
        {kCmdSetModulo, &State::set},
        {kCmdGetModulo, &State::get},
        {kCmdSetArcZone, &State::set},
        {kCmdGetArcZone, &State::get},
        {kCmdSetAcuteAngle, &State::set},
        {kCmdGetAcuteAngle, &State::get},
        {kCmdSetFairing, &State::set},
        {kCmdGetFairing, &State::get},
        {kCmdGetExtraEncoder, &State::get_extra_encoder},
        {kCmdSetExtraEncoder, &State::set_extra_encoder},
    };
    static_assert(command_ids_unique(kCommands));
    // The callback owns a share of the state, which is what keeps the handlers usable after the
    // model object is gone.
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) { return ((*s).*h)(r); });
}

void AxisConfigModel::refuse_profile_commands(bool refuse) {
    std::lock_guard lock(state_->mutex);
    state_->refuse_profiles = refuse;
}

void AxisConfigModel::set_speed_word(uint8_t axis, uint32_t word) {
    std::lock_guard lock(state_->mutex);
    state_->speed_words[axis] = word;
}

void AxisConfigModel::set_vector_speed(uint8_t crd, double speed) {
    std::lock_guard lock(state_->mutex);
    // A coordinate system of 16 or above is ignored.
    if (crd < state_->vector_speeds.size()) state_->vector_speeds[crd] = speed;
}

void AxisConfigModel::set_count_error(uint16_t axis, uint16_t state, double first, double second) {
    // Builds the reply in its wire order: two zero bytes, the state at 2, the first value at 4 and
    // the second at 12, which makes 20 bytes. The lock is taken just for storing it.
    std::vector<uint8_t> data(2, 0);
    put_le(data, state, 2);
    put_le(data, std::bit_cast<uint64_t>(first), 8);
    put_le(data, std::bit_cast<uint64_t>(second), 8);
    std::lock_guard lock(state_->mutex);
    state_->count_errors[axis] = std::move(data);
}

}  // namespace mh::sim
