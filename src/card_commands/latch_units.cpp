#include "card_commands/latch_units.h"

#include <bit>
#include <cstring>

#include "card_access/card_status.h"
#include "card_commands/card_senders.h"

namespace mh::cardcmd {

using card::CardContext;
using card::kCardOk;

uint16_t LatchUnit_QueryFirst(CardContext* ctx, uint16_t command, uint16_t latch, uint16_t axis, int32_t* value) {
    constexpr uint32_t kOneValue = 1;
    // axis at 8, unit at 10: one i32 argument with the unit in its high half.
    const int32_t arg = static_cast<int32_t>(uint32_t{axis} | (uint32_t{latch} << 16));
    int32_t v = 0;
    const uint16_t status = card::card_query_id_u16_i32_i32_record(ctx, command, arg, &v, kOneValue);
    if (status == kCardOk) *value = v;
    return status;
}

uint16_t LatchUnit_QueryFirstF32(CardContext* ctx, uint16_t command, uint16_t latch, uint16_t axis, double* value) {
    int32_t raw = 0;
    const uint16_t status = LatchUnit_QueryFirst(ctx, command, latch, axis, &raw);
    if (status == kCardOk) *value = static_cast<double>(std::bit_cast<float>(raw));
    return status;
}

uint16_t LatchUnit_SetStopAxis(CardContext* ctx, uint16_t latch, uint16_t num, const uint16_t* axes) {
    if (num > kLtcStopAxesMax || axes == nullptr) return card::kCardBadArgument;
    uint16_t words[kLtcStopAxesMax + 2] = {latch, num};
    std::memcpy(words + 2, axes, sizeof(uint16_t) * num);
    return card::card_send_id_u16s(ctx, kCmdLtcSetStopAxis, words, num + 2u);
}

uint16_t LatchUnit_GetStopAxis(CardContext* ctx, uint16_t latch, uint16_t* num, uint16_t* axes) {
    if (num == nullptr || axes == nullptr) return card::kCardBadArgument;
    uint32_t words = 0;
    const uint16_t status =
        card::card_query_id_u16_words(ctx, kCmdLtcGetStopAxis, latch, axes, kLtcStopAxesRead, &words);
    // More words than the list holds is refused like a count beyond the caller's capacity.
    if (status == card::kCardBufferTooSmall) return card::kCardBadArgument;
    // not sent: an output handed to the caller
    if (status == kCardOk) *num = static_cast<uint16_t>(words);
    return status;
}

}  // namespace mh::cardcmd
