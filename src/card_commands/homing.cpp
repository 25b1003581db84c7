#include "card_commands/homing.h"

#include <algorithm>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

uint16_t Home_GetProfileWords(card::CardContext* ctx, uint16_t axis, int32_t* words, uint32_t capacity) {
    int32_t got[kHomeProfileWordsF64] = {};
    if (words == nullptr || capacity > kHomeProfileWordsF64) return card::kCardBadArgument;
    uint32_t count = 0;
    const uint16_t status = card::card_query_id_u8_i32s(ctx, kCmdGetHomeProfile, axis, got, capacity, &count);
    if (status != card::kCardOk) return status;
    // Every value of the profile is needed: a reply with fewer words must not read as zeros.
    if (count < capacity) return card::kCardBadReplyLength;
    std::copy(got, got + capacity, words);
    return card::kCardOk;
}

}  // namespace mh::cardcmd
