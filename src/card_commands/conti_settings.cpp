#include "card_commands/conti_settings.h"

#include <algorithm>

#include "card_commands/card_senders.h"

namespace mh::cardcmd {

uint16_t Conti_GetWaitFlagValues(card::CardContext* ctx, uint16_t crd, int32_t* values) {
    // Both values or none: a reply that counts fewer leaves the caller's as they were.
    int32_t v[2] = {};
    const uint16_t s = card::card_query_id_u16_i32_record(ctx, kCmdContiGetWaitFlag, crd, v, 2);
    if (s != card::kCardOk) return s;
    std::copy_n(v, 2, values);
    return card::kCardOk;
}

}  // namespace mh::cardcmd
