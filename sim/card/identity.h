// The card's identity commands: status byte (70), coordinate-system count (71), client id (72),
// type word (73), hardware id (74, and 499 on the newest platform), firmware version (75), axis
// count (76), switch byte (81), release text (210 with no parameter), the byte of command 237,
// platform word (500), the information record (1043) and the hardware information (266).
//
// Command 210 also serves the compare unit query (8-byte request with a unit byte): the two are
// told apart by the request length. A command switched off answers 24, as on older firmware.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "card/firmware_model.h"

namespace mh::sim {

// Forms of the information record reply (1043).
enum class InfoForm : uint8_t { kUnknown, kShort, kLong, kTruncated };
// Forms of the hardware information reply (266): 24-byte, 64-byte, or another length.
enum class HardwareForm : uint8_t { kUnknown, kShort24, kLong64, kOther };

struct CardIdentity {
    uint8_t status_byte = 0;
    uint8_t crd_count = 4;
    uint16_t client_id = 0;
    uint32_t type_word = 0x9D14;
    uint32_t hardware_id = 0x12345678;
    uint32_t firmware_version = 0x20240101;
    uint8_t axis_count = 4;
    uint8_t switch_byte = 0;
    uint8_t byte237 = 0;
    uint32_t platform = 0;
    std::string release_text = "V1.2.3";

    InfoForm info_form = InfoForm::kUnknown;
    std::array<uint32_t, 23> info{};
    HardwareForm hardware_form = HardwareForm::kUnknown;
    std::array<uint8_t, 52> hardware{};  // byte 11 is never sent

    std::array<uint16_t, 16> compare_remained{};  // command 210 with a unit byte
};

class IdentityCommands {
public:
    explicit IdentityCommands(CardIdentity identity = {}) : identity_(std::move(identity)) {}

    // Answers the identity commands of `firmware` (this object must outlive it).
    void attach(CardFirmwareModel& firmware);

    CardIdentity identity() const;
    void set_identity(const CardIdentity& identity);
    // A switched-off command answers 24.
    void switch_off(uint16_t command);

    // Bytes of the release text area in the 210 reply (the text, zero-padded).
    static constexpr size_t kReleaseTextArea = 102;

private:
    using Handler = CardAnswer (IdentityCommands::*)(const CardIdentity& id, std::span<const uint8_t> request);
    // Answers through `handler` under the lock, unless the request's command is switched off.
    CardAnswer answer(Handler handler, std::span<const uint8_t> request);

    // ---- command handlers (the table in `attach` names their ids) ----
    CardAnswer status_byte(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer crd_count(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer client_id(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer type_word(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer hardware_id(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer firmware_version(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer axis_count(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer switch_byte(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer byte237(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer platform(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer release_text(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer info_record(const CardIdentity& id, std::span<const uint8_t> request);
    CardAnswer hardware_info(const CardIdentity& id, std::span<const uint8_t> request);

    mutable std::mutex mutex_;
    CardIdentity identity_;
    std::set<uint16_t> off_;
};

}  // namespace mh::sim
