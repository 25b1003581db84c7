#include "card/list_state.h"

namespace mh::sim {

void ListStateCommands::attach(CardFirmwareModel& firmware) {
    for (const uint16_t command : {167, 168, 169, 185}) {
        firmware.on_command(command, [this, command](std::span<const uint8_t> r) { return answer(command, r); });
    }
}

void ListStateCommands::set(uint8_t crd, const ListState& state) {
    std::lock_guard lock(mutex_);
    if (crd < kCrdCount) lists_[crd] = state;
}

ListState ListStateCommands::get(uint8_t crd) const {
    std::lock_guard lock(mutex_);
    return crd < kCrdCount ? lists_[crd] : ListState{};
}

CardAnswer ListStateCommands::answer(uint16_t command, std::span<const uint8_t> request) {
    // The coordinate system is the request's byte 6; a request without it is refused.
    if (request.size() < 8) return CardAnswer{kCardStatusBadRequest, {}};
    const uint8_t crd = request[6];
    std::lock_guard lock(mutex_);
    if (crd >= kCrdCount) return CardAnswer{kCardStatusBadRequest, {}};
    const ListState& s = lists_[crd];
    uint32_t v = 0;
    switch (command) {
        case 167: v = s.remain_space; break;
        case 168: v = s.current_mark; break;
        case 169: v = s.run_state; break;
        default: v = s.processed_remain_space; break;
    }
    return CardAnswer{0, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)}};
}

}  // namespace mh::sim
