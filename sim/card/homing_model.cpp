/*
 * Simulates homing and stores per-axis settings for later read-back. Commands with behaviour of
 * their own go through the handler table in attach; plain set and get pairs go through set and
 * get, driven by the rows of kPairs. A home move sends the axis model to the switch position, and
 * the home result and latch flag then depend on whether that model still reports the axis moving.
 * All state is guarded by mutex_, which the handlers take themselves, apart from el_return and
 * get, which leave the locking to stored.
 */
#include "card/homing_model.h"

#include <bit>
#include <cstring>

#include "card/axis_model.h"
#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdHomeMove = 36;
constexpr uint16_t kCmdHomeLatchFlag = 35;
constexpr uint16_t kCmdHomeLatchValue = 38;
constexpr uint16_t kCmdHomeLatchReset = 42;
constexpr uint16_t kCmdEzLatchFlag = 200;
constexpr uint16_t kCmdEzLatchValue = 201;
constexpr uint16_t kCmdEzLatchReset = 202;
constexpr uint16_t kCmdHomeResult = 370;
// 461 and 462 are not registered as commands here; they are the keys under which the positions go
// into the axis model's value store.
constexpr uint16_t kCmdHomeLatchUnits = 461;
constexpr uint16_t kCmdEzLatchUnits = 462;
constexpr uint16_t kCmdEncoderDone = 650;
constexpr uint16_t kCmdSetElReturn = 442;
constexpr uint16_t kCmdGetElReturn = 443;
constexpr uint16_t kCmdAxisType = 1009;
constexpr uint16_t kCmdNodeAddress = 1022;

constexpr int32_t kStatusBadAxis = 2;
constexpr uint16_t kAxesMax = 256;

// A set command and the get command that answers it. The axis stands at `set_key` and
// `get_key` (u8 or u16 by `key_bytes`; 4: an i32 at the set's 8). The set's bytes from `from`
// to its end are the answer; `counted` puts their count of 32-bit words before them, `words`
// ends the answer with the two bytes the word readers leave out.
struct Pair {
    uint16_t set, get;  // get 0: stored only
    uint16_t set_key, get_key;
    uint8_t key_bytes;
    uint16_t from;
    uint16_t bytes;  // the answer before anything was set: this many zero bytes
    bool counted = false;
    bool words = false;
};

// The offsets count from the start of the set request, because the whole request is stored. In the
// first row the set carries its axis as an i32 at byte 8, and the answer begins with the request's
// byte 12.
const Pair kPairs[] = {
    {371, 372, 8, 6, 4, 12, 32, true},        // home profile, f64 or f32 form
    {373, 374, 6, 6, 1, 7, 9},                // home position offset
    {642, 643, 6, 6, 2, 8, 12, false, true},  // home finish map
    {651, 652, 6, 6, 2, 8, 18, false, true},  // target check against the encoder
    {653, 654, 6, 6, 2, 8, 18, false, true},  // in-position check against the encoder
    {667, 668, 6, 6, 2, 8, 10, false, true},  // following error linked to the encoder
    {552, 553, 6, 6, 2, 8, 8, false, true},   // EZ source
    {684, 685, 6, 6, 2, 8, 12, false, true},  // INP source
    {956, 0, 6, 0, 2, 8, 0},                  // home search limits
    {957, 0, 6, 0, 2, 8, 0},                  // home search limits in units
    {kCmdSetElReturn, 0, 6, 0, 1, 7, 0},      // return from a limit switch (443 below)
};

// Reads the axis in the width the row names and brings it to the u16 used as map key. An i32 axis
// keeps its low 16 bits; a width other than 1 or 4 is read as a u16.
uint16_t key_at(std::span<const uint8_t> r, uint16_t off, uint8_t bytes) {
    switch (bytes) {
        case 1: return load_at<uint8_t>(r, off);
        case 4: return static_cast<uint16_t>(load_at<int32_t>(r, off));
        default: return load_at<uint16_t>(r, off);
    }
}

// A set that sends its axis as an i32 has a get that sends it as one byte; the other rows use the
// same width in both.
uint16_t get_key_bytes(const Pair& p) { return p.key_bytes == 4 ? 1 : p.key_bytes; }

CardAnswer ok() { return CardAnswer{0, {}}; }
CardAnswer byte_answer(uint8_t v) { return CardAnswer{0, {v}}; }

}  // namespace

