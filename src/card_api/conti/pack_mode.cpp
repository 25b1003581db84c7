// Pack mode of a card's continuous lists: switch it on and off, flush the buffered records, and
// send a block of records the application packed itself.
#include "card_api/conti/conti_calls.h"
#include "card_api/export_prelude.h"
#include "card_models/conti_pack.h"

using mh::cardapi::conti_pack_flush;

namespace models = mh::models;

namespace {
// The flush export's line, written wherever the records are flushed on the caller's behalf
// (pack mode off, list start and close) as well as by the export itself.
void log_pack_flush(uint16_t CardNo, uint16_t status) { KAR_LOG(status, "kar_conti_pack_flush:CardNo:%d", CardNo); }
}  // namespace

uint16_t mh::cardapi::conti_pack_flush(uint16_t CardNo) {
    const uint16_t status = models::conti_pack_flush(CardNo);
    log_pack_flush(CardNo, status);
    return status;
}

MH_API uint16_t kar_conti_pack_on(uint16_t CardNo) {
    const uint16_t status = models::conti_pack_on(CardNo);
    KAR_LOG(status, "kar_conti_pack_on:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_conti_pack_flush(uint16_t CardNo) { return conti_pack_flush(CardNo); }

MH_API uint16_t kar_conti_pack_off(uint16_t CardNo) {
    // The switch flushes an open card whose pack mode is on; that flush logs as the flush export does.
    const CardContext* c = card_ctx(CardNo);
    const bool flushes = c != nullptr && c->m_dwCardType != 0 && mh::card::conti_pack_mode_on(CardNo);
    const uint16_t status = models::conti_pack_off(CardNo);
    if (flushes) log_pack_flush(CardNo, status);
    KAR_LOG(status, "kar_conti_pack_off:CardNo:%d", CardNo);
    return status;
}

MH_API uint16_t kar_send_pack(uint16_t CardNo, uint16_t mode, uint16_t length, const uint8_t* data) {
    const std::optional<uint8_t> flag = checked_field<uint8_t>(mode);
    const uint16_t status = !flag ? (card_ctx(CardNo) == nullptr ? kBadCard : kBadArgument)
                                  : models::conti_pack_send(CardNo, *flag, length, data);
    KAR_LOG(status, "kar_send_pack:CardNo:%d,mode:%d,length:%d", CardNo, mode, length);
    return status;
}
