/*
 * Answers host requests about axis state from a table that the simulation side fills through set.
 * attach binds each command id to a method, which takes the one mutex and packs its answer lowest
 * byte first. That mutex guards the table, the link state and the status word switch together, so
 * setters may run while requests are answered. Of the requests, only clear_stop_reason changes
 * anything.
 */
#include "card/axis_state_model.h"

#include <vector>

#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdGetStopReason = 8;
constexpr uint16_t kCmdClearStopReason = 9;
constexpr uint16_t kCmdGetLinkState = 139;
constexpr uint16_t kCmdStatusAdvance = 488;
constexpr uint16_t kCmdIoStatusWord = 812;

using AxisStateModelHandler = CardAnswer (AxisStateModel::*)(std::span<const uint8_t>);
constexpr CommandRow<AxisStateModelHandler> kAxisStateModelCommands[] = {
    {kCmdGetStopReason, &AxisStateModel::stop_reason},   {kCmdClearStopReason, &AxisStateModel::clear_stop_reason},
    {kCmdGetLinkState, &AxisStateModel::link_state},     {kCmdStatusAdvance, &AxisStateModel::status_advance},
    {kCmdIoStatusWord, &AxisStateModel::io_status_word},
};
static_assert(command_ids_unique(kAxisStateModelCommands));

// Appends the lowest byte first: 0x01020304 goes out as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The axis of a request (byte 6); a request without it, or an axis past the table, is refused.
#define MH_AXIS_OF(r)                                                                \
    if (r.size() < 8 || r[6] >= kAxes) return CardAnswer{kCardStatusBadRequest, {}}; \
    std::lock_guard lock(mutex_);                                                    \
    AxisStateWords& a = axes_[r[6]]

// The callback holds this, so the model must stay in place while the firmware can still call it.
void AxisStateModel::attach(CardFirmwareModel& firmware) {
    register_commands(firmware, kAxisStateModelCommands,
                      [this](AxisStateModelHandler h, std::span<const uint8_t> r) { return (this->*h)(r); });
}

void AxisStateModel::set(uint8_t axis, const AxisStateWords& words) {
    std::lock_guard lock(mutex_);
    if (axis < kAxes) axes_[axis] = words;
}

AxisStateWords AxisStateModel::get(uint8_t axis) const {
    std::lock_guard lock(mutex_);
    return axis < kAxes ? axes_[axis] : AxisStateWords{};
}

void AxisStateModel::set_link_state(uint8_t state) {
    std::lock_guard lock(mutex_);
    link_state_ = state;
}

void AxisStateModel::set_knows_status_word(bool knows) {
    std::lock_guard lock(mutex_);
    knows_status_word_ = knows;
}

CardAnswer AxisStateModel::stop_reason(std::span<const uint8_t> r) {
    // On a bad request the macro returns from here; otherwise its lock lasts to the end of the
    // method, so the entry cannot change while it is packed.
    MH_AXIS_OF(r);
    std::vector<uint8_t> data;
    put32(data, static_cast<uint32_t>(a.stop_reason));
    return CardAnswer{0, data};
}

CardAnswer AxisStateModel::clear_stop_reason(std::span<const uint8_t> r) {
    MH_AXIS_OF(r);
    a.stop_reason = 0;
    return {};
}

CardAnswer AxisStateModel::io_status_word(std::span<const uint8_t> r) {
    if (r.size() < 8) return CardAnswer{kCardStatusBadRequest, {}};
    // Both bytes count here: 01 01 is axis 257 and is refused, while the macro looks at byte 6
    // alone.
    const uint16_t axis = static_cast<uint16_t>(r[6] | (r[7] << 8));
    std::lock_guard lock(mutex_);
    // Tested before the axis range, so a card set up without this command answers unknown even for
    // a bad axis.
    if (!knows_status_word_) return CardAnswer{kCardStatusUnknownCommand, {}};
    if (axis >= kAxes) return CardAnswer{kCardStatusBadRequest, {}};
    std::vector<uint8_t> data;
    put32(data, axes_[axis].io_status);
    return CardAnswer{0, data};
}

CardAnswer AxisStateModel::status_advance(std::span<const uint8_t> r) {
    MH_AXIS_OF(r);
    // Two zero bytes put the pulse errors at offset 4 of an 8-byte answer.
    std::vector<uint8_t> data{a.plan_state, a.fpga_busy, 0, 0};
    put32(data, static_cast<uint32_t>(a.pulse_errors));
    return CardAnswer{0, data};
}

CardAnswer AxisStateModel::link_state(std::span<const uint8_t>) {
    std::lock_guard lock(mutex_);
    return CardAnswer{0, {link_state_}};
}

#undef MH_AXIS_OF

}  // namespace mh::sim
