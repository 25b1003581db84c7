/*
 * Builds simulated motion cards out of plain configuration data and answers the start-up and close
 * commands from it. A factory function starts from `base`, overrides the identity, window and bus
 * settings, and returns a `Persona`; `PersonaFirmware` takes it over, seeds the parameter store
 * and registers the handlers on a firmware model. The two card wrappers own such a model together
 * with a PCI or Ethernet card and attach one to the other in their constructors, so a card is
 * ready once it is constructed. The handlers receive the persona as const, so a request here does
 * not change it.
 */
#include "card/personas.h"
#include "card/reply_bytes.h"

#include <bit>
#include <cstring>

#include "command_table.h"

namespace mh::sim {
namespace {

// Low byte first, so 0x0102 is stored as 02 01. It writes in place and does not grow the vector:
// the caller must have sized `data` to at least `off + 2` bytes.
void put_u16(std::vector<uint8_t>& data, size_t off, uint16_t v) {
    data[off] = static_cast<uint8_t>(v);
    data[off + 1] = static_cast<uint8_t>(v >> 8);
}

// Status 0 with exactly four data bytes; they are allocated first because `put_u32` is handed an
// offset into existing storage.
CardAnswer u32_answer(uint32_t v) {
    CardAnswer a{0, std::vector<uint8_t>(4, 0)};
    put_u32(a.data, 0, v);
    return a;
}

// Goes into the presence word (offset 4) of a `bus_slave` reply; a listed slave leaves that word
// 0.
constexpr uint16_t kSlaveAbsent = 0xFFFF;

// Command ids the start-up and close calls send beside the identity ones.
constexpr uint16_t kCmdStop = 5;  // axis 255: all axes
constexpr uint16_t kCmdHardwareTest = 77;
constexpr uint16_t kCmdSoftwareTest = 78;
constexpr uint16_t kCmdSoftReset = 80;
constexpr uint16_t kCmdCoolReset = 82;
constexpr uint16_t kCmdLatchFlags = 93;
constexpr uint16_t kCmdOriginalReset = 115;
constexpr uint16_t kCmdOriginalResetMode = 482;  // with a mode byte
constexpr uint16_t kCmdValue699 = 699;
constexpr uint16_t kCmdLeadscrew2d = 897;
constexpr uint16_t kCmdBusAxisCount = 1000;
constexpr uint16_t kCmdBusSlave = 1085;
constexpr uint16_t kCmdBusAxisQuery = 1102;

// The parameters the start-up caches, per axis and per coordinate system, with values a test
// can recognise: equivalent 1000 + axis, profile 10000 + axis / 100 / 120 / 50 / 80.
void seed_axis_params(Persona& p, uint16_t axes) {
    for (uint16_t a = 0; a < axes; ++a) {
        // Parameter values are raw 32-bit words, so a float travels as its bit pattern: axis 3
        // stores the bits of 1003.0f, not the integer 1003.
        p.params.push_back({106, a, std::bit_cast<uint32_t>(1000.0f + static_cast<float>(a))});
        // Scaled by 1000: axis 2 holds 10002000. The axis number stays visible in the value, so a
        // mix-up of axes shows in a test.
        p.params.push_back({5, a, (10000u + a) * 1000u});
        p.params.push_back({3, a, 100});
        p.params.push_back({4, a, 120});
        p.params.push_back({45, a, 50u * 1000u});
        p.params.push_back({62, a, 80u * 1000u});
        // Axis 1 alone gets 1, which tells a per-axis read from one that reuses the value of axis
        // 0.
        p.params.push_back({234, a, a == 1 ? 1u : 0u});
        p.params.push_back({400, a, std::bit_cast<uint32_t>(0.25f)});
    }
    // Eight entries whatever `axes` is, with the values 1, 2, 3, 1, 2, 3, 1, 2 for indexes 0 to 7.
    for (uint16_t a = 0; a < 8; ++a) p.params.push_back({54, a, 1u + a % 3u});  // latch modes of both groups
    for (uint16_t c = 0; c < 2; ++c) {
        // Indexed by coordinate system rather than axis: 40000000 and 41000000 here, 200 and 201
        // for the next id.
        p.params.push_back({20, c, (40u + c) * 1000000u});
        p.params.push_back({21, c, 200u + c});
    }
}

// Common starting point of the personas. What a factory does not override keeps the value set here
// or the default member value of `Persona`, such as the 0x800 window.
Persona base(std::string name, uint8_t axes) {
    Persona p;
    p.name = std::move(name);
    p.identity.axis_count = axes;
    p.identity.release_text = "V2.10.3";
    // Axis n answers n + 3 for axes 0 to 4; an axis outside the map is answered with 0 by the
    // handler.
    p.latch_flags = {{0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}};
    p.leadscrew_2d = {{0, {1, 1}}};
    seed_axis_params(p, axes);
    return p;
}

}  // namespace

uint8_t switch_byte_legacy(uint8_t number, uint8_t state) {
    // Bits 1..3 of the inverted byte carry the number with its bits in reverse order.
    uint8_t inverted = 0;
    // Bit 0 of the number goes to bit 3, bit 1 stays at bit 2 in effect one place up, and bit 2
    // goes to bit 1. Number 3 gives 0x0C here.
    if (number & 1) inverted |= 0x08;
    if (number & 2) inverted |= 0x04;
    if (number & 4) inverted |= 0x02;
    // The mask keeps bits 1 to 3 after the inversion and leaves bit 0 clear. Number 3 with state
    // 5: ~0x0C & 0x0E is 0x02, and the state adds 0x50, so the byte is 0x52. Number 0 gives 0x0E
    // in the low nibble.
    return static_cast<uint8_t>((~inverted & 0x0E) | (state << 4));
}

uint8_t switch_byte_plain(uint8_t number, uint8_t state) { return static_cast<uint8_t>((number & 7) | (state << 4)); }

uint8_t switch_byte_inverted(uint8_t number, uint8_t state) {
    // `~number` is computed as an int with all its high bits set, so the mask must come before the
    // state is merged in. Number 2 with state 3 gives 5 | 0x30, which is 0x35.
    return static_cast<uint8_t>((~number & 7) | (state << 4));
}

Persona older_set_persona(uint8_t switch_number) {
    Persona p = base("older command set", 4);
    p.identity.type_word = 0x9014;  // bits 8..11 come from the hardware id: 4 -> 0x9414
    p.identity.hardware_id = 4012;
    p.identity.firmware_version = 0x00020A03;
    p.identity.switch_byte = switch_byte_legacy(switch_number, 0x5);
    p.identity.byte237 = 0x37;
    p.identity.info_form = InfoForm::kUnknown;
    p.identity.hardware_form = HardwareForm::kShort24;
    p.identity.hardware = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    return p;
}

Persona newer_set_persona(uint8_t switch_number) {
    Persona p = base("newer command set", 6);
    p.window_size = 0x1000;
    // Copied into the PCI card's configuration by the `SimPersonaCard` constructor, so it has to
    // be set before the persona is handed over.
    p.crc_after_info = true;
    p.identity.type_word = 0x9A14;
    p.identity.hardware_id = 6021;
    p.identity.firmware_version = 0x00030100;
    p.identity.switch_byte = switch_byte_plain(switch_number, 0x2);
    p.identity.info_form = InfoForm::kLong;
    p.identity.info[0] = 1;
    p.identity.info[2] = 0x6A21;
    p.identity.info[11] = 0x1001;
    p.identity.info[19] = 1;  // CRC on mailbox requests
    // Long hardware record with the newer register layout: read in two exchanges.
    p.identity.hardware_form = HardwareForm::kLong64;
    p.identity.hardware = {1, 1, 1, 1, 1, 0, 0, 1, 1, 0x07, 0};
    // Must follow the list assignment above, which replaces the whole record and would wipe this
    // element.
    p.identity.hardware[12] = 0xAB;
    p.knows_bus_axis_count = true;
    p.bus_axis_count = 2;
    p.knows_699 = true;
    p.value_699 = 0x699;
    // `base` seeded axes 0 to 5; this run adds 6 and 7 for the two bus axes. The entries that
    // repeat carry the same values, so the order in which they are applied makes no difference.
    seed_axis_params(p, 8);
    return p;
}

Persona hardware_9647_persona(uint8_t switch_number) {
    Persona p = base("hardware id 0x9647", 4);
    p.window_size = 0x400000;
    p.identity.type_word = 0x9114;
    p.identity.hardware_id = 0x96470003;
    p.identity.switch_byte = switch_byte_legacy(switch_number, 0x1);
    p.identity.info_form = InfoForm::kUnknown;
    p.identity.hardware_form = HardwareForm::kShort24;
    p.identity.hardware = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0x07, 0};
    p.knows_bus_axis_count = true;
    // Known but zero: command 1000 succeeds with 0, which differs from the unknown-command status
    // of a persona that leaves `knows_bus_axis_count` false.
    p.bus_axis_count = 0;
    return p;
}

