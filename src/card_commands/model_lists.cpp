#include "card_commands/model_lists.h"

#include "card_commands/card_senders.h"

namespace mh::cardcmd {

using card::CardContext;

uint16_t Crd_SetAxes(CardContext* ctx, const uint8_t* block, uint32_t n) {
    return card::card_send_id_bytes(ctx, kCmdSetCrd, block, n);
}

uint16_t Crd_GetAxes(CardContext* ctx, uint8_t crd, uint8_t (&reply)[kGetCrdReplyBytes], uint32_t* available) {
    return card::card_query_id_u8_bytes(ctx, kCmdGetCrd, crd, reply, kGetCrdReplyBytes, available);
}

uint16_t Conti_CheckDoneCrd(CardContext* ctx, uint8_t crd, uint8_t* done) {
    return card::card_query_id_u8_u8(ctx, kCmdContiCheckDoneCrd, crd, done);
}

uint16_t Conti_ResetListOlder(CardContext* ctx, uint8_t crd) { return card::card_send_id_u8(ctx, kCmdListReset, crd); }

uint16_t Conti_StopListOlder(CardContext* ctx, uint8_t crd, uint16_t stop_mode) {
    return card::card_send_id_u8(ctx, stop_mode == 0 ? kCmdListStopDecel : kCmdListStopImmediate, crd);
}

uint16_t Conti_SetProfileWords(CardContext* ctx, bool acc, const int32_t* words, uint32_t n) {
    return card::card_send_id_i32s(ctx, acc ? kCmdContiSetProfileAcc : kCmdContiSetProfile, words, n);
}

uint16_t Conti_GetProfileWords(CardContext* ctx, bool acc, uint8_t crd, int32_t* words, uint32_t capacity) {
    return card::card_query_id_u8_i32s(ctx, acc ? kCmdContiGetProfileAcc : kCmdContiGetProfile, crd, words, capacity,
                                       nullptr);
}

uint16_t Conti_SendPackStream(CardContext* ctx, const uint8_t* block, uint32_t n) {
    return card::card_send_id_bytes(ctx, kCmdPackStream, block, n);
}

}  // namespace mh::cardcmd
