#include "card/axis_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "card/param_store.h"
#include "card/pci_card.h"
#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {

namespace {

constexpr int32_t kStatusBadAxis = 2;
constexpr int32_t kStatusIdleAxis = 1;  // a target update for an axis that does not move
constexpr uint8_t kAllAxes = 255;
constexpr uint8_t kCrdFlag = 0x80;  // stop and done commands address a coordinate system so
constexpr uint16_t kParamEquiv = 106;

constexpr uint16_t kDoneWordIdle5A5A = 0x5A5A;
constexpr uint32_t kPositionRegisterBase = 0x1022;
constexpr uint32_t kStatusBlockBase = 0x3F8200;
constexpr uint32_t kBlockStride = 64;

// Command ids this model answers.
constexpr uint16_t kCmdCheckDone = 3;
constexpr uint16_t kCmdStopDecel = 4;
constexpr uint16_t kCmdStopImmediate = 5;
constexpr uint16_t kCmdGetPosition = 11;
constexpr uint16_t kCmdGetEncoder = 12;
constexpr uint16_t kCmdSetPosition = 13;
constexpr uint16_t kCmdSetEncoder = 14;
constexpr uint16_t kCmdGetTarget = 15;
constexpr uint16_t kCmdGetPositionExtern = 17;
constexpr uint16_t kCmdGetSpeed = 18;
constexpr uint16_t kCmdPreparePoint = 21;
constexpr uint16_t kCmdRelativeTarget = 22;
constexpr uint16_t kCmdAbsoluteTarget = 23;
constexpr uint16_t kCmdStartPoint = 26;
constexpr uint16_t kCmdUpdateTarget = 28;
constexpr uint16_t kCmdPrepareVelocity = 29;
constexpr uint16_t kCmdStartVelocity = 30;
constexpr uint16_t kCmdVelocityDirection = 32;
constexpr uint16_t kCmdRunMode = 190;
constexpr uint16_t kCmdGetPositionEx = 274;
constexpr uint16_t kCmdGetEncoderEx = 275;
constexpr uint16_t kCmdResetTargetUnit = 367;
constexpr uint16_t kCmdGetPositionVirtual = 399;
constexpr uint16_t kCmdPointAbsoluteUnit = 450;
constexpr uint16_t kCmdPointRelativeUnit = 451;
constexpr uint16_t kCmdVelocityMove = 452;
constexpr uint16_t kCmdGetPositionExUnit = 489;
constexpr uint16_t kCmdGetEncoderExUnit = 490;
constexpr uint16_t kCmdPointAbsoluteNew = 702;
constexpr uint16_t kCmdPointRelativeNew = 703;
constexpr uint16_t kCmdResetTargetNew = 705;
constexpr uint16_t kCmdChangeSpeedUnitNew = 706;
constexpr uint16_t kCmdChangeSpeedNew = 707;
constexpr uint16_t kCmdSetPositionNew = 709;
constexpr uint16_t kCmdGetSpeedNew = 710;
constexpr uint16_t kCmdGetEncoderPlatform = 712;
constexpr uint16_t kCmdSetEncoderNew = 713;
constexpr uint16_t kCmdGetSpeedExtern = 748;
constexpr uint16_t kCmdChangeSpeedUnitAcc = 833;
constexpr uint16_t kCmdChangeSpeedAcc = 834;
constexpr uint16_t kCmdGetHandwheel = 1026;
constexpr uint16_t kCmdSetHandwheel = 1027;
constexpr uint16_t kCmdGetHandwheelV2 = 1081;
constexpr uint16_t kCmdSetHandwheelV2 = 1082;

// Ids of the generic 8-byte values that the model only stores, and the readers with the
// number of values they answer per index when nothing was stored.
constexpr uint16_t kValueWriters[] = {262, 273, 469, 470, 592, 605, 624, 785};
struct ValueReader {
    uint16_t id;
    uint32_t per_index;
};
constexpr ValueReader kValueReaders[] = {{201, 1}, {461, 1}, {462, 1}, {463, 1}, {465, 1}, {467, 2}, {471, 1},
                                         {472, 3}, {593, 1}, {604, 2}, {606, 1}, {625, 2}, {786, 2}, {967, 1}};
constexpr std::pair<uint16_t, uint16_t> kValuePairs[] = {{470, 471}, {592, 593}, {605, 606}, {624, 625}, {785, 786}};

uint32_t default_value_count(uint16_t id) {
    for (const ValueReader& r : kValueReaders)
        if (r.id == id) return r.per_index;
    return 1;
}

int32_t saturate_i32(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(std::llround(std::clamp(v, -9e18, 9e18)),
                                           static_cast<long long>(std::numeric_limits<int32_t>::min()),
                                           static_cast<long long>(std::numeric_limits<int32_t>::max())));
}

