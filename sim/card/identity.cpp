/*
 * Answers the commands that identify a card from one CardIdentity record. Each request passes
 * through answer, which takes the lock, refuses commands that were switched off, and hands the
 * record to the handler chosen in attach. Most handlers send one field as a 32-bit word; the
 * release text, info record and hardware info choose the shape of their reply from the request or
 * from a form stored in the record. Replacing the record or switching a command off takes effect
 * with the next request.
 */
#include "card/identity.h"
#include "card/reply_bytes.h"

#include <cstring>

#include "command_table.h"

namespace mh::sim {
namespace {

// Command ids this model answers.
constexpr uint16_t kCmdStatusByte = 70;
constexpr uint16_t kCmdCrdCount = 71;
constexpr uint16_t kCmdClientId = 72;
constexpr uint16_t kCmdTypeWord = 73;
constexpr uint16_t kCmdHardwareId = 74;
constexpr uint16_t kCmdFirmwareVersion = 75;
constexpr uint16_t kCmdAxisCount = 76;
constexpr uint16_t kCmdSwitchByte = 81;
constexpr uint16_t kCmdReleaseText = 210;
constexpr uint16_t kCmdByte237 = 237;
constexpr uint16_t kCmdHardwareInfo = 266;
constexpr uint16_t kCmdHardwareIdPlatform = 499;
constexpr uint16_t kCmdPlatform = 500;
constexpr uint16_t kCmdInfoRecord = 1043;

// Writes the lowest byte first by shifting, whatever the host's byte order: 0x01020304 becomes 04
// 03 02 01. Narrower fields are widened to the same four bytes.
std::vector<uint8_t> u32_data(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Status without data. It serves both commands that were switched off and records whose form says
// the card does not know the command.
CardAnswer unknown() { return CardAnswer{kCardStatusUnknownCommand, {}}; }

}  // namespace

void IdentityCommands::attach(CardFirmwareModel& firmware) {
    // 74 and 499 share one handler and so give the same hardware id, yet each can be switched off
    // without the other.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdStatusByte, &IdentityCommands::status_byte},
        {kCmdCrdCount, &IdentityCommands::crd_count},
        {kCmdClientId, &IdentityCommands::client_id},
        {kCmdTypeWord, &IdentityCommands::type_word},
        {kCmdHardwareId, &IdentityCommands::hardware_id},
        {kCmdHardwareIdPlatform, &IdentityCommands::hardware_id},
        {kCmdFirmwareVersion, &IdentityCommands::firmware_version},
        {kCmdAxisCount, &IdentityCommands::axis_count},
        {kCmdSwitchByte, &IdentityCommands::switch_byte},
        {kCmdByte237, &IdentityCommands::byte237},
        {kCmdPlatform, &IdentityCommands::platform},
        {kCmdReleaseText, &IdentityCommands::release_text},
        {kCmdInfoRecord, &IdentityCommands::info_record},
        {kCmdHardwareInfo, &IdentityCommands::hardware_info},
    };
    static_assert(command_ids_unique(kCommands));
    register_commands(firmware, kCommands, [this](Handler h, std::span<const uint8_t> r) { return answer(h, r); });
}

// Returns a copy. To change one field, read the record, edit it and pass it to set_identity; those
// are two separate locks, so a change made in between by another thread would be overwritten.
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

CardAnswer IdentityCommands::answer(Handler handler, std::span<const uint8_t> request) {
    std::lock_guard lock(mutex_);
    // The check uses the id in the request at byte 2, not the handler, which is what lets two ids
    // with one handler differ.
    if (off_.count(u16_at(request, 2)) != 0) return unknown();
    // The handler gets a reference to the record and runs under the lock, so a reply cannot mix
    // fields of an old and a new identity.
    return (this->*handler)(identity_, request);
}

CardAnswer IdentityCommands::status_byte(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.status_byte)};
}
CardAnswer IdentityCommands::crd_count(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.crd_count)};
}
CardAnswer IdentityCommands::client_id(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.client_id)};
}
CardAnswer IdentityCommands::type_word(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.type_word)};
}
CardAnswer IdentityCommands::hardware_id(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.hardware_id)};
}
CardAnswer IdentityCommands::firmware_version(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.firmware_version)};
}
CardAnswer IdentityCommands::axis_count(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.axis_count)};
}
CardAnswer IdentityCommands::switch_byte(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.switch_byte)};
}
CardAnswer IdentityCommands::byte237(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.byte237)};
}
CardAnswer IdentityCommands::platform(const CardIdentity& id, std::span<const uint8_t>) {
    return CardAnswer{0, u32_data(id.platform)};
}

// Two queries share command 210, and the 16-bit word at the start of the request tells them apart:
// 8 or more asks for a unit's remaining compare points, less asks for the text.
CardAnswer IdentityCommands::release_text(const CardIdentity& id, std::span<const uint8_t> request) {
    if (u16_at(request, 0) >= 8) {
        // The compare query: the points left in the unit's FIFO.
        const uint8_t unit = request.size() > 6 ? request[6] : 0;
        // A unit outside the table reads as 0 points. The count goes out low byte first and padded
        // to four bytes, so 300 is sent as 2C 01 00 00.
        const uint16_t v = unit < id.compare_remained.size() ? id.compare_remained[unit] : 0;
        return CardAnswer{0, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), 0, 0}};
    }
    std::vector<uint8_t> text(kReleaseTextArea, 0);
    // The area has a fixed size and starts as zeros, so a short text is zero-padded. A longer one
    // is cut at the area's end, and a text that fills it has no closing zero.
    std::memcpy(text.data(), id.release_text.data(), std::min(id.release_text.size(), text.size()));
    return CardAnswer{0, std::move(text)};
}

CardAnswer IdentityCommands::info_record(const CardIdentity& id, std::span<const uint8_t>) {
    switch (id.info_form) {
        case InfoForm::kUnknown: return unknown();
        case InfoForm::kTruncated: {
            std::vector<uint8_t> data(20, 0);  // a reply of 32 bytes: too short for the record
            for (size_t i = 0; i < 5; ++i) put_u32(data, 4 * i, id.info[i]);
            return CardAnswer{0, std::move(data)};
        }
        case InfoForm::kShort:
        case InfoForm::kLong: {
            // 11 words make 44 bytes of data and 23 make 92. The long form reads id.info up to
            // index 22, so the record must hold at least that many words.
            const size_t words = id.info_form == InfoForm::kShort ? 11 : 23;
            std::vector<uint8_t> data(4 * words, 0);
            for (size_t i = 0; i < words; ++i) put_u32(data, 4 * i, id.info[i]);
            return CardAnswer{0, std::move(data)};
        }
    }
    // Reached when the form holds a value outside the enum's names; the card then answers as if it
    // did not know the command.
    return unknown();
}

CardAnswer IdentityCommands::hardware_info(const CardIdentity& id, std::span<const uint8_t>) {
    switch (id.hardware_form) {
        case HardwareForm::kUnknown: return unknown();
        case HardwareForm::kShort24:
        case HardwareForm::kLong64: {
            // With the 12 bytes that precede the data, these sizes give replies of 24 and 64
            // bytes.
            std::vector<uint8_t> data(id.hardware_form == HardwareForm::kShort24 ? 12 : 52, 0);
            // Byte 11 stays zero in both forms, because this copy stops before it and the next one
            // begins at 12. The long form reads up to byte 51 of id.hardware, which must be at
            // least 52 bytes long.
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
    return unknown();
}

}  // namespace mh::sim
