/*
 * Holds the retained memory as one flat byte array, zeroed at the start, behind a write and a read
 * command. Both commands refuse a range that leaves the array or exceeds the transfer limit. The
 * direct read and write methods cut the range to fit instead and have no transfer limit.
 */
#include "controller/persistent_memory.h"

#include <algorithm>
#include <mutex>

#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr int32_t kOutOfRange = 2;
constexpr uint32_t kMaxTransfer = 1024;

// Signs are tested before the casts, and len is capped, so the unsigned sum cannot wrap. Start
// 0x1FFFF with len 1 passes; with len 2 it is refused.
bool in_range(int32_t start, int32_t len) {
    return start >= 0 && len >= 0 && static_cast<uint32_t>(len) <= kMaxTransfer &&
           static_cast<uint32_t>(start) + static_cast<uint32_t>(len) <= kPersistentSize;
}
}  // namespace

struct PersistentMemory::State {
    mutable std::mutex mutex;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kPersistentSize, 0);
};

PersistentMemory::PersistentMemory(ControllerSim& sim) : state_(std::make_shared<State>()) {
    auto s = state_;
    sim.on_command(kCmdPersistentWrite, [s](const Request& req) {
        ArgReader in(req.args());
        const int32_t start = in.i32();
        const int32_t len = in.i32();
        if (!in.ok() || !in_range(start, len)) return Reply::status(kOutOfRange);
        const auto data = in.bytes(static_cast<size_t>(len));
        // The range check trusts the stated length; this one refuses a request carrying fewer data
        // bytes, before memory changes.
        if (!in.ok()) return Reply::status(kOutOfRange);
        std::lock_guard lock(s->mutex);
        std::copy(data.begin(), data.end(), s->bytes.begin() + start);
        return Reply::ok();
    });
    sim.on_command(kCmdPersistentRead, [s](const Request& req) {
        ArgReader in(req.args());
        const int32_t start = in.i32();
        const int32_t len = in.i32();
        if (!in.ok() || !in_range(start, len)) return Reply::status(kOutOfRange);
        std::lock_guard lock(s->mutex);
        return Reply::ok(std::vector<uint8_t>(s->bytes.begin() + start, s->bytes.begin() + start + len));
    });
}

std::vector<uint8_t> PersistentMemory::read(uint32_t start, uint32_t len) const {
    std::lock_guard lock(state_->mutex);
    if (start > kPersistentSize) return {};
    // Start is known to be within the size here, so the subtraction cannot wrap: 32 bytes from
    // 0x1FFF0 become 16.
    len = std::min(len, kPersistentSize - start);
    return std::vector<uint8_t>(state_->bytes.begin() + start, state_->bytes.begin() + start + len);
}

void PersistentMemory::write(uint32_t start, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(state_->mutex);
    for (size_t i = 0; i < bytes.size() && start + i < kPersistentSize; ++i) state_->bytes[start + i] = bytes[i];
}

}  // namespace mh::sim