uint32_t done_word_base(uint32_t window_size) {
    switch (window_size) {
        case 0x800: return 1450;
        case 0x1000: return 2012;
        case 0x4000:
        case 0x400000: return 4002;
        default: return 450;
    }
}

void store_u16(uint8_t* p, uint16_t v) { __atomic_store_n(reinterpret_cast<uint16_t*>(p), v, __ATOMIC_RELEASE); }
void store_u32(uint8_t* p, uint32_t v) { __atomic_store_n(reinterpret_cast<uint32_t*>(p), v, __ATOMIC_RELEASE); }

CardAnswer ok() { return CardAnswer{0, {}}; }
CardAnswer bad_axis() { return CardAnswer{kStatusBadAxis, {}}; }

}  // namespace

AxisModel::AxisModel(AxisModelConfig config) : config_(config), axes_(kMaxAxes) {
    for (const auto& [writer, reader] : kValuePairs) reader_of_[reader] = writer;
}

AxisModel::~AxisModel() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (publisher_.joinable()) publisher_.join();
}

void AxisModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdCheckDone, &AxisModel::check_done},
        {kCmdStopDecel, &AxisModel::stop_axes},
        {kCmdStopImmediate, &AxisModel::stop_axes},
        {kCmdGetPosition, &AxisModel::get_position},
        {kCmdGetEncoder, &AxisModel::get_encoder},
        {kCmdGetTarget, &AxisModel::get_target},
        {kCmdGetPositionExtern, &AxisModel::get_position_units},
        {kCmdGetPositionEx, &AxisModel::get_position_units},
        {kCmdGetPositionVirtual, &AxisModel::get_position_units},
        {kCmdGetPositionExUnit, &AxisModel::get_position_units},
        {kCmdGetEncoderEx, &AxisModel::get_encoder_units},
        {kCmdGetEncoderExUnit, &AxisModel::get_encoder_units},
        {kCmdGetEncoderPlatform, &AxisModel::get_encoder_units},
        {kCmdGetSpeedExtern, &AxisModel::get_speed_units},
        {kCmdSetPosition, &AxisModel::set_position},
        {kCmdSetEncoder, &AxisModel::set_encoder},
        {kCmdSetPositionNew, &AxisModel::set_position_units},
        {kCmdSetEncoderNew, &AxisModel::set_encoder_units},
        {kCmdGetSpeed, &AxisModel::get_speed_words},
        {kCmdGetSpeedNew, &AxisModel::get_speed_words},
        {kCmdPreparePoint, &AxisModel::prepare_point},
        {kCmdRelativeTarget, &AxisModel::set_relative_target},
        {kCmdAbsoluteTarget, &AxisModel::set_absolute_target},
        {kCmdStartPoint, &AxisModel::start_prepared_point},
        {kCmdUpdateTarget, &AxisModel::update_target},
        {kCmdResetTargetUnit, &AxisModel::reset_target},
        {kCmdResetTargetNew, &AxisModel::reset_target},
        {kCmdPrepareVelocity, &AxisModel::prepare_velocity},
        {kCmdVelocityDirection, &AxisModel::set_velocity_direction},
        {kCmdStartVelocity, &AxisModel::start_prepared_velocity},
        {kCmdVelocityMove, &AxisModel::velocity_move},
        {kCmdPointAbsoluteUnit, &AxisModel::point_move_absolute},
        {kCmdPointAbsoluteNew, &AxisModel::point_move_absolute},
        {kCmdPointRelativeUnit, &AxisModel::point_move_relative},
        {kCmdPointRelativeNew, &AxisModel::point_move_relative},
        {kCmdRunMode, &AxisModel::get_run_mode},
        {kCmdChangeSpeedUnitNew, &AxisModel::change_speed},
        {kCmdChangeSpeedNew, &AxisModel::change_speed},
        {kCmdChangeSpeedUnitAcc, &AxisModel::change_speed},
        {kCmdChangeSpeedAcc, &AxisModel::change_speed},
        {kCmdGetHandwheel, &AxisModel::get_handwheel},
        {kCmdGetHandwheelV2, &AxisModel::get_handwheel},
        {kCmdSetHandwheel, &AxisModel::set_handwheel},
        {kCmdSetHandwheelV2, &AxisModel::set_handwheel},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) { return run(h, r); });
    for (uint16_t id : kValueWriters)
        firmware.on_command(id, [this](std::span<const uint8_t> r) { return store_values(r); });
    for (const ValueReader& reader : kValueReaders)
        firmware.on_command(reader.id, [this](std::span<const uint8_t> r) { return read_values(r); });
}