void HomingModel::attach(CardFirmwareModel& firmware, AxisModel* axes) {
    using Handler = CardAnswer (HomingModel::*)(std::span<const uint8_t>);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdHomeMove, &HomingModel::home_move},         {kCmdHomeResult, &HomingModel::home_result},
        {kCmdHomeLatchFlag, &HomingModel::latch_flag},   {kCmdHomeLatchValue, &HomingModel::latch_value},
        {kCmdHomeLatchReset, &HomingModel::latch_reset}, {kCmdEzLatchFlag, &HomingModel::ez_flag},
        {kCmdEzLatchValue, &HomingModel::ez_value},      {kCmdEzLatchReset, &HomingModel::ez_reset},
        {kCmdEncoderDone, &HomingModel::encoder_done},   {kCmdAxisType, &HomingModel::axis_type},
        {kCmdNodeAddress, &HomingModel::node_address},   {kCmdGetElReturn, &HomingModel::el_return},
    };
    static_assert(command_ids_unique(kCommands));
    {
        std::lock_guard lock(mutex_);
        axes_ = axes;
    }
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) { return (this->*h)(r); });
    for (size_t i = 0; i < std::size(kPairs); ++i) {
        firmware.on_command(kPairs[i].set, [this, i](std::span<const uint8_t> r) { return set(i, r); });
        // Rows with get 0 register no reader. The one for 442 is still answered, by el_return
        // under 443.
        if (kPairs[i].get != 0)
            firmware.on_command(kPairs[i].get, [this, i](std::span<const uint8_t> r) { return get(i, r); });
    }
}

void HomingModel::set_home_switch(uint16_t axis, double pulses) {
    std::lock_guard lock(mutex_);
    homes_[axis].home_switch = pulses;
}
void HomingModel::set_wide_latch(bool wide) {
    std::lock_guard lock(mutex_);
    wide_latch_ = wide;
}
void HomingModel::set_axis_type(uint16_t axis, uint16_t type) {
    std::lock_guard lock(mutex_);
    types_[axis] = type;
}
void HomingModel::set_node_address(uint16_t axis, uint16_t node) {
    std::lock_guard lock(mutex_);
    nodes_[axis] = node;
}
// Records the capture twice: here for 200 and 201, and as the raw bits of the f64 in the axis
// model's store for 462. Both must change together or the two ways of reading would disagree.
void HomingModel::capture_ez(uint16_t axis, double position) {
    std::lock_guard lock(mutex_);
    homes_[axis].ez_latched = true;
    homes_[axis].ez_value = position;
    if (axes_ != nullptr) axes_->set_values(kCmdEzLatchUnits, axis, {std::bit_cast<uint64_t>(position)});
}
void HomingModel::set_ez_units(bool units) {
    std::lock_guard lock(mutex_);
    ez_units_ = units;
}
// Returns a copy, so the caller can go on using the bytes after the lock is released. It takes
// mutex_ itself and must not be called with it held.
std::vector<uint8_t> HomingModel::stored(uint16_t set_command, uint16_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = stored_.find({set_command, axis});
    return it == stored_.end() ? std::vector<uint8_t>{} : it->second;
}
uint32_t HomingModel::home_moves(uint16_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = homes_.find(axis);
    return it == homes_.end() ? 0 : it->second.moves;
}

// False until a home move was started on the axis; from then on it follows the axis model's moving
// state. Without an axis model a started search counts as finished at once.
bool HomingModel::at_home(uint16_t axis) const {
    const auto it = homes_.find(axis);
    if (it == homes_.end() || !it->second.started) return false;
    return axes_ == nullptr || !axes_->moving(axis);
}

CardAnswer HomingModel::home_move(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 6);
    std::lock_guard lock(mutex_);
    // The entry is created on first use, so an axis whose switch was not placed homes to position
    // 0.
    Home& h = homes_[axis];
    h.started = true;
    // Setting this at the start is enough because latch_flag also asks at_home, which hides the
    // latch while the axis moves.
    h.latched = true;  // shown once the axis is done at home
    ++h.moves;
    if (axes_ != nullptr) {
        const double at = h.home_switch;
        // The store takes 64-bit words, so the double is passed as its bit pattern and not
        // converted to an integer.
        axes_->set_values(kCmdHomeLatchUnits, axis, {std::bit_cast<uint64_t>(at)});
        axes_->run_to(axis, at);
        axes_->publish();  // busy in the card's windows before the start is answered
    }
    return ok();
}

CardAnswer HomingModel::home_result(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    return byte_answer(at_home(load_at<uint8_t>(r, 6)) ? 1 : 0);
}

CardAnswer HomingModel::latch_flag(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 6);
    std::lock_guard lock(mutex_);
    const auto it = homes_.find(axis);
    // Both conditions are needed: latched drops on a reset by 42, and at_home keeps the flag at 0
    // during the move.
    return byte_answer(it != homes_.end() && it->second.latched && at_home(axis) ? 1 : 0);
}

// Answers the switch position whether or not the latch is set, and 0 for an axis with no entry.
// The cast cuts toward zero, so 1200.7 reads as 1200. The position must fit the chosen integer
// width, since converting a larger double is undefined.
CardAnswer HomingModel::latch_value(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 6);
    std::lock_guard lock(mutex_);
    const auto it = homes_.find(axis);
    const double at = it != homes_.end() ? it->second.home_switch : 0;
    CardAnswer a{0, {}};
    if (wide_latch_) append<int64_t>(a.data, static_cast<int64_t>(at));
    else append<int32_t>(a.data, static_cast<int32_t>(at));
    return a;
}