Persona platform_7339_persona(uint8_t switch_number) {
    Persona p = base("platform 0x7339", 8);
    p.window_size = 0x4000;
    p.identity.platform = 0x7339;
    p.identity.type_word = 0x7339;
    p.identity.hardware_id = 0x73390008;
    p.identity.switch_byte = switch_byte_inverted(switch_number, 0x3);
    p.identity.info_form = InfoForm::kLong;
    p.identity.info[0] = 2;
    p.identity.info[2] = 0x7339;
    p.identity.hardware_form = HardwareForm::kShort24;
    p.identity.hardware = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    p.knows_bus_axis_count = true;
    p.knows_699 = true;
    p.value_699 = 7;
    // Replaces the "V2.10.3" from `base` with a text that has no version number to find.
    p.identity.release_text = "no version here";
    return p;
}

Persona bus_axis_persona(uint8_t switch_number) {
    Persona p = base("bus axes", 2);
    p.window_size = 0x4000;
    p.identity.type_word = 0x9C14;
    p.identity.hardware_id = 0x00012004;
    p.identity.switch_byte = switch_byte_plain(switch_number, 0x4);
    p.identity.info_form = InfoForm::kLong;
    p.identity.info[0] = 1;
    p.identity.info[2] = 0x9C14;
    p.identity.hardware_form = HardwareForm::kShort24;
    p.knows_bus_axis_count = true;
    p.bus_axis_count = 2;
    p.knows_bus_axis_query = true;
    p.bus_axis_mode = 1;
    // The position in the list is the slave number of command 1085. Slaves 0 and 2 are axes 5 and
    // 7; slave 1 is of another kind, so a scan has to skip it without stopping.
    p.slaves = {{1, 5}, {2, 0}, {1, 7}};
    // `base` covered just axes 0 and 1, while the slaves above name axes 5 and 7, so parameters
    // are seeded up to axis 7.
    seed_axis_params(p, 8);
    return p;
}

