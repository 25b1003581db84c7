// Diagnostic back-ends: the axis debug state and the dump of the card's list or cam state into
// the diagnostic log, chosen by the kind of card.
#include "card_access/command_set.h"
#include "card_commands/diag_records.h"
#include "card_models/axis_common.h"
#include "card_models/models.h"
#include "link/log.h"

namespace models = mh::models;
using models::card_of;

MH_API uint16_t mh::models::q7216_get_axis_debug_state(uint16_t card_no, uint16_t axis, uint8_t* record) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    return cardcmd::Diag_GetAxisDebugState(c, axis, record);
}

MH_API uint16_t mh::models::q7216_read_diagnoseData(uint16_t card_no) {
    card::CardContext* c = card_of(card_no);
    if (c == nullptr) return models::kStatusNotOpen;
    if (card::card_on_platform_7339(*c)) {
        cardcmd::Diag_ReadCamDiagnoseData(c);
        return models::kStatusOk;
    }
    if (c->m_dwCardType == card::kCardType9A1E) {
        const uint16_t status = cardcmd::Diag_ReadListDiagnoseData(c);
        link::write_diag_log("\r\n cardType CORRECT=%d;\r\n", card_no);
        return status;
    }
    if (c->m_dwCardType == card::kCardType9053) {
        cardcmd::Diag_ReadCamDiagnoseData(c);
        link::write_diag_log("\r\n 9053cardType ERRORS=%d;\r\n", card_no);
    } else {
        link::write_diag_log("\r\n cardType ERRORS=%d;\r\n", card_no);
    }
    return models::kStatusOk;
}
