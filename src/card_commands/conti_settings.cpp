#include "card_commands/conti_settings.h"

#include "card_commands/card_senders.h"

namespace mh::cardcmd {

uint16_t Conti_GetWaitFlagValues(card::CardContext* ctx, uint16_t crd, int32_t* values) {
    return card::card_query_id_u16_i32s(ctx, kCmdContiGetWaitFlag, crd, values, 2, nullptr);
}

}  // namespace mh::cardcmd
