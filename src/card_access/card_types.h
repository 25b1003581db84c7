// Card identity facts, each written once: the card type words and the platform word the library
// tests, and the information-record words that carry the feature versions. Every layer names a
// card type or a feature word through these constants, and a type family through the predicates
// of command_set.h.
#pragma once

#include <cstdint>

namespace mh::card {

// Platform word of the newest firmware platform (command 500).
inline constexpr uint32_t kPlatform7339 = 0x7339;

// Card type words (m_dwCardType).
inline constexpr uint32_t kCardType8003 = 0x8003;
inline constexpr uint32_t kCardType8152 = 0x8152;
inline constexpr uint32_t kCardType8153 = 0x8153;
inline constexpr uint32_t kCardType9053 = 0x9053;
inline constexpr uint32_t kCardType9054 = 0x9054;
inline constexpr uint32_t kCardType9647 = 0x9647;
inline constexpr uint32_t kCardType9862 = 0x9862;
inline constexpr uint32_t kCardType9A14 = 0x9A14;
inline constexpr uint32_t kCardType9A15 = 0x9A15;
inline constexpr uint32_t kCardType9A1E = 0x9A1E;
inline constexpr uint32_t kCardType9B14 = 0x9B14;
inline constexpr uint32_t kCardType9C14 = 0x9C14;
inline constexpr uint32_t kCardType9D14 = 0x9D14;
inline constexpr uint32_t kCardType9E14 = 0x9E14;
inline constexpr uint32_t kCardType9F14 = 0x9F14;
inline constexpr uint32_t kCardTypeA014 = 0xA014;
inline constexpr uint32_t kCardTypeC7A1 = 0xC7A1;
inline constexpr uint32_t kCardType80017E51 = 0x80017E51;  // keeps fewer keys in its axis file

// Feature version words of the information record. A word of 0x1001 or more selects the newer
// form of its command group.
inline constexpr uint32_t kFeatureNewerForm = 0x1001;
inline constexpr int kFeatureWordFirst = 11;
inline constexpr int kFeatureWordIoMap = 11;             // the wide axis IO map
inline constexpr int kFeatureWordTrajectoryTable = 12;   // the wide trajectory-table forms
inline constexpr int kFeatureWordIoAction = 13;          // the wide in-list output actions
inline constexpr int kFeatureWordHandwheelRatio = 14;    // decimal handwheel ratios
inline constexpr int kFeatureWordWideValues = 15;        // f64 profiles, home profile, DA and PWM duty
inline constexpr int kFeatureWordHandwheelEncoder = 16;  // the second handwheel encoder reader
inline constexpr int kFeatureWordLineArc = 17;           // the one-command line and arc moves
inline constexpr int kFeatureWordPlatformPmove = 18;     // the platform form of the unit point move
inline constexpr int kFeatureWordLast = 22;

// Information word whose bit 0 is the card's CRC mode.
inline constexpr int kInfoWordCrcMode = 19;

}  // namespace mh::card