void AxisModel::attach(SimPciCard& card) {
    attach(card.firmware());
    std::lock_guard lock(mutex_);
    port_ = card.port();
    window_mutex_ = card.window_mutex();
    window_size_ = card.config().window_size;
    // The registers are right from the start, however late the publisher first runs.
    publish_locked(Clock::now());
    if (port_ && !publisher_.joinable()) publisher_ = std::thread([this] { publisher_loop(); });
}

void AxisModel::use_params(const ParamStore* params) {
    std::lock_guard lock(mutex_);
    params_ = params;
}

AxisModelConfig AxisModel::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

void AxisModel::set_config(const AxisModelConfig& config) {
    std::lock_guard lock(mutex_);
    config_ = config;
}

void AxisModel::reset() {
    std::lock_guard lock(mutex_);
    axes_.assign(kMaxAxes, Axis{});
    values_.clear();
}

// ---- test control ----

double AxisModel::position(uint32_t axis) const { return sample_now(axis).position; }
double AxisModel::encoder(uint32_t axis) const { return sample_now(axis).encoder; }
double AxisModel::target(uint32_t axis) const { return sample_now(axis).target; }
bool AxisModel::moving(uint32_t axis) const { return sample_now(axis).moving; }

AxisModel::Sample AxisModel::sample_now(uint32_t axis) const {
    std::lock_guard lock(mutex_);
    return axis < kMaxAxes ? sample(axis, Clock::now()) : Sample{};
}

void AxisModel::set_position(uint32_t axis, double pulses) {
    std::lock_guard lock(mutex_);
    if (axis >= kMaxAxes) return;
    const Sample s = sample(axis, Clock::now());
    Axis& x = axes_[axis];
    const double shift = pulses - s.position;
    x.start += shift;
    x.target += shift;
    x.encoder_offset -= shift;  // the encoder keeps its count
}

void AxisModel::set_encoder(uint32_t axis, double pulses) {
    std::lock_guard lock(mutex_);
    if (axis >= kMaxAxes) return;
    axes_[axis].encoder_offset = pulses - sample(axis, Clock::now()).position;
}

void AxisModel::hold(uint32_t axis, bool held) {
    std::lock_guard lock(mutex_);
    if (axis >= kMaxAxes) return;
    const auto now = Clock::now();
    const Sample s = sample(axis, now);
    Axis& x = axes_[axis];
    if (x.held == held) return;
    x.held = held;
    x.start = s.position;
    x.t0 = now;
    x.t1 = now + std::chrono::milliseconds(config_.move_time_ms);
}

void AxisModel::stop(uint32_t axis) {
    std::lock_guard lock(mutex_);
    if (axis < kMaxAxes) halt(axis, Clock::now());
}

void AxisModel::run_to(uint32_t axis, double target_pulses) {
    std::lock_guard lock(mutex_);
    if (axis >= kMaxAxes) return;
    const auto now = Clock::now();
    start_point(axis, target_pulses, now);
    publish_locked(now);
}

int64_t AxisModel::handwheel(uint32_t axis) const {
    std::lock_guard lock(mutex_);
    return axis < kMaxAxes ? axes_[axis].handwheel : 0;
}

