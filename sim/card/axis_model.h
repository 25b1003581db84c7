// Moving axes of a simulated card. A point move sets its axis busy for a while (move_time_ms)
// and then done at its target; a velocity move runs until it is stopped. Positions, encoder
// counts, targets and speeds are kept per axis in pulses and answered in the width the card's
// command set uses: i32 pulses (older), i64 thousandths of a unit (newer), f64 units (the 0x7339
// platform), with each axis's pulse equivalent (parameter 106 of the parameter store, else 1.0).
//
// The model also mirrors the axes into the card's windows, as the firmware does, from a
// publisher thread: the done words in the free part of the mailbox window, the window-0 position
// registers, the register blocks of window 2 in the card's layout, and the 64-bit status block
// of 4 MB windows. And it keeps the generic 8-byte value store, by command id and index.
//
// The commands it answers are the rows of the table in `attach` (axis_model.cpp), each with its
// own handler, and the generic value ids of the value tables there. Scripted answers of the
// firmware model still come first, so a test can make any of them fail.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "card/firmware_model.h"
#include "platform/pci/virtual_bus.h"

namespace mh::sim {

class ParamStore;
class SimPciCard;

enum class AxisWidth : uint8_t {
    kPulses32,       // older command set: i32 pulses
    kThousandths64,  // newer command set: i64 thousandths of a unit
    kUnits64,        // the 0x7339 platform: f64 units through the 8-byte value commands
};

// The done word of an idle axis: 1 in the low byte (older cards) or the word 0x5A5A (newer).
enum class DoneWordStyle : uint8_t { kByte1, kWord5A5A };

// Where window 2 carries the axis registers.
enum class Bar2AxisMap : uint8_t {
    kNone,
    kOlderLayout,  // position 64(a + 1), encoder 0x44 + 64a, target 0x54 + 64a, speed 0x58 + 64a
    kNewerLayout,  // 0x200 + 64a, 0x208 + 64a, 0x210 + 64a, 0x218 + 64a
    k9862,         // position 4a, encoder 0x100 + 4a
};

struct AxisModelConfig {
    AxisWidth width = AxisWidth::kPulses32;
    uint32_t axis_count = 4;
    uint32_t move_time_ms = 20;  // duration of every point move
    double velocity = 10000.0;   // pulses per second of a velocity move
    DoneWordStyle done_style = DoneWordStyle::kByte1;
    Bar2AxisMap bar2_map = Bar2AxisMap::kNone;
    bool position_register = false;  // window-0 i64 thousandths at 0x1022 + 8a
    bool status_block = false;       // window-0 doubles at 0x3F8200 + 64a (4 MB windows)
    uint8_t run_mode = 0;            // what command 190 answers
    // Bus-axis cards mirror their axes by slot: slot s shows axis bus_map[s] (empty: slot = axis).
    std::vector<uint16_t> bus_map;
};

class AxisModel {
public:
    static constexpr uint32_t kMaxAxes = 256;

    explicit AxisModel(AxisModelConfig config = {});
    ~AxisModel();
    AxisModel(const AxisModel&) = delete;
    AxisModel& operator=(const AxisModel&) = delete;

    // Answers the motion commands of `firmware` (this model must outlive it).
    void attach(CardFirmwareModel& firmware);
    // The same for the card's firmware, and mirrors the axes into the card's windows (the model
    // keeps the windows mapped until it is destroyed).
    void attach(SimPciCard& card);
    // Equivalents from parameter 106 of this store (which must outlive the model).
    void use_params(const ParamStore* params);

    AxisModelConfig config() const;
    void set_config(const AxisModelConfig& config);
    // Every axis idle at 0 and the value store empty, as after a power-up.
    void reset();

    // ---- test control (pulses) ----
    double position(uint32_t axis) const;
    double encoder(uint32_t axis) const;
    double target(uint32_t axis) const;
    bool moving(uint32_t axis) const;
    void set_position(uint32_t axis, double pulses);
    void set_encoder(uint32_t axis, double pulses);
    // A held axis stays busy at the start of its move until it is released; the move then runs
    // its full time from the release.
    void hold(uint32_t axis, bool held);
    void stop(uint32_t axis);
    // Starts a point move of the axis to `target_pulses` as a move command would (a started
    // trajectory table, a home search): it runs in move_time_ms, busy meanwhile (a held axis stays
    // moving until it is released); the stop commands end it.
    void run_to(uint32_t axis, double target_pulses);
    // The value the handwheel encoder commands read and write, raw.
    int64_t handwheel(uint32_t axis) const;
    // Writes the registers now (the publisher does it every millisecond).
    void publish();
    // Where the done words start in the mailbox window of the attached card (a reply that reaches
    // them covers them until the host's next request).
    uint32_t done_words_at() const;

    // ---- generic 8-byte values ----
    void set_values(uint16_t id, uint16_t index, std::vector<uint64_t> values);
    std::vector<uint64_t> values(uint16_t id, uint16_t index) const;
    // Reads of `reader` answer what `writer` stored (592/593 and the like are paired already).
    void pair_values(uint16_t writer, uint16_t reader);

private:
    using Clock = std::chrono::steady_clock;
    enum class Mode : uint8_t { kIdle, kPoint, kVelocity };
    enum class Pending : uint8_t { kNone, kRelative, kAbsolute };

