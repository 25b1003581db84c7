/*
 * Asks the card twice, 1 ms apart, whether the axis has finished, so a move ending at that moment
 * is not refused; only a second miss is logged.
 */
#include "card_api/motion/busy_check.h"

#include "card_api/status.h"
#include "card_models/models.h"
#include "link/log.h"
#include "platform/clock.h"

namespace mh::cardapi {

uint16_t refuse_if_busy(uint16_t card_no, uint16_t axis) {
    if (models::q7216_check_done(card_no, axis) != 0) return kOk;
    platform::sleep_ms(1);
    if (models::q7216_check_done(card_no, axis) != 0) return kOk;
    link::write_diag_log("Err4 q7216_pmove run CardNo=%d,axis=%d,CurPos=%d\r\n", card_no, axis,
                         static_cast<int>(models::q7216_get_position(card_no, axis)));
    return kAxisBusy;
}

}  // namespace mh::cardapi