void AxisModel::publish() {
    std::lock_guard lock(mutex_);
    publish_locked(Clock::now());
}

uint32_t AxisModel::done_words_at() const {
    std::lock_guard lock(mutex_);
    return done_word_base(window_size_);
}

void AxisModel::set_values(uint16_t id, uint16_t index, std::vector<uint64_t> values) {
    std::lock_guard lock(mutex_);
    values_[{id, index}] = std::move(values);
}

std::vector<uint64_t> AxisModel::values(uint16_t id, uint16_t index) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find({id, index});
    return it == values_.end() ? std::vector<uint64_t>{} : it->second;
}

void AxisModel::pair_values(uint16_t writer, uint16_t reader) {
    std::lock_guard lock(mutex_);
    reader_of_[reader] = writer;
}

// ---- motion ----

double AxisModel::equiv(uint32_t axis) const {
    if (params_ != nullptr && axis <= std::numeric_limits<uint16_t>::max() &&
        params_->has(kParamEquiv, static_cast<uint16_t>(axis))) {
        const float e = std::bit_cast<float>(params_->get(kParamEquiv, static_cast<uint16_t>(axis)).first);
        if (e > 0.0f && std::isfinite(e)) return e;
    }
    return 1.0;
}

double AxisModel::from_wire_i64(uint32_t axis, int64_t v) const {
    return static_cast<double>(v) / 1000.0 * equiv(axis);
}

int64_t AxisModel::to_wire_i64(uint32_t axis, double pulses) const {
    return std::llround(pulses / equiv(axis) * 1000.0);
}

AxisModel::Sample AxisModel::sample(uint32_t axis, Clock::time_point now) const {
    Axis& x = axes_[axis];
    Sample s{x.start, 0, x.target, 0, x.mode != Mode::kIdle};
    if (x.mode == Mode::kPoint && !x.held) {
        if (now >= x.t1) {
            x.mode = Mode::kIdle;
            x.start = x.target;
            s = Sample{x.target, 0, x.target, 0, false};
        } else {
            const double span = std::chrono::duration<double>(x.t1 - x.t0).count();
            const double frac = std::chrono::duration<double>(now - x.t0).count() / span;
            s.position = x.start + (x.target - x.start) * frac;
            s.speed = (x.target - x.start) / span;
        }
    } else if (x.mode == Mode::kVelocity) {
        if (!x.held) {
            s.speed = x.direction * config_.velocity;
            s.position = x.start + s.speed * std::chrono::duration<double>(now - x.t0).count();
        }
        s.target = s.position;
    }
    s.encoder = s.position + x.encoder_offset;
    return s;
}

void AxisModel::start_point(uint32_t axis, double target_pulses, Clock::time_point now) {
    const Sample s = sample(axis, now);
    Axis& x = axes_[axis];
    x.start = s.position;
    x.target = target_pulses;
    x.t0 = now;
    x.t1 = now + std::chrono::milliseconds(config_.move_time_ms);
    x.mode = Mode::kPoint;
    if (config_.move_time_ms == 0 && !x.held) sample(axis, now);
}

void AxisModel::start_velocity(uint32_t axis, double direction, Clock::time_point now) {
    const Sample s = sample(axis, now);
    Axis& x = axes_[axis];
    x.start = s.position;
    x.target = s.position;
    x.direction = direction;
    x.t0 = now;
    x.mode = Mode::kVelocity;
}

void AxisModel::halt(uint32_t axis, Clock::time_point now) {
    const Sample s = sample(axis, now);
    Axis& x = axes_[axis];
    x.start = s.position;
    x.target = s.position;
    x.mode = Mode::kIdle;
}

void AxisModel::retarget(uint32_t axis, double target_pulses, Clock::time_point now) {
    start_point(axis, target_pulses, now);
}

CardAnswer AxisModel::run(Handler handler, std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const CardAnswer answer = (this->*handler)(Call{request, now});
    // Like the firmware, the registers show a started or stopped move before the reply does.
    publish_locked(now);
    return answer;
}

uint32_t AxisModel::axis_limit() const { return std::min(config_.axis_count, kMaxAxes); }