Persona group_k_persona(uint8_t switch_number) {
    Persona p = base("special group 0x8152", 4);
    p.identity.type_word = 0x8052;  // the hardware id's thousands (1) fill bits 8..11: 0x8152
    p.identity.hardware_id = 1004;
    p.identity.switch_byte = switch_byte_legacy(switch_number, 0x6);
    p.identity.info_form = InfoForm::kUnknown;
    p.identity.hardware_form = HardwareForm::kShort24;
    p.identity.hardware = {1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    return p;
}

// Takes no switch number and leaves the switch byte at its default. The PCI device id, window and
// CRC flag are also left alone, because `SimPersonaEthernetCard` does not read them.
Persona ethernet_persona() {
    Persona p = base("Ethernet", 4);
    p.identity.platform = 0x7339;
    p.identity.type_word = 0x7339;
    p.identity.info_form = InfoForm::kLong;
    p.identity.info[0] = 2;
    p.identity.info[2] = 0x1E64;
    p.knows_bus_axis_count = true;
    p.bus_axis_count = 2;
    return p;
}

// `identity_` is built from the member `persona_`, since the argument has been moved from by then.
// This relies on `persona_` being declared before `identity_`.
PersonaFirmware::PersonaFirmware(Persona persona) : persona_(std::move(persona)), identity_(persona_.identity) {
    for (const ParamSeed& s : persona_.params) params_.set(s.id, s.index, s.value);
}

// The registered callback captures `this`, so the object must stay at its address for as long as
// the firmware can dispatch commands; copying is deleted for the class.
void PersonaFirmware::attach(CardFirmwareModel& firmware) {
    identity_.attach(firmware);
    params_.attach(firmware);
    lists_.attach(firmware);
    io_.attach(firmware);
    // The commands the start-up and close calls send beside the identity ones.
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdStop, &PersonaFirmware::accept},
        {kCmdHardwareTest, &PersonaFirmware::accept},
        {kCmdSoftwareTest, &PersonaFirmware::accept},
        {kCmdSoftReset, &PersonaFirmware::accept},
        {kCmdCoolReset, &PersonaFirmware::accept},
        {kCmdOriginalReset, &PersonaFirmware::accept},
        {kCmdOriginalResetMode, &PersonaFirmware::accept},
        {kCmdLatchFlags, &PersonaFirmware::latch_flags},
        {kCmdLeadscrew2d, &PersonaFirmware::leadscrew_2d},
        {kCmdValue699, &PersonaFirmware::value_699},
        {kCmdBusAxisCount, &PersonaFirmware::bus_axis_count},
        {kCmdBusAxisQuery, &PersonaFirmware::bus_axis_query},
        {kCmdBusSlave, &PersonaFirmware::bus_slave},
    };
    static_assert(command_ids_unique(kCommands));
    // Each table row holds a member function pointer; the callback invokes it on this object and
    // passes `persona_` along with the request bytes.
    register_commands(firmware, kCommands,
                      [this](Handler h, std::span<const uint8_t> r) { return (this->*h)(persona_, r); });
}

