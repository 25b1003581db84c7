// The named command-set predicates. Cards differ in which form of a command they take, and the
// choice is made by a few distinct tests of the card record; each has a name here, and every
// caller uses the one its command needs.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"

namespace mh::card {

// Card types whose older-command-set firmware runs every coordinate system on the list commands
// of systems 0 and 1.
inline constexpr uint32_t kCardType9D14 = 0x9D14;
inline constexpr uint32_t kCardType9E14 = 0x9E14;
inline constexpr uint32_t kCardType9F14 = 0x9F14;
inline constexpr uint32_t kCardTypeA014 = 0xA014;
inline constexpr uint32_t kCardType9862 = 0x9862;

// A feature version word of 0x1001 or more selects the newer form of its command group.
inline constexpr uint32_t kFeatureNewerForm = 0x1001;
inline constexpr int kFeatureWordFirst = 11;
inline constexpr int kFeatureWordLast = 22;

// The newest firmware platform: 64-bit forms in user units.
inline bool card_on_platform_7339(const CardContext& c) { return c.m_dwPlatform == kPlatform7339; }

// The information record says "older command set" (kind 3, also the default when the card does
// not know the record's command).
inline bool card_info_is_legacy(const CardContext& c) { return c.m_info[0] == kInfoKindLegacy; }

// Type 0x9647, or an information record of a newer kind; the platform word is not consulted.
// The parameter layer and the fixed senders choose value formats and commands by this test.
inline bool card_newer_by_type_or_info(const CardContext& c) {
    return c.m_dwCardType == kCardType9647 || !card_info_is_legacy(c);
}

// card_is_newer_set (card_context.h) is the third: the platform, or the test above.

// The newer form of a feature group (information words 11 to 22).
inline bool card_feature_newer(const CardContext& c, int word) {
    return word >= kFeatureWordFirst && word <= kFeatureWordLast && c.m_info[word] >= kFeatureNewerForm;
}

// Types whose older firmware uses the list commands of systems 0 and 1 for every system.
inline bool card_type_has_two_list_commands(uint32_t type) {
    return type == kCardType9D14 || type == kCardType9E14 || type == kCardType9F14 || type == kCardTypeA014;
}

// The older-list rule of the list start, pause, state and close commands: an older-set card
// (not 0x9647, information kind 3, not the 0x7339 platform) whose type is one of the four above
// or whose coordinate system is 0 or 1.
inline bool card_uses_older_list_commands(const CardContext& c, uint32_t crd) {
    if (c.m_dwCardType == kCardType9647 || !card_info_is_legacy(c) || card_on_platform_7339(c)) return false;
    return card_type_has_two_list_commands(c.m_dwCardType) || crd == 0 || crd == 1;
}

// The rule of the list stop and done commands: the base command on newer cards, the list command
// on older-set cards of the 0x7339 platform, and on other older-set cards the base command for
// the four types above and for coordinate systems 0 and 1.
inline bool card_uses_base_stop_commands(const CardContext& c, uint32_t crd) {
    if (card_newer_by_type_or_info(c)) return true;
    if (card_on_platform_7339(c)) return false;
    return card_type_has_two_list_commands(c.m_dwCardType) || crd == 0 || crd == 1;
}

// ---- Front-end routes ----
// The exported calls pick their back-end with a few more tests of the record.

// The front end's "newer command set": type 0x9647 or an information record of a newer kind. The
// platform word is not counted (a 0x7339-platform card whose record is of the legacy kind is an
// older-set card here); exports that treat the platform apart test it first.
inline bool card_front_newer_set(const CardContext& c) { return card_newer_by_type_or_info(c); }

// Feature word 18 equal to 0x1001 (equality: a later version does not qualify) sends the unit
// point move and the return to zero to the platform form.
inline constexpr int kFeatureWordPlatformPmove = 18;
inline bool card_feature18_platform_pmove(const CardContext& c) {
    return c.m_info[kFeatureWordPlatformPmove] == kFeatureNewerForm;
}

inline constexpr uint32_t kCardType9A14 = 0x9A14;
inline constexpr uint32_t kCardType9B14 = 0x9B14;
inline constexpr uint32_t kCardType9053 = 0x9053;
inline constexpr uint32_t kCardType9C14 = 0x9C14;
inline constexpr uint32_t kCardType8152 = 0x8152;
inline constexpr uint32_t kCardType8153 = 0x8153;
inline constexpr uint32_t kCardType9A1E = 0x9A1E;
inline constexpr uint32_t kCardTypeC7A1 = 0xC7A1;

// Types whose coordinate-system profile, done and stop calls go through the unit and list forms.
inline bool card_type_crd_unit_family(uint32_t type) {
    return type == kCardType9A14 || type == kCardType9B14 || type == kCardType9053 || type == kCardType9C14;
}

// Types that convert user units to pulses on the host (the same four types as the two-list rule
// above, named for what the front end does with them).
inline bool card_type_host_pulse_family(uint32_t type) { return card_type_has_two_list_commands(type); }

// The register-only card: its position, encoder, IO and axis status readers are its own.
inline bool card_type_register_reader(uint32_t type) { return type == kCardType8153; }

// The card whose older-set profile sends start and stop speeds of 0.
inline bool card_type_zero_start_stop_profile(uint32_t type) { return type == kCardTypeC7A1; }

}  // namespace mh::card
