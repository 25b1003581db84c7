/*
 * Plays the card's side of a tuning session from a small capture state and from values a test sets
 * beforehand. A start request arms a number of blocks and rewinds the send position, each block
 * request then takes the next position, and sending the end marker clears the armed state that the
 * state command reports. Block and trace contents are computed from their index, so no samples are
 * stored. Handlers and test-side setters share the fields under one mutex.
 */
#include "card/tuning_model.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdMotionBlock = 145;
constexpr uint16_t kCmdAdjustStart = 146;
constexpr uint16_t kCmdAdjustState = 147;
constexpr uint16_t kCmdAdjustMode = 148;
constexpr uint16_t kCmdTrace = 191;
constexpr uint16_t kLastBlock = 0xFFFF;
constexpr uint32_t kOlderTraceSamples = 10;

using TuningModelHandler = CardAnswer (TuningModel::*)(std::span<const uint8_t>);

}  // namespace

void TuningModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<TuningModelHandler> kCommands[] = {
        {kCmdMotionBlock, &TuningModel::block}, {kCmdAdjustStart, &TuningModel::start},
        {kCmdAdjustState, &TuningModel::state}, {kCmdAdjustMode, &TuningModel::mode},
        {kCmdTrace, &TuningModel::trace},
    };
    static_assert(command_ids_unique(kCommands));
    // The registered callback holds a bare `this`, so the model has to outlive the firmware
    // model's use of its handlers.
    register_commands(firmware, kCommands,
                      [this](TuningModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

void TuningModel::misnumber(uint32_t position, uint16_t number) {
    std::lock_guard lock(mutex_);
    misnumbered_ = std::make_pair(position, number);
}

void TuningModel::run_past_count(bool on) {
    std::lock_guard lock(mutex_);
    past_count_ = on;
}

void TuningModel::set_adjust_mode(int32_t first, int32_t second, int32_t third) {
    std::lock_guard lock(mutex_);
    mode_ = {first, second, third};
}

void TuningModel::set_trace_samples(uint32_t count) {
    std::lock_guard lock(mutex_);
    trace_samples_ = count;
}

std::array<int32_t, 5> TuningModel::adjust_request() const {
    std::lock_guard lock(mutex_);
    return adjust_;
}

CardAnswer TuningModel::start(std::span<const uint8_t> request) {
    // 28 bytes are the 8 in front of the values plus five i32 values; a shorter request leaves a
    // running capture untouched.
    if (request.size() < 28) return CardAnswer{kCardStatusBadRequest, {}};
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < adjust_.size(); ++i) adjust_[i] = load_at<int32_t>(request, 8 + 4 * i);
    armed_ = static_cast<uint32_t>(adjust_[2]);
    // Rewinds the numbering for the new capture. The misnumber and past-count switches are kept,
    // so a test may set them before the start.
    sent_ = 0;
    active_ = true;
    return CardAnswer{0, {}};
}

CardAnswer TuningModel::block(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    const uint32_t position = sent_++;
    // With 3 blocks armed, successive requests are numbered 0, 1, 2 and then 0xFFFF.
    uint16_t number = position < armed_ || past_count_ ? static_cast<uint16_t>(position) : kLastBlock;
    // Replaces the number alone: the values below still follow the position, so misnumber(2, 7)
    // sends number 7 with a first value of 20.
    if (misnumbered_ && misnumbered_->first == position) number = misnumbered_->second;
    if (number == kLastBlock) active_ = false;
    const int32_t b = static_cast<int32_t>(position);
    std::vector<uint8_t> data;
    append<uint16_t>(data, number);
    append<uint16_t>(data, 0);
    for (int32_t v : {10 * b, 100 * b, 1000 * b + 500, -b, 100 * b + 1, 2000 * b, 100 * b + 2, 250 * b})
        append(data, v);
    return CardAnswer{0, data};
}

CardAnswer TuningModel::state(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return CardAnswer{0, {static_cast<uint8_t>(active_ ? 1 : 0)}};
}

CardAnswer TuningModel::mode(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data;
    append<uint32_t>(data, 3);
    for (int32_t v : mode_) append(data, v);
    return CardAnswer{0, data};
}

CardAnswer TuningModel::trace(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> data;
    // The request length alone selects the form of the answer.
    if (request.size() < 12) {
        // Older form: count, an extra word, ten first and ten second values.
        const uint32_t n = std::min(trace_samples_, kOlderTraceSamples);
        append<int32_t>(data, static_cast<int32_t>(n));
        append<int32_t>(data, 77);
        // Both runs are padded to ten values: 3 samples give 1, 2, 3 and seven zeros, then -1, -2,
        // -3 and seven zeros.
        for (uint32_t i = 0; i < kOlderTraceSamples; ++i)
            append<int32_t>(data, static_cast<int32_t>(i < n ? i + 1 : 0));
        for (uint32_t i = 0; i < kOlderTraceSamples; ++i)
            append<int32_t>(data, static_cast<int32_t>(i < n ? -static_cast<int32_t>(i) - 1 : 0));
        return CardAnswer{0, data};
    }
    append<int32_t>(data, static_cast<int32_t>(trace_samples_));
    // Each sample takes 16 bytes; sample 3 reads 3, 3.5, 6, -1.
    for (uint32_t i = 0; i < trace_samples_; ++i) {
        append<uint32_t>(data, i);
        append<float>(data, static_cast<float>(i) + 0.5f);
        append<float>(data, static_cast<float>(i) * 2.0f);
        append<float>(data, -1.0f);
    }
    return CardAnswer{0, data};
}

}  // namespace mh::sim
