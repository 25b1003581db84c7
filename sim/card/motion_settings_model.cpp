#include "card/motion_settings_model.h"

#include <algorithm>
#include <cstring>

#include "card/reply_bytes.h"

namespace mh::sim {
namespace {

// A field of the answer: `n` bytes from request offset `from` to reply offset `to`.
struct Copy {
    uint16_t to, from, n;
};

// A set command and the get command that answers it. Keys are read at their own offsets and
// widths in the two requests; `count` puts a constant u32 at reply 12 (the word-counted
// readers); `words` ends the answer with the two bytes the word readers leave out; `rest`
// copies the request from `from` to its end (variable length).
struct Pair {
    uint16_t set, get;
    uint16_t set_key, get_key;
    uint8_t key_bytes;  // 0: no key
    uint16_t reply_bytes;
    Copy copies[5];  // unused entries have n 0
    uint32_t count = 0;
    bool words = false;
    int rest_from = -1;
};

const Pair kPairs[] = {
    {486, 487, 0, 0, 0, 24, {{12, 6, 5}, {20, 12, 16}}},                                           // collision guard
    {2007, 2008, 6, 6, 2, 40, {{14, 8, 2}, {16, 10, 1}, {18, 12, 24}, {44, 36, 4}, {48, 40, 1}}},  // portal coordinates
    {2009, 2010, 6, 6, 2, 40, {{16, 8, 32}}},                                                      // portal lift values
    {2011, 2012, 6, 6, 2, 124, {{16, 8, 120}}},                        // portal traverse values
    {434, 435, 6, 6, 1, 12, {{12, 7, 3}, {16, 12, 8}}},                // tangent following
    {607, 608, 12, 8, 4, 64, {{12, 6, 2}, {16, 8, 4}, {20, 16, 56}}},  // rotary-cut initialisation
    {610, 611, 12, 8, 4, 8, {{12, 6, 6}}},                             // rotary cut-in
    {775, 777, 10, 6, 2, 44, {{12, 8, 2}, {14, 6, 2}, {16, 12, 40}}},  // phasing
    {785, 786, 6, 6, 2, 16, {{12, 8, 16}}},                            // knife positioning
    {913, 914, 8, 6, 2, 32, {{12, 12, 32}}},                           // shaper compensation
    {915, 916, 6, 6, 2, 16, {{12, 8, 16}}},                            // shaper compensation error
    {797, 798, 8, 8, 4, 20, {{16, 12, 16}}, 4},                        // feedforward
    {804, 805, 8, 8, 4, 16, {{16, 12, 4}, {20, 16, 8}}, 3},            // modulo
    {966, 967, 6, 6, 2, 8, {{12, 8, 8}}},                              // minimum travel time
    {284, 285, 6, 6, 2, 20, {{12, 8, 1}, {16, 12, 16}}},               // acute angle
    {592, 593, 6, 6, 2, 8, {{12, 8, 8}}},                              // tool length
    {594, 595, 6, 6, 2, 4, {{12, 8, 4}}, 0, true},                     // normal direction
    {596, 597, 6, 6, 2, 38, {{12, 8, 38}}, 0, true},                   // gap compensation
    {590, 591, 6, 6, 2, 0, {}, 0, true, 8},                            // displacement following
    {990, 991, 8, 6, 2, 16, {{12, 6, 2}, {14, 10, 1}, {15, 11, 1}, {16, 12, 1}, {20, 16, 8}}},  // synchronous motion
    // list settings, by coordinate system
    {587, 588, 6, 6, 2, 2, {{12, 8, 1}}},                 // list wait mode
    {898, 899, 6, 6, 2, 24, {{12, 8, 24}}},               // coordinate parameters
    {900, 901, 6, 6, 2, 18, {{12, 8, 16}, {28, 24, 1}}},  // corner angles
    {968, 969, 6, 6, 2, 6, {{12, 8, 6}}},                 // list follow parameters
    {810, 811, 6, 6, 2, 10, {{12, 8, 10}}},               // fairing (f64 unaligned at 14)
};

uint32_t key_at(std::span<const uint8_t> r, uint16_t off, uint8_t bytes) {
    switch (bytes) {
        case 1: return load_at<uint8_t>(r, off);
        case 2: return load_at<uint16_t>(r, off);
        case 4: return load_at<uint32_t>(r, off);
        default: return 0;
    }
}

// States that follow on and off commands: (command, state read, value it leaves).
struct StateCommand {
    uint16_t command, read;
    uint16_t value;   // 0xFFFF: the read itself
    uint16_t key_at;  // where the axis or group stands in the request
};
constexpr StateCommand kStates[] = {
    {910, 912, 1, 8},      {911, 912, 0, 6}, {912, 912, 0xFFFF, 6},  // input shaper on, off, status
    {903, 903, 0xFFFF, 6},                                           // tracking state (902 below)
    {782, 783, 1, 6},      {784, 783, 0, 6}, {783, 783, 0xFFFF, 6},  // U-move running, stopped, state
};
// The tracking configuration marks each of its slave axes (count at 6, slaves from 30) as tracking.
constexpr uint16_t kCmdTrackConfig = 902, kCmdTrackState = 903;
constexpr uint16_t kCmdDisplacement = 591;

}  // namespace

void MotionSettingsModel::attach(CardFirmwareModel& firmware) {
    for (size_t i = 0; i < std::size(kPairs); ++i) {
        firmware.on_command(kPairs[i].set, [this, i](std::span<const uint8_t> r) { return set(i, r); });
        if (kPairs[i].get == kCmdDisplacement) continue;
        firmware.on_command(kPairs[i].get, [this, i](std::span<const uint8_t> r) { return get(i, r); });
    }
    firmware.on_command(kCmdDisplacement, [this](std::span<const uint8_t> r) { return displacement(r); });
    for (const StateCommand& s : kStates)
        firmware.on_command(s.command, [this, id = s.command](std::span<const uint8_t> r) { return state(id, r); });
    firmware.on_command(kCmdTrackConfig, [this](std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        const uint16_t n = std::min<uint16_t>(load_at<uint16_t>(r, 6), 11);
        for (size_t i = 0; i < n; ++i) states_[{kCmdTrackState, load_at<uint16_t>(r, 30 + 2 * i)}] = 1;
        return CardAnswer{0, {}};
    });
}

std::vector<uint8_t> MotionSettingsModel::stored(uint16_t set_command, uint32_t key) const {
    std::lock_guard lock(mutex_);
    const auto it = stored_.find({set_command, key});
    return it == stored_.end() ? std::vector<uint8_t>{} : it->second;
}

void MotionSettingsModel::script_displacement(uint16_t crd, uint16_t count, std::vector<uint16_t> axes) {
    std::lock_guard lock(mutex_);
    scripted_displacement_[crd] = {count, std::move(axes)};
}

CardAnswer MotionSettingsModel::set(size_t row, std::span<const uint8_t> r) {
    const Pair& p = kPairs[row];
    std::lock_guard lock(mutex_);
    stored_[{p.set, key_at(r, p.set_key, p.key_bytes)}].assign(r.begin(), r.end());
    return CardAnswer{0, {}};
}

CardAnswer MotionSettingsModel::get(size_t row, std::span<const uint8_t> r) {
    const Pair& p = kPairs[row];
    const std::vector<uint8_t> s = stored(p.set, key_at(r, p.get_key, p.key_bytes));
    CardAnswer a{0, std::vector<uint8_t>(p.reply_bytes, 0)};
    if (p.count != 0) std::memcpy(a.data.data(), &p.count, 4);
    for (const Copy& c : p.copies)
        if (c.n != 0 && c.from + c.n <= s.size()) std::memcpy(a.data.data() + (c.to - 12), s.data() + c.from, c.n);
    if (p.rest_from >= 0 && s.size() > static_cast<size_t>(p.rest_from))
        a.data.insert(a.data.end(), s.begin() + p.rest_from, s.end());
    if (p.words) a.data.resize(a.data.size() + 2, 0);
    return a;
}

CardAnswer MotionSettingsModel::displacement(std::span<const uint8_t> r) {
    const uint16_t crd = load_at<uint16_t>(r, 6);
    {
        std::lock_guard lock(mutex_);
        const auto it = scripted_displacement_.find(crd);
        if (it != scripted_displacement_.end()) {
            CardAnswer a{0, {}};
            append(a.data, it->second.first);
            for (uint16_t axis : it->second.second) append(a.data, axis);
            a.data.resize(a.data.size() + 2, 0);
            return a;
        }
    }
    for (size_t i = 0; i < std::size(kPairs); ++i)
        if (kPairs[i].get == kCmdDisplacement) return get(i, r);
    return CardAnswer{0, {}};
}

CardAnswer MotionSettingsModel::state(uint16_t command, std::span<const uint8_t> r) {
    std::lock_guard lock(mutex_);
    for (const StateCommand& s : kStates) {
        if (s.command != command) continue;
        const uint16_t key = load_at<uint16_t>(r, s.key_at);
        if (s.value == 0xFFFF) {
            CardAnswer a{0, {}};
            const auto it = states_.find({s.read, key});
            append<uint16_t>(a.data, it == states_.end() ? 0 : it->second);
            return a;
        }
        states_[{s.read, key}] = s.value;
    }
    return CardAnswer{0, {}};
}

}  // namespace mh::sim