CardAnswer HomingModel::latch_reset(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    // Clears the flag and nothing else: the position stays readable, and the next home move sets
    // the flag again.
    homes_[load_at<uint8_t>(r, 6)].latched = false;
    return ok();
}

CardAnswer HomingModel::ez_flag(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const auto it = homes_.find(load_at<uint8_t>(r, 6));
    return byte_answer(it != homes_.end() && it->second.ez_latched ? 1 : 0);
}

CardAnswer HomingModel::ez_value(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const auto it = homes_.find(load_at<uint8_t>(r, 6));
    const double v = it != homes_.end() ? it->second.ez_value : 0.0;
    CardAnswer a{0, {}};
    // The same stored number is sent in either form; no scale is applied. As an i32 it loses its
    // fraction, so 10.5 reads as 10.
    if (ez_units_) append<double>(a.data, v);
    else append<int32_t>(a.data, static_cast<int32_t>(v));
    return a;
}

CardAnswer HomingModel::ez_reset(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    homes_[load_at<uint8_t>(r, 6)].ez_latched = false;
    return ok();
}

CardAnswer HomingModel::encoder_done(std::span<const uint8_t> r) {
    const uint16_t axis = load_at<uint16_t>(r, 6);
    // Tested before the lock, as it needs nothing but the request.
    if (axis >= kAxesMax) return CardAnswer{kStatusBadAxis, {}};
    std::lock_guard lock(mutex_);
    CardAnswer a{0, {}};
    // The data is 12 bytes: a u16 done word at reply byte 12, the f64 encoder value from 14 and
    // two zero bytes. Without an axis model the axis reads as done at 0.0.
    append<uint16_t>(a.data, axes_ != nullptr && axes_->moving(axis) ? 0 : 1);
    append<double>(a.data, axes_ != nullptr ? axes_->encoder(axis) : 0.0);
    append<uint16_t>(a.data, 0);
    return a;
}

CardAnswer HomingModel::axis_type(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const auto it = types_.find(load_at<uint16_t>(r, 6));
    CardAnswer a{0, {}};
    append<uint16_t>(a.data, it != types_.end() ? it->second : 0);
    return a;
}

// One axis: its node address and a second word of 0, then the two bytes the word reader leaves.
CardAnswer HomingModel::node_address(std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(load_at<uint16_t>(r, 6));
    CardAnswer a{0, {}};
    append<uint16_t>(a.data, it != nodes_.end() ? it->second : 0);
    append<uint16_t>(a.data, 0);
    append<uint16_t>(a.data, 0);
    return a;
}

// The enable byte at 13 and the deviation at 16, as 442 set them.
CardAnswer HomingModel::el_return(std::span<const uint8_t> r) {
    // stored locks mutex_, so this handler must not hold it.
    const std::vector<uint8_t> s = stored(kCmdSetElReturn, load_at<uint8_t>(r, 6));
    CardAnswer a{0, std::vector<uint8_t>(12, 0)};
    // The copy below reads request bytes 8 to 15, so a shorter request, or none at all, leaves the
    // answer all zeros.
    if (s.size() >= 16) {
        // Answer data begins at reply byte 12, so data[1] is byte 13 and data + 4 is byte 16.
        a.data[1] = s[7];
        std::memcpy(a.data.data() + 4, s.data() + 8, 8);
    }
    return a;
}

CardAnswer HomingModel::set(size_t row, std::span<const uint8_t> r) {
    const Pair& p = kPairs[row];
    std::lock_guard lock(mutex_);
    // Keeps the request whole, header included, in place of the axis's previous one. The set id in
    // the key keeps the rows apart for the same axis.
    stored_[{p.set, key_at(r, p.set_key, p.key_bytes)}].assign(r.begin(), r.end());
    return ok();
}

// Answers the tail of the stored set request, so its length follows what was sent. For 643, a
// 20-byte set request gives the 12 bytes from byte 8 plus two closing zeros, 14 in all. The lock
// is left to stored.
CardAnswer HomingModel::get(size_t row, std::span<const uint8_t> r) {
    const Pair& p = kPairs[row];
    const std::vector<uint8_t> s = stored(p.set, key_at(r, p.get_key, static_cast<uint8_t>(get_key_bytes(p))));
    CardAnswer a{0, {}};
    const std::vector<uint8_t> body =
        s.size() > p.from ? std::vector<uint8_t>(s.begin() + p.from, s.end()) : std::vector<uint8_t>(p.bytes, 0);
    // The count comes from the actual tail, so it tells a reader which form was stored: 32 bytes,
    // the unset default, give 8.
    if (p.counted) append<uint32_t>(a.data, static_cast<uint32_t>(body.size() / 4));
    a.data.insert(a.data.end(), body.begin(), body.end());
    if (p.words) append<uint16_t>(a.data, 0);
    return a;
}

}  // namespace mh::sim
