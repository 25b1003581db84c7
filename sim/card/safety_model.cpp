#include "card/safety_model.h"

#include <algorithm>

#include "card/reply_bytes.h"
#include "command_table.h"

namespace mh::sim {
namespace {

constexpr uint16_t kCmdSetIoLimit = 211;
constexpr uint16_t kCmdGetIoLimit = 212;
constexpr uint16_t kCmdSetZoneLimit = 238;
constexpr uint16_t kCmdGetZoneLimit = 239;
constexpr uint16_t kCmdSetInterlock = 240;
constexpr uint16_t kCmdGetInterlock = 241;
constexpr uint16_t kCmdSetGrantProtect = 242;
constexpr uint16_t kCmdGetGrantProtect = 243;
constexpr uint16_t kCmdSetCameraBlow = 251;
constexpr uint16_t kCmdGetCameraBlow = 252;
constexpr uint16_t kCmdSetGrantProtectUnit = 453;
constexpr uint16_t kCmdGetGrantProtectUnit = 454;
constexpr uint16_t kCmdSetLscIndex = 187;
constexpr uint16_t kCmdGetLscIndex = 188;

constexpr size_t kLengthAt = 0;
constexpr size_t kCommandAt = 2;
constexpr size_t kFieldsAt = 12;

struct RecordKind {
    uint16_t set;
    uint16_t get;
    bool per_axis;
};
constexpr RecordKind kRecords[] = {
    {kCmdSetIoLimit, kCmdGetIoLimit, true},         {kCmdSetZoneLimit, kCmdGetZoneLimit, false},
    {kCmdSetInterlock, kCmdGetInterlock, false},    {kCmdSetGrantProtect, kCmdGetGrantProtect, true},
    {kCmdSetCameraBlow, kCmdGetCameraBlow, false},
};

const RecordKind* kind_of(uint16_t command) {
    for (const RecordKind& k : kRecords)
        if (k.set == command || k.get == command) return &k;
    return nullptr;
}

// The key of a record request: its axis byte, or 0.
std::pair<uint16_t, uint8_t> key_of(const RecordKind& k, std::span<const uint8_t> r) {
    return {k.set, k.per_axis ? load_at<uint8_t>(r, kFieldsAt) : uint8_t{0}};
}

size_t request_length(std::span<const uint8_t> r) {
    return std::min<size_t>(load_at<uint16_t>(r, kLengthAt), r.size());
}

}  // namespace

void SafetyModel::attach(CardFirmwareModel& firmware) {
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetIoLimit, &SafetyModel::set_record},
        {kCmdGetIoLimit, &SafetyModel::get_record},
        {kCmdSetZoneLimit, &SafetyModel::set_record},
        {kCmdGetZoneLimit, &SafetyModel::get_record},
        {kCmdSetInterlock, &SafetyModel::set_record},
        {kCmdGetInterlock, &SafetyModel::get_record},
        {kCmdSetGrantProtect, &SafetyModel::set_record},
        {kCmdGetGrantProtect, &SafetyModel::get_record},
        {kCmdSetCameraBlow, &SafetyModel::set_record},
        {kCmdGetCameraBlow, &SafetyModel::get_record},
        {kCmdSetGrantProtectUnit, &SafetyModel::set_unit_protect},
        {kCmdGetGrantProtectUnit, &SafetyModel::get_unit_protect},
        {kCmdSetLscIndex, &SafetyModel::set_lsc},
        {kCmdGetLscIndex, &SafetyModel::get_lsc},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) {
        std::lock_guard lock(mutex_);
        return (this->*h)(r);
    });
}

std::vector<uint8_t> SafetyModel::record(uint16_t set_command, uint8_t axis) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find({set_command, axis});
    return it == records_.end() ? std::vector<uint8_t>{} : it->second;
}

int32_t SafetyModel::lsc_index_value(uint8_t axis, uint8_t index) const {
    std::lock_guard lock(mutex_);
    const auto it = lsc_.find({axis, index});
    return it == lsc_.end() ? 0 : it->second;
}

CardAnswer SafetyModel::set_record(std::span<const uint8_t> r) {
    const RecordKind* k = kind_of(load_at<uint16_t>(r, kCommandAt));
    const size_t len = request_length(r);
    if (k == nullptr || len < kFieldsAt) return CardAnswer{2, {}};
    records_[key_of(*k, r)].assign(r.begin() + kFieldsAt, r.begin() + static_cast<std::ptrdiff_t>(len));
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_record(std::span<const uint8_t> r) {
    const RecordKind* k = kind_of(load_at<uint16_t>(r, kCommandAt));
    const size_t len = request_length(r);
    if (k == nullptr || len < kFieldsAt) return CardAnswer{2, {}};
    std::vector<uint8_t> data(len - kFieldsAt, 0);
    const auto it = records_.find(key_of(*k, r));
    if (it != records_.end()) std::copy_n(it->second.begin(), std::min(data.size(), it->second.size()), data.begin());
    if (k->per_axis && !data.empty()) data[0] = load_at<uint8_t>(r, kFieldsAt);
    return CardAnswer{0, data};
}

CardAnswer SafetyModel::set_unit_protect(std::span<const uint8_t> r) {
    std::vector<uint8_t> data;
    append<uint8_t>(data, load_at<uint8_t>(r, 6));
    append<uint8_t>(data, load_at<uint8_t>(r, 7));
    append<uint16_t>(data, 0);
    append<double>(data, load_at<double>(r, 8));
    append<double>(data, load_at<double>(r, 16));
    records_[{kCmdSetGrantProtectUnit, load_at<uint8_t>(r, 6)}] = data;
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_unit_protect(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 6);
    std::vector<uint8_t> data(20, 0);
    const auto it = records_.find({kCmdSetGrantProtectUnit, axis});
    if (it != records_.end()) data = it->second;
    data[0] = axis;
    return CardAnswer{0, data};
}

CardAnswer SafetyModel::set_lsc(std::span<const uint8_t> r) {
    lsc_[{load_at<uint8_t>(r, 12), load_at<uint8_t>(r, 13)}] = load_at<int32_t>(r, 16);
    return CardAnswer{0, {}};
}

CardAnswer SafetyModel::get_lsc(std::span<const uint8_t> r) {
    const uint8_t axis = load_at<uint8_t>(r, 12);
    const auto index = static_cast<uint8_t>(load_at<int32_t>(r, 16));
    const auto it = lsc_.find({axis, index});
    std::vector<uint8_t> data;
    append<uint32_t>(data, axis);
    append<int32_t>(data, it == lsc_.end() ? 0 : it->second);
    return CardAnswer{0, data};
}

}  // namespace mh::sim
