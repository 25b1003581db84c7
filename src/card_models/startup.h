// The pieces every card start-up shares: the PCI ids of the card models, the switch-number and
// type-word rules, the host caches filled from the card's parameters, the firmware version text
// and the card list kept in the scan array.
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/command_set.h"
#include "card_access/debug_log.h"
#include "card_commands/card_services.h"

namespace mh::models {

inline constexpr uint32_t kCardVendor = 0x1234;
inline constexpr uint32_t kDevice7216 = 0xB64C;
inline constexpr uint32_t kDevice6399 = 0x6399;
inline constexpr uint32_t kDevice6271 = 0x6271;

inline constexpr size_t kVersionTextSize = cardcmd::kVersionTextBytes;
inline constexpr uint16_t kBusSlavePages = 128;

// Status 17 from the information query is taken like 24: an older card.
inline constexpr uint16_t kCardStatusRefused = 17;
inline bool refused_as_unknown(uint16_t status) { return status == 24 || status == kCardStatusRefused; }

// Card number from the switch byte: information kind 1 reads bits 0..2 as they are, kind 2 the
// inverted bits 0..2, every other kind (the legacy decoding) bits 1..3 of the inverted byte in
// reverse order.
uint16_t switch_number(uint8_t switch_byte, uint32_t info_kind);
inline uint16_t switch_number_legacy(uint8_t switch_byte) { return switch_number(switch_byte, card::kInfoKindLegacy); }

// The type word of command 73 with bits 8..11 replaced by the hardware id's thousands (mod 16);
// a failed query gives 0 unchanged.
uint32_t type_with_hardware_digit(uint32_t type, uint32_t hardware_id);
// The type word from a successful information record: (kind & 0xF) << 16 | id.
inline uint32_t type_from_info(const card::CardInfoRecord& info) { return ((info[0] & 0xF) << 16) | info[2]; }

// A card record of group K off the newest platform.
inline bool group_k(const card::CardContext& c) {
    return card::card_type_in_group_k(c.m_dwCardType) && !card::card_on_platform_7339(c);
}
// The debugger output is switched on.
inline bool debug_output() { return card::g_nDebugOutputEnable.load() != 0; }

// The legacy information record an older card implies (24 or 17 to 1043).
void make_legacy_info(card::CardInfoRecord& info);

// Number of bus axes (first data byte of 1000), 0 when refused.
uint8_t query_bus_axis_count(card::CardContext* ctx);
// The card's axis count, with its bus axes added when asked, at most 255.
uint8_t query_axis_total(card::CardContext& r, bool with_bus_axes);

// Per-axis host caches of library axis `a`, read from card axis `card_axis`.
struct AxisCacheOptions {
    bool equivalent_from_card;  // parameter 106, else 1.0
    bool compensation;          // leadscrew enables and backlash
};
void fill_axis_caches(card::CardContext& r, uint32_t a, uint16_t card_axis, AxisCacheOptions options);
// Latch mode and count caches: by groups of axes 0 and 4, or (own_axis) axes 0..3 each from itself.
void fill_latch_caches(card::CardContext& r, bool own_axis);
void fill_vector_caches(card::CardContext& r, uint32_t crd_count);
// The axes the per-axis loops may touch: never past the host caches.
inline uint16_t cached_axes(uint8_t count) { return count < card::kMaxAxes ? count : uint16_t{card::kMaxAxes}; }

// "V<major>.<minor>.<patch>": the form test and the parse (zeros when it is not of the form).
bool version_text_has_form(const char* text, size_t size);
void parse_version_text(const char* text, size_t size, uint32_t out[3]);
// Command 210 parsed; zeros when refused. The status of the query.
uint16_t read_firmware_version_text(card::CardContext* ctx, uint32_t out[3]);

// The card mutex into g_hCardMutex; false when it can be neither opened nor made.
bool open_card_mutex();

// Card list (entries in the scan array).
void card_list_append(uint32_t type, uint16_t number);
bool card_list_contains(uint16_t number);

}  // namespace mh::models
