#include "card/identity.h"

#include <cstring>

namespace mh::sim {
namespace {

constexpr uint16_t kCommands[] = {70, 71, 72, 73, 74, 75, 76, 81, 210, 237, 266, 499, 500, 1043};

std::vector<uint8_t> u32_data(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

void put_u32(std::vector<uint8_t>& data, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t request_length(std::span<const uint8_t> r) {
    return r.size() >= 2 ? static_cast<uint16_t>(r[0] | (r[1] << 8)) : 0;
}

}  // namespace

void IdentityCommands::attach(CardFirmwareModel& firmware) {
    for (const uint16_t command : kCommands) {
        firmware.on_command(command, [this, command](std::span<const uint8_t> r) { return answer(command, r); });
    }
}

CardIdentity IdentityCommands::identity() const {
    std::lock_guard lock(mutex_);
    return identity_;
}

void IdentityCommands::set_identity(const CardIdentity& identity) {
    std::lock_guard lock(mutex_);
    identity_ = identity;
}

void IdentityCommands::switch_off(uint16_t command) {
    std::lock_guard lock(mutex_);
    off_.insert(command);
}

CardAnswer IdentityCommands::answer(uint16_t command, std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    if (off_.count(command) != 0) return CardAnswer{kCardStatusUnknownCommand, {}};
    const CardIdentity& id = identity_;
    switch (command) {
        case 70: return CardAnswer{0, u32_data(id.status_byte)};
        case 71: return CardAnswer{0, u32_data(id.crd_count)};
        case 72: return CardAnswer{0, u32_data(id.client_id)};
        case 73: return CardAnswer{0, u32_data(id.type_word)};
        case 74:
        case 499: return CardAnswer{0, u32_data(id.hardware_id)};
        case 75: return CardAnswer{0, u32_data(id.firmware_version)};
        case 76: return CardAnswer{0, u32_data(id.axis_count)};
        case 81: return CardAnswer{0, u32_data(id.switch_byte)};
        case 237: return CardAnswer{0, u32_data(id.byte237)};
        case 500: return CardAnswer{0, u32_data(id.platform)};
        case 210: {
            if (request_length(request) >= 8) {
                // The compare query: the points left in the unit's FIFO.
                const uint8_t unit = request.size() > 6 ? request[6] : 0;
                const uint16_t v = unit < id.compare_remained.size() ? id.compare_remained[unit] : 0;
                return CardAnswer{0, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), 0, 0}};
            }
            std::vector<uint8_t> text(kReleaseTextArea, 0);
            std::memcpy(text.data(), id.release_text.data(), std::min(id.release_text.size(), text.size()));
            return CardAnswer{0, std::move(text)};
        }
        case 1043: {
            switch (id.info_form) {
                case InfoForm::kUnknown: return CardAnswer{kCardStatusUnknownCommand, {}};
                case InfoForm::kTruncated: {
                    std::vector<uint8_t> data(20, 0);  // a reply of 32 bytes: too short for the record
                    for (size_t i = 0; i < 5; ++i) put_u32(data, 4 * i, id.info[i]);
                    return CardAnswer{0, std::move(data)};
                }
                case InfoForm::kShort:
                case InfoForm::kLong: {
                    const size_t words = id.info_form == InfoForm::kShort ? 11 : 23;
                    std::vector<uint8_t> data(4 * words, 0);
                    for (size_t i = 0; i < words; ++i) put_u32(data, 4 * i, id.info[i]);
                    return CardAnswer{0, std::move(data)};
                }
            }
            break;
        }
        case 266: {
            switch (id.hardware_form) {
                case HardwareForm::kUnknown: return CardAnswer{kCardStatusUnknownCommand, {}};
                case HardwareForm::kShort24:
                case HardwareForm::kLong64: {
                    std::vector<uint8_t> data(id.hardware_form == HardwareForm::kShort24 ? 12 : 52, 0);
                    std::memcpy(data.data(), id.hardware.data(), 11);
                    if (id.hardware_form == HardwareForm::kLong64) std::memcpy(data.data() + 12, id.hardware.data() + 12, 40);
                    return CardAnswer{0, std::move(data)};
                }
                case HardwareForm::kOther: {
                    std::vector<uint8_t> data(4, 0);
                    std::memcpy(data.data(), id.hardware.data(), 4);
                    return CardAnswer{0, std::move(data)};
                }
            }
            break;
        }
        default: break;
    }
    return CardAnswer{kCardStatusUnknownCommand, {}};
}

}  // namespace mh::sim
