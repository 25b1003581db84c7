// The kinds of card the start-up meets, each a small configuration of the one firmware model:
// an identity (what commands 73 to 81, 210, 237, 266, 499, 500 and 1043 answer), a mailbox
// window, the bus-axis answers (1000, 1102, 1085), a few start-up values (699, 93, 897) and the
// parameters the start-up caches. A persona plugs into the virtual PCI bus (SimPersonaCard) or
// listens behind the link framing as an Ethernet-attached card (SimPersonaEthernetCard).
//
// The switch number is given as a number 0..7; each persona encodes it into the switch byte the
// way its kind of card reports it (bits 1..3 inverted and reversed on cards whose information
// record is legacy, bits 0..2 as they are for kind 1, inverted for kind 2).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "card/ethernet_card.h"
#include "card/firmware_model.h"
#include "card/identity.h"
#include "card/io_model.h"
#include "card/list_state.h"
#include "card/param_store.h"
#include "card/pci_card.h"

namespace mh::sim {

// One slave of the card's fieldbus as command 1085 reports it.
struct BusSlave {
    uint16_t kind = 1;   // 1 = an axis
    uint16_t alias = 0;  // its axis number
};

struct ParamSeed {
    uint16_t id;
    uint16_t index;
    uint32_t value;
};

struct Persona {
    std::string name;
    CardIdentity identity;
    uint32_t device = kCardDevice;  // PCI device id (0x6399 and 0x6271 for the model variants)
    uint32_t window_size = 0x800;
    bool crc_after_info = false;        // CRC checking switched on once 1043 is answered
    bool knows_bus_axis_count = false;  // 1000; 24 otherwise
    uint16_t bus_axis_count = 0;
    bool knows_bus_axis_query = false;  // 1102; 24 otherwise
    uint16_t bus_axis_mode = 0;         // 1102's first word: 1 = axes addressed through the bus map
    std::vector<BusSlave> slaves;       // 1085, by auto-increment address
    bool knows_699 = false;
    uint32_t value_699 = 0;
    std::map<uint8_t, uint16_t> latch_flags;                         // 93, by axis
    std::map<uint16_t, std::pair<uint16_t, uint16_t>> leadscrew_2d;  // 897, axis -> (mode, enable)
    std::vector<ParamSeed> params;
};

// Switch bytes as each kind of card reports a switch number 0..7 (state in the high nibble).
uint8_t switch_byte_legacy(uint8_t number, uint8_t state = 0);
uint8_t switch_byte_plain(uint8_t number, uint8_t state = 0);
uint8_t switch_byte_inverted(uint8_t number, uint8_t state = 0);

// Older command set: 1043 answers 24, the type is a 16-bit word, 4 axes, 0x800 window.
Persona older_set_persona(uint8_t switch_number);
// Newer command set: long information record (kind 1, CRC bit set), CRC checking after 1043,
// the hardware information in two exchanges (newer register layout), 6 axes + 2 bus axes.
Persona newer_set_persona(uint8_t switch_number);
// A card whose hardware id carries 0x9647 (1043 answers 24), 4 MB window.
Persona hardware_9647_persona(uint8_t switch_number);
// The newest platform: 500 answers 0x7339, the hardware id comes from 499; kind 2 record.
Persona platform_7339_persona(uint8_t switch_number);
// A bus-axis card: 1102 answers mode 1 and 1085 lists three slaves, two of them axes (5, 7).
Persona bus_axis_persona(uint8_t switch_number);
// A special-group card of the 0x8152 family (older command set).
Persona group_k_persona(uint8_t switch_number);
// A card attached over Ethernet (newest platform, long information record).
Persona ethernet_persona();

// The command side of a persona: the identity, parameter store and list models plus the
// start-up and reset commands, attached to a firmware model. Must outlive the firmware's users.
class PersonaFirmware {
public:
    explicit PersonaFirmware(Persona persona);
    PersonaFirmware(const PersonaFirmware&) = delete;
    PersonaFirmware& operator=(const PersonaFirmware&) = delete;

    void attach(CardFirmwareModel& firmware);

    const Persona& persona() const { return persona_; }
    IdentityCommands& identity() { return identity_; }
    ParamStore& params() { return params_; }
    ListStateCommands& lists() { return lists_; }
    IoModel& io() { return io_; }

private:
    using Handler = CardAnswer (PersonaFirmware::*)(const Persona& p, std::span<const uint8_t> request);

    // ---- command handlers of the start-up and close calls (the table in `attach` names their ids) ----
    CardAnswer accept(const Persona& p, std::span<const uint8_t> request);
    CardAnswer latch_flags(const Persona& p, std::span<const uint8_t> request);
    CardAnswer leadscrew_2d(const Persona& p, std::span<const uint8_t> request);
    CardAnswer value_699(const Persona& p, std::span<const uint8_t> request);
    CardAnswer bus_axis_count(const Persona& p, std::span<const uint8_t> request);
    CardAnswer bus_axis_query(const Persona& p, std::span<const uint8_t> request);
    CardAnswer bus_slave(const Persona& p, std::span<const uint8_t> request);

    Persona persona_;
    IdentityCommands identity_;
    ParamStore params_;
    ListStateCommands lists_;
    IoModel io_;
};

// A persona card in a PCI slot of the virtual bus.
class SimPersonaCard {
public:
    explicit SimPersonaCard(Persona persona);

    SimPciCard& pci() { return *card_; }
    CardFirmwareModel& firmware() { return card_->firmware(); }
    PersonaFirmware& model() { return model_; }
    // Command ids of the requests the card took, in order.
    std::vector<uint16_t> command_ids() const;

private:
    PersonaFirmware model_;  // outlives the card whose thread calls it
    std::unique_ptr<SimPciCard> card_;
};

// A persona card attached over Ethernet (card port 5064 unless given).
class SimPersonaEthernetCard {
public:
    explicit SimPersonaEthernetCard(Persona persona = ethernet_persona());

    bool listen(const std::string& ip, uint16_t port = kCardPort) { return card_->listen(ip, port); }
    SimEthernetCard& card() { return *card_; }
    CardFirmwareModel& firmware() { return card_->firmware(); }
    PersonaFirmware& model() { return model_; }
    std::vector<uint16_t> command_ids() const;

private:
    PersonaFirmware model_;
    std::unique_ptr<SimEthernetCard> card_;
};

// Command ids of the requests a firmware model recorded, in order.
std::vector<uint16_t> recorded_command_ids(const CardFirmwareModel& firmware);

}  // namespace mh::sim
