// The named command-set predicates. Cards differ in which form of a command they take, and the
// choice is made by a few distinct tests of the card record; each has a name here, and every
// caller uses the one its command needs.
#pragma once

#include <cstdint>

#include "card_access/card_context.h"
#include "card_access/card_types.h"

namespace mh::card {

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
inline bool card_feature18_platform_pmove(const CardContext& c) {
    return c.m_info[kFeatureWordPlatformPmove] == kFeatureNewerForm;
}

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

// Older-set types that keep a pulse equivalent: the unit family above and 0x9A1E.
inline bool card_type_keeps_equivalent(uint32_t type) {
    return card_type_crd_unit_family(type) || type == kCardType9A1E;
}

// Group K: the types that keep the plain axis status layout and have no axis signal mapping.
inline bool card_type_in_group_k(uint32_t type) {
    return type == kCardType8152 || type == kCardType8153 || type == kCardType9862 || type == kCardType9A1E;
}

// The types whose extern profile keeps its start and stop speeds and smoothing as they are, and
// whose delayed list output is the legacy one.
inline bool card_type_keeps_extern_shape(uint32_t type) { return type == kCardType9A15 || type == kCardType9054; }

}  // namespace mh::card