bool AxisModel::valid(uint32_t axis) const { return axis < axis_limit(); }

AxisModel::Target AxisModel::decode(const Call& call, bool f64_form) const {
    const auto r = call.request;
    if (load_at<uint16_t>(r, 0) == 20) {
        const uint32_t a = load_at<uint8_t>(r, 16);
        return {a, valid(a) ? from_wire_i64(a, load_at<int64_t>(r, 8)) : 0};
    }
    if (f64_form) {
        const uint32_t a = load_at<uint16_t>(r, 6);
        return {a, valid(a) ? load_at<double>(r, 8) * equiv(a) : 0};
    }
    return {load_at<uint8_t>(r, 12), static_cast<double>(load_at<int32_t>(r, 8))};
}

CardAnswer AxisModel::answer_values(const Call& call, ValueKind kind, bool as_units) {
    const uint32_t index = load_at<uint16_t>(call.request, 6) & 0xFF;
    const uint32_t first = index == kAllAxes ? 0 : index;
    const uint32_t last = index == kAllAxes ? axis_limit() : index + 1;
    if (index != kAllAxes && !valid(index)) return bad_axis();
    CardAnswer a{0, {}};
    for (uint32_t i = first; i < last; ++i) {
        const Sample s = sample(i, call.now);
        const double pulses = kind == ValueKind::kPosition  ? s.position
                              : kind == ValueKind::kEncoder ? s.encoder
                              : kind == ValueKind::kTarget  ? s.target
                                                            : s.speed;
        if (as_units) append(a.data, pulses / equiv(i));
        else if (config_.width == AxisWidth::kThousandths64) append(a.data, to_wire_i64(i, pulses));
        else append(a.data, saturate_i32(pulses));
    }
    return a;
}

CardAnswer AxisModel::shift_position(const Call& call, bool f64_form) {
    const Target t = decode(call, f64_form);
    if (!valid(t.axis)) return bad_axis();
    const Sample s = sample(t.axis, call.now);
    Axis& x = axes_[t.axis];
    const double shift = t.pulses - s.position;
    x.start += shift;
    x.target += shift;
    x.encoder_offset -= shift;  // the encoder keeps its count
    return ok();
}

CardAnswer AxisModel::shift_encoder(const Call& call, bool f64_form) {
    const Target t = decode(call, f64_form);
    if (!valid(t.axis)) return bad_axis();
    axes_[t.axis].encoder_offset = t.pulses - sample(t.axis, call.now).position;
    return ok();
}

CardAnswer AxisModel::retarget_moving(const Call& call, bool f64_form, CardAnswer idle) {
    const Target t = decode(call, f64_form);
    if (!valid(t.axis)) return bad_axis();
    if (!sample(t.axis, call.now).moving) return idle;
    retarget(t.axis, t.pulses, call.now);
    return ok();
}

bool AxisModel::keep_pending(const Target& t, Pending kind) {
    Axis& x = axes_[t.axis];
    if (!x.prepared) return false;
    x.pending = kind;
    x.pending_value = t.pulses;
    return true;
}

CardAnswer AxisModel::point_move(const Call& call, bool absolute) {
    const Target t = decode(call, true);
    if (!valid(t.axis)) return bad_axis();
    start_point(t.axis, absolute ? t.pulses : sample(t.axis, call.now).position + t.pulses, call.now);
    return ok();
}

// ---- command handlers ----

// Done flag of an axis (1 idle); a coordinate system (flag 0x80) always reads done.
CardAnswer AxisModel::check_done(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if ((a & kCrdFlag) != 0 && a != kAllAxes) return CardAnswer{0, {1}};
    if (!valid(a)) return bad_axis();
    return CardAnswer{0, {static_cast<uint8_t>(sample(a, call.now).moving ? 0 : 1)}};
}

// Both stops end the move at once here; 255 stops every axis, a coordinate system is accepted.
CardAnswer AxisModel::stop_axes(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (a == kAllAxes) {
        for (uint32_t i = 0; i < axis_limit(); ++i) halt(i, call.now);
        return ok();
    }
    if ((a & kCrdFlag) != 0) return ok();
    if (!valid(a)) return bad_axis();
    halt(a, call.now);
    return ok();
}