// Stops, tests and resets: accepted.
CardAnswer PersonaFirmware::accept(const Persona&, std::span<const uint8_t>) { return CardAnswer{0, {}}; }

CardAnswer PersonaFirmware::latch_flags(const Persona& p, std::span<const uint8_t> request) {
    // The axis is the byte at offset 6. A request too short to hold it is treated as axis 0
    // instead of being rejected.
    const auto it = p.latch_flags.find(request.size() > 6 ? request[6] : 0);
    return u32_answer(it == p.latch_flags.end() ? 0 : it->second);
}

CardAnswer PersonaFirmware::leadscrew_2d(const Persona& p, std::span<const uint8_t> request) {
    const auto it = p.leadscrew_2d.find(u16_at(request, 6));
    CardAnswer a{0, std::vector<uint8_t>(4, 0)};
    // An axis that is not in the map still succeeds, with both words 0. Axis 0 from `base` answers
    // the bytes 01 00 01 00.
    if (it != p.leadscrew_2d.end()) {
        put_u16(a.data, 0, it->second.first);
        put_u16(a.data, 2, it->second.second);
    }
    return a;
}

CardAnswer PersonaFirmware::value_699(const Persona& p, std::span<const uint8_t>) {
    return p.knows_699 ? u32_answer(p.value_699) : CardAnswer{kCardStatusUnknownCommand, {}};
}

CardAnswer PersonaFirmware::bus_axis_count(const Persona& p, std::span<const uint8_t>) {
    return p.knows_bus_axis_count ? u32_answer(p.bus_axis_count) : CardAnswer{kCardStatusUnknownCommand, {}};
}

CardAnswer PersonaFirmware::bus_axis_query(const Persona& p, std::span<const uint8_t>) {
    if (!p.knows_bus_axis_query) return CardAnswer{kCardStatusUnknownCommand, {}};
    // Two words, of which the mode fills the first and the second stays 0.
    CardAnswer a{0, std::vector<uint8_t>(4, 0)};
    put_u16(a.data, 0, p.bus_axis_mode);
    return a;
}

// One slave: kind, word, presence, alias, five u32.
CardAnswer PersonaFirmware::bus_slave(const Persona& p, std::span<const uint8_t> request) {
    // Four u16 and five u32 make 8 + 20 = 28 bytes; fields not written below stay 0.
    CardAnswer a{0, std::vector<uint8_t>(28, 0)};
    const uint16_t slave = u16_at(request, 6);
    // A number past the list is a successful reply with the absent mark, not an error. With three
    // slaves, number 3 is the first to get it.
    if (slave >= p.slaves.size()) {
        put_u16(a.data, 4, kSlaveAbsent);
        return a;
    }
    put_u16(a.data, 0, p.slaves[slave].kind);
    put_u16(a.data, 6, p.slaves[slave].alias);
    return a;
}

// One entry per recorded request, so a command sent twice appears twice.
std::vector<uint16_t> recorded_command_ids(const CardFirmwareModel& firmware) {
    std::vector<uint16_t> ids;
    for (const CardRequestRecord& r : firmware.requests()) ids.push_back(r.command);
    return ids;
}

SimPersonaCard::SimPersonaCard(Persona persona) : model_(std::move(persona)) {
    SimPciCardConfig config;
    // Read back through `model_`, as the `persona` argument was already moved into it.
    config.device = model_.persona().device;
    config.window_size = model_.persona().window_size;
    config.crc_after_info = model_.persona().crc_after_info;
    card_ = std::make_unique<SimPciCard>(config);
    // Comes last because the handlers go onto the firmware model that the new card owns.
    model_.attach(card_->firmware());
}

std::vector<uint16_t> SimPersonaCard::command_ids() const { return recorded_command_ids(card_->firmware()); }

SimPersonaEthernetCard::SimPersonaEthernetCard(Persona persona)
    : model_(std::move(persona)), card_(std::make_unique<SimEthernetCard>()) {
    // Done in the constructor, so the handlers are in place before a caller can reach `listen`.
    model_.attach(card_->firmware());
}

std::vector<uint16_t> SimPersonaEthernetCard::command_ids() const { return recorded_command_ids(card_->firmware()); }

}  // namespace mh::sim
