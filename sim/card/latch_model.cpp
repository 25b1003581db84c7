/*
 * Answers three latch commands from per-axis queues of captured positions. capture() appends at
 * the back and latch_value() takes from the front, so positions are read in the order they were
 * captured and a read removes what it returns. The wide_ and axes_ settings decide the width of
 * the reply and whether one request can take from several axes. Requests and direct calls share
 * the queues under mutex_.
 */
#include "card/latch_model.h"

#include <vector>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdLatchValue = 92;
constexpr uint16_t kCmdLatchCount = 93;
constexpr uint16_t kCmdResetLatch = 94;
constexpr size_t kAxisAt = 6;
constexpr uint8_t kAllAxes = 255;

}  // namespace

void LatchModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdLatchValue, &LatchModel::latch_value},
        {kCmdLatchCount, &LatchModel::latch_count},
        {kCmdResetLatch, &LatchModel::reset_latch},
    };
    static_assert(command_ids_unique(kCommands));
    // The lock is taken here for the handlers, so a handler must not call waiting() or capture(),
    // which lock the same non-recursive mutex.
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

void LatchModel::set_wide(bool wide, uint8_t axes) {
    std::lock_guard lock(mutex_);
    wide_ = wide;
    axes_ = axes;
}

void LatchModel::capture(uint8_t axis, int64_t position) {
    std::lock_guard lock(mutex_);
    queues_[axis].push_back(position);
}

uint32_t LatchModel::waiting(uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = queues_.find(axis);
    return it == queues_.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

CardAnswer LatchModel::latch_count(std::span<const uint8_t> r) {
    const auto it = queues_.find(load_at<uint8_t>(r, kAxisAt));
    std::vector<uint8_t> data;
    append<uint16_t>(data, static_cast<uint16_t>(it == queues_.end() ? 0 : it->second.size()));
    return CardAnswer{0, data};
}

CardAnswer LatchModel::latch_value(std::span<const uint8_t> r) {
    auto take = [this](uint8_t axis) {
        auto& q = queues_[axis];
        int64_t v = 0;
        if (!q.empty()) {
            v = q.front();
            q.pop_front();
        }
        return v;
    };
    const uint8_t axis = load_at<uint8_t>(r, kAxisAt);
    std::vector<uint8_t> data;
    if (!wide_) {
        append<int32_t>(data, static_cast<int32_t>(take(axis)));
    } else if (axis != kAllAxes) {
        append<int64_t>(data, take(axis));
    } else {
        // One i64 per axis in axis order, 64 bytes for 8 axes. An axis with nothing captured still
        // fills its slot with 0, so the later values keep their places.
        for (uint8_t a = 0; a < axes_; ++a) append<int64_t>(data, take(a));
    }
    return CardAnswer{0, data};
}

CardAnswer LatchModel::reset_latch(std::span<const uint8_t> r) {
    queues_.erase(load_at<uint8_t>(r, kAxisAt));
    return CardAnswer{0, {}};
}

}  // namespace mh::sim
