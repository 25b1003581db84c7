/*
 * Answers four list queries by returning one field of the ListState stored for the requested
 * coordinate system. A table pairs command ids with field readers, attach hooks its rows into the
 * firmware model, and the queries share one answer routine. States change only through set, and
 * one mutex guards them.
 */
#include "card/list_state.h"

#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdRemainSpace = 167;
constexpr uint16_t kCmdCurrentMark = 168;
constexpr uint16_t kCmdRunState = 169;
constexpr uint16_t kCmdProcessedRemainSpace = 185;

// Each command reads one field of the list's state.
using Field = uint32_t (*)(const ListState& state);
constexpr CommandRow<Field> kListStateCommands[] = {
    {kCmdRemainSpace, [](const ListState& s) -> uint32_t { return s.remain_space; }},
    {kCmdCurrentMark, [](const ListState& s) -> uint32_t { return s.current_mark; }},
    {kCmdRunState, [](const ListState& s) -> uint32_t { return s.run_state; }},
    {kCmdProcessedRemainSpace, [](const ListState& s) -> uint32_t { return s.processed_remain_space; }},
};
static_assert(command_ids_unique(kListStateCommands));

}  // namespace

void ListStateCommands::attach(CardFirmwareModel& firmware) {
    // The handler captures this, so the object must outlive the firmware's use of it.
    register_commands(firmware, kListStateCommands,
                      [this](Field field, std::span<const uint8_t> r) { return answer(field, r); });
}

// An index of 16 or more is dropped silently, and get returns a default state for it.
void ListStateCommands::set(uint8_t crd, const ListState& state) {
    std::lock_guard lock(mutex_);
    if (crd < kCrdCount) lists_[crd] = state;
}

ListState ListStateCommands::get(uint8_t crd) const {
    std::lock_guard lock(mutex_);
    return crd < kCrdCount ? lists_[crd] : ListState{};
}

CardAnswer ListStateCommands::answer(uint32_t (*field)(const ListState&), std::span<const uint8_t> request) {
    // The coordinate system is the request's byte 6; a request without it is refused.
    if (request.size() < 8) return CardAnswer{kCardStatusBadRequest, {}};
    const uint8_t crd = request[6];
    std::lock_guard lock(mutex_);
    if (crd >= kCrdCount) return CardAnswer{kCardStatusBadRequest, {}};
    const uint32_t v = field(lists_[crd]);
    // Low byte first, always four bytes, even for the 8-bit run state: 5000 (0x1388) goes out as
    // 88 13 00 00.
    return CardAnswer{0,
                      {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 24)}};
}

}  // namespace mh::sim