    struct Axis {
        Mode mode = Mode::kIdle;
        double start = 0;  // pulses at t0
        double target = 0;
        double encoder_offset = 0;
        double direction = 1;
        Clock::time_point t0{};
        Clock::time_point t1{};
        bool held = false;
        bool prepared = false;
        Pending pending = Pending::kNone;
        double pending_value = 0;
        bool vprepared = false;
        double vdirection = 1;
        int64_t handwheel = 0;
    };
    struct Sample {
        double position = 0;
        double encoder = 0;
        double target = 0;
        double speed = 0;  // pulses per second
        bool moving = false;
    };

    // One motion request: its bytes and the moment it is answered at (the lock is held).
    struct Call {
        std::span<const uint8_t> request;
        Clock::time_point now;
    };
    using Handler = CardAnswer (AxisModel::*)(const Call& call);
    // An axis and a position as a request carries them.
    struct Target {
        uint32_t axis;
        double pulses;
    };
    enum class ValueKind : uint8_t { kPosition, kEncoder, kTarget, kSpeed };

    // Takes the lock, answers through `handler` and publishes the registers.
    CardAnswer run(Handler handler, std::span<const uint8_t> request);
    uint32_t axis_limit() const;
    bool valid(uint32_t axis) const;
    // The axis and position in the form the request's length says: 20 bytes i64 thousandths
    // (axis at 16), else f64 units (axis at 6) when `f64_form`, else i32 pulses (axis at 12).
    Target decode(const Call& call, bool f64_form) const;
    // One value of an axis, or of every axis for 255, in the reply width of the command.
    CardAnswer answer_values(const Call& call, ValueKind kind, bool as_units);
    CardAnswer shift_position(const Call& call, bool f64_form);
    CardAnswer shift_encoder(const Call& call, bool f64_form);
    // Moves a moving axis to the request's target; an idle axis answers `idle`.
    CardAnswer retarget_moving(const Call& call, bool f64_form, CardAnswer idle);
    CardAnswer point_move(const Call& call, bool absolute);
    // Inside a prepared move a target waits for the start; true when it was kept.
    bool keep_pending(const Target& t, Pending kind);

    // ---- command handlers (the table in `attach` names their ids) ----
    CardAnswer check_done(const Call& call);
    CardAnswer stop_axes(const Call& call);
    CardAnswer get_position(const Call& call);
    CardAnswer get_encoder(const Call& call);
    CardAnswer get_target(const Call& call);
    CardAnswer get_position_units(const Call& call);
    CardAnswer get_encoder_units(const Call& call);
    CardAnswer get_speed_units(const Call& call);
    CardAnswer set_position(const Call& call);
    CardAnswer set_encoder(const Call& call);
    CardAnswer set_position_units(const Call& call);
    CardAnswer set_encoder_units(const Call& call);
    CardAnswer get_speed_words(const Call& call);
    CardAnswer prepare_point(const Call& call);
    CardAnswer prepare_velocity(const Call& call);
    CardAnswer set_relative_target(const Call& call);
    CardAnswer set_absolute_target(const Call& call);
    CardAnswer update_target(const Call& call);
    CardAnswer reset_target(const Call& call);
    CardAnswer start_prepared_point(const Call& call);
    CardAnswer set_velocity_direction(const Call& call);
    CardAnswer start_prepared_velocity(const Call& call);
    CardAnswer velocity_move(const Call& call);
    CardAnswer point_move_absolute(const Call& call);
    CardAnswer point_move_relative(const Call& call);
    CardAnswer get_run_mode(const Call& call);
    CardAnswer change_speed(const Call& call);
    CardAnswer get_handwheel(const Call& call);
    CardAnswer set_handwheel(const Call& call);
    // The generic 8-byte values, by the request's own id.
    CardAnswer store_values(std::span<const uint8_t> request);
    CardAnswer read_values(std::span<const uint8_t> request);
    // Settles finished moves and samples one axis at `now` (caller holds the lock).
    Sample sample(uint32_t axis, Clock::time_point now) const;
    Sample sample_now(uint32_t axis) const;  // takes the lock; an axis beyond the model reads 0
    void start_point(uint32_t axis, double target_pulses, Clock::time_point now);
    void start_velocity(uint32_t axis, double direction, Clock::time_point now);
    void halt(uint32_t axis, Clock::time_point now);
    void retarget(uint32_t axis, double target_pulses, Clock::time_point now);
    double equiv(uint32_t axis) const;
    // Wire values of the width in use <-> pulses.
    double from_wire_i64(uint32_t axis, int64_t v) const;
    int64_t to_wire_i64(uint32_t axis, double pulses) const;
    void publish_locked(Clock::time_point now);
    void publisher_loop();

    mutable std::mutex mutex_;
    AxisModelConfig config_;
    mutable std::vector<Axis> axes_;  // a read settles a move that has ended
    const ParamStore* params_ = nullptr;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint64_t>> values_;
    std::map<uint16_t, uint16_t> reader_of_;  // reader id -> writer id

    std::shared_ptr<platform::pci::CardPort> port_;
    std::shared_ptr<std::mutex> window_mutex_;
    uint32_t window_size_ = 0;
    std::thread publisher_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace mh::sim