CardAnswer AxisModel::get_position(const Call& call) {
    return answer_values(call, ValueKind::kPosition, config_.width == AxisWidth::kUnits64);
}
CardAnswer AxisModel::get_encoder(const Call& call) {
    return answer_values(call, ValueKind::kEncoder, config_.width == AxisWidth::kUnits64);
}
CardAnswer AxisModel::get_target(const Call& call) {
    return answer_values(call, ValueKind::kTarget, config_.width == AxisWidth::kUnits64);
}
CardAnswer AxisModel::get_position_units(const Call& call) { return answer_values(call, ValueKind::kPosition, true); }
CardAnswer AxisModel::get_encoder_units(const Call& call) { return answer_values(call, ValueKind::kEncoder, true); }
CardAnswer AxisModel::get_speed_units(const Call& call) { return answer_values(call, ValueKind::kSpeed, true); }

CardAnswer AxisModel::set_position(const Call& call) {
    return shift_position(call, config_.width == AxisWidth::kUnits64);
}
CardAnswer AxisModel::set_encoder(const Call& call) {
    return shift_encoder(call, config_.width == AxisWidth::kUnits64);
}
CardAnswer AxisModel::set_position_units(const Call& call) { return shift_position(call, true); }
CardAnswer AxisModel::set_encoder_units(const Call& call) { return shift_encoder(call, true); }

// Speed as a u32 word per axis: f32 units on the newer command set, i32 thousandths of a pulse
// per second on the older; one axis answers its word and a zero word.
CardAnswer AxisModel::get_speed_words(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (a != kAllAxes && !valid(a)) return bad_axis();
    auto word = [&](uint32_t i) -> uint32_t {
        const double speed = sample(i, call.now).speed;
        if (config_.width == AxisWidth::kThousandths64)
            return std::bit_cast<uint32_t>(static_cast<float>(speed / equiv(i)));
        return static_cast<uint32_t>(saturate_i32(speed * 1000.0));
    };
    CardAnswer out{0, {}};
    if (a == kAllAxes) {
        for (uint32_t i = 0; i < axis_limit(); ++i) append(out.data, word(i));
    } else {
        append(out.data, word(a));
        append(out.data, uint32_t{0});
    }
    return out;
}

// The oldest point move: prepare (21), set a relative (22) or absolute (23) target, start (26).
CardAnswer AxisModel::prepare_point(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (!valid(a)) return bad_axis();
    axes_[a].prepared = true;
    axes_[a].pending = Pending::kNone;
    return ok();
}

CardAnswer AxisModel::set_relative_target(const Call& call) {
    const Target t = decode(call, config_.width == AxisWidth::kUnits64);
    if (!valid(t.axis)) return bad_axis();
    keep_pending(t, Pending::kRelative);
    return ok();
}

// Outside a prepared move, an absolute target retargets a moving axis.
CardAnswer AxisModel::set_absolute_target(const Call& call) {
    const Target t = decode(call, config_.width == AxisWidth::kUnits64);
    if (!valid(t.axis)) return bad_axis();
    if (keep_pending(t, Pending::kAbsolute)) return ok();
    return retarget_moving(call, config_.width == AxisWidth::kUnits64, ok());
}

CardAnswer AxisModel::start_prepared_point(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (!valid(a)) return bad_axis();
    Axis& x = axes_[a];
    if (x.prepared && x.pending != Pending::kNone) {
        const double from = sample(a, call.now).position;
        start_point(a, x.pending == Pending::kRelative ? from + x.pending_value : x.pending_value, call.now);
    }
    x.prepared = false;
    x.pending = Pending::kNone;
    return ok();
}

// A target update for an idle axis answers 1.
CardAnswer AxisModel::update_target(const Call& call) {
    return retarget_moving(call, config_.width == AxisWidth::kUnits64, CardAnswer{kStatusIdleAxis, {}});
}

CardAnswer AxisModel::reset_target(const Call& call) { return retarget_moving(call, true, ok()); }

// The oldest velocity move: prepare (29), direction (32), start (30).
CardAnswer AxisModel::prepare_velocity(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (!valid(a)) return bad_axis();
    axes_[a].vprepared = true;
    return ok();
}

