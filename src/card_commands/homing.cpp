#include "card_commands/homing.h"

#include "card_commands/card_senders.h"

namespace mh::cardcmd {

uint16_t Home_GetProfileWords(card::CardContext* ctx, uint8_t axis, int32_t* words, uint32_t capacity) {
    return card::card_query_id_u8_i32s(ctx, kCmdGetHomeProfile, axis, words, capacity, nullptr);
}

}  // namespace mh::cardcmd
