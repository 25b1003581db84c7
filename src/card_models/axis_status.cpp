// The IO status words of an axis, its stop reason and the card's link state.
//
// The words are built from the axis status records of command 69: a signal is active when its
// record byte is 0, and each bit of a word stands for one byte. A record read that fails (a reply
// short of the record included) gives its status in place of the word, so a word is never built
// from bytes the card did not send; a bad card or axis gives 0.
#include <cstring>

#include "card_commands/axis_state.h"
#include "card_commands/identity.h"
#include "card_commands/io.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"

namespace mh::models {
namespace {

using card::CardContext;

constexpr uint8_t kInactive = 0xFF;
constexpr uint8_t kNoBit = 0xFF;
constexpr uint32_t kNotSupported = 24;

// Record byte of each bit of the select word (bit i from byte kSelectBits[i]).
constexpr uint8_t kSelectBits[] = {2, 6, 5, 7, 1, 3, 11, 10, 4, 8, 9, 13, 14};
// The plain word: bit 3 is the card status byte, bit 10 is set when byte 16 is 1.
constexpr uint8_t kPlainBits[] = {2, 6, 5, kNoBit, 1, 3, 13, 12, 4, 11};
constexpr uint8_t kPlainStatusBit = 3;
constexpr uint8_t kPlainFlagBit = 10;
constexpr uint8_t kPlainFlagByte = 16;
constexpr uint8_t N = kNoBit;
// The short word: bits 11 to 15.
constexpr uint8_t kShortBits[] = {N, N, N, N, N, N, N, N, N, N, N, 2, 6, 5, 1, 3};
// The rsts word: bit 7 is the card status byte.
constexpr uint8_t kRstsBits[] = {N, N, N, N, N, N, N, N, N, 11, N, 7, 8, N, 3, 4, N, 13, 12};
constexpr uint8_t kRstsStatusBit = 7;

template <size_t N>
uint32_t active_bits(const uint8_t* record, const uint8_t (&bits)[N]) {
    uint32_t word = 0;
    for (size_t i = 0; i < N; ++i)
        if (bits[i] != kNoBit && record[bits[i]] == 0) word |= 1u << i;
    return word;
}

CardContext* axis_card(uint16_t card_no, uint16_t axis) {
    CardContext* c = card_of(card_no);
    return c != nullptr && axis_in(*c, axis) ? c : nullptr;
}

// Group K: the cards that keep the plain status layout (off the 0x7339 platform).
bool plain_status_card(const CardContext& c) {
    return !card::card_on_platform_7339(c) && card::card_type_in_group_k(c.m_dwCardType);
}

uint16_t read_select_word(CardContext* c, uint16_t axis, uint32_t* word) {
    uint8_t s[cardcmd::kIoStatusSelectBytes];
    std::memset(s, kInactive, sizeof s);
    if (const uint16_t read = cardcmd::Axis_ReadIoStatusSelect(c, axis, s); read != kStatusOk) return read;
    *word = active_bits(s, kSelectBits);
    return kStatusOk;
}

// The word of `bits` from the axis status record, with the card status byte (command 70) at
// `status_bit` when it is 0; written to `word` only when every read succeeded.
template <size_t M>
uint16_t read_record_word(CardContext* c, uint16_t axis, const uint8_t (&bits)[M], uint8_t status_bit, uint32_t* word,
                          uint8_t flag_bit = kNoBit) {
    uint8_t r[cardcmd::kIoStatusRecordBytes];
    std::memset(r, kInactive, sizeof r);
    if (const uint16_t read = cardcmd::Axis_ReadIoStatus(c, axis, r); read != kStatusOk) return read;
    uint32_t w = active_bits(r, bits);
    if (status_bit != kNoBit) {
        uint8_t status_byte = kInactive;
        if (const uint16_t read = cardcmd::card_query_card_status_byte(c, &status_byte); read != kStatusOk) return read;
        if (status_byte == 0) w |= 1u << status_bit;
    }
    if (flag_bit != kNoBit && r[kPlainFlagByte] == 1) w |= 1u << flag_bit;
    *word = w;
    return kStatusOk;
}

uint16_t read_plain_word(CardContext* c, uint16_t axis, uint32_t* word) {
    return read_record_word(c, axis, kPlainBits, kPlainStatusBit, word, kPlainFlagBit);
}

// A word export's answer: 0 for a bad card or axis, the word, or the status of the read that
// failed.
template <class Read>
uint32_t word_or_status(uint16_t card_no, uint16_t axis, Read&& read) {
    CardContext* c = axis_card(card_no, axis);
    if (c == nullptr) return 0;
    uint32_t word = 0;
    const uint16_t s = read(c, &word);
    return s == kStatusOk ? word : s;
}

}  // namespace
}  // namespace mh::models

