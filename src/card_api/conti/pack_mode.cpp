// Pack mode of a card's continuous lists: switch it on and off, flush the buffered records, and
// send a block of records the application packed itself.
#include "card_api/export_prelude.h"
#include "card_models/conti_pack.h"

namespace models = mh::models;

MH_API uint16_t kar_conti_pack_on(uint16_t CardNo) {
    const uint16_t status = models::conti_pack_on(CardNo);
    KAR_LOG(status, "kar_conti_pack_on:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_conti_pack_flush(uint16_t CardNo) {
    const uint16_t status = models::conti_pack_flush(CardNo);
    KAR_LOG(status, "kar_conti_pack_flush:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_conti_pack_off(uint16_t CardNo) {
    const bool was_on = card_ctx(CardNo) != nullptr && mh::card::conti_pack_mode_on(CardNo);
    const uint16_t status = models::conti_pack_off(CardNo);
    // The flush inside logs as the flush export does.
    if (was_on) KAR_LOG(status, "kar_conti_pack_flush:CardNo:%d", CardNo);
    KAR_LOG(status, "kar_conti_pack_off:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_send_pack(uint16_t CardNo, uint16_t mode, uint16_t length, const uint8_t* data) {
    const uint16_t status = models::conti_pack_send(CardNo, static_cast<uint8_t>(mode), length, data);
    KAR_LOG(status, "kar_send_pack:CardNo:%d,mode:%d,length:%d", CardNo, mode, length);
    return status;
}