CardAnswer AxisModel::set_velocity_direction(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (!valid(a)) return bad_axis();
    axes_[a].vdirection = load_at<uint8_t>(call.request, 7) != 0 ? 1.0 : -1.0;
    return ok();
}

CardAnswer AxisModel::start_prepared_velocity(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (!valid(a)) return bad_axis();
    Axis& x = axes_[a];
    if (x.vprepared) start_velocity(a, x.vdirection, call.now);
    x.vprepared = false;
    return ok();
}

CardAnswer AxisModel::velocity_move(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 6);
    if (!valid(a)) return bad_axis();
    start_velocity(a, load_at<uint8_t>(call.request, 7) != 0 ? 1.0 : -1.0, call.now);
    return ok();
}

CardAnswer AxisModel::point_move_absolute(const Call& call) { return point_move(call, true); }
CardAnswer AxisModel::point_move_relative(const Call& call) { return point_move(call, false); }

CardAnswer AxisModel::get_run_mode(const Call&) { return CardAnswer{0, {config_.run_mode}}; }

// Speed changes are accepted; the model's moves keep their timing.
CardAnswer AxisModel::change_speed(const Call&) { return ok(); }

CardAnswer AxisModel::get_handwheel(const Call& call) {
    const uint32_t a = load_at<uint16_t>(call.request, 6);
    if (a >= kMaxAxes) return bad_axis();
    CardAnswer out{0, {}};
    append(out.data, axes_[a].handwheel);
    return out;
}

CardAnswer AxisModel::set_handwheel(const Call& call) {
    const uint8_t a = load_at<uint8_t>(call.request, 16);  // always inside the 256 axes
    axes_[a].handwheel = load_at<int64_t>(call.request, 8);
    return ok();
}

// ---- generic 8-byte values ----

CardAnswer AxisModel::store_values(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t length = load_at<uint16_t>(r, 0);
    const uint16_t id = load_at<uint16_t>(r, 2);
    const uint16_t index = load_at<uint16_t>(r, 6);
    // Only the 8-byte value form is kept (262 also has a 20-byte integer form).
    if (length >= 8 && (length - 8) % 8 == 0) {
        std::vector<uint64_t> v((length - 8) / 8);
        for (size_t i = 0; i < v.size(); ++i) v[i] = load_at<uint64_t>(r, 8 + 8 * i);
        values_[{id, index}] = std::move(v);
    }
    return ok();
}

CardAnswer AxisModel::read_values(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const uint16_t id = load_at<uint16_t>(r, 2);
    const uint16_t index = load_at<uint16_t>(r, 6);
    const auto paired = reader_of_.find(id);
    const uint16_t source = paired == reader_of_.end() ? id : paired->second;
    CardAnswer out{0, {}};
    if (const auto it = values_.find({source, index}); it != values_.end()) {
        for (uint64_t v : it->second) append(out.data, v);
        return out;
    }
    const uint32_t per_index = default_value_count(id);
    const uint32_t n = (index & 0xFF) == kAllAxes ? per_index * axis_limit() : per_index;
    out.data.assign(8 * n, 0);
    return out;
}

// ---- registers ----