MH_API uint32_t mh::models::q7216_axis_io_status(uint16_t card_no, uint16_t axis) {
    return models::word_or_status(
        card_no, axis, [axis](card::CardContext* c, uint32_t* w) { return models::read_plain_word(c, axis, w); });
}

MH_API uint32_t mh::models::q7216_axis_io_status_ex(uint16_t card_no, uint16_t axis) {
    return models::word_or_status(card_no, axis, [axis](card::CardContext* c, uint32_t* w) {
        return models::read_record_word(c, axis, models::kShortBits, models::kNoBit, w);
    });
}

MH_API uint32_t mh::models::q7216_get_rsts(uint16_t card_no, uint16_t axis) {
    return models::word_or_status(card_no, axis, [axis](card::CardContext* c, uint32_t* w) {
        return models::read_record_word(c, axis, models::kRstsBits, models::kRstsStatusBit, w);
    });
}

MH_API uint32_t mh::models::q7216_axis_io_status_6929(uint16_t card_no, uint16_t axis) {
    return models::word_or_status(
        card_no, axis, [axis](card::CardContext* c, uint32_t* w) { return models::read_select_word(c, axis, w); });
}

MH_API uint32_t mh::models::q9623_axis_io_status_select(uint16_t card_no, uint16_t axis) {
    return models::q7216_axis_io_status_6929(card_no, axis);
}

uint16_t mh::models::read_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (word == nullptr) return models::kStatusBadArgument;
    // An axis the card does not have reads as the word 0, as the word exports give it.
    if (!models::axis_in(*c, axis)) {
        *word = 0;
        return models::kStatusOk;
    }
    return models::plain_status_card(*c) ? models::read_plain_word(c, axis, word)
                                         : models::read_select_word(c, axis, word);
}

MH_API uint32_t mh::models::q7216_axis_io_status_select(uint16_t card_no, uint16_t axis) {
    return models::word_or_status(card_no, axis, [card_no, axis](card::CardContext*, uint32_t* w) {
        return read_axis_io_status_select(card_no, axis, w);
    });
}

MH_API uint16_t mh::models::q7339_axis_io_status_select(uint16_t card_no, uint16_t axis, uint32_t* word) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (word == nullptr) return models::kStatusBadArgument;
    const uint16_t s = cardcmd::Axis_GetIoStatusWord(c, axis, word);
    if (s != models::kNotSupported) return s;
    // Firmware without the word: compose it from the select record.
    *word = 0;
    return models::read_select_word(c, axis, word);
}

MH_API uint16_t mh::models::q7216_GetStopReason(uint16_t card_no, uint16_t axis, int32_t* reason) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::axis_in(*c, axis) || reason == nullptr) return models::kStatusBadArgument;
    // A card that does not answer reads as no reason.
    if (cardcmd::Axis_GetStopReason(c, axis, reason) != models::kStatusOk) *reason = 0;
    return models::kStatusOk;
}

MH_API uint16_t mh::models::q7216_ClearStopReason(uint16_t card_no, uint16_t axis) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (!models::axis_in(*c, axis)) return models::kStatusBadArgument;
    return cardcmd::Axis_ClearStopReason(c, axis);
}

MH_API uint16_t mh::models::q7216_LinkState(uint16_t card_no, int16_t* state) {
    card::CardContext* c = models::card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (state == nullptr) return models::kStatusBadArgument;
    uint8_t byte = 0;
    const uint16_t s = cardcmd::Card_GetLinkState(c, &byte);
    if (s == models::kStatusOk) *state = byte;
    return s;
}
