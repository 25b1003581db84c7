/*
 * Reads the home profile as raw 32-bit words and rebuilds four doubles from them. Home_GetProfile
 * picks the word count from the form it is told to expect, and Home_GetProfileWords uses that
 * count as the size of the read.
 */
#include "card_commands/homing.h"

#include <algorithm>
#include <cstring>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

uint16_t Home_GetProfileWords(card::CardContext* ctx, uint16_t axis, int32_t* words, uint32_t capacity) {
    int32_t got[kHomeProfileWordsF64] = {};
    // got holds 8 words, so a larger capacity would overrun it.
    if (words == nullptr || capacity > kHomeProfileWordsF64) return card::kCardBadArgument;
    // Every value of the profile is needed: a reply with fewer words must not read as zeros.
    const uint16_t status = card::card_query_id_u8_i32_record(ctx, kCmdGetHomeProfile, axis, got, capacity);
    if (status != card::kCardOk) return status;
    std::copy(got, got + capacity, words);
    return card::kCardOk;
}

uint16_t Home_GetProfile(card::CardContext* ctx, uint16_t axis, bool f64_form, double (&values)[4]) {
    int32_t words[kHomeProfileWordsF64] = {};
    const uint16_t s = Home_GetProfileWords(ctx, axis, words, f64_form ? kHomeProfileWordsF64 : kHomeProfileWordsF32);
    if (s != card::kCardOk) return s;
    for (size_t i = 0; i < 4; ++i) {
        if (f64_form) {
            // An f64 value spans two neighbouring words: values[3] takes words[6] and words[7].
            std::memcpy(&values[i], &words[2 * i], sizeof(double));
        } else {
            float f = 0;
            std::memcpy(&f, &words[i], sizeof f);
            values[i] = f;
        }
    }
    return card::kCardOk;
}

}  // namespace mh::cardcmd