void AxisModel::publish_locked(Clock::time_point now) {
    if (!port_) return;
    uint8_t* w0 = port_->space(0);
    uint8_t* w2 = port_->space(2);
    const uint64_t w0_size = port_->space_size(0);
    const uint64_t w2_size = port_->space_size(2);
    // The mailbox's own bytes are never touched: not the request area, not the reply flag, and
    // not a reply the host may be reading (the flag is set until the host's next request). The
    // card writes its replies under the window lock, so a reply never lands half-overwritten.
    std::unique_lock<std::mutex> window;
    if (window_mutex_) window = std::unique_lock(*window_mutex_);
    const MailboxLayout mailbox = mailbox_layout(window_size_);
    const uint64_t request_end = mailbox.request_offset + mailbox.request_limit;
    uint64_t reply_end = mailbox.reply_flag + 4;
    if (w0 != nullptr && reply_end + 2 <= w0_size) {
        uint32_t flag = 0;
        uint16_t length = 0;
        std::memcpy(&flag, w0 + mailbox.reply_flag, sizeof flag);
        std::memcpy(&length, w0 + reply_end, sizeof length);
        if ((flag & 0xFFFF) == kDoorbellSet) reply_end += length;
    }
    auto in_free = [&](uint64_t off, uint64_t n) {
        const bool clear_of_reply = off + n <= mailbox.reply_flag || off >= reply_end;
        return off >= request_end && clear_of_reply && off + n <= w0_size;
    };
    const uint32_t base = done_word_base(window_size_);
    const uint32_t count = std::min(config_.axis_count, kMaxAxes);

    std::vector<Sample> samples(count);
    for (uint32_t a = 0; a < count; ++a) samples[a] = sample(a, now);

    // Registers kept by axis number: the window-0 position register and the 0x9862 map.
    for (uint32_t a = 0; a < count; ++a) {
        const Sample& s = samples[a];
        const uint64_t pos_at = kPositionRegisterBase + 8ull * a;
        if (w0 != nullptr && config_.position_register && in_free(pos_at, 8)) {
            const int64_t thousandths = to_wire_i64(a, s.position);
            std::memcpy(w0 + pos_at, &thousandths, sizeof thousandths);
        }
        if (w2 != nullptr && config_.bar2_map == Bar2AxisMap::k9862) {
            if (4ull * a + 4 <= w2_size) store_u32(w2 + 4ull * a, static_cast<uint32_t>(saturate_i32(s.position)));
            if (0x100 + 4ull * a + 4 <= w2_size)
                store_u32(w2 + 0x100 + 4ull * a, static_cast<uint32_t>(saturate_i32(s.encoder)));
        }
    }

    // Registers kept by slot: on a bus-axis card slot s shows axis bus_map[s].
    const size_t slots = config_.bus_map.empty() ? count : config_.bus_map.size();
    for (size_t slot = 0; slot < slots; ++slot) {
        const uint32_t a = config_.bus_map.empty() ? static_cast<uint32_t>(slot) : config_.bus_map[slot];
        if (a >= count) continue;
        const Sample& s = samples[a];
        if (w0 != nullptr) {
            const uint64_t done_at = base + 2ull * slot;
            if (in_free(done_at, 2)) {
                const uint16_t idle = config_.done_style == DoneWordStyle::kWord5A5A ? kDoneWordIdle5A5A : 1;
                store_u16(w0 + done_at, s.moving ? 0 : idle);
            }
            const uint64_t block_at = kStatusBlockBase + uint64_t{kBlockStride} * slot;
            if (config_.status_block && block_at + 32 <= w0_size) {
                const double e = equiv(a);
                const double block[4] = {s.position / e, s.encoder / e, s.target / e, s.speed / e};
                std::memcpy(w0 + block_at, block, sizeof block);
            }
        }
        if (w2 == nullptr) continue;
        // Position, encoder, target and speed within the slot's 64-byte block.
        static constexpr uint64_t kOlderFields[4] = {0x00, 0x04, 0x14, 0x18};  // block at 0x40 + 64s
        static constexpr uint64_t kNewerFields[4] = {0x00, 0x08, 0x10, 0x18};  // block at 0x200 + 64s
        if (config_.bar2_map != Bar2AxisMap::kOlderLayout && config_.bar2_map != Bar2AxisMap::kNewerLayout) continue;
        const bool older = config_.bar2_map == Bar2AxisMap::kOlderLayout;
        const uint64_t block = (older ? 0x40 : 0x200) + uint64_t{kBlockStride} * slot;
        const uint64_t* fields = older ? kOlderFields : kNewerFields;
        const uint64_t offsets[4] = {block + fields[0], block + fields[1], block + fields[2], block + fields[3]};
        const double values[4] = {s.position, s.encoder, s.target, s.speed};
        for (size_t i = 0; i < 4; ++i) {
            if (offsets[i] + 4 <= w2_size) store_u32(w2 + offsets[i], static_cast<uint32_t>(saturate_i32(values[i])));
        }
    }
}

void AxisModel::publisher_loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        publish_locked(Clock::now());
        wake_.wait_for(lock, std::chrono::milliseconds(1));
    }
}

}  // namespace mh::sim
