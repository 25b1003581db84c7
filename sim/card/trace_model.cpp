/*
 * Answers the host's trace commands with settings it was sent and recorded data made up on the
 * spot. Configuration and objects are stored as raw i32 values and returned unchanged, while a
 * test sets the recorded size and the flags. The state and data replies both derive from that
 * size, so they agree as long as it is not changed between them. A mutex guards the shared state.
 */
#include "card/trace_model.h"

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdSetConfig = 730;
constexpr uint16_t kCmdGetConfig = 731;
constexpr uint16_t kCmdResetObjects = 732;
constexpr uint16_t kCmdAddObject = 733;
constexpr uint16_t kCmdGetObject = 734;
constexpr uint16_t kCmdFlags = 737;
constexpr uint16_t kCmdState = 738;
constexpr uint16_t kCmdTraceData = 739;
constexpr uint16_t kCmdMessageData = 747;
constexpr uint16_t kCmdConsumedTime = 1088;
// Capacity from which state works out the free space.
constexpr uint32_t kBufferBytes = 4096;
// The data replies end in three bytes that are not data.
constexpr uint32_t kTrailingBytes = 3;

using TraceModelHandler = CardAnswer (TraceModel::*)(std::span<const uint8_t>);

// Reply form shared by the readers: a u32 count, then that many i32. The eight configuration
// values make 4 + 32 = 36 bytes.
template <class C>
CardAnswer counted(const C& values) {
    std::vector<uint8_t> d;
    append<uint32_t>(d, static_cast<uint32_t>(values.size()));
    for (int32_t v : values) append(d, v);
    return CardAnswer{0, d};
}

}  // namespace

// Trace and message data share one handler, so both ids return the same bytes.
void TraceModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<TraceModelHandler> kCommands[] = {
        {kCmdSetConfig, &TraceModel::set_config},
        {kCmdGetConfig, &TraceModel::get_config},
        {kCmdResetObjects, &TraceModel::reset_objects},
        {kCmdAddObject, &TraceModel::add_object},
        {kCmdGetObject, &TraceModel::get_object},
        {kCmdFlags, &TraceModel::flags},
        {kCmdState, &TraceModel::state},
        {kCmdTraceData, &TraceModel::data},
        {kCmdMessageData, &TraceModel::data},
        {kCmdConsumedTime, &TraceModel::consumed_time},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands,
                      [this](TraceModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

void TraceModel::set_recorded_bytes(uint32_t n) {
    std::lock_guard lock(mutex_);
    recorded_ = n;
}

void TraceModel::set_flags(int32_t start, int32_t triggered, int32_t lost) {
    std::lock_guard lock(mutex_);
    flags_ = {start, triggered, lost};
}

std::array<int32_t, 8> TraceModel::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

CardAnswer TraceModel::set_config(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    // Eight i32 fill request bytes 8 to 39.
    for (size_t i = 0; i < config_.size(); ++i) config_[i] = load_at<int32_t>(request, 8 + 4 * i);
    return CardAnswer{0, {}};
}

CardAnswer TraceModel::get_config(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return counted(config_);
}

CardAnswer TraceModel::reset_objects(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    objects_.clear();
    return CardAnswer{0, {}};
}

CardAnswer TraceModel::add_object(std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    std::array<int32_t, 5> o{};
    for (size_t i = 0; i < o.size(); ++i) o[i] = load_at<int32_t>(request, 8 + 4 * i);
    // The place in this list is the index get_object expects; after reset_objects it counts from 0
    // again.
    objects_.push_back(o);
    return CardAnswer{0, {}};
}

CardAnswer TraceModel::get_object(std::span<const uint8_t> request) {
    const int32_t i = load_at<int32_t>(request, 8);
    std::lock_guard lock(mutex_);
    // With three objects, 0 to 2 are valid; a negative index is refused as well.
    if (i < 0 || static_cast<size_t>(i) >= objects_.size()) return CardAnswer{kCardStatusBadRequest, {}};
    return counted(objects_[static_cast<size_t>(i)]);
}

CardAnswer TraceModel::flags(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return counted(flags_);
}

CardAnswer TraceModel::state(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    // With 100 bytes recorded and two objects, the reply values are 100, 3996, 8 and 2.
    const int32_t valid = static_cast<int32_t>(recorded_);
    const int32_t bytes = static_cast<int32_t>(objects_.size()) * 4;
    return counted(std::array<int32_t, 4>{valid, static_cast<int32_t>(kBufferBytes) - valid, bytes,
                                          static_cast<int32_t>(objects_.size())});
}

CardAnswer TraceModel::data(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    // The vector starts zeroed, so the trailing bytes are zero.
    std::vector<uint8_t> d(recorded_ + kTrailingBytes);
    // The pattern repeats every 256 bytes: byte 300 holds 44. Reading does not use up recorded_,
    // so each request gets the data from the start.
    for (uint32_t i = 0; i < recorded_; ++i) d[i] = static_cast<uint8_t>(i);
    return CardAnswer{0, d};
}

CardAnswer TraceModel::consumed_time(std::span<const uint8_t>) {
    std::vector<uint8_t> d;
    // Fixed i16 values, six bytes without a count in front. The second comes out right only when
    // read as signed. No state is touched, so no lock is needed.
    for (int16_t v : {int16_t{11}, int16_t{-12}, int16_t{13}}) append(d, v);
    return CardAnswer{0, d};
}

}  // namespace mh::sim
