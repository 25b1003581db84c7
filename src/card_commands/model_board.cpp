/*
 * Maps board-level commands onto the shared senders, one sender call per function, with the
 * sender's status handed back as it is. The resets carry no argument beyond their id, while the
 * text queries pass the caller's buffer, its capacity and the available count straight through.
 */
#include "card_commands/model_board.h"

#include "card_commands/card_senders.h"
#include "card_commands/card_services.h"

namespace mh::cardcmd {

using card::CardContext;

uint16_t Card_HardwareTest(CardContext* ctx) { return card::card_send_id(ctx, kCmdHardwareTest); }
uint16_t Card_SoftReset(CardContext* ctx) { return card::card_send_id(ctx, kCmdSoftReset); }
uint16_t Card_CoolReset(CardContext* ctx) { return card::card_send_id(ctx, kCmdCoolReset); }
uint16_t Card_OriginalReset(CardContext* ctx) { return card::card_send_id(ctx, kCmdOriginalReset); }

uint16_t Card_SetOriginalResetMode(CardContext* ctx, uint16_t mode) {
    return card::card_send_id_u8(ctx, kCmdOriginalResetMode, mode);
}

uint16_t Card_GetBusAxisCount(CardContext* ctx, char* out, uint32_t capacity, uint32_t* available) {
    // The count is not decoded here: the caller gets the reply's characters and takes the number
    // from them.
    return card::card_query_id_text(ctx, kCmdBusAxisCount, out, capacity, available);
}

uint16_t Card_GetBusAxisMode(CardContext* ctx, uint16_t (&words)[kBusAxisModeWords], uint32_t* count) {
    // The last argument is the status for a reply without any word, which makes it look like an
    // unknown command.
    return card::card_query_id_u16_words(ctx, kCmdBusAxisMode, 0, words, kBusAxisModeWords, count,
                                         card::kCardUnknownCommand);
}

uint16_t Card_GetWord699(CardContext* ctx, uint32_t* value) { return card::card_query_id_u32(ctx, kCmdWord699, value); }

uint16_t Card_GetReleaseVersion(CardContext* ctx, char* out, uint32_t capacity, uint32_t* available) {
    return card::card_query_id_text(ctx, kCmdReleaseVersion, out, capacity, available);
}

}  // namespace mh::cardcmd
